#pragma once
// Whether a run stays within the range of doubles. Trades of 1e308 make
// balances, sums and squares overflow to infinity, and infinities make the
// statistics not numbers at all: such a run is refused before it starts
// instead of reporting nonsense as a result.

#include <string>

#include "engine/common/SimTypes.h"
#include "engine/paths/Simulation.h"

namespace orvel {

// Empty when every figure of the run stays finite; otherwise a message for
// the user that says why it would not.
//
// Every balance of every path lies within |B| + n * max|v| (B the initial
// balance, n trades, v a trade): a path adds n trades to B. Sums over
// paths or steps, and squares of deviations, multiply that by at most
// 4 * max(paths, n) * |balance|; percentages of B scale it by 100 / |B|.
// A run passes when both the balance bound and the percentage bound stay
// below sqrt(DBL_MAX / (16 * max(paths, n))), so no sum, square or mean of
// the run can leave the range of doubles.
// The cost counts (a trade is v - cost); a compounding run has no such
// bound, and is refused only when its original series reaches zero or below
// (CompoundingReturns), its figures checked once it has run.
//
// A run is also refused when its smallest trade other than 0 is below the
// spacing of doubles at the largest balance a path can reach (a shuffle:
// |B| + sum |v|; with replacement the bound above): there it would vanish
// or count as a larger step, as a few dollars do on a balance of 10^19
// (spacing 2048). At or above the spacing every trade moves a balance in
// its own direction by at least half its size. Compounding, the smallest
// return other than 0 must be at least 2^-52 (2.2e-16), the spacing at 1,
// so that 1 + r is not 1.
std::string RunOutOfRange(const TDoubleDynArray& list, const TSimulationOptions& options);

}  // namespace orvel
