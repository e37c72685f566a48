#pragma once
// The risk answers of a run as text, for the window and for the report: the
// one-line summary of the settings that differ from their defaults, the
// confidence table with the figures above it, and the risk sections that the
// report "with Risk Analysis" adds to the report document.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/Statistics.h"
#include "text/Regional.h"

namespace orvel {

// The confidence levels as one text: "50, 75, 90, 95, 99", or separated by
// "; " where the decimal separator is the comma ("97,5; 99").
std::string FormatConfidenceLevels(const std::vector<double>& levels,
                                   const TRegionalSettings& regional);

// True when any setting differs from its default, the confidence levels
// included (TRiskSettings::IsDefault leaves them out).
bool RiskSettingsChanged(const TRiskSettings& settings);

// What differs from the defaults, as one line, each item after the first
// joined by " · ": "Ruin at −30 % · blocks of 5 · cost 2.00". A seed, when
// given, ends the line ("seed 42"). Empty when nothing differs and no seed is
// given. With the list's length (`tradeCount` above 0) automatic blocks read
// "blocks of 8 (automatic)", without it "automatic blocks". The trades a
// filter chose, when given, come before the seed ("trades: long only").
std::string RiskSettingsSummary(const TRiskSettings& settings, std::optional<std::uint64_t> seed,
                                const TRegionalSettings& regional, std::size_t tradeCount = 0,
                                std::string_view tradesChosen = {});

// The line that tells, after a run, with what it was made: "Run settings: "
// and the summary with the run's seed. Empty when every setting was at its
// default, every trade was drawn from and the seed was not fixed, so that a
// default run says nothing.
std::string RunSettingsLine(const TRiskSettings& settings, std::uint64_t seed, bool seedFixed,
                            const TRegionalSettings& regional, std::size_t tradeCount,
                            std::string_view tradesChosen = {});

// The confidence table's column titles, level first: the catalogue's
// ConfidenceColumns that every run has (those of a list without times).
const std::vector<std::string>& ConfidenceColumnTitles();
// The titles of the columns a run's table shows (ConfidenceColumnsShown).
std::vector<std::string> ConfidenceColumnTitles(const TRiskAggregate& risk);

// One row a level, in the order of the levels, one cell a column of
// ConfidenceColumnsShown (the level first), each in its format and the
// style's way; then, when the run has it (with the list's time scale), the
// original series' own row, its first cell "Original series".
std::vector<std::vector<std::string>> ConfidenceTableRows(const TRiskAggregate& risk,
                                                          const TRegionalSettings& regional,
                                                          TTextStyle style);

// What a run's monthly results are net of besides the trades' own
// results (TMonthlyResults::NetOf): "Net of a cost of 2.00 a trade and the
// sizing (...)"; empty without a cost and a sizing.
std::string MonthlyNetOf(const TRiskSettings& settings, const TRegionalSettings& regional);

// Why a run with times has no annual return (TRiskAggregate's
// AnnualReturnUnstated): the value beside "Annual Return (CAGR)".
inline constexpr std::string_view kAnnualReturnNotStated =
    "not stated: the paths span too little time to compound into a year";

// A labelled figure shown above the confidence table.
struct TRiskFigure {
  std::string Label;
  std::string Value;
};

// The risk figures that have a label in the catalogue (RiskStatistics), in
// its order, each written in its format ("Longest Time Under Water", "57
// trades"). A figure the run did not compute is left out: the probability
// of reaching the goal when no goal was set.
std::vector<TRiskFigure> RiskFigures(const TRiskAggregate& risk, const TRiskSettings& settings,
                                     const TRegionalSettings& regional, TTextStyle style);

// Where the original series stands among the paths: "the history ended
// better than 38.00 % of the simulations; its max drawdown was smaller than
// 71.00 % of theirs" (OriginalEndRank, then OriginalMaxDDBelowOthers), or
// "every simulation ended level with the history; ..." when all did. A
// sentence, so its percentages are written as the sentence has them, with a
// space before the sign, in the window and in the report alike.
std::string OriginalSeriesSentence(const TRiskAggregate& risk, const TRegionalSettings& regional);

// Everything the risk sections of a report show.
struct TRiskReport {
  TRiskSettings Settings;             // as the run used them
  std::optional<std::uint64_t> Seed;  // none before the first run
  bool SeedFixed = false;             // chosen by the user rather than drawn
  std::size_t TradeCount = 0;         // the list's length: the size of automatic blocks
  TRiskAggregate Risk;
  std::size_t BandPaths = 0;      // paths the balance bands were taken from
  std::size_t RunPaths = 0;       // paths of the run
  std::string FanChartPngBase64;  // the fan chart's picture
  // The trades the run drew from, when a filter chose them ("long only: 15
  // of 22 trades"); empty for every trade of the file, and then not shown.
  std::string TradesChosen;
  // The history's results by month, for a list whose trades all have close
  // times; none otherwise, and then the section is not shown.
  std::optional<TMonthlyResults> Monthly;
  // When asked for: the required capital at its ruin probabilities, and the
  // fraction curve with its marks; the sizing section shows what is here.
  std::vector<TRequiredCapital> RequiredCapital;
  std::optional<TFractionCurve> FractionCurve;
  // Under Kelly sizing: the list's Kelly fraction f* and the percent risked
  // (f* times the multiple), shown beside the sizing.
  std::optional<double> KellyFraction;
  std::optional<double> PercentRisk;
  // The evidence on the list: its intervals and p-values; none, no section.
  std::optional<TEvidence> Evidence;
  // Live trades held against the simulations of as many trades: the
  // verdict under the fan chart, which draws their path; none, neither.
  std::optional<TComparison> Comparison;
  // A run of several strategies as one portfolio: its strategies, how they
  // move together, their contributions; none for a single list.
  std::optional<TPortfolioReport> Portfolio;
};

// The risk sections as lines without line ends: a heading, the settings
// with the seed, time under water and the original series, the confidence
// table, the fan chart as a PNG data URI and, when the list has its close
// times, the monthly results. They use the report's own
// style sheet and inline styles only, so the document's head stays as it is.
std::vector<std::string> RiskReportLines(const TRiskReport& report,
                                         const TRegionalSettings& regional);

// The report document's lines with `riskLines` inserted before its final
// line, the one that closes the page, the body and the document.
std::vector<std::string> WithRiskSections(std::vector<std::string> reportLines,
                                          const std::vector<std::string>& riskLines);

// The whole report file "with Risk Analysis": the report document of
// ReportLines with the risk sections before its final line, joined. Both
// programs write it through here.
std::string RiskReportDocument(const TMC_Aggregate& aggregate, const std::string& title,
                               const std::string& subtitle, const std::string& pngBase64,
                               const TRiskReport& risk, const TRegionalSettings& regional);

}  // namespace orvel
