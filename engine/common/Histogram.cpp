#include "engine/common/Histogram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/paths/Aggregate.h"

namespace orvel {

double NormalDensity(double x, double mean, double stdDev) {
  if (stdDev == 0.0) return 0.0;
  const double z = (x - mean) / stdDev;
  return std::exp(-0.5 * z * z) * 0.3989422804014327 / stdDev;
}

TDistribution BuildDistribution(std::span<const double> values) {
  TDistribution d;
  const std::size_t n = values.size();
  if (n == 0) return d;
  const std::size_t bins = std::min<std::size_t>(n, kMaxHistogramBins);

  double lo = values[0];
  double hi = values[0];
  for (const double v : values) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  const double w = (hi - lo) / static_cast<double>(bins);

  d.Counts.assign(bins, 0);
  for (const double v : values) {
    std::size_t k = 0;
    if (w != 0.0) {
      const double q = (v - lo) / w;
      // A bin beyond the last (hi itself, or a quotient rounded up) is the
      // last; a quotient that is not a number (infinite values) is bin 0.
      if (q >= static_cast<double>(bins))
        k = bins - 1;
      else if (q > 0.0)
        k = static_cast<std::size_t>(q);
    }
    ++d.Counts[k];
  }

  // End balances lie far from zero and close together: their mean is taken
  // from what varies, each one's distance from the lowest.
  double sum = 0;
  for (const double v : values) sum += v;
  const double mean = MeanAbout(values, lo, sum);
  const double stdDev = PopulationStdDev(values, mean);

  d.X.resize(bins);
  std::vector<double> density(bins);
  double peak = 0;
  for (std::size_t k = 0; k < bins; ++k) {
    d.X[k] = lo + static_cast<double>(k) * w;
    density[k] = NormalDensity(d.X[k], mean, stdDev);
    if (density[k] > peak) peak = density[k];
  }
  const std::int32_t tallest = *std::max_element(d.Counts.begin(), d.Counts.end());
  const double scale = peak > 0.0 ? static_cast<double>(tallest) / peak : 1.0;

  d.Curve.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) d.Curve[k] = density[k] * scale;

  d.Lowest = lo;
  d.Highest = hi;
  d.BinWidth = w;
  d.Mean = mean;
  d.StdDev = stdDev;
  d.Scale = scale;
  return d;
}

}  // namespace orvel
