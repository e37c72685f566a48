// Per-path results: balances, drawdowns, streaks and ruin of single paths
// worked out by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/core/engine_reference.h"

namespace orvel {
namespace {

void ExpectSummary(const TMC_Summary& actual, const TMC_Summary& expected) {
#define ORVEL_EXPECT_FIELD(field) EXPECT_DOUBLE_EQ(actual.field, expected.field) << #field
  ORVEL_EXPECT_FIELD(EndBalance);
  ORVEL_EXPECT_FIELD(StartBalance);
  ORVEL_EXPECT_FIELD(MaxBalance);
  ORVEL_EXPECT_FIELD(MinBalance);
  ORVEL_EXPECT_FIELD(MaxBalancePct);
  ORVEL_EXPECT_FIELD(MinBalancePct);
  ORVEL_EXPECT_FIELD(MaxDD);
  ORVEL_EXPECT_FIELD(MinDD);
  ORVEL_EXPECT_FIELD(AvgDD);
  ORVEL_EXPECT_FIELD(MaxDDPct);
  ORVEL_EXPECT_FIELD(MinDDPct);
  ORVEL_EXPECT_FIELD(AvgDDPct);
#undef ORVEL_EXPECT_FIELD
  EXPECT_EQ(actual.MaxConsecWin, expected.MaxConsecWin) << "MaxConsecWin";
  EXPECT_EQ(actual.AvgConsecWin, expected.AvgConsecWin) << "AvgConsecWin";
  EXPECT_EQ(actual.MaxConsecLoss, expected.MaxConsecLoss) << "MaxConsecLoss";
  EXPECT_EQ(actual.AvgConsecLoss, expected.AvgConsecLoss) << "AvgConsecLoss";
  EXPECT_EQ(actual.NoRuin, expected.NoRuin) << "NoRuin";
}

struct PathCase {
  const char* name;
  TDoubleDynArray path;
  TMC_Summary expected;
};

// Fields in declaration order: End, Start, Max, Min, MaxPct, MinPct,
// MaxDD, MinDD, AvgDD, MaxDDPct, MinDDPct, AvgDDPct,
// MaxWin, AvgWin, MaxLoss, AvgLoss, NoRuin.
const PathCase kPaths[] = {
    {"rise, fall, rise, fall: step drawdowns 0, 5, 0, 30",
     {100, 110, 105, 120, 90},
     {90, 100, 120, 90, 20, -10,                           //
      30, 5, 8.75, 25, 5 * 100.0 / 120, 8.75 * 100 / 120,  //
      1, 2, 1, 2, true}},
    {"an equal step does not break a rising run",
     {100, 110, 110, 120},
     {120, 100, 120, 100, 20, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, true}},
    {"never falls: no drawdown and no losing run",
     {100, 100, 150, 150, 160},
     {160, 100, 160, 100, 60, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, true}},
    {"streak averages are integer quotients: rises 3 + 1 over longest 3",
     {0, 1, 2, 3, 2, 3},
     {3, 0, 3, 0, 0, 0,                           // start 0: no balance percentages
      1, 1, 0.2, 100.0 / 3, 100.0 / 3, 20.0 / 3,  //
      3, 1, 1, 1, true}},
    {"drawdowns measure from the running peak; an equal later drawdown keeps the minimum",
     {1000, 900, 950, 800, 1200, 1100, 1150},
     {1150, 1000, 1200, 800, 20, -20,                                                       //
      200, 50, 500.0 / 6, 200 * 100.0 / 1200, 50 * 100.0 / 1200, (500.0 / 6) * 100 / 1200,  //
      1, 3, 1, 3, true}},
    {"touching exactly 0 is not ruin",
     {50, 0, 20},
     {20, 50, 50, 0, 0, -100, 50, 30, 40, 100, 60, 80, 1, 1, 1, 1, true}},
    {"reaching -0.01 is ruin",
     {50, -0.01, 20},
     {20, 50, 50, -0.01, 0, -100.02, 50.01, 30, 40.005, 100.02, 60, 80.01, 1, 1, 1, 1, false}},
    {"a start balance of 0 gives no balance percentages",
     {0, -10, 5},
     {5, 0, 5, -10, 0, 0, 10, 10, 5, 200, 200, 100, 1, 1, 1, 1, false}},
    {"a peak of 0 gives no drawdown percentages",
     {0, -10, -5},
     {-5, 0, 0, -10, 0, 0, 10, 5, 7.5, 0, 0, 0, 1, 1, 1, 1, false}},
    {"a single point: no steps",
     {250},
     {250, 250, 250, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true}},
    {"a negative start balance is ruined at point 0",
     {-1, -1},
     {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false}},
};

TEST(ComputeSummaries, WorkedPaths) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.name);
    const TMC_SummaryArray summaries = ComputeSummaries({c.path});
    ASSERT_EQ(summaries.size(), 1u);
    ExpectSummary(summaries[0], c.expected);
  }
}

TEST(ComputeSummaries, ElementIIsComputedFromRowI) {
  const TDouble2DArray paths{
      {100, 110, 105, 120, 90},
      {100, 90, 80, 85, 60},
      {100, 101, 102, 103, 104},
  };
  const TMC_SummaryArray summaries = ComputeSummaries(paths);
  ASSERT_EQ(summaries.size(), 3u);
  const double endBalance[] = {90, 60, 104};
  const double maxDD[] = {30, 40, 0};
  const std::int32_t maxConsecLoss[] = {1, 2, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(summaries[i].EndBalance, endBalance[i]);
    EXPECT_EQ(summaries[i].MaxDD, maxDD[i]);
    EXPECT_EQ(summaries[i].MaxConsecLoss, maxConsecLoss[i]);
  }
}

TEST(ComputeSummaries, NoRowsOrNoPointsGiveNoSummaries) {
  EXPECT_TRUE(ComputeSummaries({}).empty());
  EXPECT_TRUE(ComputeSummaries({{}, {}}).empty());
}

}  // namespace
}  // namespace orvel
