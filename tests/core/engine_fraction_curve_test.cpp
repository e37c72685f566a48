// The fraction curve: its percents, each point against the original series
// compounded by hand, the turn of a list with an edge and a fat left tail,
// and its two marks where its numbers put them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sizing/FractionCurve.h"

namespace orvel {
namespace {

TEST(FractionPercents, AreLogSpacedFromATenthToTheMaximum) {
  TFractionCurveSettings settings;
  settings.MaxPercent = 10;
  settings.Points = 5;
  const std::vector<double> percents = FractionPercents(settings);
  ASSERT_EQ(percents.size(), 5u);
  // 0.1 * 100^(i / 4): 0.1, 0.316..., 1, 3.16..., 10.
  const double expected[] = {0.1, std::sqrt(0.1), 1, std::sqrt(10.0), 10};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(percents[i], expected[i], 1e-12) << i;
}

TEST(FractionCurve, EachPointIsTheListCompoundedAtItsPercent) {
  // One round: the original series alone. R = 50; at P %, each trade
  // multiplies the balance by 1 + v / 50 * P / 100.
  const TDoubleDynArray list = {100, -50, 25, -50, 75};
  TSimulationOptions options;
  options.Rounds = 1;
  options.InitialBalance = 1000;
  TFractionCurveSettings settings;
  settings.MaxPercent = 40;
  settings.Points = 6;
  const TFractionCurve curve = FractionCurveOf(list, options, 50, 1, settings);
  ASSERT_EQ(curve.Points.size(), 6u);
  for (const TFractionPoint& point : curve.Points) {
    double balance = 1000, peak = 1000, deepest = 0;
    for (const double v : list) {
      balance *= 1 + v / 50 * point.Percent / 100;
      peak = std::max(peak, balance);
      deepest = std::max(deepest, (peak - balance) * 100 / peak);
    }
    EXPECT_NEAR(point.MedianEndBalance, balance, 1e-9 * balance) << point.Percent;
    EXPECT_NEAR(point.EndBalance5, balance, 1e-9 * balance);
    EXPECT_NEAR(point.MaxDDPercentAtConfidence, deepest, 1e-9) << point.Percent;
    EXPECT_EQ(point.ProbRuin, 0);
    EXPECT_FALSE(point.ProbGoal);
  }
}

TEST(FractionCurve, RisesThenFallsAndMarksWhereTheNumbersSay) {
  // 70 wins of 10, 28 losses of 5 and 2 of 100: an edge of 3.6 a trade,
  // with a tail that takes P % of the balance (R = 100) twice in a hundred.
  TDoubleDynArray list;
  for (int i = 0; i < 100; ++i) list.push_back(i < 70 ? 10 : i < 98 ? -5 : -100);
  TSimulationOptions options;
  options.Rounds = 1000;
  options.InitialBalance = 10000;
  options.WithReplacement = true;
  options.Risk.Goal = 20000;
  TFractionCurveSettings settings;
  settings.MaxPercent = 100;
  settings.Points = 30;
  settings.DrawdownLimit = 25;
  const TFractionCurve curve = FractionCurveOf(list, options, 100, 11, settings);
  ASSERT_EQ(curve.Points.size(), 30u);

  std::size_t best = 0;
  for (std::size_t i = 0; i < curve.Points.size(); ++i)
    if (curve.Points[i].MedianEndBalance > curve.Points[best].MedianEndBalance) best = i;
  ASSERT_GT(best, 0u) << "the curve does not rise";
  ASSERT_LT(best, curve.Points.size() - 1) << "the curve does not fall";
  EXPECT_GT(curve.Points[best].MedianEndBalance, curve.Points.front().MedianEndBalance * 1.5);
  EXPECT_LT(curve.Points.back().MedianEndBalance, curve.Points[best].MedianEndBalance / 2);
  EXPECT_EQ(curve.OptimalPercent, curve.Points[best].Percent);

  std::optional<double> largest;
  for (const TFractionPoint& point : curve.Points)
    if (point.MaxDDPercentAtConfidence <= 25) largest = point.Percent;
  ASSERT_TRUE(largest);
  EXPECT_EQ(curve.LargestPercentWithinDD, largest);
  EXPECT_LT(*largest, *curve.OptimalPercent) << "the growth-optimal f falls further than 25 %";
  // Risking everything on each R, a tail trade takes the whole balance.
  EXPECT_GT(curve.Points.back().ProbRuin, 50);
  for (const TFractionPoint& point : curve.Points) ASSERT_TRUE(point.ProbGoal);
}

}  // namespace
}  // namespace orvel
