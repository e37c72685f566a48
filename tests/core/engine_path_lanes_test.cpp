// The lane route against the scalar route: the same paths, point for point,
// and the same record of every path, bit for bit, for every setting of a
// run, through every way RunPaths hands paths out (kept or not, to a sink
// or not), and on every instruction set this processor runs.

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/paths/PathGenerator.h"
#include "engine/paths/PathLanes.h"

namespace orvel {
namespace {

// Restores the default route however a test ends.
struct TRouteGuard {
  ~TRouteGuard() { SetPathRoute(TPathRoute::Lanes); }
};

// Trades with cents and odd fractions, so that the order of additions
// shows in the last bits; `zeroEvery` > 0 makes every such trade 0 (equal
// steps, a balance staying at its peak).
TDoubleDynArray Trades(std::size_t count, std::uint64_t seed, double low, double high,
                       std::size_t zeroEvery = 0) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> amount(low, high);
  TDoubleDynArray list(count);
  for (std::size_t i = 0; i < count; ++i)
    list[i] = zeroEvery > 0 && i % zeroEvery == 0 ? 0.0 : amount(gen) / 3.0;
  return list;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void ExpectSameRecord(const TMC_Summary& a, const TMC_Summary& b) {
  EXPECT_EQ(Bits(a.EndBalance), Bits(b.EndBalance));
  EXPECT_EQ(Bits(a.StartBalance), Bits(b.StartBalance));
  EXPECT_EQ(Bits(a.MaxBalance), Bits(b.MaxBalance));
  EXPECT_EQ(Bits(a.MinBalance), Bits(b.MinBalance));
  EXPECT_EQ(Bits(a.MaxBalancePct), Bits(b.MaxBalancePct));
  EXPECT_EQ(Bits(a.MinBalancePct), Bits(b.MinBalancePct));
  EXPECT_EQ(Bits(a.MaxDD), Bits(b.MaxDD));
  EXPECT_EQ(Bits(a.MinDD), Bits(b.MinDD));
  EXPECT_EQ(Bits(a.AvgDD), Bits(b.AvgDD));
  EXPECT_EQ(Bits(a.MaxDDPct), Bits(b.MaxDDPct));
  EXPECT_EQ(Bits(a.MinDDPct), Bits(b.MinDDPct));
  EXPECT_EQ(Bits(a.AvgDDPct), Bits(b.AvgDDPct));
  EXPECT_EQ(a.MaxConsecWin, b.MaxConsecWin);
  EXPECT_EQ(a.AvgConsecWin, b.AvgConsecWin);
  EXPECT_EQ(a.MaxConsecLoss, b.MaxConsecLoss);
  EXPECT_EQ(a.AvgConsecLoss, b.AvgConsecLoss);
  EXPECT_EQ(a.NoRuin, b.NoRuin);
  EXPECT_EQ(a.MaxDDDuration, b.MaxDDDuration);
  EXPECT_EQ(Bits(a.DeepestFallPct), Bits(b.DeepestFallPct));
  EXPECT_EQ(a.ReachedGoal, b.ReachedGoal);
  EXPECT_EQ(a.DeepestFallRecovery, b.DeepestFallRecovery);
  EXPECT_EQ(Bits(a.DrawdownRuinStart), Bits(b.DrawdownRuinStart));
}

bool SameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Every path and record of `recipe` by the lanes, in each of the four ways
// RunPaths hands them out, against the scalar route's kept run.
void ExpectLanesAsScalar(const TPathRecipe& recipe) {
  TRouteGuard guard;
  SetPathRoute(TPathRoute::Scalar);
  const TPathRunResult scalar = RunPaths(recipe, true, {}, nullptr);
  SetPathRoute(TPathRoute::Lanes);
  ASSERT_EQ(scalar.Summaries.size(), static_cast<std::size_t>(recipe.Rounds));

  for (const bool keep : {false, true}) {
    for (const bool toSink : {false, true}) {
      SCOPED_TRACE(std::string(keep ? "kept" : "not kept") + (toSink ? ", to a sink" : ""));
      std::size_t handed = 0, differing = 0;
      TPathSink sink;
      if (toSink)
        sink = [&](std::span<const double> path) {
          if (handed >= scalar.Paths.size() || !SameBits(path, scalar.Paths[handed])) ++differing;
          ++handed;
        };
      const TPathRunResult lanes = RunPaths(recipe, keep, sink, nullptr);
      ASSERT_EQ(lanes.Summaries.size(), scalar.Summaries.size());
      for (std::size_t i = 0; i < lanes.Summaries.size(); ++i) {
        SCOPED_TRACE("path " + std::to_string(i));
        ExpectSameRecord(lanes.Summaries[i], scalar.Summaries[i]);
        if (::testing::Test::HasFailure()) return;
      }
      if (keep) {
        ASSERT_EQ(lanes.Paths.size(), scalar.Paths.size());
        for (std::size_t i = 0; i < lanes.Paths.size(); ++i)
          ASSERT_TRUE(SameBits(lanes.Paths[i], scalar.Paths[i])) << "path " << i;
      } else {
        EXPECT_TRUE(lanes.Paths.empty());
      }
      if (toSink) {
        EXPECT_EQ(handed, scalar.Paths.size());
        EXPECT_EQ(differing, 0u);
      }
    }
  }
}

TPathRules RuinLevel(double level) {
  TPathRules rules;
  rules.RuinBalance = level;
  return rules;
}

TPathRules DrawdownAndGoal(double pct, std::optional<double> goal) {
  TPathRules rules;
  rules.RuinDrawdownPct = pct;
  rules.Goal = goal;
  return rules;
}

TPathRules Goal(double goal) {
  TPathRules rules;
  rules.Goal = goal;
  return rules;
}

TEST(PathLanes, EveryPathAndRecordIsTheScalarRoutesToTheBit) {
  const TDoubleDynArray twenty = Trades(20, 1, -300, 400);
  const TDoubleDynArray twentyOne = Trades(21, 2, -300, 400);
  const TDoubleDynArray thousand = Trades(1000, 3, -500, 560);
  const TDoubleDynArray losing = Trades(1000, 4, -600, 450);  // paths fall far below zero
  const TDoubleDynArray zeros = Trades(1000, 5, -500, 600, 3);
  const TDoubleDynArray allZero(50, 0.0);
  const TDoubleDynArray odd = Trades(100003, 6, -500, 560);
  const TDoubleDynArray returns = Trades(1000, 7, -0.06, 0.066);  // returns for compounding

  struct Case {
    const char* name;
    const TDoubleDynArray& list;
    std::int32_t rounds;
    double start;
    bool withReplacement;
    std::int32_t blockSize = 1;
    bool compounding = false;
    TPathRules rules{};
    std::size_t steps = 0;
    double skip = 0;
    bool stop = false;
  } cases[] = {
      {"20 trades, shuffled", twenty, 41, 1000, false},
      {"20 trades, drawn", twenty, 41, 1000, true},
      {"21 trades, shuffled, start 0", twentyOne, 37, 0, false},
      {"21 trades, drawn, start below 0", twentyOne, 37, -250, true},
      {"1000 trades, shuffled, rounds a multiple of 16 plus 1", thousand, 65, 5000, false},
      {"1000 trades, drawn, rounds short of a group", thousand, 7, 5000, true},
      {"paths far below zero, drawn", losing, 50, 2000, true},
      {"paths far below zero, shuffled, start below 0", losing, 50, -10, false},
      {"a third of the trades 0, drawn", zeros, 33, 0, true},
      {"a third of the trades 0, shuffled", zeros, 33, 100, false},
      {"every trade 0", allZero, 20, 100, true},
      {"every trade 0, shuffled, start 0", allZero, 20, 0, false},
      {"100003 trades, shuffled", odd, 18, 10000, false},
      {"100003 trades, drawn", odd, 18, 10000, true},
      {"blocks of 5", thousand, 40, 5000, true, 5},
      {"blocks longer than the list", twentyOne, 40, 500, true, 30},
      {"compounding, drawn", returns, 40, 1000, true, 1, true},
      {"compounding, shuffled", returns, 40, 1000, false, 1, true},
      {"compounding in blocks of 4", returns, 40, 1000, true, 4, true},
      {"ruin level", thousand, 40, 5000, true, 1, false, RuinLevel(3000)},
      {"ruin level above the start", thousand, 40, 5000, false, 1, false, RuinLevel(6000)},
      {"drawdown ruin and a goal", thousand, 40, 5000, true, 1, false, DrawdownAndGoal(20, 9000)},
      {"drawdown ruin from a start below 0", losing, 40, -100, false, 1, false,
       DrawdownAndGoal(35, std::nullopt)},
      {"a goal, compounding", returns, 40, 1000, true, 1, true, Goal(1500)},
      {"a horizon shorter than the list, shuffled", thousand, 30, 5000, false, 1, false, {}, 333},
      {"a horizon longer than the list, drawn", twentyOne, 30, 500, true, 1, false, {}, 1000},
      {"missed trades", thousand, 20, 5000, true, 1, false, {}, 0, 0.3},
      {"missed trades, shuffled, compounding", returns, 20, 1000, false, 1, true, {}, 0, 0.05},
      {"missed trades in blocks", thousand, 20, 5000, true, 3, false, {}, 0, 0.7},
      // A chance of exactly 1/2: a trade's 16 bits equal the chance's about
      // once in 65,536 steps and a further draw decides.
      {"missed trades, ties decided by a further draw", odd, 9, 10000, true, 1, false, {}, 0, 0.5},
      {"stop at ruin", losing, 20, 2000, false, 1, false, {}, 0, 0, true},
      {"stop at ruin, drawn, drawdown ruin", thousand, 40, 5000, true, 1, false,
       DrawdownAndGoal(15, 7000), 0, 0, true},
      {"stop at ruin, ruined at the start", twentyOne, 20, -5, true, 1, false, {}, 0, 0, true},
      {"stop at ruin, compounding, missed trades", returns, 30, 1000, true, 1, true, RuinLevel(800),
       0, 0.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPathRecipe recipe{c.list, c.rounds, c.start, c.withReplacement, 0x5EED0000u + c.list.size()};
    recipe.BlockSize = c.blockSize;
    recipe.Compounding = c.compounding;
    recipe.Rules = c.rules;
    recipe.Steps = c.steps;
    recipe.SkipChance = c.skip;
    recipe.StopAtRuin = c.stop;
    ExpectLanesAsScalar(recipe);
    if (HasFatalFailure()) return;
  }
}

// A million trades: draws from a range that large are rejected and drawn
// again hundreds of times a path, each finished lane by lane.
TEST(PathLanes, AMillionTradesGiveTheScalarRoutesPaths) {
  const TDoubleDynArray million = Trades(1000000, 8, -500, 560);
  for (const bool withReplacement : {true, false}) {
    SCOPED_TRACE(withReplacement ? "drawn" : "shuffled");
    ExpectLanesAsScalar(TPathRecipe{million, 10, 1e6, withReplacement, 99});
  }
}

TEST(PathLanes, AnEmptyListGivesNothingByEitherRoute) {
  TRouteGuard guard;
  const TDoubleDynArray none;
  for (const TPathRoute route : {TPathRoute::Scalar, TPathRoute::Lanes}) {
    SetPathRoute(route);
    const TPathRunResult run = RunPaths(TPathRecipe{none, 100, 1000, true, 1}, true, {}, nullptr);
    EXPECT_TRUE(run.Summaries.empty());
    EXPECT_TRUE(run.Paths.empty());
  }
}

// The lanes on every instruction set Highway compiled that this processor
// runs (the baseline's two lanes up to AVX-512's eight), each the scalar
// route's bits.
TEST(PathLanes, EveryInstructionSetGivesTheSameBits) {
  const TDoubleDynArray list = Trades(997, 9, -500, 560);
  const TDoubleDynArray returns = Trades(300, 10, -0.05, 0.055);
  TPathRecipe drawn{list, 45, 3000, true, 7};
  TPathRecipe shuffled{list, 45, 3000, false, 7};
  shuffled.Rules = DrawdownAndGoal(25, 4000);
  TPathRecipe everySetting{returns, 45, 1000, true, 7};
  everySetting.BlockSize = 3;
  everySetting.Compounding = true;
  everySetting.SkipChance = 0.25;
  everySetting.StopAtRuin = true;
  everySetting.Rules = DrawdownAndGoal(30, 1300);
  const TPathRecipe* recipes[] = {&drawn, &shuffled, &everySetting};

  // The program picks its target from the processor's flags, without
  // Highway's runtime: the same one Highway's own dispatch picks.
  const std::vector<std::int64_t> supported = hwy::SupportedAndGeneratedTargets();
  ASSERT_FALSE(supported.empty());
  EXPECT_EQ(LaneTarget(), supported.front())
      << hwy::TargetName(LaneTarget()) << " instead of " << hwy::TargetName(supported.front());

  std::vector<std::size_t> groups;
  for (const std::int64_t target : supported) {
    SCOPED_TRACE(hwy::TargetName(target));
    AllowLaneTargets(target);
    EXPECT_EQ(LaneTarget(), target);
    for (const TPathRecipe* recipe : recipes) {
      groups.push_back(LaneGroupSize(*recipe));
      ExpectLanesAsScalar(*recipe);
    }
  }
  AllowLaneTargets(0);
  ASSERT_FALSE(groups.empty());
  // This processor has vectors of two doubles at least.
  EXPECT_GE(*std::max_element(groups.begin(), groups.end()), 4u);
}

}  // namespace
}  // namespace orvel
