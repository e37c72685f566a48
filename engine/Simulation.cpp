#include "engine/Simulation.h"

#include <tbb/task_group.h>

#include <algorithm>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/Aggregate.h"
#include "engine/DisplayPaths.h"
#include "engine/PathGenerator.h"
#include "engine/TradeTransforms.h"

namespace orvel {

std::int64_t BandPathCount(const TSimulationOptions& options) {
  if (!options.ComputeBands || options.Rounds <= 0) return 0;
  const std::int64_t rounds = options.Rounds;
  return options.BandPaths > 0 ? std::min(options.BandPaths, rounds) : rounds;
}

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  // No trades or no rounds: nothing to draw, and the generator is left as it
  // was.
  if (!list.empty() && options.Rounds > 0) rng.Reseed();
  run.Seed = rng.LastSeed();

  const TRiskSettings& risk = run.Settings = options.Risk;
  // What every path draws from: the trades net of the cost, as returns of
  // the original series when compounding (RunOutOfRange has refused a series
  // whose returns mean nothing).
  std::span<const double> trades = list;
  TDoubleDynArray net;
  if (risk.Cost != 0) trades = net = ApplyCost(list, risk.Cost);
  TDoubleDynArray returns;
  TDoubleDynArray sized;
  if (!options.Sizing.AsTraded()) {
    if (options.Sizing.Scale.size() != list.size())
      throw std::invalid_argument("The sizing was planned for another list.");
    trades = sized = SizedTrades(trades, options.Sizing);
  }
  if (risk.Compounding) {
    std::string problem;
    trades = returns = CompoundingReturns(trades, options.InitialBalance, problem);
    if (!problem.empty()) throw std::invalid_argument(problem);
  }
  TPathRecipe recipe{trades, options.Rounds, options.InitialBalance, options.WithReplacement,
                     run.Seed};
  recipe.BlockSize = EffectiveBlockSize(risk, list.size());
  recipe.SkipChance = risk.SkipPct / 100;
  recipe.Compounding = risk.Compounding || options.Sizing.Compounds;
  recipe.StopAtRuin = risk.StopAtRuin;
  recipe.Rules = risk.PathRules();
  // Sized by percent risk, a path that has lost its whole balance is ruined
  // (and, its balance 0, stays there): a balance below the smallest double
  // above 0 is one at or below 0.
  if (options.Sizing.Compounds)
    recipe.Rules.RuinBalance =
        std::max(recipe.Rules.RuinBalance, std::numeric_limits<double>::denorm_min());
  recipe.Steps = PathSteps(risk, list.size());
  // A shuffle has only the list's trades to take.
  if (!options.WithReplacement && recipe.Steps > list.size())
    throw std::invalid_argument("A horizon longer than the list needs draws with replacement.");

  // A run that keeps no path holds its first paths for the bands as they
  // are handed over, in row order: every path draws from its own stream, so
  // they are a uniform sample.
  const auto bandPaths = static_cast<std::size_t>(BandPathCount(options));
  TDouble2DArray bandRows;
  TPathSink sink = options.PathSink;
  if (bandPaths > 0 && !options.KeepPaths) {
    bandRows.reserve(bandPaths);
    sink = [&](std::span<const double> path) {
      if (options.PathSink) options.PathSink(path);
      if (bandRows.size() < bandPaths) bandRows.emplace_back(path.begin(), path.end());
    };
  }
  TPathRunResult drawn = RunPaths(recipe, options.KeepPaths, sink, options.Control);
  run.Paths = std::make_shared<const TDouble2DArray>(std::move(drawn.Paths));
  run.Summaries = std::move(drawn.Summaries);

  // The bands read the paths alone, so they are worked out on other cores
  // while this thread picks the subsets and aggregates.
  tbb::task_group bands;
  if (bandPaths > 0) {
    bands.run([&] {
      run.Bands = options.KeepPaths ? ComputeBalanceBands(*run.Paths, bandPaths)
                                    : ComputeBalanceBands(bandRows);
    });
  }
  if (options.SelectDisplaySubsets && options.KeepPaths) {
    const TDouble2DArray& paths = *run.Paths;
    run.Subsets.Paths5 = SelectDisplayPaths(paths, run.Summaries, 5, rng);
    run.Subsets.Paths10 = SelectDisplayPaths(paths, run.Summaries, 10, rng);
    run.Subsets.Paths30 = SelectDisplayPaths(paths, run.Summaries, 30, rng);
    run.Subsets.Paths50 = SelectDisplayPaths(paths, run.Summaries, 50, rng);
    run.Subsets.Paths100 = SelectDisplayPaths(paths, run.Summaries, 100, rng);
  }
  run.Aggregate = AggregateSummaries(run.Summaries);
  run.Risk = AggregateRisk(run.Summaries, risk, recipe.Steps);
  bands.wait();
  return run;
}

}  // namespace orvel
