#pragma once
// The risk figures of a run from its per-path results: the confidence
// table, time under water, the chance of reaching the goal, and where the
// original series stands among the paths.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/risk/RiskSettings.h"

namespace orvel {

// One line of the confidence table at level L over all paths of a run (the
// original series included), each column with the Percentile rule over the
// sorted per-path figures: the end balance, net profit and return at
// percentile 100 - L (L % of the paths reach or beat it), the drawdown
// figures, time under water and losing streak at percentile L (L % of the
// paths stay within it). At L = 95 and 99, MaxDD equals DD95 and DD99.
struct TConfidenceRow {
  double Level = 0;
  double EndBalance = 0;
  double NetProfit = 0;      // EndBalance - initial balance
  double ReturnPercent = 0;  // NetProfit * 100 / initial balance
  double MaxDD = 0;
  double MaxDDPercent = 0;     // of the deepest falls, DeepestFallPct
  double LongestDDTrades = 0;  // of the times under water, MaxDDDuration
  double MaxConsecutiveLoss = 0;
  // With the list's time scale only (AddTimeFigures): the paths' compound
  // annual returns in % and their MAR ratios at percentile 100 - L, their
  // longest times under water in days at L.
  std::optional<double> CAGR;
  std::optional<double> MAR;
  std::optional<double> LongestUnderWaterDays;
};

struct TRiskAggregate {
  std::int32_t MaxDDDuration = 0;  // longest time under water of any path, in trades
  double AvgDDDuration = 0;        // mean of the paths' longest times under water
  std::optional<double> ProbGoal;  // % of paths reaching the goal before ruin, when set
  // Where the original series (the last path) stands: the % of paths whose
  // end balance is below its end balance, and whose max drawdown is below
  // its max drawdown; and the % whose max drawdown is above it.
  double OriginalEndRank = 0;
  double OriginalMaxDDRank = 0;
  double OriginalMaxDDBelowOthers = 0;
  // Every path ended level with the original series (a run of shuffles).
  bool AllEndLevelWithOriginal = false;
  // The median of the paths' max drawdowns (Percentile rule at 50, as DD95
  // and DD99 at 95 and 99): half the paths fall no deeper.
  double MedianMaxDD = 0;
  std::vector<TConfidenceRow> Confidence;
  // With the list's time scale only (AddTimeFigures, engine/time/TimeScale.h):
  // the list's span in years and trades per year, the mean and median of
  // the paths' time figures, and the original series' own figures in a
  // confidence row (its Level unused).
  std::optional<double> Years;
  std::optional<double> TradesPerYear;
  std::optional<double> MeanCAGR;
  std::optional<double> MedianCAGR;
  std::optional<double> MeanMAR;
  std::optional<double> MedianMAR;
  std::optional<double> MeanLongestUnderWaterDays;
  std::optional<double> MedianLongestUnderWaterDays;
  // The recovery from the deepest fall in days, over the paths that fell
  // and came back; the % of paths that ended before they were back.
  std::optional<double> MeanRecoveryDays;
  std::optional<double> MedianRecoveryDays;
  std::optional<double> NotRecoveredPercent;
  std::optional<TConfidenceRow> OriginalRow;
  // The annual return cannot be stated: some path's growth, compounded to a
  // year, leaves the range of doubles (a span of minutes makes a year of
  // hundreds of thousands of paths end to end). CAGR and MAR are then left
  // out everywhere, the span, rate and days kept.
  bool AnnualReturnUnstated = false;
  // The paths' steps are the trading days of a portfolio's timeline rather
  // than trades (engine/portfolio/Portfolio.h): the figures counted in steps say so.
  bool StepsAreDays = false;
};

// The risk figures of a run from its per-path results, each path `steps`
// trades long; all zeros and no rows for a run without paths.
// How far apart two paths' balances or drawdowns may be and still be level:
// the rounding of `steps` additions at the largest balance of the paths. A
// shuffle of the history adds the same trades in another order, so its end
// balance equals the history's up to rounding, and so may its max
// drawdown: such differences are ties, not ranks.
double RoundingTie(const TMC_SummaryArray& summaries, double initial, std::size_t steps);

// Where `control` is given, a Cancel on it stops the work before the next
// sort (TRunCancelled).
TRiskAggregate AggregateRisk(const TMC_SummaryArray& summaries, const TRiskSettings& settings,
                             std::size_t steps, const TRunControl* control = nullptr);

}  // namespace orvel
