#pragma once
// The user's regional number settings, read from the system locale.

#include "import/Regional.h"

orvel::TRegionalSettings SystemRegionalSettings();
