// Control characters from files and arguments are shown, never obeyed.

#include <gtest/gtest.h>

#include <string>

#include "text/ControlCharacters.h"

namespace {

using orvel::CompleteUtf8Prefix;
using orvel::EscapeControlCharacters;

TEST(EscapeControlCharacters, WritesOutEveryControlAndKeepsEveryOtherCharacter) {
  const struct {
    const char* Name;
    // A std::string with an explicit length lets a case hold a NUL. Literals split before "2J" end
    // the hex escape there, which would otherwise take in the digit 2.
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"plain text", "Profit 12.50", "Profit 12.50"},
      {"lines and tabs stay", "a\tb\nc", "a\tb\nc"},
      {"a terminal title", "\x1b]0;HACKED\x07", "\\x1b]0;HACKED\\x07"},
      {"a carriage return that would hide the line", "ok\rfake", "ok\\x0dfake"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 control sequence introducer",
       "\xc2\x9b"
       "2J",
       "\\u009b2J"},
      {"the first and last C1 codes", "\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
      {"characters just past C1 stay", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      {"three- and four-byte characters stay", "\xe2\x82\xac \xf0\x9f\x93\x88",
       "\xe2\x82\xac \xf0\x9f\x93\x88"},
      {"a Latin-1 byte", "r\xe9sultats", "r\\xe9sultats"},
      {"a lone C1 byte an 8-bit terminal obeys",
       "a\x9b"
       "2J",
       "a\\x9b2J"},
      {"an overlong form of ESC", "\xc0\x9b", "\\xc0\\x9b"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"a sequence cut short", "\xe2\x82", "\\xe2\\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControlCharacters(c.Text), c.Shown) << c.Name;
}

// The result is a byte count, not a character count: "a\xe2\x82" gives 1 because a third byte may
// still come, while "a\x9b" gives 2, since waiting could not mend a stray byte.
TEST(CompleteUtf8Prefix, HoldsBackOnlyASequenceThatMayStillBeCompleted) {
  const struct {
    std::string Text;
    std::size_t Prefix;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"ab\xc3", 2},             // the first byte of "é"
      {"ab\xc3\xa9", 4},         // "é" whole
      {"a\xe2\x82", 1},          // two bytes of "€"
      {"a\xf0\x9f\x93", 1},      // three bytes of a four-byte character
      {"a\xf0\x9f\x93\x88", 5},  // ... and all four
      {"a\x9b", 2},              // a stray continuation byte completes nothing
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteUtf8Prefix(c.Text), c.Prefix) << c.Text;
}

}  // namespace
