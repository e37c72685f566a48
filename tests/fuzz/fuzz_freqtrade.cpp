// Fuzzes the reading of .json files through the route both programs take:
// Freqtrade backtest results, read without a strategy named and then by
// each strategy the reading names, their run metadata and any other JSON.
// Checks that every value is finite, that a result whose strategy is not
// chosen reads nothing and says why, and that what the reading says is
// valid UTF-8.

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

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_freqtrade: %s\n", what);
  std::abort();
}

void Check(const orvel::TTradeList& list, std::size_t size) {
  for (double v : list.Values)
    if (!std::isfinite(v)) Fail("a value that is not finite");
  if (list.Values.size() > size) Fail("more values than bytes");
  if (list.Kind != orvel::skJson && list.Kind != orvel::skFreqtrade) Fail("another kind named");
  if (list.Description.empty()) Fail("nothing said about the reading");
  if (!orvel::IsValidUtf8(list.Description) || !orvel::IsValidUtf8(list.Problem))
    Fail("what the reading says is not valid UTF-8");
  if (list.Values.empty() && list.Problem.empty()) Fail("no trades and no reason");
  if (!list.Strategies.empty() && (!list.Values.empty() || list.Problem.empty()))
    Fail("strategies to choose from, yet trades read or no message");
  for (const std::string& name : list.Strategies)
    if (!orvel::IsValidUtf8(name)) Fail("a strategy's name that is not UTF-8");
  fuzz_support::CheckRecords(list, Fail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ostringstream diagnostics;
  const orvel::TTradeList list =
      orvel::ReadTradeBytes(bytes, orvel::skJson, kDotComma, diagnostics);
  Check(list, size);
  std::size_t tried = 0;
  for (const std::string& name : list.Strategies) {
    if (++tried > 3) break;
    orvel::TReadOptions options;
    options.Strategy = name;
    const orvel::TTradeList chosen =
        orvel::ReadTradeBytes(bytes, orvel::skJson, kDotComma, diagnostics, options);
    Check(chosen, size);
    if (!chosen.Strategies.empty()) Fail("a strategy the result names is not found");
  }
  if (!diagnostics.str().empty()) Fail("a diagnostic line from a JSON reading");
  return 0;
}
