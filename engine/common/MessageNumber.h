#pragma once
// Numbers in the engine's messages to the user.

#include <string>

namespace orvel {

// `value` with six decimals at most and no trailing zeros: 2.5, not
// 2.500000; 150, not 150.000000. Where those six decimals would not be the
// value (100.0000001 is not 100, 1e-9 is not 0) or would run past 24
// characters (1e+308, not its 309 digits), the shortest text that reads back
// to the value instead, so that a message never says a wrong or endless
// number.
std::string MessageNumber(double value);

}  // namespace orvel
