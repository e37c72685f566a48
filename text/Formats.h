#pragma once
// Number formats of the summary table and of the report, and HTML escaping.

#include <string>
#include <string_view>

#include "text/Regional.h"

namespace orvel {

// Two decimals, rounded, integer part grouped in threes: 12,345.68 / -1,234.50.
std::string FormatAmount(double value, const TRegionalSettings& regional);
// As FormatAmount with `decimals` places (0 to 17): 0.123 / 1,234.
std::string FormatDecimals(double value, int decimals, const TRegionalSettings& regional);
// FormatAmount followed by " %": 1,234.50 %.
std::string FormatPercent(double value, const TRegionalSettings& regional);

// The text with every byte sequence that is not well-formed UTF-8 (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a code point
// past U+10FFFF) replaced by U+FFFD, one for each maximal invalid part, as
// Unicode recommends. A file name from a system that is not UTF-8 can then
// go into the UTF-8 report without making it invalid.
std::string ToValidUtf8(std::string_view text);

// Replaces & < > " ' by their entities, "&" first.
std::string HtmlEscape(std::string_view text);
// "#,##0.00" under the regional separators.
std::string FormatReportAmount(double value, const TRegionalSettings& regional);
// "0.00" followed directly by "%": 1234.50%.
std::string FormatReportPercent(double value, const TRegionalSettings& regional);

}  // namespace orvel
