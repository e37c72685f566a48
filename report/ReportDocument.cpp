#include "report/ReportDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "report/Statistics.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// One line of the table or the report: a section heading, or a label with
// the figure it shows (whose format the statistics table gives).
struct TRowDefinition {
  std::string_view Label;
  std::optional<TAggregateField> Field;  // none for a section heading
};

constexpr TRowDefinition Section(std::string_view title) { return {title, std::nullopt}; }
constexpr TRowDefinition Row(std::string_view label, double TMC_Aggregate::*field) {
  return {label, TAggregateField(field)};
}
constexpr TRowDefinition Row(std::string_view label, std::int32_t TMC_Aggregate::*field) {
  return {label, TAggregateField(field)};
}

using A = TMC_Aggregate;

// Grid rows 1 .. 42. The percentages of the balance extremes are left out
// here (the report has them); the drawdown percentages are shown here only.
const TRowDefinition kSummaryRows[] = {
    Section("Balance"),
    Row("Initial Balance", &A::InitialBalance),
    Row("Mean End Balance", &A::MeanEndBalance),
    Row("Max End Balance", &A::MaxEndBalance),
    Row("Min End Balance", &A::MinEndBalance),
    Row("Median End Balance", &A::MedianEndBalance),
    Row("Std End Balance", &A::StdEndBalance),
    Section("Balance % (From Initial)       "),
    Row("Mean End Balance %", &A::MeanEndBalancePct),
    Row("Max End Balance %", &A::MaxEndBalancePct),
    Row("Min End Balance %", &A::MinEndBalancePct),
    Row("Median End Balance %", &A::MedianEndBalancePct),
    Row("Std End Balance %", &A::StdEndBalancePct),
    Section("Balance Extreme"),
    Row("Max Balance", &A::MaxBalance),
    Row("Min Balance", &A::MinBalance),
    Row("Avg Max Balance", &A::AvgMaxBalance),
    Row("Avg Min Balance", &A::AvgMinBalance),
    Section("Drawdown"),
    Row("Max DD", &A::MaxDD),
    Row("Max DD %", &A::MaxDDPct),
    Row("Min DD", &A::MinDD),
    Row("Min DD %", &A::MinDDPct),
    Row("Avg Max DD", &A::AvgMaxDD),
    Row("Avg Min DD", &A::AvgMinDD),
    Row("Avg DD", &A::AvgDD),
    Row("Avg DD %", &A::AvgDDPct),
    Row("DD 95th Percentile", &A::DD95),
    Row("DD 99th Percentile", &A::DD99),
    Section("Win/Loss Streak"),
    Row("Max Consecutive Win", &A::MaxConsecWin),
    Row("Avg Consecutive Win", &A::AvgConsecWin),
    Row("Max Consecutive Loss", &A::MaxConsecLoss),
    Row("Avg Consecutive Loss", &A::AvgConsecLoss),
    Section("Robustness & Misc"),
    Row("Win Simulations", &A::WinSims),
    Row("Loss Simulations", &A::LossSims),
    Row("Probability of Profit", &A::ProbProfit),
    Row("Probability of Loss", &A::ProbLoss),
    Row("Probability of Ruin", &A::ProbRuin),
    Row("Robustness", &A::Robustness),
    Row("Simulation Count", &A::SimCount),
};

// The report's six sections, each a heading followed by its rows. Its order
// differs from the table's in places (median before the extremes).
const TRowDefinition kReportRows[] = {
    Section("Balances (Start & End)"),
    Row("Initial Balance", &A::InitialBalance),
    Row("Mean End Balance", &A::MeanEndBalance),
    Row("Median End Balance", &A::MedianEndBalance),
    Row("Max End Balance", &A::MaxEndBalance),
    Row("Min End Balance", &A::MinEndBalance),
    Row("Std End Balance", &A::StdEndBalance),
    Section("End Balance %"),
    Row("Mean %", &A::MeanEndBalancePct),
    Row("Median %", &A::MedianEndBalancePct),
    Row("Max %", &A::MaxEndBalancePct),
    Row("Min %", &A::MinEndBalancePct),
    Row("Std %", &A::StdEndBalancePct),
    Section("Balance Extremes (Path)"),
    Row("Max Balance", &A::MaxBalance),
    Row("Min Balance", &A::MinBalance),
    Row("Avg Max Balance", &A::AvgMaxBalance),
    Row("Avg Min Balance", &A::AvgMinBalance),
    Section("Balance Extremes %"),
    Row("Max %", &A::MaxBalancePct),
    Row("Min %", &A::MinBalancePct),
    Row("Avg Max %", &A::AvgMaxBalancePct),
    Row("Avg Min %", &A::AvgMinBalancePct),
    Section("Drawdown (Absolute)"),
    Row("Max DD", &A::MaxDD),
    Row("Min DD", &A::MinDD),
    Row("Avg Max DD", &A::AvgMaxDD),
    Row("Avg Min DD", &A::AvgMinDD),
    Row("Avg DD", &A::AvgDD),
    Row("DD 95th %tile", &A::DD95),
    Row("DD 99th %tile", &A::DD99),
    Section("Outcomes & Robustness"),
    Row("Simulations", &A::SimCount),
    Row("Win Sims", &A::WinSims),
    Row("Loss Sims", &A::LossSims),
    Row("Prob. of Win", &A::ProbProfit),
    Row("Prob. of Loss", &A::ProbLoss),
    Row("Prob. of Ruin", &A::ProbRuin),
    Row("Robustness %", &A::Robustness),
    Row("Max Consecutive Win", &A::MaxConsecWin),
    Row("Avg Consecutive Win", &A::AvgConsecWin),
    Row("Max Consecutive Loss", &A::MaxConsecLoss),
    Row("Avg Consecutive Loss", &A::AvgConsecLoss),
};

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
  rows.reserve(std::size(kSummaryRows));
  for (const TRowDefinition& definition : kSummaryRows) {
    TSummaryRow row;
    if (!definition.Field) {
      row.Section = true;
      row.Label = "\u29BF " + std::string(definition.Label);
    } else {
      row.Label = "   " + std::string(definition.Label);
      row.Value = FormatTableValue(aggregate, StatisticOf(*definition.Field), regional);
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
  for (const TRowDefinition& definition : kReportRows) {
    if (!definition.Field) {
      if (sectionOpen) lines.emplace_back("</table></div>");
      lines.push_back("<div class=\"section\"><h3>" + HtmlEscape(definition.Label) +
                      "</h3><table>");
      sectionOpen = true;
      continue;
    }
    const std::string value =
        FormatReportValue(aggregate, StatisticOf(*definition.Field), regional);
    lines.push_back("<tr><th>" + HtmlEscape(definition.Label) + "</th><td>" + HtmlEscape(value) +
                    "</td></tr>");
  }
  if (sectionOpen) lines.emplace_back("</table></div>");

  lines.emplace_back("</div>");
  lines.emplace_back("</div>");
  lines.emplace_back("</div></body></html>");
  return lines;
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
