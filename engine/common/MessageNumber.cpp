#include "engine/common/MessageNumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace orvel {

std::string MessageNumber(double value) {
  std::string text = std::to_string(value);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (!std::isfinite(value)) return text;
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return text;
  const std::string shortest(buffer, end);
  double back = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
  const bool exact = read.ec == std::errc() && back == value;
  // Up to 24 characters, a whole balance of any size a trader holds reads
  // as digits (12000000, not 1.2e+07).
  return exact && text.size() <= 24 ? text : shortest;
}

}  // namespace orvel
