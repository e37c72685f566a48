#pragma once
// Design settings of the program's charts: titles, grids, axes, no legend.

#include <QString>

class TChart;

// The path chart: its design title, grid colours, axis label settings.
void SetupPathChart(TChart* chart);
// A distribution chart with its fixed title.
void SetupDistributionChart(TChart* chart, const QString& title);
