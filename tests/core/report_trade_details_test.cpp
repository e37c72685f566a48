// What a file says of each trade, as the details table gives it.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report/TradeDetails.h"
#include "tests/core/import_test_support.h"

namespace {

using namespace orvel;
using orvel::testing_support::FixturePath;
using orvel::testing_support::kDotComma;

TTradeList Read(const std::string& path) {
  std::ostringstream diagnostics;
  return ReadTradeList(path, kDotComma, diagnostics);
}

// The first two trades of the MetaTrader 5 tester fixture, worked out by
// hand from its deals: an entry and its close each pay commission (and the
// first a fee); the balance column confirms each net result.
TEST(TradeDetails, AMetaTrader5ReportGivesEachTradeItsDeals) {
  const TTradeList list = Read(FixturePath("mt5_tester_report_utf8.htm"));
  ASSERT_EQ(list.Records.size(), list.Values.size());
  for (std::size_t i = 0; i < list.Values.size(); ++i)
    EXPECT_EQ(list.Records[i].Net, list.Values[i]) << "trade " << i;

  const TTradeRecord& first = list.Records[0];  // sold EURUSD at 02:14, bought back at 03:21
  EXPECT_EQ(first.Side, TTradeSide::Short);
  EXPECT_EQ(first.Symbol, "EURUSD");
  EXPECT_EQ(first.Size, 0.10);
  EXPECT_EQ(first.Gross, 45.20);
  EXPECT_DOUBLE_EQ(*first.Commission, -1.40);
  EXPECT_DOUBLE_EQ(*first.Fees, -0.10);
  EXPECT_EQ(first.Swap, 0.0);
  EXPECT_NEAR(first.Net, 10043.70 - 10000.00, 1e-9);
  EXPECT_EQ(first.Entry, 1.07);
  EXPECT_EQ(first.Id, "3");
  EXPECT_FALSE(first.Stop.has_value()) << "a tester report's deals show no stop";

  const TTradeRecord& second = list.Records[1];  // bought GBPUSD at 04:28, sold at 05:35
  EXPECT_EQ(second.Side, TTradeSide::Long);
  EXPECT_EQ(second.Symbol, "GBPUSD");
  EXPECT_DOUBLE_EQ(*second.Commission, -1.40);
  EXPECT_EQ(second.Fees, 0.0);
  EXPECT_EQ(second.Swap, -0.35);
  EXPECT_NEAR(second.Net, 10011.95 - 10043.70, 1e-9);

  const std::vector<TTradeDetail> cells = TradeDetails(list, 0);
  ASSERT_EQ(cells.size(), TradeDetailColumns().size());
  EXPECT_EQ(std::get<std::string>(cells[0]), "2023-03-01T03:21:00");
  EXPECT_EQ(std::get<std::string>(cells[1]), "2023-03-01T02:14:00");
  EXPECT_EQ(std::get<std::string>(cells[2]), "short");
}

// A MetaTrader 4 tester report: the open line of an order gives its side,
// open time, entry and stop; the line that closes it the rest.
TEST(TradeDetails, AMetaTrader4TesterReportJoinsEachOrdersOpenAndCloseLines) {
  const TTradeList list = Read(FixturePath("tester_report.htm"));
  ASSERT_EQ(list.Records.size(), list.Values.size());
  const TTradeRecord& first = list.Records[0];  // order 1: buy 09:01, take profit 15:01
  EXPECT_EQ(first.Id, "1");
  EXPECT_EQ(first.Side, TTradeSide::Long);
  EXPECT_EQ(first.Size, 0.10);
  EXPECT_EQ(first.Entry, 1.06230);
  EXPECT_EQ(first.Stop, 1.05930);
  EXPECT_EQ(first.Exit, 1.10750) << "the closing line's price";
  EXPECT_EQ(first.Net, 45.20);
  EXPECT_FALSE(first.Gross.has_value()) << "the report shows no costs apart from the profit";
  EXPECT_EQ(std::get<std::string>(TradeDetails(list, 0)[0]), "2023-03-01T15:01:00");
  EXPECT_EQ(std::get<std::string>(TradeDetails(list, 0)[1]), "2023-03-01T09:01:00");
  EXPECT_EQ(list.Records[1].Side, TTradeSide::Short);  // order 2 sold, stopped out
  EXPECT_EQ(list.Records[1].Net, -30.00);
  EXPECT_EQ(list.Records[1].Exit, 1.03340);
}

// A MetaTrader 4 statement writes every detail on the trade's own row; a
// stop of 0.0000 is no stop.
TEST(TradeDetails, AMetaTrader4StatementGivesEachRowsDetails) {
  const TTradeList list = Read(FixturePath("mt4_statement_costs.htm"));
  ASSERT_EQ(list.Records.size(), list.Values.size());
  const TTradeRecord& first = list.Records[0];  // ticket 70002
  EXPECT_EQ(first.Id, "70002");
  EXPECT_EQ(first.Side, TTradeSide::Long);
  EXPECT_EQ(first.Symbol, "eurusd");
  EXPECT_EQ(first.Size, 1.0);
  EXPECT_EQ(first.Entry, 1.1020);
  EXPECT_FALSE(first.Stop.has_value());
  EXPECT_EQ(first.Exit, 1.1050);
  EXPECT_EQ(first.Gross, 1344.00);
  EXPECT_EQ(first.Commission, -7.00);
  EXPECT_EQ(first.Fees, 0.0);
  EXPECT_EQ(first.Swap, -1.20);
  EXPECT_DOUBLE_EQ(first.Net, 1344.00 - 7.00 - 1.20);
  EXPECT_EQ(list.Records[2].Fees, -0.50);  // ticket 70004's taxes
  EXPECT_EQ(list.Records[1].Side, TTradeSide::Short);
}

TEST(TradeDetails, CsvHasTheHeaderAndOneLineATradeWithEmptyCellsWhereUnknown) {
  TTradeList plain;
  plain.Values = {12.5, -3};
  std::string csv;
  WriteTradeDetailsCsv(plain, csv);
  EXPECT_EQ(csv,
            "Close Time,Open Time,Side,Symbol,Size,Gross,Commission,Swap,Fees,Net,Entry,Stop,Id\n"
            ",,,,,,,,,12.5,,,\n"
            ",,,,,,,,,-3,,,\n");

  TTradeList quoted;
  quoted.Values = {1};
  TTradeRecord trade;
  trade.Net = 1;
  trade.Symbol = "ES \"Mini\", Dec";
  trade.Id = "a\x1b[2Jb";
  quoted.Records = {trade};
  csv.clear();
  WriteTradeDetailsCsv(quoted, csv);
  EXPECT_EQ(csv.substr(csv.find('\n') + 1), ",,,\"ES \"\"Mini\"\", Dec\",,,,,,1,,,a\\x1b[2Jb\n");
}

// A spreadsheet runs a cell that begins with =, +, -, @, a tab or a
// carriage return as a formula; such a text cell is written quoted behind
// an apostrophe, OWASP's way. A text that is a plain number, and every
// number cell, stays as it is.
TEST(TradeDetails, CsvNeutralisesTextCellsASpreadsheetWouldRunAsFormulas) {
  const struct {
    const char* Symbol;
    const char* Cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\";\"y\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
      {"=1+2", "\"'=1+2\""},
      {"+1+2", "\"'+1+2\""},
      {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\t=1+2", "\"'\t=1+2\""},
      {"\r=1+2", "\"'\r=1+2\""},
      {"-", "\"'-\""},
      {"-12.5", "-12.5"},
      {"+3e2", "+3e2"},
      {"ES=F", "ES=F"},
      {"a,b", "\"a,b\""},
  };
  for (const auto& c : cases) {
    TTradeList list;
    list.Values = {-12.5};
    TTradeRecord trade;
    trade.Net = -12.5;
    trade.Symbol = c.Symbol;
    list.Records = {trade};
    std::string csv;
    WriteTradeDetailsCsv(list, csv, TDetailText::Data);
    EXPECT_EQ(csv.substr(csv.find('\n') + 1), std::string(",,,") + c.Cell + ",,,,,,-12.5,,,\n")
        << c.Symbol;
  }
}

// Data holds a file's text itself; what is shown writes its control
// characters out.
TEST(TradeDetails, DataHoldsTheTextItselfAndWhatIsShownEscapesIt) {
  TTradeList list;
  list.Values = {1};
  TTradeRecord trade;
  trade.Net = 1;
  trade.Symbol = "\xc2\x85nel";
  trade.Id = "a\x1b[2Jb";
  list.Records = {trade};
  const std::vector<TTradeDetail> data = TradeDetails(list, 0, TDetailText::Data);
  EXPECT_EQ(std::get<std::string>(data[3]), "\xc2\x85nel");
  EXPECT_EQ(std::get<std::string>(data[12]), "a\x1b[2Jb");
  const std::vector<TTradeDetail> shown = TradeDetails(list, 0);
  EXPECT_EQ(std::get<std::string>(shown[3]), "\\u0085nel");
  EXPECT_EQ(std::get<std::string>(shown[12]), "a\\x1b[2Jb");
  std::string csv;
  WriteTradeDetailsCsv(list, csv, TDetailText::Data);
  EXPECT_EQ(csv.substr(csv.find('\n') + 1), ",,,\xc2\x85nel,,,,,,1,,,a\x1b[2Jb\n");
}

}  // namespace

namespace {

// CSV exports name their detail columns in their own words; each trade's
// row (or, for an export of entry and exit rows, its exit row and its
// first row) gives its details.
TEST(TradeDetails, CsvExportsGiveTheDetailsTheirColumnsName) {
  const struct {
    const char* File;
    std::size_t Trade;
    const char* Close;
    const char* Open;  // "" where the export has no open time
    TTradeSide Side;
    const char* Symbol;
    double Size;
    std::optional<double> Exit;  // the close price
  } cases[] = {
      {"export_ninjatrader.csv", 0, "2023-05-02T10:15:00", "2023-05-02T09:30:00", TTradeSide::Long,
       "ES 06-23", 1, 4128.75},
      {"export_ninjatrader.csv", 1, "2023-05-03T10:15:00", "2023-05-03T09:30:00", TTradeSide::Short,
       "ES 06-23", 1, 4128.75},
      {"export_tradingview_profit_usd.csv", 0, "2022-06-01T16:00:00", "2022-06-01T10:00:00",
       TTradeSide::Long, "", 1, std::nullopt},
      {"export_ctrader.csv", 0, "2023-01-03T12:00:00", "", TTradeSide::Long, "EURUSD", 0.1, 1.0637},
      // Fills: bought before sold is a long trade, opened at the buy.
      {"export_tradovate.csv", 0, "2023-05-02T09:35:40", "2023-05-02T09:31:02", TTradeSide::Long,
       "MNQM3", 1, 13254.00},
      // ISO times with a fraction and an offset, and US ones with an offset.
      {"export_topstepx.csv", 0, "2025-10-29T14:34:55+00:00", "2025-10-29T14:30:01+00:00",
       TTradeSide::Long, "MESZ5", 1, 6895.50},
      {"export_topstepx.csv", 2, "2025-10-29T02:34:55-05:00", "2025-10-29T02:30:12-05:00",
       TTradeSide::Long, "MESZ5", 2, 6891.25},
      // Spanish names; "buy" in the type column is the side the trade opened.
      {"export_journal_es.csv", 1, "2024-03-06T08:11:30", "2024-03-05T10:02:45", TTradeSide::Short,
       "GBPUSD", 0.2, 1.27128},
      // The execution that closes: a sell closes a long position, a buy a
      // short one; "20250115;154500" is the Flex query's own date and time.
      {"export_ib_flex.csv", 0, "2025-01-15T15:45:00", "", TTradeSide::Long, "AAPL", 100,
       std::nullopt},
      {"export_ib_flex.csv", 1, "2025-01-16T14:30:00", "", TTradeSide::Short, "TSLA", 50,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const TTradeList list = Read(FixturePath(c.File));
    ASSERT_EQ(list.Records.size(), list.Values.size()) << c.File;
    for (std::size_t i = 0; i < list.Values.size(); ++i)
      EXPECT_EQ(list.Records[i].Net, list.Values[i]) << c.File << " trade " << i;
    const TTradeRecord& trade = list.Records[c.Trade];
    ASSERT_TRUE(trade.Close.has_value()) << c.File;
    EXPECT_EQ(FormatTradeTime(*trade.Close), c.Close) << c.File;
    EXPECT_EQ(trade.Open ? FormatTradeTime(*trade.Open) : "", c.Open) << c.File;
    EXPECT_EQ(trade.Side, c.Side) << c.File;
    EXPECT_EQ(trade.Symbol, c.Symbol) << c.File;
    EXPECT_EQ(trade.Size, c.Size) << c.File;
    EXPECT_EQ(trade.Exit, c.Exit) << c.File;
  }
  // The tester graph: each change of the balance closed a trade by the time
  // of its point, and says nothing else of it.
  const TTradeList graph = Read(FixturePath("mt5_tester_graph.csv"));
  ASSERT_EQ(graph.Records.size(), 4u);
  const char* graphCloses[] = {"2023-03-03T00:00:00", "2023-03-05T00:00:00", "2023-03-06T00:00:00",
                               "2023-03-08T00:00:00"};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(graph.Records[i].Close.has_value());
    EXPECT_EQ(FormatTradeTime(*graph.Records[i].Close), graphCloses[i]);
    EXPECT_EQ(graph.Records[i].Net, graph.Values[i]);
    EXPECT_FALSE(graph.Records[i].Side.has_value() || graph.Records[i].Size.has_value());
  }
  // A journal's fees and gross result beside its net one.
  const TTradeList journal = Read(FixturePath("export_prop_journal.csv"));
  ASSERT_FALSE(journal.Records.empty());
  EXPECT_EQ(journal.Records[0].Gross, -10.00);
  EXPECT_EQ(journal.Records[0].Fees, 3.90);
  EXPECT_EQ(journal.Records[0].Net, -13.90);
  EXPECT_EQ(journal.Records[0].Exit, 14010) << "a plain \"Exit\" is the close price";
  // A profit before costs keeps its gross and its costs as the file writes
  // them; the net is the gross less the charges (TopstepX writes them
  // positive) or plus the costs (the Spanish journal writes them negative).
  const TTradeList topstep = Read(FixturePath("export_topstepx.csv"));
  ASSERT_EQ(topstep.Records.size(), 5u);
  for (const TTradeRecord& trade : topstep.Records) {
    ASSERT_TRUE(trade.Gross && trade.Fees) << trade.Id;
    EXPECT_NEAR(trade.Net, *trade.Gross - *trade.Fees - trade.Commission.value_or(0), 1e-9)
        << trade.Id;
  }
  EXPECT_EQ(topstep.Records[0].Gross, 26.25);
  EXPECT_EQ(topstep.Records[0].Fees, 0.74);
  EXPECT_EQ(topstep.Records[0].Commission, 0.50);
  EXPECT_EQ(topstep.Records[0].Entry, 6890.25);
  EXPECT_EQ(topstep.Records[0].Id, "9101");
  EXPECT_FALSE(topstep.Records[4].Commission.has_value()) << "an empty cell is unknown, not zero";
  const TTradeList spanish = Read(FixturePath("export_journal_es.csv"));
  ASSERT_EQ(spanish.Records.size(), 4u);
  for (const TTradeRecord& trade : spanish.Records)
    EXPECT_NEAR(trade.Net, *trade.Gross + *trade.Swap + *trade.Commission, 1e-9) << trade.Id;
  EXPECT_EQ(spanish.Records[1].Gross, -35.60);
  EXPECT_EQ(spanish.Records[1].Swap, -1.32);
  EXPECT_EQ(spanish.Records[1].Commission, -1.40);
  EXPECT_EQ(spanish.Records[1].Id, "5002");
  // Two columns named Precio: the first is the open's, the second the close's.
  EXPECT_EQ(spanish.Records[1].Entry, 1.26950);
  EXPECT_EQ(spanish.Records[1].Stop, 1.27250);
  EXPECT_EQ(spanish.Records[1].Exit, 1.27128);
  // Names in capitals with accents; a type of 0 or 1 says no side.
  const std::string capitals = std::string("TICKET;S\xC3\x8DMBOLO;TIPO;VOLUMEN;BENEFICIO\n") +
                               "7;EURUSD;compra;0,10;12,50\n8;GBPUSD;1;0,20;-3,00\n";
  std::ostringstream diagnostics;
  const TTradeList upper = ReadTradeBytes(capitals, skCsv, kDotComma, diagnostics);
  ASSERT_EQ(upper.Records.size(), 2u);
  EXPECT_EQ(upper.Records[0].Symbol, "EURUSD");
  EXPECT_EQ(upper.Records[0].Side, TTradeSide::Long);
  EXPECT_EQ(upper.Records[0].Size, 0.10);
  EXPECT_EQ(upper.Records[0].Net, 12.50);
  EXPECT_FALSE(upper.Records[1].Side.has_value());
  // "Close" is the close price where it holds prices, and nothing where it
  // holds times.
  const struct {
    const char* Text;
    std::optional<double> Exit;
  } closes[] = {
      {"Symbol,Entry,Close,Profit\nES,4000,4010.5,50\n", 4010.5},
      {"Open,Close,Profit\n2024-03-04 09:00,2024-03-04 10:00,5\n", std::nullopt},
  };
  for (const auto& c : closes) {
    std::ostringstream said;
    const TTradeList list = ReadTradeBytes(c.Text, skCsv, kDotComma, said);
    ASSERT_EQ(list.Records.size(), 1u) << c.Text;
    EXPECT_EQ(list.Records[0].Exit, c.Exit) << c.Text;
  }
  // An account history's closing row names its product and units.
  const TTradeList history = Read(FixturePath("export_cmc_history.csv"));
  ASSERT_EQ(history.Records.size(), 5u);
  EXPECT_EQ(history.Records[1].Symbol, "Germany 40 Cash");
  EXPECT_EQ(history.Records[1].Size, 1);
  EXPECT_EQ(FormatTradeTime(*history.Records[2].Close), "2025-01-13T16:45:00");
  // A time of day without its date is no time at all.
  const TTradeList das = Read(FixturePath("export_das_trader.csv"));
  ASSERT_FALSE(das.Records.empty());
  EXPECT_FALSE(das.Records[0].Close.has_value());
}

}  // namespace
