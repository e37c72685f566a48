#pragma once
// The four distribution charts: a histogram of one per-path result with a
// fitted normal curve on top. Series 0 "Histogram" (bars at the lower edges
// of their bins, red fill, 70 % of a bin wide), series 1 "Normal Fit" (red
// line, 2 pixels), the upper bound 20 % above the tallest bar or curve point,
// the lower bound at 0.

#include <vector>

#include "engine/common/SimTypes.h"

class TChart;

// The paths' end balances. Nothing happens when there are no summaries.
void BuildEndBalanceChart(const orvel::TMC_SummaryArray& summaries, TChart* chart);

// The paths' maximum (kind 0), minimum (1) or average (2) drawdowns.
// Nothing happens when there are no summaries or the kind is none of these.
void BuildDrawdownChart(const orvel::TMC_SummaryArray& summaries, TChart* chart, int kind);

// Any per-path result drawn the same way. Nothing happens when there are no
// values.
void BuildDistributionChart(const std::vector<double>& values, TChart* chart);
