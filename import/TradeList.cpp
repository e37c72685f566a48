#include "import/TradeList.h"

namespace orvel {
namespace {

// The marker holds no line break, so finding it within one line is finding
// it anywhere in the text.
bool HasTesterMarker(const std::string& text) {
  return text.find("<b>Strategy Tester Report</b>") != std::string::npos;
}

}  // namespace

TClassifiedFile ClassifyTradeFile(const std::string& path) {
  TClassifiedFile file;
  file.Path = path;
  file.Kind = ClassifyByExtension(path);
  if (file.Kind == skHtmlGeneral && FileExists(path)) {
    file.Text = ReadTextFile(path);
    if (HasTesterMarker(*file.Text)) file.Kind = skHtmlTester;
  }
  return file;
}

TDoubleDynArray ReadTradeValues(const TClassifiedFile& file, const TRegionalSettings& regional,
                                std::ostream& diagnostics) {
  switch (file.Kind) {
    case skHtmlTester:
    case skHtmlGeneral:
      if (!file.Text) return {};
      return ParseTesterReport(*file.Text, regional, diagnostics);
    case skCsv:
    case skTxt:
      return ReadPlainList(file.Path, regional);
    default:
      return {};
  }
}

TTradeList ReadTradeList(const std::string& path, const TRegionalSettings& regional,
                         std::ostream& diagnostics) {
  const TClassifiedFile file = ClassifyTradeFile(path);
  return {file.Kind, ReadTradeValues(file, regional, diagnostics)};
}

bool IsTesterReport(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  return HasTesterMarker(ReadTextFile(fileName));
}

}  // namespace orvel
