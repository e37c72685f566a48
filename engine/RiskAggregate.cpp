/*
 * Condenses the per-path summaries of a run into its risk figures. One pass copies five figures
 * into columns and counts how paths compare with the original series, which must be the last
 * summary; the columns are then sorted, and the median and confidence rows are read from them by
 * percentile. Comparisons with the original allow for rounding through a tolerance scaled to the
 * balances.
 */
#include "engine/RiskAggregate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Aggregate.h"
#include "engine/Sort.h"

namespace orvel {

namespace {

double PercentileOf(const std::vector<double>& ascending, double p) {
  return Percentile(ascending, static_cast<std::int32_t>(ascending.size()) - 1, p);
}

}  // namespace

TRiskAggregate AggregateRisk(const TMC_SummaryArray& summaries, const TRiskSettings& settings) {
  TRiskAggregate risk;
  if (summaries.empty()) return risk;
  const std::size_t count = summaries.size();
  const auto paths = static_cast<double>(count);
  const double initial = summaries.front().StartBalance;
  const TMC_Summary& original = summaries.back();

  std::vector<double> end(count), maxDD(count), fall(count), under(count), losses(count);
  std::int64_t underSum = 0, goals = 0, endBelow = 0, endAbove = 0, ddBelow = 0, ddAbove = 0;
  // A shuffle of the history adds the same trades in another order, so its
  // end balance equals the history's up to rounding: differences below a
  // billionth of the balances' size are ties, not ranks.
  const double scale = std::max({std::abs(initial), std::abs(original.EndBalance),
                                 std::abs(original.MaxBalance), std::abs(original.MinBalance)});
  // For balances up to 10,000 the tolerance is 0.00001. If all four figures are 0, it is 0 and the
  // comparisons become exact.
  const double tie = scale * 1e-9;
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
    // A path within the tolerance counts neither below nor above, so the two shares need not add
    // up to 100. The original always ties with itself but is still counted in `paths`.
    endBelow += s.EndBalance < original.EndBalance - tie;
    endAbove += s.EndBalance > original.EndBalance + tie;
    ddBelow += s.MaxDD < original.MaxDD - tie;
    ddAbove += s.MaxDD > original.MaxDD + tie;
  }
  risk.AvgDDDuration = static_cast<double>(underSum) / paths;
  if (settings.Goal) risk.ProbGoal = static_cast<double>(goals) * 100 / paths;
  risk.OriginalEndRank = static_cast<double>(endBelow) * 100 / paths;
  // Holds only if no path left the tolerance on either side; a rank of 0 alone could also mean
  // that every other path ended higher.
  risk.AllEndLevelWithOriginal = endBelow == 0 && endAbove == 0;
  risk.OriginalMaxDDRank = static_cast<double>(ddBelow) * 100 / paths;
  risk.OriginalMaxDDBelowOthers = static_cast<double>(ddAbove) * 100 / paths;

  // PercentileOf expects ascending values, so this must come before the median and the rows.
  // Sorting each column separately breaks the link between index and path.
  for (std::vector<double>* figures : {&end, &maxDD, &fall, &under, &losses})
    StableSortAscending(*figures);
  risk.MedianMaxDD = PercentileOf(maxDD, 50);
  for (const double level : settings.ConfidenceLevels) {
    TConfidenceRow row;
    row.Level = level;
    // Mirrored against the drawdown columns: at level 99 the end balance is read at percentile 1,
    // the drawdown at 99.
    row.EndBalance = PercentileOf(end, 100 - level);
    row.NetProfit = row.EndBalance - initial;
    // A zero start has no meaningful return, so 0 is reported instead of dividing by it.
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
