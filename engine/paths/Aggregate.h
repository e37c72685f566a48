#pragma once
// The statistics of a whole run from its per-path results, and the
// percentile and spread rules they use.

#include <cstdint>
#include <span>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"

namespace orvel {

// Reduces the summaries of every path of a run to one record; all zeros
// when there are no summaries. The run's initial balance is the
// StartBalance of the first summary. Where `control` is given, a Cancel
// on it stops the work before the next figure's sort (TRunCancelled).
TMC_Aggregate AggregateSummaries(const TMC_SummaryArray& summaries,
                                 const TRunControl* control = nullptr);

// How many per-path figures AggregateSummaries gathers into arrays of their
// own and sorts, each on whichever core is free: at most this many arrays
// live at once.
int AggregateSortedFigureCount();

// Linear interpolation between order statistics of ascending v[0 .. high]:
//   pos = p / 100 * high, result = v[floor] + (pos - floor) * (v[ceil] - v[floor]),
// and 0 when high is -1 (no values). For four values 10, 20, 30, 40 the 95th
// percentile is 38.5 (pos 2.85). A high beyond the span stops at its end; a p
// outside 0 .. 100 gives the smallest or the largest value.
double Percentile(std::span<const double> ascending, std::int32_t high, double p);

// Population standard deviation of `values` about their `mean`:
//   sigma = sqrt(sum((v - mean)^2) / n),
// taken from the deviations rather than as E[v^2] - mean^2, which cancels
// when the values lie close together far from zero (end balances of about
// 10^12 spanning a few thousand). 0 for no values and for equal values. For 2, 4, 4, 4, 5, 5, 7, 9
// (mean 5) sigma is 2.
double PopulationStdDev(std::span<const double> values, double mean);

// Mean of balances (or other values far from zero that vary by little):
//   origin + sum(v - origin) / n,
// the sum of the changes from `origin` compensated, held within the smallest
// and the largest value. A plain sum of balances rounds at the balances' own
// size and loses what they vary by: 500 paths ending at 10^15 + 2,560.74
// summed plainly have a mean 235 below each of them. The changes from the
// initial balance are small and exact, and so is their mean.
// `plainSum` is the plain sum of the values the caller took; its mean stands
// while it lies within 2^-36 (1.5e-11) of the largest change from `origin`
// of the exact mean, far below any figure shown, so runs at ordinary
// balances keep the figures they always had to the last digit, except that
// the mean never leaves the range of the values. 0 for no values.
double MeanAbout(std::span<const double> values, double origin, double plainSum);

}  // namespace orvel
