#pragma once
// Text files as the readers take them (their bytes, decoded, or the reason
// they cannot be read), and the first two readings: plain lists and the
// "Profit" column of an HTML table.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/common/SimTypes.h"
#include "import/Readers.h"
#include "text/Regional.h"

namespace orvel {

// A file that exists but cannot be opened or read. The message names the
// path and the system's reason.
class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// False only when there is nothing at the path. An entry that is there but
// cannot be examined (or is a folder) counts as existing, so that reading it
// reports the reason instead of passing for a missing file.
bool FileExists(const std::string& path);

// Why nothing can be read at `path`, found before its name or contents are
// looked at: "Cannot read \"PATH\": there is no such file.", "...: it is a
// folder." or, for a device, a FIFO or a socket, "...: it links to \"...\",
// which is a character device, not a regular file."; empty otherwise
// (other faults are found by reading).
std::string NoFileMessage(const std::string& path);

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
// The same rules applied to a report's decoded text.
TDoubleDynArray ParseTesterReport(std::string_view text, const TRegionalSettings& regional,
                                  std::ostream& diagnostics);

// At least this many values are needed before a simulation can start.
inline constexpr std::size_t MinimumTradeCount = 20;

}  // namespace orvel
