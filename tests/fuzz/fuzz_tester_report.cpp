// Fuzzes the HTML report reader with raw file bytes: decoding, the row and
// cell matching and the conversion. Checks it against the plain reading of
// the rules, under both separator pairs; that reading is slow, so only
// inputs of up to kReferenceLimit bytes (most of what the fuzzer makes) go
// through it.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "import/Import.h"
#include "tests/core/import_reference.h"

namespace {

const orvel::TRegionalSettings kDotComma{".", ","};
const orvel::TRegionalSettings kCommaDot{",", "."};
constexpr std::size_t kReferenceLimit = 4096;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_tester_report: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text =
      orvel::DecodeText(std::string(reinterpret_cast<const char*>(data), size));
  for (const orvel::TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    std::ostringstream diagnostics;
    const orvel::TDoubleDynArray values = orvel::ParseTesterReport(text, *regional, diagnostics);
    for (double v : values)
      if (!std::isfinite(v)) Fail("a value that is not finite");
    const std::string written = diagnostics.str();
    if (!written.empty() && (written != "No profit data rows found\n" || !values.empty()))
      Fail("unexpected diagnostic output");

    if (size > kReferenceLimit) continue;
    bool referenceWrote = false;
    const orvel::TDoubleDynArray expected =
        orvel::reference::ReadReport(text, *regional, referenceWrote);
    if (values != expected) Fail("values differ from the plain reading of the rules");
    if (referenceWrote != !written.empty()) Fail("diagnostic line differs from the plain reading");
  }
  return 0;
}
