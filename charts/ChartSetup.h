#pragma once
// Design settings of the program's charts: titles, grids, axis marks, no
// legend, and the one empty line series each chart shows until its first
// build.

#include <QString>

class TChart;

// Marks of the path chart's bottom axis lie 50 to 100 pixels apart, at
// steps of 1, 2, 3, 4 or 5 times a power of ten.
inline constexpr int kPathChartMarkMinLength = 50;
// Marks of the distribution charts' bottom axes (labels turned a quarter
// turn) and of every left axis.
inline constexpr int kRotatedMarkMinLength = 24;
inline constexpr int kLeftMarkMinLength = 30;

// The path chart: design title "MonteCarlo Simulation [Displayed line #/#]",
// grids, axis marks.
void SetupPathChart(TChart* chart);
// The path chart's bottom-axis marks, in trades.
void SetTradeMarks(TChart* chart);
// Marks of the bottom axis in months from the start, the axis still in
// trades, at `tradesPerYear` (TMonthTicker, as far apart as the path
// chart's).
void SetMonthMarks(TChart* chart, double tradesPerYear);
// A distribution chart with its fixed title; bottom-axis labels read upwards.
void SetupDistributionChart(TChart* chart, const QString& title);
