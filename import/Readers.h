#pragma once
// The table of readers: every kind of trade file both programs know, the
// extensions and MIME types that claim it, and the readers that take its
// text, in the order they are tried. Classification, ReadTradeList, the
// open dialog's filter and the desktop entry's MimeType line come from it,
// so a new reader is its own file and one entry here.

#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// The kinds of trade files. The first five and skJson are told by the file's
// extension (and an HTML file's marker line); the others are named by the
// reading, which recognises them by their content. Values are never
// renumbered.
enum TSourceKind {
  skUnknown = 0,
  skHtmlTester = 1,
  skHtmlGeneral = 2,
  skCsv = 3,
  skTxt = 4,
  skMt5Tester = 5,      // MetaTrader 5 Strategy Tester report
  skMt5History = 6,     // MetaTrader 5 Trade History report
  skCsvExport = 7,      // a platform's CSV trade export with a header row
  skMt5Graph = 8,       // the MetaTrader 5 tester's graph export
  skIbkrStatement = 9,  // an Interactive Brokers Activity Statement (CSV)
  skJson = 10,          // a .json file
  skFreqtrade = 11,     // a Freqtrade backtest result (JSON)
};

struct TReaderInput;  // a file's text and the user's choices (import/Reading.h)
struct TReading;      // what a reader took from it (import/Reading.h)
// Reads a file's text, or says it does not recognise it (Recognized false).
using TReadFunction = TReading (*)(const TReaderInput& input);

// One kind of trade file.
struct TReaderEntry {
  TSourceKind Kind = skUnknown;
  std::string_view Name{};  // what both programs call the kind
  // The extensions that give a file this kind: lower case, with the dot, in
  // the order the open dialog lists them. None for a kind that a reading
  // names from what the file holds.
  std::vector<std::string_view> Extensions{};
  std::vector<std::string_view> MimeTypes{};  // the desktop's names of such files
  // The readers of such a file, in the order they are tried: the first that
  // recognises the text reads it. When none does, the first one's reading
  // stands, since it says why nothing was read.
  std::vector<TReadFunction> Readers{};
  // What a file of this kind holds, in the words for a missing one: "No
  // trades" or "No values".
  std::string_view Unit{};
  // A file whose text holds the marker is of MarkedKind, not of Kind (an
  // HTML report with the tester's title line is a tester report), so
  // classifying such a file reads it.
  std::string_view Marker{};
  TSourceKind MarkedKind = skUnknown;
};

// Every kind, those told by extension first, in the order the open dialog
// lists their extensions.
const std::vector<TReaderEntry>& ReaderTable();

// The entry whose readers read a file of `kind` (its Kind or its
// MarkedKind); null for a kind that no entry reads, as one a reading names.
const TReaderEntry* FindReaderEntry(TSourceKind kind);

// The part of a path after its last "\", "/" or ":".
std::string ExtractFileName(std::string_view path);
// By the extension alone (letter case ignored): ".htm" and ".html" give
// skHtmlGeneral, whatever the report holds.
TSourceKind ClassifyByExtension(const std::string& fileName);
// The kind of a file of kind `byExtension` whose decoded text is `text`:
// skHtmlTester for an HTML report holding the tester's marker line.
TSourceKind ClassifyText(TSourceKind byExtension, std::string_view text);

// "Unknown", "HTML Strategy Tester Report", "HTML General", "CSV", "TXT",
// "MetaTrader 5 Strategy Tester Report", "MetaTrader 5 Trade History Report",
// "CSV Trade Export", "MetaTrader 5 Tester Graph", "Interactive Brokers
// Activity Statement", "JSON", "Freqtrade Backtest Result"; "???" otherwise.
std::string SourceKindName(int kind);

// The extensions the table claims as a file dialog's patterns, separated by
// spaces: "*.html *.htm *.csv *.txt *.json".
std::string ExtensionPatterns();
// The MIME types of those files for a desktop entry's MimeType key, each
// followed by ";": "text/html;text/csv;text/plain;application/json;".
std::string MimeTypeList();

}  // namespace orvel
