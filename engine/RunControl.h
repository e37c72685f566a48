#pragma once
// Watching and stopping a run from another thread. The run counts the paths
// it has finished; after Cancel it stops between two groups of paths (a few
// hundred thousand points at most) and throws TRunCancelled, so the caller
// keeps whatever it held before the run.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace orvel {

class TRunControl {
 public:
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool CancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }

  // Paths drawn and evaluated so far.
  std::int64_t PathsDone() const { return done_.load(std::memory_order_relaxed); }
  void AddPathsDone(std::int64_t count) { done_.fetch_add(count, std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<std::int64_t> done_{0};
};

// What a run throws when it stops at a TRunControl's request.
class TRunCancelled : public std::runtime_error {
 public:
  TRunCancelled() : std::runtime_error("The run was cancelled.") {}
};

}  // namespace orvel
