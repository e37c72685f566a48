// The reader of MetaTrader 4 HTML reports: the "Profit" column of the trade
// table, found with two patterns over the raw text rather than an HTML tree.

#include <re2/re2.h>

#include <ostream>
#include <sstream>
#include <stdexcept>

#include "import/Import.h"
#include "import/Reading.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

constexpr std::string_view kNoProfitRows = "No profit data rows found\n";

RE2::Options PatternOptions() {
  RE2::Options options;
  // Every byte is one character: no content, valid UTF-8 or not, can make a
  // search fail, and the patterns only ever look at ASCII bytes anyway.
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_dot_nl(true);
  options.set_case_sensitive(true);
  options.set_log_errors(false);
  return options;
}

// The successive matches of an element pattern "<tr[^>]*>(.*?)</tr>" or
// "<td[^>]*>(.*?)</td>" in a text: leftmost, each search starting where the
// previous match ended.
//
// RE2 finds each whole match in time linear in the stretch it scans, and the
// stretches of successive searches do not overlap. Once a search fails no
// later one can succeed (a later opening tag closes no earlier than this
// one would), so the first failure ends the scan: the document is scanned
// once whatever it holds. RE2 is asked for the whole match only; finding the
// group too would run its slower submatch engine over every match (half a
// second for one 20 MB row). The group follows from the pattern instead:
// "[^>]*" cannot cross a ">", so the content starts after the first ">"
// behind the opening "<tr"; the lazy "(.*?)" ends right before the closing
// tag that ends the match.
class TElementScanner {
 public:
  TElementScanner(const RE2& pattern, std::string_view text) : pattern_(pattern), text_(text) {}

  // Sets `content` to the next match's group and returns true, or returns
  // false when there is none.
  bool Next(std::string_view& content) {
    if (done_) return false;
    re2::StringPiece whole;
    re2::StringPiece text(text_.data(), text_.size());
    if (!pattern_.Match(text, position_, text_.size(), RE2::UNANCHORED, &whole, 1)) {
      done_ = true;
      return false;
    }
    std::size_t begin = static_cast<std::size_t>(whole.data() - text_.data());
    std::size_t end = begin + whole.size();
    std::size_t contentBegin = text_.find('>', begin + kOpenLength) + 1;
    content = text_.substr(contentBegin, end - kCloseLength - contentBegin);
    position_ = end;
    return true;
  }

  // "<tr" and "</tr>", "<td" and "</td>".
  static constexpr std::size_t kOpenLength = 3;
  static constexpr std::size_t kCloseLength = 5;

 private:
  const RE2& pattern_;
  std::string_view text_;
  std::size_t position_ = 0;
  bool done_ = false;
};

class TReportPatterns {
 public:
  TReportPatterns()
      : row_("<tr[^>]*>(.*?)</tr>", PatternOptions()),
        cell_("<td[^>]*>(.*?)</td>", PatternOptions()) {
    if (!row_.ok() || !cell_.ok()) throw std::logic_error("report patterns do not compile");
  }
  TElementScanner Rows(std::string_view document) const { return {row_, document}; }
  TElementScanner Cells(std::string_view row) const { return {cell_, row}; }

 private:
  RE2 row_;
  RE2 cell_;
};

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(word[i])) return false;
  }
  return true;
}

// The index of the row's first cell whose trimmed text reads "Profit" in any
// letter case.
bool FindProfitCell(const TReportPatterns& patterns, std::string_view row, std::size_t& column) {
  TElementScanner cells = patterns.Cells(row);
  std::string_view cell;
  for (std::size_t index = 0; cells.Next(cell); ++index) {
    if (EqualsIgnoringAsciiCase(TrimBlanks(cell), "Profit")) {
      column = index;
      return true;
    }
  }
  return false;
}

bool CellAt(const TReportPatterns& patterns, std::string_view row, std::size_t column,
            std::string_view& cell) {
  TElementScanner cells = patterns.Cells(row);
  for (std::size_t index = 0; cells.Next(cell); ++index) {
    if (index == column) return true;
  }
  return false;
}

}  // namespace

TDoubleDynArray ParseTesterReport(std::string_view text, const TRegionalSettings& regional,
                                  std::ostream& diagnostics) {
  const TReportPatterns patterns;
  std::string_view row;

  // The header: the first row with a "Profit" cell, wherever it stands.
  std::size_t profitColumn = 0;
  bool headerFound = false;
  TElementScanner headerRows = patterns.Rows(text);
  while (headerRows.Next(row)) {
    if (FindProfitCell(patterns, row, profitColumn)) {
      headerFound = true;
      break;
    }
  }
  if (!headerFound) return {};

  // The values, from the very first row of the document: a summary table
  // before the trades gives its number too when it is wide enough. A row
  // mentioning "Profit" anywhere (the header, or a tag's attribute) is passed
  // over. Every row is read. Commas go before conversion, so that grouped
  // amounts such as 1,250.00 read as 1250 under English settings.
  TDoubleDynArray values;
  std::string amount;
  TElementScanner valueRows = patterns.Rows(text);
  while (valueRows.Next(row)) {
    if (row.find("Profit") != std::string_view::npos) continue;
    std::string_view cell;
    if (CellAt(patterns, row, profitColumn, cell)) {
      amount.clear();
      for (char c : cell) {
        if (c != ',') amount += c;
      }
      double value = 0;
      if (TryParseNumber(amount, regional, value)) values.push_back(value);
    }
  }

  if (values.empty()) {
    // One write, so the line reaches a redirected stream whole.
    diagnostics.write(kNoProfitRows.data(), static_cast<std::streamsize>(kNoProfitRows.size()));
    diagnostics.flush();
  }
  return values;
}

TDoubleDynArray ReadTesterReport(const std::string& path, const TRegionalSettings& regional,
                                 std::ostream& diagnostics) {
  if (!FileExists(path)) return {};
  return ParseTesterReport(ReadTextFile(path), regional, diagnostics);
}

TReading ReadProfitColumn(const TReaderInput& input) {
  // MetaTrader writes "." as the decimal point in every language.
  static const TRegionalSettings kReportSeparators{".", ","};
  TReading reading;
  reading.Recognized = true;
  reading.Unit = "values";
  if (input.Rows().empty()) {
    // No table at all, outside the page's scripts and styles (whose text
    // the patterns below would search too).
    reading.Reason = "the file holds no table";
    reading.Problem =
        "This HTML file holds no table, so it has no trades to read. The program reads "
        "MetaTrader 4 and MetaTrader 5 reports and statements, and any HTML table with a "
        "\"Profit\" column.";
    return reading;
  }
  std::ostringstream written;
  reading.Values = ParseTesterReport(input.Text, kReportSeparators, written);
  const std::string line = written.str();
  if (!line.empty()) {
    input.Diagnostics.write(line.data(), static_cast<std::streamsize>(line.size()));
    input.Diagnostics.flush();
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

}  // namespace orvel
