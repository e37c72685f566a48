// Fuzzes the engine with extreme lists: tiny and large, huge, tiny and
// subnormal magnitudes, every sampling mode, and the risk settings. A run
// the range check lets through must give finite per-path results and a
// finite aggregate; a run it refuses must have been out of reach of the
// doubles. A compounded run is checked after it runs, as the programs
// check it: when its statistics are finite, so are its risk figures and
// bands. A path stopped at its ruin holds its balance from there on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/paths/PathRules.h"
#include "engine/paths/Range.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/BalanceBands.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "report/Statistics.h"
#include "tests/core/engine_reference.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_engine: %s\n", what);
  std::abort();
}

bool SummaryFinite(const orvel::TMC_Summary& s) {
  const double figures[] = {s.EndBalance,    s.StartBalance,  s.MaxBalance, s.MinBalance,
                            s.MaxBalancePct, s.MinBalancePct, s.MaxDD,      s.MinDD,
                            s.AvgDD,         s.MaxDDPct,      s.MinDDPct,   s.AvgDDPct};
  for (const double f : figures) {
    if (!std::isfinite(f)) return false;
  }
  return std::isfinite(s.DeepestFallPct) && s.DeepestFallPct >= 0 && s.MaxDDDuration >= 0 &&
         s.DeepestFallRecovery >= -1 && s.DeepestFallRecovery <= s.MaxDDDuration;
}

// The risk settings from the bytes after the last whole trade (none: every
// setting at its default).
orvel::TRiskSettings RiskSettingsFrom(std::span<const std::uint8_t> t, double balance) {
  orvel::TRiskSettings risk;
  const auto at = [&t](std::size_t i) { return i < t.size() ? t[i] : std::uint8_t{0}; };
  risk.StopAtRuin = (at(0) & 1) != 0;
  risk.Compounding = (at(0) & 2) != 0;
  risk.AutoBlockSize = (at(0) & 4) != 0;
  risk.BlockSize = 1 + (at(0) >> 3);
  risk.SkipPct = at(1) % 100;
  if (at(2) != 0) risk.RuinDrawdownPct = at(2) * 100.0 / 255;
  if (at(3) != 0) risk.RuinBalance = balance * (at(3) - 128) / 64.0;
  risk.Cost = (at(4) - 128) / 16.0;
  if (at(5) != 0) risk.Goal = balance * (1 + at(5) / 64.0);
  if (at(6) != 0) risk.ConfidenceLevels = {at(6) * 99.0 / 255 + 0.5};
  return risk;
}

}  // namespace

// Layout: byte 0 the mode and rounds, bytes 1..8 the initial balance (a
// double, its size folded into a positive finite number), then the trades,
// eight bytes each; a trade that is not finite is skipped, as the readers
// never give one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  orvel::TSimulationOptions options;
  options.WithReplacement = (data[0] & 1) != 0;
  options.Rounds = 1 + (data[0] >> 1) % 40;
  options.SelectDisplaySubsets = (data[0] & 0x80) != 0;
  double balance = 0;
  std::memcpy(&balance, data + 1, sizeof balance);
  balance = std::fabs(balance);
  if (!std::isfinite(balance) || balance == 0) balance = 10000;
  options.InitialBalance = balance;

  orvel::TDoubleDynArray list;
  std::size_t at = 9;
  for (; at + 8 <= size && list.size() < 400; at += 8) {
    double v = 0;
    std::memcpy(&v, data + at, sizeof v);
    if (std::isfinite(v)) list.push_back(v);
  }
  if (list.empty()) return 0;
  const std::size_t rest = at + 8 > size ? size - at : 0;
  options.Risk = RiskSettingsFrom({data + at, rest}, balance);
  options.ComputeBands = (data[0] & 0x40) != 0;
  if (!orvel::CheckRiskFields(options.Risk, list.size()).empty()) return 0;

  if (!orvel::RunOutOfRange(list, options).empty()) return 0;
  orvel::TRandom rng(orvel::TRandom::FixedSeed(data[0]));
  const orvel::TSimulationRun run = orvel::Simulate(list, options, rng);
  const bool finite = orvel::AllStatisticsFinite(run.Aggregate);
  if (!options.Risk.Compounding) {
    for (const orvel::TMC_Summary& s : run.Summaries) {
      if (!SummaryFinite(s)) Fail("a path that passed the range check has a non-finite figure");
    }
    if (!finite) Fail("a run that passed the range check has a non-finite statistic");
  }
  if (!finite) return 0;
  if (run.Aggregate.StdEndBalance < 0) Fail("a negative deviation");
  if (!orvel::AllRiskFiguresFinite(run.Risk))
    Fail("a run with finite statistics has a non-finite risk figure");
  if (options.Risk.StopAtRuin) {
    const orvel::TPathRules rules = options.Risk.PathRules();
    for (const orvel::TDoubleDynArray& path : *run.Paths) {
      const std::ptrdiff_t ruin = orvel::FirstRuin(path, rules);
      if (ruin < 0) continue;
      const double held = path[static_cast<std::size_t>(ruin)];
      if (std::any_of(path.begin() + ruin, path.end(), [held](double v) { return v != held; }))
        Fail("a path stopped at its ruin moved on");
    }
  }
  const orvel::TBalanceBands& bands = run.Bands;
  for (std::size_t j = 0; j < bands.P50.size(); ++j) {
    const double b[] = {bands.P5[j], bands.P25[j], bands.P50[j], bands.P75[j], bands.P95[j]};
    for (int k = 0; k < 5; ++k) {
      if (!std::isfinite(b[k])) Fail("a non-finite band");
      if (k > 0 && b[k] < b[k - 1]) Fail("bands out of order");
    }
  }
  return 0;
}
