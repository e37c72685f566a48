#include "report/PortfolioText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "import/Import.h"
#include "report/Descriptions.h"
#include "report/Statistics.h"
#include "text/Formats.h"

namespace orvel {

namespace {

std::string Count(std::size_t n, const TRegionalSettings& regional) {
  return FormatDecimals(static_cast<double>(n), 0, regional);
}

// A table of `titles` over one row a strategy, its number and name first.
std::vector<std::vector<std::string>> MatrixRows(
    const TPortfolioReport& report, const std::vector<std::vector<std::optional<double>>>& matrix,
    int decimals, const TRegionalSettings& regional) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> titles = {"Strategy"};
  for (std::size_t j = 0; j < matrix.size(); ++j) titles.push_back(std::to_string(j + 1));
  rows.push_back(titles);
  for (std::size_t i = 0; i < matrix.size(); ++i) {
    std::vector<std::string> row = {
        std::to_string(i + 1) + " " +
        (i < report.Strategies.size() ? report.Strategies[i].File : std::string())};
    for (const std::optional<double>& v : matrix[i])
      row.push_back(v ? FormatDecimals(*v, decimals, regional) : std::string("\u2013"));
    rows.push_back(row);
  }
  return rows;
}

// The shade of a coefficient: white at 0, towards red at +1 and blue at -1.
std::string Shade(std::optional<double> r) {
  if (!r) return "#dddddd";
  const double t = std::clamp(std::abs(*r), 0.0, 1.0);
  const auto mix = [&](int to) { return static_cast<int>(std::lround(255 + (to - 255) * t)); };
  char text[8];
  if (*r >= 0)
    std::snprintf(text, sizeof text, "#%02x%02x%02x", 255, mix(80), mix(80));
  else
    std::snprintf(text, sizeof text, "#%02x%02x%02x", mix(80), mix(120), 255);
  return text;
}

// A cell's text in the report: file names from any system made valid
// UTF-8, then escaped.
std::string Cell(std::string_view text) { return HtmlEscape(ToValidUtf8(text)); }

std::string Paragraph(std::string_view text, std::string_view style = {}) {
  return "<p style=\"font-size:12px;margin:6px 6px 0 6px;" + std::string(style) + "\">" +
         HtmlEscape(text) + "</p>";
}

void AddTable(std::vector<std::string>& lines, const std::vector<std::vector<std::string>>& rows) {
  lines.emplace_back("<table>");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string line = "<tr>";
    for (const std::string& cell : rows[r])
      line += r == 0 ? "<th style=\"width:auto;\">" + Cell(cell) + "</th>"
                     : "<td>" + Cell(cell) + "</td>";
    lines.push_back(line + "</tr>");
  }
  lines.emplace_back("</table>");
}

}  // namespace

TPortfolioReport MakePortfolioReport(std::vector<TPortfolioReport::TStrategy> strategies,
                                     const TPortfolioDays& days, TPortfolioAnalysis analysis) {
  TPortfolioReport report;
  report.Strategies = std::move(strategies);
  report.Days = days.Days.size();
  if (!days.Days.empty()) {
    report.FirstDay = FormatDay(days.Days.front());
    report.LastDay = FormatDay(days.Days.back());
  }
  report.OverlapDays = days.OverlapDays;
  if (days.OverlapDays > 0) {
    report.OverlapFrom = FormatDay(days.Days[days.OverlapFirst]);
    report.OverlapTo = FormatDay(days.Days[days.OverlapFirst + days.OverlapDays - 1]);
  }
  report.ShortOverlap = days.ShortOverlap();
  report.Analysis = std::move(analysis);
  return report;
}

std::string PortfolioDescription(const TPortfolioReport& report,
                                 const TRegionalSettings& regional) {
  std::string text = PortfolioTitle(report.Strategies.size()) + ": " +
                     (report.Days == 1 ? "1 day, " + report.FirstDay
                                       : Count(report.Days, regional) + " days from " +
                                             report.FirstDay + " to " + report.LastDay);
  if (report.Strategies.size() < 2) return text;
  if (report.OverlapDays == 0) return text + ", never all active at once";
  return text + ", all active on " + Count(report.OverlapDays, regional) + " of them (" +
         report.OverlapFrom + " to " + report.OverlapTo + ")";
}

std::string PortfolioTooFewDaysMessage(const TPortfolioReport& report,
                                       const TRegionalSettings& regional) {
  if (report.Days >= MinimumTradeCount) return {};
  return "Not enough data: a portfolio draws days, and " +
         std::string(report.Strategies.size() == 1 ? "this strategy" : "these strategies") +
         " closed trades on " +
         (report.Days == 1 ? "1 day" : Count(report.Days, regional) + " days") +
         "; please use at least " + std::to_string(MinimumTradeCount) +
         " days for reliable simulation.";
}

std::string PortfolioOverlapWarning(const TPortfolioReport& report) {
  if (report.Strategies.size() < 2 || !report.ShortOverlap) return {};
  return "The strategies are all active on less than a quarter of the portfolio's days: on the "
         "other days some contribute nothing, and how they move together rests on few days.";
}

std::vector<std::vector<std::string>> PortfolioStrategyRows(const TPortfolioReport& report,
                                                            const TRegionalSettings& regional) {
  std::vector<std::vector<std::string>> rows(1);
  for (const TColumn<TPortfolioReport::TStrategy>& column : PortfolioStrategyColumns())
    rows.front().push_back(ColumnLabel(column));
  for (std::size_t i = 0; i < report.Strategies.size(); ++i) {
    std::vector<std::string> row;
    for (const TColumn<TPortfolioReport::TStrategy>& column : PortfolioStrategyColumns())
      row.push_back(FormatColumn(report.Strategies[i], column, TTextStyle::Table, regional));
    row.front() = std::to_string(i + 1) + " " + row.front();  // its number before its name
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::vector<std::string>> CorrelationRows(const TPortfolioReport& report,
                                                      const TRegionalSettings& regional) {
  return MatrixRows(report, report.Analysis.Correlation.Pearson, 2, regional);
}

std::vector<std::vector<std::string>> LosingSharedRows(const TPortfolioReport& report,
                                                       const TRegionalSettings& regional) {
  return MatrixRows(report, report.Analysis.Correlation.LosingShared, 1, regional);
}

std::vector<std::vector<std::string>> ContributionRows(const TPortfolioReport& report,
                                                       const TRegionalSettings& regional) {
  std::vector<std::vector<std::string>> rows;
  const std::optional<TPortfolioContribution>& c = report.Analysis.Contribution;
  if (!c) return rows;
  const std::string worst = FormatSettingNumber(c->WorstPercent, regional);
  std::vector<std::string> titles = {"Strategy"};
  for (const TColumn<TStrategyContribution>& column : ContributionColumns()) {
    std::string title = ColumnLabel(column);
    if (const std::size_t at = title.find("{worst}"); at != std::string::npos)
      title.replace(at, 7, worst);
    titles.push_back(title);
  }
  rows.push_back(titles);
  for (std::size_t i = 0; i < c->Strategies.size(); ++i) {
    std::vector<std::string> row = {
        std::to_string(i + 1) + " " +
        (i < report.Strategies.size() ? report.Strategies[i].File : std::string())};
    for (const TColumn<TStrategyContribution>& column : ContributionColumns())
      row.push_back(FormatColumn(c->Strategies[i], column, TTextStyle::Table, regional));
    rows.push_back(std::move(row));
  }
  rows.push_back({"Portfolio", "", FormatAmount(c->EndMean, regional), "",
                  FormatAmount(-c->MeanDrawdown, regional), ""});
  return rows;
}

std::vector<std::vector<std::string>> AloneDrawdownRows(const TPortfolioReport& report,
                                                        const TRegionalSettings& regional) {
  const TAloneDrawdowns& a = report.Analysis.Alone;
  std::vector<std::vector<std::string>> rows(1);
  for (const TColumn<TAloneRow>& column : AloneDrawdownColumns())
    rows.front().push_back(ColumnLabel(column));
  for (std::size_t l = 0; l < a.Levels.size(); ++l) {
    std::vector<std::string> row;
    for (const TColumn<TAloneRow>& column : AloneDrawdownColumns())
      row.push_back(FormatColumn(TAloneRow{&a, l}, column, TTextStyle::Table, regional));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> PortfolioReportLines(const TPortfolioReport& report,
                                              const TRegionalSettings& regional) {
  constexpr std::string_view kBlock = "display:block;width:auto;margin:12px 0 0 0;overflow-x:auto;";
  std::vector<std::string> lines;
  lines.push_back("<div class=\"section\" style=\"" + std::string(kBlock) + "\"><h3>" +
                  HtmlEscape(PortfolioTitle(report.Strategies.size())) + "</h3>");
  lines.push_back(Paragraph(PortfolioDescription(report, regional) +
                            ". Each path draws days, and every strategy's result on a day drawn "
                            "comes with it."));
  if (const std::string warning = PortfolioOverlapWarning(report); !warning.empty())
    lines.push_back(Paragraph(warning, "color:#b00000;font-weight:bold;"));
  AddTable(lines, PortfolioStrategyRows(report, regional));

  // The correlation matrix, each cell shaded by its coefficient.
  lines.push_back(Paragraph(
      "Correlation of the daily results (Pearson, over the days both strategies were active)"));
  const std::vector<std::vector<std::string>> correlation = CorrelationRows(report, regional);
  lines.emplace_back("<table>");
  for (std::size_t r = 0; r < correlation.size(); ++r) {
    std::string line = "<tr>";
    for (std::size_t c = 0; c < correlation[r].size(); ++c) {
      const std::string cell = Cell(correlation[r][c]);
      if (r == 0)
        line += "<th style=\"width:auto;\">" + cell + "</th>";
      else if (c == 0)
        line += "<td>" + cell + "</td>";
      else
        line +=
            "<td style=\"background:" + Shade(report.Analysis.Correlation.Pearson[r - 1][c - 1]) +
            ";text-align:center;\">" + cell + "</td>";
    }
    lines.push_back(line + "</tr>");
  }
  lines.emplace_back("</table>");
  lines.push_back(Paragraph(
      "Losing days shared: of the losing days of the strategy in the row, the share on which the "
      "strategy in the column lost too, in %"));
  AddTable(lines, LosingSharedRows(report, regional));

  if (report.Analysis.Contribution) {
    lines.push_back(Paragraph(
        "Contribution: each strategy's mean profit in a path and its share of the portfolio's, and "
        "its results over the deepest fall of the worst paths by max drawdown, on average"));
    AddTable(lines, ContributionRows(report, regional));
  }
  lines.push_back(Paragraph(
      "Max drawdown at each confidence level: the portfolio against the sum of the strategies "
      "run alone on the same days and seed"));
  AddTable(lines, AloneDrawdownRows(report, regional));
  lines.emplace_back("</div>");
  return lines;
}

}  // namespace orvel
