#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace orvel {

TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng) {
  const std::size_t tradeCount = list.size();
  if (tradeCount == 0 || rounds <= 0) return {};

  const auto rowCount = static_cast<std::size_t>(rounds);
  const std::size_t pointCount = tradeCount + 1;

  // The whole set is reserved before the generator is seeded, so a run that
  // does not fit in memory fails before drawing anything. Each row is sized
  // only when it is filled, while it is still in cache.
  TDouble2DArray paths(rowCount);
  for (TDoubleDynArray& row : paths) row.reserve(pointCount);

  rng.Reseed();

  const auto drawBound = static_cast<std::uint32_t>(tradeCount);
  // Which trades a permutation row has taken so far; cleared for every row.
  std::vector<unsigned char> used(withReplacement ? 0 : tradeCount);

  for (std::size_t i = 0; i < rowCount; ++i) {
    TDoubleDynArray& row = paths[i];
    row.resize(pointCount);
    double* point = row.data();
    double balance = initialBalance;
    point[0] = balance;

    if (i + 1 == rowCount) {
      // The original series: the trades in file order, no draw.
      for (std::size_t j = 1; j < pointCount; ++j) {
        balance += list[j - 1];
        point[j] = balance;
      }
    } else if (withReplacement) {
      for (std::size_t j = 1; j < pointCount; ++j) {
        balance += list[rng.NextInt(drawBound)];
        point[j] = balance;
      }
    } else {
      // Rejection sampling: a trade already taken by this row is drawn
      // again, so every row is a uniformly random permutation of the list.
      std::fill(used.begin(), used.end(), static_cast<unsigned char>(0));
      for (std::size_t j = 1; j < pointCount; ++j) {
        std::uint32_t k = rng.NextInt(drawBound);
        while (used[k] != 0) k = rng.NextInt(drawBound);
        used[k] = 1;
        balance += list[k];
        point[j] = balance;
      }
    }
  }
  return paths;
}

}  // namespace orvel
