#include "engine/sizing/FractionCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/common/Sort.h"
#include "engine/common/TradeTransforms.h"
#include "engine/paths/Aggregate.h"

namespace orvel {

TCurveRiskUnit FractionCurveRiskUnit(const TSizing& sizing, std::span<const double> net,
                                     const TTradeRecords& records) {
  TSizing percent = sizing;
  percent.Mode = TSizingMode::Percent;
  percent.Amount = 1;
  TSizingPlanned unit = PlanSizing(percent, net, records);
  return {unit.Plan.RiskUnit, std::move(unit.Problem)};
}

std::vector<double> FractionPercents(const TFractionCurveSettings& settings) {
  constexpr double kFirst = 0.1;
  std::vector<double> percents;
  const std::int32_t n = std::max(settings.Points, 2);
  for (std::int32_t i = 0; i < n; ++i)
    percents.push_back(i + 1 == n ? settings.MaxPercent
                                  : kFirst * std::pow(settings.MaxPercent / kFirst,
                                                      static_cast<double>(i) / (n - 1)));
  return percents;
}

TFractionCurve FractionCurveOf(const TDoubleDynArray& list, TSimulationOptions options,
                               double riskUnit, std::uint64_t seed,
                               const TFractionCurveSettings& settings) {
  TFractionCurve curve;
  curve.Settings = settings;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  options.ComputeBands = false;
  options.PathSink = nullptr;
  options.Risk.Sizing = TSizing();
  const TDoubleDynArray net = ApplyCost(list, options.Risk.Cost);
  std::vector<double> ends, falls;
  for (const double percent : FractionPercents(settings)) {
    TSizing sizing;
    sizing.Mode = TSizingMode::Percent;
    sizing.Amount = percent;
    sizing.Unit = TRiskUnitSource::Amount;
    sizing.UnitAmount = riskUnit;
    options.Sizing = PlanSizing(sizing, net, {}).Plan;
    TRandom rng(TRandom::FixedSeed(seed));
    const TSimulationRun run = Simulate(list, options, rng);

    ends.clear();
    falls.clear();
    std::size_t ruined = 0, goals = 0;
    for (const TMC_Summary& s : run.Summaries) {
      ends.push_back(s.EndBalance);
      falls.push_back(s.DeepestFallPct);
      ruined += s.NoRuin ? 0 : 1;
      goals += s.ReachedGoal ? 1 : 0;
    }
    StableSortAscending(ends);
    StableSortAscending(falls);
    const auto high = static_cast<std::int32_t>(ends.size()) - 1;
    const double count = static_cast<double>(run.Summaries.size());
    TFractionPoint point;
    point.Percent = percent;
    point.MedianEndBalance = Percentile(ends, high, 50);
    point.EndBalance5 = Percentile(ends, high, 5);
    point.EndBalance95 = Percentile(ends, high, 95);
    point.MaxDDPercentAtConfidence = Percentile(falls, high, settings.Confidence);
    point.ProbRuin = static_cast<double>(ruined) * 100 / count;
    if (options.Risk.Goal) point.ProbGoal = static_cast<double>(goals) * 100 / count;
    curve.Points.push_back(point);
  }
  const auto best = std::max_element(curve.Points.begin(), curve.Points.end(),
                                     [](const TFractionPoint& a, const TFractionPoint& b) {
                                       return a.MedianEndBalance < b.MedianEndBalance;
                                     });
  if (best != curve.Points.end()) curve.OptimalPercent = best->Percent;
  for (const TFractionPoint& point : curve.Points)
    if (point.MaxDDPercentAtConfidence <= settings.DrawdownLimit)
      curve.LargestPercentWithinDD = point.Percent;
  return curve;
}

}  // namespace orvel
