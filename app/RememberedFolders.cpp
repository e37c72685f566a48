#include "app/RememberedFolders.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {

const QString kOpenKey = QStringLiteral("Folders/Open");
const QString kSaveKey = QStringLiteral("Folders/Save");

QString& SettingsFile() {
  static QString file;
  return file;
}

std::unique_ptr<QSettings> OpenSettings() {
  if (!SettingsFile().isEmpty())
    return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Orvel"), QStringLiteral("orvel-mc"));
}

// A folder that has gone since is not offered: the dialog would open
// somewhere unexpected instead.
QString ExistingFolder(const QString& key) {
  const QString folder = OpenSettings()->value(key).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolderOf(const QString& key, const QString& path) {
  if (path.isEmpty()) return;
  OpenSettings()->setValue(key, QFileInfo(path).absolutePath());
}

}  // namespace

QString LastOpenFolder() { return ExistingFolder(kOpenKey); }
QString LastSaveFolder() { return ExistingFolder(kSaveKey); }

void RememberOpenedFile(const QString& path) { RememberFolderOf(kOpenKey, path); }
void RememberSavedFile(const QString& path) { RememberFolderOf(kSaveKey, path); }

void SetSettingsFile(const QString& iniPath) { SettingsFile() = iniPath; }
