#pragma once
// Required capital: the smallest starting balance at which at most p % of a
// run's paths are ruined.
//
// With amounts that do not grow with the balance (as traded, fixed units,
// fixed risk), a path's steps are the same from any start: only its
// balances move. Each path then has a smallest start that survives it, read
// from its results (engine/PathEvaluator.h): by a ruin level L, L less the
// deepest dip below its own start; by a ruin drawdown, just above
// DrawdownRuinStart. The answer at p is the smallest start that all but p %
// of the paths survive: no search, and exact to the cent.
//
// With percent risk every amount grows with the balance and the start
// scales out; the question turns into the largest percent risk at which at
// most p % of the paths are ruined.

#include <optional>
#include <span>
#include <vector>

#include "engine/FractionCurve.h"
#include "engine/PathRules.h"
#include "engine/RiskSettings.h"
#include "engine/SimTypes.h"

namespace orvel {

// The smallest start, in whole cents, from which the path of `summary`
// survives `rules`; at least one cent.
double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules);

struct TRequiredCapital {
  double RuinProbability = 0;  // p, in %
  double Balance = 0;          // the smallest start with at most p % of the paths ruined
  // Under percent risk the start scales out: the answer is then the
  // largest percent risk with at most p % of the paths ruined, read from
  // the fraction curve. None when even the curve's first point ruins more.
  bool OfPercentRisk = false;
  std::optional<double> LargestPercent;
};

// For each p of `ruinPercents` (0 <= p < 100), over every path of the run:
// the smallest start at which at most floor(N * p / 100) of the N paths
// are ruined. Empty for a run without paths.
std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents);

// For each p of `ruinPercents`, the largest percent risk of `curve` up to
// which no point ruins more than p % of the paths: the first point over p
// ends the search, so a larger fraction that happens to dip back under p
// on these draws is not offered.
std::vector<TRequiredCapital> RequiredPercentRisk(const TFractionCurve& curve,
                                                  std::span<const double> ruinPercents);

// The fraction curve that `risk` needs drawn: its own, or (for the
// required capital under percent risk) the default curve. None when
// neither asks for one.
std::optional<TFractionCurveSettings> CurveToDraw(const TRiskSettings& risk);
// The setting a refusal of the curve's R names: the curve where it was
// asked for, else the required capital that reads it.
TRiskField CurveField(const TRiskSettings& risk);

// What a finished run answers about sizing, once for every output.
struct TSizingAnswers {
  std::vector<TRequiredCapital> Capital;
  std::optional<TFractionCurve> Curve;  // only where asked for
};
// From `run`, made of `list` under `options`; `curveUnit` is the curve's R
// (FractionCurveRiskUnit) where CurveToDraw gives a curve. The curve's runs
// count their paths on `control` and stop at its request, where given.
TSizingAnswers SizingAnswersOf(const TDoubleDynArray& list, const TSimulationOptions& options,
                               const TSimulationRun& run, std::optional<double> curveUnit,
                               TRunControl* control = nullptr);

}  // namespace orvel
