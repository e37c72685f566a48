// Path generation: shape of a run, the two sampling modes, the original
// series, and the seeding that makes a run reproducible.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>

#include "engine/paths/PathStream.h"
#include "engine/paths/Simulation.h"
#include "tests/core/engine_reference.h"

namespace orvel {
namespace {

// Whole-number trades keep every balance exact, so a step's trade can be
// read back as the difference of two points.
TDoubleDynArray WholeTrades(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_int_distribution<int> amount(-500, 600);
  TDoubleDynArray list(count);
  for (double& v : list) v = amount(gen);
  return list;
}

TDoubleDynArray StepsOf(const TDoubleDynArray& row) {
  TDoubleDynArray steps;
  for (std::size_t j = 1; j < row.size(); ++j) steps.push_back(row[j] - row[j - 1]);
  return steps;
}

TDoubleDynArray RunningSum(double start, const TDoubleDynArray& list) {
  TDoubleDynArray row{start};
  for (const double v : list) row.push_back(row.back() + v);
  return row;
}

// A seed source that counts how often the generator was seeded.
struct CountingSeed {
  int calls = 0;
  TRandom::SeedSource Source() {
    return [this] {
      ++calls;
      return std::uint64_t{7};
    };
  }
};

TEST(GeneratePaths, EmptyListOrNoRoundsGivesNoRowsAndDoesNotTouchTheGenerator) {
  struct Case {
    const char* name;
    TDoubleDynArray list;
    std::int32_t rounds;
  } cases[] = {
      {"empty list", {}, 100},
      {"zero rounds", {1, 2, 3}, 0},
      {"negative rounds", {1, 2, 3}, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool withReplacement : {true, false}) {
      CountingSeed seeds;
      TRandom rng(seeds.Source());
      const int seededAtStart = seeds.calls;
      EXPECT_TRUE(GeneratePaths(c.list, c.rounds, 1000, withReplacement, rng).empty());
      EXPECT_EQ(seeds.calls, seededAtStart) << "no draw, so no reseed either";
    }
  }
}

TEST(GeneratePaths, OneRoundIsTheOriginalSeriesAlone) {
  const TDoubleDynArray list{10, -5, 0, 7.5};
  for (const bool withReplacement : {true, false}) {
    TRandom rng(TRandom::FixedSeed(7));
    const TDouble2DArray paths = GeneratePaths(list, 1, 100, withReplacement, rng);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], (TDoubleDynArray{100, 110, 105, 105, 112.5}));
  }
}

// The invariants of a run, in both modes, on lists of several lengths.
TEST(GeneratePaths, RunInvariants) {
  struct Case {
    std::size_t trades;
    std::int32_t rounds;
  } cases[] = {{1, 5}, {2, 50}, {20, 100}, {257, 200}};
  for (const Case& c : cases) {
    const TDoubleDynArray list = WholeTrades(c.trades, c.trades);
    TDoubleDynArray sortedList = list;
    std::sort(sortedList.begin(), sortedList.end());
    for (const bool withReplacement : {true, false}) {
      SCOPED_TRACE(std::to_string(c.trades) + " trades, " + std::to_string(c.rounds) +
                   (withReplacement ? " rounds with replacement" : " rounds without replacement"));
      TRandom rng(TRandom::FixedSeed(7));
      const TDouble2DArray paths = GeneratePaths(list, c.rounds, 10000, withReplacement, rng);

      ASSERT_EQ(paths.size(), static_cast<std::size_t>(c.rounds));
      for (const TDoubleDynArray& row : paths) {
        ASSERT_EQ(row.size(), c.trades + 1);
        EXPECT_EQ(row[0], 10000);
      }
      EXPECT_EQ(paths.back(), RunningSum(10000, list)) << "the last row is the original series";

      for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        TDoubleDynArray steps = StepsOf(paths[i]);
        std::sort(steps.begin(), steps.end());
        if (withReplacement) {
          for (const double step : steps)
            ASSERT_TRUE(std::binary_search(sortedList.begin(), sortedList.end(), step))
                << "row " << i << " uses " << step << ", which is not in the list";
        } else {
          ASSERT_EQ(steps, sortedList) << "row " << i << " is not a permutation of the list";
        }
      }
    }
  }
}

TEST(GeneratePaths, WithReplacementATradeCanRecurAndAnotherBeLeftOut) {
  // With the list 10, -5 the rows 100, 110, 120 and 100, 95, 90 are possible;
  // among 99 random rows some must repeat a trade.
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray paths = GeneratePaths({10, -5}, 100, 100, true, rng);
  const auto repeats =
      std::count_if(paths.begin(), paths.end() - 1, [](const TDoubleDynArray& row) {
        return row == TDoubleDynArray{100, 110, 120} || row == TDoubleDynArray{100, 95, 90};
      });
  EXPECT_GT(repeats, 0);
}

TEST(GeneratePaths, WithoutReplacementEveryRowEndsAtTheSameBalance) {
  // Fractional trades: the additions happen in different orders, so the end
  // balances agree only up to rounding.
  TDoubleDynArray list;
  for (int i = 0; i < 40; ++i) list.push_back((i % 7 - 3) * 10.37 + 0.01 * i);
  const double expectedEnd = 5000 + std::accumulate(list.begin(), list.end(), 0.0);
  TRandom rng(TRandom::FixedSeed(7));
  for (const TDoubleDynArray& row : GeneratePaths(list, 100, 5000, false, rng))
    EXPECT_NEAR(row.back(), expectedEnd, 1e-9);
}

TEST(GeneratePaths, OneTradeGivesIdenticalRows) {
  for (const bool withReplacement : {true, false}) {
    TRandom rng(TRandom::FixedSeed(7));
    const TDouble2DArray paths = GeneratePaths({-2.5}, 10, 100, withReplacement, rng);
    ASSERT_EQ(paths.size(), 10u);
    for (const TDoubleDynArray& row : paths) EXPECT_EQ(row, (TDoubleDynArray{100, 97.5}));
  }
}

TEST(GeneratePaths, SameSeedSameRunWhateverTheGeneratorDidBefore) {
  const TDoubleDynArray list = WholeTrades(30, 3);
  for (const bool withReplacement : {true, false}) {
    TRandom fresh(TRandom::FixedSeed(7));
    TRandom used(TRandom::FixedSeed(7));
    for (int i = 0; i < 13; ++i) used.NextInt(1000);
    EXPECT_EQ(GeneratePaths(list, 50, 1000, withReplacement, fresh),
              GeneratePaths(list, 50, 1000, withReplacement, used));

    TRandom other(TRandom::FixedSeed(8));
    EXPECT_NE(GeneratePaths(list, 50, 1000, withReplacement, fresh),
              GeneratePaths(list, 50, 1000, withReplacement, other));
  }
}

TEST(GeneratePaths, SeedsOncePerCall) {
  CountingSeed seeds;
  TRandom rng(seeds.Source());
  const int before = seeds.calls;
  GeneratePaths({1, 2, 3}, 4, 100, true, rng);
  GeneratePaths({1, 2, 3}, 4, 100, false, rng);
  EXPECT_EQ(seeds.calls, before + 2);
}

TEST(GeneratePaths, WithReplacementDrawsOneTradePerStepFromThePathsOwnStream) {
  // A seed reproduces a run only if the draws follow the documented order:
  // path i draws from the stream of the run's seed and i, one draw per step.
  const TDoubleDynArray list = WholeTrades(25, 5);
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray paths = GeneratePaths(list, 4, 0, true, rng);

  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    TPathStream replay(7, i);
    double balance = 0;
    for (std::size_t j = 1; j <= list.size(); ++j) {
      balance += list[replay.NextInt(static_cast<std::uint32_t>(list.size()))];
      ASSERT_EQ(paths[i][j], balance) << "row " << i << ", point " << j;
    }
  }
}

TEST(GeneratePaths, WithoutReplacementEachStepTakesADrawnTradeAmongThoseLeft) {
  // Fisher-Yates from the path's own stream: step j draws among the n - j + 1
  // trades not yet used, and the last step draws nothing.
  const TDoubleDynArray list = WholeTrades(25, 5);
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray paths = GeneratePaths(list, 4, 0, false, rng);

  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    TPathStream replay(7, i);
    TDoubleDynArray left = list;
    double balance = 0;
    for (std::size_t j = 0; j < list.size(); ++j) {
      const std::size_t remaining = list.size() - j;
      if (remaining > 1)
        std::swap(left[j], left[j + replay.NextInt(static_cast<std::uint32_t>(remaining))]);
      balance += left[j];
      ASSERT_EQ(paths[i][j + 1], balance) << "row " << i << ", point " << j + 1;
    }
  }
}

// A horizon: every path takes N trades. Drawn with replacement it may pass
// the list's length; a shuffle takes the first N of its order; each is the
// replay of the path's own stream for N steps, and the original series
// goes through the list in file order, then stays level.
TEST(GeneratePaths, AHorizonGivesEveryPathItsNumberOfTrades) {
  const TDoubleDynArray list = WholeTrades(25, 5);
  for (const bool replacement : {true, false}) {
    for (const std::int64_t horizon : {10, 25, 60}) {
      if (!replacement && horizon > 25) continue;
      SCOPED_TRACE(std::string(replacement ? "with" : "without") + " replacement, horizon " +
                   std::to_string(horizon));
      TSimulationOptions options;
      options.Rounds = 5;
      options.InitialBalance = 0;
      options.WithReplacement = replacement;
      options.Risk.Horizon = horizon;
      options.SelectDisplaySubsets = false;
      TRandom rng(TRandom::FixedSeed(7));
      const TSimulationRun run = Simulate(list, options, rng);
      const TDouble2DArray& paths = *run.Paths;
      ASSERT_EQ(paths.size(), 5u);
      const auto steps = static_cast<std::size_t>(horizon);
      for (const TDoubleDynArray& path : paths) ASSERT_EQ(path.size(), steps + 1);

      for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        TPathStream replay(7, i);
        TDoubleDynArray left = list;
        double balance = 0;
        for (std::size_t j = 0; j < steps; ++j) {
          if (replacement) {
            balance += list[replay.NextInt(static_cast<std::uint32_t>(list.size()))];
          } else {
            const std::size_t remaining = list.size() - j;
            if (remaining > 1)
              std::swap(left[j], left[j + replay.NextInt(static_cast<std::uint32_t>(remaining))]);
            balance += left[j];
          }
          ASSERT_EQ(paths[i][j + 1], balance) << "row " << i << ", point " << j + 1;
        }
      }
      const TDoubleDynArray history = RunningSum(0, list);
      for (std::size_t j = 0; j <= steps; ++j)
        ASSERT_EQ(paths.back()[j], history[std::min(j, list.size())]) << "original, point " << j;
      // Every figure is of the horizon's paths: the end balances are theirs.
      for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(run.Summaries[i].EndBalance, paths[i].back());
    }
  }
  // A shuffle cannot go on past the list.
  TSimulationOptions longer;
  longer.Rounds = 3;
  longer.Risk.Horizon = 26;
  TRandom rng(TRandom::FixedSeed(7));
  EXPECT_THROW(Simulate(list, longer, rng), std::invalid_argument);
}

}  // namespace
}  // namespace orvel
