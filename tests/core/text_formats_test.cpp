// Number formats of the summary table and the report, and HTML escaping.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "text/Formats.h"

namespace orvel {
namespace {

// Pins down how amounts and percentages are written as text, and how text is made fit for HTML and
// for UTF-8. The separators come from the TRegionalSettings passed with each call, decimal
// separator first and thousands separator second, so the same value can be checked under several
// regions. Parameterised suites run one body over a table of values, and single tests take up
// non-finite values, the largest double and the process's C locale. Expected strings are compared
// exactly, byte for byte.
const TRegionalSettings kDotComma{".", ","};
const TRegionalSettings kCommaDot{",", "."};
const TRegionalSettings kApostrophe{".", "'"};
// Narrow no-break space (U+202F), as some regions group digits.
const TRegionalSettings kNarrowSpace{",", "\u202F"};

// One expected string per region serves both the summary table and the report formatter, so a case
// fails if the two ever differ.
struct TAmountCase {
  double Value;
  const char* DotComma;
  const char* CommaDot;
};

class AmountFormat : public testing::TestWithParam<TAmountCase> {};

TEST_P(AmountFormat, ReadsTheSameUnderBothSeparatorPairs) {
  const TAmountCase& c = GetParam();
  EXPECT_EQ(FormatAmount(c.Value, kDotComma), c.DotComma) << "value " << c.Value;
  EXPECT_EQ(FormatAmount(c.Value, kCommaDot), c.CommaDot) << "value " << c.Value;
  // The report's "#,##0.00" is the very same pattern.
  EXPECT_EQ(FormatReportAmount(c.Value, kDotComma), c.DotComma) << "value " << c.Value;
  EXPECT_EQ(FormatReportAmount(c.Value, kCommaDot), c.CommaDot) << "value " << c.Value;
}

// Grouping has to work on the digits left after rounding: 999.999 first becomes 1000.00 and only
// then gets its separator, "1,000.00". The sign too depends on the rounded value: -0.0049 rounds
// to zero and loses its minus, while -0.01 keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountFormat,
    testing::Values(TAmountCase{0, "0.00", "0,00"}, TAmountCase{0.004, "0.00", "0,00"},
                    TAmountCase{0.5, "0.50", "0,50"}, TAmountCase{7, "7.00", "7,00"},
                    TAmountCase{999.994, "999.99", "999,99"}, TAmountCase{100, "100.00", "100,00"},
                    TAmountCase{1000, "1,000.00", "1.000,00"},
                    TAmountCase{12345.678, "12,345.68", "12.345,68"},
                    TAmountCase{123456, "123,456.00", "123.456,00"},
                    TAmountCase{1234567.891, "1,234,567.89", "1.234.567,89"},
                    TAmountCase{1e15, "1,000,000,000,000,000.00", "1.000.000.000.000.000,00"},
                    // Rounding that carries into a new group of digits.
                    TAmountCase{999.999, "1,000.00", "1.000,00"},
                    TAmountCase{99999.996, "100,000.00", "100.000,00"},
                    TAmountCase{-1234.5, "-1,234.50", "-1.234,50"},
                    TAmountCase{-999.999, "-1,000.00", "-1.000,00"},
                    TAmountCase{-12.3, "-12.30", "-12,30"}, TAmountCase{-0.01, "-0.01", "-0,01"},
                    // Losses too small to show must not read as "-0.00".
                    TAmountCase{-0.001, "0.00", "0,00"}, TAmountCase{-0.0049, "0.00", "0,00"},
                    TAmountCase{-0.0, "0.00", "0,00"}));

// The thousands separator is a string and may take several bytes, as U+202F does in UTF-8, so it
// cannot be handled as a single char. The sign stands outside the grouping: -999.999 style carries
// and -1234567.126 both keep the minus directly before the first digit.
TEST(AmountFormat, GroupsWithAnApostropheOrANonAsciiSeparator) {
  EXPECT_EQ(FormatAmount(1234.5, kApostrophe), "1'234.50");
  EXPECT_EQ(FormatAmount(-1234567.126, kApostrophe), "-1'234'567.13");
  EXPECT_EQ(FormatAmount(999.5, kApostrophe), "999.50");
  EXPECT_EQ(FormatAmount(1234567.891, kNarrowSpace), "1\u202F234\u202F567,89");
  EXPECT_EQ(FormatAmount(-12345.678, kNarrowSpace), "-12\u202F345,68");
  EXPECT_EQ(FormatAmount(12.5, kNarrowSpace), "12,50");
}

// Infinities and NaN get neither decimals nor separators, but the percent formats still add their
// suffix, with a space for the table and without one for the report.
TEST(AmountFormat, ShowsValuesThatAreNotNumbersPlainly) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatAmount(inf, kDotComma), "INF");
  EXPECT_EQ(FormatAmount(-inf, kDotComma), "-INF");
  EXPECT_EQ(FormatAmount(std::nan(""), kDotComma), "NAN");
  EXPECT_EQ(FormatPercent(inf, kDotComma), "INF %");
  EXPECT_EQ(FormatReportPercent(-inf, kDotComma), "-INF%");
}

// A buffer sized for everyday amounts would cut this text short. As 309 is a multiple of three,
// the first group is full, and 103 groups need 102 separators.
TEST(AmountFormat, KeepsEveryDigitOfTheLargestDouble) {
  const std::string text = FormatAmount(std::numeric_limits<double>::max(), kDotComma);
  // 309 integer digits in 103 groups of three, then ".00".
  EXPECT_EQ(text.size(), 309u + 102u + 3u);
  EXPECT_EQ(text.substr(0, 8), "179,769,");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

struct TPercentCase {
  double Value;
  const char* Table;        // summary table, "." and ","
  const char* Report;       // report, "." and ","
  const char* TableComma;   // summary table, "," and "."
  const char* ReportComma;  // report, "," and "."
};

class PercentFormat : public testing::TestWithParam<TPercentCase> {};

// The two styles part in two places: 1234.5 is "1,234.50 %" in the table but "1234.50%" in the
// report. Values below 1000 differ only by the space, so the larger cases are the ones that prove
// the grouping.
TEST_P(PercentFormat, TableGroupsAndSpacesWhileReportDoesNeither) {
  const TPercentCase& c = GetParam();
  EXPECT_EQ(FormatPercent(c.Value, kDotComma), c.Table) << "value " << c.Value;
  EXPECT_EQ(FormatReportPercent(c.Value, kDotComma), c.Report) << "value " << c.Value;
  EXPECT_EQ(FormatPercent(c.Value, kCommaDot), c.TableComma) << "value " << c.Value;
  EXPECT_EQ(FormatReportPercent(c.Value, kCommaDot), c.ReportComma) << "value " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentFormat,
    testing::Values(TPercentCase{0, "0.00 %", "0.00%", "0,00 %", "0,00%"},
                    TPercentCase{12.5, "12.50 %", "12.50%", "12,50 %", "12,50%"},
                    TPercentCase{-3.25, "-3.25 %", "-3.25%", "-3,25 %", "-3,25%"},
                    TPercentCase{100, "100.00 %", "100.00%", "100,00 %", "100,00%"},
                    TPercentCase{1234.5, "1,234.50 %", "1234.50%", "1.234,50 %", "1234,50%"},
                    TPercentCase{-98765.432, "-98,765.43 %", "-98765.43%", "-98.765,43 %",
                                 "-98765,43%"},
                    TPercentCase{-0.001, "0.00 %", "0.00%", "0,00 %", "0,00%"}));

// The report percentage takes only the decimal separator from the region, hence the comma under
// kNarrowSpace with no space between the digits.
TEST(PercentFormat, ReportPercentIgnoresAnyThousandsSeparator) {
  EXPECT_EQ(FormatReportPercent(1234567.5, kApostrophe), "1234567.50%");
  EXPECT_EQ(FormatReportPercent(1234567.5, kNarrowSpace), "1234567,50%");
  EXPECT_EQ(FormatPercent(1234567.5, kNarrowSpace), "1\u202F234\u202F567,50 %");
}

// The window's toolkit sets the C locale from the environment; a format that
// went through printf would then write "1.234,50" under a German locale.
TEST(AmountFormat, DoesNotFollowTheCLocale) {
  // Copied into a std::string because a later setlocale call may overwrite the storage behind the
  // returned pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Systems spell the same locale differently, so both spellings are tried and the first one
  // installed is used.
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  bool switched = false;
  for (const char* name : candidates) {
    // A failed setlocale returns null and leaves the locale as it was, so trying the next name is
    // harmless.
    if (std::setlocale(LC_ALL, name) != nullptr) {
      switched = true;
      break;
    }
  }
  // The skip leaves the test here; no locale was switched, so there is nothing to restore.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string amount = FormatAmount(1234.5, kDotComma);
  const std::string percent = FormatReportPercent(-3.25, kDotComma);
  // The locale belongs to the whole process. It is put back once both strings are made and before
  // they are checked, so later tests do not run under it.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(amount, "1,234.50");
  EXPECT_EQ(percent, "-3.25%");
}

struct TEscapeCase {
  const char* Text;
  const char* Escaped;
};

class HtmlEscaping : public testing::TestWithParam<TEscapeCase> {};

TEST_P(HtmlEscaping, ReplacesTheFiveMarkupCharacters) {
  EXPECT_EQ(HtmlEscape(GetParam().Text), GetParam().Escaped);
}

// An ampersand produced by one replacement must not be replaced again: "<" becomes "&lt;", never
// "&amp;lt;". Only an ampersand of the input itself is escaped, which is why the input "&lt;" does
// give "&amp;lt;".
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscaping,
    testing::Values(TEscapeCase{"", ""}, TEscapeCase{"plain text 1,234.50", "plain text 1,234.50"},
                    TEscapeCase{"a&b's.csv", "a&amp;b&#39;s.csv"},
                    TEscapeCase{"<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
                    TEscapeCase{"&&", "&amp;&amp;"},
                    // An entity already in the text is escaped once, as text.
                    TEscapeCase{"&lt;", "&amp;lt;"}, TEscapeCase{"1'234.50", "1&#39;234.50"},
                    // Multi-byte characters pass through untouched.
                    TEscapeCase{"\u29BF Balance & \u00E9t\u00E9",
                                "\u29BF Balance &amp; \u00E9t\u00E9"}));

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// Each maximal part that cannot begin or continue a UTF-8 sequence becomes
// one U+FFFD; everything well formed is kept byte for byte.
TEST(ToValidUtf8, ReplacesWhatIsNotUtf8AndKeepsTheRest) {
  // U+FFFD itself, encoded as three UTF-8 bytes.
  const std::string r = "\xEF\xBF\xBD";
  struct TCase {
    const char* Why;
    std::string In;
    std::string Out;
  };
  // The number of replacements depends on how far a sequence is valid. E2 82 is a proper start of
  // a three-byte character, so the pair becomes one mark. After ED the next byte may be at most
  // 9F, and after F4 at most 8F, so in ED A0 80 and F4 90 80 80 the lead byte stands alone and
  // each following byte is a stray: three and four marks.
  const TCase cases[] = {
      {"ASCII", "trades.csv", "trades.csv"},
      {"two-, three- and four-byte characters",
       "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88",
       "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88"},
      {"a Latin-1 file name", "r\xE9sum\xE9.csv", "r" + r + "sum" + r + ".csv"},
      {"a stray continuation byte", "a\x80z", "a" + r + "z"},
      {"a sequence cut by the end", "a\xE2\x82", "a" + r},
      {"a sequence cut by ASCII",
       "\xE2\x82"
       "A",
       r + "A"},
      {"an overlong slash", "\xC0\xAF", r + r},
      {"a surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"a byte never used", "\xFF", r},
  };
  for (const TCase& c : cases) EXPECT_EQ(ToValidUtf8(c.In), c.Out) << c.Why;
}

}  // namespace
}  // namespace orvel
