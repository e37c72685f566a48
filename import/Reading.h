#pragma once
// The readers of the table of readers (import/Readers.h): what each is
// given, what it returns, and what they share. Internal to the import
// folder.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SimTypes.h"
#include "import/Import.h"
#include "import/Readers.h"
#include "import/TradeList.h"
#include "import/readers/HtmlTables.h"
#include "text/Regional.h"

namespace orvel {

// What every reader is given: a file's text and the user's choices.
struct TReaderInput {
  TReaderInput(std::string_view text, const TRegionalSettings& regional,
               const TReadOptions& options, std::ostream& diagnostics)
      : Text(text), Regional(regional), Options(options), Diagnostics(diagnostics) {}

  std::string_view Text;  // UTF-8, whatever the file's encoding was
  const TRegionalSettings& Regional;
  const TReadOptions& Options;
  std::ostream& Diagnostics;  // where the "Profit" column reader writes its line

  // The rows of the text's HTML tables, split on first use and then kept for
  // the next reader.
  const std::vector<THtmlRow>& Rows() const;

 private:
  mutable std::optional<std::vector<THtmlRow>> rows_;
};

// What one reader took from a file, and in what words to say so.
struct TReading {
  bool Recognized = false;       // the reader takes the text (values or the reason for none)
  TSourceKind Kind = skUnknown;  // the kind the reader names; skUnknown keeps the file's
  TDoubleDynArray Values;
  std::string Unit = "trades";     // what a value is: "trades" or "values"
  std::string Source;              // "from the Deals table"
  std::vector<std::string> NetOf;  // costs included in each value: "swap", "commission"
  std::string Note;                // what was left out, e.g. "2 open trades left out"
  // Why nothing (or too little) was read, in a few words for the one-line
  // description: "line 57 is not a number".
  std::string Reason;
  // The message both programs show instead of the short-list message, when
  // that one would mislead: the file is long enough, but unreadable.
  std::string Problem;
  std::size_t Entries = 0;     // lines or pieces of a plain list, read or not
  bool ColumnMissing = false;  // the column the user named is not in the file
  std::optional<TRegionalSettings> SeparatorsWayOut;  // as TTradeList's
  // What the file says of each value's trade, in the order of Values; empty
  // when the reader keeps the results alone.
  TTradeRecords Records;
  // The trades whose open or close time the file writes in a way that could
  // not be read (TimeUnread): they have no time, so the time figures and
  // the filters by time pass them over, and the description says how many.
  std::size_t UnreadTimes = 0;
  std::vector<std::string> Strategies;  // as TTradeList's
};

// ---- Shared helpers ----

// "2023.04.03 08:15:00", "2023.04.03 08:15" or "2023.04.03": MetaTrader's
// date and time.
bool IsMetaTraderTime(std::string_view text);
// One or more ASCII digits and nothing else.
bool IsWholeNumber(std::string_view text);
// A MetaTrader amount: "." as decimal point whatever the region, and spaces
// or commas grouping thousands ("1 344.00", "3 000 000", "1,250.00").
bool ParseReportAmount(std::string_view text, double& value);
// The same, none where the text holds no amount.
std::optional<double> ReportAmountIn(std::string_view text);

// Whether a cell where a file writes a trade's time holds a time that was
// not read (`read` is none): a text with two numbers or more ("2024-13-05",
// "13:45" without its date, "45296.5") or a number of eight digits or more ("20240105",
// seconds or milliseconds since 1970). A cell without ("", "-", "n/a",
// "open", a row's number "12") writes no time, which is no fault of the
// reading.
bool TimeUnread(std::string_view text, const std::optional<TTradeTime>& read);

// The number of digits after the last "." of an amount (0 without one).
int AmountDecimals(std::string_view text);
// A sum of amounts written with at most `decimals` decimals, freed of the
// binary noise of the addition (-110.52 + -0.35 is -110.87, not
// -110.86999999999999). A value farther from such a decimal, as a share of
// a cost split between partial closes is, stays as it is.
double SnapToDecimals(double value, int decimals);

// The role of a report column, from its header text in any of the
// languages the MetaTrader terminals write (a table of their labels).
enum class TColumnRole {
  Unknown,
  Time,
  Ticket,
  Deal,
  Symbol,
  Type,
  Direction,
  Volume,
  Price,
  Order,
  Position,
  Cost,
  Commission,
  Fee,
  Taxes,
  Swap,
  Profit,
  Balance,
  Comment,
};
// Letter case (ASCII and Cyrillic), a menu accelerator "&", a trailing ":"
// and surrounding blanks are ignored.
TColumnRole ColumnRoleOf(std::string_view header);

// The English word for a deal's Type or Direction cell in a MetaTrader 5
// report, in any letter case and in the terminals' languages: "buy",
// "sell", "in", "out", "in/out" or "out by"; empty for any other text.
std::string_view DealWord(std::string_view text);

// "a", "a and b", "a, b and c".
std::string JoinWords(const std::vector<std::string>& words);
// "1 trade", "3 trades": the count and the word for it.
std::string Plural(std::size_t count, const std::string& one, const std::string& many);

// ---- Readers ----
// Each takes a TReaderInput; the table of readers (import/Readers.cpp)
// says which files each reads and in what order.

// MetaTrader 5 Strategy Tester and Trade History reports: one trade per
// closing deal of the Deals table.
TReading ReadMetaTrader5Report(const TReaderInput& input);
// MetaTrader 4 account statements: the closed trades, net of their costs.
TReading ReadMetaTrader4Statement(const TReaderInput& input);
// MetaTrader 4 Strategy Tester reports in any language: the profit of
// every closing line of the trade table.
TReading ReadMetaTrader4TesterReport(const TReaderInput& input);
// Any HTML table with a "Profit" column (ParseTesterReport, whose diagnostic
// line goes to the input's Diagnostics): the last resort for an HTML file,
// so it recognises every text. Read with "." as decimal point whatever the
// region, as MetaTrader writes its reports.
TReading ReadProfitColumn(const TReaderInput& input);

// Plain lists, in the three shapes of ReadPlainList and, under a decimal
// comma, one value a line or one line separated by semicolons. Recognised
// only when it reads (when nothing reads, the reading says which line stops
// it); passed over when the user names a column.
TReading ReadPlainListText(const TReaderInput& input);
// The MetaTrader 5 tester's graph export (<DATE> <BALANCE> <EQUITY> ...):
// every change of the balance is one closed trade. Passed over when the
// user names a column.
TReading ReadTesterGraph(const TReaderInput& input);
// Interactive Brokers Activity Statements (CSV in sections): one trade per
// closing execution of the Trades section, its Realized P/L.
TReading ReadIbkrActivityStatement(const TReaderInput& input);
// A web page (HTML) saved under a list's extension: recognised so that it
// says what it is, never read for numbers.
TReading ReadWebPage(const TReaderInput& input);
// CSV trade exports with a header row: the profit column (or the column
// the user names, read as it is written), net of the costs beside it where
// it is a profit before costs, on the rows that close trades.
TReading ReadCsvExport(const TReaderInput& input);
// Freqtrade backtest results (JSON): the trades of the strategy the options
// name, or of the only one; each trade's profit_abs, net of its fees. Says
// what Freqtrade's run metadata and any other JSON file are.
TReading ReadFreqtradeResult(const TReaderInput& input);

}  // namespace orvel
