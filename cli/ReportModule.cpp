// orvel-mc-report: the report's charts for orvel-mc-cli, drawn off screen
// with the charts library. Loaded only when a report is asked for.

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <memory>

#include "charts/FanChart.h"
#include "charts/PathChart.h"
#include "charts/Snapshot.h"
#include "cli/ReportChart.h"

namespace {

// Qt's notes about the platform (no runtime folder, no screen) mean nothing
// to a user of the command line; real failures still arrive as errors.
void QuietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
}

// The widgets need an application object; the command line has no display,
// so Qt draws off screen unless the user chose a platform. It lives while
// the chart is drawn.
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

}  // namespace

extern "C" ORVEL_REPORT_MODULE_EXPORT bool OrvelDrawReportChart(
    const orvel::cli::TReportChartRequest& request, orvel::cli::TReportCharts& charts,
    std::string& error) {
  try {
    const TOffscreenApplication application;
    charts.PathChartPngBase64 =
        PathChartSnapshot(request.Subset, request.SimPathCount, *request.Aggregate,
                          TPathChartOptions{}, *request.Colors,
                          QString::fromStdString(request.Watermark))
            .toStdString();
    if (request.Bands != nullptr)
      charts.FanChartPngBase64 =
          FanChartSnapshot(*request.Bands, request.Original, request.Aggregate->InitialBalance,
                           request.TradesPerYear, request.Compared)
              .toStdString();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "an unexpected error";
  }
  return false;
}
