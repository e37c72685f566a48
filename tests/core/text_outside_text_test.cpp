// ShowOutsideText: how a message quotes text from a file or from the user.
// Control characters and bytes that are no UTF-8 come out as escapes, so
// that a quoted header or line cannot act on the terminal; a long text is
// cut after its first characters.

#include <gtest/gtest.h>

#include <string>

#include "text/ControlCharacters.h"

namespace orvel {
namespace {

TEST(ShowOutsideText, EscapesControlsRepairsUtf8AndShortens) {
  const std::string fortyAs(40, 'a');
  struct {
    const char* Why;
    std::string Text;
    std::size_t Limit;
    std::string Shown;
  } const cases[] = {
      {"plain text stays", "Net P&L (USD)", 40, "Net P&L (USD)"},
      {"letters beyond ASCII stay", "Прибыль €", 40, "Прибыль €"},
      {"ESC that would recolour", "\x1b[31mProfit", 40, "\\x1b[31mProfit"},
      {"an OSC title sequence ended by BEL", "\x1b]0;owned\x07", 40, "\\x1b]0;owned\\x07"},
      {"tab, line feed and carriage return by name", "a\tb\nc\r", 40, "a\\tb\\nc\\r"},
      {"NUL does not cut the text", std::string("-9\0 5", 5), 40, "-9\\x00 5"},
      {"DEL", "a\x7f", 40, "a\\x7f"},
      {"C1 CSI U+009B as its code point",
       "a\xC2\x9B"
       "2J",
       40, "a\\u009b2J"},
      {"C1 bounds", "\xC2\x80\xC2\x9F\xC2\xA0", 40, "\\u0080\\u009f\xC2\xA0"},
      {"each byte of a stray byte and a cut sequence",
       "a\xFF"
       "b\xE2\x82",
       40, "a\\xffb\\xe2\\x82"},
      {"a lone C1 byte, which an 8-bit terminal obeys",
       "\x9B"
       "31m",
       40, "\\x9b31m"},
      {"exactly the limit stays whole", fortyAs, 40, fortyAs},
      {"one more is cut with an ellipsis", fortyAs + "b", 40, fortyAs + "\xE2\x80\xA6"},
      {"the limit counts characters, not bytes", "ééé", 2, "éé\xE2\x80\xA6"},
      {"an escape counts as one character", "\x1b\x1b\x1b", 2, "\\x1b\\x1b\xE2\x80\xA6"},
      {"an invalid byte counts as one", "\xFF\xFF\xFF", 2, "\\xff\\xff\xE2\x80\xA6"},
      {"no limit", std::string(100, '9'), std::string::npos, std::string(100, '9')},
      {"empty", "", 40, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowOutsideText(c.Text, c.Limit), c.Shown) << c.Why;
}

TEST(ShowOutsideText, ReadsNoFurtherThanItShows) {
  // A 309-digit number and a 5 MB line are shown by their start.
  const std::string digits(309, '9');
  EXPECT_EQ(ShowOutsideText(digits), std::string(40, '9') + "\xE2\x80\xA6");
  const std::string huge(std::size_t{5} << 20, 'x');
  EXPECT_EQ(ShowOutsideText(huge, 3), "xxx\xE2\x80\xA6");
}

TEST(CountCharacters, CountsCodePointsAndEachInvalidByte) {
  EXPECT_EQ(CountCharacters(""), 0u);
  EXPECT_EQ(CountCharacters("abc"), 3u);
  EXPECT_EQ(CountCharacters("Прибыль"), 7u);
  EXPECT_EQ(CountCharacters("a\xFF\x80"
                            "b"),
            4u)
      << "a stray lead and a stray continuation";
  EXPECT_EQ(CountCharacters("\xE2\x82"), 2u) << "a cut sequence";
}

}  // namespace
}  // namespace orvel
