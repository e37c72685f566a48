// CSV trade exports with a header row (NinjaTrader, Tradovate, DAS Trader,
// TradingView, cTrader, ProjectX's TopstepX, Interactive Brokers and its Flex
// queries, account histories, journals in the traders' languages and the
// like), and the MetaTrader 5 tester's graph export.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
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

// The delimiter of a header line: a tab where tabs part it into two names or
// more (a tab-separated header may well name "Profit, USD" or hold spaces,
// and no export pads comma-separated names with tabs); otherwise the most
// frequent of comma, semicolon, tab and bar outside quotes, a comma when
// there is none.
char DetectDelimiter(std::string_view line) {
  std::size_t names = 0;  // pieces between tabs outside quotes that hold more than blanks
  bool named = false, tabbed = false, inQuotes = false;
  for (char c : line) {
    if (c == '"') inQuotes = !inQuotes;
    if (c == '\t' && !inQuotes) {
      tabbed = true;
      names += named;
      named = false;
    } else if (static_cast<unsigned char>(c) > 32) {
      named = true;
    }
  }
  if (tabbed && names + named >= 2) return '\t';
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
[[gnu::noinline]] bool ParseMoneySlowly(std::string_view text, bool decimalComma, double& value) {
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
  // The digits, the point and the exponent, without the grouping: on the
  // stack for any amount a file writes, on the heap for longer texts.
  char small[64];
  std::string large;
  if (text.size() > sizeof small) large.resize(text.size());
  char* const number = text.size() > sizeof small ? large.data() : small;
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\'') continue;
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      ++i;
      continue;
    }
    if (decimalComma) {
      if (c == '.') continue;
      number[length++] = c == ',' ? '.' : c;
    } else if (c != ',') {
      number[length++] = c;
    }
  }
  static const TRegionalSettings kPoint{".", ","};
  if (length == 0 || number[0] == '-' || number[0] == '+') return false;
  if (!TryParseNumber(std::string_view(number, length), kPoint, value)) return false;
  if (negative) value = -value;
  return true;
}

// An amount as exports write it: a currency sign or code before or after,
// a negative as "-$13.90", "$-13.90", "($102.50)", "$(58.50)" or with the
// minus sign U+2212, thousands grouped by commas, spaces or apostrophes (by
// points when `decimalComma`). Most cells are a plain "-123.45" or
// "$123.45", read here at once; the result is the same double as the long
// way's.
bool ParseMoney(std::string_view text, bool decimalComma, double& value) {
  // "-", then "$", then the digits
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  if (i < text.size() && text[i] == '$') ++i;
  const std::size_t digits = i;
  std::uint64_t mantissa = 0;  // the digits without the point, while there are at most 19
  std::size_t fractionDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    mantissa = mantissa * 10 + (text[i++] - '0');
  bool plain = i > digits;
  if (plain && i < text.size() && text[i] == '.' && !decimalComma) {
    const std::size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      mantissa = mantissa * 10 + (text[i++] - '0');
    fractionDigits = i - fraction;
    plain = fractionDigits > 0;
  }
  if (plain && i == text.size()) {
    // A whole number below 2^53 and a power of ten up to 10^22 are both
    // exact doubles, so their quotient is the correctly rounded value, as
    // from_chars gives it (Clinger's fast path).
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const std::size_t length = i - digits - (fractionDigits > 0 ? 1 : 0);
    if (length <= 19 && mantissa <= (std::uint64_t{1} << 53) && fractionDigits <= 22) {
      value = static_cast<double>(mantissa) / kPowers[fractionDigits];
      if (negative) value = -value;
      return true;
    }
    const auto [end, error] = std::from_chars(text.data() + digits, text.data() + i, value);
    if (error == std::errc() && end == text.data() + i) {
      if (negative) value = -value;
      return true;
    }
  }
  return ParseMoneySlowly(text, decimalComma, value);
}

// The votes of amounts for a decimal comma or a decimal point: an amount
// ending in a comma and one, two or more than three digits votes for the
// comma, one ending so in a point for the point; "1,250" or "1.250" could
// be either and does not vote.
struct TDecimalVotes {
  std::size_t Comma = 0, Point = 0;

  void Add(std::string_view text) {
    // The last separator, and whether the other one comes before it.
    std::size_t last = text.size();
    while (last > 0 && text[last - 1] != ',' && text[last - 1] != '.') --last;
    if (last == 0) return;
    --last;
    const char other = text[last] == ',' ? '.' : ',';
    const bool both = text.substr(0, last).find(other) != std::string_view::npos;
    std::size_t digits = 0;
    while (last + 1 + digits < text.size() && text[last + 1 + digits] >= '0' &&
           text[last + 1 + digits] <= '9')
      ++digits;
    if (!both && digits == 3) return;
    if (text[last] == ',') {
      ++Comma;
    } else {
      ++Point;
    }
  }
  // The separator the votes choose; none when they are even.
  std::optional<bool> DecimalComma() const {
    if (Comma == Point) return std::nullopt;
    return Comma > Point;
  }
};

// The number of digits after the decimal separator of an amount.
int DecimalsOf(std::string_view text, bool decimalComma) {
  const std::size_t separator = text.rfind(decimalComma ? ',' : '.');
  if (separator == std::string_view::npos) return 0;
  int digits = 0;
  for (std::size_t i = separator + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    ++digits;
  return digits;
}

// ---- Column names ----

// A header name without its currency: "Net P&L USD", "Profit ($)", "Net USD".
std::string_view WithoutCurrency(std::string_view name) {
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
  // unless it is the only word or one of the names itself: an export in
  // capitals writes "CLOSE TIME" and "LOT SIZE", which are no close price
  // and no lot.
  const std::size_t space = text.rfind(' ');
  if (space != std::string_view::npos) {
    const std::string_view last = text.substr(space + 1);
    const bool capitals = (last.size() == 3 || last.size() == 4) &&
                          std::all_of(last.begin(), last.end(), IsUpperLetter);
    static constexpr std::string_view kWords[] = {"PNL",  "NET",  "TIME", "DATE",
                                                  "SIZE", "TYPE", "SIDE", "QTY"};
    if (capitals && std::find(std::begin(kWords), std::end(kWords), last) == std::end(kWords))
      text = TrimSpaces(text.substr(0, space));
  }
  return text;
}

// A header name without its currency, in small letters (in any of the
// scripts LowerLetter knows), without blanks, dots, underscores and
// hyphens: "Net P&L USD" is "netp&l", "SÍMBOLO" is "símbolo".
std::string ColumnKey(std::string_view name) {
  std::string key = LowerUtf8(WithoutCurrency(name));
  std::erase_if(key,
                [](char c) { return c == ' ' || c == '.' || c == '_' || c == '-' || c == '\t'; });
  return key;
}

// What the reading needs to know of one header name: its key, and its role
// by the labels MetaTrader's terminals write in their languages, which
// trader journals built on their history keep ("Beneficio", "Komisyon").
struct TColumnName {
  std::string Key;
  TColumnRole Role = TColumnRole::Unknown;
};

TColumnName NameOf(std::string_view name) {
  return {ColumnKey(name), ColumnRoleOf(LowerUtf8(WithoutCurrency(name)))};
}

// How fitting a column is to hold trade results: net before plain before
// gross; 0 for anything else (cumulative figures, percentages, run-ups ...).
int ColumnRank(const TColumnName& name) {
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
      // Interactive Brokers' realized result by first in, first out: after
      // the commissions of both executions.
      {"fifopnlrealized", 3},
      // Bybit's Closed P&L: after the trading and funding fees.
      {"closedp&l", 3},
      {"closedpnl", 3},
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
      {"kar", 2},  // Turkish "Kâr" as a keyboard without the circumflex writes it
      {"grossp&l", 1},
      {"grosspnl", 1},
      {"grossprofit", 1},
      {"grossp/l", 1},
      {"gross", 1},
  };
  const auto found = kRanks.find(name.Key);
  if (found != kRanks.end()) return found->second;
  return name.Role == TColumnRole::Profit ? 2 : 0;
}

bool IsTradeNumberColumn(std::string_view key) {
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
  dExit,
  dId,
  // A fill export's two sides (Tradovate): the times and prices of the buy
  // and of the sell; the earlier opened the trade.
  dBought,
  dSold,
  dBuyPrice,
  dSellPrice,
  // The side of an execution (Interactive Brokers' Flex queries): a sell
  // that closes a position closes a long one.
  dAction,
  kDetailCount
};

// The detail a column holds, by its name's key or else its MetaTrader role;
// kDetailCount for none. Names the exports of the platforms write, and the
// usual journal ones.
std::size_t DetailOf(const TColumnName& name) {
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
      {"datetime", dClose},
      {"date", dClose},
      {"tradetime", dClose},  // Bybit's Closed P&L: the time of the close
      {"cierre", dClose},     // a Spanish journal's close time
      {"entrytime", dOpen},
      {"opentime", dOpen},
      {"openingtime", dOpen},
      {"enteredat", dOpen},
      {"openedat", dOpen},
      {"opendate", dOpen},
      {"entrydate", dOpen},
      {"timeopened", dOpen},
      {"abrir", dOpen},
      {"apertura", dOpen},
      {"side", dSide},
      {"marketpos", dSide},
      {"marketposition", dSide},
      {"direction", dSide},
      {"openingdirection", dSide},
      // "Close Long": the side of the position the row closed.
      {"closingdirection", dSide},
      {"type", dSide},
      {"qty", dSize},
      {"quantity", dSize},
      {"size", dSize},
      {"contracts", dSize},
      {"closingquantity", dSize},
      {"volume", dSize},
      {"volumen", dSize},
      {"lots", dSize},
      {"shares", dSize},
      {"units", dSize},
      {"positionsize(qty)", dSize},
      {"lotsize", dSize},
      {"symbol", dSymbol},
      {"symb", dSymbol},  // DAS Trader's
      {"símbolo", dSymbol},
      {"instrument", dSymbol},
      {"contractname", dSymbol},
      {"ticker", dSymbol},
      {"market", dSymbol},
      {"product", dSymbol},
      {"commission", dCommission},
      {"commissions", dCommission},
      {"comisiones", dCommission},
      {"comm", dCommission},
      {"comm/fee", dCommission},
      {"ibcommission", dCommission},
      {"fees", dFees},
      {"fee", dFees},
      {"gebühren", dFees},
      {"swap", dSwap},
      {"entryprice", dEntry},
      {"entry", dEntry},
      {"openprice", dEntry},
      // An English "Price" is the price of the row, which on an exit row is
      // no entry; the translated labels name a journal's opening price.
      {"price", kDetailCount},
      {"stop", dStop},
      {"stoploss", dStop},
      {"sl", dStop},
      {"s/l", dStop},
      // The price a trade closed at; its time has names of its own above.
      {"exitprice", dExit},
      {"closeprice", dExit},
      {"closingprice", dExit},
      {"exit", dExit},
      {"close", dExit},
      {"preciodecierre", dExit},
      {"preciodesalida", dExit},
      {"id", dId},
      {"tradeid", dId},
      {"trade#", dId},
      {"tradenumber", dId},
      {"tradeno", dId},
      {"ticket", dId},
      {"positionid", dId},
      {"reference", dId},
      {"boughttimestamp", dBought},
      {"soldtimestamp", dSold},
      {"buyprice", dBuyPrice},
      {"sellprice", dSellPrice},
      {"buy/sell", dAction},
  };
  std::string_view key = name.Key;
  // "Closing time (UTC+0)": the clock in brackets names no other column.
  if (const std::size_t bracket = key.find("(utc");
      bracket != std::string_view::npos && key.back() == ')')
    key = key.substr(0, bracket);
  const auto found = kDetails.find(key);
  if (found != kDetails.end()) return found->second;
  if (ColumnRank(name) == 1) return dGross;
  switch (name.Role) {
    case TColumnRole::Commission:
      return dCommission;
    case TColumnRole::Fee:
      return dFees;
    case TColumnRole::Swap:
      return dSwap;
    case TColumnRole::Symbol:
      return dSymbol;
    case TColumnRole::Volume:
      return dSize;
    case TColumnRole::Type:
      return dSide;
    case TColumnRole::Price:
      return dEntry;
    case TColumnRole::Ticket:
      return dId;
    default:
      return kDetailCount;
  }
}

// Whether a text holds `word` (in small letters) in any letter case.
bool HoldsWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && LowerAscii(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// Whether a text is `word` (in small letters) in any letter case.
bool SameLetters(std::string_view text, std::string_view word) {
  return text.size() == word.size() && HoldsWord(text, word);
}

// What the type of an account history's row says of it. Every row that
// realises an amount on a close is a trade, whatever closed it: a close of
// the trader's own, a stop, a target, a limit, a liquidation, a margin call
// or an expiry. Rows that open, fund, withdraw, charge holding or financing
// costs or adjust the account are not, and a word that says so wins over a
// closing one ("Guaranteed Stop Premium" charges a cost). Any other type is
// none of these: the row is left out and its type named, so that a close
// of a kind not known here never counts silently as a trade, nor a cost or
// a transfer as one, and never vanishes without a word either.
enum class THistoryRow { Close, NoTrade, Unknown };

THistoryRow HistoryRowOf(std::string_view type) {
  // The words of the type, in small letters: "STOP LOSS" is {stop, loss}.
  std::vector<std::string> words;
  for (std::size_t i = 0; i < type.size();) {
    auto letter = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             static_cast<unsigned char>(c) >= 0x80;
    };
    if (!letter(type[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < type.size() && letter(type[end])) ++end;
    words.push_back(LowerAscii(type.substr(i, end - i)));
    i = end;
  }
  if (words.empty()) return THistoryRow::NoTrade;
  auto any = [&](std::initializer_list<std::string_view> stems) {
    for (const std::string& word : words)
      for (const std::string_view stem : stems)
        if (word.rfind(stem, 0) == 0) return true;
    return false;
  };
  auto anyWord = [&](std::initializer_list<std::string_view> list) {
    for (const std::string& word : words)
      for (const std::string_view exact : list)
        if (word == exact) return true;
    return false;
  };
  if (any({"open",     "deposit",  "fund",    "withdraw", "holding",  "financ", "interest",
           "dividend", "adjust",   "correct", "rebate",   "transfer", "fee",    "commission",
           "charge",   "cost",     "premium", "tax",      "bonus",    "credit", "payment",
           "balance",  "rollover", "cancel",  "amend",    "modif",    "placed", "pending"}))
    return THistoryRow::NoTrade;
  if (any({"clos", "stop", "take", "limit", "trailing", "liquidat", "expir", "exit"}) ||
      anyWord({"sl", "tp", "margin"}))
    return THistoryRow::Close;
  return THistoryRow::Unknown;
}

// A row that moves money in or out of the account rather than closing a
// trade, as a broker's trade history lists them among the trades: its type
// or its symbol is BALANCE, deposit, withdrawal or credit.
bool IsFundingCell(std::string_view cell) {
  for (std::string_view word : {"balance", "deposit", "withdrawal", "withdraw", "credit"})
    if (SameLetters(cell, word)) return true;
  return false;
}

// What the words of a side column mean.
enum class TSideWords {
  // Long or short in any words only: a buy or a sell on a row that realises
  // a result may close either side.
  Named,
  // Buy and sell too: the column is the side a trade opened with.
  Opening,
  // The marks of a short sale that US equity platforms write (DAS Trader):
  // B buys and S sells a long position, SS sells short and BC buys to
  // cover, so a short is never written S and a long never BC. The trade of a
  // row is long for B and S, short for SS and BC.
  ShortSale,
};

// The side a cell names under the column's `words`.
std::optional<TTradeSide> SideIn(std::string_view text, TSideWords words) {
  text = TrimSpaces(text);
  if (words == TSideWords::ShortSale) {
    if (SameLetters(text, "b") || SameLetters(text, "s")) return TTradeSide::Long;
    if (SameLetters(text, "ss") || SameLetters(text, "bc")) return TTradeSide::Short;
    return std::nullopt;
  }
  if (HoldsWord(text, "long")) return TTradeSide::Long;
  if (HoldsWord(text, "short")) return TTradeSide::Short;
  if (words != TSideWords::Opening) return std::nullopt;
  for (std::string_view word : {"buy", "b", "bot", "compra"})
    if (SameLetters(text, word)) return TTradeSide::Long;
  for (std::string_view word : {"sell", "s", "sld", "venta"})
    if (SameLetters(text, word)) return TTradeSide::Short;
  return std::nullopt;
}

// Whether every side a column writes is one of the short-sale marks (B, S,
// SS, BC), as DAS Trader writes them; a column of other words, or of none,
// is not.
bool ShortSaleWords(std::span<const std::string_view> cells) {
  bool any = false;
  for (const std::string_view cell : cells) {
    if (cell.empty()) continue;
    const bool mark = SameLetters(cell, "b") || SameLetters(cell, "s") || SameLetters(cell, "ss") ||
                      SameLetters(cell, "bc");
    if (!mark) return false;
    any = true;
  }
  return any;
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
  return LowerUtf8(TrimSpaces(a)) == LowerUtf8(TrimSpaces(b));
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

// ---- The rows ----

// The cells of a row the reading keeps: its amount, its trade number, the
// columns that tell the rows that close trades from the others, and the
// details.
enum TSlot : std::size_t { sAmount, sTrade, sType, sIndicator, sLevel, sBalance };
constexpr std::size_t sDetail = sBalance + 1;  // detail d in slot sDetail + d
constexpr std::size_t kSlotCount = sDetail + kDetailCount;

// The kept cells of every row, trimmed, one after another in one buffer
// (rather than a dozen strings a row); only the slots whose column the file
// has take room.
class TRowCells {
 public:
  TRowCells(const std::array<std::size_t, kSlotCount>& columns, std::size_t none) {
    for (std::size_t s = 0; s < kSlotCount; ++s) {
      at_[s] = kAbsent;
      if (columns[s] == none) continue;
      const auto kept = std::find(columns_.begin(), columns_.end(), columns[s]);
      at_[s] = static_cast<std::size_t>(kept - columns_.begin());
      if (kept == columns_.end()) columns_.push_back(columns[s]);
    }
  }

  // Room for about `rows` rows of `bytes` in all (a row's cells never take
  // more than the row's text, since a column is kept once whatever slots it
  // fills). Neither buffer is filled with zeros first.
  void Reserve(std::size_t rows, std::size_t bytes) {
    Grow(cuts_, cutsCapacity_, cutsSize_, rows * columns_.size() + 1);
    Grow(cells_, cellsCapacity_, cellsSize_, bytes);
  }
  void Add(const std::vector<std::string>& fields, std::size_t count) {
    if (cutsSize_ + columns_.size() + 1 > cutsCapacity_)
      Grow(cuts_, cutsCapacity_, cutsSize_, 2 * cutsCapacity_ + columns_.size() + 1);
    for (const std::size_t column : columns_) {
      cuts_[cutsSize_++] = cellsSize_;
      if (column >= count) continue;
      const std::string& field = fields[column];
      // Most cells need no trimming: they begin and end in a printable
      // ASCII character.
      auto edge = [](char c) { return static_cast<unsigned char>(c) <= 32 || c < 0; };
      const std::string_view cell = field.empty() || (!edge(field.front()) && !edge(field.back()))
                                        ? std::string_view(field)
                                        : TrimSpaces(field);
      if (cellsSize_ + cell.size() > cellsCapacity_)
        Grow(cells_, cellsCapacity_, cellsSize_, 2 * cellsCapacity_ + cell.size());
      if (!cell.empty()) std::memcpy(cells_.get() + cellsSize_, cell.data(), cell.size());
      cellsSize_ += cell.size();
    }
    ++rows_;
  }
  // After the last row: the end of its last cell.
  void Finish() {
    if (cutsSize_ + 1 > cutsCapacity_) Grow(cuts_, cutsCapacity_, cutsSize_, cutsSize_ + 1);
    cuts_[cutsSize_++] = cellsSize_;
  }

  std::size_t Rows() const { return rows_; }
  bool Has(std::size_t slot) const { return at_[slot] != kAbsent; }
  std::string_view Cell(std::size_t row, std::size_t slot) const {
    if (at_[slot] == kAbsent) return {};
    const std::size_t k = row * columns_.size() + at_[slot];
    return std::string_view(cells_.get() + cuts_[k], cuts_[k + 1] - cuts_[k]);
  }

 private:
  template <typename T>
  static void Grow(std::unique_ptr<T[]>& buffer, std::size_t& capacity, std::size_t used,
                   std::size_t wanted) {
    if (wanted <= capacity) return;
    std::unique_ptr<T[]> larger(new T[wanted]);
    if (used > 0) std::memcpy(larger.get(), buffer.get(), used * sizeof(T));
    buffer = std::move(larger);
    capacity = wanted;
  }

  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  std::array<std::size_t, kSlotCount> at_{};
  std::vector<std::size_t> columns_;  // each column once
  std::unique_ptr<std::size_t[]> cuts_;
  std::size_t cutsSize_ = 0, cutsCapacity_ = 0;
  std::unique_ptr<char[]> cells_;
  std::size_t cellsSize_ = 0, cellsCapacity_ = 0;
  std::size_t rows_ = 0;
};

// Interactive Brokers' Flex queries write "20250115;093015" (or a blank or
// a comma between) by default: the date and time it stands for, in a form
// ParseTradeTime reads; empty for any other text.
std::string CompactDateTime(std::string_view text) {
  auto digits = [&](std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    return true;
  };
  if (!digits(0, 8) || (text.size() > 8 && !(text[8] == ';' || text[8] == ' ' || text[8] == ',')))
    return {};
  std::string date;
  date.reserve(19);
  date.append(text.substr(0, 4)).append("-").append(text.substr(4, 2)).append("-");
  date.append(text.substr(6, 2));
  if (text.size() == 8) return date;
  if (text.size() != 15 || !digits(9, 6)) return {};
  date.append(" ").append(text.substr(9, 2)).append(":").append(text.substr(11, 2));
  date.append(":").append(text.substr(13, 2));
  return date;
}

// Whether ParseTradeTime could read `text` as a date with slashes and the
// year last, whose order of day and month is a choice: it begins with one or
// two digits and a slash. `second` is then the number after the slash (0
// when there is none).
bool IsSlashYearLast(std::string_view text, int& second) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  const std::size_t first = i;
  while (i < text.size() && i - first < 3 && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == first || i - first > 2 || i >= text.size() || text[i] != '/') return false;
  second = 0;
  for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && second < 100; ++i)
    second = second * 10 + (text[i] - '0');
  return true;
}

// Every row's time in one slot, each column's dates in the one order of day
// and month that reads them all (DayOrderOf's choice: month first when it
// reads every date), none for the whole column when no one order does.
// Each text is read once, and a second time only where the order decides:
// a date that reads month first reads day first too unless its day is above
// 12, and every other shape reads alike either way.
std::vector<std::optional<TTradeTime>> ColumnTimes(const TRowCells& cells, std::size_t slot) {
  std::vector<std::optional<TTradeTime>> times;
  if (!cells.Has(slot)) return times;
  const std::size_t rows = cells.Rows();
  times.resize(rows);
  bool monthFirstReadsAll = true, dayFirstReadsAll = true, anySlashed = false;
  std::string compact;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string_view text = cells.Cell(r, slot);
    if (text.size() >= 8 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9') {
      compact = CompactDateTime(text);
      if (!compact.empty()) text = compact;
    }
    int day = 0;  // read month first, the number after the first slash is the day
    const bool slashed = IsSlashYearLast(text, day);
    anySlashed = anySlashed || slashed;
    times[r] = ParseTradeTime(text, TDayOrder::MonthFirst);
    if (times[r]) {
      if (slashed && day > 12) dayFirstReadsAll = false;
    } else if (slashed && ParseTradeTime(text, TDayOrder::DayFirst)) {
      monthFirstReadsAll = false;
    }
  }
  if (monthFirstReadsAll) return times;
  if (!dayFirstReadsAll) return {};
  for (std::size_t r = 0; r < rows && anySlashed; ++r) {
    const std::string_view text = cells.Cell(r, slot);
    int day = 0;
    if (IsSlashYearLast(text, day)) times[r] = ParseTradeTime(text, TDayOrder::DayFirst);
  }
  return times;
}

// ---- Costs beside the results column ----

// Whether each value is a profit before the costs its row shows beside it.
// The rule:
// - A column named net (Net P&L, FifoPnlRealized), and a column the user
//   names, are read as they are written.
// - Where the file has a balance (or a running total of the results), its
//   changes decide: each trade moves it
//   by its net result, so the reading that matches more of the changes (the
//   column as it is, or the column with its costs) wins; it must match at
//   least half of them.
// - Otherwise the column is a profit before costs where its name says gross
//   (Gross P&L), where a swap column stands beside it (MetaTrader, and the
//   journals built on its history, write the profit before swap and
//   commission), and in ProjectX's trade exports (TopstepX and the firms on
//   its platform: "PnL" beside "Fees", with EnteredAt and ExitedAt).
// - Anything else keeps today's reading: a plain profit beside a commission
//   and nothing that tells (Interactive Brokers' Realized P/L) is taken as
//   written.
// A cost column is subtracted when most of its non-zero amounts are
// positive (written as charges) and added as written when most are negative
// (written as the account's movement); a balance, where there is one, picks
// each column's way itself.
struct TCostColumns {
  static constexpr std::size_t kCount = 3;
  static constexpr std::array<std::size_t, kCount> kSlots = {sDetail + dSwap, sDetail + dCommission,
                                                             sDetail + dFees};
  static constexpr std::array<const char*, kCount> kWords = {"swap", "commission", "fees"};
};

// The balance of the rows, and how close two readings of it must come: half
// a unit of its last decimal.
struct TBalanceChanges {
  std::vector<std::optional<double>> Balance;
  double Tolerance = 0;

  // How many changes between neighbouring rows the nets explain, in the
  // order the file lists the rows or in the other (newest first).
  std::size_t Explained(const std::vector<double>& nets) const {
    std::size_t forward = 0, backward = 0;
    for (std::size_t i = 1; i < Balance.size(); ++i) {
      if (!Balance[i] || !Balance[i - 1]) continue;
      const double change = *Balance[i] - *Balance[i - 1];
      if (std::fabs(change - nets[i]) <= Tolerance) ++forward;
      if (std::fabs(-change - nets[i - 1]) <= Tolerance) ++backward;
    }
    return std::max(forward, backward);
  }
  std::size_t Pairs() const {
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < Balance.size(); ++i) pairs += Balance[i] && Balance[i - 1];
    return pairs;
  }
};

// ---- Reading one results column ----

// Whether trades in the order of `records` run from the newest to the
// oldest: more than half of them have a close time, at least two differ,
// and none is later than the one listed before it.
bool NewestFirst(const TTradeRecords& records) {
  std::optional<std::int64_t> first, previous;
  std::size_t timed = 0;
  for (const TTradeRecord& trade : records) {
    if (!trade.Close) continue;
    const std::int64_t seconds = trade.Close->Seconds;
    if (previous && seconds > *previous) return false;
    if (!first) first = seconds;
    previous = seconds;
    ++timed;
  }
  return 2 * timed > records.size() && first && *first > *previous;
}

// The header of an export and what its names say.
struct THeader {
  std::vector<std::string> Names;
  std::vector<TColumnName> Columns;

  template <typename Fits>
  std::size_t Find(Fits&& fits) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
      if (fits(Columns[i])) return i;
    return Columns.size();
  }
};

// What a reading of one results column is asked.
struct TColumnChoice {
  std::size_t Column = 0;
  bool Named = false;            // the user named it: read as it is written
  bool ClosingRowsOnly = false;  // an account history's amounts: the rows whose type closes a trade
};

// The export's rows read for one results column: its values, each value's
// trade details, and what was left out.
TReading ReadColumn(std::string_view text, std::size_t start, char delimiter, const THeader& header,
                    const TColumnChoice& choice) {
  TReading reading;
  reading.Recognized = true;
  const std::vector<std::string>& names = header.Names;
  const std::size_t none = names.size();
  const std::size_t chosen = choice.Column;
  const int rank = ColumnRank(header.Columns[chosen]);

  std::array<std::size_t, kSlotCount> slots;
  slots.fill(none);
  slots[sAmount] = chosen;
  slots[sTrade] = header.Find([](const TColumnName& c) { return IsTradeNumberColumn(c.Key); });
  slots[sType] = header.Find(
      [](const TColumnName& c) { return c.Key == "type" || c.Key == "transactiontype"; });
  slots[sIndicator] = header.Find(
      [](const TColumnName& c) { return c.Key == "open/closeindicator" || c.Key == "open/close"; });
  slots[sLevel] = header.Find([](const TColumnName& c) { return c.Key == "levelofdetail"; });
  // A running total of the results moves as a balance does: NinjaTrader's
  // "Cum. net profit" beside its Profit and Commission tells whether the
  // commission is in the profit.
  slots[sBalance] = header.Find([](const TColumnName& c) {
    return c.Key == "balance" || c.Role == TColumnRole::Balance || c.Key == "cumnetprofit" ||
           c.Key == "cumulativenetprofit" || c.Key == "cumprofit" || c.Key == "cumulativeprofit";
  });
  if (slots[sBalance] == chosen) slots[sBalance] = none;
  // "Contracts" counts them (TradingView) unless another column does: then
  // it names them (Bybit's "BTCUSDT" beside its Qty).
  const bool sizeNamed = header.Find([](const TColumnName& c) {
    return c.Key == "qty" || c.Key == "quantity" || c.Key == "size";
  }) != none;
  // A time of the trade beside a date and time of its own (an Interactive
  // Brokers Flex query's TradeTime beside its DateTime) is the lesser one.
  auto isCloseTime = [](const TColumnName& c) {
    return DetailOf(c) == dClose && c.Key.rfind("tradetime", 0) != 0;
  };
  const bool otherCloseTime = header.Find(isCloseTime) != none;
  // The columns that say more of each trade: the first of each detail, so
  // that a second column of the same name (a journal's "Price" of the close
  // after the one of the open) is never taken for another detail.
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t detail = i == chosen ? kDetailCount : DetailOf(header.Columns[i]);
    if (detail == dSize && sizeNamed && header.Columns[i].Key == "contracts") detail = dSymbol;
    if (detail == dClose && otherCloseTime && !isCloseTime(header.Columns[i]))
      detail = kDetailCount;
    // A journal in MetaTrader's layout (Price, S/L, T/P, close time, Price)
    // names its close price as it names the open's, after the close time.
    if (detail == dEntry && slots[sDetail + dEntry] != none && slots[sDetail + dClose] != none &&
        slots[sDetail + dClose] < i && header.Columns[i].Role == TColumnRole::Price &&
        header.Columns[i].Key == header.Columns[slots[sDetail + dEntry]].Key)
      detail = dExit;
    if (detail < kDetailCount && slots[sDetail + detail] == none) slots[sDetail + detail] = i;
  }

  TCsvReader csv(text.substr(start), delimiter);
  std::vector<std::string> fields;
  std::size_t count = 0;
  csv.Next(fields, count);  // the header
  TRowCells cells(slots, none);
  cells.Reserve(static_cast<std::size_t>(
                    std::count(text.begin() + static_cast<long>(start), text.end(), '\n')),
                text.size() - start);  // never more than the text
  while (csv.Next(fields, count)) {
    bool blank = true;
    for (std::size_t i = 0; i < count && blank; ++i) blank = TrimBlanks(fields[i]).empty();
    if (!blank) cells.Add(fields, count);
  }
  cells.Finish();
  const std::size_t rows = cells.Rows();

  // Rows that close no trade: an execution that opens a position (Flex
  // queries mark it "O" and realize nothing on it), the lots and summaries
  // a Flex query lists beside its executions, and in an account history
  // the deposits, fees and openings among the closing rows.
  bool executionLevels = false;
  for (std::size_t r = 0; r < rows && cells.Has(sLevel) && !executionLevels; ++r)
    executionLevels = SameLetters(cells.Cell(r, sLevel), "execution");
  // A broker's trade history lists its deposits among the trades, typed or
  // named BALANCE.
  auto funding = [&](std::size_t r) {
    return IsFundingCell(cells.Cell(r, sType)) || IsFundingCell(cells.Cell(r, sDetail + dSide)) ||
           IsFundingCell(cells.Cell(r, sDetail + dSymbol));
  };
  auto rowKind = [&](std::size_t r) {
    if (executionLevels && !SameLetters(cells.Cell(r, sLevel), "execution"))
      return THistoryRow::NoTrade;
    if (cells.Has(sIndicator)) {
      const std::string_view indicator = cells.Cell(r, sIndicator);
      if (HoldsWord(indicator, "o") && !HoldsWord(indicator, "c")) return THistoryRow::NoTrade;
    }
    if (funding(r)) return THistoryRow::NoTrade;
    return choice.ClosingRowsOnly ? HistoryRowOf(cells.Cell(r, sType)) : THistoryRow::Close;
  };
  auto closesNoTrade = [&](std::size_t r) { return rowKind(r) != THistoryRow::Close; };
  // The types that are neither a close nor a row known to close no trade,
  // each once, in the order they come, and how many rows they left out.
  std::vector<std::string_view> unknownTypes;
  std::size_t unknownRows = 0;
  auto leaveOut = [&](std::size_t r, std::size_t& notTrades) {
    if (rowKind(r) != THistoryRow::Unknown) {
      ++notTrades;
      return;
    }
    ++unknownRows;
    const std::string_view type = cells.Cell(r, sType);
    if (std::find(unknownTypes.begin(), unknownTypes.end(), type) == unknownTypes.end())
      unknownTypes.push_back(type);
  };
  // A repeated header (a Flex query of several accounts) is no row at all.
  const std::string_view chosenName = names[chosen];
  auto headerAgain = [&](std::size_t r) { return cells.Cell(r, sAmount) == chosenName; };
  // Without the indicator, a Flex query's opening executions realize zero.
  const bool zeroOpens = header.Columns[chosen].Key == "fifopnlrealized" && !cells.Has(sIndicator);

  // The file's decimal separator, from the results; where they leave it
  // open, from the file's other amounts (a ';'-separated file may well
  // write its decimals with points).
  auto votesOf = [&](std::size_t slot) {
    TDecimalVotes votes;
    if (cells.Has(slot))
      for (std::size_t r = 0; r < rows; ++r) votes.Add(cells.Cell(r, slot));
    return votes;
  };
  constexpr std::array<std::size_t, 8> kMoneySlots = {
      sBalance,         sDetail + dCommission, sDetail + dFees, sDetail + dSwap,
      sDetail + dGross, sDetail + dEntry,      sDetail + dStop, sDetail + dSize};
  std::optional<bool> amountComma = votesOf(sAmount).DecimalComma();
  if (!amountComma) {
    TDecimalVotes pooled;
    for (const std::size_t slot : kMoneySlots) {
      const TDecimalVotes votes = votesOf(slot);
      pooled.Comma += votes.Comma;
      pooled.Point += votes.Point;
    }
    amountComma = pooled.DecimalComma();
  }
  const bool decimalComma = amountComma.value_or(false);

  // A trade split over several rows (TradingView's entry and exit rows)
  // gives one value: its exit row's, or else its last amount. Trades then
  // follow their numbers, which count them in the order they were opened.
  bool grouped = false;
  if (cells.Has(sTrade)) {
    // Numbers that only rise (or only fall) repeat none; any others are
    // looked up.
    int direction = 0;  // +1 rising, -1 falling, 0 before the second number
    std::optional<std::uint64_t> previous;
    bool monotonic = true;
    for (std::size_t r = 0; r < rows && monotonic; ++r) {
      if (headerAgain(r) || closesNoTrade(r)) continue;
      const std::string_view number = cells.Cell(r, sTrade);
      std::uint64_t value = 0;
      const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), value);
      monotonic = !number.empty() && error == std::errc() && end == number.data() + number.size();
      if (monotonic && previous) {
        if (direction == 0) direction = value > *previous ? 1 : -1;
        monotonic = direction > 0 ? value > *previous : value < *previous;
      }
      previous = value;
    }
    if (!monotonic) {
      std::unordered_set<std::string_view> seen;
      seen.reserve(rows);
      for (std::size_t r = 0; r < rows && !grouped; ++r)
        if (!headerAgain(r) && !closesNoTrade(r))
          grouped = !seen.insert(cells.Cell(r, sTrade)).second;
    }
  }

  std::size_t missing = 0, unreadable = 0, notTrades = 0;
  // For each value, the row that gave it and the trade's first row.
  std::vector<std::pair<std::size_t, std::size_t>> valueRows;
  if (!grouped) {
    reading.Values.reserve(rows);
    valueRows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      if (headerAgain(r)) continue;
      if (closesNoTrade(r)) {
        leaveOut(r, notTrades);
        continue;
      }
      const std::string_view amount = cells.Cell(r, sAmount);
      double value = 0;
      if (amount.empty()) {
        ++missing;
      } else if (ParseMoney(amount, decimalComma, value)) {
        if (zeroOpens && value == 0) {
          ++notTrades;
          continue;
        }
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
    std::map<std::string_view, TTrade> trades;
    for (std::size_t r = 0; r < rows; ++r) {
      if (headerAgain(r)) continue;
      if (closesNoTrade(r)) {
        leaveOut(r, notTrades);
        continue;
      }
      TTrade& trade =
          trades.try_emplace(cells.Cell(r, sTrade), TTrade{{}, {}, trades.size(), r, r, r})
              .first->second;
      const std::string_view amount = cells.Cell(r, sAmount);
      double value = 0;
      if (amount.empty()) continue;
      if (!ParseMoney(amount, decimalComma, value)) {
        ++unreadable;
        continue;
      }
      trade.Last = value;
      trade.LastRow = r;
      if (HoldsWord(cells.Cell(r, sType).substr(0, 4), "exit")) {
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

  // The costs beside a profit before costs (the rule above TCostColumns).
  std::vector<double> profits;  // the column's amounts, where the values are nets of them
  const bool anyCost = std::any_of(TCostColumns::kSlots.begin(), TCostColumns::kSlots.end(),
                                   [&](std::size_t slot) { return cells.Has(slot); });
  if (!choice.Named && rank < 3 && anyCost && !reading.Values.empty()) {
    const std::size_t n = valueRows.size();
    std::array<std::vector<std::optional<double>>, TCostColumns::kCount> costs;
    std::array<bool, TCostColumns::kCount> charges{};  // written positive: subtracted
    std::array<bool, TCostColumns::kCount> comma{};
    std::array<bool, TCostColumns::kCount> nonZero{};
    for (std::size_t k = 0; k < TCostColumns::kCount; ++k) {
      const std::size_t slot = TCostColumns::kSlots[k];
      if (!cells.Has(slot)) continue;
      comma[k] = decimalComma;
      costs[k].resize(n);
      std::size_t positive = 0, negative = 0;
      for (std::size_t i = 0; i < n; ++i) {
        double cost = 0;
        const std::string_view cell = cells.Cell(valueRows[i].first, slot);
        if (cell.empty() || !ParseMoney(cell, comma[k], cost)) continue;
        costs[k][i] = cost;
        positive += cost > 0;
        negative += cost < 0;
      }
      charges[k] = positive > negative;
      nonZero[k] = positive + negative > 0;
    }
    auto netsWith = [&](const std::array<bool, TCostColumns::kCount>& subtract) {
      std::vector<double> nets(reading.Values);
      for (std::size_t k = 0; k < TCostColumns::kCount; ++k)
        for (std::size_t i = 0; i < costs[k].size(); ++i)
          if (costs[k][i]) nets[i] += subtract[k] ? -*costs[k][i] : *costs[k][i];
      return nets;
    };

    std::optional<std::array<bool, TCostColumns::kCount>> ways;  // each column's way, when netted
    bool decided = false;
    if (cells.Has(sBalance) && !grouped) {
      TBalanceChanges balance;
      const bool balanceComma = decimalComma;
      int decimals = 0;
      balance.Balance.resize(n);
      double largest = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::string_view cell = cells.Cell(valueRows[i].first, sBalance);
        double value = 0;
        if (cell.empty() || !ParseMoney(cell, balanceComma, value)) continue;
        balance.Balance[i] = value;
        decimals = std::max(decimals, DecimalsOf(cell, balanceComma));
        largest = std::max(largest, std::fabs(value));
      }
      balance.Tolerance =
          0.5 * std::pow(10.0, -std::min(decimals, 8)) * (1 + 1e-9) + 1e-12 * largest;
      const std::size_t pairs = balance.Pairs();
      if (pairs > 0) {
        const std::size_t asWritten = balance.Explained(reading.Values);
        // The rule's ways first, so that they win a tie.
        std::size_t best = balance.Explained(netsWith(charges));
        std::array<bool, TCostColumns::kCount> bestWays = charges;
        for (unsigned mask = 0; mask < (1u << TCostColumns::kCount); ++mask) {
          // Each column the file has either way; the ones it lacks as the rule has them.
          std::array<bool, TCostColumns::kCount> subtract = charges;
          bool distinct = false, other = false;
          for (std::size_t k = 0; k < TCostColumns::kCount; ++k) {
            const bool bit = (mask >> k) & 1u;
            if (costs[k].empty()) {
              other = other || bit;
              continue;
            }
            subtract[k] = bit;
            distinct = distinct || bit != charges[k];
          }
          if (other || !distinct) continue;
          const std::size_t explained = balance.Explained(netsWith(subtract));
          if (explained > best) {
            best = explained;
            bestWays = subtract;
          }
        }
        if (best > asWritten && 2 * best >= pairs) {
          ways = bestWays;
          decided = true;
        } else if (asWritten > best && 2 * asWritten >= pairs) {
          decided = true;
        }
      }
    }
    if (!decided) {
      const bool projectX =
          header.Columns[chosen].Key == "pnl" && header.Find([](const TColumnName& c) {
            return c.Key == "exitedat" || c.Key == "enteredat";
          }) != none;
      if (rank == 1 || cells.Has(sDetail + dSwap) || projectX) ways = charges;
    }
    if (ways) {
      profits = reading.Values;
      std::vector<double> nets = netsWith(*ways);
      for (std::size_t i = 0; i < n; ++i) {
        // The sum to the decimals its amounts are written with, without the
        // binary noise of the additions.
        int decimals = DecimalsOf(cells.Cell(valueRows[i].first, sAmount), decimalComma);
        for (std::size_t k = 0; k < TCostColumns::kCount; ++k)
          if (!costs[k].empty() && costs[k][i])
            decimals = std::max(
                decimals,
                DecimalsOf(cells.Cell(valueRows[i].first, TCostColumns::kSlots[k]), comma[k]));
        reading.Values[i] = SnapToDecimals(nets[i], decimals);
      }
      for (std::size_t k = 0; k < TCostColumns::kCount; ++k)
        if (nonZero[k]) reading.NetOf.push_back(TCostColumns::kWords[k]);
    }
  }

  const bool anyDetail =
      std::any_of(slots.begin() + sDetail, slots.end(), [&](std::size_t c) { return c != none; });
  if (anyDetail) {
    const auto closeTimes = ColumnTimes(cells, sDetail + dClose);
    const auto openTimes = ColumnTimes(cells, sDetail + dOpen);
    std::optional<std::vector<std::optional<TTradeTime>>> boughtTimes, soldTimes;
    auto timeAt = [](const std::vector<std::optional<TTradeTime>>& times, std::size_t r) {
      return r < times.size() ? times[r] : std::nullopt;
    };
    const bool openingSide = slots[sDetail + dSide] != none &&
                             (header.Columns[slots[sDetail + dSide]].Key == "openingdirection" ||
                              header.Columns[slots[sDetail + dSide]].Role == TColumnRole::Type);
    TSideWords sideWords = openingSide ? TSideWords::Opening : TSideWords::Named;
    if (!openingSide && cells.Has(sDetail + dSide)) {
      std::vector<std::string_view> sides;
      sides.reserve(valueRows.size());
      for (const auto& [at, firstAt] : valueRows) sides.push_back(cells.Cell(at, sDetail + dSide));
      if (ShortSaleWords(sides)) sideWords = TSideWords::ShortSale;
    }
    // A time the file writes that could not be read, of the row `r`.
    auto timeUnread = [&](const std::vector<std::optional<TTradeTime>>& times, std::size_t slot,
                          std::size_t r) {
      return cells.Has(slot) && TimeUnread(cells.Cell(r, slot), timeAt(times, r));
    };
    auto money = [&](std::size_t row, std::size_t d) -> std::optional<double> {
      const std::string_view text = cells.Cell(row, sDetail + d);
      double value = 0;
      if (text.empty() || !ParseMoney(text, decimalComma, value)) return std::nullopt;
      return value;
    };
    reading.Records.resize(valueRows.size());
    for (std::size_t i = 0; i < valueRows.size(); ++i) {
      const auto& [at, firstAt] = valueRows[i];
      TTradeRecord& trade = reading.Records[i];
      trade.Net = reading.Values[i];
      trade.Close = timeAt(closeTimes, at);
      trade.Open = timeAt(openTimes, at);
      // A trade over several rows opened at its first row's time.
      if (!trade.Open && !cells.Has(sDetail + dOpen) && firstAt != at)
        trade.Open = timeAt(closeTimes, firstAt);
      bool unreadTime = timeUnread(closeTimes, sDetail + dClose, at) ||
                        timeUnread(openTimes, sDetail + dOpen, at);
      if (!trade.Open && !cells.Has(sDetail + dOpen) && firstAt != at)
        unreadTime = unreadTime || timeUnread(closeTimes, sDetail + dClose, firstAt);
      trade.Side = SideIn(cells.Cell(at, sDetail + dSide), sideWords);
      // An execution that closes a position sells a long one and buys back
      // a short one.
      if (!trade.Side && cells.Has(sDetail + dAction) &&
          HoldsWord(cells.Cell(at, sIndicator), "c")) {
        const std::string_view action = cells.Cell(at, sDetail + dAction);
        if (SameLetters(action, "sell")) trade.Side = TTradeSide::Long;
        if (SameLetters(action, "buy")) trade.Side = TTradeSide::Short;
      }
      // "0.1 Lots", "-10": the size is the number, whatever its sign says.
      if (const std::string_view size = cells.Cell(at, sDetail + dSize); !size.empty()) {
        double number = 0;
        if (ParseMoney(size.substr(0, size.find(' ')), decimalComma, number))
          trade.Size = std::fabs(number);
      }
      trade.Symbol = std::string(cells.Cell(at, sDetail + dSymbol));
      trade.Commission = money(at, dCommission);
      trade.Fees = money(at, dFees);
      trade.Swap = money(at, dSwap);
      trade.Gross = profits.empty() ? money(at, dGross) : std::optional<double>(profits[i]);
      trade.Entry = money(at, dEntry);
      trade.Stop = money(at, dStop);
      trade.Exit = money(at, dExit);
      const std::string_view id = cells.Cell(at, sDetail + dId);
      trade.Id = std::string(!id.empty() ? id : cells.Cell(at, sTrade));
      // The earlier of a buy and a sell opened the trade: bought first is
      // long, sold first is short.
      if (!trade.Close && !trade.Open && cells.Has(sDetail + dBought) &&
          cells.Has(sDetail + dSold)) {
        if (!boughtTimes) {
          boughtTimes = ColumnTimes(cells, sDetail + dBought);
          soldTimes = ColumnTimes(cells, sDetail + dSold);
        }
        const auto bought = timeAt(*boughtTimes, at);
        const auto sold = timeAt(*soldTimes, at);
        unreadTime = unreadTime || timeUnread(*boughtTimes, sDetail + dBought, at) ||
                     timeUnread(*soldTimes, sDetail + dSold, at);
        if (bought && sold && bought->Seconds != sold->Seconds) {
          const bool longTrade = bought->Seconds < sold->Seconds;
          trade.Open = longTrade ? bought : sold;
          trade.Close = longTrade ? sold : bought;
          if (!trade.Side) trade.Side = longTrade ? TTradeSide::Long : TTradeSide::Short;
          if (!trade.Entry) trade.Entry = money(at, longTrade ? dBuyPrice : dSellPrice);
          if (!trade.Exit) trade.Exit = money(at, longTrade ? dSellPrice : dBuyPrice);
        }
      }
      reading.UnreadTimes += unreadTime;
    }
  }

  // An export listed newest first (Bybit's, many account histories) is read
  // oldest first, as the trades happened: the original path, its drawdowns
  // and the time figures follow the history's order. Only where the times
  // say so plainly: most trades have one, and none is later than the one
  // listed before it.
  const bool newestFirst = !grouped && NewestFirst(reading.Records);
  if (newestFirst) {
    std::reverse(reading.Values.begin(), reading.Values.end());
    std::reverse(reading.Records.begin(), reading.Records.end());
  }

  reading.Source = "from the column \"" + ShowOutsideText(names[chosen]) + "\"";
  if (choice.ClosingRowsOnly) reading.Source += " of the rows that close trades";
  if (grouped) reading.Source += ", one per trade number";
  std::vector<std::string> leftOut;
  if (missing > 0)
    leftOut.push_back(Plural(missing, grouped ? "trade without an amount" : "row without an amount",
                             grouped ? "trades without an amount" : "rows without an amount"));
  if (unreadable > 0)
    leftOut.push_back(
        Plural(unreadable, "amount that is not a number", "amounts that are not numbers"));
  if (notTrades > 0)
    leftOut.push_back(Plural(notTrades, "row that closes no trade", "rows that close no trade"));
  if (unknownRows > 0) {
    std::string types;
    for (std::size_t k = 0; k < unknownTypes.size() && k < 3; ++k)
      types += (k > 0 ? ", \"" : "\"") + ShowOutsideText(unknownTypes[k]) + "\"";
    if (unknownTypes.size() > 3) types += ", ...";
    leftOut.push_back(Plural(unknownRows, "row", "rows") +
                      (unknownTypes.size() == 1 ? " of a type" : " of types") +
                      " not known to close trades (" + types + ")");
  }
  if (!leftOut.empty()) reading.Note = JoinWords(leftOut) + " left out";
  if (newestFirst)
    reading.Note = "listed newest first, read oldest first" +
                   (reading.Note.empty() ? std::string() : "; " + reading.Note);
  if (reading.Values.empty()) reading.Reason = "the column holds no amount";
  NameUnclosedQuote(csv, text, start, reading);
  return reading;
}

// The export's results column: the one named `column`, or the best-ranked
// name when it is empty. A column that holds no amount at all (a profit
// column of "-" throughout) gives way to the next one that does; an account
// history's "Amount" is read last, on the rows that close trades.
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
  THeader header;
  header.Names.assign(fields.begin(), fields.begin() + static_cast<long>(count));
  for (std::string& name : header.Names) name = std::string(TrimSpaces(name));
  for (const std::string& name : header.Names) header.Columns.push_back(NameOf(name));
  const std::vector<std::string>& names = header.Names;

  if (!column.empty()) {
    std::size_t chosen = names.size();
    for (std::size_t i = 0; i < names.size() && chosen == names.size(); ++i)
      if (NamesMatch(names[i], column)) chosen = i;
    if (chosen == names.size()) {
      const std::string named = ShowOutsideText(column);
      reading.Recognized = true;
      reading.Problem = "There is no column \"" + named +
                        "\" in this file. Its columns are: " + ListColumns(names) + ".";
      reading.Reason = "no column \"" + named + "\"";
      reading.ColumnMissing = true;
      return reading;
    }
    return ReadColumn(text, start, delimiter, header, {chosen, true, false});
  }

  // The candidates: the ranked names, best first (the first of equals).
  std::vector<std::size_t> ranked;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (ColumnRank(header.Columns[i]) > 0) ranked.push_back(i);
  std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
    return ColumnRank(header.Columns[a]) > ColumnRank(header.Columns[b]);
  });
  std::vector<std::size_t> amounts;
  const bool typed = header.Find([](const TColumnName& c) {
    return c.Key == "type" || c.Key == "transactiontype";
  }) != names.size();
  for (std::size_t i = 0; i < names.size() && typed; ++i)
    if (header.Columns[i].Key == "amount") amounts.push_back(i);

  if (ranked.empty()) {
    // One name, or a first line holding numbers: a list, not an export.
    if (names.size() < 2) return reading;
    for (const std::string& name : names) {
      double ignored = 0;
      if (ParseMoney(name, false, ignored) || ParseMoney(name, true, ignored)) return reading;
    }
    for (const std::size_t amount : amounts) {
      TReading history = ReadColumn(text, start, delimiter, header, {amount, false, true});
      if (!history.Values.empty()) return history;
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

  TReading first = ReadColumn(text, start, delimiter, header, {ranked[0], false, false});
  if (!first.Values.empty()) return first;
  std::vector<TColumnChoice> others;
  for (std::size_t k = 1; k < ranked.size(); ++k) others.push_back({ranked[k], false, false});
  for (const std::size_t amount : amounts) others.push_back({amount, false, true});
  for (const TColumnChoice& other : others) {
    TReading next = ReadColumn(text, start, delimiter, header, other);
    if (next.Values.empty()) continue;
    const std::string passed =
        "the column \"" + ShowOutsideText(names[ranked[0]]) + "\" holds no amount";
    next.Note = next.Note.empty() ? passed : next.Note + "; " + passed;
    return next;
  }
  return first;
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
  std::size_t balanceColumn = count, dateColumn = count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = LowerAscii(TrimBlanks(fields[i]));
    if (name == "<balance>") balanceColumn = i;
    if (name == "<date>") dateColumn = i;
  }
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
      if (change != 0) {
        reading.Values.push_back(change);
        // The trade closed by the time of the point where the balance
        // changed, which is the time the graph gives it.
        if (dateColumn < count) {
          TTradeRecord& trade = reading.Records.emplace_back();
          trade.Net = change;
          const std::string_view time = TrimBlanks(fields[dateColumn]);
          trade.Close = ParseTradeTime(time);
          reading.UnreadTimes += TimeUnread(time, trade.Close);
        }
      }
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
