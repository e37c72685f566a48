// Aggregate statistics, the order statistics they rest on, and the sort.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/common/Sort.h"
#include "engine/paths/Aggregate.h"
#include "tests/core/engine_reference.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

// Every field of the record, so a test can look at all of them by name.
struct DoubleField {
  const char* name;
  double TMC_Aggregate::*member;
};
struct IntField {
  const char* name;
  std::int32_t TMC_Aggregate::*member;
};
#define ORVEL_FIELD(f) \
  { #f, &TMC_Aggregate::f }
const DoubleField kDoubleFields[] = {
    ORVEL_FIELD(InitialBalance),
    ORVEL_FIELD(MeanEndBalance),
    ORVEL_FIELD(MaxEndBalance),
    ORVEL_FIELD(MinEndBalance),
    ORVEL_FIELD(MedianEndBalance),
    ORVEL_FIELD(StdEndBalance),
    ORVEL_FIELD(MeanEndBalancePct),
    ORVEL_FIELD(MaxEndBalancePct),
    ORVEL_FIELD(MinEndBalancePct),
    ORVEL_FIELD(MedianEndBalancePct),
    ORVEL_FIELD(StdEndBalancePct),
    ORVEL_FIELD(MaxBalance),
    ORVEL_FIELD(MinBalance),
    ORVEL_FIELD(AvgMaxBalance),
    ORVEL_FIELD(AvgMinBalance),
    ORVEL_FIELD(MaxBalancePct),
    ORVEL_FIELD(MinBalancePct),
    ORVEL_FIELD(AvgMaxBalancePct),
    ORVEL_FIELD(AvgMinBalancePct),
    ORVEL_FIELD(MaxDD),
    ORVEL_FIELD(MinDD),
    ORVEL_FIELD(AvgMaxDD),
    ORVEL_FIELD(AvgMinDD),
    ORVEL_FIELD(AvgDD),
    ORVEL_FIELD(MaxDDPct),
    ORVEL_FIELD(MinDDPct),
    ORVEL_FIELD(AvgDDPct),
    ORVEL_FIELD(DD95),
    ORVEL_FIELD(DD99),
    ORVEL_FIELD(AvgConsecWin),
    ORVEL_FIELD(AvgConsecLoss),
    ORVEL_FIELD(ProbRuin),
    ORVEL_FIELD(Robustness),
    ORVEL_FIELD(ProbProfit),
    ORVEL_FIELD(ProbLoss),
};
const IntField kIntFields[] = {
    ORVEL_FIELD(MaxConsecWin), ORVEL_FIELD(MaxConsecLoss), ORVEL_FIELD(SimCount),
    ORVEL_FIELD(WinSims),      ORVEL_FIELD(LossSims),
};
#undef ORVEL_FIELD

TEST(ComputeAggregate, NoPathsGiveAnAllZeroRecord) {
  for (const TDouble2DArray& paths : {TDouble2DArray{}, TDouble2DArray{{}, {}}}) {
    const TMC_Aggregate a = ComputeAggregate(paths);
    for (const DoubleField& f : kDoubleFields) EXPECT_EQ(a.*f.member, 0) << f.name;
    for (const IntField& f : kIntFields) EXPECT_EQ(a.*f.member, 0) << f.name;
  }
}

TEST(ComputeAggregate, OnePathIsItsOwnDistribution) {
  const TDoubleDynArray path{1000, 1100, 1050, 1200, 900, 950};
  const TMC_Summary s = SummarizePath(path);
  const TMC_Aggregate a = ComputeAggregate({path});

  EXPECT_EQ(a.InitialBalance, 1000);
  for (const double figure :
       {a.MeanEndBalance, a.MedianEndBalance, a.MinEndBalance, a.MaxEndBalance})
    EXPECT_DOUBLE_EQ(figure, 950);
  for (const double figure :
       {a.MeanEndBalancePct, a.MedianEndBalancePct, a.MinEndBalancePct, a.MaxEndBalancePct})
    EXPECT_DOUBLE_EQ(figure, -5);
  EXPECT_EQ(a.StdEndBalance, 0);
  EXPECT_EQ(a.StdEndBalancePct, 0);

  EXPECT_EQ(a.MaxBalance, 1200);
  EXPECT_EQ(a.AvgMaxBalance, 1200);
  EXPECT_EQ(a.MinBalance, 900);
  EXPECT_EQ(a.AvgMinBalance, 900);
  EXPECT_DOUBLE_EQ(a.MaxBalancePct, 20);
  EXPECT_DOUBLE_EQ(a.MinBalancePct, -10);

  for (const double figure : {a.MaxDD, a.MinDD, a.AvgMaxDD, a.DD95, a.DD99}) EXPECT_EQ(figure, 300);
  EXPECT_EQ(a.AvgMinDD, s.MinDD);
  EXPECT_DOUBLE_EQ(a.AvgDD, s.AvgDD);
  EXPECT_DOUBLE_EQ(a.MaxDDPct, 25);
  EXPECT_DOUBLE_EQ(a.MinDDPct, 25);
  EXPECT_DOUBLE_EQ(a.AvgDDPct, 25);

  EXPECT_EQ(a.MaxConsecWin, s.MaxConsecWin);
  EXPECT_EQ(a.AvgConsecWin, s.MaxConsecWin);
  EXPECT_EQ(a.MaxConsecLoss, 1);
  EXPECT_EQ(a.AvgConsecLoss, 1);
  EXPECT_EQ(a.SimCount, 1);
  EXPECT_EQ(a.WinSims, 0);
  EXPECT_EQ(a.LossSims, 1);
  EXPECT_EQ(a.ProbLoss, 100);
  EXPECT_EQ(a.Robustness, 100);
}

TEST(ComputeAggregate, TwoPathsEndingAt900And1100) {
  const TMC_Aggregate a = ComputeAggregate({{1000, 900}, {1000, 1100}});
  EXPECT_EQ(a.MeanEndBalance, 1000);
  EXPECT_EQ(a.MedianEndBalance, 1000);
  EXPECT_EQ(a.StdEndBalance, 100) << "population, not sample, deviation";
  EXPECT_EQ(a.MedianEndBalancePct, 0);
  EXPECT_EQ(a.StdEndBalancePct, 10);
  EXPECT_EQ(a.MinEndBalancePct, -10);
  EXPECT_EQ(a.MaxEndBalancePct, 10);
  EXPECT_EQ(a.AvgMaxBalance, 1050);
  EXPECT_EQ(a.AvgMinBalance, 950);
  EXPECT_EQ(a.MaxDD, 100);
  EXPECT_EQ(a.MinDD, 0) << "the mildest per-path maximum drawdown";
  EXPECT_EQ(a.AvgMaxDD, 50);
  EXPECT_EQ(a.AvgMinDD, 50) << "the rising path contributes 0";
  EXPECT_EQ(a.MaxConsecWin, 1);
  EXPECT_EQ(a.AvgConsecWin, 0.5);
  EXPECT_EQ(a.SimCount, 2);
  EXPECT_EQ(a.WinSims, 1);
  EXPECT_EQ(a.LossSims, 1);
  EXPECT_EQ(a.ProbProfit, 50);
  EXPECT_EQ(a.ProbLoss, 50);
  EXPECT_EQ(a.ProbRuin, 0);
}

TEST(ComputeAggregate, MedianOfAnOddCountIsTheMiddleValue) {
  const TMC_Aggregate a = ComputeAggregate({{100, 130}, {100, 90}, {100, 250}});
  EXPECT_EQ(a.MedianEndBalance, 130);
  EXPECT_EQ(a.MedianEndBalancePct, 30);
  EXPECT_DOUBLE_EQ(a.MeanEndBalance, 470.0 / 3);
}

TEST(ComputeAggregate, DrawdownPercentilesInterpolateBetweenOrderStatistics) {
  // Maximum drawdowns 30, 10, 40, 20, in no particular order.
  const TMC_Aggregate a = ComputeAggregate({{1000, 970}, {1000, 990}, {1000, 960}, {1000, 980}});
  EXPECT_DOUBLE_EQ(a.DD95, 38.5);  // pos 2.85
  EXPECT_DOUBLE_EQ(a.DD99, 39.7);  // pos 2.97
  EXPECT_EQ(a.MinDD, 10);
  EXPECT_EQ(a.MaxDD, 40);
  EXPECT_EQ(a.AvgMaxDD, 25);
  EXPECT_DOUBLE_EQ(a.MaxDDPct, 4);
  EXPECT_DOUBLE_EQ(a.MinDDPct, 1);
}

TEST(ComputeAggregate, RuinAndEndingAtTheStartCountAsLosses) {
  struct Case {
    const char* name;
    TDoubleDynArray path;
    bool win, ruined;
  } cases[] = {
      {"ends above the start", {100, 50, 120}, true, false},
      {"dips below zero, ends above the start", {100, -1, 300}, false, true},
      {"dips below zero, ends below the start", {100, -1, 50}, false, true},
      {"ends exactly at the start", {100, 150, 100}, false, false},
      {"touches zero, ends above the start", {100, 0, 101}, true, false},
      {"ends below the start", {100, 99, 98}, false, false},
  };
  TDouble2DArray paths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMC_Aggregate one = ComputeAggregate({c.path});
    EXPECT_EQ(one.WinSims, c.win ? 1 : 0);
    EXPECT_EQ(one.LossSims, c.win ? 0 : 1);
    EXPECT_EQ(one.ProbRuin, c.ruined ? 100 : 0);
    EXPECT_EQ(one.Robustness, c.ruined ? 0 : 100);
    paths.push_back(c.path);
  }
  const TMC_Aggregate all = ComputeAggregate(paths);
  EXPECT_EQ(all.WinSims, 2);
  EXPECT_EQ(all.LossSims, 4);
  EXPECT_DOUBLE_EQ(all.ProbProfit, 200.0 / 6);
  EXPECT_DOUBLE_EQ(all.ProbLoss, 400.0 / 6);
  EXPECT_DOUBLE_EQ(all.ProbRuin, 200.0 / 6);
  EXPECT_DOUBLE_EQ(all.Robustness, 100 - 200.0 / 6);
}

TEST(ComputeAggregate, EqualEndBalancesNeverGiveANegativeVariance) {
  const TMC_Aggregate a = ComputeAggregate({{0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1}});
  EXPECT_EQ(a.StdEndBalance, 0);

  // Permutations end at the same balance up to the order of the additions:
  // what is left is rounding of the last bits, far under a cent.
  TDoubleDynArray list;
  for (int i = 0; i < 200; ++i) list.push_back(0.1 * (i % 13) - 0.55 + 0.001 * i);
  TRandom rng(TRandom::FixedSeed(7));
  const TMC_Aggregate run = ComputeAggregate(GeneratePaths(list, 500, 10000, false, rng));
  EXPECT_TRUE(run.StdEndBalance >= 0 && run.StdEndBalance < 1e-9) << run.StdEndBalance;
  EXPECT_TRUE(run.StdEndBalancePct >= 0 && run.StdEndBalancePct < 1e-9) << run.StdEndBalancePct;
}

// End balances near 10^12 that span a few thousand: E[x^2] - mean^2 would
// cancel to noise of tens of thousands here.
TEST(ComputeAggregate, StandardDeviationStaysExactFarFromZero) {
  TDouble2DArray paths;
  for (int i = 0; i < 100; ++i) paths.push_back({1e12, 1e12 + 45.0 * i});
  const TMC_Aggregate a = ComputeAggregate(paths);
  long double mean = 0, squares = 0;
  for (int i = 0; i < 100; ++i) mean += 45.0L * i;
  mean /= 100;
  for (int i = 0; i < 100; ++i) squares += (45.0L * i - mean) * (45.0L * i - mean);
  const double expected = static_cast<double>(std::sqrt(squares / 100));  // 1299.0381...
  EXPECT_NEAR(a.StdEndBalance, expected, 1e-3);
}

// Means of balances at any initial balance: the paths change it by
// thousands in halves (every balance exact up to 10^15), so the exact mean
// change is an integer sum. A mean is right to the cent, or beyond 2^46
// (7e13), where balances lie 1/64 apart, to half their spacing. A plain sum
// of 500 balances of 10^13 is off by more than a cent, of 10^15 by tens.
TEST(AggregateSummaries, MeansOfBalancesKeepTheCentsAtAnyInitialBalance) {
  constexpr int kPaths = 500;
  for (const double initial : {1e4, 1e9, 1e13, 1e15}) {
    TMC_SummaryArray summaries(kPaths);
    std::int64_t endHalves = 0, highHalves = 0, lowHalves = 0;
    for (int i = 0; i < kPaths; ++i) {
      const std::int64_t end = 4001 + 2 * ((i * 7919) % 997);  // odd: x.5 above the start
      const std::int64_t high = end + 3 * i;
      const std::int64_t low = -(1 + (i * 31) % 2001);
      summaries[i].StartBalance = initial;
      summaries[i].EndBalance = initial + static_cast<double>(end) / 2;
      summaries[i].MaxBalance = initial + static_cast<double>(high) / 2;
      summaries[i].MinBalance = initial + static_cast<double>(low) / 2;
      endHalves += end;
      highHalves += high;
      lowHalves += low;
    }
    const TMC_Aggregate a = AggregateSummaries(summaries);
    const auto exactMean = [](std::int64_t halves) {
      return static_cast<double>(halves) / (2.0 * kPaths);
    };
    const double tolerance = std::max(0.005, (std::nextafter(initial, 2 * initial) - initial) / 2);
    EXPECT_NEAR(a.MeanEndBalance - initial, exactMean(endHalves), tolerance) << initial;
    EXPECT_NEAR(a.AvgMaxBalance - initial, exactMean(highHalves), tolerance) << initial;
    EXPECT_NEAR(a.AvgMinBalance - initial, exactMean(lowHalves), tolerance) << initial;
    EXPECT_TRUE(a.MinEndBalance <= a.MeanEndBalance && a.MeanEndBalance <= a.MaxEndBalance)
        << initial;

    // A shuffle: every path ends at the same balance, which is their mean.
    for (TMC_Summary& s : summaries) s.EndBalance = initial + 2560.5;
    const TMC_Aggregate shuffle = AggregateSummaries(summaries);
    EXPECT_EQ(shuffle.MeanEndBalance, initial + 2560.5) << initial;
    EXPECT_EQ(shuffle.StdEndBalance, 0) << initial;
  }
}

// Shuffles of one list of cents end within a few roundings of each other;
// a plain mean of such ends can land above all of them. No mean may leave
// the range of its values.
TEST(AggregateSummaries, EveryMeanLiesWithinItsValues) {
  std::mt19937_64 random(11);
  std::vector<double> trades(360);
  for (double& t : trades)
    t = static_cast<double>(std::uniform_int_distribution<int>(-40000, 60000)(random)) / 100;
  for (const double initial : {10000.0, 123456.78, 1e9}) {
    TMC_SummaryArray summaries(500);
    for (TMC_Summary& s : summaries) {
      std::shuffle(trades.begin(), trades.end(), random);
      double balance = initial, high = initial, low = initial;
      for (const double t : trades) {
        balance += t;
        high = std::max(high, balance);
        low = std::min(low, balance);
      }
      s.StartBalance = initial;
      s.EndBalance = balance;
      s.MaxBalance = high;
      s.MinBalance = low;
    }
    const TMC_Aggregate a = AggregateSummaries(summaries);
    EXPECT_LE(a.MinEndBalance, a.MeanEndBalance) << initial;
    EXPECT_LE(a.MeanEndBalance, a.MaxEndBalance) << initial;
    EXPECT_LE(a.MinEndBalancePct, a.MeanEndBalancePct) << initial;
    EXPECT_LE(a.MeanEndBalancePct, a.MaxEndBalancePct) << initial;
    EXPECT_LE(a.AvgMaxBalance, a.MaxBalance) << initial;
    EXPECT_GE(a.AvgMinBalance, a.MinBalance) << initial;
  }
}

TEST(CompensatedSum, KeepsWhatAPlainSumRoundsAway) {
  struct TCase {
    std::vector<double> Values;
    double Sum;  // the exact sum, rounded once
  };
  const TCase cases[] = {
      {{}, 0},
      {{1e16, 1, -1e16}, 1},
      {{1, 1e100, 1, -1e100}, 2},
      {std::vector<double>(10, 0.1), 1},  // a plain sum gives 1 - 2^-53
      {{1e16, 0.25, 0.25, 0.25, -1e16}, 0.75},
  };
  for (const TCase& c : cases) EXPECT_EQ(CompensatedSum(c.Values), c.Sum) << c.Values.size();
}

TEST(PopulationStdDev, IsTakenFromTheDeviationsAboutTheMean) {
  const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
  EXPECT_EQ(PopulationStdDev(values, 5), 2);
  EXPECT_EQ(PopulationStdDev({}, 0), 0);
}

TEST(ComputeAggregate, StreakFiguresAreMeansOfTheLongestRuns) {
  const TMC_Aggregate a = ComputeAggregate({
      {100, 101, 102, 103, 102, 101},  // longest rise 3, longest fall 2
      {100, 99, 100, 99, 100, 99},     // 1 and 1
      {100, 101, 100, 99, 98, 97},     // 1 and 4
  });
  EXPECT_EQ(a.MaxConsecWin, 3);
  EXPECT_DOUBLE_EQ(a.AvgConsecWin, 5.0 / 3);
  EXPECT_EQ(a.MaxConsecLoss, 4);
  EXPECT_DOUBLE_EQ(a.AvgConsecLoss, 7.0 / 3);
}

TEST(ComputeAggregate, AgreesWithThePerPathResultsOfARun) {
  TDoubleDynArray list;
  std::mt19937_64 gen(11);
  std::normal_distribution<double> trade(15, 400);
  for (int i = 0; i < 300; ++i) list.push_back(std::round(trade(gen) * 100) / 100);
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray paths = GeneratePaths(list, 200, 2000, true, rng);
  const TMC_SummaryArray summaries = ComputeSummaries(paths);
  const TMC_Aggregate a = ComputeAggregate(paths);

  EXPECT_EQ(a.InitialBalance, 2000);
  EXPECT_EQ(a.SimCount, 200);
  double maxEnd = -1e300, minLow = 1e300, maxDD = 0, ddSum = 0;
  int ruined = 0, wins = 0;
  for (const TMC_Summary& s : summaries) {
    maxEnd = std::max(maxEnd, s.EndBalance);
    minLow = std::min(minLow, s.MinBalance);
    maxDD = std::max(maxDD, s.MaxDD);
    ddSum += s.MaxDD;
    ruined += s.NoRuin ? 0 : 1;
    wins += (s.NoRuin && s.EndBalance > 2000) ? 1 : 0;
  }
  EXPECT_GT(ruined, 0) << "the fixture should ruin some paths";
  EXPECT_EQ(a.MaxEndBalance, maxEnd);
  EXPECT_EQ(a.MinBalance, minLow);
  EXPECT_EQ(a.MaxDD, maxDD);
  EXPECT_NEAR(a.AvgMaxDD, ddSum / 200, 1e-9);
  EXPECT_DOUBLE_EQ(a.ProbRuin, ruined * 100.0 / 200);
  EXPECT_EQ(a.WinSims, wins);
  EXPECT_LE(a.DD95, a.DD99);
  EXPECT_LE(a.DD99, a.MaxDD);
  EXPECT_DOUBLE_EQ(a.MaxEndBalancePct, (maxEnd - 2000) * 100 / 2000);
}

TEST(ComputeAggregate, AnInitialBalanceOfZeroGivesNoBalancePercentages) {
  const TMC_Aggregate a = ComputeAggregate({{0, 50, -20}, {0, 10, 30}});
  for (const double figure : {a.MeanEndBalancePct, a.MaxEndBalancePct, a.MinEndBalancePct,
                              a.MedianEndBalancePct, a.StdEndBalancePct, a.MaxBalancePct,
                              a.MinBalancePct, a.AvgMaxBalancePct, a.AvgMinBalancePct})
    EXPECT_EQ(figure, 0);
  EXPECT_EQ(a.MeanEndBalance, 5);
  EXPECT_EQ(a.WinSims, 1);
}

TEST(InsertionSort, SortsAscendingAndKeepsEqualValuesInTheirOrder) {
  // 0.0 and -0.0 compare equal but can be told apart by their sign.
  std::vector<double> values{0.0, 3, -0.0, -1, 0.0, -0.0, 2, -1};
  InsertionSort(values, 7);
  ASSERT_EQ(values, (std::vector<double>{-1, -1, 0, 0, 0, 0, 2, 3}));
  const bool negativeZero[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::signbit(values[2 + i]), negativeZero[i]) << "zero " << i;
}

TEST(StableSortAscending, KeepsTheOrderOfTiesInALongArray) {
  // Long enough that an unstable sort would reorder the signed zeros.
  std::vector<double> values;
  std::vector<bool> zeroSigns;
  std::mt19937_64 gen(5);
  for (int i = 0; i < 2000; ++i) {
    const auto r = gen() % 4;
    const double v = r == 0 ? 0.0 : r == 1 ? -0.0 : static_cast<double>(gen() % 100) - 50;
    if (v == 0) zeroSigns.push_back(std::signbit(v));
    values.push_back(v);
  }
  StableSortAscending(values);
  ASSERT_TRUE(std::is_sorted(values.begin(), values.end()));
  std::vector<bool> sortedZeroSigns;
  for (const double v : values)
    if (v == 0) sortedZeroSigns.push_back(std::signbit(v));
  EXPECT_EQ(sortedZeroSigns, zeroSigns);
}

TEST(InsertionSort, SortsOnlyUpToTheHighIndex) {
  struct Case {
    const char* name;
    std::int32_t high;
    std::vector<double> expected;
  } cases[] = {
      {"high -1: nothing", -1, {5, 4, 3, 2, 1}},       {"high 0: nothing", 0, {5, 4, 3, 2, 1}},
      {"high 2: the first three", 2, {3, 4, 5, 2, 1}}, {"high 4: all", 4, {1, 2, 3, 4, 5}},
      {"high past the end: all", 9, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    std::vector<double> values{5, 4, 3, 2, 1};
    InsertionSort(values, c.high);
    EXPECT_EQ(values, c.expected) << c.name;
  }
}

TEST(StableSortAscending, SortsAHundredThousandValues) {
  std::vector<double> values(100000);
  std::mt19937_64 gen(3);
  std::uniform_int_distribution<int> value(-50, 50);  // many ties
  for (double& v : values) v = value(gen);
  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  StableSortAscending(values);
  EXPECT_EQ(values, expected);
}

TEST(StableSortAscending, GivesTheArrayOfInsertionSortAtEverySize) {
  // Sizes on both sides of each change of method (a handful, a few hundred,
  // from 1,024 on); ties, signed zeros, fractions and magnitudes far apart,
  // compared bit for bit so that the order of the zeros counts.
  const double pool[] = {0.0, -0.0, 1.5, -1.5, 1e300, -1e300, 2.5e-310, 7, -7, 0.1};
  for (const std::size_t size : {0, 1, 2, 3, 31, 32, 33, 600, 1023, 1024, 1025, 3000}) {
    std::mt19937_64 gen(size);
    std::vector<double> values(size);
    for (double& v : values)
      v = gen() % 3 == 0 ? pool[gen() % std::size(pool)] : static_cast<double>(gen() % 41) - 20;
    std::vector<double> expected = values;
    InsertionSort(expected, static_cast<std::int32_t>(expected.size()) - 1);
    StableSortAscending(values);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(expected[i]))
          << size << " values, at " << i << ": " << values[i] << " for " << expected[i];
  }
}

TEST(Percentile, InterpolatesLinearlyBetweenOrderStatistics) {
  const std::vector<double> four{10, 20, 30, 40};
  struct Case {
    std::vector<double> values;
    std::int32_t high;
    double p, expected;
  } cases[] = {
      {four, 3, 95, 38.5}, {four, 3, 99, 39.7},         {four, 3, 50, 25}, {four, 3, 0, 10},
      {four, 3, 100, 40},  {{1, 2, 3, 4, 5}, 4, 50, 3},  // a whole position takes the value itself
      {{7}, 0, 95, 7},     {four, 1, 50, 15},            // only values[0 .. high] count
      {four, -1, 95, 0},                                 // no values
      {{}, -1, 50, 0},     {four, 3, 150, 40},           // outside 0 .. 100: the ends
      {four, 3, -20, 10},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Percentile(c.values, c.high, c.p), c.expected)
        << "p " << c.p << " of " << c.values.size() << " values, high " << c.high;
}

TEST(Percentile, FiveHundredPathsInterpolateBetween474And475) {
  std::vector<double> values(500);
  std::iota(values.begin(), values.end(), 0.0);
  EXPECT_DOUBLE_EQ(Percentile(values, 499, 95), 474.05);
  EXPECT_DOUBLE_EQ(Percentile(values, 499, 99), 494.01);
}

}  // namespace
}  // namespace orvel
