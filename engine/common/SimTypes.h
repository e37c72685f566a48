#pragma once
// Value types that carry one simulation from the trade list to the charts,
// the summary table and the report.

#include <cstdint>
#include <limits>
#include <vector>

namespace orvel {

// A list of doubles, indexed from 0. As a trade list, element i is the net
// result of the i-th closed trade in file order.
using TDoubleDynArray = std::vector<double>;

// A set of balance paths, [row][point]; all rows of one set have the same
// length. Point 0 is the initial balance, point j the balance after trade j.
using TDouble2DArray = std::vector<TDoubleDynArray>;

// Results of one path. Percentages are on a 0..100 scale.
struct TMC_Summary {
  double EndBalance = 0;    // balance at the last point
  double StartBalance = 0;  // balance at point 0
  double MaxBalance = 0;    // highest point, point 0 included
  double MinBalance = 0;    // lowest point, point 0 included
  double MaxBalancePct =
      0;  // (MaxBalance - StartBalance) * 100 / StartBalance, 0 when StartBalance is 0
  double MinBalancePct =
      0;             // (MinBalance - StartBalance) * 100 / StartBalance, 0 when StartBalance is 0
  double MaxDD = 0;  // largest step drawdown (peak so far minus balance), >= 0
  double MinDD = 0;  // smallest strictly positive step drawdown, 0 when none
  double AvgDD = 0;  // sum of step drawdowns / number of steps
  double MaxDDPct = 0;             // MaxDD * 100 / final peak, 0 when the peak is 0
  double MinDDPct = 0;             // MinDD * 100 / final peak
  double AvgDDPct = 0;             // AvgDD * 100 / final peak
  std::int32_t MaxConsecWin = 0;   // longest run of rising steps
  std::int32_t AvgConsecWin = 0;   // rising steps div MaxConsecWin (integer quotient)
  std::int32_t MaxConsecLoss = 0;  // longest run of falling steps
  std::int32_t AvgConsecLoss = 0;  // falling steps div MaxConsecLoss (integer quotient)
  bool NoRuin = false;             // no point below zero (or below the ruin rule's level)
  // Beyond the first results: time under water and the deepest fall.
  std::int32_t MaxDDDuration = 0;  // longest run of consecutive steps below the peak so far
  double DeepestFallPct = 0;       // largest step drawdown * 100 / the peak it fell from
  bool ReachedGoal = false;        // reached the goal balance before any ruin (when one is set)
  // Steps from the deepest fall's lowest point back to the peak it fell
  // from; -1 when the path ends before it is back, 0 when it never fell.
  std::int32_t DeepestFallRecovery = 0;
  // With a ruin drawdown: the path's trades from any start at or below this
  // would be ruined by it, from any start above not (every balance moves by
  // the start, the falls stay); -infinity without the rule.
  double DrawdownRuinStart = -std::numeric_limits<double>::infinity();
};

using TMC_SummaryArray = std::vector<TMC_Summary>;

// Statistics of one whole run. Balance percentages are relative to
// InitialBalance; all figures are 0 for a run without paths.
struct TMC_Aggregate {
  double InitialBalance = 0;
  double MeanEndBalance = 0;
  double MaxEndBalance = 0;
  double MinEndBalance = 0;
  double MedianEndBalance = 0;
  double StdEndBalance = 0;  // population standard deviation
  double MeanEndBalancePct = 0;
  double MaxEndBalancePct = 0;
  double MinEndBalancePct = 0;
  double MedianEndBalancePct = 0;
  double StdEndBalancePct = 0;
  double MaxBalance = 0;
  double MinBalance = 0;
  double AvgMaxBalance = 0;
  double AvgMinBalance = 0;
  double MaxBalancePct = 0;
  double MinBalancePct = 0;
  double AvgMaxBalancePct = 0;
  double AvgMinBalancePct = 0;
  double MaxDD = 0;  // largest per-path maximum drawdown
  double MinDD = 0;  // smallest per-path maximum drawdown
  double AvgMaxDD = 0;
  double AvgMinDD = 0;  // mean of the per-path minimum drawdowns
  double AvgDD = 0;     // mean of the per-path average drawdowns
  double MaxDDPct = 0;
  double MinDDPct = 0;
  double AvgDDPct = 0;
  double DD95 = 0;  // 95th percentile of the per-path maximum drawdowns
  double DD99 = 0;  // 99th percentile of the per-path maximum drawdowns
  std::int32_t MaxConsecWin = 0;
  double AvgConsecWin = 0;
  std::int32_t MaxConsecLoss = 0;
  double AvgConsecLoss = 0;
  double ProbRuin = 0;
  double Robustness = 0;
  std::int32_t SimCount = 0;
  std::int32_t WinSims = 0;
  std::int32_t LossSims = 0;
  double ProbProfit = 0;
  double ProbLoss = 0;
};

}  // namespace orvel
