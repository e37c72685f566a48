#include "cli/SaveFile.h"

#include <QSaveFile>
#include <QString>

#include "import/Import.h"

namespace orvel::cli {

namespace {

[[noreturn]] void FailWrite(const std::string& path, const QSaveFile& file) {
  throw TFileError("Cannot write \"" + path + "\": " + file.errorString().toStdString());
}

}  // namespace

void SaveFileAtomically(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& produce) {
  // QSaveFile writes beside the target and renames on commit; if anything
  // fails before that, its destructor removes the temporary file and the old
  // file stays as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) FailWrite(path, file);
  produce([&](std::string_view piece) {
    const auto size = static_cast<qint64>(piece.size());
    if (size > 0 && file.write(piece.data(), size) != size) FailWrite(path, file);
  });
  if (!file.commit()) FailWrite(path, file);
}

}  // namespace orvel::cli
