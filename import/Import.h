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

// The whole file as UTF-8 text. A UTF-8, UTF-16 LE or UTF-16 BE byte-order
// mark selects the decoding and is dropped; without one the bytes are kept as
// they are. Throws TFileError when the file cannot be opened or read.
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

// The "Profit" column of the first table row (within 1001 rows) that has a
// cell reading Profit, from an HTML report. Writes "No profit data rows found"
// to `diagnostics` when the header is found but no value is.
TDoubleDynArray ReadTesterReport(const std::string& path, const TRegionalSettings& regional,
                                 std::ostream& diagnostics);
// The same, writing its diagnostic line to the standard output.
TDoubleDynArray ReadTesterReport(const std::string& path, const TRegionalSettings& regional);
// The same rules applied to a report's decoded text.
TDoubleDynArray ParseTesterReport(std::string_view text, const TRegionalSettings& regional,
                                  std::ostream& diagnostics);

enum TSourceKind { skUnknown = 0, skHtmlTester = 1, skHtmlGeneral = 2, skCsv = 3, skTxt = 4 };

// The part of a path after its last "\", "/" or ":".
std::string ExtractFileName(std::string_view path);
// By the extension alone: ".htm" and ".html" give skHtmlGeneral, whatever the
// report holds (ClassifySource tells a tester report by its text).
TSourceKind ClassifyByExtension(const std::string& fileName);
TSourceKind ClassifySource(const std::string& fileName);
bool IsTesterReport(const std::string& fileName);
// "Unknown", "HTML Strategy Tester Report", "HTML General", "CSV", "TXT"; "???" otherwise.
std::string SourceKindName(int kind);

// At least this many values are needed before a simulation can start.
inline constexpr std::size_t MinimumTradeCount = 20;

}  // namespace orvel
