// TryParseNumber: the one conversion of text to a number behind both readers.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "import_test_support.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

using testing_support::kCommaDot;
using testing_support::kDotComma;

// Checks the conversion of text to a double against a table that pairs each text with a region and
// either the exact value or a failure. The regions here add apostrophe and non-ASCII thousands
// separators, and pairs where both separators are equal, to the two common ones from the shared
// test support. One loop runs the whole table and builds a label for each case, so a failure names
// its text, separators and reason. The sign of zero has a test of its own, because comparing
// values cannot see it.
const TRegionalSettings kDotApostrophe{".", "'"};
const TRegionalSettings kCommaNoBreakSpace{",", "\u00A0"};
const TRegionalSettings kCommaNarrowSpace{",", "\u202F"};
// With equal separators the character must count as the decimal point; if the ban on thousands
// separators came first, "1.5" could never be read here.
const TRegionalSettings kDotDot{".", "."};
const TRegionalSettings kCommaComma{",", ","};

// Text is a std::string so that a case can contain a NUL. Regional only points at a constant that
// outlives the table, and must not be null, since the loop dereferences it.
struct TNumberCase {
  std::string Text;
  const TRegionalSettings* Regional;
  std::optional<double> Expected;  // nullopt: the conversion fails
  const char* Why;
};

// The limits of a double are treated unevenly: 1e-999 succeeds as zero, but 1e999 fails, and so
// does 1.7976931348623159e308, whose nearest result would be infinity. 9007199254740993 is 2^53 +
// 1, halfway between two doubles, and goes to the one with the even significand, 2^53.
const TNumberCase kCases[] = {
    // The accepted shape: sign, digits, fraction, exponent.
    {"12.5", &kDotComma, 12.5, "plain decimal"},
    {"-3", &kDotComma, -3, "negative integer"},
    {"+7", &kDotComma, 7, "explicit plus sign"},
    {"00012", &kDotComma, 12, "leading zeros"},
    {"1e3", &kDotComma, 1000, "exponent"},
    {"-2.5E-1", &kDotComma, -0.25, "upper-case exponent with sign"},
    {"1E+2", &kDotComma, 100, "exponent with plus sign"},
    {"9007199254740993", &kDotComma, 9007199254740992.0, "rounds half to even"},
    {"0.1", &kDotComma, 0.1, "nearest double"},
    {"1.7976931348623157e308", &kDotComma, 1.7976931348623157e308, "largest double"},
    {"4.9e-324", &kDotComma, 4.9e-324, "smallest subnormal"},
    {"1e-999", &kDotComma, 0.0, "too small for a double rounds to zero"},
    // Blanks: characters of code 0 to 32 at both ends only.
    {" 7 ", &kDotComma, 7, "spaces around"},
    {"\t-2.5\r\n", &kDotComma, -2.5, "tab, CR and LF around"},
    {std::string("1\0", 2), &kDotComma, 1, "NUL is a blank"},
    {"1 250.00", &kDotComma, std::nullopt, "inner blank"},
    {"1\x7F", &kDotComma, std::nullopt, "DEL is no blank"},
    {"\u00A05", &kDotComma, std::nullopt, "no-break space is no blank"},
    // What does not have the shape.
    {"", &kDotComma, std::nullopt, "empty"},
    {"   ", &kDotComma, std::nullopt, "blanks only"},
    {"-", &kDotComma, std::nullopt, "sign only"},
    {".", &kDotComma, std::nullopt, "point only"},
    {"5.", &kDotComma, std::nullopt, "point without fraction"},
    {".5", &kDotComma, std::nullopt, "fraction without integer digits"},
    {"1e", &kDotComma, std::nullopt, "exponent without digits"},
    {"1e+", &kDotComma, std::nullopt, "exponent sign without digits"},
    {"e5", &kDotComma, std::nullopt, "exponent without mantissa"},
    {"1.2.3", &kDotComma, std::nullopt, "second point"},
    {"--1", &kDotComma, std::nullopt, "double sign"},
    {"+-1", &kDotComma, std::nullopt, "plus then minus"},
    {"1-", &kDotComma, std::nullopt, "trailing sign"},
    {"\u22125", &kDotComma, std::nullopt, "typographic minus"},
    {"$5", &kDotComma, std::nullopt, "currency sign"},
    {"5%", &kDotComma, std::nullopt, "percent sign"},
    {"inf", &kDotComma, std::nullopt, "infinity word (from_chars would take it)"},
    {"-Infinity", &kDotComma, std::nullopt, "infinity word with sign"},
    {"nan", &kDotComma, std::nullopt, "not-a-number word (from_chars would take it)"},
    {"0x10", &kDotComma, std::nullopt, "hexadecimal"},
    {"1e999", &kDotComma, std::nullopt, "beyond the largest double"},
    {"-1e999", &kDotComma, std::nullopt, "below the lowest double"},
    {"1.7976931348623159e308", &kDotComma, std::nullopt, "rounds to infinity"},
    // The thousands separator anywhere fails the whole text.
    {"1,250.00", &kDotComma, std::nullopt, "grouped with the thousands separator"},
    {"1'250.00", &kDotApostrophe, std::nullopt, "grouped with an apostrophe"},
    {"1250.00", &kDotApostrophe, 1250, "apostrophe region, no grouping"},
    // A comma region: "," is the point, "." the thousands separator.
    {"1,5", &kCommaDot, 1.5, "decimal comma"},
    {" -0,25 ", &kCommaDot, -0.25, "decimal comma with blanks"},
    {"1,5e2", &kCommaDot, 150, "decimal comma and exponent"},
    {"12", &kCommaDot, 12, "integer"},
    {"1.5", &kCommaDot, std::nullopt, "a point is the thousands separator"},
    {"1.250,00", &kCommaDot, std::nullopt, "grouped"},
    {"1,5,0", &kCommaDot, std::nullopt, "only the first comma becomes the point"},
    // Regions that group with a non-ASCII character.
    {"1250,00", &kCommaNoBreakSpace, 1250, "no-break space region, no grouping"},
    {"1\u00A0250,00", &kCommaNoBreakSpace, std::nullopt, "grouped with a no-break space"},
    {"1.5", &kCommaNoBreakSpace, std::nullopt, "a point while the decimal separator is not one"},
    {"3,25", &kCommaNarrowSpace, 3.25, "narrow space region"},
    {"1\u202F250", &kCommaNarrowSpace, std::nullopt, "grouped with a narrow no-break space"},
    // Equal separators: the thousands rule does not apply.
    {"1.5", &kDotDot, 1.5, "both separators a point"},
    {"1,5", &kCommaComma, 1.5, "both separators a comma"},
    {"1.5", &kCommaComma, std::nullopt, "point in a comma region"},
};

TEST(TryParseNumber, FollowsTheTableOfCases) {
  for (const TNumberCase& c : kCases) {
    // No case expects -12345, so a conversion that reports success without storing a result is
    // caught by the comparison below.
    double value = -12345;
    bool ok = TryParseNumber(c.Text, *c.Regional, value);
    std::string label = "\"" + c.Text + "\" under decimal \"" + c.Regional->DecimalSeparator +
                        "\" thousands \"" + c.Regional->ThousandSeparator + "\" (" + c.Why + ")";
    if (c.Expected) {
      EXPECT_TRUE(ok) << label << " should read as " << *c.Expected;
      // EXPECT_TRUE does not stop the loop, so the value is compared only after a success;
      // otherwise one failed conversion would be reported twice.
      if (ok) {
        // Exact equality is meant: the result has to be the nearest double, not merely close to
        // it.
        EXPECT_EQ(value, *c.Expected) << label;
      }
    } else {
      EXPECT_FALSE(ok) << label << " should fail, read as " << value;
    }
  }
}

// -0.0 == 0.0 holds, so the table's comparison would accept either zero; only signbit tells them
// apart.
TEST(TryParseNumber, KeepsTheSignOfZero) {
  double value = 0;
  ASSERT_TRUE(TryParseNumber("-0", kDotComma, value));
  EXPECT_TRUE(std::signbit(value));
  // The assertion matters here because value still holds the -0 of the first conversion, and the
  // sign check would pass on it if this conversion failed without writing.
  ASSERT_TRUE(TryParseNumber("-1e-999", kDotComma, value));
  EXPECT_TRUE(std::signbit(value)) << "a tiny negative number rounds to -0";
}

}  // namespace
}  // namespace orvel
