#include "report/Descriptions.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "text/Formats.h"

namespace orvel {

namespace {

using F = TValueFormat;
using U = TUnit;

TCellValue Maybe(const std::optional<double>& value) {
  return value ? TCellValue(*value) : TCellValue();
}

std::string Replaced(std::string text, std::string_view from, const std::string& to) {
  if (const std::size_t at = text.find(from); at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// ---- The monthly table ----

const TColumn<TMonthResult> kMonthColumns[] = {
    {"Year", "Year", U::Count, F::Count,
     [](const TMonthResult& m) -> TCellValue { return std::int64_t{m.Year}; }},
    {"Month", "Month", U::Count, F::Count,
     [](const TMonthResult& m) -> TCellValue { return std::int64_t{m.Month}; }},
    {"Net", "Net", U::Money, F::Amount, [](const TMonthResult& m) -> TCellValue { return m.Net; }},
    {"Percent", "Percent", U::Percent, F::Percent,
     [](const TMonthResult& m) { return Maybe(m.Percent); }},
};

const TColumn<TYearResult> kYearColumns[] = {
    {"Year", "Year", U::Count, F::Count,
     [](const TYearResult& y) -> TCellValue { return std::int64_t{y.Year}; }},
    {"Net", "Net", U::Money, F::Amount, [](const TYearResult& y) -> TCellValue { return y.Net; }},
    {"Percent", "Percent", U::Percent, F::Percent,
     [](const TYearResult& y) { return Maybe(y.Percent); }},
};

std::string MonthName(const TMonthResult& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", month.Year, month.Month);
  return text;
}

// "2024-03, 1,204.50 (3.10 %)": the month, its net and its percent.
std::string MonthWords(const TMonthResult& month, const TRegionalSettings& regional) {
  const TMonthCell cell = MonthCellOf(month, TTextStyle::Table, regional);
  return MonthName(month) + ", " + cell.Net +
         (cell.Percent.empty() ? "" : " (" + cell.Percent + ")");
}

std::string ProfitableMonthsWords(const TMonthlyResults& results,
                                  const TRegionalSettings& regional) {
  std::size_t profitable = 0;
  for (const TMonthResult& month : results.Months)
    if (month.Net > 0) ++profitable;
  return std::to_string(profitable) + " of " + std::to_string(results.Months.size()) + " (" +
         FormatPercent(results.ProfitablePercent, regional) + ")";
}

const TMonthlyFigure kMonthlySummary[] = {
    {{"Best", "Best month", U::Money, F::Amount, nullptr},
     [](const TMonthlyResults& r) { return &r.Best; }},
    {{"Worst", "Worst month", U::Money, F::Amount, nullptr},
     [](const TMonthlyResults& r) { return &r.Worst; }},
    {{"AverageNet", "Average month", U::Money, F::Amount,
      [](const TMonthlyResults& r) -> TCellValue { return r.AverageNet; }}},
    {{"ProfitableMonthsPercent", "Profitable months", U::Percent, F::Percent,
      [](const TMonthlyResults& r) -> TCellValue { return r.ProfitablePercent; }},
     nullptr,
     ProfitableMonthsWords},
    {{"LongestLosingMonths", "Longest run of losing months", U::Count, F::Count,
      [](const TMonthlyResults& r) -> TCellValue { return std::int64_t{r.LongestLosingMonths}; }}},
};

// ---- The sizing answers and the fraction curve ----

const TColumn<TFractionPoint> kFractionCurve[] = {
    {"Percent", "Percent Risk", U::Percent, F::Percent,
     [](const TFractionPoint& p) -> TCellValue { return p.Percent; }},
    {"MedianEndBalance", "Median End Balance", U::Money, F::Amount,
     [](const TFractionPoint& p) -> TCellValue { return p.MedianEndBalance; }},
    {"EndBalance5", "End Balance 5 %", U::Money, F::Amount,
     [](const TFractionPoint& p) -> TCellValue { return p.EndBalance5; }},
    {"EndBalance95", "End Balance 95 %", U::Money, F::Amount,
     [](const TFractionPoint& p) -> TCellValue { return p.EndBalance95; }},
    {"MaxDDPercentAtConfidence", "Deepest Fall % ({confidence} %)", U::Percent, F::Percent,
     [](const TFractionPoint& p) -> TCellValue { return p.MaxDDPercentAtConfidence; }},
    {"ProbRuin", "Prob. of Ruin", U::Percent, F::Percent,
     [](const TFractionPoint& p) -> TCellValue { return p.ProbRuin; }},
    {"ProbGoal", "Prob. of Goal", U::Percent, F::Percent,
     [](const TFractionPoint& p) { return Maybe(p.ProbGoal); }},
};

const TColumn<TFractionCurve> kFractionCurveMarks[] = {
    {"OptimalPercent", "Highest median end balance at", U::Percent, F::Percent,
     [](const TFractionCurve& c) { return Maybe(c.OptimalPercent); }},
    {"LargestPercentWithinDD",
     "Largest percent whose deepest fall stays within {limit} at {confidence} % confidence",
     U::Percent, F::Percent,
     [](const TFractionCurve& c) { return Maybe(c.LargestPercentWithinDD); }, false, nullptr,
     "none of the curve"},
};

bool OfPercentRisk(const TRequiredCapital& c) { return c.OfPercentRisk; }
bool OfBalance(const TRequiredCapital& c) { return !c.OfPercentRisk; }

const TColumn<TRequiredCapital> kRequiredCapital[] = {
    {"RuinProbability", "At Most Ruined", U::Level, F::Level,
     [](const TRequiredCapital& c) -> TCellValue { return c.RuinProbability; }},
    {"Balance", "Required Capital", U::Money, F::Amount,
     [](const TRequiredCapital& c) -> TCellValue { return c.Balance; }, false, OfBalance},
    // Under percent risk: the largest percent, null when none of the curve.
    {"LargestPercent", "Largest Percent Risk", U::Percent, F::Percent,
     [](const TRequiredCapital& c) { return Maybe(c.LargestPercent); }, true, OfPercentRisk},
    // No point of the curve ruins more than p %: the answer is that percent or more.
    {"AtCurveEnd", "At the Curve's End", U::Text, F::Text,
     [](const TRequiredCapital& c) -> TCellValue { return c.AtCurveEnd; }, false, OfPercentRisk},
};

// ---- The evidence ----

const TEvidenceFigureDescription kEvidenceFigureDescriptions[] = {
    {TEvidenceFigure::Expectancy, "Expectancy", "Average {Step}", U::Money, F::Amount},
    {TEvidenceFigure::WinRate, "WinRate", "Win Rate", U::Percent, F::Percent},
    {TEvidenceFigure::ProfitFactor, "ProfitFactor", "Profit Factor", U::Ratio, F::Amount},
    {TEvidenceFigure::PayoffRatio, "PayoffRatio", "Payoff Ratio", U::Ratio, F::Amount},
    {TEvidenceFigure::Sharpe, "Sharpe", "Sharpe Ratio (per {step})", U::Ratio, F::Decimals3},
    {TEvidenceFigure::SQN, "SQN", "SQN", U::Ratio, F::Amount},
};
static_assert(std::size(kEvidenceFigureDescriptions) == kEvidenceFigureCount);

const TColumn<TEvidence> kEvidenceColumns[] = {
    {"Resamples", "Resamples", U::Count, F::Grouped,
     [](const TEvidence& e) -> TCellValue { return std::int64_t{e.Resamples}; }},
    {"Trades", "{Steps}", U::Trades, F::Grouped,
     [](const TEvidence& e) -> TCellValue { return std::int64_t{e.Trades}; }},
    {"Method", "Intervals", U::Text, F::Text,
     [](const TEvidence&) -> TCellValue { return std::string("percentile"); }},
    {"PValueBootstrap", "p-Value (Bootstrap)", U::Ratio, F::Amount,
     [](const TEvidence& e) { return Maybe(e.PValueBootstrap); }, true},
    {"PValueSignFlip", "p-Value (Sign Flips)", U::Ratio, F::Amount,
     [](const TEvidence& e) -> TCellValue { return e.PValueSignFlip; }},
};

// ---- The comparison ----

const TColumn<TComparison> kComparison[] = {
    {"Trades", "Live {Steps}", U::Trades, F::Grouped,
     [](const TComparison& c) -> TCellValue { return c.Trades; }},
    {"Paths", "Simulations", U::Count, F::Grouped,
     [](const TComparison& c) -> TCellValue { return static_cast<std::int64_t>(c.Paths); }},
    {"EndBalance", "Live End Balance", U::Money, F::Amount,
     [](const TComparison& c) -> TCellValue { return c.Live.EndBalance; }},
    {"EndBalanceBelowPercent", "Simulations Ending Lower", U::Percent, F::Percent,
     [](const TComparison& c) -> TCellValue { return c.EndBalanceBelowPercent; }},
    {"MaxDD", "Live Max DD", U::Money, F::Amount,
     [](const TComparison& c) -> TCellValue { return c.Live.MaxDD; }},
    {"MaxDDDeeperPercent", "Simulations Falling Deeper", U::Percent, F::Percent,
     [](const TComparison& c) -> TCellValue { return c.MaxDDDeeperPercent; }},
    {"LongestUnderWater", "Live Longest Time Under Water", U::Trades, F::Count,
     [](const TComparison& c) -> TCellValue { return std::int64_t{c.Live.MaxDDDuration}; }},
    {"LongerPercent", "Simulations Longer Under Water", U::Percent, F::Percent,
     [](const TComparison& c) -> TCellValue { return c.LongerPercent; }},
};

// ---- The portfolio ----

using TStrategyRow = TPortfolioReport::TStrategy;

const TColumn<TStrategyRow> kStrategies[] = {
    {"File", "Strategy", U::Text, F::Text,
     [](const TStrategyRow& s) -> TCellValue { return s.File; }},
    {"Kind", "Kind", U::Text, F::Text, [](const TStrategyRow& s) -> TCellValue { return s.Kind; }},
    {"Trades", "Trades", U::Count, F::Grouped,
     [](const TStrategyRow& s) -> TCellValue { return static_cast<std::int64_t>(s.Trades); }},
    {"First", "First Close", U::Text, F::Text,
     [](const TStrategyRow& s) -> TCellValue { return s.First; }},
    {"Last", "Last Close", U::Text, F::Text,
     [](const TStrategyRow& s) -> TCellValue { return s.Last; }},
    {"Multiplier", "Multiplier", U::Ratio, F::Setting,
     [](const TStrategyRow& s) -> TCellValue { return s.Multiplier; }},
};

const TColumn<TStrategyContribution> kContribution[] = {
    {"Net", "Net", U::Money, F::Amount,
     [](const TStrategyContribution& s) -> TCellValue { return s.Net; }},
    {"EndMean", "Mean Profit a Path", U::Money, F::Amount,
     [](const TStrategyContribution& s) -> TCellValue { return s.EndMean; }},
    {"EndShare", "End Balance Share", U::Percent, F::Percent,
     [](const TStrategyContribution& s) -> TCellValue { return s.EndShare; }},
    {"DrawdownMean", "Drawdown (Worst {worst} %)", U::Money, F::Amount,
     [](const TStrategyContribution& s) -> TCellValue { return s.DrawdownMean; }},
    {"DrawdownShare", "Drawdown Share", U::Percent, F::Percent,
     [](const TStrategyContribution& s) -> TCellValue { return s.DrawdownShare; }},
};

const TColumn<TAloneRow> kAlone[] = {
    {"Levels", "Level", U::Level, F::Level,
     [](const TAloneRow& r) -> TCellValue { return r.Alone->Levels[r.Level]; }},
    {"Portfolio", "Portfolio Max DD", U::Money, F::Amount,
     [](const TAloneRow& r) -> TCellValue { return r.Alone->Portfolio[r.Level]; }},
    {"SumAlone", "Sum of Strategies Alone", U::Money, F::Amount,
     [](const TAloneRow& r) -> TCellValue { return r.Alone->SumAlone[r.Level]; }},
    {"Diversification", "Diversification", U::Money, F::Amount,
     [](const TAloneRow& r) -> TCellValue { return r.Alone->Diversification(r.Level); }},
    {"DiversificationPercent", "Diversification %", U::Percent, F::Percent,
     [](const TAloneRow& r) -> TCellValue { return r.Alone->DiversificationPercent(r.Level); }},
};

// ---- The trades chosen ----

const TColumn<TTradesChosen> kTradesChosen[] = {
    {"Filter", "Trades Chosen", U::Text, F::Text,
     [](const TTradesChosen& t) -> TCellValue { return t.Filter; }},
    {"Trades", "Trades", U::Count, F::Grouped,
     [](const TTradesChosen& t) -> TCellValue { return t.Trades; }},
    {"TradesInFile", "Trades in the File", U::Count, F::Grouped,
     [](const TTradesChosen& t) -> TCellValue { return t.TradesInFile; }},
};

}  // namespace

std::string FormatCell(const TCellValue& value, TValueFormat format, TUnit unit, TTextStyle style,
                       const TRegionalSettings& regional) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* yes = std::get_if<bool>(&value)) return *yes ? "yes" : "no";
  if (std::holds_alternative<std::monostate>(value)) return {};
  const TFigureValue figure =
      std::holds_alternative<double>(value)
          ? TFigureValue(std::get<double>(value))
          : TFigureValue(static_cast<double>(std::get<std::int64_t>(value)));
  return FormatFigure(figure, format, unit, style, regional);
}

template <class TRow>
std::string FormatColumn(const TRow& row, const TColumn<TRow>& column, TTextStyle style,
                         const TRegionalSettings& regional, bool stepsAreDays) {
  const TUnit unit = column.Label.find("{unit}") != std::string_view::npos
                         ? TUnit::Ratio
                         : InSteps(column.Unit, stepsAreDays);
  return FormatCell(column.Read(row), column.Format, unit, style, regional);
}

template std::string FormatColumn(const TMonthResult&, const TColumn<TMonthResult>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TYearResult&, const TColumn<TYearResult>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TMonthlyResults&, const TColumn<TMonthlyResults>&,
                                  TTextStyle, const TRegionalSettings&, bool);
template std::string FormatColumn(const TFractionPoint&, const TColumn<TFractionPoint>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TFractionCurve&, const TColumn<TFractionCurve>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TEvidence&, const TColumn<TEvidence>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TComparison&, const TColumn<TComparison>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TStrategyRow&, const TColumn<TStrategyRow>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TStrategyContribution&,
                                  const TColumn<TStrategyContribution>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TAloneRow&, const TColumn<TAloneRow>&, TTextStyle,
                                  const TRegionalSettings&, bool);
template std::string FormatColumn(const TTradesChosen&, const TColumn<TTradesChosen>&, TTextStyle,
                                  const TRegionalSettings&, bool);

std::span<const TColumn<TMonthResult>> MonthColumns() { return kMonthColumns; }
std::span<const TColumn<TYearResult>> YearColumns() { return kYearColumns; }
std::span<const TMonthlyFigure> MonthlySummaryFigures() { return kMonthlySummary; }

namespace {

template <class TRow>
TMonthCell CellOf(const TRow& row, std::span<const TColumn<TRow>> columns, TTextStyle style,
                  const TRegionalSettings& regional) {
  TMonthCell cell;
  for (const TColumn<TRow>& column : columns) {
    if (column.Key == "Net") cell.Net = FormatColumn(row, column, style, regional);
    if (column.Key == "Percent") cell.Percent = FormatColumn(row, column, style, regional);
  }
  return cell;
}

}  // namespace

TMonthCell MonthCellOf(const TMonthResult& month, TTextStyle style,
                       const TRegionalSettings& regional) {
  return CellOf(month, MonthColumns(), style, regional);
}

TMonthCell MonthCellOf(const TYearResult& year, TTextStyle style,
                       const TRegionalSettings& regional) {
  return CellOf(year, YearColumns(), style, regional);
}

std::string MonthlyFigureText(const TMonthlyResults& results, const TMonthlyFigure& figure,
                              const TRegionalSettings& regional) {
  if (figure.Month) return MonthWords(*figure.Month(results), regional);
  if (figure.Words) return figure.Words(results, regional);
  return FormatColumn(results, figure.Figure, TTextStyle::Table, regional);
}

std::span<const TColumn<TFractionPoint>> FractionCurveColumns() { return kFractionCurve; }

std::vector<const TColumn<TFractionPoint>*> FractionCurveColumnsShown(const TFractionCurve& curve) {
  // A column the points lack (the goal's, without a goal) is left out; a
  // curve without points shows the columns every point has.
  const TFractionPoint probe = curve.Points.empty() ? TFractionPoint{} : curve.Points.front();
  std::vector<const TColumn<TFractionPoint>*> shown;
  for (const TColumn<TFractionPoint>& column : kFractionCurve)
    if (!std::holds_alternative<std::monostate>(column.Read(probe))) shown.push_back(&column);
  return shown;
}

const TColumn<TFractionPoint>& FractionCurveColumn(std::string_view key) {
  for (const TColumn<TFractionPoint>& column : kFractionCurve)
    if (column.Key == key) return column;
  throw std::logic_error("the fraction curve has no column of that key");
}

std::string FractionCurveTitle(const TColumn<TFractionPoint>& column, const TFractionCurve& curve,
                               const TRegionalSettings& regional) {
  return Replaced(std::string(column.Label), "{confidence}",
                  FormatSettingNumber(curve.Settings.Confidence, regional));
}

std::span<const TColumn<TFractionCurve>> FractionCurveMarks() { return kFractionCurveMarks; }

std::string FractionCurveMarkLabel(const TColumn<TFractionCurve>& mark, const TFractionCurve& curve,
                                   const TRegionalSettings& regional) {
  return Replaced(Replaced(std::string(mark.Label), "{limit}",
                           FormatPercent(curve.Settings.DrawdownLimit, regional)),
                  "{confidence}", FormatSettingNumber(curve.Settings.Confidence, regional));
}

std::string FractionCurveMarkValue(const TColumn<TFractionCurve>& mark, const TFractionCurve& curve,
                                   const TRegionalSettings& regional) {
  const std::string value = FormatColumn(curve, mark, TTextStyle::Table, regional);
  return value.empty() ? std::string(mark.NoneText) : value;
}

std::string RequiredCapitalLabel(const TRequiredCapital& capital, TTextStyle style,
                                 const TRegionalSettings& regional) {
  return (capital.OfPercentRisk ? "Largest Percent Risk (at most " : "Required Capital (at most ") +
         FormatFigure(capital.RuinProbability, TValueFormat::Level, style, regional) + " ruined)";
}

std::string RequiredCapitalValue(const TRequiredCapital& capital, TTextStyle,
                                 const TRegionalSettings& regional) {
  if (!capital.OfPercentRisk) return FormatAmount(capital.Balance, regional);
  if (!capital.LargestPercent) return "none of the fraction curve";
  return FormatPercent(*capital.LargestPercent, regional) + (capital.AtCurveEnd ? " or more" : "");
}

std::span<const TColumn<TRequiredCapital>> RequiredCapitalColumns() { return kRequiredCapital; }

std::span<const TEvidenceFigureDescription> EvidenceFigureDescriptions() {
  return kEvidenceFigureDescriptions;
}

const TEvidenceFigureDescription& DescriptionOf(TEvidenceFigure figure) {
  for (const TEvidenceFigureDescription& d : kEvidenceFigureDescriptions)
    if (d.Figure == figure) return d;
  throw std::logic_error("an evidence figure has no description");
}

std::span<const TColumn<TEvidence>> EvidenceColumns() { return kEvidenceColumns; }
std::span<const TColumn<TComparison>> ComparisonColumns() { return kComparison; }
std::span<const TColumn<TPortfolioReport::TStrategy>> PortfolioStrategyColumns() {
  return kStrategies;
}
std::span<const TColumn<TStrategyContribution>> ContributionColumns() { return kContribution; }
std::span<const TColumn<TAloneRow>> AloneDrawdownColumns() { return kAlone; }
std::span<const TColumn<TTradesChosen>> TradesChosenColumns() { return kTradesChosen; }

}  // namespace orvel
