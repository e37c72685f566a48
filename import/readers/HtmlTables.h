#pragma once
// The rows and cells of every table in an HTML document, as plain text:
// what the structural readers of MetaTrader reports work on. One pass over
// the document, in time linear in its size whatever it holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

struct THtmlCell {
  // The cell's text: markup dropped, entities decoded, runs of blanks
  // (no-break spaces included) made one space, trimmed.
  std::string Text;
  int Span = 1;         // colspan, at least 1
  bool Hidden = false;  // class "hidden" or style "display:none"
};

struct THtmlRow {
  std::vector<THtmlCell> Cells;
  std::size_t Table = 0;  // which table, counted from 1 in document order; 0 outside any

  // The number of columns the row covers: the sum of its cells' spans.
  int Width() const;
};

// Tags are found in any letter case; "td" and "th" cells both count. A row
// ends at "</tr>", at the next "<tr" or at the end of its table, and a cell
// at "</td>" or "</th>", at the next cell or at the end of its row, as
// browsers read them. Comments, scripts and styles hold no cells. Rows
// without cells are left out.
std::vector<THtmlRow> ReadHtmlRows(std::string_view html);

}  // namespace orvel
