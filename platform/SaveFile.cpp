#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "import/Import.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>
#define ORVEL_POSIX_FILES 1
#endif

namespace orvel {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
  throw TFileError("Cannot write \"" + path + "\": " + reason);
}

// Whether an existing `path` is the file the standard output goes to.
bool IsStandardOutputFile(const std::string& path) {
#if defined(ORVEL_POSIX_FILES)
  struct stat target {};
  struct stat standardOutput {};
  return ::stat(path.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
         target.st_dev == standardOutput.st_dev && target.st_ino == standardOutput.st_ino;
#else
  (void)path;
  return false;
#endif
}

void WriteToStandardOutput(const std::string& path,
                           const std::function<void(const TTextSink&)>& produce) {
  std::fflush(stdout);
  produce([&](std::string_view piece) {
    if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size())
      FailWrite(path, "the standard output cannot be written.");
  });
  if (std::fflush(stdout) != 0) FailWrite(path, "the standard output cannot be written.");
}

void WriteInPlace(const std::string& path, const std::function<void(const TTextSink&)>& produce) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    FailWrite(path, file.errorString().toStdString());
  produce([&](std::string_view piece) {
    const auto size = static_cast<qint64>(piece.size());
    if (size > 0 && file.write(piece.data(), size) != size)
      FailWrite(path, file.errorString().toStdString());
  });
  file.close();
  if (file.error() != QFileDevice::NoError) FailWrite(path, file.errorString().toStdString());
}

void ReplaceAtomically(const std::string& path,
                       const std::function<void(const TTextSink&)>& produce) {
  // QSaveFile writes beside the target and renames on commit; if anything
  // fails before that, its destructor removes the temporary file and the old
  // file stays as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) FailWrite(path, file.errorString().toStdString());
  produce([&](std::string_view piece) {
    const auto size = static_cast<qint64>(piece.size());
    if (size > 0 && file.write(piece.data(), size) != size)
      FailWrite(path, file.errorString().toStdString());
  });
  if (!file.commit()) FailWrite(path, file.errorString().toStdString());
}

}  // namespace

TOutputKind OutputKindOf(const std::string& path) {
  if (path == "-") return TOutputKind::StandardOutput;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);  // follows links
  if (error || !fs::exists(status)) return TOutputKind::File;
  if (IsStandardOutputFile(path)) return TOutputKind::StandardOutput;
  switch (status.type()) {
    case fs::file_type::regular:
      return TOutputKind::File;
    case fs::file_type::directory:
      return TOutputKind::Folder;
    case fs::file_type::character:
    case fs::file_type::block:
    case fs::file_type::fifo:
      return TOutputKind::Device;
    default:
      return TOutputKind::Other;
  }
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const bool aOut = OutputKindOf(a) == TOutputKind::StandardOutput;
  const bool bOut = OutputKindOf(b) == TOutputKind::StandardOutput;
  if (aOut || bOut) return aOut && bOut;
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
  }
  const fs::path absoluteA = fs::weakly_canonical(fs::absolute(a, error), error);
  const fs::path absoluteB = fs::weakly_canonical(fs::absolute(b, error), error);
  return absoluteA == absoluteB;
}

void SaveFileAtomically(const std::string& path,
                        const std::function<void(const TTextSink&)>& produce) {
  switch (OutputKindOf(path)) {
    case TOutputKind::File:
      return ReplaceAtomically(path, produce);
    case TOutputKind::StandardOutput:
      return WriteToStandardOutput(path, produce);
    case TOutputKind::Device:
      return WriteInPlace(path, produce);
    case TOutputKind::Folder:
      FailWrite(path, "it is a folder.");
    case TOutputKind::Other:
      FailWrite(path, "it is neither a file, a device nor a FIFO.");
  }
}

void SaveFileAtomically(const std::string& path, std::string_view text) {
  SaveFileAtomically(path, [text](const TTextSink& write) { write(text); });
}

}  // namespace orvel
