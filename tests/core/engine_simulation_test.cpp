// One run from a trade list to every result: the per-path random streams,
// a path drawn again alone, the same run on one thread or many, paths
// evaluated as they are drawn against the stored-path route, paths handed
// out in row order, stopping a run, and the risk settings in the draws
// (blocks, missed trades, compounding, stopping at ruin).

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/evidence/Evidence.h"
#include "engine/paths/Aggregate.h"
#include "engine/paths/PathGenerator.h"
#include "engine/paths/PathStream.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/risk/BalanceBands.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/time/TimeScale.h"
#include "tests/core/engine_reference.h"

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
        x.NoRuin != y.NoRuin || x.MaxDDDuration != y.MaxDDDuration ||
        !SameBits(x.DeepestFallPct, y.DeepestFallPct) || x.ReachedGoal != y.ReachedGoal ||
        x.DeepestFallRecovery != y.DeepestFallRecovery)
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

// The bands of a run come from its first BandPaths paths, whether the run
// keeps its paths or holds those few for the bands alone; a path sink still
// gets every path.
TEST(Simulate, TakesTheBandsFromItsFirstPathsKeptOrNot) {
  const TDoubleDynArray list = Trades(200, 3);
  TRandom rng(TRandom::FixedSeed(17));
  const TDouble2DArray paths = GeneratePaths(list, 120, 10000, true, rng);
  struct TCase {
    bool KeepPaths;
    std::int64_t BandPaths;
    std::size_t Expected;  // rows the bands are taken from
  };
  for (const TCase& c : {TCase{true, 0, 120}, TCase{true, 50, 50}, TCase{false, 50, 50},
                         TCase{false, 500, 120}, TCase{false, 0, 120}}) {
    SCOPED_TRACE(std::string(c.KeepPaths ? "kept" : "not kept") + ", at most " +
                 std::to_string(c.BandPaths));
    TSimulationOptions options;
    options.Rounds = 120;
    options.WithReplacement = true;
    options.KeepPaths = c.KeepPaths;
    options.ComputeBands = true;
    options.BandPaths = c.BandPaths;
    std::size_t sunk = 0;
    options.PathSink = [&sunk](std::span<const double>) { ++sunk; };
    const TSimulationRun run = RunWith(list, options, 17);
    const TBalanceBands expected = ComputeBalanceBands(paths, c.Expected);
    EXPECT_EQ(run.Bands.PathCount, c.Expected);
    EXPECT_EQ(run.Bands.P5, expected.P5);
    EXPECT_EQ(run.Bands.P50, expected.P50);
    EXPECT_EQ(run.Bands.P95, expected.P95);
    EXPECT_EQ(sunk, 120u);
    EXPECT_EQ(run.Paths->empty(), !c.KeepPaths);
  }
}

TEST(Simulate, RefusesTradesThatCannotCompound) {
  TSimulationOptions options;
  options.Rounds = 10;
  options.InitialBalance = 100;
  options.Risk.Compounding = true;
  TRandom rng(TRandom::FixedSeed(1));
  try {
    Simulate(TDoubleDynArray{50, -150, 10}, options, rng);
    FAIL() << "a run on a series that reaches zero started";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("before trade 3"), std::string::npos) << e.what();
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

// Every step after the paths checks the control: one cancelled before it
// begins throws TRunCancelled without finishing, and a run not cancelled
// names the step it is in (the window shows it while the bar stands still).
TEST(Simulate, EveryStepAfterThePathsStopsAtACancel) {
  const TDoubleDynArray list = Trades(300, 21);
  TSimulationOptions options;
  options.Rounds = 200;
  options.ComputeBands = true;
  options.Risk.RequiredCapital = {5};
  TRandom rng(TRandom::FixedSeed(3));
  const TSimulationRun run = Simulate(list, options, rng);
  const TTimeScale scale{2.0, 150.0};

  TTradeRecords a, b;
  for (int day = 0; day < 40; ++day) {
    TTradeRecord record;
    record.Close = TTradeTime{86400 * (19000 + day), std::nullopt};
    record.Net = day % 3 == 0 ? -30 : 20;
    a.push_back(record);
    record.Net = day % 4 == 0 ? 25 : -10;
    b.push_back(record);
  }
  const std::vector<TPortfolioStrategy> strategies = {{"a", a, 1}, {"b", b, 1}};
  const TPortfolioDays days = PortfolioDays(strategies);

  struct TStep {
    const char* Name;
    std::function<void(TRunControl*)> Run;
  };
  const TStep steps[] = {
      {"the aggregate", [&](TRunControl* c) { AggregateSummaries(run.Summaries, c); }},
      {"the risk figures",
       [&](TRunControl* c) { AggregateRisk(run.Summaries, options.Risk, list.size(), c); }},
      {"the bands of held paths", [&](TRunControl* c) { ComputeBalanceBands(*run.Paths, 0, c); }},
      {"the bands drawn again",
       [&](TRunControl* c) { ComputeBalanceBands(*run.Source, 0, 1 << 16, c); }},
      {"the time figures",
       [&](TRunControl* c) {
         TRiskAggregate risk = run.Risk;
         AddTimeFigures(risk, run.Summaries, list.size(), scale, c);
       }},
      {"the required capital",
       [&](TRunControl* c) { SizingAnswersOf(list, options, run, std::nullopt, c); }},
      {"the paths the required capital draws again",
       [&](TRunControl* c) {
         TSimulationOptions watched = options;
         watched.Control = c;
         PathReplayOf(list, watched, run.Seed).Survives(0, 1000);
       }},
      {"the evidence",
       [&](TRunControl* c) { EvidenceOf(list, std::vector<double>{95}, run.Seed, 1000, c); }},
      {"a portfolio's figures",
       [&](TRunControl* c) {
         TSimulationOptions portfolio = options;
         portfolio.Risk.RequiredCapital.clear();
         TRandom own(TRandom::FixedSeed(4));
         const TSimulationRun combined = Simulate(days.Combined, portfolio, own);
         AnalysePortfolio(days, portfolio, combined, c);
       }},
  };
  for (const TStep& step : steps) {
    TRunControl cancelled;
    cancelled.Cancel();
    EXPECT_THROW(step.Run(&cancelled), TRunCancelled) << step.Name;
    TRunControl running;
    EXPECT_NO_THROW(step.Run(&running)) << step.Name;
  }

  // The run names each step as it begins: after a whole run, the last one.
  TRunControl control;
  options.Control = &control;
  TRandom again(TRandom::FixedSeed(3));
  Simulate(list, options, again);
  EXPECT_EQ(control.Phase(), TRunPhase::RiskFigures);
  TRunControl sizing;
  SizingAnswersOf(list, options, run, std::nullopt, &sizing);
  EXPECT_EQ(sizing.Phase(), TRunPhase::SizingAnswers);

  // A Cancel as the last path is handed over stops the steps after it.
  TRunControl last;
  options.Control = &last;
  std::int32_t handed = 0;
  options.PathSink = [&](std::span<const double>) {
    if (++handed == options.Rounds) last.Cancel();
  };
  TRandom third(TRandom::FixedSeed(3));
  EXPECT_THROW(Simulate(list, options, third), TRunCancelled);
}

// ----------------------------------------------- the risk settings in draws

// The steps of a path: point j minus point j - 1.
std::vector<double> Steps(const TDoubleDynArray& path) {
  std::vector<double> steps;
  for (std::size_t j = 1; j < path.size(); ++j) steps.push_back(path[j] - path[j - 1]);
  return steps;
}

TPathRecipe RecipeOf(std::span<const double> trades, bool withReplacement) {
  TPathRecipe recipe{trades, 50, 1000, withReplacement, 77};
  return recipe;
}

TEST(DrawPath, BlocksAreRunsOfConsecutiveTradesWrappingPastTheEnd) {
  // Trade i is i + 1, so each step names the trade it took.
  TDoubleDynArray list(23);
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<double>(i + 1);
  for (const std::int32_t block : {2, 5, 23}) {
    TPathRecipe recipe = RecipeOf(list, true);
    recipe.BlockSize = block;
    bool wrapped = false;
    for (std::int32_t index = 0; index + 1 < recipe.Rounds; ++index) {
      const std::vector<double> steps = Steps(DrawPath(recipe, index));
      ASSERT_EQ(steps.size(), list.size());
      for (std::size_t j = 1; j < steps.size(); ++j) {
        if (j % static_cast<std::size_t>(block) == 0) continue;  // a new run may start anywhere
        const double next = steps[j - 1] == 23 ? 1 : steps[j - 1] + 1;
        ASSERT_EQ(steps[j], next) << "block " << block << ", path " << index << ", step " << j;
        wrapped = wrapped || steps[j - 1] == 23;
      }
    }
    EXPECT_TRUE(wrapped) << "no run of block " << block << " went past the end";
  }
}

TEST(DrawPath, TheGeneralStepsDrawWhatTheFirstDrawsDraw) {
  // Stopping at a ruin that never comes draws with another loop, one that
  // looks for ruin at every step, without changing any step: the paths must
  // be those of the first draws.
  const TDoubleDynArray list = Trades(97, 3);
  for (const bool withReplacement : {true, false}) {
    const TPathRecipe plain = RecipeOf(list, withReplacement);
    TPathRecipe general = plain;
    general.StopAtRuin = true;
    general.Rules.RuinBalance = -1e300;
    for (std::int32_t index = 0; index < plain.Rounds; ++index)
      ASSERT_EQ(DrawPath(general, index), DrawPath(plain, index))
          << (withReplacement ? "with" : "without") << " replacement, path " << index;
  }
}

TEST(DrawPath, MissedTradesAreStepsOfZeroInRandomPathsOnly) {
  const TDoubleDynArray list(400, 10.0);
  TPathRecipe recipe = RecipeOf(list, true);
  recipe.SkipChance = 0.25;
  std::int64_t missed = 0, steps = 0;
  for (std::int32_t index = 0; index + 1 < recipe.Rounds; ++index) {
    for (const double step : Steps(DrawPath(recipe, index))) {
      ASSERT_TRUE(step == 0 || step == 10) << step;
      missed += step == 0;
      ++steps;
    }
  }
  // 19,600 steps, a quarter missed: the count lies within 5 deviations.
  const double expected = 0.25 * static_cast<double>(steps);
  EXPECT_NEAR(static_cast<double>(missed), expected, 5 * std::sqrt(expected * 0.75));
  const TDoubleDynArray original = DrawPath(recipe, recipe.Rounds - 1);
  EXPECT_EQ(original.back(), 1000 + 4000) << "the history misses nothing";
}

TEST(DrawPath, CompoundingMultipliesTheBalanceByOnePlusEachReturn) {
  const TDoubleDynArray returns = {0.1, -0.2, 0.05, 0.5, -0.5};
  TPathRecipe recipe = RecipeOf(returns, false);
  recipe.Compounding = true;
  double product = 1000;
  for (const double r : returns) product *= 1 + r;
  for (std::int32_t index = 0; index < recipe.Rounds; ++index) {
    const TDoubleDynArray path = DrawPath(recipe, index);
    EXPECT_NEAR(path.back(), product, 1e-9) << "a shuffle of returns ends where the list ends";
    for (std::size_t j = 1; j < path.size(); ++j) {
      const double r = path[j] / path[j - 1] - 1;
      EXPECT_TRUE(std::any_of(returns.begin(), returns.end(),
                              [r](double x) { return std::abs(x - r) < 1e-12; }))
          << "step " << j << " is no return of the list";
    }
  }
}

TEST(DrawPath, AStoppedPathHoldsItsRuinedBalance) {
  const TDoubleDynArray list = Trades(300, 8);
  TPathRecipe recipe = RecipeOf(list, true);
  recipe.InitialBalance = 400;
  recipe.StopAtRuin = true;
  recipe.Rules.RuinDrawdownPct = 20;
  std::int32_t stopped = 0;
  for (std::int32_t index = 0; index + 1 < recipe.Rounds; ++index) {
    const TDoubleDynArray path = DrawPath(recipe, index);
    const std::ptrdiff_t ruin = FirstRuin(path, recipe.Rules);
    if (ruin < 0) continue;
    ++stopped;
    for (std::size_t j = static_cast<std::size_t>(ruin); j < path.size(); ++j)
      ASSERT_EQ(path[j], path[static_cast<std::size_t>(ruin)]) << "path " << index;
  }
  EXPECT_GT(stopped, 0) << "the fixture ruins no path";
}

TEST(Simulate, EveryRiskSettingEvaluatedAsDrawnGivesTheResultsOfTheStoredPaths) {
  const TDoubleDynArray list = Trades(150, 12);
  TRiskSettings risk;
  risk.RuinBalance = 200;
  risk.RuinDrawdownPct = 40;
  risk.StopAtRuin = true;
  risk.BlockSize = 4;
  risk.SkipPct = 10;
  risk.Cost = 1.25;
  risk.Goal = 1400;
  for (const bool compounding : {false, true}) {
    SCOPED_TRACE(compounding ? "compounding" : "amounts");
    risk.Compounding = compounding;
    TSimulationOptions options;
    options.Rounds = 300;
    options.InitialBalance = 1000;
    options.WithReplacement = true;
    options.Risk = risk;
    const TSimulationRun kept = RunWith(list, options, 21);
    options.KeepPaths = false;
    const TSimulationRun streamed = RunWith(list, options, 21);
    EXPECT_TRUE(SameSummaries(kept.Summaries, streamed.Summaries));
    EXPECT_TRUE(SameSummaries(kept.Summaries, ComputeSummaries(*kept.Paths, risk.PathRules())));
    // The history is the list net of the cost, point for point, held from
    // its ruin on; compounded, its returns give back its own balances.
    TDoubleDynArray history = {1000};
    for (const double v : list) history.push_back(history.back() + v - risk.Cost);
    StopAtRuin(history, risk.PathRules());
    const TDoubleDynArray& last = kept.Paths->back();
    ASSERT_EQ(last.size(), history.size());
    for (std::size_t j = 0; j < last.size(); ++j) ASSERT_NEAR(last[j], history[j], 1e-6) << j;
  }
}

// A shuffle takes every trade once, so every path ends at the initial
// balance plus the list's sum; with trades in whole and half units every
// balance up to 10^15 is exact, and so is that end. The run's mean end is
// it, and its mean highest balance is the mean of the paths' own, taken here
// in long double: to the cent, or to half the spacing of balances of 10^15
// (1/16).
TEST(Simulate, AShuffleEndsAtTheListsSumAtAnyInitialBalance) {
  TDoubleDynArray list;
  std::int64_t halves = 0;
  for (int i = 0; i < 360; ++i) {
    const std::int64_t trade = (i % 5 == 0 ? -1 : 1) * (1 + (i * 37) % 401);
    list.push_back(static_cast<double>(trade) / 2);
    halves += trade;
  }
  for (const double initial : {1e4, 1e9, 1e13, 1e15}) {
    TSimulationOptions options;
    options.Rounds = 500;
    options.InitialBalance = initial;
    options.KeepPaths = false;
    const TSimulationRun run = RunWith(list, options, 3);
    const double end = initial + static_cast<double>(halves) / 2;
    EXPECT_EQ(run.Aggregate.MinEndBalance, end) << initial;
    EXPECT_EQ(run.Aggregate.MaxEndBalance, end) << initial;
    EXPECT_EQ(run.Aggregate.MeanEndBalance, end) << initial;
    long double highs = 0;
    for (const TMC_Summary& s : run.Summaries) highs += s.MaxBalance - initial;
    const double tolerance = std::max(0.005, (std::nextafter(initial, 2 * initial) - initial) / 2);
    EXPECT_NEAR(run.Aggregate.AvgMaxBalance - initial,
                static_cast<double>(highs / static_cast<long double>(run.Summaries.size())),
                tolerance)
        << initial;
  }
}

// ------------------------------------------------- paths drawn again when read

// Any stretch of a path's points, drawn alone or by a cursor going on from
// stretch to stretch, is that stretch of the whole path, in every way of drawing (a shuffle draws
// its first steps as any longer shuffle does; a stopped path holds its ruin).
TEST(DrawPathPoints, AnyStretchIsThatStretchOfTheWholePath) {
  const TDoubleDynArray list = Trades(97, 31);
  struct TCase {
    const char* Name;
    bool WithReplacement;
    std::int32_t BlockSize;
    double SkipChance;
    bool StopAtRuin;
  };
  for (const TCase& c :
       {TCase{"with replacement", true, 1, 0, false}, TCase{"shuffle", false, 1, 0, false},
        TCase{"blocks", true, 5, 0, false}, TCase{"missed trades", true, 1, 0.2, false},
        TCase{"stopped at ruin", true, 1, 0, true}}) {
    SCOPED_TRACE(c.Name);
    TPathRecipe recipe{list, 6, 300, c.WithReplacement, 99};
    recipe.BlockSize = c.BlockSize;
    recipe.SkipChance = c.SkipChance;
    recipe.StopAtRuin = c.StopAtRuin;
    recipe.Rules.RuinBalance = 100;
    for (std::int32_t index : {0, 3, 5}) {  // 5: the original series
      const TDoubleDynArray whole = DrawPath(recipe, index);
      ASSERT_EQ(whole.size(), 98u);
      for (const auto& [first, count] : std::vector<std::pair<std::size_t, std::size_t>>{
               {0, 1}, {0, 98}, {1, 10}, {40, 1}, {50, 48}, {97, 1}}) {
        TDoubleDynArray part(count, -1);
        DrawPathPoints(recipe, index, first, count, part.data());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + first))
            << "path " << index << ", points " << first << " + " << count;
      }
      // A cursor goes on from stretch to stretch.
      TPathCursor cursor(recipe, index);
      TDoubleDynArray pieces(whole.size(), -1);
      for (std::size_t first = 0; first < whole.size(); first += 7)
        cursor.Next(first, std::min<std::size_t>(7, whole.size() - first), pieces.data() + first);
      EXPECT_EQ(pieces, whole) << "path " << index << " by a cursor";
    }
  }
}

// A run too large to hold its paths keeps what draws them: every sample,
// every path, the original series and the bands come out as the held run's,
// bit for bit, whatever the budget the bands are taken within.
TEST(Simulate, ARunThatDrawsItsPathsAgainShowsTheHeldRunsPaths) {
  const TDoubleDynArray list = Trades(300, 41);
  for (const bool replacement : {true, false}) {
    SCOPED_TRACE(replacement ? "with replacement" : "shuffled");
    TSimulationOptions options;
    options.Rounds = 150;
    options.WithReplacement = replacement;
    options.ComputeBands = true;
    const TSimulationRun held = RunWith(list, options, 5);
    ASSERT_EQ(held.Paths->size(), 150u);

    // A budget of three rows of bands at a time: the bands are taken in
    // stretches of points, each drawn again.
    for (const std::size_t budget : {std::size_t{0}, 3 * 150 * sizeof(double)}) {
      SCOPED_TRACE("budget " + std::to_string(budget));
      options.HeldPathBytes = budget;
      const TSimulationRun drawn = RunWith(list, options, 5);
      EXPECT_TRUE(drawn.Paths->empty()) << "no path is held";
      ASSERT_TRUE(drawn.Source);
      EXPECT_TRUE(SameSummaries(drawn.Summaries, held.Summaries));
      EXPECT_EQ(drawn.Bands.PathCount, 150u);
      EXPECT_EQ(drawn.Bands.P5, held.Bands.P5);
      EXPECT_EQ(drawn.Bands.P25, held.Bands.P25);
      EXPECT_EQ(drawn.Bands.P50, held.Bands.P50);
      EXPECT_EQ(drawn.Bands.P75, held.Bands.P75);
      EXPECT_EQ(drawn.Bands.P95, held.Bands.P95);
      EXPECT_EQ(OriginalSeries(drawn), held.Paths->back());
      EXPECT_EQ(drawn.Subsets.Rows30, held.Subsets.Rows30);
      EXPECT_TRUE(drawn.Subsets.Paths30.empty()) << "no sample is copied";
      for (const std::int32_t k : {5, 10, 30, 50, 100, 0}) {
        const TPathRows rows = DisplayRows(drawn, k);
        EXPECT_FALSE(rows.Held);
        const TDouble2DArray expected = DisplayRows(held, k).Copy();
        EXPECT_EQ(rows.Copy(), expected) << "sample " << k;
        EXPECT_EQ(rows.PointCount(), 301u);
        // A chart fits its range from each row's extremes without drawing it.
        for (std::size_t r = 0; r < rows.size(); ++r) {
          const auto [low, high] = std::minmax_element(expected[r].begin(), expected[r].end());
          ASSERT_EQ(rows.Lowest[r], *low) << "sample " << k << ", row " << r;
          ASSERT_EQ(rows.Highest[r], *high) << "sample " << k << ", row " << r;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvel
