#pragma once
// The one route from a trade file to its list of trade results, shared by
// the window's upload and the command line. A file is read once: an HTML
// report's text is kept from its classification for the reading.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SimTypes.h"
#include "import/Import.h"
#include "import/Regional.h"

namespace orvel {

// What both programs say when a file is of no kind they read, and when its
// list is too short to simulate.
inline constexpr std::string_view UnsupportedFileMessage = "Unknown file type or not supported!";
inline constexpr std::string_view TooFewValuesMessage =
    "Not enough data: Please use at least 20 profit/loss values for reliable simulation.";

// A file whose kind is known. An HTML report is read to be classified (its
// marker decides between tester and general report), and its text is kept.
struct TClassifiedFile {
  std::string Path;
  TSourceKind Kind = skUnknown;
  std::optional<std::string> Text;  // the decoded text of an HTML file that exists
};

// The kind of the file at `path`, from its extension and, for HTML, from its
// text. Throws TFileError when an HTML file exists but cannot be read.
TClassifiedFile ClassifyTradeFile(const std::string& path);

// The trade results of a classified file by its kind's reader: the HTML
// report reader (its diagnostic line goes to `diagnostics`) or the plain-list
// reader. Empty for an unknown kind or a file that is not there. Throws
// TFileError when a list exists but cannot be read.
TDoubleDynArray ReadTradeValues(const TClassifiedFile& file, const TRegionalSettings& regional,
                                std::ostream& diagnostics);

struct TTradeList {
  TSourceKind Kind = skUnknown;
  TDoubleDynArray Values;
};

// ClassifyTradeFile, then ReadTradeValues.
TTradeList ReadTradeList(const std::string& path, const TRegionalSettings& regional,
                         std::ostream& diagnostics);

}  // namespace orvel
