#include "engine/Simulation.h"

#include <tbb/task_group.h>

#include <span>
#include <string>

#include "engine/Aggregate.h"
#include "engine/DisplayPaths.h"
#include "engine/PathGenerator.h"
#include "engine/TradeTransforms.h"

namespace orvel {

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  // No trades or no rounds: nothing to draw, and the generator is left as it
  // was.
  if (!list.empty() && options.Rounds > 0) rng.Reseed();
  run.Seed = rng.LastSeed();

  const TRiskSettings& risk = options.Risk;
  // What every path draws from: the trades net of the cost, as returns of
  // the original series when compounding (RunOutOfRange has refused a series
  // whose returns mean nothing).
  std::span<const double> trades = list;
  TDoubleDynArray net;
  if (risk.Cost != 0) trades = net = ApplyCost(list, risk.Cost);
  TDoubleDynArray returns;
  if (risk.Compounding) {
    std::string problem;
    trades = returns = CompoundingReturns(trades, options.InitialBalance, problem);
  }
  TPathRecipe recipe{trades, options.Rounds, options.InitialBalance, options.WithReplacement,
                     run.Seed};
  recipe.BlockSize = EffectiveBlockSize(risk, list.size());
  recipe.SkipChance = risk.SkipPct / 100;
  recipe.Compounding = risk.Compounding;
  recipe.StopAtRuin = risk.StopAtRuin;
  recipe.Rules = risk.PathRules();

  TPathRunResult drawn = RunPaths(recipe, options.KeepPaths, options.PathSink, options.Control);
  run.Paths = std::make_shared<const TDouble2DArray>(std::move(drawn.Paths));
  run.Summaries = std::move(drawn.Summaries);

  // The bands read the paths alone, so they are worked out on other cores
  // while this thread picks the subsets and aggregates.
  tbb::task_group bands;
  if (options.ComputeBands && options.KeepPaths)
    bands.run([&run] { run.Bands = ComputeBalanceBands(*run.Paths); });
  if (options.SelectDisplaySubsets && options.KeepPaths) {
    const TDouble2DArray& paths = *run.Paths;
    run.Subsets.Paths5 = SelectDisplayPaths(paths, run.Summaries, 5, rng);
    run.Subsets.Paths10 = SelectDisplayPaths(paths, run.Summaries, 10, rng);
    run.Subsets.Paths30 = SelectDisplayPaths(paths, run.Summaries, 30, rng);
    run.Subsets.Paths50 = SelectDisplayPaths(paths, run.Summaries, 50, rng);
    run.Subsets.Paths100 = SelectDisplayPaths(paths, run.Summaries, 100, rng);
  }
  run.Aggregate = AggregateSummaries(run.Summaries);
  run.Risk = AggregateRisk(run.Summaries, risk);
  bands.wait();
  return run;
}

}  // namespace orvel
