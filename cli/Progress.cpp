#include "cli/Progress.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvel::cli {

namespace {

constexpr int kBarMarks = 20;

// 1234567 as "1,234,567".
std::string Grouped(std::int64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

bool StandardOutputIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(fileno(stdout)) != 0;
#endif
}

std::string ProgressLine(std::int64_t done, std::int64_t total, TRunPhase phase) {
  const double share =
      total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                : 0.0;
  const auto marks = static_cast<int>(share * kBarMarks);
  const auto percent = static_cast<int>(share * 100);
  std::string line = std::string(RunPhaseName(phase)) + " [";
  line.append(static_cast<std::size_t>(marks), '#');
  line.append(static_cast<std::size_t>(kBarMarks - marks), '.');
  line += "] ";
  if (percent < 100) line += ' ';
  if (percent < 10) line += ' ';
  line += std::to_string(percent) + "%  " + Grouped(done) + " of " + Grouped(total) + " paths";
  return line;
}

TProgressBar::TProgressBar(const TRunControl& control, std::int64_t total, std::ostream& out,
                           std::chrono::milliseconds delay, std::chrono::milliseconds period)
    : control_(control), total_(total), out_(out) {
  watcher_ = std::thread([this, delay, period] { Watch(delay, period); });
}

TProgressBar::~TProgressBar() { Stop(); }

void TProgressBar::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (drawnWidth_ > 0) {
    out_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
    drawnWidth_ = 0;
  }
}

void TProgressBar::Watch(std::chrono::milliseconds delay, std::chrono::milliseconds period) {
  std::unique_lock lock(mutex_);
  if (wake_.wait_for(lock, delay, [this] { return stopping_; })) return;
  do {
    const std::string line = ProgressLine(control_.PathsDone(), total_, control_.Phase());
    // Over the previous drawing; a shorter line blanks what is left of it.
    out_ << '\r' << line;
    if (line.size() < drawnWidth_) out_ << std::string(drawnWidth_ - line.size(), ' ');
    out_ << std::flush;
    drawnWidth_ = std::max(drawnWidth_, line.size());
  } while (!wake_.wait_for(lock, period, [this] { return stopping_; }));
}

}  // namespace orvel::cli
