// The memory a run needs, the memory there is, and the check made before a
// run starts.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/paths/Memory.h"

namespace orvel {
namespace {

constexpr double kMB = 1024.0 * 1024;
constexpr double kGB = 1024 * kMB;

TRunPlan WindowRun(std::int64_t rounds, std::size_t trades) {
  TRunPlan plan;
  plan.Rounds = rounds;
  plan.Trades = trades;
  plan.KeepPaths = plan.DisplaySubsets = plan.Charts = plan.Report = true;
  plan.Threads = 2;
  return plan;
}

TRunPlan CommandLineRun(std::int64_t rounds, std::size_t trades) {
  TRunPlan plan;
  plan.Rounds = rounds;
  plan.Trades = trades;
  plan.Threads = 2;
  return plan;
}

TEST(MemoryNeedOf, CountsEveryPointOfAKeptPathAndTheSamplesTheWindowCopies) {
  // 1,000 paths of 10,001 points: 80 MB of points alone, and the window also
  // holds 195 sample rows and the chart's copy of up to 100 more.
  const TMemoryNeed need = MemoryNeedOf(WindowRun(1000, 10000));
  EXPECT_GE(need.Paths, 1000 * 10001 * 8.0);
  EXPECT_LE(need.Paths, 1000 * 10001 * 8.0 * 1.01) << "each row's overhead is small";
  EXPECT_GE(need.Samples, 295 * 10001 * 8.0);
  EXPECT_GT(need.Drawing, 0) << "charts and the report's rendering count too";
  EXPECT_GT(need.Total(), need.Paths + need.Samples);
}

TEST(MemoryNeedOf, ARunThatKeepsNoPathGrowsWithItsPathsNotWithTheirPoints) {
  const TMemoryNeed shortPaths = MemoryNeedOf(CommandLineRun(1'000'000, 1000));
  const TMemoryNeed longPaths = MemoryNeedOf(CommandLineRun(1'000'000, 100'000));
  EXPECT_EQ(shortPaths.Paths, 0);
  EXPECT_EQ(shortPaths.Samples, 0);
  EXPECT_EQ(longPaths.Results, shortPaths.Results);
  // Only each thread's scratch rows grow with the trades.
  EXPECT_LT(longPaths.Total() - shortPaths.Total(), 2 * 4 * 100'001 * 8.0);
  EXPECT_LT(shortPaths.Total(), 256 * kMB) << "a million paths of 1,000 trades fit in 256 MB";

  // A report keeps every path readable: held up to the budget, drawn again
  // beyond it.
  TRunPlan report = CommandLineRun(1'000'000, 1000);
  report.KeepPaths = report.DisplaySubsets = report.Report = true;
  report.HeldPathBytes = std::size_t{16} << 30;
  EXPECT_GT(MemoryNeedOf(report).Total(), 7.4 * kGB) << "a report holds paths that fit";
  report.HeldPathBytes = kHeldPathBytes;
  EXPECT_LT(MemoryNeedOf(report).Total(), 512 * kMB) << "8 GB of points are drawn again";
}

TEST(MemoryNeedOf, PathsTooManyToHoldAreCountedAsTheTradesTheyAreDrawnFrom) {
  // 500 paths of 2,000,001 points (8 GB) in a report with the risk
  // analysis: the trades, the bands taken a stretch at a time within the
  // budget, and the bands themselves.
  TRunPlan report = CommandLineRun(500, 2'000'000);
  report.KeepPaths = report.DisplaySubsets = report.Report = report.Bands = true;
  report.BandPaths = 500;
  const TMemoryNeed need = MemoryNeedOf(report);
  EXPECT_LT(need.Paths, kHeldPathBytes + 2 * 2'000'001 * 8.0);
  EXPECT_GE(need.Paths, kHeldPathBytes);
  EXPECT_LT(need.Total(), 1 * kGB);
  // A window's run of 300,000 trades at 1,000 rounds (2.4 GB of points).
  const TMemoryNeed window = MemoryNeedOf(WindowRun(1000, 300'000));
  EXPECT_LT(window.Total(), 600 * kMB);
}

TEST(MemoryNeedOf, NoRoundsNeedNothing) { EXPECT_EQ(MemoryNeedOf(WindowRun(0, 1000)).Total(), 0); }

TEST(RunDoesNotFitInMemory, RefusesARunThatNeedsMoreThanIsAvailableAndSaysHowMuchOfWhat) {
  TRunPlan plan = CommandLineRun(2'000'000'000, 1'000'000);
  plan.KeepPaths = true;
  plan.HeldPathBytes = std::numeric_limits<std::size_t>::max();
  const double need = MemoryNeedOf(plan).Total();

  EXPECT_EQ(RunDoesNotFitInMemory(plan, need), "") << "exactly enough is enough";
  EXPECT_EQ(RunDoesNotFitInMemory(plan, std::nullopt), "") << "unknown memory refuses nothing";

  const std::string message = RunDoesNotFitInMemory(plan, 3 * kGB);
  for (const char* part :
       {"This run would need about 1", " GB of memory (", " GB for its paths, ",
        " GB for the per-path results, ", " MB for drawing; ",
        "2000000000 paths of 1000001 points), more than this machine has available (3.0 GB). "
        "Use fewer rounds."}) {
    EXPECT_NE(message.find(part), std::string::npos) << "\"" << part << "\" is not in: " << message;
  }
}

TEST(RunDoesNotFitInMemory, AcceptsTheLargestRunTheWindowOffersOnThisMachine) {
  // 1,000 paths of 10,001 trades: about 140 MB in all.
  EXPECT_EQ(RunDoesNotFitInMemory(WindowRun(1000, 10001)), "");
}

TEST(AvailableMemoryBytes, ReadsSomeMemoryOnLinux) {
#if defined(__linux__)
  const std::optional<double> available = AvailableMemoryBytes();
  ASSERT_TRUE(available.has_value()) << "neither /proc/meminfo nor a control group was read";
  EXPECT_GT(*available, 0);
#else
  GTEST_SKIP() << "read only on Linux";
#endif
}

TEST(MemoryFiles, MemAvailableIsReadInKilobytes) {
  const std::string meminfo =
      "MemTotal:       24683496 kB\n"
      "MemFree:        23176432 kB\n"
      "MemAvailable:   24164776 kB\n"
      "Buffers:            8752 kB\n";
  EXPECT_EQ(memory_files::MemAvailable(meminfo), 24164776.0 * 1024);
  EXPECT_EQ(memory_files::MemAvailable("MemTotal: 1 kB\n"), std::nullopt) << "an old kernel";
  EXPECT_EQ(memory_files::MemAvailable(""), std::nullopt);
}

TEST(MemoryFiles, TheGroupsFoldersRunFromItsOwnUpToTheMount) {
  const std::string v1Mounts =
      "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
      "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
      "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
      "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  const std::string v2Mounts =
      "25 30 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec shared:4 - cgroup2 cgroup2 rw\n";
  const std::string containerMounts =
      "40 31 0:32 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n";
  struct TCase {
    const char* name;
    std::string cgroup;
    std::string mountinfo;
    std::vector<std::string> folders;
  } cases[] = {
      {"v1 beside an unused unified hierarchy",
       "8:pids:/\n4:memory:/process_api/7584\n0::/\n",
       v1Mounts,
       {"/sys/fs/cgroup/memory/process_api/7584", "/sys/fs/cgroup/memory/process_api",
        "/sys/fs/cgroup/memory"}},
      {"v1 with the memory controller joined to another",
       "3:cpu,memory:/a\n",
       v1Mounts,
       {"/sys/fs/cgroup/memory/a", "/sys/fs/cgroup/memory"}},
      {"v2",
       "0::/user.slice/session-1.scope\n",
       v2Mounts,
       {"/sys/fs/cgroup/user.slice/session-1.scope", "/sys/fs/cgroup/user.slice",
        "/sys/fs/cgroup"}},
      {"v2 at the root", "0::/\n", v2Mounts, {"/sys/fs/cgroup"}},
      {"a container's own group is the mount's root",
       "4:memory:/docker/abc\n",
       containerMounts,
       {"/sys/fs/cgroup/memory"}},
      {"no memory hierarchy mounted", "4:memory:/a\n", v2Mounts, {}},
      {"nothing readable", "", "", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(memory_files::CgroupMemoryFolders(c.cgroup, c.mountinfo), c.folders) << c.name;
  }
}

TEST(MemoryFiles, RoomUnderALimitCountsReclaimableFileCacheAsFree) {
  struct TCase {
    const char* name;
    const char* limit;
    const char* usage;
    const char* stat;
    std::optional<double> room;
  } cases[] = {
      {"v2 without a limit", "max\n", "6889472\n", "inactive_file 100\n", std::nullopt},
      {"v1 without a limit", "9223372036854771712\n", "6889472\n", "", std::nullopt},
      {"v2 with a limit", "1073741824\n", "536870912\n",
       "anon 1000\nfile 300000\ninactive_file 268435456\nactive_file 4096\n",
       1073741824.0 - 536870912 + 268435456},
      {"v1 takes the whole hierarchy's inactive cache", "2000\n", "1500\n",
       "cache 400\ninactive_file 100\ntotal_inactive_file 300\n", 800},
      {"over the limit: no room", "1000\n", "1500\n", "", 0},
      {"an unreadable limit", "", "10\n", "", std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(memory_files::CgroupRoom(c.limit, c.usage, c.stat), c.room) << c.name;
  }
}

}  // namespace
}  // namespace orvel
