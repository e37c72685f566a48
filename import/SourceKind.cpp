// What kind of trade file a path names, and the names shown for the kinds.

#include "import/Import.h"
#include "import/TradeList.h"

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

std::string ExtractFileName(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/:");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

TSourceKind ClassifyByExtension(const std::string& fileName) {
  const std::string extension = LowerExtension(ExtractFileName(fileName));
  if (extension == ".html" || extension == ".htm") return skHtmlGeneral;
  if (extension == ".csv") return skCsv;
  if (extension == ".txt") return skTxt;
  return skUnknown;
}

TSourceKind ClassifySource(const std::string& fileName) { return ClassifyTradeFile(fileName).Kind; }

std::string SourceKindName(int kind) {
  switch (kind) {
    case skUnknown:
      return "Unknown";
    case skHtmlTester:
      return "HTML Strategy Tester Report";
    case skHtmlGeneral:
      return "HTML General";
    case skCsv:
      return "CSV";
    case skTxt:
      return "TXT";
    case skMt5Tester:
      return "MetaTrader 5 Strategy Tester Report";
    case skMt5History:
      return "MetaTrader 5 Trade History Report";
    case skCsvExport:
      return "CSV Trade Export";
    case skMt5Graph:
      return "MetaTrader 5 Tester Graph";
    default:
      return "???";
  }
}

}  // namespace orvel
