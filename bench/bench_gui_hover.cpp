// One hover tick on the path chart at its heaviest: every path of a run of
// 1,000 rounds of 1,000 trades shown ("Max": 1,000 lines of 1,001 points),
// the window on screen at its design size. A tick is what Timer1 does after
// a mouse move: invalidate the five charts and let them paint, Chart1 over
// its cached picture with the watermark, the crosshair and the label.
// Target: one tick within 10 ms, and no series drawn again (no replot).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QUrl>
#include <memory>

#include "engine/Memory.h"
#include "app/Prompts.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/HoverLabel.h"

namespace {

// The run is set up directly; nothing asks a question.
class TSilentPrompts final : public TPrompts {
 public:
  bool Confirm(QWidget*, const QString&) override { return true; }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&,
                   const QString&) override {
    return {};
  }
  void Message(QWidget*, const QString&) override {}
  void OpenUrl(const QUrl&) override {}
};

class TPaintCounter final : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

void BM_HoverTick(benchmark::State& state) {
  TSilentPrompts prompts;
  TForm1 form(prompts, orvel::TRandom::FixedSeed(2024));
  orvel::TRandom trades(orvel::TRandom::FixedSeed(7));
  form.State.ProfitLoss.resize(1000);
  for (double& t : form.State.ProfitLoss)
    t = static_cast<double>(trades.NextInt(20001)) / 100.0 - 95.0;
  form.ComboBox1->setCurrentText(QStringLiteral("1000"));
  form.ComboBox3->setCurrentText(QStringLiteral("Max"));
  form.Button2Click();
  form.show();
  QCoreApplication::processEvents();

  TChart* chart = form.Chart1;
  if (chart->SeriesCount() != 1002) {
    state.SkipWithError("the path chart does not show every path");
    return;
  }
  int replots = 0;
  QObject::connect(chart, &QCustomPlot::afterReplot, [&replots] { ++replots; });
  TPaintCounter counter;
  chart->installEventFilter(&counter);

  const QRect area = chart->PlotArea();
  int step = 0;
  for (auto _ : state) {
    // A new pointer position each tick, as a moving mouse gives.
    step = (step + 37) % area.width();
    form.ChartMouseMove(chart, area.left() + step, area.top() + step % area.height());
    form.Timer1Timer();
    QCoreApplication::processEvents();
  }

  if (replots != 0) state.SkipWithError("a hover tick redrew the series");
  if (counter.Paints < static_cast<int>(state.iterations()))
    state.SkipWithError("a tick did not repaint the chart");
  if (!HoverLabelOf(chart)->Visible()) state.SkipWithError("no read-out was drawn");
  state.counters["paints"] = counter.Paints;
  state.counters["replots"] = replots;
}
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();  // as the programs do
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
