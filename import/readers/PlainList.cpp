// The reader of plain lists: one value a line, or one line of values
// separated by commas or by semicolons.

#include <string>

#include "import/Import.h"
#include "import/Lines.h"
#include "import/Reading.h"
#include "text/ControlCharacters.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

// Converts every piece, trimmed; the list is taken whole or not at all.
// (Checking all pieces first and converting them afterwards would give the
// same result; one pass that drops everything at the first failure is it.)
template <typename ForEachPiece>
TDoubleDynArray ConvertAll(ForEachPiece&& forEachPiece, const TRegionalSettings& regional) {
  TDoubleDynArray values;
  bool ok = true;
  forEachPiece([&](std::string_view piece) {
    if (!ok) return;
    double value = 0;
    if (TryParseNumber(TrimBlanks(piece), regional, value)) {
      values.push_back(value);
    } else {
      ok = false;
    }
  });
  return ok ? values : TDoubleDynArray{};
}

template <typename OnPiece>
void SplitAt(std::string_view text, char separator, OnPiece&& onPiece) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      onPiece(text.substr(start));
      return;
    }
    onPiece(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

TDoubleDynArray ParsePlainList(std::string_view text, const TRegionalSettings& regional) {
  // The lines joined by line breaks and trimmed are the text itself trimmed:
  // the two differ only in the kind of inner line breaks, which neither the
  // tests below nor a one-line split can see.
  std::string_view content = TrimBlanks(text);
  if (content.empty()) return {};

  const bool hasComma = content.find(',') != std::string_view::npos;
  const bool hasSemicolon = content.find(';') != std::string_view::npos;
  const bool manyLines = HasSeveralLines(text);
  if (int{hasComma} + int{hasSemicolon} + int{manyLines} >= 2) return {};

  if (hasComma || hasSemicolon) {
    const char separator = hasComma ? ',' : ';';
    return ConvertAll([&](auto&& onPiece) { SplitAt(content, separator, onPiece); }, regional);
  }
  if (manyLines) return ConvertAll([&](auto&& onPiece) { ForEachLine(text, onPiece); }, regional);
  return {};  // a single value is no list
}

namespace {

// TryParseNumber, where the thousands separator may also group the integer
// part properly: one to three digits, then groups of three ("1.250,5" and
// "12.345.678" under German settings, never "1.5" or "12.34"). Where the
// region groups with a no-break space, a plain space groups too.
bool TryParseGroupedNumber(std::string_view text, const TRegionalSettings& regional,
                           double& value) {
  text = TrimBlanks(text);
  if (TryParseNumber(text, regional, value)) return true;
  const std::string& thousands = regional.ThousandSeparator;
  const std::string& decimal = regional.DecimalSeparator;
  if (thousands.empty() || thousands == decimal) return false;
  const bool spaceLike = thousands == "\xC2\xA0" || thousands == "\xE2\x80\xAF";

  std::size_t begin = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) begin = 1;
  std::size_t end = decimal.empty() ? std::string_view::npos : text.find(decimal, begin);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view integer = text.substr(begin, end - begin);

  std::string ungrouped(text.substr(0, begin));
  std::size_t group = 0, groups = 0, i = 0;
  while (i <= integer.size()) {
    std::size_t separator = 0;
    if (i == integer.size()) {
      separator = 0;
    } else if (integer.compare(i, thousands.size(), thousands) == 0) {
      separator = thousands.size();
    } else if (spaceLike && integer[i] == ' ') {
      separator = 1;
    } else if (integer[i] >= '0' && integer[i] <= '9') {
      ungrouped += integer[i++];
      ++group;
      continue;
    } else {
      return false;
    }
    // A group ends here.
    if (group == 0 || group > 3 || (groups > 0 && group != 3)) return false;
    ++groups;
    group = 0;
    if (i == integer.size()) break;
    i += separator;
    if (i == integer.size()) return false;  // a separator at the end
  }
  if (groups < 2) return false;  // nothing was grouped: the plain rules said no
  ungrouped.append(text.substr(end));
  return TryParseNumber(ungrouped, regional, value);
}

// A piece of a list that stops it, and where.
struct TBadPiece {
  std::size_t Line = 0;   // from 1
  std::size_t Piece = 0;  // from 1, on a one-line list; 0 otherwise
  std::string Text;
  std::string What;  // "is not a number", "is empty", "holds a comma ..."
};

std::string ExpectedShape(const TRegionalSettings& regional) {
  if (regional.DecimalSeparator == ".")
    return "A list holds one number a line, or the numbers on one line separated by commas or "
           "by semicolons, with \".\" as decimal point.";
  return "A list holds one number a line, or the numbers on one line separated by semicolons, "
         "with \"" +
         regional.DecimalSeparator + "\" as decimal separator.";
}

// What stops a list at a piece that is no number: a NUL byte, which would
// otherwise cut the quoted piece short wherever the message is shown as a C
// string, is named with its place (counted in characters from 1).
std::string NotANumber(std::string_view piece) {
  if (piece.empty()) return "is empty";
  const std::size_t nul = piece.find('\0');
  if (nul == std::string_view::npos) return "is not a number";
  return "holds a NUL byte at character " +
         std::to_string(CountCharacters(piece.substr(0, nul)) + 1);
}

// A count grouped in threes by the region's thousands separator: 52,428,800.
std::string GroupedCount(std::size_t count, const TRegionalSettings& regional) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += regional.ThousandSeparator;
    grouped += digits[i];
  }
  return grouped;
}

// The separators of the other usual pair: "," and "." where the region's
// decimal separator is ".", "." and "," elsewhere.
TRegionalSettings OtherSeparators(const TRegionalSettings& regional) {
  if (regional.DecimalSeparator == ".") return {",", "."};
  return {".", ","};
}

// "line 57 (\"12.5 USD\") is not a number"
std::string DescribeBadPiece(const TBadPiece& bad) {
  std::string where =
      bad.Piece > 0 ? "value " + std::to_string(bad.Piece) + " on line " + std::to_string(bad.Line)
                    : "line " + std::to_string(bad.Line);
  if (!bad.Text.empty()) where += " (\"" + ShowOutsideText(bad.Text) + "\")";
  return where + " " + bad.What;
}

// The list's values, or which line stops it. A long list refused under the
// region's decimal separator that reads whole under the other one says so,
// when `lookForWayOut`.
TReading ReadList(std::string_view text, const TRegionalSettings& regional, bool lookForWayOut) {
  TReading reading;
  reading.Unit = "values";

  const std::string_view content = TrimBlanks(text);
  const bool hasComma = content.find(',') != std::string_view::npos;
  const bool hasSemicolon = content.find(';') != std::string_view::npos;
  const bool manyLines = HasSeveralLines(text);
  const bool decimalComma = regional.DecimalSeparator != "." && !regional.DecimalSeparator.empty();

  reading.Values = ParsePlainList(text, regional);
  if (!reading.Values.empty()) {
    reading.Entries = reading.Values.size();
    reading.Source = manyLines  ? "one a line"
                     : hasComma ? "on one line, separated by commas"
                                : "on one line, separated by semicolons";
    return reading;
  }
  if (content.empty()) {
    reading.Reason = "the file holds no value";
    return reading;
  }

  // The shapes to judge the list by: in a region whose decimal separator
  // is not ".", a comma may be that separator, so one value a line and one
  // line separated by semicolons read it so.
  std::vector<std::string_view> pieces;
  const bool oneLine = !manyLines;
  TBadPiece bad;
  if (manyLines && !hasSemicolon && (!hasComma || decimalComma)) {
    ForEachLine(text, [&](std::string_view line) { pieces.push_back(line); });
  } else if (manyLines) {
    std::size_t number = 0;
    ForEachLine(text, [&](std::string_view line) {
      ++number;
      if (bad.Line != 0) return;
      // Under a decimal comma only a semicolon separates values.
      const bool comma = !decimalComma && line.find(',') != std::string_view::npos;
      if (comma || line.find(';') != std::string_view::npos) {
        bad.Line = number;
        bad.Text = std::string(TrimBlanks(line));
        bad.What = std::string("holds a ") + (comma ? "comma" : "semicolon") +
                   ", but a list of several lines has one number a line";
      }
    });
    reading.Entries = number;
  } else if (hasComma && hasSemicolon && !decimalComma) {
    bad = {1, 0, std::string(content), "holds both commas and semicolons"};
  } else if (hasSemicolon || hasComma) {
    SplitAt(content, hasSemicolon ? ';' : ',',
            [&](std::string_view piece) { pieces.push_back(piece); });
  } else {
    // One line without a comma or a semicolon: one value, or something
    // else that a whole file of one character would otherwise pass for.
    reading.Entries = 1;
    double ignored = 0;
    if (TryParseNumber(content, regional, ignored)) {
      reading.Reason = "the file holds a single value";
      return reading;
    }
    if (content.find('\0') == std::string_view::npos) {
      reading.Reason = "the file is one line of " +
                       GroupedCount(CountCharacters(content), regional) +
                       " characters, with no comma or semicolon";
      return reading;
    }
    bad = {1, 0, std::string(content), NotANumber(content)};
  }

  if (bad.Line == 0) {
    const bool grouped = decimalComma && (manyLines || hasSemicolon);
    TDoubleDynArray values;
    values.reserve(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      double value = 0;
      const std::string_view piece = TrimBlanks(pieces[k]);
      const bool ok = grouped ? TryParseGroupedNumber(piece, regional, value)
                              : TryParseNumber(piece, regional, value);
      if (!ok) {
        bad.Line = oneLine ? 1 : k + 1;
        bad.Piece = oneLine ? k + 1 : 0;
        bad.Text = std::string(piece);
        bad.What = NotANumber(piece);
        break;
      }
      values.push_back(value);
    }
    reading.Entries = pieces.size();
    if (bad.Line == 0) {
      reading.Values = std::move(values);
      reading.Source = oneLine ? "on one line, separated by semicolons" : "one a line";
      return reading;
    }
  }

  reading.Reason = DescribeBadPiece(bad);
  if (reading.Entries >= MinimumTradeCount) {
    std::string message = DescribeBadPiece(bad) + ", so the list cannot be read. ";
    message[0] = static_cast<char>(message[0] - 'a' + 'A');
    reading.Problem = message + ExpectedShape(regional);
    const TRegionalSettings other = OtherSeparators(regional);
    if (lookForWayOut && !ReadList(text, other, false).Values.empty()) {
      reading.SeparatorsWayOut = other;
      reading.Problem += " Its numbers read with \"" + other.DecimalSeparator +
                         "\" as decimal separator: " + std::string(kChooseThatDecimalSeparator) +
                         ".";
    }
  }
  return reading;
}

}  // namespace

TReading ReadPlainListText(const TReaderInput& input) {
  if (!input.Options.Column.empty()) return {};
  TReading reading = ReadList(input.Text, input.Regional, true);
  // Any text is a candidate list; one that does not read whole gives way to
  // the other readers, and speaks for the file only when none takes it.
  reading.Recognized = !reading.Values.empty();
  return reading;
}

TDoubleDynArray ReadPlainList(const std::string& path, const TRegionalSettings& regional) {
  if (!FileExists(path)) return {};
  return ParsePlainList(ReadTextFile(path), regional);
}

}  // namespace orvel
