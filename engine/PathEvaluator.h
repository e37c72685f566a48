#pragma once
// The results of one balance path taken one point at a time, so a path can
// be evaluated while it is being drawn, each point used the moment it is
// made. SummarizePath feeds it a stored row; the run feeds it the points as
// it draws them. Both go through these very lines, so the two routes give
// the same record to the last bit.
//
// Inline: a run adds every point of every path.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/SimTypes.h"

namespace orvel {

class TPathEvaluator {
 public:
  // Starts a path at point 0.
  explicit TPathEvaluator(double start)
      : start_(start), previous_(start), highest_(start), lowest_(start), ruined_(start < 0) {}

  // The next point, b[j] for j = 1, 2, ...
  void Add(double v) {
    // The running highest balance is both the peak that drawdowns are
    // measured from and, at the end, the path's MaxBalance. The direction
    // of a step is as good as random, so the loop selects instead of
    // branching; the sum of drawdowns is still taken step by step.
    highest_ = v > highest_ ? v : highest_;
    lowest_ = v < lowest_ ? v : lowest_;
    ruined_ |= v < 0;  // a balance of exactly 0 is not ruin

    const double dd = highest_ - v;
    // The smallest strictly positive drawdown: a step at its peak offers
    // none.
    const double positive = dd > 0 ? dd : std::numeric_limits<double>::infinity();
    minDD_ = positive < minDD_ ? positive : minDD_;
    maxDD_ = dd > maxDD_ ? dd : maxDD_;
    ddSum_ += dd;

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

 private:
  double start_;
  double previous_;
  double highest_;
  double lowest_;
  bool ruined_;
  double maxDD_ = 0;
  double minDD_ = std::numeric_limits<double>::infinity();  // none yet
  double ddSum_ = 0;
  std::int64_t win_ = 0, loss_ = 0, maxWin_ = 0, maxLoss_ = 0, winSteps_ = 0, lossSteps_ = 0;
  std::int64_t steps_ = 0;
};

}  // namespace orvel
