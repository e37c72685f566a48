#include "engine/risk/BalanceBands.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace orvel {

namespace {

// The percentiles of the balance bands, and the two order statistics each
// one interpolates between (the Percentile rule over `high` + 1 values).
constexpr double kBandPercents[5] = {5, 25, 50, 75, 95};

struct TBandRank {
  std::size_t Lower = 0;
  std::size_t Upper = 0;
  double Pos = 0;  // p / 100 * high
};

// The order statistics x(Lower) and x(Upper) of one column (equal when the
// percentile falls on a value).
struct TOrderPair {
  double Lower = 0;
  double Upper = 0;
};

// The percentile from its two order statistics, by the very expression of
// Percentile, so the bands equal the values of a sorted column bit for bit.
double Interpolate(const TBandRank& rank, const TOrderPair& pair) {
  if (rank.Lower == rank.Upper) return pair.Lower;
  return pair.Lower + (rank.Pos - std::floor(rank.Pos)) * (pair.Upper - pair.Lower);
}

// x(lower) and x(upper) of `values` by selection; `values` is reordered.
TOrderPair SelectPair(std::span<double> values, std::size_t lower, std::size_t upper) {
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(lower);
  std::nth_element(values.begin(), at, values.end());
  TOrderPair pair{*at, *at};
  // Everything after x(lower) is at least x(lower); the next order
  // statistic is the smallest of it.
  if (upper != lower) pair.Upper = *std::min_element(at + 1, values.end());
  return pair;
}

// The five pairs of a column from scratch; `column` is reordered. Each
// selection runs over the part of the column not yet fixed by the one below.
void SelectFromScratch(std::span<double> column, const TBandRank (&ranks)[5],
                       TOrderPair (&pairs)[5]) {
  std::size_t fixedUpTo = 0;
  for (int q = 0; q < 5; ++q) {
    const std::span<double> rest = column.subspan(fixedUpTo);
    pairs[q] = SelectPair(rest, ranks[q].Lower - fixedUpTo, ranks[q].Upper - fixedUpTo);
    fixedUpTo = ranks[q].Lower;
  }
}

// The bands of a stretch of points, each point's order statistics found
// from the point before.
//
// Why it works: no path moves by more than d from one point to the next, so
// no order statistic moves by more than d either (the k-th smallest of
// values that each move by at most d moves by at most d). The new x(Lower)
// and x(Upper) therefore lie in the window [Lower - d, Upper + d] around the
// previous point's pair: only the values in the window are selected from,
// and the values below it are only counted. Both counts are exact, so a
// window that rounding left too narrow is noticed, and the point is then
// selected from scratch.
//
// The points go in epochs of up to kEpoch steps. An epoch starts by copying
// its columns out of the rows (each row read a few cache lines at once),
// taking d as the largest step in them and each path's lowest and highest
// balance over them. A band's pair moves by at most m d in m steps, so a
// path whose balances over the epoch stay more than kEpoch d below (above)
// the epoch's first pair stays below (above) every window of the epoch: the
// windows are then counted among the paths near the band at the epoch's
// start, not among all of them, unless those are most of the paths anyway
// (early points, or paths that meet again, as shuffled paths do at the end).
class TBandStretch {
 public:
  static constexpr std::size_t kEpoch = 8;

  TBandStretch(const TDouble2DArray& paths, std::size_t rows, const TBandRank (&ranks)[5],
               std::vector<double>* const (&out)[5])
      : paths_(paths),
        rows_(rows),
        ranks_(ranks),
        out_(out),
        block_((kEpoch + 1) * rows),
        low_(rows),
        high_(rows),
        scratch_(rows),
        window_(rows) {
    for (std::vector<std::uint32_t>& near : near_) near.reserve(rows);
  }

  void Run(std::size_t first, std::size_t last) {
    // Column 0 of the block holds the epoch's first point.
    for (std::size_t i = 0; i < rows_; ++i) block_[i] = paths_[i][first];
    FromScratch(Column(0));
    Write(first);
    for (std::size_t start = first; start + 1 < last; start += kEpoch) {
      const std::size_t steps = std::min(kEpoch, last - 1 - start);
      const double step = CopyEpoch(start, steps);
      const bool dense = FindNearPaths(step, steps);
      for (std::size_t b = 1; b <= steps; ++b) {
        const double* column = Column(b);
        bool found = true;
        for (int q = 0; q < 5 && found; ++q)
          found = dense ? SelectNear(column, step, q) : SelectNearAmong(column, step, q);
        if (!found) FromScratch(column);
        Write(start + b);
      }
      std::copy_n(Column(steps), rows_, block_.begin());
    }
  }

 private:
  double* Column(std::size_t b) { return block_.data() + b * rows_; }

  void FromScratch(const double* column) {
    std::copy_n(column, rows_, scratch_.begin());
    SelectFromScratch(scratch_, ranks_, pairs_);
  }

  void Write(std::size_t point) {
    for (int q = 0; q < 5; ++q) (*out_[q])[point] = Interpolate(ranks_[q], pairs_[q]);
  }

  // Copies points start + 1 .. start + steps into block columns 1 .. steps,
  // keeps each path's lowest and highest balance over the epoch, and returns
  // a bound of the largest step of any path in it: the largest difference
  // found, raised a little so that no rounding of the differences or of the
  // windows made from it can make it too small.
  double CopyEpoch(std::size_t start, std::size_t steps) {
    double largest = 0;
    for (std::size_t i = 0; i < rows_; ++i) {
      const double* row = paths_[i].data() + start;
      // This row's next epoch, far away in memory, is wanted when the rows
      // come round again.
      __builtin_prefetch(row + kEpoch + steps);
      double before = row[0], low = row[0], high = row[0];
      for (std::size_t b = 1; b <= steps; ++b) {
        const double x = row[b];
        block_[b * rows_ + i] = x;
        const double difference = std::fabs(x - before);
        largest = difference > largest ? difference : largest;
        low = x < low ? x : low;
        high = x > high ? x : high;
        before = x;
      }
      low_[i] = low;
      high_[i] = high;
    }
    return largest * (1 + kSlack);
  }

  // For each band, the paths that can come into one of its windows during
  // the epoch and the number of paths that stay below all of them. The
  // band's pair moves by at most steps * step in the epoch, so its windows
  // lie within [Lower - steps * step, Upper + steps * step] of the epoch's
  // first pair; a path whose balances over the epoch all lie below that
  // never enters a window. True when the paths near the bands are so many
  // that the windows are found faster by reading every path.
  bool FindNearPaths(double step, std::size_t steps) {
    const double reach = static_cast<double>(steps) * step;
    std::size_t near = 0;
    for (int q = 0; q < 5; ++q) {
      const TOrderPair& pair = pairs_[q];
      const double margin = kSlack * (std::fabs(pair.Lower) + std::fabs(pair.Upper) + 2 * reach) +
                            std::numeric_limits<double>::min();
      const double from = pair.Lower - reach - margin;
      const double to = pair.Upper + reach + margin;
      std::vector<std::uint32_t>& paths = near_[q];
      paths.clear();
      std::size_t below = 0;
      for (std::size_t i = 0; i < rows_; ++i) {
        below += high_[i] < from;
        if (high_[i] >= from && low_[i] <= to) paths.push_back(static_cast<std::uint32_t>(i));
      }
      below_[q] = below;
      near += paths.size();
    }
    return near > kDenseShare * rows_;
  }

  // The pair of band q at `column`, counting every path.
  bool SelectNear(const double* column, double step, int q) {
    const double from = pairs_[q].Lower - step;
    const double to = pairs_[q].Upper + step;
    double* const inside = window_.data();
    std::size_t below = 0, count = 0;
    // Without branches: the window holds a few values of a thousand.
    for (std::size_t i = 0; i < rows_; ++i) {
      const double x = column[i];
      below += x < from;
      inside[count] = x;
      count += (x >= from) & (x <= to);
    }
    return Accept(q, below, count);
  }

  // The same, counting only the paths near band q.
  bool SelectNearAmong(const double* column, double step, int q) {
    const double from = pairs_[q].Lower - step;
    const double to = pairs_[q].Upper + step;
    double* const inside = window_.data();
    std::size_t below = below_[q], count = 0;
    for (const std::uint32_t i : near_[q]) {
      const double x = column[i];
      below += x < from;
      inside[count] = x;
      count += (x >= from) & (x <= to);
    }
    return Accept(q, below, count);
  }

  // The pair from the `count` values of the window when the ranks lie in
  // it, `below` values lying under it.
  bool Accept(int q, std::size_t below, std::size_t count) {
    const TBandRank& rank = ranks_[q];
    if (below > rank.Lower || below + count <= rank.Upper) return false;
    pairs_[q] = SelectPair(std::span<double>(window_.data(), count), rank.Lower - below,
                           rank.Upper - below);
    return true;
  }

  // Far beyond the rounding of a few operations on doubles (2^-52 each).
  static constexpr double kSlack = 1e-9;
  // Reading the paths near the bands costs about as much per path as
  // reading every path, and finding them a fifth of that: above this many
  // near paths per path, every path is read.
  static constexpr std::size_t kDenseShare = 3;

  const TDouble2DArray& paths_;
  const std::size_t rows_;
  const TBandRank (&ranks_)[5];
  std::vector<double>* const (&out_)[5];
  std::vector<double> block_;       // column b at block_[b * rows_ ...]
  std::vector<double> low_, high_;  // each path's extremes over the epoch
  std::vector<double> scratch_;
  std::vector<double> window_;
  std::vector<std::uint32_t> near_[5];
  std::size_t below_[5] = {};
  TOrderPair pairs_[5];
};

// The smallest stretch of points one core takes; each stretch starts with a
// full selection.
constexpr std::size_t kStretchPoints = 1024;

}  // namespace

TBalanceBands ComputeBalanceBands(const TDouble2DArray& paths, std::size_t maxPaths,
                                  const TRunControl* control) {
  TBalanceBands bands;
  const std::size_t rows = maxPaths == 0 ? paths.size() : std::min(paths.size(), maxPaths);
  if (rows == 0 || paths.front().empty()) return bands;
  const std::size_t points = paths.front().size();
  bands.PathCount = rows;
  std::vector<double>* const out[5] = {&bands.P5, &bands.P25, &bands.P50, &bands.P75, &bands.P95};
  for (std::vector<double>* band : out) band->resize(points);

  TBandRank ranks[5];
  const std::size_t high = rows - 1;
  for (int q = 0; q < 5; ++q) {
    ranks[q].Pos = kBandPercents[q] / 100 * static_cast<double>(high);
    ranks[q].Lower = static_cast<std::size_t>(std::floor(ranks[q].Pos));
    ranks[q].Upper = static_cast<std::size_t>(std::ceil(ranks[q].Pos));
  }

  // Stretches of points are independent once each starts from scratch, so
  // they go to the cores in parallel; the results do not depend on how the
  // points are split.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, points, kStretchPoints),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      ThrowIfCancelled(control);
                      TBandStretch(paths, rows, ranks, out).Run(range.begin(), range.end());
                    });
  return bands;
}

}  // namespace orvel
