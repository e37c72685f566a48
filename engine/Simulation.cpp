#include "engine/Simulation.h"

#include "engine/Engine.h"
#include "engine/PathRun.h"

namespace orvel {

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  // No trades or no rounds: nothing to draw, and the generator is left as it
  // was.
  if (!list.empty() && options.Rounds > 0) rng.Reseed();
  run.Seed = rng.LastSeed();

  const TPathRecipe recipe{list, options.Rounds, options.InitialBalance, options.WithReplacement,
                           run.Seed};
  TPathRunResult drawn = RunPaths(recipe, options.KeepPaths, options.PathSink, options.Control);
  run.Paths = std::make_shared<const TDouble2DArray>(std::move(drawn.Paths));
  run.Summaries = std::move(drawn.Summaries);

  if (options.SelectDisplaySubsets && options.KeepPaths) {
    const TDouble2DArray& paths = *run.Paths;
    run.Subsets.Paths5 = SelectDisplayPaths(paths, run.Summaries, 5, rng);
    run.Subsets.Paths10 = SelectDisplayPaths(paths, run.Summaries, 10, rng);
    run.Subsets.Paths30 = SelectDisplayPaths(paths, run.Summaries, 30, rng);
    run.Subsets.Paths50 = SelectDisplayPaths(paths, run.Summaries, 50, rng);
    run.Subsets.Paths100 = SelectDisplayPaths(paths, run.Summaries, 100, rng);
  }
  run.Aggregate = AggregateSummaries(run.Summaries);
  return run;
}

}  // namespace orvel
