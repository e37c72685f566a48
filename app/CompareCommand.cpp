// "Compare with…": live (or out-of-sample) trades of the same strategy held
// against the last run. Their balance path is drawn over the fan chart,
// where they stand is said in the status bar, and the report with risk
// analysis adds both. The compared trades stay with the loaded list, so
// every START holds them against its own run, until another list is
// uploaded.

#include <QLabel>
#include <iostream>

#include "analysis/Analysis.h"
#include "app/Prompts.h"
#include "app/RememberedFolders.h"
#include "app/StrategyChoice.h"
#include "app/Unit1.h"
#include "import/Import.h"
#include "import/Readers.h"
#include "import/TradeList.h"
#include "report/EvidenceText.h"

namespace {

// Live trades are one strategy's: a portfolio's run mixes several.
constexpr const char* kNotForPortfolio =
    "Compare with holds live trades of one strategy against its own simulations, not against a "
    "portfolio's: remove the added strategies on the Portfolio page to compare.";

}  // namespace

void TForm1::MenuItem25Click() {
  if (State.IsPortfolio()) {
    prompts_.Message(this, QString::fromUtf8(kNotForPortfolio));
    return;
  }
  const QString chosen = ChooseTradeFile(QStringLiteral("Select live trades to compare with"));
  if (chosen.isEmpty()) return;
  CompareWithFile(chosen);
}

void TForm1::CompareWithFile(const QString& chosen) {
  if (State.IsPortfolio()) {
    prompts_.Message(this, QString::fromUtf8(kNotForPortfolio));
    return;
  }
  const std::string path = chosen.toStdString();
  if (const std::string message = orvel::NoFileMessage(path); !message.empty())
    throw orvel::TFileError(message);
  RememberOpenedFile(chosen);
  const orvel::TClassifiedFile file = orvel::ClassifyTradeFile(path);
  if (file.Kind == orvel::skUnknown) {
    prompts_.Message(this, QString::fromUtf8(orvel::UnsupportedFileMessage));
    return;
  }
  const std::optional<orvel::TTradeList> read = ReadTradeFileAsking(prompts_, this, file, Regional);
  if (!read) return;
  const orvel::TTradeList& list = *read;
  if (list.Values.empty()) {
    prompts_.Message(
        this, QStringLiteral("Compare with: \"%1\" holds no trades.%2")
                  .arg(chosen, list.Problem.empty()
                                   ? QString()
                                   : QStringLiteral("\n") + QString::fromStdString(list.Problem)));
    return;
  }
  State.ComparedTrades = list.Values;
  State.ComparedName = orvel::ExtractFileName(path);
  CompareWithLastRun(true);
  if (State.Run) BuildRiskPages();  // the fan chart with their path
}

void TForm1::CompareWithLastRun(bool tell) {
  State.Comparison.reset();
  if (State.ComparedTrades.empty()) return;
  const QString name = QString::fromStdString(State.ComparedName);
  if (!State.Analysis) {
    StatusPanel1->setText(QStringLiteral("%1 live trades of \"%2\" to compare: press START.")
                              .arg(State.ComparedTrades.size())
                              .arg(name));
    return;
  }
  // The backtest's paths of as many trades as the live file holds, on the
  // last run's settings and seed.
  orvel::TCompared compared = orvel::CompareWithAnalysis(*State.Analysis, State.ComparedTrades);
  if (compared.Problem) {
    const QString why =
        compared.Problem->Code == orvel::TAnalysisProblem::TCode::PortfolioCompare
            ? QString::fromUtf8(kNotForPortfolio)
            : QStringLiteral(
                  "Compare with holds the live trades as traded against the "
                  "backtest's: set Sizing to \"As traded\" and Compounding off, then "
                  "press START.");
    StatusPanel1->setText(why);
    if (tell) prompts_.Message(this, why);
    return;
  }
  State.Comparison = std::move(compared.Comparison);

  std::string line =
      "\"" + State.ComparedName + "\": " + orvel::CompareVerdict(*State.Comparison, Regional);
  if (const std::string warning = orvel::CompareWarning(*State.Comparison); !warning.empty())
    line += " " + warning;
  StatusPanel1->setText(QString::fromStdString(line));
}
