#include <cstddef>

#include "engine/Engine.h"
#include "engine/PathEvaluator.h"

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
