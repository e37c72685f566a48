// Random paths in the lanes of vectors: compiled once for every instruction
// set Highway targets on this processor family (foreach_target), the widest
// the processor has chosen when the program first draws.
//
// A group is two vectors of paths per quantity (8 paths with AVX2): two
// independent chains of the same operations keep the processor's vector
// units busy where one chain would wait on its own latency. A group's paths
// are made a piece at a time in loops of their own: the draw of every
// lane's trade indices, the trades read from them, the running balances,
// then the evaluation, each loop with few enough running values to stay in
// registers.
//
// Every lane repeats the scalar route's operations in the same order: the
// same xoshiro256** stream (rotations and multiplications by 5 and 9 are
// shifts and additions, the same bits), the same Lemire draw with its rare
// rejection finished lane by lane by the scalar code, the same Fisher-Yates
// picks (over 4-byte trade indices instead of copies of the trades), and the
// evaluator's comparisons, selections and sums as TPathEvaluatorOf writes
// them. This file is compiled with -ffp-contract=off: a multiplication
// followed by an addition must stay two roundings, as it is in the scalar
// route, never one fused multiply-add.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/PathLanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/PathEvaluator.h"
#include "engine/PathLanes.h"
#include "engine/PathStream.h"

#ifndef ORVEL_ENGINE_PATH_LANES_SHARED
#define ORVEL_ENGINE_PATH_LANES_SHARED
namespace orvel::lanes {

// How a group's paths take their trades (the original series is never in a
// group).
enum class TLaneDraw { Single, Blocks, Shuffle };

// Points of every lane made per piece: with 8 lanes, the piece's indices
// and points take 32 KB, in the fastest cache while the loops read them
// back.
constexpr std::size_t kPiece = 256;

}  // namespace orvel::lanes
#endif

HWY_BEFORE_NAMESPACE();
namespace orvel {
namespace HWY_NAMESPACE {

// A target of one double a vector (HWY_SCALAR) draws no lanes: the scalar
// route is the same thing without the detour.
#if HWY_TARGET == HWY_SCALAR

std::size_t LaneGroupWidth() { return 1; }

void DrawLaneGroupHere(const TPathRecipe&, std::int64_t, TMC_Summary*, double* const*,
                       TLaneScratch&) {}

#else

namespace {

namespace hn = hwy::HWY_NAMESPACE;
using lanes::kPiece;
using lanes::TLaneDraw;

using D = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<D>;
using DI = hn::RebindToSigned<D>;
using DU32 = hn::Repartition<std::uint32_t, DU>;
using VD = hn::Vec<D>;
using VU = hn::Vec<DU>;
using VI = hn::Vec<DI>;

// The most lanes of doubles any vector of this target has.
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);

// The xoshiro256** streams of one vector of paths, a state word per vector.
struct TLaneStreams {
  VU S0, S1, S2, S3;
};

// Next() of every lane: rotl(s1 * 5, 7) * 9 with x * 5 = (x << 2) + x and
// x * 9 = (x << 3) + x, modulo 2^64 as the scalar multiplications are.
HWY_INLINE VU NextBits(TLaneStreams& s) {
  const VU times5 = hn::Add(hn::ShiftLeft<2>(s.S1), s.S1);
  const VU rotated = hn::RotateRight<57>(times5);
  const VU result = hn::Add(hn::ShiftLeft<3>(rotated), rotated);
  const VU t = hn::ShiftLeft<17>(s.S1);
  s.S2 = hn::Xor(s.S2, s.S0);
  s.S3 = hn::Xor(s.S3, s.S1);
  s.S1 = hn::Xor(s.S1, s.S2);
  s.S0 = hn::Xor(s.S0, s.S3);
  s.S2 = hn::Xor(s.S2, t);
  s.S3 = hn::RotateRight<19>(s.S3);
  return result;
}

// The lanes whose first product fell in Lemire's biased remainder, finished
// one by one by the scalar stream: out of the vector, the scalar redraws,
// back in. `m` then holds each lane's integer in its upper half.
HWY_NOINLINE void FinishRejected(TLaneStreams& s, VU& m, std::uint32_t n) {
  const DU du;
  const std::size_t lanes = hn::Lanes(du);
  HWY_ALIGN std::uint64_t words[4][kMaxLanes];
  HWY_ALIGN std::uint64_t products[kMaxLanes];
  hn::Store(s.S0, du, words[0]);
  hn::Store(s.S1, du, words[1]);
  hn::Store(s.S2, du, words[2]);
  hn::Store(s.S3, du, words[3]);
  hn::Store(m, du, products);
  TPathStream stream(0, 0);
  for (std::size_t l = 0; l < lanes; ++l) {
    if (static_cast<std::uint32_t>(products[l]) >= n) continue;
    TPathStream::TState state = {words[0][l], words[1][l], words[2][l], words[3][l]};
    stream.SetState(state);
    products[l] = std::uint64_t{stream.IntOf(products[l], n)} << 32;
    stream.GetState(state);
    for (int w = 0; w < 4; ++w) words[w][l] = state[w];
  }
  s.S0 = hn::Load(du, words[0]);
  s.S1 = hn::Load(du, words[1]);
  s.S2 = hn::Load(du, words[2]);
  s.S3 = hn::Load(du, words[3]);
  m = hn::Load(du, products);
}

// NextInt(n) of every lane; `vn` holds n in every lane. The product of the
// draw's upper 32 bits and n is a 32 x 32 -> 64-bit multiplication of each
// lane's lower half.
HWY_INLINE VU NextInts(TLaneStreams& s, VU vn, std::uint32_t n) {
  const DU du;
  const DU32 du32;
  const DI di;
  VU m = hn::MulEven(hn::BitCast(du32, hn::ShiftRight<32>(NextBits(s))), hn::BitCast(du32, vn));
  const VU low = hn::And(m, hn::Set(du, 0xFFFFFFFFu));
  // Both below 2^32: compared as signed 64-bit numbers, which every target has.
  if (HWY_UNLIKELY(!hn::AllFalse(di, hn::Lt(hn::BitCast(di, low), hn::BitCast(di, vn)))))
    FinishRejected(s, m, n);
  return hn::ShiftRight<32>(m);
}

TLaneStreams StreamsOf(const TPathRecipe& recipe, std::int64_t first) {
  const DU du;
  const std::size_t lanes = hn::Lanes(du);
  HWY_ALIGN std::uint64_t words[4][kMaxLanes];
  for (std::size_t l = 0; l < lanes; ++l) {
    const TPathStream stream(recipe.Seed, static_cast<std::uint64_t>(first) + l);
    TPathStream::TState state;
    stream.GetState(state);
    for (int w = 0; w < 4; ++w) words[w][l] = state[w];
  }
  return {hn::Load(du, words[0]), hn::Load(du, words[1]), hn::Load(du, words[2]),
          hn::Load(du, words[3])};
}

// What the evaluator needs of the rules, in every lane.
struct TLaneRules {
  VD Level, DrawdownPct, DropFactor, Goal;
  bool ByDrawdown = false;
  bool HasGoal = false;
};

// TPathEvaluatorOf<kRules>::Add for one vector of paths. Flags are kept as
// 64-bit lanes of all ones or all zeros, counters as 64-bit integers, as in
// the scalar evaluator. The count of steps is the same in every lane and
// stays outside.
template <bool kRules>
struct TLaneTally {
  VD Previous, Highest, Lowest, MinDD, MaxDD, DDSum, FallDD, FallPeak, DropNeed;
  VI FallStep, Recovery, Falling, Under, MaxUnder, Win, Loss, MaxWin, MaxLoss, WinSteps,
      LossSteps, Ruined, ReachedGoal;

  explicit TLaneTally(const TPathTally& t) {
    const D d;
    const DI di;
    Previous = hn::Set(d, t.Previous);
    Highest = hn::Set(d, t.Highest);
    Lowest = hn::Set(d, t.Lowest);
    MinDD = hn::Set(d, t.MinDD);
    MaxDD = hn::Set(d, t.MaxDD);
    DDSum = hn::Set(d, t.DDSum);
    FallDD = hn::Set(d, t.FallDD);
    FallPeak = hn::Set(d, t.FallPeak);
    DropNeed = hn::Set(d, t.DropNeed);
    FallStep = hn::Zero(di);
    Recovery = hn::Set(di, t.Recovery);
    Falling = hn::Set(di, t.Falling ? -1 : 0);
    Under = hn::Zero(di);
    MaxUnder = hn::Set(di, t.MaxUnder);
    Win = hn::Zero(di);
    Loss = hn::Zero(di);
    MaxWin = hn::Set(di, t.MaxWin);
    MaxLoss = hn::Set(di, t.MaxLoss);
    WinSteps = hn::Set(di, t.WinSteps);
    LossSteps = hn::Set(di, t.LossSteps);
    Ruined = hn::Set(di, t.Ruined ? -1 : 0);
    ReachedGoal = hn::Set(di, t.ReachedGoal ? -1 : 0);
  }

  // Point v of every lane; `stepNext` is the step count after it.
  HWY_INLINE void Add(VD v, VI stepNext, const TLaneRules& rules) {
    const D d;
    const DI di;
    const VD zero = hn::Zero(d);
    Highest = hn::IfThenElse(hn::Gt(v, Highest), v, Highest);
    Lowest = hn::IfThenElse(hn::Lt(v, Lowest), v, Lowest);

    const VD dd = hn::Sub(Highest, v);
    const auto above = hn::Gt(dd, zero);
    const VD positive = hn::IfThenElse(above, dd, hn::Set(d, std::numeric_limits<double>::infinity()));
    MinDD = hn::IfThenElse(hn::Lt(positive, MinDD), positive, MinDD);
    MaxDD = hn::IfThenElse(hn::Gt(dd, MaxDD), dd, MaxDD);
    DDSum = hn::Add(DDSum, dd);

    const auto deeper = hn::And(hn::Gt(Highest, zero),
                                hn::Gt(hn::Mul(dd, FallPeak), hn::Mul(FallDD, Highest)));
    FallDD = hn::IfThenElse(deeper, dd, FallDD);
    FallPeak = hn::IfThenElse(deeper, Highest, FallPeak);

    // The scalar branches, as selections: a deeper fall restarts the count
    // at this step; otherwise a falling lane back at its peak ends it.
    const VI deeperI = hn::VecFromMask(di, hn::RebindMask(di, deeper));
    const VI back =
        hn::AndNot(deeperI, hn::And(Falling, hn::VecFromMask(di, hn::RebindMask(di, hn::Le(dd, zero)))));
    Recovery = hn::IfThenElse(hn::MaskFromVec(back), hn::Sub(stepNext, FallStep), Recovery);
    FallStep = hn::IfThenElse(hn::MaskFromVec(deeperI), stepNext, FallStep);
    Falling = hn::AndNot(back, hn::Or(Falling, deeperI));

    const VI aboveI = hn::VecFromMask(di, hn::RebindMask(di, above));
    Under = hn::And(hn::Add(Under, hn::Set(di, 1)), aboveI);
    MaxUnder = hn::Max(MaxUnder, Under);

    if constexpr (kRules) {
      if (rules.ByDrawdown) {
        const VD need = hn::Sub(hn::Mul(dd, rules.DropFactor), Highest);
        DropNeed = hn::IfThenElse(hn::Lt(DropNeed, need), need, DropNeed);
      }
      auto ruin = hn::Lt(v, rules.Level);
      if (rules.ByDrawdown)
        ruin = hn::Or(ruin, hn::Ge(hn::Mul(hn::Sub(Highest, v), hn::Set(d, 100.0)),
                                   hn::Mul(rules.DrawdownPct, Highest)));
      Ruined = hn::Or(Ruined, hn::VecFromMask(di, hn::RebindMask(di, ruin)));
      if (rules.HasGoal)
        ReachedGoal = hn::Or(ReachedGoal, hn::AndNot(Ruined, hn::VecFromMask(di, hn::RebindMask(
                                                                        di, hn::Ge(v, rules.Goal)))));
    } else {
      Ruined = hn::Or(Ruined, hn::VecFromMask(di, hn::RebindMask(di, hn::Lt(v, zero))));
    }

    const VI rise = hn::VecFromMask(di, hn::RebindMask(di, hn::Lt(Previous, v)));
    const VI fall = hn::VecFromMask(di, hn::RebindMask(di, hn::Gt(Previous, v)));
    Win = hn::AndNot(fall, hn::Sub(Win, rise));
    Loss = hn::AndNot(rise, hn::Sub(Loss, fall));
    MaxWin = hn::Max(MaxWin, Win);
    MaxLoss = hn::Max(MaxLoss, Loss);
    WinSteps = hn::Sub(WinSteps, rise);
    LossSteps = hn::Sub(LossSteps, fall);

    Previous = v;
  }

  // Lane l's running values into tallies[l], for `steps` steps.
  void StoreTo(TPathTally* tallies, std::int64_t steps) const {
    const D d;
    const DI di;
    const std::size_t lanes = hn::Lanes(d);
    HWY_ALIGN double doubles[9][kMaxLanes];
    HWY_ALIGN std::int64_t ints[9][kMaxLanes];
    const VD dv[9] = {Previous, Highest, Lowest, MinDD, MaxDD, DDSum, FallDD, FallPeak, DropNeed};
    const VI iv[9] = {Recovery, Falling, MaxUnder, MaxWin, MaxLoss, WinSteps, LossSteps, Ruined,
                      ReachedGoal};
    for (int q = 0; q < 9; ++q) {
      hn::Store(dv[q], d, doubles[q]);
      hn::Store(iv[q], di, ints[q]);
    }
    for (std::size_t l = 0; l < lanes; ++l) {
      TPathTally& t = tallies[l];
      t.Previous = doubles[0][l];
      t.Highest = doubles[1][l];
      t.Lowest = doubles[2][l];
      t.MinDD = doubles[3][l];
      t.MaxDD = doubles[4][l];
      t.DDSum = doubles[5][l];
      t.FallDD = doubles[6][l];
      t.FallPeak = doubles[7][l];
      t.DropNeed = doubles[8][l];
      t.Recovery = ints[0][l];
      t.Falling = ints[1][l] != 0;
      t.MaxUnder = ints[2][l];
      t.MaxWin = ints[3][l];
      t.MaxLoss = ints[4][l];
      t.WinSteps = ints[5][l];
      t.LossSteps = ints[6][l];
      t.Ruined = ints[7][l] != 0;
      t.ReachedGoal = ints[8][l] != 0;
      t.Steps = steps;
    }
  }
};

template <TLaneDraw kDraw, bool kCompound, bool kRules>
void DrawGroupWith(const TPathRecipe& recipe, std::int64_t first, TMC_Summary* summaries,
                   double* const* rows, TLaneScratch& scratch) {
  const D d;
  const DU du;
  const DI di;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t group = 2 * lanes;
  const double* const trades = recipe.Trades.data();
  const std::size_t n = recipe.Trades.size();
  const std::size_t steps = recipe.PathSteps();
  const double start = recipe.InitialBalance;

  // Two vectors of paths: lanes 0 .. lanes - 1 and lanes .. group - 1.
  TLaneStreams streamA = StreamsOf(recipe, first);
  TLaneStreams streamB = StreamsOf(recipe, first + static_cast<std::int64_t>(lanes));
  const auto n32 = static_cast<std::uint32_t>(n);
  const VU vn = hn::Set(du, n32);

  // The shuffles' orders, position-major: position p of lane l at p * group + l,
  // so a step's row of every lane is one cache line.
  std::uint32_t* order = nullptr;
  if constexpr (kDraw == TLaneDraw::Shuffle) {
    scratch.Order.resize(n * group);
    order = scratch.Order.data();
    for (std::size_t p = 0; p < n; ++p)
      std::fill_n(order + p * group, group, static_cast<std::uint32_t>(p));
  }
  scratch.Index.resize(kPiece * group);
  scratch.Piece.resize(kPiece * group);
  std::uint64_t* const index = scratch.Index.data();
  double* const piece = scratch.Piece.data();

  // Blocks: every lane starts a block at the same steps.
  const auto block = static_cast<std::size_t>(std::max<std::int32_t>(recipe.BlockSize, 1));
  std::size_t blockLeft = 0;
  VU positionA = hn::Zero(du), positionB = hn::Zero(du);

  const TPathEvaluatorOf<kRules> origin(start, recipe.Rules);
  const TPathTally startTally = origin.Tally();
  TLaneTally<kRules> tallyA(startTally), tallyB(startTally);
  TLaneRules rules;
  rules.Level = hn::Set(d, recipe.Rules.RuinBalance);
  rules.ByDrawdown = recipe.Rules.RuinDrawdownPct.has_value();
  rules.DrawdownPct = hn::Set(d, recipe.Rules.RuinDrawdownPct.value_or(0.0));
  rules.DropFactor = hn::Set(d, origin.DropFactor());
  rules.HasGoal = recipe.Rules.Goal.has_value();
  rules.Goal = hn::Set(d, recipe.Rules.Goal.value_or(0.0));

  VD balanceA = hn::Set(d, start), balanceB = balanceA;
  const VD one = hn::Set(d, 1.0);
  if (rows != nullptr)
    for (std::size_t l = 0; l < group; ++l) rows[l][0] = start;

  std::int64_t step = 0;
  for (std::size_t firstPoint = 1; firstPoint <= steps; firstPoint += kPiece) {
    const std::size_t count = std::min(kPiece, steps - firstPoint + 1);

    // The trade index of every lane at every step of the piece.
    for (std::size_t k = 0; k < count; ++k) {
      std::uint64_t* const out = index + k * group;
      if constexpr (kDraw == TLaneDraw::Single) {
        hn::StoreU(NextInts(streamA, vn, n32), du, out);
        hn::StoreU(NextInts(streamB, vn, n32), du, out + lanes);
      } else if constexpr (kDraw == TLaneDraw::Blocks) {
        if (blockLeft == 0) {
          positionA = NextInts(streamA, vn, n32);
          positionB = NextInts(streamB, vn, n32);
          blockLeft = block;
        }
        hn::StoreU(positionA, du, out);
        hn::StoreU(positionB, du, out + lanes);
        const VU nextA = hn::Add(positionA, hn::Set(du, 1));
        const VU nextB = hn::Add(positionB, hn::Set(du, 1));
        positionA = hn::IfThenZeroElse(hn::Eq(nextA, vn), nextA);
        positionB = hn::IfThenZeroElse(hn::Eq(nextB, vn), nextB);
        --blockLeft;
      } else {
        // Fisher-Yates in every lane: step j swaps the trade at j - 1 with
        // one drawn from j - 1 .. n - 1; the last step draws nothing.
        const std::size_t j = firstPoint + k;
        std::uint32_t* const row = order + (j - 1) * group;
        const std::size_t remaining = n - j + 1;
        if (remaining > 1) {
          const auto r32 = static_cast<std::uint32_t>(remaining);
          const VU vr = hn::Set(du, r32);
          const VU base = hn::Set(du, j - 1);
          HWY_ALIGN std::uint64_t picks[2 * kMaxLanes];
          hn::Store(hn::Add(base, NextInts(streamA, vr, r32)), du, picks);
          hn::Store(hn::Add(base, NextInts(streamB, vr, r32)), du, picks + lanes);
          for (std::size_t l = 0; l < group; ++l) {
            std::uint32_t& other = order[picks[l] * group + l];
            std::swap(row[l], other);
          }
        }
        for (std::size_t l = 0; l < group; ++l) out[l] = row[l];
      }
    }

    // The trades, read one by one.
    for (std::size_t p = 0; p < count * group; ++p) piece[p] = trades[index[p]];

    // The balances.
    for (std::size_t k = 0; k < count; ++k) {
      double* const at = piece + k * group;
      if constexpr (kCompound) {
        balanceA = hn::Mul(balanceA, hn::Add(one, hn::LoadU(d, at)));
        balanceB = hn::Mul(balanceB, hn::Add(one, hn::LoadU(d, at + lanes)));
      } else {
        balanceA = hn::Add(balanceA, hn::LoadU(d, at));
        balanceB = hn::Add(balanceB, hn::LoadU(d, at + lanes));
      }
      hn::StoreU(balanceA, d, at);
      hn::StoreU(balanceB, d, at + lanes);
    }

    // Their evaluation.
    for (std::size_t k = 0; k < count; ++k) {
      const VI stepNext = hn::Set(di, ++step);
      tallyA.Add(hn::LoadU(d, piece + k * group), stepNext, rules);
      tallyB.Add(hn::LoadU(d, piece + k * group + lanes), stepNext, rules);
    }

    if (rows != nullptr) {
      for (std::size_t l = 0; l < group; ++l) {
        double* const out = rows[l] + firstPoint;
        for (std::size_t k = 0; k < count; ++k) out[k] = piece[k * group + l];
      }
    }
  }

  TPathTally tallies[2 * kMaxLanes];
  tallyA.StoreTo(tallies, step);
  tallyB.StoreTo(tallies + lanes, step);
  for (std::size_t l = 0; l < group; ++l) {
    TPathEvaluatorOf<kRules> path(start, recipe.Rules);
    path.SetTally(tallies[l]);
    summaries[l] = path.Result();
  }
}

}  // namespace

// Paths per group on this target.
std::size_t LaneGroupWidth() { return 2 * hn::Lanes(D()); }

void DrawLaneGroupHere(const TPathRecipe& recipe, std::int64_t first, TMC_Summary* summaries,
                       double* const* rows, TLaneScratch& scratch) {
  const bool rules = !recipe.Rules.IsDefault();
  auto run = [&](auto draw) {
    constexpr TLaneDraw kDraw = decltype(draw)::value;
    if (recipe.Compounding) {
      if (rules) return DrawGroupWith<kDraw, true, true>(recipe, first, summaries, rows, scratch);
      return DrawGroupWith<kDraw, true, false>(recipe, first, summaries, rows, scratch);
    }
    if (rules) return DrawGroupWith<kDraw, false, true>(recipe, first, summaries, rows, scratch);
    return DrawGroupWith<kDraw, false, false>(recipe, first, summaries, rows, scratch);
  };
  if (!recipe.WithReplacement)
    run(std::integral_constant<TLaneDraw, TLaneDraw::Shuffle>{});
  else if (recipe.BlockSize > 1)
    run(std::integral_constant<TLaneDraw, TLaneDraw::Blocks>{});
  else
    run(std::integral_constant<TLaneDraw, TLaneDraw::Single>{});
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace orvel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orvel {

HWY_EXPORT(LaneGroupWidth);
HWY_EXPORT(DrawLaneGroupHere);

namespace {
std::atomic<TPathRoute> route{TPathRoute::Lanes};
}  // namespace

void SetPathRoute(TPathRoute r) { route.store(r, std::memory_order_relaxed); }
TPathRoute PathRoute() { return route.load(std::memory_order_relaxed); }

std::size_t LaneGroupSize(const TPathRecipe& recipe) {
  if (PathRoute() == TPathRoute::Scalar) return 0;
  // Missed trades and stopping at ruin stay with the scalar route.
  if (recipe.SkipChance > 0 || recipe.StopAtRuin) return 0;
  const std::size_t width = HWY_DYNAMIC_DISPATCH(LaneGroupWidth)();
  return width >= 4 ? width : 0;
}

void DrawLaneGroup(const TPathRecipe& recipe, std::int64_t first, TMC_Summary* summaries,
                   double* const* rows, TLaneScratch& scratch) {
  HWY_DYNAMIC_DISPATCH(DrawLaneGroupHere)(recipe, first, summaries, rows, scratch);
}

}  // namespace orvel
#endif
