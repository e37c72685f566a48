#pragma once
// How much memory a run will hold, how much this process can still have,
// and the check both programs make before a run starts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Asks the C library to keep memory it gets back for reuse instead of
// returning it to the system. A run's path store (up to 80 MB in rows of
// 80 KB) is freed and allocated again at every START; kept, the memory is
// reused warm instead of being handed over page by page again, which on
// some machines costs more than computing the paths. Call once at program
// start. Does nothing where the C library offers no such setting.
void KeepFreedMemoryForReuse();

// Asks the system to back [data, data + bytes) with large pages where it
// can, before anything is written there: a large array then costs a few
// hundred page faults instead of hundreds of thousands, which on some
// virtual machines take longer than filling the array. Does nothing where
// the system has no such request, or for a small array.
void PreferLargePages(void* data, std::size_t bytes);

// Asks the system to provide the pages of [data, data + bytes) now, in one
// request, rather than one page fault at a time as they are first written;
// where page faults are slow (some virtual machines take several
// microseconds each) a path store of 80 MB fills markedly faster. Does
// nothing where the system has no such request, or for less than a page.
void ProvidePagesNow(void* data, std::size_t bytes);

// Paths a run holds at most, in bytes of their points, before it draws
// them again when they are read instead (TPathSource): a thousand paths of
// 10,000 trades (80 MB) are held, and the rows held at once for the balance
// bands of a run that holds no path stay within as much.
inline constexpr std::size_t kHeldPathBytes = std::size_t{256} << 20;

// Whether `rows` paths of `points` points each fit within `bytes`: the test
// that decides whether a run holds its paths (and its band rows) or draws
// them again.
inline bool PathsFit(double rows, std::size_t points, std::size_t bytes) {
  return rows * static_cast<double>(points) * sizeof(double) <= static_cast<double>(bytes);
}

// What a run will hold, which decides how much memory it needs.
struct TRunPlan {
  std::int64_t Rounds = 0;  // paths, the original series included
  std::size_t Trades = 0;   // trades per path (a path has Trades + 1 points)
  // Every path readable to the end (the window, a report): held when their
  // points take at most HeldPathBytes, otherwise drawn again when read.
  bool KeepPaths = false;
  std::size_t HeldPathBytes = kHeldPathBytes;
  bool DisplaySubsets = false;  // the path chart's five samples, copies of 195 held paths
  bool Charts = false;          // the window's five charts on screen
  bool Report = false;          // a report: its chart drawn off screen, the snapshot, the text
  // Paths held for the balance bands besides the kept ones (a run that
  // keeps none takes its bands from its first paths), and the bands.
  std::int64_t BandPaths = 0;
  bool Bands = false;
  unsigned Threads = 0;  // threads drawing paths; 0: every core of this machine
};

// The memory a run holds at its peak, in bytes, part by part.
struct TMemoryNeed {
  double Paths = 0;    // the path store: every point, 8 bytes, and each row's own overhead
  double Results = 0;  // per-path results, the aggregate's sorted figures, the histograms
  double Samples = 0;  // the display subsets and the chart's copy of the sample it shows
  double Drawing = 0;  // the threads' scratch rows, chart pictures, the report's rendering
  double Total() const { return Paths + Results + Samples + Drawing; }
};

TMemoryNeed MemoryNeedOf(const TRunPlan& plan);

// Bytes this process can still take: the system's available memory (not the
// installed total: what the system can hand over without swapping), and
// below it the room left under the memory limit of the process's control
// group, when there is one (Linux); the available physical memory
// (Windows); the installed memory (other systems). Empty when none can be
// read.
std::optional<double> AvailableMemoryBytes();

// When the run of `plan` needs more than `available` bytes, a message that
// says how much it needs, for what, and how much there is; otherwise empty.
// Such a run could only end in an allocation failure, or with the system
// ending the program, after minutes of swapping. Nothing is refused when the
// available memory is unknown.
std::string RunDoesNotFitInMemory(const TRunPlan& plan, std::optional<double> available);
// The same against AvailableMemoryBytes().
std::string RunDoesNotFitInMemory(const TRunPlan& plan);

// The readings behind AvailableMemoryBytes, as text parsers (Linux only
// reads these files; the parsers themselves are portable).
namespace memory_files {

// "MemAvailable:" of /proc/meminfo, in bytes.
std::optional<double> MemAvailable(std::string_view meminfo);

// The folders that hold the memory controller's files for this process, from
// /proc/self/cgroup and /proc/self/mountinfo: the process's own group first,
// then each parent up to the mount point, whose limits bind as well. Control
// groups v2 (the unified hierarchy) and v1 (a "memory" hierarchy) both.
std::vector<std::string> CgroupMemoryFolders(std::string_view cgroup, std::string_view mountinfo);

// Room left under one group's limit: limit - usage + inactive file cache
// (page cache the system reclaims before it would refuse memory). Empty for
// no limit ("max" in v2, a near-2^63 value in v1). Takes memory.max,
// memory.current and memory.stat ("inactive_file") in v2, or
// memory.limit_in_bytes, memory.usage_in_bytes and memory.stat
// ("total_inactive_file") in v1.
std::optional<double> CgroupRoom(std::string_view limit, std::string_view usage,
                                 std::string_view stat);

}  // namespace memory_files

}  // namespace orvel
