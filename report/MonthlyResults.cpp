#include "report/MonthlyResults.h"

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "report/Descriptions.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// Months counted from year 0, so that the months between two are a difference.
int MonthIndex(std::int64_t seconds) {
  const date::sys_seconds moment{std::chrono::seconds{seconds}};
  const date::year_month_day day{date::floor<date::days>(moment)};
  return int(day.year()) * 12 + int(unsigned(day.month())) - 1;
}

std::optional<double> PercentOf(double net, double balance) {
  if (balance <= 0) return std::nullopt;
  return net / balance * 100;
}

constexpr const char* kSeparator = " \u00B7 ";

}  // namespace

std::optional<TMonthlyResults> MonthlyResults(const TTradeRecords& records, double initialBalance) {
  std::vector<double> nets;
  nets.reserve(records.size());
  for (const TTradeRecord& record : records) nets.push_back(record.Net);
  return MonthlyResults(records, nets, initialBalance);
}

std::optional<TMonthlyResults> MonthlyResults(const TTradeRecords& records,
                                              std::span<const double> tradeNets,
                                              double initialBalance) {
  if (records.empty() || tradeNets.size() != records.size()) return std::nullopt;
  std::map<int, double> nets;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].Close) return std::nullopt;
    nets[MonthIndex(records[i].Close->Seconds)] += tradeNets[i];
  }
  const int first = nets.begin()->first;
  const int last = nets.rbegin()->first;

  TMonthlyResults results;
  double balance = initialBalance;  // at the start of the month at hand
  std::vector<double> yearStarts;   // the balance at each year's start
  for (int index = first; index <= last; ++index) {
    TMonthResult month;
    month.Year = index / 12;
    month.Month = index % 12 + 1;
    if (const auto found = nets.find(index); found != nets.end()) month.Net = found->second;
    month.Percent = PercentOf(month.Net, balance);
    if (results.Years.empty() || results.Years.back().Year != month.Year) {
      results.Years.push_back(TYearResult{.Year = month.Year, .Net = 0, .Percent = std::nullopt});
      yearStarts.push_back(balance);
    }
    results.Years.back().Net += month.Net;
    balance += month.Net;
    results.Months.push_back(month);
  }
  for (std::size_t y = 0; y < results.Years.size(); ++y)
    results.Years[y].Percent = PercentOf(results.Years[y].Net, yearStarts[y]);

  results.Best = results.Worst = results.Months.front();
  double sum = 0;
  std::size_t profitable = 0;
  int losing = 0;  // the months in a row lost so far
  for (const TMonthResult& month : results.Months) {
    if (month.Net > results.Best.Net) results.Best = month;
    if (month.Net < results.Worst.Net) results.Worst = month;
    sum += month.Net;
    if (month.Net > 0) ++profitable;
    losing = month.Net < 0 ? losing + 1 : 0;
    results.LongestLosingMonths = std::max(results.LongestLosingMonths, losing);
  }
  const double count = double(results.Months.size());
  results.AverageNet = sum / count;
  results.ProfitablePercent = double(profitable) / count * 100;
  return results;
}

const char* MonthAbbreviation(int month) {
  static constexpr const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string MonthlySummaryLine(const TMonthlyResults& results, const TRegionalSettings& regional) {
  std::string line;
  for (const TMonthlyFigure& figure : MonthlySummaryFigures()) {
    if (!line.empty()) line += kSeparator;
    line += std::string(figure.Figure.Label) + ": " + MonthlyFigureText(results, figure, regional);
  }
  return line;
}

std::string HeatColour(double value, double scale) {
  // At most 70 % of the way to the full colour, so that black text stays legible.
  const double strength =
      scale > 0 && std::isfinite(value) ? std::min(std::abs(value) / scale, 1.0) * 0.7 : 0.0;
  const auto toward = [strength](int full) {
    return int(std::lround(255 - (255 - full) * strength));
  };
  // Green (0, 160, 60) for gains, red (215, 40, 40) for losses.
  const int r = value >= 0 ? toward(0) : toward(215);
  const int g = value >= 0 ? toward(160) : toward(40);
  const int b = value >= 0 ? toward(60) : toward(40);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

std::vector<std::string> MonthlyReportLines(const TMonthlyResults& results,
                                            const TRegionalSettings& regional) {
  double monthScale = 0, yearScale = 0;
  for (const TMonthResult& month : results.Months)
    monthScale = std::max(monthScale, std::abs(month.Net));
  for (const TYearResult& year : results.Years) yearScale = std::max(yearScale, std::abs(year.Net));

  // A cell: the percent, and the money on a second, smaller line (and in the
  // title, for a reader who points at it). Without a percent the money alone.
  const auto cell = [&](const auto& result, double scale, bool total) {
    const TMonthCell c = MonthCellOf(result, TTextStyle::Report, regional);
    std::string style = "text-align:right;white-space:nowrap;padding:3px 6px;background:" +
                        HeatColour(result.Net, scale) + ";";
    if (total) style += "font-weight:bold;border-left:2px solid #888;";
    std::string text = "<td style=\"" + style + "\" title=\"" + HtmlEscape(c.Net) + "\">";
    if (!c.Percent.empty()) {
      text += HtmlEscape(c.Percent) + "<br/><span style=\"font-size:10px;color:#333;\">" +
              HtmlEscape(c.Net) + "</span>";
    } else {
      text += HtmlEscape(c.Net);
    }
    return text + "</td>";
  };
  std::vector<std::string> lines;
  lines.emplace_back(
      "<div class=\"section no-break\" style=\"display:block;width:auto;margin:12px 0 0 0;"
      "overflow-x:auto;\"><h3>Monthly Results</h3>");
  lines.emplace_back("<table style=\"border-collapse:collapse;font-size:12px;width:auto;\">");
  std::string titles = "<tr><th style=\"width:auto;\">Year</th>";
  for (int m = 1; m <= 12; ++m)
    titles +=
        std::string("<th style=\"width:auto;text-align:right;\">") + MonthAbbreviation(m) + "</th>";
  lines.push_back(titles + "<th style=\"width:auto;text-align:right;\">Year</th></tr>");
  std::size_t next = 0;
  for (const TYearResult& year : results.Years) {
    std::string row = "<tr><td style=\"padding:3px 6px;font-weight:bold;\">" +
                      std::to_string(year.Year) + "</td>";
    for (int m = 1; m <= 12; ++m) {
      if (next < results.Months.size() && results.Months[next].Year == year.Year &&
          results.Months[next].Month == m) {
        const TMonthResult& month = results.Months[next++];
        row += cell(month, monthScale, false);
      } else {
        row += "<td></td>";  // before the first month or after the last
      }
    }
    lines.push_back(row + cell(year, yearScale, true) + "</tr>");
  }
  lines.emplace_back("</table>");
  std::string words = "<p style=\"font-size:12px;margin:6px 6px 0 6px;\">" +
                      HtmlEscape(MonthlySummaryLine(results, regional) + ".") + "</p>";
  if (!results.NetOf.empty())
    words += "<p style=\"font-size:12px;margin:2px 6px 0 6px;\">" +
             HtmlEscape(results.NetOf + ".") + "</p>";
  lines.push_back(words + "</div>");
  return lines;
}

}  // namespace orvel
