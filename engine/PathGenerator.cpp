#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Memory.h"
#include "engine/PathEvaluator.h"
#include "engine/PathRun.h"
#include "engine/PathStream.h"

namespace orvel {

namespace {

// Points drawn between two looks at a cancel request, and the size of the
// groups of paths handed to the threads: large enough that handing them out
// costs nothing next to drawing them, small enough that a cancel is seen
// within a fraction of a millisecond and the threads finish together.
constexpr std::size_t kPointsPerTask = 1 << 16;
// Points of the paths drawn ahead of a path sink, per group.
constexpr std::size_t kPointsPerBlock = 1 << 17;

// Points drawn ahead of their evaluation: a piece small enough to stay in
// the fastest cache while the evaluator reads it back. Drawing and
// evaluating in two tight loops keeps each loop's running values in
// registers; one loop doing both has more of them than the processor has.
constexpr std::size_t kPiece = 512;

// Point 0 at `start`, then points 1 .. steps from `next(j)` (or, from a
// source that makes a piece at a time, `next.Fill(points, first, count)`),
// evaluated piece by piece as they are made; each piece also goes to
// `keep(points, count)`, in order.
template <typename Evaluator, typename NextPoint, typename KeepPoints>
TMC_Summary Walk(double start, std::size_t steps, NextPoint next, KeepPoints keep,
                 const TPathRules& rules) {
  Evaluator path(start, rules);
  keep(&start, 1);
  double piece[kPiece];
  for (std::size_t first = 1; first <= steps; first += kPiece) {
    const std::size_t count = std::min(kPiece, steps - first + 1);
    if constexpr (requires { next.Fill(piece, first, count); })
      next.Fill(piece, first, count);
    else
      for (std::size_t k = 0; k < count; ++k) piece[k] = next(first + k);
    for (std::size_t k = 0; k < count; ++k) path.Add(piece[k]);
    keep(piece, count);
  }
  return path.Result();
}

// Whether a balance ruins a path by its rules, given the highest balance up
// to and including it: a value copied into each loop, so that it stays in
// registers.
struct TRuinTest {
  double Level = 0;
  bool ByDrawdown = false;
  double Drawdown = 0;

  explicit TRuinTest(const TPathRules& rules)
      : Level(rules.RuinBalance),
        ByDrawdown(rules.RuinDrawdownPct.has_value()),
        Drawdown(rules.RuinDrawdownPct.value_or(0.0)) {}

  bool operator()(double v, double peak) const {
    return v < Level || (ByDrawdown && (peak - v) * 100 >= Drawdown * peak);
  }
};

// The points of a path when any setting beyond the first draws is asked
// for: blocks of consecutive trades, missed trades, compounding, stopping at
// ruin. A piece of points is made by one loop for the settings of the run,
// its state copied into locals so that it stays in registers; the draw of
// the trade, the draw of a miss and the running balance are chains of
// their own that the processor overlaps. Then the ruin that stops the path
// is looked for in the piece. Missed trades are drawn from a stream of
// their own, so the trades a path takes do not depend on the chance of
// missing them.
class TSteps {
  // FillWith for each of the 16 settings, indexed by their bits.
  using TFill = void (TSteps::*)(double*, std::size_t, std::size_t);
  template <std::size_t... I>
  static constexpr std::array<TFill, sizeof...(I)> FillsFor(std::index_sequence<I...>) {
    return {&TSteps::FillWith<(I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>...};
  }

 public:
  TSteps(const TPathRecipe& recipe, std::int64_t index, bool original, double* shuffled)
      : trades_(recipe.Trades.data()),
        tradeCount_(recipe.Trades.size()),
        original_(original),
        replacement_(recipe.WithReplacement),
        block_(static_cast<std::size_t>(std::max<std::int32_t>(recipe.BlockSize, 1))),
        skipping_(!original && recipe.SkipChance > 0),
        compounding_(recipe.Compounding),
        stopAtRuin_(recipe.StopAtRuin),
        ruin_(recipe.Rules),
        left_(shuffled),
        stream_(recipe.Seed, static_cast<std::uint64_t>(index)),
        skipStream_(TPathStream::SplitMix64Output(recipe.Seed, 0),
                    static_cast<std::uint64_t>(index)),
        balance_(recipe.InitialBalance),
        peak_(recipe.InitialBalance) {
    stopped_ = stopAtRuin_ && ruin_(balance_, peak_);
    // The chance as a binary fraction: its first 16 bits, then 64 more.
    const double scaled = recipe.SkipChance * 65536;
    skipHigh_ = static_cast<std::uint32_t>(scaled);
    skipLow_ = static_cast<std::uint64_t>((scaled - skipHigh_) * 18446744073709551616.0);
  }

  // Points first .. first + count - 1 into out[0 .. count).
  void Fill(double* out, std::size_t first, std::size_t count) {
    if (stopped_) {
      std::fill(out, out + count, balance_);
      return;
    }
    if (original_) {
      double balance = balance_;
      const double* trades = trades_ + first - 1;
      if (compounding_) {
        for (std::size_t k = 0; k < count; ++k) out[k] = balance *= 1 + trades[k];
      } else {
        for (std::size_t k = 0; k < count; ++k) out[k] = balance += trades[k];
      }
      balance_ = balance;
      if (stopAtRuin_) StopAtFirstRuin(out, count);
      return;
    }
    // FillWith for each of the 16 settings, indexed by their bits.
    static constexpr std::array<TFill, 16> kFills = FillsFor(std::make_index_sequence<16>());
    const std::size_t which = (replacement_ ? 0 : 8) + (skipping_ ? 4 : 0) +
                              (compounding_ ? 2 : 0) + (stopAtRuin_ ? 1 : 0);
    (this->*kFills[which])(out, first, count);
  }

 private:
  // A random path's piece: each step takes a trade (by Fisher-Yates when
  // kShuffle, else from a run of block_ consecutive trades, a new run
  // starting at a uniformly drawn index), misses it when kSkip says so, and
  // adds it to the balance, or multiplies the balance by 1 + it when
  // kCompound; when kStop, the path stops at its first ruin.
  //
  // A trade is missed when a uniform number in [0, 1) falls below the
  // chance, read 16 bits at a time so that one draw decides four steps: its
  // first 16 bits decide unless they equal the chance's, and then 64 more
  // bits do (one step in 65,536), as exact as comparing 80 bits at once. A
  // missed trade becomes a step of zero by a mask rather than a branch,
  // which would be mispredicted at every missed trade.
  template <bool kShuffle, bool kSkip, bool kCompound, bool kStop>
  void FillWith(double* out, std::size_t first, std::size_t count) {
    TPathStream stream = stream_;
    TPathStream skipStream = skipStream_;
    std::size_t position = position_, blockLeft = blockLeft_;
    std::uint64_t bits = skipBits_;
    int bitsLeft = skipBitsLeft_;
    double balance = balance_;
    const double* trades = trades_;
    double* left = left_;
    const std::size_t n = tradeCount_, block = block_;
    const std::uint32_t high = skipHigh_;
    double peak = peak_;
    const TRuinTest ruin = ruin_;
    for (std::size_t k = 0; k < count; ++k) {
      double trade;
      if constexpr (kShuffle) {
        const std::size_t j = first + k;
        const std::size_t remaining = n - j + 1;
        if (remaining > 1) {
          const std::size_t pick = j - 1 + stream.NextInt(static_cast<std::uint32_t>(remaining));
          std::swap(left[j - 1], left[pick]);
        }
        trade = left[j - 1];
      } else {
        if (blockLeft == 0) {
          position = stream.NextInt(static_cast<std::uint32_t>(n));
          blockLeft = block;
        }
        trade = trades[position];
        position = position + 1 == n ? 0 : position + 1;
        --blockLeft;
      }
      if constexpr (kSkip) {
        if (bitsLeft == 0) {
          bits = skipStream.Next();
          bitsLeft = 4;
        }
        const auto draw = static_cast<std::uint32_t>(bits & 0xFFFF);
        bits >>= 16;
        --bitsLeft;
        // All ones when the trade is taken, all zeros when it is missed.
        std::uint64_t taken = 0 - static_cast<std::uint64_t>(draw > high);
        if (draw == high) [[unlikely]]
          taken = 0 - static_cast<std::uint64_t>(skipStream.Next() >= skipLow_);
        trade = std::bit_cast<double>(std::bit_cast<std::uint64_t>(trade) & taken);
      }
      if constexpr (kCompound)
        balance *= 1 + trade;
      else
        balance += trade;
      out[k] = balance;
      if constexpr (kStop) {
        peak = balance > peak ? balance : peak;
        if (ruin(balance, peak)) [[unlikely]] {
          std::fill(out + k + 1, out + count, balance);
          stopped_ = true;
          break;
        }
      }
    }
    peak_ = peak;
    stream_ = stream;
    skipStream_ = skipStream;
    position_ = position;
    blockLeft_ = blockLeft;
    skipBits_ = bits;
    skipBitsLeft_ = bitsLeft;
    balance_ = balance;
  }


  // From the first ruined point on, every point is that point's balance.
  void StopAtFirstRuin(double* out, std::size_t count) {
    double peak = peak_;
    const TRuinTest ruin = ruin_;
    for (std::size_t k = 0; k < count; ++k) {
      const double v = out[k];
      peak = v > peak ? v : peak;
      if (ruin(v, peak)) [[unlikely]] {
        std::fill(out + k + 1, out + count, v);
        balance_ = v;
        stopped_ = true;
        break;
      }
    }
    peak_ = peak;
  }

  const double* trades_;
  std::size_t tradeCount_;
  bool original_;
  bool replacement_;
  std::size_t block_;
  bool skipping_;
  std::uint32_t skipHigh_ = 0;
  std::uint64_t skipLow_ = 0;
  std::uint64_t skipBits_ = 0;
  int skipBitsLeft_ = 0;
  bool compounding_;
  bool stopAtRuin_;
  TRuinTest ruin_;
  double* left_;
  TPathStream stream_;
  TPathStream skipStream_;
  double balance_;
  double peak_;
  bool stopped_ = false;
  std::size_t blockLeft_ = 0;
  std::size_t position_ = 0;
};

// Where the points of a path go besides the evaluator: nowhere, to a row of
// the right size, or to the end of a row reserved for them (written once,
// not first filled with zeros).
struct TDropPoints {
  void operator()(const double*, std::size_t) const {}
};
struct TPointsTo {
  double* Row;
  void operator()(const double* points, std::size_t count) {
    Row = std::copy(points, points + count, Row);
  }
};
struct TPointsAppendedTo {
  TDoubleDynArray& Row;
  void operator()(const double* points, std::size_t count) {
    Row.insert(Row.end(), points, points + count);
  }
};

// Draws path `index` and evaluates each point as it is made, handing the
// points to `keep`. `shuffled` is the calling thread's own scratch for the
// shuffles.
template <typename Evaluator, typename KeepPoints>
TMC_Summary DrawAndEvaluateWith(const TPathRecipe& recipe, std::int64_t index, KeepPoints keep,
                                std::vector<double>& shuffled) {
  const double* trades = recipe.Trades.data();
  const std::size_t tradeCount = recipe.Trades.size();
  const double start = recipe.InitialBalance;
  const TPathRules& rules = recipe.Rules;
  const bool original = index + 1 == recipe.Rounds;
  if (!recipe.IsPlain()) {
    if (!original && !recipe.WithReplacement) shuffled.assign(trades, trades + tradeCount);
    return Walk<Evaluator>(start, tradeCount, TSteps(recipe, index, original, shuffled.data()),
                           keep, rules);
  }
  // Each way of drawing owns its running balance and its stream, so both
  // stay in registers while a piece is drawn.
  if (original) {
    // The original series: the trades in file order, no draw.
    return Walk<Evaluator>(
        start, tradeCount,
        [trades, balance = start](std::size_t j) mutable { return balance += trades[j - 1]; },
        keep, rules);
  }
  TPathStream stream(recipe.Seed, static_cast<std::uint64_t>(index));
  if (recipe.WithReplacement) {
    const auto bound = static_cast<std::uint32_t>(tradeCount);
    return Walk<Evaluator>(
        start, tradeCount,
        [trades, bound, stream, balance = start](std::size_t) mutable {
          return balance += trades[stream.NextInt(bound)];
        },
        keep, rules);
  }
  // Fisher-Yates: step j takes a trade drawn uniformly from those not yet
  // used (kept at positions j-1 .. n-1), so every order of the list is
  // equally likely, as with drawing again until an unused trade comes up,
  // at one draw per step instead of about ln n. The last step has one trade
  // left and draws nothing.
  shuffled.assign(trades, trades + tradeCount);
  double* left = shuffled.data();
  return Walk<Evaluator>(
      start, tradeCount,
      [left, tradeCount, stream, balance = start](std::size_t j) mutable {
        const std::size_t remaining = tradeCount - j + 1;
        if (remaining > 1) {
          const std::size_t k = j - 1 + stream.NextInt(static_cast<std::uint32_t>(remaining));
          std::swap(left[j - 1], left[k]);
        }
        return balance += left[j - 1];
      },
      keep, rules);
}

// The evaluator that the run's ruin rules and goal need: the first rules'
// lean one, or the one that applies others.
template <typename KeepPoints>
TMC_Summary DrawAndEvaluate(const TPathRecipe& recipe, std::int64_t index, KeepPoints keep,
                            std::vector<double>& shuffled) {
  if (recipe.Rules.IsDefault())
    return DrawAndEvaluateWith<TPathEvaluatorOf<false>>(recipe, index, keep, shuffled);
  return DrawAndEvaluateWith<TPathEvaluatorOf<true>>(recipe, index, keep, shuffled);
}

void ThrowIfCancelled(const TRunControl* control) {
  if (control != nullptr && control->CancelRequested()) throw TRunCancelled();
}

// Every path at once, each group of paths on whichever thread is free.
void RunUnordered(const TPathRecipe& recipe, bool keepPaths, TRunControl* control,
                  TPathRunResult& result) {
  const auto rowCount = static_cast<std::size_t>(recipe.Rounds);
  const std::size_t pointCount = recipe.Trades.size() + 1;
  const std::size_t grain = std::max<std::size_t>(1, kPointsPerTask / pointCount);
  tbb::enumerable_thread_specific<std::vector<double>> scratch;

  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, rowCount, grain),
      [&](const tbb::blocked_range<std::size_t>& rows) {
        if (control != nullptr && control->CancelRequested()) return;
        std::vector<double>& shuffled = scratch.local();
        for (std::size_t i = rows.begin(); i != rows.end(); ++i) {
          const auto index = static_cast<std::int64_t>(i);
          if (keepPaths) {
            // Filled here, by the thread that draws it: the pages of the
            // store are first touched on every core at once.
            TDoubleDynArray& row = result.Paths[i];
            row.reserve(pointCount);
            ProvidePagesNow(row.data(), pointCount * sizeof(double));
            result.Summaries[i] = DrawAndEvaluate(recipe, index, TPointsAppendedTo{row}, shuffled);
          } else {
            result.Summaries[i] = DrawAndEvaluate(recipe, index, TDropPoints{}, shuffled);
          }
        }
        if (control != nullptr) control->AddPathsDone(static_cast<std::int64_t>(rows.size()));
      },
      tbb::simple_partitioner());
  ThrowIfCancelled(control);
}

// Groups of paths drawn on every core and handed to `sink` one path at a
// time, in row order, while the next groups are drawn. At most a few groups
// are in flight, so a run that keeps no path holds only those.
void RunInOrder(const TPathRecipe& recipe, bool keepPaths, const TPathSink& sink,
                TRunControl* control, TPathRunResult& result) {
  const auto rowCount = static_cast<std::size_t>(recipe.Rounds);
  const std::size_t pointCount = recipe.Trades.size() + 1;
  const std::size_t rowsPerBlock = std::max<std::size_t>(1, kPointsPerBlock / pointCount);
  const auto tokens = static_cast<std::size_t>(2 * tbb::this_task_arena::max_concurrency());

  // A block in flight uses buffer (sequence % tokens): the pipeline never
  // holds more than `tokens` blocks, and they leave it in sequence.
  struct TBlock {
    std::size_t Sequence = 0;
    std::size_t First = 0;
    std::size_t Count = 0;
  };
  std::vector<std::vector<double>> buffers(keepPaths ? 0 : tokens);
  tbb::enumerable_thread_specific<std::vector<double>> scratch;
  std::size_t nextRow = 0;
  std::size_t nextSequence = 0;
  auto rowOf = [&](const TBlock& block, std::size_t k) -> double* {
    if (keepPaths) return result.Paths[block.First + k].data();
    return buffers[block.Sequence % tokens].data() + k * pointCount;
  };

  // The next group of paths, in row order, until the run ends or is
  // cancelled.
  auto nextBlock = [&](tbb::flow_control& flow) {
    if (nextRow >= rowCount || (control != nullptr && control->CancelRequested())) {
      flow.stop();
      return TBlock{};
    }
    const TBlock block{nextSequence++, nextRow, std::min(rowsPerBlock, rowCount - nextRow)};
    nextRow += block.Count;
    return block;
  };
  // Its paths drawn and evaluated, on any thread.
  auto drawBlock = [&](TBlock block) {
    std::vector<double>& shuffled = scratch.local();
    if (!keepPaths) buffers[block.Sequence % tokens].resize(block.Count * pointCount);
    for (std::size_t k = 0; k < block.Count; ++k) {
      const auto index = static_cast<std::int64_t>(block.First + k);
      TMC_Summary& summary = result.Summaries[block.First + k];
      if (keepPaths) {
        TDoubleDynArray& row = result.Paths[block.First + k];
        row.reserve(pointCount);
        ProvidePagesNow(row.data(), pointCount * sizeof(double));
        summary = DrawAndEvaluate(recipe, index, TPointsAppendedTo{row}, shuffled);
      } else {
        summary = DrawAndEvaluate(recipe, index, TPointsTo{rowOf(block, k)}, shuffled);
      }
    }
    return block;
  };
  // Its paths handed to the sink one by one, groups in order.
  auto handBlock = [&](TBlock block) {
    for (std::size_t k = 0; k < block.Count; ++k)
      sink(std::span<const double>(rowOf(block, k), pointCount));
    if (control != nullptr) control->AddPathsDone(static_cast<std::int64_t>(block.Count));
  };
  tbb::parallel_pipeline(
      tokens, tbb::make_filter<void, TBlock>(tbb::filter_mode::serial_in_order, nextBlock) &
                  tbb::make_filter<TBlock, TBlock>(tbb::filter_mode::parallel, drawBlock) &
                  tbb::make_filter<TBlock, void>(tbb::filter_mode::serial_in_order, handBlock));
  ThrowIfCancelled(control);
}

}  // namespace

TPathRunResult RunPaths(const TPathRecipe& recipe, bool keepPaths, const TPathSink& sink,
                        TRunControl* control) {
  TPathRunResult result;
  if (recipe.Trades.empty() || recipe.Rounds <= 0) return result;
  const auto rowCount = static_cast<std::size_t>(recipe.Rounds);
  // A million summaries take 120 MB, written once each.
  result.Summaries.reserve(rowCount);
  PreferLargePages(result.Summaries.data(), rowCount * sizeof(TMC_Summary));
  result.Summaries.resize(rowCount);
  if (keepPaths) result.Paths.resize(rowCount);
  ThrowIfCancelled(control);
  if (sink)
    RunInOrder(recipe, keepPaths, sink, control, result);
  else
    RunUnordered(recipe, keepPaths, control, result);
  return result;
}

TDoubleDynArray DrawPath(const TPathRecipe& recipe, std::int32_t index) {
  if (recipe.Trades.empty() || index < 0 || index >= recipe.Rounds) return {};
  TDoubleDynArray row;
  row.reserve(recipe.Trades.size() + 1);
  std::vector<double> shuffled;
  DrawAndEvaluate(recipe, index, TPointsAppendedTo{row}, shuffled);
  return row;
}

TDouble2DArray GeneratePaths(const TDoubleDynArray& list, std::int32_t rounds,
                             double initialBalance, bool withReplacement, TRandom& rng) {
  if (list.empty() || rounds <= 0) return {};
  rng.Reseed();
  const TPathRecipe recipe{list, rounds, initialBalance, withReplacement, rng.LastSeed()};
  return RunPaths(recipe, true, {}, nullptr).Paths;
}

}  // namespace orvel
