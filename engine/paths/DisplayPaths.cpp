#include "engine/paths/DisplayPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/paths/Memory.h"

namespace orvel {

namespace {

struct RowExtremes {
  double highest;
  double lowest;
};

// Highest and lowest point of a row, in four independent lanes so the scan
// is not held up by the latency of one chain of comparisons.
RowExtremes ExtremesOf(std::span<const double> row) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double hi[4] = {-kInf, -kInf, -kInf, -kInf};
  double lo[4] = {kInf, kInf, kInf, kInf};
  std::size_t j = 0;
  for (; j + 4 <= row.size(); j += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      const double v = row[j + lane];
      hi[lane] = v > hi[lane] ? v : hi[lane];
      lo[lane] = v < lo[lane] ? v : lo[lane];
    }
  }
  for (; j < row.size(); ++j) {
    hi[0] = row[j] > hi[0] ? row[j] : hi[0];
    lo[0] = row[j] < lo[0] ? row[j] : lo[0];
  }
  return {std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3])),
          std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]))};
}

// The rows holding the lowest and the highest balance of the run, given each
// row's own lowest and highest point. Strict comparisons keep the first row
// in scan order on ties, which is the row a point-by-point scan would keep.
struct ExtremeRows {
  std::size_t lowest = 0;
  std::size_t highest = 0;
};

template <typename RowExtremesOf>
ExtremeRows FindExtremeRows(std::size_t rowCount, RowExtremesOf rowExtremes) {
  double highest = -std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  ExtremeRows rows;
  for (std::size_t i = 0; i < rowCount; ++i) {
    const RowExtremes row = rowExtremes(i);
    if (row.highest > highest) {
      highest = row.highest;
      rows.highest = i;
    }
    if (row.lowest < lowest) {
      lowest = row.lowest;
      rows.lowest = i;
    }
  }
  return rows;
}

// The rows of a sample of k: the lowest, the highest, distinct random rows
// in draw order, then the original series (the last row).
std::vector<std::size_t> ChooseRows(std::size_t rowCount, ExtremeRows extremes, std::int32_t k,
                                    TRandom& rng) {
  std::vector<unsigned char> used(rowCount, 0);
  std::vector<std::size_t> chosen;
  chosen.reserve(static_cast<std::size_t>(k) + 1);

  // Lowest first, then highest; a row holding both is listed twice.
  chosen.push_back(extremes.lowest);
  used[extremes.lowest] = 1;
  chosen.push_back(extremes.highest);
  used[extremes.highest] = 1;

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
  chosen.push_back(rowCount - 1);  // the original series, always last
  return chosen;
}

TDouble2DArray CopyRows(const TDouble2DArray& paths, const std::vector<std::size_t>& chosen) {
  TDouble2DArray subset;
  subset.reserve(chosen.size());
  for (const std::size_t index : chosen) {
    const TDoubleDynArray& row = paths[index];
    TDoubleDynArray copy;
    copy.reserve(row.size());
    ProvidePagesNow(copy.data(), row.size() * sizeof(double));
    copy.assign(row.begin(), row.end());
    subset.push_back(std::move(copy));
  }
  return subset;
}

ExtremeRows ExtremesFromSummaries(const TMC_SummaryArray& summaries) {
  return FindExtremeRows(summaries.size(), [&summaries](std::size_t i) {
    return RowExtremes{summaries[i].MaxBalance, summaries[i].MinBalance};
  });
}

}  // namespace

TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, const TMC_SummaryArray& summaries,
                                  std::int32_t k, TRandom& rng) {
  if (paths.empty() || k <= 0) return {};
  if (summaries.size() != paths.size()) {
    // Point 0 counts: when no path rises above the initial balance, row 0
    // holds the highest.
    const ExtremeRows extremes =
        FindExtremeRows(paths.size(), [&paths](std::size_t i) { return ExtremesOf(paths[i]); });
    return CopyRows(paths, ChooseRows(paths.size(), extremes, k, rng));
  }
  return CopyRows(paths, ChooseRows(paths.size(), ExtremesFromSummaries(summaries), k, rng));
}

TDouble2DArray CopyDisplayRows(const TDouble2DArray& paths, const std::vector<std::size_t>& rows) {
  return CopyRows(paths, rows);
}

std::vector<std::size_t> SelectDisplayRows(const TMC_SummaryArray& summaries, std::int32_t k,
                                           TRandom& rng) {
  if (summaries.empty() || k <= 0) return {};
  return ChooseRows(summaries.size(), ExtremesFromSummaries(summaries), k, rng);
}

}  // namespace orvel
