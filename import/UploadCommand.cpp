// The "Upload File" command: confirm, choose a file, classify it, read it,
// and let START run only on a list long enough to simulate.

#include <QPushButton>

#include "app/Prompts.h"
#include "app/Unit1.h"

void TForm1::Button1Click() {
  if (!prompts_.Confirm(this, QStringLiteral("This will erase old data.\r\nContinue?"))) return;

  const QString chosen =
      prompts_.OpenFile(this, QStringLiteral("Select a file to upload"),
                        QStringLiteral("Supported Files (*.html *.htm *.csv *.txt)"));
  if (chosen.isEmpty()) return;
  const std::string path = chosen.toStdString();

  // The kind is kept before any reading, so it names the file even when
  // the file turns out unsupported or unreadable. A report that cannot be
  // read fails already here, while it is examined for the tester marker.
  const orvel::TSourceKind kind = orvel::ClassifySource(path);
  State.CurrentSourceKind = kind;

  orvel::TDoubleDynArray list;
  switch (kind) {
    case orvel::skHtmlTester:
    case orvel::skHtmlGeneral:
      list = orvel::ReadTesterReport(path, Regional);
      break;
    case orvel::skCsv:
    case orvel::skTxt:
      list = orvel::ReadPlainList(path, Regional);
      break;
    default:
      prompts_.Message(this, QStringLiteral("Unknown file type or not supported!"));
      Button2->setEnabled(false);
      return;
  }

  State.ProfitLoss = std::move(list);
  State.CurrentFileName = path;
  setWindowTitle(QStringLiteral("Orvel MonteCarloSimulator: [%1] (%2)")
                     .arg(QString::fromStdString(orvel::ExtractFileName(path)),
                          QString::fromStdString(orvel::SourceKindName(kind))));

  if (State.ProfitLoss.size() >= orvel::MinimumTradeCount) {
    Button2->setEnabled(true);
    if (Button2->isEnabled()) Button2->setFocus();
    return;
  }

  Button2->setEnabled(false);
  // The paths of the last run no longer belong to the loaded list. The
  // "Max" display shows all paths, so it is emptied with them.
  State.SimPaths = std::make_shared<const orvel::TDouble2DArray>();
  State.DisplayPathsMax = State.SimPaths;
  prompts_.Message(
      this,
      QStringLiteral(
          "Not enough data: Please use at least 20 profit/loss values for reliable simulation."));
}
