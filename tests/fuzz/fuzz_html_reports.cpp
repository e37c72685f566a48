// Fuzzes the reading of HTML reports through the route both programs take:
// code-page detection and decoding, the table rows, the MetaTrader 5 and 4
// readers and the Profit-column reader, under both separator pairs. Checks
// that every value is finite, that no more values come out than the
// document has rows, and that what the reading says is valid UTF-8.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "import/CodePages.h"
#include "import/TradeList.h"
#include "import/readers/HtmlTables.h"
#include "trade_records_check.h"

namespace {

const orvel::TRegionalSettings kDotComma{".", ","};
const orvel::TRegionalSettings kCommaDot{",", "."};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_html_reports: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = orvel::DecodeAnyText(bytes);
  if (!orvel::IsValidUtf8(text)) Fail("decoded text is not valid UTF-8");
  const std::size_t tags = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
  if (orvel::ReadHtmlRows(text).size() > tags) Fail("more rows than tags");

  for (const orvel::TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    std::ostringstream diagnostics;
    const orvel::TTradeList list =
        orvel::ReadTradeBytes(bytes, orvel::skHtmlGeneral, *regional, diagnostics);
    for (double v : list.Values)
      if (!std::isfinite(v)) Fail("a value that is not finite");
    if (list.Values.size() > tags) Fail("more values than rows");
    if (list.Description.empty()) Fail("nothing said about the reading");
    if (!orvel::IsValidUtf8(list.Description) || !orvel::IsValidUtf8(list.Problem))
      Fail("what the reading says is not valid UTF-8");
    fuzz_support::CheckRecords(list, Fail);
    const std::string written = diagnostics.str();
    if (!written.empty() && written != "No profit data rows found\n")
      Fail("unexpected diagnostic output");
  }
  return 0;
}
