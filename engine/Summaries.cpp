#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"

namespace orvel {

namespace {

// One pass over a path. With kRules the ruin level, the ruin drawdown and
// the goal of `rules` are applied; without, ruin is a balance below zero and
// there is no goal, so the first route pays for nothing it does not use.
template <bool kRules>
TMC_Summary Summarize(std::span<const double> b, const TPathRules& rules) {
  TMC_Summary s;
  s.NoRuin = true;
  if (b.empty()) return s;

  const std::size_t m = b.size();
  s.EndBalance = b[m - 1];
  s.StartBalance = b[0];

  const double ruinLevel = kRules ? rules.RuinBalance : 0.0;
  const bool ruinByDrawdown = kRules && rules.RuinDrawdownPct.has_value();
  const double ruinDrawdown = ruinByDrawdown ? *rules.RuinDrawdownPct : 0.0;
  const bool hasGoal = kRules && rules.Goal.has_value();
  const double goal = hasGoal ? *rules.Goal : 0.0;

  // One pass over the steps. The running highest balance is both the peak
  // that drawdowns are measured from and, at the end, the path's MaxBalance.
  // The direction of a step is as good as random, so the loop selects
  // instead of branching; the sum of drawdowns is still taken step by step.
  double highest = b[0];
  double lowest = b[0];
  bool ruined = b[0] < ruinLevel;  // a balance of exactly the level is not ruin
  bool reachedGoal = hasGoal && !ruined && b[0] >= goal;

  double maxDD = 0;
  double minDD = std::numeric_limits<double>::infinity();  // none yet
  double ddSum = 0;

  // The deepest fall is the largest dd / peak, kept as the pair (dd, peak)
  // and compared by cross-multiplying, which needs no division per step.
  double fallDD = 0;
  double fallPeak = 1;

  // Rising and falling runs; an equal step neither breaks nor extends one.
  std::int64_t win = 0, loss = 0, maxWin = 0, maxLoss = 0, winSteps = 0, lossSteps = 0;
  // Consecutive steps under water (drawdown above zero).
  std::int64_t under = 0, maxUnder = 0;

  for (std::size_t j = 1; j < m; ++j) {
    const double v = b[j];
    highest = v > highest ? v : highest;
    lowest = v < lowest ? v : lowest;

    const double dd = highest - v;
    minDD = (dd > 0 && dd < minDD) ? dd : minDD;
    maxDD = dd > maxDD ? dd : maxDD;
    ddSum += dd;

    const bool deeper = highest > 0 && dd * fallPeak > fallDD * highest;
    fallDD = deeper ? dd : fallDD;
    fallPeak = deeper ? highest : fallPeak;

    const std::int64_t below = dd > 0;
    under = (under + 1) * below;
    maxUnder = std::max(maxUnder, under);

    if constexpr (kRules) {
      ruined |= v < ruinLevel;
      ruined |= ruinByDrawdown && dd * 100 >= ruinDrawdown * highest;
      reachedGoal |= hasGoal && !ruined && v >= goal;
    } else {
      ruined |= v < 0;
    }

    const double previous = b[j - 1];
    const std::int64_t rise = previous < v;
    const std::int64_t fall = previous > v;
    // A rising step closes the falling run, a falling step the rising one.
    maxLoss = std::max(maxLoss, loss * rise);
    lossSteps += loss * rise;
    maxWin = std::max(maxWin, win * fall);
    winSteps += win * fall;
    loss = (loss + fall) * (1 - rise);
    win = (win + rise) * (1 - fall);
  }
  maxWin = std::max(maxWin, win);
  maxLoss = std::max(maxLoss, loss);
  winSteps += win;
  lossSteps += loss;
  if (minDD == std::numeric_limits<double>::infinity()) minDD = 0;  // no step below its peak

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
  s.MaxDDDuration = static_cast<std::int32_t>(maxUnder);
  s.DeepestFallPct = fallDD * 100 / fallPeak;
  s.ReachedGoal = reachedGoal;
  return s;
}

}  // namespace

bool TPathRules::IsDefault() const {
  return RuinBalance == 0 && !RuinDrawdownPct && !Goal;
}

TMC_Summary SummarizePath(std::span<const double> b) { return Summarize<false>(b, {}); }

TMC_Summary SummarizePath(std::span<const double> b, const TPathRules& rules) {
  return rules.IsDefault() ? Summarize<false>(b, rules) : Summarize<true>(b, rules);
}

TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths) {
  return ComputeSummaries(paths, TPathRules{});
}

TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths, const TPathRules& rules) {
  if (paths.empty() || paths.front().empty()) return {};
  TMC_SummaryArray summaries;
  summaries.reserve(paths.size());
  for (const TDoubleDynArray& row : paths) summaries.push_back(SummarizePath(row, rules));
  return summaries;
}

std::ptrdiff_t FirstRuin(std::span<const double> b, const TPathRules& rules) {
  double highest = b.empty() ? 0 : b[0];
  for (std::size_t j = 0; j < b.size(); ++j) {
    const double v = b[j];
    highest = v > highest ? v : highest;
    if (v < rules.RuinBalance) return static_cast<std::ptrdiff_t>(j);
    if (rules.RuinDrawdownPct && (highest - v) * 100 >= *rules.RuinDrawdownPct * highest)
      return static_cast<std::ptrdiff_t>(j);
  }
  return -1;
}

}  // namespace orvel
