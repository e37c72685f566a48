#include "import/TradeList.h"

#include <sstream>

#include "import/CodePages.h"
#include "import/HtmlTables.h"
#include "import/Readers.h"
#include "report/Formats.h"

namespace orvel {
namespace {

// MetaTrader writes "." as the decimal point in every language.
const TRegionalSettings kReportSeparators{".", ","};

// The marker holds no line break, so finding it within one line is finding
// it anywhere in the text.
bool HasTesterMarker(const std::string& text) {
  return text.find("<b>Strategy Tester Report</b>") != std::string::npos;
}

bool IsHtmlKind(TSourceKind kind) { return kind == skHtmlTester || kind == skHtmlGeneral; }

// UTF-8 stays as it is (so does text decoded from UTF-16); anything else was
// written in a legacy code page, which the bytes tell. `decoded` holds the
// text when it had to be decoded.
std::string_view ToUtf8(const std::string& text, std::string& decoded) {
  const TCodePage page = DetectCodePage(text);
  if (page == TCodePage::Utf8) return text;
  decoded = DecodeCodePage(text, page);
  return decoded;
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
  if (count > 0) {
    double sum = 0;
    for (double value : values) sum += value;
    line += ", sum " + FormatAmount(sum, regional);
  }
  if (!reading.Note.empty()) line += "; " + reading.Note;
  if (count == 0 && !reading.Reason.empty()) line += ": " + reading.Reason;
  return line;
}

TTradeList Finish(TReading reading, TSourceKind fileKind, const TRegionalSettings& regional) {
  TTradeList list;
  list.Kind = reading.Kind != skUnknown ? reading.Kind : fileKind;
  list.Description = Describe(reading, reading.Values, regional);
  list.Values = std::move(reading.Values);
  list.Problem = std::move(reading.Problem);
  list.ColumnMissing = reading.ColumnMissing;
  return list;
}

// Any table with a "Profit" column: the first report reader, kept for the
// files that have no MetaTrader structure.
TReading ReadProfitColumn(std::string_view text, std::ostream& diagnostics) {
  TReading reading;
  reading.Unit = "values";
  std::ostringstream written;
  reading.Values = ParseTesterReport(text, kReportSeparators, written);
  const std::string line = written.str();
  if (!line.empty()) {
    diagnostics.write(line.data(), static_cast<std::streamsize>(line.size()));
    diagnostics.flush();
  }
  if (!reading.Values.empty()) {
    reading.Source = "from the column \"Profit\" of an HTML table";
  } else if (!line.empty()) {
    reading.Reason = "the \"Profit\" column holds no number";
  } else {
    reading.Reason = "no table of trades found";
    reading.Problem =
        "No table of trades was found in this HTML file. The program reads MetaTrader 4 and "
        "MetaTrader 5 reports and statements, and any HTML table with a \"Profit\" column.";
  }
  return reading;
}

TTradeList ReadHtml(const std::string& text, TSourceKind kind, const TRegionalSettings& regional,
                    std::ostream& diagnostics) {
  std::string decoded;
  const std::string_view utf8 = ToUtf8(text, decoded);
  const std::vector<THtmlRow> rows = ReadHtmlRows(utf8);
  if (TReading r = ReadMetaTrader5Report(rows, utf8); r.Recognized)
    return Finish(std::move(r), kind, regional);
  if (TReading r = ReadMetaTrader4Statement(rows); r.Recognized)
    return Finish(std::move(r), kind, regional);
  if (TReading r = ReadMetaTrader4TesterReport(rows); r.Recognized)
    return Finish(std::move(r), kind, regional);
  return Finish(ReadProfitColumn(utf8, diagnostics), kind, regional);
}

TTradeList ReadListOrExport(std::string bytes, TSourceKind kind, const TRegionalSettings& regional,
                            const TReadOptions& options) {
  // A list reads the same from its bytes as from its decoded text: only
  // ASCII characters matter to it, and a byte above 0x7F, which spoils the
  // piece it stands in, spoils the same piece decoded. The text is decoded
  // so that what the reading says about a line is UTF-8.
  const std::string text = DecodeText(std::move(bytes));
  std::string decoded;
  const std::string_view utf8 = ToUtf8(text, decoded);
  TReading plain;
  if (options.Column.empty()) {
    plain = ReadPlainListText(utf8, regional);
    if (!plain.Values.empty()) return Finish(std::move(plain), kind, regional);
  }
  // Not a list: a MetaTrader 5 graph export, or a platform's CSV export
  // with a header row; otherwise the list's own reason.
  if (options.Column.empty()) {
    if (TReading graph = ReadTesterGraph(utf8); graph.Recognized)
      return Finish(std::move(graph), kind, regional);
  }
  if (TReading exported = ReadCsvExport(utf8, options.Column); exported.Recognized) {
    if (exported.Kind == skUnknown) exported.Kind = skCsvExport;
    return Finish(std::move(exported), kind, regional);
  }
  return Finish(std::move(plain), kind, regional);
}

TTradeList MissingFile(TSourceKind kind, bool html) {
  TTradeList list;
  list.Kind = kind;
  list.Description = std::string(html ? "No trades" : "No values") + ": there is no such file";
  return list;
}

}  // namespace

TClassifiedFile ClassifyTradeFile(const std::string& path) {
  TClassifiedFile file;
  file.Path = path;
  file.Kind = ClassifyByExtension(path);
  if (file.Kind == skHtmlGeneral && FileExists(path)) {
    file.Text = ReadTextFile(path);
    if (HasTesterMarker(*file.Text)) file.Kind = skHtmlTester;
  }
  return file;
}

TTradeList ReadTradeValues(const TClassifiedFile& file, const TRegionalSettings& regional,
                           std::ostream& diagnostics, const TReadOptions& options) {
  if (IsHtmlKind(file.Kind)) {
    if (!file.Text) return MissingFile(file.Kind, true);
    return ReadHtml(*file.Text, file.Kind, regional, diagnostics);
  }
  if (file.Kind == skCsv || file.Kind == skTxt) {
    if (!FileExists(file.Path)) return MissingFile(file.Kind, false);
    return ReadListOrExport(ReadFileBytes(file.Path), file.Kind, regional, options);
  }
  TTradeList list;
  list.Kind = file.Kind;
  return list;
}

TTradeList ReadTradeList(const std::string& path, const TRegionalSettings& regional,
                         std::ostream& diagnostics, const TReadOptions& options) {
  return ReadTradeValues(ClassifyTradeFile(path), regional, diagnostics, options);
}

TTradeList ReadTradeBytes(std::string bytes, TSourceKind kind, const TRegionalSettings& regional,
                          std::ostream& diagnostics, const TReadOptions& options) {
  if (IsHtmlKind(kind)) {
    std::string text = DecodeText(std::move(bytes));
    const TSourceKind classified = HasTesterMarker(text) ? skHtmlTester : skHtmlGeneral;
    return ReadHtml(text, classified, regional, diagnostics);
  }
  if (kind == skCsv || kind == skTxt)
    return ReadListOrExport(std::move(bytes), kind, regional, options);
  TTradeList list;
  list.Kind = kind;
  return list;
}

std::string TradeListMessage(const TTradeList& list) {
  if (list.Values.size() >= MinimumTradeCount) return {};
  if (!list.Problem.empty()) return list.Problem;
  return std::string(TooFewValuesMessage);
}

bool IsTesterReport(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  return HasTesterMarker(ReadTextFile(fileName));
}

}  // namespace orvel
