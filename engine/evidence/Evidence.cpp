#include "engine/evidence/Evidence.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/common/Sort.h"
#include "engine/paths/Aggregate.h"
#include "engine/paths/PathStream.h"

namespace orvel {
namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Resamples per block: each block draws from streams of its own index, so
// the blocks, not the threads, fix which draws make which resample.
constexpr std::int32_t kBlockResamples = 64;

// "Evidence" in ASCII, mixed into the run's seed: the evidence's streams
// are then unrelated to the streams of the run's paths (engine/paths/PathStream.h).
constexpr std::uint64_t kEvidenceSeedTag = 0x4576696465'6E6365ULL;

// What every figure is taken from, for the list or for one resample.
struct TTally {
  double Count = 0;
  double Mean = 0;
  double SumSquares = 0;  // sum((x - mean)^2)
  bool Spread = false;    // at least two different values
  double Wins = 0, Losses = 0;
  double GrossWins = 0, GrossLosses = 0;  // GrossLosses as a positive amount
};

// The figure of `t`: +infinity for a profit factor or payoff ratio without a
// loss, NaN where it is undefined.
double FigureOf(const TTally& t, TEvidenceFigure figure) {
  switch (figure) {
    case TEvidenceFigure::Expectancy:
      return t.Mean;
    case TEvidenceFigure::WinRate:
      return t.Wins * 100 / t.Count;
    case TEvidenceFigure::ProfitFactor:
      if (t.Losses == 0) return t.Wins == 0 ? kUndefined : kInfinite;
      return t.GrossWins / t.GrossLosses;
    case TEvidenceFigure::PayoffRatio:
      if (t.Losses == 0) return t.Wins == 0 ? kUndefined : kInfinite;
      if (t.Wins == 0) return 0;
      return (t.GrossWins / t.Wins) / (t.GrossLosses / t.Losses);
    case TEvidenceFigure::Sharpe:
    case TEvidenceFigure::SQN: {
      if (t.Count < 2 || !t.Spread || !(t.SumSquares > 0)) return kUndefined;
      const double sharpe = t.Mean / std::sqrt(t.SumSquares / (t.Count - 1));
      return figure == TEvidenceFigure::Sharpe ? sharpe
                                               : std::sqrt(std::min(t.Count, 100.0)) * sharpe;
    }
  }
  return kUndefined;
}

TEvidenceValue ValueOf(double v) {
  if (std::isfinite(v)) return {TEvidenceValue::TKind::Finite, v};
  if (v > 0) return {TEvidenceValue::TKind::Infinite, 0};
  return {};
}

TTally TallyOf(std::span<const double> trades) {
  TTally t;
  t.Count = static_cast<double>(trades.size());
  double sum = 0;
  for (const double x : trades) {
    sum += x;
    t.Wins += x > 0 ? 1 : 0;
    t.Losses += x < 0 ? 1 : 0;
    t.GrossWins += x > 0 ? x : 0;
    t.GrossLosses += x < 0 ? -x : 0;
    t.Spread = t.Spread || x != trades.front();
  }
  t.Mean = trades.empty() ? 0 : sum / t.Count;
  // From the deviations, not as sum(x^2) - n mean^2, which cancels for trades
  // far from 0 that differ by little.
  for (const double x : trades) t.SumSquares += (x - t.Mean) * (x - t.Mean);
  return t;
}

// One distinct value of the list as a resample's tally reads it, weighted
// by how often the resample drew it.
struct TDistinctTrade {
  double Value;
  double Centred;         // Value - the list's mean: a draw of the re-centred list
  double CentredSquared;  // Centred^2
};

// A sum that carries the rounding error of every addition beside it
// (Knuth's two-sum), so that it is the exact sum of its terms rounded once.
struct TCompensatedSum {
  double Sum = 0;
  double Error = 0;
  void Add(double x) {
    const double t = Sum + x;
    const double z = t - Sum;
    Error += (Sum - (t - z)) + (x - z);
    Sum = t;
  }
  double Value() const { return Sum + Error; }
};

// The weight of a value drawn c times in a resample of n draws: c / n for
// c from 0 to n, so that a value drawn every time weighs exactly 1.
std::vector<double> DrawWeights(std::size_t n) {
  std::vector<double> weights(n + 1);
  for (std::size_t c = 0; c <= n; ++c) weights[c] = static_cast<double>(c) / static_cast<double>(n);
  return weights;
}

// What a resample's figures are taken from, summed over the distinct values
// it drew, each weighted by its count.
struct TResampleSums {
  TCompensatedSum Mean;       // of (count / n) x value
  double Centred = 0;         // of count x centred value
  double CentredSquares = 0;  // of count x centred value^2
  std::int64_t Values = 0;    // distinct values drawn
};

// Adds the distinct values [from, to) drawn counts[i] times to `sums`, and
// gives the sum of count x value and of the counts over them (the gross
// and the number of the wins or the losses, where the range holds only
// them: the values are in ascending order). Clears the counts for the next
// resample. Nothing branches on a count: whether a value was drawn is a
// coin toss that the processor cannot predict.
void AddDrawn(const std::vector<TDistinctTrade>& distinct, std::vector<std::int32_t>& counts,
              const std::vector<double>& weights, std::size_t from, std::size_t to,
              TResampleSums& sums, double& gross, std::int64_t& draws) {
  // Local sums, so that they stay in registers; two of each, so that the
  // additions of neighbouring values overlap.
  TCompensatedSum mean[2];
  double centred[2] = {}, centredSquares[2] = {}, value[2] = {};
  std::int64_t drawn = 0, values = 0;
  const TDistinctTrade* d = distinct.data();
  std::int32_t* c = counts.data();
  const double* w = weights.data();
  const auto add = [&](std::size_t i, int lane) {
    const std::int32_t times = c[i];
    c[i] = 0;
    const auto t = static_cast<double>(times);
    mean[lane].Add(w[static_cast<std::size_t>(times)] * d[i].Value);
    centred[lane] += t * d[i].Centred;
    centredSquares[lane] += t * d[i].CentredSquared;
    value[lane] += t * d[i].Value;
    drawn += times;
    values += times != 0;
  };
  std::size_t i = from;
  for (; i + 2 <= to; i += 2) {
    add(i, 0);
    add(i + 1, 1);
  }
  if (i < to) add(i, 0);
  sums.Mean.Add(mean[0].Sum);
  sums.Mean.Add(mean[1].Sum);
  sums.Mean.Error += mean[0].Error + mean[1].Error;
  sums.Centred += centred[0] + centred[1];
  sums.CentredSquares += centredSquares[0] + centredSquares[1];
  sums.Values += values;
  gross += value[0] + value[1];
  draws += drawn;
}

// The sum of `trades` with the signs flipped where `coins` gives a 1 bit:
// bit j of a draw of 64 is the coin of trade j of the next 64. Four running
// sums, so that the additions overlap; with no coin flipped it is the
// list's own sum to the last bit, which is what a flipped sum is compared
// with.
template <class Coins>
double FlippedSum(std::span<const double> trades, Coins coins) {
  const auto flip = [](double x, std::uint64_t bit) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) ^ (bit << 63));
  };
  const std::size_t n = trades.size();
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (std::size_t i = 0; i < n; i += 64) {
    std::uint64_t bits = coins();
    const std::size_t end = std::min(n, i + 64);
    std::size_t j = i;
    for (; j + 4 <= end; j += 4, bits >>= 4) {
      s0 += flip(trades[j], bits & 1);
      s1 += flip(trades[j + 1], (bits >> 1) & 1);
      s2 += flip(trades[j + 2], (bits >> 2) & 1);
      s3 += flip(trades[j + 3], (bits >> 3) & 1);
    }
    for (; j < end; ++j, bits >>= 1) s0 += flip(trades[j], bits & 1);
  }
  return (s0 + s1) + (s2 + s3);
}

// A bound of an interval: the percentile p of the defined resampled
// figures, ascending. Interpolating into the infinite figures at the top
// gives +infinity, or NaN from infinity less infinity between two of them.
TEvidenceValue BoundOf(std::span<const double> ascending, double p) {
  if (ascending.empty()) return {};
  const double v = Percentile(ascending, static_cast<std::int32_t>(ascending.size()) - 1, p);
  if (std::isnan(v) && ascending.back() == kInfinite) return {TEvidenceValue::TKind::Infinite, 0};
  return ValueOf(v);
}

}  // namespace

double ResampleMean(std::span<const double> values, std::span<const std::int32_t> counts) {
  std::size_t n = 0;
  for (const std::int32_t c : counts) n += static_cast<std::size_t>(c);
  if (n == 0) return 0;
  const std::vector<double> weights = DrawWeights(n);
  TCompensatedSum mean;
  for (std::size_t i = 0; i < values.size(); ++i)
    mean.Add(weights[static_cast<std::size_t>(counts[i])] * values[i]);
  return mean.Value();
}

TEvidenceValue EvidenceEstimate(std::span<const double> trades, TEvidenceFigure figure) {
  if (trades.empty()) return {};
  return ValueOf(FigureOf(TallyOf(trades), figure));
}

std::optional<TEvidence> EvidenceOf(std::span<const double> trades, std::span<const double> levels,
                                    std::uint64_t seed, std::int32_t resamples,
                                    const TRunControl* control) {
  if (trades.empty()) return std::nullopt;
  const std::size_t n = trades.size();
  const auto count = static_cast<double>(n);
  const std::int32_t b = std::max(resamples, 0);
  const TTally list = TallyOf(trades);

  // A resample is told by how often it drew each distinct value: its mean
  // is then the sum of (count / n) x value, compensated, so a resample of
  // one value is that value exactly, where a sum of n draws divided by n
  // (or the list's mean plus the re-centred draws' mean) is not.
  std::vector<double> values(trades.begin(), trades.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  const std::size_t m = values.size();
  std::vector<TDistinctTrade> distinct(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double d = values[i] - list.Mean;
    distinct[i] = {values[i], d, d * d};
  }
  // The losses, then 0 (at most one value), then the wins.
  const auto firstZero = static_cast<std::size_t>(
      std::lower_bound(values.begin(), values.end(), 0.0) - values.begin());
  const auto firstWin = static_cast<std::size_t>(
      std::upper_bound(values.begin(), values.end(), 0.0) - values.begin());
  std::vector<std::uint32_t> slot(n);
  for (std::size_t i = 0; i < n; ++i)
    slot[i] = static_cast<std::uint32_t>(std::lower_bound(values.begin(), values.end(), trades[i]) -
                                         values.begin());
  const std::vector<double> weights = DrawWeights(n);

  const double listSum = FlippedSum(trades, [] { return std::uint64_t{0}; });

  // Per resample, each figure (NaN where undefined); per block, the
  // resamples whose re-centred or sign-flipped mean reaches the list's.
  std::array<std::vector<double>, kEvidenceFigureCount> figures;
  for (std::vector<double>& v : figures) v.resize(static_cast<std::size_t>(b));
  const std::int32_t blocks = b / kBlockResamples + (b % kBlockResamples != 0 ? 1 : 0);
  std::vector<std::int32_t> recentredHits(static_cast<std::size_t>(blocks));
  std::vector<std::int32_t> flipHits(static_cast<std::size_t>(blocks));
  const std::uint64_t evidenceSeed = TPathStream::SplitMix64Output(seed ^ kEvidenceSeedTag, 0);
  const auto n32 = static_cast<std::uint32_t>(n);

  tbb::parallel_for(tbb::blocked_range<std::int32_t>(0, blocks), [&](const auto& range) {
    std::vector<std::int32_t> counts(m);
    for (std::int32_t block = range.begin(); block != range.end(); ++block) {
      const auto index = static_cast<std::uint64_t>(block);
      TPathStream draws(evidenceSeed, 2 * index);
      TPathStream coins(evidenceSeed, 2 * index + 1);
      std::int32_t recentred = 0, flipped = 0;
      const std::int32_t first = block * kBlockResamples;
      const std::int32_t last = std::min(b, first + kBlockResamples);
      for (std::int32_t r = first; r < last; ++r) {
        if (control != nullptr && control->CancelRequested()) throw TRunCancelled();
        for (std::size_t k = 0; k < n; ++k) ++counts[slot[draws.NextInt(n32)]];
        // The spread comes from sums of the centred values d, whose mean is
        // near 0, so sum(d^2) - sum(d)^2 / n does not cancel.
        TResampleSums sums;
        double grossWins = 0, grossLosses = 0, zero = 0;
        std::int64_t wins = 0, losses = 0, zeros = 0;
        AddDrawn(distinct, counts, weights, 0, firstZero, sums, grossLosses, losses);
        AddDrawn(distinct, counts, weights, firstZero, firstWin, sums, zero, zeros);
        AddDrawn(distinct, counts, weights, firstWin, m, sums, grossWins, wins);
        const double sum = sums.Centred;
        TTally t;
        t.Count = count;
        t.Spread = sums.Values > 1;
        t.Wins = static_cast<double>(wins);
        t.Losses = static_cast<double>(losses);
        t.GrossWins = grossWins;
        t.GrossLosses = -grossLosses;
        t.Mean = sums.Mean.Value();
        t.SumSquares = std::max(sums.CentredSquares - sum * sum / count, 0.0);
        for (const TEvidenceFigure figure : kEvidenceFigures)
          figures[static_cast<std::size_t>(figure)][static_cast<std::size_t>(r)] =
              FigureOf(t, figure);
        recentred += sum / count >= list.Mean ? 1 : 0;

        flipped += FlippedSum(trades, [&] { return coins.Next(); }) >= listSum ? 1 : 0;
      }
      recentredHits[static_cast<std::size_t>(block)] = recentred;
      flipHits[static_cast<std::size_t>(block)] = flipped;
    }
  });

  TEvidence evidence;
  evidence.Trades = static_cast<std::int32_t>(n);
  evidence.Resamples = b;
  for (const TEvidenceFigure figure : kEvidenceFigures) {
    std::vector<double>& values = figures[static_cast<std::size_t>(figure)];
    TFigureEvidence& out = evidence.Figures[static_cast<std::size_t>(figure)];
    out.Figure = figure;
    out.Estimate = ValueOf(FigureOf(list, figure));
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    out.UndefinedResamples = b - static_cast<std::int32_t>(values.size());
    out.InfiniteResamples =
        static_cast<std::int32_t>(std::count(values.begin(), values.end(), kInfinite));
    StableSortAscending(values);
    for (const double level : levels) {
      const double tail = (100 - level) / 2;
      out.Intervals.push_back({level, BoundOf(values, tail), BoundOf(values, 100 - tail)});
    }
  }
  std::int64_t recentred = 0, flipped = 0;
  for (std::int32_t block = 0; block < blocks; ++block) {
    recentred += recentredHits[static_cast<std::size_t>(block)];
    flipped += flipHits[static_cast<std::size_t>(block)];
  }
  if (list.Spread && n > 1) evidence.PValueBootstrap = static_cast<double>(1 + recentred) / (b + 1);
  evidence.PValueSignFlip = static_cast<double>(1 + flipped) / (b + 1);
  return evidence;
}

}  // namespace orvel
