// MetaTrader reports through ReadTradeList: MetaTrader 5 tester and history
// reports (one trade per closing deal, net of its costs and of the entry
// costs it closes), MetaTrader 4 statements (closed trades only, net) and
// tester reports in other languages and code pages. Reports are written
// with "." as decimal point in every language, so they read alike under
// both separator pairs; only the sum in the description follows the region.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/TradeList.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::kCommaDot;
using testing_support::kDotComma;
using testing_support::TTempDir;

using List = std::vector<double>;

TTradeList ReadFixture(const std::string& name, const TRegionalSettings& regional) {
  std::ostringstream diagnostics;
  TTradeList list = ReadTradeList(FixturePath(name), regional, diagnostics);
  EXPECT_EQ(diagnostics.str(), "") << name << ": the structural readers write no diagnostic";
  return list;
}

TTradeList ReadText(const std::string& html) {
  std::ostringstream diagnostics;
  return ReadTradeBytes(html, skHtmlGeneral, kDotComma, diagnostics);
}

// The MetaTrader 5 tester fixture's 22 trades: 15 round trips (each net of
// both deals' commission and fee and the closing swap), then
const List kMt5TesterTrades = {
    43.70,  -31.75, 111.35, -19.80, 57.40,  -76.60, 21.65, -6.95,
    87.00,  -43.40, 13.10,  31.90,  -13.55, 18.55,  -8.65,
    13.60,   // 0.10 of a 0.30 entry: 15.00 - 0.70 and a third of the entry's 2.10
    24.70,   // the other 0.20: 28.00 - 1.40 - 0.50 swap - two thirds of 2.10
    10.60,   // a 0.30 in/out closing 0.10 long: 12.00 - 0.70 entry - a third of its own 2.10
    -10.80,  // the 0.20 short it opened: -8.00 - 1.40 - the other two thirds
    4.30,    // out by, closing the long: 5.00 - 0.70 entry
    -3.70,   // out by, closing the short: -3.00 - 0.70 entry
    2998.60  // "3 000.00" - 1.40
};

struct TReportCase {
  const char* File;
  TSourceKind Kind;
  List Values;
  const char* DotComma;  // the description under "." and ","
  const char* CommaDot;  // under "," and "."
};

const TReportCase kReportCases[] = {
    {"mt5_tester_report_utf16le.htm", skMt5Tester, kMt5TesterTrades,
     "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to 2023-03-02, "
     "long and short, 4 symbols, sum 3,221.25",
     "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to 2023-03-02, "
     "long and short, 4 symbols, sum 3.221,25"},
    {"mt5_tester_report_utf8.htm", skMt5Tester, kMt5TesterTrades,
     "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to 2023-03-02, "
     "long and short, 4 symbols, sum 3,221.25",
     "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to 2023-03-02, "
     "long and short, 4 symbols, sum 3.221,25"},
    // Russian labels, the 13 columns of older builds, UTF-16.
    {"mt5_tester_report_ru.htm",
     skMt5Tester,
     {11.70, -9.00, 29.30, -5.15, 6.90},
     "5 trades from the Deals table, net of swap and commission, 2023-03-01, all long, EURUSD, sum "
     "33.75",
     "5 trades from the Deals table, net of swap and commission, 2023-03-01, all long, EURUSD, sum "
     "33,75"},
    // Positions first (with hidden cells), then Orders, then the Deals that
    // count: a close of a position opened before the period (no entry
    // costs), three round trips; a withdrawal, a credit and a position still
    // open are no trades.
    {"mt5_history_report.htm",
     skMt5History,
     {134.50, 2985.00, -1268.10, 832.00},
     "4 trades from the Deals table, net of swap, commission and fees, 2023-03-01, long and short, "
     "3 symbols, sum 2,683.40; "
     "1 closing deal without its entry",
     "4 trades from the Deals table, net of swap, commission and fees, 2023-03-01, long and short, "
     "3 symbols, sum 2.683,40; "
     "1 closing deal without its entry"},
    // Closed Transactions only, net of commission, taxes and swap; "1 344.00"
    // has a space between thousands. Open trades, a cancelled order, the
    // deposit, withdrawal and credit rows and the broker's comment rows are
    // not trades. Data rows end in LF, the template in CR LF.
    {"mt4_statement_costs.htm",
     skHtmlGeneral,
     {1335.80, -217.50, 78.50, -64.40, 113.00,  -3.00,  -102.10, 251.75, -19.00, 37.90,  0.00,
      -308.00, 11.25,   56.20, -16.50, 2093.00, -51.00, 27.40,   -13.00, 64.10,  -160.00},
     "21 trades from the Closed Transactions of the statement, net of swap, commission and "
     "taxes, 2023-05-02 to 2023-05-08, long and short, eurusd, sum 3,114.40; 2 open trades and 1 "
     "pending order left out",
     "21 trades from the Closed Transactions of the statement, net of swap, commission and "
     "taxes, 2023-05-02 to 2023-05-08, long and short, eurusd, sum 3.114,40; 2 open trades and 1 "
     "pending order left out"},
    // Japanese labels in Shift-JIS, no charset tag.
    {"mt4_statement_ja.htm",
     skHtmlGeneral,
     {1495.00, -817.00, 2295.00},
     "3 trades from the 決済情報 of the statement, net of swap and commission, 2023-05-02, long "
     "and short, eurusd, sum 2,973.00; 1 "
     "open trade left out",
     "3 trades from the 決済情報 of the statement, net of swap and commission, 2023-05-02, long "
     "and short, eurusd, sum 2.973,00; 1 "
     "open trade left out"},
    // French, Windows-1252, "&Profit" as the profit header.
    {"mt4_tester_fr.htm",
     skHtmlGeneral,
     {45.20, -30.00, 112.75, -18.40, 60.00, -75.10, 0.00,  23.05,  -5.55, 88.80, -42.00,
      14.60, 100.00, -0.25,  7.00,   8.00,  -0.01,  33.30, -12.00, 19.95, 2.50},
     "21 trades from the column \"&Profit\" of the trade table, 2023-03-01 to 2023-03-08, all "
     "long, sum 331.84",
     "21 trades from the column \"&Profit\" of the trade table, 2023-03-01 to 2023-03-08, all "
     "long, sum 331,84"},
    // Russian, Windows-1251, "№" for "#"; the two "swap close" lines are
    // trades of their own.
    {"mt4_tester_ru.htm",
     skHtmlGeneral,
     {15.00, -7.50, 22.10, -3.00, 9.90, 4.05},
     "6 trades from the column \"Прибыль\" of the trade table, 2023-03-01 to 2023-03-03, all long, "
     "sum 40.55",
     "6 trades from the column \"Прибыль\" of the trade table, 2023-03-01 to 2023-03-03, all long, "
     "sum 40,55"},
    // German trade history, UTF-16, the 14 columns with a fee, section titles
    // and labels translated; an entry of 0.30 closed in two parts, each
    // carrying its share of the entry's costs (2.10 commission, 0.30 fee):
    // 25.00 - 0.80 - a third of 2.40; -20.00 - 1.60 - 0.60 swap - two
    // thirds; a short; a loss written "-2 450.00". The report's
    // "Gesamtnettogewinn" reads -2 233.05.
    {"mt5_history_de_utf16le.htm",
     skMt5History,
     {23.40, -23.80, 241.75, -2474.40},
     "4 trades from the Deals table, net of swap, commission and fees, 2024-03-04 to 2024-03-08, "
     "long and short, 3 symbols, sum -2,233.05",
     "4 trades from the Deals table, net of swap, commission and fees, 2024-03-04 to 2024-03-08, "
     "long and short, 3 symbols, sum -2.233,05"},
    // Chinese tester report saved again as UTF-8, 13 columns, the deal
    // words in Chinese: a reversal "入/出" of 0.30 closes a 0.10 short
    // (20.00 - 0.70 entry - a third of its own 2.10) and opens 0.20 long,
    // closed at -40.00 - 1.40 - 0.80 swap - the other two thirds. The
    // report's total net profit reads 56.80.
    {"mt5_tester_zh_utf8.htm",
     skMt5Tester,
     {53.60, 18.60, -43.60, 28.20},
     "4 trades from the Deals table, net of swap and commission, 2024-01-02 to 2024-01-05, long "
     "and short, 2 symbols, sum 56.80",
     "4 trades from the Deals table, net of swap and commission, 2024-01-02 to 2024-01-05, long "
     "and short, 2 symbols, sum 56,80"},
    // French MT4 tester reports saved while the test ran: the summary and the
    // symbol are empty, the parameters hold GBK bytes, the last order is
    // still open. The rest of the file is UTF-8 in one, Windows-1252 in the
    // other, and the label of the profit column reads as written.
    {"mt4_tester_running_gbk_utf8.htm",
     skHtmlGeneral,
     {12.50, -8.20, 30.10, -15.00, 4.40, 22.75, -3.05},
     "7 trades from the column \"Bénéfice\" of the trade table, 2024-06-03 to 2024-06-09, long and "
     "short, sum 43.50",
     "7 trades from the column \"Bénéfice\" of the trade table, 2024-06-03 to 2024-06-09, long and "
     "short, sum 43,50"},
    {"mt4_tester_running_gbk_1252.htm",
     skHtmlGeneral,
     {12.50, -8.20, 30.10, -15.00, 4.40, 22.75, -3.05},
     "7 trades from the column \"Bénéfice\" of the trade table, 2024-06-03 to 2024-06-09, long and "
     "short, sum 43.50",
     "7 trades from the column \"Bénéfice\" of the trade table, 2024-06-03 to 2024-06-09, long and "
     "short, sum 43,50"},
    // English MT4 tester reports read exactly as the first reader read them,
    // the symbol from the summary's "Symbol" line.
    {"tester_report.htm",
     skHtmlTester,
     {45.20, -30.00, 112.75, -18.40, 60.00, -75.10, 0.00, 23.05, -5.55, 88.80, -42.00, 14.60},
     "12 trades from the column \"Profit\" of the trade table, 2023-03-01 to 2023-03-12, long and "
     "short, EURUSD, sum 173.35",
     "12 trades from the column \"Profit\" of the trade table, 2023-03-01 to 2023-03-12, long and "
     "short, EURUSD, sum 173,35"},
    {"tester_report_utf16be.htm",
     skHtmlTester,
     {45.20, -30.00, 112.75, -18.40, 60.00, -75.10, 0.00, 23.05, -5.55, 88.80, -42.00, 14.60},
     "12 trades from the column \"Profit\" of the trade table, 2023-03-01 to 2023-03-12, long and "
     "short, EURUSD, sum 173.35",
     "12 trades from the column \"Profit\" of the trade table, 2023-03-01 to 2023-03-12, long and "
     "short, EURUSD, sum 173,35"},
    // An MT4 test run across rollovers (worked by hand below): order 2,
    // opened by a buy limit, is closed at the day's end and opened again by
    // "swap open" twice, so it makes three trades; a deleted sell stop
    // makes none; the sum is the summary's total net profit.
    {"mt4_tester_rollover.htm",
     skHtmlTester,
     {100.00, 40.00, 62.56, 142.58, -25.00},
     "5 trades from the column \"Profit\" of the trade table, 2024-03-04 to 2024-03-06, long and "
     "short, GBPUSD, sum 320.14",
     "5 trades from the column \"Profit\" of the trade table, 2024-03-04 to 2024-03-06, long and "
     "short, GBPUSD, sum 320,14"},
    // The first reader's statement: now net of its swap (0.35 a trade), and
    // "1 250.00" is read.
    {"account_history.htm",
     skHtmlGeneral,
     {48.65, -21.55, -110.87, 1249.65, 24.25, 43.75, -21.95},
     "7 trades from the Closed Transactions of the statement, net of swap, 2023-04-03 to "
     "2023-04-09, long and short, 5 symbols, sum 1,211.93",
     "7 trades from the Closed Transactions of the statement, net of swap, 2023-04-03 to "
     "2023-04-09, long and short, 5 symbols, sum 1.211,93"},
};

TEST(ReadTradeList, ReadsMetaTraderReportsAlikeUnderBothSeparatorPairs) {
  for (const TReportCase& c : kReportCases) {
    for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
      const TTradeList list = ReadFixture(c.File, *regional);
      const bool dot = regional == &kDotComma;
      EXPECT_EQ(list.Values, c.Values) << c.File << (dot ? " (\".\")" : " (\",\")");
      EXPECT_EQ(list.Kind, c.Kind) << c.File;
      EXPECT_EQ(list.Description, dot ? c.DotComma : c.CommaDot) << c.File;
      EXPECT_EQ(list.Problem, "") << c.File;
    }
  }
}

TEST(ReadTradeList, MetaTrader5TradesSumToTheReportsTotalNetProfit) {
  const TTradeList list = ReadFixture("mt5_tester_report_utf16le.htm", kDotComma);
  // The fixture's "Total Net Profit:" reads 3 221.25.
  EXPECT_NEAR(std::accumulate(list.Values.begin(), list.Values.end(), 0.0), 3221.25, 1e-9);
}

TEST(ReadTradeList, SaysSoWhenAMetaTrader5ReportHasNoClosingDeal) {
  const TTradeList list = ReadFixture("mt5_no_closing_deal.htm", kDotComma);
  EXPECT_TRUE(list.Values.empty());
  EXPECT_EQ(list.Kind, skMt5Tester);
  EXPECT_EQ(list.Problem,
            "This MetaTrader 5 report's Deals table holds no closing deal (out, in/out or out by), "
            "so it has no trades to simulate.");
  EXPECT_EQ(TradeListMessage(list), list.Problem);
  EXPECT_EQ(list.Description,
            "No trades from the Deals table: the Deals table holds no closing deal");
}

// A Deals table as MetaTrader 5 lays it out, under header `labels` (13
// columns), with `deals` rows of: symbol, type, direction, volume,
// commission, swap, profit.
std::string Mt5Report(const std::vector<std::string>& labels,
                      const std::vector<std::vector<std::string>>& deals,
                      const std::string& position = "") {
  std::string html = "<html><body><table>\n<tr><th colspan=13><b>Deals</b></th></tr>\n<tr>";
  for (const std::string& label : labels) html += "<td nowrap><b>" + label + "</b></td>";
  html += "</tr>\n";
  int deal = 1;
  for (const auto& d : deals) {
    html += "<tr><td>2023.01.02 10:00:00</td><td>" + std::to_string(deal++) + "</td><td>" + d[0] +
            "</td><td>" + d[1] + "</td><td>" + d[2] + "</td><td>" + d[3] + "</td><td>1.1</td><td>" +
            (position.empty() ? "7" : d[7]) + "</td><td>" + d[4] + "</td><td>" + d[5] +
            "</td><td>" + d[6] + "</td><td>10 000.00</td><td></td></tr>\n";
  }
  return html + "</table></body></html>\n";
}

TEST(ReadTradeList, FindsTheDealsTableByItsStructureWhateverItsLabels) {
  // Labels of no language the program knows: the Type and Direction values
  // and the layout of 13 columns (Commission, Swap, Profit, Balance,
  // Comment at the right) find the table and its columns.
  const std::vector<std::string> labels = {"T1", "T2", "T3",  "T4",  "T5",  "T6", "T7",
                                           "T8", "T9", "T10", "T11", "T12", "T13"};
  const TTradeList list =
      ReadText(Mt5Report(labels, {
                                     {"EURUSD", "buy", "in", "1", "-2.00", "0", "0"},
                                     {"EURUSD", "sell", "out", "1", "-2.00", "-1.50", "50.00"},
                                     {"EURUSD", "sell", "in", "1", "-2.00", "0", "0"},
                                     {"EURUSD", "buy", "out", "1", "-2.00", "0", "-20.00"},
                                     // a yen account's amounts
                                     {"USDJPY", "buy", "in", "1", "-200", "0", "0"},
                                     {"USDJPY", "sell", "out", "1", "-200", "0", "3 000 000"},
                                 }));
  EXPECT_EQ(list.Values, (List{44.50, -24.00, 2999600}));
  EXPECT_EQ(list.Kind, skMt5Tester);
}

TEST(ReadTradeList, ClosesEntriesFirstInFirstOutBySymbolAndSide) {
  const std::vector<std::string> labels = {"Time",   "Deal",    "Symbol", "Type",       "Direction",
                                           "Volume", "Price",   "Order",  "Commission", "Swap",
                                           "Profit", "Balance", "Comment"};
  // Two longs and a short on one symbol, a long on another: each close
  // takes the costs of the oldest entry of its own symbol and side.
  const TTradeList list =
      ReadText(Mt5Report(labels, {
                                     {"EURUSD", "buy", "in", "1", "-1.00", "0", "0"},
                                     {"EURUSD", "buy", "in", "2", "-4.00", "0", "0"},
                                     {"EURUSD", "sell", "in", "1", "-8.00", "0", "0"},
                                     {"GBPUSD", "buy", "in", "1", "-16.00", "0", "0"},
                                     {"EURUSD", "buy", "out", "1", "0", "0", "100"},
                                     {"EURUSD", "sell", "out", "2", "0", "0", "100"},
                                     {"EURUSD", "sell", "out", "1", "0", "0", "100"},
                                     {"GBPUSD", "sell", "out", "1", "0", "0", "100"},
                                 }));
  EXPECT_EQ(list.Values, (List{92.00, 97.00, 98.00, 84.00}))
      << "the short's 8.00; the first long's 1.00 and half the second's 4.00; the rest; GBPUSD";
}

TEST(ReadTradeList, MatchesClosesToTheirPositionWhereTheReportLinksThem) {
  const std::vector<std::string> labels = {
      "Time",     "Deal",       "Symbol", "Type",   "Direction", "Volume", "Price",
      "Position", "Commission", "Swap",   "Profit", "Balance",   "Comment"};
  // Two longs closed newest first: by position, not first in, first out.
  const TTradeList list =
      ReadText(Mt5Report(labels,
                         {
                             {"EURUSD", "buy", "in", "1", "-1.00", "0", "0", "501"},
                             {"EURUSD", "buy", "in", "1", "-4.00", "0", "0", "502"},
                             {"EURUSD", "sell", "out", "1", "0", "0", "10", "502"},
                             {"EURUSD", "sell", "out", "1", "0", "0", "10", "501"},
                         },
                         "position"));
  EXPECT_EQ(list.Values, (List{6.00, 9.00}));
}

TEST(ReadTradeList, LeavesTablesWithoutMetaTraderStructureToTheProfitColumnReader) {
  // report_cases.htm is a plain table with a " profit " header: read as the
  // first reader read it, with a point whatever the region.
  for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    std::ostringstream diagnostics;
    const TTradeList list = ReadTradeList(FixturePath("report_cases.htm"), *regional, diagnostics);
    EXPECT_EQ(list.Values, (List{77, 1250, -25.4, 3.25, 40, 0.75}));
  }
  std::ostringstream diagnostics;
  const TTradeList empty =
      ReadTradeList(FixturePath("report_empty_profit_column.htm"), kDotComma, diagnostics);
  EXPECT_EQ(diagnostics.str(), "No profit data rows found\n");
  EXPECT_EQ(empty.Problem, "") << "a Profit column without numbers keeps the short-list message";
  EXPECT_EQ(empty.Description, "No values: the \"Profit\" column holds no number");

  const TTradeList none = ReadFixture("report_th_header.htm", kDotComma);
  EXPECT_EQ(none.Problem,
            "No table of trades was found in this HTML file. The program reads MetaTrader 4 and "
            "MetaTrader 5 reports and statements, and any HTML table with a \"Profit\" column.");
}

TEST(ReadTradeList, ReadsEveryTradeOfALongMetaTrader4Backtest) {
  // 20,000 trades: 40,000 rows of the trade table, each order opened on one
  // line and closed on the next. The first reader stopped after 10,001 rows.
  std::string html =
      "<html><body><b>Strategy Tester Report</b><table>\n<tr><td>#</td><td>Time</td>"
      "<td>Type</td><td>Order</td><td>Size</td><td>Price</td><td>S / L</td><td>T / P</td>"
      "<td>Profit</td><td>Balance</td></tr>\n";
  for (int order = 1; order <= 20000; ++order) {
    const std::string number = std::to_string(order);
    html += "<tr><td>" + std::to_string(2 * order - 1) +
            "</td><td>2023.01.01 10:00</td>"
            "<td>buy</td><td>" +
            number + "</td><td>0.10</td><td>1.1</td><td>0</td><td>0</td></tr>\n";
    html += "<tr><td>" + std::to_string(2 * order) +
            "</td><td>2023.01.01 11:00</td>"
            "<td>close</td><td>" +
            number + "</td><td>0.10</td><td>1.2</td><td>0</td><td>0</td><td>" +
            (order % 2 ? "" : "-") + number + ".00</td><td>10000.00</td></tr>\n";
  }
  html += "</table></body></html>\n";
  std::ostringstream diagnostics;
  const TTradeList list = ReadTradeBytes(html, skHtmlTester, kDotComma, diagnostics);
  ASSERT_EQ(list.Values.size(), 20000u);
  EXPECT_EQ(list.Values.front(), 1);
  EXPECT_EQ(list.Values.back(), -20000);
  EXPECT_EQ(list.Kind, skHtmlTester);
}

TEST(ReadTradeList, ReadsAMetaTrader5DealsTableAfterThousandsOfOrders) {
  std::string html = "<html><body><table>\n<tr><th colspan=11><b>Orders</b></th></tr>\n";
  for (int i = 0; i < 5000; ++i)
    html += "<tr><td>2023.01.02 10:00:00</td><td>" + std::to_string(i) +
            "</td><td>EURUSD</td><td>buy</td><td>0.1 / 0.1</td><td>1.1</td><td></td><td></td>"
            "<td>2023.01.02 10:00:00</td><td>filled</td><td></td></tr>\n";
  html += "</table>\n";
  const std::vector<std::string> labels = {"Time",   "Deal",    "Symbol", "Type",       "Direction",
                                           "Volume", "Price",   "Order",  "Commission", "Swap",
                                           "Profit", "Balance", "Comment"};
  html += Mt5Report(labels, {{"EURUSD", "buy", "in", "1", "0", "0", "0"},
                             {"EURUSD", "sell", "out", "1", "0", "0", "3.50"}});
  EXPECT_EQ(ReadText(html).Values, List{3.50});
}

const std::vector<std::string> kMt5Labels = {
    "Time",  "Deal",       "Symbol", "Type",   "Direction", "Volume", "Price",
    "Order", "Commission", "Swap",   "Profit", "Balance",   "Comment"};

TEST(ReadTradeList, EscapesTheControlCharactersOfATitleItQuotesFromAStatement) {
  std::ifstream in(FixturePath("mt4_statement_costs.htm"), std::ios::binary);
  std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t title = html.find("Closed Transactions:");
  ASSERT_NE(title, std::string::npos);
  // Cell text turns C0 controls into blanks already; a C1 control stays.
  html.replace(title, 6,
               "Closed\xC2\x9B"
               "2J");
  const std::string description = ReadText(html).Description;
  EXPECT_EQ(description.substr(0, 63),
            "21 trades from the Closed\\u009b2J Transactions of the statement")
      << description;
}

TEST(ReadTradeList, TakesTheFirstOfTwoProfitColumnsOfAMetaTrader5Report) {
  // Some reports label the balance column "Profit" too: the deal's profit
  // stands first, and the balance (10 000.00 on every row here) is no trade.
  std::vector<std::string> labels = kMt5Labels;
  labels[11] = "Profit";
  const TTradeList list =
      ReadText(Mt5Report(labels, {
                                     {"EURUSD", "buy", "in", "1", "-2.00", "0", "0"},
                                     {"EURUSD", "sell", "out", "1", "-2.00", "-1.50", "50.00"},
                                 }));
  EXPECT_EQ(list.Values, (List{44.50}));
}

TEST(ReadTradeList, SaysHowManyClosingDealsOfAMetaTrader5ReportMissTheirEntry) {
  // A close whose entry the report does not hold (opened before the period)
  // carries no entry commission; the description says so, only then.
  const std::vector<std::string> in = {"EURUSD", "buy", "in", "1", "-2.00", "0", "0"};
  const std::vector<std::string> out = {"EURUSD", "sell", "out", "1", "-2.00", "0", "10.00"};
  const std::vector<std::string> otherOut = {"GBPUSD", "sell", "out", "1", "-2.00", "0", "10.00"};
  struct {
    const char* Why;
    std::vector<std::vector<std::string>> Deals;
    const char* Description;
  } const cases[] = {
      {"every close has its entry",
       {in, out},
       "1 trade from the Deals table, net of commission, 2023-01-02, all long, EURUSD, sum 6.00"},
      {"one close without",
       {in, out, otherOut},
       "2 trades from the Deals table, net of commission, 2023-01-02, all long, 2 symbols, sum "
       "14.00; 1 closing deal without its "
       "entry"},
      {"three closes without",
       {otherOut, otherOut, in, out, otherOut},
       "4 trades from the Deals table, net of commission, 2023-01-02, all long, 2 symbols, sum "
       "30.00; 3 closing deals without "
       "their entry"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadText(Mt5Report(kMt5Labels, c.Deals)).Description, c.Description) << c.Why;
}

// What a partial close and a reversal keep of their entry: its time and
// price as the trade's open, its side; the size is what the deal closed,
// and the close price the closing deal's own.
TEST(ReadTradeList, GivesEachClosingDealTheTimePriceAndSideOfItsEntry) {
  struct {
    const char* File;
    std::size_t Trade;
    const char* Open;
    const char* Close;
    TTradeSide Side;
    double Size;
    double Entry, Exit;
    const char* Symbol;
  } const cases[] = {
      {"mt5_history_de_utf16le.htm", 0, "2024-03-04T09:00:00", "2024-03-04T13:15:00",
       TTradeSide::Long, 0.10, 1.085, 1.0875, "EURUSD"},
      {"mt5_history_de_utf16le.htm", 1, "2024-03-04T09:00:00", "2024-03-05T10:30:00",
       TTradeSide::Long, 0.20, 1.085, 1.084, "EURUSD"},
      {"mt5_history_de_utf16le.htm", 2, "2024-03-06T08:00:00", "2024-03-06T16:45:00",
       TTradeSide::Short, 0.50, 1.27, 1.265, "GBPUSD"},
      // The reversal closes the short it meets at its own price, then its
      // own rest is the entry of the long that follows.
      {"mt5_tester_zh_utf8.htm", 1, "2024-01-03T09:00:00", "2024-01-03T15:00:00", TTradeSide::Short,
       0.10, 1.095, 1.093, "EURUSD"},
      {"mt5_tester_zh_utf8.htm", 2, "2024-01-03T15:00:00", "2024-01-04T11:00:00", TTradeSide::Long,
       0.20, 1.093, 1.091, "EURUSD"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFixture(c.File, kDotComma);
    ASSERT_GT(list.Records.size(), c.Trade) << c.File;
    const TTradeRecord& trade = list.Records[c.Trade];
    const std::string where = std::string(c.File) + " trade " + std::to_string(c.Trade + 1);
    ASSERT_TRUE(trade.Open && trade.Close) << where;
    EXPECT_EQ(FormatTradeTime(*trade.Open), c.Open) << where;
    EXPECT_EQ(FormatTradeTime(*trade.Close), c.Close) << where;
    EXPECT_EQ(trade.Side, c.Side) << where;
    EXPECT_EQ(trade.Size, c.Size) << where;
    EXPECT_EQ(trade.Entry, c.Entry) << where;
    EXPECT_EQ(trade.Exit, c.Exit) << where;
    EXPECT_EQ(trade.Symbol, c.Symbol) << where;
  }
}

// Each trade of an MT4 test run across rollovers, worked by hand from the
// fixture's lines (GBPUSD, 10 per pip and lot: profit = price move * size *
// 100,000). The side is the order's whatever line opened the trade: its
// first buy, sell or pending line, so the trades of order 2 reopened by
// "swap open" (which has no buy line of its own) are long like the buy
// limit that began it. A reopened trade opens at its "swap open" line: its
// time, and its price, the new day's price with the swap folded in, from
// which the tester measures the trade's profit ((1.27300 - 1.269872) *
// 0.20 * 100,000 = 62.56). Its stop, written 0 on that line and set again
// by the next "modify", is the order's stop carried over. The symbol is
// the summary's for every trade.
TEST(ReadTradeList, GivesEachTradeOfAnMt4RolloverRunItsSideTimesAndPrices) {
  struct {
    const char* Open;
    const char* Close;
    TTradeSide Side;
    double Size;
    double Entry, Exit, Stop;
    double Net;
    const char* Id;
  } const trades[] = {
      {"2024-03-04T10:00:00", "2024-03-04T15:30:00", TTradeSide::Long, 0.10, 1.265, 1.275, 1.26,
       100.00, "1"},
      // The buy limit placed at 12:00 filled at 14:00, closed at the day's end.
      {"2024-03-04T14:00:00", "2024-03-04T23:59:00", TTradeSide::Long, 0.20, 1.268, 1.27, 1.263,
       40.00, "2"},
      {"2024-03-05T00:00:00", "2024-03-05T23:59:00", TTradeSide::Long, 0.20, 1.269872, 1.273, 1.263,
       62.56, "2"},
      {"2024-03-06T00:00:00", "2024-03-06T11:20:00", TTradeSide::Long, 0.20, 1.272871, 1.28, 1.263,
       142.58, "2"},
      {"2024-03-06T13:00:00", "2024-03-06T16:45:00", TTradeSide::Short, 0.05, 1.272, 1.277, 1.277,
       -25.00, "4"},
  };
  const TTradeList list = ReadFixture("mt4_tester_rollover.htm", kDotComma);
  ASSERT_EQ(list.Records.size(), std::size(trades));
  for (std::size_t i = 0; i < std::size(trades); ++i) {
    const auto& c = trades[i];
    const TTradeRecord& trade = list.Records[i];
    const std::string where = "trade " + std::to_string(i + 1);
    ASSERT_TRUE(trade.Open && trade.Close) << where;
    EXPECT_EQ(FormatTradeTime(*trade.Open), c.Open) << where;
    EXPECT_EQ(FormatTradeTime(*trade.Close), c.Close) << where;
    EXPECT_EQ(trade.Side, c.Side) << where;
    EXPECT_EQ(trade.Size, c.Size) << where;
    EXPECT_EQ(trade.Entry, c.Entry) << where;
    EXPECT_EQ(trade.Exit, c.Exit) << where;
    EXPECT_EQ(trade.Stop, c.Stop) << where;
    EXPECT_EQ(trade.Net, c.Net) << where;
    EXPECT_EQ(trade.Id, c.Id) << where;
    EXPECT_EQ(trade.Symbol, "GBPUSD") << where;
    // The profit follows from the entry the trade is given.
    const double move = (c.Side == TTradeSide::Long ? 1 : -1) * (*trade.Exit - *trade.Entry);
    EXPECT_NEAR(move * c.Size * 100000, c.Net, 1e-6) << where;
  }
}

// The Deals table of a terminal in each language: its 14 labels (Time,
// Deal, Symbol, Type, Direction, Volume, Price, Order, Commission, Fee,
// Swap, Profit, Balance, Comment) and its words for buy, sell, in and out.
struct TLanguage {
  const char* Name;
  std::vector<std::string> Labels;
  std::string Buy, Sell, In, Out;
};

const TLanguage kLanguages[] = {
    {"English",
     {"Time", "Deal", "Symbol", "Type", "Direction", "Volume", "Price", "Order", "Commission",
      "Fee", "Swap", "Profit", "Balance", "Comment"},
     "buy",
     "sell",
     "in",
     "out"},
    {"Russian",
     {"Время", "Сделка", "Символ", "Тип", "Направление", "Объём", "Цена", "Ордер", "Комиссия",
      "Сбор", "Своп", "Прибыль", "Баланс", "Комментарий"},
     "buy",
     "sell",
     "in",
     "out"},
    {"Russian words",
     {"ВРЕМЯ", "СДЕЛКА", "СИМВОЛ", "ТИП", "НАПРАВЛЕНИЕ", "ОБЪЕМ", "ЦЕНА", "ОРДЕР", "КОМИССИЯ",
      "ПЛАТА", "СВОП", "ПРИБЫЛЬ", "БАЛАНС", "КОММЕНТАРИЙ"},
     "Покупка",
     "Продажа",
     "Вход",
     "Выход"},
    {"German",
     {"Zeit", "Geschäft", "Symbol", "Typ", "Richtung", "Volumen", "Preis", "Auftrag", "Kommission",
      "GEBÜHR", "Swap", "Gewinn", "Kontostand", "Kommentar"},
     "Kauf",
     "Verkauf",
     "Ein",
     "Aus"},
    {"Spanish",
     {"Hora", "Transacción", "Símbolo", "Tipo", "Dirección", "Volumen", "Precio", "Orden",
      "Comisión", "Cargo", "Swap", "Beneficio", "Balance", "Comentario"},
     "compra",
     "venta",
     "entrada",
     "salida"},
    {"French",
     {"Heure", "Transaction", "Symbole", "Type", "Direction", "Volume", "Prix", "Ordre",
      "Commission", "Frais", "Swap", "BÉNÉFICE", "Solde", "Commentaire"},
     "achat",
     "vente",
     "entrée",
     "sortie"},
    {"Italian",
     {"Ora", "Operazione", "Simbolo", "Tipo", "Direzione", "Volume", "Prezzo", "Ordine",
      "Commissione", "Tariffa", "Swap", "Profitto", "Saldo", "Commento"},
     "acquisto",
     "vendita",
     "entrata",
     "uscita"},
    {"Portuguese",
     {"Hora", "Negócio", "Ativo", "Tipo", "Direção", "Volume", "Preço", "Ordem", "Comissão", "Taxa",
      "Swap", "Lucro", "Saldo", "Comentário"},
     "compra",
     "venda",
     "entrada",
     "saída"},
    {"Polish",
     {"Czas", "Transakcja", "Symbol", "Typ", "Kierunek", "Wolumen", "Cena", "Zlecenie", "Prowizja",
      "OPŁATA", "Swap", "Zysk", "Saldo", "Komentarz"},
     "kupno",
     "sprzedaż",
     "wejście",
     "wyjście"},
    {"Turkish",
     {"Zaman", "İşlem", "Sembol", "Tip", "Yön", "Hacim", "Fiyat", "Emir", "Komisyon", "Ücret",
      "Swap", "Kâr", "Bakiye", "Yorum"},
     "Alış",
     "Satış",
     "Giriş",
     "Çıkış"},
    {"Chinese",
     {"时间", "成交", "交易品种", "类型", "方向", "交易量", "价格", "订单", "手续费", "费用",
      "库存费", "利润", "结余", "注释"},
     "买入",
     "卖出",
     "入",
     "出"},
    {"Japanese",
     {"時間", "約定", "シンボル", "タイプ", "方向", "数量", "価格", "注文", "手数料", "費用",
      "スワップ", "損益", "残高", "コメント"},
     "買い",
     "売り",
     "イン",
     "アウト"},
    {"Korean",
     {"시간", "거래", "심볼", "유형", "방향", "거래량", "가격", "주문", "수수료", "요금", "스왑",
      "손익", "잔고", "코멘트"},
     "매수",
     "매도",
     "진입",
     "청산"},
    {"Arabic",
     {"الوقت", "الصفقة", "الرمز", "النوع", "الاتجاه", "الحجم", "السعر", "الأمر", "العمولة",
      "الرسوم", "المبادلة", "الربح", "الرصيد", "التعليق"},
     "شراء",
     "بيع",
     "دخول",
     "خروج"},
};

TEST(ReadTradeList, ReadsTheDealsTableOfAMetaTrader5ReportInEveryLanguage) {
  // A column the program does not know stands after Comment, so that only
  // the labels, not the layout counted from the right, find the money.
  for (const TLanguage& language : kLanguages) {
    std::string html = "<html><body><table>\n<tr>";
    for (const std::string& label : language.Labels) html += "<td><b>" + label + "</b></td>";
    html += "<td><b>?</b></td></tr>\n";
    // time, symbol, type, direction, volume, price, commission, fee, swap, profit
    const std::vector<std::vector<std::string>> deals = {
        {"2024.05.06 09:00:00", "EURUSD", language.Buy, language.In, "1.00", "1.07000", "-2.00",
         "-0.50", "0.00", "0.00"},
        {"2024.05.06 15:00:00", "EURUSD", language.Sell, language.Out, "1.00", "1.07500", "-2.00",
         "-0.50", "-1.00", "50.00"},
        {"2024.05.07 09:00:00", "GBPUSD", language.Sell, language.In, "2.00", "1.25000", "-2.00",
         "-1.00", "0.00", "0.00"},
        {"2024.05.07 12:00:00", "GBPUSD", language.Buy, language.Out, "1.00", "1.24900", "-1.00",
         "0.00", "0.00", "10.00"},
        {"2024.05.08 12:00:00", "GBPUSD", language.Buy, language.Out, "1.00", "1.25040", "-1.00",
         "0.00", "0.00", "-4.00"},
    };
    int number = 1;
    for (const auto& d : deals) {
      const std::string n = std::to_string(number++);
      html += "<tr><td>" + d[0] + "</td><td>" + n + "</td><td>" + d[1] + "</td><td>" + d[2] +
              "</td><td>" + d[3] + "</td><td>" + d[4] + "</td><td>" + d[5] + "</td><td>" + n +
              "</td><td>" + d[6] + "</td><td>" + d[7] + "</td><td>" + d[8] + "</td><td>" + d[9] +
              "</td><td>10 000.00</td><td></td><td>0</td></tr>\n";
    }
    html += "</table></body></html>\n";
    const TTradeList list = ReadText(html);
    // 50.00 - 1.00 swap - both deals' 2.50; each half of the short pays
    // half its entry's 3.00 and its own 1.00.
    EXPECT_EQ(list.Values, (List{44.00, 7.50, -6.50})) << language.Name;
    ASSERT_EQ(list.Records.size(), 3u) << language.Name;
    EXPECT_EQ(list.Records[0].Side, TTradeSide::Long) << language.Name;
    EXPECT_EQ(list.Records[2].Side, TTradeSide::Short) << language.Name;
    EXPECT_EQ(list.Records[2].Fees, -0.50) << language.Name;
  }
}

// A report's time in MetaTrader's shape that is no moment (an hour 25, a
// February 30th) leaves its trade without a time: the description says how
// many trades that is, once a trade whether its open, its close or both.
TEST(ReadTradeList, SaysHowManyTradesOfAReportHaveATimeThatCannotBeRead) {
  const struct {
    const char* File;
    std::vector<std::pair<std::string, std::string>> Replaced;  // every occurrence
    const char* Said;
  } cases[] = {
      // Trades 70002 to 70004 open at 08:15 and close at 19:40 on May 2nd.
      {"mt4_statement_costs.htm",
       {{"2023.05.02 19:40:00", "2023.05.02 25:40:00"},
        {"2023.05.02 08:15:00", "2023.02.30 08:15:00"}},
       "; the times of 3 trades could not be read"},
      {"mt4_statement_costs.htm",
       {{"2023.05.02 08:15:00", "2023.05.02 08:75:00"}},
       "; the times of 3 trades could not be read"},
      // Order 2 closes at 15:02 on March 2nd.
      {"tester_report.htm",
       {{"2023.03.02 15:02", "2023.02.30 15:02"}},
       "; the time of 1 trade could not be read"},
      // Deal 3 closes deal 2's EURUSD sell at 03:21 on March 1st.
      {"mt5_tester_report_utf8.htm",
       {{"2023.03.01 03:21:00", "2023.03.01 25:21:00"}},
       "; the time of 1 trade could not be read"},
  };
  for (const auto& c : cases) {
    std::ifstream in(FixturePath(c.File), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string changed = html;
    for (const auto& [from, to] : c.Replaced)
      for (std::size_t at = changed.find(from); at != std::string::npos;
           at = changed.find(from, at))
        changed.replace(at, from.size(), to);
    ASSERT_NE(changed, html) << c.File;
    const TTradeList before = ReadText(html);
    const TTradeList after = ReadText(changed);
    EXPECT_EQ(after.Values, before.Values) << c.File;
    EXPECT_EQ(before.Description.find("could not be read"), std::string::npos) << c.File;
    const std::string said = c.Said;
    ASSERT_GE(after.Description.size(), said.size()) << c.File;
    EXPECT_EQ(after.Description.substr(after.Description.size() - said.size()), said)
        << c.File << ": " << after.Description;
  }
}

}  // namespace
}  // namespace orvel
