// orvel-mc-cli as a whole process, the way a script runs it: `simulate
// --json` from start to exit, program loading and reading the trade list
// included, with the peak memory of the process. Beside it, when Debian's
// python3-numpy is there, the vectorised numpy program a quant would write
// instead (numpy_simulate.py), on the same list.
//
// Targets, 1,000 paths (the window's largest choice):
//  - 10,001 trades with replacement: 1/10 of numpy's time or less (about
//    50 ms here); without replacement: 1/15 or less (about 120 ms);
//  - 1,000 trades: 20 ms or less;
//  - 1,000,000 paths of 1,000 trades with replacement: 3 s or less, and a
//    peak of 256 MB or less (no path is kept, only the per-path results).
// "points_per_core_s" is what the run draws and evaluates per second and
// core, the whole process counted; on a shared machine read the fastest of
// several repetitions ("_min"). "EstimateMB" is what the memory check counts
// for the run (MemoryNeedOf), beside the process's peak, which also holds
// the program itself (about 11 MB).
//
// The start: `orvel-mc-cli --version` beside orvel-start-floor, a program
// that links only libstdc++ and oneTBB, in alternating turns within one
// run, so that both see the same machine. Target: "ratio" (the median
// start over the floor's median) at most 1.3. ORVEL_START_CLI, when set,
// names another orvel-mc-cli to time (an older build, to compare). On the
// 2-core build machine, busy: 2.2-2.3 while the program linked Qt Core
// (fourteen libraries more), 1.17-1.26 without it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/Random.h"
#include "engine/paths/Memory.h"
#include "engine/paths/Simulation.h"
#include "import/TradeList.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kPython = "/usr/bin/python3";

struct TProcessRun {
  int Status = -1;
  double Seconds = 0;
  double PeakMB = 0;  // the child's largest resident size
};

// Runs `argv` with no input and its output thrown away; times it from the
// start to the end of the process.
TProcessRun RunProcess(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  TProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.PeakMB = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
  return run;
}

// A trade list of `count` values with a small edge, one a line, written
// once per size into the system's temporary folder.
std::string TradeFile(std::int64_t count) {
  const fs::path path =
      fs::temp_directory_path() / ("orvel-bench-trades-" + std::to_string(count) + ".csv");
  if (!fs::exists(path)) {
    std::mt19937_64 gen(20240607);
    std::normal_distribution<double> trade(12, 250);
    std::ofstream out(path);
    for (std::int64_t i = 0; i < count; ++i) out << std::round(trade(gen) * 100) / 100 << '\n';
  }
  return path.string();
}

std::vector<std::string> OurCommand(std::int64_t rounds, std::int64_t trades, bool replacement) {
  std::vector<std::string> argv = {
      ORVEL_CLI, "simulate", TradeFile(trades), "--rounds", std::to_string(rounds),
      "--seed",  "1",        "--json"};
  argv.push_back(replacement ? "--replacement" : "--no-replacement");
  return argv;
}

std::vector<std::string> NumpyCommand(std::int64_t rounds, std::int64_t trades, bool replacement) {
  return {kPython, ORVEL_SOURCE_DIR "/bench/numpy_simulate.py", TradeFile(trades),
          std::to_string(rounds), replacement ? "1" : "0"};
}

bool NumpyIsThere() {
  static const bool there = RunProcess({kPython, "-c", "import numpy"}).Status == 0;
  return there;
}

void SetLabel(benchmark::State& state) {
  state.SetLabel(state.range(2) != 0 ? "with replacement" : "without replacement");
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rounds", "trades", "replacement"});
  b->UseManualTime()->Unit(benchmark::kMillisecond);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void BM_CliSimulateJson(benchmark::State& state) {
  const std::int64_t rounds = state.range(0);
  const std::int64_t trades = state.range(1);
  const bool replacement = state.range(2) != 0;
  const std::vector<std::string> command = OurCommand(rounds, trades, replacement);
  double peakMB = 0;
  double seconds = 0;
  for (auto _ : state) {
    const TProcessRun run = RunProcess(command);
    if (run.Status != 0) {
      state.SkipWithError("orvel-mc-cli failed");
      return;
    }
    state.SetIterationTime(run.Seconds);
    seconds += run.Seconds;
    peakMB = std::max(peakMB, run.PeakMB);
  }
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  orvel::TRunPlan plan;
  plan.Rounds = rounds;
  plan.Trades = static_cast<std::size_t>(trades);
  state.counters["PeakRSS_MB"] = peakMB;
  state.counters["EstimateMB"] = orvel::MemoryNeedOf(plan).Total() / 1e6;
  state.counters["points_per_core_s"] =
      benchmark::Counter(static_cast<double>(rounds) * static_cast<double>(trades) *
                         state.iterations() / (seconds * cores));
  SetLabel(state);
}
BENCHMARK(BM_CliSimulateJson)
    ->Apply(Sizes)
    ->Args({1000, 10001, 1})
    ->Args({1000, 10001, 0})
    ->Args({1000, 1000, 1})
    ->Args({1000, 1000, 0});
BENCHMARK(BM_CliSimulateJson)->Apply(Sizes)->Args({1000000, 1000, 1})->Iterations(3);

// A run with --report, which keeps every path and loads the report's
// drawing: its time and peak beside what the memory check counts for it.
void BM_CliReport(benchmark::State& state) {
  const std::int64_t rounds = state.range(0);
  const std::int64_t trades = state.range(1);
  std::vector<std::string> command = OurCommand(rounds, trades, true);
  const fs::path report = fs::temp_directory_path() / "orvel-bench-report.html";
  command.push_back("--report");
  command.push_back(report.string());
  double peakMB = 0;
  for (auto _ : state) {
    const TProcessRun run = RunProcess(command);
    if (run.Status != 0) {
      state.SkipWithError("orvel-mc-cli failed");
      return;
    }
    state.SetIterationTime(run.Seconds);
    peakMB = std::max(peakMB, run.PeakMB);
  }
  fs::remove(report);
  orvel::TRunPlan plan;
  plan.Rounds = rounds;
  plan.Trades = static_cast<std::size_t>(trades);
  plan.KeepPaths = plan.DisplaySubsets = plan.Report = true;
  state.counters["PeakRSS_MB"] = peakMB;
  state.counters["EstimateMB"] = orvel::MemoryNeedOf(plan).Total() / 1e6;
}
BENCHMARK(BM_CliReport)
    ->ArgNames({"rounds", "trades"})
    ->Args({1000, 10001})
    ->Args({3000, 10001})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Both programs on the same list, ours first; the time is numpy's.
void BM_NumpyBeside(benchmark::State& state) {
  if (!NumpyIsThere()) {
    state.SkipWithError("python3-numpy is not installed");
    return;
  }
  const std::int64_t rounds = state.range(0);
  const std::int64_t trades = state.range(1);
  const bool replacement = state.range(2) != 0;
  double ours = 0;
  double numpy = 0;
  for (auto _ : state) {
    const TProcessRun mine = RunProcess(OurCommand(rounds, trades, replacement));
    const TProcessRun theirs = RunProcess(NumpyCommand(rounds, trades, replacement));
    if (mine.Status != 0 || theirs.Status != 0) {
      state.SkipWithError("a program failed");
      return;
    }
    state.SetIterationTime(theirs.Seconds);
    ours += mine.Seconds;
    numpy += theirs.Seconds;
  }
  state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
  state.counters["numpy_over_ours"] = numpy / ours;
  SetLabel(state);
}
// A folder of `files` MetaTrader 4 tester reports of `trades` closing
// trades each (the shape bench_import reads, about 300 bytes a trade),
// written once per size.
std::string ReportFolder(int files, int trades) {
  const fs::path folder =
      fs::temp_directory_path() /
      ("orvel-bench-batch-" + std::to_string(files) + "x" + std::to_string(trades));
  if (fs::exists(folder)) return folder.string();
  fs::create_directories(folder);
  std::mt19937_64 gen(20261217);
  std::normal_distribution<double> trade(12, 250);
  for (int f = 0; f < files; ++f) {
    std::ofstream out(folder / ("strategy_" + std::to_string(f) + ".htm"));
    out << "<html><body><div><b>Strategy Tester Report</b></div>\n<table>\n"
           "<tr align=left><td>Initial deposit</td><td align=right>10000.00</td></tr>\n"
           "</table>\n<table>\n<tr bgcolor=\"#C0C0C0\" align=right><td>#</td><td>Time</td>"
           "<td>Type</td><td>Order</td><td>Size</td><td>Price</td><td>S / L</td><td>T / P</td>"
           "<td>Profit</td><td>Balance</td></tr>\n";
    for (int i = 1; i <= trades; ++i)
      out << "<tr align=right><td>" << i
          << "</td><td class=msdate>2023.03.01 15:00</td><td>close</td><td>" << i
          << "</td><td class=mspt>0.10</td><td>1.06572</td><td>1.05820</td><td>1.06420</td>"
             "<td class=mspt>"
          << std::round(trade(gen) * 100) / 100 << "</td><td class=mspt>10045.20</td></tr>\n";
    out << "</table></body></html>\n";
  }
  return folder.string();
}

// batch over a folder of tester reports, against the simulations alone:
// the same runs in this process on the lists already read. The time is the
// batch's; "over_simulations" is the ratio (target: at most 2).
void BM_CliBatch(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const int trades = static_cast<int>(state.range(1));
  const std::int32_t rounds = static_cast<std::int32_t>(state.range(2));
  const std::string folder = ReportFolder(files, trades);
  std::vector<orvel::TDoubleDynArray> lists;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ostringstream discard;
    lists.push_back(
        orvel::ReadTradeList(entry.path().string(), orvel::TRegionalSettings{}, discard).Values);
  }
  double batch = 0, alone = 0;
  for (auto _ : state) {
    const TProcessRun run = RunProcess(
        {ORVEL_CLI, "batch", folder, "--rounds", std::to_string(rounds), "--seed", "1", "--quiet"});
    if (run.Status != 0) {
      state.SkipWithError("orvel-mc-cli batch failed");
      return;
    }
    state.SetIterationTime(run.Seconds);
    batch += run.Seconds;
    const auto start = std::chrono::steady_clock::now();
    for (const orvel::TDoubleDynArray& list : lists) {
      orvel::TSimulationOptions options;
      options.Rounds = rounds;
      options.KeepPaths = false;
      options.SelectDisplaySubsets = false;
      orvel::TRandom rng(orvel::TRandom::FixedSeed(1));
      benchmark::DoNotOptimize(orvel::Simulate(list, options, rng));
    }
    alone += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["simulations_ms"] =
      benchmark::Counter(alone * 1000, benchmark::Counter::kAvgIterations);
  state.counters["over_simulations"] = batch / alone;
}
BENCHMARK(BM_CliBatch)
    ->ArgNames({"files", "trades", "rounds"})
    ->Args({1000, 1000, 1000})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration runs both programs `pairs` times, taking turns at going
// first; the time is the program's median, "floor_ms" the floor's.
void BM_CliStartBesideFloor(benchmark::State& state) {
  const char* other = std::getenv("ORVEL_START_CLI");
  const std::vector<std::string> ours = {other && *other ? other : ORVEL_CLI, "--version"};
  const std::vector<std::string> floor = {ORVEL_START_FLOOR};
  const int pairs = static_cast<int>(state.range(0));
  std::vector<double> allOurs, allFloor;
  for (auto _ : state) {
    std::vector<double> oursMs, floorMs;
    for (int i = 0; i < pairs; ++i) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool oursNow = (turn == 0) == (i % 2 == 0);
        const TProcessRun run = RunProcess(oursNow ? ours : floor);
        if (run.Status != 0) {
          state.SkipWithError(oursNow ? "orvel-mc-cli --version failed" : "the floor failed");
          return;
        }
        (oursNow ? oursMs : floorMs).push_back(run.Seconds * 1e3);
      }
    }
    state.SetIterationTime(Median(oursMs) / 1e3);
    allOurs.insert(allOurs.end(), oursMs.begin(), oursMs.end());
    allFloor.insert(allFloor.end(), floorMs.begin(), floorMs.end());
  }
  const double oursMedian = Median(allOurs);
  const double floorMedian = Median(allFloor);
  state.counters["cli_ms"] = oursMedian;
  state.counters["floor_ms"] = floorMedian;
  state.counters["ratio"] = oursMedian / floorMedian;
}
BENCHMARK(BM_CliStartBesideFloor)
    ->ArgNames({"pairs"})
    ->Arg(50)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_NumpyBeside)
    ->Apply(Sizes)
    ->Args({1000, 10001, 1})
    ->Args({1000, 10001, 0})
    ->Args({1000, 1000, 1});

}  // namespace

BENCHMARK_MAIN();
