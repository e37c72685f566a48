// Required capital against a search: each path replayed from its stored
// points at a trial start, the ruin rules applied point by point, and the
// smallest start found by bisection over whole cents; then the run itself
// again at that start and a cent below. Under percent risk, the largest
// percent of the fraction curve, and the run again at it and at the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/FractionCurve.h"
#include "engine/Random.h"
#include "engine/RequiredCapital.h"
#include "engine/Simulation.h"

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
  for (int i = 0; i < 5; ++i) curve.Points.push_back({.Percent = i + 1.0, .ProbRuin = ruin[i]});
  const std::vector<TRequiredCapital> answers = RequiredPercentRisk(curve, {{0, 0.5, 5, 20}});
  // At 5 %, the fourth point dips back under p after the third went over:
  // not offered.
  const std::optional<double> expected[] = {1.0, 2.0, 2.0, 5.0};
  ASSERT_EQ(answers.size(), 4u);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].OfPercentRisk);
    EXPECT_EQ(answers[i].LargestPercent, expected[i]) << answers[i].RuinProbability;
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
