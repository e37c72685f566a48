// CSV trade exports with a header row, and the MetaTrader 5 graph export,
// through ReadTradeList: which column is taken, how amounts are written,
// one value per trade where a trade spans several rows, and the user's own
// choice of column. Exports carry their own number format, so they read
// alike under both separator pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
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

TTradeList ReadPath(const std::string& path, const TRegionalSettings& regional,
                    const std::string& column = "") {
  std::ostringstream diagnostics;
  return ReadTradeList(path, regional, diagnostics, TReadOptions{column});
}

TTradeList ReadCsv(const std::string& text, const std::string& column = "") {
  std::ostringstream diagnostics;
  return ReadTradeBytes(text, skCsv, kDotComma, diagnostics, TReadOptions{column});
}

struct TExportCase {
  const char* File;
  List Values;
  const char* DotComma;  // the description under "." and ","
};

const TExportCase kExportCases[] = {
    // "$14.50" and "($102.50)", a trailing comma on every line; the
    // cumulative column is passed over.
    {"export_ninjatrader.csv",
     {14.50,  -102.50, 37.25, 250.00, -12.75, 5.00,   -60.00, 88.50, 19.25,  -3.75, 41.00,
      -27.50, 1250.00, -8.25, 66.00,  12.50,  -45.00, 3.25,   71.75, -19.00, 9.50},
     "21 trades from the column \"Profit\", 2023-05-02 to 2023-05-22, long and short, ES 06-23, "
     "sum 1,589.75"},
    // "$(58.50)", "$1,025.00" in quotes.
    {"export_tradovate.csv",
     {20.00, -58.50, 112.50, -5.00, 1025.00},
     "5 trades from the column \"pnl\", 2023-05-02, all long, MNQM3, sum 1,094.00"},
    {"export_das_trader.csv",
     {12.40, -35.10, 8.00, -1.25},
     "4 trades from the column \"P / L\", 4 symbols, sum -15.95"},
    // A byte-order mark, the currency in the names, the newest trade first,
    // exit and entry rows both carrying the net P&L, the minus sign U+2212:
    // one value per trade, in the order of the trade numbers.
    {"export_tradingview.csv",
     {1520.50, -310.00, 95.25, -4200.75, 780.00},
     "5 trades from the column \"Net P&L INR\", one per trade number, 2024-01-02 to 2024-01-06, "
     "all long, sum -2,115.00"},
    // The older list: the profit on the exit row only.
    {"export_tradingview_profit_usd.csv",
     {45.50, -12.25, 101.00},
     "3 trades from the column \"Profit USD\", one per trade number, 2022-06-01 to 2022-06-03, all "
     "long, sum 134.25"},
    // The net column before the gross one.
    {"export_ctrader.csv",
     {23.40, -41.60, 5.90},
     "3 trades from the column \"Net USD\", 2023-01-03, all long, EURUSD, sum -12.30"},
    {"export_interactive_brokers.csv",
     {152.31, -48.02, 0.00, 1003.50},
     "4 trades from the column \"Realized P/L\", 2023-04-03, 4 symbols, sum 1,107.79"},
    // "-$13.90", "$-3.00", quoted fields holding commas; net before gross.
    {"export_prop_journal.csv",
     {-13.90, 1234.50, -3.00, 38.00},
     "4 trades from the column \"NET P&L\", 2023-06-01 to 2023-06-04, all long, NQ, sum 1,255.60"},
    // UTF-16, tab-separated: each change of the balance is a closed trade.
    {"mt5_tester_graph.csv",
     {12.35, -32.25, 64.50, -13.35},
     "4 trades from the balance changes of the tester graph, sum 31.25"},
};

TEST(ReadTradeList, ReadsEachPlatformsExportUnderBothSeparatorPairs) {
  for (const TExportCase& c : kExportCases) {
    const TTradeList dot = ReadPath(FixturePath(c.File), kDotComma);
    const TTradeList comma = ReadPath(FixturePath(c.File), kCommaDot);
    EXPECT_EQ(dot.Values, c.Values) << c.File;
    EXPECT_EQ(comma.Values, c.Values) << c.File << " under a decimal comma";
    EXPECT_EQ(dot.Description, c.DotComma) << c.File;
    EXPECT_EQ(dot.Problem, "") << c.File;
  }
  EXPECT_EQ(ReadPath(FixturePath("export_ninjatrader.csv"), kCommaDot).Description,
            "21 trades from the column \"Profit\", 2023-05-02 to 2023-05-22, long and short, ES "
            "06-23, sum 1.589,75");
}

TEST(ReadTradeList, TakesTheBestNamedColumnOfAnExport) {
  struct {
    const char* Header;
    const char* Taken;
  } const cases[] = {
      {"Date,Symbol,P/L", "P/L"},
      {"Date,PnL", "PnL"},
      {"Date,Net Profit,Comment", "Net Profit"},
      {"Date,Realized P&L", "Realized P&L"},
      {"Gross P&L,Fees,Net P&L", "Net P&L"},
      {"Profit,Cum. Profit", "Profit"},
      {"Profit %,Profit USD", "Profit USD"},
      {"Trade,Net PnL USD,Net PnL %", "Net PnL USD"},
      {"Gross USD,Net USD", "Net USD"},
      {"Date,Profit ($)", "Profit ($)"},
      {"Date;Profit/Loss", "Profit/Loss"},
      {"Date\tGross Profit", "Gross Profit"},
  };
  for (const auto& c : cases) {
    std::string text = std::string(c.Header) + "\n";
    for (int i = 0; i < 3; ++i) {
      const std::string header = c.Header;
      const char delimiter = header.find('\t') != std::string::npos  ? '\t'
                             : header.find(';') != std::string::npos ? ';'
                                                                     : ',';
      const std::size_t columns =
          static_cast<std::size_t>(std::count(header.begin(), header.end(), delimiter) + 1);
      std::string row;
      for (std::size_t k = 0; k < columns; ++k) {
        if (k > 0) row += delimiter;
        row += std::to_string(10 * (i + 1) + static_cast<int>(k));
      }
      text += row + "\n";
    }
    const TTradeList list = ReadCsv(text);
    EXPECT_EQ(list.Kind, skCsvExport) << c.Header;
    EXPECT_NE(list.Description.find(std::string("from the column \"") + c.Taken + "\""),
              std::string::npos)
        << c.Header << ": " << list.Description;
  }
}

TEST(ReadTradeList, ReadsAmountsAsExportsWriteThem) {
  struct {
    const char* Cell;
    double Expected;
  } const cases[] = {
      {"$14.50", 14.50},
      {"($102.50)", -102.50},
      {"$(58.50)", -58.50},
      {"-$13.90", -13.90},
      {"$-13.90", -13.90},
      {"\"$1,234.50\"", 1234.50},
      {"\xE2\x88\x92"
       "42.5",
       -42.5},
      {"USD 12.50", 12.50},
      {"12.50 USD", 12.50},
      {"\xE2\x82\xAC"
       "7.25",
       7.25},
      {"+5", 5},
      {"1 234.50", 1234.50},
      {" 3 ", 3},
      {"\"(1,000)\"", -1000},
      {"\xC2\xA3"
       "0.99",
       0.99},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(std::string("Date,Profit\n2023-01-02,") + c.Cell + "\n");
    EXPECT_EQ(list.Values, List{c.Expected}) << c.Cell;
  }
}

TEST(ReadTradeList, ReadsAColumnWrittenWithDecimalCommas) {
  EXPECT_EQ(ReadCsv("Datum;Profit\n02.01.2023;12,50\n03.01.2023;-1.234,75\n04.01.2023;3\n").Values,
            (List{12.50, -1234.75, 3}));
  EXPECT_EQ(ReadCsv("Date,Profit\n1,\"1,250\"\n2,\"2,500\"\n").Values, (List{1250, 2500}))
      << "a comma before three digits groups thousands";
}

TEST(ReadTradeList, LeavesOutRowsWithoutAnAmountAndSaysSo) {
  const TTradeList list = ReadCsv("Date,Profit\n1,5.00\n2,\n3,n/a\n\n4,-2.00\n");
  EXPECT_EQ(list.Values, (List{5, -2}));
  EXPECT_EQ(list.Description,
            "2 trades from the column \"Profit\", sum 3.00; 1 row without an amount and 1 amount "
            "that is not a number left out");
}

TEST(ReadTradeList, TakesTheColumnTheUserNames) {
  const std::string journal = FixturePath("export_prop_journal.csv");
  const TTradeList gross = ReadPath(journal, kDotComma, "gross p&l");
  EXPECT_EQ(gross.Values, (List{-10.00, 1250.00, -2.00, 40.00}));
  EXPECT_EQ(gross.Description,
            "4 trades from the column \"Gross P&L\", 2023-06-01 to 2023-06-04, all long, NQ, sum "
            "1,278.00");
  EXPECT_FALSE(gross.ColumnMissing);

  const TTradeList missing = ReadPath(journal, kDotComma, "Profit");
  EXPECT_TRUE(missing.ColumnMissing);
  EXPECT_TRUE(missing.Values.empty());
  EXPECT_EQ(missing.Problem,
            "There is no column \"Profit\" in this file. Its columns are: \"Date\", \"Symbol\", "
            "\"Side\", \"Qty\", \"Entry\", \"Exit\", \"Gross P&L\", \"Fees\", \"NET P&L\", "
            "\"Notes\".");
}

TEST(ReadTradeList, SaysWhichColumnsAnExportHasWhenNoneHoldsTradeResults) {
  const TTradeList list = ReadCsv("Date,Symbol,Result\n1,EURUSD,5\n2,EURUSD,-3\n");
  EXPECT_TRUE(list.Values.empty());
  EXPECT_EQ(list.Kind, skCsvExport);
  EXPECT_EQ(list.Problem,
            "No column of trade results was found in this file. Its columns are: \"Date\", "
            "\"Symbol\", \"Result\". A trade export names its results column Profit, P/L, PnL, "
            "Net Profit, Net P&L or Realized P&L, for example.");
  EXPECT_EQ(TradeListMessage(list), list.Problem);
}

TEST(ReadTradeList, KeepsTwoColumnsOfNumbersAPlainListsProblem) {
  // No header: a list with a second column, as the plain-list rules see it.
  const TTradeList list = ReadCsv("1.5,2\n3,4\n");
  EXPECT_EQ(list.Kind, skCsv);
  EXPECT_EQ(list.Description,
            "No values: line 1 (\"1.5,2\") holds a comma, but a list of several lines has one "
            "number a line");
}

TEST(ReadTradeList, TakesOneValuePerTradeNumberInEitherRowOrder) {
  // Exit rows first or entry rows first, the profit on the exit row only or
  // on both: one value for each trade, in the order of the numbers.
  const char* const texts[] = {
      "Trade #,Type,Profit\n2,Exit Short,-4\n2,Entry Short,-4\n1,Exit Long,7\n1,Entry Long,7\n",
      "Trade #,Type,Profit\n1,Entry Long,\n1,Exit Long,7\n2,Entry Short,\n2,Exit Short,-4\n",
      "Trade #,Type,Profit\n1,Exit Long,7\n1,Entry Long,\n2,Entry Short,\n2,Exit Short,-4\n",
  };
  for (const char* text : texts) EXPECT_EQ(ReadCsv(text).Values, (List{7, -4})) << text;
}

TEST(ReadTradeList, ReadsQuotedFieldsWithCommasQuotesAndLineBreaks) {
  const TTradeList list =
      ReadCsv("Notes,Profit\n\"a, b\",1\n\"said \"\"hi\"\"\",2\n\"two\nlines\",3\r\n\"\",4\n");
  EXPECT_EQ(list.Values, (List{1, 2, 3, 4}));
}

TEST(ReadTradeList, NamesTheLineOfAQuoteThatIsNeverClosed) {
  // Everything after an unclosed quote reads as one field, so the rows
  // behind it vanish: the line of the quote is named.
  std::string many = "Notes,Profit\n";
  for (int i = 0; i < 25; ++i) many += "ok,1\n";
  struct {
    const char* Why;
    std::string Text;
    const char* Description;
    const char* Problem;
  } const cases[] = {
      {"in a row, few trades before it", "Notes,Profit\nok,1\n\"oops,2\nok,3\nok,4\n",
       "1 trade from the column \"Profit\", sum 1.00; 1 row without an amount left out; the "
       "quote opened on line 3 is never closed",
       "The quote (\") opened on line 3 is never closed, so the rest of the file reads as one "
       "field."},
      {"after CR LF lines", "Notes,Profit\r\nok,1\r\nok,2\r\nok,\"3\r\nok,4\r\n",
       "2 trades from the column \"Profit\", sum 3.00; 1 amount that is not a number left out; "
       "the quote opened on line 4 is never closed",
       "The quote (\") opened on line 4 is never closed, so the rest of the file reads as one "
       "field."},
      {"enough trades before it", many + "\"late,5\n",
       "25 trades from the column \"Profit\", sum 25.00; 1 row without an amount left out; the "
       "quote opened on line 27 is never closed",
       ""},
      {"in the header", "Date,\"Notes,Profit\n1,2\n",
       "No trades: no column of trade results among \"Date\", \"Notes,Profit\\n1,2\"; the quote "
       "opened on line 1 is never closed",
       "The quote (\") opened on line 1 is never closed, so the rest of the file reads as one "
       "field. No column of trade results was found in this file. Its columns are: \"Date\", "
       "\"Notes,Profit\\n1,2\". A trade export names its results column Profit, P/L, PnL, Net "
       "Profit, Net P&L or Realized P&L, for example."},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    EXPECT_EQ(list.Description, c.Description) << c.Why;
    EXPECT_EQ(list.Problem, c.Problem) << c.Why;
  }
}

TEST(ReadTradeList, EscapesAndShortensTheColumnNamesItQuotes) {
  const std::string longName(60, 'n');
  const std::string shortened = std::string(40, 'n') + "\xE2\x80\xA6";
  // A header that would retitle the terminal, and a column asked for that
  // holds an escape or is very long.
  const TTradeList title = ReadCsv("Date,Net\x1b]0;owned\x07!,Result\n1,2,3\n");
  EXPECT_EQ(title.Problem.substr(0, 98),
            "No column of trade results was found in this file. Its columns are: \"Date\", "
            "\"Net\\x1b]0;owned\\x07!\"");
  const TTradeList chosen = ReadCsv("Date,P\xC2\x9bL\n1,2\n", "p\xC2\x9bl");
  EXPECT_EQ(chosen.Description, "1 trade from the column \"P\\u009bL\", sum 2.00");
  struct {
    const char* Why;
    std::string Column;
    std::string Shown;
  } const missing[] = {
      {"an escape", "\x1b[2J", "\\x1b[2J"},
      {"a 309-digit number", std::string(309, '9'), std::string(40, '9') + "\xE2\x80\xA6"},
      {"a long name", longName, shortened},
      {"invalid UTF-8", "P\xFF", "P\\xff"},
  };
  for (const auto& c : missing) {
    const TTradeList list = ReadCsv("Date,Profit\n1,2\n", c.Column);
    EXPECT_TRUE(list.ColumnMissing) << c.Why;
    EXPECT_EQ(list.Problem, "There is no column \"" + c.Shown +
                                "\" in this file. Its columns are: \"Date\", \"Profit\".")
        << c.Why;
    EXPECT_EQ(list.Description, "No trades: no column \"" + c.Shown + "\"") << c.Why;
  }
  EXPECT_EQ(ReadCsv("Date," + longName + "\n1,2\n", longName).Description,
            "1 trade from the column \"" + shortened + "\", sum 2.00");
}

}  // namespace
}  // namespace orvel
