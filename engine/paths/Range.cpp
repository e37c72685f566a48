#include "engine/paths/Range.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/common/TradeTransforms.h"

namespace orvel {
namespace {

// "2.5e+309": one significant figure is enough to say how far off a run is.
std::string Magnitude(double value) {
  if (!std::isfinite(value)) return "more than 1.8e+308";
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 1);
  return std::string(buffer, result.ptr);
}

// The shortest text that reads back to `value`: a trade as the list has it.
std::string Shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The distance from |value| to the next double away from zero.
double Spacing(double value) {
  value = std::fabs(value);
  return std::nextafter(value, std::numeric_limits<double>::infinity()) - value;
}

// "Trade 12, 0.01," or, with a cost, "Trade 12, 0.01 (-1.49 after the cost
// of 1.5),".
std::string NameTrade(const TDoubleDynArray& list, std::size_t index, double cost) {
  std::string name = "Trade " + std::to_string(index + 1) + ", " + Shortest(list[index]);
  if (cost != 0)
    name += " (" + Shortest(list[index] - cost) + " after the cost of " + Shortest(cost) + ")";
  return name + ",";
}

// The trade (after the cost) of the smallest size other than 0, as an
// index; the list's size when every trade is 0.
std::size_t SmallestTrade(const TDoubleDynArray& trades) {
  std::size_t smallest = trades.size();
  for (std::size_t i = 0; i < trades.size(); ++i) {
    if (trades[i] != 0 &&
        (smallest == trades.size() || std::fabs(trades[i]) < std::fabs(trades[smallest])))
      smallest = i;
  }
  return smallest;
}

// Compounded, a step multiplies the balance by 1 + r. A return of at least
// the spacing of doubles at 1 (2^-52) gives a factor other than 1 and moves
// every balance by at least one step of its own spacing, in the return's
// direction; a smaller one may leave the balance as it was.
std::string ReturnTooSmall(const TDoubleDynArray& list, const TDoubleDynArray& trades,
                           const TDoubleDynArray& returns, double initialBalance, double cost) {
  const std::size_t smallest = SmallestTrade(returns);
  const double precision = std::numeric_limits<double>::epsilon();
  if (smallest == returns.size() || std::fabs(returns[smallest]) >= precision) return {};
  double before = initialBalance;  // the original series' balance before it
  for (std::size_t i = 0; i < smallest; ++i) before += trades[i];
  return NameTrade(list, smallest, cost) + " is too small to compound: on the balance of about " +
         Magnitude(before) + " before it, its return is " + Magnitude(returns[smallest]) +
         ", and a return below " + Magnitude(precision) +
         " (the precision of a double) may leave a balance as it was. Choose a smaller "
         "initial balance.";
}

}  // namespace

std::string RunOutOfRange(const TDoubleDynArray& list, const TSimulationOptions& options) {
  if (list.empty() || options.Rounds <= 0) return {};
  const double cost = options.Risk.Cost;
  if (!options.Sizing.AsTraded()) {
    // Sized by percent risk, paths compound the sized returns, each at
    // least -1: no bound of the sums holds, and the run is checked after it
    // ends. Sized by amounts, the sized trades are checked as a list.
    if (options.Sizing.Compounds || options.Sizing.Scale.size() != list.size()) return {};
    TSimulationOptions asTraded = options;
    asTraded.Sizing = TSizingPlan();
    asTraded.Risk.Cost = 0;
    asTraded.Risk.Sizing = TSizing();
    return RunOutOfRange(SizedTrades(ApplyCost(list, cost), options.Sizing), asTraded);
  }
  if (options.Risk.Compounding) {
    // Returns multiply: no bound of the sums holds, so a compounding run is
    // checked after it ends (AllStatisticsFinite). Returns need a balance.
    std::string problem;
    const TDoubleDynArray trades = ApplyCost(list, cost);
    const TDoubleDynArray returns = CompoundingReturns(trades, options.InitialBalance, problem);
    if (problem.empty())
      problem = ReturnTooSmall(list, trades, returns, options.InitialBalance, cost);
    return problem;
  }
  double largestTrade = 0, totalSize = 0;
  for (const double v : list) {
    largestTrade = std::max(largestTrade, std::fabs(v - cost));
    totalSize += std::fabs(v - cost);
  }
  const double trades = static_cast<double>(list.size());
  const double initial = std::fabs(options.InitialBalance);

  const double count = std::max(static_cast<double>(options.Rounds), trades);
  const double limit = std::sqrt(std::numeric_limits<double>::max() / (16 * count));

  // Computed so that an overflow shows as infinity, which fails the test.
  const double balanceBound = initial + trades * largestTrade;
  if (!(balanceBound < limit)) {
    return "These trades are too large to simulate: a path of " + std::to_string(list.size()) +
           " trades of up to " + Magnitude(largestTrade) + " could reach a balance of about " +
           Magnitude(balanceBound) +
           ", and the statistics of this run can be computed only for "
           "balances up to about " +
           Magnitude(limit) + ".";
  }
  if (initial > 0) {
    const double percentBound = 200 * balanceBound / initial;
    if (!(percentBound < limit)) {
      return "These trades are too large for an initial balance of " + Magnitude(initial) +
             ": a balance could change by about " + Magnitude(percentBound) +
             " %, and the statistics of this run can be computed only for changes up to about " +
             Magnitude(limit) + " %.";
    }
  }

  // A trade smaller than the spacing of doubles at a balance it meets is
  // lost there (below half the spacing) or counted as a whole step of it.
  // A trade of at least the spacing at the largest balance a path can reach
  // moves every balance in its own direction by at least half its size. A
  // shuffle takes every trade once and reaches at most |B| + sum |v|; a
  // draw with replacement may take the largest trade every time.
  const TDoubleDynArray net = ApplyCost(list, cost);
  const std::size_t smallest = SmallestTrade(net);
  const double reach = options.WithReplacement ? balanceBound : initial + totalSize;
  if (smallest < net.size() && std::fabs(net[smallest]) < Spacing(reach)) {
    const bool balanceAlone = std::fabs(net[smallest]) < Spacing(initial);
    return NameTrade(list, smallest, cost) +
           " is too small for the balances of this run: they can reach about " + Magnitude(reach) +
           ", where a double holds balances only about " + Magnitude(Spacing(reach)) +
           " apart, so a trade of less would be lost or counted " +
           (balanceAlone ? "as a larger one. Choose a smaller initial balance."
                         : "as a larger one. The list's largest trades are too large for its "
                           "smallest.");
  }
  return {};
}

}  // namespace orvel
