#pragma once
// The history's own results by calendar month: what the trades closed in
// each month made, in money and against the balance the month began with,
// with the years' totals and a few words on the months taken together.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/common/TradeRecord.h"
#include "text/Regional.h"

namespace orvel {

struct TMonthResult {
  int Year = 0;
  int Month = 0;  // 1..12
  // The sum of the results of the trades closed in the month; 0 for a month
  // of the span without a closed trade.
  double Net = 0;
  // Net in percent of the balance at the month's start: the initial balance
  // plus the results of every trade closed before the month. None when that
  // balance is at or below 0, where a percentage would mean nothing.
  std::optional<double> Percent;
};

struct TYearResult {
  int Year = 0;
  double Net = 0;                 // the sum of its months' nets
  std::optional<double> Percent;  // of the balance at the year's start, as a month's
};

struct TMonthlyResults {
  // Every month from the first close's to the last's, in order.
  std::vector<TMonthResult> Months;
  std::vector<TYearResult> Years;
  // The months of the largest and the smallest net (the first of equals).
  TMonthResult Best, Worst;
  double AverageNet = 0;  // the mean net of all months of the span, empty ones included
  // Months with a net above 0 in percent of all months of the span.
  double ProfitablePercent = 0;
  // The most months in a row with a net below 0 (a month without a trade
  // ends a run): how long the history's worst losing spell lasted.
  int LongestLosingMonths = 0;
  // What the nets are net of besides the trades' own results, where the
  // run took them after a cost or a sizing ("Net of a cost of 2.00 a
  // trade"): a note under the table. Empty: the trades' results as read.
  std::string NetOf;
};

// The monthly results of trades whose close times are all known, months
// counted in the file's own clock; none when a trade has no close time (or
// there is no trade), since a month without them would be a guess.
std::optional<TMonthlyResults> MonthlyResults(const TTradeRecords& records, double initialBalance);
// The same with trade i's result taken from `nets` (what a run makes of
// it: HistoryResults) instead of its record's; none when the two lists
// differ in length.
std::optional<TMonthlyResults> MonthlyResults(const TTradeRecords& records,
                                              std::span<const double> nets, double initialBalance);

// "Jan" .. "Dec".
const char* MonthAbbreviation(int month);

// The words under the monthly table, a figure of MonthlySummaryFigures each
// (report/Descriptions.h): "Best month: 2024-03, 1,204.50 (3.10 %) · Worst
// month: ... · Average month: 120.00 · Profitable months: 7 of 12 (58.33 %) ·
// Longest run of losing months: 2".
std::string MonthlySummaryLine(const TMonthlyResults& results, const TRegionalSettings& regional);

// The report's "Monthly Results" section as lines without line ends: one
// row a year, one cell a month and one the year's total, each the percent
// with its money under it, coloured green for a gain and red for a loss,
// deeper the larger it is; the summary line under it. Inline styles only,
// so the document's head stays as it is.
std::vector<std::string> MonthlyReportLines(const TMonthlyResults& results,
                                            const TRegionalSettings& regional);

// The background of a heat-map cell as "#rrggbb": white at 0, toward green
// for gains and red for losses, full at `scale` (the largest size shown)
// and beyond.
std::string HeatColour(double value, double scale);

}  // namespace orvel
