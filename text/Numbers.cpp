#include "text/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace orvel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The pieces of a text that has the shape [+-]digits[.digits][(E|e)[+-]digits].
struct TNumberShape {
  bool Negative = false;
  std::string_view Integer;   // at least one digit
  std::string_view Fraction;  // empty without a point
  bool ExponentNegative = false;
  std::string_view Exponent;  // digits only; empty without an exponent
  std::string_view Unsigned;  // everything after the sign
};

bool MatchNumberShape(std::string_view text, TNumberShape& shape) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) shape.Negative = text[i++] == '-';
  shape.Unsigned = text.substr(i);
  std::size_t end = SkipDigits(text, i);
  if (end == i) return false;
  shape.Integer = text.substr(i, end - i);
  i = end;
  if (i < text.size() && text[i] == '.') {
    end = SkipDigits(text, ++i);
    if (end == i) return false;
    shape.Fraction = text.substr(i, end - i);
    i = end;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      shape.ExponentNegative = text[i++] == '-';
    end = SkipDigits(text, i);
    if (end == i) return false;
    shape.Exponent = text.substr(i, end - i);
    i = end;
  }
  return i == text.size();
}

// Whether a number that from_chars found out of range lies below the
// smallest double (it then rounds to zero) rather than above the largest.
// Decides by the decimal position of its first significant digit, which is
// far from both limits whenever from_chars reports the range.
bool IsTinyMagnitude(const TNumberShape& shape) {
  constexpr std::int64_t kCap = std::int64_t{1} << 40;
  std::int64_t exponent = 0;
  for (char c : shape.Exponent) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kCap) exponent = kCap;
  }
  if (shape.ExponentNegative) exponent = -exponent;

  std::int64_t lead;  // decimal exponent of the first non-zero digit
  std::size_t k = shape.Integer.find_first_not_of('0');
  if (k != std::string_view::npos) {
    lead = static_cast<std::int64_t>(shape.Integer.size() - 1 - k);
  } else {
    k = shape.Fraction.find_first_not_of('0');
    if (k == std::string_view::npos) return true;  // zero
    lead = -static_cast<std::int64_t>(k + 1);
  }
  return lead + exponent < 0;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> NumberListPieces(std::string_view text,
                                               const TRegionalSettings& regional) {
  const std::string_view separators = regional.DecimalSeparator != "," ? ";," : ";";
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

bool TryParseNumber(std::string_view text, const TRegionalSettings& regional, double& value) {
  const std::string& decimal = regional.DecimalSeparator;
  const std::string& thousands = regional.ThousandSeparator;
  if (!thousands.empty() && thousands != decimal && text.find(thousands) != std::string_view::npos)
    return false;
  if (decimal != "." && text.find('.') != std::string_view::npos) return false;

  // Only the first decimal separator becomes the point; a second one is left
  // in place and fails the shape below.
  std::string withPoint;
  if (decimal != "." && !decimal.empty()) {
    std::size_t at = text.find(decimal);
    if (at != std::string_view::npos) {
      withPoint.reserve(text.size());
      withPoint.append(text.substr(0, at)).append(1, '.').append(text.substr(at + decimal.size()));
      text = withPoint;
    }
  }
  text = TrimBlanks(text);

  TNumberShape shape;
  if (!MatchNumberShape(text, shape)) return false;

  // from_chars takes no "+" and rounds to nearest; the shape check above
  // already keeps out what it would also take ("inf", "nan", hex digits).
  double magnitude = 0;
  const char* first = shape.Unsigned.data();
  const char* last = first + shape.Unsigned.size();
  auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (!IsTinyMagnitude(shape)) return false;  // beyond the largest double
    magnitude = 0;
  } else if (error != std::errc{} || end != last) {
    return false;
  }
  if (!std::isfinite(magnitude)) return false;
  value = shape.Negative ? -magnitude : magnitude;
  return true;
}

double CompensatedSum(std::span<const double> values) {
  TCompensatedSum sum;
  for (const double v : values) sum.Add(v);
  return sum.Value();
}

}  // namespace orvel
