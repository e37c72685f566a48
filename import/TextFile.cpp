// Reading a file as text: byte-order mark detection, UTF-16 to UTF-8, lines.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "import/Import.h"
#include "text/ControlCharacters.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

// A path is quoted whole, but with its control characters escaped.
std::string ShowPath(std::string_view path) { return ShowOutsideText(path, std::string::npos); }

std::string SystemReason(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowFileError(const std::string& path, int error) {
  throw TFileError("Cannot read the file \"" + ShowPath(path) + "\": " + SystemReason(error) + ".");
}

// Only regular files are read: a device such as /dev/zero never ends, a FIFO
// or a socket blocks until someone writes to it. The message says what the
// path is instead, and where a link leads.
std::string NotARegularFileMessage(const std::string& path, std::string_view what) {
  std::string message = "Cannot read \"" + ShowPath(path) + "\": ";
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error)
      message += "it links to \"" + ShowPath(target.string()) + "\", which ";
    else
      message += "it ";
  } else {
    message += "it ";
  }
  message += "is " + std::string(what) + ", not a regular file.";
  return message;
}

[[noreturn]] void ThrowNotARegularFile(const std::string& path, std::string_view what) {
  throw TFileError(NotARegularFileMessage(path, what));
}

// What a path that is no regular file is, by its status (links followed).
std::string_view KindOfPath(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::character:
      return "a character device";
    case std::filesystem::file_type::block:
      return "a block device";
    case std::filesystem::file_type::fifo:
      return "a FIFO (named pipe)";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "not a file";
  }
}

#if defined(_WIN32)

std::string ReadAllBytes(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) ThrowFileError(path, error.value());
  if (std::filesystem::is_directory(status)) ThrowFileError(path, EISDIR);
  if (!std::filesystem::is_regular_file(status)) ThrowNotARegularFile(path, "a device");
  std::ifstream in(path, std::ios::binary);
  if (!in) ThrowFileError(path, errno != 0 ? errno : EACCES);
  std::string bytes;
  const auto size = std::filesystem::file_size(path, error);
  if (!error) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) ThrowFileError(path, EIO);
  return bytes;
}

#else

// Closes the descriptor however the reading ends.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : fd_(fd) {}
  ~TFileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

std::string_view KindOfFile(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string ReadAllBytes(const std::string& path) {
  // Opened without blocking, so that a FIFO with no writer is refused
  // rather than waited on; what the descriptor is decides, not the name.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFileError(path, errno);
  TFileHandle file(fd);

  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) ThrowFileError(path, errno);
  if (S_ISDIR(info.st_mode)) ThrowFileError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) ThrowNotARegularFile(path, KindOfFile(info.st_mode));

  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

#endif

constexpr char32_t kReplacement = kReplacementCharacter;

// `units` is the text after the byte-order mark.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
  auto unitAt = [&](std::size_t i) -> char16_t {
    auto hi = static_cast<unsigned char>(units[bigEndian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(units[bigEndian ? i + 1 : i]);
    return static_cast<char16_t>((hi << 8) | lo);
  };
  std::string out;
  out.reserve(units.size() / 2 + units.size() / 8);
  std::size_t i = 0;
  const std::size_t whole = units.size() & ~std::size_t{1};
  while (i < whole) {
    char16_t u = unitAt(i);
    i += 2;
    if (u < 0xD800 || u > 0xDFFF) {
      AppendUtf8(out, u);
    } else if (u <= 0xDBFF && i < whole) {
      char16_t low = unitAt(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00));
      } else {
        AppendUtf8(out, kReplacement);  // the next unit is read on its own
      }
    } else {
      AppendUtf8(out, kReplacement);
    }
  }
  if (units.size() != whole) AppendUtf8(out, kReplacement);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!error) return status.type() != std::filesystem::file_type::not_found;
  return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
}

std::string NoFileMessage(const std::string& path) {
  const char* reason = nullptr;
  std::error_code error;
  if (!FileExists(path))
    reason = "there is no such file.";
  else if (std::filesystem::is_directory(path, error))
    reason = "it is a folder.";
  if (reason != nullptr) return "Cannot read \"" + path + "\": " + reason;
  // A device, a FIFO or a socket (/dev/stdin, a pipe) is told as such
  // before its name is classified, whatever it is called: it is no file of
  // any kind the program reads.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!error && status.type() != std::filesystem::file_type::regular)
    return NotARegularFileMessage(path, KindOfPath(status.type()));
  return {};
}

std::string DecodeText(std::string bytes) {
  std::string_view view(bytes);
  if (StartsWith(view, "\xEF\xBB\xBF")) return std::move(bytes.erase(0, 3));
  if (StartsWith(view, "\xFF\xFE")) return Utf16ToUtf8(view.substr(2), false);
  if (StartsWith(view, "\xFE\xFF")) return Utf16ToUtf8(view.substr(2), true);
  return bytes;
}

std::string ReadFileBytes(const std::string& path) { return ReadAllBytes(path); }

std::string ReadTextFile(const std::string& path) { return DecodeText(ReadAllBytes(path)); }

}  // namespace orvel
