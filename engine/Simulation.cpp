#include "engine/Simulation.h"

#include <tbb/task_group.h>

#include "engine/Engine.h"

namespace orvel {

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  const TRiskSettings& risk = options.Risk;
  const TPathRules rules = risk.PathRules();
  TDouble2DArray paths = GeneratePaths(risk.Cost != 0 ? ApplyCost(list, risk.Cost) : list,
                                       options.Rounds, options.InitialBalance,
                                       options.WithReplacement, rng);
  if (risk.StopAtRuin)
    for (TDoubleDynArray& row : paths) StopAtRuin(row, rules);
  run.Paths = std::make_shared<const TDouble2DArray>(std::move(paths));
  run.Seed = rng.LastSeed();
  // The bands read the paths alone, so they are worked out on other cores
  // while this thread summarises the paths and picks the subsets.
  tbb::task_group bands;
  if (options.ComputeBands) bands.run([&run] { run.Bands = ComputeBalanceBands(*run.Paths); });
  run.Summaries = ComputeSummaries(*run.Paths, rules);
  if (options.SelectDisplaySubsets) {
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
