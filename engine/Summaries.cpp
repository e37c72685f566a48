#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/PathEvaluator.h"

namespace orvel {

TMC_Summary TPathEvaluator::Result() const {
  TMC_Summary s;
  s.EndBalance = previous_;
  s.StartBalance = start_;

  // No step below its peak: no minimum drawdown.
  const double minDD = minDD_ == std::numeric_limits<double>::infinity() ? 0 : minDD_;

  s.MaxBalance = highest_;
  s.MinBalance = lowest_;
  if (s.StartBalance != 0) {
    s.MaxBalancePct = (s.MaxBalance - s.StartBalance) * 100 / s.StartBalance;
    s.MinBalancePct = (s.MinBalance - s.StartBalance) * 100 / s.StartBalance;
  }

  s.MaxDD = maxDD_;
  s.MinDD = minDD;
  // Mean over every step; steps at a new high count as a drawdown of 0.
  s.AvgDD = steps_ > 0 ? ddSum_ / static_cast<double>(steps_) : 0;
  // Drawdown percentages are relative to the path's highest balance, not to
  // the peak that preceded each drop.
  if (highest_ != 0) {
    s.MaxDDPct = s.MaxDD * 100 / highest_;
    s.MinDDPct = s.MinDD * 100 / highest_;
    s.AvgDDPct = s.AvgDD * 100 / highest_;
  }

  // The "average" streaks are the numbers of rising and falling steps divided
  // by the longest run, as integer quotients.
  s.MaxConsecWin = static_cast<std::int32_t>(maxWin_);
  s.MaxConsecLoss = static_cast<std::int32_t>(maxLoss_);
  s.AvgConsecWin = maxWin_ > 0 ? static_cast<std::int32_t>(winSteps_ / maxWin_) : 0;
  s.AvgConsecLoss = maxLoss_ > 0 ? static_cast<std::int32_t>(lossSteps_ / maxLoss_) : 0;

  s.NoRuin = !ruined_;
  return s;
}

TMC_Summary SummarizePath(std::span<const double> b) {
  if (b.empty()) {
    TMC_Summary none;
    none.NoRuin = true;
    return none;
  }
  TPathEvaluator path(b[0]);
  for (std::size_t j = 1; j < b.size(); ++j) path.Add(b[j]);
  return path.Result();
}

TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths) {
  if (paths.empty() || paths.front().empty()) return {};
  TMC_SummaryArray summaries;
  summaries.reserve(paths.size());
  for (const TDoubleDynArray& row : paths) summaries.push_back(SummarizePath(row));
  return summaries;
}

}  // namespace orvel
