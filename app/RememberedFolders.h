#pragma once
// The one thing the window keeps between runs: the folder where a file was
// last opened and the one where a file was last saved, so that the open and
// save dialogs start there. Every control still starts as designed.

#include <QString>

// The folder the open dialog starts in: that of the last file uploaded (by
// the dialog, a drop or the command line); empty before the first one.
QString LastOpenFolder();
// The folder the save dialogs start in: that of the last report or chart
// image saved; empty before the first one.
QString LastSaveFolder();

void RememberOpenedFile(const QString& path);
void RememberSavedFile(const QString& path);

// Where the folders are kept. Empty, the default: the user's settings of
// the organisation "Orvel" and the application "orvel-mc", in the system's
// own store (a file under ~/.config on Linux, the registry on Windows).
// Otherwise an INI file of that name, which tests use so that nothing one
// test remembers reaches another or the user's own settings.
void SetSettingsFile(const QString& iniPath);
