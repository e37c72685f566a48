#pragma once
// The "Sizing" page of the risk pages: the fraction curve as a chart, the
// median end balance on a log scale (left axis) and the deepest fall at the
// curve's confidence in % (right axis) against percent risk (log scale),
// with the two marks as dashed vertical lines: the highest median end
// balance and the largest percent within the drawdown limit. Above it, a
// line that names the marks and the required capital. Without a curve or
// a required capital, a line that says where to ask for them.

#include <optional>
#include <vector>

#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "text/Regional.h"

class QLabel;
class TChart;

// What the page says when the run asked for neither.
inline constexpr const char* kNoSizingMessage =
    "Ask for the fraction curve or the required capital in Options \u2192 Simulation settings "
    "(Position sizing), then press START.";

// Design settings of the chart: axes, grids, the title before a curve.
void SetupSizingChart(TChart* chart);

// Under Kelly sizing: the list's Kelly fraction and the percent risked.
struct TKellyShown {
  std::optional<double> Fraction;  // f*, 0 to 1
  std::optional<double> Percent;   // the percent of the balance risked per R
};

// Fills the page from the last run's curve, required capital and Kelly
// fraction; an empty chart without a curve. Replots.
void FillSizingPage(const std::optional<orvel::TFractionCurve>& curve,
                    const std::vector<orvel::TRequiredCapital>& capital, const TKellyShown& kelly,
                    QLabel* summary, TChart* chart, const orvel::TRegionalSettings& regional);
