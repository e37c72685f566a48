#include "cli/ReportOutput.h"

#include <filesystem>
#include <string>
#include <vector>

#include "cli/ReportChart.h"
#include "platform/SaveFile.h"
#include "report/Publisher.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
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

// Loads the module at `path` (without its suffix) for the rest of the
// program and finds its entry point; or says why not in `reason`.
TDrawReportChart LoadModuleAt(const fs::path& path, std::string& reason) {
  const fs::path file = fs::path(path) += ORVEL_MODULE_SUFFIX;
#if defined(_WIN32)
  HMODULE module = LoadLibraryW(file.c_str());
  if (module == nullptr) {
    reason = "Cannot load library " + file.string() + ": error " + std::to_string(GetLastError());
    return nullptr;
  }
  if (auto draw = reinterpret_cast<TDrawReportChart>(
          reinterpret_cast<void*>(GetProcAddress(module, kDrawReportChartName))))
    return draw;
  reason = "Cannot resolve symbol \"" + std::string(kDrawReportChartName) + "\" in " +
           file.string() + ": error " + std::to_string(GetLastError());
  FreeLibrary(module);
  return nullptr;
#else
  // RTLD_NOW: a module that cannot be linked in full fails here, with the
  // loader's reason, not at the first call into it. RTLD_LOCAL: its
  // symbols (its own copy of the core, Qt's) stay its own.
  // The loader's messages name the file ("...: cannot open shared object
  // file: No such file or directory", "...: undefined symbol: ...").
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = ::dlerror();
    reason = error ? error : file.string() + ": cannot be loaded";
    return nullptr;
  }
  if (auto draw = reinterpret_cast<TDrawReportChart>(::dlsym(module, kDrawReportChartName)))
    return draw;
  const char* error = ::dlerror();
  reason = error ? error : file.string() + ": no " + kDrawReportChartName;
  ::dlclose(module);
  return nullptr;
#endif
}

TDrawReportChart LoadReportModule() {
  const fs::path folder = ProgramFolder();
  std::vector<fs::path> candidates = {folder / "orvel-mc-report",
                                      folder / ".." / "lib" / "orvel-mc" / "orvel-mc-report"};
  std::string reasons;
  for (const fs::path& candidate : candidates) {
    std::string reason;
    if (const TDrawReportChart draw = LoadModuleAt(candidate, reason)) return draw;
    reasons += "\n  " + reason;
  }
  throw TFileError(
      "Cannot draw the report's chart: its module, orvel-mc-report, cannot be "
      "loaded." +
      reasons);
}

// The charts of `run`'s report, drawn by the report module; the fan chart
// only when `withFanChart`, with the `compared` path over it.
TReportCharts DrawCharts(const TSimulationRun& run, TRandom& rng, bool withFanChart,
                         std::span<const double> compared = {}) {
  const TDoubleDynArray original = withFanChart ? OriginalSeries(run) : TDoubleDynArray();
  TReportChartRequest request;
  request.Subset = std::make_shared<const TPathRows>(DisplayRows(run, 100));
  request.SimPathCount = static_cast<int>(run.Summaries.size());
  request.Aggregate = &run.Aggregate;
  request.Colors = &rng;
  request.Watermark = WatermarkText();
  if (withFanChart) {
    request.Bands = &run.Bands;
    request.Original = original;
    request.TradesPerYear = run.Risk.TradesPerYear;
    request.Compared = compared;
  }
  TReportCharts charts;
  std::string error;
  if (!LoadReportModule()(request, charts, error))
    throw TFileError("Cannot draw the report's chart: " + error);
  return charts;
}

std::string Subtitle(const TAnalysis& analysis, const TReportSource& source) {
  if (const std::optional<TPortfolioReport>& p = analysis.Portfolio) {
    std::string files;
    for (const TPortfolioReport::TStrategy& s : p->Strategies)
      files += (files.empty() ? "" : " + ") + ExtractFileName(s.File);
    return ReportSubtitle(files, PortfolioTitle(p->Strategies.size()));
  }
  return ReportSubtitle(ExtractFileName(source.Path), SourceKindName(source.Kind));
}

}  // namespace

void WriteReport(const std::string& path, const TAnalysis& analysis, const TReportSource& source,
                 TRandom& rng, const TRegionalSettings& regional) {
  const TSimulationRun& run = *analysis.Run;
  const TReportCharts charts = DrawCharts(run, rng, false);
  SaveFileAtomically(path, ReportDocument(run.Aggregate, Subtitle(analysis, source),
                                          charts.PathChartPngBase64, regional));
}

void WriteRiskReport(const std::string& path, const TAnalysis& analysis,
                     const TReportSource& source, bool seedFixed, TRandom& rng,
                     const TRegionalSettings& regional) {
  const TSimulationRun& run = *analysis.Run;
  const TReportCharts charts =
      DrawCharts(run, rng, true,
                 analysis.Comparison ? std::span<const double>(analysis.Comparison->Path)
                                     : std::span<const double>());
  TRiskReport risk = RiskReportOf(analysis, seedFixed);
  risk.FanChartPngBase64 = charts.FanChartPngBase64;
  SaveFileAtomically(
      path, RiskReportDocument(run.Aggregate, std::string(ReportTitle), Subtitle(analysis, source),
                               charts.PathChartPngBase64, risk, regional));
}

}  // namespace orvel::cli
