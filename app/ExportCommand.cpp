// "Export" > "To HTML Report": the report of the last run, with a snapshot
// of the path chart, saved where the user chooses and opened in the
// desktop's default application for HTML. "Export" > "To JSON…": the last
// run's analysis as one JSON document, the command line's.

#include <QFileInfo>
#include <QUrl>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/AnalysisJson.h"
#include "app/HtmlReport.h"
#include "app/Prompts.h"
#include "app/RememberedFolders.h"
#include "app/Unit1.h"
#include "import/Import.h"
#include "platform/SaveFile.h"
#include "report/ReportDocument.h"

void TForm1::ExportHtmlReport(const QString& proposedName, const TReportWriter& write) {
  if (State.ProfitLoss.empty()) {
    Prompts().Message(this, QStringLiteral("Invalid file data to export!"));
    return;
  }
  // The proposed name is the same every time, not the one used last.
  const QString chosen =
      Prompts().SaveFile(this, QStringLiteral("Save MonteCarlo Simulation Report"),
                         QStringLiteral("HTML Report (*.html);;All Files (*)"),
                         QStringLiteral("html"), proposedName, LastSaveFolder());
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen).absoluteFilePath();
  if (RefuseToWriteOverTradeList(path)) return;
  RememberSavedFile(path);

  // No run is needed: a loaded list gives a report of the stored (possibly
  // all-zero) statistics, under the name of the file loaded last.
  std::string subtitle = orvel::ReportSubtitle(orvel::ExtractFileName(State.CurrentFileName),
                                               orvel::SourceKindName(State.CurrentSourceKind));
  // After a portfolio's run its figures are the portfolio's: every file.
  if (State.SimPortfolio) {
    std::string files;
    for (const orvel::TPortfolioReport::TStrategy& s : State.SimPortfolio->Strategies)
      files += (files.empty() ? "" : " + ") + s.File;
    subtitle =
        orvel::ReportSubtitle(files, orvel::PortfolioTitle(State.SimPortfolio->Strategies.size()));
  }
  write(path,
        QString::fromUtf8(orvel::ReportTitle.data(),
                          static_cast<qsizetype>(orvel::ReportTitle.size())),
        QString::fromStdString(subtitle));

  Prompts().Message(this, QStringLiteral("Report saved to: ") + path);
  Prompts().OpenUrl(QUrl::fromLocalFile(path));
}

bool TForm1::RefuseToWriteOverTradeList(const QString& path) {
  const std::string file = path.toStdString();
  if (State.CurrentFileName.empty() || !orvel::IsSameFile(file, State.CurrentFileName))
    return false;
  Prompts().Message(this, QString::fromStdString(orvel::WritesOverInputMessage(file)));
  return true;
}

void TForm1::MenuItem9Click() {
  ExportHtmlReport(QStringLiteral("My_MonteCarloSim_Report"),
                   [this](const QString& path, const QString& title, const QString& subtitle) {
                     BuildHtmlReport(Chart1, State.SimAggregate(), path, title, subtitle, Regional);
                   });
}

void TForm1::MenuItem28Click() {
  if (!State.Analysis) {
    Prompts().Message(this, QStringLiteral("Invalid file data to export!"));
    return;
  }
  const QString chosen =
      Prompts().SaveFile(this, QStringLiteral("Save MonteCarlo Simulation Analysis"),
                         QStringLiteral("JSON (*.json);;All Files (*)"), QStringLiteral("json"),
                         QStringLiteral("My_MonteCarloSim_Analysis"), LastSaveFolder());
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen).absoluteFilePath();
  if (RefuseToWriteOverTradeList(path)) return;
  RememberSavedFile(path);

  // The live trades compared after the run go with it, as they would with
  // the command line's --compare. The risk groups are written as the
  // command line writes them without --risk: when a setting was changed.
  orvel::TAnalysis analysis = *State.Analysis;
  analysis.Comparison = State.Comparison;
  orvel::TAnalysisJsonOptions options;
  options.RiskAnswers = State.SimRiskSettingsChanged;
  orvel::SaveFileAtomically(path.toStdString(), orvel::AnalysisJson(analysis, options));
  Prompts().Message(this, QStringLiteral("Analysis saved to: ") + path);
}
