#include "text/ControlCharacters.h"

#include <cstdint>

#include "text/Utf8.h"

namespace orvel {

namespace {

void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Appends the character at the start of `text` as a message shows it and
// returns the bytes it took. With `oneLine`, a tab and line breaks are
// written out too, so that a quoted text stays on its line.
std::size_t AppendShown(std::string& out, std::string_view text, bool oneLine) {
  char32_t c = 0;
  const std::size_t length = Utf8SequenceAt(text, c);
  if (length == 0) {
    AppendEscape(out, "\\x", static_cast<unsigned char>(text[0]), 2);
    return 1;
  }
  if (oneLine && (c == '\t' || c == '\n' || c == '\r'))
    out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
  else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
    AppendEscape(out, "\\x", static_cast<unsigned>(c), 2);
  else if (c >= 0x80 && c <= 0x9F)
    AppendEscape(out, "\\u", static_cast<unsigned>(c), 4);
  else
    out.append(text.substr(0, length));
  return length;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) i += AppendShown(out, text.substr(i), false);
  return out;
}

std::string ShowOutsideText(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (characters++ == limit) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    i += AppendShown(out, text.substr(i), true);
  }
  return out;
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(text.substr(i), c);
    i += length == 0 ? 1 : length;
  }
  return characters;
}

std::size_t CompleteUtf8Prefix(std::string_view text) {
  // A sequence is at most 4 bytes: only the last 3 can be an unfinished one.
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? size - back : size;
  }
  return size;
}

}  // namespace orvel
