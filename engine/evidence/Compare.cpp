#include "engine/evidence/Compare.h"

#include <algorithm>

#include "engine/common/Random.h"
#include "engine/paths/PathEvaluator.h"
#include "engine/risk/RiskAggregate.h"

namespace orvel {

TComparison CompareWithSimulations(std::span<const double> live, double initialBalance,
                                   const TPathRules& rules, const TMC_SummaryArray& simulated) {
  TComparison c;
  c.Trades = static_cast<std::int64_t>(live.size());
  c.Paths = simulated.size();
  c.Path.reserve(live.size() + 1);
  TPathEvaluatorOf<true> evaluator(initialBalance, rules);
  double balance = initialBalance;
  c.Path.push_back(balance);
  for (const double trade : live) {
    balance += trade;
    c.Path.push_back(balance);
    evaluator.Add(balance);
  }
  c.Live = evaluator.Result();
  if (simulated.empty()) return c;
  // Level within the rounding of the additions is level, as in the
  // original series' standing.
  const double tie = std::max(RoundingTie(simulated, initialBalance, live.size()),
                              RoundingTie({c.Live}, initialBalance, live.size()));
  std::size_t endBelow = 0, endAbove = 0, deeper = 0, shallower = 0, longer = 0, shorter = 0;
  for (const TMC_Summary& s : simulated) {
    endBelow += s.EndBalance < c.Live.EndBalance - tie;
    endAbove += s.EndBalance > c.Live.EndBalance + tie;
    deeper += s.MaxDD > c.Live.MaxDD + tie;
    shallower += s.MaxDD < c.Live.MaxDD - tie;
    longer += s.MaxDDDuration > c.Live.MaxDDDuration;
    shorter += s.MaxDDDuration < c.Live.MaxDDDuration;
  }
  const auto share = [&](std::size_t n) {
    return static_cast<double>(n) * 100 / static_cast<double>(simulated.size());
  };
  c.EndBalanceBelowPercent = share(endBelow);
  c.EndBalanceAbovePercent = share(endAbove);
  c.MaxDDDeeperPercent = share(deeper);
  c.MaxDDShallowerPercent = share(shallower);
  c.LongerPercent = share(longer);
  c.ShorterPercent = share(shorter);
  return c;
}

bool TakesLiveTradesAsTraded(const TRiskSettings& risk) {
  return risk.Sizing.IsDefault() && !risk.Compounding;
}

TComparison CompareWithBacktest(std::span<const double> live, const TDoubleDynArray& list,
                                TSimulationOptions options, std::uint64_t seed) {
  options.Control = nullptr;
  options.PathSink = nullptr;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  options.ComputeBands = false;
  options.WithReplacement = true;  // a shuffle has only the list's trades
  options.Risk.Horizon = static_cast<std::int64_t>(live.size());
  options.Risk.HorizonMonths.reset();
  TRandom rng(TRandom::FixedSeed(seed));
  const TSimulationRun simulated = Simulate(list, options, rng);
  return CompareWithSimulations(live, options.InitialBalance, options.Risk.PathRules(),
                                simulated.Summaries);
}

}  // namespace orvel
