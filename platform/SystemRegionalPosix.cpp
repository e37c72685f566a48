#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PosixRegional.h"
#include "platform/SystemRegional.h"
#include "text/Utf8.h"

#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#define ORVEL_POSIX_LOCALES 1
#endif

namespace orvel {

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

#if defined(ORVEL_POSIX_LOCALES)
// `text`, written in the character set of `locale` (ISO-8859-1 for
// "de_DE", UTF-8 for "de_DE.UTF-8"), in UTF-8. Converted under `locale`
// for this thread only. Empty when it is no text of that set.
std::string ToUtf8(std::string_view text, locale_t locale) {
  if (IsAscii(text)) return std::string(text);
  const locale_t previous = ::uselocale(locale);
  std::string utf8;
  std::mbstate_t state{};
  while (!text.empty()) {
    wchar_t c = 0;
    const std::size_t length = std::mbrtowc(&c, text.data(), text.size(), &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) ||
        length == 0) {
      utf8.clear();
      break;
    }
    AppendUtf8(utf8, static_cast<char32_t>(c));
    text.remove_prefix(length);
  }
  ::uselocale(previous);
  return utf8;
}
#endif

// The separators of the common regions in Qt 6's data (CLDR): a language's
// own row is its main territory's. Held to QLocale by a test, row by row.
struct TKnownRegion {
  std::string_view Name;  // "ll" or "ll_TT"
  std::string_view Decimal;
  std::string_view Group;
};
constexpr std::string_view kNoBreakSpace = "\u00a0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202f";
constexpr std::string_view kRightQuote = "\u2019";
constexpr TKnownRegion kKnownRegions[] = {
    {"en", ".", ","},
    {"en_ZA", ",", kNoBreakSpace},
    {"de", ",", "."},
    {"de_AT", ",", kNoBreakSpace},
    {"de_CH", ".", kRightQuote},
    {"fr", ",", kNarrowNoBreakSpace},
    {"fr_CA", ",", kNoBreakSpace},
    {"es", ",", "."},
    {"es_MX", ".", ","},
    {"es_US", ".", ","},
    {"it", ",", "."},
    {"it_CH", ".", kRightQuote},
    {"nl", ",", "."},
    {"pt", ",", "."},  // Brazil's
    {"pt_PT", ",", kNoBreakSpace},
    {"ru", ",", kNoBreakSpace},
    {"uk", ",", kNoBreakSpace},
    {"pl", ",", kNoBreakSpace},
    {"cs", ",", kNoBreakSpace},
    {"sk", ",", kNoBreakSpace},
    {"hu", ",", kNoBreakSpace},
    {"ro", ",", "."},
    {"el", ",", "."},
    {"tr", ",", "."},
    {"sv", ",", kNoBreakSpace},
    {"nb", ",", kNoBreakSpace},
    {"da", ",", "."},
    {"fi", ",", kNoBreakSpace},
    {"ja", ".", ","},
    {"zh", ".", ","},
    {"ko", ".", ","},
};

}  // namespace

std::string NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

std::optional<TRegionalSettings> CLibraryRegionalSettings(const std::string& name) {
#if defined(ORVEL_POSIX_LOCALES)
  // The character type from the same locale, so that the separators convert
  // from the character set they are written in.
  const locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
  if (locale == nullptr) return std::nullopt;
  const TRegionalSettings defaults;
  std::string decimal = ToUtf8(::nl_langinfo_l(RADIXCHAR, locale), locale);
  std::string group = ToUtf8(::nl_langinfo_l(THOUSEP, locale), locale);
  ::freelocale(locale);
  if (decimal.empty()) decimal = defaults.DecimalSeparator;
  // A decimal comma and no group separator of its own: a point groups.
  if (group.empty())
    group = decimal == defaults.ThousandSeparator ? defaults.DecimalSeparator
                                                  : defaults.ThousandSeparator;
  return TRegionalSettings{std::move(decimal), std::move(group)};
#else
  (void)name;
  return std::nullopt;
#endif
}

std::vector<std::string> KnownRegionNames() {
  std::vector<std::string> names;
  for (const TKnownRegion& known : kKnownRegions) names.emplace_back(known.Name);
  return names;
}

std::optional<TRegionalSettings> KnownRegionalSettings(const std::string& name) {
  // language[_territory][.charset][@modifier]
  const std::string_view full(name);
  const std::string_view region = full.substr(0, full.find_first_of(".@"));
  const std::string_view language = region.substr(0, region.find('_'));
  for (const std::string_view key : {region, language}) {
    for (const TKnownRegion& known : kKnownRegions) {
      if (known.Name == key)
        return TRegionalSettings{std::string(known.Decimal), std::string(known.Group)};
    }
  }
  return std::nullopt;
}

TRegionalSettings RegionalSettingsOfLocale(const std::string& name) {
  if (std::optional<TRegionalSettings> settings = CLibraryRegionalSettings(name)) return *settings;
  if (std::optional<TRegionalSettings> settings = KnownRegionalSettings(name)) return *settings;
  return {};
}

}  // namespace orvel

orvel::TRegionalSettings SystemRegionalSettings() {
  return orvel::RegionalSettingsOfLocale(orvel::NumericLocaleName());
}
