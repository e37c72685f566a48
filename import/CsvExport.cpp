// CSV trade exports with a header row (NinjaTrader, Tradovate, DAS Trader,
// TradingView, cTrader, Interactive Brokers, journals and the like), and the
// MetaTrader 5 tester's graph export.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/Lines.h"
#include "import/Reading.h"
#include "text/ControlCharacters.h"
#include "text/Numbers.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

// RFC 4180 records, one at a time: fields separated by `delimiter`, a field
// in double quotes may hold the delimiter, line breaks and "" for a quote.
// A record ends at CR, LF or CR LF outside quotes. Each call moves forward,
// so the text is read once; runs of plain characters are copied whole.
class TCsvReader {
 public:
  TCsvReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

  // Fills the first `count` strings of `fields` (reusing them) with the next
  // record; false at the end.
  bool Next(std::vector<std::string>& fields, std::size_t& count) {
    if (position_ >= text_.size()) return false;
    count = 0;
    auto field = [&]() -> std::string& {
      if (count == fields.size()) fields.emplace_back();
      std::string& f = fields[count++];
      f.clear();
      return f;
    };
    std::string* current = &field();
    const std::size_t size = text_.size();
    while (position_ < size) {
      std::size_t run = position_;
      while (run < size) {
        const char c = text_[run];
        if (c == delimiter_ || c == '"' || c == '\r' || c == '\n') break;
        ++run;
      }
      current->append(text_.data() + position_, run - position_);
      position_ = run;
      if (position_ == size) break;
      const char c = text_[position_++];
      if (c == '"') {
        for (;;) {  // a quoted part, up to its closing quote
          const std::size_t quote = text_.find('"', position_);
          if (quote == std::string_view::npos) {
            unclosedQuote_ = position_ - 1;
            current->append(text_.substr(position_));
            position_ = size;
            break;
          }
          current->append(text_.data() + position_, quote - position_);
          position_ = quote + 1;
          if (position_ < size && text_[position_] == '"') {
            *current += '"';
            ++position_;
            continue;
          }
          break;
        }
      } else if (c == delimiter_) {
        current = &field();
      } else {  // a line break ends the record
        if (c == '\r' && position_ < size && text_[position_] == '\n') ++position_;
        return true;
      }
    }
    return true;
  }

  // Where a quote that is never closed opens (the rest of the text then
  // reads as one field), once the reading has come to it.
  std::optional<std::size_t> UnclosedQuote() const { return unclosedQuote_; }

 private:
  std::string_view text_;
  char delimiter_;
  std::size_t position_ = 0;
  std::optional<std::size_t> unclosedQuote_;
};

// The line, from 1, that holds the character at `position`.
std::size_t LineAt(std::string_view text, std::size_t position) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++line;
  }
  return line;
}

// The delimiter of a header line: the most frequent of comma, semicolon,
// tab and bar outside quotes; a comma when there is none.
char DetectDelimiter(std::string_view line) {
  std::size_t counts[4] = {};
  const char candidates[4] = {',', ';', '\t', '|'};
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (int k = 0; k < 4; ++k)
      if (c == candidates[k]) ++counts[k];
  }
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (counts[k] > counts[best]) best = k;
  return candidates[best];
}

std::string_view TrimSpaces(std::string_view text) {
  for (;;) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.rfind("\xC2\xA0", 0) == 0) {
      text = trimmed.substr(2);
    } else if (trimmed.size() >= 2 && trimmed.substr(trimmed.size() - 2) == "\xC2\xA0") {
      text = trimmed.substr(0, trimmed.size() - 2);
    } else {
      return trimmed;
    }
  }
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Currency signs written before or after amounts.
constexpr std::string_view kCurrencySigns[] = {"US$",
                                               "$",
                                               "\xE2\x82\xAC" /*€*/,
                                               "\xC2\xA3" /*£*/,
                                               "\xC2\xA5" /*¥*/,
                                               "\xE2\x82\xB9" /*₹*/,
                                               "\xE2\x82\xBD" /*₽*/,
                                               "\xE2\x82\xA9" /*₩*/,
                                               "\xE2\x82\xBA" /*₺*/,
                                               "\xE2\x82\xB4" /*₴*/};

bool StripCurrency(std::string_view& text) {
  for (std::string_view sign : kCurrencySigns) {
    if (text.size() >= sign.size() && text.substr(0, sign.size()) == sign) {
      text = TrimSpaces(text.substr(sign.size()));
      return true;
    }
    if (text.size() >= sign.size() && text.substr(text.size() - sign.size()) == sign) {
      text = TrimSpaces(text.substr(0, text.size() - sign.size()));
      return true;
    }
  }
  // A currency code: three capital letters before or after the amount.
  if (text.size() > 3 && IsUpperLetter(text[0]) && IsUpperLetter(text[1]) &&
      IsUpperLetter(text[2]) && !IsUpperLetter(text[3])) {
    text = TrimSpaces(text.substr(3));
    return true;
  }
  const std::size_t n = text.size();
  if (n > 3 && IsUpperLetter(text[n - 1]) && IsUpperLetter(text[n - 2]) &&
      IsUpperLetter(text[n - 3]) && !IsUpperLetter(text[n - 4])) {
    text = TrimSpaces(text.substr(0, n - 3));
    return true;
  }
  return false;
}

// An amount as exports write it: a currency sign or code before or after,
// a negative as "-$13.90", "$-13.90", "($102.50)", "$(58.50)" or with the
// minus sign U+2212, thousands grouped by commas, spaces or apostrophes (by
// points when `decimalComma`).
bool ParseMoney(std::string_view text, bool decimalComma, double& value) {
  text = TrimSpaces(text);
  bool negative = false;
  for (bool changed = true; changed && !text.empty();) {
    changed = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
      negative = true;
      text = TrimSpaces(text.substr(1, text.size() - 2));
      changed = true;
    } else if (text.front() == '-' || text.front() == '+') {
      negative = negative || text.front() == '-';
      text = TrimSpaces(text.substr(1));
      changed = true;
    } else if (text.rfind("\xE2\x88\x92", 0) == 0) {  // U+2212 minus sign
      negative = true;
      text = TrimSpaces(text.substr(3));
      changed = true;
    } else {
      changed = StripCurrency(text);
    }
  }
  if (text.empty()) return false;
  std::string number;
  number.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\'') continue;
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      ++i;
      continue;
    }
    if (decimalComma) {
      if (c == '.') continue;
      number += c == ',' ? '.' : c;
    } else if (c != ',') {
      number += c;
    }
  }
  static const TRegionalSettings kPoint{".", ","};
  if (number.empty() || number[0] == '-' || number[0] == '+') return false;
  if (!TryParseNumber(number, kPoint, value)) return false;
  if (negative) value = -value;
  return true;
}

// Whether a column's amounts use a decimal comma: some amount ends in a
// comma and one, two or more than three digits, and none in a point so.
bool UsesDecimalComma(const std::vector<std::string>& texts) {
  std::size_t commaVotes = 0, pointVotes = 0;
  for (const std::string& text : texts) {
    const std::size_t comma = text.rfind(',');
    const std::size_t point = text.rfind('.');
    if (comma == std::string::npos && point == std::string::npos) continue;
    const std::size_t last = comma == std::string::npos   ? point
                             : point == std::string::npos ? comma
                                                          : std::max(comma, point);
    std::size_t digits = 0;
    while (last + 1 + digits < text.size() && text[last + 1 + digits] >= '0' &&
           text[last + 1 + digits] <= '9')
      ++digits;
    const bool both = comma != std::string::npos && point != std::string::npos;
    if (!both && digits == 3) continue;  // "1,250" or "1.250": either way
    if (last == comma) {
      ++commaVotes;
    } else {
      ++pointVotes;
    }
  }
  return commaVotes > pointVotes;
}

// ---- Column names ----

// A header name without its currency ("Net P&L USD", "Profit ($)",
// "Net USD"), lower-cased, without blanks, dots and underscores: "netp&l".
std::string ColumnKey(std::string_view name) {
  std::string_view text = TrimSpaces(name);
  // "Profit ($)", "Profit (USD)", "Net €"
  if (text.size() > 2 && text.back() == ')') {
    const std::size_t open = text.rfind('(');
    std::string_view inside = open == std::string_view::npos ? "" : text.substr(open + 1);
    inside.remove_suffix(inside.empty() ? 0 : 1);
    if (!inside.empty() && StripCurrency(inside) && inside.empty())
      text = TrimSpaces(text.substr(0, open));
    else if (!inside.empty() && inside.size() <= 4 &&
             std::all_of(inside.begin(), inside.end(), IsUpperLetter))
      text = TrimSpaces(text.substr(0, open));
  }
  for (std::string_view sign : kCurrencySigns) {
    if (text.size() > sign.size() && text.substr(text.size() - sign.size()) == sign)
      text = TrimSpaces(text.substr(0, text.size() - sign.size()));
  }
  // A last word of three or four capitals is a currency (USD, INR, USDT),
  // unless it is the only word or one of the names itself.
  const std::size_t space = text.rfind(' ');
  if (space != std::string_view::npos) {
    const std::string_view last = text.substr(space + 1);
    const bool capitals = (last.size() == 3 || last.size() == 4) &&
                          std::all_of(last.begin(), last.end(), IsUpperLetter);
    if (capitals && last != "PNL" && last != "NET") text = TrimSpaces(text.substr(0, space));
  }
  std::string key;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '.' || c == '_' || c == '-' || c == '\t') continue;
    key += LowerAscii(c);
  }
  return key;
}

// How fitting a column is to hold trade results: net before plain before
// gross; 0 for anything else (cumulative figures, percentages, run-ups ...).
int ColumnRank(std::string_view name) {
  static const std::map<std::string, int, std::less<>> kRanks = {
      {"netp&l", 3},
      {"netpnl", 3},
      {"netprofit", 3},
      {"netp/l", 3},
      {"net", 3},
      {"netprofit/loss", 3},
      {"netrealizedp&l", 3},
      {"netrealizedpnl", 3},
      {"realizednetp&l", 3},
      {"profit", 2},
      {"p&l", 2},
      {"p/l", 2},
      {"pnl", 2},
      {"profit/loss", 2},
      {"profitloss", 2},
      {"realizedp/l", 2},
      {"realizedp&l", 2},
      {"realizedpnl", 2},
      {"realizedprofit", 2},
      {"realized", 2},
      {"grossp&l", 1},
      {"grosspnl", 1},
      {"grossprofit", 1},
      {"grossp/l", 1},
      {"gross", 1},
  };
  const auto found = kRanks.find(ColumnKey(name));
  return found == kRanks.end() ? 0 : found->second;
}

bool IsTradeNumberColumn(std::string_view name) {
  const std::string key = ColumnKey(name);
  return key == "trade#" || key == "tradenumber" || key == "tradeno" || key == "tradeid";
}

// ---- What an export says of each trade besides its result ----

enum TDetail : std::size_t {
  dClose,
  dOpen,
  dSide,
  dSize,
  dSymbol,
  dCommission,
  dFees,
  dSwap,
  dGross,
  dEntry,
  dStop,
  dId,
  // A fill export's two sides (Tradovate): the times and prices of the buy
  // and of the sell; the earlier opened the trade.
  dBought,
  dSold,
  dBuyPrice,
  dSellPrice,
  kDetailCount
};

// The detail a column holds, by its name's key; kDetailCount for none.
// Names the exports of the platforms write, and the usual journal ones.
std::size_t DetailOf(std::string_view name) {
  static const std::map<std::string, std::size_t, std::less<>> kDetails = {
      {"exittime", dClose},
      {"closetime", dClose},
      {"closingtime", dClose},
      {"exitedat", dClose},
      {"closedat", dClose},
      {"closedate", dClose},
      {"timeclosed", dClose},
      {"exitdate", dClose},
      {"date/time", dClose},
      {"date", dClose},
      {"entrytime", dOpen},
      {"opentime", dOpen},
      {"openingtime", dOpen},
      {"enteredat", dOpen},
      {"openedat", dOpen},
      {"opendate", dOpen},
      {"entrydate", dOpen},
      {"timeopened", dOpen},
      {"side", dSide},
      {"marketpos", dSide},
      {"marketposition", dSide},
      {"direction", dSide},
      {"openingdirection", dSide},
      {"type", dSide},
      {"qty", dSize},
      {"quantity", dSize},
      {"size", dSize},
      {"contracts", dSize},
      {"closingquantity", dSize},
      {"volume", dSize},
      {"lots", dSize},
      {"shares", dSize},
      {"positionsize(qty)", dSize},
      {"symbol", dSymbol},
      {"instrument", dSymbol},
      {"contractname", dSymbol},
      {"ticker", dSymbol},
      {"market", dSymbol},
      {"commission", dCommission},
      {"commissions", dCommission},
      {"comm", dCommission},
      {"comm/fee", dCommission},
      {"fees", dFees},
      {"fee", dFees},
      {"swap", dSwap},
      {"entryprice", dEntry},
      {"entry", dEntry},
      {"openprice", dEntry},
      {"stop", dStop},
      {"stoploss", dStop},
      {"sl", dStop},
      {"s/l", dStop},
      {"id", dId},
      {"tradeid", dId},
      {"trade#", dId},
      {"tradenumber", dId},
      {"tradeno", dId},
      {"ticket", dId},
      {"positionid", dId},
      {"boughttimestamp", dBought},
      {"soldtimestamp", dSold},
      {"buyprice", dBuyPrice},
      {"sellprice", dSellPrice},
  };
  std::string key = ColumnKey(name);
  // "Closing time (UTC+0)": the clock in brackets names no other column.
  if (const std::size_t bracket = key.find("(utc");
      bracket != std::string::npos && key.back() == ')')
    key.erase(bracket);
  const auto found = kDetails.find(key);
  if (found != kDetails.end()) return found->second;
  return ColumnRank(name) == 1 ? dGross : kDetailCount;
}

// The side a cell names: long or short in any words ("Long", "Exit short"),
// or buy and sell where the column is the side a trade opened with.
std::optional<TTradeSide> SideIn(std::string_view text, bool openingSide) {
  const std::string lower = LowerAscii(TrimSpaces(text));
  if (lower.find("long") != std::string::npos) return TTradeSide::Long;
  if (lower.find("short") != std::string::npos) return TTradeSide::Short;
  if (!openingSide) return std::nullopt;
  if (lower == "buy" || lower == "b" || lower == "bot") return TTradeSide::Long;
  if (lower == "sell" || lower == "s" || lower == "sld") return TTradeSide::Short;
  return std::nullopt;
}

std::string ListColumns(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < 30; ++i) {
    if (i > 0) list += ", ";
    list.append("\"").append(ShowOutsideText(names[i])).append("\"");
  }
  if (names.size() > 30) list += ", ...";
  return list;
}

bool NamesMatch(std::string_view a, std::string_view b) {
  return LowerAscii(TrimSpaces(a)) == LowerAscii(TrimSpaces(b));
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Says where a quote that is never closed opens: everything after it reads
// as one field, which hides the rows behind it. The message, when the list
// is too short, names it first.
void NameUnclosedQuote(const TCsvReader& csv, std::string_view text, std::size_t start,
                       TReading& reading) {
  const auto quote = csv.UnclosedQuote();
  if (!quote) return;
  const std::string where = "line " + std::to_string(LineAt(text, start + *quote));
  const std::string note = "the quote opened on " + where + " is never closed";
  // Without values the description ends in the reason, which this follows.
  std::string& said =
      reading.Values.empty() && !reading.Reason.empty() ? reading.Reason : reading.Note;
  said = said.empty() ? note : said + "; " + note;
  if (reading.Values.size() < MinimumTradeCount) {
    std::string problem = "The quote (\") opened on " + where +
                          " is never closed, so the rest of the file reads as one field.";
    reading.Problem = reading.Problem.empty() ? problem : problem + " " + reading.Problem;
  }
}

// The export's results column: the one named `column`, or the best-ranked
// name when it is empty.
TReading ReadExport(std::string_view text, std::string_view column) {
  TReading reading;
  // The header: the first line that is not blank.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = FindLineBreak(text, start);
    if (!TrimBlanks(text.substr(start, end - start)).empty()) break;
    start = end + 1;
  }
  if (start >= text.size()) return reading;
  const std::size_t headerEnd = FindLineBreak(text, start);
  const char delimiter = DetectDelimiter(text.substr(start, headerEnd - start));

  TCsvReader csv(text.substr(start), delimiter);
  std::vector<std::string> fields;
  std::size_t count = 0;
  csv.Next(fields, count);
  std::vector<std::string> names(fields.begin(), fields.begin() + static_cast<long>(count));
  for (std::string& name : names) name = std::string(TrimSpaces(name));

  // The column: the user's, or the best-ranked name (the first of equals).
  std::size_t chosen = names.size();
  if (!column.empty()) {
    for (std::size_t i = 0; i < names.size() && chosen == names.size(); ++i)
      if (NamesMatch(names[i], column)) chosen = i;
    reading.Recognized = true;
    if (chosen == names.size()) {
      const std::string named = ShowOutsideText(column);
      reading.Problem = "There is no column \"" + named +
                        "\" in this file. Its columns are: " + ListColumns(names) + ".";
      reading.Reason = "no column \"" + named + "\"";
      reading.ColumnMissing = true;
      return reading;
    }
  } else {
    int best = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int rank = ColumnRank(names[i]);
      if (rank > best) {
        best = rank;
        chosen = i;
      }
    }
    if (chosen == names.size()) {
      // One name, or a first line holding numbers: a list, not an export.
      if (names.size() < 2) return reading;
      for (const std::string& name : names) {
        double ignored = 0;
        if (ParseMoney(name, false, ignored) || ParseMoney(name, true, ignored)) return reading;
      }
      reading.Recognized = true;
      reading.Reason = "no column of trade results among " + ListColumns(names);
      reading.Problem =
          "No column of trade results was found in this file. Its columns are: " +
          ListColumns(names) +
          ". A trade export names its results column Profit, P/L, PnL, Net Profit, Net P&L or "
          "Realized P&L, for example.";
      NameUnclosedQuote(csv, text, start, reading);
      return reading;
    }
  }
  reading.Recognized = true;

  std::size_t tradeColumn = names.size(), typeColumn = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (tradeColumn == names.size() && IsTradeNumberColumn(names[i])) tradeColumn = i;
    if (typeColumn == names.size() && ColumnKey(names[i]) == "type") typeColumn = i;
  }
  // The columns that say more of each trade: the first of each detail.
  std::array<std::size_t, kDetailCount> detailColumn;
  detailColumn.fill(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t detail = i == chosen ? kDetailCount : DetailOf(names[i]);
    if (detail < kDetailCount && detailColumn[detail] == names.size()) detailColumn[detail] = i;
  }
  // (A text of 4 GiB or more, which no machine reads whole anyway, would
  // overflow the offsets of the cells: its details are left out.)
  const bool anyDetail = text.size() < std::numeric_limits<std::uint32_t>::max() &&
                         std::any_of(detailColumn.begin(), detailColumn.end(),
                                     [&](std::size_t c) { return c < names.size(); });

  // The data rows, kept as text until the column's decimal separator is
  // known.
  struct TRow {
    std::string Amount;
    std::string Trade;
    bool Exit = false;
    // Where the row's detail cells stand in `details`: cell d is
    // [Cuts[d], Cuts[d + 1]).
    std::array<std::uint32_t, kDetailCount + 1> Cuts{};
  };
  // The detail cells of every row, one after another: one buffer rather
  // than a dozen strings a row.
  std::string details;
  if (anyDetail) details.reserve(text.size() - start);  // never more than the text
  auto detail = [&details](const TRow& row, std::size_t d) {
    return std::string_view(details).substr(row.Cuts[d], row.Cuts[d + 1] - row.Cuts[d]);
  };
  std::vector<TRow> rows;
  rows.reserve(static_cast<std::size_t>(
      std::count(text.begin() + static_cast<long>(start), text.end(), '\n')));
  std::size_t missing = 0;
  while (csv.Next(fields, count)) {
    bool blank = true;
    for (std::size_t i = 0; i < count && blank; ++i) blank = TrimBlanks(fields[i]).empty();
    if (blank) continue;
    TRow row;
    if (chosen < count) row.Amount = std::string(TrimSpaces(fields[chosen]));
    if (tradeColumn < count) row.Trade = std::string(TrimSpaces(fields[tradeColumn]));
    if (typeColumn < count)
      row.Exit = LowerAscii(TrimSpaces(fields[typeColumn])).rfind("exit", 0) == 0;
    if (anyDetail) {
      for (std::size_t d = 0; d < kDetailCount; ++d) {
        row.Cuts[d] = static_cast<std::uint32_t>(details.size());
        if (detailColumn[d] < count) details += TrimSpaces(fields[detailColumn[d]]);
      }
      row.Cuts[kDetailCount] = static_cast<std::uint32_t>(details.size());
    }
    rows.push_back(std::move(row));
  }

  std::vector<std::string> amounts;
  amounts.reserve(rows.size());
  for (const TRow& row : rows) amounts.push_back(row.Amount);
  const bool decimalComma = UsesDecimalComma(amounts);

  // A trade split over several rows (TradingView's entry and exit rows)
  // gives one value: its exit row's, or else its last amount. Trades then
  // follow their numbers, which count them in the order they were opened.
  std::map<std::string, std::size_t> rowsPerTrade;
  if (tradeColumn < names.size())
    for (const TRow& row : rows) ++rowsPerTrade[row.Trade];
  const bool grouped = std::any_of(rowsPerTrade.begin(), rowsPerTrade.end(),
                                   [](const auto& entry) { return entry.second > 1; });

  std::size_t unreadable = 0;
  // For each value, the row that gave it and the trade's first row.
  std::vector<std::pair<std::size_t, std::size_t>> valueRows;
  if (!grouped) {
    reading.Values.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const TRow& row = rows[r];
      double value = 0;
      if (row.Amount.empty()) {
        ++missing;
      } else if (ParseMoney(row.Amount, decimalComma, value)) {
        reading.Values.push_back(value);
        valueRows.emplace_back(r, r);
      } else {
        ++unreadable;
      }
    }
  } else {
    struct TTrade {
      std::optional<double> Exit, Last;
      std::size_t Order = 0;
      std::size_t FirstRow = 0, ExitRow = 0, LastRow = 0;
    };
    std::map<std::string, TTrade> trades;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const TRow& row = rows[r];
      TTrade& trade =
          trades.try_emplace(row.Trade, TTrade{{}, {}, trades.size(), r, r, r}).first->second;
      double value = 0;
      if (row.Amount.empty()) continue;
      if (!ParseMoney(row.Amount, decimalComma, value)) {
        ++unreadable;
        continue;
      }
      trade.Last = value;
      trade.LastRow = r;
      if (row.Exit) {
        trade.Exit = value;
        trade.ExitRow = r;
      }
    }
    std::vector<std::pair<double, const TTrade*>> ordered;  // by trade number, else by first row
    bool numbered = true;
    for (const auto& [number, trade] : trades) {
      double key = 0;
      numbered = numbered && ParseMoney(number, false, key);
    }
    for (const auto& [number, trade] : trades) {
      double key = static_cast<double>(trade.Order);
      if (numbered) ParseMoney(number, false, key);
      ordered.emplace_back(key, &trade);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, trade] : ordered) {
      if (trade->Exit) {
        reading.Values.push_back(*trade->Exit);
        valueRows.emplace_back(trade->ExitRow, trade->FirstRow);
      } else if (trade->Last) {
        reading.Values.push_back(*trade->Last);
        valueRows.emplace_back(trade->LastRow, trade->FirstRow);
      } else {
        ++missing;
      }
    }
  }

  if (anyDetail) {
    // Each column's dates in one order of day and month, the one that reads
    // them all; a column no one order reads gives no times at all.
    auto orderOf = [&](std::size_t d) {
      std::vector<std::string_view> texts;
      texts.reserve(rows.size());
      for (const TRow& row : rows) texts.push_back(detail(row, d));
      return DayOrderOf(texts);
    };
    const std::optional<TDayOrder> closeOrder = orderOf(dClose), openOrder = orderOf(dOpen);
    const std::optional<TDayOrder> boughtOrder = orderOf(dBought), soldOrder = orderOf(dSold);
    const bool openingSide = detailColumn[dSide] < names.size() &&
                             ColumnKey(names[detailColumn[dSide]]) == "openingdirection";
    auto money = [&](std::string_view text) -> std::optional<double> {
      double value = 0;
      if (text.empty() || !ParseMoney(text, decimalComma, value)) return std::nullopt;
      return value;
    };
    auto time = [](std::string_view text, const std::optional<TDayOrder>& order) {
      return order ? ParseTradeTime(text, *order) : std::nullopt;
    };
    reading.Records.reserve(valueRows.size());
    for (std::size_t i = 0; i < valueRows.size(); ++i) {
      const auto& [at, firstAt] = valueRows[i];
      std::array<std::string_view, kDetailCount> cells;
      for (std::size_t d = 0; d < kDetailCount; ++d) cells[d] = detail(rows[at], d);
      TTradeRecord& trade = reading.Records.emplace_back();
      trade.Net = reading.Values[i];
      trade.Close = time(cells[dClose], closeOrder);
      trade.Open = time(cells[dOpen], openOrder);
      // A trade over several rows opened at its first row's time.
      if (!trade.Open && detailColumn[dOpen] == names.size() && firstAt != at)
        trade.Open = time(detail(rows[firstAt], dClose), closeOrder);
      trade.Side = SideIn(cells[dSide], openingSide);
      // "0.1 Lots", "-10": the size is the number, whatever its sign says.
      const std::string_view size = cells[dSize];
      if (const auto number = money(size.substr(0, size.find(' '))))
        trade.Size = std::fabs(*number);
      trade.Symbol = std::string(cells[dSymbol]);
      trade.Commission = money(cells[dCommission]);
      trade.Fees = money(cells[dFees]);
      trade.Swap = money(cells[dSwap]);
      trade.Gross = money(cells[dGross]);
      trade.Entry = money(cells[dEntry]);
      trade.Stop = money(cells[dStop]);
      trade.Id = !cells[dId].empty() ? std::string(cells[dId]) : rows[at].Trade;
      // The earlier of a buy and a sell opened the trade: bought first is
      // long, sold first is short.
      if (!trade.Close && !trade.Open) {
        const auto bought = time(cells[dBought], boughtOrder);
        const auto sold = time(cells[dSold], soldOrder);
        if (bought && sold && bought->Seconds != sold->Seconds) {
          const bool longTrade = bought->Seconds < sold->Seconds;
          trade.Open = longTrade ? bought : sold;
          trade.Close = longTrade ? sold : bought;
          if (!trade.Side) trade.Side = longTrade ? TTradeSide::Long : TTradeSide::Short;
          if (!trade.Entry) trade.Entry = money(cells[longTrade ? dBuyPrice : dSellPrice]);
        }
      }
    }
  }

  reading.Source = "from the column \"" + ShowOutsideText(names[chosen]) + "\"";
  if (grouped) reading.Source += ", one per trade number";
  std::vector<std::string> leftOut;
  if (missing > 0)
    leftOut.push_back(Plural(missing, grouped ? "trade without an amount" : "row without an amount",
                             grouped ? "trades without an amount" : "rows without an amount"));
  if (unreadable > 0)
    leftOut.push_back(
        Plural(unreadable, "amount that is not a number", "amounts that are not numbers"));
  if (!leftOut.empty()) reading.Note = JoinWords(leftOut) + " left out";
  if (reading.Values.empty()) reading.Reason = "the column holds no amount";
  NameUnclosedQuote(csv, text, start, reading);
  return reading;
}

}  // namespace

TReading ReadCsvExport(const TReaderInput& input) {
  TReading reading = ReadExport(input.Text, input.Options.Column);
  if (reading.Recognized) reading.Kind = skCsvExport;
  return reading;
}

TReading ReadTesterGraph(const TReaderInput& input) {
  TReading reading;
  if (!input.Options.Column.empty()) return reading;
  const std::string_view text = input.Text;
  // The header: <DATE> <BALANCE> <EQUITY> <DEPOSIT LOAD>, separated by tabs.
  std::size_t start = 0;
  while (start < text.size() && TrimBlanks(text.substr(start, 1)).empty()) ++start;
  const std::size_t headerEnd = FindLineBreak(text, start);
  const std::string header = LowerAscii(text.substr(start, headerEnd - start));
  if (header.find("<balance>") == std::string::npos) return reading;
  const char delimiter = header.find('\t') != std::string::npos ? '\t' : DetectDelimiter(header);

  TCsvReader csv(text.substr(start), delimiter);
  std::vector<std::string> fields;
  std::size_t count = 0;
  csv.Next(fields, count);
  std::size_t balanceColumn = count;
  for (std::size_t i = 0; i < count; ++i)
    if (LowerAscii(TrimBlanks(fields[i])) == "<balance>") balanceColumn = i;
  if (balanceColumn == count) return reading;
  reading.Recognized = true;
  reading.Kind = skMt5Graph;
  reading.Source = "from the balance changes of the tester graph";

  // Each difference is rounded to the decimals the two balances are
  // written with, so that 10012.35 - 10000.00 gives 12.35 exactly as text.
  auto decimalsOf = [](std::string_view amount) {
    const std::size_t point = amount.rfind('.');
    return point == std::string_view::npos ? std::size_t{0} : amount.size() - point - 1;
  };
  std::optional<double> previous;
  std::size_t previousDecimals = 0, unreadable = 0;
  while (csv.Next(fields, count)) {
    if (count == 1 && TrimBlanks(fields[0]).empty()) continue;
    double balance = 0;
    const std::string_view amount = balanceColumn < count ? TrimBlanks(fields[balanceColumn]) : "";
    if (!ParseReportAmount(amount, balance)) {
      ++unreadable;
      continue;
    }
    const std::size_t decimals = std::min<std::size_t>(decimalsOf(amount), 8);
    if (previous) {
      const double scale =
          std::pow(10.0, static_cast<double>(std::max(decimals, previousDecimals)));
      const double change = std::round((balance - *previous) * scale) / scale;
      if (change != 0) reading.Values.push_back(change);
    }
    previous = balance;
    previousDecimals = decimals;
  }
  if (unreadable > 0)
    reading.Note =
        Plural(unreadable, "line without a readable balance", "lines without a readable balance") +
        " left out";
  if (reading.Values.empty()) reading.Reason = "the balance never changes";
  return reading;
}

}  // namespace orvel
