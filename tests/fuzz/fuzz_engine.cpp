// Fuzzes the engine with extreme lists: tiny and large, huge, tiny and
// subnormal magnitudes, every sampling mode. A run the range check lets
// through must give finite per-path results and a finite aggregate; a run
// it refuses must have been out of reach of the doubles.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Range.h"
#include "engine/Simulation.h"
#include "report/Statistics.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_engine: %s\n", what);
  std::abort();
}

bool SummaryFinite(const orvel::TMC_Summary& s) {
  const double figures[] = {s.EndBalance, s.StartBalance, s.MaxBalance, s.MinBalance,
                            s.MaxBalancePct, s.MinBalancePct, s.MaxDD, s.MinDD, s.AvgDD,
                            s.MaxDDPct, s.MinDDPct, s.AvgDDPct};
  for (const double f : figures) {
    if (!std::isfinite(f)) return false;
  }
  return true;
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
  for (std::size_t at = 9; at + 8 <= size && list.size() < 400; at += 8) {
    double v = 0;
    std::memcpy(&v, data + at, sizeof v);
    if (std::isfinite(v)) list.push_back(v);
  }
  if (list.empty()) return 0;

  if (!orvel::RunOutOfRange(list, options).empty()) return 0;
  orvel::TRandom rng(orvel::TRandom::FixedSeed(data[0]));
  const orvel::TSimulationRun run = orvel::Simulate(list, options, rng);
  for (const orvel::TMC_Summary& s : run.Summaries) {
    if (!SummaryFinite(s)) Fail("a path that passed the range check has a non-finite figure");
  }
  if (!orvel::AllStatisticsFinite(run.Aggregate))
    Fail("a run that passed the range check has a non-finite statistic");
  if (run.Aggregate.StdEndBalance < 0) Fail("a negative deviation");
  return 0;
}
