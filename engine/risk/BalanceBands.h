#pragma once
// The balance bands of a fan chart: at every point of the paths, the
// balances at a few percentiles over the paths.

#include <cstddef>
#include <vector>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"

namespace orvel {

// For each point j, the balances at the 5th, 25th, 50th, 75th and 95th
// percentiles over the paths (Percentile rule), for a fan chart.
struct TBalanceBands {
  std::vector<double> P5, P25, P50, P75, P95;
  std::size_t PathCount = 0;  // how many paths the bands are taken from
};

// The bands over the first `maxPaths` rows of `paths` (all when 0): exactly
// the Percentile values of each point's sorted column, found without sorting
// it (each point's order statistics are sought near the point before) and
// over stretches of points on all cores. About 30 ms at 1,000 paths of
// 10,001 points on two cores. Where `control` is given, a Cancel on it
// stops the work before the next stretch of points (TRunCancelled).
TBalanceBands ComputeBalanceBands(const TDouble2DArray& paths, std::size_t maxPaths = 0,
                                  const TRunControl* control = nullptr);

}  // namespace orvel
