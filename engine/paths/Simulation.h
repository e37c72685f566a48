#pragma once
// One simulation run from a trade list to every result both programs show:
// the path generator, the path evaluator and the statistics accumulator in
// one call, so the window and the command line cannot drift apart.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/common/Random.h"
#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/PathStore.h"
#include "engine/risk/BalanceBands.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/Sizing.h"

namespace orvel {

struct TSimulationOptions {
  std::int32_t Rounds = 500;         // number of paths, the original series included
  double InitialBalance = 10000;     // point 0 of every path
  bool WithReplacement = false;      // draw any trade at each step, or shuffle the list
  bool SelectDisplaySubsets = true;  // choose the 5 .. 100-line samples of the path chart
  // Keep every path of the run readable (the window's stores, the report's
  // chart): held when their points take at most HeldPathBytes, otherwise
  // drawn again from their streams when read (TPathSource). Without, a path
  // lives only while it is drawn, evaluated and handed to PathSink: the run
  // holds memory in proportion to its paths, not to its points, and selects
  // no display subsets.
  bool KeepPaths = true;
  std::size_t HeldPathBytes = kHeldPathBytes;
  // When set, receives every path in row order, from one thread at a time,
  // while the later paths are still being drawn.
  std::function<void(std::span<const double> path)> PathSink;
  // When set, counts the finished paths for a watcher on another thread
  // and can stop the run (Simulate then throws TRunCancelled).
  TRunControl* Control = nullptr;
  // The risk settings; at their defaults, the first statistics exactly.
  TRiskSettings Risk;
  // The balance bands of a fan chart: from the first BandPaths paths (all
  // when 0), the kept ones, or those held for the bands as they are drawn
  // when the run keeps none (then BandPaths bounds the memory they take).
  bool ComputeBands = false;
  std::int64_t BandPaths = 0;
  // What the sizing of Risk.Sizing makes of each trade (PlanSizing, from
  // the trades' records); as traded when empty.
  TSizingPlan Sizing;
};

// The paths the bands of a run are taken from: none without bands, else
// BandPaths of the run's paths (all when 0).
std::int64_t BandPathCount(const TSimulationOptions& options);

// The samples of the path chart, each holding the row with the run's lowest
// balance, the row with its highest, random rows and the original series
// last (SelectDisplayPaths).
struct TDisplaySubsets {
  TDouble2DArray Paths5;
  TDouble2DArray Paths10;
  TDouble2DArray Paths30;
  TDouble2DArray Paths50;
  TDouble2DArray Paths100;
  // The rows each sample shows, by their index among the run's paths; the
  // samples above are copies of them when the run holds its paths, and
  // empty when it draws them again instead.
  std::vector<std::size_t> Rows5, Rows10, Rows30, Rows50, Rows100;
};

struct TSimulationRun {
  // Never null; every path of the run in row order (RunPaths), the
  // original series last, when the paths were kept and held; otherwise
  // empty.
  std::shared_ptr<const TDouble2DArray> Paths = std::make_shared<const TDouble2DArray>();
  // What draws the run's paths again: set when they were kept, whether held
  // or not.
  std::shared_ptr<const TPathSource> Source;
  TMC_SummaryArray Summaries;  // one per path
  TDisplaySubsets Subsets;     // empty unless asked for
  TMC_Aggregate Aggregate;
  TRiskAggregate Risk;     // confidence table, time under water, ranks, goal
  TBalanceBands Bands;     // empty unless asked for
  TRiskSettings Settings;  // the risk settings the paths were drawn by
  std::uint64_t Seed = 0;  // the seed the paths were drawn with
};

// The rows of the path chart: sample `k` of the run (5, 10, 30, 50 or 100)
// or, for any other k, every path. Held rows are shared, not copied. Empty
// when the run kept no path.
TPathRows DisplayRows(const TSimulationRun& run, std::int32_t k);
// The run's original series (its last path), held or drawn again; empty when
// the run kept no path.
TDoubleDynArray OriginalSeries(const TSimulationRun& run);

// The trades every path of a run of `list` under `options` draws from, as
// Simulate makes them: net of the cost, sized, and as returns of the
// original series when compounding. Throws std::invalid_argument as
// Simulate does.
TDoubleDynArray RunTrades(const TDoubleDynArray& list, const TSimulationOptions& options);

// The recipe of a run of `trades` (already net of the cost, sized, and
// returns when compounding: as Simulate makes them) under `options`, drawn
// with `seed`: what draws every path of the run again.
TPathRecipe RunRecipe(std::span<const double> trades, const TSimulationOptions& options,
                      std::uint64_t seed);

// What each trade of `list` makes in the history as a run under `options`
// takes it, the steps of its original series: the cost off, sized by
// options.Sizing and, under a sizing that compounds, the trade's part of
// the balance times the balance before it, from the initial balance (the
// compounding setting alone changes nothing here: its returns come from
// the history). The list itself without a cost and a sizing.
TDoubleDynArray HistoryResults(const TDoubleDynArray& list, const TSimulationOptions& options);

// Reseeds `rng` and takes its seed as the run's, then draws every path on
// every core by the risk settings (the cost off every trade, the trades as
// returns when compounding, blocks, missed trades, each path stopped at its
// ruin), each evaluated point by point as it is drawn by the ruin rules and
// the goal (the summaries equal those of the stored paths evaluated afresh
// with those rules), selects the display subsets in the order 5, 10, 30, 50, 100 (each
// reseeding `rng`) and aggregates the summaries, with the risk figures and,
// when asked, the balance bands (on other cores, beside the subsets and the
// aggregate: they read the paths alone; a run that keeps no path holds its
// first BandPaths paths for them). A path depends on the seed and its index
// alone, so the run is the same whatever the number of cores. The subsets
// take every path's extremes from its summary rather than from another pass
// over the store. `rng` is left where the last draw left it, so the path
// chart's colours follow from it. Throws TRunCancelled when options.Control
// asks it to stop (between groups of paths, or at a check of a step after
// them, each step named on the control as it begins), and std::invalid_argument
// when the trades cannot compound (CompoundingReturns; PrepareRun refuses
// such a run).
TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng);

}  // namespace orvel
