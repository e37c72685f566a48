// The history's results by calendar month, against sums worked out by hand.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/MonthlyResults.h"
#include "report/RiskReport.h"
#include "text/TradeTime.h"

namespace orvel {
namespace {

TTradeRecord Closed(const char* close, double net) {
  TTradeRecord record;
  record.Net = net;
  record.Close = ParseTradeTime(close);
  EXPECT_TRUE(record.Close) << close;
  return record;
}

// Out of close order on purpose: months follow the close times, not the file.
// November 2023: 100 and -40 (its last second); December 2023 and March 2024
// without a trade; January 2024: 50 on its last second (written with an
// offset, which does not move it to February); February 2024: -30 on its first
// second and 20 on the leap day; April 2024: 60.
TTradeRecords Fixture() {
  return {Closed("2023-11-15 10:00:00", 100), Closed("2024-01-31T23:59:59+05:00", 50),
          Closed("2024-02-01 00:00:00", -30), Closed("2024-02-29 12:00:00", 20),
          Closed("2023-11-30 23:59:59", -40), Closed("2024-04-10", 60)};
}

TEST(MonthlyResults, EachMonthIsTheSumOfItsClosedTradesAgainstItsStartingBalance) {
  const std::optional<TMonthlyResults> results = MonthlyResults(Fixture(), 1000);
  ASSERT_TRUE(results);
  struct TExpected {
    int Year, Month;
    double Net, StartBalance;
  };
  // Balances by hand: 1000, +60 = 1060, +0, +50 = 1110, -10 = 1100, +0.
  const std::vector<TExpected> expected = {{2023, 11, 60, 1000}, {2023, 12, 0, 1060},
                                           {2024, 1, 50, 1060},  {2024, 2, -10, 1110},
                                           {2024, 3, 0, 1100},   {2024, 4, 60, 1100}};
  ASSERT_EQ(results->Months.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TMonthResult& month = results->Months[i];
    const TExpected& want = expected[i];
    SCOPED_TRACE(std::to_string(want.Year) + "-" + std::to_string(want.Month));
    EXPECT_EQ(month.Year, want.Year);
    EXPECT_EQ(month.Month, want.Month);
    EXPECT_DOUBLE_EQ(month.Net, want.Net);
    ASSERT_TRUE(month.Percent);
    EXPECT_DOUBLE_EQ(*month.Percent, want.Net / want.StartBalance * 100);
  }

  ASSERT_EQ(results->Years.size(), 2u);
  EXPECT_EQ(results->Years[0].Year, 2023);
  EXPECT_DOUBLE_EQ(results->Years[0].Net, 60);
  EXPECT_DOUBLE_EQ(*results->Years[0].Percent, 6.0);
  EXPECT_EQ(results->Years[1].Year, 2024);
  EXPECT_DOUBLE_EQ(results->Years[1].Net, 100);
  EXPECT_DOUBLE_EQ(*results->Years[1].Percent, 100.0 / 1060 * 100);

  // November 2023 and April 2024 both made 60: the first is the best.
  EXPECT_EQ(results->Best.Year, 2023);
  EXPECT_EQ(results->Best.Month, 11);
  EXPECT_EQ(results->Worst.Year, 2024);
  EXPECT_EQ(results->Worst.Month, 2);
  EXPECT_DOUBLE_EQ(results->AverageNet, 160.0 / 6);
  EXPECT_DOUBLE_EQ(results->ProfitablePercent, 50.0);  // 3 of 6, empty months counted
}

TEST(MonthlyResults, NoPercentWhereTheStartingBalanceIsAtOrBelowZero) {
  // 50 to start: January loses 80 (of 50), February starts at -30, March at -20.
  const TTradeRecords records = {Closed("2024-01-10", -80), Closed("2024-02-10", 10),
                                 Closed("2024-03-10", 100)};
  const std::optional<TMonthlyResults> results = MonthlyResults(records, 50);
  ASSERT_TRUE(results);
  ASSERT_EQ(results->Months.size(), 3u);
  ASSERT_TRUE(results->Months[0].Percent);
  EXPECT_DOUBLE_EQ(*results->Months[0].Percent, -160.0);
  EXPECT_FALSE(results->Months[1].Percent);
  EXPECT_FALSE(results->Months[2].Percent);
  EXPECT_DOUBLE_EQ(*results->Years[0].Percent, 30.0 / 50 * 100);

  const std::optional<TMonthlyResults> fromZero = MonthlyResults(records, 0);
  ASSERT_TRUE(fromZero);
  EXPECT_FALSE(fromZero->Months[0].Percent) << "a balance of exactly 0 gives no percent";
  EXPECT_FALSE(fromZero->Years[0].Percent);
}

TEST(MonthlyResults, NoneWithoutEveryCloseTime) {
  EXPECT_FALSE(MonthlyResults({}, 1000)) << "no trades";
  TTradeRecords records = Fixture();
  records[2].Close.reset();
  EXPECT_FALSE(MonthlyResults(records, 1000)) << "one trade without its close";
}

TEST(MonthlyResults, OneMonthIsBestWorstAndAverage) {
  const std::optional<TMonthlyResults> results =
      MonthlyResults({Closed("2024-05-01", -5), Closed("2024-05-31 23:59:59", -7)}, 100);
  ASSERT_TRUE(results);
  ASSERT_EQ(results->Months.size(), 1u);
  EXPECT_DOUBLE_EQ(results->Months[0].Net, -12);
  EXPECT_EQ(results->Best.Month, 5);
  EXPECT_EQ(results->Worst.Month, 5);
  EXPECT_DOUBLE_EQ(results->AverageNet, -12);
  EXPECT_DOUBLE_EQ(results->ProfitablePercent, 0);
}

// The longest run of losing months, by hand: a month without a trade (or
// one that breaks even) ends a run, as a winning month does.
TEST(MonthlyResults, LongestRunOfLosingMonthsCountsConsecutiveLosingMonthsOnly) {
  struct TCase {
    const char* Name;
    TTradeRecords Records;
    int Longest;
  };
  const TCase cases[] = {
      {"no losing month", {Closed("2024-01-10", 10), Closed("2024-02-10", 5)}, 0},
      {"one losing month", {Closed("2024-01-10", -10)}, 1},
      // Jan -, Feb -, Mar +, Apr -, May -, Jun -: the second run is longest.
      {"the later run",
       {Closed("2024-01-10", -10), Closed("2024-02-10", -5), Closed("2024-03-10", 30),
        Closed("2024-04-10", -1), Closed("2024-05-10", -2), Closed("2024-06-10", -3)},
       3},
      // Jan -, Feb without a trade, Mar -: two runs of one.
      {"an empty month between", {Closed("2024-01-10", -10), Closed("2024-03-10", -5)}, 1},
      // Jan nets -10 + 15 = +5, Feb -1 + 1 = 0, Mar -4: one losing month.
      {"months net their trades",
       {Closed("2024-01-10", -10), Closed("2024-01-20", 15), Closed("2024-02-10", -1),
        Closed("2024-02-11", 1), Closed("2024-03-10", -4)},
       1},
      // Dec 2023 -, Jan 2024 -: a run goes on across the year's end.
      {"across a year", {Closed("2023-12-10", -10), Closed("2024-01-10", -5)}, 2},
  };
  for (const TCase& c : cases) {
    const std::optional<TMonthlyResults> results = MonthlyResults(c.Records, 1000);
    ASSERT_TRUE(results) << c.Name;
    EXPECT_EQ(results->LongestLosingMonths, c.Longest) << c.Name;
  }
}

TEST(MonthlyResults, HeatColoursAreWhiteAtZeroGreenForGainsRedForLossesDeeperWithSize) {
  EXPECT_EQ(HeatColour(0, 100), "#ffffff");
  EXPECT_EQ(HeatColour(5, 0), "#ffffff") << "no scale: nothing to compare with";
  const auto channels = [](const std::string& colour) {
    return std::vector<int>{std::stoi(colour.substr(1, 2), nullptr, 16),
                            std::stoi(colour.substr(3, 2), nullptr, 16),
                            std::stoi(colour.substr(5, 2), nullptr, 16)};
  };
  const std::vector<int> smallGain = channels(HeatColour(10, 100));
  const std::vector<int> largeGain = channels(HeatColour(100, 100));
  const std::vector<int> largeLoss = channels(HeatColour(-100, 100));
  EXPECT_GT(largeGain[1], largeGain[0]) << "a gain is green";
  EXPECT_GT(largeLoss[0], largeLoss[1]) << "a loss is red";
  EXPECT_LT(largeGain[0], smallGain[0]) << "a larger gain is a deeper green";
  EXPECT_EQ(HeatColour(500, 100), HeatColour(100, 100)) << "full colour at the scale";
}

TEST(MonthlyResults, ReportSectionHasOneRowAYearAndTheSummaryLine) {
  const TMonthlyResults results = *MonthlyResults(Fixture(), 1000);
  const TRegionalSettings regional;
  std::string html;
  for (const std::string& line : MonthlyReportLines(results, regional)) html += line + "\n";
  EXPECT_NE(html.find("<h3>Monthly Results</h3>"), std::string::npos);
  EXPECT_NE(html.find(">2023</td>"), std::string::npos);
  EXPECT_NE(html.find(">2024</td>"), std::string::npos);
  // November 2023 made 6 % of 1,000; its money is in the title and under it.
  EXPECT_NE(html.find("title=\"60.00\">6.00%<br/>"), std::string::npos) << html;
  EXPECT_NE(html.find("Best month: 2023-11, 60.00 (6.00 %)"), std::string::npos) << html;
  EXPECT_NE(html.find("Profitable months: 3 of 6 (50.00 %)"), std::string::npos) << html;
  // Nov +60, Dec 0, Jan +50, Feb -10, Mar 0, Apr +60: one losing month.
  EXPECT_NE(html.find("Longest run of losing months: 1."), std::string::npos) << html;
  // 2023 starts in November: ten empty cells before it, none after December.
  const std::size_t row = html.find(">2023</td>");
  const std::string firstRow = html.substr(row, html.find("</tr>", row) - row);
  std::size_t empty = 0;
  for (std::size_t at = firstRow.find("<td></td>"); at != std::string::npos;
       at = firstRow.find("<td></td>", at + 1))
    ++empty;
  EXPECT_EQ(empty, 10u);

  TRiskReport risk;
  std::string withoutTimes;
  for (const std::string& line : RiskReportLines(risk, regional)) withoutTimes += line;
  EXPECT_EQ(withoutTimes.find("Monthly Results"), std::string::npos);
  risk.Monthly = results;
  std::string withTimes;
  for (const std::string& line : RiskReportLines(risk, regional)) withTimes += line;
  EXPECT_NE(withTimes.find("Monthly Results"), std::string::npos);
}

// The run's own results in place of the records' (a cost, a sizing): the
// fixture's trades in file order made 2, -1, 3, 4, 5 and -6 instead.
// November 2023: 2 - 6 = -4; January 2024: -1; February: 3 + 4 = 7;
// April: 5.
TEST(MonthlyResults, TakeTheRunsResultsWhereGiven) {
  const std::vector<double> nets = {2, -1, 3, 4, -6, 5};
  const std::optional<TMonthlyResults> results = MonthlyResults(Fixture(), nets, 100);
  ASSERT_TRUE(results);
  const std::vector<double> expected = {-4, 0, -1, 7, 0, 5};
  ASSERT_EQ(results->Months.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_DOUBLE_EQ(results->Months[i].Net, expected[i]) << "month " << i;
  // February starts at 100 - 4 - 1 = 95.
  EXPECT_DOUBLE_EQ(*results->Months[3].Percent, 7.0 / 95 * 100);
  EXPECT_DOUBLE_EQ(results->Years[1].Net, 11);
  EXPECT_FALSE(MonthlyResults(Fixture(), std::vector<double>{1, 2}, 100))
      << "results of another list";
}

// What the months are net of: nothing said at the defaults, so the table
// and its words stay as they were; a note under them otherwise.
TEST(MonthlyResults, SayWhatTheyAreNetOfUnderTheTable) {
  const TRegionalSettings regional;
  TRiskSettings settings;
  EXPECT_EQ(MonthlyNetOf(settings, regional), "");
  settings.Cost = 2;
  EXPECT_EQ(MonthlyNetOf(settings, regional), "Net of a cost of 2.00 a trade");
  settings.Sizing.Mode = TSizingMode::Units;
  settings.Sizing.Amount = 2;
  EXPECT_EQ(MonthlyNetOf(settings, regional),
            "Net of a cost of 2.00 a trade and the sizing (2 units a trade)");
  settings.Cost = 0;
  EXPECT_EQ(MonthlyNetOf(settings, regional), "Net of the sizing (2 units a trade)");

  TMonthlyResults results = *MonthlyResults(Fixture(), 1000);
  const std::vector<std::string> plain = MonthlyReportLines(results, regional);
  EXPECT_EQ(plain.back().find("Net of"), std::string::npos);
  EXPECT_EQ(plain.back().substr(plain.back().size() - 10), "</p></div>");
  results.NetOf = "Net of a cost of 2.00 a trade";
  const std::vector<std::string> noted = MonthlyReportLines(results, regional);
  ASSERT_EQ(noted.size(), plain.size());
  EXPECT_NE(noted.back().find(">Net of a cost of 2.00 a trade.</p></div>"), std::string::npos)
      << noted.back();
  EXPECT_EQ(noted.back().find(plain.back().substr(0, plain.back().size() - 6)), 0u)
      << "the summary line stays as it was, the note after it";
}

}  // namespace
}  // namespace orvel
