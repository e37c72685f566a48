#pragma once
// The histogram and fitted normal curve of one per-path result.

#include <cstdint>
#include <span>
#include <vector>

namespace orvel {

// At most this many bins, whatever the number of values.
inline constexpr int kMaxHistogramBins = 100;

// One distribution as the charts draw it: B bars standing at the lower edges
// of their bins and a normal curve sampled at the same x values.
struct TDistribution {
  std::vector<double> X;             // lo + k * w for k = 0 .. B-1
  std::vector<std::int32_t> Counts;  // how many values fall into bin k
  std::vector<double> Curve;         // NormalDensity(X[k], Mean, StdDev) * Scale
  double Lowest = 0;                 // lo, the smallest value
  double Highest = 0;                // hi, the largest value
  double BinWidth = 0;               // w = (hi - lo) / B
  double Mean = 0;                   // population mean
  double StdDev = 0;                 // population standard deviation
  double Scale = 1;                  // tallest bar / highest sampled density, 1 when that is 0
};

// The normal density exp(-((x - mean) / sd)^2 / 2) / (sd * sqrt(2 pi));
// 0 when sd is exactly 0.
double NormalDensity(double x, double mean, double stdDev);

// Bins n values into B = min(n, 100) bins of width w = (hi - lo) / B. A
// value's bin is the integer part of (v - lo) / w (0 when w is 0), and a bin
// of B or more is the last one, so hi counts in bin B-1. The curve is the
// normal density of the values' population mean and deviation, scaled so
// its highest sampled point is as tall as the tallest bar. The deviation is
// taken from the deviations about the mean (PopulationStdDev); when all
// values are equal it is 0 and the curve lies flat at 0. No values give an
// empty distribution.
TDistribution BuildDistribution(std::span<const double> values);

}  // namespace orvel
