#pragma once
// The one conversion of text to a number, under the regional separators.

#include <string_view>

#include "text/Regional.h"

namespace orvel {

// Converts a whole text to a double under the regional separators:
// fails when the thousands separator (if it differs from the decimal one)
// occurs anywhere, or when "." occurs while the decimal separator is not ".";
// otherwise the first decimal separator is the point, characters of code
// 0..32 are trimmed at both ends, and the rest must be
// [+-]digits[.digits][(E|e)[+-]digits]. A value that does not round to a
// finite double fails too.
bool TryParseNumber(std::string_view text, const TRegionalSettings& regional, double& value);

// Removes the characters of code 0..32 from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace orvel
