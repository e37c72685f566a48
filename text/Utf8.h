#pragma once
// Small UTF-8 helpers shared by the readers.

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

// The length of the well-formed UTF-8 sequence at the start of `text`, and
// its code point; 0 when the first byte begins none (overlong forms,
// surrogates and values above U+10FFFF are not well formed).
inline std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The small letter of a capital in the scripts trade files write their
// headers in: Latin (with its accented letters, Turkish dotted I and Polish
// letters), Greek and Cyrillic. Other code points are their own small letter.
inline char32_t LowerLetter(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(LowerAscii(static_cast<char>(c)));
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À-Þ, not ×
  if (c == 0x130) return U'i';                               // İ
  if (c == 0x178) return 0xFF;                               // Ÿ
  // Latin Extended-A pairs: a capital and then its small letter, the pairs
  // starting on even code points except between Ĺ and Ň and from Ź on.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Α-Ϋ
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // А-Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ-Џ
  return c;
}

// `text` with every letter LowerLetter knows in small letters; bytes that
// begin no well-formed UTF-8 sequence are kept as they are.
inline std::string LowerUtf8(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(text.substr(i), c);
    if (length <= 1) {
      lower += LowerAscii(text[i]);
      ++i;
      continue;
    }
    AppendUtf8(lower, LowerLetter(c));
    i += length;
  }
  return lower;
}

}  // namespace orvel
