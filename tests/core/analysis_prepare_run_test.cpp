// The checks before a run, in their order, with the one reason each gives,
// the plan of what the run will hold, and the check after it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "analysis/PrepareRun.h"

namespace orvel {
namespace {

TDoubleDynArray List(std::size_t count) {
  TDoubleDynArray list(count);
  for (std::size_t i = 0; i < count; ++i) list[i] = i % 3 == 0 ? 125.5 : -40.25;
  return list;
}

TEST(PrepareRun, RefusesWithTheFirstReasonInTheOrderOfTheChecks) {
  struct TCase {
    const char* Why;
    TDoubleDynArray List;
    void (*Spoil)(TSimulationOptions&);
    std::optional<TRiskField> Field;  // a wrong setting, or else
    std::string Problem;              // a part of the message
  };
  const TCase cases[] = {
      {"a block longer than the list, which also shuffles", List(25),
       [](TSimulationOptions& o) { o.Risk.BlockSize = 30; }, TRiskField::BlockSize,
       "must be a whole number from 1 to the number of trades (25); got 30."},
      {"the first wrong setting", List(25),
       [](TSimulationOptions& o) {
         o.Risk.SkipPct = 100;
         o.Risk.ConfidenceLevels = {};
       },
       TRiskField::Skip, "must be a percentage from 0 up to (not including) 100; got 100."},
      {"blocks in a shuffle", List(25), [](TSimulationOptions& o) { o.Risk.BlockSize = 5; },
       TRiskField::BlockSize,
       "applies to draws with replacement only (a shuffle has no blocks): draw with "
       "replacement, or set it to 1."},
      {"automatic blocks in a shuffle", List(27),
       [](TSimulationOptions& o) { o.Risk.AutoBlockSize = true; }, TRiskField::BlockSize,
       "applies to draws with replacement only"},
      {"a ruin balance above the initial balance", List(25),
       [](TSimulationOptions& o) {
         o.InitialBalance = 5000;
         o.Risk.RuinBalance = 6000;
       },
       TRiskField::RuinBalance, "must be at most the initial balance (5000)"},
      {"a goal the initial balance already reaches", List(25),
       [](TSimulationOptions& o) { o.Risk.Goal = 10000; }, TRiskField::Goal,
       "must be above the initial balance (10000)"},
      {"trades too large for the range of doubles", TDoubleDynArray(25, 1e306),
       [](TSimulationOptions&) {}, std::nullopt, "too large to simulate"},
      {"a compounding series that reaches zero names the trade", TDoubleDynArray{50, -150, 10},
       [](TSimulationOptions& o) {
         o.InitialBalance = 100;
         o.Risk.Compounding = true;
       },
       std::nullopt, "before trade 3"},
  };
  for (const TCase& c : cases) {
    TSimulationOptions options;
    c.Spoil(options);
    const TPreparedRun prepared = PrepareRun(c.List, options, {});
    EXPECT_FALSE(prepared.Ready()) << c.Why;
    if (c.Field) {
      ASSERT_TRUE(prepared.WrongSetting.has_value()) << c.Why;
      EXPECT_EQ(prepared.WrongSetting->Field, *c.Field) << c.Why;
      EXPECT_EQ(prepared.WrongSetting->Reason.rfind(c.Problem, 0), 0u)
          << c.Why << ": " << prepared.WrongSetting->Reason;
      EXPECT_TRUE(prepared.Problem.empty()) << c.Why;
    } else {
      EXPECT_FALSE(prepared.WrongSetting.has_value()) << c.Why;
      EXPECT_NE(prepared.Problem.find(c.Problem), std::string::npos)
          << c.Why << ": " << prepared.Problem;
    }
  }
}

TEST(PrepareRun, PlansWhatTheRunWillHold) {
  TSimulationOptions window;
  window.Rounds = 500;
  window.ComputeBands = true;
  const TPreparedRun shown = PrepareRun(List(40), window, {.Charts = true, .Report = true});
  ASSERT_TRUE(shown.Ready()) << shown.Problem;
  EXPECT_EQ(shown.Plan.Rounds, 500);
  EXPECT_EQ(shown.Plan.Trades, 40u);
  EXPECT_TRUE(shown.Plan.KeepPaths);
  EXPECT_TRUE(shown.Plan.DisplaySubsets);
  EXPECT_TRUE(shown.Plan.Charts);
  EXPECT_TRUE(shown.Plan.Report);
  EXPECT_TRUE(shown.Plan.Bands);
  EXPECT_EQ(shown.Plan.BandPaths, 0) << "the bands read the kept paths";

  TSimulationOptions unkept = window;
  unkept.KeepPaths = false;
  unkept.BandPaths = 200;
  const TPreparedRun bandsOnly = PrepareRun(List(40), unkept, {});
  ASSERT_TRUE(bandsOnly.Ready()) << bandsOnly.Problem;
  EXPECT_FALSE(bandsOnly.Plan.KeepPaths);
  EXPECT_FALSE(bandsOnly.Plan.DisplaySubsets) << "no subsets without the paths";
  EXPECT_EQ(bandsOnly.Plan.BandPaths, 200) << "the first paths are held for the bands";
  unkept.ComputeBands = false;
  EXPECT_EQ(PrepareRun(List(40), unkept, {}).Plan.BandPaths, 0);
}

TEST(FinishedRunProblem, RefusesARunWithAStatisticThatIsNoNumber) {
  TSimulationRun run;
  run.Aggregate.MeanEndBalance = 10250;
  EXPECT_EQ(FinishedRunProblem(run), "");
  run.Aggregate.StdEndBalance = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FinishedRunProblem(run),
            "The statistics of this run leave the range of numbers the program can compute "
            "with.");
}

}  // namespace
}  // namespace orvel
