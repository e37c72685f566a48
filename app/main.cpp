// orvel-mc: the Monte Carlo simulator's window.

#include "app/Application.h"
#include "app/Program.h"
#include "app/Prompts.h"
#include "app/Unit1.h"
#include "engine/Memory.h"

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();
  TApplication application(argc, argv);
  TApplication::setApplicationName(QStringLiteral("orvel-mc"));
  TApplication::setApplicationVersion(AppVersion);

  TQtPrompts prompts;
  TProgramWindows windows(prompts);
  windows.Form1().show();
  // Runs until Form1, the main window, is closed.
  return TApplication::exec();
}
