// The START command: collects the run's request from the window, has the
// core analyse it (orvel::PlanAnalysis, then orvel::RunAnalysis), replaces
// every result store from the analysis, then has the path chart, the
// summary table and the distribution charts rebuilt from them.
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
#include <string>
#include <thread>

#include "analysis/Analysis.h"
#include "analysis/PrepareRun.h"
#include "app/Inputs.h"
#include "app/RadioGroup.h"
#include "app/SettingsDialog.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Distribution.h"
#include "import/Import.h"
#include "report/RiskReport.h"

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

// What the progress window says the run is doing: the step's name, as the
// command line's progress bar gives it, the paths in full words.
QString PhaseText(orvel::TRunPhase phase) {
  if (phase == orvel::TRunPhase::Paths) return QStringLiteral("Simulating the paths...");
  return QString::fromUtf8(orvel::RunPhaseName(phase)) + QStringLiteral("...");
}

// Why a run cannot start, in the window's words: a setting is named by its
// field in the settings dialog, a strategy of a portfolio by its file's name.
std::string ProblemText(const orvel::TAnalysisProblem& problem,
                        const orvel::TAnalysisRequest& request) {
  using TKind = orvel::TAnalysisProblem::TKind;
  using TCode = orvel::TAnalysisProblem::TCode;
  const std::string name = problem.Strategy && *problem.Strategy < request.Strategies.size()
                               ? request.Strategies[*problem.Strategy].Name
                               : std::string();
  const auto label = [&problem] {
    return std::string(RiskFieldLabel(problem.Field.value_or(orvel::TRiskField::Sizing)));
  };
  switch (problem.Code) {
    case TCode::PortfolioSizing:
      return std::string("Simulation settings: ") +
             (problem.Field ? "a sizing other than \"As traded\"" : "Compounding") +
             " works on the trades of one list; a portfolio adds its strategies' results day by "
             "day in money, and the trades of several lists cannot be sized as one. The "
             "multipliers on the Portfolio page scale each strategy.";
    case TCode::PortfolioNoTrades:
      return "Simulation settings: the trade filters leave \"" + name + "\" no trades.";
    case TCode::PortfolioNoCloseTimes:
      return "Portfolio: \"" + name +
             "\" gives no close times for its trades; a portfolio lays its strategies' trades on "
             "one calendar by the days they closed. Upload a file with close times.";
    case TCode::CurveUnitProblem:
      return "Simulation settings: " + label() + ": the sizing " + problem.Message;
    case TCode::CurveNeedsOneUnit:
      return "Simulation settings: " + label() +
             (problem.Field == orvel::TRiskField::FractionCurve
                  ? ""
                  : " under percent risk reads the fraction curve, which") +
             " takes one R for every trade; give the risk unit an amount, or leave it empty for "
             "the largest loss.";
    // START holds no live trades: they are held against the finished run.
    case TCode::PortfolioCompare:
    case TCode::CompareNotAsTraded:
    case TCode::CompareEmpty:
    case TCode::None:
      break;
  }
  switch (problem.Kind) {
    case TKind::Setting:
      return "Simulation settings: " + label() + " " +
             orvel::NameTheWayOut(problem.Message, "choose \"Replaced\"");
    case TKind::Filter:
      return request.Portfolio ? "Simulation settings: \"" + name + "\": " + problem.Message
                               : "Simulation settings: " + problem.Message;
    case TKind::TooFewTrades:
      if (!problem.TradesChosen.empty())
        return problem.Message + " The simulation settings choose " + problem.TradesChosen + ".";
      break;
    case TKind::Portfolio:
    case TKind::Compare:
    case TKind::Run:
      break;
  }
  return problem.Message;
}

}  // namespace

std::optional<orvel::TRan> TForm1::RunEngine(orvel::TAnalysisPlan plan,
                                             const orvel::TAnalysisRequest& request) {
  orvel::TRunControl control;
  // The bar counts every path drawn, the run's and those after it.
  const double allPaths =
      static_cast<double>(plan.Options.Rounds) + static_cast<double>(plan.PathsAfterRun);
  std::optional<orvel::TRan> ran;
  std::exception_ptr error;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  QEventLoop waiting;

  // Of the window, the worker uses only the engine and the generator (the
  // window's own, or one seeded with the fixed seed), which nothing else
  // uses until the run ends. It fills `ran` or `error`, then
  // wakes the waiting loop, if there is one by then.
  orvel::TRandom& random = RunRandom();
  std::thread worker([&] {
    try {
      ran = orvel::RunAnalysis(std::move(plan), request, random, &control);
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

    // The bar counts in thousandths of every path, so that no count
    // outgrows it.
    constexpr int kProgressSteps = 1000;
    QProgressDialog progress(PhaseText(control.Phase()), QStringLiteral("Cancel"), 0,
                             kProgressSteps, this);
    progress.setObjectName(QStringLiteral("RunProgress"));
    progress.setWindowTitle(AppName);
    progress.setWindowModality(Qt::NonModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kProgressAfterMs - static_cast<int>(kWaitWithoutEvents.count()));
    connect(&progress, &QProgressDialog::canceled, &progress, [&control] { control.Cancel(); });
    QTimer tick;
    tick.setInterval(kProgressTickMs);
    // The bar stands still in the steps after the paths, which count none;
    // the text tells which one is running.
    connect(&tick, &QTimer::timeout, &progress, [&control, &progress, allPaths] {
      progress.setValue(static_cast<int>(
          std::min(1.0, static_cast<double>(control.PathsDone()) / std::max(allPaths, 1.0)) *
          kProgressSteps));
      if (const QString text = PhaseText(control.Phase()); progress.labelText() != text)
        progress.setLabelText(text);
    });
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
  return ran;
}

orvel::TAnalysisRequest TForm1::StartRequest() {
  orvel::TAnalysisRequest request;
  // The loaded list, or every strategy of the portfolio with its multiplier.
  if (State.IsPortfolio()) {
    request.Portfolio = true;
    for (const TMainState::TStrategyFile& file : State.Portfolio) {
      orvel::TAnalysisStrategy strategy;
      strategy.Name = file.Name;
      strategy.List.Kind = file.Kind;
      strategy.List.Values = file.Values;
      strategy.List.Records = file.Records;
      strategy.Multiplier = file.Multiplier;
      request.Strategies.push_back(std::move(strategy));
    }
  } else {
    orvel::TAnalysisStrategy strategy;
    strategy.Name = orvel::ExtractFileName(State.CurrentFileName);
    strategy.List.Kind = State.CurrentSourceKind;
    strategy.List.Values = State.ProfitLoss;
    strategy.List.Records = State.TradeRecords;
    request.Strategies.push_back(std::move(strategy));
  }
  request.Filter = TradeFilter;
  request.FilterName = TradeFilterLabel;
  request.Rounds = ReadRounds(ComboBox1->currentText());
  request.InitialBalance = ReadInitialBalance(ComboBox2->currentText(), Regional);
  request.WithReplacement = RadioGroup1->ItemIndex() == 0;
  request.Risk = RiskSettings;
  // Days depend on the days before: a portfolio's, drawn with replacement,
  // come in blocks of the automatic length unless the user chose a size.
  request.BlockSizeChosen = RiskSettings.AutoBlockSize || RiskSettings.BlockSize != 1;
  // The window shows the evidence after every run, and keeps what its
  // charts, the fan chart and a report would draw.
  request.RiskAnswers = true;
  request.Views.Charts = true;
  request.Views.Report = true;
  request.Views.Bands = true;
  request.Regional = Regional;
  request.Engine = Engine;
  return request;
}

void TForm1::Button2Click() {
  // Collect; a run refused changes nothing.
  const orvel::TAnalysisRequest request = StartRequest();
  if (const std::optional<orvel::TAnalysisProblem> problem = orvel::SettingsProblem(request))
    throw std::runtime_error(ProblemText(*problem, request));
  orvel::TPlanned planned = orvel::PlanAnalysis(request);
  if (planned.Problem) throw std::runtime_error(ProblemText(*planned.Problem, request));

  // Analyse on the worker: nothing on screen changes until the store holds
  // the new run. A cancelled run leaves the last one in place.
  std::optional<orvel::TRan> ran = RunEngine(std::move(*planned.Plan), request);
  if (!ran) return;
  if (ran->Problem) throw std::runtime_error(ProblemText(*ran->Problem, request));
  auto analysis = std::make_shared<const orvel::TAnalysis>(std::move(*ran->Analysis));

  // Render: the stores from the analysis, then every view from the stores.
  const orvel::TAnalysisPlan& plan = analysis->Plan;
  State.Analysis = analysis;
  State.Run = analysis->Run;
  State.SimFractionCurve = analysis->FractionCurve;
  State.SimRequiredCapital = analysis->RequiredCapital;
  State.SimKellyFraction = plan.Options.Sizing.KellyFraction;
  State.SimPercentRisk = plan.Options.Sizing.PercentRisk;
  State.SimEvidence = analysis->Evidence;
  State.SimSeedFixed = FixedSeed.has_value();
  State.SimRiskSettingsChanged = orvel::RiskSettingsChanged(request.Risk);
  State.SimTradeCount = plan.List.size();
  State.SimTradesChosen = plan.TradesChosen;
  State.SimMonthly = plan.Monthly;
  State.SimDrawnFrom = plan.List;
  State.SimPortfolio = analysis->Portfolio;
  State.SimPortfolioCost = plan.Shown.Cost;
  // Live trades loaded for comparison are held against the new run.
  CompareWithLastRun(false);

  SetButtonLook(Button2, 9, QStringLiteral("Generating..."));
  Button2->repaint();  // the drawing holds the event loop; show the caption now
  BuildPathChart();
  FillSummaryTable(State.SimAggregate(), SumTable1, Regional);
  SetButtonLook(Button2, 15, QStringLiteral("Start"));

  if (RadioGroup1->ItemIndex() != 0) {
    // Without replacement every path ends at the same balance: there is no
    // end-balance distribution to draw.
    EndBalanceStaticText2->show();
    Chart2->ClearSeries();
    Chart2->replot();
  } else {
    BuildEndBalanceChart(State.SimSummaries(), Chart2);
    EndBalanceStaticText2->hide();
  }
  BuildDrawdownChart(State.SimSummaries(), Chart3, 0);
  BuildDrawdownChart(State.SimSummaries(), Chart4, 1);
  BuildDrawdownChart(State.SimSummaries(), Chart5, 2);

  BuildRiskPages();
  FillPortfolioPage();
  ShowRunSettings();
}
