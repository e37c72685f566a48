#pragma once
// The one conversion of text to a number, under the regional separators.

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "text/Regional.h"

namespace orvel {

// Converts a whole text to a double under the regional separators:
// fails when the thousands separator (if it differs from the decimal one)
// occurs anywhere, or when "." occurs while the decimal separator is not ".";
// otherwise the first decimal separator is the point, characters of code
// 0..32 are trimmed at both ends, and the rest must be
// [+-]digits[.digits][(E|e)[+-]digits]. A value that does not round to a
// finite double fails too.
bool TryParseNumber(std::string_view text, const TRegionalSettings& regional, double& value);

// Removes the characters of code 0..32 from both ends.
std::string_view TrimBlanks(std::string_view text);

// The numbers of a list as a setting writes them ("50;75;90"): pieces
// separated by ";", and by "," too where the comma is not the decimal
// separator; each trimmed (TrimBlanks), empty pieces left out.
std::vector<std::string_view> NumberListPieces(std::string_view text,
                                               const TRegionalSettings& regional);

// Neumaier's compensated sum: the low part each addition rounds away is
// carried along and added at the end.
class TCompensatedSum {
 public:
  void Add(double v) {
    const double next = sum_ + v;
    carried_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - next) + v : (v - next) + sum_;
    sum_ = next;
  }
  double Value() const { return sum_ + carried_; }

 private:
  double sum_ = 0;
  double carried_ = 0;
};

// Sum of `values` with the rounding error of each addition carried along:
// within a few units in the last place of the exact sum, whatever the order
// and the number of values, where a plain sum of n values may be off by n
// units (a long list of large trades that cancel keeps its cents).
double CompensatedSum(std::span<const double> values);

}  // namespace orvel
