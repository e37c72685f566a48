#include "report/ReportDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/Formats.h"

namespace orvel {

namespace {

enum class TValueFormat { None, Amount, Percent, Count };

using TFieldRef =
    std::variant<std::monostate, double TMC_Aggregate::*, std::int32_t TMC_Aggregate::*>;

// One labelled figure of the table or the report; a row without a field is
// a section heading.
struct TRowDefinition {
  std::string_view Label;
  TFieldRef Field;
  TValueFormat Format = TValueFormat::None;
};

constexpr TRowDefinition Section(std::string_view title) {
  return {title, std::monostate{}, TValueFormat::None};
}
constexpr TRowDefinition Amount(std::string_view label, double TMC_Aggregate::*field) {
  return {label, field, TValueFormat::Amount};
}
constexpr TRowDefinition Percent(std::string_view label, double TMC_Aggregate::*field) {
  return {label, field, TValueFormat::Percent};
}
constexpr TRowDefinition Count(std::string_view label, std::int32_t TMC_Aggregate::*field) {
  return {label, field, TValueFormat::Count};
}

using A = TMC_Aggregate;

// Grid rows 1 .. 42. The percentages of the balance extremes are left out
// here (the report has them); the drawdown percentages are shown here only.
const TRowDefinition kSummaryRows[] = {
    Section("Balance"),
    Amount("Initial Balance", &A::InitialBalance),
    Amount("Mean End Balance", &A::MeanEndBalance),
    Amount("Max End Balance", &A::MaxEndBalance),
    Amount("Min End Balance", &A::MinEndBalance),
    Amount("Median End Balance", &A::MedianEndBalance),
    Amount("Std End Balance", &A::StdEndBalance),
    Section("Balance % (From Initial)       "),
    Percent("Mean End Balance %", &A::MeanEndBalancePct),
    Percent("Max End Balance %", &A::MaxEndBalancePct),
    Percent("Min End Balance %", &A::MinEndBalancePct),
    Percent("Median End Balance %", &A::MedianEndBalancePct),
    Percent("Std End Balance %", &A::StdEndBalancePct),
    Section("Balance Extreme"),
    Amount("Max Balance", &A::MaxBalance),
    Amount("Min Balance", &A::MinBalance),
    Amount("Avg Max Balance", &A::AvgMaxBalance),
    Amount("Avg Min Balance", &A::AvgMinBalance),
    Section("Drawdown"),
    Amount("Max DD", &A::MaxDD),
    Percent("Max DD %", &A::MaxDDPct),
    Amount("Min DD", &A::MinDD),
    Percent("Min DD %", &A::MinDDPct),
    Amount("Avg Max DD", &A::AvgMaxDD),
    Amount("Avg Min DD", &A::AvgMinDD),
    Amount("Avg DD", &A::AvgDD),
    Percent("Avg DD %", &A::AvgDDPct),
    Amount("DD 95th Percentile", &A::DD95),
    Amount("DD 99th Percentile", &A::DD99),
    Section("Win/Loss Streak"),
    Count("Max Consecutive Win", &A::MaxConsecWin),
    Amount("Avg Consecutive Win", &A::AvgConsecWin),
    Count("Max Consecutive Loss", &A::MaxConsecLoss),
    Amount("Avg Consecutive Loss", &A::AvgConsecLoss),
    Section("Robustness & Misc"),
    Count("Win Simulations", &A::WinSims),
    Count("Loss Simulations", &A::LossSims),
    Percent("Probability of Profit", &A::ProbProfit),
    Percent("Probability of Loss", &A::ProbLoss),
    Percent("Probability of Ruin", &A::ProbRuin),
    Percent("Robustness", &A::Robustness),
    Count("Simulation Count", &A::SimCount),
};

// The report's six sections, each a heading followed by its rows. Its order
// differs from the table's in places (median before the extremes).
const TRowDefinition kReportRows[] = {
    Section("Balances (Start & End)"),
    Amount("Initial Balance", &A::InitialBalance),
    Amount("Mean End Balance", &A::MeanEndBalance),
    Amount("Median End Balance", &A::MedianEndBalance),
    Amount("Max End Balance", &A::MaxEndBalance),
    Amount("Min End Balance", &A::MinEndBalance),
    Amount("Std End Balance", &A::StdEndBalance),
    Section("End Balance %"),
    Percent("Mean %", &A::MeanEndBalancePct),
    Percent("Median %", &A::MedianEndBalancePct),
    Percent("Max %", &A::MaxEndBalancePct),
    Percent("Min %", &A::MinEndBalancePct),
    Percent("Std %", &A::StdEndBalancePct),
    Section("Balance Extremes (Path)"),
    Amount("Max Balance", &A::MaxBalance),
    Amount("Min Balance", &A::MinBalance),
    Amount("Avg Max Balance", &A::AvgMaxBalance),
    Amount("Avg Min Balance", &A::AvgMinBalance),
    Section("Balance Extremes %"),
    Percent("Max %", &A::MaxBalancePct),
    Percent("Min %", &A::MinBalancePct),
    Percent("Avg Max %", &A::AvgMaxBalancePct),
    Percent("Avg Min %", &A::AvgMinBalancePct),
    Section("Drawdown (Absolute)"),
    Amount("Max DD", &A::MaxDD),
    Amount("Min DD", &A::MinDD),
    Amount("Avg Max DD", &A::AvgMaxDD),
    Amount("Avg Min DD", &A::AvgMinDD),
    Amount("Avg DD", &A::AvgDD),
    Amount("DD 95th %tile", &A::DD95),
    Amount("DD 99th %tile", &A::DD99),
    Section("Outcomes & Robustness"),
    Count("Simulations", &A::SimCount),
    Count("Win Sims", &A::WinSims),
    Count("Loss Sims", &A::LossSims),
    Percent("Prob. of Win", &A::ProbProfit),
    Percent("Prob. of Loss", &A::ProbLoss),
    Percent("Prob. of Ruin", &A::ProbRuin),
    Percent("Robustness %", &A::Robustness),
    Count("Max Consecutive Win", &A::MaxConsecWin),
    Amount("Avg Consecutive Win", &A::AvgConsecWin),
    Count("Max Consecutive Loss", &A::MaxConsecLoss),
    Amount("Avg Consecutive Loss", &A::AvgConsecLoss),
};

double DoubleField(const TMC_Aggregate& aggregate, const TFieldRef& field) {
  return aggregate.*std::get<double TMC_Aggregate::*>(field);
}

// Counts are plain integers without separators in both places.
std::string CountText(const TMC_Aggregate& aggregate, const TFieldRef& field) {
  return std::to_string(aggregate.*std::get<std::int32_t TMC_Aggregate::*>(field));
}

// The fixed head of the document: lines 3 .. 63, the style sheet.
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
    "</style></head><body><div class=\"page\">",
};

}  // namespace

std::string ReportSubtitle(std::string_view fileNamePart, std::string_view kindName) {
  std::string subtitle = "Source: [";
  subtitle += fileNamePart;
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
    switch (definition.Format) {
      case TValueFormat::None:
        row.Section = true;
        row.Label = "\u29BF " + std::string(definition.Label);
        break;
      case TValueFormat::Amount:
        row.Label = "   " + std::string(definition.Label);
        row.Value = FormatAmount(DoubleField(aggregate, definition.Field), regional);
        break;
      case TValueFormat::Percent:
        row.Label = "   " + std::string(definition.Label);
        row.Value = FormatPercent(DoubleField(aggregate, definition.Field), regional);
        break;
      case TValueFormat::Count:
        row.Label = "   " + std::string(definition.Label);
        row.Value = CountText(aggregate, definition.Field);
        break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> ReportLines(const TMC_Aggregate& aggregate, const std::string& title,
                                     const std::string& subtitle, const std::string& pngBase64,
                                     const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  lines.reserve(125);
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
    std::string value;
    switch (definition.Format) {
      case TValueFormat::None:
        if (sectionOpen) lines.emplace_back("</table></div>");
        lines.push_back("<div class=\"section\"><h3>" + HtmlEscape(definition.Label) + "</h3><table>");
        sectionOpen = true;
        continue;
      case TValueFormat::Amount:
        value = FormatReportAmount(DoubleField(aggregate, definition.Field), regional);
        break;
      case TValueFormat::Percent:
        value = FormatReportPercent(DoubleField(aggregate, definition.Field), regional);
        break;
      case TValueFormat::Count:
        value = CountText(aggregate, definition.Field);
        break;
    }
    lines.push_back("<tr><th>" + HtmlEscape(definition.Label) + "</th><td>" + HtmlEscape(value) +
                    "</td></tr>");
  }
  if (sectionOpen) lines.emplace_back("</table></div>");

  lines.emplace_back("</div>");
  lines.emplace_back("</div>");
  lines.emplace_back("</div></body></html>");
  return lines;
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
