#include "engine/paths/Simulation.h"

#include <tbb/task_group.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/TradeTransforms.h"
#include "engine/paths/Aggregate.h"
#include "engine/paths/DisplayPaths.h"
#include "engine/paths/PathGenerator.h"

namespace orvel {

std::int64_t BandPathCount(const TSimulationOptions& options) {
  if (!options.ComputeBands || options.Rounds <= 0) return 0;
  const std::int64_t rounds = options.Rounds;
  return options.BandPaths > 0 ? std::min(options.BandPaths, rounds) : rounds;
}

TPathRecipe RunRecipe(std::span<const double> trades, const TSimulationOptions& options,
                      std::uint64_t seed) {
  const TRiskSettings& risk = options.Risk;
  TPathRecipe recipe{trades, options.Rounds, options.InitialBalance, options.WithReplacement, seed};
  recipe.BlockSize = EffectiveBlockSize(risk, trades.size());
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
  recipe.Steps = PathSteps(risk, trades.size());
  return recipe;
}

namespace {

// After the paths: the samples of the path chart, then the run's
// statistics and risk figures.
void SelectSubsetsAndAggregate(TSimulationRun& run, const TSimulationOptions& options, bool hold,
                               std::size_t steps, TRandom& rng) {
  if (options.SelectDisplaySubsets && options.KeepPaths) {
    TDisplaySubsets& subsets = run.Subsets;
    subsets.Rows5 = SelectDisplayRows(run.Summaries, 5, rng);
    subsets.Rows10 = SelectDisplayRows(run.Summaries, 10, rng);
    subsets.Rows30 = SelectDisplayRows(run.Summaries, 30, rng);
    subsets.Rows50 = SelectDisplayRows(run.Summaries, 50, rng);
    subsets.Rows100 = SelectDisplayRows(run.Summaries, 100, rng);
    if (hold) {
      const TDouble2DArray& paths = *run.Paths;
      subsets.Paths5 = CopyDisplayRows(paths, subsets.Rows5);
      subsets.Paths10 = CopyDisplayRows(paths, subsets.Rows10);
      subsets.Paths30 = CopyDisplayRows(paths, subsets.Rows30);
      subsets.Paths50 = CopyDisplayRows(paths, subsets.Rows50);
      subsets.Paths100 = CopyDisplayRows(paths, subsets.Rows100);
    }
  }
  run.Aggregate = AggregateSummaries(run.Summaries, options.Control);
  run.Risk = AggregateRisk(run.Summaries, options.Risk, steps, options.Control);
}

}  // namespace

TDoubleDynArray HistoryResults(const TDoubleDynArray& list, const TSimulationOptions& options) {
  TDoubleDynArray results = ApplyCost(list, options.Risk.Cost);
  if (options.Sizing.AsTraded() || options.Sizing.Scale.size() != list.size()) return results;
  results = SizedTrades(results, options.Sizing);
  if (options.Sizing.Compounds) {
    double balance = options.InitialBalance;
    for (double& result : results) {
      result *= balance;
      balance += result;
    }
  }
  return results;
}

TDoubleDynArray RunTrades(const TDoubleDynArray& list, const TSimulationOptions& options) {
  const TRiskSettings& risk = options.Risk;
  // The trades net of the cost, as returns of the original series when
  // compounding (RunOutOfRange has refused a series whose returns mean
  // nothing).
  TDoubleDynArray trades = risk.Cost != 0 ? ApplyCost(list, risk.Cost) : list;
  if (!options.Sizing.AsTraded()) {
    if (options.Sizing.Scale.size() != list.size())
      throw std::invalid_argument("The sizing was planned for another list.");
    trades = SizedTrades(trades, options.Sizing);
  }
  if (risk.Compounding) {
    std::string problem;
    trades = CompoundingReturns(trades, options.InitialBalance, problem);
    if (!problem.empty()) throw std::invalid_argument(problem);
  }
  return trades;
}

TSimulationRun Simulate(const TDoubleDynArray& list, const TSimulationOptions& options,
                        TRandom& rng) {
  TSimulationRun run;
  // No trades or no rounds: nothing to draw, and the generator is left as it
  // was.
  if (!list.empty() && options.Rounds > 0) rng.Reseed();
  run.Seed = rng.LastSeed();

  run.Settings = options.Risk;
  const TDoubleDynArray trades = RunTrades(list, options);
  TPathRecipe recipe = RunRecipe(trades, options, run.Seed);
  // A shuffle has only the list's trades to take.
  if (!options.WithReplacement && recipe.Steps > list.size())
    throw std::invalid_argument("A horizon longer than the list needs draws with replacement.");

  // A run keeps its paths held up to a budget, and beyond it keeps what
  // draws them again.
  const std::size_t pointCount = recipe.PathSteps() + 1;
  const bool hold =
      options.KeepPaths && PathsFit(options.Rounds, pointCount, options.HeldPathBytes);

  // A run that holds no path holds its first paths for the bands as they
  // are handed over, in row order (every path draws from its own stream, so
  // they are a uniform sample), as long as they fit the budget; beyond it,
  // the bands are taken after the run, a stretch of points at a time.
  const auto bandPaths = static_cast<std::size_t>(BandPathCount(options));
  const bool bandsInStretches =
      bandPaths > 0 && !hold &&
      !PathsFit(static_cast<double>(bandPaths), pointCount, options.HeldPathBytes);
  // The bands in stretches and the rows read later draw from one source.
  std::shared_ptr<const TPathSource> source;
  if (options.KeepPaths || bandsInStretches) source = std::make_shared<const TPathSource>(recipe);
  if (options.KeepPaths) run.Source = source;
  TDouble2DArray bandRows;
  TPathSink sink = options.PathSink;
  if (bandPaths > 0 && !hold && !bandsInStretches) {
    bandRows.reserve(bandPaths);
    sink = [&](std::span<const double> path) {
      if (options.PathSink) options.PathSink(path);
      if (bandRows.size() < bandPaths) bandRows.emplace_back(path.begin(), path.end());
    };
  }
  TRunControl* const control = options.Control;
  if (control != nullptr) control->SetPhase(TRunPhase::Paths);
  TPathRunResult drawn = RunPaths(recipe, hold, sink, control);
  run.Paths = std::make_shared<const TDouble2DArray>(std::move(drawn.Paths));
  run.Summaries = std::move(drawn.Summaries);

  if (bandsInStretches) {
    EnterPhase(control, TRunPhase::Bands);
    run.Bands = ComputeBalanceBands(*source, bandPaths, options.HeldPathBytes, control);
  }
  EnterPhase(control, TRunPhase::RiskFigures);
  // The bands read the paths alone, so they are worked out on other cores
  // while this thread picks the subsets and aggregates.
  tbb::task_group bands;
  if (bandPaths > 0 && !bandsInStretches) {
    bands.run([&] {
      run.Bands = hold ? ComputeBalanceBands(*run.Paths, bandPaths, control)
                       : ComputeBalanceBands(bandRows, 0, control);
    });
  }
  // A Cancel here stops the bands too, before what they read goes away.
  try {
    SelectSubsetsAndAggregate(run, options, hold, recipe.Steps, rng);
  } catch (...) {
    bands.cancel();
    bands.wait();
    throw;
  }
  bands.wait();
  return run;
}

TPathRows DisplayRows(const TSimulationRun& run, std::int32_t k) {
  const TDisplaySubsets& subsets = run.Subsets;
  const TDouble2DArray* held = nullptr;
  const std::vector<std::size_t>* rows = nullptr;
  switch (k) {
    case 5:
      held = &subsets.Paths5, rows = &subsets.Rows5;
      break;
    case 10:
      held = &subsets.Paths10, rows = &subsets.Rows10;
      break;
    case 30:
      held = &subsets.Paths30, rows = &subsets.Rows30;
      break;
    case 50:
      held = &subsets.Paths50, rows = &subsets.Rows50;
      break;
    case 100:
      held = &subsets.Paths100, rows = &subsets.Rows100;
      break;
    default:
      break;
  }
  if (held == nullptr) {
    if (!run.Paths->empty()) return HeldRows(run.Paths);
    if (!run.Source) return {};
    std::vector<std::size_t> all(run.Summaries.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return DrawnRows(run.Source, std::move(all), run.Summaries);
  }
  if (!held->empty()) return HeldRows(std::make_shared<const TDouble2DArray>(*held));
  if (!run.Source || rows->empty()) return {};
  return DrawnRows(run.Source, *rows, run.Summaries);
}

TDoubleDynArray OriginalSeries(const TSimulationRun& run) {
  if (!run.Paths->empty()) return run.Paths->back();
  if (!run.Source || run.Source->Rows() == 0) return {};
  return run.Source->Row(run.Source->Rows() - 1);
}

}  // namespace orvel
