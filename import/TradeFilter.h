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
enum class TFilterField { Side, Symbol, From, To, DropBest };
// A filter's reason to refuse, without the filter's name ("this file does
// not say the side of its trades."), so the window can show it beside its
// field; Problem puts the name in front.
struct TFilterProblem {
  TFilterField Field{};
  std::string Reason;
};
struct TFilteredList {
  TTradeList List;
  std::string Problem;
  std::optional<TFilterProblem> Refused;
};
TFilteredList FilterTrades(const TTradeList& list, const TTradeFilter& filter,
                           std::string (*name)(TFilterField), const TRegionalSettings& regional);

// The filters as the user typed them; an absent text leaves its filter off.
// Side is "long" or "short" in any letter case, Symbols one or more names
// separated by commas, From and To dates ("2024-01-31"), DropBest a whole
// number.
struct TTradeFilterTexts {
  std::optional<std::string> Side, Symbols, From, To, DropBest;
};
struct TTradeFilterRead {
  TTradeFilter Filter;
  std::vector<TFilterProblem> Problems;  // in the order of TFilterField
};
// `name` gives a filter's name where a reason names another filter ("must
// not be before --from").
TTradeFilterRead ReadTradeFilter(const TTradeFilterTexts& texts, std::string (*name)(TFilterField));

// What a filter chooses, in words: "long only, EURUSD, GBPUSD, closed
// 2024-01-01 to 2024-06-30 and without the 3 best trades"; empty when it
// chooses every trade.
std::string DescribeTradeFilter(const TTradeFilter& filter);

// The trades a filter kept of a file's, for the lines that tell with what a
// run was made: "long only: 15 of 22 trades"; empty when it chooses every
// trade.
std::string TradesChosenText(const TTradeFilter& filter, std::size_t kept, std::size_t total);

// The trades a filter kept of a file's, for the lines that tell with what a
// run was made: "long only: 15 of 22 trades"; empty when it chooses every
// trade.
std::string TradesChosenText(const TTradeFilter& filter, std::size_t kept, std::size_t total);

}  // namespace orvel
