#pragma once
// The evidence in a list of trades: how far its figures could be from the
// list's own by chance, and how likely a list with no edge would look as good.
//
// Figures, on trades x_1 .. x_n (a win is x > 0, a loss x < 0; 0 is neither):
//   Expectancy   = mean = sum(x) / n
//   WinRate      = 100 * (number of wins) / n, in %
//   ProfitFactor = sum of wins / |sum of losses|
//   PayoffRatio  = (sum of wins / wins) / (|sum of losses| / losses)
//   Sharpe       = mean / s, s the sample standard deviation
//                  sqrt(sum((x - mean)^2) / (n - 1)), per trade, not annualised
//   SQN          = sqrt(min(n, 100)) * mean / s (Van Tharp's system quality number)
// Without a loss, ProfitFactor and PayoffRatio are infinite when there is a
// win; without a win they are 0 when there is a loss; with neither (every
// trade 0) they are undefined. Sharpe and SQN are undefined when s is 0 or
// missing: one trade, or every trade equal.
// For 30, -10, 20, -20, 40, 0: Expectancy 10, WinRate 50 %, ProfitFactor
// 90 / 30 = 3, PayoffRatio 30 / 15 = 2, s = sqrt(2800 / 5), Sharpe 0.4226,
// SQN sqrt(6) * 0.4226 = 1.0351.
//
// Confidence intervals: the nonparametric bootstrap, percentile method
// (Efron). B resamples, each n trades drawn from the list with replacement;
// each figure is taken on every resample, and its interval at a two-sided
// level L % runs from the (100 - L) / 2 percentile of the B resampled
// figures to the 100 - (100 - L) / 2 percentile, by the engine's percentile
// rule (linear interpolation between order statistics, engine/paths/Aggregate.h).
// At L = 95 that is the 2.5th and the 97.5th percentile.
// A resample on which a figure is undefined (Sharpe of n equal draws) is
// left out of that figure's percentiles and counted. An infinite figure (a
// profit factor of a resample without a loss) sorts above every finite one;
// a bound that reaches into the infinite ones is infinite: the interval is
// unbounded above.
//
// p-values for "no edge" (the true mean trade <= 0), one-sided, each with
// the +1 that keeps a Monte Carlo p-value from being 0 (Davison and Hinkley):
//   bootstrap: the list re-centred to mean 0 (x - mean) is resampled as
//     above, p = (1 + #{resampled mean >= mean}) / (B + 1);
//   sign flip: each trade's sign is flipped by a fair coin,
//     p = (1 + #{flipped mean >= mean}) / (B + 1), exact in level for a
//     list whose trades are symmetric about 0.
// The re-centred bootstrap shares the interval's draws: a resample of the
// re-centred list is a resample of the list less its mean. The sign flips
// draw their own.
//
// Every draw comes from the seed: resamples are drawn in fixed blocks, each
// block from its own stream (TPathStream) of the block's index and a seed
// derived from the run's seed, so the evidence never replays the run's
// paths, and its result is the same on one core or many.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/common/RunControl.h"

namespace orvel {

enum class TEvidenceFigure { Expectancy, WinRate, ProfitFactor, PayoffRatio, Sharpe, SQN };
inline constexpr std::size_t kEvidenceFigureCount = 6;
inline constexpr std::array<TEvidenceFigure, kEvidenceFigureCount> kEvidenceFigures = {
    TEvidenceFigure::Expectancy,  TEvidenceFigure::WinRate, TEvidenceFigure::ProfitFactor,
    TEvidenceFigure::PayoffRatio, TEvidenceFigure::Sharpe,  TEvidenceFigure::SQN};

inline constexpr std::int32_t kEvidenceResamples = 10000;

// A figure's value where it may be infinite or undefined; Value holds only
// for a finite one, so no infinity reaches a caller unannounced.
struct TEvidenceValue {
  enum class TKind { Finite, Infinite, Undefined };
  TKind Kind = TKind::Undefined;
  double Value = 0;

  bool IsFinite() const { return Kind == TKind::Finite; }
  bool IsInfinite() const { return Kind == TKind::Infinite; }
  bool IsUndefined() const { return Kind == TKind::Undefined; }
};

// Only the percentile method so far.
enum class TIntervalMethod { Percentile };

// A two-sided interval at Level %. Lower may be infinite too, when more than
// (100 - Level) / 2 % of the resamples have an infinite figure; both bounds
// are undefined when no resample defines the figure.
struct TEvidenceInterval {
  double Level = 0;
  TEvidenceValue Lower;
  TEvidenceValue Upper;
};

struct TFigureEvidence {
  TEvidenceFigure Figure = TEvidenceFigure::Expectancy;
  TEvidenceValue Estimate;                   // on the list itself
  std::vector<TEvidenceInterval> Intervals;  // one per level, in the order asked
  std::int32_t InfiniteResamples = 0;        // resamples with the figure infinite (no loss)
  std::int32_t UndefinedResamples = 0;       // resamples left out of the percentiles
};

struct TEvidence {
  std::int32_t Trades = 0;
  // Drawn from a portfolio's days rather than trades: the texts then say
  // days.
  bool OfDays = false;
  std::int32_t Resamples = 0;  // B
  TIntervalMethod Method = TIntervalMethod::Percentile;
  std::array<TFigureEvidence, kEvidenceFigureCount> Figures;  // indexed by TEvidenceFigure
  // None when the list has no spread (one trade, or every trade equal): the
  // re-centred list is then all zeros, and its resampled means cannot vary.
  std::optional<double> PValueBootstrap;
  double PValueSignFlip = 1;

  const TFigureEvidence& operator[](TEvidenceFigure figure) const {
    return Figures[static_cast<std::size_t>(figure)];
  }
};

// The figures of `trades` on the list itself, without any resampling.
TEvidenceValue EvidenceEstimate(std::span<const double> trades, TEvidenceFigure figure);

// The evidence in `trades` (finite results, after any filter): every figure
// with its interval at each of `levels` (two-sided, in %, from 0 to 100)
// from `resamples` bootstrap resamples, and both p-values, every draw from
// `seed`. None for an empty list. With fewer than one resample, the
// intervals are undefined and the p-values 1 (the bootstrap's none still
// for a list without spread). Where `control` is given, a Cancel on it
// stops the resampling before the next resample (TRunCancelled is thrown).
std::optional<TEvidence> EvidenceOf(std::span<const double> trades, std::span<const double> levels,
                                    std::uint64_t seed, std::int32_t resamples = kEvidenceResamples,
                                    const TRunControl* control = nullptr);

// The mean of a resample that drew values[i] counts[i] times, as the
// bootstrap takes it: the sum of (counts[i] / n) x values[i] over the
// distinct values, n the number of draws, added with compensation. A
// resample of one value gives that value exactly; any other is within a
// unit or two in the last place of sum(counts[i] |values[i]|) / n of the
// exact mean. 0 for no draw.
double ResampleMean(std::span<const double> values, std::span<const std::int32_t> counts);

}  // namespace orvel
