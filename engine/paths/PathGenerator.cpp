#include "engine/paths/PathGenerator.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/paths/Memory.h"
#include "engine/paths/PathEvaluator.h"
#include "engine/paths/PathLanes.h"
#include "engine/paths/PathStream.h"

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

// Point 0 at `start`, then points 1 .. steps from `draw.Fill(points,
// first, count)`, evaluated piece by piece as they are made; each piece also
// goes to `keep(points, count)`, in order.
template <typename Evaluator, typename Draw, typename KeepPoints>
TMC_Summary EvaluateAsDrawn(double start, std::size_t steps, Draw& draw, KeepPoints keep,
                            const TPathRules& rules) {
  Evaluator path(start, rules);
  keep(&start, 1);
  double piece[kPiece];
  for (std::size_t first = 1; first <= steps; first += kPiece) {
    const std::size_t count = std::min(kPiece, steps - first + 1);
    draw.Fill(piece, first, count);
    for (std::size_t k = 0; k < count; ++k) path.Add(piece[k]);
    keep(piece, count);
  }
  return path.Result();
}

// How a path takes its trades.
enum class TTradeDraw {
  Original,  // the trades in file order, no draw: the original series
  Single,    // one trade of the whole list at each step (with replacement)
  Blocks,    // runs of consecutive trades, each from a drawn start (with replacement)
  Shuffle,   // every trade once, in the order of a Fisher-Yates shuffle (without replacement)
};

// Which trades a random path misses, each with the run's chance: drawn
// from a stream of the path's own, so the trades a path takes do not
// depend on the chance of missing them.
//
// A trade is missed when a uniform number in [0, 1) falls below the
// chance, read 16 bits at a time so that one draw decides four steps: its
// first 16 bits decide unless they equal the chance's, and then 64 more
// bits do (one step in 65,536), as exact as comparing 80 bits at once.
struct TMissedTrades {
  TPathStream Stream;
  std::uint64_t Bits = 0;
  int BitsLeft = 0;
  std::uint32_t ChanceHigh = 0;  // the chance as a binary fraction: its first 16 bits,
  std::uint64_t ChanceLow = 0;   // then 64 more

  TMissedTrades(const TPathRecipe& recipe, std::int64_t index)
      : Stream(TPathStream::SplitMix64Output(recipe.Seed, 0), static_cast<std::uint64_t>(index)) {
    const double scaled = recipe.SkipChance * 65536;
    ChanceHigh = static_cast<std::uint32_t>(scaled);
    ChanceLow = static_cast<std::uint64_t>((scaled - ChanceHigh) * 18446744073709551616.0);
  }

  // All ones when the next trade is taken, all zeros when it is missed: a
  // mask rather than a branch, which would be mispredicted at every missed
  // trade. Always inlined, as the draws are: it runs at every step.
  [[gnu::always_inline]] std::uint64_t TakenMask() {
    if (BitsLeft == 0) {
      Bits = Stream.Next();
      BitsLeft = 4;
    }
    const auto draw = static_cast<std::uint32_t>(Bits & 0xFFFF);
    Bits >>= 16;
    --BitsLeft;
    std::uint64_t taken = 0 - static_cast<std::uint64_t>(draw > ChanceHigh);
    if (draw == ChanceHigh) [[unlikely]]
      taken = 0 - static_cast<std::uint64_t>(Stream.Next() >= ChanceLow);
    return taken;
  }
};

// A path that misses no trade keeps no state for it.
struct TNoMissedTrades {
  TNoMissedTrades(const TPathRecipe&, std::int64_t) {}
};

// The points of one path, a piece at a time: each step takes a trade the
// way kDraw says, misses it when kSkip says so, and adds it to the balance,
// or multiplies the balance by 1 + it when kCompound; when kStop, from its
// first ruin on the path holds its balance. Each setting is a template
// argument, so every combination is a loop of its own with nothing of the
// settings it does not use: the first draws (Single or Shuffle, nothing
// else) make the same lean loop as a draw written for them alone. The state
// is copied into locals for the piece so that it stays in registers; the
// draw of the trade, the draw of a miss and the running balance are chains
// of their own that the processor overlaps.
template <TTradeDraw kDraw, bool kSkip, bool kCompound, bool kStop>
class TPathDraw {
 public:
  // `shuffled` holds a copy of the trades when kDraw is Shuffle.
  TPathDraw(const TPathRecipe& recipe, std::int64_t index, double* shuffled)
      : trades_(recipe.Trades.data()),
        left_(shuffled),
        tradeCount_(recipe.Trades.size()),
        block_(static_cast<std::size_t>(std::max<std::int32_t>(recipe.BlockSize, 1))),
        stream_(recipe.Seed, static_cast<std::uint64_t>(index)),
        missed_(recipe, index),
        ruins_(recipe.Rules),
        balance_(recipe.InitialBalance),
        peak_(recipe.InitialBalance) {
    if constexpr (kStop) stopped_ = ruins_(balance_, peak_);
  }

  // Points first .. first + count - 1 into out[0 .. count).
  void Fill(double* out, std::size_t first, std::size_t count) {
    if constexpr (kStop) {
      if (stopped_) {
        std::fill(out, out + count, balance_);
        return;
      }
    }
    TPathStream stream = stream_;
    auto missed = missed_;
    std::size_t position = position_, blockLeft = blockLeft_;
    double balance = balance_;
    double peak = peak_;
    const double* const trades = trades_;
    double* const left = left_;
    const std::size_t n = tradeCount_, block = block_;
    const TRuinTest ruins = ruins_;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t j = first + k;
      double trade;
      if constexpr (kDraw == TTradeDraw::Original) {
        // Past the list's end (a horizon longer than the list), level.
        trade = j <= n ? trades[j - 1] : 0.0;
      } else if constexpr (kDraw == TTradeDraw::Single) {
        trade = trades[stream.NextInt(static_cast<std::uint32_t>(n))];
      } else if constexpr (kDraw == TTradeDraw::Blocks) {
        if (blockLeft == 0) {
          position = stream.NextInt(static_cast<std::uint32_t>(n));
          blockLeft = block;
        }
        trade = trades[position];
        position = position + 1 == n ? 0 : position + 1;
        --blockLeft;
      } else {
        // Fisher-Yates: step j takes a trade drawn uniformly from those not
        // yet used (kept at positions j-1 .. n-1), so every order of the
        // list is equally likely, as with drawing again until an unused
        // trade comes up, at one draw per step instead of about ln n. The
        // last step has one trade left and draws nothing.
        const std::size_t remaining = n - j + 1;
        if (remaining > 1) {
          const std::size_t pick = j - 1 + stream.NextInt(static_cast<std::uint32_t>(remaining));
          std::swap(left[j - 1], left[pick]);
        }
        trade = left[j - 1];
      }
      if constexpr (kSkip)
        trade = std::bit_cast<double>(std::bit_cast<std::uint64_t>(trade) & missed.TakenMask());
      if constexpr (kCompound)
        balance *= 1 + trade;
      else
        balance += trade;
      out[k] = balance;
      if constexpr (kStop) {
        peak = balance > peak ? balance : peak;
        if (ruins(balance, peak)) [[unlikely]] {
          std::fill(out + k + 1, out + count, balance);
          stopped_ = true;
          break;
        }
      }
    }
    stream_ = stream;
    missed_ = missed;
    position_ = position;
    blockLeft_ = blockLeft;
    balance_ = balance;
    peak_ = peak;
  }

 private:
  const double* trades_;
  double* left_;  // the shuffle's copy of the trades, the unused ones from the step on
  std::size_t tradeCount_;
  std::size_t block_;
  TPathStream stream_;
  [[no_unique_address]] std::conditional_t<kSkip, TMissedTrades, TNoMissedTrades> missed_;
  TRuinTest ruins_;
  double balance_;
  double peak_;
  bool stopped_ = false;
  std::size_t position_ = 0;
  std::size_t blockLeft_ = 0;
};

// Calls f with std::true_type or std::false_type, as `flag` says: a setting
// known only when the run starts becomes a template argument.
template <typename F>
decltype(auto) WithFlag(bool flag, F&& f) {
  if (flag) return f(std::true_type{});
  return f(std::false_type{});
}

template <typename F>
decltype(auto) WithTradeDraw(TTradeDraw draw, F&& f) {
  switch (draw) {
    case TTradeDraw::Original:
      return f(std::integral_constant<TTradeDraw, TTradeDraw::Original>{});
    case TTradeDraw::Single:
      return f(std::integral_constant<TTradeDraw, TTradeDraw::Single>{});
    case TTradeDraw::Blocks:
      return f(std::integral_constant<TTradeDraw, TTradeDraw::Blocks>{});
    case TTradeDraw::Shuffle:
      break;
  }
  return f(std::integral_constant<TTradeDraw, TTradeDraw::Shuffle>{});
}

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
// Only the points first .. end - 1, into Out from its start.
struct TPointsInStretch {
  std::size_t First;
  std::size_t End;
  double* Out;
  std::size_t Next = 0;  // the point the next piece starts at
  void operator()(const double* points, std::size_t count) {
    const std::size_t begin = std::max(Next, First);
    const std::size_t end = std::min(Next + count, End);
    if (begin < end)
      std::copy(points + (begin - Next), points + (end - Next), Out + (begin - First));
    Next += count;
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
  const bool original = index + 1 == recipe.Rounds;
  TTradeDraw draw = TTradeDraw::Original;
  if (!original && !recipe.WithReplacement) {
    draw = TTradeDraw::Shuffle;
    shuffled.assign(recipe.Trades.begin(), recipe.Trades.end());
  } else if (!original) {
    // A block of one trade is a single draw.
    draw = recipe.BlockSize > 1 ? TTradeDraw::Blocks : TTradeDraw::Single;
  }
  // The original series misses no trade.
  const bool skip = !original && recipe.SkipChance > 0;
  return WithTradeDraw(draw, [&](auto kDraw) {
    return WithFlag(skip, [&](auto kSkip) {
      return WithFlag(recipe.Compounding, [&](auto kCompound) {
        return WithFlag(recipe.StopAtRuin, [&](auto kStop) {
          TPathDraw<kDraw(), kSkip(), kCompound(), kStop()> points(recipe, index, shuffled.data());
          return EvaluateAsDrawn<Evaluator>(recipe.InitialBalance, recipe.PathSteps(), points, keep,
                                            recipe.Rules);
        });
      });
    });
  });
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

// Points drawn only to be read back: nothing evaluated.
struct TNoEvaluation {
  TNoEvaluation(double, const TPathRules&) {}
  void Add(double) {}
  TMC_Summary Result() const { return {}; }
};

// A thread's own buffers: the scalar shuffle's copy of the trades and the
// lanes' pieces and orders.
struct TScratch {
  std::vector<double> Shuffled;
  TLaneScratch Lanes;
};

// The most paths a group of lanes holds (16 with AVX-512).
constexpr std::size_t kMaxLaneGroup = 64;

// The paths of `recipe` go through the lanes `group` at a time (0: one at a
// time), a group of every core's work at a time; the groups are aligned on
// multiples of it so that every group of random paths is whole.
std::size_t LaneGroupOf(const TPathRecipe& recipe) {
  const std::size_t group = LaneGroupSize(recipe);
  return group <= kMaxLaneGroup ? group : 0;
}

// Paths begin .. end - 1: every whole group of random paths (`group` of
// them, starting at a multiple of it) through the lanes, the rest (the
// original series, the random paths of a last group cut short by it) one
// at a time by drawOne(i). laneRow(i) gives where the lanes put path i's
// points, nullptr when they are not kept.
template <typename DrawOne, typename LaneRow>
void DrawRows(const TPathRecipe& recipe, std::size_t begin, std::size_t end, std::size_t group,
              TScratch& scratch, TPathRunResult& result, DrawOne drawOne, LaneRow laneRow) {
  const std::size_t randomEnd = std::min(end, static_cast<std::size_t>(recipe.Rounds) - 1);
  std::size_t i = begin;
  if (group > 0) {
    double* rows[kMaxLaneGroup];
    for (; i + group <= randomEnd; i += group) {
      bool kept = false;
      for (std::size_t l = 0; l < group; ++l) {
        rows[l] = laneRow(i + l);
        kept = rows[l] != nullptr;
      }
      DrawLaneGroup(recipe, static_cast<std::int64_t>(i), result.Summaries.data() + i,
                    kept ? rows : nullptr, scratch.Lanes);
    }
  }
  for (; i < end; ++i) drawOne(i);
}

// Every path at once, each group of paths on whichever thread is free.
void RunUnordered(const TPathRecipe& recipe, bool keepPaths, TRunControl* control,
                  TPathRunResult& result) {
  const auto rowCount = static_cast<std::size_t>(recipe.Rounds);
  const std::size_t pointCount = recipe.PathSteps() + 1;
  const std::size_t group = LaneGroupOf(recipe);
  // The loop hands out units of a lane group's paths (one path without lanes).
  const std::size_t unit = std::max<std::size_t>(group, 1);
  const std::size_t unitCount = (rowCount + unit - 1) / unit;
  const std::size_t grain = std::max<std::size_t>(1, kPointsPerTask / pointCount / unit);
  tbb::enumerable_thread_specific<TScratch> scratch;

  // Filled by the thread that draws it: the pages of the store are first
  // touched on every core at once.
  auto keptRow = [&](std::size_t i) -> TDoubleDynArray& {
    TDoubleDynArray& row = result.Paths[i];
    row.reserve(pointCount);
    ProvidePagesNow(row.data(), pointCount * sizeof(double));
    return row;
  };
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, unitCount, grain),
      [&](const tbb::blocked_range<std::size_t>& units) {
        if (control != nullptr && control->CancelRequested()) return;
        TScratch& mine = scratch.local();
        const std::size_t begin = units.begin() * unit;
        const std::size_t end = std::min(units.end() * unit, rowCount);
        DrawRows(
            recipe, begin, end, group, mine, result,
            [&](std::size_t i) {
              const auto index = static_cast<std::int64_t>(i);
              if (keepPaths)
                result.Summaries[i] =
                    DrawAndEvaluate(recipe, index, TPointsAppendedTo{keptRow(i)}, mine.Shuffled);
              else
                result.Summaries[i] = DrawAndEvaluate(recipe, index, TDropPoints{}, mine.Shuffled);
            },
            [&](std::size_t i) -> double* {
              if (!keepPaths) return nullptr;
              TDoubleDynArray& row = keptRow(i);
              row.resize(pointCount);
              return row.data();
            });
        if (control != nullptr) control->AddPathsDone(static_cast<std::int64_t>(end - begin));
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
  const std::size_t pointCount = recipe.PathSteps() + 1;
  const std::size_t group = LaneGroupOf(recipe);
  // Whole lane groups to a block.
  const std::size_t unit = std::max<std::size_t>(group, 1);
  const std::size_t rowsPerBlock =
      (std::max<std::size_t>(1, kPointsPerBlock / pointCount) + unit - 1) / unit * unit;
  const auto tokens = static_cast<std::size_t>(2 * tbb::this_task_arena::max_concurrency());

  // A block in flight uses buffer (sequence % tokens): the pipeline never
  // holds more than `tokens` blocks, and they leave it in sequence.
  struct TBlock {
    std::size_t Sequence = 0;
    std::size_t First = 0;
    std::size_t Count = 0;
  };
  std::vector<std::vector<double>> buffers(keepPaths ? 0 : tokens);
  tbb::enumerable_thread_specific<TScratch> scratch;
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
    TScratch& mine = scratch.local();
    if (!keepPaths) buffers[block.Sequence % tokens].resize(block.Count * pointCount);
    auto keptRow = [&](std::size_t i) -> TDoubleDynArray& {
      TDoubleDynArray& row = result.Paths[i];
      row.reserve(pointCount);
      ProvidePagesNow(row.data(), pointCount * sizeof(double));
      return row;
    };
    DrawRows(
        recipe, block.First, block.First + block.Count, group, mine, result,
        [&](std::size_t i) {
          const auto index = static_cast<std::int64_t>(i);
          TMC_Summary& summary = result.Summaries[i];
          if (keepPaths)
            summary = DrawAndEvaluate(recipe, index, TPointsAppendedTo{keptRow(i)}, mine.Shuffled);
          else
            summary = DrawAndEvaluate(recipe, index, TPointsTo{rowOf(block, i - block.First)},
                                      mine.Shuffled);
        },
        [&](std::size_t i) -> double* {
          if (!keepPaths) return rowOf(block, i - block.First);
          TDoubleDynArray& row = keptRow(i);
          row.resize(pointCount);
          return row.data();
        });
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
  row.reserve(recipe.PathSteps() + 1);
  std::vector<double> shuffled;
  DrawAndEvaluate(recipe, index, TPointsAppendedTo{row}, shuffled);
  return row;
}

TMC_Summary PathSummary(const TPathRecipe& recipe, std::int32_t index) {
  if (recipe.Trades.empty() || index < 0 || index >= recipe.Rounds) return {};
  std::vector<double> shuffled;
  return DrawAndEvaluate(recipe, index, TDropPoints{}, shuffled);
}

void DrawPathPoints(const TPathRecipe& recipe, std::int32_t index, std::size_t first,
                    std::size_t count, double* out) {
  if (count == 0 || recipe.Trades.empty() || index < 0 || index >= recipe.Rounds) return;
  const std::size_t end = first + count;
  if (end == 1) {
    out[0] = recipe.InitialBalance;
    return;
  }
  // A path's first steps do not depend on how many follow (a shuffle's
  // first picks are those of any longer shuffle), so it is drawn only as far
  // as the last point asked for.
  TPathRecipe upTo = recipe;
  upTo.Steps = end - 1;
  std::vector<double> shuffled;
  DrawAndEvaluateWith<TNoEvaluation>(upTo, index, TPointsInStretch{first, end, out}, shuffled);
}

// A path's draw carried from one stretch to the next: any draw but the
// shuffle, whose state would be a copy of the whole list.
class TPathCursor::TState {
 public:
  virtual ~TState() = default;
  // Steps first .. first + count - 1 (first >= 1) into out.
  virtual void Fill(double* out, std::size_t first, std::size_t count) = 0;
};

namespace {

template <typename Draw>
class TCursorState final : public TPathCursor::TState {
 public:
  explicit TCursorState(Draw draw) : draw_(std::move(draw)) {}
  void Fill(double* out, std::size_t first, std::size_t count) override {
    draw_.Fill(out, first, count);
  }

 private:
  Draw draw_;
};

}  // namespace

TPathCursor::TPathCursor(const TPathRecipe& recipe, std::int32_t index)
    : recipe_(&recipe), index_(index) {
  if (recipe.Trades.empty() || index < 0 || index >= recipe.Rounds) return;
  const bool original = index + 1 == recipe.Rounds;
  if (!original && !recipe.WithReplacement) return;  // a shuffle: drawn again
  const TTradeDraw draw = original               ? TTradeDraw::Original
                          : recipe.BlockSize > 1 ? TTradeDraw::Blocks
                                                 : TTradeDraw::Single;
  const bool skip = !original && recipe.SkipChance > 0;
  state_ = WithTradeDraw(draw, [&](auto kDraw) {
    return WithFlag(skip, [&](auto kSkip) {
      return WithFlag(recipe.Compounding, [&](auto kCompound) {
        return WithFlag(recipe.StopAtRuin, [&](auto kStop) -> std::unique_ptr<TState> {
          using TDraw = TPathDraw<kDraw(), kSkip(), kCompound(), kStop()>;
          return std::make_unique<TCursorState<TDraw>>(TDraw(recipe, index, nullptr));
        });
      });
    });
  });
}

TPathCursor::TPathCursor(TPathCursor&&) noexcept = default;
TPathCursor& TPathCursor::operator=(TPathCursor&&) noexcept = default;
TPathCursor::~TPathCursor() = default;

void TPathCursor::Next(std::size_t first, std::size_t count, double* out) {
  if (count == 0) return;
  if (state_ == nullptr) {
    DrawPathPoints(*recipe_, index_, first, count, out);
    return;
  }
  if (first == 0) {
    out[0] = recipe_->InitialBalance;
    ++out;
    ++first;
    --count;
  }
  if (count > 0) state_->Fill(out, first, count);
}

}  // namespace orvel
