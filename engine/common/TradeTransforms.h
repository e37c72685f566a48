#pragma once
// What a run draws from when its settings change the trades themselves: the
// trades net of a cost, and the trades as returns for compounding.

#include <span>
#include <string>

#include "engine/common/SimTypes.h"

namespace orvel {

// The list with `cost` taken off every trade.
TDoubleDynArray ApplyCost(const TDoubleDynArray& list, double cost);

// Trade i's return r[i] = list[i] / B[i-1], where B is the original series'
// balance before trade i, starting at `initialBalance`; a path compounds
// balance * (1 + r) for each trade it takes, and the original series, so
// compounded, gives back its own balances. Empty, with `problem` set, when
// a balance of the original series before a trade is zero or below: a
// return on it means nothing.
TDoubleDynArray CompoundingReturns(std::span<const double> list, double initialBalance,
                                   std::string& problem);

}  // namespace orvel
