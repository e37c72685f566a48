#include "import/TradeList.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "import/CodePages.h"
#include "import/Reading.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

// UTF-8 stays as it is (so does text decoded from UTF-16); anything else was
// written in a legacy code page, which the bytes tell. `decoded` holds the
// text when it had to be decoded.
std::string_view ToUtf8(const std::string& text, std::string& decoded) {
  const TCodePage page = DetectCodePage(text);
  if (page == TCodePage::Utf8) return text;
  decoded = DecodeCodePage(text, page);
  return decoded;
}

// What the records say of the list as a whole, for its description: the
// days its trades closed, their sides, their symbols ("2024-01-03 to
// 2024-12-30, long and short, 4 symbols"). A detail no trade gives is left
// out; sides are told only when every trade gives its own.
std::string DescribeRecords(const TTradeRecords& records) {
  std::vector<std::string> parts;
  std::optional<std::int64_t> first, last;
  bool anyLong = false, anyShort = false, everySide = !records.empty();
  std::set<std::string_view> symbols;
  for (const TTradeRecord& trade : records) {
    if (trade.Close) {
      const std::int64_t seconds = trade.Close->Seconds;
      if (!first || seconds < *first) first = seconds;
      if (!last || seconds > *last) last = seconds;
    }
    if (!trade.Side)
      everySide = false;
    else
      (*trade.Side == TTradeSide::Long ? anyLong : anyShort) = true;
    if (!trade.Symbol.empty()) symbols.insert(trade.Symbol);
  }
  if (first) {
    const std::string from = FormatTradeTime({*first, std::nullopt}).substr(0, 10);
    const std::string to = FormatTradeTime({*last, std::nullopt}).substr(0, 10);
    parts.push_back(from == to ? from : from + " to " + to);
  }
  if (everySide)
    parts.push_back(anyLong && anyShort ? "long and short" : anyLong ? "all long" : "all short");
  if (symbols.size() == 1)
    parts.push_back(ShowOutsideText(*symbols.begin()));
  else if (symbols.size() > 1)
    parts.push_back(std::to_string(symbols.size()) + " symbols");
  std::string line;
  for (const std::string& part : parts) line += ", " + part;
  return line;
}

std::string Describe(const TReading& reading, const TDoubleDynArray& values,
                     const TRegionalSettings& regional) {
  const std::size_t count = values.size();
  std::string unit = reading.Unit;
  if (count == 1) unit.pop_back();
  std::string line = count == 0 ? "No " + unit : std::to_string(count) + " " + unit;
  if (!reading.Source.empty())
    line += (reading.Source.rfind("from", 0) == 0 ? " " : ", ") + reading.Source;
  if (count > 0 && !reading.NetOf.empty()) line += ", net of " + JoinWords(reading.NetOf);
  if (count > 0 && reading.Records.size() == count) line += DescribeRecords(reading.Records);
  if (count > 0) line += ", sum " + FormatAmount(CompensatedSum(values), regional);
  if (!reading.Note.empty()) line += "; " + reading.Note;
  if (count > 0 && reading.UnreadTimes > 0)
    line += reading.UnreadTimes == 1 ? "; the time of 1 trade could not be read"
                                     : "; the times of " + std::to_string(reading.UnreadTimes) +
                                           " trades could not be read";
  if (count == 0 && !reading.Reason.empty()) line += ": " + reading.Reason;
  return line;
}

TTradeList Finish(TReading reading, TSourceKind fileKind, const TRegionalSettings& regional) {
  TTradeList list;
  list.Kind = reading.Kind != skUnknown ? reading.Kind : fileKind;
  list.Description = Describe(reading, reading.Values, regional);
  list.Values = std::move(reading.Values);
  // A reader that keeps records keeps one a value; one that lost step keeps
  // none rather than records of other trades.
  if (reading.Records.size() == list.Values.size()) list.Records = std::move(reading.Records);
  list.Problem = std::move(reading.Problem);
  list.ColumnMissing = reading.ColumnMissing;
  list.SeparatorsWayOut = std::move(reading.SeparatorsWayOut);
  return list;
}

// The decoded text of a file of the entry's kind, through the entry's
// readers in their order.
TTradeList ReadText(const TReaderEntry& entry, const std::string& text, TSourceKind kind,
                    const TRegionalSettings& regional, std::ostream& diagnostics,
                    const TReadOptions& options) {
  std::string decoded;
  const TReaderInput input(ToUtf8(text, decoded), regional, options, diagnostics);
  TReading first;
  for (std::size_t i = 0; i < entry.Readers.size(); ++i) {
    TReading reading = entry.Readers[i](input);
    if (reading.Recognized) return Finish(std::move(reading), kind, regional);
    if (i == 0) first = std::move(reading);
  }
  return Finish(std::move(first), kind, regional);
}

TTradeList Unread(TSourceKind kind) {
  TTradeList list;
  list.Kind = kind;
  return list;
}

}  // namespace

TClassifiedFile ClassifyTradeFile(const std::string& path) {
  TClassifiedFile file;
  file.Path = path;
  file.Kind = ClassifyByExtension(path);
  const TReaderEntry* entry = FindReaderEntry(file.Kind);
  if (entry != nullptr && !entry->Marker.empty() && FileExists(path)) {
    file.Text = ReadTextFile(path);
    file.Kind = ClassifyText(file.Kind, *file.Text);
  }
  return file;
}

TTradeList ReadTradeValues(const TClassifiedFile& file, const TRegionalSettings& regional,
                           std::ostream& diagnostics, const TReadOptions& options) {
  const TReaderEntry* entry = FindReaderEntry(file.Kind);
  if (entry == nullptr) return Unread(file.Kind);
  if (file.Text) return ReadText(*entry, *file.Text, file.Kind, regional, diagnostics, options);
  // A file that classification read is there; any other is looked for now.
  if (!entry->Marker.empty() || !FileExists(file.Path)) {
    TTradeList list = Unread(file.Kind);
    list.Description = "No " + std::string(entry->Unit) + ": there is no such file";
    return list;
  }
  return ReadText(*entry, ReadTextFile(file.Path), file.Kind, regional, diagnostics, options);
}

TTradeList ReadTradeList(const std::string& path, const TRegionalSettings& regional,
                         std::ostream& diagnostics, const TReadOptions& options) {
  return ReadTradeValues(ClassifyTradeFile(path), regional, diagnostics, options);
}

TTradeList ReadTradeBytes(std::string bytes, TSourceKind kind, const TRegionalSettings& regional,
                          std::ostream& diagnostics, const TReadOptions& options) {
  const TReaderEntry* entry = FindReaderEntry(kind);
  if (entry == nullptr) return Unread(kind);
  const std::string text = DecodeText(std::move(bytes));
  return ReadText(*entry, text, ClassifyText(kind, text), regional, diagnostics, options);
}

std::string TradeListMessage(const TTradeList& list) {
  if (list.Values.size() >= MinimumTradeCount) return {};
  if (!list.Problem.empty()) return list.Problem;
  return std::string(TooFewValuesMessage);
}

}  // namespace orvel
