#include "engine/time/TimeScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/common/Sort.h"
#include "engine/paths/Aggregate.h"

namespace orvel {

namespace {

constexpr double kSecondsPerYear = kDaysPerYear * 24 * 60 * 60;

double PercentileOf(const std::vector<double>& ascending, double p) {
  return Percentile(ascending, static_cast<std::int32_t>(ascending.size()) - 1, p);
}

double MeanOf(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

bool Finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

}  // namespace

std::optional<TTimeScale> TimeScaleOf(const TTradeRecords& records) {
  if (records.empty()) return std::nullopt;
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  for (const TTradeRecord& record : records) {
    if (!record.Close) return std::nullopt;
    first = std::min(first, record.Close->Seconds);
    last = std::max(last, record.Close->Seconds);
  }
  if (last <= first) return std::nullopt;
  const double years = static_cast<double>(last - first) / kSecondsPerYear;
  return TTimeScale{years, static_cast<double>(records.size()) / years};
}

TPathTime PathTimeOf(const TMC_Summary& summary, std::size_t steps, const TTimeScale& scale) {
  TPathTime time;
  const double years = static_cast<double>(steps) / scale.TradesPerYear;
  const bool ruined = !summary.NoRuin || summary.MinBalance <= 0;
  if (ruined) {
    time.CAGR = -100.0;
  } else {
    const double growth = std::pow(summary.EndBalance / summary.StartBalance, 1 / years);
    // Not ruined, the path ends above 0: a growth of 0 is an underflow.
    const bool stated = std::isfinite(growth) && growth > 0;
    time.CAGR = stated ? (growth - 1) * 100 : std::numeric_limits<double>::quiet_NaN();
  }
  if (summary.DeepestFallPct > 0) time.MAR = time.CAGR / summary.DeepestFallPct;
  time.LongestUnderWaterDays =
      static_cast<double>(summary.MaxDDDuration) / scale.TradesPerYear * kDaysPerYear;
  if (summary.DeepestFallPct > 0 && summary.DeepestFallRecovery >= 0)
    time.RecoveryDays =
        static_cast<double>(summary.DeepestFallRecovery) / scale.TradesPerYear * kDaysPerYear;
  return time;
}

void AddTimeFigures(TRiskAggregate& risk, const TMC_SummaryArray& summaries, std::size_t steps,
                    const TTimeScale& scale, const TRunControl* control) {
  ThrowIfCancelled(control);
  if (summaries.empty() || steps == 0) return;
  TRiskAggregate timed = risk;
  std::vector<double> cagr, mar, days, recovery;
  cagr.reserve(summaries.size());
  days.reserve(summaries.size());
  std::size_t notBack = 0;
  bool stated = true;
  for (const TMC_Summary& summary : summaries) {
    const TPathTime time = PathTimeOf(summary, steps, scale);
    stated = stated && !std::isnan(time.CAGR);
    cagr.push_back(time.CAGR);
    if (time.MAR) mar.push_back(*time.MAR);
    days.push_back(time.LongestUnderWaterDays);
    if (time.RecoveryDays) recovery.push_back(*time.RecoveryDays);
    notBack += summary.DeepestFallRecovery < 0 ? 1 : 0;
  }
  // One path's return that cannot be stated leaves every mean and
  // percentile of the returns without meaning.
  if (!stated) {
    cagr.clear();
    mar.clear();
  }
  timed.AnnualReturnUnstated = !stated;
  timed.Years = scale.Years;
  timed.TradesPerYear = scale.TradesPerYear;
  if (stated) timed.MeanCAGR = MeanOf(cagr);
  timed.MeanLongestUnderWaterDays = MeanOf(days);
  if (!mar.empty()) timed.MeanMAR = MeanOf(mar);
  if (!recovery.empty()) timed.MeanRecoveryDays = MeanOf(recovery);
  timed.NotRecoveredPercent =
      static_cast<double>(notBack) * 100 / static_cast<double>(summaries.size());
  for (std::vector<double>* figures : {&cagr, &mar, &days, &recovery}) {
    ThrowIfCancelled(control);
    StableSortAscending(*figures);
  }
  if (stated) timed.MedianCAGR = PercentileOf(cagr, 50);
  timed.MedianLongestUnderWaterDays = PercentileOf(days, 50);
  if (!mar.empty()) timed.MedianMAR = PercentileOf(mar, 50);
  if (!recovery.empty()) timed.MedianRecoveryDays = PercentileOf(recovery, 50);
  for (TConfidenceRow& row : timed.Confidence) {
    if (stated) row.CAGR = PercentileOf(cagr, 100 - row.Level);
    if (!mar.empty()) row.MAR = PercentileOf(mar, 100 - row.Level);
    row.LongestUnderWaterDays = PercentileOf(days, row.Level);
  }

  // The original series is the run's last path.
  const TMC_Summary& original = summaries.back();
  const TPathTime time = PathTimeOf(original, steps, scale);
  TConfidenceRow row;
  row.EndBalance = original.EndBalance;
  row.NetProfit = original.EndBalance - original.StartBalance;
  row.ReturnPercent =
      original.StartBalance != 0 ? row.NetProfit * 100 / original.StartBalance : 0.0;
  row.MaxDD = original.MaxDD;
  row.MaxDDPercent = original.DeepestFallPct;
  row.LongestDDTrades = original.MaxDDDuration;
  row.MaxConsecutiveLoss = original.MaxConsecLoss;
  if (stated) {
    row.CAGR = time.CAGR;
    row.MAR = time.MAR;
  }
  row.LongestUnderWaterDays = time.LongestUnderWaterDays;

  // Returns each within range may still sum past it in their mean: then
  // they are not stated either.
  bool returnsFinite = Finite(timed.MeanCAGR) && Finite(timed.MedianCAGR) &&
                       Finite(timed.MeanMAR) && Finite(timed.MedianMAR) && Finite(row.CAGR) &&
                       Finite(row.MAR);
  for (const TConfidenceRow& r : timed.Confidence)
    returnsFinite = returnsFinite && Finite(r.CAGR) && Finite(r.MAR);
  if (!returnsFinite) {
    timed.AnnualReturnUnstated = true;
    for (std::optional<double>* figure : {&timed.MeanCAGR, &timed.MedianCAGR, &timed.MeanMAR,
                                          &timed.MedianMAR, &row.CAGR, &row.MAR})
      figure->reset();
    for (TConfidenceRow& r : timed.Confidence) {
      r.CAGR.reset();
      r.MAR.reset();
    }
  }
  timed.OriginalRow = row;

  for (const std::optional<double>& figure :
       {timed.Years, timed.TradesPerYear, timed.MeanLongestUnderWaterDays,
        timed.MedianLongestUnderWaterDays, timed.MeanRecoveryDays, timed.MedianRecoveryDays})
    if (!Finite(figure)) return;
  for (const TConfidenceRow& r : timed.Confidence)
    if (!Finite(r.LongestUnderWaterDays)) return;
  if (!Finite(row.LongestUnderWaterDays)) return;
  risk = std::move(timed);
}

}  // namespace orvel
