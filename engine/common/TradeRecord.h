#pragma once
// A closed trade as its file describes it, beyond the one number the
// simulation draws: when it opened and closed, which way, how large, in
// what, what it cost, where its stop stood. Every field but the net result
// may be unknown, and unknown is not zero.

#include <optional>
#include <string>
#include <vector>

#include "text/TradeTime.h"

namespace orvel {

enum class TTradeSide { Long, Short };

struct TTradeRecord {
  // The result the simulation uses: what the trade made after every cost
  // the file shows.
  double Net = 0;
  // The result before costs, and the costs, as the file writes them (a cost
  // taken from the account is negative, as MetaTrader writes it).
  std::optional<double> Gross, Commission, Swap, Fees;
  std::optional<TTradeTime> Open, Close;
  std::optional<TTradeSide> Side;
  std::optional<double> Size;         // lots, contracts or shares, as the file says
  std::string Symbol;                 // empty: unknown
  std::optional<double> Entry, Stop;  // prices at entry
  // The price the trade closed at. With the entry and the result before
  // costs it tells what one unit of price was worth to this trade.
  std::optional<double> Exit;
  std::string Id;  // the file's ticket, position or trade number; empty: unknown
};

// One record a trade, in the order of the file's trades.
using TTradeRecords = std::vector<TTradeRecord>;

}  // namespace orvel
