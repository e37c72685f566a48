#pragma once
// Time figures of a run: how long the list's trades took, and what a path of
// the run comes to per year. A list whose trades all have close times has a
// span (first close to last) and a rate (trades per year); a path of m trades
// then covers m / rate years. Years are 365.25 days.

#include <cstddef>
#include <optional>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "engine/risk/RiskAggregate.h"

namespace orvel {

inline constexpr double kDaysPerYear = 365.25;

struct TTimeScale {
  double Years = 0;          // first close to last close
  double TradesPerYear = 0;  // trades / Years
};

// The span and rate of `records`; none when a trade has no close time, when
// there is no trade, or when every trade closed at the same instant (a span
// of zero gives no rate).
std::optional<TTimeScale> TimeScaleOf(const TTradeRecords& records);

// The time figures of one path of `steps` trades at `scale`'s rate.
struct TPathTime {
  // Compound annual return in %: (end / start)^(1 / years) - 1. A ruined
  // path (a balance at or below zero, or ruin under the risk settings)
  // counts as -100 %. NaN when it cannot be stated: the growth to the power
  // 1 / years overflows, or underflows to 0 for a path that kept money
  // (-100 % would say it lost everything).
  double CAGR = 0;
  // CAGR over the deepest fall in % of the peak it fell from; none when the
  // path never fell.
  std::optional<double> MAR;
  // The longest stretch under water (MaxDDDuration, in trades) in days.
  double LongestUnderWaterDays = 0;
  // The recovery from the deepest fall (DeepestFallRecovery) in days; none
  // when the path never fell or ended before it was back.
  std::optional<double> RecoveryDays;
};

TPathTime PathTimeOf(const TMC_Summary& summary, std::size_t steps, const TTimeScale& scale);

// Adds the time figures to the risk figures of a run of `summaries` (the
// original series last), each path `steps` trades long: the span and rate,
// the mean and median of each path figure, the columns CAGR and MAR at
// percentile 100 - L (as the end balance) and the days under water at L (as
// the trades under water) in every confidence row, and the original
// series' row. MAR's figures are over the paths that fell (none when no
// path did); the recovery's mean and median are over the paths that fell
// and came back, beside the share of paths that ended before they were
// back. The span, rate and days are there whenever the times are; when a
// path's annual return cannot be stated (a span of minutes gives rates that
// no power can follow), CAGR and MAR are left out everywhere and
// AnnualReturnUnstated says so. Leaves `risk` as it is when any other figure
// would leave the range of doubles.
// Where `control` is given, a Cancel on it stops the work before the next
// sort (TRunCancelled), `risk` as it was.
void AddTimeFigures(TRiskAggregate& risk, const TMC_SummaryArray& summaries, std::size_t steps,
                    const TTimeScale& scale, const TRunControl* control = nullptr);

}  // namespace orvel
