#pragma once
// Small UTF-8 helpers shared by the readers.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

// Appends code point `c` (at most U+10FFFF, no surrogate) as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// How many characters of outside text a message quotes before "…".
inline constexpr std::size_t kQuotedTextLimit = 40;

// Text from outside the program (a file's line, a column name, a value the
// user typed) as a message shows it, without quotation marks: well-formed
// UTF-8 whatever the bytes were (each invalid part becomes U+FFFD); every
// control character written out as an escape, so that a quoted text can
// neither move the cursor nor retitle or recolour a terminal: "\t", "\n",
// "\r", the other C0 codes and DEL as "\x1b", the C1 codes U+0080-U+009F as
// "\u009b"; and cut after `limit` characters (an escape or an invalid part
// counting as one), with "…" in place of the rest. Reads at most `limit` + 1
// characters of `text`, however long it is.
std::string ShowOutsideText(std::string_view text, std::size_t limit = kQuotedTextLimit);

// The number of characters of a UTF-8 text (code points, each invalid byte
// counting as one).
std::size_t CountCharacters(std::string_view text);

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

}  // namespace orvel
