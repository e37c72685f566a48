#include "engine/paths/Aggregate.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/common/Sort.h"
#include "text/Numbers.h"

namespace orvel {

namespace {

// Sorts `values` ascending and returns their sum taken in that order, so the
// means do not depend on the order of the paths.
double SortAndSum(std::vector<double>& values) {
  StableSortAscending(values);
  return std::accumulate(values.begin(), values.end(), 0.0);
}

// The per-path figures the aggregate sorts and sums.
enum TFigure : int {
  fEnd,       // end balance
  fEndPct,    // end balance, change in percent of the initial balance
  fHigh,      // highest balance
  fLow,       // lowest balance
  fHighPct,   // highest balance, change in percent
  fLowPct,    // lowest balance, change in percent
  fMaxDD,     // maximum drawdown
  fMinDD,     // minimum drawdown
  fAvgDD,     // average drawdown
  fMaxDDPct,  // maximum drawdown in percent of the path's own highest balance
  kFigureCount
};

double FigureOf(TFigure figure, const TMC_Summary& s, double initial) {
  // Change of a balance in percent of the run's initial balance. Without an
  // initial balance there is nothing to relate to, so the change is 0.
  const auto changePct = [initial](double balance) {
    return initial != 0 ? (balance - initial) * 100 / initial : 0.0;
  };
  switch (figure) {
    case fEnd:
      return s.EndBalance;
    case fEndPct:
      return changePct(s.EndBalance);
    case fHigh:
      return s.MaxBalance;
    case fLow:
      return s.MinBalance;
    case fHighPct:
      return changePct(s.MaxBalance);
    case fLowPct:
      return changePct(s.MinBalance);
    case fMaxDD:
      return s.MaxDD;
    case fMinDD:
      return s.MinDD;
    case fAvgDD:
      return s.AvgDD;
    case fMaxDDPct:
      return s.MaxDDPct;
    case kFigureCount:
      break;
  }
  return 0;
}

// Median of ascending values: the middle one, or the mean of the two middle
// ones for an even count.
double Median(const std::vector<double>& ascending) {
  const std::size_t count = ascending.size();
  const std::size_t half = count / 2;
  if (count % 2 == 1) return ascending[half];
  return (ascending[half - 1] + ascending[half]) * 0.5;
}

}  // namespace

double PopulationStdDev(std::span<const double> values, double mean) {
  if (values.empty()) return 0;
  double sumOfSquares = 0;
  bool allEqual = true;
  for (const double v : values) {
    const double deviation = v - mean;
    sumOfSquares += deviation * deviation;
    allEqual &= v == values.front();
  }
  // Equal values have no spread, even where the rounded mean is a hair off.
  if (allEqual) return 0;
  return std::sqrt(sumOfSquares / static_cast<double>(values.size()));
}

double MeanAbout(std::span<const double> values, double origin, double plainSum) {
  if (values.empty()) return 0;
  const auto count = static_cast<double>(values.size());
  TCompensatedSum changes;
  double lowest = values.front(), highest = values.front(), largestChange = 0;
  for (const double v : values) {
    changes.Add(v - origin);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    largestChange = std::max(largestChange, std::fabs(v - origin));
  }
  const double exact = std::clamp(origin + changes.Value() / count, lowest, highest);
  const double plain = plainSum / count;
  if (std::fabs(plain - exact) <= std::ldexp(largestChange, -36))
    return std::clamp(plain, lowest, highest);
  return exact;
}

double Percentile(std::span<const double> ascending, std::int32_t high, double p) {
  const auto last = std::min<std::int64_t>(high, static_cast<std::int64_t>(ascending.size()) - 1);
  if (last < 0) return 0;
  // Position counted from 0 to `last`; a p outside 0..100 stays on the ends.
  double pos = p / 100 * static_cast<double>(last);
  if (!(pos > 0)) pos = 0;
  if (pos > static_cast<double>(last)) pos = static_cast<double>(last);
  const double lowerPos = std::floor(pos);
  const auto lower = static_cast<std::size_t>(lowerPos);
  const auto upper = static_cast<std::size_t>(std::ceil(pos));
  if (lower == upper) return ascending[lower];
  return ascending[lower] + (pos - lowerPos) * (ascending[upper] - ascending[lower]);
}

TMC_Aggregate AggregateSummaries(const TMC_SummaryArray& summaries, const TRunControl* control) {
  TMC_Aggregate a;
  ThrowIfCancelled(control);
  if (summaries.empty()) return a;

  const std::size_t pathCount = summaries.size();
  const auto count = static_cast<double>(pathCount);
  const double initial = summaries.front().StartBalance;
  a.InitialBalance = initial;

  std::int64_t winRunSum = 0, lossRunSum = 0, ruinCount = 0, winSims = 0;
  for (const TMC_Summary& s : summaries) {
    a.MaxConsecWin = std::max(a.MaxConsecWin, s.MaxConsecWin);
    a.MaxConsecLoss = std::max(a.MaxConsecLoss, s.MaxConsecLoss);
    winRunSum += s.MaxConsecWin;
    lossRunSum += s.MaxConsecLoss;

    const bool ruined = !s.NoRuin;
    if (ruined) ++ruinCount;
    // A winning simulation ends above the initial balance and was never
    // ruined; ending exactly at it, or ruin anywhere, makes it a loss.
    if (s.EndBalance > initial && !ruined) ++winSims;
  }

  // The ten per-path figures, each gathered, sorted and summed on its own
  // on whichever core is free. Only as many of these arrays as there are
  // cores live at once, so a run of millions of paths needs little memory
  // beyond its summaries; each figure lands in fields of its own.
  tbb::parallel_for(0, static_cast<int>(kFigureCount), [&](int figure) {
    ThrowIfCancelled(control);
    std::vector<double> v(pathCount);
    for (std::size_t i = 0; i < pathCount; ++i)
      v[i] = FigureOf(static_cast<TFigure>(figure), summaries[i], initial);
    const double sum = SortAndSum(v);
    // A mean lies within its values; a plain sum's rounding can put it a
    // hair outside them (above every path's end when all paths of a
    // shuffle end alike), which no figure may show.
    double mean = pathCount > 0 ? std::clamp(sum / count, v.front(), v.back()) : 0.0;
    // Balances lie far from zero when the initial balance is large; their
    // mean is taken from what varies, the changes from the initial balance.
    if (figure == fEnd || figure == fHigh || figure == fLow) mean = MeanAbout(v, initial, sum);
    switch (static_cast<TFigure>(figure)) {
      case fEnd:
        a.MeanEndBalance = mean;
        a.MinEndBalance = v.front();
        a.MaxEndBalance = v.back();
        a.MedianEndBalance = Median(v);
        a.StdEndBalance = PopulationStdDev(v, a.MeanEndBalance);
        break;
      case fEndPct:
        a.MeanEndBalancePct = mean;
        a.MinEndBalancePct = v.front();
        a.MaxEndBalancePct = v.back();
        a.MedianEndBalancePct = Median(v);
        a.StdEndBalancePct = PopulationStdDev(v, a.MeanEndBalancePct);
        break;
      case fHigh:
        a.AvgMaxBalance = mean;
        a.MaxBalance = v.back();
        break;
      case fLow:
        a.AvgMinBalance = mean;
        a.MinBalance = v.front();
        break;
      case fHighPct:
        a.AvgMaxBalancePct = mean;
        a.MaxBalancePct = v.back();
        break;
      case fLowPct:
        a.AvgMinBalancePct = mean;
        a.MinBalancePct = v.front();
        break;
      case fMaxDD: {
        // MinDD is the mildest of the per-path maximum drawdowns.
        a.AvgMaxDD = mean;
        a.MaxDD = v.back();
        a.MinDD = v.front();
        const auto high = static_cast<std::int32_t>(pathCount) - 1;
        a.DD95 = Percentile(v, high, 95);
        a.DD99 = Percentile(v, high, 99);
        break;
      }
      case fMinDD:
        a.AvgMinDD = mean;
        break;
      case fAvgDD:
        a.AvgDD = mean;
        break;
      case fMaxDDPct:
        a.AvgDDPct = mean;
        a.MaxDDPct = v.back();
        a.MinDDPct = v.front();
        break;
      case kFigureCount:
        break;
    }
  });

  // Means of the per-path longest runs.
  a.AvgConsecWin = static_cast<double>(winRunSum) / count;
  a.AvgConsecLoss = static_cast<double>(lossRunSum) / count;

  a.ProbRuin = static_cast<double>(ruinCount) * 100 / count;
  a.Robustness = 100 - a.ProbRuin;
  a.SimCount = static_cast<std::int32_t>(pathCount);
  a.WinSims = static_cast<std::int32_t>(winSims);
  a.LossSims = a.SimCount - a.WinSims;
  a.ProbProfit = static_cast<double>(a.WinSims) * 100 / count;
  a.ProbLoss = static_cast<double>(a.LossSims) * 100 / count;
  return a;
}

int AggregateSortedFigureCount() { return kFigureCount; }

}  // namespace orvel
