#include "cli/ReportOutput.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "charts/FanChart.h"
#include "charts/Snapshot.h"
#include "platform/SaveFile.h"
#include "report/Publisher.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"

namespace orvel::cli {

namespace {

// Qt's notes about the platform (no runtime folder, no screen) mean nothing
// to a user of the command line; real failures still arrive as errors.
void QuietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

// The widgets need an application object; the command line has no display,
// so Qt draws off screen unless the user chose a platform. It lives while
// the chart is drawn, and only when a report is asked for.
class TOffscreenApplication {
 public:
  TOffscreenApplication() : previousHandler_(qInstallMessageHandler(QuietQtNotes)) {
    if (QApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  ~TOffscreenApplication() {
    application_.reset();
    qInstallMessageHandler(previousHandler_);
  }
  TOffscreenApplication(const TOffscreenApplication&) = delete;
  TOffscreenApplication& operator=(const TOffscreenApplication&) = delete;

 private:
  QtMessageHandler previousHandler_;
  int argc_ = 1;
  char name_[13] = "orvel-mc-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

std::string PathChartPng(const TSimulationRun& run, TRandom& rng) {
  return PathChartSnapshot(run.Subsets.Paths100, static_cast<int>(run.Paths->size()), run.Aggregate,
                           TPathChartOptions{}, rng, QString::fromStdString(WatermarkText()))
      .toStdString();
}

std::string Subtitle(const TReportSource& source) {
  return ReportSubtitle(ExtractFileName(source.Path), SourceKindName(source.Kind));
}

}  // namespace

void WriteReport(const std::string& path, const TSimulationRun& run, const TReportSource& source,
                 TRandom& rng, const TRegionalSettings& regional) {
  std::string png;
  {
    const TOffscreenApplication application;
    png = PathChartPng(run, rng);
  }
  SaveFileAtomically(path, ReportDocument(run.Aggregate, Subtitle(source), png, regional));
}

void WriteRiskReport(const std::string& path, const TSimulationRun& run,
                     const TReportSource& source, const TRiskSettings& settings, bool seedFixed,
                     TRandom& rng, const TRegionalSettings& regional) {
  TRiskReport risk;
  risk.Settings = settings;
  risk.Seed = run.Seed;
  risk.SeedFixed = seedFixed;
  risk.Risk = run.Risk;
  risk.BandPaths = run.Bands.PathCount;
  risk.RunPaths = run.Paths->size();
  std::string png;
  {
    const TOffscreenApplication application;
    png = PathChartPng(run, rng);
    const std::span<const double> original =
        run.Paths->empty() ? std::span<const double>() : std::span<const double>(run.Paths->back());
    risk.FanChartPngBase64 =
        FanChartSnapshot(run.Bands, original, run.Aggregate.InitialBalance).toStdString();
  }
  if (!run.Paths->empty()) risk.TradeCount = run.Paths->front().size() - 1;
  SaveFileAtomically(path, RiskReportDocument(run.Aggregate, std::string(ReportTitle),
                                              Subtitle(source), png, risk, regional));
}

}  // namespace orvel::cli
