#pragma once
// The one route from a trade file to its list of trade results, shared by
// the window's upload and the command line. A file is read once: an HTML
// report's text is kept from its classification for the reading.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "import/Import.h"
#include "text/Regional.h"

namespace orvel {

// What both programs say when a file is of no kind they read, and when its
// list is too short to simulate.
inline constexpr std::string_view UnsupportedFileMessage = "Unknown file type or not supported!";
inline constexpr std::string_view TooFewValuesMessage =
    "Not enough data: Please use at least 20 profit/loss values for reliable simulation.";

// The way out a list refused under the region's decimal separator names in
// general words, when its numbers read with the other one; each program puts
// its own control in their place (the command line's flag, the window's
// regional setting) with NameTheWayOut (analysis/PrepareRun.h).
inline constexpr std::string_view kChooseThatDecimalSeparator = "choose that decimal separator";
// The same for a Freqtrade result of several strategies read without naming
// one (the command line's --strategy, the window's choice).
inline constexpr std::string_view kChooseAStrategy = "choose one of them";

// A file whose kind is known. An HTML report is read to be classified (its
// marker decides between tester and general report), and its text is kept.
struct TClassifiedFile {
  std::string Path;
  TSourceKind Kind = skUnknown;
  std::optional<std::string> Text;  // the decoded text of an HTML file that exists
};

// The kind of the file at `path`, from its extension and, for HTML, from its
// text. Throws TFileError when an HTML file exists but cannot be read. The
// reading may name a kind more exactly (a MetaTrader 5 report, a CSV trade
// export), from what the file holds.
TClassifiedFile ClassifyTradeFile(const std::string& path);

// Choices the user may make about the reading.
struct TReadOptions {
  // The column of a CSV export to read, by its header name (letter case
  // and surrounding blanks ignored); empty: the program chooses.
  std::string Column;
  // The strategy of a Freqtrade backtest result to read, by its name as the
  // result writes it; empty: the only one (a result of several is then not
  // read, and the list names them).
  std::string Strategy;
};

// A file's trade results and what the reading says about them.
struct TTradeList {
  TSourceKind Kind = skUnknown;
  TDoubleDynArray Values;
  // What was read, in one line under the regional separators: "212 trades
  // from the Deals table, net of swap and commission, sum 1,204.50".
  std::string Description;
  // Why the file could not be read, when it is long enough and the short-
  // list message would mislead (the line that stops a list, a report without
  // closing deals, a table without a profit column); empty otherwise.
  std::string Problem;
  // The column named in TReadOptions is not in the file (Problem says so).
  bool ColumnMissing = false;
  // The separators under which a list that Problem refuses reads whole:
  // "." and "," where the region's decimal separator is not ".", "," and "."
  // where it is. Problem then ends in kChooseThatDecimalSeparator.
  std::optional<TRegionalSettings> SeparatorsWayOut;
  // What the file says of each trade, one record a value in the order of
  // Values (Records[i].Net is Values[i]); empty when the file says nothing
  // beyond the results (a plain list).
  TTradeRecords Records;
  // The strategies of a Freqtrade backtest result, in the file's order, when
  // the reading could not choose one: the result holds several and
  // TReadOptions named none, or named one it does not hold (Problem says
  // which). Empty otherwise, and for every other kind of file.
  std::vector<std::string> Strategies;
};

// The trade results of a classified file, by the readers its kind's entry
// in the table of readers (import/Readers.h) lists, the first that
// recognises what the file holds:
// - HTML: a MetaTrader 5 report's closing deals; a MetaTrader 4 statement's
//   closed trades; a MetaTrader 4 tester report's trade table (in any
//   language); otherwise the "Profit" column of any table (the report
//   reader, whose diagnostic line goes to `diagnostics`). Reports are read
//   with "." as decimal point whatever the region, as MetaTrader writes them.
// - CSV and TXT: a plain list under the regional separators; otherwise the
//   MetaTrader 5 tester's graph export, or a CSV trade export.
// - JSON: a Freqtrade backtest result's trades, of the strategy the options
//   name or of its only one.
// Empty for an unknown kind or a file that is not there. Throws TFileError
// when a file exists but cannot be read.
TTradeList ReadTradeValues(const TClassifiedFile& file, const TRegionalSettings& regional,
                           std::ostream& diagnostics, const TReadOptions& options = {});

// ClassifyTradeFile, then ReadTradeValues.
TTradeList ReadTradeList(const std::string& path, const TRegionalSettings& regional,
                         std::ostream& diagnostics, const TReadOptions& options = {});

// The same reading of a file's raw bytes, whose kind by extension is
// `kind`: one that an entry of the table of readers reads (an HTML kind,
// skCsv, skTxt or skJson).
TTradeList ReadTradeBytes(std::string bytes, TSourceKind kind, const TRegionalSettings& regional,
                          std::ostream& diagnostics, const TReadOptions& options = {});

// The message to show when the list cannot be simulated: Problem when there
// is one, otherwise TooFewValuesMessage; empty when the list is long enough.
std::string TradeListMessage(const TTradeList& list);

}  // namespace orvel
