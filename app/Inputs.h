#pragma once
// The simulation inputs as START reads them from the controller's lists.

#include <QString>
#include <cstdint>

#include "text/Regional.h"

// "Initial balance": the text as a number under the regional settings, 10000
// when it does not read.
double ReadInitialBalance(const QString& text, const orvel::TRegionalSettings& regional);

// "Simulate rounds" as an integer; a text that does not read throws
// std::invalid_argument, which the application's error handler shows.
std::int32_t ReadRounds(const QString& text);
