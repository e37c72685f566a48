// The risk answers as text: the settings' one-line summary, the confidence
// table and the figures above it, and the report with its risk sections.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ReportDocument.h"
#include "report/RiskReport.h"

namespace orvel {
namespace {

const TRegionalSettings kDotComma{".", ","};
const TRegionalSettings kCommaDot{",", "."};

TEST(RiskSettingsSummary, NamesWhatDiffersFromTheDefaults) {
  struct TCase {
    const char* Why;
    void (*Change)(TRiskSettings&);
    std::optional<std::uint64_t> Seed;
    TRegionalSettings Regional;
    std::size_t TradeCount;
    std::string Expected;
  };
  const TCase cases[] = {
      {"defaults", [](TRiskSettings&) {}, std::nullopt, kDotComma, 0, ""},
      {"the issue's example",
       [](TRiskSettings& s) {
         s.RuinDrawdownPct = 30;
         s.BlockSize = 5;
         s.Cost = 2;
       },
       std::nullopt, kDotComma, 0, "Ruin at \u221230 % \u00B7 blocks of 5 \u00B7 cost 2.00"},
      {"every setting, in the dialog's order",
       [](TRiskSettings& s) {
         s.RuinBalance = 2500;
         s.RuinDrawdownPct = 27.5;
         s.StopAtRuin = true;
         s.BlockSize = 3;
         s.Compounding = true;
         s.SkipPct = 10;
         s.Cost = 1.5;
         s.Goal = 15000;
         s.ConfidenceLevels = {80, 90};
       },
       42, kDotComma, 0,
       "Ruin below 2,500.00 \u00B7 ruin at \u221227.5 % \u00B7 stop at ruin \u00B7 blocks of 3 "
       "\u00B7 compounding \u00B7 skip 10 % \u00B7 cost 1.50 \u00B7 goal 15,000.00 \u00B7 "
       "confidence 80, 90 % \u00B7 seed 42"},
      {"automatic blocks before the list is known",
       [](TRiskSettings& s) { s.AutoBlockSize = true; }, std::nullopt, kDotComma, 0,
       "Automatic blocks"},
      {"automatic blocks of a list of 360 trades", [](TRiskSettings& s) { s.AutoBlockSize = true; },
       std::nullopt, kDotComma, 360, "Blocks of 8 (automatic)"},
      {"decimal comma",
       [](TRiskSettings& s) {
         s.SkipPct = 12.5;
         s.ConfidenceLevels = {97.5, 99};
       },
       std::nullopt, kCommaDot, 0, "Skip 12,5 % \u00B7 confidence 97,5; 99 %"},
      {"only a seed", [](TRiskSettings&) {}, 7, kDotComma, 0, "Seed 7"},
      {"a sizing in R from the largest loss",
       [](TRiskSettings& s) {
         s.Sizing.Mode = TSizingMode::Percent;
         s.Sizing.Amount = 1.5;
       },
       std::nullopt, kDotComma, 0, "Sizing risk 1.5 % of the balance a trade (R: largest loss)"},
      {"a sizing in R from each trade's stop",
       [](TRiskSettings& s) {
         s.Sizing.Mode = TSizingMode::FixedRisk;
         s.Sizing.Amount = 100;
         s.Sizing.Unit = TRiskUnitSource::Stops;
       },
       std::nullopt, kDotComma, 0, "Sizing risk 100.00 a trade (R: each trade's stop)"},
  };
  for (const TCase& c : cases) {
    TRiskSettings settings;
    c.Change(settings);
    EXPECT_EQ(RiskSettingsSummary(settings, c.Seed, c.Regional, c.TradeCount), c.Expected) << c.Why;
  }
}

TEST(RunSettingsLine, SaysNothingAfterARunAtTheDefaults) {
  const TRiskSettings defaults;
  EXPECT_EQ(RunSettingsLine(defaults, 1234, false, kDotComma, 40), "")
      << "a drawn seed alone is no reason to speak";
  EXPECT_EQ(RunSettingsLine(defaults, 1234, true, kDotComma, 40), "Run settings: Seed 1234");
  TRiskSettings ruin;
  ruin.RuinDrawdownPct = 20;
  EXPECT_EQ(RunSettingsLine(ruin, 99, false, kDotComma, 40),
            "Run settings: Ruin at \u221220 % \u00B7 seed 99")
      << "the seed the run drew is named too, so it can be repeated";
}

TRiskAggregate OneLevel() {
  TRiskAggregate risk;
  risk.MaxDDDuration = 1;
  risk.AvgDDDuration = 23.456;
  risk.OriginalEndRank = 38;
  risk.OriginalMaxDDBelowOthers = 71.2;
  risk.MedianMaxDD = 1234.567;
  TConfidenceRow row;
  row.Level = 95;
  row.EndBalance = 12345.678;
  row.NetProfit = 2345.678;
  row.ReturnPercent = -3.25;
  row.MaxDD = 1234.5;
  row.MaxDDPercent = 1234.5;
  row.LongestDDTrades = 57.5;
  row.MaxConsecutiveLoss = 6;
  risk.Confidence.push_back(row);
  return risk;
}

// A percentile of counts (time under water in trades, a losing streak) is
// written whole, as the figure is in the summary table.
TEST(ConfidenceTableRows, FormatAsTheSummaryTableOrAsTheReport) {
  const TRiskAggregate risk = OneLevel();
  ASSERT_EQ(ConfidenceColumnTitles().size(), 8u);
  EXPECT_EQ(ConfidenceTableRows(risk, kDotComma, TTextStyle::Table),
            (std::vector<std::vector<std::string>>{{"95 %", "12,345.68", "2,345.68", "-3.25 %",
                                                    "1,234.50", "1,234.50 %", "58", "6"}}));
  EXPECT_EQ(ConfidenceTableRows(risk, kCommaDot, TTextStyle::Table)[0][1], "12.345,68");
  EXPECT_EQ(ConfidenceTableRows(risk, kDotComma, TTextStyle::Report),
            (std::vector<std::vector<std::string>>{
                {"95%", "12,345.68", "2,345.68", "-3.25%", "1,234.50", "1234.50%", "58", "6"}}));
}

// A list with close times: three more columns, the original series' own
// row after the levels, and the time figures above the table.
TEST(ConfidenceTableRows, TimeColumnsAndTheOriginalSeriesWithATimeScaleOnly) {
  TRiskAggregate risk = OneLevel();
  EXPECT_EQ(ConfidenceColumnTitles(risk), ConfidenceColumnTitles()) << "no time scale, no change";
  risk.Confidence[0].CAGR = 12.345;
  risk.Confidence[0].MAR = 0.5;
  risk.Confidence[0].LongestUnderWaterDays = 219.15;
  TConfidenceRow original = risk.Confidence[0];
  original.Level = 0;
  original.MAR.reset();  // the history never fell
  risk.OriginalRow = original;
  risk.Years = 2;
  risk.TradesPerYear = 180;
  risk.MeanCAGR = -1.5;
  risk.MedianLongestUnderWaterDays = 30;

  const std::vector<std::string> titles = ConfidenceColumnTitles(risk);
  ASSERT_EQ(titles.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(titles.end() - 3, titles.end()),
            (std::vector<std::string>{"CAGR %", "MAR", "Longest Time Under Water (days)"}));
  const auto rows = ConfidenceTableRows(risk, kDotComma, TTextStyle::Table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rows[0].end() - 3, rows[0].end()),
            (std::vector<std::string>{"12.35 %", "0.50", "219.15"}));
  EXPECT_EQ(rows[1][0], "Original series");
  EXPECT_EQ(rows[1][1], "12,345.68");
  EXPECT_EQ(rows[1][9], "") << "a MAR the history does not have stays empty";

  const std::vector<TRiskFigure> figures =
      RiskFigures(risk, TRiskSettings{}, kDotComma, TTextStyle::Report);
  ASSERT_EQ(figures.size(), 7u);
  EXPECT_EQ(figures[3].Label, "Span of the Trades (years)");
  EXPECT_EQ(figures[3].Value, "2.00");
  EXPECT_EQ(figures[4].Label, "Trades per Year");
  EXPECT_EQ(figures[5].Label, "Mean Annual Return (CAGR)");
  EXPECT_EQ(figures[5].Value, "-1.50%");
  EXPECT_EQ(figures[6].Label, "Median Time Under Water in Days");
  EXPECT_EQ(figures[6].Value, "30.00 days");
}

// A list of minutes has its span and rate; its annual return, which no
// double can hold, is named with the reason in its place.
TEST(RiskFigures, AnAnnualReturnThatCannotBeStatedSaysWhyWhereItWouldStand) {
  TRiskAggregate risk = OneLevel();
  risk.Years = 300.0 / 31557600.0;
  risk.TradesPerYear = 631152;
  risk.MedianLongestUnderWaterDays = 0.25;
  risk.AnnualReturnUnstated = true;
  const std::vector<TRiskFigure> figures =
      RiskFigures(risk, TRiskSettings{}, kDotComma, TTextStyle::Table);
  ASSERT_EQ(figures.size(), 7u);
  EXPECT_EQ(figures[3].Label, "Span of the Trades (years)");
  EXPECT_EQ(figures[4].Label, "Trades per Year");
  EXPECT_EQ(figures[4].Value, "631,152.00");
  EXPECT_EQ(figures[5].Label, "Annual Return (CAGR)");
  EXPECT_EQ(figures[5].Value, "not stated: the paths span too little time to compound into a year");
  EXPECT_EQ(figures[6].Label, "Median Time Under Water in Days");
}

TEST(RiskFigures, TimeUnderWaterAlwaysAndTheGoalWhenOneWasSet) {
  TRiskAggregate risk = OneLevel();
  TRiskSettings settings;
  const std::vector<TRiskFigure> plain = RiskFigures(risk, settings, kDotComma, TTextStyle::Table);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].Label, "Longest Time Under Water");
  EXPECT_EQ(plain[0].Value, "1 trade");
  EXPECT_EQ(plain[1].Value, "23.46 trades");
  EXPECT_EQ(plain[2].Label, "Median Max DD");
  EXPECT_EQ(plain[2].Value, "1,234.57");

  settings.Goal = 15000;
  risk.ProbGoal = 12.4;
  const std::vector<TRiskFigure> withGoal =
      RiskFigures(risk, settings, kDotComma, TTextStyle::Table);
  ASSERT_EQ(withGoal.size(), 4u);
  EXPECT_EQ(withGoal[2].Label, "Probability of Reaching the Goal (15,000.00)");
  EXPECT_EQ(withGoal[2].Value, "12.40 %");
  EXPECT_EQ(withGoal[3].Label, "Median Max DD");
}

TEST(OriginalSeriesSentence, GivesTheEndRankThenTheShareOfLargerDrawdowns) {
  EXPECT_EQ(OriginalSeriesSentence(OneLevel(), kDotComma),
            "the history ended better than 38.00 % of the simulations; its max drawdown was "
            "smaller than 71.20 % of theirs");
  TRiskAggregate level = OneLevel();
  level.OriginalEndRank = 0;
  level.AllEndLevelWithOriginal = true;
  EXPECT_EQ(OriginalSeriesSentence(level, kDotComma),
            "every simulation ended level with the history (a shuffle cannot change the end "
            "result, so this says nothing about luck; the p-values of the evidence do); its max "
            "drawdown was smaller than 71.20 % of theirs");
}

std::vector<std::string> SplitLines(const std::string& document) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = document.find("\r\n"); at != std::string::npos;
       at = document.find("\r\n", from)) {
    lines.push_back(document.substr(from, at - from));
    from = at + 2;
  }
  EXPECT_EQ(from, document.size()) << "text after the last CR LF";
  return lines;
}

// The report with its risk sections is the specified report with lines
// added before its final line, and nothing else changed.
TEST(RiskReportDocument, IsTheReportWithTheRiskSectionsBeforeItsLastLine) {
  TMC_Aggregate aggregate;
  aggregate.InitialBalance = 10000;
  aggregate.SimCount = 500;
  TRiskReport risk;
  risk.Settings.RuinDrawdownPct = 20;
  risk.Settings.BlockSize = 5;
  risk.Settings.Cost = 2;
  risk.Seed = 987654321;
  risk.SeedFixed = true;
  risk.Risk = OneLevel();
  risk.BandPaths = 500;
  risk.RunPaths = 500;
  risk.FanChartPngBase64 = "RkFO";
  const std::string subtitle = "Source: [a&b.csv] (CSV)";

  const std::string plain = ReportDocument(aggregate, subtitle, "UEFUSA==", kDotComma);
  const std::string withRisk = RiskReportDocument(aggregate, std::string(ReportTitle), subtitle,
                                                  "UEFUSA==", risk, kDotComma);
  const std::vector<std::string> plainLines = SplitLines(plain);
  const std::vector<std::string> lines = SplitLines(withRisk);
  const std::vector<std::string> riskLines = RiskReportLines(risk, kDotComma);
  ASSERT_EQ(lines.size(), plainLines.size() + riskLines.size());
  for (std::size_t i = 0; i + 1 < plainLines.size(); ++i)
    ASSERT_EQ(lines[i], plainLines[i]) << "line " << i + 1 << " of the specified report changed";
  EXPECT_EQ(lines.back(), "</div></body></html>");
  EXPECT_EQ(withRisk.substr(withRisk.size() - 22), "</div></body></html>\r\n");

  const auto has = [&](const std::string& piece) {
    return withRisk.find(piece) != std::string::npos;
  };
  EXPECT_TRUE(has("<tr><th>Ruin Drawdown</th><td>20%</td></tr>"));
  EXPECT_TRUE(has("<tr><th>Block Size</th><td>5</td></tr>"));
  EXPECT_TRUE(has("<tr><th>Cost per Trade</th><td>2.00</td></tr>"));
  EXPECT_TRUE(has("<tr><th>Goal Balance</th><td>none</td></tr>"));
  EXPECT_TRUE(has("<tr><th>Seed</th><td>987654321 (fixed)</td></tr>"));
  EXPECT_TRUE(has("<h3>Settings &amp; Seed</h3>")) << "titles are escaped";
  EXPECT_TRUE(has("<td>95%</td><td>12,345.68</td>"));
  EXPECT_TRUE(has("<tr><th>Median Max DD</th><td>1,234.57</td></tr>"));
  EXPECT_TRUE(has("Original series: the history ended better than 38.00 % of the simulations"));
  EXPECT_TRUE(has("src=\"data:image/png;base64,RkFO\"/>"));
  EXPECT_TRUE(has("Balance Bands (Fan Chart) of 500 paths"));
}

TEST(RiskReportLines, SayWhenThereIsNoRunAndWhenTheBandsTookFewerPaths) {
  TRiskReport beforeAnyRun;
  const std::vector<std::string> lines = RiskReportLines(beforeAnyRun, kDotComma);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_NE(text.find("<tr><th>Seed</th><td>no run yet</td></tr>"), std::string::npos);
  EXPECT_NE(text.find("<tr><th>Block Size</th><td>1</td></tr>"), std::string::npos);

  TRiskReport large;
  large.BandPaths = 10000;
  large.RunPaths = 100000;
  std::string largeText;
  for (const std::string& line : RiskReportLines(large, kDotComma)) largeText += line;
  EXPECT_NE(largeText.find("of the first 10000 of 100000 paths"), std::string::npos);
}

}  // namespace
}  // namespace orvel
