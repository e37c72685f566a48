#include "app/HtmlReport.h"

#include <string>

#include "app/Publisher.h"
#include "charts/Snapshot.h"
#include "platform/SaveFile.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"

void BuildHtmlReport(TChart* chart, const orvel::TMC_Aggregate& aggregate, const QString& fileName,
                     const QString& title, const QString& subtitle,
                     const orvel::TRegionalSettings& regional) {
  // The picture first, then the document around it.
  const QString png = ChartToPngBase64(chart, 1280, 800, Publisher::WatermarkText());
  const std::string document = orvel::JoinReportLines(orvel::ReportLines(
      aggregate, title.toStdString(), subtitle.toStdString(), png.toStdString(), regional));
  orvel::SaveFileAtomically(fileName.toStdString(), document);
}

void BuildHtmlReportWithRisk(TChart* chart, const orvel::TMC_Aggregate& aggregate,
                             const orvel::TRiskReport& risk, const QString& fileName,
                             const QString& title, const QString& subtitle,
                             const orvel::TRegionalSettings& regional) {
  const QString png = ChartToPngBase64(chart, 1280, 800, Publisher::WatermarkText());
  orvel::SaveFileAtomically(
      fileName.toStdString(),
      orvel::RiskReportDocument(aggregate, title.toStdString(), subtitle.toStdString(),
                                png.toStdString(), risk, regional));
}
