#pragma once
// The user's regional number settings, read from the system locale.

#include "text/Regional.h"

orvel::TRegionalSettings SystemRegionalSettings();
