// ReadTesterReport: the "Profit" column of the trade table of an HTML report.

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/Import.h"
#include "import_reference.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::kCommaDot;
using testing_support::kDotComma;

using List = std::vector<double>;

const std::string kNoRowsLine = "No profit data rows found\n";

struct TRead {
  List Values;
  std::string Written;
};

TRead ReadFixture(const std::string& name, const TRegionalSettings& regional = kDotComma) {
  std::ostringstream diagnostics;
  List values = ReadTesterReport(FixturePath(name), regional, diagnostics);
  return {values, diagnostics.str()};
}

TRead ParseText(std::string_view text) {
  std::ostringstream diagnostics;
  List values = ParseTesterReport(text, kDotComma, diagnostics);
  return {values, diagnostics.str()};
}

const List kTesterProfits = {45.20, -30.00, 112.75, -18.40, 60.00,  -75.10,
                             0.00,  23.05,  -5.55,  88.80,  -42.00, 14.60};

TEST(ReadTesterReport, TakesTheProfitOfEveryClosingLineOfATesterReport) {
  for (const char* name :
       {"tester_report.htm", "tester_report_utf16le.htm", "tester_report_utf16be.htm"}) {
    TRead read = ReadFixture(name);
    EXPECT_EQ(read.Values, kTesterProfits) << name;
    EXPECT_EQ(read.Written, "") << name;
  }
}

TEST(ReadTesterReport, TakesTheProfitColumnOfAnAccountHistory) {
  // The deposit and the totals rows are too short to reach the column, the
  // summary rows mention "Profit", and "1 250.00" holds an inner blank.
  TRead read = ReadFixture("account_history.htm");
  EXPECT_EQ(read.Values, (List{49.00, -21.20, -110.52, 24.60, 44.10, -21.60}));
  EXPECT_EQ(read.Written, "");
}

TEST(ReadTesterReport, AppliesTheFinerRowAndCellRules) {
  // In report_cases.htm, under English settings:
  //   77       a summary row before the trade table, wide enough to reach the column
  //   1250     "1,250.00": commas removed
  //   -25.4    "-25.40"
  //            "1 250.00" (inner blank), a row with "Profit" in an attribute,
  //            markup inside the cell, an empty cell, a short row: nothing
  //   3.25     tags and cell text spread over several lines
  //   40       "+4e1"
  //            upper-case TR and TD tags: no row; "abc": nothing
  //   0.75     the last row
  // The header cell reads " profit ": found, though in other letter case.
  TRead read = ReadFixture("report_cases.htm");
  EXPECT_EQ(read.Values, (List{77, 1250, -25.4, 3.25, 40, 0.75}));
  EXPECT_EQ(read.Written, "");
}

TEST(ReadTesterReport, GivesNothingWhenNoHeaderCellReadsProfit) {
  for (const char* name :
       {"report_th_header.htm", "report_bold_header.htm", "report_upper_tags.htm"}) {
    TRead read = ReadFixture(name);
    EXPECT_EQ(read.Values, List{}) << name;
    EXPECT_EQ(read.Written, "") << name << ": without a header nothing is written";
  }
}

TEST(ReadTesterReport, SaysSoWhenTheProfitColumnHoldsNoNumber) {
  TRead read = ReadFixture("report_empty_profit_column.htm");
  EXPECT_EQ(read.Values, List{});
  EXPECT_EQ(read.Written, kNoRowsLine);
}

TEST(ReadTesterReport, ReadsNothingFromMetaTraderAmountsInACommaRegion) {
  // The reports write amounts with a decimal point, which a comma region
  // takes for its thousands separator.
  TRead read = ReadFixture("tester_report.htm", kCommaDot);
  EXPECT_EQ(read.Values, List{});
  EXPECT_EQ(read.Written, kNoRowsLine);
}

TEST(ReadTesterReport, WritesItsLineToTheStandardOutputByDefault) {
  std::ostringstream captured;
  std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
  List values = ReadTesterReport(FixturePath("report_empty_profit_column.htm"), kDotComma);
  std::cout.rdbuf(original);
  EXPECT_EQ(values, List{});
  EXPECT_EQ(captured.str(), kNoRowsLine);
}

std::string FillerRows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i)
    rows += "<tr><td>summary</td><td>" + std::to_string(i) + "</td></tr>\n";
  return rows;
}

// The first reader looked for the header in the first 1,001 rows only and
// stopped after 10,001 rows, losing the rest of a long backtest without a
// word; every row is read now.
TEST(ReadTesterReport, FindsTheHeaderWhereverItStands) {
  const std::string header = "<tr><td>#</td><td>Profit</td></tr>\n";
  const std::string trade = "<tr><td>1</td><td>12.5</td></tr>\n";
  // The filler rows contribute their second cells once the header is found.
  for (int before : {1000, 1001, 20000}) {
    TRead read = ParseText(FillerRows(before) + header + trade);
    ASSERT_EQ(read.Values.size(), static_cast<std::size_t>(before) + 1)
        << "header after " << before << " rows";
    EXPECT_EQ(read.Values.front(), 0);
    EXPECT_EQ(read.Values.back(), 12.5);
    EXPECT_EQ(read.Written, "");
  }
}

TEST(ReadTesterReport, ReadsEveryRowOfALongReportPassingOverRowsThatMentionProfit) {
  std::string text = "<tr><td>#</td><td>Profit</td></tr>\n";
  text += "<tr><td>before</td></tr>\n";  // adds nothing
  for (int i = 1; i <= 40000; ++i) {
    text += "<tr><td>" + std::to_string(i) + "</td><td>" + std::to_string(i) + "</td></tr>\n";
    if (i % 1000 == 0) text += "<tr><td class=\"Profit\">x</td><td>-1</td></tr>\n";  // passed over
  }
  TRead read = ParseText(text);
  ASSERT_EQ(read.Values.size(), 40000u);
  EXPECT_EQ(read.Values.front(), 1);
  EXPECT_EQ(read.Values.back(), 40000);
}

TEST(ReadTesterReport, FindsRowsWhateverBytesTheyHold) {
  // Bytes that are no UTF-8 (a report without mark is 8-bit text) and NULs.
  std::string text = "<tr><td>\xFF</td><td>Profit</td></tr>";
  const char withNul[] = "<tr title='\xE9\x80\0'><td>\xC3</td><td> 5.5 </td></tr>";
  text += std::string(withNul, sizeof withNul - 1);
  text += "<tr><td>\x80\xBF\xFE</td><td>-1</td></tr>";
  EXPECT_EQ(ParseText(text).Values, (List{5.5, -1}));
}

TEST(ReadTesterReport, MatchesRowsAndCellsLeftmostAndLazily) {
  struct {
    const char* Why;
    std::string Text;
    List Expected;
  } const cases[] = {
      {"an opening tag may span line breaks",
       "<tr><td>Profit</td></tr><tr\nalign=right\r\n><td>3</td></tr>",
       {3}},
      {"an opening tag ends at its first \">\", even one of a closing tag",
       "<tr><td>Profit</td></tr><tr </tr><td>3</td></tr>",
       {3}},
      {"a row ends at its first \"</tr>\"; a nested opening is content",
       "<tr><td>Profit</td></tr><tr><tr><td>4</td></tr><td>9</td></tr>",
       {4}},
      {"a row without closing tag ends the rows",
       "<tr><td>Profit</td></tr><tr><td>5</td><tr><td>6</td>",
       {}},
      {"\"<tr\" starts a row whatever follows it",
       "<tr><td>Profit</td></tr><track><td>7</td></tr>",
       {7}},
      {"a cell ends at its first \"</td>\"",
       "<tr><td>x</td><td>Profit</td></tr><tr><td><td>8</td><td>9</td></tr>",
       {9}},
      {"a cell without closing tag ends the cells",
       "<tr><td>x</td><td>Profit</td></tr><tr><td>1</td><td>2</tr>",
       {}},
      {"th cells are no cells",
       "<tr><td>x</td><td>Profit</td></tr><tr><th>1</th><td>2</td><td>3</td></tr>",
       {3}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseText(c.Text).Values, c.Expected) << c.Why;
}

// Random documents, built of rows and cells both well formed and broken,
// read by the reader and by the plain reference: both must agree on the
// values and on the diagnostic line.
TEST(ReadTesterReport, AgreesWithAPlainReadingOfTheRulesOnRandomDocuments) {
  const char* const noise[] = {"<tr", "<tr>",   "</tr>", "<td",  "<td>",         "</td>", ">", "<",
                               "\n",  "Profit", "<TD>",  "<th>", "<tr class=a>", "\xFF",  " "};
  const char* const cellTexts[] = {"Profit",        " profit ", "1",   "-2.5", "1,250.5", "x",   "",
                                   "<b>Profit</b>", "3e1",      " 7 ", "1 5",  "</tr>",   "<td>"};
  const char* const cellOpenings[] = {"<td>", "<td class=\"Profit\">", "<td\nalign=right>", "<th>"};
  std::mt19937 random(20240601);
  auto pick = [&](auto& list) {
    return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };

  int withValues = 0, withLine = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int chunks = std::uniform_int_distribution<int>(0, 12)(random); chunks > 0; --chunks) {
      if (chance(25)) {
        text += pick(noise);
        continue;
      }
      text += chance(80) ? "<tr>" : "<tr align=right>";
      for (int cells = std::uniform_int_distribution<int>(0, 5)(random); cells > 0; --cells) {
        text += chance(85) ? "<td>" : pick(cellOpenings);
        text += pick(cellTexts);
        if (chance(95)) text += "</td>";
      }
      if (chance(95)) text += "</tr>\n";
    }
    bool referenceWrote = false;
    List expected = reference::ReadReport(text, kDotComma, referenceWrote);
    TRead read = ParseText(text);
    ASSERT_EQ(read.Values, expected) << "document: " << text;
    ASSERT_EQ(read.Written, referenceWrote ? kNoRowsLine : "") << "document: " << text;
    withValues += !expected.empty();
    withLine += referenceWrote;
  }
  EXPECT_GT(withValues, 300) << "too few random documents reach the values";
  EXPECT_GT(withLine, 100) << "too few random documents reach the diagnostic line";
}

}  // namespace
}  // namespace orvel
