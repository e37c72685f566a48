#pragma once
// Live (or out-of-sample) trades held against a backtest's simulations: the
// live trades' balance path from the run's starting balance, and where it
// stands among the simulated paths of the same number of trades.
//
// A simulated path of m trades is the backtest resampled with replacement
// for m steps, on the run's seed; the live path is its m trades added in
// their order, point by point as the engine adds the original series, so a
// live file identical to the backtest's first m trades gives the very same
// path as the original series of that run.
//
// A simulated path level with the live one, within the rounding of the
// additions (RoundingTie), is neither above nor below it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/common/SimTypes.h"
#include "engine/paths/PathRules.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/RiskSettings.h"

namespace orvel {

struct TComparison {
  std::int64_t Trades = 0;  // m, the live trades
  std::size_t Paths = 0;    // the simulated paths they are held against
  TDoubleDynArray Path;     // the live balance path: the start, then after each trade
  TMC_Summary Live;         // its figures under the run's rules
  // Of the simulated paths, in %:
  double EndBalanceBelowPercent = 0;  // ended below the live end balance
  double EndBalanceAbovePercent = 0;  // ended above it: the live did worse than these
  double MaxDDDeeperPercent = 0;      // fell deeper (max drawdown in money)
  double MaxDDShallowerPercent = 0;   // fell less: the live fell deeper than these
  double LongerPercent = 0;           // stayed under water longer (in trades)
  double ShorterPercent = 0;          // stayed under water less long
};

// The live trades `live` from `initialBalance` under `rules`, against the
// `simulated` paths' figures.
TComparison CompareWithSimulations(std::span<const double> live, double initialBalance,
                                   const TPathRules& rules, const TMC_SummaryArray& simulated);

// Whether live trades, taken as traded, can be held against a run under
// `risk`: not against sized or compounded paths.
bool TakesLiveTradesAsTraded(const TRiskSettings& risk);

// The live trades against the backtest `list`'s paths of as many trades:
// `options`' rounds, balance and risk settings, drawn with replacement on
// `seed`, no paths kept. The settings must take the trades as traded.
TComparison CompareWithBacktest(std::span<const double> live, const TDoubleDynArray& list,
                                TSimulationOptions options, std::uint64_t seed);

}  // namespace orvel
