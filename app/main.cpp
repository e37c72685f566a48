// orvel-mc: the Monte Carlo simulator's window.

#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Prompts.h"
#include "app/Unit1.h"
#include "engine/paths/Memory.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  // The version and the help need no display. Qt's own options (-platform
  // and the like) are still among the arguments here; only these two are
  // looked at before the application object takes Qt's away.
  {
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const TStartArguments early = ReadStartArguments(raw);
    if (early.ShowHelp || early.ShowVersion) {
      Print(stdout, early.ShowHelp ? UsageText() : VersionText());
      return 0;
    }
  }

  orvel::KeepFreedMemoryForReuse();
  TApplication application(argc, argv);
  TApplication::setApplicationName(QStringLiteral("orvel-mc"));
  TApplication::setApplicationVersion(AppVersion);
  const TStartArguments start = ReadStartArguments(TApplication::arguments());
  if (!start.Error.isEmpty()) {
    Print(stderr, start.Error + QStringLiteral("\n") + UsageText());
    return 2;
  }

  TQtPrompts prompts;
  TProgramWindows windows(prompts);
  windows.Form1().show();
  if (!start.File.isEmpty()) {
    // Uploaded from the event loop, once the window is on screen, so its
    // messages have a window to stand over.
    TForm1& form = windows.Form1();
    const QString file = start.File;
    QTimer::singleShot(0, &form, [&form, file] {
      TApplication::Guard([&form, file] { form.OpenAtStart(file); });
    });
  }
  // Runs until Form1, the main window, is closed.
  return TApplication::exec();
}
