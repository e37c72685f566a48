// The portfolio's commands: "Add to portfolio…" (or a file dropped with
// Ctrl held) reads another strategy's trades as the upload reads a list;
// the Portfolio page removes strategies and sets their multipliers; START
// runs several strategies as one account on their days.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <iostream>
#include <stdexcept>

#include "analysis/PrepareRun.h"
#include "app/Application.h"
#include "app/PortfolioPage.h"
#include "app/Prompts.h"
#include "app/RememberedFolders.h"
#include "app/SettingsDialog.h"
#include "app/StrategyChoice.h"
#include "app/TradesPage.h"
#include "app/Unit1.h"
#include "import/Import.h"
#include "import/Readers.h"
#include "import/TradeFilter.h"
#include "import/TradeList.h"
#include "platform/SaveFile.h"
#include "report/RiskReport.h"
#include "text/Formats.h"

namespace {

QString Quoted(const std::string& name) {
  return QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
}

}  // namespace

void TForm1::CreatePortfolioCommands() {
  // After "Compare with…" in the Options menu.
  MenuItem26 = MenuItem1->addAction(QStringLiteral("Add to portfolio\u2026"));
  MenuItem26->setToolTip(
      QStringLiteral("Run another strategy's trades with the uploaded ones as one account (or drop "
                     "its file with Ctrl held)"));
}

void TForm1::ConnectPortfolioHandlers() {
  connect(MenuItem26, &QAction::triggered, this, Guarded(&TForm1::MenuItem26Click));
  connect(PortfolioButton1, &QPushButton::clicked, this, Guarded(&TForm1::PortfolioButton1Click));
  connect(MenuItem27, &QAction::triggered, this, Guarded(&TForm1::PortfolioButton1Click));
  connect(PortfolioTable1, &QTableWidget::cellChanged, this, [this](int row, int column) {
    TApplication::Guard([&] { PortfolioTable1Edited(row, column); });
  });
}

void TForm1::MenuItem26Click() {
  if (State.Portfolio.empty()) {
    prompts_.Message(this, QStringLiteral("Add to portfolio: upload a trade file first; it is the "
                                          "portfolio's first strategy."));
    return;
  }
  const QString chosen =
      ChooseTradeFile(QStringLiteral("Select a strategy to add to the portfolio"));
  if (chosen.isEmpty()) return;
  AddStrategyFile(chosen);
}

void TForm1::AddStrategyFile(const QString& chosen) {
  // A drop answered just before START began waits for no run to end.
  if (RunInProgress()) return;
  const std::string path = chosen.toStdString();
  if (const std::string message = orvel::NoFileMessage(path); !message.empty())
    throw orvel::TFileError(message);
  const std::string name = orvel::ExtractFileName(path);
  if (State.Portfolio.empty()) {
    prompts_.Message(this, QStringLiteral("Add to portfolio: upload a trade file first; it is the "
                                          "portfolio's first strategy."));
    return;
  }
  for (const TMainState::TStrategyFile& strategy : State.Portfolio)
    if (orvel::IsSameFile(path, strategy.Path)) {
      prompts_.Message(
          this,
          QStringLiteral("Add to portfolio: %1 is in the portfolio already.").arg(Quoted(name)));
      return;
    }
  RememberOpenedFile(chosen);

  // The upload's reading: the same readers, regional settings and way out.
  const orvel::TClassifiedFile file = orvel::ClassifyTradeFile(path);
  if (file.Kind == orvel::skUnknown) {
    prompts_.Message(this,
                     QStringLiteral("Add to portfolio: %1: %2")
                         .arg(Quoted(name), QString::fromUtf8(orvel::UnsupportedFileMessage)));
    return;
  }
  std::optional<orvel::TTradeList> read = ReadTradeFileAsking(prompts_, this, file, Regional);
  if (!read) return;
  orvel::TTradeList list = std::move(*read);
  if (list.Values.empty() || !list.Problem.empty()) {
    const std::string why =
        list.Problem.empty()
            ? std::string("holds no trades.")
            : orvel::NameTheWayOut(
                  list.Problem, orvel::kChooseThatDecimalSeparator,
                  "choose a region format with that decimal separator in the system's settings, "
                  "then add the file again");
    prompts_.Message(
        this,
        QStringLiteral("Add to portfolio: %1 %2").arg(Quoted(name), QString::fromStdString(why)));
    return;
  }

  TMainState::TStrategyFile strategy;
  strategy.Path = path;
  strategy.Name = name;
  strategy.Kind = list.Kind;
  strategy.Values = std::move(list.Values);
  strategy.Records = std::move(list.Records);
  // The strategies meet on a calendar, by the days their trades closed.
  const orvel::TPortfolioStrategy candidate = PortfolioStrategyOf(strategy);
  if (orvel::StrategyWithoutCloseTimes(std::span(&candidate, 1))) {
    prompts_.Message(this,
                     QStringLiteral("Add to portfolio: %1 gives no close times for its trades; a "
                                    "portfolio lays its strategies' trades on one calendar by the "
                                    "days they closed.")
                         .arg(Quoted(name)));
    return;
  }
  State.Portfolio.push_back(std::move(strategy));
  PortfolioChanged();
  StatusPanel1->setText(QStringLiteral("%1 added: %2. Press START to run them together.")
                            .arg(Quoted(name), QString::fromStdString(
                                                   orvel::PortfolioTitle(State.Portfolio.size()))));
}

void TForm1::RemoveStrategy(std::size_t index) {
  if (index == 0 || index >= State.Portfolio.size()) return;
  const std::string name = State.Portfolio[index].Name;
  State.Portfolio.erase(State.Portfolio.begin() + static_cast<std::ptrdiff_t>(index));
  PortfolioChanged();
  StatusPanel1->setText(QStringLiteral("%1 removed from the portfolio.").arg(Quoted(name)));
}

void TForm1::PortfolioButton1Click() {
  const int row = PortfolioTable1->currentRow();
  if (row < 0) {
    StatusPanel1->setText(QStringLiteral("Select the strategy to remove."));
    return;
  }
  if (row == 0) {
    // The uploaded list is what a START of one list runs.
    StatusPanel1->setText(
        QStringLiteral("The first strategy is the uploaded list: upload another file to replace "
                       "it."));
    return;
  }
  RemoveStrategy(static_cast<std::size_t>(row));
}

void TForm1::PortfolioTable1Edited(int row, int column) {
  if (column != kMultiplierColumn || row < 0 ||
      static_cast<std::size_t>(row) >= State.Portfolio.size())
    return;
  QTableWidgetItem* cell = PortfolioTable1->item(row, column);
  if (cell == nullptr) return;
  TMainState::TStrategyFile& strategy = State.Portfolio[static_cast<std::size_t>(row)];
  const std::string typed = cell->text().toStdString();
  const std::optional<double> multiplier = ReadMultiplier(typed, Regional);
  if (multiplier) strategy.Multiplier = *multiplier;
  // The cell shows the multiplier kept, as the table writes it: the new
  // one, or the old one put back.
  orvel::TPortfolioReport one;
  one.Strategies.push_back(ReportStrategyOf(strategy));
  const std::vector<std::vector<std::string>> rows = orvel::PortfolioStrategyRows(one, Regional);
  const QString shown = rows.size() > 1 && rows[1].size() > kMultiplierColumn
                            ? QString::fromStdString(rows[1][kMultiplierColumn])
                            : QString::number(strategy.Multiplier);
  {
    const QSignalBlocker quiet(PortfolioTable1);
    cell->setText(shown);
  }
  if (multiplier) {
    StatusPanel1->setText(QStringLiteral("Multiplier of %1: %2. It applies at the next START.")
                              .arg(Quoted(strategy.Name), shown));
    return;
  }
  StatusPanel1->setText(
      QStringLiteral("Multiplier of %1: must be a number above 0 (decimal separator \"%2\"); got "
                     "\"%3\". It stays %4.")
          .arg(Quoted(strategy.Name), QString::fromStdString(Regional.DecimalSeparator),
               QString::fromStdString(typed), shown));
}

void TForm1::PortfolioChanged() {
  FillPortfolioPage();
  // The Trades page lists every strategy's trades, or the uploaded list's
  // as the upload showed them.
  if (State.IsPortfolio()) {
    std::vector<TTradesModel::TStrategyTrades> strategies;
    for (const TMainState::TStrategyFile& file : State.Portfolio)
      strategies.push_back({file.Name, file.Values, file.Records});
    FillStrategiesTradesPage(std::move(strategies), TradesModel1, TradesView1, TradesLabel1,
                             Regional);
  } else if (TradesModel1->ShowsStrategies()) {
    FillTradesPage(State.ProfitLoss, State.TradeRecords, TradesModel1, TradesView1, TradesLabel1,
                   Regional);
  }
  UpdateSettingsSummary();
  if (State.Portfolio.empty()) return;
  const TMainState::TStrategyFile& first = State.Portfolio.front();
  QString title = QStringLiteral("Orvel MonteCarloSimulator: [%1] (%2)")
                      .arg(QString::fromStdString(first.Name),
                           QString::fromStdString(orvel::SourceKindName(first.Kind)));
  if (State.IsPortfolio())
    title += QStringLiteral(" \u00b7 ") +
             QString::fromStdString(orvel::PortfolioTitle(State.Portfolio.size()));
  setWindowTitle(title);
}

orvel::TRiskSettings TMainState::SimSettingsAsChosen() const {
  orvel::TRiskSettings settings = SimRiskSettings();
  if (SimPortfolio) settings.Cost = SimPortfolioCost;
  return settings;
}
