#pragma once
// Text from files and arguments reaches terminals and message boxes inside
// the program's messages. A control character in it would be obeyed by a
// terminal (ESC starts a sequence that can retitle the window, recolour it
// or erase lines; BEL rings; C1 codes such as U+009B do what ESC [ does), so
// messages show such characters as escapes instead.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

// `text` with every control character written out: C0 codes other than
// line feed and tab, and DEL, as "\x1b"; C1 codes (U+0080 to U+009F) as
// "\u009b"; a byte that is not part of valid UTF-8 as "\xe9", since an
// 8-bit terminal takes a lone 0x9B for a control too. Everything else,
// including every other valid UTF-8 character, is kept as it is.
std::string EscapeControlCharacters(std::string_view text);

// The length of the longest prefix of `text` that does not end inside a
// UTF-8 sequence that may still be completed by what follows.
std::size_t CompleteUtf8Prefix(std::string_view text);

// How many characters of outside text a message quotes before "…".
inline constexpr std::size_t kQuotedTextLimit = 40;

// Text from outside the program (a file's line, a column name, a value the
// user typed) as a message quotes it, without the quotation marks: escaped
// as EscapeControlCharacters escapes it, and besides a tab, a line feed and
// a carriage return as "\t", "\n" and "\r", so that the quoted text stays
// on its line; and cut after `limit` characters (an escape counting as one),
// with "…" in place of the rest. Reads at most `limit` + 1 characters of
// `text`, however long it is.
std::string ShowOutsideText(std::string_view text, std::size_t limit = kQuotedTextLimit);

// The number of characters of a text: its code points, each byte that is
// not part of valid UTF-8 counting as one.
std::size_t CountCharacters(std::string_view text);

}  // namespace orvel
