// batch: one JSON line a trade file in the order of their paths, each the
// figures simulate --json gives that file alone with the same seed, an
// error line for a bad file with the status it would give alone, and
// shards that together run every file exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

class Batch : public Cli {
 protected:
  // Five readable lists of different lengths, a list too short to
  // simulate, and a file of no kind the program reads, in a folder.
  std::string Folder() {
    fs::create_directory(Path("strategies"));
    for (int i = 0; i < 5; ++i) WriteList("strategies/s" + std::to_string(i) + ".txt", 20 + 7 * i);
    WriteFile("strategies/short.csv", "1\n2\n");
    WriteFile("strategies/notes.md", "not trades\n");
    return Path("strategies").string();
  }

  static std::vector<nlohmann::ordered_json> JsonLines(const std::string& out) {
    std::vector<nlohmann::ordered_json> lines;
    for (const std::string& line : Lines(out)) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
};

TEST_F(Batch, OneLineAFileEachAsSimulateGivesItAlone) {
  const std::string folder = Folder();
  const TRun run = Run({"batch", folder, "--seed", "7", "--rounds", "60", "--risk", "--quiet"});
  EXPECT_EQ(run.Status, 4) << "the short list gives an error line" << run.Err;
  const std::vector<nlohmann::ordered_json> lines = JsonLines(run.Out);
  ASSERT_EQ(lines.size(), 6u) << run.Out;
  std::vector<std::string> files;
  for (const nlohmann::ordered_json& line : lines) files.push_back(line["File"]);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.ends_with("notes.md"); }),
            0);

  for (const nlohmann::ordered_json& line : lines) {
    const std::string file = line["File"];
    if (file.ends_with("short.csv")) {
      EXPECT_EQ(line["ExitCode"], 3);
      const TRun alone = Run({"simulate", file});
      EXPECT_EQ(alone.Status, 3);
      EXPECT_NE(alone.Err.find(line["Error"].get<std::string>()), std::string::npos) << alone.Err;
      continue;
    }
    const TRun alone = Run({"simulate", file, "--seed", "7", "--rounds", "60", "--risk", "--json"});
    ASSERT_EQ(alone.Status, 0) << alone.Err;
    const nlohmann::ordered_json figures = nlohmann::ordered_json::parse(alone.Out);
    EXPECT_EQ(line["Kind"], "TXT");
    EXPECT_EQ(line["Trades"], figures["Evidence"]["Trades"]);
    for (const auto& item : figures.items())
      EXPECT_EQ(line[item.key()], item.value()) << file << ": " << item.key();
  }
}

TEST_F(Batch, TheShardsTogetherRunEveryFileOnce) {
  const std::string folder = Folder();
  const TRun whole = Run({"batch", folder, "--seed", "3", "--rounds", "30", "--quiet"});
  std::vector<std::string> wholeLines = Lines(whole.Out);
  ASSERT_EQ(wholeLines.size(), 6u);
  for (const int n : {1, 2, 4, 7}) {
    std::vector<std::string> joined;
    std::set<std::string> seen;
    for (int k = 1; k <= n; ++k) {
      const TRun shard =
          Run({"batch", folder, "--seed", "3", "--rounds", "30", "--quiet", "--shard",
               std::to_string(k) + "/" + std::to_string(n), "--jobs", "2"});
      for (const std::string& line : Lines(shard.Out)) {
        const std::string file = nlohmann::json::parse(line)["File"];
        EXPECT_TRUE(seen.insert(file).second) << file << " in two shards of " << n;
        joined.push_back(line);
      }
    }
    std::sort(joined.begin(), joined.end());
    std::vector<std::string> sorted = wholeLines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(joined, sorted) << "the shards of " << n << " differ from the whole";
  }
}

TEST_F(Batch, FilesAndFoldersTogetherAndWhatItRefuses) {
  const std::string folder = Folder();
  // A file named beside its own folder runs once; a missing one gives the
  // status it would give alone.
  const TRun mixed = Run({"batch", folder, Path("strategies/s1.txt").string(),
                          Path("missing.txt").string(), "--rounds", "20", "--quiet"});
  EXPECT_EQ(mixed.Status, 4);
  const std::vector<nlohmann::ordered_json> lines = JsonLines(mixed.Out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.front()["File"], Path("missing.txt").string());
  EXPECT_EQ(lines.front()["ExitCode"], 1);

  const TRun good = Run({"batch", Path("strategies/s0.txt").string(), "--rounds", "20"});
  EXPECT_EQ(good.Status, 0) << good.Err;
  EXPECT_EQ(Lines(good.Out).size(), 1u);

  struct TCase {
    std::vector<std::string> Flags;
    const char* Message;
  };
  const TCase refused[] = {
      {{"--shard", "0/2"}, "--shard must be K/N"},
      {{"--shard", "3/2"}, "--shard must be K/N"},
      {{"--shard", "x"}, "--shard must be K/N"},
      {{"--report", Path("r.html").string()}, "--report belongs to one file's run"},
      {{"--paths-csv", Path("p.csv").string()}, "--paths-csv belongs to one file's run"},
      {{"--compare", Path("strategies/s0.txt").string()}, "--compare belongs to one file's run"},
  };
  for (const TCase& c : refused) {
    std::vector<std::string> args = {"batch", folder};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 2) << c.Message;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
  fs::create_directory(Path("empty"));
  const TRun none = Run({"batch", Path("empty").string()});
  EXPECT_EQ(none.Status, 2);
  EXPECT_NE(none.Err.find("batch found no trade file"), std::string::npos) << none.Err;
}

TEST_F(Batch, RefusesJobCountsOutsideOneTo1024AndRunsTheRestOnTheThreadsThereAre) {
  const std::string file = WriteList("s.txt", 20);
  // 2147483647 and 134217728 crashed oneTBB; -1 and a count past 64 bits
  // were read as a count.
  for (const char* jobs : {"0", "-1", "1025", "134217728", "2147483647", "18446744073709551616",
                           "99999999999999999999999", "nan", "1.5", "0x10", " 5", ""}) {
    const TRun run = Run({"batch", file, "--rounds", "20", "--quiet", "--jobs", jobs});
    EXPECT_EQ(run.Status, 2) << "--jobs \"" << jobs << "\"\n" << run.Err;
    EXPECT_NE(run.Err.find("--jobs"), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty()) << jobs;
  }
  const TRun bad = Run({"batch", file, "--jobs", "2147483647"});
  EXPECT_EQ(bad.Err, "--jobs must be a whole number from 1 to 1024; got \"2147483647\".\n");
  // More jobs than this machine's threads take the threads there are, without
  // oneTBB's own warning on standard error.
  for (const char* jobs : {"1", "1024"}) {
    const TRun run = Run({"batch", file, "--rounds", "20", "--quiet", "--jobs", jobs});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err.find("TBB"), std::string::npos) << run.Err;
    EXPECT_EQ(Lines(run.Out).size(), 1u);
  }
}

}  // namespace
}  // namespace cli_test
