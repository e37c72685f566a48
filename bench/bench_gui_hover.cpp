// One hover tick on the path chart at its heaviest: every path of a run of
// 1,000 rounds of 1,000 trades shown ("Max": 1,000 lines of 1,001 points),
// the window on screen at its design size. A tick is what Timer1 does after
// a mouse move: invalidate the five charts and let them paint, Chart1 over
// its cached picture with the watermark, the crosshair and the label.
// Target: one tick within 10 ms, and no series drawn again (no replot).

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QUrl>
#include <memory>

#include "SilentPrompts.h"
#include "app/Prompts.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/HoverLabel.h"

namespace {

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
