#pragma once
// Reading trade lists from files, and classifying a chosen file.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SimTypes.h"
#include "import/Regional.h"

namespace orvel {

// A file that exists but cannot be opened or read. The message names the
// path and the system's reason.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Converts a whole text to a double under the regional separators:
// fails when the thousands separator (if it differs from the decimal one)
// occurs anywhere, or when "." occurs while the decimal separator is not ".";
// otherwise the first decimal separator is the point, characters of code
// 0..32 are trimmed at both ends, and the rest must be
// [+-]digits[.digits][(E|e)[+-]digits]. A value that does not round to a
// finite double fails too.
bool TryParseNumber(std::string_view text, const TRegionalSettings& regional, double& value);

// Removes the characters of code 0..32 from both ends.
std::string_view TrimBlanks(std::string_view text);

// False only when there is nothing at the path. An entry that is there but
// cannot be examined (or is a folder) counts as existing, so that reading it
// reports the reason instead of passing for a missing file.
bool FileExists(const std::string& path);

// The bytes of a regular file (links followed). Throws TFileError, naming
// the path and the reason, when the file cannot be opened or read, and when
// the path is a folder, a device, a FIFO or a socket: those are refused
// before any reading, since a device such as /dev/zero never ends and a FIFO
// waits for a writer.
std::string ReadFileBytes(const std::string& path);

// The whole file as UTF-8 text. A UTF-8, UTF-16 LE or UTF-16 BE byte-order
// mark selects the decoding and is dropped; without one the bytes are kept as
// they are. Throws TFileError as ReadFileBytes does.
std::string ReadTextFile(const std::string& path);

// The text of a file's raw bytes, by the same rules as ReadTextFile. A
// UTF-16 text is turned into UTF-8: surrogate pairs are joined, and a lone
// surrogate or an odd last byte becomes U+FFFD.
std::string DecodeText(std::string bytes);

// Splits text into lines ending at CR, LF or CR LF. A line break at the very
// end does not start a further line; every other one does.
std::vector<std::string> SplitLines(std::string_view text);

// A plain list: one value a line, or one line of values separated by commas
// or by semicolons. The file is taken whole or not at all: any other shape,
// a single value, or a piece that is not a number gives an empty list, as
// does a missing file.
TDoubleDynArray ReadPlainList(const std::string& path, const TRegionalSettings& regional);
// The same rules applied to a file's decoded text.
TDoubleDynArray ParsePlainList(std::string_view text, const TRegionalSettings& regional);

// The "Profit" column of the first table row that has a cell reading Profit,
// from an HTML report: the value of that column in every row of the
// document. Every row is read and the header may stand anywhere (a long
// backtest has tens of thousands of rows). Writes "No profit data rows
// found" to `diagnostics` when the header is found but no value is.
TDoubleDynArray ReadTesterReport(const std::string& path, const TRegionalSettings& regional,
                                 std::ostream& diagnostics);
// The same, writing its diagnostic line to the standard output.
TDoubleDynArray ReadTesterReport(const std::string& path, const TRegionalSettings& regional);
// The same rules applied to a report's decoded text.
TDoubleDynArray ParseTesterReport(std::string_view text, const TRegionalSettings& regional,
                                  std::ostream& diagnostics);

// The kinds of trade files. The first five are told by the file's extension
// (and an HTML file's marker line); the later ones are named by the reading,
// which recognises them by their content. Values are never renumbered.
enum TSourceKind {
  skUnknown = 0,
  skHtmlTester = 1,
  skHtmlGeneral = 2,
  skCsv = 3,
  skTxt = 4,
  skMt5Tester = 5,   // MetaTrader 5 Strategy Tester report
  skMt5History = 6,  // MetaTrader 5 Trade History report
  skCsvExport = 7,   // a platform's CSV trade export with a header row
  skMt5Graph = 8,    // the MetaTrader 5 tester's graph export
};

// The part of a path after its last "\", "/" or ":".
std::string ExtractFileName(std::string_view path);
// By the extension alone: ".htm" and ".html" give skHtmlGeneral, whatever the
// report holds (ClassifySource tells a tester report by its text).
TSourceKind ClassifyByExtension(const std::string& fileName);
TSourceKind ClassifySource(const std::string& fileName);
bool IsTesterReport(const std::string& fileName);
// "Unknown", "HTML Strategy Tester Report", "HTML General", "CSV", "TXT",
// "MetaTrader 5 Strategy Tester Report", "MetaTrader 5 Trade History Report",
// "CSV Trade Export", "MetaTrader 5 Tester Graph"; "???" otherwise.
std::string SourceKindName(int kind);

// At least this many values are needed before a simulation can start.
inline constexpr std::size_t MinimumTradeCount = 20;

}  // namespace orvel
