#include "engine/RequiredCapital.h"

#include <algorithm>
#include <cmath>

namespace orvel {

double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules) {
  // The path's lowest balance is its start plus its deepest dip (0 or
  // below); a balance of exactly the level is not ruin.
  const double dip = summary.MinBalance - summary.StartBalance;
  double start = std::ceil((rules.RuinBalance - dip) * 100) / 100;
  // A start of exactly DrawdownRuinStart is ruined: the next cent above.
  if (rules.RuinDrawdownPct && std::isfinite(summary.DrawdownRuinStart))
    start = std::max(start, std::floor(summary.DrawdownRuinStart * 100) / 100 + 0.01);
  return std::max(start, 0.01);
}

std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents) {
  std::vector<TRequiredCapital> capital;
  if (summaries.empty()) return capital;
  std::vector<double> starts;
  starts.reserve(summaries.size());
  for (const TMC_Summary& summary : summaries) starts.push_back(SurvivingStart(summary, rules));
  std::sort(starts.begin(), starts.end());
  const std::size_t n = starts.size();
  for (const double p : ruinPercents) {
    // At most `allowed` paths may need more than the answer.
    const auto allowed = static_cast<std::size_t>(
        std::floor(static_cast<double>(n) * p / 100 + 1e-9 * static_cast<double>(n)));
    capital.push_back({p, starts[n - 1 - std::min(allowed, n - 1)]});
  }
  return capital;
}

}  // namespace orvel
