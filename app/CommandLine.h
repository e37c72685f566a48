#pragma once
// The window's command line:
//
//   orvel-mc [FILE]         starts the window and uploads FILE once it shows
//   orvel-mc --version      prints "orvel-mc 1.0.0.1"
//   orvel-mc --help         prints the usage
//
// The version and the help are answered before the window system is
// reached, so they work in a terminal without a display.

#include <QString>
#include <QStringList>

struct TStartArguments {
  bool ShowVersion = false;
  bool ShowHelp = false;
  QString File;   // the file to upload at start; empty for none
  QString Error;  // what was wrong with the arguments, in words; empty when nothing
};

// Reads the arguments after the program's name (arguments[0]). A second
// file or an unknown option is an error; "--" ends the options.
TStartArguments ReadStartArguments(const QStringList& arguments);

// "orvel-mc 1.0.0.1" and a line feed.
QString VersionText();
// The usage above, ending in a line feed.
QString UsageText();
