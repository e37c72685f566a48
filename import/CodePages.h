#pragma once
// Text written in a legacy Windows code page, turned into UTF-8. MetaTrader
// 4 writes its reports in the code page of its interface language, with no
// byte-order mark and no charset tag, so the code page is told from the
// bytes themselves.

#include <string>
#include <string_view>

namespace orvel {

enum class TCodePage {
  Utf8,         // valid UTF-8 (plain ASCII included): kept as it is
  Windows1250,  // Central European
  Windows1251,  // Cyrillic
  Windows1252,  // Western European
  Windows1253,  // Greek
  Windows1254,  // Turkish
  Windows1257,  // Baltic
  Windows932,   // Japanese (Shift-JIS)
  // UTF-8 but for a few lines of bytes that are not (a field pasted from
  // another code page, such as an expert's parameters in GBK): decoded as
  // UTF-8, each byte of a run above 0x7F that is not UTF-8 as U+FFFD.
  Utf8WithStrayBytes,
};

// Whether `text` is well-formed UTF-8: shortest forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The code page of text without a byte-order mark: UTF-8 when the bytes are
// valid UTF-8; UTF-8 with stray bytes when more lines hold UTF-8 letters
// (and nothing else above 0x7F) than hold bytes UTF-8 does not allow, and
// at least two do; otherwise the charset an HTML meta tag names, when it is
// one of the pages above; otherwise told from the bytes: Shift-JIS when
// they pair up as Japanese text does (most lead bytes 0x81-0x9F, the kana
// and common kanji), Windows-1251 when more lines write their letters
// above 0x7F together in words (Cyrillic) than apart among ASCII letters
// (accented Western letters), else Windows-1252. Lines vote, not bytes, so
// that one long line of another script cannot outvote the rest of a file.
TCodePage DetectCodePage(std::string_view bytes);

// `bytes` decoded from `page` into UTF-8. A byte or byte pair the page
// leaves undefined, and a Shift-JIS lead byte without its trail byte,
// become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, TCodePage page);

// Text of a file in any of the encodings traders' files come in, as valid
// UTF-8: a UTF-16 LE or UTF-16 BE byte-order mark selects that encoding (as
// DecodeText does); otherwise, a UTF-8 mark dropped, DetectCodePage decides.
std::string DecodeAnyText(std::string bytes);

// "UTF-8", "Windows-1251", "Shift-JIS" ...
std::string_view CodePageName(TCodePage page);

namespace codepages {
extern const char16_t kWindows1250[128];
extern const char16_t kWindows1251[128];
extern const char16_t kWindows1252[128];
extern const char16_t kWindows1253[128];
extern const char16_t kWindows1254[128];
extern const char16_t kWindows1257[128];
// Indexed by lead byte (0x81-0x9F, then 0xE0-0xFC) and trail byte (0x40-0x7E,
// then 0x80-0xFC).
extern const char16_t kWindows932[60][188];
}  // namespace codepages

}  // namespace orvel
