#pragma once
// Text from files and arguments reaches terminals and message boxes inside
// the program's messages. A control character in it would be obeyed by a
// terminal (ESC starts a sequence that can retitle the window, recolour it
// or erase lines; BEL rings; C1 codes such as U+009B do what ESC [ does), so
// messages show such characters as escapes instead.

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

}  // namespace orvel
