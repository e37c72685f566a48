// What orvel-mc-cli does with outputs that are not plain new files: devices,
// FIFOs, the standard output, the input itself, and trades too large to
// simulate. Nothing the user has may be replaced or lost.

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <thread>

#include "cli_support.h"

namespace {

using namespace cli_test;

// Device and inode together identify a file, and the mode carries its type. Writing in place keeps
// all three, while renaming a new file over the path changes the inode.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  mode_t Mode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  // A path that cannot be examined gives all zeros. That mode is no file type, so a later S_ISCHR
  // or S_ISFIFO check fails if the node has disappeared.
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, info.st_mode};
}

class CliOutputs : public Cli {
 protected:
  std::string Trades() const { return WriteList("trades.csv", 30); }
  // A device node like /dev/null (1, 3) or /dev/full (1, 7); only root may
  // make one.
  std::string MakeDevice(const std::string& name, unsigned minor) const {
    // An empty return means the node could not be made; the caller then skips its test instead of
    // failing it.
    const std::string path = Path(name).string();
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
    return path;
  }
};

// ---- devices and FIFOs are written in place, never renamed over

struct TDeviceCase {
  const char* Name;
  const char* Flag;
  unsigned Minor;  // 3: discards what it is given; 7: full
  // The exit status expected: 0 where the device swallows the output, 1 where the write fails.
  int Status;
};

class CliDevice : public CliOutputs, public testing::WithParamInterface<TDeviceCase> {};

TEST_P(CliDevice, IsWrittenInPlaceAndStaysADevice) {
  const TDeviceCase& c = GetParam();
  const std::string device = MakeDevice("device", c.Minor);
  if (device.empty()) GTEST_SKIP() << "making a device node needs root";
  // Taken before the run, as afterwards a replaced node could not be told from the one made here.
  const TFileIdentity before = IdentityOf(device);

  const TRun run = Run({"simulate", Trades(), "--rounds", "10", c.Flag, device});

  EXPECT_EQ(run.Status, c.Status) << run.Err;
  EXPECT_EQ(IdentityOf(device), before) << "the device was replaced";
  EXPECT_TRUE(S_ISCHR(IdentityOf(device).Mode));
  if (c.Status == 0) {
    // With the output going to the device, the standard output still carries the usual summary
    // table.
    EXPECT_EQ(FirstLine(run.Out), "Statistic\tValue");
  } else {
    // The message must hold both the path and the system's text for a full device, so the user
    // learns which output failed and why.
    EXPECT_NE(run.Err.find(device), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("No space left"), std::string::npos) << run.Err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDevice,
                         testing::Values(TDeviceCase{"PathsToANullDevice", "--paths-csv", 3, 0},
                                         TDeviceCase{"ReportToANullDevice", "--report", 3, 0},
                                         TDeviceCase{"PathsToAFullDevice", "--paths-csv", 7, 1},
                                         TDeviceCase{"ReportToAFullDevice", "--report", 7, 1}),
                         [](const testing::TestParamInfo<TDeviceCase>& info) {
                           // GoogleTest appends this to the test's name, so each Name must be
                           // unique and free of spaces and punctuation.
                           return std::string(info.param.Name);
                         });

// A disk that fills during the write: the system's reason, and nothing left
// behind. A small file system of its own needs root to mount.
TEST_F(CliOutputs, AFullDiskSaysSoAndLeavesNothing) {
  const fs::path disk = Path("disk");
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small file system needs root";
  // Written after the mount, so that it lies on the small file system itself and not in the
  // directory hidden beneath it.
  WriteFile("disk/kept.txt", "a file that was there before");
  std::string trades;
  // Long enough to overflow 64k: the paths of 20 rounds have 20 * 3001 = 60,020 balances, and at
  // two bytes or more for each with its separator that is over 120,000 bytes.
  for (int i = 0; i < 3000; ++i) trades += i % 3 == 0 ? "125.5\n" : "-40.25\n";
  const std::string list = WriteFile("long.csv", trades);
  for (const char* flag : {"--paths-csv", "--report", "--bands-csv"}) {
    const std::string target = (disk / "out").string();
    const TRun run = Run({"simulate", list, "--rounds", "20", flag, target});
    EXPECT_EQ(run.Status, 1) << flag;
    EXPECT_EQ(Lines(run.Err).back(), "Cannot write \"" + target + "\": No space left on device")
        << flag << ": " << run.Err;
    // The whole directory is compared, so a half-written target and a temporary file under another
    // name would both show, as would the loss of kept.txt.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(disk)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"kept.txt"}) << flag;
  }
  ::umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(CliOutputs, AFifoGetsThePathsAndStaysAFifo) {
  const std::string fifo = Path("paths.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits for a reader, so the reader has to run in its own thread and
  // start before the command, or Run would not return.
  std::thread reader([&] { received = ReadAll(fifo); });

  const TRun run = Run({"simulate", Trades(), "--rounds", "7", "--paths-csv", fifo});
  // The join must come before `received` is read: the thread fills it until the writer closes the
  // FIFO.
  reader.join();

  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Lines(received).size(), 7u);
  EXPECT_TRUE(S_ISFIFO(IdentityOf(fifo).Mode));
}

// ---- the standard output

TEST_F(CliOutputs, ADashWritesThePathsToTheStandardOutputInPlaceOfTheSummary) {
  const TRun run = Run({"simulate", Trades(), "--rounds", "6", "--paths-csv", "-"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  // Exactly one line for each round; any line of the summary mixed in would raise the count.
  ASSERT_EQ(lines.size(), 6u) << run.Out;
  EXPECT_EQ(Split(lines[0], ',').size(), 31u) << "the initial balance and 30 trades";
}

TEST_F(CliOutputs, DevStdoutRedirectedToAFileKeepsThatFile) {
  const std::string out = Path("out.txt").string();
  // The file is created first so that it has an inode to compare after the run.
  WriteFile("out.txt", "");
  const TFileIdentity before = IdentityOf(out);

  const TRun run =
      Run({"simulate", Trades(), "--rounds", "4", "--paths-csv", "/dev/stdout"}, "C", out);

  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(IdentityOf(out).Inode, before.Inode) << "the redirected file was renamed over";
  EXPECT_EQ(Lines(ReadAll(out)).size(), 4u);
}

TEST_F(CliOutputs, DevStdoutInAPipeReachesTheReader) {
  // The shell's quotes keep the list's path one argument, and the messages are dropped so that
  // only the piped standard output is examined.
  const std::string command = std::string(ORVEL_CLI) + " simulate '" + Trades() +
                              "' --rounds 5 --paths-csv /dev/stdout 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  // Reads to the end of the stream before closing, since a pipe closed early could stop the
  // command in the middle of its writing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // pclose gives the wait status, which is 0 only if the command exited with 0.
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(Lines(text).size(), 5u);
}

// ---- an output that would destroy the input or another output

struct TSameFileCase {
  const char* Name;
  // "@" is the trade list; "link" a hard link to it, "symlink" a symbolic
  // one, "dot" the list spelled through "./".
  std::vector<std::string> Args;
};

class CliSameFile : public CliOutputs, public testing::WithParamInterface<TSameFileCase> {};

TEST_P(CliSameFile, IsRefusedBeforeAnythingIsWritten) {
  const std::string trades = Trades();
  const std::string original = ReadAll(trades);
  // The hard link has another name but the same inode, and the symbolic link leads to the list
  // when followed, so comparing the paths as text would miss both.
  fs::create_hard_link(trades, Path("link.csv"));
  fs::create_symlink(trades, Path("symlink.csv"));
  std::vector<std::string> args = {"simulate", trades, "--rounds", "5"};
  // Copied, not referenced, because the placeholders are replaced in `a` while the parameter stays
  // as it is. Flags and "-" pass through unchanged.
  for (std::string a : GetParam().Args) {
    if (a == "@") a = trades;
    if (a == "link") a = Path("link.csv").string();
    if (a == "symlink") a = Path("symlink.csv").string();
    if (a == "dot") a = (Path(".") / "trades.csv").string();
    // "new" does not exist yet, so when both outputs name it there is no inode by which to see
    // that they are the same file.
    if (a == "new") a = Path("new.out").string();
    args.push_back(a);
  }

  const TRun run = Run(args);

  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_FALSE(run.Err.empty());
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadAll(trades), original) << "the trade list was changed";
  // The refusal has to come before any output is opened, or an empty file would be left here.
  EXPECT_FALSE(fs::exists(Path("new.out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSameFile,
    testing::Values(
        TSameFileCase{"PathsOverTheInput", {"--paths-csv", "@"}},
        TSameFileCase{"ReportOverTheInput", {"--report", "@"}},
        TSameFileCase{"PathsOverAHardLinkToTheInput", {"--paths-csv", "link"}},
        TSameFileCase{"PathsOverASymlinkToTheInput", {"--paths-csv", "symlink"}},
        TSameFileCase{"PathsOverTheInputSpelledOtherwise", {"--paths-csv", "dot"}},
        TSameFileCase{"BothOutputsOneNewFile", {"--paths-csv", "new", "--report", "new"}},
        TSameFileCase{"BothOutputsOnTheStandardOutput", {"--paths-csv", "-", "--report", "-"}}),
    [](const testing::TestParamInfo<TSameFileCase>& info) { return std::string(info.param.Name); });

// A file name from a system that is not UTF-8 must not make the UTF-8
// report invalid.
TEST_F(CliOutputs, AFileNameThatIsNotUtf8ReachesTheReportReplaced) {
  // The byte E9 opens a three-byte sequence in UTF-8, but an "s" follows it, so the name is
  // invalid as UTF-8.
  const std::string list = WriteList("r\xE9sultats.csv", 25);
  const std::string report = Path("report.html").string();
  const TRun run = Run({"simulate", list, "--rounds", "5", "--report", report});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string document = ReadAll(report);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: one stands for the one bad
  // byte, and the rest of the name is kept.
  EXPECT_NE(document.find("Source: [r\xEF\xBF\xBDsultats.csv] (CSV)"), std::string::npos);
  EXPECT_EQ(document.find("r\xE9sultats"), std::string::npos);
}

// ---- trades too large to simulate

TEST_F(CliOutputs, TradesBeyondTheRangeOfNumbersAreRefusedBeforeTheRun) {
  std::string huge;
  // Each trade fits a double, whose largest value is about 1.8e308, but the sum of just two,
  // 2e308, does not.
  for (int i = 0; i < 25; ++i) huge += "1e308\n";
  const TRun run = Run({"simulate", WriteFile("huge.csv", huge), "--json"});
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_NE(run.Err.find("too large to simulate"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliOutputs, TradesTooSmallForTheBalanceAreRefusedBeforeTheRun) {
  std::string small;
  // Index 0 is a loss, which is why the message names trade 1 and -3.
  for (int i = 0; i < 25; ++i) small += (i % 4 == 0 ? "-3\n" : "5\n");
  const TRun run = Run({"simulate", WriteFile("small.csv", small), "--balance", "1e19"});
  EXPECT_EQ(run.Status, 2) << run.Err;
  // 1e19 lies between 2^63 and 2^64, where neighbouring doubles are 2^11 = 2048 apart, the 2.0e+03
  // of the message. Adding -3 or 5 there would round back to the same balance.
  EXPECT_NE(run.Err.find("Trade 1, -3, is too small for the balances of this run: they can reach "
                         "about 1.0e+19, where a double holds balances only about 2.0e+03 apart"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliOutputs, LargeButComputableTradesGiveOnlyFiniteNumbers) {
  std::string large;
  // Even 25 draws of the loss come to only -7.5e141, whose square, about 5.6e283, still fits a
  // double, so figures built on squares need not overflow either.
  for (int i = 0; i < 25; ++i) large += (i % 4 == 0 ? "-3e140\n" : "1e140\n");
  const TRun run = Run({"simulate", WriteFile("large.csv", large), "--replacement", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  for (const auto& item : json.items()) {
    // JSON has no literal for infinity or NaN, so a figure that overflowed could not appear here
    // as a number.
    EXPECT_TRUE(item.value().is_number()) << item.key() << " is " << item.value().dump();
  }
}

}  // namespace
