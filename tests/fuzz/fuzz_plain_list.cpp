// Fuzzes the plain list reader with raw file bytes, and the text decoding on
// the way: checks the reader against the plain reading of the rules under
// both separator pairs, and that UTF-16 always decodes to valid UTF-8.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/Import.h"
#include "tests/core/import_reference.h"

namespace {

const orvel::TRegionalSettings kDotComma{".", ","};
const orvel::TRegionalSettings kCommaDot{",", "."};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_plain_list: %s\n", what);
  std::abort();
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    std::size_t length;
    char32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000)) return false;
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = orvel::DecodeText(bytes);
  const bool utf16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
  if (utf16 && !IsValidUtf8(text)) Fail("UTF-16 decoded to invalid UTF-8");

  for (const orvel::TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    const orvel::TDoubleDynArray values = orvel::ParsePlainList(text, *regional);
    for (double v : values)
      if (!std::isfinite(v)) Fail("a value that is not finite");
    if (values != orvel::reference::ReadPlainList(text, *regional))
      Fail("values differ from the plain reading of the rules");
  }
  return 0;
}
