#include "import/TradeFilter.h"

#include <algorithm>
#include <numeric>

#include "import/Reading.h"
#include "text/Formats.h"
#include "text/Numbers.h"

namespace orvel {

namespace {

constexpr std::int64_t kSecondsADay = 86'400;

// How many trades do not give what `has` asks for; all of them when the
// list keeps no records.
template <class THas>
std::size_t CountMissing(const TTradeList& list, THas has) {
  if (list.Records.size() != list.Values.size()) return list.Values.size();
  return static_cast<std::size_t>(std::count_if(list.Records.begin(), list.Records.end(),
                                                [&](const TTradeRecord& r) { return !has(r); }));
}

std::string Trades(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " trade" : " trades");
}

std::string Date(const TTradeTime& time) { return FormatTradeTime(time).substr(0, 10); }

}  // namespace

TFilteredList FilterTrades(const TTradeList& list, const TTradeFilter& filter,
                           std::string (*name)(TFilterField), const TRegionalSettings& regional) {
  TFilteredList result{list, {}};
  if (!filter.Any()) return result;

  auto refuse = [&](TFilterField field, std::size_t missing, const char* detail) {
    result.Problem = name(field) + ": " +
                     (missing == list.Values.size()
                          ? "this file does not say " + std::string(detail) + " of its trades."
                          : Trades(missing) + " of this file " + (missing == 1 ? "does" : "do") +
                                " not say " + detail + ".");
  };
  std::size_t missing = 0;
  if (filter.Side && (missing = CountMissing(
                          list, [](const TTradeRecord& r) { return r.Side.has_value(); })) > 0) {
    refuse(TFilterField::Side, missing, "the side");
    return result;
  }
  if (!filter.Symbols.empty() &&
      (missing = CountMissing(list, [](const TTradeRecord& r) { return !r.Symbol.empty(); })) > 0) {
    refuse(TFilterField::Symbol, missing, "the symbol");
    return result;
  }
  if ((filter.From || filter.To) && (missing = CountMissing(list, [](const TTradeRecord& r) {
                                       return r.Close.has_value();
                                     })) > 0) {
    refuse(filter.From ? TFilterField::From : TFilterField::To, missing, "the close time");
    return result;
  }

  const bool records = list.Records.size() == list.Values.size();
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < list.Values.size(); ++i) {
    if (records) {
      const TTradeRecord& trade = list.Records[i];
      if (filter.Side && trade.Side != filter.Side) continue;
      if (!filter.Symbols.empty() && std::find(filter.Symbols.begin(), filter.Symbols.end(),
                                               trade.Symbol) == filter.Symbols.end())
        continue;
      if (filter.From && trade.Close->Seconds < filter.From->Seconds) continue;
      if (filter.To && trade.Close->Seconds >= filter.To->Seconds + kSecondsADay) continue;
    }
    kept.push_back(i);
  }
  // The best trades of those chosen: the largest results, the earliest of
  // equals first.
  if (filter.DropBest > 0) {
    std::vector<std::size_t> byResult = kept;
    std::stable_sort(byResult.begin(), byResult.end(),
                     [&](std::size_t a, std::size_t b) { return list.Values[a] > list.Values[b]; });
    byResult.resize(std::min(filter.DropBest, byResult.size()));
    std::sort(byResult.begin(), byResult.end());
    std::vector<std::size_t> rest;
    std::set_difference(kept.begin(), kept.end(), byResult.begin(), byResult.end(),
                        std::back_inserter(rest));
    kept = std::move(rest);
  }

  TTradeList& out = result.List;
  out.Values.clear();
  out.Records.clear();
  for (const std::size_t i : kept) {
    out.Values.push_back(list.Values[i]);
    if (records) out.Records.push_back(list.Records[i]);
  }
  std::vector<std::string> chosen;
  if (filter.Side) chosen.push_back(*filter.Side == TTradeSide::Long ? "long only" : "short only");
  if (!filter.Symbols.empty()) {
    std::string symbols;
    for (const std::string& symbol : filter.Symbols)
      symbols += (symbols.empty() ? "" : ", ") + symbol;
    chosen.push_back(symbols);
  }
  if (filter.From && filter.To)
    chosen.push_back("closed " + Date(*filter.From) + " to " + Date(*filter.To));
  else if (filter.From)
    chosen.push_back("closed from " + Date(*filter.From));
  else if (filter.To)
    chosen.push_back("closed up to " + Date(*filter.To));
  if (filter.DropBest > 0)
    chosen.push_back("without the " + (filter.DropBest == 1
                                           ? std::string("best trade")
                                           : std::to_string(filter.DropBest) + " best trades"));
  out.Description += "; " + JoinWords(chosen) + ": " + std::to_string(kept.size()) + " of " +
                     Trades(list.Values.size());
  if (!kept.empty())
    out.Description += ", sum " + FormatAmount(CompensatedSum(out.Values), regional);
  return result;
}

}  // namespace orvel
