// Runs whose balances would leave the range of doubles are refused before
// they start; every run that is let through gives finite statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Range.h"
#include "engine/Simulation.h"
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
