#pragma once
// The risk questions beyond the first statistics: when a path counts as
// ruined, costs and missed trades, returns instead of amounts, the
// confidence table, time under water, where the original series stands,
// and the balance bands of a fan chart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/SimTypes.h"

namespace orvel {

// Every risk setting; the defaults compute exactly the first statistics.
struct TRiskSettings {
  double RuinBalance = 0;                  // ruined below this balance
  std::optional<double> RuinDrawdownPct;   // 0 < P <= 100: also ruined P % below the peak
  bool StopAtRuin = false;                 // a ruined path trades no more
  std::int32_t BlockSize = 1;              // runs of consecutive trades (with replacement)
  bool AutoBlockSize = false;              // BlockSize from the list's length, AutoBlockSize()
  bool Compounding = false;                // trades as returns of the original balance
  double SkipPct = 0;                      // 0 <= P < 100: chance a random path misses a trade
  double Cost = 0;                         // taken off every trade first
  std::optional<double> Goal;              // probability of reaching this balance before ruin
  std::vector<double> ConfidenceLevels = DefaultConfidenceLevels();

  static std::vector<double> DefaultConfidenceLevels() { return {50, 75, 90, 95, 99}; }
  // True when every setting is at its default (the confidence levels aside,
  // which change no path and no statistic).
  bool IsDefault() const;
  TPathRules PathRules() const;
};

// The settings a check can find wrong, in the order they are checked.
enum class TRiskField { RuinBalance, RuinDrawdown, BlockSize, Skip, Cost, Goal, Confidence };

// One wrong setting and why, in words that follow the setting's name:
// "must be a percentage above 0 and at most 100; got 150."
struct TRiskProblem {
  TRiskField Field;
  std::string Reason;
};

// Every wrong setting, in field order; empty when all are valid. A block
// size must lie from 1 to `tradeCount`; without a list yet (no count) it
// only has to be at least 1, and the list is checked when the run starts.
std::vector<TRiskProblem> CheckRiskFields(const TRiskSettings& settings,
                                          std::optional<std::size_t> tradeCount);

// The automatic block length: ceil(n^(1/3)) for n trades. n^(1/3) is the
// rate at which the optimal block length of the circular block bootstrap
// grows with the sample size (Politis, D. N. and White, H. (2004),
// "Automatic Block-Length Selection for the Dependent Bootstrap",
// Econometric Reviews 23(1), 53-70); its constant is taken as 1. For 360
// trades, 8 (7.11 rounded up); for 1,000 trades, 10.
std::int32_t AutoBlockSize(std::size_t tradeCount);

// The block size a run uses: AutoBlockSize when asked for, else BlockSize.
std::int32_t EffectiveBlockSize(const TRiskSettings& settings, std::size_t tradeCount);

// The list with `cost` taken off every trade.
TDoubleDynArray ApplyCost(const TDoubleDynArray& list, double cost);

// Trade i's return r[i] = list[i] / B[i-1], where B is the original series'
// balance before trade i, starting at `initialBalance`; a path compounds
// balance * (1 + r) for each trade it takes, and the original series, so
// compounded, gives back its own balances. Empty, with `problem` set, when
// a balance of the original series before a trade is zero or below: a
// return on it means nothing.
TDoubleDynArray CompoundingReturns(std::span<const double> list, double initialBalance,
                                   std::string& problem);

// From the first balance that ruins the path by `rules` on, every balance is
// the ruined one: the path trades no more.
void StopAtRuin(std::span<double> path, const TPathRules& rules);

// One line of the confidence table at level L over all paths of a run (the
// original series included), each column with the Percentile rule over the
// sorted per-path figures: the end balance, net profit and return at
// percentile 100 - L (L % of the paths reach or beat it), the drawdown
// figures, time under water and losing streak at percentile L (L % of the
// paths stay within it). At L = 95 and 99, MaxDD equals DD95 and DD99.
struct TConfidenceRow {
  double Level = 0;
  double EndBalance = 0;
  double NetProfit = 0;           // EndBalance - initial balance
  double ReturnPercent = 0;       // NetProfit * 100 / initial balance
  double MaxDD = 0;
  double MaxDDPercent = 0;        // of the deepest falls, DeepestFallPct
  double LongestDDTrades = 0;     // of the times under water, MaxDDDuration
  double MaxConsecutiveLoss = 0;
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
};

// The risk figures of a run from its per-path results; all zeros and no
// rows for a run without paths.
TRiskAggregate AggregateRisk(const TMC_SummaryArray& summaries, const TRiskSettings& settings);

// For each point j, the balances at the 5th, 25th, 50th, 75th and 95th
// percentiles over the paths (Percentile rule), for a fan chart.
struct TBalanceBands {
  std::vector<double> P5, P25, P50, P75, P95;
  std::size_t PathCount = 0;  // how many paths the bands are taken from
};

// The bands over the first `maxPaths` rows of `paths` (all when 0): exactly
// the Percentile values of each point's sorted column, found without sorting
// it (each point's order statistics are sought near the point before) and
// over stretches of points on all cores. About 30 ms at 1,000 paths of
// 10,001 points on two cores.
TBalanceBands ComputeBalanceBands(const TDouble2DArray& paths, std::size_t maxPaths = 0);

}  // namespace orvel
