#include "app/CommandLine.h"

#include "app/Unit1.h"

TStartArguments ReadStartArguments(const QStringList& arguments) {
  TStartArguments read;
  bool options = true;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (options && argument == QLatin1String("--")) {
      options = false;
    } else if (options &&
               (argument == QLatin1String("--version") || argument == QLatin1String("-v"))) {
      read.ShowVersion = true;
    } else if (options &&
               (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
      read.ShowHelp = true;
    } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
      if (read.Error.isEmpty()) read.Error = QStringLiteral("Unknown option \"%1\".").arg(argument);
    } else if (read.File.isEmpty()) {
      read.File = argument;
    } else if (read.Error.isEmpty()) {
      read.Error = QStringLiteral("Only one file can be opened at start; got \"%1\" and \"%2\".")
                       .arg(read.File, argument);
    }
  }
  return read;
}

QString VersionText() { return QStringLiteral("orvel-mc %1\n").arg(AppVersion); }

QString UsageText() {
  return QStringLiteral(
      "Usage: orvel-mc [FILE]\n"
      "Orvel MonteCarlo Simulator: stress-tests a trading strategy by Monte Carlo simulation\n"
      "of its closed-trade results.\n"
      "\n"
      "  FILE           a .csv or .txt list, a MetaTrader 4 .htm/.html report, or a\n"
      "                 .json Freqtrade backtest result, uploaded once the window shows\n"
      "  -h, --help     print this help and exit\n"
      "  -v, --version  print the version and exit\n"
      "\n"
      "orvel-mc-cli runs the same simulation without the window.\n");
}
