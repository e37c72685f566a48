// The command line's regional separators, read from the C library, held to
// what the window reads from QLocale for the same locale.

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/PosixRegional.h"
#include "platform/SystemRegional.h"

namespace {

using orvel::TRegionalSettings;

const std::string kNoBreakSpace = "\u00a0";
const std::string kNarrowNoBreakSpace = "\u202f";

TRegionalSettings QtSettings(const std::string& name) {
  const QLocale locale(QString::fromStdString(name));
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

std::string Show(const TRegionalSettings& settings) {
  std::string text = "decimal \"" + settings.DecimalSeparator + "\" group";
  for (const unsigned char c : settings.ThousandSeparator) {
    static const char kHex[] = "0123456789ABCDEF";
    text += ' ';
    text += kHex[c >> 4];
    text += kHex[c & 15];
  }
  return text;
}

// The locales generated for the tests (LOCPATH's folder), where the
// machine lacks them: set by the test setup; empty when it could not.
std::string GeneratedLocales() {
  const char* folder = std::getenv("ORVEL_TEST_LOCALES");
  return folder ? folder : "";
}

// The C library's separators of `name`, from the machine's locales or else
// from those generated for the tests. Nothing when neither has it.
std::optional<TRegionalSettings> FromTheCLibrary(const std::string& name) {
  if (auto settings = orvel::CLibraryRegionalSettings(name)) return settings;
  const std::string folder = GeneratedLocales();
  if (folder.empty() || !std::filesystem::exists(folder + "/" + name)) return std::nullopt;
  ::setenv("LOCPATH", folder.c_str(), 1);
  auto settings = orvel::CLibraryRegionalSettings(name);
  ::unsetenv("LOCPATH");
  return settings;
}

struct TLocaleCase {
  const char* Name;
  TRegionalSettings CLibrary;  // glibc 2.36's data
  TRegionalSettings Qt;        // Qt 6's (CLDR)
};

// Where the two columns differ, the group separator is a space in both; the
// command line takes the C library's (see RegionalSettingsOfLocale).
const TLocaleCase kLocales[] = {
    {"C", {".", ","}, {".", ","}},
    {"POSIX", {".", ","}, {".", ","}},
    {"en_US.UTF-8", {".", ","}, {".", ","}},
    {"de_DE.UTF-8", {",", "."}, {",", "."}},
    {"de_CH.UTF-8", {".", "\u2019"}, {".", "\u2019"}},
    {"fr_FR.UTF-8", {",", kNarrowNoBreakSpace}, {",", kNarrowNoBreakSpace}},
    {"ru_RU.UTF-8", {",", kNarrowNoBreakSpace}, {",", kNoBreakSpace}},
    // Not UTF-8: the C library's bytes are converted from the locale's own
    // set. Latin-1 has no narrow no-break space, so glibc groups with a
    // no-break space (byte A0) there; KOI8-R writes that one as byte 9A.
    {"de_DE", {",", "."}, {",", "."}},
    {"fr_FR.ISO-8859-1", {",", kNoBreakSpace}, {",", kNarrowNoBreakSpace}},
    {"ru_RU.KOI8-R", {",", kNoBreakSpace}, {",", kNoBreakSpace}},
};

void PrintTo(const TLocaleCase& c, std::ostream* out) { *out << c.Name; }

class RegionalOfLocale : public testing::TestWithParam<TLocaleCase> {};

TEST_P(RegionalOfLocale, TheCLibraryGivesTheWindowsSeparatorsOrTheDocumentedSpace) {
  const TLocaleCase& c = GetParam();
  const TRegionalSettings qt = QtSettings(c.Name);
  EXPECT_EQ(qt.DecimalSeparator, c.Qt.DecimalSeparator) << Show(qt);
  EXPECT_EQ(qt.ThousandSeparator, c.Qt.ThousandSeparator) << Show(qt);

  const std::optional<TRegionalSettings> libc = FromTheCLibrary(c.Name);
  if (!libc) GTEST_SKIP() << c.Name << " is neither installed nor generated on this machine";
  EXPECT_EQ(libc->DecimalSeparator, c.CLibrary.DecimalSeparator) << Show(*libc);
  EXPECT_EQ(libc->ThousandSeparator, c.CLibrary.ThousandSeparator) << Show(*libc);
  if (c.CLibrary.ThousandSeparator != c.Qt.ThousandSeparator) {
    // Only ever one space for another.
    for (const std::string& group : {libc->ThousandSeparator, qt.ThousandSeparator})
      EXPECT_TRUE(group == kNoBreakSpace || group == kNarrowNoBreakSpace) << Show(*libc);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, RegionalOfLocale, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<TLocaleCase>& info) {
                           std::string name = info.param.Name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The table for locales the machine never generated: row by row what Qt's
// data says, so the command line reads a German list as the window does on
// a machine that has no German locale.
TEST(KnownRegions, EveryRowIsQtsOwn) {
  const std::vector<std::string> names = orvel::KnownRegionNames();
  ASSERT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    const std::optional<TRegionalSettings> known = orvel::KnownRegionalSettings(name);
    ASSERT_TRUE(known) << name;
    const TRegionalSettings qt = QtSettings(name);
    EXPECT_EQ(known->DecimalSeparator, qt.DecimalSeparator) << name;
    EXPECT_EQ(known->ThousandSeparator, qt.ThousandSeparator) << name << ": " << Show(*known);
  }
}

TEST(KnownRegions, AFullLocaleNameFindsItsTerritoryThenItsLanguage) {
  const struct {
    const char* Name;
    std::optional<TRegionalSettings> Expected;
  } cases[] = {
      {"de_CH.UTF-8", TRegionalSettings{".", "\u2019"}},  // its own row
      {"de_DE.UTF-8@euro", TRegionalSettings{",", "."}},  // the language's
      {"de_LI", TRegionalSettings{",", "."}},             // the language's
      {"pt_PT.ISO-8859-1", TRegionalSettings{",", kNoBreakSpace}},
      {"fr", TRegionalSettings{",", kNarrowNoBreakSpace}},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"xx_YY.UTF-8", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TRegionalSettings> known = orvel::KnownRegionalSettings(c.Name);
    ASSERT_EQ(known.has_value(), c.Expected.has_value()) << c.Name;
    if (!known) continue;
    EXPECT_EQ(known->DecimalSeparator, c.Expected->DecimalSeparator) << c.Name;
    EXPECT_EQ(known->ThousandSeparator, c.Expected->ThousandSeparator) << c.Name;
  }
}

// The whole rule: the C library first; the table for a region it lacks;
// the C locale's separators for a name neither knows.
TEST(RegionalSettingsOfLocale, FallsBackToTheTableThenToTheCLocale) {
  const TRegionalSettings unknown = orvel::RegionalSettingsOfLocale("xx_YY.UTF-8");
  EXPECT_EQ(unknown.DecimalSeparator, ".");
  EXPECT_EQ(unknown.ThousandSeparator, ",");

  // A region the machine lacks and the table holds.
  if (orvel::CLibraryRegionalSettings("es_ES.UTF-8"))
    GTEST_SKIP() << "this machine has es_ES.UTF-8; the table is not asked";
  const TRegionalSettings spanish = orvel::RegionalSettingsOfLocale("es_ES.UTF-8");
  EXPECT_EQ(spanish.DecimalSeparator, ",");
  EXPECT_EQ(spanish.ThousandSeparator, ".");
}

// The environment names the locale as the C library and Qt read it:
// LC_ALL before LC_NUMERIC before LANG, an empty one as if unset.
TEST(NumericLocaleName, TakesTheFirstSetOfLcAllLcNumericAndLang) {
  const struct {
    const char* LcAll;
    const char* LcNumeric;
    const char* Lang;
    const char* Expected;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
      {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
      {nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8"},
      {nullptr, "", "", "C"},
      {nullptr, nullptr, nullptr, "C"},
  };
  for (const auto& c : cases) {
    const std::pair<const char*, const char*> variables[] = {
        {"LC_ALL", c.LcAll}, {"LC_NUMERIC", c.LcNumeric}, {"LANG", c.Lang}};
    for (const auto& [variable, value] : variables) {
      if (value)
        ::setenv(variable, value, 1);
      else
        ::unsetenv(variable);
    }
    EXPECT_EQ(orvel::NumericLocaleName(), c.Expected)
        << (c.LcAll ? c.LcAll : "-") << " " << (c.LcNumeric ? c.LcNumeric : "-") << " "
        << (c.Lang ? c.Lang : "-");
  }
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_NUMERIC");
  ::unsetenv("LANG");
}

// Reading a locale leaves the process's own C locale alone: the numbers the
// C library parses still take a point.
TEST(SystemRegionalSettings, LeavesTheGlobalCLocaleAsItWas) {
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const TRegionalSettings settings = SystemRegionalSettings();
  EXPECT_EQ(settings.DecimalSeparator, ",");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
  ::unsetenv("LC_ALL");
}

}  // namespace
