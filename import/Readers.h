#pragma once
// The readers behind ReadTradeList, each for one family of trade files, and
// what they share. Internal to the import folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SimTypes.h"
#include "import/HtmlTables.h"
#include "import/Import.h"
#include "import/Regional.h"

namespace orvel {

// What one reader took from a file, and in what words to say so.
struct TReading {
  bool Recognized = false;       // the text has this reader's shape (values or not)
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

// "a", "a and b", "a, b and c".
std::string JoinWords(const std::vector<std::string>& words);

// ---- Readers ----

// MetaTrader 5 Strategy Tester and Trade History reports: one trade per
// closing deal of the Deals table.
TReading ReadMetaTrader5Report(const std::vector<THtmlRow>& rows, std::string_view text);
// MetaTrader 4 account statements: the closed trades, net of their costs.
TReading ReadMetaTrader4Statement(const std::vector<THtmlRow>& rows);
// MetaTrader 4 Strategy Tester reports in any language: the profit of
// every closing line of the trade table.
TReading ReadMetaTrader4TesterReport(const std::vector<THtmlRow>& rows);

// Plain lists, in the three shapes of ReadPlainList and, under a decimal
// comma, one value a line or one line separated by semicolons; when nothing
// reads, which line stops it.
TReading ReadPlainListText(std::string_view text, const TRegionalSettings& regional);

// The MetaTrader 5 tester's graph export (<DATE> <BALANCE> <EQUITY> ...):
// every change of the balance is one closed trade.
TReading ReadTesterGraph(std::string_view text);
// CSV trade exports with a header row: the profit column (or `column`, when
// the user names one).
TReading ReadCsvExport(std::string_view text, std::string_view column);

}  // namespace orvel
