// One run from a trade list to every result: the per-path random streams,
// a path drawn again alone, the same run on one thread or many, paths
// evaluated as they are drawn against the stored-path route, paths handed
// out in row order, and stopping a run.

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PathStream.h"
#include "engine/Simulation.h"

namespace orvel {
namespace {

// Trades with fractional cents, so that the order of the additions shows in
// the last bits of a balance.
TDoubleDynArray Trades(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> amount(8, 120);
  TDoubleDynArray list(count);
  for (double& v : list) v = std::round(amount(gen) * 1000) / 1000;
  return list;
}

// Records compared bit for bit: -0 and 0, or two NaNs, are told apart.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameSummaries(const TMC_SummaryArray& a, const TMC_SummaryArray& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TMC_Summary& x = a[i];
    const TMC_Summary& y = b[i];
    const double xs[] = {x.EndBalance,    x.StartBalance,  x.MaxBalance, x.MinBalance,
                         x.MaxBalancePct, x.MinBalancePct, x.MaxDD,      x.MinDD,
                         x.AvgDD,         x.MaxDDPct,      x.MinDDPct,   x.AvgDDPct};
    const double ys[] = {y.EndBalance,    y.StartBalance,  y.MaxBalance, y.MinBalance,
                         y.MaxBalancePct, y.MinBalancePct, y.MaxDD,      y.MinDD,
                         y.AvgDD,         y.MaxDDPct,      y.MinDDPct,   y.AvgDDPct};
    if (std::memcmp(xs, ys, sizeof xs) != 0) return false;
    if (x.MaxConsecWin != y.MaxConsecWin || x.AvgConsecWin != y.AvgConsecWin ||
        x.MaxConsecLoss != y.MaxConsecLoss || x.AvgConsecLoss != y.AvgConsecLoss ||
        x.NoRuin != y.NoRuin)
      return false;
  }
  return true;
}

TSimulationRun RunWith(const TDoubleDynArray& list, TSimulationOptions options,
                       std::uint64_t seed) {
  TRandom rng(TRandom::FixedSeed(seed));
  return Simulate(list, options, rng);
}

// ------------------------------------------------------------ random streams

TEST(TPathStream, SeedsEachPathFromTheSplitMix64OutputsOfTheRunsSeed) {
  // Reference values, worked out apart from this code: SplitMix64 from 0
  // gives e220a8397b1dcdaf, 6e789e6aa1b965f4, 06c45d188009454f; xoshiro256**
  // seeded with its first four outputs starts 99ec5f36cb75f2b4,
  // bf6e1f784956452a.
  EXPECT_EQ(TPathStream::SplitMix64Output(0, 1), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(TPathStream::SplitMix64Output(0, 2), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(TPathStream::SplitMix64Output(0, 3), 0x06C45D188009454FULL);
  TPathStream first(0, 0);
  EXPECT_EQ(first.Next(), 0x99EC5F36CB75F2B4ULL);
  EXPECT_EQ(first.Next(), 0xBF6E1F784956452AULL);
  // Path 3 of seed 42 takes SplitMix64 outputs 13 to 16.
  TPathStream third(42, 3);
  EXPECT_EQ(third.Next(), 5102474827728721964ULL);
  EXPECT_EQ(third.Next(), 13116377800196810270ULL);
  EXPECT_EQ(third.Next(), 9062724035347628544ULL);
}

TEST(TPathStream, BoundedDrawsAreUniformAndInRange) {
  // 60,000 draws over 6 values: each count within five standard deviations
  // (about 456) of 10,000.
  TPathStream stream(7, 0);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 60000; ++i) {
    const std::uint32_t k = stream.NextInt(6);
    ASSERT_LT(k, 6u);
    ++counts[k];
  }
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(counts[k], 10000, 456) << "value " << k;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(stream.NextInt(1), 0u);
  for (int i = 0; i < 1000; ++i) ASSERT_LT(stream.NextInt(0xFFFFFFFFu), 0xFFFFFFFFu);
}

// --------------------------------------------------------- drawing a path

TEST(DrawPath, AnyPathOfARunCanBeDrawnAgainAlone) {
  const TDoubleDynArray list = Trades(57, 1);
  for (const bool withReplacement : {true, false}) {
    SCOPED_TRACE(withReplacement ? "with replacement" : "without replacement");
    TRandom rng(TRandom::FixedSeed(99));
    const TDouble2DArray paths = GeneratePaths(list, 300, 2500, withReplacement, rng);
    const TPathRecipe recipe{list, 300, 2500, withReplacement, 99};
    for (const std::int32_t index : {0, 1, 150, 298, 299})
      EXPECT_EQ(DrawPath(recipe, index), paths[static_cast<std::size_t>(index)])
          << "path " << index;
  }
}

TEST(DrawPath, OutsideTheRunOrWithoutTradesThereIsNoPath) {
  const TDoubleDynArray list = Trades(20, 1);
  const TPathRecipe recipe{list, 10, 100, true, 1};
  EXPECT_TRUE(DrawPath(recipe, -1).empty());
  EXPECT_TRUE(DrawPath(recipe, 10).empty());
  EXPECT_TRUE(DrawPath(TPathRecipe{{}, 10, 100, true, 1}, 0).empty());
  EXPECT_EQ(DrawPath(recipe, 9).size(), 21u) << "the original series, last";
}

TEST(DrawPath, ShufflesGiveEveryOrderOfTheListEquallyOften) {
  // Three trades have six orders; 60,000 shuffles give each about 10,000
  // times (five standard deviations: 456). A shuffle that favours some
  // orders, like swapping with any position instead of a later one, fails.
  const TDoubleDynArray list{1, 10, 100};
  const TPathRecipe recipe{list, 60001, 0, false, 2024};
  std::map<TDoubleDynArray, int> orders;
  for (std::int32_t i = 0; i < 60000; ++i) {
    const TDoubleDynArray path = DrawPath(recipe, i);
    orders[{path[1] - path[0], path[2] - path[1], path[3] - path[2]}]++;
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders)
    EXPECT_NEAR(count, 10000, 456) << order[0] << ", " << order[1] << ", " << order[2];
}

// ------------------------------------------------------- one run, any threads

TEST(Simulate, TheSameSeedGivesTheSameRunOnOneThreadOrMany) {
  const TDoubleDynArray list = Trades(301, 3);
  for (const bool withReplacement : {true, false}) {
    SCOPED_TRACE(withReplacement ? "with replacement" : "without replacement");
    TSimulationOptions options;
    options.Rounds = 700;
    options.WithReplacement = withReplacement;
    TSimulationRun one;
    tbb::task_arena(1).execute([&] { one = RunWith(list, options, 5); });
    for (const int threads : {2, 3, 8}) {
      TSimulationRun many;
      tbb::task_arena(threads).execute([&] { many = RunWith(list, options, 5); });
      EXPECT_EQ(*many.Paths, *one.Paths) << threads << " threads";
      EXPECT_TRUE(SameSummaries(many.Summaries, one.Summaries)) << threads << " threads";
      EXPECT_TRUE(SameBits(many.Aggregate, one.Aggregate)) << threads << " threads";
      EXPECT_EQ(many.Subsets.Paths100, one.Subsets.Paths100) << threads << " threads";
    }
  }
}

// ------------------------------------ evaluated as drawn, against stored rows

TEST(Simulate, PathsEvaluatedAsTheyAreDrawnGiveTheResultsOfTheStoredPaths) {
  struct TCase {
    const char* name;
    TDoubleDynArray list;
    double balance;
  } cases[] = {
      {"fractional trades", Trades(1001, 4), 10000},
      {"a run that is ruined now and then", Trades(200, 5), 300},
      {"trades of zero among others: equal steps",
       {0, 5, 0, -5, 0, 2.5, 0, -2.5, 0, 1, 0, 0, -1, 0, 3, 0, -3, 0, 0, 0},
       0},
  };
  for (const TCase& c : cases) {
    for (const bool withReplacement : {true, false}) {
      SCOPED_TRACE(std::string(c.name) +
                   (withReplacement ? ", with replacement" : ", without replacement"));
      TSimulationOptions options;
      options.Rounds = 400;
      options.InitialBalance = c.balance;
      options.WithReplacement = withReplacement;
      options.KeepPaths = false;
      const TSimulationRun streamed = RunWith(c.list, options, 11);
      EXPECT_TRUE(streamed.Paths->empty()) << "no path is kept";
      EXPECT_TRUE(streamed.Subsets.Paths5.empty()) << "no subset without the paths";

      TRandom rng(TRandom::FixedSeed(11));
      const TDouble2DArray stored = GeneratePaths(c.list, 400, c.balance, withReplacement, rng);
      EXPECT_TRUE(SameSummaries(streamed.Summaries, ComputeSummaries(stored)));
      EXPECT_TRUE(SameBits(streamed.Aggregate, ComputeAggregate(stored)));
    }
  }
}

TEST(Simulate, AKeptRunHoldsThePathsItsSummariesWereTakenFrom) {
  const TDoubleDynArray list = Trades(120, 6);
  TSimulationOptions options;
  options.Rounds = 250;
  options.WithReplacement = true;
  const TSimulationRun run = RunWith(list, options, 12);
  ASSERT_EQ(run.Paths->size(), 250u);
  EXPECT_TRUE(SameSummaries(run.Summaries, ComputeSummaries(*run.Paths)));
  EXPECT_EQ(run.Seed, 12u);
  ASSERT_EQ(run.Subsets.Paths100.size(), 100u);
  EXPECT_EQ(run.Subsets.Paths100.back(), run.Paths->back());
}

// ----------------------------------------------------------- the path sink

TEST(Simulate, ThePathSinkGetsEveryPathInRowOrder) {
  // Long rows and many of them: the paths are drawn in groups on several
  // threads, yet arrive one by one in order.
  const TDoubleDynArray list = Trades(5000, 7);
  for (const bool keepPaths : {false, true}) {
    SCOPED_TRACE(keepPaths ? "paths kept" : "paths not kept");
    TSimulationOptions options;
    options.Rounds = 300;
    options.KeepPaths = keepPaths;
    TDouble2DArray received;
    options.PathSink = [&received](std::span<const double> path) {
      received.emplace_back(path.begin(), path.end());
    };
    const TSimulationRun run = RunWith(list, options, 13);

    TRandom rng(TRandom::FixedSeed(13));
    const TDouble2DArray expected = GeneratePaths(list, 300, 10000, false, rng);
    EXPECT_TRUE(received == expected) << "the sink's paths are not the run's, in order";
    EXPECT_TRUE(SameSummaries(run.Summaries, ComputeSummaries(expected)));
    if (keepPaths) {
      EXPECT_EQ(*run.Paths, expected);
    }
  }
}

// ------------------------------------------------------ watching and stopping

TEST(Simulate, CountsItsFinishedPaths) {
  TRunControl control;
  TSimulationOptions options;
  options.Rounds = 1234;
  options.Control = &control;
  RunWith(Trades(50, 8), options, 14);
  EXPECT_EQ(control.PathsDone(), 1234);
}

TEST(Simulate, StopsWhenCancelledAndReturnsNothing) {
  const TDoubleDynArray list = Trades(2000, 9);
  {
    SCOPED_TRACE("cancelled before it starts");
    TRunControl control;
    control.Cancel();
    TSimulationOptions options;
    options.Control = &control;
    EXPECT_THROW(RunWith(list, options, 15), TRunCancelled);
    EXPECT_EQ(control.PathsDone(), 0);
  }
  for (const bool keepPaths : {false, true}) {
    SCOPED_TRACE(keepPaths ? "cancelled while running, paths kept" : "cancelled while running");
    // The sink cancels at the first path; the run stops within a few groups
    // of paths, well before its 20,000.
    TRunControl control;
    TSimulationOptions options;
    options.Rounds = 20000;
    options.KeepPaths = keepPaths;
    options.Control = &control;
    options.PathSink = [&control](std::span<const double>) { control.Cancel(); };
    EXPECT_THROW(RunWith(list, options, 15), TRunCancelled);
    EXPECT_LT(control.PathsDone(), 2000);
  }
}

}  // namespace
}  // namespace orvel
