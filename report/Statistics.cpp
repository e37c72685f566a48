#include "report/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

#include "text/Formats.h"

namespace orvel {
namespace {

using A = TMC_Aggregate;
using F = TValueFormat;
using G = TGridSection;
using S = TReportSection;

constexpr std::string_view kWinHint =
    "Win simulation:\r\n"
    "\r\n"
    "A simulation run that ends with a final balance greater than the initial balance,\r\n"
    "and does not experience a ruin\r\n"
    "(i.e., the balance never falls below zero at any point during the run).";

constexpr std::string_view kLossHint =
    "Loss simulation:\r\n"
    "\r\n"
    "A simulation run that either ends with a final balance less than the initial balance,\r\n"
    "or experiences a ruin (i.e., the balance falls below zero at any point during the run).";

// A figure of the aggregate: where the summary grid and the report show it,
// and the hint the grid gives on its row.
constexpr TStatistic Figure(std::string_view name, TStatisticField field, TValueFormat format,
                            TPlace<TGridSection> grid, TPlace<TReportSection> report = {},
                            std::string_view hint = {}) {
  const TUnit unit = format == F::Percent ? TUnit::Percent
                     : format == F::Count ? TUnit::Count
                                          : TUnit::Money;
  return {name, field, format, grid, report, {}, hint, unit};
}

// The balance extremes' percentages are in the report only, the drawdown
// percentages in the grid only.
const TStatistic kAggregate[] = {
    Figure("InitialBalance", &A::InitialBalance, F::Amount, {G::Balance, 10, "Initial Balance"},
           {S::Balances, 10, "Initial Balance"}),
    Figure("MeanEndBalance", &A::MeanEndBalance, F::Amount, {G::Balance, 20, "Mean End Balance"},
           {S::Balances, 20, "Mean End Balance"}),
    Figure("MaxEndBalance", &A::MaxEndBalance, F::Amount, {G::Balance, 30, "Max End Balance"},
           {S::Balances, 40, "Max End Balance"}),
    Figure("MinEndBalance", &A::MinEndBalance, F::Amount, {G::Balance, 40, "Min End Balance"},
           {S::Balances, 50, "Min End Balance"}),
    Figure("MedianEndBalance", &A::MedianEndBalance, F::Amount,
           {G::Balance, 50, "Median End Balance"}, {S::Balances, 30, "Median End Balance"}),
    Figure("StdEndBalance", &A::StdEndBalance, F::Amount, {G::Balance, 60, "Std End Balance"},
           {S::Balances, 60, "Std End Balance"}),
    Figure("MeanEndBalancePct", &A::MeanEndBalancePct, F::Percent,
           {G::BalancePercent, 10, "Mean End Balance %"}, {S::EndBalancePercent, 10, "Mean %"}),
    Figure("MaxEndBalancePct", &A::MaxEndBalancePct, F::Percent,
           {G::BalancePercent, 20, "Max End Balance %"}, {S::EndBalancePercent, 30, "Max %"}),
    Figure("MinEndBalancePct", &A::MinEndBalancePct, F::Percent,
           {G::BalancePercent, 30, "Min End Balance %"}, {S::EndBalancePercent, 40, "Min %"}),
    Figure("MedianEndBalancePct", &A::MedianEndBalancePct, F::Percent,
           {G::BalancePercent, 40, "Median End Balance %"}, {S::EndBalancePercent, 20, "Median %"}),
    Figure("StdEndBalancePct", &A::StdEndBalancePct, F::Percent,
           {G::BalancePercent, 50, "Std End Balance %"}, {S::EndBalancePercent, 50, "Std %"}),
    Figure("MaxBalance", &A::MaxBalance, F::Amount, {G::BalanceExtreme, 10, "Max Balance"},
           {S::BalanceExtremes, 10, "Max Balance"}),
    Figure("MinBalance", &A::MinBalance, F::Amount, {G::BalanceExtreme, 20, "Min Balance"},
           {S::BalanceExtremes, 20, "Min Balance"}),
    Figure("AvgMaxBalance", &A::AvgMaxBalance, F::Amount,
           {G::BalanceExtreme, 30, "Avg Max Balance"}, {S::BalanceExtremes, 30, "Avg Max Balance"}),
    Figure("AvgMinBalance", &A::AvgMinBalance, F::Amount,
           {G::BalanceExtreme, 40, "Avg Min Balance"}, {S::BalanceExtremes, 40, "Avg Min Balance"}),
    Figure("MaxBalancePct", &A::MaxBalancePct, F::Percent, {},
           {S::BalanceExtremesPercent, 10, "Max %"}),
    Figure("MinBalancePct", &A::MinBalancePct, F::Percent, {},
           {S::BalanceExtremesPercent, 20, "Min %"}),
    Figure("AvgMaxBalancePct", &A::AvgMaxBalancePct, F::Percent, {},
           {S::BalanceExtremesPercent, 30, "Avg Max %"}),
    Figure("AvgMinBalancePct", &A::AvgMinBalancePct, F::Percent, {},
           {S::BalanceExtremesPercent, 40, "Avg Min %"}),
    Figure("MaxDD", &A::MaxDD, F::Amount, {G::Drawdown, 10, "Max DD"}, {S::Drawdown, 10, "Max DD"}),
    Figure("MinDD", &A::MinDD, F::Amount, {G::Drawdown, 30, "Min DD"}, {S::Drawdown, 20, "Min DD"}),
    Figure("AvgMaxDD", &A::AvgMaxDD, F::Amount, {G::Drawdown, 50, "Avg Max DD"},
           {S::Drawdown, 30, "Avg Max DD"}),
    Figure("AvgMinDD", &A::AvgMinDD, F::Amount, {G::Drawdown, 60, "Avg Min DD"},
           {S::Drawdown, 40, "Avg Min DD"}),
    Figure("AvgDD", &A::AvgDD, F::Amount, {G::Drawdown, 70, "Avg DD"}, {S::Drawdown, 50, "Avg DD"}),
    Figure("MaxDDPct", &A::MaxDDPct, F::Percent, {G::Drawdown, 20, "Max DD %"}),
    Figure("MinDDPct", &A::MinDDPct, F::Percent, {G::Drawdown, 40, "Min DD %"}),
    Figure("AvgDDPct", &A::AvgDDPct, F::Percent, {G::Drawdown, 80, "Avg DD %"}),
    Figure("DD95", &A::DD95, F::Amount, {G::Drawdown, 90, "DD 95th Percentile"},
           {S::Drawdown, 60, "DD 95th %tile"}),
    Figure("DD99", &A::DD99, F::Amount, {G::Drawdown, 100, "DD 99th Percentile"},
           {S::Drawdown, 70, "DD 99th %tile"}),
    Figure("MaxConsecWin", &A::MaxConsecWin, F::Count, {G::Streak, 10, "Max Consecutive Win"},
           {S::Outcomes, 80, "Max Consecutive Win"}),
    Figure("AvgConsecWin", &A::AvgConsecWin, F::Amount, {G::Streak, 20, "Avg Consecutive Win"},
           {S::Outcomes, 90, "Avg Consecutive Win"}),
    Figure("MaxConsecLoss", &A::MaxConsecLoss, F::Count, {G::Streak, 30, "Max Consecutive Loss"},
           {S::Outcomes, 100, "Max Consecutive Loss"}),
    Figure("AvgConsecLoss", &A::AvgConsecLoss, F::Amount, {G::Streak, 40, "Avg Consecutive Loss"},
           {S::Outcomes, 110, "Avg Consecutive Loss"}),
    Figure("ProbRuin", &A::ProbRuin, F::Percent, {G::Outcomes, 50, "Probability of Ruin"},
           {S::Outcomes, 60, "Prob. of Ruin"}),
    Figure("Robustness", &A::Robustness, F::Percent, {G::Outcomes, 60, "Robustness"},
           {S::Outcomes, 70, "Robustness %"}),
    Figure("SimCount", &A::SimCount, F::Count, {G::Outcomes, 70, "Simulation Count"},
           {S::Outcomes, 10, "Simulations"}),
    Figure("WinSims", &A::WinSims, F::Count, {G::Outcomes, 10, "Win Simulations"},
           {S::Outcomes, 20, "Win Sims"}, kWinHint),
    Figure("LossSims", &A::LossSims, F::Count, {G::Outcomes, 20, "Loss Simulations"},
           {S::Outcomes, 30, "Loss Sims"}, kLossHint),
    Figure("ProbProfit", &A::ProbProfit, F::Percent, {G::Outcomes, 30, "Probability of Profit"},
           {S::Outcomes, 40, "Prob. of Win"}),
    Figure("ProbLoss", &A::ProbLoss, F::Percent, {G::Outcomes, 40, "Probability of Loss"},
           {S::Outcomes, 50, "Prob. of Loss"}),
};

// A figure of the risk answers, or a column of the confidence table: in the
// JSON, and where it has a label, above the confidence table or as the
// column's title.
constexpr TStatistic RiskFigure(std::string_view name, TStatisticField field, TValueFormat format,
                                TUnit unit, std::string_view label = {}) {
  return {name, field, format, {}, {}, label, {}, unit};
}

using R = TRiskAggregate;
using U = TUnit;

const TStatistic kRisk[] = {
    RiskFigure("MaxDDDuration", &R::MaxDDDuration, F::Count, U::Trades, "Longest Time Under Water"),
    RiskFigure("AvgDDDuration", &R::AvgDDDuration, F::Amount, U::Trades,
               "Average Time Under Water"),
    RiskFigure("ProbGoal", &R::ProbGoal, F::Percent, U::Percent,
               "Probability of Reaching the Goal ({goal})"),
    // Where the original series stands: told in a sentence, not as figures
    // (OriginalSeriesSentence).
    RiskFigure("OriginalEndRank", &R::OriginalEndRank, F::Percent, U::Percent),
    RiskFigure("OriginalMaxDDRank", &R::OriginalMaxDDRank, F::Percent, U::Percent),
    RiskFigure("OriginalMaxDDBelowOthers", &R::OriginalMaxDDBelowOthers, F::Percent, U::Percent),
    RiskFigure("MedianMaxDD", &R::MedianMaxDD, F::Amount, U::Money, "Median Max DD"),
    // The time figures, with the list's close times only.
    RiskFigure("Years", &R::Years, F::Amount, U::Ratio, "Span of the {Steps} (years)"),
    RiskFigure("TradesPerYear", &R::TradesPerYear, F::Amount, U::Ratio, "{Steps} per Year"),
    RiskFigure("CAGR/Mean", &R::MeanCAGR, F::Percent, U::Percent, "Mean Annual Return (CAGR)"),
    RiskFigure("CAGR/Median", &R::MedianCAGR, F::Percent, U::Percent,
               "Median Annual Return (CAGR)"),
    RiskFigure("MAR/Mean", &R::MeanMAR, F::Amount, U::Ratio, "Mean MAR (CAGR / Deepest Fall %)"),
    RiskFigure("MAR/Median", &R::MedianMAR, F::Amount, U::Ratio,
               "Median MAR (CAGR / Deepest Fall %)"),
    RiskFigure("LongestUnderWaterDays/Mean", &R::MeanLongestUnderWaterDays, F::Amount, U::Days,
               "Average Time Under Water in Days"),
    RiskFigure("LongestUnderWaterDays/Median", &R::MedianLongestUnderWaterDays, F::Amount, U::Days,
               "Median Time Under Water in Days"),
    RiskFigure("RecoveryDays/Mean", &R::MeanRecoveryDays, F::Amount, U::Days,
               "Average Recovery from the Deepest Fall in Days"),
    RiskFigure("RecoveryDays/Median", &R::MedianRecoveryDays, F::Amount, U::Days,
               "Median Recovery from the Deepest Fall in Days"),
    RiskFigure("NotRecoveredPercent", &R::NotRecoveredPercent, F::Percent, U::Percent,
               "Not Back from the Deepest Fall by the End"),
};

using C = TConfidenceRow;

const TStatistic kConfidence[] = {
    RiskFigure("Level", &C::Level, F::Level, U::Level, "Confidence"),
    RiskFigure("EndBalance", &C::EndBalance, F::Amount, U::Money, "End Balance"),
    RiskFigure("NetProfit", &C::NetProfit, F::Amount, U::Money, "Net Profit"),
    RiskFigure("ReturnPercent", &C::ReturnPercent, F::Percent, U::Percent, "Return %"),
    RiskFigure("MaxDD", &C::MaxDD, F::Amount, U::Money, "Max DD"),
    RiskFigure("MaxDDPercent", &C::MaxDDPercent, F::Percent, U::Percent, "Deepest Fall %"),
    // A percentile of whole numbers is written whole, as the figure itself
    // is everywhere else (the JSON keeps the percentile as computed).
    RiskFigure("LongestDDTrades", &C::LongestDDTrades, F::Count, U::Trades,
               "Longest Time Under Water ({unit})"),
    RiskFigure("MaxConsecutiveLoss", &C::MaxConsecutiveLoss, F::Count, U::Count,
               "Max Consecutive Loss"),
    // With the list's close times only.
    RiskFigure("CAGR", &C::CAGR, F::Percent, U::Percent, "CAGR %"),
    RiskFigure("MAR", &C::MAR, F::Amount, U::Ratio, "MAR"),
    RiskFigure("LongestUnderWaterDays", &C::LongestUnderWaterDays, F::Amount, U::Days,
               "Longest Time Under Water ({unit})"),
};

// The sections' titles, in the order of their enumerations (None first).
constexpr std::string_view kGridSectionTitles[] = {"",
                                                   "Balance",
                                                   "Balance % (From Initial)       ",
                                                   "Balance Extreme",
                                                   "Drawdown",
                                                   "Win/Loss Streak",
                                                   "Robustness & Misc"};
constexpr std::string_view kReportSectionTitles[] = {"",
                                                     "Balances (Start & End)",
                                                     "End Balance %",
                                                     "Balance Extremes (Path)",
                                                     "Balance Extremes %",
                                                     "Drawdown (Absolute)",
                                                     "Outcomes & Robustness"};
static_assert(std::size(kGridSectionTitles) == static_cast<std::size_t>(G::Outcomes) + 1);
static_assert(std::size(kReportSectionTitles) == static_cast<std::size_t>(S::Outcomes) + 1);

std::string_view SectionTitle(TGridSection section) {
  return kGridSectionTitles[static_cast<std::size_t>(section)];
}
std::string_view SectionTitle(TReportSection section) {
  return kReportSectionTitles[static_cast<std::size_t>(section)];
}

// The rows of the aggregate's figures placed in an output by `place`:
// section after section, each its title and then its figures by Order.
template <class TSection>
std::vector<TLayoutRow> Layout(TPlace<TSection> TStatistic::*place) {
  std::vector<const TStatistic*> placed;
  for (const TStatistic& statistic : kAggregate) {
    if ((statistic.*place).Section != TSection::None) placed.push_back(&statistic);
  }
  std::stable_sort(placed.begin(), placed.end(), [place](const auto* x, const auto* y) {
    const TPlace<TSection>& a = x->*place;
    const TPlace<TSection>& b = y->*place;
    return a.Section != b.Section ? a.Section < b.Section : a.Order < b.Order;
  });
  std::vector<TLayoutRow> rows;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const TPlace<TSection>& at = placed[i]->*place;
    if (i == 0 || (placed[i - 1]->*place).Section != at.Section)
      rows.push_back({SectionTitle(at.Section), nullptr});
    rows.push_back({at.Label, placed[i]});
  }
  return rows;
}

template <class TMember>
struct TOwnerOf;
template <class TValue, class TOwner>
struct TOwnerOf<TValue TOwner::*> {
  using Type = TOwner;
};

std::string WholeNumber(const TFigureValue& value) {
  if (const auto* whole = std::get_if<std::int32_t>(&value)) return std::to_string(*whole);
  return std::to_string(std::llround(std::get<double>(value)));
}

// True when every figure of `figures` that `statistics` reads is finite.
template <class TFigures>
bool AllFinite(const TFigures& figures, std::span<const TStatistic> statistics) {
  for (const TStatistic& statistic : statistics) {
    const std::optional<TFigureValue> value = FigureOf(figures, statistic);
    if (value && !std::isfinite(FigureAsDouble(*value))) return false;
  }
  return true;
}

}  // namespace

std::span<const TStatistic> AggregateStatistics() { return kAggregate; }
std::span<const TStatistic> RiskStatistics() { return kRisk; }
std::span<const TStatistic> ConfidenceColumns() { return kConfidence; }

std::vector<const TStatistic*> ConfidenceColumnsShown(const TRiskAggregate& risk) {
  std::vector<const TStatistic*> shown;
  for (const TStatistic& column : kConfidence) {
    bool show = !std::holds_alternative<std::optional<double> C::*>(column.Field);
    for (const TConfidenceRow& row : risk.Confidence) show = show || FigureOf(row, column);
    if (risk.OriginalRow) show = show || FigureOf(*risk.OriginalRow, column);
    if (show) shown.push_back(&column);
  }
  return shown;
}

const TStatistic& StatisticOf(const TStatisticField& field) {
  for (const std::span<const TStatistic> part :
       {AggregateStatistics(), RiskStatistics(), ConfidenceColumns()}) {
    for (const TStatistic& statistic : part) {
      if (statistic.Field == field) return statistic;
    }
  }
  throw std::logic_error("a figure has no entry in the catalogue of statistics");
}

template <class TFigures>
std::optional<TFigureValue> FigureOf(const TFigures& figures, const TStatistic& statistic) {
  return std::visit(
      [&](auto field) -> std::optional<TFigureValue> {
        if constexpr (!std::is_same_v<typename TOwnerOf<decltype(field)>::Type, TFigures>) {
          return std::nullopt;
        } else {
          const auto& value = figures.*field;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::optional<double>>) {
            if (!value) return std::nullopt;
            return TFigureValue(*value);
          } else {
            return TFigureValue(value);
          }
        }
      },
      statistic.Field);
}

template std::optional<TFigureValue> FigureOf(const TMC_Aggregate&, const TStatistic&);
template std::optional<TFigureValue> FigureOf(const TRiskAggregate&, const TStatistic&);
template std::optional<TFigureValue> FigureOf(const TConfidenceRow&, const TStatistic&);

double FigureAsDouble(const TFigureValue& value) {
  return std::visit([](auto v) { return static_cast<double>(v); }, value);
}

std::string FormatFigure(const TFigureValue& value, TValueFormat format, TTextStyle style,
                         const TRegionalSettings& regional) {
  const bool table = style == TTextStyle::Table;
  const double number = FigureAsDouble(value);
  switch (format) {
    case F::Amount:
      return table ? FormatAmount(number, regional) : FormatReportAmount(number, regional);
    case F::Percent:
      return table ? FormatPercent(number, regional) : FormatReportPercent(number, regional);
    case F::Count:
      break;
    case F::Level:
      return FormatSettingNumber(number, regional) + (table ? " %" : "%");
    case F::Grouped:
      return FormatDecimals(number, 0, regional);
    case F::Decimals1:
      return FormatDecimals(number, 1, regional);
    case F::Decimals3:
      return FormatDecimals(number, 3, regional);
    case F::Setting:
      return FormatSettingNumber(number, regional);
    case F::Text:
      return {};
  }
  return WholeNumber(value);
}

std::string FormatFigure(const TFigureValue& value, TValueFormat format, TUnit unit,
                         TTextStyle style, const TRegionalSettings& regional) {
  std::string text = FormatFigure(value, format, style, regional);
  // "1 trade" but "1.00 trades": the singular for the whole number one only.
  const bool one = format == F::Count && FigureAsDouble(value) == 1;
  if (const std::string_view word = UnitWord(unit, !one); !word.empty()) {
    text += ' ';
    text += word;
  }
  return text;
}

TUnit InSteps(TUnit unit, bool stepsAreDays) {
  return unit == TUnit::Trades && stepsAreDays ? TUnit::TradingDays : unit;
}

std::string_view UnitWord(TUnit unit, bool plural) {
  switch (unit) {
    case TUnit::Trades:
      return plural ? "trades" : "trade";
    case TUnit::TradingDays:
      return plural ? "trading days" : "trading day";
    case TUnit::Days:
      return plural ? "days" : "day";
    default:
      return {};
  }
}

std::string UnitLabel(std::string_view label, TUnit unit, bool stepsAreDays) {
  std::string text(label);
  if (const std::size_t at = text.find("{unit}"); at != std::string::npos)
    text.replace(at, 6, UnitWord(InSteps(unit, stepsAreDays), true));
  // A step in a title and in words: "Average Trade", "per trading day".
  for (const auto& [mark, trades, days] :
       {std::tuple<std::string_view, std::string_view, std::string_view>{"{Steps}", "Trades",
                                                                         "Trading Days"},
        {"{Step}", "Trade", "Trading Day"},
        {"{step}", "trade", "trading day"}}) {
    if (const std::size_t at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), stepsAreDays ? days : trades);
  }
  return text;
}

template <class TFigures>
std::string FormatStatistic(const TFigures& figures, const TStatistic& statistic, TTextStyle style,
                            const TRegionalSettings& regional) {
  const std::optional<TFigureValue> value = FigureOf(figures, statistic);
  if (!value) return {};
  // A label that names the unit leaves it out of the value.
  if (statistic.RiskLabel.find("{unit}") != std::string_view::npos)
    return FormatFigure(*value, statistic.Format, style, regional);
  bool stepsAreDays = false;
  if constexpr (std::is_same_v<TFigures, TRiskAggregate>) stepsAreDays = figures.StepsAreDays;
  return FormatFigure(*value, statistic.Format, InSteps(statistic.Unit, stepsAreDays), style,
                      regional);
}

template std::string FormatStatistic(const TMC_Aggregate&, const TStatistic&, TTextStyle,
                                     const TRegionalSettings&);
template std::string FormatStatistic(const TRiskAggregate&, const TStatistic&, TTextStyle,
                                     const TRegionalSettings&);
template std::string FormatStatistic(const TConfidenceRow&, const TStatistic&, TTextStyle,
                                     const TRegionalSettings&);

bool AllStatisticsFinite(const TMC_Aggregate& aggregate) {
  return AllFinite(aggregate, kAggregate);
}

bool AllRiskFiguresFinite(const TRiskAggregate& risk) {
  if (!AllFinite(risk, kRisk)) return false;
  for (const TConfidenceRow& row : risk.Confidence) {
    if (!AllFinite(row, kConfidence)) return false;
  }
  return !risk.OriginalRow || AllFinite(*risk.OriginalRow, kConfidence);
}

std::span<const TLayoutRow> GridLayout() {
  static const std::vector<TLayoutRow> rows = Layout(&TStatistic::Grid);
  return rows;
}

std::span<const TLayoutRow> ReportLayout() {
  static const std::vector<TLayoutRow> rows = Layout(&TStatistic::Report);
  return rows;
}

std::string FormatSettingNumber(double value, const TRegionalSettings& regional) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (const std::size_t point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, regional.DecimalSeparator);
  return text;
}

}  // namespace orvel
