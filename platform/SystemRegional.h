#pragma once
// The user's regional number settings, read from the system locale.
//
// Two implementations behind this one declaration, one a program:
//  - SystemRegionalQt.cpp (orvel_platform_qt, the window): QLocale::system();
//  - SystemRegionalPosix.cpp (orvel_platform_posix, the command line): the C
//    library's locale data (see PosixRegional.h), so that orvel-mc-cli loads
//    no Qt library at all.
// Both name the locale the same way: LC_ALL, else LC_NUMERIC, else LANG.

#include "text/Regional.h"

orvel::TRegionalSettings SystemRegionalSettings();
