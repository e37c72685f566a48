// Distribution charts' maths: bins at their lower edges, the population fit
// and the curve scaled to the tallest bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/common/Histogram.h"
#include "engine/common/Random.h"

namespace orvel {
namespace {

double MaxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

TEST(NormalDensity, IsTheGaussianAndZeroWithoutSpread) {
  EXPECT_DOUBLE_EQ(NormalDensity(0, 0, 1), 0.3989422804014327);
  EXPECT_DOUBLE_EQ(NormalDensity(12, 10, 2), std::exp(-0.5) * 0.3989422804014327 / 2);
  EXPECT_DOUBLE_EQ(NormalDensity(7, 10, 2), NormalDensity(13, 10, 2));
  EXPECT_EQ(NormalDensity(10, 10, 0), 0.0) << "no spread: no density, not a division by zero";
  EXPECT_EQ(NormalDensity(-3, 10, 0), 0.0);
}

TEST(BuildDistribution, NoValuesGiveNothingToDraw) {
  const TDistribution d = BuildDistribution({});
  EXPECT_TRUE(d.X.empty());
  EXPECT_TRUE(d.Counts.empty());
  EXPECT_TRUE(d.Curve.empty());
}

TEST(BuildDistribution, FourValuesGiveFourBinsAtTheirLowerEdges) {
  const std::vector<double> values = {0, 1, 2, 3};
  const TDistribution d = BuildDistribution(values);
  EXPECT_DOUBLE_EQ(d.BinWidth, 0.75);
  EXPECT_EQ(d.X, (std::vector<double>{0, 0.75, 1.5, 2.25}));
  // 3 is (3 - 0) / 0.75 = bin 4, which is one past the last and counts in bin 3.
  EXPECT_EQ(d.Counts, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(d.Mean, 1.5);
  EXPECT_DOUBLE_EQ(d.StdDev, std::sqrt(1.25));
}

TEST(BuildDistribution, OneBinPerValueUpToAHundred) {
  for (const std::size_t n : {1u, 2u, 50u, 99u, 100u, 101u, 1000u}) {
    SCOPED_TRACE(std::to_string(n) + " values");
    std::vector<double> values(n);
    std::iota(values.begin(), values.end(), -7.0);
    const TDistribution d = BuildDistribution(values);
    const std::size_t bins = std::min<std::size_t>(n, 100);
    EXPECT_EQ(d.X.size(), bins);
    EXPECT_EQ(d.Counts.size(), bins);
    EXPECT_EQ(d.Curve.size(), bins);
    EXPECT_EQ(std::accumulate(d.Counts.begin(), d.Counts.end(), 0), static_cast<int>(n));
  }
}

TEST(BuildDistribution, FiveHundredPathsFillAHundredBinsWithTheLargestInTheLast) {
  TRandom rng(TRandom::FixedSeed(42));
  std::vector<double> values(500);
  for (double& v : values) v = 10000 + 4000 * (rng.NextReal() - rng.NextReal());
  const double lo = *std::min_element(values.begin(), values.end());
  const double hi = *std::max_element(values.begin(), values.end());

  const TDistribution d = BuildDistribution(values);
  ASSERT_EQ(d.Counts.size(), 100u);
  EXPECT_DOUBLE_EQ(d.BinWidth, (hi - lo) / 100);
  EXPECT_EQ(std::accumulate(d.Counts.begin(), d.Counts.end(), 0), 500);
  EXPECT_GE(d.Counts[99], 1) << "the largest value belongs in the last bin";
  EXPECT_GE(d.Counts[0], 1) << "the smallest value belongs in the first bin";
  for (int k = 0; k < 100; ++k) EXPECT_DOUBLE_EQ(d.X[k], lo + k * d.BinWidth);

  // Every value is counted in the bin whose lower edge is the last one not above it.
  std::vector<std::int32_t> expected(100, 0);
  for (const double v : values) {
    int k = static_cast<int>((v - lo) / d.BinWidth);
    ++expected[std::min(k, 99)];
  }
  EXPECT_EQ(d.Counts, expected);
}

TEST(BuildDistribution, ValuesOnALowerEdgeCountInThatBin) {
  // lo 0, hi 10, 5 values -> 5 bins of width 2.
  const std::vector<double> values = {0, 2, 4, 4, 10};
  const TDistribution d = BuildDistribution(values);
  EXPECT_EQ(d.Counts, (std::vector<std::int32_t>{1, 1, 2, 0, 1}));
}

TEST(BuildDistribution, EqualValuesStandInBinZeroWithAFlatCurveAtZero) {
  struct TCase {
    double value;
    std::size_t count;
    const char* why;
  };
  const TCase cases[] = {
      {0, 5, "no drawdown at all, the usual case of the minimum drawdown chart"},
      {1234.5, 100, "exact squares: the variance formula gives 0"},
      {0.1, 3, "rounding makes sum(v^2)/n - mean^2 slightly negative"},
      {0.1, 7, "rounding makes sum(v^2)/n - mean^2 slightly positive"},
      {0.7, 100, "a hundred bins, all at the same x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + std::to_string(c.count) + " x " +
                 std::to_string(c.value));
    const std::vector<double> values(c.count, c.value);
    const TDistribution d = BuildDistribution(values);
    ASSERT_EQ(d.Counts.size(), c.count);
    EXPECT_EQ(d.BinWidth, 0.0);
    EXPECT_EQ(d.StdDev, 0.0);
    EXPECT_EQ(d.Scale, 1.0);
    EXPECT_EQ(d.Counts[0], static_cast<std::int32_t>(c.count));
    for (std::size_t k = 0; k < c.count; ++k) {
      EXPECT_EQ(d.X[k], c.value);
      if (k > 0) {
        EXPECT_EQ(d.Counts[k], 0);
      }
      EXPECT_EQ(d.Curve[k], 0.0) << "bin " << k;
    }
  }
}

TEST(BuildDistribution, TwoClustersGetOneBellBetweenThemAsTallAsTheTallestBar) {
  // 60 values near 0 and 40 near 100: 100 bins of width 1.
  std::vector<double> values;
  for (int i = 0; i < 60; ++i) values.push_back(i % 3 * 0.5);
  for (int i = 0; i < 40; ++i) values.push_back(99 + i % 2);
  const TDistribution d = BuildDistribution(values);

  ASSERT_EQ(d.Counts.size(), 100u);
  EXPECT_DOUBLE_EQ(d.Mean, (60 * 0.5 + 40 * 99.5) / 100);
  const int tallest = *std::max_element(d.Counts.begin(), d.Counts.end());
  // Bin 0 holds 0 and 0.5, bin 1 holds 1, bin 99 holds 99 and 100.
  EXPECT_EQ(tallest, 40);
  EXPECT_NEAR(MaxOf(d.Curve), tallest, 1e-9);

  // The bell's top is where the mean lies, among empty bins.
  const auto top = std::max_element(d.Curve.begin(), d.Curve.end()) - d.Curve.begin();
  EXPECT_EQ(d.X[top], std::floor(d.Mean));
  EXPECT_EQ(d.Counts[top], 0);
  for (std::size_t k = 0; k < d.Curve.size(); ++k)
    EXPECT_DOUBLE_EQ(d.Curve[k], NormalDensity(d.X[k], d.Mean, d.StdDev) * d.Scale);
}

TEST(BuildDistribution, FitsThePopulationMeanAndDeviation) {
  const std::vector<double> values = {2, 4, 4, 4, 5, 5, 7, 9};
  const TDistribution d = BuildDistribution(values);
  EXPECT_DOUBLE_EQ(d.Mean, 5);
  EXPECT_DOUBLE_EQ(d.StdDev, 2) << "the population deviation divides by n, not n - 1";
  EXPECT_DOUBLE_EQ(d.Lowest, 2);
  EXPECT_DOUBLE_EQ(d.Highest, 9);
}

}  // namespace
}  // namespace orvel

namespace {

// The fitted curve's deviation does not cancel away far from zero.
TEST(BuildDistribution, DeviationStaysExactForBalancesNear1e12) {
  const std::vector<double> values = {1e12, 1e12 + 1000, 1e12 + 2000, 1e12 + 3000};
  const orvel::TDistribution d = orvel::BuildDistribution(values);
  EXPECT_NEAR(d.StdDev, std::sqrt(1.25e6), 1e-6);
}

}  // namespace
