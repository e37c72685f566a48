#include "engine/paths/Memory.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>  // defines __GLIBC__ when the C library is glibc
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/common/SimTypes.h"
#include "engine/paths/Aggregate.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace orvel {
namespace {

constexpr double kMB = 1024.0 * 1024;
constexpr double kGB = 1024.0 * kMB;

// A path row beyond its points: the vector's own three pointers and what
// the allocator keeps beside each block.
constexpr double kRowOverhead = 48;
// The rows of the five display subsets (5 + 10 + 30 + 50 + 100).
constexpr double kSubsetRows = 195;
// The most rows the path chart copies: it shares the run's store for
// "Max", and copies a sample of at most 100 paths.
constexpr double kChartSampleRows = 100;
// The window's five charts on screen: their paint buffers, one per layer,
// and the line lists each path line makes while it is drawn.
constexpr double kChartsOnScreen = 32 * kMB;
// A report: the libraries that draw it (the command line loads them only
// for a report), its chart drawn off screen at 1280 x 800 (paint buffers,
// the picture, the image), the PNG, its Base64 text and the document.
constexpr double kReportRendering = 48 * kMB;
// Paths drawn ahead of a path sink per thread, two groups of 1 MB each.
constexpr double kSinkBlocksPerThread = 2 * kMB;

// "12.5 GB", "640 MB", "0.2 MB": gigabytes and small amounts of megabytes
// to a tenth.
std::string Amount(double bytes) {
  char buffer[32];
  const bool gigabytes = bytes >= kGB;
  const double amount = gigabytes ? bytes / kGB : bytes / kMB;
  const int decimals = gigabytes || amount < 10 ? 1 : 0;
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr) + (gigabytes ? " GB" : " MB");
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<double> Number(std::string_view text) {
  text = Trim(text);
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
    return std::nullopt;
  return static_cast<double>(value);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The value of the line "key value" (or "key: value kB") of a table file.
std::optional<std::string_view> Field(std::string_view table, std::string_view key) {
  for (const std::string_view line : Lines(table)) {
    if (line.size() > key.size() && line.substr(0, key.size()) == key &&
        (line[key.size()] == ' ' || line[key.size()] == ':' || line[key.size()] == '\t'))
      return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

unsigned ThreadsOf(const TRunPlan& plan) {
  return plan.Threads > 0 ? plan.Threads : std::max(1u, std::thread::hardware_concurrency());
}

#if defined(__linux__)
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }
#endif

}  // namespace

namespace memory_files {

std::optional<double> MemAvailable(std::string_view meminfo) {
  const auto field = Field(meminfo, "MemAvailable");
  if (!field) return std::nullopt;
  std::string_view value = Trim(*field);
  const bool kilobytes = value.size() > 3 && value.substr(value.size() - 3) == " kB";
  if (kilobytes) value.remove_suffix(3);
  const auto number = Number(value);
  if (!number) return std::nullopt;
  return kilobytes ? *number * 1024 : *number;
}

std::vector<std::string> CgroupMemoryFolders(std::string_view cgroup, std::string_view mountinfo) {
  // The group: a v1 hierarchy that lists the memory controller, otherwise
  // the v2 unified one ("0::/path").
  std::optional<std::string_view> groupPath;
  bool unified = false;
  for (const std::string_view line : Lines(cgroup)) {
    const std::vector<std::string_view> parts = Split(line, ':');
    if (parts.size() < 3) continue;
    const std::string_view path = line.substr(parts[0].size() + parts[1].size() + 2);
    for (const std::string_view controller : Split(parts[1], ','))
      if (controller == "memory") {
        groupPath = path;
        unified = false;
      }
    if (!groupPath && parts[0] == "0" && parts[1].empty()) {
      groupPath = path;
      unified = true;
    }
    if (groupPath && !unified) break;
  }
  if (!groupPath) return {};

  // Its mount: fields 4 and 5 are the mount's root and its mount point;
  // after " - " come the file system type and the super options.
  for (const std::string_view line : Lines(mountinfo)) {
    const auto dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> fields = Split(line.substr(0, dash), ' ');
    const std::vector<std::string_view> tail = Split(line.substr(dash + 3), ' ');
    if (fields.size() < 5 || tail.size() < 3) continue;
    bool matches = false;
    if (unified) {
      matches = tail[0] == "cgroup2";
    } else if (tail[0] == "cgroup") {
      for (const std::string_view option : Split(tail[2], ','))
        if (option == "memory") matches = true;
    }
    if (!matches) continue;

    const std::string_view root = fields[3];
    const std::string mountPoint(fields[4]);
    std::string_view relative = *groupPath;
    if (root != "/") {
      // A group outside what the mount shows (another namespace's): the
      // mount point's own limit is the nearest one that can be read.
      if (relative.substr(0, root.size()) == root &&
          (relative.size() == root.size() || relative[root.size()] == '/'))
        relative.remove_prefix(root.size());
      else
        relative = {};
    }
    std::vector<std::string> folders;
    std::string folder = mountPoint;
    for (const std::string_view part : Split(relative, '/')) {
      if (part.empty() || part == "." || part == "..") continue;
      folder += '/';
      folder += part;
    }
    while (folder.size() >= mountPoint.size()) {
      folders.push_back(folder);
      if (folder.size() == mountPoint.size()) break;
      folder.erase(folder.rfind('/'));
    }
    return folders;
  }
  return {};
}

std::optional<double> CgroupRoom(std::string_view limit, std::string_view usage,
                                 std::string_view stat) {
  const auto bound = Number(limit);
  // "max", or v1's "no limit" (the largest page-aligned 63-bit value).
  if (!bound || *bound >= 0x1p62) return std::nullopt;
  const double used = Number(usage).value_or(0);
  std::optional<double> inactive;
  if (const auto hierarchical = Field(stat, "total_inactive_file"))
    inactive = Number(*hierarchical);
  if (!inactive) {
    if (const auto own = Field(stat, "inactive_file")) inactive = Number(*own);
  }
  return std::max(0.0, *bound - used + inactive.value_or(0));
}

}  // namespace memory_files

TMemoryNeed MemoryNeedOf(const TRunPlan& plan) {
  TMemoryNeed need;
  if (plan.Rounds <= 0) return need;
  const auto rounds = static_cast<double>(plan.Rounds);
  const double row = static_cast<double>(plan.Trades + 1) * sizeof(double) + kRowOverhead;
  const double threads = ThreadsOf(plan);

  // Paths too many to hold are drawn again when read: the run holds the
  // trades they are drawn from, and the bands, taken from the first paths,
  // a stretch of their points within the same budget.
  const double budget = static_cast<double>(plan.HeldPathBytes);
  const bool held = plan.KeepPaths && PathsFit(rounds, plan.Trades + 1, plan.HeldPathBytes);
  const auto bandPaths = static_cast<double>(std::max<std::int64_t>(plan.BandPaths, 0));
  if (held)
    need.Paths = rounds * row;
  else if (plan.KeepPaths)
    need.Paths = row;
  if (!held) need.Paths += std::min(bandPaths * row, budget + bandPaths * kRowOverhead);

  // One summary per path; the aggregate sorts its per-path figures on every
  // core at once, each an array of doubles and the sort's buffer of as many.
  const auto sortedAtOnce = std::min(threads, static_cast<double>(AggregateSortedFigureCount()));
  need.Results = rounds * (sizeof(TMC_Summary) + sortedAtOnce * 16);
  // The histograms take one figure per path, one chart at a time.
  if (plan.Charts) need.Results += rounds * 16;

  // The samples are copies of held rows; drawn again, a row at a time.
  if (plan.DisplaySubsets) need.Samples += held ? kSubsetRows * row : row;
  // Five bands of one balance a point, and a column of the paths per thread.
  if (plan.Bands) {
    const double column = held ? rounds : bandPaths;
    need.Samples += 5 * row + threads * column * sizeof(double);
  }
  if (plan.Charts || plan.Report)
    need.Samples += (held ? std::min(rounds, kChartSampleRows) : 1) * row;

  // Each thread's scratch row and shuffled list, and the groups of paths
  // drawn ahead of a path sink.
  need.Drawing = threads * (2 * row + kSinkBlocksPerThread);
  if (plan.Charts) need.Drawing += kChartsOnScreen;
  if (plan.Report) need.Drawing += kReportRendering;
  return need;
}

std::optional<double> AvailableMemoryBytes() {
#if defined(__linux__)
  std::optional<double> available = memory_files::MemAvailable(ReadText("/proc/meminfo"));
  for (const std::string& folder : memory_files::CgroupMemoryFolders(
           ReadText("/proc/self/cgroup"), ReadText("/proc/self/mountinfo"))) {
    std::optional<double> room;
    if (Exists(folder + "/memory.max")) {
      room = memory_files::CgroupRoom(ReadText(folder + "/memory.max"),
                                      ReadText(folder + "/memory.current"),
                                      ReadText(folder + "/memory.stat"));
    } else {
      room = memory_files::CgroupRoom(ReadText(folder + "/memory.limit_in_bytes"),
                                      ReadText(folder + "/memory.usage_in_bytes"),
                                      ReadText(folder + "/memory.stat"));
    }
    if (room) available = available ? std::min(*available, *room) : *room;
  }
  return available;
#elif defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  return static_cast<double>(status.ullAvailPhys);
#elif defined(_SC_PHYS_PAGES)
  // Elsewhere the installed memory is the most there can be.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<double>(pages) * static_cast<double>(pageSize);
#else
  return std::nullopt;  // unknown here: nothing is refused
#endif
}

std::string RunDoesNotFitInMemory(const TRunPlan& plan, std::optional<double> available) {
  const TMemoryNeed need = MemoryNeedOf(plan);
  if (!available || need.Total() <= *available) return {};
  std::ostringstream message;
  message << "This run would need about " << Amount(need.Total()) << " of memory (";
  const char* separator = "";
  const auto part = [&](double bytes, const char* what) {
    if (bytes <= 0) return;
    message << separator << Amount(bytes) << " for " << what;
    separator = ", ";
  };
  part(need.Paths, "its paths");
  part(need.Results, "the per-path results");
  part(need.Samples, "the displayed samples");
  part(need.Drawing, "drawing");
  message << "; " << plan.Rounds << " paths of " << plan.Trades + 1
          << " points), more than this machine has available (" << Amount(*available)
          << "). Use fewer rounds.";
  return message.str();
}

std::string RunDoesNotFitInMemory(const TRunPlan& plan) {
  return RunDoesNotFitInMemory(plan, AvailableMemoryBytes());
}

void PreferLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
  if (bytes < 4 * kLargePage) return;
  // Only whole large pages inside the array.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void ProvidePagesNow(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + pageSize - 1) & ~(pageSize - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(pageSize - 1);
  // Older kernels refuse the request; the pages then come as they are written.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 32 MB (the most glibc allows here) come from the heap
  // rather than from mappings of their own, which are unmapped when freed;
  // and the top of the heap is not trimmed until 1 GB lies unused.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

}  // namespace orvel
