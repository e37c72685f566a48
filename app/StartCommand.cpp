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
#include <string>
#include <thread>

#include "app/Inputs.h"
#include "app/RadioGroup.h"
#include "app/RunInput.h"
#include "app/SettingsDialog.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Distribution.h"
#include "engine/evidence/Evidence.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/paths/Simulation.h"
#include "engine/time/TimeScale.h"
#include "engine/common/TradeTransforms.h"
#include "import/TradeFilter.h"
#include "analysis/PrepareRun.h"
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

// What the progress window says the run is doing.
QString PhaseText(orvel::TRunPhase phase) {
  switch (phase) {
    case orvel::TRunPhase::Paths:
      return QStringLiteral("Simulating the paths...");
    case orvel::TRunPhase::Bands:
      return QStringLiteral("Balance bands...");
    case orvel::TRunPhase::RiskFigures:
      return QStringLiteral("Risk figures...");
    case orvel::TRunPhase::SizingAnswers:
      return QStringLiteral("Required capital...");
    case orvel::TRunPhase::Evidence:
      return QStringLiteral("Evidence...");
    case orvel::TRunPhase::Portfolio:
      return QStringLiteral("Portfolio figures...");
    case orvel::TRunPhase::TimeFigures:
      return QStringLiteral("Time figures...");
  }
  return QStringLiteral("Simulating the paths...");
}

// Why a run cannot start; a wrong setting is named by its field in the
// settings dialog.
std::string RunProblemMessage(const orvel::TPreparedRun& prepared) {
  if (!prepared.WrongSetting) return prepared.Problem;
  return "Simulation settings: " + std::string(RiskFieldLabel(prepared.WrongSetting->Field)) + " " +
         orvel::NameTheWayOut(prepared.WrongSetting->Reason, "choose \"Replaced\"");
}

}  // namespace

std::optional<orvel::TSimulationRun> TForm1::RunEngine(orvel::TSimulationOptions options,
                                                       orvel::TDoubleDynArray list,
                                                       const TAfterRun& after,
                                                       std::int64_t afterPaths) {
  orvel::TRunControl control;
  options.Control = &control;
  // The worker draws from its own copy of the list.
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
      if (after && !control.CancelRequested()) after(*run, list, control);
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

    // The bar counts every path drawn, the run's and those after it, in
    // thousandths of them all, so that no count outgrows it.
    constexpr int kProgressSteps = 1000;
    const double allPaths = static_cast<double>(options.Rounds) + static_cast<double>(afterPaths);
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
  return run;
}

TRunInput TForm1::SingleRunInput(orvel::TSimulationOptions options) {
  TRunInput input;
  // The trades drawn from: the loaded list's, or those the settings'
  // filters choose of it.
  if (!TradeFilter.Any()) {
    input.List = State.ProfitLoss;
    input.Records = State.TradeRecords;
  } else {
    orvel::TTradeList loaded;
    loaded.Values = State.ProfitLoss;
    loaded.Records = State.TradeRecords;
    orvel::TFilteredList chosen =
        orvel::FilterTrades(loaded, TradeFilter, TradeFilterLabel, Regional);
    if (chosen.Refused) throw std::runtime_error("Simulation settings: " + chosen.Problem);
    input.List = std::move(chosen.List.Values);
    input.Records = std::move(chosen.List.Records);
    input.TradesChosen =
        orvel::TradesChosenText(TradeFilter, input.List.size(), State.ProfitLoss.size());
    if (input.List.size() < orvel::MinimumTradeCount)
      throw std::runtime_error(std::string(orvel::TooFewValuesMessage) +
                               " The simulation settings choose " + input.TradesChosen + ".");
  }
  // The history of the trades drawn from, month by month.
  input.Monthly = orvel::MonthlyResults(input.Records, options.InitialBalance);
  // The trades' close times give the run its time scale (a horizon in
  // months, the time figures); a list without them has none.
  input.Scale =
      input.Records.size() == input.List.size() ? orvel::TimeScaleOf(input.Records) : std::nullopt;
  input.Options = std::move(options);
  return input;
}

void TForm1::Button2Click() {
  orvel::TSimulationOptions startOptions;
  startOptions.WithReplacement = RadioGroup1->ItemIndex() == 0;
  startOptions.InitialBalance = ReadInitialBalance(ComboBox2->currentText(), Regional);
  startOptions.Rounds = ReadRounds(ComboBox1->currentText());
  startOptions.Risk = RiskSettings;
  startOptions.ComputeBands = true;  // the fan chart
  TRunInput input = State.IsPortfolio() ? PortfolioRunInput(std::move(startOptions))
                                        : SingleRunInput(std::move(startOptions));
  orvel::TSimulationOptions& options = input.Options;
  orvel::TDoubleDynArray& list = input.List;
  const orvel::TTradeRecords& records = input.Records;
  const std::optional<orvel::TTimeScale>& scale = input.Scale;
  if (const std::optional<std::string> problem = orvel::ResolveHorizon(
          options.Risk, scale ? std::optional(scale->TradesPerYear) : std::nullopt))
    throw std::runtime_error(
        "Simulation settings: " + std::string(RiskFieldLabel(orvel::TRiskField::Horizon)) + " " +
        *problem);
  // The sizing from the trades' records, after the cost.
  const orvel::TSizingPlanned sizing =
      orvel::PlanSizing(options.Risk.Sizing, orvel::ApplyCost(list, options.Risk.Cost), records);
  options.Sizing = sizing.Plan;
  // One run, one history: the months take each trade as the run does (a
  // portfolio's trades come net of the cost already).
  if (!input.Days && (options.Risk.Cost != 0 || !options.Sizing.AsTraded()))
    input.Monthly = orvel::MonthlyResults(records, orvel::HistoryResults(list, options),
                                          options.InitialBalance);
  if (input.Monthly && !input.Days)
    input.Monthly->NetOf = orvel::MonthlyNetOf(options.Risk, Regional);
  // Counted besides the run: the charts of the window, and the report an
  // export would render. A run refused changes nothing.
  const orvel::TPreparedRun prepared =
      orvel::PrepareRun(list, options, {.Charts = true, .Report = true});
  if (!prepared.Ready()) throw std::runtime_error(RunProblemMessage(prepared));
  if (!sizing.Problem.empty())
    throw std::runtime_error(
        "Simulation settings: " + std::string(RiskFieldLabel(orvel::TRiskField::Sizing)) + " " +
        sizing.Problem);
  // The fraction curve's R: the one a percent sizing would take.
  std::optional<double> curveUnit;
  if (orvel::CurveToDraw(options.Risk)) {
    const orvel::TRiskField field = orvel::CurveField(options.Risk);
    const std::string label(RiskFieldLabel(field));
    const orvel::TCurveRiskUnit unit = orvel::FractionCurveRiskUnit(
        options.Risk.Sizing, orvel::ApplyCost(list, options.Risk.Cost), records);
    if (!unit.Problem.empty())
      throw std::runtime_error("Simulation settings: " + label + ": the sizing " + unit.Problem);
    if (!unit.R)
      throw std::runtime_error(
          "Simulation settings: " + label +
          (field == orvel::TRiskField::FractionCurve
               ? ""
               : " under percent risk reads the fraction curve, which") +
          " takes one R for every trade; give the risk unit an amount, or leave it empty for the "
          "largest loss.");
    curveUnit = unit.R;
  }

  // The engine runs first, then the sizing's answers and the evidence on
  // the same worker; nothing on screen changes until the store holds the
  // new run. A cancelled run leaves the last one in place.
  const std::size_t tradeCount = list.size();
  orvel::TDoubleDynArray drawnFrom = list;  // kept for a comparison with live trades
  orvel::TSizingAnswers answers;
  std::optional<orvel::TEvidence> evidence;
  const std::optional<orvel::TFractionCurveSettings> curveSettings =
      orvel::CurveToDraw(options.Risk);
  // A portfolio's figures beside its run: how its strategies move together,
  // what each contributes, each run alone on the same days.
  std::optional<orvel::TPortfolioAnalysis> analysis;
  // The time figures, with the list's close times only.
  std::optional<orvel::TRiskAggregate> timedRisk;
  const TAfterRun afterRun = [&](const orvel::TSimulationRun& done,
                                 const orvel::TDoubleDynArray& drawn, orvel::TRunControl& control) {
    answers = orvel::SizingAnswersOf(drawn, options, done, curveUnit, &control);
    // The evidence resamples the list, it draws no path: the progress bar
    // counts none for it, the text says what runs.
    orvel::EnterPhase(&control, orvel::TRunPhase::Evidence);
    evidence =
        orvel::EvidenceOf(orvel::ApplyCost(drawn, options.Risk.Cost), options.Risk.ConfidenceLevels,
                          done.Seed, options.Risk.Resamples, &control);
    if (evidence) evidence->OfDays = input.Days.has_value();
    if (input.Days) analysis = orvel::AnalysePortfolio(*input.Days, options, done, &control);
    if (scale) {
      orvel::EnterPhase(&control, orvel::TRunPhase::TimeFigures);
      timedRisk = done.Risk;
      orvel::AddTimeFigures(*timedRisk, done.Summaries, orvel::PathSteps(options.Risk, tradeCount),
                            *scale, &control);
    }
  };
  // The strategies run alone draw as many paths each as the portfolio.
  const std::int64_t alonePaths =
      input.Days
          ? std::int64_t{options.Rounds} * static_cast<std::int64_t>(input.Days->StrategyCount())
          : 0;
  std::optional<orvel::TSimulationRun> run = RunEngine(
      options, std::move(list), afterRun,
      (curveUnit && curveSettings ? std::int64_t{options.Rounds} * curveSettings->Points : 0) +
          alonePaths);
  if (!run) return;
  if (const std::string wrong = orvel::FinishedRunProblem(*run); !wrong.empty())
    throw std::runtime_error(wrong);
  if (timedRisk) run->Risk = std::move(*timedRisk);
  // A portfolio's steps are days: the figures counted in steps say so.
  run->Risk.StepsAreDays = input.Days.has_value();
  State.Run = std::make_shared<const orvel::TSimulationRun>(std::move(*run));
  State.SimFractionCurve = std::move(answers.Curve);
  State.SimRequiredCapital = std::move(answers.Capital);
  State.SimKellyFraction = sizing.Plan.KellyFraction;
  State.SimPercentRisk = sizing.Plan.PercentRisk;
  State.SimEvidence = std::move(evidence);
  State.SimSeedFixed = FixedSeed.has_value();
  State.SimTradeCount = tradeCount;
  State.SimTradesChosen = std::move(input.TradesChosen);
  State.SimMonthly = std::move(input.Monthly);
  State.SimDrawnFrom = std::move(drawnFrom);
  if (input.Days && analysis)
    State.SimPortfolio =
        orvel::MakePortfolioReport(std::move(input.Strategies), *input.Days, std::move(*analysis));
  else
    State.SimPortfolio.reset();
  State.SimPortfolioCost = input.Cost;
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
