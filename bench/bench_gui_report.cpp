// The report export: the 1280 x 800 snapshot of the path chart (drawing,
// watermark, PNG, Base64) and the whole document written to a file, for the
// largest runs the window makes (1,000 paths of 10,001 trades) with the
// window's 100 displayed lines. Target: one export within 1 s.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/HtmlReport.h"
#include "app/Publisher.h"
#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/PathChart.h"
#include "charts/Snapshot.h"
#include "tests/core/engine_reference.h"

namespace {

// Chart1 after START on a window of its design size: 100 of the run's paths.
struct TExportScene {
  orvel::TMC_Aggregate Aggregate;
  std::unique_ptr<TChart> Chart;
  std::size_t PointsPerLine = 0;

  explicit TExportScene(bool withReplacement) {
    orvel::TRandom rng(orvel::TRandom::FixedSeed(2024));
    orvel::TDoubleDynArray trades(10001);
    for (double& t : trades) t = static_cast<double>(rng.NextInt(20001)) / 100.0 - 95.0;
    const orvel::TDouble2DArray paths =
        orvel::GeneratePaths(trades, 1000, 10000.0, withReplacement, rng);
    Aggregate = orvel::ComputeAggregate(paths);
    const orvel::TDouble2DArray shown = orvel::SelectDisplayPaths(paths, 100, rng);
    PointsPerLine = shown.front().size();

    Chart = std::make_unique<TChart>();
    SetupPathChart(Chart.get());
    Chart->resize(731, 484);
    Chart->setViewport(Chart->rect());
    BuildPathChartOn(Chart.get(), shown, static_cast<int>(paths.size()), 10000.0,
                     Aggregate.MeanEndBalance, TPathChartOptions{}, rng);
    Chart->replot();
  }
};

void BM_Snapshot(benchmark::State& state) {
  const TExportScene scene(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const QString png = ChartToPngBase64(scene.Chart.get(), 1280, 800, Publisher::WatermarkText());
    bytes = static_cast<std::size_t>(png.size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Snapshot)->ArgName("replacement")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportReport(benchmark::State& state) {
  const TExportScene scene(state.range(0) != 0);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.html"));
  const orvel::TRegionalSettings regional{".", ","};
  for (auto _ : state) {
    BuildHtmlReport(scene.Chart.get(), scene.Aggregate, path,
                    QStringLiteral("Orvel MonteCarlo Simulation Report"),
                    QStringLiteral("Source: [bench.csv] (CSV)"), regional);
  }
  state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
  state.counters["points_per_line"] = static_cast<double>(scene.PointsPerLine);
}
BENCHMARK(BM_ExportReport)->ArgName("replacement")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
