// What kind of trade file a path names, and the names shown for the kinds.

#include "import/Import.h"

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

TSourceKind ClassifySource(const std::string& fileName) {
  const std::string extension = LowerExtension(ExtractFileName(fileName));
  if (extension == ".html" || extension == ".htm")
    return IsTesterReport(fileName) ? skHtmlTester : skHtmlGeneral;
  if (extension == ".csv") return skCsv;
  if (extension == ".txt") return skTxt;
  return skUnknown;
}

bool IsTesterReport(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  // The marker holds no line break, so finding it within one line is
  // finding it anywhere in the text.
  return ReadTextFile(fileName).find("<b>Strategy Tester Report</b>") != std::string::npos;
}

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
    default:
      return "???";
  }
}

}  // namespace orvel
