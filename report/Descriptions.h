#pragma once
// One description of every result group beyond the catalogue's figures
// (report/Statistics.h): the monthly table, the sizing answers and the
// fraction curve, the evidence, the comparison with live trades, the
// portfolio's tables and the trades chosen. Each column of a table or row
// of a list is described once, with its key (the JSON name), its label, its
// unit and its format; the JSON, the command line's text, the report and
// the window's pages take them from here.
//
// A new figure of a group is its computation plus one entry in the group's
// description: every view that shows the group shows it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/Statistics.h"
#include "text/Regional.h"

namespace orvel {

// A cell as a result holds it: none (a figure the result lacks), yes or no,
// a whole number, a number, or words. The JSON keeps the difference between
// a whole number and a number (17 against 17.0).
using TCellValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// One figure of a result group: a column of its table or a row of its list.
template <class TRow>
struct TColumn {
  std::string_view Key;    // the JSON name
  std::string_view Label;  // in tables and lists; see UnitLabel for "{unit}" and "{Steps}"
  TUnit Unit;
  TValueFormat Format;
  TCellValue (*Read)(const TRow&);
  // A figure the row lacks: null in the JSON, rather than left out.
  bool NullWhenNone = false;
  // Whether the row has the figure at all (none: always); a row without it
  // leaves it out of the JSON, whatever NullWhenNone says.
  bool (*Has)(const TRow&) = nullptr;
  // What a list shows for a figure the row lacks ("none of the curve");
  // empty: the list leaves the figure out.
  std::string_view NoneText = {};
};

// The cell in its format and `style`; "" for none. A counted unit's word
// follows the number (TUnit::Trades as `stepsAreDays` resolves it) unless
// the column's label names the unit.
template <class TRow>
std::string FormatColumn(const TRow& row, const TColumn<TRow>& column, TTextStyle style,
                         const TRegionalSettings& regional, bool stepsAreDays = false);
std::string FormatCell(const TCellValue& value, TValueFormat format, TUnit unit, TTextStyle style,
                       const TRegionalSettings& regional);
// The column's label with its unit's words (UnitLabel).
template <class TRow>
std::string ColumnLabel(const TColumn<TRow>& column, bool stepsAreDays = false) {
  return UnitLabel(column.Label, column.Unit, stepsAreDays);
}

// ---- The monthly table (TMonthlyResults) ----

// A month's columns: Year, Month, Net, Percent; a year's: Year, Net, Percent.
std::span<const TColumn<TMonthResult>> MonthColumns();
std::span<const TColumn<TYearResult>> YearColumns();

// A cell of the monthly table, a month's or a year's: its net and its
// percent as their columns write them (Percent empty when the starting
// balance was at or below 0).
struct TMonthCell {
  std::string Net, Percent;
};
TMonthCell MonthCellOf(const TMonthResult& month, TTextStyle style,
                       const TRegionalSettings& regional);
TMonthCell MonthCellOf(const TYearResult& year, TTextStyle style,
                       const TRegionalSettings& regional);

// A figure of the months taken together: a number (Read), or one month of
// the span (Month: its name, net and percent; in the JSON the month's
// object).
struct TMonthlyFigure {
  TColumn<TMonthlyResults> Figure;
  const TMonthResult* (*Month)(const TMonthlyResults&) = nullptr;
  // Words in place of the formatted number, where the figure says more than
  // its number ("7 of 12 (58.33 %)"); none: the number in its format.
  std::string (*Words)(const TMonthlyResults&, const TRegionalSettings&) = nullptr;
};
// Best, Worst, AverageNet, ProfitableMonthsPercent, LongestLosingMonths:
// the JSON's MonthlySummary (after the years) and the summary line, in order.
std::span<const TMonthlyFigure> MonthlySummaryFigures();
// The figure's label and its value as words: "Best month", "2024-03,
// 1,204.50 (3.10 %)".
std::string MonthlyFigureText(const TMonthlyResults& results, const TMonthlyFigure& figure,
                              const TRegionalSettings& regional);

// ---- The sizing answers and the fraction curve ----

// The fraction curve's columns: Percent, MedianEndBalance, EndBalance5,
// EndBalance95, MaxDDPercentAtConfidence (its title names the curve's
// confidence: "{confidence}"), ProbRuin, ProbGoal (when a goal was set).
std::span<const TColumn<TFractionPoint>> FractionCurveColumns();
// The curve's columns its points have (ProbGoal only with a goal).
std::vector<const TColumn<TFractionPoint>*> FractionCurveColumnsShown(const TFractionCurve& curve);
// The column of `key`; every key above has one.
const TColumn<TFractionPoint>& FractionCurveColumn(std::string_view key);
// A column's title, "{confidence}" as the curve's level.
std::string FractionCurveTitle(const TColumn<TFractionPoint>& column, const TFractionCurve& curve,
                               const TRegionalSettings& regional);
// The curve's two marks: OptimalPercent ("Highest median end balance at")
// and LargestPercentWithinDD ("Largest percent whose deepest fall stays
// within {limit} at {confidence} % confidence"); the latter "none of the
// curve" when no point qualifies, the former left out (an empty value).
std::span<const TColumn<TFractionCurve>> FractionCurveMarks();
std::string FractionCurveMarkLabel(const TColumn<TFractionCurve>& mark, const TFractionCurve& curve,
                                   const TRegionalSettings& regional);
std::string FractionCurveMarkValue(const TColumn<TFractionCurve>& mark, const TFractionCurve& curve,
                                   const TRegionalSettings& regional);

// The required capital at one ruin probability: its label ("Required
// Capital (at most 1 % ruined)", "Largest Percent Risk (at most ...)") and
// value ("12,500.00", "2.50 % or more", "none of the fraction curve"); the
// label in `style`, the value as the tables write it in every view (the
// report's sizing section writes its percentages so).
std::string RequiredCapitalLabel(const TRequiredCapital& capital, TTextStyle style,
                                 const TRegionalSettings& regional);
std::string RequiredCapitalValue(const TRequiredCapital& capital, TTextStyle style,
                                 const TRegionalSettings& regional);
// RuinProbability, then Balance, or LargestPercent and AtCurveEnd under
// percent risk: the JSON's RequiredCapital objects.
std::span<const TColumn<TRequiredCapital>> RequiredCapitalColumns();

// ---- The evidence ----

// One figure of the evidence: its JSON key ("Expectancy"), label ("Average
// {Step}") and format; in the order of kEvidenceFigures.
struct TEvidenceFigureDescription {
  TEvidenceFigure Figure;
  std::string_view Key;
  std::string_view Label;
  TUnit Unit;
  TValueFormat Format;
};
std::span<const TEvidenceFigureDescription> EvidenceFigureDescriptions();
const TEvidenceFigureDescription& DescriptionOf(TEvidenceFigure figure);
// The evidence's own figures: Resamples, Trades (the list's, or a
// portfolio's trading days), the p-values.
std::span<const TColumn<TEvidence>> EvidenceColumns();

// ---- The comparison with live trades ----

// Trades, Paths, EndBalance, EndBalanceBelowPercent, MaxDD,
// MaxDDDeeperPercent, LongestUnderWater, LongerPercent.
std::span<const TColumn<TComparison>> ComparisonColumns();

// ---- The portfolio's tables ----

// Strategy (File), Kind, Trades, First Close, Last Close, Multiplier.
std::span<const TColumn<TPortfolioReport::TStrategy>> PortfolioStrategyColumns();
// Net, Mean Profit a Path, End Balance Share, Drawdown (Worst {worst} %),
// Drawdown Share; a row a strategy.
std::span<const TColumn<TStrategyContribution>> ContributionColumns();
// Level, Portfolio Max DD, Sum of Strategies Alone, Diversification,
// Diversification %: a row a level (the row is the level's index).
struct TAloneRow {
  const TAloneDrawdowns* Alone;
  std::size_t Level;
};
std::span<const TColumn<TAloneRow>> AloneDrawdownColumns();

// ---- The trades chosen ----

// What a filter chose: Filter (in words), Trades, TradesInFile.
struct TTradesChosen {
  std::string Filter;
  std::int64_t Trades = 0;
  std::int64_t TradesInFile = 0;
};
std::span<const TColumn<TTradesChosen>> TradesChosenColumns();

}  // namespace orvel
