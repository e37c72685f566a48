// Fuzzes TryParseNumber. The first byte picks a pair of regional separators,
// the rest is the text. The result is checked against an independent reading
// of the rules: the shape by a regular expression, the value by strtod (this
// program never calls setlocale, so strtod reads the "C" locale's point).

#include <re2/re2.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "text/Numbers.h"

namespace {

const orvel::TRegionalSettings kRegions[] = {
    {".", ","},      {",", "."},
    {".", "'"},      {",", "\u00A0"},  // no-break space
    {",", "\u202F"},                   // narrow no-break space
    {".", "."},      {",", ","},
    {".", ""},       {"\u066B", "\u066C"},  // Arabic decimal and thousands separators
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_number: %s\n", what);
  std::abort();
}

const RE2& NumberShape() {
  static const RE2 shape = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    return RE2("[\\x00-\\x20]*([+-]?[0-9]+(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?)[\\x00-\\x20]*",
               options);
  }();
  return shape;
}

bool ExpectedParse(std::string text, const orvel::TRegionalSettings& regional, double& value) {
  const std::string& decimal = regional.DecimalSeparator;
  const std::string& thousands = regional.ThousandSeparator;
  if (!thousands.empty() && thousands != decimal && text.find(thousands) != std::string::npos)
    return false;
  if (decimal != "." && text.find('.') != std::string::npos) return false;
  if (decimal != ".") {
    std::size_t at = text.find(decimal);
    if (at != std::string::npos) text.replace(at, decimal.size(), ".");
  }
  std::string number;
  if (!RE2::FullMatch(text, NumberShape(), &number)) return false;
  errno = 0;
  value = std::strtod(number.c_str(), nullptr);
  return !std::isinf(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const orvel::TRegionalSettings& regional = kRegions[data[0] % std::size(kRegions)];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  double value = 0, expected = 0;
  const bool ok = orvel::TryParseNumber(text, regional, value);
  const bool expectedOk = ExpectedParse(text, regional, expected);
  if (ok != expectedOk)
    Fail(ok ? "accepted a text the rules reject" : "rejected a text the rules accept");
  if (ok && std::memcmp(&value, &expected, sizeof value) != 0) Fail("value differs from strtod");
  return 0;
}
