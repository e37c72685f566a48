// Interactive Brokers Activity Statements saved as CSV: one file of many
// sections, each line "Section,Header|Data|SubTotal|Total|Notes,...". The
// trades are the closing executions of the Trades section, each with the
// realized result IBKR worked out for it (net of the commissions of both
// the opening and the closing executions).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "import/Reading.h"
#include "text/ControlCharacters.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

using TFields = std::vector<std::string>;

// Calls `onRecord` with the fields of every record of a CSV text: fields
// separated by commas, a field in double quotes may hold commas, line breaks
// and doubled quotes. Blank lines give no record.
template <typename OnRecord>
void ForEachRecord(std::string_view text, OnRecord&& onRecord) {
  TFields fields;
  std::string field;
  bool quoted = false, any = false;
  auto endRecord = [&] {
    if (any || !field.empty() || !fields.empty()) {
      fields.push_back(std::move(field));
      onRecord(fields);
    }
    fields.clear();
    field.clear();
    any = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRecord();
    } else {
      field += c;
      any = true;
    }
  }
  endRecord();
}

bool IsLineKind(std::string_view kind) {
  return kind == "Header" || kind == "Data" || kind == "SubTotal" || kind == "Total" ||
         kind == "Notes";
}

// The statement's own shape: its first record is a section's header line
// ("Statement,Header,Field Name,Field Value"), and so on, every record
// names its section and its kind of line.
bool LooksLikeActivityStatement(std::string_view text) {
  // The first eight lines decide, before the whole text is parsed.
  std::size_t end = 0;
  for (int lines = 0; lines < 8 && end < text.size(); ++lines) {
    end = text.find('\n', end);
    end = end == std::string_view::npos ? text.size() : end + 1;
  }
  bool first = true, shaped = true;
  std::size_t seen = 0;
  ForEachRecord(text.substr(0, end), [&](const TFields& fields) {
    if (!shaped) return;
    const bool kindOk = fields.size() >= 3 && !fields[0].empty() && IsLineKind(fields[1]);
    if (!kindOk || (first && fields[1] != "Header")) shaped = false;
    first = false;
    ++seen;
  });
  return shaped && seen >= 2;
}

// The ";"-separated codes of an execution ("C;P") include `code`.
bool HasCode(std::string_view codes, std::string_view code) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = codes.find(';', start);
    if (TrimBlanks(codes.substr(start, end - start)) == code) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// Whether an execution's codes say it closed a position, whatever closed
// it: "C", and where no "O" says it opened one, the codes of the other ways
// a position ends: an expiry ("Ep"), a liquidation ordered by IB for a
// margin violation ("L"), an assignment ("A") or an exercise ("Ex").
bool ClosesAPosition(std::string_view codes) {
  if (HasCode(codes, "C")) return true;
  if (HasCode(codes, "O")) return false;
  for (std::string_view code : {"Ep", "L", "A", "Ex"})
    if (HasCode(codes, code)) return true;
  return false;
}

// The columns of one header line of the Trades section. Each asset class
// has its own header line, and their columns differ (options add
// "Exchange", Forex has no "Realized P/L").
struct TTradeColumns {
  std::optional<std::size_t> Discriminator, Currency, Symbol, Time, Quantity, Price, Realized, Code;

  explicit TTradeColumns(const TFields& header) {
    for (std::size_t i = 2; i < header.size(); ++i) {
      const std::string_view name = TrimBlanks(header[i]);
      if (name == "DataDiscriminator") Discriminator = i;
      if (name == "Currency") Currency = i;
      if (name == "Symbol") Symbol = i;
      if (name == "Date/Time") Time = i;
      if (name == "Quantity") Quantity = i;
      if (name == "T. Price") Price = i;
      if (name == "Realized P/L") Realized = i;
      if (name == "Code") Code = i;
    }
  }
};

std::string_view FieldAt(const TFields& fields, std::optional<std::size_t> column) {
  if (!column || *column >= fields.size()) return {};
  return TrimBlanks(fields[*column]);
}

std::optional<double> AmountAt(const TFields& fields, std::optional<std::size_t> column) {
  double value = 0;
  if (!ParseReportAmount(FieldAt(fields, column), value)) return std::nullopt;
  return value;
}

// The lots a closing execution closed ("ClosedLot" lines right after it):
// when each opened and at what price.
struct TClosedLots {
  std::optional<TTradeTime> FirstOpen;
  double Quantity = 0, PriceTimesQuantity = 0;
  bool AllPriced = true;
  bool UnreadTime = false;  // the trade's close or a lot's open time could not be read
};

}  // namespace

TReading ReadIbkrActivityStatement(const TReaderInput& input) {
  TReading reading;
  if (!LooksLikeActivityStatement(input.Text)) return reading;
  reading.Recognized = true;
  reading.Kind = skIbkrStatement;
  reading.Source = "from the Trades section";

  std::optional<TTradeColumns> columns;  // of the latest Trades header line
  bool anyTradesSection = false;
  std::size_t unreadable = 0;
  std::set<std::string> currencies;
  // The opening executions by symbol and day: a closed lot names only the
  // day it opened, which its opening execution gives to the second.
  using TDayKey = std::pair<std::string, std::int64_t>;
  auto dayKey = [](std::string_view symbol, const TTradeTime& time) {
    const std::int64_t seconds = time.Seconds;
    return TDayKey(std::string(symbol), seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
  };
  std::map<TDayKey, std::vector<std::pair<TTradeTime, double>>> openings;
  auto openingTime = [&](std::string_view symbol, const TTradeTime& day,
                         std::optional<double> price) {
    const auto found = openings.find(dayKey(symbol, day));
    if (found == openings.end() || !price) return day;
    for (const auto& [time, at] : found->second)
      if (at == *price && time.Seconds >= day.Seconds) return time;
    return day;
  };
  std::optional<TClosedLots> lots;  // of the latest trade
  auto finishLots = [&] {
    if (lots && !reading.Records.empty()) {
      TTradeRecord& trade = reading.Records.back();
      trade.Open = lots->FirstOpen;
      if (lots->AllPriced && lots->Quantity > 0)
        trade.Entry = lots->PriceTimesQuantity / lots->Quantity;
    }
    lots.reset();
  };

  ForEachRecord(input.Text, [&](const TFields& fields) {
    if (fields.size() < 2 || fields[0] != "Trades") return;
    anyTradesSection = true;
    const std::string& kind = fields[1];
    if (kind == "Header") {
      finishLots();
      columns.emplace(fields);
      return;
    }
    if (kind != "Data" || !columns) return;  // subtotals, totals and notes are no executions
    const std::string_view discriminator = FieldAt(fields, columns->Discriminator);
    if (discriminator == "ClosedLot") {
      if (!lots) return;
      const auto quantity = AmountAt(fields, columns->Quantity);
      const auto price = AmountAt(fields, columns->Price);
      auto opened = ParseTradeTime(FieldAt(fields, columns->Time));
      if (TimeUnread(FieldAt(fields, columns->Time), opened) && !lots->UnreadTime) {
        lots->UnreadTime = true;
        ++reading.UnreadTimes;
      }
      if (opened) opened = openingTime(FieldAt(fields, columns->Symbol), *opened, price);
      if (opened && (!lots->FirstOpen || opened->Seconds < lots->FirstOpen->Seconds))
        lots->FirstOpen = opened;
      if (quantity && price) {
        lots->Quantity += std::abs(*quantity);
        lots->PriceTimesQuantity += std::abs(*quantity) * *price;
      } else {
        lots->AllPriced = false;
      }
      return;
    }
    finishLots();
    if (columns->Discriminator && discriminator != "Order" && discriminator != "Trade") return;
    const std::string_view codes = FieldAt(fields, columns->Code);
    if (HasCode(codes, "O")) {  // opens a position, or reverses one ("O;C")
      const auto time = ParseTradeTime(FieldAt(fields, columns->Time));
      const auto price = AmountAt(fields, columns->Price);
      if (time && price)
        openings[dayKey(FieldAt(fields, columns->Symbol), *time)].emplace_back(*time, *price);
    }
    if (!ClosesAPosition(codes)) return;
    const auto realized = AmountAt(fields, columns->Realized);
    if (!realized) {
      ++unreadable;
      return;
    }
    reading.Values.push_back(*realized);
    TTradeRecord& trade = reading.Records.emplace_back();
    trade.Net = *realized;
    trade.Close = ParseTradeTime(FieldAt(fields, columns->Time));
    trade.Symbol = std::string(FieldAt(fields, columns->Symbol));
    // A sell closes a long position, a buy a short one.
    if (const auto quantity = AmountAt(fields, columns->Quantity); quantity && *quantity != 0) {
      trade.Side = *quantity < 0 ? TTradeSide::Long : TTradeSide::Short;
      trade.Size = std::abs(*quantity);
    }
    if (const std::string_view currency = FieldAt(fields, columns->Currency); !currency.empty())
      currencies.insert(std::string(currency));
    lots.emplace();
    lots->UnreadTime = TimeUnread(FieldAt(fields, columns->Time), trade.Close);
    reading.UnreadTimes += lots->UnreadTime;
  });
  finishLots();

  if (!reading.Values.empty()) reading.NetOf.push_back("commission");
  std::vector<std::string> notes;
  if (currencies.size() > 1) {
    std::vector<std::string> names(currencies.begin(), currencies.end());
    for (std::string& name : names) name = ShowOutsideText(name);
    notes.push_back("results in " + JoinWords(names) + " added as they stand");
  }
  if (unreadable > 0)
    notes.push_back(std::to_string(unreadable) + " closing execution" +
                    (unreadable == 1 ? "" : "s") + " without a readable Realized P/L left out");
  for (const std::string& note : notes) reading.Note += (reading.Note.empty() ? "" : "; ") + note;

  if (reading.Values.empty()) {
    reading.Reason = anyTradesSection ? "the Trades section holds no closing execution"
                                      : "the statement has no Trades section";
    reading.Problem =
        anyTradesSection
            ? "This Interactive Brokers Activity Statement holds no closing execution (code C) in "
              "its Trades section, so it has no trades to simulate."
            : "This Interactive Brokers Activity Statement has no Trades section, so it has no "
              "trades to simulate. Choose a period in which positions were closed.";
  }
  return reading;
}

}  // namespace orvel
