#include "cli/ReportOutput.h"

#include <optional>

#include "cli/SaveFile.h"
#include "report/ReportDocument.h"

namespace orvel::cli {

namespace {

// ---------------------------------------------------------------------------
// HOOK: the path chart snapshot.
// The report embeds a 1280 x 800 PNG of the path chart, Base64-encoded, as
// the window's export does. Drawing it needs the GUI library (the chart
// classes, rendered off screen); this build has no renderer yet, so it
// answers nullopt and --report is refused up front (ReportChartAvailable).
// To add it: build the chart from `paths` (the display subset is chosen with
// `rng`, as the window does), take ChartToPngBase64(chart, 1280, 800), return
// the text, and make ReportChartAvailable() answer true.
// ---------------------------------------------------------------------------
std::optional<std::string> RenderPathChartPngBase64(const TDouble2DArray& paths, TRandom& rng) {
  (void)paths;
  (void)rng;
  return std::nullopt;
}

}  // namespace

bool ReportChartAvailable() { return false; }

void WriteReport(const std::string& path, const TReportRun& run, TRandom& rng,
                 const TRegionalSettings& regional) {
  const std::optional<std::string> png = RenderPathChartPngBase64(run.Paths, rng);
  if (!png) throw TFileError("Cannot write \"" + path + "\": the chart renderer is not available");
  const std::string subtitle =
      ReportSubtitle(ExtractFileName(run.SourcePath), SourceKindName(run.SourceKind));
  const std::string document = JoinReportLines(
      ReportLines(run.Aggregate, std::string(ReportTitle), subtitle, *png, regional));
  SaveFileAtomically(path, [&](const auto& write) { write(document); });
}

}  // namespace orvel::cli
