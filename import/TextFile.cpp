// Reading a file as text: byte-order mark detection, UTF-16 to UTF-8, lines.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "import/Import.h"
#include "import/Lines.h"

namespace orvel {
namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowFileError(const std::string& path, int error) {
  throw TFileError("Cannot read the file \"" + path + "\": " + SystemReason(error) + ".");
}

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

std::string ReadAllBytes(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFileError(path, errno);
  TFileHandle file(fd);

  std::string bytes;
  struct stat info {};
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(info.st_size));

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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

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

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

std::string DecodeText(std::string bytes) {
  std::string_view view(bytes);
  if (StartsWith(view, "\xEF\xBB\xBF")) return std::move(bytes.erase(0, 3));
  if (StartsWith(view, "\xFF\xFE")) return Utf16ToUtf8(view.substr(2), false);
  if (StartsWith(view, "\xFE\xFF")) return Utf16ToUtf8(view.substr(2), true);
  return bytes;
}

std::string ReadTextFile(const std::string& path) { return DecodeText(ReadAllBytes(path)); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace orvel
