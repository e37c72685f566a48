#include "engine/sizing/RequiredCapital.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "engine/paths/PathGenerator.h"

namespace orvel {

namespace {

// Starts are counted in whole cents; a count of cents over 100 is the very
// double the start's text (such as "2117.52") reads as.
using TCents = std::int64_t;
double StartOf(TCents cents) { return static_cast<double>(cents) / 100; }

// Far beyond any balance in cents that a double holds to the cent.
constexpr double kMostCents = 9e17;

TCents ToCents(double cents) {
  if (!(cents >= 1)) return 1;
  return static_cast<TCents>(std::min(cents, kMostCents));
}

TCents EstimatedCents(const TMC_Summary& summary, const TPathRules& rules) {
  // The path's lowest balance is its start plus its deepest dip (0 or
  // below); a balance of exactly the level is not ruin.
  const double dip = summary.MinBalance - summary.StartBalance;
  double cents = std::ceil((rules.RuinBalance - dip) * 100);
  // A start of exactly DrawdownRuinStart is ruined: the next cent above.
  if (rules.RuinDrawdownPct && std::isfinite(summary.DrawdownRuinStart))
    cents = std::max(cents, std::floor(summary.DrawdownRuinStart * 100) + 1);
  return ToCents(cents);
}

// How far, in cents, the smallest start that the replay finds for a path
// can lie from its estimate: the estimate's own rounding up to a cent, and
// the rounding of the path's balances added up from two starts (each
// addition off by at most half a unit in the last place of the largest
// balance), which a drawdown rule multiplies by 100 / P. Generous; beyond
// it a path is on the same side of a start whether its balances are added
// up from one start or another.
TCents NearCents(const TMC_Summary& summary, const TPathRules& rules, TCents estimate,
                 std::size_t steps) {
  const double largest = std::max({std::fabs(summary.MaxBalance), std::fabs(summary.MinBalance),
                                   std::fabs(summary.StartBalance)}) +
                         StartOf(estimate) + std::fabs(rules.RuinBalance);
  double rounding =
      4 * static_cast<double>(steps + 2) * std::numeric_limits<double>::epsilon() * largest;
  if (rules.RuinDrawdownPct && *rules.RuinDrawdownPct > 0)
    rounding *= 1 + 100 / *rules.RuinDrawdownPct;
  return 2 + ToCents(std::ceil(rounding * 100));
}

// The smallest start in whole cents that the replay finds path `index`
// survives, searched from `guess` outwards and then by halves (a larger
// start ruins no path that a smaller one spares).
TCents SmallestSurvivingCents(const TPathReplay& replay, std::size_t index, TCents guess) {
  const auto survives = [&](TCents cents) { return replay.Survives(index, StartOf(cents)); };
  TCents ruined = 0, spared = guess;  // 0 cents: below every start
  if (survives(guess)) {
    for (TCents step = 1; spared > 1; step *= 2) {
      const TCents lower = std::max<TCents>(spared - step, 1);
      if (!survives(lower)) {
        ruined = lower;
        break;
      }
      spared = lower;
    }
  } else {
    ruined = guess;
    for (TCents step = 1;; step *= 2) {
      if (ruined >= kMostCents) return ruined;  // no start that a double holds survives it
      const TCents higher = ToCents(static_cast<double>(ruined + step));
      if (survives(higher)) {
        spared = higher;
        break;
      }
      ruined = higher;
    }
  }
  while (spared - ruined > 1) {
    const TCents middle = ruined + (spared - ruined) / 2;
    (survives(middle) ? spared : ruined) = middle;
  }
  return spared;
}

}  // namespace

double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules) {
  return StartOf(EstimatedCents(summary, rules));
}

std::size_t AllowedRuined(std::size_t n, double p) {
  if (n == 0) return 0;
  const auto share = [n](std::size_t k) {
    return static_cast<double>(k) * 100 / static_cast<double>(n);
  };
  auto k = static_cast<std::size_t>(
      std::clamp(std::floor(static_cast<double>(n) * p / 100), 0.0, static_cast<double>(n)));
  while (k < n && share(k + 1) <= p) ++k;
  while (k > 0 && share(k) > p) --k;
  return k;
}

std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents,
                                              const TPathReplay& replay) {
  std::vector<TRequiredCapital> capital;
  if (summaries.empty()) return capital;
  const std::size_t n = summaries.size();
  // Each path's smallest surviving start: the estimate, replaced by the
  // replay's answer once a path has been drawn again.
  std::vector<TCents> estimate(n), near(n), cents(n);
  std::vector<bool> exact(n, !replay.Survives);
  // A run stopped at ruin has its ruined paths drawn again, whole: on
  // every core.
  tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
    const TMC_Summary summary =
        replay.Whole && !summaries[i].NoRuin ? replay.Whole(i) : summaries[i];
    cents[i] = estimate[i] = EstimatedCents(summary, rules);
    near[i] = NearCents(summary, rules, estimate[i], replay.Steps);
  });
  std::vector<TCents> sorted(n);
  for (const double p : ruinPercents) {
    // At most `allowed` paths may need more than the answer: the answer is
    // the (allowed + 1)-th largest smallest surviving start. Paths whose
    // estimates lie near it are drawn again until every path near the
    // answer is known to the cent; the others lie on their side of both
    // the answer and the cent below it.
    const std::size_t allowed = std::min(AllowedRuined(n, p), n - 1);
    TCents answer = 1;
    for (bool refined = true; refined;) {
      sorted = cents;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(allowed),
                       sorted.end(), std::greater<>());
      answer = sorted[allowed];
      std::vector<std::size_t> nearAnswer;
      for (std::size_t i = 0; i < n; ++i)
        if (!exact[i] && std::abs(estimate[i] - answer) <= near[i]) nearAnswer.push_back(i);
      // Each path is drawn on its own, from its own stream: on every core.
      tbb::parallel_for(std::size_t{0}, nearAnswer.size(), [&](std::size_t k) {
        const std::size_t i = nearAnswer[k];
        cents[i] = SmallestSurvivingCents(replay, i, estimate[i]);
      });
      for (const std::size_t i : nearAnswer) exact[i] = true;
      refined = !nearAnswer.empty();
    }
    capital.push_back({.RuinProbability = p, .Balance = StartOf(answer), .LargestPercent = {}});
  }
  return capital;
}

TPathReplay PathReplayOf(const TDoubleDynArray& list, const TSimulationOptions& options,
                         std::uint64_t seed) {
  auto trades = std::make_shared<const TDoubleDynArray>(RunTrades(list, options));
  TPathRecipe recipe = RunRecipe(*trades, options, seed);
  TPathReplay replay;
  replay.Steps = recipe.PathSteps();
  const TRunControl* control = options.Control;
  replay.Survives = [trades, recipe, control](std::size_t index, double start) {
    ThrowIfCancelled(control);
    TPathRecipe from = recipe;
    from.InitialBalance = start;
    return PathSummary(from, static_cast<std::int32_t>(index)).NoRuin;
  };
  // A path goes on past its ruin, to show what a larger start would
  // survive; whether it is ruined is the same either way.
  if (recipe.StopAtRuin) {
    TPathRecipe whole = recipe;
    whole.StopAtRuin = false;
    replay.Whole = [trades, whole, control](std::size_t index) {
      ThrowIfCancelled(control);
      return PathSummary(whole, static_cast<std::int32_t>(index));
    };
  }
  return replay;
}

std::vector<TRequiredCapital> RequiredPercentRisk(const TFractionCurve& curve,
                                                  std::span<const double> ruinPercents) {
  std::vector<TRequiredCapital> answers;
  for (const double p : ruinPercents) {
    TRequiredCapital answer{.RuinProbability = p, .OfPercentRisk = true, .LargestPercent = {}};
    for (std::size_t i = 0; i < curve.Points.size(); ++i) {
      const TFractionPoint& point = curve.Points[i];
      // ProbRuin is a count times 100 / N: allow for its rounding.
      if (point.ProbRuin > p + 1e-9) break;
      answer.LargestPercent = point.Percent;
      answer.AtCurveEnd = i + 1 == curve.Points.size();
    }
    answers.push_back(answer);
  }
  return answers;
}

std::optional<TFractionCurveSettings> CurveToDraw(const TRiskSettings& risk) {
  if (risk.FractionCurve) return risk.FractionCurve;
  if (!risk.RequiredCapital.empty() && risk.Sizing.Compounds()) return TFractionCurveSettings();
  return std::nullopt;
}

TRiskField CurveField(const TRiskSettings& risk) {
  return risk.FractionCurve ? TRiskField::FractionCurve : TRiskField::RequiredCapital;
}

TSizingAnswers SizingAnswersOf(const TDoubleDynArray& list, const TSimulationOptions& options,
                               const TSimulationRun& run, std::optional<double> curveUnit,
                               TRunControl* control) {
  TSizingAnswers answers;
  const TRiskSettings& risk = options.Risk;
  std::optional<TFractionCurve> curve;
  if (const std::optional<TFractionCurveSettings> settings = CurveToDraw(risk);
      settings && curveUnit) {
    TSimulationOptions plain = options;
    plain.Control = control;
    curve = FractionCurveOf(list, plain, *curveUnit, run.Seed, *settings);
  }
  if (!risk.RequiredCapital.empty()) {
    EnterPhase(control, TRunPhase::SizingAnswers);
    TSimulationOptions watched = options;
    watched.Control = control;
    if (!risk.Sizing.Compounds())
      answers.Capital = RequiredCapital(run.Summaries, risk.PathRules(), risk.RequiredCapital,
                                        PathReplayOf(list, watched, run.Seed));
    else if (curve)
      answers.Capital = RequiredPercentRisk(*curve, risk.RequiredCapital);
  }
  if (risk.FractionCurve) answers.Curve = std::move(curve);
  return answers;
}

}  // namespace orvel
