#pragma once
// Choosing which of a list's trades to simulate, by what each trade says:
// its side, its symbol, the day it closed; and the robustness question
// "does it still make money without its best trades?".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/TradeList.h"

namespace orvel {

struct TTradeFilter {
  std::optional<TTradeSide> Side{};
  std::vector<std::string> Symbols{};  // any of these; empty: every symbol
  // Close dates, inclusive, in the file's own clock: midnight of the day
  // (ParseTradeTime of a date alone).
  std::optional<TTradeTime> From{}, To{};
  std::size_t DropBest = 0;  // leave out this many of the largest results

  bool Any() const { return Side || !Symbols.empty() || From || To || DropBest > 0; }
};

// The trades `filter` keeps, in file order, with their records, and a
// description that ends in what was chosen ("; long only, 180 of 212
// trades, sum 2,104.50"). A filter on a detail that some trade does not give is refused:
// the list comes back as it is and `Problem` names the detail ("--side:
// 3 trades of this file do not say their side.") through `name`, which
// gives each filter's name in the caller's words.
struct TFilteredList {
  TTradeList List;
  std::string Problem;
};
enum class TFilterField { Side, Symbol, From, To, DropBest };
TFilteredList FilterTrades(const TTradeList& list, const TTradeFilter& filter,
                           std::string (*name)(TFilterField), const TRegionalSettings& regional);

}  // namespace orvel
