#pragma once
// The report's chart, drawn by a module of its own, orvel-mc-report, that
// orvel-mc-cli loads only when a report is asked for. The window's
// libraries (Qt Widgets, QCustomPlot and all they load in turn) take longer
// to load than a whole run of a thousand paths takes to draw, so a run
// without a report never loads them. Both sides are built together from
// this header.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/PathStore.h"
#include "engine/risk/BalanceBands.h"

#if defined(_WIN32)
#define ORVEL_REPORT_MODULE_EXPORT __declspec(dllexport)
#else
#define ORVEL_REPORT_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace orvel::cli {

struct TReportChartRequest {
  std::shared_ptr<const TPathRows> Subset;  // the window's 100-line sample
  int SimPathCount = 0;                     // paths in the run
  const TMC_Aggregate* Aggregate = nullptr;
  TRandom* Colors = nullptr;  // the run's generator, where the run left it
  std::string Watermark;
  // The fan chart too, for a report with the risk analysis, when set.
  const TBalanceBands* Bands = nullptr;
  std::span<const double> Original;  // the original series, drawn over the bands
  // The list's trades per year: the fan chart's bottom axis in months.
  std::optional<double> TradesPerYear;
  std::span<const double> Compared;  // live trades' path over the bands; empty: none
};

struct TReportCharts {
  std::string PathChartPngBase64;
  std::string FanChartPngBase64;  // empty unless asked for
};

// Draws the charts off screen as the window shows them after START with its
// design options and sets `charts`; or says why it could not, in `error`.
using TDrawReportChart = bool (*)(const TReportChartRequest& request, TReportCharts& charts,
                                  std::string& error);

// The module's entry point, found by this name.
inline constexpr char kDrawReportChartName[] = "OrvelDrawReportChart";

}  // namespace orvel::cli
