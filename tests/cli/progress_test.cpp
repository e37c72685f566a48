// The command line's progress bar: what one drawing says, and that the bar
// appears only after its delay and leaves a clean line behind.

#include "cli/Progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace {

using orvel::cli::ProgressLine;
using orvel::cli::TProgressBar;

TEST(ProgressLine, ShowsTheShareDoneAsMarksAPercentAndGroupedCounts) {
  struct TCase {
    std::int64_t done, total;
    const char* line;
  } cases[] = {
      {0, 1000, "Simulating [....................]   0%  0 of 1,000 paths"},
      {250000, 1000000, "Simulating [#####...............]  25%  250,000 of 1,000,000 paths"},
      {999, 1000, "Simulating [###################.]  99%  999 of 1,000 paths"},
      {10000000, 10000000,
       "Simulating [####################] 100%  10,000,000 of 10,000,000 paths"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ProgressLine(c.done, c.total), c.line);
  // The steps after the paths draw none: the bar stands still and says which runs.
  EXPECT_EQ(ProgressLine(1000, 1000, orvel::TRunPhase::Evidence),
            "Evidence [####################] 100%  1,000 of 1,000 paths");
}

TEST(TProgressBar, DrawsOverItselfAfterItsDelayAndErasesItselfWhenStopped) {
  orvel::TRunControl control;
  std::ostringstream out;
  {
    TProgressBar bar(control, 200, out, std::chrono::milliseconds(0), std::chrono::milliseconds(5));
    control.AddPathsDone(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string text = out.str();
  const std::string drawn = "\rSimulating [##########..........]  50%  100 of 200 paths";
  EXPECT_NE(text.find(drawn), std::string::npos) << text;
  std::string erased(drawn.size() + 1, ' ');
  erased.front() = erased.back() = '\r';
  ASSERT_GE(text.size(), erased.size());
  EXPECT_EQ(text.substr(text.size() - erased.size()), erased) << "the bar stays on screen";
}

TEST(TProgressBar, AQuickRunShowsNothing) {
  orvel::TRunControl control;
  std::ostringstream out;
  { TProgressBar bar(control, 200, out); }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
