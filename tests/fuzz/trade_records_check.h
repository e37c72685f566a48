#pragma once
// What every reading's trade records must keep, whatever the file: one
// record a value or none, each record's net result the value, numbers
// finite, times that read back from their ISO form, texts in valid UTF-8.

#include <cmath>
#include <optional>

#include "import/CodePages.h"
#include "import/TradeList.h"
#include "text/TradeTime.h"

namespace fuzz_support {

template <class TFail>
void CheckRecords(const orvel::TTradeList& list, TFail fail) {
  if (list.Records.empty()) return;
  if (list.Records.size() != list.Values.size()) fail("records and values differ in number");
  for (std::size_t i = 0; i < list.Records.size(); ++i) {
    const orvel::TTradeRecord& r = list.Records[i];
    if (!(r.Net == list.Values[i])) fail("a record's net result is not its value");
    for (const std::optional<double>* number :
         {&r.Gross, &r.Commission, &r.Swap, &r.Fees, &r.Size, &r.Entry, &r.Stop})
      if (*number && !std::isfinite(**number)) fail("a detail that is not finite");
    for (const std::optional<orvel::TTradeTime>* time : {&r.Open, &r.Close})
      if (*time && orvel::ParseTradeTime(orvel::FormatTradeTime(**time)) != **time)
        fail("a time that does not read back from its ISO form");
    if (!orvel::IsValidUtf8(r.Symbol) || !orvel::IsValidUtf8(r.Id))
      fail("a detail text that is not UTF-8");
  }
}

}  // namespace fuzz_support
