// The reader of plain lists (.csv, .txt): one value a line, or one line of
// values separated by commas or by semicolons.

#include "import/Import.h"
#include "import/Lines.h"

namespace orvel {
namespace {

// Converts every piece, trimmed; the list is taken whole or not at all.
// (Checking all pieces first and converting them afterwards would give the
// same result; one pass that drops everything at the first failure is it.)
template <typename ForEachPiece>
TDoubleDynArray ConvertAll(ForEachPiece&& forEachPiece, const TRegionalSettings& regional) {
  TDoubleDynArray values;
  bool ok = true;
  forEachPiece([&](std::string_view piece) {
    if (!ok) return;
    double value = 0;
    if (TryParseNumber(TrimBlanks(piece), regional, value)) {
      values.push_back(value);
    } else {
      ok = false;
    }
  });
  return ok ? values : TDoubleDynArray{};
}

template <typename OnPiece>
void SplitAt(std::string_view text, char separator, OnPiece&& onPiece) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      onPiece(text.substr(start));
      return;
    }
    onPiece(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

TDoubleDynArray ParsePlainList(std::string_view text, const TRegionalSettings& regional) {
  std::size_t lineCount = 0;
  ForEachLine(text, [&](std::string_view) { ++lineCount; });

  // The lines joined by line breaks and trimmed are the text itself trimmed:
  // the two differ only in the kind of inner line breaks, which neither the
  // tests below nor a one-line split can see.
  std::string_view content = TrimBlanks(text);
  if (content.empty()) return {};

  const bool hasComma = content.find(',') != std::string_view::npos;
  const bool hasSemicolon = content.find(';') != std::string_view::npos;
  const bool manyLines = lineCount > 1;
  if (int{hasComma} + int{hasSemicolon} + int{manyLines} >= 2) return {};

  if (hasComma || hasSemicolon) {
    const char separator = hasComma ? ',' : ';';
    return ConvertAll([&](auto&& onPiece) { SplitAt(content, separator, onPiece); }, regional);
  }
  if (manyLines) return ConvertAll([&](auto&& onPiece) { ForEachLine(text, onPiece); }, regional);
  return {};  // a single value is no list
}

TDoubleDynArray ReadPlainList(const std::string& path, const TRegionalSettings& regional) {
  if (!FileExists(path)) return {};
  return ParsePlainList(ReadTextFile(path), regional);
}

}  // namespace orvel
