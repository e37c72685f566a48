#include "engine/risk/RiskAggregate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/common/Sort.h"
#include "engine/paths/Aggregate.h"

namespace orvel {

namespace {

double PercentileOf(const std::vector<double>& ascending, double p) {
  return Percentile(ascending, static_cast<std::int32_t>(ascending.size()) - 1, p);
}

}  // namespace

double RoundingTie(const TMC_SummaryArray& summaries, double initial, std::size_t steps) {
  // Each step rounds a balance by at most half the spacing of doubles at the
  // largest balance of any path, and a compounded step twice; a drawdown is
  // a difference of two balances. Four spacings a step, and one more, hold
  // them all. The rounding grows with the balances' size, not with what the
  // paths vary by: at 10^13 it is a few units, where a billionth of the
  // balance would be 10,000 and call nearly every path level with the
  // history.
  double scale = std::abs(initial);
  for (const TMC_Summary& s : summaries)
    scale = std::max({scale, std::abs(s.MaxBalance), std::abs(s.MinBalance)});
  const double spacing = std::nextafter(scale, std::numeric_limits<double>::infinity()) - scale;
  return 4 * (static_cast<double>(steps) + 1) * spacing;
}

TRiskAggregate AggregateRisk(const TMC_SummaryArray& summaries, const TRiskSettings& settings,
                             std::size_t steps, const TRunControl* control) {
  TRiskAggregate risk;
  ThrowIfCancelled(control);
  if (summaries.empty()) return risk;
  const std::size_t count = summaries.size();
  const auto paths = static_cast<double>(count);
  const double initial = summaries.front().StartBalance;
  const TMC_Summary& original = summaries.back();

  std::vector<double> end(count), maxDD(count), fall(count), under(count), losses(count);
  std::int64_t underSum = 0, goals = 0, endBelow = 0, endAbove = 0, ddBelow = 0, ddAbove = 0;
  const double tie = RoundingTie(summaries, initial, steps);
  for (std::size_t i = 0; i < count; ++i) {
    const TMC_Summary& s = summaries[i];
    end[i] = s.EndBalance;
    maxDD[i] = s.MaxDD;
    fall[i] = s.DeepestFallPct;
    under[i] = s.MaxDDDuration;
    losses[i] = s.MaxConsecLoss;
    risk.MaxDDDuration = std::max(risk.MaxDDDuration, s.MaxDDDuration);
    underSum += s.MaxDDDuration;
    goals += s.ReachedGoal;
    endBelow += s.EndBalance < original.EndBalance - tie;
    endAbove += s.EndBalance > original.EndBalance + tie;
    ddBelow += s.MaxDD < original.MaxDD - tie;
    ddAbove += s.MaxDD > original.MaxDD + tie;
  }
  risk.AvgDDDuration = static_cast<double>(underSum) / paths;
  if (settings.Goal) risk.ProbGoal = static_cast<double>(goals) * 100 / paths;
  risk.OriginalEndRank = static_cast<double>(endBelow) * 100 / paths;
  risk.AllEndLevelWithOriginal = endBelow == 0 && endAbove == 0;
  risk.OriginalMaxDDRank = static_cast<double>(ddBelow) * 100 / paths;
  risk.OriginalMaxDDBelowOthers = static_cast<double>(ddAbove) * 100 / paths;

  for (std::vector<double>* figures : {&end, &maxDD, &fall, &under, &losses}) {
    ThrowIfCancelled(control);
    StableSortAscending(*figures);
  }
  risk.MedianMaxDD = PercentileOf(maxDD, 50);
  for (const double level : settings.ConfidenceLevels) {
    TConfidenceRow row;
    row.Level = level;
    row.EndBalance = PercentileOf(end, 100 - level);
    row.NetProfit = row.EndBalance - initial;
    row.ReturnPercent = initial != 0 ? row.NetProfit * 100 / initial : 0.0;
    row.MaxDD = PercentileOf(maxDD, level);
    row.MaxDDPercent = PercentileOf(fall, level);
    row.LongestDDTrades = PercentileOf(under, level);
    row.MaxConsecutiveLoss = PercentileOf(losses, level);
    risk.Confidence.push_back(row);
  }
  return risk;
}

}  // namespace orvel
