#pragma once
// A deliberately plain reading of the report rules, used to check the real
// reader: every row and every cell searched with RE2, asking it for the
// capture group, all cells of a row collected, no early stops. Quadratic in
// places and slow on large input; for small documents only.

#include <re2/re2.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/SimTypes.h"
#include "import/Import.h"

namespace orvel::reference {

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
  for (std::size_t r = 0; r < rows.size() && r < 1001 && profitColumn < 0; ++r) {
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
  int counted = 0;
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
    if (++counted > 10000) break;
  }
  wroteLine = values.empty();
  return values;
}

}  // namespace orvel::reference
