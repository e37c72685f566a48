// Fuzzes the reading of .csv and .txt files through the route both programs
// take: plain lists (with the decimal-comma shapes), web pages saved as
// lists, the MetaTrader 5 graph export, Interactive Brokers Activity
// Statements and CSV trade exports, with and without a column chosen by name,
// under both separator pairs. Checks that every value is finite, that no
// more values come out than the file has bytes, and that what the reading
// says is valid UTF-8.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "import/CodePages.h"
#include "import/TradeList.h"
#include "trade_records_check.h"

namespace {

const orvel::TRegionalSettings kDotComma{".", ","};
const orvel::TRegionalSettings kCommaDot{",", "."};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_csv_exports: %s\n", what);
  std::abort();
}

void Check(const orvel::TTradeList& list, std::size_t size) {
  for (double v : list.Values)
    if (!std::isfinite(v)) Fail("a value that is not finite");
  if (list.Values.size() > size) Fail("more values than bytes");
  if (list.Description.empty()) Fail("nothing said about the reading");
  if (!orvel::IsValidUtf8(list.Description) || !orvel::IsValidUtf8(list.Problem))
    Fail("what the reading says is not valid UTF-8");
  if (list.ColumnMissing && list.Problem.empty()) Fail("a missing column without a message");
  fuzz_support::CheckRecords(list, Fail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const orvel::TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    std::ostringstream diagnostics;
    Check(orvel::ReadTradeBytes(bytes, orvel::skCsv, *regional, diagnostics), size);
    // The first line's last field, as a user would name a column.
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string header = bytes.substr(0, end);
    const std::size_t comma = header.find_last_of(",;\t");
    const std::string column = comma == std::string::npos ? header : header.substr(comma + 1);
    if (!column.empty())
      Check(orvel::ReadTradeBytes(bytes, orvel::skCsv, *regional, diagnostics, {column, {}}), size);
  }
  return 0;
}
