#pragma once
// The engine's operations one at a time over a whole path store, as the
// tests and benchmarks take them: generate every path and keep it, then
// read the store again for the summaries, the aggregate, the display
// subsets and the ruins. The programs take one route instead (Simulate),
// which evaluates each path while it is drawn; these give the very same
// figures from the stored rows, which is what the tests compare.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/PathRules.h"

namespace orvel {

// Builds `rounds` balance paths of list.size() + 1 points, each starting at
// `initialBalance`: every path of the run DrawPath describes, in order, the
// original series last. Reseeds `rng` and takes its seed as the run's.
// Draws on every core; the result does not depend on how many there are.
// An empty list or rounds <= 0 gives an empty set and draws nothing.
TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng);

// The results of one stored balance path b[0 .. m-1] (the figures are
// described with the evaluator, TPathEvaluatorOf): the same lines the run
// applies to each point as it draws it. A path without points gives an
// all-zero record that is not ruined.
TMC_Summary SummarizePath(std::span<const double> path);
// The same with ruin and goal by `rules`; the default rules give the same
// record as SummarizePath(path).
TMC_Summary SummarizePath(std::span<const double> path, const TPathRules& rules);

// One summary per row of `paths` (empty when there are no rows or no points).
TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths);
TMC_SummaryArray ComputeSummaries(const TDouble2DArray& paths, const TPathRules& rules);

// Reduces every path to one record: AggregateSummaries(ComputeSummaries(paths)).
TMC_Aggregate ComputeAggregate(const TDouble2DArray& paths);

// The display subset of SelectDisplayPaths with the extreme rows found by
// scanning every point of the rows rather than from the run's summaries.
TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, std::int32_t k, TRandom& rng);

// The index of the first balance of `path` that ruins it by `rules`, or -1.
std::ptrdiff_t FirstRuin(std::span<const double> path, const TPathRules& rules);

// A stored path stopped at its ruin: from the first balance that ruins it
// by `rules` on, every balance is the ruined one.
void StopAtRuin(std::span<double> path, const TPathRules& rules);

}  // namespace orvel
