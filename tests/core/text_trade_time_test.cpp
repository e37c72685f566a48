// ParseTradeTime, FormatTradeTime and DayOrderOf: the open and close times of
// trades as the files write them. The expected seconds were worked out apart
// from this code, with GNU date (`date -u -d '2024-01-05 13:45:10' +%s`).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/TradeTime.h"

namespace orvel {
namespace {

constexpr auto kMonthFirst = TDayOrder::MonthFirst;
constexpr auto kDayFirst = TDayOrder::DayFirst;

// Seconds since 1970 of moments the table uses.
constexpr std::int64_t k20240105_134510 = 1704462310;
constexpr std::int64_t k20240105_134500 = 1704462300;
constexpr std::int64_t k20240105_000000 = 1704412800;
constexpr std::int64_t k20240105_130000 = 1704459600;
constexpr std::int64_t k20240105_000500 = 1704413100;
constexpr std::int64_t k20240105_123000 = 1704457800;
constexpr std::int64_t k20240501_134510 = 1714571110;
constexpr std::int64_t k20251029_023455 = 1761705295;
constexpr std::int64_t k20241211_202308 = 1733948588;
constexpr std::int64_t k20260105_103120 = 1767609080;
constexpr std::int64_t k20240229_235959 = 1709251199;
constexpr std::int64_t k20000229_060708 = 951804428;
constexpr std::int64_t k19691231_235959 = -1;
constexpr std::int64_t k19000301_000000 = -2203891200;
constexpr std::int64_t k21000228_120000 = 4107499200;
constexpr std::int64_t k20240902_000000 = 1725235200;
constexpr std::int64_t k20260318_145857 = 1773845937;
constexpr std::int64_t k20260318_025857 = 1773802737;
constexpr std::int64_t k20240106_000000 = 1704499200;
constexpr std::int64_t k20241231_235959 = 1735689599;
constexpr std::int64_t k20250101_000000 = 1735689600;
constexpr std::int64_t k20161231_235959 = 1483228799;
constexpr std::int64_t k20150630_235959 = 1435708799;
constexpr std::int64_t k20240301_000000 = 1709251200;

struct TReadCase {
  std::string_view Text;
  TDayOrder Order;
  std::int64_t Seconds;
  std::optional<std::int32_t> OffsetMinutes;
};

const TReadCase kReadCases[] = {
    // Year first, with dashes, dots or slashes; seconds or not.
    {"2024-01-05 13:45:10", kMonthFirst, k20240105_134510, {}},
    {"2024-01-05 13:45", kMonthFirst, k20240105_134500, {}},
    {"2024.01.05 13:45:10", kMonthFirst, k20240105_134510, {}},
    {"2024.01.05 13:45", kMonthFirst, k20240105_134500, {}},
    {"2024/01/05 13:45:10", kDayFirst, k20240105_134510, {}},
    {"2024-1-5 13:45:10", kMonthFirst, k20240105_134510, {}},
    {"  2024-01-05 13:45:10\t\r\n", kMonthFirst, k20240105_134510, {}},
    {"2024-01-05   13:45:10", kMonthFirst, k20240105_134510, {}},
    {"2024-01-05 1:45", kMonthFirst, k20240105_000000 + 3600 + 45 * 60, {}},
    // A date alone is its midnight.
    {"2024-01-05", kMonthFirst, k20240105_000000, {}},
    {"05.01.2024", kMonthFirst, k20240105_000000, {}},
    // Year last with slashes: the order decides.
    {"01/05/2024 13:45:10", kMonthFirst, k20240105_134510, {}},
    {"01/05/2024 13:45:10", kDayFirst, k20240501_134510, {}},
    {"1/5/2024 13:45", kMonthFirst, k20240105_134500, {}},
    // Year last with dots: day first whatever the order.
    {"05.01.2024 13:45", kMonthFirst, k20240105_134500, {}},
    {"05.01.2024 13:45", kDayFirst, k20240105_134500, {}},
    // Twelve hours with AM/PM in any case; 12 AM is midnight, 12 PM noon.
    {"01/05/2024 1:45:10 PM", kMonthFirst, k20240105_134510, {}},
    {"01/05/2024 1:45:10 pm", kMonthFirst, k20240105_134510, {}},
    {"01/05/2024 1:45:10PM", kMonthFirst, k20240105_134510, {}},
    {"01/05/2024 12:05:00 AM", kMonthFirst, k20240105_000500, {}},
    {"01/05/2024 12:30 pm", kMonthFirst, k20240105_123000, {}},
    {"2024-01-05 1:00 Pm", kMonthFirst, k20240105_130000, {}},
    // ISO 8601 with its T, offsets and fractions.
    {"2024-01-05T13:45:10", kMonthFirst, k20240105_134510, {}},
    {"2024-01-05T13:45:10-05:00", kMonthFirst, k20240105_134510, -300},
    {"2024-01-05T13:45:10+05:30", kMonthFirst, k20240105_134510, 330},
    {"2024-01-05T13:45:10+0530", kMonthFirst, k20240105_134510, 330},
    {"2024-01-05T13:45:10+05", kMonthFirst, k20240105_134510, 300},
    {"2024-01-05T13:45:10Z", kMonthFirst, k20240105_134510, 0},
    {"2024-01-05T13:45:10.123", kMonthFirst, k20240105_134510, {}},
    {"2024-01-05T13:45:10.999999Z", kMonthFirst, k20240105_134510, 0},
    {"2024-01-05T13:45:10+00:00", kMonthFirst, k20240105_134510, 0},
    {"2024-01-05T13:45:10-00:00", kMonthFirst, k20240105_134510, 0},
    {"2024-01-05T13:45:10+18:00", kMonthFirst, k20240105_134510, 18 * 60},
    // An offset after a blank, as some platforms write it.
    {"10/29/2025 02:34:55 -05:00", kMonthFirst, k20251029_023455, -300},
    {"01/05/2024 1:45:10 PM +01:00", kMonthFirst, k20240105_134510, 60},
    // English month names and abbreviations, any case.
    {"11 Dec 2024 20:23:08", kMonthFirst, k20241211_202308, {}},
    {"Dec 11, 2024 20:23:08", kMonthFirst, k20241211_202308, {}},
    {"Dec 11 2024 20:23:08", kMonthFirst, k20241211_202308, {}},
    {"11 DECEMBER 2024 20:23:08", kDayFirst, k20241211_202308, {}},
    {"december 11, 2024 8:23:08 PM", kMonthFirst, k20241211_202308, {}},
    {"11-Dec-2024 20:23:08", kMonthFirst, k20241211_202308, {}},
    {"2 Sept 2024", kMonthFirst, k20240902_000000, {}},
    {"Sep 2, 2024", kMonthFirst, k20240902_000000, {}},
    // IBKR's comma between date and time.
    {"2026-01-05, 10:31:20", kMonthFirst, k20260105_103120, {}},
    {"2026-01-05,10:31:20", kMonthFirst, k20260105_103120, {}},
    // Leap days, century rules and the moments around 1970.
    {"2024-02-29 23:59:59", kMonthFirst, k20240229_235959, {}},
    {"29.02.2000 06:07:08", kMonthFirst, k20000229_060708, {}},
    {"1969-12-31 23:59:59", kMonthFirst, k19691231_235959, {}},
    {"1970-01-01", kMonthFirst, 0, {}},
    {"1900-03-01", kMonthFirst, k19000301_000000, {}},
    {"2100-02-28 12:00", kMonthFirst, k21000228_120000, {}},
    // A comma after the date, twelve hours and the zone as GMT or UTC with
    // its offset, as browsers' exports write it; the clock is the one
    // written, the offset kept beside it.
    {"03/18/2026, 02:58:57 PM GMT+5:30", kMonthFirst, k20260318_145857, 330},
    {"03/18/2026, 02:58:57 AM GMT+5:30", kMonthFirst, k20260318_025857, 330},
    {"03/18/2026, 02:58:57 PM GMT-05:00", kMonthFirst, k20260318_145857, -300},
    {"03/18/2026, 02:58:57 PM GMT+5", kMonthFirst, k20260318_145857, 300},
    {"03/18/2026, 02:58:57 PM UTC+02:00", kMonthFirst, k20260318_145857, 120},
    {"18/03/2026, 14:58:57 UTC-9:30", kDayFirst, k20260318_145857, -570},
    {"2026-03-18 14:58:57 GMT+0530", kMonthFirst, k20260318_145857, 330},
    {"2026-03-18 14:58:57 gmt+05", kMonthFirst, k20260318_145857, 300},
    {"2026-03-18 14:58:57 UTC+1", kMonthFirst, k20260318_145857, 60},
    {"2026-03-18 14:58:57 UT-3", kMonthFirst, k20260318_145857, -180},
    {"2026-03-18 14:58:57 GMT+18", kMonthFirst, k20260318_145857, 18 * 60},
    {"2026-03-18 14:58:57 GMT+0", kMonthFirst, k20260318_145857, 0},
    {"2026-03-18T14:58:57GMT-05:00", kMonthFirst, k20260318_145857, -300},
    // Zones by their abbreviation, any case, after a blank or not.
    {"2026-03-18 14:58:57 UTC", kMonthFirst, k20260318_145857, 0},
    {"2026-03-18 14:58:57 GMT", kMonthFirst, k20260318_145857, 0},
    {"2026-03-18 14:58:57 utc", kMonthFirst, k20260318_145857, 0},
    {"2026-03-18 14:58:57Z", kMonthFirst, k20260318_145857, 0},
    {"03/18/2026 2:58:57 PM EST", kMonthFirst, k20260318_145857, -300},
    {"03/18/2026 2:58:57 PM EDT", kMonthFirst, k20260318_145857, -240},
    {"2026-03-18 14:58:57 CST", kMonthFirst, k20260318_145857, -360},
    {"2026-03-18 14:58:57 CDT", kMonthFirst, k20260318_145857, -300},
    {"2026-03-18 14:58:57 MST", kMonthFirst, k20260318_145857, -420},
    {"2026-03-18 14:58:57 MDT", kMonthFirst, k20260318_145857, -360},
    {"2026-03-18 14:58:57 PST", kMonthFirst, k20260318_145857, -480},
    {"2026-03-18 14:58:57 pdt", kMonthFirst, k20260318_145857, -420},
    {"2026-03-18 14:58:57 AKST", kMonthFirst, k20260318_145857, -540},
    {"2026-03-18 14:58:57 HST", kMonthFirst, k20260318_145857, -600},
    {"2026-03-18 14:58:57EST", kMonthFirst, k20260318_145857, -300},
    {"2026-03-18 14:58:57 BST", kMonthFirst, k20260318_145857, 60},
    {"2026-03-18 14:58:57 CET", kMonthFirst, k20260318_145857, 60},
    {"2026-03-18 14:58:57 CEST", kMonthFirst, k20260318_145857, 120},
    {"2026-03-18 14:58:57 EET", kMonthFirst, k20260318_145857, 120},
    {"2026-03-18 14:58:57 MSK", kMonthFirst, k20260318_145857, 180},
    {"2026-03-18 14:58:57 IST", kMonthFirst, k20260318_145857, 330},
    {"2026-03-18 14:58:57 JST", kMonthFirst, k20260318_145857, 540},
    {"2026-03-18 14:58:57 AEDT", kMonthFirst, k20260318_145857, 660},
    {"2026-03-18 14:58:57 NZDT", kMonthFirst, k20260318_145857, 780},
    // "EST" on a summer date is taken as written: the file's clock says it.
    {"2024-07-01 09:30 EST", kMonthFirst, 1719826200, -300},
    // 24:00 is the end of the day: the next day's 00:00, across months and years.
    {"2024-01-05 24:00", kMonthFirst, k20240106_000000, {}},
    {"2024-01-05 24:00:00", kMonthFirst, k20240106_000000, {}},
    {"2024-01-05T24:00:00.000Z", kMonthFirst, k20240106_000000, 0},
    {"2024-02-29 24:00", kMonthFirst, k20240301_000000, {}},
    {"2024-12-31 24:00:00 EST", kMonthFirst, k20250101_000000, -300},
    {"9999-12-30 24:00", kMonthFirst, 253402214400, {}},
    // A leap second is its minute's last second: the trade keeps its day.
    {"2016-12-31 23:59:60", kMonthFirst, k20161231_235959, {}},
    {"2016-12-31T23:59:60Z", kMonthFirst, k20161231_235959, 0},
    {"2015-06-30 23:59:60.5 UTC", kMonthFirst, k20150630_235959, 0},
    {"12/31/2024 11:59:60 PM", kMonthFirst, k20241231_235959, {}},
    {"2017-01-01 05:29:60 +05:30", kMonthFirst, k20161231_235959 + 5 * 3600 + 30 * 60, 330},
};

TEST(TradeTime, ReadsEveryWrittenShape) {
  for (const TReadCase& c : kReadCases) {
    const std::optional<TTradeTime> read = ParseTradeTime(c.Text, c.Order);
    const char* order = c.Order == kDayFirst ? "day first" : "month first";
    ASSERT_TRUE(read.has_value()) << "\"" << c.Text << "\" (" << order << ") was refused";
    EXPECT_EQ(read->Seconds, c.Seconds) << "\"" << c.Text << "\" (" << order << ")";
    EXPECT_EQ(read->OffsetMinutes, c.OffsetMinutes) << "\"" << c.Text << "\" (" << order << ")";
    // What the details print reads back as the same moment.
    EXPECT_EQ(ParseTradeTime(FormatTradeTime(*read)), read) << "\"" << c.Text << "\"";
  }
}

struct TRefusedCase {
  std::string_view Text;
  TDayOrder Order;
  const char* Why;
};

const TRefusedCase kRefusedCases[] = {
    {"", kMonthFirst, "empty"},
    {"   ", kMonthFirst, "blanks only"},
    {"13:45:10", kMonthFirst, "a time of day without a date"},
    {"1:45 PM", kMonthFirst, "a twelve-hour time without a date"},
    {"2024-02-30", kMonthFirst, "February 30th"},
    {"2023-02-29 10:00", kMonthFirst, "February 29th of a common year"},
    {"1900-02-29", kMonthFirst, "1900 was no leap year"},
    {"2024-13-01", kMonthFirst, "month 13"},
    {"2024-00-10", kMonthFirst, "month 0"},
    {"2024-01-00", kMonthFirst, "day 0"},
    {"2024-04-31", kMonthFirst, "April 31st"},
    {"13/05/2024", kMonthFirst, "month 13 when month first"},
    {"05/13/2024", kDayFirst, "month 13 when day first"},
    {"05.13.2024", kMonthFirst, "dots are day first: month 13"},
    {"2024-01-05 25:00", kMonthFirst, "hour 25"},
    {"2024-01-05 24:01", kMonthFirst, "past the day's end"},
    {"2024-01-05 24:00:01", kMonthFirst, "a second past the day's end"},
    {"2024-01-05 24:00:00.5", kMonthFirst, "half a second past the day's end"},
    {"01/05/2024 24:00 PM", kMonthFirst, "hour 24 on a twelve-hour clock"},
    {"9999-12-31 24:00", kMonthFirst, "the day after the last of year 9999"},
    {"2024-01-05 13:60", kMonthFirst, "minute 60"},
    {"2024-01-05 13:45:61", kMonthFirst, "second 61"},
    {"2024-01-05 13:45:60:00", kMonthFirst, "a leap second with more after it"},
    {"2024-01-05 13:5", kMonthFirst, "a one-digit minute"},
    {"2024-01-05 13", kMonthFirst, "an hour without minutes"},
    {"2024-01-05 123:45", kMonthFirst, "a three-digit hour"},
    {"01/05/2024 13:45 PM", kMonthFirst, "hour 13 on a twelve-hour clock"},
    {"01/05/2024 0:45 AM", kMonthFirst, "hour 0 on a twelve-hour clock"},
    {"01/05/24 13:45", kMonthFirst, "a two-digit year"},
    {"24-01-05 13:45", kMonthFirst, "a two-digit year first"},
    {"05.01.24", kMonthFirst, "a two-digit year with dots"},
    {"11 Dec 24", kMonthFirst, "a two-digit year with a month name"},
    {"02024-01-05", kMonthFirst, "a five-digit year"},
    {"2024-01-05T", kMonthFirst, "a T without a time"},
    {"2024-01-05 13:45:10.", kMonthFirst, "a point without a fraction"},
    {"2024-01-05 13:45.5", kMonthFirst, "a fraction of a minute"},
    {"2024-01-05 13:45:10 Europe/Berlin", kMonthFirst, "a zone of the tz database"},
    {"2024-01-05 13:45:10 AST", kMonthFirst, "AST: Atlantic or Arabia"},
    {"2024-01-05 13:45:10 ET", kMonthFirst, "US Eastern without saying which half of the year"},
    {"2024-01-05 13:45:10 XYZ", kMonthFirst, "no zone's abbreviation"},
    {"2024-01-05 13:45:10 ESTX", kMonthFirst, "a longer word than an abbreviation"},
    {"2024-01-05 13:45:10 EST-05:00", kMonthFirst, "an offset after a zone that has its own"},
    {"2024-01-05 13:45:10 GMT+19", kMonthFirst, "GMT beyond 18 hours"},
    {"2024-01-05 13:45:10 GMT+5:60", kMonthFirst, "GMT offset minute 60"},
    {"2024-01-05 13:45:10 GMT+530", kMonthFirst, "three digits of GMT offset"},
    {"2024-01-05 13:45:10 GMT+5:3", kMonthFirst, "a one-digit GMT offset minute"},
    {"2024-01-05 13:45:10 GMT+", kMonthFirst, "a sign without an offset"},
    {"2024-01-05 13:45:10 UTC UTC", kMonthFirst, "a zone twice"},
    {"2024-01-05 UTC", kMonthFirst, "a zone without a time"},
    {"2024-01-05T13:45:10+19:00", kMonthFirst, "an offset beyond 18 hours"},
    {"2024-01-05T13:45:10+05:60", kMonthFirst, "offset minute 60"},
    {"2024-01-05T13:45:10+5:00", kMonthFirst, "a one-digit offset hour"},
    {"2024-01-05T13:45:10+053", kMonthFirst, "three digits of offset"},
    {"2024-01-05T13:45:10+05:3", kMonthFirst, "a one-digit offset minute"},
    {"2024-01-05Z", kMonthFirst, "an offset without a time"},
    {"2024-01-05 13:45:10 extra", kMonthFirst, "words after the time"},
    {"2024-01-05x", kMonthFirst, "a letter after the date"},
    {"2024-01/05", kMonthFirst, "mixed separators"},
    {"11 Decem 2024", kMonthFirst, "a cut month name"},
    {"11 Dez 2024", kMonthFirst, "a German month name"},
    {"1704462310", kMonthFirst, "seconds since 1970"},
    {"45296.5", kMonthFirst, "a spreadsheet's day number"},
    {"Friday", kMonthFirst, "a word"},
};

TEST(TradeTime, RefusesWhatIsNoDateAndTime) {
  for (const TRefusedCase& c : kRefusedCases) {
    const std::optional<TTradeTime> read = ParseTradeTime(c.Text, c.Order);
    EXPECT_FALSE(read.has_value()) << "\"" << c.Text << "\" (" << c.Why << ") was read as "
                                   << (read ? FormatTradeTime(*read) : "");
  }
}

TEST(TradeTime, FormatsIso8601AndReadsItBack) {
  const struct {
    TTradeTime Time;
    std::string_view Text;
  } cases[] = {
      {{k20240105_134510, {}}, "2024-01-05T13:45:10"},
      {{k20240105_134510, -300}, "2024-01-05T13:45:10-05:00"},
      {{k20240105_134510, 330}, "2024-01-05T13:45:10+05:30"},
      {{k20240105_134510, -570}, "2024-01-05T13:45:10-09:30"},
      {{k20240105_134510, 0}, "2024-01-05T13:45:10+00:00"},
      {{k20240105_000000, {}}, "2024-01-05T00:00:00"},
      {{k20240229_235959, {}}, "2024-02-29T23:59:59"},
      {{k19691231_235959, {}}, "1969-12-31T23:59:59"},
      {{0, {}}, "1970-01-01T00:00:00"},
      {{k19000301_000000, 60}, "1900-03-01T00:00:00+01:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTradeTime(c.Time), c.Text);
    EXPECT_EQ(ParseTradeTime(c.Text), c.Time) << c.Text << " does not read back";
  }
}

TEST(TradeTime, DayOrderIsTheOneThatReadsTheWholeColumn) {
  using Texts = std::vector<std::string_view>;
  const struct {
    Texts Column;
    std::optional<TDayOrder> Expected;
    const char* Why;
  } cases[] = {
      {{"01/05/2024 10:00", "02/06/2024 11:00"}, kMonthFirst, "both orders read it: month first"},
      {{"01/05/2024", "13/05/2024"}, kDayFirst, "a first number above 12"},
      {{"05/13/2024", "06/14/2024"}, kMonthFirst, "a second number above 12"},
      {{"13/05/2024", "05/13/2024"}, std::nullopt, "one needs each order"},
      {{"2024-01-05", "05.01.2024", "11 Dec 2024"}, kMonthFirst, "no slashes with the year last"},
      {{"Close time", "", "25/12/2024 09:00", "n/a"}, kDayFirst, "texts with no date do not count"},
      {{"2024-13-05", "31/01/2024"}, kDayFirst, "an impossible date does not count"},
      {{}, kMonthFirst, "an empty column"},
  };
  for (const auto& c : cases) EXPECT_EQ(DayOrderOf(c.Column), c.Expected) << c.Why;
}

}  // namespace
}  // namespace orvel
