#include "report/TradeDetails.h"

#include <array>
#include <charconv>

#include "text/ControlCharacters.h"
#include "text/TradeTime.h"

namespace orvel {

namespace {

constexpr std::array<std::string_view, 13> kColumns = {
    "Close Time", "Open Time", "Side", "Symbol", "Size", "Gross", "Commission",
    "Swap",       "Fees",      "Net",  "Entry",  "Stop", "Id"};

TTradeDetail Number(const std::optional<double>& value) {
  if (!value) return {};
  return *value;
}

TTradeDetail Time(const std::optional<TTradeTime>& time) {
  if (!time) return {};
  return FormatTradeTime(*time);
}

// A file's text in a cell: its control characters written out, as in every
// text the program shows from a file.
TTradeDetail Text(const std::string& text) {
  if (text.empty()) return {};
  return EscapeControlCharacters(text);
}

void AppendCsvCell(std::string& out, const TTradeDetail& cell) {
  if (const double* number = std::get_if<double>(&cell)) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
    out.append(buffer, result.ptr);
  } else if (const std::string* text = std::get_if<std::string>(&cell)) {
    if (text->find_first_of(",\"\r\n") == std::string::npos) {
      out += *text;
      return;
    }
    out += '"';
    for (const char c : *text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
}

}  // namespace

std::span<const std::string_view> TradeDetailColumns() { return kColumns; }

std::vector<TTradeDetail> TradeDetails(const TTradeList& list, std::size_t i) {
  return TradeDetails(list.Values, list.Records, i);
}

std::vector<TTradeDetail> TradeDetails(std::span<const double> values, const TTradeRecords& records,
                                       std::size_t i) {
  std::vector<TTradeDetail> cells(kColumns.size());
  if (i >= records.size()) {
    cells[9] = values[i];
    return cells;
  }
  const TTradeRecord& trade = records[i];
  cells = {Time(trade.Close),
           Time(trade.Open),
           trade.Side
               ? TTradeDetail(std::string(*trade.Side == TTradeSide::Long ? "long" : "short"))
               : TTradeDetail(),
           Text(trade.Symbol),
           Number(trade.Size),
           Number(trade.Gross),
           Number(trade.Commission),
           Number(trade.Swap),
           Number(trade.Fees),
           trade.Net,
           Number(trade.Entry),
           Number(trade.Stop),
           Text(trade.Id)};
  return cells;
}

void WriteTradeDetailsCsv(const TTradeList& list, std::string& out) {
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c > 0) out += ',';
    out += kColumns[c];
  }
  out += '\n';
  for (std::size_t i = 0; i < list.Values.size(); ++i) {
    const std::vector<TTradeDetail> cells = TradeDetails(list, i);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += ',';
      AppendCsvCell(out, cells[c]);
    }
    out += '\n';
  }
}

}  // namespace orvel
