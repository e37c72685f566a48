#pragma once
// The open and close times of trades, read as the trade files write them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvel {

// A moment as a trade file writes it, in the file's own clock: MetaTrader
// writes its server's time, platforms the trader's local time or a time with
// its offset from UTC. Nothing converts it to UTC: without a time zone the
// file's clock is the only one known, and the gaps between trades are the
// same in it.
struct TTradeTime {
  // Seconds since 1970-01-01 00:00:00 of the file's clock (not converted to UTC).
  std::int64_t Seconds = 0;
  // The offset from UTC the file wrote, in minutes (-300 for "-05:00"); none when it wrote none.
  std::optional<std::int32_t> OffsetMinutes;
  friend bool operator==(const TTradeTime&, const TTradeTime&) = default;
};

// Order of day and month in dates written with slashes and the year last
// ("01/05/2024"). Dates written with dots and the year last ("05.01.2024")
// are day first in every locale that writes them, whatever this says.
enum class TDayOrder { MonthFirst, DayFirst };

// Reads a date and time of day; blanks (codes 0..32) at both ends are ignored.
// Dates: "2024-01-05", "2024.01.05", "2024/01/05" (year first), "01/05/2024"
// (year last, day order by `order`), "05.01.2024" (year last, always day
// first), "11 Dec 2024", "11-Dec-2024", "Dec 11, 2024" (English month names
// or their three-letter abbreviations, any case). Years have four digits.
// Then, optionally, after one or more blanks, a "T" or a comma and blanks: a
// time of day "13:45" or "13:45:10" with an ignored fraction (".123"), in 24
// hours or in 12 with "AM"/"PM" (any case; 12 AM is midnight), and after
// that an offset from UTC, directly or after blanks: "Z", "+05:30", "-0500"
// (at most 18 hours), "GMT+5:30", "UTC-05:00", "GMT+5", or a zone's
// abbreviation ("UTC", "GMT", "EST", "PDT", "CET", ...; the list and the
// reading of the ambiguous ones are in TradeTime.cpp), kept as its offset.
// "24:00" is the next day's 00:00; a leap second "23:59:60" reads as
// 23:59:59. A date alone is its midnight.
// Gives none for anything else: a time without a date, a date that does not
// exist (2024-02-30), an hour above 24 or past 24:00, minute 60, second 61, a
// two-digit year (no rule tells 1999 from 2099 in every file).
std::optional<TTradeTime> ParseTradeTime(std::string_view text,
                                         TDayOrder order = TDayOrder::MonthFirst);

// ISO 8601, "2024-01-05T13:45:10", with the offset ("+05:30", "-05:00",
// "+00:00") appended when it is known. ParseTradeTime reads it back for the
// years 0 to 9999, the ones it reads.
std::string FormatTradeTime(const TTradeTime& time);

// The order that reads every one of `texts` (e.g. all values of a column):
// DayFirst when some date with slashes and the year last cannot be month
// first (its first number is above 12), MonthFirst otherwise; none when the
// texts need both orders. Texts that neither order reads (blanks, a header)
// do not count.
std::optional<TDayOrder> DayOrderOf(std::span<const std::string_view> texts);

}  // namespace orvel
