#include "cli/ReportOutput.h"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <memory>

#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/PathChart.h"
#include "cli/SaveFile.h"
#include "engine/Engine.h"
#include "report/ReportDocument.h"
#include "report/Snapshot.h"

namespace orvel::cli {

namespace {

// The size of the window's Chart1 when the window has its design size
// (client area 1159 x 750 at 120 pixels per inch): the "Simulation" page
// beside the 400-pixel summary panel and below the controller, less the
// chart's 10-pixel margins. The report's snapshot scales the watermark from
// this size, as an export from a window of that size would.
constexpr int kChartWidth = 731;
constexpr int kChartHeight = 484;

// What the window shows after START with its design options: 100 lines.
constexpr std::int32_t kDisplayedLines = 100;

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

// The path chart as the window shows it after a run with the design display
// options (100 lines, thin, reference lines hidden, original not
// highlighted), drawn off screen: the 100-line subset and the line colours
// come from `rng` in the window's order, so a fixed seed gives the same
// picture every time.
std::string RenderPathChartPngBase64(const TDouble2DArray& paths, const TMC_Aggregate& aggregate,
                                     TRandom& rng) {
  const TOffscreenApplication application;
  TChart chart;
  SetupPathChart(&chart);
  chart.resize(kChartWidth, kChartHeight);
  chart.setViewport(chart.rect());

  const TDouble2DArray subset = SelectDisplayPaths(paths, kDisplayedLines, rng);
  BuildPathChartOn(&chart, subset, static_cast<int>(paths.size()), aggregate.InitialBalance,
                   aggregate.MeanEndBalance, TPathChartOptions{}, rng);
  // Drawn at its on-screen size as a window would show it, which the
  // watermark's place is scaled from. Each replot places the axes from the
  // tick labels of the one before; the second gives the settled layout.
  chart.replot();
  chart.replot();
  const QByteArray base64 = ChartToPngBase64(&chart, 1280, 800).toLatin1();
  return base64.toStdString();
}

}  // namespace

void WriteReport(const std::string& path, const TReportRun& run, TRandom& rng,
                 const TRegionalSettings& regional) {
  const std::string png = RenderPathChartPngBase64(run.Paths, run.Aggregate, rng);
  const std::string subtitle =
      ReportSubtitle(ExtractFileName(run.SourcePath), SourceKindName(run.SourceKind));
  const std::string document = JoinReportLines(
      ReportLines(run.Aggregate, std::string(ReportTitle), subtitle, png, regional));
  SaveFileAtomically(path, [&](const auto& write) { write(document); });
}

}  // namespace orvel::cli
