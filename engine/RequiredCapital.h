#pragma once
// Required capital: the smallest starting balance at which at most p % of a
// run's paths are ruined.
//
// With amounts that do not grow with the balance (as traded, fixed units,
// fixed risk), a path's steps are the same from any start: only its
// balances move. Each path then has a smallest start that survives it, read
// from its results (engine/PathEvaluator.h): by a ruin level L, L less the
// deepest dip below its own start; by a ruin drawdown, just above
// DrawdownRuinStart. The answer at p is the smallest start that all but p %
// of the paths survive: no search, and exact to the cent.

#include <span>
#include <vector>

#include "engine/PathRules.h"
#include "engine/SimTypes.h"

namespace orvel {

// The smallest start, in whole cents, from which the path of `summary`
// survives `rules`; at least one cent.
double SurvivingStart(const TMC_Summary& summary, const TPathRules& rules);

struct TRequiredCapital {
  double RuinProbability = 0;  // p, in %
  double Balance = 0;          // the smallest start with at most p % of the paths ruined
};

// For each p of `ruinPercents` (0 <= p < 100), over every path of the run:
// the smallest start at which at most floor(N * p / 100) of the N paths
// are ruined. Empty for a run without paths.
std::vector<TRequiredCapital> RequiredCapital(const TMC_SummaryArray& summaries,
                                              const TPathRules& rules,
                                              std::span<const double> ruinPercents);

}  // namespace orvel
