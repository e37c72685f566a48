#pragma once
// The results of one balance path taken one point at a time, so a path can
// be evaluated while it is being drawn, each point used the moment it is
// made. The run feeds it the points as it draws them; the tests feed it
// stored rows. Both go through these very lines, so the two routes give the
// same record to the last bit.
//
// A step's drawdown is the highest balance of points 0 .. j minus b[j]; a
// step rises when b[j] > b[j-1] and falls when b[j] < b[j-1].
//
// Time under water, MaxDDDuration, is the longest run of consecutive steps
// whose drawdown is above zero; a run still open at the end counts. The
// deepest fall, DeepestFallPct, is the largest of dd[j] * 100 / peak[j] over
// the steps (peak[j] the highest balance up to step j), 0 while no peak is
// above zero; MaxDDPct instead divides the largest drawdown by the path's
// final peak. For 100, 110, 105, 120, 90 the runs under water are one step
// each (105, then 90), so MaxDDDuration is 1, and the deepest fall is
// 30 / 120 = 25 %; for 100, 50, 60, 200, 150 it is 2 steps (50, 60) and
// 50 / 100 = 50 %.
//
// The recovery from the deepest fall, DeepestFallRecovery, is the number of
// steps from the lowest point of that fall (the step that last made it
// deeper) to the first later point back at the peak it fell from: 2 for
// 100, 50, 60, 200 (50 to 200), -1 when the path ends before it is back,
// 0 when it never fell.
//
// kRules applies a ruin level other than zero, ruin by drawdown and a goal
// (TPathRules); without them the evaluator does only what the first rules
// need. Inline: a run adds every point of every path.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/common/SimTypes.h"
#include "engine/paths/PathRules.h"

namespace orvel {

// The running values of a path that the record is made from, for a path
// evaluated elsewhere with the same operations: the lane route
// (engine/paths/PathLanes.h) keeps them for several paths at once in vectors and
// hands each path's values to an evaluator, whose Result() then makes the
// record exactly as for a path added here.
struct TPathTally {
  double Previous = 0, Highest = 0, Lowest = 0;
  double MaxDD = 0, MinDD = 0, DDSum = 0, FallDD = 0, FallPeak = 1, DropNeed = 0;
  std::int64_t Recovery = 0, MaxUnder = 0, MaxWin = 0, MaxLoss = 0, WinSteps = 0, LossSteps = 0;
  std::int64_t Steps = 0;
  bool Falling = false, Ruined = false, ReachedGoal = false;
};

template <bool kRules>
class TPathEvaluatorOf {
 public:
  // Starts a path at point 0.
  explicit TPathEvaluatorOf(double start, const TPathRules& rules = {})
      : start_(start), previous_(start), highest_(start), lowest_(start), ruins_(rules) {
    if constexpr (kRules) {
      hasGoal_ = rules.Goal.has_value();
      if (ruins_.ByDrawdown) {
        dropFactor_ = 100 / ruins_.DrawdownPct;
        dropNeed_ = -start;
      }
      goal_ = hasGoal_ ? *rules.Goal : 0.0;
      ruined_ = ruins_(start, start);
    } else {
      ruined_ = start < 0;  // a balance of exactly 0 is not ruin
    }
    reachedGoal_ = hasGoal_ && !ruined_ && start >= goal_;
  }

  // The next point, b[j] for j = 1, 2, ...
  void Add(double v) {
    // The running highest balance is both the peak that drawdowns are
    // measured from and, at the end, the path's MaxBalance. The direction
    // of a step is as good as random, so the loop selects instead of
    // branching; the sum of drawdowns is still taken step by step.
    highest_ = v > highest_ ? v : highest_;
    lowest_ = v < lowest_ ? v : lowest_;

    const double dd = highest_ - v;
    // The smallest strictly positive drawdown: a step at its peak offers
    // none.
    const double positive = dd > 0 ? dd : std::numeric_limits<double>::infinity();
    minDD_ = positive < minDD_ ? positive : minDD_;
    maxDD_ = dd > maxDD_ ? dd : maxDD_;
    ddSum_ += dd;

    // The deepest fall is the largest dd / peak, kept as the pair (dd, peak)
    // and compared by cross-multiplying: no division per step.
    const bool deeper = highest_ > 0 && dd * fallPeak_ > fallDD_ * highest_;
    fallDD_ = deeper ? dd : fallDD_;
    fallPeak_ = deeper ? highest_ : fallPeak_;

    // Until the path is back at the deepest fall's peak, the running peak
    // is that peak, so being back is a drawdown of 0. A deeper fall (which
    // has a drawdown above 0) starts the count again from its step. Both
    // happen a few times a path at most, so here branches cost less than
    // selects.
    if (deeper) [[unlikely]] {
      fallStep_ = steps_ + 1;
      falling_ = true;
    } else if (falling_ && dd <= 0) [[unlikely]] {
      recovery_ = steps_ + 1 - fallStep_;
      falling_ = false;
    }

    // Steps in a row under water (drawdown above zero), with a mask.
    under_ = (under_ + 1) & -static_cast<std::int64_t>(dd > 0);
    maxUnder_ = std::max(maxUnder_, under_);

    if constexpr (kRules) {
      // The start at or below which this step would ruin the path by the
      // drawdown rule: (peak - b) * 100 >= P * peak with every balance moved
      // by the same amount.
      if (ruins_.ByDrawdown) dropNeed_ = std::max(dropNeed_, dd * dropFactor_ - highest_);
      ruined_ |= ruins_(v, highest_);
      reachedGoal_ |= hasGoal_ && !ruined_ && v >= goal_;
    } else {
      ruined_ |= v < 0;  // a balance of exactly 0 is not ruin
    }

    // Rising and falling runs; an equal step neither breaks nor extends
    // one, and a rise ends the falling run as a fall ends the rising one.
    // The direction of a step is as good as random too, so the counts are
    // kept with masks (all ones or all zeros) instead of branches. The
    // longest run is the longest any run has been so far; the "steps" are
    // all rising and all falling steps.
    const std::int64_t rise = -static_cast<std::int64_t>(previous_ < v);
    const std::int64_t fall = -static_cast<std::int64_t>(previous_ > v);
    win_ = (win_ - rise) & ~fall;
    loss_ = (loss_ - fall) & ~rise;
    maxWin_ = std::max(maxWin_, win_);
    maxLoss_ = std::max(maxLoss_, loss_);
    winSteps_ -= rise;
    lossSteps_ -= fall;

    previous_ = v;
    ++steps_;
  }

  // The record of the points added so far.
  TMC_Summary Result() const;

  // Takes the running values of the same path (same start and rules)
  // evaluated elsewhere, as if its points had been added here.
  void SetTally(const TPathTally& t) {
    previous_ = t.Previous;
    highest_ = t.Highest;
    lowest_ = t.Lowest;
    maxDD_ = t.MaxDD;
    minDD_ = t.MinDD;
    ddSum_ = t.DDSum;
    fallDD_ = t.FallDD;
    fallPeak_ = t.FallPeak;
    dropNeed_ = t.DropNeed;
    recovery_ = t.Recovery;
    maxUnder_ = t.MaxUnder;
    maxWin_ = t.MaxWin;
    maxLoss_ = t.MaxLoss;
    winSteps_ = t.WinSteps;
    lossSteps_ = t.LossSteps;
    steps_ = t.Steps;
    falling_ = t.Falling;
    ruined_ = t.Ruined;
    reachedGoal_ = t.ReachedGoal;
  }

  // The values the lanes start from: those of this evaluator (point 0).
  TPathTally Tally() const {
    return {previous_,  highest_,  lowest_,   maxDD_,    minDD_,      ddSum_,   fallDD_,
            fallPeak_,  dropNeed_, recovery_, maxUnder_, maxWin_,     maxLoss_, winSteps_,
            lossSteps_, steps_,    falling_,  ruined_,   reachedGoal_};
  }

  // What the lanes need of the rules, as the constructor worked them out.
  double DropFactor() const { return dropFactor_; }

 private:
  double start_;
  double previous_;
  double highest_;
  double lowest_;
  bool ruined_ = false;
  bool reachedGoal_ = false;
  TRuinTest ruins_;
  bool hasGoal_ = false;
  double goal_ = 0;
  double maxDD_ = 0;
  double minDD_ = std::numeric_limits<double>::infinity();  // none yet
  double ddSum_ = 0;
  double fallDD_ = 0;
  double fallPeak_ = 1;
  double dropFactor_ = 0;
  double dropNeed_ = -std::numeric_limits<double>::infinity();
  std::int64_t fallStep_ = 0, recovery_ = 0;
  bool falling_ = false;  // below the deepest fall's peak since its lowest point
  std::int64_t under_ = 0, maxUnder_ = 0;
  std::int64_t win_ = 0, loss_ = 0, maxWin_ = 0, maxLoss_ = 0, winSteps_ = 0, lossSteps_ = 0;
  std::int64_t steps_ = 0;
};

using TPathEvaluator = TPathEvaluatorOf<false>;

template <bool kRules>
TMC_Summary TPathEvaluatorOf<kRules>::Result() const {
  TMC_Summary s;
  s.EndBalance = previous_;
  s.StartBalance = start_;

  // No step below its peak: no minimum drawdown.
  const double minDD = minDD_ == std::numeric_limits<double>::infinity() ? 0 : minDD_;

  s.MaxBalance = highest_;
  s.MinBalance = lowest_;
  if (s.StartBalance != 0) {
    s.MaxBalancePct = (s.MaxBalance - s.StartBalance) * 100 / s.StartBalance;
    s.MinBalancePct = (s.MinBalance - s.StartBalance) * 100 / s.StartBalance;
  }

  s.MaxDD = maxDD_;
  s.MinDD = minDD;
  // Mean over every step; steps at a new high count as a drawdown of 0.
  s.AvgDD = steps_ > 0 ? ddSum_ / static_cast<double>(steps_) : 0;
  // Drawdown percentages are relative to the path's highest balance, not to
  // the peak that preceded each drop.
  if (highest_ != 0) {
    s.MaxDDPct = s.MaxDD * 100 / highest_;
    s.MinDDPct = s.MinDD * 100 / highest_;
    s.AvgDDPct = s.AvgDD * 100 / highest_;
  }

  // The "average" streaks are the numbers of rising and falling steps divided
  // by the longest run, as integer quotients.
  s.MaxConsecWin = static_cast<std::int32_t>(maxWin_);
  s.MaxConsecLoss = static_cast<std::int32_t>(maxLoss_);
  s.AvgConsecWin = maxWin_ > 0 ? static_cast<std::int32_t>(winSteps_ / maxWin_) : 0;
  s.AvgConsecLoss = maxLoss_ > 0 ? static_cast<std::int32_t>(lossSteps_ / maxLoss_) : 0;

  s.NoRuin = !ruined_;
  s.MaxDDDuration = static_cast<std::int32_t>(maxUnder_);
  s.DeepestFallPct = fallDD_ * 100 / fallPeak_;
  s.DeepestFallRecovery = falling_ ? -1 : static_cast<std::int32_t>(recovery_);
  s.DrawdownRuinStart = dropNeed_ + start_;
  s.ReachedGoal = reachedGoal_;
  return s;
}

}  // namespace orvel
