// Required capital against a search: each path replayed from its stored
// points at a trial start, the ruin rules applied point by point, and the
// smallest start found by bisection over whole cents; then the run itself
// again at that start and a cent below. Under percent risk, the largest
// percent of the fraction curve, and the run again at it and at the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/common/Random.h"
#include "engine/common/TradeTransforms.h"
#include "engine/paths/Simulation.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/sizing/Sizing.h"

namespace orvel {
namespace {

// Whether the path `points` (from its own start) ruins under `rules` when
// every balance moves to start at `start`.
bool RuinedFrom(const TDoubleDynArray& points, double start, const TPathRules& rules) {
  double peak = start;
  for (const double point : points) {
    const double b = point - points.front() + start;
    peak = std::max(peak, b);
    if (b < rules.RuinBalance) return true;
    if (rules.RuinDrawdownPct && (peak - b) * 100 >= *rules.RuinDrawdownPct * peak) return true;
  }
  return false;
}

std::size_t RuinedCount(const TDouble2DArray& paths, double start, const TPathRules& rules) {
  std::size_t ruined = 0;
  for (const TDoubleDynArray& path : paths) ruined += RuinedFrom(path, start, rules) ? 1 : 0;
  return ruined;
}

// The smallest start in whole cents with at most `allowed` paths ruined.
double SearchedStart(const TDouble2DArray& paths, std::size_t allowed, const TPathRules& rules) {
  std::int64_t low = 1, high = 100'000'000;  // cents
  while (low < high) {
    const std::int64_t mid = (low + high) / 2;
    if (RuinedCount(paths, static_cast<double>(mid) / 100, rules) <= allowed)
      high = mid;
    else
      low = mid + 1;
  }
  return static_cast<double>(low) / 100;
}

TEST(RequiredCapital, IsTheSmallestStartASearchFindsAndTheRunConfirms) {
  // Whole amounts: every balance is exact, from any start in cents.
  const TDoubleDynArray list = {120, -80, 45, -150, 60, 95, -40, -110, 200, -30, 75, -90};
  TPathRules level;
  level.RuinBalance = 500;
  TPathRules fall;
  fall.RuinDrawdownPct = 25;
  TPathRules both = fall;
  both.RuinBalance = 300;
  const std::vector<double> percents = {0, 1, 5, 10, 50};
  for (const TPathRules& rules : {TPathRules{}, level, fall, both}) {
    for (const bool replacement : {true, false}) {
      TSimulationOptions options;
      options.Rounds = 200;
      options.InitialBalance = 1000;
      options.WithReplacement = replacement;
      options.Risk.RuinBalance = rules.RuinBalance;
      options.Risk.RuinDrawdownPct = rules.RuinDrawdownPct;
      TRandom rng(TRandom::FixedSeed(9));
      const TSimulationRun run = Simulate(list, options, rng);
      const std::vector<TRequiredCapital> capital = RequiredCapital(run.Summaries, rules, percents);
      ASSERT_EQ(capital.size(), percents.size());
      EXPECT_GT(capital.front().Balance, 100) << "every path of these trades dips";
      for (const TRequiredCapital& c : capital) {
        const auto allowed = static_cast<std::size_t>(200 * c.RuinProbability / 100);
        const std::string name = std::string(replacement ? "replacement" : "shuffle") +
                                 ", ruin below " + std::to_string(rules.RuinBalance) + ", p " +
                                 std::to_string(c.RuinProbability);
        EXPECT_DOUBLE_EQ(c.Balance, SearchedStart(*run.Paths, allowed, rules)) << name;

        // The run again, same seed, from that start and from a cent less.
        for (const double start : {c.Balance, c.Balance - 0.01}) {
          if (start <= 0) continue;
          TSimulationOptions again = options;
          again.InitialBalance = start;
          if (rules.RuinBalance > start) continue;  // a level above the start is refused
          TRandom same(TRandom::FixedSeed(9));
          const TSimulationRun rerun = Simulate(list, again, same);
          const double ruined = rerun.Aggregate.ProbRuin * 200 / 100;
          if (start == c.Balance)
            EXPECT_LE(std::lround(ruined), static_cast<long>(allowed)) << name;
          else
            EXPECT_GT(std::lround(ruined), static_cast<long>(allowed)) << name << ", a cent less";
        }
      }
    }
  }
}

// The promise as a property: on random lists in cents, seeds, levels p and
// both draws, under every ruin rule (a level, a drawdown, both, with and
// without stopping at ruin, a sizing, missed trades and blocks now and
// then), the answer of the command line's route (Simulate, then
// SizingAnswersOf) is checked by the run itself from the answer and from
// a cent less, on the same seed: at the answer at most p % of the paths
// are ruined, as the run reports its share, and a cent less more are.
// Trades in cents put many lowest balances right on the level, where the
// rounding of balances added up from another start decides.
TEST(RequiredCapital, ARunAtTheAnswerRuinsAtMostPAndACentLessMore) {
  const double levels[] = {0, 1, 2.5, 5, 7, 10, 20, 33.3};
  const double ruinLevels[] = {0, 250, 1000.5};
  const double drawdowns[] = {10, 25, 33.3, 50};
  std::size_t checked = 0;
  for (std::uint64_t listSeed = 1; listSeed <= 40; ++listSeed) {
    std::mt19937_64 random(listSeed);
    const auto uniform = [&](std::int64_t low, std::int64_t high) {
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    TDoubleDynArray list(static_cast<std::size_t>(uniform(20, 120)));
    const std::int64_t lean = uniform(-1500, 2500);
    for (double& trade : list) trade = static_cast<double>(uniform(-9000, 9000) + lean) / 100;
    for (int rule = 0; rule < 4; ++rule) {
      for (const bool replacement : {false, true}) {
        TSimulationOptions options;
        options.Rounds = static_cast<std::int32_t>(uniform(40, 160));
        options.InitialBalance = 10000;
        options.WithReplacement = replacement;
        options.KeepPaths = false;
        options.SelectDisplaySubsets = false;
        TRiskSettings& risk = options.Risk;
        if (rule == 1 || rule == 3) risk.RuinBalance = ruinLevels[uniform(0, 2)];
        if (rule >= 2) risk.RuinDrawdownPct = drawdowns[uniform(0, 3)];
        risk.StopAtRuin = uniform(0, 2) == 0;
        if (uniform(0, 4) == 0) risk.SkipPct = 10;
        if (replacement && uniform(0, 4) == 0) risk.BlockSize = 3;
        if (uniform(0, 4) == 0) {
          risk.Sizing.Mode = TSizingMode::FixedRisk;
          risk.Sizing.Amount = 37;
          options.Sizing = PlanSizing(risk.Sizing, ApplyCost(list, risk.Cost), {}).Plan;
        }
        const double p = levels[uniform(0, 7)];
        risk.RequiredCapital = {p};
        const std::uint64_t seed = random();
        const std::string name = "list " + std::to_string(listSeed) + ", " +
                                 std::to_string(list.size()) + " trades, rule " +
                                 std::to_string(rule) + (replacement ? ", replacement" : "") +
                                 (risk.StopAtRuin ? ", stop at ruin" : "") + ", " +
                                 std::to_string(options.Rounds) + " paths, p " + std::to_string(p);

        TRandom rng(TRandom::FixedSeed(seed));
        const TSimulationRun run = Simulate(list, options, rng);
        const TSizingAnswers answers = SizingAnswersOf(list, options, run, std::nullopt);
        ASSERT_EQ(answers.Capital.size(), 1u) << name;
        const double answer = answers.Capital.front().Balance;
        EXPECT_EQ(answer, std::round(answer * 100) / 100) << name << ": not a whole cent";

        const auto ruinedShare = [&](double start) {
          TSimulationOptions again = options;
          again.InitialBalance = start;
          TRandom same(TRandom::FixedSeed(seed));
          return Simulate(list, again, same).Aggregate.ProbRuin;
        };
        EXPECT_LE(ruinedShare(answer), p) << name << ", from " << answer;
        const double centLess = std::round(answer * 100 - 1) / 100;
        if (centLess > 0) {
          EXPECT_GT(ruinedShare(centLess), p) << name << ", from a cent less, " << centLess;
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 40u * 8);
}

// At most p % of N paths, as a run reports its share (a count times 100 /
// N): worked by hand, where N * p / 100 in floating point lands beside the
// whole number.
TEST(AllowedRuined, IsTheLargestCountWhoseShareIsAtMostP) {
  struct {
    std::size_t N;
    double P;
    std::size_t Allowed;
  } const cases[] = {
      {400, 5, 20},  {300, 7, 21},  {200, 0, 0},     {333, 33.3, 110}, {10000, 0.29, 29},
      {150, 2.5, 3}, {7, 50, 3},    {1000, 1.1, 11}, {100, 0.57, 0},   {100, 57, 57},
      {1, 99.9, 0},  {3, 33.33, 0}, {3, 33.34, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllowedRuined(c.N, c.P), c.Allowed) << c.N << " paths, p " << c.P;
    EXPECT_LE(static_cast<double>(c.Allowed) * 100 / static_cast<double>(c.N), c.P);
  }
}

TEST(SurvivingStart, ByHand) {
  TMC_Summary s;
  s.StartBalance = 1000;
  s.MinBalance = 700;  // a dip of 300
  // Below zero is ruin: 300 keeps the lowest balance at exactly 0.
  EXPECT_EQ(SurvivingStart(s, TPathRules{}), 300);
  TPathRules level;
  level.RuinBalance = 250;
  EXPECT_EQ(SurvivingStart(s, level), 550);
  // A start of exactly 812.5 is ruined by the drawdown: the next cent.
  TPathRules fall;
  fall.RuinDrawdownPct = 20;
  s.DrawdownRuinStart = 812.5;
  EXPECT_DOUBLE_EQ(SurvivingStart(s, fall), 812.51);
  // A path that never dips survives any start: one cent.
  s.MinBalance = 1000;
  EXPECT_EQ(SurvivingStart(s, TPathRules{}), 0.01);
}

// Under percent risk the start scales out: the answer is the largest
// percent of the fraction curve up to which no point ruins more than p %.
TEST(RequiredPercentRisk, StopsAtTheFirstPointOverP) {
  TFractionCurve curve;
  const double ruin[] = {0, 0.5, 6, 2, 12};
  for (int i = 0; i < 5; ++i)
    curve.Points.push_back({.Percent = i + 1.0, .ProbRuin = ruin[i], .ProbGoal = std::nullopt});
  const std::vector<TRequiredCapital> answers = RequiredPercentRisk(curve, {{0, 0.5, 5, 20}});
  // At 5 %, the fourth point dips back under p after the third went over:
  // not offered.
  const std::optional<double> expected[] = {1.0, 2.0, 2.0, 5.0};
  // At 20 % no point ruins more: the answer is the curve's end, or more.
  const bool atEnd[] = {false, false, false, true};
  ASSERT_EQ(answers.size(), 4u);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].OfPercentRisk);
    EXPECT_EQ(answers[i].LargestPercent, expected[i]) << answers[i].RuinProbability;
    EXPECT_EQ(answers[i].AtCurveEnd, atEnd[i]) << answers[i].RuinProbability;
  }
  curve.Points.front().ProbRuin = 3;
  EXPECT_FALSE(RequiredPercentRisk(curve, {{1.0}}).front().LargestPercent);
}

// The run itself at the answer, on the same seed, ruins at most p % of its
// paths, and at the curve's next point more.
TEST(RequiredPercentRisk, ARunAtTheAnswerConfirmsIt) {
  // 60 wins of 10, 38 losses of 8 and 2 of 100 (R = 100).
  TDoubleDynArray list;
  for (int i = 0; i < 100; ++i) list.push_back(i < 60 ? 10 : i < 98 ? -8 : -100);
  TSimulationOptions options;
  options.Rounds = 400;
  options.InitialBalance = 10000;
  options.WithReplacement = true;
  options.Risk.RuinDrawdownPct = 40;
  TFractionCurveSettings settings;
  settings.MaxPercent = 60;
  settings.Points = 25;
  constexpr std::uint64_t kSeed = 5;
  const TFractionCurve curve = FractionCurveOf(list, options, 100, kSeed, settings);
  const auto ruinedAt = [&](double percent) {
    TSizing sizing;
    sizing.Mode = TSizingMode::Percent;
    sizing.Amount = percent;
    sizing.Unit = TRiskUnitSource::Amount;
    sizing.UnitAmount = 100;
    TSimulationOptions sized = options;
    sized.Sizing = PlanSizing(sizing, list, {}).Plan;
    TRandom rng(TRandom::FixedSeed(kSeed));
    std::size_t ruined = 0;
    for (const TMC_Summary& s : Simulate(list, sized, rng).Summaries) ruined += s.NoRuin ? 0 : 1;
    return ruined;
  };
  const double ps[] = {1, 5, 10};
  std::size_t answered = 0;
  for (const TRequiredCapital& answer : RequiredPercentRisk(curve, ps)) {
    const auto allowed = static_cast<std::size_t>(options.Rounds * answer.RuinProbability / 100);
    ASSERT_TRUE(answer.LargestPercent) << answer.RuinProbability;
    ++answered;
    EXPECT_LE(ruinedAt(*answer.LargestPercent), allowed) << answer.RuinProbability;
    std::size_t i = 0;
    while (curve.Points[i].Percent != *answer.LargestPercent) ++i;
    ASSERT_LT(i + 1, curve.Points.size()) << "the curve never ruins more than p %";
    EXPECT_GT(ruinedAt(curve.Points[i + 1].Percent), allowed) << answer.RuinProbability;
  }
  EXPECT_EQ(answered, 3u);
}

}  // namespace
}  // namespace orvel
