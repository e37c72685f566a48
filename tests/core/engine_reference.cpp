#include "tests/core/engine_reference.h"

#include <algorithm>
#include <cstddef>

#include "engine/paths/Aggregate.h"
#include "engine/paths/DisplayPaths.h"
#include "engine/paths/PathEvaluator.h"
#include "engine/paths/PathGenerator.h"

namespace orvel {

namespace {

template <bool kRules>
TMC_Summary Summarize(std::span<const double> b, const TPathRules& rules) {
  if (b.empty()) {
    TMC_Summary none;
    none.NoRuin = true;
    return none;
  }
  TPathEvaluatorOf<kRules> path(b[0], rules);
  for (std::size_t j = 1; j < b.size(); ++j) path.Add(b[j]);
  return path.Result();
}

}  // namespace

TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng) {
  if (list.empty() || rounds <= 0) return {};
  rng.Reseed();
  const TPathRecipe recipe{list, rounds, initialBalance, withReplacement, rng.LastSeed()};
  return RunPaths(recipe, true, {}, nullptr).Paths;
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

TMC_Aggregate ComputeAggregate(const TDouble2DArray& paths) {
  return AggregateSummaries(ComputeSummaries(paths));
}

TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, std::int32_t k, TRandom& rng) {
  // Summaries that match no row make the engine scan the rows.
  return SelectDisplayPaths(paths, TMC_SummaryArray{}, k, rng);
}

std::ptrdiff_t FirstRuin(std::span<const double> b, const TPathRules& rules) {
  const TRuinTest ruins(rules);
  double highest = b.empty() ? 0 : b[0];
  for (std::size_t j = 0; j < b.size(); ++j) {
    highest = b[j] > highest ? b[j] : highest;
    if (ruins(b[j], highest)) return static_cast<std::ptrdiff_t>(j);
  }
  return -1;
}

void StopAtRuin(std::span<double> path, const TPathRules& rules) {
  const std::ptrdiff_t ruin = FirstRuin(path, rules);
  if (ruin < 0) return;
  std::fill(path.begin() + ruin + 1, path.end(), path[static_cast<std::size_t>(ruin)]);
}

}  // namespace orvel
