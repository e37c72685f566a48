// The risk figures: time under water, the deepest fall, ruin by level and
// by drawdown, stopping at ruin, the goal, compounding, costs, the
// confidence table and the balance bands, each on paths small enough to
// work out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/TradeTransforms.h"
#include "engine/paths/Aggregate.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/BalanceBands.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "tests/core/engine_reference.h"

namespace orvel {
namespace {

TEST(SummarizePath, TimeUnderWaterAndDeepestFallByHand) {
  struct TCase {
    const char* Why;
    std::vector<double> Path;
    std::int32_t UnderWater;
    double DeepestFall;
    std::int32_t Recovery;  // steps from the deepest fall's low back to its peak
  };
  const TCase cases[] = {
      {"two single steps under water", {100, 110, 105, 120, 90}, 1, 25, -1},
      {"the first fall is the deepest in percent", {100, 50, 60, 200, 150}, 2, 50, 2},
      {"a path that never falls", {100, 110, 110, 120}, 0, 0, 0},
      {"a run still open at the end counts", {100, 90, 80, 70}, 3, 30, -1},
      {"an equal step under water stays under water", {100, 90, 90, 95, 100, 99}, 3, 10, 3},
      {"a single point", {100}, 0, 0, 0},
      {"a lower low under the same peak counts from there", {100, 80, 90, 70, 100}, 3, 30, 1},
      {"a later, deeper fall replaces a recovered one", {100, 90, 100, 50, 60, 100}, 2, 50, 2},
      {"back above the peak, not only level with it", {100, 60, 130}, 1, 40, 1},
  };
  for (const TCase& c : cases) {
    const TMC_Summary s = SummarizePath(c.Path);
    EXPECT_EQ(s.MaxDDDuration, c.UnderWater) << c.Why;
    EXPECT_DOUBLE_EQ(s.DeepestFallPct, c.DeepestFall) << c.Why;
    EXPECT_EQ(s.DeepestFallRecovery, c.Recovery) << c.Why;
  }
}

TEST(SummarizePath, RuinLevelDrawdownAndGoalByHand) {
  struct TCase {
    const char* Why;
    std::vector<double> Path;
    TPathRules Rules;
    bool Ruined;
    bool Goal;
  };
  TPathRules level50;
  level50.RuinBalance = 50;
  TPathRules fall30;
  fall30.RuinDrawdownPct = 30;
  TPathRules goal150 = level50;
  goal150.Goal = 150;
  const TCase cases[] = {
      {"below the level", {100, 60, 49, 120}, level50, true, false},
      {"exactly at the level is not ruin", {100, 60, 50, 120}, level50, false, false},
      {"a fall of exactly 30 % from the peak", {100, 200, 140, 210}, fall30, true, false},
      {"a fall just short of 30 %", {100, 200, 141, 210}, fall30, false, false},
      {"the peak before the fall, not the start", {100, 50, 60}, fall30, true, false},
      {"the goal reached before ruin", {100, 150, 40}, goal150, true, true},
      {"the goal reached only after ruin", {100, 40, 150}, goal150, true, false},
      {"the goal at the start", {150, 40}, goal150, true, true},
      {"the goal missed", {100, 149, 60}, goal150, false, false},
      // (0 - 0) * 100 >= 30 * 0: the start is held to the rule as every
      // later point is, so the results agree with where a stop would hold.
      {"a start of 0 falls 0 % from a peak of 0", {0, 10, 20}, fall30, true, false},
  };
  for (const TCase& c : cases) {
    const TMC_Summary s = SummarizePath(c.Path, c.Rules);
    EXPECT_EQ(!s.NoRuin, c.Ruined) << c.Why;
    EXPECT_EQ(s.ReachedGoal, c.Goal) << c.Why;
    EXPECT_EQ(FirstRuin(c.Path, c.Rules) >= 0, c.Ruined) << c.Why << ": the stored-path check";
  }
}

// The default rules are the first ones exactly, and the general route gives
// the same figures as the plain one whatever the rules leave unchanged.
TEST(SummarizePath, DefaultRulesGiveTheFirstRecord) {
  TRandom rng(TRandom::FixedSeed(3));
  TDoubleDynArray list;
  for (int i = 0; i < 300; ++i) list.push_back(rng.NextReal() * 200 - 97);
  const TDouble2DArray paths = GeneratePaths(list, 50, 1000, true, rng);
  TPathRules generalButSame;
  generalButSame.Goal = 1e12;  // never reached: takes the general route
  for (const TDoubleDynArray& row : paths) {
    const TMC_Summary plain = SummarizePath(row);
    const TMC_Summary byDefault = SummarizePath(row, TPathRules{});
    const TMC_Summary general = SummarizePath(row, generalButSame);
    for (const TMC_Summary* s : {&byDefault, &general}) {
      EXPECT_EQ(s->EndBalance, plain.EndBalance);
      EXPECT_EQ(s->MaxDD, plain.MaxDD);
      EXPECT_EQ(s->AvgDD, plain.AvgDD);
      EXPECT_EQ(s->NoRuin, plain.NoRuin);
      EXPECT_EQ(s->MaxConsecLoss, plain.MaxConsecLoss);
      EXPECT_EQ(s->MaxDDDuration, plain.MaxDDDuration);
      EXPECT_EQ(s->DeepestFallPct, plain.DeepestFallPct);
      EXPECT_EQ(s->DeepestFallRecovery, plain.DeepestFallRecovery);
    }
  }
}

TEST(StopAtRuin, HoldsTheRuinedBalanceToTheEnd) {
  TPathRules level50;
  level50.RuinBalance = 50;
  std::vector<double> path = {100, 60, 40, 80, 120};
  StopAtRuin(path, level50);
  EXPECT_EQ(path, (std::vector<double>{100, 60, 40, 40, 40}));

  std::vector<double> safe = {100, 60, 55, 80};
  StopAtRuin(safe, level50);
  EXPECT_EQ(safe, (std::vector<double>{100, 60, 55, 80})) << "a path never ruined is kept";
}

// Compounding the original series' own returns from the initial balance
// gives back its balances.
TEST(CompoundingReturns, CompoundTheOriginalSeriesBackToItsBalances) {
  const TDoubleDynArray list = {100, -50, 25.5, -200, 300};
  std::string problem;
  const TDoubleDynArray returns = CompoundingReturns(list, 1000, problem);
  ASSERT_EQ(returns.size(), list.size()) << problem;
  EXPECT_DOUBLE_EQ(returns[0], 0.1);
  EXPECT_DOUBLE_EQ(returns[1], -50.0 / 1100);
  double compounded = 1000, added = 1000;
  for (std::size_t i = 0; i < list.size(); ++i) {
    compounded *= 1 + returns[i];
    added += list[i];
    EXPECT_NEAR(compounded, added, 1e-9) << "after trade " << i + 1;
  }
}

TEST(CompoundingReturns, RefusesASeriesThatReachesZero) {
  std::string problem;
  EXPECT_TRUE(CompoundingReturns(TDoubleDynArray{50, -150, 10}, 100, problem).empty());
  EXPECT_NE(problem.find("before trade 3"), std::string::npos) << problem;
}

TEST(AutoBlockSize, IsTheCubeRootRoundedUp) {
  const std::pair<std::size_t, std::int32_t> cases[] = {{1, 1},  {8, 2},   {9, 3},     {27, 3},
                                                        {28, 4}, {360, 8}, {1000, 10}, {1001, 11}};
  for (const auto& [trades, block] : cases) EXPECT_EQ(AutoBlockSize(trades), block) << trades;
}

TEST(CheckRiskFields, NamesTheFieldOfEachWrongValue) {
  struct TCase {
    TRiskField Field;
    void (*Spoil)(TRiskSettings&);
  };
  const TCase cases[] = {
      {TRiskField::RuinDrawdown, [](TRiskSettings& s) { s.RuinDrawdownPct = 0; }},
      {TRiskField::RuinDrawdown, [](TRiskSettings& s) { s.RuinDrawdownPct = 100.5; }},
      {TRiskField::BlockSize, [](TRiskSettings& s) { s.BlockSize = 0; }},
      {TRiskField::BlockSize, [](TRiskSettings& s) { s.BlockSize = 41; }},
      {TRiskField::Skip, [](TRiskSettings& s) { s.SkipPct = 100; }},
      {TRiskField::Skip, [](TRiskSettings& s) { s.SkipPct = -1; }},
      {TRiskField::Cost,
       [](TRiskSettings& s) { s.Cost = std::numeric_limits<double>::infinity(); }},
      {TRiskField::Confidence,
       [](TRiskSettings& s) {
         s.ConfidenceLevels = {50, 100};
       }},
      {TRiskField::Confidence, [](TRiskSettings& s) { s.ConfidenceLevels = {0}; }},
  };
  EXPECT_TRUE(CheckRiskFields(TRiskSettings{}, 40).empty());
  for (const TCase& c : cases) {
    TRiskSettings settings;
    c.Spoil(settings);
    const std::vector<TRiskProblem> problems = CheckRiskFields(settings, 40);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Field, c.Field) << problems[0].Reason;
  }
  TRiskSettings fullRuin;
  fullRuin.RuinDrawdownPct = 100;
  fullRuin.BlockSize = 40;
  EXPECT_TRUE(CheckRiskFields(fullRuin, 40).empty())
      << "100 % and a block of the whole list are fine";
}

// A ruin level above the initial balance ruins every path at point 0, a
// goal at or below it is reached there: such a run answers nothing. A ruin
// level equal to it asks how often a path ever loses money.
TEST(CheckRiskFields, RefusesARuinLevelOrGoalThatPointZeroAlreadyDecides) {
  struct TCase {
    double Initial;
    double Ruin;
    std::optional<double> Goal;
    std::optional<TRiskField> Refused;
  };
  const TCase cases[] = {
      {10000, 0, std::nullopt, std::nullopt},
      {10000, 9000, 12000, std::nullopt},
      {10000, 10000, std::nullopt, std::nullopt},  // any loss at all is ruin
      {10000, 10000.01, std::nullopt, TRiskField::RuinBalance},
      {10000, 15000, 20000, TRiskField::RuinBalance},
      {10000, 0, 10000.01, std::nullopt},
      {10000, 0, 10000, TRiskField::Goal},  // reached at once
      {10000, 0, 5000, TRiskField::Goal},
      {10000, -500, -100, TRiskField::Goal},
      {-100, 0, 50, std::nullopt},  // the first rule stands whatever the balance
      {-100, -50, std::nullopt, TRiskField::RuinBalance},
  };
  for (const TCase& c : cases) {
    TRiskSettings settings;
    settings.RuinBalance = c.Ruin;
    settings.Goal = c.Goal;
    const std::vector<TRiskProblem> problems = CheckRiskFields(settings, 40, c.Initial);
    const std::string what = "initial " + std::to_string(c.Initial) + ", ruin " +
                             std::to_string(c.Ruin) + ", goal " +
                             (c.Goal ? std::to_string(*c.Goal) : "none");
    if (!c.Refused) {
      EXPECT_TRUE(problems.empty()) << what << ": " << problems.front().Reason;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << what;
    EXPECT_EQ(problems[0].Field, *c.Refused) << what;
    EXPECT_TRUE(CheckRiskFields(settings, 40).empty())
        << what << ": without a balance the check waits for the run";
  }
  TRiskSettings settings;
  settings.RuinBalance = 12000;
  settings.Goal = 9000;
  const std::vector<TRiskProblem> problems = CheckRiskFields(settings, 40, 10000);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Reason,
            "must be at most the initial balance (10000): every path would start below it, "
            "ruined before its first trade; got 12000.");
  EXPECT_EQ(problems[1].Reason,
            "must be above the initial balance (10000): every path would start at or above it, "
            "at its goal before its first trade; got 9000.");
}

// The settings dialog shows every wrong field at once, beside the field,
// and may check before any list is loaded.
TEST(CheckRiskFields, ReportsEveryWrongFieldInOrderWithItsReason) {
  TRiskSettings settings;
  settings.RuinDrawdownPct = 150;
  settings.SkipPct = 100;
  settings.ConfidenceLevels = {50, 0, 100};
  const std::vector<TRiskProblem> problems = CheckRiskFields(settings, 40);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].Field, TRiskField::RuinDrawdown);
  EXPECT_EQ(problems[0].Reason, "must be a percentage above 0 and at most 100; got 150.");
  EXPECT_EQ(problems[1].Field, TRiskField::Skip);
  EXPECT_EQ(problems[2].Field, TRiskField::Confidence);
  EXPECT_EQ(problems[2].Reason, "levels must each lie strictly between 0 and 100; got 0.")
      << "one reason a field, the first wrong level";
}

TEST(CheckRiskFields, BoundsTheBlockSizeByTheListOnlyOnceThereIsOne) {
  TRiskSettings big;
  big.BlockSize = 500;
  EXPECT_TRUE(CheckRiskFields(big, std::nullopt).empty()) << "no list yet: any size from 1";
  ASSERT_EQ(CheckRiskFields(big, 40).size(), 1u);
  EXPECT_EQ(CheckRiskFields(big, 40)[0].Reason,
            "must be a whole number from 1 to the number of trades (40); got 500.");
  TRiskSettings none;
  none.BlockSize = 0;
  ASSERT_EQ(CheckRiskFields(none, std::nullopt).size(), 1u);
  EXPECT_EQ(CheckRiskFields(none, std::nullopt)[0].Reason,
            "must be a whole number of at least 1; got 0.");
  TRiskSettings automatic = none;
  automatic.AutoBlockSize = true;
  EXPECT_TRUE(CheckRiskFields(automatic, 40).empty()) << "an automatic size ignores the number";
}

TEST(AggregateRisk, ConfidenceTableUsesThePercentileRuleOfTheAggregate) {
  TRandom rng(TRandom::FixedSeed(11));
  TDoubleDynArray list;
  for (int i = 0; i < 200; ++i) list.push_back(rng.NextReal() * 200 - 95);
  const TDouble2DArray paths = GeneratePaths(list, 500, 10000, true, rng);
  const TMC_SummaryArray summaries = ComputeSummaries(paths);
  const TMC_Aggregate aggregate = AggregateSummaries(summaries);
  TRiskSettings settings;
  const TRiskAggregate risk = AggregateRisk(summaries, settings, list.size());

  ASSERT_EQ(risk.Confidence.size(), 5u);
  const TConfidenceRow& at95 = risk.Confidence[3];
  const TConfidenceRow& at99 = risk.Confidence[4];
  EXPECT_EQ(at95.Level, 95);
  EXPECT_EQ(at95.MaxDD, aggregate.DD95);
  EXPECT_EQ(at99.MaxDD, aggregate.DD99);
  const TConfidenceRow& at50 = risk.Confidence[0];
  EXPECT_EQ(at50.EndBalance, aggregate.MedianEndBalance) << "an even count: the mean of the middle";
  EXPECT_DOUBLE_EQ(at95.NetProfit, at95.EndBalance - 10000);
  EXPECT_DOUBLE_EQ(at95.ReturnPercent, (at95.EndBalance - 10000) / 100);
  // Higher confidence: a lower end balance to reach, a larger drawdown to allow.
  for (std::size_t i = 1; i < risk.Confidence.size(); ++i) {
    EXPECT_LE(risk.Confidence[i].EndBalance, risk.Confidence[i - 1].EndBalance);
    EXPECT_GE(risk.Confidence[i].MaxDD, risk.Confidence[i - 1].MaxDD);
    EXPECT_GE(risk.Confidence[i].LongestDDTrades, risk.Confidence[i - 1].LongestDDTrades);
  }
}

TEST(AggregateRisk, RanksTheOriginalSeriesAndCountsGoals) {
  // Four paths from 100; the original series (the last) ends at 120 and
  // never falls.
  const TDouble2DArray paths = {
      {100, 90, 130},   // ends 130, DD 10
      {100, 80, 110},   // ends 110, DD 20
      {100, 150, 100},  // ends 100, DD 50
      {100, 110, 120},  // the original: ends 120, DD 0
  };
  TRiskSettings settings;
  settings.Goal = 125;
  const TMC_SummaryArray summaries = ComputeSummaries(paths, settings.PathRules());
  const TRiskAggregate risk = AggregateRisk(summaries, settings, 2);
  EXPECT_EQ(risk.OriginalEndRank, 50) << "two of four paths end below 120";
  EXPECT_EQ(risk.OriginalMaxDDRank, 0) << "no path has a drawdown below 0";
  EXPECT_EQ(risk.OriginalMaxDDBelowOthers, 75);
  ASSERT_TRUE(risk.ProbGoal.has_value());
  EXPECT_EQ(*risk.ProbGoal, 50) << "130 and 150 reach 125";
  EXPECT_EQ(risk.MaxDDDuration, 1);
  EXPECT_EQ(risk.AvgDDDuration, 0.75);
}

// With trades in whole units every balance up to 2^53 is exact, so a path's
// standing against the original series is a strict comparison, counted
// here path by path; rounding ties do not arise. At 10^13 a tie as wide as
// a billionth of the balance (10,000) would call most paths level.
TEST(AggregateRisk, RanksTheOriginalSeriesAlikeAtAnyBalance) {
  TDoubleDynArray list;
  for (int i = 0; i < 120; ++i) list.push_back((i % 3 == 0 ? -1 : 1) * (5 + (i * 13) % 90));
  for (const double initial : {1e4, 1e13}) {
    TSimulationOptions options;
    options.Rounds = 400;
    options.InitialBalance = initial;
    options.WithReplacement = true;
    options.KeepPaths = false;
    TRandom rng(TRandom::FixedSeed(8));
    const TSimulationRun run = Simulate(list, options, rng);
    const TMC_Summary& original = run.Summaries.back();
    int endBelow = 0, ddBelow = 0, ddAbove = 0;
    for (const TMC_Summary& s : run.Summaries) {
      endBelow += s.EndBalance < original.EndBalance;
      ddBelow += s.MaxDD < original.MaxDD;
      ddAbove += s.MaxDD > original.MaxDD;
    }
    const double paths = static_cast<double>(run.Summaries.size());
    EXPECT_DOUBLE_EQ(run.Risk.OriginalEndRank, endBelow * 100 / paths) << initial;
    EXPECT_DOUBLE_EQ(run.Risk.OriginalMaxDDRank, ddBelow * 100 / paths) << initial;
    EXPECT_DOUBLE_EQ(run.Risk.OriginalMaxDDBelowOthers, ddAbove * 100 / paths) << initial;
    EXPECT_GT(endBelow, 0) << "the case must have paths on both sides";
    EXPECT_GT(ddAbove, 0) << "the case must have paths on both sides";
  }
}

// Paths of three points from 100, each max drawdown worked out by hand
// (the deepest fall below the peak so far); the median by the Percentile
// rule: the middle one of an odd count, halfway between the middle two of
// an even count. The means differ, so a mean would not pass.
TEST(AggregateRisk, MedianMaxDDIsTheMiddleOfThePathsMaxDrawdowns) {
  struct TCase {
    const char* Why;
    TDouble2DArray Paths;
    double Median;
  };
  const TCase cases[] = {
      {"an odd count: 0, 10, 25, 30, 70 (mean 27)",
       {{100, 70, 120}, {100, 120, 110}, {100, 105, 80}, {100, 130, 60}, {100, 110, 115}},
       25},
      {"an even count: 0, 10, 20, 50 (mean 20)",
       {{100, 90, 130}, {100, 80, 110}, {100, 150, 100}, {100, 110, 120}},
       15},
      {"one path", {{100, 60, 80}}, 40},
  };
  for (const TCase& c : cases) {
    const TRiskSettings settings;
    const TRiskAggregate risk =
        AggregateRisk(ComputeSummaries(c.Paths, settings.PathRules()), settings, 2);
    EXPECT_DOUBLE_EQ(risk.MedianMaxDD, c.Median) << c.Why;
  }
}

// Every shuffle of the history ends where the history ends; sums taken in
// another order differ only in their last bits, which must not rank.
TEST(AggregateRisk, AShuffleRunEndsLevelWithTheHistory) {
  TRandom rng(TRandom::FixedSeed(5));
  TDoubleDynArray list;
  for (int i = 0; i < 300; ++i) list.push_back(rng.NextReal() * 200.37 - 95.11);
  TSimulationOptions options;
  options.Rounds = 200;
  options.InitialBalance = 1e9 / 3;
  const TSimulationRun run = Simulate(list, options, rng);
  EXPECT_EQ(run.Risk.OriginalEndRank, 0) << "no shuffle ends below the history";
  EXPECT_TRUE(run.Risk.AllEndLevelWithOriginal);
  options.WithReplacement = true;
  EXPECT_FALSE(Simulate(list, options, rng).Risk.AllEndLevelWithOriginal) << "draws spread";
}

TEST(ComputeBalanceBands, AgreeWithSortingEveryColumn) {
  for (const std::int32_t rounds : {1, 2, 7, 100, 101}) {
    TRandom rng(TRandom::FixedSeed(rounds));
    TDoubleDynArray list;
    for (int i = 0; i < 30; ++i) list.push_back(rng.NextReal() * 20 - 9);
    const TDouble2DArray paths = GeneratePaths(list, rounds, 500, true, rng);
    const TBalanceBands bands = ComputeBalanceBands(paths);
    ASSERT_EQ(bands.P50.size(), 31u);
    EXPECT_EQ(bands.PathCount, static_cast<std::size_t>(rounds));
    for (std::size_t j = 0; j < 31; ++j) {
      std::vector<double> column;
      for (const TDoubleDynArray& row : paths) column.push_back(row[j]);
      std::sort(column.begin(), column.end());
      const auto high = static_cast<std::int32_t>(column.size()) - 1;
      EXPECT_EQ(bands.P5[j], Percentile(column, high, 5)) << rounds << " paths, point " << j;
      EXPECT_EQ(bands.P25[j], Percentile(column, high, 25));
      EXPECT_EQ(bands.P50[j], Percentile(column, high, 50));
      EXPECT_EQ(bands.P75[j], Percentile(column, high, 75));
      EXPECT_EQ(bands.P95[j], Percentile(column, high, 95));
    }
  }
}

// The bands take each point's order statistics from the point before, in
// stretches spread over the cores; whatever the paths look like, they must
// still be exactly the percentiles of the sorted column.
TEST(ComputeBalanceBands, AgreeWithSortingEveryColumnWhateverThePathsLookLike) {
  struct TCase {
    const char* Why;
    std::int32_t Rounds;
    bool WithReplacement;
    double Balance;
    TDoubleDynArray (*Trades)(TRandom&);
    bool StopAtRuin = false;
  };
  const auto ordinary = [](TRandom& rng) {
    TDoubleDynArray list(2600);
    for (double& t : list) t = rng.NextReal() * 200 - 97;
    return list;
  };
  const auto outliers = [](TRandom& rng) {
    TDoubleDynArray list(2600);
    for (double& t : list) t = rng.NextInt(100) == 0 ? 1e6 : rng.NextReal() * 2 - 1;
    return list;
  };
  const auto whole = [](TRandom& rng) {
    TDoubleDynArray list(2600);
    for (double& t : list) t = static_cast<double>(rng.NextInt(3)) - 1;  // many equal balances
    return list;
  };
  const auto same = [](TRandom&) { return TDoubleDynArray(1300, 2.5); };
  const auto tiny = [](TRandom& rng) {
    TDoubleDynArray list(2600);
    for (double& t : list) t = (rng.NextReal() - 0.5) * 1e-3;
    return list;
  };
  const auto losing = [](TRandom& rng) {
    TDoubleDynArray list(2600);
    for (double& t : list) t = rng.NextReal() * 20 - 12;
    return list;
  };
  const TCase cases[] = {
      {"paths drawn with replacement", 301, true, 10000, ordinary},
      {"shuffled paths, which meet again at the end", 300, false, 10000, ordinary},
      {"rare huge trades among small ones", 200, true, 100, outliers},
      {"whole-number steps: many equal balances", 250, true, 50, whole},
      {"every trade the same: every path the same", 40, true, 10, same},
      {"tiny steps on a huge balance", 150, true, 1e12, tiny},
      {"paths below zero, stopped at ruin", 220, true, 500, losing, true},
      {"a single path", 1, true, 100, ordinary},
      {"two paths", 2, false, 100, ordinary},
  };
  for (const TCase& c : cases) {
    TRandom rng(TRandom::FixedSeed(5));
    const TDoubleDynArray list = c.Trades(rng);
    TDouble2DArray paths = GeneratePaths(list, c.Rounds, c.Balance, c.WithReplacement, rng);
    if (c.StopAtRuin)
      for (TDoubleDynArray& row : paths) StopAtRuin(row, TPathRules{});
    const TBalanceBands bands = ComputeBalanceBands(paths);
    ASSERT_EQ(bands.P50.size(), list.size() + 1) << c.Why;
    std::size_t wrong = 0;
    std::vector<double> column(paths.size());
    for (std::size_t j = 0; j <= list.size(); ++j) {
      for (std::size_t i = 0; i < paths.size(); ++i) column[i] = paths[i][j];
      std::sort(column.begin(), column.end());
      const auto high = static_cast<std::int32_t>(column.size()) - 1;
      const double expected[5] = {Percentile(column, high, 5), Percentile(column, high, 25),
                                  Percentile(column, high, 50), Percentile(column, high, 75),
                                  Percentile(column, high, 95)};
      const double found[5] = {bands.P5[j], bands.P25[j], bands.P50[j], bands.P75[j], bands.P95[j]};
      for (int q = 0; q < 5; ++q) {
        if (found[q] == expected[q]) continue;
        if (++wrong <= 3)
          ADD_FAILURE() << c.Why << ": band " << q << " at point " << j << " is " << found[q]
                        << ", the sorted column gives " << expected[q];
      }
    }
    EXPECT_EQ(wrong, 0u) << c.Why << ": band values that differ from the sorted columns";
  }
}

// Simulate works the bands out beside the summaries; the run is the same
// as without them, and the generator is left where it was.
TEST(Simulate, BandsAskedForAreThoseOfItsPathsAndChangeNothingElse) {
  TRandom trades(TRandom::FixedSeed(4));
  TDoubleDynArray list;
  for (int i = 0; i < 400; ++i) list.push_back(trades.NextReal() * 200 - 95);
  TSimulationOptions options;
  options.Rounds = 300;
  options.WithReplacement = true;
  TSimulationOptions withBands = options;
  withBands.ComputeBands = true;
  TRandom plainRng(TRandom::FixedSeed(9)), bandsRng(TRandom::FixedSeed(9));
  const TSimulationRun plain = Simulate(list, options, plainRng);
  const TSimulationRun run = Simulate(list, withBands, bandsRng);

  EXPECT_TRUE(plain.Bands.P50.empty()) << "bands nobody asked for";
  const TBalanceBands expected = ComputeBalanceBands(*run.Paths);
  EXPECT_EQ(run.Bands.P5, expected.P5);
  EXPECT_EQ(run.Bands.P50, expected.P50);
  EXPECT_EQ(run.Bands.P95, expected.P95);
  EXPECT_EQ(run.Bands.PathCount, 300u);
  EXPECT_EQ(*run.Paths, *plain.Paths);
  EXPECT_EQ(run.Subsets.Paths30, plain.Subsets.Paths30);
  EXPECT_EQ(run.Aggregate.MeanEndBalance, plain.Aggregate.MeanEndBalance);
  EXPECT_EQ(run.Aggregate.DD99, plain.Aggregate.DD99);
  EXPECT_EQ(run.Risk.AvgDDDuration, plain.Risk.AvgDDDuration);
  EXPECT_EQ(bandsRng.NextReal(), plainRng.NextReal()) << "the path colours would differ";
}

TEST(ComputeBalanceBands, TakeOnlyTheFirstPathsWhenAskedTo) {
  const TDouble2DArray paths = {{1, 2}, {1, 4}, {1, 100}};
  const TBalanceBands bands = ComputeBalanceBands(paths, 2);
  EXPECT_EQ(bands.PathCount, 2u);
  EXPECT_EQ(bands.P50[1], 3);
}

}  // namespace
}  // namespace orvel
