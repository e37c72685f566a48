#pragma once
// Sorting the per-path figures of a run, whose order statistics and sums
// (taken in ascending order, so they do not depend on the order of the
// paths) make its statistics.

#include <cstdint>
#include <span>

namespace orvel {

// Sorts `values` ascending, stably, in place: equal values (0 and -0 among
// them) keep their order. Insertion sort for a handful of values, a merge
// sort for a few hundred, and a radix sort (linear time) from 1,024 on; all
// three give the very same array.
void StableSortAscending(std::span<double> values);

// Sorts values[0 .. high] ascending, stably, in place, by insertion: each
// value in turn moves left past every earlier value strictly greater than
// it. Nothing when high < 1; a high beyond the span stops at its end.
// Quadratic, for the handful of values where nothing is quicker.
void InsertionSort(std::span<double> values, std::int32_t high);

}  // namespace orvel
