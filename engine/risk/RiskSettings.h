#pragma once
// The risk settings beyond the first statistics: when a path counts as
// ruined, blocks of trades, missed trades, costs, returns instead of
// amounts, a goal and the levels of the confidence table; and their checks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/evidence/Evidence.h"
#include "engine/paths/PathRules.h"
#include "engine/sizing/Sizing.h"

namespace orvel {

// Every risk setting; the defaults compute exactly the first statistics.
struct TRiskSettings {
  double RuinBalance = 0;                 // ruined below this balance
  std::optional<double> RuinDrawdownPct;  // 0 < P <= 100: also ruined P % below the peak
  bool StopAtRuin = false;                // a ruined path trades no more
  std::int32_t BlockSize = 1;             // runs of consecutive trades (with replacement)
  bool AutoBlockSize = false;             // BlockSize from the list's length, AutoBlockSize()
  bool Compounding = false;               // trades as returns of the original balance
  double SkipPct = 0;                     // 0 <= P < 100: chance a random path misses a trade
  double Cost = 0;                        // taken off every trade first
  std::optional<double> Goal;             // probability of reaching this balance before ruin
  std::vector<double> ConfidenceLevels = DefaultConfidenceLevels();
  // The trades every path takes, the next N trades; 0: as many as the list
  // has. Without replacement a path takes the first N of its shuffle, so N
  // must not pass the list's length; the original series goes as far as the
  // list does and then stays level.
  std::int64_t Horizon = 0;
  // A horizon in calendar months ("6m", "2y"): the run turns it into Horizon
  // by the list's trades per year (ResolveHorizon); a list without dates has
  // none.
  std::optional<double> HorizonMonths;
  // How large each trade is taken (engine/sizing/Sizing.h); as traded by default.
  // A sizing other than as traded sizes the trades itself and so excludes
  // Compounding.
  TSizing Sizing;
  // Ruin probabilities in % (0 <= p < 100) at which to find the required
  // capital (engine/sizing/RequiredCapital.h); empty: not asked. Not with
  // compounding, under which the start scales out.
  std::vector<double> RequiredCapital;

  // The fraction curve, when asked for (engine/sizing/FractionCurve.h): percent
  // risk of the sizing's R, so not with compounding.
  std::optional<TFractionCurveSettings> FractionCurve;

  // The bootstrap resamples of the evidence on the list (engine/evidence/Evidence.h).
  std::int32_t Resamples = kEvidenceResamples;

  static std::vector<double> DefaultRequiredCapital() { return {1, 5, 10}; }

  static std::vector<double> DefaultConfidenceLevels() { return {50, 75, 90, 95, 99}; }
  // True when every setting is at its default (the confidence levels aside,
  // which change no path and no statistic).
  bool IsDefault() const;
  TPathRules PathRules() const;
};

// The settings a check can find wrong, in the order they are checked.
enum class TRiskField {
  RuinBalance,
  RuinDrawdown,
  BlockSize,
  Skip,
  Cost,
  Goal,
  Confidence,
  Horizon,
  Sizing,
  RiskUnit,
  RequiredCapital,
  FractionCurve,
  DDLimit,
  Resamples
};

// One wrong setting and why, in words that follow the setting's name:
// "must be a percentage above 0 and at most 100; got 150."
struct TRiskProblem {
  TRiskField Field;
  std::string Reason;
};

// Every wrong setting, in field order; empty when all are valid. A block
// size must lie from 1 to `tradeCount`; without a list yet (no count) it
// only has to be at least 1, and the list is checked when the run starts.
// With the run's `initialBalance`, a ruin balance above it (every path
// ruined before its first trade) and a goal at or below it (every path at
// its goal before its first trade) are wrong; a ruin balance equal to it
// asks how often a path loses any money at all, and stands. The default
// ruin balance of 0 is the first rule (ruin is a balance below zero) and
// stands whatever the balance. Without the balance (the settings dialog,
// apart from the window's balance) these wait for the run's check.
std::vector<TRiskProblem> CheckRiskFields(const TRiskSettings& settings,
                                          std::optional<std::size_t> tradeCount,
                                          std::optional<double> initialBalance = std::nullopt);

// Why the fraction curve's drawdown limit `limit` is wrong, in words that
// follow its name; none when it is a percentage above 0 and at most 100. A
// limit given without the curve is held to it too (ReadRiskSettings).
std::optional<std::string> DrawdownLimitProblem(double limit);

// The automatic block length: ceil(n^(1/3)) for n trades. n^(1/3) is the
// rate at which the optimal block length of the circular block bootstrap
// grows with the sample size (Politis, D. N. and White, H. (2004),
// "Automatic Block-Length Selection for the Dependent Bootstrap",
// Econometric Reviews 23(1), 53-70); its constant is taken as 1. For 360
// trades, 8 (7.11 rounded up); for 1,000 trades, 10.
std::int32_t AutoBlockSize(std::size_t tradeCount);

// The block size a run uses: AutoBlockSize when asked for, else BlockSize.
std::int32_t EffectiveBlockSize(const TRiskSettings& settings, std::size_t tradeCount);

// Turns a horizon in months into trades at `tradesPerYear` (rounded, at
// least 1); the reason it cannot, in words that follow the field's name,
// when the list gives no rate (no dates). Nothing to do without months.
std::optional<std::string> ResolveHorizon(TRiskSettings& settings,
                                          std::optional<double> tradesPerYear);

// The trades a path of the run takes: the horizon when set, else the list's
// length.
std::size_t PathSteps(const TRiskSettings& settings, std::size_t tradeCount);

}  // namespace orvel
