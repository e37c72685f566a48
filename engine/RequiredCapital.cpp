/*
 * Answers which starting balance, or which percent risk, keeps ruin within the asked percentages,
 * using a finished run. SizingAnswersOf leads: CurveToDraw decides whether a fraction curve is
 * needed, the curve is computed first, and the answers are then read either from the sorted starts
 * of SurvivingStart or from the curve. Sizing that compounds reads the curve; other sizing reads
 * the starts and draws no new paths for them.
 */
#include "engine/RequiredCapital.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel {

double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules) {
  // The path's lowest balance is its start plus its deepest dip (0 or
  // below); a balance of exactly the level is not ruin.
  const double dip = summary.MinBalance - summary.StartBalance;
  // Rounding up to the cent stays on the surviving side: at ruin level 0, a dip of -749.745 gives
  // 749.75, while 749.74 would be ruined.
  double start = std::ceil((rules.RuinBalance - dip) * 100) / 100;
  // A start of exactly DrawdownRuinStart is ruined: the next cent above.
  if (rules.RuinDrawdownPct && std::isfinite(summary.DrawdownRuinStart))
    start = std::max(start, std::floor(summary.DrawdownRuinStart * 100) / 100 + 0.01);
  // A path that never falls below its start would need 0 or less at ruin level 0, hence the floor
  // of one cent.
  return std::max(start, 0.01);
}

std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents) {
  std::vector<TRequiredCapital> capital;
  if (summaries.empty()) return capital;
  std::vector<double> starts;
  starts.reserve(summaries.size());
  for (const TMC_Summary& summary : summaries) starts.push_back(SurvivingStart(summary, rules));
  std::sort(starts.begin(), starts.end());
  const std::size_t n = starts.size();
  for (const double p : ruinPercents) {
    // At most `allowed` paths may need more than the answer.
    const auto allowed = static_cast<std::size_t>(
        std::floor(static_cast<double>(n) * p / 100 + 1e-9 * static_cast<double>(n)));
    // With starts ascending, at most `allowed` paths need more than the one picked: 1,000 paths at
    // 5 % allow 50, so starts[949] is taken. The clamp keeps the index from going below 0.
    capital.push_back({p, starts[n - 1 - std::min(allowed, n - 1)]});
  }
  return capital;
}

std::vector<TRequiredCapital> RequiredPercentRisk(const TFractionCurve& curve,
                                                  std::span<const double> ruinPercents) {
  std::vector<TRequiredCapital> answers;
  for (const double p : ruinPercents) {
    TRequiredCapital answer{.RuinProbability = p, .OfPercentRisk = true};
    for (const TFractionPoint& point : curve.Points) {
      // ProbRuin is a count times 100 / N: allow for its rounding.
      if (point.ProbRuin > p + 1e-9) break;
      // Overwritten at each passing point: with ruin of 0, 4 and 7 % at risks of 1, 2 and 3 %, p =
      // 5 leaves 2.
      answer.LargestPercent = point.Percent;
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
    if (!risk.Sizing.Compounds())
      answers.Capital = RequiredCapital(run.Summaries, risk.PathRules(), risk.RequiredCapital);
    else if (curve)
      answers.Capital = RequiredPercentRisk(*curve, risk.RequiredCapital);
  }
  // Moved only now, since RequiredPercentRisk reads the curve above; one drawn just for the
  // required capital is not handed out.
  if (risk.FractionCurve) answers.Curve = std::move(curve);
  return answers;
}

}  // namespace orvel
