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

TTradeDetail TradeDetail(std::span<const double> values, const TTradeRecords& records,
                         std::size_t i, std::size_t column) {
  if (i >= records.size()) return column == 9 ? TTradeDetail(values[i]) : TTradeDetail();
  const TTradeRecord& trade = records[i];
  switch (column) {
    case 0:
      return Time(trade.Close);
    case 1:
      return Time(trade.Open);
    case 2:
      if (!trade.Side) return {};
      return std::string(*trade.Side == TTradeSide::Long ? "long" : "short");
    case 3:
      return Text(trade.Symbol);
    case 4:
      return Number(trade.Size);
    case 5:
      return Number(trade.Gross);
    case 6:
      return Number(trade.Commission);
    case 7:
      return Number(trade.Swap);
    case 8:
      return Number(trade.Fees);
    case 9:
      return trade.Net;
    case 10:
      return Number(trade.Entry);
    case 11:
      return Number(trade.Stop);
    case 12:
      return Text(trade.Id);
    default:
      return {};
  }
}

std::vector<TTradeDetail> TradeDetails(std::span<const double> values, const TTradeRecords& records,
                                       std::size_t i) {
  std::vector<TTradeDetail> cells;
  cells.reserve(kColumns.size());
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    cells.push_back(TradeDetail(values, records, i, c));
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
