// A small HTML reader for table rows and cells. Every search moves forward
// from where the previous one ended, so the document is scanned once.

#include "import/readers/HtmlTables.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "text/Utf8.h"

namespace orvel {
namespace {

bool IsTagNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The position of `needle` (lower-case ASCII) in `text` from `from`, in any
// letter case; npos when absent.
std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
  const char first = needle[0];
  const char firstUpper = static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (text[i] != first && text[i] != firstUpper) continue;
    std::size_t k = 1;
    while (k < needle.size() && LowerAscii(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The value of attribute `name` (lower-case) in a tag's attribute text, or
// empty.
std::string AttributeValue(std::string_view attributes, std::string_view name) {
  const std::string lower = LowerAscii(attributes);
  std::size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    const bool startsWord = at == 0 || IsBlank(lower[at - 1]);
    std::size_t i = at + name.size();
    at = i;
    if (!startsWord) continue;
    while (i < lower.size() && IsBlank(lower[i])) ++i;
    if (i >= lower.size() || lower[i] != '=') continue;
    ++i;
    while (i < lower.size() && IsBlank(lower[i])) ++i;
    if (i >= lower.size()) return {};
    const char quote = lower[i];
    if (quote == '"' || quote == '\'') {
      const std::size_t end = lower.find(quote, i + 1);
      return lower.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    }
    std::size_t end = i;
    while (end < lower.size() && !IsBlank(lower[end])) ++end;
    return lower.substr(i, end - i);
  }
  return {};
}

int SpanOf(std::string_view attributes) {
  const std::string value = AttributeValue(attributes, "colspan");
  int span = 1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), span);
  (void)end;
  if (error != std::errc{} || span < 1) return 1;
  return span > 1000 ? 1000 : span;
}

bool IsHiddenCell(std::string_view attributes) {
  std::string classes = " ";
  classes.append(AttributeValue(attributes, "class")).append(" ");
  if (classes.find(" hidden ") != std::string::npos) return true;
  std::string style = AttributeValue(attributes, "style");
  std::erase(style, ' ');
  return style.find("display:none") != std::string::npos;
}

// Appends the text between tags with its character references decoded.
void AppendText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    out.append(text.substr(i, amp - i));
    i = amp + 1;
    // A reference is short: looking no further keeps the scan linear.
    const std::size_t semicolon = text.substr(0, i + 12).find(';', i);
    if (semicolon == std::string_view::npos) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i, semicolon - i);
    char32_t code = 0;
    bool known = true;
    if (name == "nbsp") {
      code = 0xA0;
    } else if (name == "amp") {
      code = '&';
    } else if (name == "lt") {
      code = '<';
    } else if (name == "gt") {
      code = '>';
    } else if (name == "quot") {
      code = '"';
    } else if (name == "apos") {
      code = '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      known = error == std::errc{} && end == digits.data() + digits.size() && !digits.empty();
      code = value;
      if (known && (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
        code = kReplacementCharacter;
    } else {
      known = false;
    }
    if (!known) {
      out += '&';
      continue;
    }
    AppendUtf8(out, code);
    i = semicolon + 1;
  }
}

// Blanks, no-break spaces (U+00A0) and narrow no-break spaces (U+202F)
// become single spaces; the ends are trimmed.
std::string NormalizeBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (b <= 32) {
      length = 1;
    } else if (b == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      length = 2;
    } else if (b == 0xE2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xAF ||
                static_cast<unsigned char>(text[i + 2]) == 0x89)) {
      length = 3;  // narrow no-break space, thin space
    }
    if (length > 0) {
      pendingSpace = !out.empty();
      i += length - 1;
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += static_cast<char>(b);
  }
  return out;
}

class TRowBuilder {
 public:
  explicit TRowBuilder(std::vector<THtmlRow>& rows) : rows_(rows) {}

  void StartRow(std::size_t table) {
    EndRow();
    row_.Cells.clear();
    row_.Table = table;
    inRow_ = true;
  }
  void EndRow() {
    EndCell();
    if (inRow_ && !row_.Cells.empty()) rows_.push_back(std::move(row_));
    row_ = THtmlRow{};
    inRow_ = false;
  }
  void StartCell(std::size_t table, std::string_view attributes) {
    EndCell();
    if (!inRow_) StartRow(table);
    cell_ = THtmlCell{};
    cell_.Span = SpanOf(attributes);
    cell_.Hidden = IsHiddenCell(attributes);
    raw_.clear();
    inCell_ = true;
  }
  void EndCell() {
    if (!inCell_) return;
    cell_.Text = NormalizeBlanks(raw_);
    row_.Cells.push_back(std::move(cell_));
    inCell_ = false;
  }
  void Text(std::string_view text) {
    if (inCell_) AppendText(raw_, text);
  }
  void Space() {
    if (inCell_) raw_ += ' ';
  }

 private:
  std::vector<THtmlRow>& rows_;
  THtmlRow row_;
  THtmlCell cell_;
  std::string raw_;
  bool inRow_ = false;
  bool inCell_ = false;
};

}  // namespace

int THtmlRow::Width() const {
  int width = 0;
  for (const THtmlCell& cell : Cells) width += cell.Span;
  return width;
}

std::vector<THtmlRow> ReadHtmlRows(std::string_view html) {
  std::vector<THtmlRow> rows;
  TRowBuilder builder(rows);
  std::vector<std::size_t> openTables;  // innermost last
  std::size_t tableCount = 0;
  auto currentTable = [&] { return openTables.empty() ? std::size_t{0} : openTables.back(); };

  std::size_t i = 0;
  while (i < html.size()) {
    const void* found = std::memchr(html.data() + i, '<', html.size() - i);
    const std::size_t lt =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - html.data())
              : html.size();
    builder.Text(html.substr(i, lt - i));
    if (lt == html.size()) break;

    if (html.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", lt + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    std::size_t p = lt + 1;
    const bool closing = p < html.size() && html[p] == '/';
    if (closing) ++p;
    const std::size_t nameBegin = p;
    while (p < html.size() && IsTagNameChar(html[p])) ++p;
    if (p == nameBegin) {  // a "<" that starts no tag is text
      builder.Text(html.substr(lt, 1));
      i = lt + 1;
      continue;
    }
    const std::string name = LowerAscii(html.substr(nameBegin, p - nameBegin));
    const std::size_t gt = html.find('>', p);
    const std::size_t tagEnd = gt == std::string_view::npos ? html.size() : gt;
    const std::string_view attributes = html.substr(p, tagEnd - p);
    i = gt == std::string_view::npos ? html.size() : gt + 1;

    if (!closing && (name == "script" || name == "style")) {
      const std::size_t end = FindIgnoringCase(html, "</" + name, i);
      i = end == std::string_view::npos ? html.size() : end;
      continue;
    }
    if (name == "table") {
      builder.EndRow();
      if (closing) {
        if (!openTables.empty()) openTables.pop_back();
      } else {
        openTables.push_back(++tableCount);
      }
    } else if (name == "tr") {
      if (closing) {
        builder.EndRow();
      } else {
        builder.StartRow(currentTable());
      }
    } else if (name == "td" || name == "th") {
      if (closing) {
        builder.EndCell();
      } else {
        builder.StartCell(currentTable(), attributes);
      }
    } else if (name == "br" || name == "p" || name == "div" || name == "li") {
      builder.Space();
    }
  }
  builder.EndRow();
  return rows;
}

}  // namespace orvel
