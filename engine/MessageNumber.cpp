/*
 * Trims the fixed six decimals of std::to_string.
 */
#include "engine/MessageNumber.h"

#include <string>

namespace orvel {

std::string MessageNumber(double value) {
  std::string text = std::to_string(value);
  if (text.find('.') != std::string::npos) {
    // 150.000000 becomes "150." here, hence the next line; 0.0000001 ends as 0.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace orvel
