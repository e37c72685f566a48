#include "text/Formats.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orvel {

namespace {

// `decimals` places, rounded to nearest (std::to_chars rounds the exact binary
// value, so 0.125 reads 0.12 and 0.375 reads 0.38), the integer part grouped
// in threes when `grouped`. Never consults the C locale: the GUI's toolkit
// sets it from the environment, and a comma from printf would corrupt every
// figure.
std::string FormatFixed(double value, int decimals, const TRegionalSettings& regional,
                        bool grouped) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  // The longest double in fixed notation has 309 integer digits.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));

  bool negative = false;
  if (!digits.empty() && digits.front() == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  // A tiny negative value rounds to zero; "-0.00" would read as a loss.
  if (negative && digits.find_first_not_of("0.") == std::string_view::npos) negative = false;

  const std::size_t point = digits.find('.');
  const std::string_view integerPart = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);

  std::string text;
  text.reserve(digits.size() + digits.size() / 3 * regional.ThousandSeparator.size() + 4);
  if (negative) text += '-';
  for (std::size_t i = 0; i < integerPart.size(); ++i) {
    const std::size_t remaining = integerPart.size() - i;
    if (grouped && i > 0 && remaining % 3 == 0) text += regional.ThousandSeparator;
    text += integerPart[i];
  }
  if (!fraction.empty()) {
    text += regional.DecimalSeparator;
    text += fraction;
  }
  return text;
}

}  // namespace

std::string FormatAmount(double value, const TRegionalSettings& regional) {
  return FormatFixed(value, 2, regional, true);
}

std::string FormatDecimals(double value, int decimals, const TRegionalSettings& regional) {
  return FormatFixed(value, decimals, regional, true);
}

std::string FormatPercent(double value, const TRegionalSettings& regional) {
  return FormatAmount(value, regional) + " %";
}

std::string ToValidUtf8(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string valid;
  valid.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      valid += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The length a lead byte announces and the range its second byte must
    // lie in (which rules out overlong forms, surrogates and > U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t good = length == 0 ? 0 : 1;  // bytes of a well-formed prefix
    while (good > 0 && good < length && i + good < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + good]);
      const bool inRange =
          good == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
      if (!inRange) break;
      ++good;
    }
    if (length > 0 && good == length) {
      valid.append(text.substr(i, length));
      i += length;
    } else {
      valid += kReplacement;
      i += good == 0 ? 1 : good;
    }
  }
  return valid;
}

std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

// The report's "#,##0.00" is the summary table's amount format.
std::string FormatReportAmount(double value, const TRegionalSettings& regional) {
  return FormatAmount(value, regional);
}

std::string FormatReportPercent(double value, const TRegionalSettings& regional) {
  return FormatFixed(value, 2, regional, false) + "%";
}

}  // namespace orvel
