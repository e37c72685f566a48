// The charts at their heaviest. Targets:
//  - START end to end (engine, the five chart builds with their replots, the
//    summary table, the window painted) with "Max" shown at 1,000 paths of
//    10,001 trades: 300 ms, also the first time in a fresh process
//    (BM_StartMax1000x10001First runs first, once); at 1,000 paths of 1,000
//    trades: 400 ms;
//  - the path chart with "Max" at 1,000 paths of 10,001 points, built and
//    drawn once: 600 ms (the lines are drawn from the run's store, so the
//    build copies nothing);
//  - the same chart drawn again from the run's streams, for a run too
//    large to hold its paths: no slower than from held paths;
//  - a repaint of the finished chart draws its cached picture: no series is
//    built or drawn again (replots stay 0).
// The window is on screen (offscreen platform) at 1400 x 900.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <memory>

#include "SilentPrompts.h"
#include "app/Prompts.h"
#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/PathChart.h"
#include "engine/paths/Simulation.h"
#include "tests/core/engine_reference.h"

namespace {

orvel::TDoubleDynArray Trades(int count) {
  orvel::TRandom rng(orvel::TRandom::FixedSeed(7));
  orvel::TDoubleDynArray list(static_cast<std::size_t>(count));
  for (double& t : list) t = static_cast<double>(rng.NextInt(20001)) / 100.0 - 95.0;
  return list;
}

// START pressed with "Max" shown and 1,000 rounds, until the window is
// painted. Args: trades, with replacement (1) or without (0).
void BM_StartMax(benchmark::State& state) {
  TSilentPrompts prompts;
  TForm1 form(prompts, orvel::TRandom::FixedSeed(2024));
  form.resize(1400, 900);
  form.State.ProfitLoss = Trades(static_cast<int>(state.range(0)));
  form.ComboBox1->setCurrentText(QStringLiteral("1000"));
  form.ComboBox3->setCurrentText(QStringLiteral("Max"));
  form.RadioGroup1->SetItemIndex(state.range(1) != 0 ? 0 : 1);
  form.show();
  QCoreApplication::processEvents();

  for (auto _ : state) {
    form.Button2Click();
    QCoreApplication::processEvents();
  }

  if (form.Chart1->SeriesCount() != 1002) state.SkipWithError("Max does not show 1,000 lines");
  state.counters["series"] = form.Chart1->SeriesCount();
  state.SetLabel(state.range(1) != 0 ? "with replacement" : "without replacement");
}
// Registered first, so its one START is the first of the process: fresh
// pages for the store, nothing of the program warm yet.
BENCHMARK(BM_StartMax)
    ->Name("BM_StartMax1000x10001First")
    ->ArgNames({"trades", "replacement"})
    ->Args({10001, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StartMax)
    ->ArgNames({"trades", "replacement"})
    ->Args({10001, 1})
    ->Args({10001, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct TBigRun {
  std::shared_ptr<const orvel::TDouble2DArray> paths;
  orvel::TMC_Aggregate aggregate;
  TBigRun() {
    orvel::TRandom rng(orvel::TRandom::FixedSeed(11));
    paths = std::make_shared<const orvel::TDouble2DArray>(
        orvel::GeneratePaths(Trades(10000), 1000, 10000, true, rng));
    aggregate = orvel::ComputeAggregate(*paths);
  }
};

const TBigRun& BigRun() {
  static const TBigRun run;
  return run;
}

// The path chart as the window shows it, on screen.
void ShowPathChart(TChart& chart) {
  SetupPathChart(&chart);
  chart.resize(1100, 700);
  chart.show();
  QCoreApplication::processEvents();
}

// Each iteration builds the chart with `build` and draws it once; the two
// halves are reported in milliseconds per iteration.
template <typename Build>
void TimeBuildAndReplot(benchmark::State& state, TChart& chart, Build build) {
  double buildMs = 0;
  double replotMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    build();
    const auto built = std::chrono::steady_clock::now();
    chart.replot();
    const auto drawn = std::chrono::steady_clock::now();
    buildMs += std::chrono::duration<double, std::milli>(built - start).count();
    replotMs += std::chrono::duration<double, std::milli>(drawn - built).count();
  }
  state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
  state.counters["replot_ms"] = benchmark::Counter(replotMs, benchmark::Counter::kAvgIterations);
  state.counters["series"] = chart.SeriesCount();
}

// Build "Max" of 1,000 paths of 10,001 points and draw it once on screen.
// The lines share the run's store: the build only finds each line's extremes
// and picks its colour; the drawing reduces each line to its pixel columns.
void BM_PathChartMax1000x10001(benchmark::State& state) {
  const TBigRun& run = BigRun();
  TChart chart;
  ShowPathChart(chart);
  orvel::TRandom rng(orvel::TRandom::FixedSeed(3));
  TimeBuildAndReplot(state, chart, [&] {
    BuildPathChartOn(&chart, run.paths, 1000, 10000, run.aggregate.MeanEndBalance, {}, rng);
  });
  state.counters["points"] = 1000.0 * 10001;
}
BENCHMARK(BM_PathChartMax1000x10001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same chart for a run that does not hold its paths (beyond the budget
// of held paths, here forced at this size): each line is drawn again from
// its stream, all of them at once on every core, and reduced as it is drawn.
void BM_PathChartMaxDrawnAgain1000x10001(benchmark::State& state) {
  orvel::TSimulationOptions options;
  options.Rounds = 1000;
  options.WithReplacement = true;
  options.HeldPathBytes = 0;
  orvel::TRandom seed(orvel::TRandom::FixedSeed(11));
  const orvel::TSimulationRun run = orvel::Simulate(Trades(10000), options, seed);
  const auto rows = std::make_shared<const orvel::TPathRows>(orvel::DisplayRows(run, 0));
  TChart chart;
  ShowPathChart(chart);
  orvel::TRandom rng(orvel::TRandom::FixedSeed(3));
  TimeBuildAndReplot(state, chart, [&] {
    BuildPathChartOn(&chart, rows, 1000, 10000, run.Aggregate.MeanEndBalance, {}, rng);
  });
}
BENCHMARK(BM_PathChartMaxDrawnAgain1000x10001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same build later in the process, as every rebuild after the first.
// Registered after every other benchmark.
void BM_PathChartMax1000x10001WarmHeap(benchmark::State& state) {
  BM_PathChartMax1000x10001(state);
}

// Repaint the finished chart of the run above; count the replots it causes.
void BM_RepaintFinishedPathChart(benchmark::State& state) {
  const TBigRun& run = BigRun();
  TChart chart;
  ShowPathChart(chart);
  orvel::TRandom rng(orvel::TRandom::FixedSeed(3));
  BuildPathChartOn(&chart, run.paths, 1000, 10000, run.aggregate.MeanEndBalance, {}, rng);
  chart.replot();

  int replots = 0;
  QObject::connect(&chart, &QCustomPlot::afterReplot, [&replots] { ++replots; });
  const int series = chart.SeriesCount();
  for (auto _ : state) chart.repaint();  // update() now: paintEvent from the buffers

  if (chart.SeriesCount() != series) state.SkipWithError("a repaint changed the series");
  state.counters["replots"] = replots;
  state.counters["series"] = series;
}
BENCHMARK(BM_RepaintFinishedPathChart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathChartMax1000x10001WarmHeap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
