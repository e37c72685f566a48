// orvel-mc: the Monte Carlo simulator's window.

#include "app/Application.h"
#include "app/Prompts.h"
#include "app/Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  TApplication::setApplicationName(QStringLiteral("orvel-mc"));
  TApplication::setApplicationVersion(AppVersion);
  // Closing the main window ends the program, even while the console or
  // the about window is open.
  TApplication::setQuitOnLastWindowClosed(false);

  TQtPrompts prompts;
  // The main window is created first; the others follow it.
  TForm1 form1(prompts);
  QObject::connect(&form1, &QObject::destroyed, &application, &QCoreApplication::quit);

  // ---- The console window and the about window, created after Form1 and
  // hidden: the console's creation redirects the standard output into it.
  // (TMyConsoleForm from app/MyConsole.h, then TAboutForm from app/AboutUnit.h.)

  form1.show();
  return TApplication::exec();
}
