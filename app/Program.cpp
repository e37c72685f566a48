#include "app/Program.h"

#include <QUrl>

#include "app/AboutUnit.h"
#include "app/MyConsole.h"
#include "app/Prompts.h"
#include "app/Unit1.h"

TProgramWindows::TProgramWindows(TPrompts& prompts, orvel::TRandom::SeedSource seeds)
    : form1_(std::make_unique<TForm1>(prompts, std::move(seeds))),
      console_(std::make_unique<TMyConsoleForm>()) {
  MyConsoleForm = console_.get();
  // Closing Form1 ends the program even while the console is open.
  console_->setAttribute(Qt::WA_QuitOnClose, false);
  AboutForm = new TAboutForm(form1_.get(), [&prompts](const QUrl& url) { prompts.OpenUrl(url); });
}

TProgramWindows::~TProgramWindows() {
  console_.reset();
  form1_.reset();
}
