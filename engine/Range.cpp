#include "engine/Range.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/TradeTransforms.h"

namespace orvel {
namespace {

// "2.5e+309": one significant figure is enough to say how far off a run is.
std::string Magnitude(double value) {
  if (!std::isfinite(value)) return "more than 1.8e+308";
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 1);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string RunOutOfRange(const TDoubleDynArray& list, const TSimulationOptions& options) {
  if (list.empty() || options.Rounds <= 0) return {};
  const double cost = options.Risk.Cost;
  if (options.Risk.Compounding) {
    // Returns multiply: no bound of the sums holds, so a compounding run is
    // checked after it ends (AllStatisticsFinite). Returns need a balance.
    std::string problem;
    CompoundingReturns(ApplyCost(list, cost), options.InitialBalance, problem);
    return problem;
  }
  double largestTrade = 0;
  for (const double v : list) largestTrade = std::max(largestTrade, std::fabs(v - cost));
  const double trades = static_cast<double>(list.size());
  const double initial = std::fabs(options.InitialBalance);

  const double count = std::max(static_cast<double>(options.Rounds), trades);
  const double limit = std::sqrt(std::numeric_limits<double>::max() / (16 * count));

  // Computed so that an overflow shows as infinity, which fails the test.
  const double balanceBound = initial + trades * largestTrade;
  if (!(balanceBound < limit)) {
    return "These trades are too large to simulate: a path of " + std::to_string(list.size()) +
           " trades of up to " + Magnitude(largestTrade) + " could reach a balance of about " +
           Magnitude(balanceBound) +
           ", and the statistics of this run can be computed only for "
           "balances up to about " +
           Magnitude(limit) + ".";
  }
  if (initial > 0) {
    const double percentBound = 200 * balanceBound / initial;
    if (!(percentBound < limit)) {
      return "These trades are too large for an initial balance of " + Magnitude(initial) +
             ": a balance could change by about " + Magnitude(percentBound) +
             " %, and the statistics of this run can be computed only for changes up to about " +
             Magnitude(limit) + " %.";
    }
  }
  return {};
}

}  // namespace orvel
