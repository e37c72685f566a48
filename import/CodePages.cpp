// Legacy code pages: telling which one a text is in, and decoding it.

#include "import/CodePages.h"

#include <cstdint>

#include "import/Import.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsSjisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool IsHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

char16_t SjisPair(unsigned char lead, unsigned char trail) {
  const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  const int column = trail <= 0x7E ? trail - 0x40 : trail - 0x80 + 63;
  return codepages::kWindows932[row][column];
}

const char16_t* SingleByteTable(TCodePage page) {
  switch (page) {
    case TCodePage::Windows1250:
      return codepages::kWindows1250;
    case TCodePage::Windows1251:
      return codepages::kWindows1251;
    case TCodePage::Windows1252:
      return codepages::kWindows1252;
    case TCodePage::Windows1253:
      return codepages::kWindows1253;
    case TCodePage::Windows1254:
      return codepages::kWindows1254;
    case TCodePage::Windows1257:
      return codepages::kWindows1257;
    default:
      return nullptr;
  }
}

bool IsAsciiLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// The page an HTML meta tag names ("charset=windows-1251"), if it is one of
// ours. Only the start of the document is searched, where the head is.
bool CharsetFromMetaTag(std::string_view bytes, TCodePage& page) {
  const std::string head = LowerAscii(bytes.substr(0, 4096));
  const std::size_t at = head.find("charset=");
  if (at == std::string::npos) return false;
  std::size_t begin = at + 8;
  while (begin < head.size() && (head[begin] == '"' || head[begin] == '\'')) ++begin;
  std::size_t end = begin;
  while (end < head.size() && head[end] != '"' && head[end] != '\'' && head[end] != ';' &&
         head[end] != '>' && head[end] != ' ' && head[end] != '/')
    ++end;
  const std::string name = head.substr(begin, end - begin);
  static const struct {
    const char* Name;
    TCodePage Page;
  } kNames[] = {
      {"windows-1250", TCodePage::Windows1250}, {"cp1250", TCodePage::Windows1250},
      {"windows-1251", TCodePage::Windows1251}, {"cp1251", TCodePage::Windows1251},
      {"windows-1252", TCodePage::Windows1252}, {"cp1252", TCodePage::Windows1252},
      {"iso-8859-1", TCodePage::Windows1252},   {"latin1", TCodePage::Windows1252},
      {"us-ascii", TCodePage::Windows1252},     {"windows-1253", TCodePage::Windows1253},
      {"cp1253", TCodePage::Windows1253},       {"windows-1254", TCodePage::Windows1254},
      {"cp1254", TCodePage::Windows1254},       {"windows-1257", TCodePage::Windows1257},
      {"cp1257", TCodePage::Windows1257},       {"shift_jis", TCodePage::Windows932},
      {"shift-jis", TCodePage::Windows932},     {"sjis", TCodePage::Windows932},
      {"x-sjis", TCodePage::Windows932},        {"windows-31j", TCodePage::Windows932},
      {"cp932", TCodePage::Windows932},         {"ms932", TCodePage::Windows932},
  };
  for (const auto& known : kNames) {
    if (name == known.Name) {
      page = known.Page;
      return true;
    }
  }
  return false;
}

// Japanese text in Shift-JIS is mostly pairs whose lead byte lies in
// 0x81-0x9F (punctuation, kana and the common kanji); Western or Cyrillic
// text read as Shift-JIS either breaks the pairing or leads with 0xE0-0xFC.
bool LooksLikeShiftJis(std::string_view bytes) {
  std::size_t pairs = 0, commonLeads = 0, kana = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    if (IsHalfWidthKana(b)) {
      ++kana;
    } else if (IsSjisLead(b) && i + 1 < bytes.size() &&
               IsSjisTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      ++pairs;
      if (b <= 0x9F) ++commonLeads;
      ++i;
    } else {
      return false;
    }
  }
  return pairs > 0 && commonLeads * 2 >= pairs && kana <= pairs;
}

// Cyrillic words are written wholly in bytes above 0x7F; accented Western
// letters stand among ASCII ones. Each line votes by its own letters; a
// tie of lines goes to the letters of the whole text.
bool LooksLikeCyrillic(std::string_view bytes) {
  std::size_t together = 0, apart = 0;          // in the whole text
  std::size_t lineTogether = 0, lineApart = 0;  // in the current line
  std::size_t cyrillicLines = 0, westernLines = 0;
  auto endLine = [&] {
    if (lineTogether > lineApart) ++cyrillicLines;
    if (lineApart > lineTogether) ++westernLines;
    lineTogether = lineApart = 0;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n') endLine();
    if (b < 0xC0) continue;
    const auto before = i > 0 ? static_cast<unsigned char>(bytes[i - 1]) : 0;
    const auto after = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if (before >= 0xC0 || after >= 0xC0) {
      ++together;
      ++lineTogether;
    } else if (IsAsciiLetter(before) || IsAsciiLetter(after)) {
      ++apart;
      ++lineApart;
    }
  }
  endLine();
  if (cyrillicLines != westernLines) return cyrillicLines > westernLines;
  return together > apart;
}

// Whether text that is not valid UTF-8 is UTF-8 all the same, but for a few
// lines: see DetectCodePage.
bool LooksLikeUtf8WithStrayBytes(std::string_view bytes) {
  std::size_t utf8Lines = 0, strayLines = 0;
  bool lineUtf8 = false, lineStray = false;
  auto endLine = [&] {
    if (lineStray)
      ++strayLines;
    else if (lineUtf8)
      ++utf8Lines;
    lineUtf8 = lineStray = false;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      if (b == '\n') endLine();
      ++i;
      continue;
    }
    char32_t ignored = 0;
    const std::size_t length = Utf8SequenceAt(bytes.substr(i), ignored);
    if (length == 0) {
      lineStray = true;
      ++i;
    } else {
      lineUtf8 = true;
      i += length;
    }
  }
  endLine();
  return utf8Lines >= 2 && utf8Lines > strayLines;
}

// UTF-8 with every run of bytes above 0x7F that is not UTF-8 as U+FFFD, a
// byte each. The whole run goes: a pair of another code page's bytes may
// happen to be a UTF-8 letter, and a run of such text is foreign whole.
std::string RepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += bytes[i++];
      continue;
    }
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    const std::string_view run = bytes.substr(i, end - i);
    if (IsValidUtf8(run)) {
      out.append(run);
    } else {
      for (std::size_t k = 0; k < run.size(); ++k) AppendUtf8(out, kReplacementCharacter);
    }
    i = end;
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(text.substr(i), c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

TCodePage DetectCodePage(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return TCodePage::Utf8;
  if (LooksLikeUtf8WithStrayBytes(bytes)) return TCodePage::Utf8WithStrayBytes;
  TCodePage named;
  if (CharsetFromMetaTag(bytes, named)) return named;
  if (LooksLikeShiftJis(bytes)) return TCodePage::Windows932;
  if (LooksLikeCyrillic(bytes)) return TCodePage::Windows1251;
  return TCodePage::Windows1252;
}

std::string DecodeCodePage(std::string_view bytes, TCodePage page) {
  if (page == TCodePage::Utf8) return std::string(bytes);
  if (page == TCodePage::Utf8WithStrayBytes) return RepairUtf8(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  if (const char16_t* table = SingleByteTable(page)) {
    for (char byte : bytes) {
      const auto b = static_cast<unsigned char>(byte);
      if (b < 0x80) {
        out += byte;
      } else {
        const char16_t c = table[b - 0x80];
        AppendUtf8(out, c != 0 ? c : kReplacementCharacter);
      }
    }
    return out;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (IsHalfWidthKana(b)) {
      AppendUtf8(out, 0xFF61 + (b - 0xA1));
    } else if (IsSjisLead(b) && i + 1 < bytes.size() &&
               IsSjisTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      const char16_t c = SjisPair(b, static_cast<unsigned char>(bytes[i + 1]));
      AppendUtf8(out, c != 0 ? c : kReplacementCharacter);
      ++i;
    } else {
      AppendUtf8(out, kReplacementCharacter);
    }
  }
  return out;
}

std::string DecodeAnyText(std::string bytes) {
  // UTF-16 always decodes to valid UTF-8; text behind a UTF-8 mark that is
  // no UTF-8 after all is told by its bytes like text without a mark.
  std::string text = DecodeText(std::move(bytes));
  const TCodePage page = DetectCodePage(text);
  if (page == TCodePage::Utf8) return text;
  return DecodeCodePage(text, page);
}

std::string_view CodePageName(TCodePage page) {
  switch (page) {
    case TCodePage::Utf8:
      return "UTF-8";
    case TCodePage::Utf8WithStrayBytes:
      return "UTF-8 with stray bytes";
    case TCodePage::Windows1250:
      return "Windows-1250";
    case TCodePage::Windows1251:
      return "Windows-1251";
    case TCodePage::Windows1252:
      return "Windows-1252";
    case TCodePage::Windows1253:
      return "Windows-1253";
    case TCodePage::Windows1254:
      return "Windows-1254";
    case TCodePage::Windows1257:
      return "Windows-1257";
    case TCodePage::Windows932:
      return "Shift-JIS";
  }
  return "?";
}

}  // namespace orvel
