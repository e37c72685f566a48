// The evidence in a list of trades: each figure on the list against its
// value worked by hand; every interval bound against the exact bootstrap
// distribution (all n^n resamples of three and of four trades) and against
// a bootstrap of the test's own; the p-values against the exact sign-flip
// distribution, against the test's bootstrap, and at their level on lists
// with no edge; the lists where a figure is infinite or undefined; the
// resample means exact where the values are; stopping at a Cancel; and the
// same result from the same seed on one thread or two.

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/common/RunControl.h"
#include "engine/evidence/Evidence.h"
#include "report/EvidenceText.h"

namespace orvel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A figure's name in failure messages: its key in the JSON.
std::string NameOf(TEvidenceFigure figure) { return std::string(EvidenceFigureKey(figure)); }

// Each figure straight from its definition, written apart from the engine's
// tallies: +infinity where it is infinite, none where it is undefined.
std::optional<double> FigureByDefinition(const std::vector<double>& x, TEvidenceFigure figure) {
  const double n = static_cast<double>(x.size());
  double sum = 0, wins = 0, losses = 0, grossWins = 0, grossLosses = 0;
  for (const double v : x) {
    sum += v;
    if (v > 0) wins += 1, grossWins += v;
    if (v < 0) losses += 1, grossLosses -= v;
  }
  const double mean = sum / n;
  switch (figure) {
    case TEvidenceFigure::Expectancy:
      return mean;
    case TEvidenceFigure::WinRate:
      return 100 * wins / n;
    case TEvidenceFigure::ProfitFactor:
      if (losses == 0) return wins == 0 ? std::nullopt : std::optional(kInf);
      return grossWins / grossLosses;
    case TEvidenceFigure::PayoffRatio:
      if (losses == 0) return wins == 0 ? std::nullopt : std::optional(kInf);
      return wins == 0 ? 0 : (grossWins / wins) / (grossLosses / losses);
    case TEvidenceFigure::Sharpe:
    case TEvidenceFigure::SQN: {
      if (x.size() < 2 || std::all_of(x.begin(), x.end(), [&](double v) { return v == x[0]; }))
        return std::nullopt;
      double squares = 0;
      for (const double v : x) squares += (v - mean) * (v - mean);
      const double sharpe = mean / std::sqrt(squares / (n - 1));
      return figure == TEvidenceFigure::Sharpe ? sharpe : std::sqrt(std::min(n, 100.0)) * sharpe;
    }
  }
  return std::nullopt;
}

// A bound as a number: +infinity when infinite; undefined is a failure.
double NumberOf(const TEvidenceValue& value) {
  EXPECT_FALSE(value.IsUndefined());
  return value.IsInfinite() ? kInf : value.Value;
}

// Whether `bound`, a percentile at q (0 .. 1) of B resampled figures, sits at
// the q point of the reference distribution `ascending` (all its values
// equally likely; infinite ones last). The share of B resamples at or below
// a point has the binomial standard error sqrt(q (1 - q) / B) about the
// share of the distribution; the reference adds its own when it is itself a
// sample of `referenceDraws` (0: exact). The bound passes when the
// reference's share strictly below it is at most q and its share at or
// below it at least q, each within 4.5 standard errors and 2 / B for where
// the percentile rule interpolates. Values within 1e-9 of the bound (relative)
// count as the bound itself: the engine and the reference round the same
// resample's figure differently (-5 / 3 taken from sums or from the draws).
::testing::AssertionResult SitsAtQuantile(const std::vector<double>& ascending, double bound,
                                          double q, double resamples, double referenceDraws) {
  const double size = static_cast<double>(ascending.size());
  const double slack = std::isinf(bound) ? 0 : 1e-9 * (1 + std::abs(bound));
  const double below =
      static_cast<double>(std::lower_bound(ascending.begin(), ascending.end(), bound - slack) -
                          ascending.begin()) /
      size;
  const double atOrBelow =
      static_cast<double>(std::upper_bound(ascending.begin(), ascending.end(), bound + slack) -
                          ascending.begin()) /
      size;
  const double variance =
      q * (1 - q) * (1 / resamples + (referenceDraws > 0 ? 1 / referenceDraws : 0));
  const double tolerance = 4.5 * std::sqrt(variance) + 2 / resamples;
  if (below - tolerance <= q && q <= atOrBelow + tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "bound " << bound << " for the " << q * 100 << " % point has " << below * 100
         << " % of the reference below it and " << atOrBelow * 100
         << " % at or below it (tolerance " << tolerance * 100 << " %)";
}

// Every bound of `evidence` against reference distributions of each figure
// (undefined resamples left out, as the engine does).
void ExpectBoundsAtTheirQuantiles(const TEvidence& evidence,
                                  const std::vector<std::vector<double>>& reference,
                                  double referenceDraws) {
  for (const TEvidenceFigure figure : kEvidenceFigures) {
    const TFigureEvidence& got = evidence[figure];
    const std::vector<double>& ascending = reference[static_cast<std::size_t>(figure)];
    const double defined = evidence.Resamples - got.UndefinedResamples;
    for (const TEvidenceInterval& interval : got.Intervals) {
      const double tail = (100 - interval.Level) / 200;
      EXPECT_TRUE(
          SitsAtQuantile(ascending, NumberOf(interval.Lower), tail, defined, referenceDraws))
          << NameOf(figure) << " lower bound at " << interval.Level << " %";
      EXPECT_TRUE(
          SitsAtQuantile(ascending, NumberOf(interval.Upper), 1 - tail, defined, referenceDraws))
          << NameOf(figure) << " upper bound at " << interval.Level << " %";
    }
  }
}

// |count - B p| within 4.5 binomial standard errors.
void ExpectBinomialCount(double count, double resamples, double p, const std::string& what) {
  EXPECT_NEAR(count, resamples * p, 4.5 * std::sqrt(resamples * p * (1 - p)) + 1) << what;
}

TEST(EvidenceEstimates, AreTheFiguresWorkedByHand) {
  std::vector<double> hundreds;  // 200 wins of 3, 200 losses of 1: n above 100
  for (int i = 0; i < 400; ++i) hundreds.push_back(i % 2 == 0 ? 3 : -1);
  const TEvidenceValue undefined;
  const auto finite = [](double v) { return TEvidenceValue{TEvidenceValue::TKind::Finite, v}; };
  const TEvidenceValue infinite{TEvidenceValue::TKind::Infinite, 0};
  struct TCase {
    const char* why;
    std::vector<double> trades;
    std::array<TEvidenceValue, kEvidenceFigureCount> expected;  // in TEvidenceFigure's order
  };
  const TCase cases[] = {
      // Mean 10; 3 of 6 win (0 is no win); 90 / 30; 30 / 15; deviations
      // 20, -20, 10, -30, 30, -10: s = sqrt(2800 / 5); SQN takes sqrt(6).
      {"a mixed list with a zero trade",
       {30, -10, 20, -20, 40, 0},
       {finite(10), finite(50), finite(3), finite(2), finite(10 / std::sqrt(560.0)),
        finite(std::sqrt(6.0) * 10 / std::sqrt(560.0))}},
      // Mean 1, s = sqrt(1600 / 399); SQN caps n at 100: 10 * 1 / s = sqrt(399) / 4.
      {"400 trades: SQN takes sqrt(100)",
       hundreds,
       {finite(1), finite(50), finite(3), finite(3), finite(std::sqrt(399.0) / 40),
        finite(std::sqrt(399.0) / 4)}},
      // Mean 7.5, s = sqrt(12.5).
      {"all wins: no loss, so the ratios are infinite",
       {5, 10},
       {finite(7.5), finite(100), infinite, infinite, finite(7.5 / std::sqrt(12.5)),
        finite(std::sqrt(2.0) * 7.5 / std::sqrt(12.5))}},
      {"all losses: the ratios are 0",
       {-5, -10},
       {finite(-7.5), finite(0), finite(0), finite(0), finite(-7.5 / std::sqrt(12.5)),
        finite(std::sqrt(2.0) * -7.5 / std::sqrt(12.5))}},
      {"a loss and a zero: the ratios are 0",
       {0, -2},
       {finite(-1), finite(0), finite(0), finite(0), finite(-1 / std::sqrt(2.0)), finite(-1.0)}},
      {"one trade: no standard deviation",
       {7},
       {finite(7), finite(100), infinite, infinite, undefined, undefined}},
      {"every trade equal: standard deviation 0",
       {4, 4, 4},
       {finite(4), finite(100), infinite, infinite, undefined, undefined}},
      {"every trade 0: neither a win nor a loss",
       {0, 0, 0},
       {finite(0), finite(0), undefined, undefined, undefined, undefined}},
  };
  for (const TCase& c : cases) {
    const std::optional<TEvidence> evidence = EvidenceOf(c.trades, {}, 1, 50);
    ASSERT_TRUE(evidence) << c.why;
    for (const TEvidenceFigure figure : kEvidenceFigures) {
      const TEvidenceValue& expected = c.expected[static_cast<std::size_t>(figure)];
      for (const TEvidenceValue& got :
           {(*evidence)[figure].Estimate, EvidenceEstimate(c.trades, figure)}) {
        EXPECT_EQ(got.Kind, expected.Kind) << c.why << ": " << NameOf(figure);
        if (expected.IsFinite()) {
          EXPECT_NEAR(got.Value, expected.Value, 1e-12 * (1 + std::abs(expected.Value)))
              << c.why << ": " << NameOf(figure);
        }
      }
    }
  }
}

TEST(EvidenceIntervals, SitAtThePercentilesOfTheExactBootstrapOfAFewTrades) {
  struct TCase {
    const char* why;
    std::vector<double> trades;
  };
  const TCase cases[] = {
      // 4^4 = 256 equally likely resamples. 16 have no loss: 15 with a win
      // (profit factor and payoff infinite, so their upper bounds at 90 % and
      // above are unbounded, at 80 % not) and one of nothing but 0 (both
      // undefined). 4 draw one trade four times (Sharpe and SQN undefined).
      // The 0 is neither a win nor a loss.
      {"four trades, one of them 0", {-4, -1, 0, 7}},
      // 3^3 = 27: 2.5 drawn three times leaves a sum of squares about its
      // mean of 3.6e-15, not 0, when taken from sums; it has no spread all
      // the same, and a Sharpe of 10^8 would be the upper bounds.
      {"three trades, one of them 2.5", {-3, 1, 2.5}},
  };
  const std::vector<double> levels = {80, 90, 95, 97.5};
  const std::int32_t b = 20000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::size_t n = c.trades.size();
    std::size_t resamples = 1;
    for (std::size_t k = 0; k < n; ++k) resamples *= n;
    std::vector<std::vector<double>> exact(kEvidenceFigureCount);
    std::vector<double> resample(n);
    for (std::size_t code = 0; code < resamples; ++code) {
      std::size_t digits = code;  // the resample's trades, as n digits in base n
      for (double& v : resample) {
        v = c.trades[digits % n];
        digits /= n;
      }
      for (const TEvidenceFigure figure : kEvidenceFigures)
        if (const auto v = FigureByDefinition(resample, figure))
          exact[static_cast<std::size_t>(figure)].push_back(*v);
    }
    for (std::vector<double>& v : exact) std::sort(v.begin(), v.end());

    const std::optional<TEvidence> evidence = EvidenceOf(c.trades, levels, 2024, b);
    ASSERT_TRUE(evidence);
    EXPECT_EQ(evidence->Method, TIntervalMethod::Percentile);
    for (const TEvidenceFigure figure : kEvidenceFigures) {
      const TFigureEvidence& got = (*evidence)[figure];
      ASSERT_EQ(got.Intervals.size(), levels.size()) << NameOf(figure);
      const std::vector<double>& v = exact[static_cast<std::size_t>(figure)];
      const double all = static_cast<double>(resamples);
      ExpectBinomialCount(got.UndefinedResamples, b, 1 - static_cast<double>(v.size()) / all,
                          NameOf(figure) + " undefined");
      ExpectBinomialCount(got.InfiniteResamples, b,
                          static_cast<double>(std::count(v.begin(), v.end(), kInf)) / all,
                          NameOf(figure) + " infinite");
    }
    ExpectBoundsAtTheirQuantiles(*evidence, exact, 0);
  }
}

// Twelve trades with two losses: about 11 % of resamples have no loss.
// Uneven decimals keep a resampled sum from landing exactly on a p-value's
// threshold, where rounding could count it either way.
const std::vector<double> kTwelveTrades = {5.31417,  3.08953, 8.71234,   1.20977,
                                           12.93311, 4.40719, 7.61348,   2.05569,
                                           6.35102,  9.80437, -10.45283, -15.90871};

TEST(EvidenceIntervals, AgreeWithAnIndependentBootstrap) {
  const std::vector<double>& trades = kTwelveTrades;
  const std::size_t n = trades.size();
  double sum = 0;
  for (const double v : trades) sum += v;
  const double mean = sum / static_cast<double>(n);

  // The test's own bootstrap: its own generator, one plain loop.
  const int draws = 40000;
  std::mt19937_64 rng(77);
  std::uniform_int_distribution<std::size_t> pick(0, n - 1);
  std::vector<std::vector<double>> reference(kEvidenceFigureCount);
  std::vector<double> resample(n);
  int recentredAtLeastMean = 0;
  for (int r = 0; r < draws; ++r) {
    for (double& v : resample) v = trades[pick(rng)];
    for (const TEvidenceFigure figure : kEvidenceFigures)
      if (const auto v = FigureByDefinition(resample, figure))
        reference[static_cast<std::size_t>(figure)].push_back(*v);
    double resampledSum = 0;
    for (const double v : resample) resampledSum += v;
    recentredAtLeastMean += resampledSum / static_cast<double>(n) - mean >= mean ? 1 : 0;
  }
  for (std::vector<double>& v : reference) std::sort(v.begin(), v.end());

  const std::vector<double> levels = {90, 95, 99};
  const std::int32_t b = 10000;
  const std::optional<TEvidence> evidence = EvidenceOf(trades, levels, 5, b);
  ASSERT_TRUE(evidence);
  ExpectBoundsAtTheirQuantiles(*evidence, reference, draws);
  EXPECT_TRUE((*evidence)[TEvidenceFigure::ProfitFactor].Intervals[0].Upper.IsInfinite());

  // Both p-values estimate the same tail share; each has its binomial error.
  const double p = static_cast<double>(recentredAtLeastMean) / draws;
  ASSERT_TRUE(evidence->PValueBootstrap);
  EXPECT_NEAR(*evidence->PValueBootstrap, p,
              4.5 * std::sqrt(p * (1 - p) * (1.0 / b + 1.0 / draws)) + 1.0 / b);
}

TEST(EvidencePValues, SignFlipMatchesTheExactDistributionOfAllSignPatterns) {
  // 2^12 equally likely sign patterns; the share whose sum reaches the list's
  // is the exact p-value the coin flips estimate.
  const std::vector<double>& trades = kTwelveTrades;
  double listSum = 0;
  for (const double v : trades) listSum += v;
  int reaching = 0;
  for (int pattern = 0; pattern < 4096; ++pattern) {
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += (pattern >> i & 1) ? -trades[i] : trades[i];
    reaching += sum >= listSum ? 1 : 0;
  }
  const double exact = reaching / 4096.0;
  ASSERT_GT(exact, 0.02) << "the list should leave a p-value worth estimating";
  ASSERT_LT(exact, 0.5);
  const std::int32_t b = 10000;
  const std::optional<TEvidence> evidence = EvidenceOf(trades, {}, 9, b);
  ASSERT_TRUE(evidence);
  EXPECT_NEAR(evidence->PValueSignFlip, exact, 4.5 * std::sqrt(exact * (1 - exact) / b) + 1.0 / b);

  // Beyond the first 64 trades (one draw's coins): 130 trades, all 0 but
  // trade 100 of 1, reach the list's sum when that trade's coin is heads.
  std::vector<double> late(130, 0.0);
  late[100] = 1;
  const std::optional<TEvidence> lateEvidence = EvidenceOf(late, {}, 9, b);
  ASSERT_TRUE(lateEvidence);
  EXPECT_NEAR(lateEvidence->PValueSignFlip, 0.5, 4.5 * std::sqrt(0.25 / b) + 1.0 / b);
}

TEST(EvidencePValues, RejectANoEdgeListAtTheirLevel) {
  // 1,000 lists of 40 trades from a distribution symmetric about 0. The sign
  // flip is exact under symmetry: with B = 999, p < 0.05 has chance 49 / 1000.
  // The re-centred bootstrap is near it for 40 trades. The count of lists
  // with p < 0.05 must lie within 4.5 binomial standard errors of 5 %.
  const int lists = 1000;
  std::mt19937_64 rng(31);
  std::normal_distribution<double> noEdge(0, 10);
  int bootstrapRejects = 0, signFlipRejects = 0;
  std::vector<double> trades(40);
  for (int list = 0; list < lists; ++list) {
    for (double& v : trades) v = noEdge(rng);
    const std::optional<TEvidence> evidence =
        EvidenceOf(trades, {}, static_cast<std::uint64_t>(1000 + list), 999);
    ASSERT_TRUE(evidence && evidence->PValueBootstrap);
    bootstrapRejects += *evidence->PValueBootstrap < 0.05 ? 1 : 0;
    signFlipRejects += evidence->PValueSignFlip < 0.05 ? 1 : 0;
  }
  ExpectBinomialCount(bootstrapRejects, lists, 0.05, "bootstrap rejections of no edge");
  ExpectBinomialCount(signFlipRejects, lists, 0.05, "sign-flip rejections of no edge");
}

TEST(EvidencePValues, AreTheSmallestPossibleForAStronglyPositiveList) {
  // Thirty trades of 5 to 15, mean 10.07: a re-centred resample's mean stays
  // within 5 of 0, never reaching it; a flipped list reaches the sum only
  // unflipped (chance 2^-30).
  std::vector<double> trades;
  for (int i = 0; i < 30; ++i) trades.push_back(5 + (i * 7 % 11));
  const std::int32_t b = 10000;
  const std::optional<TEvidence> evidence = EvidenceOf(trades, std::vector<double>{95}, 3, b);
  ASSERT_TRUE(evidence && evidence->PValueBootstrap);
  EXPECT_EQ(*evidence->PValueBootstrap, 1.0 / (b + 1));
  EXPECT_EQ(evidence->PValueSignFlip, 1.0 / (b + 1));
}

TEST(Evidence, OfListsWhereFiguresAreInfiniteOrUndefined) {
  const std::int32_t b = 4000;
  const std::vector<double> levels = {95};

  EXPECT_FALSE(EvidenceOf(std::vector<double>{}, levels, 1, b)) << "no trades, no evidence";

  // All wins: every resample is without a loss, so both bounds are infinite.
  const auto wins = EvidenceOf(std::vector<double>{5, 10, 15}, levels, 1, b);
  ASSERT_TRUE(wins);
  for (const TEvidenceFigure figure :
       {TEvidenceFigure::ProfitFactor, TEvidenceFigure::PayoffRatio}) {
    EXPECT_EQ((*wins)[figure].InfiniteResamples, b) << NameOf(figure);
    EXPECT_TRUE((*wins)[figure].Intervals[0].Lower.IsInfinite()) << NameOf(figure);
    EXPECT_TRUE((*wins)[figure].Intervals[0].Upper.IsInfinite()) << NameOf(figure);
  }

  // Every trade equal: no spread anywhere. The mean's interval is the trade;
  // Sharpe and SQN have no resample to stand on; the bootstrap p-value has no
  // distribution, and a flip reaches the sum only with all three coins heads.
  const auto equal = EvidenceOf(std::vector<double>{4, 4, 4}, levels, 1, b);
  ASSERT_TRUE(equal);
  const TEvidenceInterval& mean = (*equal)[TEvidenceFigure::Expectancy].Intervals[0];
  EXPECT_EQ(NumberOf(mean.Lower), 4);
  EXPECT_EQ(NumberOf(mean.Upper), 4);
  for (const TEvidenceFigure figure : {TEvidenceFigure::Sharpe, TEvidenceFigure::SQN}) {
    EXPECT_EQ((*equal)[figure].UndefinedResamples, b) << NameOf(figure);
    EXPECT_TRUE((*equal)[figure].Intervals[0].Lower.IsUndefined()) << NameOf(figure);
    EXPECT_TRUE((*equal)[figure].Intervals[0].Upper.IsUndefined()) << NameOf(figure);
  }
  EXPECT_FALSE(equal->PValueBootstrap);
  ExpectBinomialCount(equal->PValueSignFlip * (b + 1) - 1, b, 1.0 / 8, "three heads");

  // One trade: the same, and its sign flip is a single fair coin.
  const auto one = EvidenceOf(std::vector<double>{7}, levels, 1, b);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Trades, 1);
  EXPECT_TRUE((*one)[TEvidenceFigure::Sharpe].Estimate.IsUndefined());
  EXPECT_FALSE(one->PValueBootstrap);
  ExpectBinomialCount(one->PValueSignFlip * (b + 1) - 1, b, 0.5, "one coin");

  // No resamples: estimates only.
  const auto none = EvidenceOf(std::vector<double>{1, -2, 3}, levels, 1, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE((*none)[TEvidenceFigure::Expectancy].Intervals[0].Lower.IsUndefined());
  EXPECT_EQ(none->PValueSignFlip, 1);
  EXPECT_EQ(none->PValueBootstrap, 1);

  // Callers give finite results; anything else gives figures of no meaning,
  // but no crash.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const std::vector<double>& bad :
       {std::vector<double>{1, nan, -2}, std::vector<double>{kInf, -1},
        std::vector<double>{-kInf, kInf, 3}}) {
    const auto evidence = EvidenceOf(bad, levels, 1, 500);
    ASSERT_TRUE(evidence);
    EXPECT_EQ(evidence->Trades, static_cast<std::int32_t>(bad.size()));
  }
}

// Every number of a result, with each value's kind, in one list.
std::vector<double> Flatten(const TEvidence& evidence) {
  std::vector<double> out = {static_cast<double>(evidence.Trades),
                             static_cast<double>(evidence.Resamples),
                             evidence.PValueBootstrap.value_or(-1), evidence.PValueSignFlip};
  const auto add = [&](const TEvidenceValue& v) {
    out.push_back(static_cast<double>(v.Kind));
    out.push_back(v.Value);
  };
  for (const TFigureEvidence& figure : evidence.Figures) {
    add(figure.Estimate);
    out.push_back(figure.InfiniteResamples);
    out.push_back(figure.UndefinedResamples);
    for (const TEvidenceInterval& interval : figure.Intervals) {
      out.push_back(interval.Level);
      add(interval.Lower);
      add(interval.Upper);
    }
  }
  return out;
}

TEST(Evidence, IsTheSameFromTheSameSeedOnAnyNumberOfThreads) {
  std::vector<double> trades;
  std::mt19937_64 rng(8);
  std::normal_distribution<double> results(2, 20);
  for (int i = 0; i < 300; ++i) trades.push_back(results(rng));
  const std::vector<double> levels = {90, 95, 97.5};
  const auto run = [&](int threads, std::uint64_t seed) {
    tbb::task_arena arena(threads);
    std::optional<TEvidence> evidence;
    // 1,000 resamples make 16 blocks, for the threads to share out.
    arena.execute([&] { evidence = EvidenceOf(trades, levels, seed, 1000); });
    return Flatten(*evidence);
  };
  const std::vector<double> once = run(1, 42);
  EXPECT_EQ(run(1, 42), once) << "the same seed again";
  EXPECT_EQ(run(2, 42), once) << "two threads";
  EXPECT_NE(run(2, 43), once) << "another seed draws other resamples";
}

// Forty equal trades and one outlier: about (40/41)^41, a third, of the
// resamples draw no outlier, and each of them is forty-one draws of the one
// value, whose mean is that value. A bound whose percentile falls among
// them is the value itself, to the last bit; a mean taken as the list's mean
// plus the mean of the re-centred draws gave 1.0000152587890625 for 1.
TEST(EvidenceIntervals, AreExactlyTheValueWhereTheResamplesDrewOnlyIt) {
  struct TCase {
    std::string Name;
    double Value;
    double Outlier;
  };
  const TCase cases[] = {
      {"forty 1s and a large win", 1, 1000},
      {"forty 0.1s and a large win", 0.1, 777.77},
      {"forty 1s and a large loss", 1, -1000},
      {"forty -0.3s and a win", -0.3, 55.5},
  };
  const std::vector<double> levels = {50, 90, 95};
  for (const TCase& c : cases) {
    std::vector<double> trades(40, c.Value);
    trades.insert(trades.begin() + 17, c.Outlier);
    const std::optional<TEvidence> evidence = EvidenceOf(trades, levels, 11, 4000);
    ASSERT_TRUE(evidence) << c.Name;
    for (const TEvidenceInterval& interval : (*evidence)[TEvidenceFigure::Expectancy].Intervals) {
      // The resamples without the outlier are the lowest third when it is a
      // win, the highest third when it is a loss; the bounds at 25 %, 5 %
      // and 2.5 % (or 75 % ... 97.5 %) fall among them.
      const TEvidenceValue& bound = c.Outlier > c.Value ? interval.Lower : interval.Upper;
      ASSERT_TRUE(bound.IsFinite()) << c.Name;
      EXPECT_EQ(bound.Value, c.Value)
          << c.Name << " at " << interval.Level << " %: " << std::setprecision(17) << bound.Value;
    }
  }
}

// The resample mean against a long double sum of the draws, on random small
// lists of cents with repeats, values of every size and sign, and random
// counts: within a unit or two in the last place of sum(c |x|) / n, and
// exact when one value is drawn every time.
TEST(ResampleMean, AgreesWithALongDoubleSumOfTheDraws) {
  std::mt19937_64 rng(2026);
  std::uniform_int_distribution<int> sizes(1, 9);
  std::uniform_int_distribution<int> times(0, 6);
  std::uniform_int_distribution<std::int64_t> cents(-2000000, 2000000);
  std::uniform_int_distribution<int> scale(0, 4);
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  for (int trial = 0; trial < 20000; ++trial) {
    const int m = sizes(rng);
    std::vector<double> values;
    for (int i = 0; i < m; ++i) {
      const double powers[] = {1, 0.01, 0.001, 1e-6, 1000};
      values.push_back(static_cast<double>(cents(rng)) * powers[scale(rng)]);
    }
    std::vector<std::int32_t> counts(values.size());
    std::int64_t n = 0;
    for (std::int32_t& c : counts) n += c = times(rng);
    if (n == 0) counts[0] = 1, n = 1;
    long double exact = 0, magnitude = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      exact += static_cast<long double>(counts[i]) * values[i];
      magnitude += static_cast<long double>(counts[i]) * std::fabs(values[i]);
    }
    exact /= n;
    magnitude /= n;
    const double mean = ResampleMean(values, counts);
    EXPECT_LE(std::fabs(static_cast<long double>(mean) - exact), 2 * kEpsilon * magnitude)
        << "trial " << trial << ": " << mean << " against " << static_cast<double>(exact);

    // One of the values drawn n times: that value.
    const std::size_t only = static_cast<std::size_t>(trial) % values.size();
    std::vector<std::int32_t> one(values.size(), 0);
    one[only] = static_cast<std::int32_t>(n) + trial % 50;
    EXPECT_EQ(ResampleMean(values, one), values[only]) << "trial " << trial;
  }
}

TEST(Evidence, StopsAtACancelBeforeTheResamplesAreDone) {
  std::vector<double> trades;
  for (int i = 0; i < 50; ++i) trades.push_back(i % 3 == 0 ? -7.5 : 4.25);
  TRunControl cancelled;
  cancelled.Cancel();
  EXPECT_THROW(EvidenceOf(trades, std::vector<double>{95}, 3, 1000, &cancelled), TRunCancelled);
  TRunControl running;
  EXPECT_TRUE(EvidenceOf(trades, std::vector<double>{95}, 3, 1000, &running))
      << "a control not cancelled lets it finish";
}

}  // namespace
}  // namespace orvel
