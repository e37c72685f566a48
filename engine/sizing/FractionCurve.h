#pragma once
// The fraction curve: the same run at every percent risk from 0.1 % to a
// maximum, on the same random draws for every fraction (common random
// numbers: the curve is smooth and its points comparable), and the two
// fractions a trader looks for on it: the one with the highest median end
// balance (the optimal f of the list in growth terms, as Vince defines it)
// and the largest whose drawdown at the confidence level stays within a
// limit.
//
// The percents are log-spaced: P_i = 0.1 * (max / 0.1)^(i / (points - 1)),
// so the small fractions where most traders size are as finely drawn as
// the large ones where the curve turns.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/common/Random.h"
#include "engine/paths/Simulation.h"

namespace orvel {

struct TFractionPoint {
  double Percent = 0;
  double MedianEndBalance = 0;
  double EndBalance5 = 0;               // 5 % of the paths end at or below it
  double EndBalance95 = 0;              // 5 % end at or above it
  double MaxDDPercentAtConfidence = 0;  // the deepest fall % that Confidence % of paths stay within
  double ProbRuin = 0;                  // in %
  std::optional<double> ProbGoal;       // in %, with a goal
};

struct TFractionCurve {
  TFractionCurveSettings Settings;
  std::vector<TFractionPoint> Points;
  std::optional<double> OptimalPercent;          // highest median end balance
  std::optional<double> LargestPercentWithinDD;  // none when even the first point is over
};

// The one R the curve's percents are of: the R a percent sizing with
// `sizing`'s risk unit takes from `net` (the trades after the cost) and
// their records. Problem is why there is none, in words that follow the
// sizing's name; no R without a problem means a risk unit per trade (from
// the stops), which a curve of one R cannot use.
struct TCurveRiskUnit {
  std::optional<double> R;
  std::string Problem;
};
TCurveRiskUnit FractionCurveRiskUnit(const TSizing& sizing, std::span<const double> net,
                                     const TTradeRecords& records);

// The percents of the curve, log-spaced from 0.1 to settings.MaxPercent.
std::vector<double> FractionPercents(const TFractionCurveSettings& settings);

// The curve of `list` under `options` (its rounds, balance, draws and risk
// settings; its sizing replaced at each point by percent risk of the R
// `riskUnit`, after the cost), every point drawn from `seed`'s streams.
TFractionCurve FractionCurveOf(const TDoubleDynArray& list, TSimulationOptions options,
                               double riskUnit, std::uint64_t seed,
                               const TFractionCurveSettings& settings);

}  // namespace orvel
