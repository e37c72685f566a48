#pragma once
// Running the built orvel-mc-cli in a child process, as a script would, and
// the files its tests give it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(separator, start);
    parts.push_back(line.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

inline double ParseDouble(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size())
      << "not a number in C form: \"" << text << "\"";
  return value;
}

inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

inline const std::string kSample = std::string(ORVEL_SOURCE_DIR) + "/samples/trend-follower.csv";

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "orvel-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  std::string WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name).string();
  }

  // A plain list of `count` values, one a line, "." as decimal point.
  std::string WriteList(const std::string& name, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i % 3 == 0 ? "125.5\n" : "-40.25\n");
    return WriteFile(name, text);
  }

  // 20 whole amounts, one a line: readable under any separators. (A list
  // with a decimal comma has no readable shape: a comma on several lines, or
  // beside semicolons, rejects the file.)
  std::string WriteWholeList(const std::string& name) const {
    std::string text;
    for (int i = 0; i < 20; ++i) text += (i % 2 ? "-4\n" : "15\n");
    return WriteFile(name, text);
  }

  // Runs the program with `args` under the regional settings of `locale`
  // (the C locale's are "." and ","). `shellPrefix`, when given, runs it
  // through /bin/sh with that text before the exec, e.g. a ulimit.
  TRun Run(const std::vector<std::string>& args, const std::string& locale = "C",
           const std::string& stdoutPath = "", const std::string& shellPrefix = "") const {
    const std::string out = stdoutPath.empty() ? Path("stdout.txt").string() : stdoutPath;
    const std::string err = Path("stderr.txt").string();

    std::vector<std::string> argv;
    if (!shellPrefix.empty()) {
      argv = {"/bin/sh", "-c", shellPrefix + " && exec \"$0\" \"$@\""};
    }
    argv.push_back(Program);
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("LC_ALL=" + locale);

    std::vector<char*> argvPtr, envPtr;
    for (std::string& a : argv) argvPtr.push_back(a.data());
    argvPtr.push_back(nullptr);
    for (std::string& e : env) envPtr.push_back(e.data());
    envPtr.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argvPtr[0], &actions, nullptr, argvPtr.data(), envPtr.data());
    posix_spawn_file_actions_destroy(&actions);
    TRun run;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argvPtr[0];
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty()) run.Out = ReadAll(out);
    run.Err = ReadAll(err);
    return run;
  }

  std::string Program = ORVEL_CLI;
  fs::path dir_;
};

}  // namespace cli_test
