// The START command: reads the run's options, runs the engine, replaces
// every result store, then has the path chart, the summary table and the
// distribution charts rebuilt from them.

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <stdexcept>

#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Distribution.h"
#include "charts/PathChart.h"
#include "engine/Engine.h"
#include "engine/Memory.h"
#include "report/SummaryTable.h"

namespace {

// "Simulate rounds" as an integer; a text that does not read is an error the
// application's handler shows.
std::int32_t ReadRounds(const QString& text) {
  bool ok = false;
  const int rounds = text.toInt(&ok, 10);
  if (!ok)
    throw std::invalid_argument(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
  return rounds;
}

void SetButtonLook(QPushButton* button, int pointSize, const QString& caption) {
  QFont font = button->font();
  font.setPointSize(pointSize);
  button->setFont(font);
  button->setText(caption);
}

}  // namespace

void TForm1::Button2Click() {
  const bool withReplacement = RadioGroup1->ItemIndex() == 0;
  const double initialBalance = ReadInitialBalance(ComboBox2->currentText(), Regional);
  const std::int32_t rounds = ReadRounds(ComboBox1->currentText());
  // A list long enough that its paths cannot fit in memory would otherwise
  // end with the system stopping the program; the error handler says so
  // instead, and nothing changes.
  if (const std::string tooBig = orvel::PathsDoNotFitInMemory(rounds, State.ProfitLoss.size());
      !tooBig.empty())
    throw std::runtime_error(tooBig);

  // The engine runs first; nothing on screen changes until every store holds
  // the new run.
  State.SimPaths = std::make_shared<const orvel::TDouble2DArray>(
      orvel::GeneratePaths(State.ProfitLoss, rounds, initialBalance, withReplacement, Random));
  State.SimSummaries = orvel::ComputeSummaries(*State.SimPaths);
  // The subsets and the aggregate take each path's extremes and figures from
  // its summary instead of reading the whole path store again: the same
  // results, six fewer passes over up to 80 MB.
  const orvel::TDouble2DArray& paths = *State.SimPaths;
  State.DisplayPaths5 = orvel::SelectDisplayPaths(paths, State.SimSummaries, 5, Random);
  State.DisplayPaths10 = orvel::SelectDisplayPaths(paths, State.SimSummaries, 10, Random);
  State.DisplayPaths30 = orvel::SelectDisplayPaths(paths, State.SimSummaries, 30, Random);
  State.DisplayPaths50 = orvel::SelectDisplayPaths(paths, State.SimSummaries, 50, Random);
  State.DisplayPaths100 = orvel::SelectDisplayPaths(paths, State.SimSummaries, 100, Random);
  State.DisplayPathsMax = State.SimPaths;
  State.SimAggregate = orvel::AggregateSummaries(State.SimSummaries);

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
}
