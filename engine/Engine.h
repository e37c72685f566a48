#pragma once
// The Monte Carlo engine: path generator, path evaluator, statistics.
// Plain functions of their arguments; only the position of the generator
// passed in survives a call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/Random.h"
#include "engine/SimTypes.h"

namespace orvel {

// When a path counts as ruined, and the balance it may aim for. The
// defaults are the first rules: ruin is any balance below zero, no goal.
struct TPathRules {
  // A path is ruined at the first balance below this level.
  double RuinBalance = 0;
  // When set (0 < P <= 100), a path is also ruined at the first balance P %
  // or more below the highest balance before it: (peak - b) * 100 >= P * peak.
  std::optional<double> RuinDrawdownPct;
  // When set, whether a path reaches this balance or more before any ruin
  // (point 0 included) is recorded as its ReachedGoal.
  std::optional<double> Goal;

  bool IsDefault() const;
};

// Everything that decides the paths of a run. Path i is a function of these
// and of i alone: its random stream comes from Seed and i (TPathStream).
struct TPathRecipe {
  std::span<const double> Trades;  // the trade list in file order (returns when Compounding)
  std::int32_t Rounds = 0;         // paths in the run, the original series included
  double InitialBalance = 0;       // point 0 of every path
  bool WithReplacement = false;
  std::uint64_t Seed = 0;
  // Beyond the first draws; at these defaults a path is drawn as above.
  // With replacement, a random path takes runs of BlockSize consecutive
  // trades of the list, each run starting at a uniformly drawn index and
  // wrapping past the end, cut at the path's length (a circular block
  // bootstrap; 1 is the draw of single trades). A random path misses each
  // trade it takes with the chance SkipChance (a step of zero). With
  // Compounding, trades are returns: a step multiplies the balance by
  // 1 + r. With StopAtRuin, from the first balance that Rules call ruin on,
  // every point is that balance. Rules also decide ruin and the goal in the
  // path's results.
  std::int32_t BlockSize = 1;
  double SkipChance = 0;  // 0 <= chance < 1
  bool Compounding = false;
  bool StopAtRuin = false;
  TPathRules Rules{};

  // True when only the first draws are asked for.
  bool IsPlain() const {
    return BlockSize <= 1 && SkipChance == 0 && !Compounding && !StopAtRuin;
  }
};

// Path `index` (0 .. Rounds - 1) of the run `recipe` describes, drawn on its
// own: Trades.size() + 1 points starting at InitialBalance. The last index is
// the original series, the trades in file order, and draws nothing. Any
// other path either draws, at each step, one trade of the whole list (with
// replacement: one draw per step), or uses every trade once in the order of
// a Fisher-Yates shuffle of the list (without replacement: one draw per step
// but the last, each over the trades not yet used, so every order is
// equally likely). Empty when there are no trades or the index is outside
// the run.
TDoubleDynArray DrawPath(const TPathRecipe& recipe, std::int32_t index);

// Builds `rounds` balance paths of list.size() + 1 points, each starting at
// `initialBalance`: every path of the run DrawPath describes, in order, the
// original series last. Reseeds `rng` and takes its seed as the run's.
// Draws on every core; the result does not depend on how many there are.
// An empty list or rounds <= 0 gives an empty set and draws nothing.
TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng);

// One summary per row of `paths` (empty when there are no rows or no points).
TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths);
TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths, const TPathRules& rules);

// The results of one balance path b[0 .. m-1]; ComputeSummaries applies it to
// every row and ComputeAggregate reduces its results, so both follow one set
// of rules. A step's drawdown is the highest balance of points 0 .. j minus
// b[j]; a step rises when b[j] > b[j-1] and falls when b[j] < b[j-1]. A path
// without points gives an all-zero record that is not ruined.
//
// Time under water, MaxDDDuration, is the longest run of consecutive steps
// whose drawdown is above zero; a run still open at the end counts. The
// deepest fall, DeepestFallPct, is the largest of dd[j] * 100 / peak[j] over
// the steps (peak[j] the highest balance up to step j), 0 while no peak is
// above zero; MaxDDPct instead divides the largest drawdown by the path's
// final peak. For 100, 110, 105, 120, 90 the runs under water are one step
// each (105, then 90), so MaxDDDuration is 1, and the deepest fall is
// 30 / 120 = 25 %; for 100, 50, 60, 200, 150 it is 2 steps (50, 60) and
// 50 / 100 = 50 %.
TMC_Summary SummarizePath(std::span<const double> path);
// The same with ruin and goal by `rules`; the default rules give the same
// record as SummarizePath(path).
TMC_Summary SummarizePath(std::span<const double> path, const TPathRules& rules);

// The index of the first balance of `path` that ruins it by `rules`, or -1.
std::ptrdiff_t FirstRuin(std::span<const double> path, const TPathRules& rules);

// K rows copied from `paths`: the row holding the lowest point, the row
// holding the highest, K-3 distinct random rows in draw order, and the last
// row (the original series). Reseeds `rng` before drawing.
TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, std::int32_t k, TRandom& rng);

// The same subset, with the extreme rows found from the MaxBalance and
// MinBalance of `summaries` (ComputeSummaries of the same paths) instead of
// another scan of every point. Summaries that do not match the rows in
// number are ignored and the rows are scanned.
TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, const TMC_SummaryArray& summaries,
                                  std::int32_t k, TRandom& rng);

// Reduces every path to one record; all zeros when there are no paths (or
// the first path has no points).
TMC_Aggregate ComputeAggregate(const TDouble2DArray& paths);

// The same record from the summaries of a path set, without reading the
// paths again: ComputeAggregate(paths) == AggregateSummaries(ComputeSummaries(paths)).
// The run's initial balance is the StartBalance of the first summary.
TMC_Aggregate AggregateSummaries(const TMC_SummaryArray& summaries);

// How many per-path figures AggregateSummaries gathers into arrays of their
// own and sorts, each on whichever core is free: at most this many arrays
// live at once.
int AggregateSortedFigureCount();

// Sorts values[0 .. high] ascending, stably, in place; nothing when high < 1.
// A high beyond the span stops at its end. Despite the name, a merge sort
// for a few values and a radix sort (linear time) from 1,024 on: equal
// values (0 and -0 among them) keep their order exactly as insertion sort
// would keep it.
void InsertionSort(std::span<double> values, std::int32_t high);

// Linear interpolation between order statistics of ascending v[0 .. high]:
//   pos = p / 100 * high, result = v[floor] + (pos - floor) * (v[ceil] - v[floor]),
// and 0 when high is -1 (no values). For four values 10, 20, 30, 40 the 95th
// percentile is 38.5 (pos 2.85). A high beyond the span stops at its end; a p
// outside 0 .. 100 gives the smallest or the largest value.
double Percentile(std::span<const double> ascending, std::int32_t high, double p);

// Population standard deviation of `values` about their `mean`:
//   sigma = sqrt(sum((v - mean)^2) / n),
// taken from the deviations rather than as E[v^2] - mean^2, which cancels
// when the values lie close together far from zero (end balances of about
// 10^12 spanning a few thousand). 0 for no values and for equal values. For 2, 4, 4, 4, 5, 5, 7, 9
// (mean 5) sigma is 2.
double PopulationStdDev(std::span<const double> values, double mean);

}  // namespace orvel
