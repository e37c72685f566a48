/*
 * Turns text of unknown origin into something printable, and counts its characters by the same
 * rule. Both public functions walk the bytes through SequenceAt, which returns either a sequence's
 * length or, with 0, the bytes to skip; one of the two is at least 1, so the loops end.
 */
#include "text/Utf8.h"

#include <cstdint>

namespace orvel {
namespace {

// The length of the well-formed UTF-8 sequence at `i`, and its code point;
// 0 when the bytes there start none, with `skip` the bytes of the maximal
// invalid part (at least 1), as Unicode recommends replacing by one U+FFFD.
std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& code, std::size_t& skip) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  // The range of the second byte only: narrowing it refuses overlong forms (E0, F0), surrogates
  // (ED) and values above U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  std::size_t good = length == 0 ? 0 : 1;
  while (good > 0 && good < length && i + good < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + good]);
    if (good == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) break;
    code = (code << 6) | (next & 0x3F);
    ++good;
  }
  if (length > 0 && good == length) return length;
  // For E2 82 41, good stops at 2, so those two bytes become one replacement and 41 is read next
  // as "A".
  skip = good == 0 ? 1 : good;
  return 0;
}

void AppendEscape(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (code) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  out += code < 0x80 ? "\\x" : "\\u00";
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string ShowOutsideText(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested only while bytes remain, so a text of exactly `limit` characters gets no ellipsis. An
    // escape counts as one character.
    if (characters++ == limit) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    char32_t code = 0;
    std::size_t skip = 0;
    const std::size_t length = SequenceAt(text, i, code, skip);
    if (length == 0) {
      AppendUtf8(out, kReplacementCharacter);
      i += skip;
    } else {
      if (IsControl(code))
        AppendEscape(out, code);
      else
        out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Invalid parts count as one each, so the result exceeds a limit exactly when ShowOutsideText
// would cut there.
std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    char32_t code = 0;
    std::size_t skip = 0;
    const std::size_t length = SequenceAt(text, i, code, skip);
    i += length == 0 ? skip : length;
  }
  return characters;
}

}  // namespace orvel
