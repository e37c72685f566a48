#pragma once
// The progress bar of a long command-line run, on standard error.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

#include "engine/common/RunControl.h"

namespace orvel::cli {

// Whether standard error is a terminal: the bar is for a person watching,
// never for a file or a pipe that a script reads.
bool StandardErrorIsTerminal();

// Whether standard output is a terminal: data printed there is shown to a
// person, its control characters written out rather than obeyed.
bool StandardOutputIsTerminal();

// One drawing of the bar: "Simulating [#####...............]  25%  250,000 of
// 1,000,000 paths", 20 marks wide, the count grouped by commas; the step
// after the paths names itself in place of "Simulating" ("Evidence [...").
std::string ProgressLine(std::int64_t done, std::int64_t total, TRunPhase phase = TRunPhase::Paths);

// Watches `control` from a thread of its own and, once the run has taken
// `delay` (about a second: a quicker run shows nothing), redraws the bar on
// `out` every `period`, over itself. Stopping erases it, so what the run
// prints next starts on a clean line.
class TProgressBar {
 public:
  TProgressBar(const TRunControl& control, std::int64_t total, std::ostream& out,
               std::chrono::milliseconds delay = std::chrono::milliseconds(1000),
               std::chrono::milliseconds period = std::chrono::milliseconds(200));
  ~TProgressBar();
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  // Stops watching and erases the bar; the destructor does it too.
  void Stop();

 private:
  void Watch(std::chrono::milliseconds delay, std::chrono::milliseconds period);

  const TRunControl& control_;
  const std::int64_t total_;
  std::ostream& out_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::size_t drawnWidth_ = 0;  // characters of the bar on screen, 0 when none
  std::thread watcher_;
};

}  // namespace orvel::cli
