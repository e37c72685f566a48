// The START command: reads the run's options, runs the engine, replaces
// every result store, then has the path chart, the summary table and the
// distribution charts rebuilt from them.

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <stdexcept>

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

void SetButtonLook(QPushButton* button, int pointSize, const QString& caption) {
  QFont font = button->font();
  font.setPointSize(pointSize);
  button->setFont(font);
  button->setText(caption);
}

}  // namespace

void TForm1::Button2Click() {
  orvel::TSimulationOptions options;
  options.WithReplacement = RadioGroup1->ItemIndex() == 0;
  options.InitialBalance = ReadInitialBalance(ComboBox2->currentText(), Regional);
  options.Rounds = ReadRounds(ComboBox1->currentText());
  PrepareRiskRun(options);
  // A list long enough that its paths cannot fit in memory would otherwise
  // end with the system stopping the program; the error handler says so
  // instead, and nothing changes.
  if (const std::string tooBig =
          orvel::PathsDoNotFitInMemory(options.Rounds, State.ProfitLoss.size());
      !tooBig.empty())
    throw std::runtime_error(tooBig);

  if (const std::string outOfRange = orvel::RunOutOfRange(State.ProfitLoss, options);
      !outOfRange.empty())
    throw std::runtime_error(outOfRange);

  // The engine runs first; nothing on screen changes until every store holds
  // the new run.
  orvel::TSimulationRun run = orvel::Simulate(State.ProfitLoss, options, RunRandom());
  if (!orvel::AllStatisticsFinite(run.Aggregate))
    throw std::runtime_error(
        "The statistics of this run leave the range of numbers the program can compute with.");
  State.SimPaths = run.Paths;
  State.SimSummaries = std::move(run.Summaries);
  State.DisplayPaths5 = std::move(run.Subsets.Paths5);
  State.DisplayPaths10 = std::move(run.Subsets.Paths10);
  State.DisplayPaths30 = std::move(run.Subsets.Paths30);
  State.DisplayPaths50 = std::move(run.Subsets.Paths50);
  State.DisplayPaths100 = std::move(run.Subsets.Paths100);
  State.DisplayPathsMax = State.SimPaths;
  State.SimAggregate = run.Aggregate;
  StoreRiskRun(run);

  SetButtonLook(Button2, 9, QStringLiteral("Generating..."));
  Button2->repaint();  // the run holds the event loop; show the caption now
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
