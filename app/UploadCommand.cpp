// The "Upload File" command: confirm, choose a file, classify it, read it,
// and let START run only on a list long enough to simulate. A file dropped
// on the window or named on the command line takes the same road without
// the file dialog.

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <iostream>
#include <optional>

#include "analysis/PrepareRun.h"
#include "app/Prompts.h"
#include "app/RememberedFolders.h"
#include "app/StrategyChoice.h"
#include "app/TradesPage.h"
#include "app/Unit1.h"
#include "import/Import.h"
#include "import/Readers.h"
#include "import/TradeList.h"

namespace {
const QString kEraseQuestion = QStringLiteral("This will erase old data.\r\nContinue?");
}  // namespace

void TForm1::Button1Click() {
  if (!prompts_.Confirm(this, kEraseQuestion)) return;

  const QString chosen = ChooseTradeFile(QStringLiteral("Select a file to upload"));
  if (chosen.isEmpty()) return;
  UploadTradeFile(chosen);
}

QString TForm1::ChooseTradeFile(const QString& title) {
  // Every extension of the table of readers: "*.html *.htm *.csv *.txt".
  return prompts_.OpenFile(this, title,
                           QStringLiteral("Supported Files (%1)")
                               .arg(QString::fromStdString(orvel::ExtensionPatterns())),
                           LastOpenFolder());
}

std::optional<orvel::TTradeList> ReadTradeFileAsking(TPrompts& prompts, QWidget* parent,
                                                     const orvel::TClassifiedFile& file,
                                                     const orvel::TRegionalSettings& regional) {
  // The report reader's diagnostic line goes to the standard output, which
  // the console shows.
  orvel::TTradeList list = orvel::ReadTradeValues(file, regional, std::cout);
  if (list.Strategies.empty()) return list;
  QStringList names;
  for (const std::string& name : list.Strategies) names << QString::fromStdString(name);
  const int chosen =
      prompts.ChooseItem(parent, QStringLiteral("Choose a strategy"),
                         QStringLiteral("\"%1\" holds the backtests of %2 strategies. Read the "
                                        "trades of:")
                             .arg(QString::fromStdString(orvel::ExtractFileName(file.Path)))
                             .arg(names.size()),
                         names);
  if (chosen < 0 || chosen >= names.size()) return std::nullopt;
  orvel::TReadOptions options;
  options.Strategy = list.Strategies[static_cast<std::size_t>(chosen)];
  return orvel::ReadTradeValues(file, regional, std::cout, options);
}

void TForm1::UploadDroppedFile(const QString& path) {
  // A drop answered just before START began waits for no run to end.
  if (RunInProgress()) return;
  if (!prompts_.Confirm(this, kEraseQuestion)) return;
  UploadTradeFile(path);
}

void TForm1::UploadTradeFile(const QString& chosen) {
  const std::string path = chosen.toStdString();
  // Nothing to read: the application reports it as any file that cannot be
  // read, and the list loaded stays, its name in the caption.
  if (const std::string message = orvel::NoFileMessage(path); !message.empty())
    throw orvel::TFileError(message);
  RememberOpenedFile(chosen);

  // The kind is kept before the values are read, so it names the file even
  // when the list turns out unreadable. A report is read once, to be
  // classified; one that cannot be read fails already here.
  const orvel::TClassifiedFile file = orvel::ClassifyTradeFile(path);
  const orvel::TSourceKind previousKind = State.CurrentSourceKind;
  State.CurrentSourceKind = file.Kind;
  if (file.Kind == orvel::skUnknown) {
    prompts_.Message(this, QString::fromUtf8(orvel::UnsupportedFileMessage));
    Button2->setEnabled(false);
    return;
  }
  // The reading may name the kind more exactly (a MetaTrader 5 report, a
  // CSV trade export). A choice of strategy cancelled leaves the list
  // loaded as it was, as a cancelled file dialog does.
  std::optional<orvel::TTradeList> read = ReadTradeFileAsking(prompts_, this, file, Regional);
  if (!read) {
    State.CurrentSourceKind = previousKind;
    return;
  }
  orvel::TTradeList list = std::move(*read);
  State.CurrentSourceKind = list.Kind;
  // The short-list message, or why a file long enough could not be read.
  // The window reads numbers under the system's regional format, so that is
  // where a list written with the other decimal separator is read so.
  const std::string message = orvel::NameTheWayOut(
      orvel::TradeListMessage(list), orvel::kChooseThatDecimalSeparator,
      "choose a region format with that decimal separator in the system's settings, then "
      "open the file again");

  State.ProfitLoss = std::move(list.Values);
  State.TradeRecords = std::move(list.Records);
  FillTradesPage(State.ProfitLoss, State.TradeRecords, TradesModel1, TradesView1, TradesLabel1,
                 Regional);
  State.CurrentFileName = path;
  // The last run belongs to the list it was drawn from: none of it (paths,
  // figures, risk answers, bands, seed) stays for the new one. The charts
  // and tables keep showing it until the next START.
  State.Run.reset();
  State.Analysis.reset();
  State.SimMonthly.reset();
  State.SimFractionCurve.reset();
  State.SimRequiredCapital.clear();
  State.SimKellyFraction.reset();
  State.SimPercentRisk.reset();
  State.SimDrawnFrom.clear();
  // Live trades belong to the strategy they were compared with.
  State.ComparedTrades.clear();
  State.ComparedName.clear();
  State.Comparison.reset();
  State.SimEvidence.reset();
  // The uploaded list is the first strategy of a new portfolio: the
  // strategies added to the last one go with it.
  State.SimPortfolio.reset();
  State.Portfolio.clear();
  State.Portfolio.push_back({.Path = path,
                             .Name = orvel::ExtractFileName(path),
                             .Kind = list.Kind,
                             .Values = State.ProfitLoss,
                             .Records = State.TradeRecords});
  PortfolioChanged();
  setWindowTitle(QStringLiteral("Orvel MonteCarloSimulator: [%1] (%2)")
                     .arg(QString::fromStdString(orvel::ExtractFileName(path)),
                          QString::fromStdString(orvel::SourceKindName(list.Kind))));
  // What was read stays in the status bar, where control hints cover it
  // only while the mouse is over a control.
  StatusPanel1->setText(QString::fromStdString(list.Description));

  if (State.ProfitLoss.size() >= orvel::MinimumTradeCount) {
    Button2->setEnabled(true);
    if (Button2->isEnabled()) Button2->setFocus();
    return;
  }

  Button2->setEnabled(false);
  prompts_.Message(this, QString::fromStdString(message));
}
