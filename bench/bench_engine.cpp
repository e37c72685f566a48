// The engine behind START and the command line: path generation, per-path
// results, the five displayed-line subsets and the aggregate, at 1,000 paths
// of 1,000 and of 10,001 trades, with and without replacement; and the peak
// memory of one whole run at the largest size.
//
// BM_Simulate is the one route both programs take: every path drawn and
// evaluated point by point on every core, kept for the window
// (keep_paths=1) or not for the command line (keep_paths=0). Its
// "points_per_core_s" is the rate each core draws and evaluates points at:
// a point is one draw (xoshiro256** and a multiply), one trade read from the
// list (in cache), one addition, and the evaluator's comparisons; the chain
// of additions (the balance) and the one of drawdowns set its floor of a
// few cycles a point.
//
// The older pipelines take the operations one by one, as the engine's four
// operations describe them: BM_StartPipeline reads the paths again for each
// subset and for the aggregate; BM_StartPipelineFromSummaries takes the
// per-path extremes from the summaries. Like the programs, the benchmark
// keeps freed memory for reuse (KeepFreedMemoryForReuse), so repeated runs
// measure the engine on warm memory; the first run of a process also pays
// for the system handing over the 80 MB store page by page
// (BM_StartPeakMemory runs once, in a fresh heap). Peak memory: at most
// twice the path store (1,000 x 10,002 doubles, about 80 MB).

#include <benchmark/benchmark.h>
#include <hwy/targets.h>
// The peak-memory benchmark reads the allocator's reserved sizes and the peak
// resident size from glibc and Linux; elsewhere it is skipped.
#if defined(__GLIBC__) || defined(__linux__)
#define ORVEL_GLIBC_HEAP 1
#include <malloc.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/evidence/Evidence.h"
#include "engine/paths/Aggregate.h"
#include "engine/paths/DisplayPaths.h"
#include "engine/paths/Memory.h"
#include "engine/paths/PathGenerator.h"
#include "engine/paths/PathLanes.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "tests/core/engine_reference.h"

#ifdef ORVEL_GLIBC_HEAP
// Heap accounting for the memory benchmark: every allocation through
// operator new is counted by the size the allocator actually reserved.
namespace {
std::atomic<std::size_t> gLiveBytes{0};
std::atomic<std::size_t> gPeakBytes{0};

void* CountedAlloc(std::size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) {
    const std::size_t live =
        gLiveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
        malloc_usable_size(p);
    std::size_t peak = gPeakBytes.load(std::memory_order_relaxed);
    while (live > peak &&
           !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
  }
  return p;
}

// Not inlined: the compiler would otherwise see free() meet a pointer from
// operator new at the call site and warn about a mismatch that is intended.
[[gnu::noinline]] void CountedFree(void* p) noexcept {
  if (p == nullptr) return;
  gLiveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAlloc(size);
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
#endif  // ORVEL_GLIBC_HEAP

namespace orvel {
namespace {

constexpr std::int32_t kRounds = 1000;
constexpr double kInitialBalance = 10000;
constexpr std::int32_t kDisplayedLines[] = {5, 10, 30, 50, 100};

// A strategy with a small edge: trades of about +12 on average, spread 250,
// in cents. Fixed seed, so every run measures the same list.
TDoubleDynArray SyntheticTrades(std::size_t count) {
  std::mt19937_64 gen(20240607);
  std::normal_distribution<double> trade(12, 250);
  TDoubleDynArray list(count);
  for (double& v : list) v = std::round(trade(gen) * 100) / 100;
  return list;
}

// Everything one START keeps: the path store and the results read from it.
struct RunStores {
  TDouble2DArray paths;
  TMC_SummaryArray summaries;
  TDouble2DArray displayed[5];
  TMC_Aggregate aggregate;
};

// START as the engine's four operations describe it: each subset and the
// aggregate read the paths again.
RunStores RunStart(const TDoubleDynArray& list, bool withReplacement, TRandom& rng) {
  RunStores run;
  run.paths = GeneratePaths(list, kRounds, kInitialBalance, withReplacement, rng);
  run.summaries = ComputeSummaries(run.paths);
  for (int i = 0; i < 5; ++i)
    run.displayed[i] = SelectDisplayPaths(run.paths, kDisplayedLines[i], rng);
  run.aggregate = ComputeAggregate(run.paths);
  return run;
}

// START with one pass over the paths after generation: the subsets and the
// aggregate take the per-path extremes from the summaries. Same stores.
RunStores RunStartFromSummaries(const TDoubleDynArray& list, bool withReplacement, TRandom& rng) {
  RunStores run;
  run.paths = GeneratePaths(list, kRounds, kInitialBalance, withReplacement, rng);
  run.summaries = ComputeSummaries(run.paths);
  for (int i = 0; i < 5; ++i)
    run.displayed[i] = SelectDisplayPaths(run.paths, run.summaries, kDisplayedLines[i], rng);
  run.aggregate = AggregateSummaries(run.summaries);
  return run;
}

// Paths for the single-step benchmarks, kept while consecutive benchmarks
// ask for the same size and mode.
const TDouble2DArray& CachedPaths(std::size_t trades, bool withReplacement) {
  static std::size_t cachedTrades = 0;
  static bool cachedMode = false;
  static TDouble2DArray cached;
  if (cached.empty() || cachedTrades != trades || cachedMode != withReplacement) {
    cached.clear();
    cached.shrink_to_fit();
    TRandom rng(TRandom::FixedSeed(7));
    cached = GeneratePaths(SyntheticTrades(trades), kRounds, kInitialBalance, withReplacement, rng);
    cachedTrades = trades;
    cachedMode = withReplacement;
  }
  return cached;
}

void SetLabel(benchmark::State& state) {
  state.SetLabel(state.range(1) != 0 ? "with replacement" : "without replacement");
}

// Both sizes in both modes. On a shared machine the fastest of several
// repetitions (--benchmark_repetitions=N) is the figure to read: "_min".
void PathSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"trades", "replacement"});
  for (const std::int64_t trades : {1000, 10001})
    for (const std::int64_t replacement : {1, 0}) b->Args({trades, replacement});
  b->Unit(benchmark::kMillisecond);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// One START at 1,000 x 10,001, run once in a process that has not yet held
// any paths, so the peak resident size belongs to this run. PeakHeapMB is
// the most memory the run held at once; PathStoreMB the path store alone.
void BM_StartPeakMemory(benchmark::State& state) {
#ifndef ORVEL_GLIBC_HEAP
  state.SkipWithError("heap accounting needs glibc's malloc_usable_size");
  return;
#else
  const bool withReplacement = state.range(1) != 0;
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TRandom rng(TRandom::FixedSeed(7));
  const std::size_t before = gLiveBytes.load();
  std::size_t peak = 0;
  for (auto _ : state) {
    gPeakBytes.store(gLiveBytes.load());
    RunStores run = RunStart(list, withReplacement, rng);
    benchmark::DoNotOptimize(run.aggregate);
    peak = gPeakBytes.load() - before;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double store =
      static_cast<double>(kRounds) * static_cast<double>(list.size() + 1) * sizeof(double);
  state.counters["PathStoreMB"] = store / 1e6;
  state.counters["PeakHeapMB"] = static_cast<double>(peak) / 1e6;
  state.counters["PeakToStore"] = static_cast<double>(peak) / store;
  state.counters["MaxRSS_MB"] = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
  SetLabel(state);
#endif
}
BENCHMARK(BM_StartPeakMemory)
    ->ArgNames({"trades", "replacement"})
    ->Args({10001, 1})
    ->Args({10001, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Args: trades, with replacement, paths kept.
void BM_Simulate(benchmark::State& state) {
  const std::int64_t trades = state.range(0);
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(trades));
  TSimulationOptions options;
  options.Rounds = kRounds;
  options.InitialBalance = kInitialBalance;
  options.WithReplacement = state.range(1) != 0;
  options.KeepPaths = state.range(2) != 0;
  options.SelectDisplaySubsets = options.KeepPaths;
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    TSimulationRun run = Simulate(list, options, rng);
    benchmark::DoNotOptimize(run.Aggregate);
  }
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  state.counters["points_per_core_s"] =
      benchmark::Counter(static_cast<double>(kRounds) * static_cast<double>(trades) / cores,
                         benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(std::string(options.WithReplacement ? "with replacement" : "without replacement") +
                 (options.KeepPaths ? ", paths kept" : ", no path kept"));
}
BENCHMARK(BM_Simulate)
    ->ArgNames({"trades", "replacement", "keep_paths"})
    ->ArgsProduct({{1000, 10001}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

// The same run with every risk setting off (0) or on (1): a ruin level and
// a ruin drawdown, stopping at ruin, blocks of 8 (with replacement), 10 %
// missed trades, a cost, compounding and a goal; then the confidence table
// and the ranks. Target: every setting on within 1.5 times the default run.
void BM_SimulateRiskSettings(benchmark::State& state) {
  const std::int64_t trades = state.range(0);
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(trades));
  TSimulationOptions options;
  options.Rounds = kRounds;
  options.InitialBalance = kInitialBalance * 100;
  options.WithReplacement = state.range(1) != 0;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  const bool on = state.range(2) != 0;
  if (on) {
    TRiskSettings& risk = options.Risk;
    risk.RuinBalance = kInitialBalance;
    risk.RuinDrawdownPct = 60;
    risk.StopAtRuin = true;
    if (options.WithReplacement) risk.BlockSize = 8;
    risk.SkipPct = 10;
    risk.Cost = 0.5;
    risk.Compounding = true;
    risk.Goal = kInitialBalance * 130;
  }
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    TSimulationRun run = Simulate(list, options, rng);
    benchmark::DoNotOptimize(run.Risk);
  }
  state.SetLabel(std::string(options.WithReplacement ? "with replacement" : "without replacement") +
                 (on ? ", every setting on" : ", defaults"));
}
BENCHMARK(BM_SimulateRiskSettings)
    ->ArgNames({"trades", "replacement", "settings"})
    ->ArgsProduct({{10001}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

// A run under a ruin level and a ruin drawdown, alone (0) or with the
// required capital at 1, 5 and 10 % (1). Target: the required capital adds
// at most 10 % to the run.
void BM_RequiredCapital(benchmark::State& state) {
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TSimulationOptions options;
  options.Rounds = kRounds;
  options.InitialBalance = kInitialBalance * 100;
  options.WithReplacement = true;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  options.Risk.RuinBalance = kInitialBalance;
  options.Risk.RuinDrawdownPct = 30;
  const bool capital = state.range(1) != 0;
  const std::vector<double> percents = TRiskSettings::DefaultRequiredCapital();
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    TSimulationRun run = Simulate(list, options, rng);
    benchmark::DoNotOptimize(run.Risk);
    if (capital) {
      std::vector<TRequiredCapital> answer = RequiredCapital(
          run.Summaries, options.Risk.PathRules(), percents, PathReplayOf(list, options, run.Seed));
      benchmark::DoNotOptimize(answer);
    }
  }
  state.SetLabel(capital ? "with the required capital" : "the run alone");
}
BENCHMARK(BM_RequiredCapital)
    ->ArgNames({"trades", "capital"})
    ->ArgsProduct({{10001}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

// The fraction curve of 50 points x 1,000 paths x 1,000 trades, with and
// without replacement. Target: at most 2 s on two cores.
void BM_FractionCurve(benchmark::State& state) {
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TSimulationOptions options;
  options.Rounds = 1000;
  options.InitialBalance = kInitialBalance * 100;
  options.WithReplacement = state.range(1) != 0;
  const double r = -*std::min_element(list.begin(), list.end());
  TFractionCurveSettings settings;
  for (auto _ : state) {
    TFractionCurve curve = FractionCurveOf(list, options, r, 7, settings);
    benchmark::DoNotOptimize(curve);
  }
  state.SetLabel(std::string(options.WithReplacement ? "with replacement" : "without replacement") +
                 ", 50 points x 1000 paths");
}
BENCHMARK(BM_FractionCurve)
    ->ArgNames({"trades", "replacement"})
    ->ArgsProduct({{1000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
      return *std::max_element(v.begin(), v.end());
    });

// The evidence of 1,000 trades: 10,000 bootstrap resamples with the six
// figures and the re-centred mean of each, 10,000 sign-flipped lists, and
// the intervals at 90, 95 and 97.5 %. Target: at most 50 ms on two cores.
void BM_Evidence(benchmark::State& state) {
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  const auto resamples = static_cast<std::int32_t>(state.range(1));
  const std::vector<double> levels = {90, 95, 97.5};
  for (auto _ : state) {
    std::optional<TEvidence> evidence = EvidenceOf(list, levels, 7, resamples);
    benchmark::DoNotOptimize(evidence);
  }
}
BENCHMARK(BM_Evidence)
    ->ArgNames({"trades", "resamples"})
    ->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
      return *std::max_element(v.begin(), v.end());
    });

void BM_StartPipeline(benchmark::State& state) {
  const bool withReplacement = state.range(1) != 0;
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    RunStores run = RunStart(list, withReplacement, rng);
    benchmark::DoNotOptimize(run.aggregate);
  }
  SetLabel(state);
}
BENCHMARK(BM_StartPipeline)->Apply(PathSizes);

void BM_StartPipelineFromSummaries(benchmark::State& state) {
  const bool withReplacement = state.range(1) != 0;
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    RunStores run = RunStartFromSummaries(list, withReplacement, rng);
    benchmark::DoNotOptimize(run.aggregate);
  }
  SetLabel(state);
}
BENCHMARK(BM_StartPipelineFromSummaries)->Apply(PathSizes);

// The two routes of RunPaths side by side, over a run that keeps only the
// summaries (the default): paths x trades, with replacement or shuffled,
// one path at a time (lanes:0) or in the lanes of the processor's vectors
// (lanes:1, the widest instruction set it has; lanes:2, no wider than AVX2,
// where the processor has AVX-512). Points are every path's points, point
// 0 included.
void BM_PathRoute(benchmark::State& state) {
  const auto paths = static_cast<std::int32_t>(state.range(0));
  const auto trades = static_cast<std::size_t>(state.range(1));
  const bool withReplacement = state.range(2) != 0;
  const std::int64_t route = state.range(3);
  const TDoubleDynArray list = SyntheticTrades(trades);
  const TPathRecipe recipe{list, paths, kInitialBalance, withReplacement, 7};
  if (route == 2) {
#if HWY_ARCH_X86
    const std::int64_t upToAvx2 = hwy::SupportedTargets() & ~(std::int64_t{HWY_AVX2} - 1);
    if (upToAvx2 == hwy::SupportedTargets() || (upToAvx2 & HWY_AVX2) == 0) {
      state.SkipWithError("the processor has no AVX-512 or no AVX2");
      return;
    }
    AllowLaneTargets(upToAvx2);
#else
    state.SkipWithError("x86 only");
    return;
#endif
  }
  SetPathRoute(route == 0 ? TPathRoute::Scalar : TPathRoute::Lanes);
  for (auto _ : state) {
    TPathRunResult run = RunPaths(recipe, false, {}, nullptr);
    benchmark::DoNotOptimize(run.Summaries.data());
  }
  state.SetLabel(std::string(withReplacement ? "with replacement" : "shuffled") +
                 (route == 0 ? ", scalar"
                             : ", lanes (" + std::to_string(LaneGroupSize(recipe)) + " paths, " +
                                   hwy::TargetName(LaneTarget()) + ")"));
  SetPathRoute(TPathRoute::Lanes);
  AllowLaneTargets(0);
  state.counters["Points/s"] =
      benchmark::Counter(static_cast<double>(paths) * static_cast<double>(trades + 1),
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PathRoute)
    ->ArgNames({"paths", "trades", "replace", "lanes"})
    ->ArgsProduct({{1000}, {1000, 10001}, {1, 0}, {0, 1, 2}})
    ->ArgsProduct({{100000}, {1000}, {1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole run as both programs make it, the aggregate and the risk figures
// included, by the scalar route (lanes:0, every path alone, as before the
// lanes) and the lanes (lanes:1), side by side: a million paths of 1,000
// trades with replacement, where the aggregate's work per path weighs most.
void BM_SimulateRoute(benchmark::State& state) {
  const auto rounds = static_cast<std::int32_t>(state.range(0));
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(1)));
  TSimulationOptions options;
  options.Rounds = rounds;
  options.InitialBalance = kInitialBalance;
  options.WithReplacement = true;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  SetPathRoute(state.range(2) == 0 ? TPathRoute::Scalar : TPathRoute::Lanes);
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    TSimulationRun run = Simulate(list, options, rng);
    benchmark::DoNotOptimize(run.Aggregate);
  }
  SetPathRoute(TPathRoute::Lanes);
  state.SetLabel(state.range(2) == 0 ? "scalar" : "lanes");
}
BENCHMARK(BM_SimulateRoute)
    ->ArgNames({"paths", "trades", "lanes"})
    ->Args({1000000, 1000, 0})
    ->Args({1000000, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ten strategies over five years (2020 to 2024): each trades on about
// two weekdays in three, now and then on a Saturday, with results of its own
// spread; started and stopped at different times.
std::vector<TPortfolioStrategy> TenStrategies() {
  constexpr std::int64_t kDay = 86400;
  constexpr std::int64_t kFirstDay = 18262;  // 2020-01-01
  constexpr std::int64_t kDays = 1827;       // to 2024-12-31
  std::mt19937_64 gen(17);
  std::vector<TPortfolioStrategy> strategies;
  for (int s = 0; s < 10; ++s) {
    std::normal_distribution<double> result(8, 40 + 15 * s);
    std::bernoulli_distribution trades(0.65);
    TPortfolioStrategy strategy;
    strategy.Name = "strategy" + std::to_string(s);
    const std::int64_t from = kFirstDay + 30 * s, to = kFirstDay + kDays - 20 * s;
    for (std::int64_t day = from; day < to; ++day) {
      if ((IsWeekend(day) && day % 7 != 2) || !trades(gen)) continue;
      TTradeRecord trade;
      trade.Net = result(gen);
      trade.Close = TTradeTime{day * kDay + 15 * 3600, std::nullopt};
      strategy.Records.push_back(trade);
    }
    strategies.push_back(std::move(strategy));
  }
  return strategies;
}

// A portfolio run (its days laid out from the strategies' trades, then
// 1,000 paths of blocks of days, as the command line runs one), beside a
// single list of as many steps run alike; and the portfolio's figures
// beside its run (correlation, contributions, the strategies alone).
void BM_Portfolio(benchmark::State& state) {
  const std::vector<TPortfolioStrategy> strategies = TenStrategies();
  const TPortfolioDays laid = PortfolioDays(strategies);
  const TDoubleDynArray list = SyntheticTrades(laid.Days.size());
  TSimulationOptions options;
  options.Rounds = 1000;
  options.InitialBalance = kInitialBalance;
  options.WithReplacement = true;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  DefaultPortfolioBlocks(options.Risk, true, false);
  const std::int64_t what = state.range(0);
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    if (what == 1) {
      TSimulationRun run = Simulate(list, options, rng);
      benchmark::DoNotOptimize(run.Aggregate);
    } else if (what == 0) {
      const TPortfolioDays days = PortfolioDays(strategies);
      TSimulationRun run = Simulate(days.Combined, options, rng);
      benchmark::DoNotOptimize(run.Aggregate);
    } else {
      state.PauseTiming();
      const TSimulationRun run = Simulate(laid.Combined, options, rng);
      state.ResumeTiming();
      TPortfolioAnalysis analysis = AnalysePortfolio(laid, options, run);
      benchmark::DoNotOptimize(analysis.Alone.SumAlone);
    }
  }
  state.SetLabel(what == 0   ? "portfolio: days and run"
                 : what == 1 ? "single list of as many steps"
                             : "portfolio figures after the run");
  state.counters["steps"] = static_cast<double>(laid.Days.size());
}
BENCHMARK(BM_Portfolio)
    ->ArgName("what")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GeneratePaths(benchmark::State& state) {
  const bool withReplacement = state.range(1) != 0;
  const TDoubleDynArray list = SyntheticTrades(static_cast<std::size_t>(state.range(0)));
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    TDouble2DArray paths = GeneratePaths(list, kRounds, kInitialBalance, withReplacement, rng);
    benchmark::DoNotOptimize(paths.data());
  }
  SetLabel(state);
}
BENCHMARK(BM_GeneratePaths)->Apply(PathSizes);

void BM_ComputeSummaries(benchmark::State& state) {
  const TDouble2DArray& paths =
      CachedPaths(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    TMC_SummaryArray summaries = ComputeSummaries(paths);
    benchmark::DoNotOptimize(summaries.data());
  }
  SetLabel(state);
}
BENCHMARK(BM_ComputeSummaries)->Apply(PathSizes);

// The five subsets of one run: K = 5, 10, 30, 50 and 100.
void BM_SelectDisplayPaths(benchmark::State& state) {
  const TDouble2DArray& paths =
      CachedPaths(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    for (const std::int32_t k : kDisplayedLines) {
      TDouble2DArray subset = SelectDisplayPaths(paths, k, rng);
      benchmark::DoNotOptimize(subset.data());
    }
  }
  SetLabel(state);
}
BENCHMARK(BM_SelectDisplayPaths)->Apply(PathSizes);

void BM_SelectDisplayPathsFromSummaries(benchmark::State& state) {
  const TDouble2DArray& paths =
      CachedPaths(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const TMC_SummaryArray summaries = ComputeSummaries(paths);
  TRandom rng(TRandom::FixedSeed(7));
  for (auto _ : state) {
    for (const std::int32_t k : kDisplayedLines) {
      TDouble2DArray subset = SelectDisplayPaths(paths, summaries, k, rng);
      benchmark::DoNotOptimize(subset.data());
    }
  }
  SetLabel(state);
}
BENCHMARK(BM_SelectDisplayPathsFromSummaries)->Apply(PathSizes);

void BM_ComputeAggregate(benchmark::State& state) {
  const TDouble2DArray& paths =
      CachedPaths(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    TMC_Aggregate aggregate = ComputeAggregate(paths);
    benchmark::DoNotOptimize(aggregate);
  }
  SetLabel(state);
}
BENCHMARK(BM_ComputeAggregate)->Apply(PathSizes);

void BM_AggregateSummaries(benchmark::State& state) {
  const TMC_SummaryArray summaries =
      ComputeSummaries(CachedPaths(static_cast<std::size_t>(state.range(0)), state.range(1) != 0));
  for (auto _ : state) {
    TMC_Aggregate aggregate = AggregateSummaries(summaries);
    benchmark::DoNotOptimize(aggregate);
  }
  SetLabel(state);
}
BENCHMARK(BM_AggregateSummaries)->Apply(PathSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();  // as the programs do
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
