// The risk pages at 1,000 paths of 10,001 points (10,000 trades). Targets:
//  - drawing the fan chart (building its series and one replot on screen):
//    at most 100 ms;
//  - START with every new page built (the balance bands, the Confidence
//    page, the fan chart, the time-under-water chart): at most 1.2 times
//    START without them ("ratio" of BM_Start). Simulate works the bands out
//    on other cores while it summarises the paths.
// The balance bands alone are timed too: they spread over the cores, so the
// wall time is what the user waits for.
// The window is on screen (offscreen platform) at 1400 x 900.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "SilentPrompts.h"
#include "app/Inputs.h"
#include "app/RadioGroup.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Distribution.h"
#include "charts/FanChart.h"
#include "engine/paths/Memory.h"
#include "engine/paths/Range.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/BalanceBands.h"
#include "report/Statistics.h"
#include "tests/core/engine_reference.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

orvel::TDoubleDynArray Trades(int count) {
  orvel::TRandom rng(orvel::TRandom::FixedSeed(7));
  orvel::TDoubleDynArray list(static_cast<std::size_t>(count));
  for (double& t : list) t = static_cast<double>(rng.NextInt(20001)) / 100.0 - 95.0;
  return list;
}

const orvel::TDouble2DArray& Paths(bool withReplacement) {
  static const orvel::TDouble2DArray with = [] {
    orvel::TRandom rng(orvel::TRandom::FixedSeed(11));
    return orvel::GeneratePaths(Trades(10000), 1000, 10000, true, rng);
  }();
  static const orvel::TDouble2DArray without = [] {
    orvel::TRandom rng(orvel::TRandom::FixedSeed(11));
    return orvel::GeneratePaths(Trades(10000), 1000, 10000, false, rng);
  }();
  return withReplacement ? with : without;
}

// Arg 0: with replacement (1) or without (0).
void BM_BalanceBands1000x10001(benchmark::State& state) {
  const orvel::TDouble2DArray& paths = Paths(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ComputeBalanceBands(paths));
}
BENCHMARK(BM_BalanceBands1000x10001)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fan chart built from the bands of 1,000 paths of 10,001 points and
// drawn once on screen.
void BM_FanChartDraw1000x10001(benchmark::State& state) {
  const orvel::TDouble2DArray& paths = Paths(true);
  const orvel::TBalanceBands bands = orvel::ComputeBalanceBands(paths);
  TChart chart;
  SetupFanChart(&chart);
  chart.resize(1100, 700);
  chart.show();
  QCoreApplication::processEvents();
  double buildMs = 0;
  double replotMs = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    BuildFanChartOn(&chart, bands, paths.back(), 10000);
    const auto built = TClock::now();
    chart.replot();
    const auto drawn = TClock::now();
    buildMs += Milliseconds(start, built);
    replotMs += Milliseconds(built, drawn);
  }
  state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
  state.counters["replot_ms"] = benchmark::Counter(replotMs, benchmark::Counter::kAvgIterations);
  if (chart.SeriesCount() != 7) state.SkipWithError("the fan chart is not drawn");
}
BENCHMARK(BM_FanChartDraw1000x10001)->Unit(benchmark::kMillisecond)->UseRealTime();

// START as it was before the risk pages: the engine without the bands, then
// the path chart, the summary table and the four distribution charts, as
// Button2Click ran them.
void StartBeforeRiskPages(TForm1& form) {
  orvel::TSimulationOptions options;
  options.WithReplacement = form.RadioGroup1->ItemIndex() == 0;
  options.InitialBalance = ReadInitialBalance(form.ComboBox2->currentText(), form.Regional);
  options.Rounds = ReadRounds(form.ComboBox1->currentText());
  if (!orvel::RunOutOfRange(form.State.ProfitLoss, options).empty()) return;
  orvel::TSimulationRun run = orvel::Simulate(form.State.ProfitLoss, options, form.Random);
  if (!orvel::AllStatisticsFinite(run.Aggregate)) return;
  TMainState& state = form.State;
  state.Run = std::make_shared<const orvel::TSimulationRun>(std::move(run));
  form.Button2->repaint();
  form.BuildPathChart();
  FillSummaryTable(state.SimAggregate(), form.SumTable1, form.Regional);
  if (form.RadioGroup1->ItemIndex() != 0) {
    form.EndBalanceStaticText2->show();
    form.Chart2->ClearSeries();
    form.Chart2->replot();
  } else {
    BuildEndBalanceChart(state.SimSummaries(), form.Chart2);
    form.EndBalanceStaticText2->hide();
  }
  BuildDrawdownChart(state.SimSummaries(), form.Chart3, 0);
  BuildDrawdownChart(state.SimSummaries(), form.Chart4, 1);
  BuildDrawdownChart(state.SimSummaries(), form.Chart5, 2);
}

// START at 1,000 paths of 10,000 trades with the design display options,
// against START as it was before the risk pages, in turns on the same window
// so that both meet the same machine. The benchmark's time is START's;
// "before_ms" is the earlier START's, "ratio" START's over it.
// Arg 0: with replacement (1) or without (0).
void BM_Start1000x10001(benchmark::State& state) {
  TSilentPrompts prompts;
  TForm1 form(prompts, orvel::TRandom::FixedSeed(2024));
  form.resize(1400, 900);
  form.State.ProfitLoss = Trades(10000);
  form.ComboBox1->setCurrentText(QStringLiteral("1000"));
  form.RadioGroup1->SetItemIndex(state.range(0) != 0 ? 0 : 1);
  form.show();
  QCoreApplication::processEvents();

  double startMs = 0;
  double beforeMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto before = TClock::now();
    StartBeforeRiskPages(form);
    beforeMs += Milliseconds(before, TClock::now());
    state.ResumeTiming();
    const auto start = TClock::now();
    form.Button2Click();
    startMs += Milliseconds(start, TClock::now());
  }
  state.counters["before_ms"] = benchmark::Counter(beforeMs, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = startMs / beforeMs;
  if (form.Chart6->SeriesCount() != 7) state.SkipWithError("START drew no fan chart");
}
BENCHMARK(BM_Start1000x10001)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

}  // namespace
