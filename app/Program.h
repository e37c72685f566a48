#pragma once
// The program's three windows, created in this order: the main window Form1,
// the debug console MyConsoleForm (whose creation sends the standard output
// into it) and the about window AboutForm. Only Form1 is shown, by the
// caller. At the end the console goes first, putting the standard output
// back, then Form1 with the about window, which belongs to it.

#include <memory>

#include "engine/common/Random.h"

class TForm1;
class TMyConsoleForm;
class TPrompts;

class TProgramWindows final {
 public:
  // `prompts` must outlive the windows.
  explicit TProgramWindows(TPrompts& prompts,
                           orvel::TRandom::SeedSource seeds = &orvel::TRandom::TickCount);
  ~TProgramWindows();
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  TForm1& Form1() const { return *form1_; }
  TMyConsoleForm& Console() const { return *console_; }

 private:
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TMyConsoleForm> console_;
};
