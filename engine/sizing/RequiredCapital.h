#pragma once
// Required capital: the smallest starting balance, in whole cents, at which
// at most p % of a run's paths are ruined: at most floor(N * p / 100) of
// the N paths, the count a run from that start reports as at most p %.
//
// With amounts that do not grow with the balance (as traded, fixed units,
// fixed risk), a path's steps are the same from any start: only its
// balances move, and a larger start ruins no path that a smaller one
// spares. Each path then has a smallest start that survives it, and the
// answer at p is the smallest start that all but the allowed paths
// survive. Its estimate comes from the path's results
// (engine/paths/PathEvaluator.h): by a ruin level L, L less the deepest dip below
// its own start; by a ruin drawdown, just above DrawdownRuinStart. A run
// from another start adds its balances up again, though, and its rounding
// decides a path whose lowest balance lands on the level to the cent (as
// trades in cents do, often): so the paths whose estimates lie near the
// answer are drawn again and evaluated from the starts in question, as the
// run from that start would, and the answer is theirs.
//
// With percent risk every amount grows with the balance and the start
// scales out; the question turns into the largest percent risk at which at
// most p % of the paths are ruined.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/paths/PathRules.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/FractionCurve.h"

namespace orvel {

// The smallest start, in whole cents, from which the path of `summary`
// survives `rules`, by its results alone (an estimate within a cent where
// the path's balances are not exact); at least one cent.
double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules);

// A run's paths drawn again from another start: whether path `index`
// survives from `start`, as a run from that start finds it.
struct TPathReplay {
  std::function<bool(std::size_t index, double start)> Survives;
  // Where the run stopped each path at its ruin, a ruined path's record
  // ends there; this is the record of path `index` drawn whole from the
  // run's start instead. Empty for a run that stops no path.
  std::function<TMC_Summary(std::size_t index)> Whole;
  std::size_t Steps = 0;  // the steps of a path, which bound its rounding
};
// The replay of `run`, made of `list` under `options`; a Cancel on
// options.Control stops it before the next path drawn (TRunCancelled).
TPathReplay PathReplayOf(const TDoubleDynArray& list, const TSimulationOptions& options,
                         std::uint64_t seed);

struct TRequiredCapital {
  double RuinProbability = 0;  // p, in %
  double Balance = 0;          // the smallest start with at most p % of the paths ruined
  // Under percent risk the start scales out: the answer is then the
  // largest percent risk with at most p % of the paths ruined, read from
  // the fraction curve. None when even the curve's first point ruins more.
  bool OfPercentRisk = false;
  std::optional<double> LargestPercent;
  // The largest percent is the curve's last point: no percent the curve
  // draws ruins more than p %, so the answer is that percent or more.
  bool AtCurveEnd = false;
};

// The number of N paths that may be ruined at p %: the most whose share,
// a count times 100 / N as a run reports it, is at most p.
std::size_t AllowedRuined(std::size_t n, double p);

// For each p of `ruinPercents` (0 <= p < 100), over every path of the run:
// the smallest start in whole cents at which at most AllowedRuined(N, p)
// of the N paths are ruined. With `replay`, exact for the run's own
// arithmetic; without, from the paths' results alone, which is exact where
// every balance is (whole amounts). Empty for a run without paths.
std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents,
                                              const TPathReplay& replay = {});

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
