#pragma once
// Fixing a chart's vertical range around its data.

class TChart;

// M is the largest y of every point of every line and bar series, hidden ones
// included, and never below 0. The upper bound becomes (1 + percent / 100) * M
// and stays fixed.
void FitTopMargin(TChart* chart, double percent);

// m is the smallest y of the same points. With U the fixed upper bound and V
// the fixed lower bound the chart holds now (0 before the first call), the
// lower bound becomes m - percent / 100 * (U - V) and stays fixed. V is the
// previous lower bound, not m, so the margin under the lowest line depends
// on the bound the previous build left: 100 .. 150 .. 80 with the upper
// bound at 157.5 gives 72.125 first and 75.73125 on the next build. A chart
// without points keeps its lower bound.
void FitBottomMargin(TChart* chart, double percent);
