// The table of readers, and what is told from it: a path's kind, the kinds'
// names, and the lists of extensions and MIME types.

#include "import/Readers.h"

#include "import/Reading.h"

namespace orvel {
namespace {

// The extension of a file-name part, dot included, lower-cased (ASCII only);
// empty when there is none. A dot that starts the name begins no extension,
// so ".csv" alone has none.
std::string LowerExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

}  // namespace

const std::vector<TReaderEntry>& ReaderTable() {
  // A list's readers: a plain list first (whose reading says why a list
  // does not read, when nothing does), a web page saved as a list, which
  // is said to be one, then the exports with a header line: the Activity
  // Statement, whose sections a header-line reader would take for one
  // table, before those of one table. A CSV file and a TXT file hold the
  // same shapes.
  static const std::vector<TReadFunction> kListReaders = {
      ReadPlainListText, ReadWebPage, ReadTesterGraph, ReadIbkrActivityStatement, ReadCsvExport};
  static const std::vector<TReaderEntry> kTable = {
      // Files told by their extension.
      {.Kind = skHtmlGeneral,
       .Name = "HTML General",
       .Extensions = {".html", ".htm"},
       .MimeTypes = {"text/html"},
       .Readers = {ReadMetaTrader5Report, ReadMetaTrader4Statement, ReadMetaTrader4TesterReport,
                   ReadProfitColumn},
       .Unit = "trades",
       .Marker = "<b>Strategy Tester Report</b>",
       .MarkedKind = skHtmlTester},
      {.Kind = skCsv,
       .Name = "CSV",
       .Extensions = {".csv"},
       .MimeTypes = {"text/csv"},
       .Readers = kListReaders,
       .Unit = "values"},
      {.Kind = skTxt,
       .Name = "TXT",
       .Extensions = {".txt"},
       .MimeTypes = {"text/plain"},
       .Readers = kListReaders,
       .Unit = "values"},
      {.Kind = skJson,
       .Name = "JSON",
       .Extensions = {".json"},
       .MimeTypes = {"application/json"},
       .Readers = {ReadFreqtradeResult},
       .Unit = "trades"},
      // Kinds named by the marker or by a reading, from what the file holds.
      {.Kind = skHtmlTester, .Name = "HTML Strategy Tester Report"},
      {.Kind = skMt5Tester, .Name = "MetaTrader 5 Strategy Tester Report"},
      {.Kind = skMt5History, .Name = "MetaTrader 5 Trade History Report"},
      {.Kind = skCsvExport, .Name = "CSV Trade Export"},
      {.Kind = skMt5Graph, .Name = "MetaTrader 5 Tester Graph"},
      {.Kind = skIbkrStatement, .Name = "Interactive Brokers Activity Statement"},
      {.Kind = skFreqtrade, .Name = "Freqtrade Backtest Result"},
      {.Kind = skUnknown, .Name = "Unknown"},
  };
  return kTable;
}

const std::vector<THtmlRow>& TReaderInput::Rows() const {
  if (!rows_) rows_ = ReadHtmlRows(Text);
  return *rows_;
}

const TReaderEntry* FindReaderEntry(TSourceKind kind) {
  if (kind == skUnknown) return nullptr;
  for (const TReaderEntry& entry : ReaderTable()) {
    if (!entry.Readers.empty() && (entry.Kind == kind || entry.MarkedKind == kind)) return &entry;
  }
  return nullptr;
}

std::string ExtractFileName(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/:");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

TSourceKind ClassifyByExtension(const std::string& fileName) {
  const std::string extension = LowerExtension(ExtractFileName(fileName));
  if (extension.empty()) return skUnknown;
  for (const TReaderEntry& entry : ReaderTable()) {
    for (std::string_view claimed : entry.Extensions) {
      if (claimed == extension) return entry.Kind;
    }
  }
  return skUnknown;
}

TSourceKind ClassifyText(TSourceKind byExtension, std::string_view text) {
  const TReaderEntry* entry = FindReaderEntry(byExtension);
  if (entry == nullptr || entry->Marker.empty()) return byExtension;
  // The marker holds no line break, so finding it within one line is
  // finding it anywhere in the text.
  return text.find(entry->Marker) != std::string_view::npos ? entry->MarkedKind : entry->Kind;
}

std::string SourceKindName(int kind) {
  for (const TReaderEntry& entry : ReaderTable()) {
    if (entry.Kind == kind) return std::string(entry.Name);
  }
  return "???";
}

std::string ExtensionPatterns() {
  std::string patterns;
  for (const TReaderEntry& entry : ReaderTable()) {
    for (std::string_view extension : entry.Extensions) {
      if (!patterns.empty()) patterns += ' ';
      patterns.append("*").append(extension);
    }
  }
  return patterns;
}

std::string MimeTypeList() {
  std::string types;
  for (const TReaderEntry& entry : ReaderTable()) {
    for (std::string_view type : entry.MimeTypes) types.append(type).append(";");
  }
  return types;
}

}  // namespace orvel
