#include "report/TradeDetails.h"

#include <array>
#include <charconv>
#include <string_view>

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

// A file's text in a cell: as it is in data; shown, its control
// characters written out, as in every text the program shows from a file.
TTradeDetail Text(const std::string& text, TDetailText kind) {
  if (text.empty()) return {};
  return kind == TDetailText::Data ? text : EscapeControlCharacters(text);
}

// A text a spreadsheet reads as a number, not a formula: an optional sign,
// digits with at most one point, an optional exponent ("-12.5", "+3e2").
bool PlainNumber(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// Whether a spreadsheet would run the text cell as a formula.
bool RunsAsFormula(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  return !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos &&
         !PlainNumber(text);
}

void AppendCsvCell(std::string& out, const TTradeDetail& cell) {
  if (const double* number = std::get_if<double>(&cell)) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
    out.append(buffer, result.ptr);
  } else if (const std::string* text = std::get_if<std::string>(&cell)) {
    const bool formula = RunsAsFormula(*text);
    if (!formula && text->find_first_of(",\"\r\n") == std::string::npos) {
      out += *text;
      return;
    }
    out += '"';
    if (formula) out += '\'';
    for (const char c : *text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
}

}  // namespace

std::span<const std::string_view> TradeDetailColumns() { return kColumns; }

std::vector<TTradeDetail> TradeDetails(const TTradeList& list, std::size_t i, TDetailText text) {
  return TradeDetails(list.Values, list.Records, i, text);
}

TTradeDetail TradeDetail(std::span<const double> values, const TTradeRecords& records,
                         std::size_t i, std::size_t column, TDetailText text) {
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
      return Text(trade.Symbol, text);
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
      return Text(trade.Id, text);
    default:
      return {};
  }
}

std::vector<TTradeDetail> TradeDetails(std::span<const double> values, const TTradeRecords& records,
                                       std::size_t i, TDetailText text) {
  std::vector<TTradeDetail> cells;
  cells.reserve(kColumns.size());
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    cells.push_back(TradeDetail(values, records, i, c, text));
  return cells;
}

void WriteTradeDetailsCsv(const TTradeList& list, std::string& out, TDetailText text) {
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c > 0) out += ',';
    out += kColumns[c];
  }
  out += '\n';
  for (std::size_t i = 0; i < list.Values.size(); ++i) {
    const std::vector<TTradeDetail> cells = TradeDetails(list, i, text);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += ',';
      AppendCsvCell(out, cells[c]);
    }
    out += '\n';
  }
}

}  // namespace orvel
