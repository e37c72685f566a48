#pragma once
// The user's regional number settings, passed by value to every conversion
// between numbers and text. Nothing in the core reads a global locale.

#include <string>

namespace orvel {

struct TRegionalSettings {
  std::string DecimalSeparator = ".";   // UTF-8, usually one character
  std::string ThousandSeparator = ",";  // UTF-8; may be a non-ASCII character
};

}  // namespace orvel
