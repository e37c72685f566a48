#pragma once
// Watching and stopping a run from another thread. The run counts the paths
// it has finished and tells which step it is in; after Cancel it stops
// between two groups of paths (a few hundred thousand points at most), or
// within a step after them at its next check (a stretch of points, a sort,
// a resample), and throws TRunCancelled, so the caller keeps whatever it
// held before the run.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace orvel {

// What a run is doing, for a watcher to show: drawing paths (counted in
// PathsDone), or one of the steps after them, which count no path but
// stop at a Cancel all the same.
enum class TRunPhase : std::uint8_t {
  Paths,          // drawing and evaluating paths
  Bands,          // the balance bands, from paths drawn again
  RiskFigures,    // the bands, the aggregate and the risk figures
  SizingAnswers,  // the required capital
  Evidence,       // the bootstrap and the sign flips of the list
  Portfolio,      // a portfolio's correlations and contributions
  TimeFigures,    // the annual returns and days under water of the paths
};

// The step in a few words, for a progress display: "Simulating", "Evidence".
constexpr const char* RunPhaseName(TRunPhase phase) {
  switch (phase) {
    case TRunPhase::Paths:
      return "Simulating";
    case TRunPhase::Bands:
      return "Balance bands";
    case TRunPhase::RiskFigures:
      return "Risk figures";
    case TRunPhase::SizingAnswers:
      return "Required capital";
    case TRunPhase::Evidence:
      return "Evidence";
    case TRunPhase::Portfolio:
      return "Portfolio figures";
    case TRunPhase::TimeFigures:
      return "Time figures";
  }
  return "Simulating";
}

class TRunControl {
 public:
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool CancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }
  // Throws TRunCancelled after a Cancel.
  void ThrowIfCancelled() const;

  // Paths drawn and evaluated so far.
  std::int64_t PathsDone() const { return done_.load(std::memory_order_relaxed); }
  void AddPathsDone(std::int64_t count) { done_.fetch_add(count, std::memory_order_relaxed); }

  TRunPhase Phase() const { return phase_.load(std::memory_order_relaxed); }
  void SetPhase(TRunPhase phase) { phase_.store(phase, std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<std::int64_t> done_{0};
  std::atomic<TRunPhase> phase_{TRunPhase::Paths};
};

// What a run throws when it stops at a TRunControl's request.
class TRunCancelled : public std::runtime_error {
 public:
  TRunCancelled() : std::runtime_error("The run was cancelled.") {}
};

inline void TRunControl::ThrowIfCancelled() const {
  if (CancelRequested()) throw TRunCancelled();
}

// The step a run of `control` (none: not watched) enters, and a Cancel
// asked before it: the step is not begun.
inline void EnterPhase(TRunControl* control, TRunPhase phase) {
  if (control == nullptr) return;
  control->SetPhase(phase);
  control->ThrowIfCancelled();
}

// Throws TRunCancelled when `control` (none: never) was cancelled.
inline void ThrowIfCancelled(const TRunControl* control) {
  if (control != nullptr) control->ThrowIfCancelled();
}

}  // namespace orvel
