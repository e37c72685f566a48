/*
 * Checks the risk settings, prepares the trade list for a run and turns the run's paths into risk
 * figures. Before a run, the cost comes off the trades first, and the returns are then taken from
 * what is left. StopAtRuin works on a single path of balances, while AggregateRisk reads the
 * per-path summaries and ComputeBalanceBands the paths themselves. The functions share no state:
 * each works on its arguments alone.
 */
#include "engine/Risk.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvel {

namespace {

// std::to_string writes six decimals, so 100 goes from "100.000000" through "100." to "100".
// Infinity and NaN have no point in their text and pass through unchanged.
std::string Number(double value) {
  std::string text = std::to_string(value);
  // "2.500000" reads better as "2.5".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

void SortAscending(std::vector<double>& values) {
  InsertionSort(values, static_cast<std::int32_t>(values.size()) - 1);
}

double PercentileOf(const std::vector<double>& ascending, double p) {
  return Percentile(ascending, static_cast<std::int32_t>(ascending.size()) - 1, p);
}

// The values at the given percentiles (ascending) of `column`, which is
// reordered: each order statistic is found by selection in the part of the
// column not yet fixed, so five percentiles cost a few passes, not a sort.
void ColumnPercentiles(std::vector<double>& column, const double (&percents)[5],
                       double (&out)[5]) {
  const auto high = static_cast<std::int64_t>(column.size()) - 1;
  std::int64_t fixedUpTo = 0;  // column[0 .. fixedUpTo) holds its final order statistics' left part
  for (int q = 0; q < 5; ++q) {
    // The rank may fall between two values: for 1,000 rows, 5 % gives 49.95, so the result lies
    // 0.95 of the way from column[49] to column[50] in sorted order.
    const double pos = percents[q] / 100 * static_cast<double>(high);
    const auto lower = static_cast<std::int64_t>(std::floor(pos));
    const auto upper = static_cast<std::int64_t>(std::ceil(pos));
    auto first = column.begin() + fixedUpTo;
    // Starting at fixedUpTo is sound only because `percents` ascend: the earlier selections left
    // nothing in front of it that is larger than what follows.
    std::nth_element(first, column.begin() + lower, column.end());
    const double low = column[static_cast<std::size_t>(lower)];
    double result = low;
    // A whole rank needs no neighbour; at the last rank there would be none, and min_element would
    // return the end.
    if (upper != lower) {
      // The next order statistic is the smallest of what lies above.
      const double next = *std::min_element(column.begin() + lower + 1, column.end());
      result = low + (pos - static_cast<double>(lower)) * (next - low);
    }
    out[q] = result;
    // Position `lower` itself stays in the range, because with few rows the next percentile can
    // fall on the same one.
    fixedUpTo = lower;
  }
}

}  // namespace

bool TRiskSettings::IsDefault() const {
  return RuinBalance == 0 && !RuinDrawdownPct && !StopAtRuin && BlockSize == 1 &&
         !AutoBlockSize && !Compounding && SkipPct == 0 && Cost == 0 && !Goal;
}

TPathRules TRiskSettings::PathRules() const {
  TPathRules rules;
  rules.RuinBalance = RuinBalance;
  rules.RuinDrawdownPct = RuinDrawdownPct;
  rules.Goal = Goal;
  return rules;
}

// Returns the message for the first setting that fails, or an empty string when all pass. The
// range tests are written as negated conditions so that NaN, which fails every comparison, is
// refused too.
std::string CheckRiskSettings(const TRiskSettings& s, std::size_t tradeCount) {
  if (!std::isfinite(s.RuinBalance))
    return "--ruin-balance must be a finite number; got " + Number(s.RuinBalance) + ".";
  if (s.RuinDrawdownPct && !(*s.RuinDrawdownPct > 0 && *s.RuinDrawdownPct <= 100))
    return "--ruin-drawdown must be a percentage above 0 and at most 100; got " +
           Number(*s.RuinDrawdownPct) + ".";
  // The lower bound is tested before the cast, which would turn a negative size into a huge one.
  // An empty list counts as one trade here, so the default block of 1 still passes.
  if (!s.AutoBlockSize &&
      (s.BlockSize < 1 || static_cast<std::size_t>(s.BlockSize) > std::max<std::size_t>(tradeCount, 1)))
    return "--block-size must be a whole number from 1 to the number of trades (" +
           std::to_string(tradeCount) + "), or auto; got " + std::to_string(s.BlockSize) + ".";
  if (!(s.SkipPct >= 0 && s.SkipPct < 100))
    return "--skip must be a percentage from 0 up to (not including) 100; got " +
           Number(s.SkipPct) + ".";
  if (!std::isfinite(s.Cost)) return "--cost must be a finite number; got " + Number(s.Cost) + ".";
  if (s.Goal && !std::isfinite(*s.Goal))
    return "--goal must be a finite balance; got " + Number(*s.Goal) + ".";
  if (s.ConfidenceLevels.empty()) return "--confidence needs at least one level.";
  for (const double level : s.ConfidenceLevels) {
    if (!(level > 0 && level < 100))
      return "--confidence levels must each lie strictly between 0 and 100; got " +
             Number(level) + ".";
  }
  return {};
}

std::int32_t AutoBlockSize(std::size_t tradeCount) {
  if (tradeCount == 0) return 1;
  auto block = static_cast<std::int32_t>(std::ceil(std::cbrt(static_cast<double>(tradeCount))));
  // cbrt of a perfect cube can land a hair above the whole number.
  const auto below = static_cast<std::size_t>(block - 1);
  // If the root of 1,000 came out just above 10, ceil would give 11; since 10 * 10 * 10 already
  // covers 1,000, the block goes back to 10.
  if (block > 1 && below * below * below >= tradeCount) --block;
  return std::max(block, 1);
}

std::int32_t EffectiveBlockSize(const TRiskSettings& settings, std::size_t tradeCount) {
  return settings.AutoBlockSize ? AutoBlockSize(tradeCount) : settings.BlockSize;
}

TDoubleDynArray ApplyCost(const TDoubleDynArray& list, double cost) {
  TDoubleDynArray net(list);
  if (cost != 0)
    for (double& v : net) v -= cost;
  return net;
}

TDoubleDynArray CompoundingReturns(const TDoubleDynArray& list, double initialBalance,
                                   std::string& problem) {
  TDoubleDynArray returns;
  returns.reserve(list.size());
  double balance = initialBalance;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Also stops on a NaN balance. The partial returns are dropped, and the balance after the last
    // trade is not tested, as no return is taken on it.
    if (!(balance > 0)) {
      problem = "Compounding needs the original series' balance above zero before every trade, "
                "but before trade " + std::to_string(i + 1) + " it is " + Number(balance) +
                ": a return on it means nothing.";
      return {};
    }
    // Divides by the balance before the trade, so the update must come after: from 10,000, trades
    // of 500 and -210 give 0.05 and then -210 / 10,500 = -0.02.
    returns.push_back(list[i] / balance);
    balance += list[i];
  }
  return returns;
}

void StopAtRuin(std::span<double> path, const TPathRules& rules) {
  const std::ptrdiff_t ruin = FirstRuin(path, rules);
  if (ruin < 0) return;
  // The ruining balance itself is kept; only the points after it are overwritten, so the path
  // keeps its length.
  std::fill(path.begin() + ruin + 1, path.end(), path[static_cast<std::size_t>(ruin)]);
}

TRiskAggregate AggregateRisk(const TMC_SummaryArray& summaries, const TRiskSettings& settings) {
  TRiskAggregate risk;
  if (summaries.empty()) return risk;
  const std::size_t count = summaries.size();
  const auto paths = static_cast<double>(count);
  // One start stands for the whole run: profit and return below are measured from the first
  // path's.
  const double initial = summaries.front().StartBalance;
  const TMC_Summary& original = summaries.back();

  std::vector<double> end(count), maxDD(count), fall(count), under(count), losses(count);
  std::int64_t underSum = 0, goals = 0, endBelow = 0, ddBelow = 0, ddAbove = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TMC_Summary& s = summaries[i];
    end[i] = s.EndBalance;
    maxDD[i] = s.MaxDD;
    fall[i] = s.DeepestFallPct;
    under[i] = s.MaxDDDuration;
    losses[i] = s.MaxConsecLoss;
    risk.MaxDDDuration = std::max(risk.MaxDDDuration, s.MaxDDDuration);
    underSum += s.MaxDDDuration;
    goals += s.ReachedGoal;
    // The comparisons add 0 or 1. Ties count on neither side, and the original never counts
    // against itself, though it is part of the divisor.
    endBelow += s.EndBalance < original.EndBalance;
    ddBelow += s.MaxDD < original.MaxDD;
    ddAbove += s.MaxDD > original.MaxDD;
  }
  risk.AvgDDDuration = static_cast<double>(underSum) / paths;
  if (settings.Goal) risk.ProbGoal = static_cast<double>(goals) * 100 / paths;
  risk.OriginalEndRank = static_cast<double>(endBelow) * 100 / paths;
  risk.OriginalMaxDDRank = static_cast<double>(ddBelow) * 100 / paths;
  risk.OriginalMaxDDBelowOthers = static_cast<double>(ddAbove) * 100 / paths;

  // Each column is sorted on its own, so an index no longer means one path, and a confidence row
  // can combine figures of different paths.
  for (std::vector<double>* figures : {&end, &maxDD, &fall, &under, &losses})
    SortAscending(*figures);
  for (const double level : settings.ConfidenceLevels) {
    TConfidenceRow row;
    row.Level = level;
    // A high end balance is good and a high drawdown bad, so the percentile is mirrored here:
    // level 95 reads the end balance at 5 but the drawdown at 95.
    row.EndBalance = PercentileOf(end, 100 - level);
    row.NetProfit = row.EndBalance - initial;
    row.ReturnPercent = initial != 0 ? row.NetProfit * 100 / initial : 0.0;
    row.MaxDD = PercentileOf(maxDD, level);
    row.MaxDDPercent = PercentileOf(fall, level);
    row.LongestDDTrades = PercentileOf(under, level);
    row.MaxConsecutiveLoss = PercentileOf(losses, level);
    risk.Confidence.push_back(row);
  }
  return risk;
}

TBalanceBands ComputeBalanceBands(const TDouble2DArray& paths, std::size_t maxPaths) {
  TBalanceBands bands;
  const std::size_t rows = maxPaths == 0 ? paths.size() : std::min(paths.size(), maxPaths);
  if (rows == 0 || paths.front().empty()) return bands;
  // The first row sets the number of points; every other row used must be at least as long, since
  // it is read at the same indexes.
  const std::size_t points = paths.front().size();
  bands.PathCount = rows;
  for (std::vector<double>* band : {&bands.P5, &bands.P25, &bands.P50, &bands.P75, &bands.P95})
    band->resize(points);

  constexpr double kPercents[5] = {5, 25, 50, 75, 95};
  std::vector<double> column(rows);
  for (std::size_t j = 0; j < points; ++j) {
    // Refilled for every point, because ColumnPercentiles leaves the column reordered.
    for (std::size_t i = 0; i < rows; ++i) column[i] = paths[i][j];
    double values[5];
    ColumnPercentiles(column, kPercents, values);
    bands.P5[j] = values[0];
    bands.P25[j] = values[1];
    bands.P50[j] = values[2];
    bands.P75[j] = values[3];
    bands.P95[j] = values[4];
  }
  return bands;
}

}  // namespace orvel
