// The START command: reads the run's options, runs the engine, replaces
// every result store, then has the path chart, the summary table and the
// distribution charts rebuilt from them.
//
// The engine runs on threads of its own. A short run is simply waited for;
// a longer one keeps the window answering: its controls and menus are off
// until the run ends, and a progress window with a Cancel button appears
// after a moment. A cancelled run changes nothing.

#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/Inputs.h"
#include "app/RadioGroup.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Distribution.h"
#include "engine/Memory.h"
#include "engine/Range.h"
#include "engine/Simulation.h"
#include "report/Statistics.h"

namespace {

// A run shorter than this is waited for without a turn of the event loop,
// as the window would not visibly freeze.
constexpr std::chrono::milliseconds kWaitWithoutEvents{100};
// A run longer than this shows its progress and a way to cancel it.
constexpr int kProgressAfterMs = 500;
// How often the progress window reads the count of finished paths.
constexpr int kProgressTickMs = 100;

void SetButtonLook(QPushButton* button, int pointSize, const QString& caption) {
  QFont font = button->font();
  font.setPointSize(pointSize);
  button->setFont(font);
  button->setText(caption);
}

}  // namespace

std::optional<orvel::TSimulationRun> TForm1::RunEngine(orvel::TSimulationOptions options) {
  orvel::TRunControl control;
  options.Control = &control;
  // The worker draws from its own copy of the list.
  const orvel::TDoubleDynArray list = State.ProfitLoss;
  std::optional<orvel::TSimulationRun> run;
  std::exception_ptr error;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  QEventLoop waiting;

  // Of the window, the worker uses only the engine and the generator (the
  // window's own, or one seeded with the fixed seed), which nothing else
  // uses until the run ends. It fills `run` or `error`, then
  // wakes the waiting loop, if there is one by then.
  orvel::TRandom& random = RunRandom();
  std::thread worker([&] {
    try {
      run = Engine(list, options, random);
    } catch (...) {
      error = std::current_exception();
    }
    finished.set_value();
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // However this ends, the worker is stopped and joined before what it
  // writes to goes away.
  struct TJoinWorker {
    std::thread& Worker;
    orvel::TRunControl& Control;
    bool& Running;
    ~TJoinWorker() {
      if (Worker.joinable()) {
        Control.Cancel();
        Worker.join();
      }
      Running = false;
    }
  } joinWorker{worker, control, runInProgress_};
  runInProgress_ = true;

  if (done.wait_for(kWaitWithoutEvents) != std::future_status::ready) {
    // A long run: the window goes on answering, with nothing in it that
    // could start another run or change the stores until this one ends.
    struct TControlsOff {
      QWidget* Panel;
      QWidget* Menus;
      bool PanelWasOn = Panel->isEnabled();
      bool MenusWereOn = Menus->isEnabled();
      ~TControlsOff() {
        Panel->setEnabled(PanelWasOn);
        Menus->setEnabled(MenusWereOn);
      }
    } controlsOff{Panel1, menuBar()};
    Panel1->setEnabled(false);
    menuBar()->setEnabled(false);

    QProgressDialog progress(QStringLiteral("Simulating the paths..."), QStringLiteral("Cancel"), 0,
                             options.Rounds, this);
    progress.setObjectName(QStringLiteral("RunProgress"));
    progress.setWindowTitle(AppName);
    progress.setWindowModality(Qt::NonModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kProgressAfterMs - static_cast<int>(kWaitWithoutEvents.count()));
    connect(&progress, &QProgressDialog::canceled, &progress, [&control] { control.Cancel(); });
    QTimer tick;
    tick.setInterval(kProgressTickMs);
    connect(&tick, &QTimer::timeout, &progress,
            [&control, &progress] { progress.setValue(static_cast<int>(control.PathsDone())); });
    tick.start();

    // The loop also ends when the application quits under it; the run is
    // then stopped.
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) waiting.exec();
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) control.Cancel();
  }
  worker.join();

  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const orvel::TRunCancelled&) {
      return std::nullopt;
    }
  }
  // Cancelled as the last paths were drawn: still cancelled.
  if (control.CancelRequested()) return std::nullopt;
  return run;
}

void TForm1::Button2Click() {
  orvel::TSimulationOptions options;
  options.WithReplacement = RadioGroup1->ItemIndex() == 0;
  options.InitialBalance = ReadInitialBalance(ComboBox2->currentText(), Regional);
  options.Rounds = ReadRounds(ComboBox1->currentText());
  PrepareRiskRun(options);
  // A run that cannot fit in memory would otherwise end with the system
  // stopping the program; the error handler says so instead, and nothing
  // changes. Counted: the paths, their results, the samples and the charts
  // of the window, and the report an export would render.
  orvel::TRunPlan plan;
  plan.Rounds = options.Rounds;
  plan.Trades = State.ProfitLoss.size();
  plan.KeepPaths = true;
  plan.DisplaySubsets = true;
  plan.Charts = true;
  plan.Report = true;
  if (const std::string tooBig = orvel::RunDoesNotFitInMemory(plan); !tooBig.empty())
    throw std::runtime_error(tooBig);

  if (const std::string outOfRange = orvel::RunOutOfRange(State.ProfitLoss, options);
      !outOfRange.empty())
    throw std::runtime_error(outOfRange);

  // The engine runs first; nothing on screen changes until every store holds
  // the new run. A cancelled run leaves the last one in place.
  std::optional<orvel::TSimulationRun> run = RunEngine(options);
  if (!run) return;
  if (!orvel::AllStatisticsFinite(run->Aggregate))
    throw std::runtime_error(
        "The statistics of this run leave the range of numbers the program can compute with.");
  State.SimPaths = run->Paths;
  State.SimSummaries = std::move(run->Summaries);
  State.DisplayPaths5 = std::move(run->Subsets.Paths5);
  State.DisplayPaths10 = std::move(run->Subsets.Paths10);
  State.DisplayPaths30 = std::move(run->Subsets.Paths30);
  State.DisplayPaths50 = std::move(run->Subsets.Paths50);
  State.DisplayPaths100 = std::move(run->Subsets.Paths100);
  State.DisplayPathsMax = State.SimPaths;
  State.SimAggregate = run->Aggregate;
  StoreRiskRun(*run);

  SetButtonLook(Button2, 9, QStringLiteral("Generating..."));
  Button2->repaint();  // the drawing holds the event loop; show the caption now
  BuildPathChart();
  FillSummaryTable(State.SimAggregate, SumTable1, Regional);
  SetButtonLook(Button2, 15, QStringLiteral("Start"));

  if (RadioGroup1->ItemIndex() != 0) {
    // Without replacement every path ends at the same balance: there is no
    // end-balance distribution to draw.
    EndBalanceStaticText2->show();
    Chart2->ClearSeries();
    Chart2->replot();
  } else {
    BuildEndBalanceChart(State.SimSummaries, Chart2);
    EndBalanceStaticText2->hide();
  }
  BuildDrawdownChart(State.SimSummaries, Chart3, 0);
  BuildDrawdownChart(State.SimSummaries, Chart4, 1);
  BuildDrawdownChart(State.SimSummaries, Chart5, 2);

  BuildRiskPages();
  ShowRunSettings();
}
