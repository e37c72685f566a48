#include "cli/ReportOutput.h"

#include <QLibrary>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ReportChart.h"
#include "platform/SaveFile.h"
#include "report/Publisher.h"
#include "report/ReportDocument.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace orvel::cli {

namespace {

namespace fs = std::filesystem;

// The folder of the running program, where the report module sits beside
// it in a build, or in ../lib/orvel-mc once installed. Empty when unknown.
fs::path ProgramFolder() {
  std::error_code ignored;
#if defined(__linux__)
  return fs::read_symlink("/proc/self/exe", ignored).parent_path();
#elif defined(_WIN32)
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return fs::path(path).parent_path();
#else
  return {};
#endif
}

TDrawReportChart LoadReportModule() {
  const fs::path folder = ProgramFolder();
  std::vector<fs::path> candidates = {folder / "orvel-mc-report",
                                      folder / ".." / "lib" / "orvel-mc" / "orvel-mc-report"};
  QString reasons;
  for (const fs::path& candidate : candidates) {
    // QLibrary adds the system's suffix (.so, .dll) and keeps the module
    // loaded for the rest of the program.
    QLibrary module(QString::fromStdString(candidate.string()));
    if (auto draw = reinterpret_cast<TDrawReportChart>(module.resolve(kDrawReportChartName)))
      return draw;
    reasons += QStringLiteral("\n  ") + module.errorString();
  }
  throw TFileError(
      "Cannot draw the report's chart: its module, orvel-mc-report, cannot be "
      "loaded." +
      reasons.toStdString());
}

}  // namespace

void WriteReport(const std::string& path, const TSimulationRun& run, const TReportSource& source,
                 TRandom& rng, const TRegionalSettings& regional) {
  TReportChartRequest request;
  request.Subset = &run.Subsets.Paths100;
  request.SimPathCount = static_cast<int>(run.Paths->size());
  request.Aggregate = &run.Aggregate;
  request.Colors = &rng;
  request.Watermark = WatermarkText();
  std::string png;
  std::string error;
  if (!LoadReportModule()(request, png, error))
    throw TFileError("Cannot draw the report's chart: " + error);
  const std::string subtitle =
      ReportSubtitle(ExtractFileName(source.Path), SourceKindName(source.Kind));
  SaveFileAtomically(path, ReportDocument(run.Aggregate, subtitle, png, regional));
}

}  // namespace orvel::cli
