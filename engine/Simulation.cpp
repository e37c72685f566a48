#include "engine/Simulation.h"

#include "engine/Engine.h"

namespace orvel {

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  run.Paths = std::make_shared<const TDouble2DArray>(GeneratePaths(
      list, options.Rounds, options.InitialBalance, options.WithReplacement, rng));
  run.Seed = rng.LastSeed();
  run.Summaries = ComputeSummaries(*run.Paths);
  if (options.SelectDisplaySubsets) {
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
