#pragma once
// The catalogue of statistics: every figure a run shows, listed once, with
// its name (the JSON key), its format, its label and place in each output
// that shows it, and its hint. Every output takes its figures from here:
// - the summary grid and the command line's summary table (Grid);
// - the report document (Report);
// - the risk answers (RiskLabel): the figures above the confidence table in
//   the window's Confidence page, the command line's risk table and the
//   report's risk sections, and the confidence table's columns;
// - the command line's JSON: every entry, under its name, in catalogue order.
// A new figure is its computation plus one entry here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "text/Regional.h"

namespace orvel {

// How a figure's number is written, in the table style / the report style.
// What the number counts or measures is its unit (TUnit), apart.
enum class TValueFormat {
  Amount,     // two decimals, grouped: "1,234.50" / "1,234.50"
  Percent,    // a percentage: "1,234.50 %" / "1234.50%" (ungrouped)
  Count,      // a whole number without separators: "17"
  Level,      // a confidence level as the user typed it: "97.5 %" / "97.5%"
  Grouped,    // a whole number, grouped: "1,305"
  Decimals1,  // one decimal, grouped: "62.5"
  Decimals3,  // three decimals, grouped: "0.125"
  Setting,    // a setting as typed, no percent sign: "0.5", "2"
  Text,       // words, a date or a name, as they are
};

// What a figure counts or measures. The word after a number ("57 trades")
// or in a title ("Longest Time Under Water (trading days)") comes from the
// unit, never from words swapped in a text.
enum class TUnit {
  Money,
  Percent,
  Count,        // a number of things a label names: simulations, a streak, months
  Trades,       // a number of a run's steps: trades, or a portfolio's trading days
  TradingDays,  // a number of a portfolio's trading days
  Days,         // calendar days
  Ratio,        // a plain number: a ratio, years, a coefficient
  Level,        // a confidence level or a probability as typed
  Text,         // words, a date or a name
};

// The unit as a run counts it: Trades is TradingDays where the run's steps
// are a portfolio's days (TRiskAggregate::StepsAreDays).
TUnit InSteps(TUnit unit, bool stepsAreDays);
// The unit's word after a number: "trade", "trades", "trading day",
// "trading days", "day", "days"; empty for a unit that has none.
std::string_view UnitWord(TUnit unit, bool plural);
// A label with its words for the unit put in: "{unit}" becomes the unit's
// plural word ("Longest Time Under Water ({unit})": "... (trading days)"),
// "{Steps}", "{Step}" and "{step}" the steps' name in a title and in words
// ("Trades", "Trading Day", "trade").
std::string UnitLabel(std::string_view label, TUnit unit, bool stepsAreDays);

// How figures are written: as the window's tables and the command line write
// them ("12.50 %"), or as the report does ("12.50%").
enum class TTextStyle { Table, Report };

// The summary grid's sections, in their order.
enum class TGridSection {
  None,
  Balance,
  BalancePercent,
  BalanceExtreme,
  Drawdown,
  Streak,
  Outcomes
};
// The report's sections, in their order.
enum class TReportSection {
  None,
  Balances,
  EndBalancePercent,
  BalanceExtremes,
  BalanceExtremesPercent,
  Drawdown,
  Outcomes,
};

// Where a figure stands in one output: its section, its place among that
// section's rows (ascending Order; steps of 10 leave room for a row between
// two others) and its label there. Section None: the output leaves it out.
template <class TSection>
struct TPlace {
  TSection Section = TSection::None;
  int Order = 0;
  std::string_view Label;
};

// The figure an entry reads: a field of a run's aggregate, of its risk
// figures, or of one row of the confidence table.
using TStatisticField =
    std::variant<double TMC_Aggregate::*, std::int32_t TMC_Aggregate::*, double TRiskAggregate::*,
                 std::int32_t TRiskAggregate::*, std::optional<double> TRiskAggregate::*,
                 double TConfidenceRow::*, std::optional<double> TConfidenceRow::*>;

struct TStatistic {
  // The field's own name, the JSON key; "CAGR/Mean" is the key "Mean" of the
  // object "CAGR".
  std::string_view Name;
  TStatisticField Field;
  TValueFormat Format;
  TPlace<TGridSection> Grid = {};
  TPlace<TReportSection> Report = {};
  // Its label among the risk answers: a figure above the confidence table,
  // or a column's title. "{goal}" stands for the goal balance, written in
  // the figure's style. Empty: not shown there.
  std::string_view RiskLabel = {};
  // The hint the summary grid shows on the figure's row; empty for none.
  std::string_view Hint = {};
  // What it counts or measures. A unit that counts (trades, days) is
  // written after the value ("57 trades") unless the label names it with
  // "{unit}".
  TUnit Unit = TUnit::Money;
};

// The figures of TMC_Aggregate, in the order of its fields (the JSON's).
std::span<const TStatistic> AggregateStatistics();
// The figures of TRiskAggregate, in the order of its fields (the JSON's);
// the figures above the confidence table come in this order too. The
// original series' ranks are told in a sentence (OriginalSeriesSentence),
// so they have no label of their own.
std::span<const TStatistic> RiskStatistics();
// The confidence table's columns: the fields of TConfidenceRow in order.
std::span<const TStatistic> ConfidenceColumns();
// The columns a run's confidence table shows: every column that is always
// computed, and a time column (CAGR, MAR, days under water) only when a row
// of the run has it, so a list without times shows the table it always did.
std::vector<const TStatistic*> ConfidenceColumnsShown(const TRiskAggregate& risk);

// The entry of `field`; every figure of the catalogue has one.
const TStatistic& StatisticOf(const TStatisticField& field);

// A figure as it is held: a whole number or not (the JSON keeps the
// difference: 17 against 17.0).
using TFigureValue = std::variant<std::int32_t, double>;

// The figure `statistic` reads from `figures` (a TMC_Aggregate, a
// TRiskAggregate or a TConfidenceRow); none when the run left it out
// (ProbGoal without a goal) or the entry reads another struct.
template <class TFigures>
std::optional<TFigureValue> FigureOf(const TFigures& figures, const TStatistic& statistic);

// The figure as a double.
double FigureAsDouble(const TFigureValue& value);

// A figure in `format`, in `style`, under the regional separators.
std::string FormatFigure(const TFigureValue& value, TValueFormat format, TTextStyle style,
                         const TRegionalSettings& regional);
// The same followed by its unit's word where the unit has one ("57
// trades", "1 trading day", "12.50 days"); `unit` as InSteps resolves it.
std::string FormatFigure(const TFigureValue& value, TValueFormat format, TUnit unit,
                         TTextStyle style, const TRegionalSettings& regional);

// The figure `statistic` reads from `figures`, in its format and `style`;
// empty when FigureOf has none.
template <class TFigures>
std::string FormatStatistic(const TFigures& figures, const TStatistic& statistic, TTextStyle style,
                            const TRegionalSettings& regional);

// True when every figure of the aggregate is a finite number. The range
// check before a run keeps it so; a run that would break it is never shown
// or printed.
bool AllStatisticsFinite(const TMC_Aggregate& aggregate);

// True when every risk figure the run computed and every cell of its
// confidence table is a finite number.
bool AllRiskFiguresFinite(const TRiskAggregate& risk);

// One row of an output laid out from the catalogue: a section's heading
// (its title, no statistic) or a figure with its label there.
struct TLayoutRow {
  std::string_view Label;
  const TStatistic* Statistic = nullptr;
};
// The summary grid's rows: each section's title, then its figures in order.
std::span<const TLayoutRow> GridLayout();
// The report's rows, laid out the same way.
std::span<const TLayoutRow> ReportLayout();

// A setting as the user typed it: the shortest text that reads back to the
// same number, with the regional decimal separator and no grouping (30,
// 27.5, 0.25). Percentages and levels read better so than with two decimals.
std::string FormatSettingNumber(double value, const TRegionalSettings& regional);

}  // namespace orvel
