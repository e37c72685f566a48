#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Engine.h"

namespace orvel {

TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, std::int32_t k, TRandom& rng) {
  const std::size_t rowCount = paths.size();
  if (rowCount == 0 || k <= 0) return {};

  std::vector<unsigned char> used(rowCount, 0);
  std::vector<std::size_t> chosen;
  chosen.reserve(static_cast<std::size_t>(k) + 1);

  // The rows holding the lowest and the highest balance of the run. Strict
  // comparisons keep the first row in scan order on ties, and point 0 counts:
  // when no path rises above the initial balance, row 0 holds the highest.
  double highest = -std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  std::size_t highestRow = 0;
  std::size_t lowestRow = 0;
  for (std::size_t i = 0; i < rowCount; ++i) {
    for (const double v : paths[i]) {
      if (v > highest) {
        highest = v;
        highestRow = i;
      }
      if (v < lowest) {
        lowest = v;
        lowestRow = i;
      }
    }
  }
  // A row holding both extremes is listed twice.
  chosen.push_back(lowestRow);
  used[lowestRow] = 1;
  chosen.push_back(highestRow);
  used[highestRow] = 1;

  rng.Reseed();

  // Distinct random rows in draw order. The stop at rowCount listed indices
  // ends the loop when fewer rows are left than asked for.
  const auto wanted = static_cast<std::size_t>(k) - 1;
  const auto drawBound = static_cast<std::uint32_t>(rowCount);
  while (chosen.size() < wanted) {
    const std::uint32_t r = rng.NextInt(drawBound);
    if (used[r] == 0) {
      chosen.push_back(r);
      used[r] = 1;
    }
    if (chosen.size() >= rowCount) break;
  }

  TDouble2DArray subset;
  subset.reserve(chosen.size() + 1);
  for (const std::size_t row : chosen) subset.push_back(paths[row]);
  subset.push_back(paths.back());  // the original series, always last
  return subset;
}

}  // namespace orvel
