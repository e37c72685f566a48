#include "platform/SaveFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "import/Import.h"

namespace orvel {

namespace {

[[noreturn]] void FailWrite(const std::string& path, const QString& reason) {
  throw TFileError("Cannot write \"" + path + "\": " + reason.toStdString());
}

}  // namespace

void SaveFileAtomically(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& produce) {
  // QSaveFile writes beside the target and renames on commit; if anything
  // fails before that, its destructor removes the temporary file and the old
  // file stays as it was.
  const QString name = QString::fromStdString(path);
  if (QFileInfo(name).isDir()) FailWrite(path, QStringLiteral("it is a folder"));
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) FailWrite(path, file.errorString());
  produce([&](std::string_view piece) {
    const auto size = static_cast<qint64>(piece.size());
    if (size > 0 && file.write(piece.data(), size) != size) FailWrite(path, file.errorString());
  });
  if (!file.commit()) FailWrite(path, file.errorString());
}

void SaveFileAtomically(const std::string& path, std::string_view text) {
  SaveFileAtomically(path, [text](const auto& write) { write(text); });
}

}  // namespace orvel
