#pragma once
// The regional number separators from the C library's locale data, for the
// command line, which links no Qt. The window reads QLocale instead; for the
// regions both know, the two agree, apart from a group separator that is one
// kind of space in one and another kind in the other (see
// RegionalSettingsOfLocale).

#include <optional>
#include <string>
#include <vector>

#include "text/Regional.h"

namespace orvel {

// The locale whose numbers the user asked for, as the C library and Qt both
// choose it: the first of LC_ALL, LC_NUMERIC and LANG that is set and not
// empty; "C" when none is.
std::string NumericLocaleName();

// The decimal and group separators of the locale `name` ("de_DE.UTF-8") as
// the C library holds them, in UTF-8 whatever the locale's own character
// set; a locale without a group separator (the C locale's is empty) gets
// TRegionalSettings' default. Nothing when the C library has no such locale
// on this machine (it was never generated). Reads the locale through
// newlocale, so the process's global C locale is never changed.
std::optional<TRegionalSettings> CLibraryRegionalSettings(const std::string& name);

// The separators of the common regions by their language and territory
// ("de_DE.UTF-8@euro" is de_DE, then de), as Qt's locale data (CLDR) gives
// them, so the window and the command line agree. Nothing for a region not
// in the table.
std::optional<TRegionalSettings> KnownRegionalSettings(const std::string& name);

// The table's rows by name ("de", "de_CH"), for the test that holds them to
// Qt's data.
std::vector<std::string> KnownRegionNames();

// The separators of the locale `name`: the C library's when it has the
// locale; else the table's, so that a region the machine never generated
// still reads numbers as the window does; else the C locale's ("." and ",").
//
// The C library and Qt's data differ on the space that groups thousands in
// some regions: glibc 2.36 has a narrow no-break space (U+202F) for ru_RU
// and pl_PL where Qt 6 has a no-break space (U+00A0). The command line
// takes the C library's, which is what the other programs in the same
// terminal print; both look alike, a number holding either is refused as
// no number (a group separator is never read), and --thousands-separator
// sets either one.
TRegionalSettings RegionalSettingsOfLocale(const std::string& name);

}  // namespace orvel
