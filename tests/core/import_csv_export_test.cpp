// CSV trade exports with a header row, and the MetaTrader 5 graph export,
// through ReadTradeList: which column is taken, how amounts are written,
// one value per trade where a trade spans several rows, and the user's own
// choice of column. Exports carry their own number format, so they read
// alike under both separator pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "import/TradeList.h"
#include "import_test_support.h"
#include "text/TradeTime.h"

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
    // "$14.50" and "($102.50)", a trailing comma on every line. Its
    // cumulative net profit moves by Profit - Commission (10.46, then
    // -96.08 = 10.46 - 102.50 - 4.04, ...), so each trade is its profit less
    // the 4.04 commission; the last cumulative figure, 1,504.91, is the sum.
    {"export_ninjatrader.csv",
     {14.50 - 4.04,   -102.50 - 4.04, 37.25 - 4.04, 250.00 - 4.04, -12.75 - 4.04, 5.00 - 4.04,
      -60.00 - 4.04,  88.50 - 4.04,   19.25 - 4.04, -3.75 - 4.04,  41.00 - 4.04,  -27.50 - 4.04,
      1250.00 - 4.04, -8.25 - 4.04,   66.00 - 4.04, 12.50 - 4.04,  -45.00 - 4.04, 3.25 - 4.04,
      71.75 - 4.04,   -19.00 - 4.04,  9.50 - 4.04},
     "21 trades from the column \"Profit\", net of commission, 2023-05-02 to 2023-05-22, long and "
     "short, ES 06-23, sum 1,504.91"},
    // "$(58.50)", "$1,025.00" in quotes.
    {"export_tradovate.csv",
     {20.00, -58.50, 112.50, -5.00, 1025.00},
     "5 trades from the column \"pnl\", 2023-05-02, all long, MNQM3, sum 1,094.00"},
    // DAS Trader's B, a long's buy: every trade long.
    {"export_das_trader.csv",
     {12.40, -35.10, 8.00, -1.25},
     "4 trades from the column \"P / L\", all long, 4 symbols, sum -15.95"},
    // DAS Trader's four side words and its "Symb": the sells (S) close the
    // AAPL longs, the covers (BC) the TSLA and SPY shorts; the buys and the
    // short sales realise nothing, so their rows hold no amount.
    {"export_das_trader_sides.csv",
     {25.00, 40.00, -10.00, -60.00},
     "4 trades from the column \"P / L\", long and short, 3 symbols, sum -5.00; 4 rows without an "
     "amount left out"},
    // Headers in capitals ("LOT SIZE", "CLOSE TIME"), times written
    // "03/18/2026, 02:58:57 PM GMT+5:30".
    {"export_gmt_offsets.csv",
     {37.00, 45.00, -47.00, -30.00},
     "4 trades from the column \"PROFIT\", 2026-03-18 to 2026-03-20, long and short, 3 symbols, "
     "sum 5.00"},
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
    // ProjectX's trades (TopstepX): PnL is before the fees and the
    // commissions beside it, both written as positive charges; by hand,
    // 26.25 - 0.74 - 0.50 = 25.01, -42.00 - 0.74 - 0.50 = -43.24,
    // 112.50 - 1.48 - 1.00 = 110.02, 0.00 - 0.74 - 0.00 = -0.74 and
    // -17.50 - 0.74 = -18.24 (no commission written).
    {"export_topstepx.csv",
     {25.01, -43.24, 110.02, -0.74, -18.24},
     "5 trades from the column \"PnL\", net of commission and fees, 2025-10-29 to 2025-10-30, long "
     "and short, 2 symbols, sum 72.81"},
    // A Spanish journal of MetaTrader trades, ';'-separated with decimal
    // points: Beneficio + Swap + Comisiones, the costs written negative (a
    // swap may be a credit): 20.00 - 0.70, -35.60 - 1.32 - 1.40,
    // 104.75 - 0.35, -12.00 + 2.15 - 7.00.
    {"export_journal_es.csv",
     {19.30, -38.32, 104.40, -16.85},
     "4 trades from the column \"Beneficio\", net of swap and commission, 2024-03-04 to "
     "2024-03-08, long and short, 3 symbols, sum 68.53"},
    // An account history whose PROFIT and LOSS hold "-" throughout: the
    // amounts of the closing rows; the deposit, the withdrawal, the openings
    // and the holding cost are no trades.
    {"export_cmc_history.csv",
     {23.00, -41.50, 7.25, 112.40, -9.80},
     "5 trades from the column \"AMOUNT (GBP)\" of the rows that close trades, 2025-01-02 to "
     "2025-01-23, 5 symbols, sum 91.35; 8 "
     "rows that close no trade left out; the column \"PROFIT\" holds no amount"},
    // An account history that closes trades in many ways: by the trader
    // (Close Bet), at a stop (Stop Loss, SL, Trailing Stop), at a target
    // (Take Profit, TP, Limit), by a liquidation, a margin call and an
    // expiry; each realises its AMOUNT. By hand: 41.00 - 150.00 + 60.00 -
    // 95.00 + 22.50 + 35.40 - 120.00 + 120.00 - 12.00 - 64.00 + 15.25 =
    // -146.85, where the two Close Bet rows alone make +56.25. The deposit,
    // the withdrawal, the eleven openings, the holding cost, the stop's
    // premium and the dividend adjustment close no trade; CASHBACK is a type
    // nothing tells, so it is left out by name.
    {"export_cmc_closes.csv",
     {41.00, -150.00, 60.00, -95.00, 22.50, 35.40, -120.00, 120.00, -12.00, -64.00, 15.25},
     "11 trades from the column \"AMOUNT (GBP)\" of the rows that close trades, 2025-06-02 to "
     "2025-06-16, 8 symbols, sum -146.85; 16 rows that close no trade and 1 row of a type not "
     "known to close trades (\"CASHBACK\") left out; the column \"PROFIT\" holds no amount"},
    // A broker's trade history saved as .csv but separated by tabs, every
    // cell with a trailing space: P&L plus SWAP (written as the account's
    // movement, so added as it stands; COMMISSION is 0.00 throughout), the
    // BALANCE rows (500.00 and 200.00) no trades. By hand: 12.40, -35.60 -
    // 1.32, 8.75 - 0.85, -21.30, 15.65 + 0.42, -4.10, 22.80 - 0.66, -64.20 -
    // 1.70, 9.90, -18.06 + 0.84, 5.20 - 0.33, -31.50; sum -103.66.
    {"export_tab_history.csv",
     {12.40, -36.92, 7.90, -21.30, 16.07, -4.10, 22.14, -65.90, 9.90, -17.22, 4.87, -31.50},
     "12 trades from the column \"P&L\", net of swap, 2024-03-04 to 2024-03-19, long and short, 4 "
     "symbols, sum -103.66; 2 rows that close no trade left out"},
    // Bybit's Closed P&L, newest first, eight decimals, a liquidation among
    // the closes: read oldest first. The sum of the values as written is
    // -98.573389, -98.57; each rounded to the cent first would make -98.55.
    {"export_bybit_closed_pnl.csv",
     {8.76643625, -4.34462500, -107.49413200, 1.71623375, 4.41677250, -1.63407450},
     "6 trades from the column \"Closed P&L\", 2024-06-10 to 2024-06-14, long and short, 4 "
     "symbols, sum -98.57; listed newest first, read oldest first"},
    // A Flex query of executions: the closing ones, not the four openings
    // nor the closed lot listed again beside its execution; the header of
    // a second account is passed over.
    {"export_ib_flex.csv",
     {232.98, -262.00, 28, -22},
     "4 trades from the column \"FifoPnlRealized\", 2025-01-15 to 2025-01-20, long and short, 4 "
     "symbols, sum -23.02; 5 rows that close no trade "
     "left out"},
    // UTF-16, tab-separated: each change of the balance is a closed trade.
    {"mt5_tester_graph.csv",
     {12.35, -32.25, 64.50, -13.35},
     "4 trades from the balance changes of the tester graph, 2023-03-03 to 2023-03-08, sum 31.25"},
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
            "21 trades from the column \"Profit\", net of commission, 2023-05-02 to 2023-05-22, "
            "long and short, ES 06-23, sum 1.504,91");
}

// Every trade of the account history, the tab-separated history and
// Bybit's Closed P&L, with what its row says, read from the fixtures by
// hand: the close time (the history's DATE, the DATETIME, Bybit's Trade
// Time), the side (BUY or SELL opened the trade; "Close Long" closed a long
// position), the size, the symbol (Bybit's Contracts beside its Qty), the
// entry and exit prices where the export names them.
TEST(ReadTradeList, GivesEachTradeOfAnExportTheDetailsItsRowWrites) {
  constexpr auto L = TTradeSide::Long;
  constexpr auto S = TTradeSide::Short;
  struct TTrade {
    const char* Close;
    std::optional<TTradeSide> Side;
    const char* Symbol;
    double Size;
    std::optional<double> Entry, Exit;
  };
  const struct {
    const char* File;
    std::vector<TTrade> Trades;
  } cases[] = {
      {"export_cmc_closes.csv",
       {{"2025-06-02T11:25:00", {}, "UK 100 Rolling Daily", 2, {}, {}},
        {"2025-06-03T12:40:00", {}, "Germany 40 Rolling Daily", 1, {}, {}},
        {"2025-06-04T15:05:00", {}, "Gold Rolling Daily", 5, {}, {}},
        {"2025-06-05T13:50:00", {}, "EUR/USD Rolling Daily", 10, {}, {}},
        {"2025-06-09T15:45:00", {}, "US 500 Rolling Daily", 3, {}, {}},
        {"2025-06-10T19:05:00", {}, "Wall Street Rolling Daily", 1, {}, {}},
        {"2025-06-11T16:40:00", {}, "US Crude Oil Rolling Daily", 10, {}, {}},
        {"2025-06-12T11:10:00", {}, "Germany 40 Rolling Daily", 2, {}, {}},
        {"2025-06-13T20:00:00", {}, "Natural Gas Jul 25", 4, {}, {}},
        {"2025-06-16T10:15:00", {}, "UK 100 Rolling Daily", 4, {}, {}},
        {"2025-06-16T15:30:00", {}, "Gold Rolling Daily", 1, {}, {}}}},
      {"export_tab_history.csv",
       {{"2024-03-04T10:15:32", L, "EURUSD", 0.10, 1.08388, 1.08512},
        {"2024-03-05T14:02:10", S, "GBPUSD", 0.20, 1.26950, 1.27128},
        {"2024-03-06T09:41:55", L, "XAUUSD", 0.01, 2117.70, 2126.45},
        {"2024-03-07T16:20:00", L, "EURUSD", 0.10, 1.09333, 1.09120},
        {"2024-03-08T11:05:47", S, "USDJPY", 0.10, 148.085, 147.850},
        {"2024-03-11T08:30:12", S, "EURUSD", 0.05, 1.09333, 1.09415},
        {"2024-03-12T13:44:03", L, "GBPUSD", 0.10, 1.27722, 1.27950},
        {"2024-03-13T15:10:29", L, "XAUUSD", 0.02, 2192.20, 2160.10},
        {"2024-03-14T10:00:00", S, "EURUSD", 0.10, 1.08969, 1.08870},
        {"2024-03-15T17:55:41", L, "USDJPY", 0.20, 149.055, 148.920},
        {"2024-03-18T09:12:18", S, "GBPUSD", 0.10, 1.27362, 1.27310},
        {"2024-03-19T12:34:56", L, "EURUSD", 0.10, 1.09030, 1.08715}}},
      {"export_bybit_closed_pnl.csv",
       {{"2024-06-10T09:15:22", L, "ETHUSDT", 0.5, 3650.25, 3671.80},
        {"2024-06-11T13:02:47", S, "BTCUSDT", 0.01, 67120.0, 67480.5},
        {"2024-06-12T03:27:10", L, "SOLUSDT", 12, 158.42, 149.87},
        {"2024-06-13T18:45:03", L, "BTCUSDT", 0.005, 66890.0, 67305.5},
        {"2024-06-14T07:09:55", S, "DOGEUSDT", 1500, 0.1432, 0.1401},
        {"2024-06-14T21:30:00", S, "ETHUSDT", 0.2, 3540.1, 3544.35}}},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadPath(FixturePath(c.File), kDotComma);
    EXPECT_EQ(list.Kind, skCsvExport) << c.File;
    ASSERT_EQ(list.Records.size(), c.Trades.size()) << c.File;
    for (std::size_t i = 0; i < c.Trades.size(); ++i) {
      const TTradeRecord& trade = list.Records[i];
      const TTrade& expected = c.Trades[i];
      ASSERT_TRUE(trade.Close.has_value()) << c.File << " trade " << i;
      EXPECT_EQ(FormatTradeTime(*trade.Close), expected.Close) << c.File << " trade " << i;
      EXPECT_EQ(trade.Side, expected.Side) << c.File << " trade " << i;
      EXPECT_EQ(trade.Symbol, expected.Symbol) << c.File << " trade " << i;
      EXPECT_EQ(trade.Size, expected.Size) << c.File << " trade " << i;
      EXPECT_EQ(trade.Entry, expected.Entry) << c.File << " trade " << i;
      EXPECT_EQ(trade.Exit, expected.Exit) << c.File << " trade " << i;
      EXPECT_EQ(trade.Net, list.Values[i]) << c.File << " trade " << i;
    }
  }
  // The tab-separated history's costs beside its P&L, as written.
  const TTradeList tabs = ReadPath(FixturePath("export_tab_history.csv"), kDotComma);
  ASSERT_EQ(tabs.Records.size(), 12u);
  EXPECT_EQ(tabs.Records[1].Gross, -35.60);
  EXPECT_EQ(tabs.Records[1].Swap, -1.32);
  EXPECT_EQ(tabs.Records[1].Commission, 0.0);
  // Bybit's Trade Time is the close time where nothing else is; beside a
  // date and time it gives way, and Contracts beside nothing else counts.
  const TTradeList flex =
      ReadCsv("TradeTime,Contracts,DateTime,Profit\n093015,2,2025-01-15 09:30:15,5\n");
  ASSERT_EQ(flex.Records.size(), 1u);
  ASSERT_TRUE(flex.Records[0].Close.has_value());
  EXPECT_EQ(FormatTradeTime(*flex.Records[0].Close), "2025-01-15T09:30:15");
  EXPECT_EQ(flex.Records[0].Size, 2);
  EXPECT_EQ(flex.Records[0].Symbol, "");
}

// An account history's rows by their type: every row that realises an
// amount on a close is a trade whatever closed it; rows that open, fund,
// withdraw, charge costs or adjust the account are not; a type that says
// neither is left out and named.
TEST(ReadTradeList, TellsAnAccountHistorysClosesByTheirType) {
  const char* const closes[] = {
      "Close",     "Close Bet",  "TRADE CLOSE", "Closed trade",  "Closing",          "Stop Loss",
      "STOP LOSS", "SL",         "Stop-out",    "Trailing Stop", "Take Profit",      "TAKE PROFIT",
      "TP",        "Limit",      "Liquidation", "Liquidated",    "Margin Call",      "Expiry",
      "Expired",   "Expiration", "Exit",        "Stopped out",   "Margin Close-Out",
  };
  for (const char* type : closes) {
    const TTradeList list =
        ReadCsv(std::string("Type,Amount,Profit\nDeposit,100,-\n") + type + ",-12.5,-\n");
    EXPECT_EQ(list.Values, List{-12.5}) << type;
  }
  const char* const noTrades[] = {
      "Deposit",
      "Funding",
      "Withdrawal",
      "Holding Cost",
      "Financing",
      "Overnight Financing",
      "Interest",
      "Dividend Adjustment",
      "Correction",
      "Rebate",
      "Transfer",
      "Open Bet",
      "TRADE OPEN",
      "Opening",
      "Commission",
      "Guaranteed Stop Premium",
      "Stop Loss Order Placed",
      "Limit Order Cancelled",
      "Credit",
      "Balance",
  };
  for (const char* type : noTrades) {
    const TTradeList list =
        ReadCsv(std::string("Type,Amount,Profit\nClose,5,-\n") + type + ",-12.5,-\nClose,-1,-\n");
    EXPECT_EQ(list.Values, (List{5, -1})) << type;
    EXPECT_EQ(list.Description,
              "2 trades from the column \"Amount\" of the rows that close trades, sum 4.00; 1 row "
              "that closes no trade left out; the column \"Profit\" holds no amount")
        << type;
  }
  const TTradeList unknown = ReadCsv(
      "Type,Amount,Profit\nClose,5,-\nKnock Out,-30,-\nKnock Out,-3,-\nBuy,-2,-\nSettle,1,-\n"
      "Trade,4,-\n\x1b[2J,9,-\n");
  EXPECT_EQ(unknown.Values, List{5});
  EXPECT_EQ(unknown.Description,
            "1 trade from the column \"Amount\" of the rows that close trades, sum 5.00; 6 rows of "
            "types not known to close trades (\"Knock Out\", \"Buy\", \"Settle\", ...) left out; "
            "the column \"Profit\" holds no amount");
  EXPECT_EQ(
      ReadCsv("Type,Amount,Profit\nClose,5,-\nKnock Out,-30,-\n").Description,
      "1 trade from the column \"Amount\" of the rows that close trades, sum 5.00; 1 row of a "
      "type not known to close trades (\"Knock Out\") left out; the column \"Profit\" holds "
      "no amount");
}

// A broker's trade history lists its deposits among its trades: a row
// whose type or symbol is BALANCE, deposit, withdrawal or credit is no
// trade, in any export; a type that merely holds such a word is one.
TEST(ReadTradeList, LeavesOutTheBalanceRowsOfATradeHistory) {
  struct {
    const char* Why;
    const char* Text;
    List Values;
  } const cases[] = {
      {"the type says BALANCE",
       "Type,Symbol,Profit\nbuy,EURUSD,5\nBALANCE,,1000\nsell,EURUSD,-2\n",
       {5, -2}},
      {"the symbol says BALANCE", "Type,Symbol,Profit\nbuy,EURUSD,5\n,BALANCE,1000\n", {5}},
      {"deposits, withdrawals and credits by name",
       "Side,Symbol,P&L\nLong,ES,5\nDeposit,,1000\nwithdrawal,,-300\nCredit,,50\nShort,ES,-1\n",
       {5, -1}},
      {"a type that holds the word",
       "Type,Symbol,Profit\nCredit Spread,SPX,12\nDebit Spread,SPX,-4\n",
       {12, -4}},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    EXPECT_EQ(list.Values, c.Values) << c.Why;
  }
}

// A tab parts the header wherever the header holds tabs between its names,
// even beside commas in the names or more spaces than tabs; cells are read
// without the blanks around them.
TEST(ReadTradeList, SeparatesByTabsWhereTheHeaderDoes) {
  const TTradeList list = ReadCsv(
      "Ticket, no. \tSymbol, name \tProfit \n7 \tEURUSD \t1,250.50 \n8 \tGBPUSD \t-3.25 \n");
  EXPECT_EQ(list.Kind, skCsvExport);
  EXPECT_EQ(list.Values, (List{1250.50, -3.25}));
  EXPECT_EQ(list.Description, "2 trades from the column \"Profit\", sum 1,247.25");
  EXPECT_EQ(ReadCsv("Date,Profit\t\n1,5\n2,-3\n").Values, (List{5, -3}))
      << "a tab after the last name parts nothing";
  EXPECT_EQ(ReadCsv("\"Notes\tmore\",Profit\n\"a\tb\",5\n").Values, List{5})
      << "a tab in quotes parts nothing";
}

// An export whose times run backwards is read oldest first, and says so;
// any other order is kept as the file lists it.
TEST(ReadTradeList, ReadsAnExportListedNewestFirstOldestFirst) {
  struct {
    const char* Why;
    const char* Text;
    List Values;
    const char* Note;  // after the sum
  } const cases[] = {
      {"newest first",
       "Date,Profit\n2024-01-03,3\n2024-01-02,2\n2024-01-01,1\n",
       {1, 2, 3},
       "; listed newest first, read oldest first"},
      {"newest first with equal times",
       "Date,Profit\n2024-01-03,3\n2024-01-03,2\n2024-01-01,1\n",
       {1, 2, 3},
       "; listed newest first, read oldest first"},
      {"oldest first", "Date,Profit\n2024-01-01,1\n2024-01-02,2\n2024-01-03,3\n", {1, 2, 3}, ""},
      {"neither", "Date,Profit\n2024-01-02,1\n2024-01-01,2\n2024-01-03,3\n", {1, 2, 3}, ""},
      {"one time throughout", "Date,Profit\n2024-01-01,1\n2024-01-01,2\n", {1, 2}, ""},
      {"too few times", "Date,Profit\n2024-01-03,1\n,2\n2024-01-01,3\n,4\n", {1, 2, 3, 4}, ""},
      {"no times", "Symbol,Profit\nA,1\nB,2\n", {1, 2}, ""},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    EXPECT_EQ(list.Values, c.Values) << c.Why;
    const std::size_t sum = list.Description.find(", sum ");
    ASSERT_NE(sum, std::string::npos) << c.Why;
    const std::size_t note = list.Description.find(';', sum);
    EXPECT_EQ(note == std::string::npos ? "" : list.Description.substr(note), c.Note) << c.Why;
  }
  // The details turn with the values.
  const TTradeList turned = ReadCsv("Date,Symbol,Profit\n2024-01-03,C,3\n2024-01-01,A,1\n");
  ASSERT_EQ(turned.Records.size(), 2u);
  EXPECT_EQ(turned.Records[0].Symbol, "A");
  EXPECT_EQ(turned.Records[0].Net, 1);
  EXPECT_EQ(turned.Records[1].Symbol, "C");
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
      // Plain amounts are read the short way: each must still be the
      // nearest double, as the compiler reads the same digits.
      {"-$0.1", -0.1},
      {"4125.25", 4125.25},
      {"0.30000000000000004", 0.30000000000000004},
      {"9007199254740993", 9007199254740993.0},
      {"123456789.123456789", 123456789.123456789},
      {"-0.000000000000000000000001", -1e-24},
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

// Costs beside a profit column: taken off where the column is gross by
// name, beside a swap column, or where the balance shows it; each column's
// costs by the sign they are written with, or as the balance shows them.
TEST(ReadTradeList, TakesCostsOffAProfitBeforeCosts) {
  struct {
    const char* Why;
    const char* Text;
    List Values;
    const char* Description;
  } const cases[] = {
      {"gross by name, fees written as charges",
       "Date,Gross P&L,Fees\n1,10.00,1.25\n2,-4.00,1.25\n",
       {8.75, -5.25},
       "2 trades from the column \"Gross P&L\", net of fees, sum 3.50"},
      {"ProjectX's trades without commissions",
       "Id,ContractName,EnteredAt,ExitedAt,Fees,PnL,Size,Type\n"
       "1,MESZ5,2025-10-29T14:30:01+00:00,2025-10-29T14:34:55+00:00,0.74,26.25,1,Long\n",
       {25.51},
       "1 trade from the column \"PnL\", net of fees, 2025-10-29, all long, MESZ5, sum 25.51"},
      {"the balance rises by the profit less the commission",
       "Profit,Commission,Balance\n10.00,1.00,1009.00\n-5.00,1.00,1003.00\n7.50,1.00,1009.50\n",
       {9.00, -6.00, 6.50},
       "3 trades from the column \"Profit\", net of commission, sum 9.50"},
      {"newest first, the swap written as the account's movement",
       "Profit,Swap,Balance\n7.50,-0.20,1012.20\n-5.00,-0.10,1004.90\n10.00,0.00,1010.00\n",
       {7.30, -5.10, 10.00},
       "3 trades from the column \"Profit\", net of swap, sum 12.20"},
      {"positive commissions that the balance shows to be rebates",
       "Profit,Commission,Balance\n10.00,0.50,1010.50\n-5.00,0.50,1006.00\n",
       {10.50, -4.50},
       "2 trades from the column \"Profit\", net of commission, sum 6.00"},
      {"a swap column beside a profit that the balance shows to be net",
       "Profit,Swap,Balance\n10.00,-0.50,1010.00\n-5.00,-0.50,1005.00\n",
       {10.00, -5.00},
       "2 trades from the column \"Profit\", sum 5.00"},
      {"a net column beside the costs",
       "Gross P&L,Fees,Net P&L\n10.00,1.00,9.00\n",
       {9.00},
       "1 trade from the column \"Net P&L\", sum 9.00"},
      {"a plain profit beside a commission, which nothing in the file explains",
       "Profit,Commission\n10.00,1.00\n",
       {10.00},
       "1 trade from the column \"Profit\", sum 10.00"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    EXPECT_EQ(list.Values, c.Values) << c.Why;
    EXPECT_EQ(list.Description, c.Description) << c.Why;
  }
}

// Headers as MetaTrader's translations write them, in any letter case: the
// profit column is found, and beside a swap column each cost is taken off.
TEST(ReadTradeList, ReadsHeadersInTheTradersLanguages) {
  struct {
    const char* Profit;
    const char* Cost;
    const char* Swap;
    const char* NetOf;
  } const cases[] = {
      {"Beneficio", "Comisiones", "Swap", "swap and commission"},
      {"Lucro", "Comiss\xC3\xA3o", "Swap", "swap and commission"},
      {"Gewinn", "Provision", "Swap", "swap and commission"},
      {"GEWINN", "Geb\xC3\xBChren", "Swap", "swap and fees"},
      {"B\xC3\x89N\xC3\x89\x46ICE", "Commission", "Swap", "swap and commission"},  // BÉNÉFICE
      {"Profitto", "Commissione", "Swap", "swap and commission"},
      {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x91\xD0\xAB\xD0\x9B\xD0\xAC",          // ПРИБЫЛЬ
       "\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xB8\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F",  // Комиссия
       "\xD0\xA1\xD0\xB2\xD0\xBE\xD0\xBF", "swap and commission"},          // Своп
      {"Zysk", "PROWIZJA", "Swap", "swap and commission"},
      {"K\xC3\xA2r", "Komisyon", "Swap", "swap and commission"},  // Kâr
      {"Kar", "Komisyon", "Swap", "swap and commission"},
      {"\xE7\x9B\x88\xE5\x88\xA9", "\xE6\x89\x8B\xE7\xBB\xAD\xE8\xB4\xB9",  // 盈利, 手续费
       "\xE5\xBA\x93\xE5\xAD\x98\xE8\xB4\xB9", "swap and commission"},      // 库存费
      {"\xE5\x88\xA9\xE6\xB6\xA6", "\xE6\x89\x8B\xE7\xBB\xAD\xE8\xB4\xB9",  // 利润
       "\xE5\xBA\x93\xE5\xAD\x98\xE8\xB4\xB9", "swap and commission"},
      {"\xE6\x90\x8D\xE7\x9B\x8A", "\xE6\x89\x8B\xE6\x95\xB0\xE6\x96\x99",  // 損益, 手数料
       "\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\x83\xE3\x83\x97", "swap and commission"},  // スワップ
  };
  for (const auto& c : cases) {
    const std::string text = std::string("Ticket,") + c.Profit + "," + c.Cost + "," + c.Swap +
                             "\n1,10.00,-0.50,0.00\n2,-5.00,-0.50,-0.10\n";
    const TTradeList list = ReadCsv(text);
    // By hand: 10.00 - 0.50 and -5.00 - 0.50 - 0.10.
    EXPECT_EQ(list.Values, (List{9.50, -5.60})) << c.Profit;
    EXPECT_EQ(list.Description, std::string("2 trades from the column \"") + c.Profit +
                                    "\", net of " + c.NetOf + ", sum 3.90")
        << c.Profit;
  }
}

// A ';'-separated file may write its decimals with points: where the
// results alone leave the separator open ("1.250"), the other amounts tell.
TEST(ReadTradeList, TakesTheDecimalSeparatorFromTheFilesAmounts) {
  EXPECT_EQ(ReadCsv("Fecha;Beneficio;Comisiones\n1;1.250;-0.70\n2;2.500;-0.70\n").Values,
            (List{1.25, 2.5}));
  EXPECT_EQ(ReadCsv("Fecha;Beneficio;Comisiones\n1;1.250;-0,70\n2;2.500;-0,70\n").Values,
            (List{1250, 2500}));
  EXPECT_EQ(ReadCsv("Ticket;Precio;Beneficio\n1;1.08512;12.50\n2;1.08612;-3\n").Values,
            (List{12.50, -3}));
}

// A results column without a single amount gives way to the next one that
// has amounts; an "Amount" is a result only in an account history, on the
// rows whose type closes a trade.
TEST(ReadTradeList, PassesOverAResultsColumnWithoutAmounts) {
  const TTradeList next = ReadCsv("Date,Net P&L,Profit\n1,-,5\n2,,-3\n");
  EXPECT_EQ(next.Values, (List{5, -3}));
  EXPECT_EQ(next.Description,
            "2 trades from the column \"Profit\", sum 2.00; the column \"Net P&L\" holds no "
            "amount");
  EXPECT_TRUE(ReadCsv("Date,Net P&L,Profit\n1,-,5\n", "net p&l").Values.empty())
      << "the column the user names is the one read";
  const TTradeList history =
      ReadCsv("Type,Amount,Profit\nDeposit,100,-\nTrade Close,12.5,-\nClosed trade,-2,-\n");
  EXPECT_EQ(history.Values, (List{12.5, -2}));
  EXPECT_EQ(ReadCsv("Date,Amount\n1,5\n2,6\n").Problem.rfind("No column of trade results", 0), 0u)
      << "without a type, an amount is no trade result";
}

// Without the open/close indicator, a Flex query's opening executions are
// the ones that realize nothing.
TEST(ReadTradeList, ReadsTheClosingExecutionsOfAFlexQuery) {
  const TTradeList list =
      ReadCsv("Symbol,FifoPnlRealized,IBCommission\nAAPL,0,-1\nAAPL,12.5,-1\nAAPL,-3,-1\n");
  EXPECT_EQ(list.Values, (List{12.5, -3}));
  EXPECT_EQ(
      list.Description,
      "2 trades from the column \"FifoPnlRealized\", AAPL, sum 9.50; 1 row that closes no trade "
      "left out");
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

  // A column the user names is read as it is written, costs or not.
  const TTradeList pnl = ReadPath(FixturePath("export_topstepx.csv"), kDotComma, "pnl");
  EXPECT_EQ(pnl.Values, (List{26.25, -42.00, 112.50, 0.00, -17.50}));
  EXPECT_EQ(pnl.Description,
            "5 trades from the column \"PnL\", 2025-10-29 to 2025-10-30, long and short, 2 "
            "symbols, sum 79.25");

  EXPECT_EQ(ReadCsv("Fecha,B\xC3\x89N\xC3\x89\x46ICE\n1,5\n", "b\xC3\xA9n\xC3\xA9\x66ice").Values,
            List{5})
      << "a name in capitals with accents, asked for in small letters";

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

// The details of each trade, worked out from the fixtures' rows by hand:
// the side from the side words, the symbol, the size, and the times as the
// file's clock writes them with the offset kept beside them.
TEST(ReadTradeList, GivesEachTradeTheDetailsItsRowWrites) {
  constexpr auto kLong = TTradeSide::Long;
  constexpr auto kShort = TTradeSide::Short;
  struct TTrade {
    std::optional<TTradeSide> Side;
    const char* Symbol;
    std::optional<double> Size;
    const char* Open;  // as FormatTradeTime writes it; "" for none
    const char* Close;
  };
  const struct {
    const char* File;
    std::vector<TTrade> Trades;
  } cases[] = {
      // S sells the AAPL long, BC buys back the TSLA and SPY shorts.
      {"export_das_trader_sides.csv",
       {{kLong, "AAPL", 100, "", ""},
        {kShort, "TSLA", 50, "", ""},
        {kShort, "SPY", 20, "", ""},
        {kLong, "AAPL", 200, "", ""}}},
      {"export_das_trader.csv",
       {{kLong, "AAPL", 100, "", ""},
        {kLong, "TSLA", 100, "", ""},
        {kLong, "AMD", 100, "", ""},
        {kLong, "NVDA", 100, "", ""}}},
      // 02:58:57 PM is 14:58:57, 12:00:00 AM midnight; GMT+5:30 is +05:30.
      {"export_gmt_offsets.csv",
       {{kLong, "XAUUSD", 0.10, "2026-03-18T09:15:02+05:30", "2026-03-18T14:58:57+05:30"},
        {kShort, "EURUSD", 1.00, "2026-03-18T15:05:11+05:30", "2026-03-18T15:47:30+05:30"},
        {kShort, "XAUUSD", 0.20, "2026-03-19T11:59:59+05:30", "2026-03-19T12:20:40+05:30"},
        {kLong, "GBPUSD", 0.50, "2026-03-19T00:00:00+05:30", "2026-03-20T01:10:00+05:30"}}},
  };
  auto shown = [](const std::optional<TTradeTime>& time) {
    return time ? FormatTradeTime(*time) : std::string();
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadPath(FixturePath(c.File), kDotComma);
    ASSERT_EQ(list.Records.size(), c.Trades.size()) << c.File;
    for (std::size_t i = 0; i < c.Trades.size(); ++i) {
      const TTradeRecord& read = list.Records[i];
      const TTrade& expected = c.Trades[i];
      EXPECT_EQ(read.Side, expected.Side) << c.File << ", trade " << i + 1;
      EXPECT_EQ(read.Symbol, expected.Symbol) << c.File << ", trade " << i + 1;
      EXPECT_EQ(read.Size, expected.Size) << c.File << ", trade " << i + 1;
      EXPECT_EQ(shown(read.Open), expected.Open) << c.File << ", trade " << i + 1;
      EXPECT_EQ(shown(read.Close), expected.Close) << c.File << ", trade " << i + 1;
    }
  }
  // Seconds of the file's clock, not moved to UTC: 2026-03-18 14:58:57 is
  // 1773845937 (GNU date -u), whatever the offset.
  const TTradeList offsets = ReadPath(FixturePath("export_gmt_offsets.csv"), kDotComma);
  ASSERT_FALSE(offsets.Records.empty());
  ASSERT_TRUE(offsets.Records[0].Close.has_value());
  EXPECT_EQ(offsets.Records[0].Close->Seconds, 1773845937);
  EXPECT_EQ(offsets.Records[0].Close->OffsetMinutes, 330);
}

// A side column reads DAS Trader's way only when all its words are the
// short-sale marks; elsewhere a buy or a sell on a closing row says nothing.
TEST(ReadTradeList, ReadsTheShortSaleMarksOnlyInAColumnOfThem) {
  const struct {
    const char* Text;
    std::vector<std::optional<TTradeSide>> Sides;
  } cases[] = {
      {"Symb,Side,P/L\nA,ss,1\nA,bc,2\nB,s,3\n",
       {TTradeSide::Short, TTradeSide::Short, TTradeSide::Long}},
      {"Symb,Side,P/L\nA,B,1\nA, SS ,2\n", {TTradeSide::Long, TTradeSide::Short}},
      {"Symb,Side,P/L\nA,Buy,1\nA,SS,2\n", {std::nullopt, std::nullopt}},
      {"Symb,Side,P/L\nA,Sell,1\nA,Buy,2\n", {std::nullopt, std::nullopt}},
      {"Symb,Side,P/L\nA,Long,1\nA,Short,2\n", {TTradeSide::Long, TTradeSide::Short}},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    ASSERT_EQ(list.Records.size(), c.Sides.size()) << c.Text;
    for (std::size_t i = 0; i < c.Sides.size(); ++i)
      EXPECT_EQ(list.Records[i].Side, c.Sides[i]) << c.Text << ", trade " << i + 1;
    EXPECT_EQ(list.Records[0].Symbol, "A") << c.Text;
  }
}

// Times the file writes but that cannot be read leave their trades without a
// time; the description says how many trades that is (once a trade, whether
// its open, its close or both are unreadable), and a cell that writes no
// time ("-", "open") is no such trade.
TEST(ReadTradeList, SaysHowManyTradesTimesCouldNotBeRead) {
  const struct {
    const char* Why;
    const char* Text;
    const char* Description;
  } cases[] = {
      {"every time read: the description as it always was",
       "Close Time,Profit\n2024-01-05 13:45:10 UTC,5\n2024-01-05 24:00 EST,-2\n",
       "2 trades from the column \"Profit\", 2024-01-05 to 2024-01-06, sum 3.00"},
      {"a zone that names no offset",
       "Close Time,Profit\n2024-01-05 13:45 XYZ,5\n2024-01-06 10:00,3\n",
       "2 trades from the column \"Profit\", 2024-01-06, sum 8.00; the time of 1 trade could not "
       "be read"},
      {"an open and a close of one trade count once, and another's open once",
       "Open Time,Close Time,Profit\n2024-02-30 09:00,2024-13-01 10:00,5\n"
       "2024-01-05 25:00,2024-01-05 13:00,3\n2024-01-05 09:00,2024-01-05 14:00,1\n",
       "3 trades from the column \"Profit\", 2024-01-05, sum 9.00; the times of 2 trades could not "
       "be read"},
      {"dates that need both orders of day and month: the whole column",
       "Date,Profit\n13/05/2024,1\n05/13/2024,2\n",
       "2 trades from the column \"Profit\", sum 3.00; the times of 2 trades could not be read"},
      {"seconds since 1970 are no time the readers know", "Close Time,Profit\n1704462310,1\n",
       "1 trade from the column \"Profit\", sum 1.00; the time of 1 trade could not be read"},
      {"a time of day without its date", "Close Time,Profit\n13:45:10,1\n",
       "1 trade from the column \"Profit\", sum 1.00; the time of 1 trade could not be read"},
      {"cells that write no time, and row numbers in a Date column",
       "Date,Close Time,Profit\n1,-,1\n2,open,2\n3,,3\n",
       "3 trades from the column \"Profit\", sum 6.00"},
      {"a row without an amount is no trade, whatever its time",
       "Close Time,Profit\n2024-02-30 10:00,\n2024-01-05 10:00,1\n",
       "1 trade from the column \"Profit\", 2024-01-05, sum 1.00; 1 row without an amount left "
       "out"},
      {"the tester graph's point where the balance changed",
       "<DATE>\t<BALANCE>\n2023.03.01 00:00\t10000.00\n2023.02.30 10:00\t10012.35\n"
       "2023.03.02 10:00\t10002.35\n",
       "2 trades from the balance changes of the tester graph, 2023-03-02, sum 2.35; the time of 1 "
       "trade could not be read"},
      {"after what was left out", "Close Time,Profit\n2024-02-30 10:00,1\n2024-01-05 10:00,n/a\n",
       "1 trade from the column \"Profit\", sum 1.00; 1 amount that is not a number left out; the "
       "time of 1 trade could not be read"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadCsv(c.Text);
    EXPECT_EQ(list.Description, c.Description) << c.Why;
  }
}

}  // namespace
}  // namespace orvel
