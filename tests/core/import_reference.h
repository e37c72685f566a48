#pragma once
// Deliberately plain readings of the reader rules, used to check the real
// readers on random and fuzzed input. They do every step as literally as
// the rules say it, and are slow on large input; for small documents only.

#include <re2/re2.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SimTypes.h"
#include "import/Import.h"
#include "import/Lines.h"
#include "text/Numbers.h"

namespace orvel::reference {

// The lines of a text as the readers see them (ForEachLine), each copied.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Plain lists: the lines joined again and trimmed, every piece copied, a
// check pass and a conversion pass.
inline TDoubleDynArray ReadPlainList(std::string_view text, const TRegionalSettings& regional) {
  const std::vector<std::string> lines = SplitLines(text);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  const std::string content(TrimBlanks(joined));
  if (content.empty()) return {};
  const bool comma = content.find(',') != std::string::npos;
  const bool semicolon = content.find(';') != std::string::npos;
  const bool manyLines = lines.size() > 1;
  if (int{comma} + int{semicolon} + int{manyLines} >= 2) return {};

  std::vector<std::string> pieces;
  if (comma || semicolon) {
    std::string piece;
    for (char c : content) {
      if (c == (comma ? ',' : ';')) {
        pieces.push_back(piece);
        piece.clear();
      } else {
        piece += c;
      }
    }
    pieces.push_back(piece);
  } else if (manyLines) {
    pieces = lines;
  } else {
    return {};
  }
  double value = 0;
  for (const std::string& piece : pieces)
    if (!TryParseNumber(TrimBlanks(piece), regional, value)) return {};
  TDoubleDynArray values;
  for (const std::string& piece : pieces) {
    TryParseNumber(TrimBlanks(piece), regional, value);
    values.push_back(value);
  }
  return values;
}

// HTML reports: every row and every cell searched with RE2, asking it for
// the capture group, all cells of a row collected, no early stops.
inline std::vector<std::string> AllGroups(const RE2& pattern, std::string_view text) {
  std::vector<std::string> groups;
  re2::StringPiece input(text.data(), text.size());
  std::string group;
  while (RE2::FindAndConsume(&input, pattern, &group)) groups.push_back(group);
  return groups;
}

inline bool IsProfitWord(std::string_view cell) {
  std::string trimmed(TrimBlanks(cell));
  for (char& c : trimmed) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return trimmed == "profit";
}

// Returns the values; `wroteLine` tells whether the diagnostic line is due.
inline TDoubleDynArray ReadReport(std::string_view text, const TRegionalSettings& regional,
                                  bool& wroteLine) {
  wroteLine = false;
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_dot_nl(true);
  RE2 rowPattern("<tr[^>]*>(.*?)</tr>", options);
  RE2 cellPattern("<td[^>]*>(.*?)</td>", options);
  const std::vector<std::string> rows = AllGroups(rowPattern, text);

  long profitColumn = -1;
  for (std::size_t r = 0; r < rows.size() && profitColumn < 0; ++r) {
    const std::vector<std::string> cells = AllGroups(cellPattern, rows[r]);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (IsProfitWord(cells[c])) {
        profitColumn = static_cast<long>(c);
        break;
      }
    }
  }
  if (profitColumn < 0) return {};

  TDoubleDynArray values;
  for (const std::string& row : rows) {
    if (row.find("Profit") != std::string::npos) continue;
    const std::vector<std::string> cells = AllGroups(cellPattern, row);
    if (static_cast<long>(cells.size()) > profitColumn) {
      std::string amount;
      for (char c : cells[static_cast<std::size_t>(profitColumn)])
        if (c != ',') amount += c;
      double value = 0;
      if (TryParseNumber(amount, regional, value)) values.push_back(value);
    }
  }
  wroteLine = values.empty();
  return values;
}

}  // namespace orvel::reference
