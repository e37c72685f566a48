#include "text/TradeTime.h"

#include <date/date.h>

#include <array>
#include <charconv>
#include <chrono>
#include <string>

namespace orvel {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A cursor over the text being read; every Take* leaves it where it was when
// it fails, so the caller can try another shape.
struct TCursor {
  std::string_view Text;
  std::size_t At = 0;

  bool AtEnd() const { return At == Text.size(); }
  char Peek() const { return AtEnd() ? '\0' : Text[At]; }

  bool Take(char c) {
    if (Peek() != c) return false;
    ++At;
    return true;
  }
  bool TakeBlanks() {
    std::size_t start = At;
    while (!AtEnd() && IsBlank(Text[At])) ++At;
    return At > start;
  }
  // Between `least` and `most` digits; fails on more, so "123:45" is no hour.
  bool TakeNumber(int least, int most, int& value) {
    std::size_t start = At;
    int n = 0;
    value = 0;
    while (!AtEnd() && IsDigit(Text[At])) {
      if (++n > most) {
        At = start;
        return false;
      }
      value = value * 10 + (Text[At] - '0');
      ++At;
    }
    if (n < least) {
      At = start;
      return false;
    }
    return true;
  }
  // Exactly `count` digits, whatever follows: the hours and minutes of "+0530".
  bool TakeFixed(int count, int& value) {
    if (Text.size() - At < static_cast<std::size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!IsDigit(Text[At + i])) return false;
      value = value * 10 + (Text[At + i] - '0');
    }
    At += count;
    return true;
  }
  // An English month name or its three-letter abbreviation (also "Sept"), any case.
  bool TakeMonthName(int& month) {
    static constexpr std::array<std::string_view, 12> kNames = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    std::size_t end = At;
    while (end < Text.size() && Lower(Text[end]) >= 'a' && Lower(Text[end]) <= 'z') ++end;
    const std::size_t length = end - At;
    if (length < 3) return false;
    for (std::size_t m = 0; m < kNames.size(); ++m) {
      const std::string_view name = kNames[m];
      const bool fits = length == 3 || length == name.size() || (m == 8 && length == 4);
      if (!fits || length > name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < length && same; ++i) same = Lower(Text[At + i]) == name[i];
      if (same) {
        month = static_cast<int>(m) + 1;
        At = end;
        return true;
      }
    }
    return false;
  }
};

struct TDate {
  int Year = 0, Month = 0, Day = 0;
};

// Year first: "2024-01-05", "2024.01.05", "2024/01/05".
bool TakeYearFirst(TCursor& in, TDate& date) {
  const std::size_t start = in.At;
  if (in.TakeNumber(4, 4, date.Year)) {
    const char separator = in.Peek();
    if ((separator == '-' || separator == '.' || separator == '/') && in.Take(separator) &&
        in.TakeNumber(1, 2, date.Month) && in.Take(separator) && in.TakeNumber(1, 2, date.Day))
      return true;
  }
  in.At = start;
  return false;
}

// Year last with numbers: "01/05/2024" by `order`, "05.01.2024" day first.
bool TakeYearLast(TCursor& in, TDayOrder order, TDate& date) {
  const std::size_t start = in.At;
  int first = 0, second = 0;
  if (in.TakeNumber(1, 2, first)) {
    const char separator = in.Peek();
    if ((separator == '/' || separator == '.') && in.Take(separator) &&
        in.TakeNumber(1, 2, second) && in.Take(separator) && in.TakeNumber(4, 4, date.Year)) {
      const bool dayFirst = separator == '.' || order == TDayOrder::DayFirst;
      date.Day = dayFirst ? first : second;
      date.Month = dayFirst ? second : first;
      return true;
    }
  }
  in.At = start;
  return false;
}

// With the month's name: "11 Dec 2024", "11-Dec-2024", "Dec 11, 2024".
bool TakeNamedMonth(TCursor& in, TDate& date) {
  const std::size_t start = in.At;
  if (in.TakeNumber(1, 2, date.Day)) {
    const bool dashed = in.Take('-');
    if ((dashed || in.TakeBlanks()) && in.TakeMonthName(date.Month) &&
        (dashed ? in.Take('-') : in.TakeBlanks()) && in.TakeNumber(4, 4, date.Year))
      return true;
  } else if (in.TakeMonthName(date.Month) && in.TakeBlanks() && in.TakeNumber(1, 2, date.Day)) {
    in.Take(',');
    if (in.TakeBlanks() && in.TakeNumber(4, 4, date.Year)) return true;
  }
  in.At = start;
  return false;
}

// "AM" or "PM" in any case; hour12 is then 1..12.
bool TakeMeridiem(TCursor& in, bool& afternoon) {
  const std::string_view rest = in.Text.substr(in.At);
  if (rest.size() < 2 || Lower(rest[1]) != 'm') return false;
  const char first = Lower(rest[0]);
  if (first != 'a' && first != 'p') return false;
  afternoon = first == 'p';
  in.At += 2;
  return true;
}

// "Z", "+05:30", "-0500", "+05"; at most 18 hours either way, as ISO 8601's
// readers commonly allow (real offsets lie between -12:00 and +14:00).
bool TakeOffset(TCursor& in, std::int32_t& minutes) {
  const std::size_t start = in.At;
  if (in.Take('Z') || in.Take('z')) {
    minutes = 0;
    return true;
  }
  const char sign = in.Peek();
  int hours = 0, extra = 0;
  if ((sign == '+' || sign == '-') && in.Take(sign) && in.TakeFixed(2, hours)) {
    const bool colon = in.Take(':');
    if ((colon ? in.TakeFixed(2, extra) : (in.AtEnd() || in.TakeFixed(2, extra))) && extra < 60 &&
        hours * 60 + extra <= 18 * 60) {
      minutes = (hours * 60 + extra) * (sign == '-' ? -1 : 1);
      return true;
    }
  }
  in.At = start;
  return false;
}

// Zones written by their abbreviation after a time ("13:45:10 EST"), as US
// platforms and brokers' statements write them, with the offset each stands
// for; any case. An abbreviation that names several zones is read as the
// one a trader meets in trade files, or not at all:
// - CST is US Central (-06:00), not China Standard Time (+08:00) nor Cuba's:
//   the US futures and equity platforms that write abbreviations are on it.
// - IST is India (+05:30), not Ireland's summer (+01:00) nor Israel (+02:00):
//   Indian brokers write it, Irish and Israeli ones write GMT or their offset.
// - BST is British Summer Time (+01:00), not Bangladesh (+06:00): London's
//   brokers write it.
// - AST (Atlantic -04:00 or Arabia +03:00) is too evenly shared: not read.
// The abbreviation is taken as written: "EST" on a July date stays -05:00,
// since the file's clock, not the calendar's, is what it tells.
struct TZoneName {
  std::string_view Name;
  std::int32_t Minutes;
};
constexpr TZoneName kZoneNames[] = {
    {"utc", 0},     {"gmt", 0},    {"ut", 0},     {"wet", 0},    {"west", 60},  {"bst", 60},
    {"cet", 60},    {"cest", 120}, {"eet", 120},  {"eest", 180}, {"msk", 180},  {"ist", 330},
    {"sgt", 480},   {"hkt", 480},  {"awst", 480}, {"jst", 540},  {"kst", 540},  {"aest", 600},
    {"aedt", 660},  {"nzst", 720}, {"nzdt", 780}, {"est", -300}, {"edt", -240}, {"cst", -360},
    {"cdt", -300},  {"mst", -420}, {"mdt", -360}, {"pst", -480}, {"pdt", -420}, {"akst", -540},
    {"akdt", -480}, {"hst", -600},
};

// A zone by name: an abbreviation above, or "GMT", "UTC" or "UT" with an
// offset after it as clocks and browsers write it: "GMT+5:30", "GMT-05:00",
// "UTC+2", "UTC+0200". The sign means what it says ("GMT+5" is five hours
// ahead of UTC), as in written times; only the tz database's zone names
// ("Etc/GMT+5") turn it round, and those name zones, not times.
bool TakeZoneName(TCursor& in, std::int32_t& minutes) {
  const std::size_t start = in.At;
  std::size_t end = start;
  while (end < in.Text.size() && Lower(in.Text[end]) >= 'a' && Lower(in.Text[end]) <= 'z') ++end;
  std::string name;
  for (std::size_t i = start; i < end; ++i) name += Lower(in.Text[i]);
  const TZoneName* zone = nullptr;
  for (const TZoneName& z : kZoneNames)
    if (z.Name == name) zone = &z;
  if (zone == nullptr) return false;
  in.At = end;
  minutes = zone->Minutes;
  const char sign = in.Peek();
  const bool universal = name == "gmt" || name == "utc" || name == "ut";
  if (!universal || (sign != '+' && sign != '-')) return true;
  // "GMT+5", "GMT+05", "GMT+5:30", "GMT+05:30", "GMT+0530"
  in.Take(sign);
  const std::size_t digitsAt = in.At;
  int hours = 0, extra = 0;
  if (!in.TakeNumber(1, 4, hours)) {
    in.At = start;
    return false;
  }
  const std::size_t digits = in.At - digitsAt;
  if (digits == 4) {
    extra = hours % 100;
    hours /= 100;
  } else if (digits == 3 || (in.Take(':') && !in.TakeFixed(2, extra))) {
    in.At = start;
    return false;
  }
  if (extra >= 60 || hours * 60 + extra > 18 * 60) {
    in.At = start;
    return false;
  }
  minutes = (hours * 60 + extra) * (sign == '-' ? -1 : 1);
  return true;
}

std::optional<TTradeTime> Parse(std::string_view text, TDayOrder order) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  TCursor in{text.substr(begin, end - begin)};

  TDate date;
  if (!TakeYearFirst(in, date) && !TakeYearLast(in, order, date) && !TakeNamedMonth(in, date))
    return std::nullopt;
  const date::year_month_day day{date::year{date.Year}, date::month{unsigned(date.Month)},
                                 date::day{unsigned(date.Day)}};
  if (!day.ok()) return std::nullopt;
  TTradeTime result;
  result.Seconds = std::int64_t{date::sys_days{day}.time_since_epoch().count()} * 86400;
  if (in.AtEnd()) return result;

  // Between date and time: "T", a comma (IBKR writes "2026-01-05, 10:31:20") or blanks.
  if (!in.Take('T') && !in.Take('t')) {
    const bool comma = in.Take(',');
    if (!in.TakeBlanks() && !comma) return std::nullopt;
  }
  int hour = 0, minute = 0, second = 0;
  bool partOfSecond = false;  // a fraction other than zeros
  if (!in.TakeNumber(1, 2, hour) || !in.Take(':') || !in.TakeNumber(2, 2, minute))
    return std::nullopt;
  if (in.Take(':')) {
    if (!in.TakeNumber(2, 2, second)) return std::nullopt;
    // A fraction of a second is dropped: trade lists are kept to the second.
    if (in.Take('.') || in.Take(',')) {
      int digits = 0;
      for (; IsDigit(in.Peek()); ++in.At, ++digits) partOfSecond = partOfSecond || in.Peek() != '0';
      if (digits == 0) return std::nullopt;
    }
  }
  // A leap second (":60", the 61st second a minute is given at the end of
  // some UTC days) is read as the second before it, :59: the trade stays in
  // the day, month and year the file wrote (a leap second closes a June or a
  // December), and still comes before every trade of the next minute.
  // Seconds since 1970 count no leap second, so it has no number of its own.
  if (second == 60) second = 59;
  if (minute > 59 || second > 59) return std::nullopt;
  const std::size_t beforeBlanks = in.At;
  in.TakeBlanks();
  bool afternoon = false;
  if (TakeMeridiem(in, afternoon)) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (afternoon ? 12 : 0);
  } else {
    // 24:00 is the day's end, the next day's 00:00 (ISO 8601 allows it, and
    // sessions that close at midnight write it); no later moment of hour 24,
    // and none after 9999-12-31, whose next day has a year of five digits.
    if (hour > 24 || (hour == 24 && (minute > 0 || second > 0 || partOfSecond)))
      return std::nullopt;
    if (hour == 24 && date.Year == 9999 && date.Month == 12 && date.Day == 31) return std::nullopt;
    in.At = beforeBlanks;
  }
  result.Seconds += hour * 3600 + minute * 60 + second;
  if (in.AtEnd()) return result;

  in.TakeBlanks();
  std::int32_t offset = 0;
  if (!(TakeOffset(in, offset) || TakeZoneName(in, offset)) || !in.AtEnd()) return std::nullopt;
  result.OffsetMinutes = offset;
  return result;
}

// Appends `value` with at least `width` digits.
void AppendNumber(std::string& out, std::int64_t value, int width) {
  std::array<char, 24> digits{};
  const bool negative = value < 0;
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (negative) out += '-';
  for (auto n = written.ptr - digits.data(); n < width; ++n) out += '0';
  out.append(digits.data(), written.ptr);
}

}  // namespace

std::optional<TTradeTime> ParseTradeTime(std::string_view text, TDayOrder order) {
  return Parse(text, order);
}

std::string FormatTradeTime(const TTradeTime& time) {
  const date::sys_seconds moment{std::chrono::seconds{time.Seconds}};
  const auto midnight = date::floor<date::days>(moment);
  const date::year_month_day day{midnight};
  const std::int64_t ofDay = (moment - midnight).count();

  std::string out;
  out.reserve(25);
  AppendNumber(out, static_cast<int>(day.year()), 4);
  out += '-';
  AppendNumber(out, static_cast<unsigned>(day.month()), 2);
  out += '-';
  AppendNumber(out, static_cast<unsigned>(day.day()), 2);
  out += 'T';
  AppendNumber(out, ofDay / 3600, 2);
  out += ':';
  AppendNumber(out, ofDay / 60 % 60, 2);
  out += ':';
  AppendNumber(out, ofDay % 60, 2);
  if (time.OffsetMinutes) {
    const std::int32_t offset = *time.OffsetMinutes;
    out += offset < 0 ? '-' : '+';
    const std::int64_t magnitude = offset < 0 ? -std::int64_t{offset} : offset;
    AppendNumber(out, magnitude / 60, 2);
    out += ':';
    AppendNumber(out, magnitude % 60, 2);
  }
  return out;
}

std::optional<TDayOrder> DayOrderOf(std::span<const std::string_view> texts) {
  bool monthFirstReadsAll = true, dayFirstReadsAll = true;
  for (std::string_view text : texts) {
    const bool monthFirst = Parse(text, TDayOrder::MonthFirst).has_value();
    const bool dayFirst = Parse(text, TDayOrder::DayFirst).has_value();
    if (!monthFirst && !dayFirst) continue;  // no date at all: it decides nothing
    monthFirstReadsAll = monthFirstReadsAll && monthFirst;
    dayFirstReadsAll = dayFirstReadsAll && dayFirst;
  }
  if (monthFirstReadsAll) return TDayOrder::MonthFirst;
  if (dayFirstReadsAll) return TDayOrder::DayFirst;
  return std::nullopt;
}

}  // namespace orvel
