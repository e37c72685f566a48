#pragma once
// Numbers in the engine's messages to the user.

#include <string>

namespace orvel {

// `value` with six decimals at most and no trailing zeros: 2.5, not
// 2.500000; 150, not 150.000000.
std::string MessageNumber(double value);

}  // namespace orvel
