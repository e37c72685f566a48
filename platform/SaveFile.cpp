#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Writes all of `piece`. A write may take only part of it (a disk that
// fills takes what still fits); the next one then fails with the system's
// reason ("No space left on device"), which the message gives.
void WriteWhole(QFileDevice& file, const std::string& path, std::string_view piece) {
  while (!piece.empty()) {
    const qint64 written = file.write(piece.data(), static_cast<qint64>(piece.size()));
    if (written <= 0) FailWrite(path, file.errorString().toStdString());
    piece.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteInPlace(const std::string& path, const std::function<void(const TTextSink&)>& produce) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    FailWrite(path, file.errorString().toStdString());
  produce([&](std::string_view piece) { WriteWhole(file, path, piece); });
  file.close();
  if (file.error() != QFileDevice::NoError) FailWrite(path, file.errorString().toStdString());
}

void ReplaceAtomically(const std::string& path,
                       const std::function<void(const TTextSink&)>& produce) {
  // QSaveFile writes beside the target and renames on commit; if anything
  // fails before that, its destructor removes the temporary file and the old
  // file stays as it was.
  // Unbuffered: the pieces are large already, and a write that fails says
  // why at once.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    FailWrite(path, file.errorString().toStdString());
  produce([&](std::string_view piece) { WriteWhole(file, path, piece); });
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

std::string CannotWriteReason(const std::string& path) {
  switch (OutputKindOf(path)) {
    case TOutputKind::Folder:
      return "it is a folder.";
    case TOutputKind::Other:
      return "it is neither a file, a device nor a FIFO.";
    case TOutputKind::File:
      break;
    default:
      return {};
  }
  // A regular file is written beside itself and renamed into place, so its
  // folder must exist and take new files.
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(path), error).parent_path();
  if (error || folder.empty()) return {};
  const std::string quoted = '"' + folder.string() + '"';
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) return "there is no folder " + quoted + ".";
  if (!fs::is_directory(status)) return quoted + " is not a folder.";
#if defined(ORVEL_POSIX_FILES)
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + quoted + " cannot be written: " + std::strerror(errno) + ".";
#endif
  return {};
}

std::string WritesOverInputMessage(const std::string& path) {
  return '"' + path + "\" is the trade list being read; choose another file.";
}

void SaveFileAtomically(const std::string& path,
                        const std::function<void(const TTextSink&)>& produce) {
  if (const std::string reason = CannotWriteReason(path); !reason.empty()) FailWrite(path, reason);
  switch (OutputKindOf(path)) {
    case TOutputKind::File:
      return ReplaceAtomically(path, produce);
    case TOutputKind::StandardOutput:
      return WriteToStandardOutput(path, produce);
    case TOutputKind::Device:
      return WriteInPlace(path, produce);
    case TOutputKind::Folder:
    case TOutputKind::Other:
      break;
  }
}

void SaveFileAtomically(const std::string& path, std::string_view text) {
  SaveFileAtomically(path, [text](const TTextSink& write) { write(text); });
}

}  // namespace orvel
