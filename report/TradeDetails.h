#pragma once
// A loaded list's trades as a table: one row a trade, the columns of what a
// file can say of it. The command line prints it (import --details, as CSV
// or JSON); its cells are the same for every output.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/TradeList.h"

namespace orvel {

// The columns, in order: "Close Time", "Open Time", "Side", "Symbol",
// "Size", "Gross", "Commission", "Swap", "Fees", "Net", "Entry", "Stop",
// "Id".
std::span<const std::string_view> TradeDetailColumns();

// A cell: unknown, a number, or a text (times in ISO 8601 with the offset
// the file gave, sides "long" or "short").
using TTradeDetail = std::variant<std::monostate, double, std::string>;

// How a cell holds a file's text (a symbol, an id). Data (a CSV or JSON a
// program reads, a filter matches) holds the text itself; what is shown
// (a table on screen, lines on a terminal) holds it with its control
// characters written out (EscapeControlCharacters), never obeyed.
enum class TDetailText { Shown, Data };

// The cells of the list's trade `i`, one a column. A list without records
// (a plain list) knows each trade's net result alone.
std::vector<TTradeDetail> TradeDetails(const TTradeList& list, std::size_t i,
                                       TDetailText text = TDetailText::Shown);
// The same from a list's values and records (none, or one a value).
std::vector<TTradeDetail> TradeDetails(std::span<const double> values, const TTradeRecords& records,
                                       std::size_t i, TDetailText text = TDetailText::Shown);
// One cell of those: column `column` of trade `i`.
TTradeDetail TradeDetail(std::span<const double> values, const TTradeRecords& records,
                         std::size_t i, std::size_t column, TDetailText text = TDetailText::Shown);

// The details as CSV: the header line, then one line a trade; numbers in
// the shortest text that reads back to the same double, with "."; an empty
// cell where unknown; a cell with a comma, a quote or a line break quoted.
// Traders open it in a spreadsheet, which runs a cell that begins with =,
// +, -, @, a tab or a carriage return as a formula (=HYPERLINK(...) sends
// data away): such a text cell is written quoted behind an apostrophe, as
// OWASP's guidance on CSV injection has it ("'=1+2"), unless it is a plain
// number ("-12.5"), which a spreadsheet reads as a number; number cells
// are never touched.
void WriteTradeDetailsCsv(const TTradeList& list, std::string& out,
                          TDetailText text = TDetailText::Shown);

}  // namespace orvel
