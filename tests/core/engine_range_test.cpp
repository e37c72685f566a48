// Runs whose balances would leave the range of doubles are refused before
// they start; every run that is let through gives finite statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/paths/Range.h"
#include "engine/paths/Simulation.h"
#include "report/Statistics.h"

namespace orvel {
namespace {

struct TRangeCase {
  const char* Why;
  double Trade;  // every trade of the list
  int Trades;
  std::int32_t Rounds;
  double Balance;
  bool Refused;
  const char* Says;  // a piece of the message when refused
};

TEST(RunOutOfRange, RefusesRunsWhoseFiguresWouldNotBeNumbers) {
  const TRangeCase cases[] = {
      {"ordinary trades", 125.5, 300, 1000, 10000, false, ""},
      {"balances of 1e140 still compute", 1e140, 25, 500, 10000, false, ""},
      {"25 trades of 1e308 overflow a balance", 1e308, 25, 500, 10000, true,
       "could reach a balance of about more than 1.8e+308"},
      {"squares of 1e160 overflow the deviation", 1e160, 25, 500, 10000, true,
       "too large to simulate"},
      {"a tiny balance makes percentages overflow", 100, 50, 100, 1e-300, true,
       "initial balance of 1.0e-300"},
      {"negative trades count by their size", -1e308, 25, 100, 10000, true, "too large"},
  };
  for (const TRangeCase& c : cases) {
    const TDoubleDynArray list(static_cast<std::size_t>(c.Trades), c.Trade);
    TSimulationOptions options;
    options.Rounds = c.Rounds;
    options.InitialBalance = c.Balance;
    const std::string message = RunOutOfRange(list, options);
    EXPECT_EQ(!message.empty(), c.Refused) << c.Why << ": " << message;
    EXPECT_NE(message.find(c.Says), std::string::npos) << c.Why << ": " << message;
  }
}

// Trades below the spacing of doubles at the balances a run reaches vanish:
// at 10^19 (spacing 2048) a trade of 5 adds nothing. The spacing is worked
// out by hand from the balance's power of two: 2^52 spacing 1, 2^53
// spacing 2.
TEST(RunOutOfRange, RefusesTradesBelowTheSpacingOfTheBalancesTheyMeet) {
  struct TCase {
    const char* Why;
    TDoubleDynArray List;
    double Balance;
    bool Replacement;
    bool Compounding;
    double Cost;
    const char* Says;  // a piece of the message; empty when the run passes
  };
  const double two52 = 4503599627370496;  // 2^52: doubles from here to 2^53 lie 1 apart
  const TCase cases[] = {
      {"trades of a few dollars on 10^19",
       {5, -3, 7, -2},
       1e19,
       false,
       false,
       0,
       "Trade 4, -2, is too small for the balances of this run: they can reach about 1.0e+19, "
       "where a double holds balances only about 2.0e+03 apart"},
      {"ordinary trades on 10^13", {5, -3, 7, -0.01}, 1e13, false, false, 0, ""},
      {"a trade of the spacing stands", {1, -1, 1, -1}, two52, false, false, 0, ""},
      {"half the spacing vanishes", {1, -1, 1, -0.5}, two52, false, false, 0, "Trade 4, -0.5,"},
      {"a shuffle reaches 2^52 + 3 at most",
       {1, 1, 1, 0.75},
       two52 - 3.5,
       false,
       false,
       0,
       "Trade 4, 0.75,"},
      {"below 2^52 a shuffle stays", {1, 1, 0.75}, two52 - 4, false, false, 0, ""},
      {"with replacement the largest trade may come every time",
       {100, 0.75, 1},
       two52 - 250,
       true,
       false,
       0,
       "Trade 2, 0.75,"},
      {"trades of 0 are no trades", {0, 0, 3, -2}, 1e15, false, false, 0, ""},
      {"the cost is taken off first",
       {2.5, 2.25, 3},
       two52 - 10,
       false,
       false,
       2,
       "Trade 2, 2.25 (0.25 after the cost of 2), is too small"},
      {"large trades make the balances too large for the small ones",
       {1e17, 1},
       100,
       false,
       false,
       0,
       "The list's largest trades are too large for its smallest."},
      {"returns below 2^-52 do not compound",
       {1, 2, 3},
       1e17,
       false,
       true,
       0,
       "Trade 1, 1, is too small to compound: on the balance of about 1.0e+17 before it, its "
       "return is 1.0e-17, and a return below 2.2e-16"},
      {"returns of 10^-13 compound", {1, 2, -3}, 1e13, false, true, 0, ""},
  };
  for (const TCase& c : cases) {
    TSimulationOptions options;
    options.Rounds = 100;
    options.InitialBalance = c.Balance;
    options.WithReplacement = c.Replacement;
    options.Risk.Compounding = c.Compounding;
    options.Risk.Cost = c.Cost;
    const std::string message = RunOutOfRange(c.List, options);
    if (*c.Says == '\0')
      EXPECT_EQ(message, "") << c.Why;
    else
      EXPECT_NE(message.find(c.Says), std::string::npos) << c.Why << ": " << message;
  }
}

// What the check lets through at 10^19 still counts every trade: a shuffle
// of ten trades of 2048 ends exactly 20,480 up, and no path is a loss.
TEST(RunOutOfRange, TradesOfTheSpacingStillCountOnAHugeBalance) {
  TDoubleDynArray list = {2048, 4096, -2048, 2048, 2048, 4096, 2048, 2048, 2048, 4096};
  TSimulationOptions options;
  options.Rounds = 50;
  options.InitialBalance = 1e19;
  ASSERT_EQ(RunOutOfRange(list, options), "");
  TRandom rng(TRandom::FixedSeed(2));
  const TSimulationRun run = Simulate(list, options, rng);
  EXPECT_EQ(run.Aggregate.MeanEndBalance, 1e19 + 22528);
  EXPECT_EQ(run.Aggregate.ProbProfit, 100);
  EXPECT_GT(run.Aggregate.MaxDD, 0);
}

// What the check lets through near its edge computes to finite figures, in
// both sampling modes.
TEST(RunOutOfRange, RunsItAcceptsNearTheEdgeGiveFiniteStatistics) {
  TDoubleDynArray list;
  for (int i = 0; i < 40; ++i) list.push_back((i % 3 == 0 ? -1 : 1) * 1e149 * (1 + i % 7));
  for (const bool replacement : {true, false}) {
    TSimulationOptions options;
    options.Rounds = 200;
    options.WithReplacement = replacement;
    // The smallest power of ten of a balance the check accepts.
    options.InitialBalance = 1e-2;
    for (int step = 0; step < 400 && !RunOutOfRange(list, options).empty(); ++step)
      options.InitialBalance *= 10;
    ASSERT_EQ(RunOutOfRange(list, options), "");
    TRandom rng(TRandom::FixedSeed(5));
    const TSimulationRun run = Simulate(list, options, rng);
    EXPECT_TRUE(AllStatisticsFinite(run.Aggregate))
        << "balance " << options.InitialBalance << (replacement ? " with" : " without");
  }
}

}  // namespace
}  // namespace orvel
