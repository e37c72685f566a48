#pragma once
// The fan chart: the balance bands of a run over its trades. The area
// between the 5 % and the 95 % band is shaded, the area between the 25 %
// and the 75 % band shaded darker, the median is a line, the original series
// a line of its own colour, and the initial balance a dashed line.
//
// Series after a build, in order: 0 the 95 % band (filled down to series 1),
// 1 the 5 % band, 2 the 75 % band (filled down to series 3), 3 the 25 %
// band, 4 the median, 5 the original series, 6 the initial balance.

#include <QColor>
#include <QString>
#include <optional>
#include <span>

#include "engine/risk/BalanceBands.h"

class TChart;

// The title before the first build.
inline const QString kFanChartDesignTitle = QStringLiteral("Balance Bands");

// Colours of the fan chart's parts.
inline const QColor kFanOuterFill(70, 130, 180, 60);
inline const QColor kFanInnerFill(70, 130, 180, 110);
inline const QColor kFanMedian(0, 0, 160);
inline const QColor kFanOriginal(230, 120, 0);
inline const QColor kFanInitialBalance(128, 128, 128);
inline const QColor kFanCompared(190, 0, 150);

// Grids and axis marks as on the path chart, the design title.
void SetupFanChart(TChart* chart);

// Empties `chart` and draws `bands` (each point j at x = j), the original
// series and a dashed line at `initialBalance`; the title names the points
// and the paths, "Balance Bands [10001 Entry] [1000 Paths]". The vertical
// range holds every band, the original series and the initial balance with
// 5 % of room above and below. With the list's `tradesPerYear` the bottom
// axis is marked in months from the start (each point still a trade), else
// in trades. Does nothing and returns false when the bands are empty. Does
// not replot. A `compared` path (live trades held against the run) is drawn
// over the rest in its own colour and named in the key; the chart then
// reaches as far as the longer of it and the bands.
bool BuildFanChartOn(TChart* chart, const orvel::TBalanceBands& bands,
                     std::span<const double> original, double initialBalance,
                     std::optional<double> tradesPerYear = std::nullopt,
                     std::span<const double> compared = {});

// The fan chart drawn off screen on a chart of the path chart's design size,
// as a 1280 x 800 PNG in Base64 (no watermark). Needs the application
// object.
QString FanChartSnapshot(const orvel::TBalanceBands& bands, std::span<const double> original,
                         double initialBalance, std::optional<double> tradesPerYear = std::nullopt,
                         std::span<const double> compared = {});
