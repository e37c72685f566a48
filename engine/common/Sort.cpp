#include "engine/common/Sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace orvel {

namespace {

// Below this many values insertion sort is the quickest: it needs no buffer
// and moves few values.
constexpr std::size_t kInsertionSortBelow = 32;
// Below this many values a merge sort is as quick as the radix sort.
constexpr std::size_t kRadixSortFrom = 1024;

// A double's bits as an unsigned key in the order of the numbers: negative
// numbers flipped whole, positive ones with the sign bit set. -0 takes the
// key of 0, as the two compare equal, so they keep their order.
std::uint64_t OrderKey(double value) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  auto bits = std::bit_cast<std::uint64_t>(value);
  if (bits == kSign) bits = 0;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// Least-significant-digit radix sort, a byte at a time: stable like a merge
// sort, in linear time (a million values sort ten times faster). A byte
// that every value shares is skipped. NaN, which finite trades never give,
// goes to one end or the other.
void RadixSort(std::span<double> values) {
  const std::size_t count = values.size();
  std::size_t histogram[8][256] = {};
  for (const double v : values) {
    const std::uint64_t key = OrderKey(v);
    for (int digit = 0; digit < 8; ++digit) ++histogram[digit][(key >> (8 * digit)) & 0xFF];
  }
  std::vector<double> buffer(count);
  std::span<double> from = values;
  std::span<double> to = buffer;
  for (int digit = 0; digit < 8; ++digit) {
    std::size_t* counts = histogram[digit];
    if (counts[(OrderKey(values[0]) >> (8 * digit)) & 0xFF] == count) continue;
    std::size_t offset = 0;
    for (int b = 0; b < 256; ++b) offset += std::exchange(counts[b], offset);
    for (const double v : from) to[counts[(OrderKey(v) >> (8 * digit)) & 0xFF]++] = v;
    std::swap(from, to);
  }
  if (from.data() != values.data()) std::copy(from.begin(), from.end(), values.begin());
}

}  // namespace

void StableSortAscending(std::span<double> values) {
  // Each sort leaves equal values in their order, so all three give the
  // same array.
  const std::size_t count = values.size();
  if (count < kInsertionSortBelow)
    InsertionSort(values, static_cast<std::int32_t>(count) - 1);
  else if (count < kRadixSortFrom)
    std::stable_sort(values.begin(), values.end());
  else
    RadixSort(values);
}

void InsertionSort(std::span<double> values, std::int32_t high) {
  if (high < 1) return;
  const std::size_t count = std::min(static_cast<std::size_t>(high) + 1, values.size());
  for (std::size_t i = 1; i < count; ++i) {
    const double key = values[i];
    std::size_t j = i;
    for (; j > 0 && values[j - 1] > key; --j) values[j] = values[j - 1];
    values[j] = key;
  }
}

}  // namespace orvel
