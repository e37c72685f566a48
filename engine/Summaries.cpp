#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/Engine.h"

namespace orvel {

TMC_Summary SummarizePath(std::span<const double> b) {
  TMC_Summary s;
  s.NoRuin = true;
  if (b.empty()) return s;

  const std::size_t m = b.size();
  s.EndBalance = b[m - 1];
  s.StartBalance = b[0];

  // One pass over the steps. The running highest balance is both the peak
  // that drawdowns are measured from and, at the end, the path's MaxBalance.
  double highest = b[0];
  double lowest = b[0];
  bool ruined = b[0] < 0;  // a balance of exactly 0 is not ruin

  double maxDD = 0;
  double minDD = 0;  // smallest strictly positive drawdown, once one was seen
  bool hasMinDD = false;
  double ddSum = 0;

  // Rising and falling runs; an equal step neither breaks nor extends one.
  std::int64_t win = 0, loss = 0, maxWin = 0, maxLoss = 0, winSteps = 0, lossSteps = 0;

  for (std::size_t j = 1; j < m; ++j) {
    const double v = b[j];
    if (v > highest) highest = v;
    if (v < lowest) lowest = v;
    if (v < 0) ruined = true;

    const double dd = highest - v;
    if (dd > 0 && (!hasMinDD || dd < minDD)) {
      minDD = dd;
      hasMinDD = true;
    }
    if (dd > maxDD) maxDD = dd;
    ddSum += dd;

    const double previous = b[j - 1];
    if (previous < v) {
      ++win;
      if (loss > 0) {
        maxLoss = std::max(maxLoss, loss);
        lossSteps += loss;
        loss = 0;
      }
    } else if (previous > v) {
      ++loss;
      if (win > 0) {
        maxWin = std::max(maxWin, win);
        winSteps += win;
        win = 0;
      }
    }
  }
  maxWin = std::max(maxWin, win);
  maxLoss = std::max(maxLoss, loss);
  winSteps += win;
  lossSteps += loss;

  s.MaxBalance = highest;
  s.MinBalance = lowest;
  if (s.StartBalance != 0) {
    s.MaxBalancePct = (s.MaxBalance - s.StartBalance) * 100 / s.StartBalance;
    s.MinBalancePct = (s.MinBalance - s.StartBalance) * 100 / s.StartBalance;
  }

  s.MaxDD = maxDD;
  s.MinDD = minDD;
  // Mean over every step; steps at a new high count as a drawdown of 0.
  s.AvgDD = m > 1 ? ddSum / static_cast<double>(m - 1) : 0;
  // Drawdown percentages are relative to the path's highest balance, not to
  // the peak that preceded each drop.
  if (highest != 0) {
    s.MaxDDPct = s.MaxDD * 100 / highest;
    s.MinDDPct = s.MinDD * 100 / highest;
    s.AvgDDPct = s.AvgDD * 100 / highest;
  }

  // The "average" streaks are the numbers of rising and falling steps divided
  // by the longest run, as integer quotients.
  s.MaxConsecWin = static_cast<std::int32_t>(maxWin);
  s.MaxConsecLoss = static_cast<std::int32_t>(maxLoss);
  s.AvgConsecWin = maxWin > 0 ? static_cast<std::int32_t>(winSteps / maxWin) : 0;
  s.AvgConsecLoss = maxLoss > 0 ? static_cast<std::int32_t>(lossSteps / maxLoss) : 0;

  s.NoRuin = !ruined;
  return s;
}

TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths) {
  if (paths.empty() || paths.front().empty()) return {};
  TMC_SummaryArray summaries;
  summaries.reserve(paths.size());
  for (const TDoubleDynArray& row : paths) summaries.push_back(SummarizePath(row));
  return summaries;
}

}  // namespace orvel
