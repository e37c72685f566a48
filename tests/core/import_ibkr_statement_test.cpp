// Interactive Brokers Activity Statements: one trade per closing execution
// of the Trades section, its Realized P/L as IBKR wrote it; nothing from the
// statement's other sections, from its subtotals, totals and closed lots,
// nor from the executions that open a position.

#include <gtest/gtest.h>

#include <numeric>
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

using List = std::vector<double>;

// The bytes go in marked skCsv, yet the tests below expect skIbkrStatement or skCsvExport back, so
// the reader settles the final kind from the content. The region is fixed to kDotComma, which is
// why the sums expected of this helper read "-250.65" with a point.
TTradeList ReadStatementText(const std::string& csv) {
  // ReadTradeBytes needs a stream to write to, but its text is dropped here. A test that cares
  // about diagnostics has to call the reader with a stream of its own, as the two fixture tests
  // below do.
  std::ostringstream diagnostics;
  return ReadTradeBytes(csv, skCsv, kDotComma, diagnostics);
}

TEST(ReadTradeList, ReadsTheClosingExecutionsOfAnActivityStatement) {
  // The loop holds pointers rather than copies, because the description check below tells the two
  // regions apart by address.
  for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    std::ostringstream diagnostics;
    const TTradeList list =
        ReadTradeList(FixturePath("ibkr_activity_statement.csv"), *regional, diagnostics);
    // Stocks: two sells closing one long of AAPL in parts (the first "C;P"),
    // a buy closing a short of MSFT, "1,234.5" for TSLA; options: a close,
    // and an expiry ("C;Ep"). Forex has no Realized P/L and no code C.
    EXPECT_EQ(list.Values, (List{193.35, -87.43, 379.5, 1234.5, -332.61, -200.65}));
    // The reader is given no kind here, so this one comes from the file itself.
    EXPECT_EQ(list.Kind, skIbkrStatement);
    // The statement's own "Trades,Total,,All" line reads 1186.66.
    EXPECT_NEAR(std::accumulate(list.Values.begin(), list.Values.end(), 0.0), 1186.66, 1e-9);
    // Values must be the same under both regions, since the statement's numbers are written with a
    // decimal point either way. The region shows only in how the sum is printed: 1,186.66 under
    // kDotComma, 1.186,66 under kCommaDot.
    EXPECT_EQ(list.Description,
              regional == &kDotComma
                  ? "6 trades from the Trades section, net of commission, "
                    "2026-01-07 to 2026-01-28, long and short, 5 symbols, sum 1,186.66"
                  : "6 trades from the Trades section, net of commission, "
                    "2026-01-07 to 2026-01-28, long and short, 5 symbols, sum 1.186,66");
    EXPECT_EQ(diagnostics.str(), "");
  }
}

// Matches chosen trades to the execution that opened their lot. Trades 0 and 1 share one opening,
// 100 bought at 190.25, and must both report its time and price while their sizes are the 60 and
// 40 each sale closed.
TEST(ReadTradeList, TakesAnActivityStatementsTimesSidesAndSizesFromItsExecutions) {
  std::ostringstream diagnostics;
  const TTradeList list =
      ReadTradeList(FixturePath("ibkr_activity_statement.csv"), kDotComma, diagnostics);
  struct {
    // Zero-based index into both Records and Values; the failure messages add 1 to it. Trades 3
    // and 4 have no row here.
    std::size_t Trade;
    const char* Open;  // the opening execution of the lot it closed
    const char* Close;
    // The side of the position, not of the closing execution: the AAPL sales close a Long, and the
    // MSFT purchase closes a Short.
    TTradeSide Side;
    // A size carries no sign, so the short of MSFT is 50 and not -50.
    double Size;
    double Entry;
    const char* Symbol;
  } const cases[] = {
      {0, "2026-01-05T10:31:20", "2026-01-07T14:02:11", TTradeSide::Long, 60, 190.25, "AAPL"},
      {1, "2026-01-05T10:31:20", "2026-01-09T15:45:00", TTradeSide::Long, 40, 190.25, "AAPL"},
      {2, "2026-01-12T09:45:03", "2026-01-20T11:15:42", TTradeSide::Short, 50, 410, "MSFT"},
      {5, "2026-01-06T11:11:11", "2026-01-16T16:20:00", TTradeSide::Long, 1, 2,
       "QQQ 16JAN26 500 P"},
  };
  // Must be an ASSERT: the rows index up to trade 5, and with fewer than six records the loop
  // would read past the end of the vector.
  ASSERT_EQ(list.Records.size(), 6u);
  for (const auto& c : cases) {
    const TTradeRecord& trade = list.Records[c.Trade];
    // Stops the test before the lines below dereference a time that was not read.
    ASSERT_TRUE(trade.Open && trade.Close) << "trade " << c.Trade + 1;
    EXPECT_EQ(FormatTradeTime(*trade.Open), c.Open) << "trade " << c.Trade + 1;
    EXPECT_EQ(FormatTradeTime(*trade.Close), c.Close) << "trade " << c.Trade + 1;
    EXPECT_EQ(trade.Side, c.Side) << "trade " << c.Trade + 1;
    EXPECT_EQ(trade.Size, c.Size) << "trade " << c.Trade + 1;
    EXPECT_EQ(trade.Entry, c.Entry) << "trade " << c.Trade + 1;
    EXPECT_EQ(trade.Symbol, c.Symbol) << "trade " << c.Trade + 1;
    // Records and Values run in parallel, so the record at an index must carry the very number
    // listed at that index.
    EXPECT_EQ(trade.Net, list.Values[c.Trade]);
    EXPECT_FALSE(trade.Commission) << "the file gives the commission of one execution only";
  }
}

// A statement's first lines, then `trades` (the Trades section's lines).
std::string Statement(const std::string& trades) {
  // The text of `trades` is appended as it stands, right after a line end. The caller therefore
  // supplies the section's own Header line and ends each line with a newline; a test below also
  // passes another section here to get a statement without Trades.
  return "Statement,Header,Field Name,Field Value\n"
         "Statement,Data,Title,Activity Statement\n"
         "Account Information,Header,Field Name,Field Value\n"
         "Account Information,Data,Base Currency,USD\n" +
         trades;
}

// Sixteen fields, and the Data lines used with it must keep the same count: Realized P/L is the
// 14th and Code the 16th. Date and time are quoted in those lines because the comma between them
// would otherwise shift the later fields by one.
const std::string kHeader =
    "Trades,Header,DataDiscriminator,Asset Category,Currency,Symbol,Date/Time,Quantity,T. Price,"
    "C. Price,Proceeds,Comm/Fee,Basis,Realized P/L,MTM P/L,Code\n";

// Each case mixes lines that count with lines that must not, so a wrong choice changes the sum. In
// the first, 5.25 stays while 7 (Ca) and 9 (O) go, giving 5.25 and not 21.25. In the Trade line
// case the same result of 2 stands on four lines, and counting more than the first would give up
// to 8.
TEST(ReadTradeList, CountsOnlyTheClosingExecutionsOfAnActivityStatement) {
  struct {
    const char* Why;
    std::string Text;
    // The expected results in the order of their lines. A trade whose time cannot be read keeps
    // its place and value here; only the description mentions it.
    List Values;
    // Compared as a whole, so it also pins the date range, the side, the symbols and the notes
    // after the semicolon. "All long" fits the quantity of -1 on the closing lines: a sale closes
    // a long.
    const char* Description;
  } const cases[] = {
      {"codes are separated by semicolons; Ca is no C, O is an opening",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,5.25,0,"
                 "A;C\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,7,0,Ca\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",1,1,1,1,-1,0,9,0,O\n"),
       {5.25},
       "1 trade from the Trades section, net of commission, 2026-01-05, all long, A, sum 5.25"},
      {"an expiry and a liquidation close a position without a C; with an O, an assignment "
       "opens one",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,-200.65,0,"
                 "Ep\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-06, 10:00:00\",-1,1,1,1,-1,0,-50,0,L\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-07, 10:00:00\",1,1,1,1,-1,0,0,0,A;O\n"),
       {-200.65, -50},
       "2 trades from the Trades section, net of commission, 2026-01-05 to 2026-01-06, all long, "
       "A, sum -250.65"},
      {"a statement without DataDiscriminator counts every Data line",
       Statement("Trades,Header,Asset Category,Symbol,Date/Time,Quantity,Realized P/L,Code\n"
                 "Trades,Data,Stocks,A,\"2026-01-05, 10:00:00\",-1,-3.5,C\n"
                 "Trades,Data,Stocks,A,\"2026-01-05, 10:00:00\",1,0,O\n"
                 "Trades,SubTotal,Stocks,A,,0,-3.5,\n"),
       {-3.5},
       "1 trade from the Trades section, net of commission, 2026-01-05, all long, A, sum -3.50"},
      {"Trade lines count as Order lines do; ClosedLot lines never",
       Statement(kHeader +
                 "Trades,Data,Trade,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,2,0,C\n"
                 "Trades,Data,ClosedLot,Stocks,USD,A,2026-01-02,1,1,,,,0,2,,\n"
                 "Trades,Data,Execution,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,2,0,C\n"
                 "Trades,Total,,Stocks,USD,,,,,,,,,2,,\n"),
       {2},
       "1 trade from the Trades section, net of commission, 2026-01-05, all long, A, sum 2.00"},
      {"results in two currencies are said to be added as they stand",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,10,0,C\n"
                 "Trades,Data,Order,Stocks,EUR,B,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,-4,0,C\n"),
       {10, -4},
       "2 trades from the Trades section, net of commission, 2026-01-05, all long, 2 symbols, sum "
       "6.00; results in EUR and USD "
       "added as they stand"},
      {"a closing execution without a readable result is left out and counted",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,--,0,C\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,1,0,C\n"),
       {1},
       "1 trade from the Trades section, net of commission, 2026-01-05, all long, A, sum 1.00; 1 "
       "closing execution "
       "without a readable Realized P/L left out"},
      {"a close and a closed lot whose times cannot be read: once a trade",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-02-30, 10:00:00\",-1,1,1,1,-1,0,1,0,C\n"
                 "Trades,Data,ClosedLot,Stocks,USD,A,2026-13-02,1,1,,,,0,1,,\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,2,0,C\n"
                 "Trades,Data,ClosedLot,Stocks,USD,A,2026-13-02,1,1,,,,0,2,,\n"
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",-1,1,1,1,-1,0,3,0,C\n"
                 "Trades,Data,ClosedLot,Stocks,USD,A,2026-01-02,1,1,,,,0,3,,\n"),
       {1, 2, 3},
       "3 trades from the Trades section, net of commission, 2026-01-05, all long, A, sum 6.00; "
       "the "
       "times of 2 trades could not be read"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadStatementText(c.Text);
    EXPECT_EQ(list.Values, c.Values) << c.Why;
    EXPECT_EQ(list.Kind, skIbkrStatement) << c.Why;
    EXPECT_EQ(list.Description, c.Description) << c.Why;
  }
}

// Two kinds of empty statement must be told apart: one without the section, and one whose section
// has nothing but an opening. A new wording has to be changed in both the problem and the
// description.
TEST(ReadTradeList, SaysWhyAnActivityStatementHoldsNoTrade) {
  struct {
    const char* Why;
    std::string Text;
    const char* Problem;
    const char* Description;
  } const cases[] = {
      {"no Trades section",
       Statement("Net Asset Value,Header,Asset Class,Current Total\n"
                 "Net Asset Value,Data,Cash,100\n"),
       "This Interactive Brokers Activity Statement has no Trades section, so it has no trades "
       "to simulate. Choose a period in which positions were closed.",
       "No trades from the Trades section: the statement has no Trades section"},
      {"openings only",
       Statement(kHeader +
                 "Trades,Data,Order,Stocks,USD,A,\"2026-01-05, 10:00:00\",1,1,1,-1,-1,1,0,0,O\n"),
       "This Interactive Brokers Activity Statement holds no closing execution (code C) in its "
       "Trades section, so it has no trades to simulate.",
       "No trades from the Trades section: the Trades section holds no closing execution"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadStatementText(c.Text);
    EXPECT_TRUE(list.Values.empty()) << c.Why;
    EXPECT_EQ(list.Problem, c.Problem) << c.Why;
    // With a problem set, the message shown for the list must be that problem word for word.
    EXPECT_EQ(TradeListMessage(list), c.Problem) << c.Why;
    EXPECT_EQ(list.Description, c.Description) << c.Why;
  }
}

// The word "Header" in the second field is not enough to make a file a statement. Here the first
// field is "Id" and the later lines carry a, b and c where a statement has Data, so the results
// must come from the Profit column.
TEST(ReadTradeList, LeavesCsvFilesThatMerelyNameAHeaderToTheOtherReaders) {
  // "Header" in the second field of the first line only: an export whose
  // second column is called so.
  const TTradeList list = ReadStatementText("Id,Header,Profit\n1,a,2.5\n2,b,-1\n3,c,4\n");
  // The helper and its skCsv mark are the same as for the statements above; only the content leads
  // to another kind.
  EXPECT_EQ(list.Kind, skCsvExport);
  EXPECT_EQ(list.Values, (List{2.5, -1, 4}));
}

}  // namespace
}  // namespace orvel
