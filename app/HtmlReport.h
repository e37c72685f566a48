#pragma once
// The report file written from the window: the report document of a run with
// a 1280 x 800 snapshot of the path chart as the window shows it.

#include <QString>

#include "engine/common/SimTypes.h"
#include "text/Regional.h"

namespace orvel {
struct TRiskReport;
}  // namespace orvel

class TChart;

// Writes the report document for `aggregate` with a snapshot of `chart`
// (watermark included) to `fileName`, whole or not at all: a failed write
// leaves any earlier file untouched. Throws orvel::TFileError naming the
// path and the reason.
void BuildHtmlReport(TChart* chart, const orvel::TMC_Aggregate& aggregate, const QString& fileName,
                     const QString& title, const QString& subtitle,
                     const orvel::TRegionalSettings& regional);

// The same report with the risk sections of `risk` before its last line
// ("To HTML Report with Risk Analysis"), written whole or not at all.
void BuildHtmlReportWithRisk(TChart* chart, const orvel::TMC_Aggregate& aggregate,
                             const orvel::TRiskReport& risk, const QString& fileName,
                             const QString& title, const QString& subtitle,
                             const orvel::TRegionalSettings& regional);
