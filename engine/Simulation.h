#pragma once
// One simulation run from a trade list to every result both programs show:
// the path generator, the path evaluator and the statistics accumulator in
// one call, so the window and the command line cannot drift apart.

#include <cstdint>
#include <memory>

#include "engine/Random.h"
#include "engine/Risk.h"
#include "engine/SimTypes.h"

namespace orvel {

struct TSimulationOptions {
  std::int32_t Rounds = 500;        // number of paths, the original series included
  double InitialBalance = 10000;    // point 0 of every path
  bool WithReplacement = false;     // draw any trade at each step, or shuffle the list
  bool SelectDisplaySubsets = true; // choose the 5 .. 100-line samples of the path chart
  TRiskSettings Risk;               // at its defaults, the first statistics exactly
  bool ComputeBands = false;        // the balance bands of a fan chart
};

// The samples of the path chart, each holding the row with the run's lowest
// balance, the row with its highest, random rows and the original series
// last (SelectDisplayPaths).
struct TDisplaySubsets {
  TDouble2DArray Paths5;
  TDouble2DArray Paths10;
  TDouble2DArray Paths30;
  TDouble2DArray Paths50;
  TDouble2DArray Paths100;
};

struct TSimulationRun {
  // Never null; the rows of GeneratePaths, the original series last.
  std::shared_ptr<const TDouble2DArray> Paths = std::make_shared<const TDouble2DArray>();
  TMC_SummaryArray Summaries;  // one per path
  TDisplaySubsets Subsets;     // empty unless asked for
  TMC_Aggregate Aggregate;
  TRiskAggregate Risk;         // confidence table, time under water, ranks, goal
  TBalanceBands Bands;         // empty unless asked for
  std::uint64_t Seed = 0;      // the seed the paths were drawn with
};

// Takes the cost off every trade, generates the paths (each stopped at its
// ruin when asked), summarises each by the ruin rules and the goal, selects the display subsets in the
// order 5, 10, 30, 50, 100 (each reseeding `rng`) and aggregates the
// summaries, with the risk figures and, when asked, the balance bands (on
// other cores, beside the summaries: they read the paths alone). The
// subsets take every path's extremes from its summary rather
// than from another pass over the store. `rng` is left where the last draw
// left it, so the path chart's colours follow from it.
TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng);

}  // namespace orvel
