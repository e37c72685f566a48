#pragma once
// The Monte Carlo engine: path generator, path evaluator, statistics.
// Plain functions of their arguments; only the generator's position
// survives a call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/Random.h"
#include "engine/SimTypes.h"

namespace orvel {

// Builds `rounds` balance paths of list.size() + 1 points, each starting at
// `initialBalance`. Rows 0 .. rounds-2 are random: each step draws any trade
// (with replacement) or each row is a random permutation of the list found by
// rejection sampling (without replacement). The last row is the original
// series in file order. Reseeds `rng` after allocating the result.
// An empty list or rounds <= 0 gives an empty set and draws nothing.
TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng);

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

// Sorts values[0 .. high] ascending, stably, in place; nothing when high < 1.
// A high beyond the span stops at its end. Despite the name, n log n: equal
// values keep their order exactly as insertion sort would keep it.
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
