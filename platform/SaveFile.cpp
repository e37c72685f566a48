#include "platform/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "import/Import.h"

// All-or-nothing writes through the POSIX calls (open, fsync, rename), so
// that both programs share them and the command line needs no Qt.
#if !defined(__unix__) && !defined(__APPLE__)
#error "platform/SaveFile.cpp writes files through POSIX calls; this system has none"
#endif

namespace orvel {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
  throw TFileError("Cannot write \"" + path + "\": " + reason);
}

// Whether an existing `path` is the file the standard output goes to.
bool IsStandardOutputFile(const std::string& path) {
  struct stat target {};
  struct stat standardOutput {};
  return ::stat(path.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
         target.st_dev == standardOutput.st_dev && target.st_ino == standardOutput.st_ino;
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

// An open file descriptor, closed when it goes out of scope unless closed
// before (the close of a written file is checked: it may report a failed
// write).
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // The error number of a failed close; 0 when it closed.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::string SystemReason(int error) { return std::strerror(error); }

// Writes all of `piece`. A write may take only part of it (a disk that
// fills takes what still fits); the next one then fails with the system's
// reason ("No space left on device"), which the message gives.
void WriteWhole(int fd, const std::string& path, std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t written = ::write(fd, piece.data(), piece.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) FailWrite(path, SystemReason(errno));
    if (written == 0) FailWrite(path, SystemReason(EIO));
    piece.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteInPlace(const std::string& path, const std::function<void(const TTextSink&)>& produce) {
  TDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) FailWrite(path, SystemReason(errno));
  produce([&](std::string_view piece) { WriteWhole(file.Get(), path, piece); });
  if (const int error = file.Close(); error != 0) FailWrite(path, SystemReason(error));
}

// A temporary file beside `target`, created with O_EXCL under a name no
// other file has ("target.XXXXXX", as mkstemp names them). Created with mode
// 0666 so that the user's umask applies as to any new file, where mkstemp
// would make it 0600. Returns the descriptor and sets `name`; -1 with errno
// set when it cannot be created.
int CreateTemporaryBeside(const fs::path& target, std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}() ^
                                      static_cast<std::uint64_t>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".";
    std::uint64_t bits = random();
    for (int i = 0; i < 6; ++i, bits >>= 6) suffix += kLetters[bits % (sizeof kLetters - 1)];
    name = target.string() + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the folder's entry for a renamed file durable. A file system that
// cannot sync a folder (EINVAL) keeps the rename anyway.
void SyncFolder(const fs::path& folder, const std::string& path) {
  TDescriptor directory(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0) return;  // renamed already; nothing left to undo
  if (::fsync(directory.Get()) != 0 && errno != EINVAL && errno != EROFS)
    FailWrite(path, SystemReason(errno));
}

// Writes to a temporary file beside the target, syncs it to the disk and
// renames it over the target, then syncs the folder: a reader sees the old
// file or the whole new one, never a part, even after a power cut. Until the
// rename, any failure (a write, the disk filling, `produce` throwing)
// removes the temporary file and leaves the old one as it was.
//
// A symbolic link is followed: its target is replaced and the link stays. A
// file that existed keeps its permission bits (a report made private stays
// private); a new one gets 0666 less the umask, as any new file.
void ReplaceAtomically(const std::string& path,
                       const std::function<void(const TTextSink&)>& produce) {
  fs::path target(path);
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists) {
    std::error_code error;
    if (const fs::path resolved = fs::canonical(target, error); !error) target = resolved;
  }
  std::string temporary;
  TDescriptor file(CreateTemporaryBeside(target, temporary));
  if (file.Get() < 0) FailWrite(path, SystemReason(errno));
  struct TRemoveUnlessKept {
    const std::string& Name;
    bool Kept = false;
    ~TRemoveUnlessKept() {
      if (!Kept) ::unlink(Name.c_str());
    }
  } cleanup{temporary};

  if (exists && ::fchmod(file.Get(), existing.st_mode & 07777) != 0)
    FailWrite(path, SystemReason(errno));
  produce([&](std::string_view piece) { WriteWhole(file.Get(), path, piece); });
  if (::fsync(file.Get()) != 0) FailWrite(path, SystemReason(errno));
  if (const int error = file.Close(); error != 0) FailWrite(path, SystemReason(error));
  if (::rename(temporary.c_str(), target.c_str()) != 0) FailWrite(path, SystemReason(errno));
  cleanup.Kept = true;
  SyncFolder(target.parent_path(), path);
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
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + quoted + " cannot be written: " + std::strerror(errno) + ".";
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
