#include "report/ReportDocument.h"

#include <string>
#include <string_view>
#include <vector>

#include "report/Statistics.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// The fixed head of the document: lines 3 .. 78, the style sheet.
constexpr std::string_view kStyleLines[] = {
    "<style>",
    "@page{size:A4 landscape;margin:10mm;}",
    "html,body{height:100%;} body{font-family:Segoe "
    "UI,Roboto,Arial,sans-serif;color:#222;margin:0;}",
    ".page{",
    "  max-width: 1680px;",
    "  width: calc(100vw - 40px);",
    "  margin: 12px auto;",
    "  padding: 0 6px;",
    "}",
    ".row{display:flex;gap:12px;align-items:flex-start;}",
    ".left{flex:1.6;min-width:0;}",
    ".right{",
    "  width: 520px;",
    "  flex-shrink: 0;",
    "  column-count: 2;",
    "  column-gap: 0px;",
    "  margin-left: auto;",
    "}",
    ".section{",
    "  break-inside: avoid;",
    "  -webkit-column-break-inside: avoid;",
    "  page-break-inside: avoid;",
    "  display: inline-block;",
    "  width: 80%;",
    "  margin: 0 0 8px auto;",
    "  border:1px solid #e5e7eb;",
    "  border-radius:10px;",
    "  padding:8px;",
    "}",
    ".section h3{margin:0 0 2px 0;font-size:13px;color:#333;}",
    ".right .section:nth-child(4){",
    "  break-after: column;",
    "  -webkit-column-break-after: always;",
    "}",
    ".chart{border:1px solid #e5e7eb;border-radius:12px;padding:6px;text-align:center;}",
    ".chart img{width:100%;height:auto;border-radius:8px;}",
    "table{width:100%;border-collapse:collapse;}",
    "th,td{font-size:12px;padding:4px 6px;border-bottom:1px solid #eee;text-align:left;}",
    "th{width:58%;font-weight:600;color:#374151;}",
    ".no-break{break-inside:avoid;}",
    "@media (max-width: 1200px) {",
    "  .row {",
    "    flex-direction: column;",
    "  }",
    "  .right {",
    "    width: 100%;",
    "    margin-left: 0;",
    "    column-count: 2;",
    "    column-gap: 12px;",
    "  }",
    "}",
    "@media (max-width: 768px) {",
    "  .right {",
    "    column-count: 1;",
    "  }",
    "  .section {",
    "    width: 100%;",
    "    margin: 0 0 8px 0;",
    "  }",
    "}",
    // Printed (A4 landscape, 10 mm margins: 1047 x 718 CSS pixels) the
    // chart and the statistics stay side by side, as on a wide screen, and
    // the statistics shrink a little, so the whole report fits one page;
    // stacked as on a narrow screen it took four, and the two columns of
    // sections broken across pages drew over one another. Values never wrap;
    // a label wraps rather than push its value out of the box.
    "@media print {",
    "  html,body{height:auto;}",
    "  .page{width:auto;max-width:none;margin:0;padding:0;}",
    "  h1{font-size:20px;margin:0 0 2px 0;}",
    "  .sub{font-size:12px;margin:0 0 6px 0;}",
    "  .row{flex-direction:row;gap:10px;}",
    "  .left{flex:1 1 auto;}",
    "  .right{width:460px;margin-left:0;column-count:2;column-gap:8px;}",
    "  .section{width:100%;margin:0 0 6px 0;padding:4px 6px;box-sizing:border-box;}",
    "  .section h3{font-size:12px;}",
    "  .chart{padding:4px;}",
    "  th,td{font-size:11px;padding:2px 4px;}",
    "  th{width:auto;}",
    "  td{white-space:nowrap;}",
    "}",
    "</style></head><body><div class=\"page\">",
};

}  // namespace

std::string ReportSubtitle(std::string_view fileNamePart, std::string_view kindName) {
  std::string subtitle = "Source: [";
  subtitle += ToValidUtf8(fileNamePart);
  subtitle += "] (";
  subtitle += kindName;
  subtitle += ")";
  return subtitle;
}

std::vector<TSummaryRow> SummaryTableRows(const TMC_Aggregate& aggregate,
                                          const TRegionalSettings& regional) {
  std::vector<TSummaryRow> rows;
  rows.reserve(GridLayout().size());
  for (const TLayoutRow& layout : GridLayout()) {
    TSummaryRow row;
    if (!layout.Statistic) {
      row.Section = true;
      row.Label = "\u29BF " + std::string(layout.Label);
    } else {
      row.Label = "   " + std::string(layout.Label);
      row.Value = FormatStatistic(aggregate, *layout.Statistic, TTextStyle::Table, regional);
      row.Hint = layout.Statistic->Hint;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> ReportLines(const TMC_Aggregate& aggregate, const std::string& title,
                                     const std::string& subtitle, const std::string& pngBase64,
                                     const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  lines.reserve(140);
  const std::string escapedTitle = HtmlEscape(title);

  lines.emplace_back("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">");
  lines.push_back("<title>" + escapedTitle + "</title>");
  for (const std::string_view line : kStyleLines) lines.emplace_back(line);
  lines.push_back("<h1>" + escapedTitle + "</h1>");
  if (!subtitle.empty()) lines.push_back("<div class=\"sub\">" + HtmlEscape(subtitle) + "</div>");
  lines.emplace_back("<div class=\"row\">");
  lines.emplace_back("<div class=\"left\">");
  lines.emplace_back("<div class=\"chart no-break\">");
  lines.emplace_back(
      "<div style=\"font-size:13px;margin-bottom:4px;\">Monte Carlo Simulation (Sample "
      "Path)</div>");
  lines.push_back("<img alt=\"Monte Carlo Line Chart\" src=\"data:image/png;base64," + pngBase64 +
                  "\"/>");
  lines.emplace_back("</div>");
  lines.emplace_back("</div>");
  lines.emplace_back("<div class=\"right\">");

  bool sectionOpen = false;
  for (const TLayoutRow& layout : ReportLayout()) {
    if (!layout.Statistic) {
      if (sectionOpen) lines.emplace_back("</table></div>");
      lines.push_back("<div class=\"section\"><h3>" + HtmlEscape(layout.Label) + "</h3><table>");
      sectionOpen = true;
      continue;
    }
    lines.push_back(ReportTableRow(
        layout.Label, FormatStatistic(aggregate, *layout.Statistic, TTextStyle::Report, regional)));
  }
  if (sectionOpen) lines.emplace_back("</table></div>");

  lines.emplace_back("</div>");
  lines.emplace_back("</div>");
  lines.emplace_back("</div></body></html>");
  return lines;
}

std::string ReportTableRow(std::string_view label, std::string_view value) {
  return "<tr><th>" + HtmlEscape(label) + "</th><td>" + HtmlEscape(value) + "</td></tr>";
}

std::string ReportDocument(const TMC_Aggregate& aggregate, const std::string& subtitle,
                           const std::string& pngBase64, const TRegionalSettings& regional) {
  return JoinReportLines(
      ReportLines(aggregate, std::string(ReportTitle), subtitle, pngBase64, regional));
}

std::string JoinReportLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace orvel
