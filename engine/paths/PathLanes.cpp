// Random paths in the lanes of vectors: compiled once for every instruction
// set Highway targets on this processor family (foreach_target), the widest
// the processor has chosen when the program first draws.
//
// A group is two vectors of paths (8 paths with AVX2, 16 with AVX-512): two
// independent chains of the same operations keep the vector units busy
// where one chain would wait on its own latency. A group's paths are made a
// piece at a time in loops of their own, each with few enough running
// values to stay in registers: every lane's trades (indices drawn in
// vectors, the trades read one by one from them), then the balances with
// their peaks and drawdowns, then the falls from those peaks, then the runs
// of rising and falling steps.
//
// Every lane repeats the scalar route's operations in the same order: the
// same xoshiro256** stream (rotations and multiplications by 5 and 9 are
// shifts and additions, the same bits), the same Lemire draw with its rare
// rejection finished lane by lane by the scalar code, the same Fisher-Yates
// picks (over 4-byte trade indices instead of copies of the trades), the
// same missed trades and stops at ruin, and the evaluator's comparisons,
// selections and sums as TPathEvaluatorOf writes them. This file is
// compiled with -ffp-contract=off: a multiplication followed by an addition
// must stay two roundings, as it is in the scalar route, never one fused
// multiply-add.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/paths/PathLanes.cpp"
#include "engine/paths/PathLanes.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "engine/paths/PathEvaluator.h"
#include "engine/paths/PathStream.h"

#ifndef ORVEL_ENGINE_PATH_LANES_SHARED
#define ORVEL_ENGINE_PATH_LANES_SHARED
namespace orvel::lanes {

// How a group's paths take their trades (the original series is never in a
// group).
enum class TLaneDraw { Single, Blocks, Shuffle };

// Points of all lanes together made per piece: the piece's points and
// their peaks take 32 KB, in the fastest cache while the loops read them
// back (256 steps of 8 lanes with AVX2).
constexpr std::size_t kPieceValues = 2048;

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
using lanes::kPieceValues;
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

// `a > b ? a : b` and `a < b ? a : b`, the scalar evaluator's selections,
// NaN and signed zeros included. The x86 max and min instructions are
// exactly these (the second operand unless the first is greater, or less),
// one instruction instead of a comparison and a blend; elsewhere the
// selection itself.
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
HWY_INLINE VD AIfGreater(VD a, VD b) { return hn::Max(a, b); }
HWY_INLINE VD AIfLess(VD a, VD b) { return hn::Min(a, b); }
#else
HWY_INLINE VD AIfGreater(VD a, VD b) { return hn::IfThenElse(hn::Gt(a, b), a, b); }
HWY_INLINE VD AIfLess(VD a, VD b) { return hn::IfThenElse(hn::Lt(a, b), a, b); }
#endif

// Whether the target's masks are registers of their own (AVX-512), so that
// an update under a mask costs about as much as the plain one.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
constexpr bool kMaskRegisters = true;
#else
constexpr bool kMaskRegisters = false;
#endif

// The larger of two counts. A count is never negative and stays below
// 2^31 (LaneGroupSize leaves longer paths to the scalar route), so its
// 64-bit lane is its lower 32 bits and zeros, and the 32-bit maximum of
// both halves is the 64-bit maximum: one instruction where AVX2 and older
// have no 64-bit maximum (a comparison and a blend).
HWY_INLINE VI MaxCount(VI a, VI b) {
  const hn::Repartition<std::int32_t, DI> di32;
  return hn::BitCast(DI(), hn::Max(hn::BitCast(di32, a), hn::BitCast(di32, b)));
}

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
  if (HWY_UNLIKELY(!hn::AllFalse(di, hn::Lt(hn::BitCast(di, low), hn::BitCast(di, vn))))) {
    // Through copies, so that the streams' own variables never have their
    // address taken and stay in registers on the common path.
    TLaneStreams streams = s;
    VU product = m;
    FinishRejected(streams, product, n);
    s = streams;
    m = product;
  }
  return hn::ShiftRight<32>(m);
}

// The streams of paths first .. first + lanes - 1 of a run seeded `seed`.
TLaneStreams StreamsOf(std::uint64_t seed, std::int64_t first) {
  const DU du;
  const std::size_t lanes = hn::Lanes(du);
  HWY_ALIGN std::uint64_t words[4][kMaxLanes];
  for (std::size_t l = 0; l < lanes; ++l) {
    const TPathStream stream(seed, static_cast<std::uint64_t>(first) + l);
    TPathStream::TState state;
    stream.GetState(state);
    for (int w = 0; w < 4; ++w) words[w][l] = state[w];
  }
  return {hn::Load(du, words[0]), hn::Load(du, words[1]), hn::Load(du, words[2]),
          hn::Load(du, words[3])};
}

// TPathEvaluatorOf<kRules>::Add for one vector of paths, in three parts
// that the piece's loops take one after the other: each part's running
// values for two vectors of paths fit the 16 vector registers of AVX2,
// where all of them at once would be stored and reloaded at every point.
// Each running value is updated by the same operations in the same order as
// in the scalar evaluator; no value depends on a later part. Flags are kept
// as 64-bit lanes of all ones or all zeros, counters as 64-bit integers, as
// there. The count of steps is the same in every lane and stays outside.

// The balance's highest and lowest points and the sizes of its drawdowns.
struct TLevelTally {
  VD Highest, Lowest, MinDD, MaxDD, DDSum;

  explicit TLevelTally(const TPathTally& t) {
    const D d;
    Highest = hn::Set(d, t.Highest);
    Lowest = hn::Set(d, t.Lowest);
    MinDD = hn::Set(d, t.MinDD);
    MaxDD = hn::Set(d, t.MaxDD);
    DDSum = hn::Set(d, t.DDSum);
  }

  // Point v; gives the highest balance up to it.
  HWY_INLINE VD Add(VD v) {
    const D d;
    Highest = AIfGreater(v, Highest);
    Lowest = AIfLess(v, Lowest);
    const VD dd = hn::Sub(Highest, v);
    // The smallest strictly positive drawdown: a step at its peak offers none.
    const VD positive = hn::IfThenElse(hn::Gt(dd, hn::Zero(d)), dd,
                                       hn::Set(d, std::numeric_limits<double>::infinity()));
    MinDD = AIfLess(positive, MinDD);
    MaxDD = AIfGreater(dd, MaxDD);
    DDSum = hn::Add(DDSum, dd);
    return Highest;
  }
};

// What the rules need of the lanes, in every lane.
struct TLaneRules {
  VD Level, DrawdownPct, DropFactor, Goal;
  bool ByDrawdown = false;
  bool HasGoal = false;
};

// The deepest fall and its recovery, time under water, and with kRules the
// ruin rules and the goal, from each point and the highest balance up to it.
template <bool kRules>
struct TFallTally {
  VD FallDD, FallPeak, DropNeed;
  VI FallStep, Recovery, Falling, Under, MaxUnder, Ruined, ReachedGoal;

  explicit TFallTally(const TPathTally& t) {
    const D d;
    const DI di;
    FallDD = hn::Set(d, t.FallDD);
    FallPeak = hn::Set(d, t.FallPeak);
    DropNeed = hn::Set(d, t.DropNeed);
    FallStep = hn::Zero(di);
    Recovery = hn::Set(di, t.Recovery);
    Falling = hn::Set(di, t.Falling ? -1 : 0);
    Under = hn::Zero(di);
    MaxUnder = hn::Set(di, t.MaxUnder);
    Ruined = hn::Set(di, t.Ruined ? -1 : 0);
    ReachedGoal = hn::Set(di, t.ReachedGoal ? -1 : 0);
  }

  // Point v with the highest balance up to it; `stepNext` is the step count
  // after it.
  HWY_INLINE void Add(VD v, VD highest, VI stepNext, const TLaneRules& rules) {
    const D d;
    const DI di;
    const VD zero = hn::Zero(d);
    const VD dd = hn::Sub(highest, v);
    // The deepest fall, compared by cross-multiplying as the scalar
    // evaluator does.
    const auto deeper =
        hn::And(hn::Gt(highest, zero), hn::Gt(hn::Mul(dd, FallPeak), hn::Mul(FallDD, highest)));
    // A deeper fall, or a falling lane back at its peak, happens a few
    // times a path: up to AVX2 a branch around the updates costs less than
    // making them at every point; AVX-512's mask registers make them
    // cheaper than the branch.
    const auto backAtPeak = hn::And(hn::MaskFromVec(hn::BitCast(d, Falling)), hn::Le(dd, zero));
    if (kMaskRegisters || HWY_UNLIKELY(!hn::AllFalse(d, hn::Or(deeper, backAtPeak)))) {
      FallDD = hn::IfThenElse(deeper, dd, FallDD);
      FallPeak = hn::IfThenElse(deeper, highest, FallPeak);
      // The scalar branches, as selections: a deeper fall restarts the
      // count at this step; otherwise a falling lane back at its peak ends
      // it.
      const VI deeperI = hn::VecFromMask(di, hn::RebindMask(di, deeper));
      const VI back = hn::AndNot(deeperI, hn::VecFromMask(di, hn::RebindMask(di, backAtPeak)));
      Recovery = hn::IfThenElse(hn::MaskFromVec(back), hn::Sub(stepNext, FallStep), Recovery);
      FallStep = hn::IfThenElse(hn::MaskFromVec(deeperI), stepNext, FallStep);
      Falling = hn::AndNot(back, hn::Or(Falling, deeperI));
    }

    // Steps in a row under water.
    const VI above = hn::VecFromMask(di, hn::RebindMask(di, hn::Gt(dd, zero)));
    Under = hn::And(hn::Add(Under, hn::Set(di, 1)), above);
    MaxUnder = MaxCount(MaxUnder, Under);

    if constexpr (kRules) {
      if (rules.ByDrawdown) {
        const VD need = hn::Sub(hn::Mul(dd, rules.DropFactor), highest);
        // std::max(DropNeed, need): `need` only when DropNeed < need.
        DropNeed = AIfGreater(need, DropNeed);
      }
      auto ruin = hn::Lt(v, rules.Level);
      if (rules.ByDrawdown)
        ruin = hn::Or(ruin, hn::Ge(hn::Mul(hn::Sub(highest, v), hn::Set(d, 100.0)),
                                   hn::Mul(rules.DrawdownPct, highest)));
      Ruined = hn::Or(Ruined, hn::VecFromMask(di, hn::RebindMask(di, ruin)));
      if (rules.HasGoal) {
        const VI reached = hn::VecFromMask(di, hn::RebindMask(di, hn::Ge(v, rules.Goal)));
        ReachedGoal = hn::Or(ReachedGoal, hn::AndNot(Ruined, reached));
      }
    }
  }
};

// Rising and falling runs.
struct TRunTally {
  VD Previous;
  VI Win, Loss, MaxWin, MaxLoss, WinSteps, LossSteps;

  explicit TRunTally(const TPathTally& t) {
    const D d;
    const DI di;
    Previous = hn::Set(d, t.Previous);
    Win = hn::Zero(di);
    Loss = hn::Zero(di);
    MaxWin = hn::Set(di, t.MaxWin);
    MaxLoss = hn::Set(di, t.MaxLoss);
    WinSteps = hn::Set(di, t.WinSteps);
    LossSteps = hn::Set(di, t.LossSteps);
  }

  HWY_INLINE void Add(VD v) {
    const DI di;
    const VI rise = hn::VecFromMask(di, hn::RebindMask(di, hn::Lt(Previous, v)));
    const VI fall = hn::VecFromMask(di, hn::RebindMask(di, hn::Gt(Previous, v)));
    Win = hn::AndNot(fall, hn::Sub(Win, rise));
    Loss = hn::AndNot(rise, hn::Sub(Loss, fall));
    MaxWin = MaxCount(MaxWin, Win);
    MaxLoss = MaxCount(MaxLoss, Loss);
    WinSteps = hn::Sub(WinSteps, rise);
    LossSteps = hn::Sub(LossSteps, fall);
    Previous = v;
  }
};

// Every lane's running values of the three parts into tallies[l], after
// `steps` steps.
template <bool kRules>
void StoreTallies(const TLevelTally& level, const TFallTally<kRules>& falls, const TRunTally& runs,
                  std::int64_t steps, TPathTally* tallies) {
  const D d;
  const DI di;
  const std::size_t lanes = hn::Lanes(d);
  HWY_ALIGN double doubles[9][kMaxLanes];
  HWY_ALIGN std::int64_t ints[9][kMaxLanes];
  const VD dv[9] = {runs.Previous, level.Highest, level.Lowest,   level.MinDD,   level.MaxDD,
                    level.DDSum,   falls.FallDD,  falls.FallPeak, falls.DropNeed};
  // The first rules' ruin, a point below zero (point 0 included), is the
  // lowest point below zero: the scalar evaluator's `ruined |= v < 0` at
  // every point, without a running value of its own (a NaN point is
  // neither below zero nor the lowest).
  const VI ruined =
      kRules ? falls.Ruined
             : hn::VecFromMask(di, hn::RebindMask(di, hn::Lt(level.Lowest, hn::Zero(d))));
  const VI iv[9] = {falls.Recovery, falls.Falling,  falls.MaxUnder, runs.MaxWin,      runs.MaxLoss,
                    runs.WinSteps,  runs.LossSteps, ruined,         falls.ReachedGoal};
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

// The lanes whose 16 bits of a missed-trade draw equal the chance's first
// 16 bits, decided one by one as the scalar route does: a further draw of
// the lane's own stream against the chance's next 64 bits.
HWY_NOINLINE void DecideTies(TLaneStreams& s, VU tied, VU& taken, std::uint64_t chanceLow) {
  const DU du;
  const std::size_t lanes = hn::Lanes(du);
  HWY_ALIGN std::uint64_t words[4][kMaxLanes];
  HWY_ALIGN std::uint64_t ties[kMaxLanes];
  HWY_ALIGN std::uint64_t masks[kMaxLanes];
  hn::Store(s.S0, du, words[0]);
  hn::Store(s.S1, du, words[1]);
  hn::Store(s.S2, du, words[2]);
  hn::Store(s.S3, du, words[3]);
  hn::Store(tied, du, ties);
  hn::Store(taken, du, masks);
  TPathStream stream(0, 0);
  for (std::size_t l = 0; l < lanes; ++l) {
    if (ties[l] == 0) continue;
    TPathStream::TState state = {words[0][l], words[1][l], words[2][l], words[3][l]};
    stream.SetState(state);
    masks[l] = 0 - static_cast<std::uint64_t>(stream.Next() >= chanceLow);
    stream.GetState(state);
    for (int w = 0; w < 4; ++w) words[w][l] = state[w];
  }
  s.S0 = hn::Load(du, words[0]);
  s.S1 = hn::Load(du, words[1]);
  s.S2 = hn::Load(du, words[2]);
  s.S3 = hn::Load(du, words[3]);
  taken = hn::Load(du, masks);
}

// The trades each lane misses, from the path's stream of its own (seeded
// from output 0 of the run's SplitMix64 sequence, as the scalar route's
// TMissedTrades): a draw of 64 bits decides four steps, 16 bits each, a
// trade taken when its bits are above the chance's first 16 bits. Every
// lane takes a new draw at the same steps.
struct TLaneMisses {
  TLaneStreams A, B;
  VU BitsA, BitsB;
  int BitsLeft = 0;
  VU ChanceHigh;
  std::uint64_t ChanceLow = 0;

  TLaneMisses(const TPathRecipe& recipe, std::int64_t first, std::size_t lanes) {
    const DU du;
    const std::uint64_t seed = TPathStream::SplitMix64Output(recipe.Seed, 0);
    A = StreamsOf(seed, first);
    B = StreamsOf(seed, first + static_cast<std::int64_t>(lanes));
    BitsA = BitsB = hn::Zero(du);
    // The chance as a binary fraction: its first 16 bits, then 64 more.
    const double scaled = recipe.SkipChance * 65536;
    const auto high = static_cast<std::uint32_t>(scaled);
    ChanceHigh = hn::Set(du, high);
    ChanceLow = static_cast<std::uint64_t>((scaled - high) * 18446744073709551616.0);
  }

  // All ones in the lanes that take the step's trade, zeros in those that
  // miss it.
  HWY_INLINE void Next(VU& takenA, VU& takenB) {
    const DU du;
    const DI di;
    if (BitsLeft == 0) {
      BitsA = NextBits(A);
      BitsB = NextBits(B);
      BitsLeft = 4;
    }
    const VU low16 = hn::Set(du, 0xFFFFu);
    const VU drawA = hn::And(BitsA, low16), drawB = hn::And(BitsB, low16);
    BitsA = hn::ShiftRight<16>(BitsA);
    BitsB = hn::ShiftRight<16>(BitsB);
    --BitsLeft;
    // Below 2^16: compared as signed numbers.
    takenA = hn::VecFromMask(
        du, hn::RebindMask(du, hn::Gt(hn::BitCast(di, drawA), hn::BitCast(di, ChanceHigh))));
    takenB = hn::VecFromMask(
        du, hn::RebindMask(du, hn::Gt(hn::BitCast(di, drawB), hn::BitCast(di, ChanceHigh))));
    const auto tiedA = hn::Eq(drawA, ChanceHigh), tiedB = hn::Eq(drawB, ChanceHigh);
    if (HWY_UNLIKELY(!hn::AllFalse(du, tiedA))) {
      TLaneStreams streams = A;
      DecideTies(streams, hn::VecFromMask(du, tiedA), takenA, ChanceLow);
      A = streams;
    }
    if (HWY_UNLIKELY(!hn::AllFalse(du, tiedB))) {
      TLaneStreams streams = B;
      DecideTies(streams, hn::VecFromMask(du, tiedB), takenB, ChanceLow);
      B = streams;
    }
  }
};

// Where ruin stops a path (TPathRecipe::StopAtRuin): from the first balance
// that the rules call ruin, given the highest balance up to it, the lane
// holds that balance, as the scalar route's draw does.
struct TLaneStop {
  VD Peak;
  VD Stopped;  // all ones in a stopped lane
};

HWY_INLINE VD RuinMask(VD b, VD peak, const TPathRules& rules, const VD level, const VD pct) {
  const D d;
  auto ruin = hn::Lt(b, level);
  if (rules.RuinDrawdownPct)
    ruin = hn::Or(ruin, hn::Ge(hn::Mul(hn::Sub(peak, b), hn::Set(d, 100.0)), hn::Mul(pct, peak)));
  return hn::VecFromMask(d, ruin);
}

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
  TLaneStreams streamA = StreamsOf(recipe.Seed, first);
  TLaneStreams streamB = StreamsOf(recipe.Seed, first + static_cast<std::int64_t>(lanes));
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
  // A piece of every lane's points, then of the highest balance up to each.
  const std::size_t pieceSteps = kPieceValues / group;
  scratch.Piece.resize(2 * kPieceValues);
  if (recipe.SkipChance > 0) scratch.Taken.resize(kPieceValues);
  double* const piece = scratch.Piece.data();
  double* const peaks = piece + kPieceValues;

  // Blocks: every lane starts a block at the same steps.
  const auto block = static_cast<std::size_t>(std::max<std::int32_t>(recipe.BlockSize, 1));
  std::size_t blockLeft = 0;
  VU positionA = hn::Zero(du), positionB = hn::Zero(du);

  const TPathEvaluatorOf<kRules> origin(start, recipe.Rules);
  const TPathTally startTally = origin.Tally();
  TLevelTally levelA(startTally), levelB(startTally);
  TFallTally<kRules> fallsA(startTally), fallsB(startTally);
  TRunTally runsA(startTally), runsB(startTally);
  TLaneRules rules;
  rules.Level = hn::Set(d, recipe.Rules.RuinBalance);
  rules.ByDrawdown = recipe.Rules.RuinDrawdownPct.has_value();
  rules.DrawdownPct = hn::Set(d, recipe.Rules.RuinDrawdownPct.value_or(0.0));
  rules.DropFactor = hn::Set(d, origin.DropFactor());
  rules.HasGoal = recipe.Rules.Goal.has_value();
  rules.Goal = hn::Set(d, recipe.Rules.Goal.value_or(0.0));

  VD balanceA = hn::Set(d, start), balanceB = balanceA;
  const VD one = hn::Set(d, 1.0);

  // Missed trades and stopping at ruin: settings a run keeps throughout,
  // so their branches are always predicted.
  const bool skip = recipe.SkipChance > 0;
  std::optional<TLaneMisses> misses;
  if (skip) misses.emplace(recipe, first, lanes);
  std::uint64_t* const takenMasks = skip ? scratch.Taken.data() : nullptr;
  const bool stop = recipe.StopAtRuin;
  const VD stopLevel = hn::Set(d, recipe.Rules.RuinBalance);
  const VD stopPct = hn::Set(d, recipe.Rules.RuinDrawdownPct.value_or(0.0));
  TLaneStop stopA{balanceA, hn::Zero(d)}, stopB{balanceA, hn::Zero(d)};
  if (stop) {
    stopA.Stopped = RuinMask(balanceA, stopA.Peak, recipe.Rules, stopLevel, stopPct);
    stopB.Stopped = stopA.Stopped;
  }
  if (rows != nullptr)
    for (std::size_t l = 0; l < group; ++l) rows[l][0] = start;

  std::int64_t step = 0;
  for (std::size_t firstPoint = 1; firstPoint <= steps; firstPoint += pieceSteps) {
    const std::size_t count = std::min(pieceSteps, steps - firstPoint + 1);

    // The trade of every lane at every step of the piece: with
    // replacement, the indices drawn in vectors, then the trades read one
    // by one.
    if constexpr (kDraw != TLaneDraw::Shuffle) {
      for (std::size_t k = 0; k < count; ++k) {
        HWY_ALIGN std::uint64_t drawn[2 * kMaxLanes];
        if constexpr (kDraw == TLaneDraw::Single) {
          hn::Store(NextInts(streamA, vn, n32), du, drawn);
          hn::Store(NextInts(streamB, vn, n32), du, drawn + lanes);
        } else {
          if (blockLeft == 0) {
            positionA = NextInts(streamA, vn, n32);
            positionB = NextInts(streamB, vn, n32);
            blockLeft = block;
          }
          hn::Store(positionA, du, drawn);
          hn::Store(positionB, du, drawn + lanes);
          const VU nextA = hn::Add(positionA, hn::Set(du, 1));
          const VU nextB = hn::Add(positionB, hn::Set(du, 1));
          positionA = hn::IfThenZeroElse(hn::Eq(nextA, vn), nextA);
          positionB = hn::IfThenZeroElse(hn::Eq(nextB, vn), nextB);
          --blockLeft;
        }
        double* const out = piece + k * group;
        for (std::size_t l = 0; l < group; ++l) out[l] = trades[drawn[l]];
        if (skip) {
          VU takenA, takenB;
          misses->Next(takenA, takenB);
          hn::StoreU(takenA, du, takenMasks + k * group);
          hn::StoreU(takenB, du, takenMasks + k * group + lanes);
        }
      }
    } else {
      // Fisher-Yates in every lane: step j swaps the trade at j - 1 with
      // one drawn from j - 1 .. n - 1 and takes it; the last step draws
      // nothing.
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t j = firstPoint + k;
        std::uint32_t* const row = order + (j - 1) * group;
        double* const out = piece + k * group;
        const std::size_t remaining = n - j + 1;
        if (remaining > 1) {
          const auto r32 = static_cast<std::uint32_t>(remaining);
          const VU vr = hn::Set(du, r32);
          const VU base = hn::Set(du, j - 1);
          HWY_ALIGN std::uint64_t picks[2 * kMaxLanes];
          hn::Store(hn::Add(base, NextInts(streamA, vr, r32)), du, picks);
          hn::Store(hn::Add(base, NextInts(streamB, vr, r32)), du, picks + lanes);
          for (std::size_t l = 0; l < group; ++l) {
            std::uint32_t* const other = order + picks[l] * group + l;
            const std::uint32_t taken = *other;
            *other = row[l];
            row[l] = taken;
            out[l] = trades[taken];
          }
        } else {
          for (std::size_t l = 0; l < group; ++l) out[l] = trades[row[l]];
        }
        if (skip) {
          VU takenA, takenB;
          misses->Next(takenA, takenB);
          hn::StoreU(takenA, du, takenMasks + k * group);
          hn::StoreU(takenB, du, takenMasks + k * group + lanes);
        }
      }
    }

    // A missed trade is a step of zero: the trade's bits and the mask.
    if (skip) {
      for (std::size_t p = 0; p < count * group; p += lanes) {
        const VU bits = hn::BitCast(du, hn::LoadU(d, piece + p));
        hn::StoreU(hn::BitCast(d, hn::And(bits, hn::LoadU(du, takenMasks + p))), d, piece + p);
      }
    }

    // The balances, their highest and lowest points and their drawdowns;
    // when ruin stops a path, the balances first on their own, each lane
    // holding its balance from its ruin on.
    auto stepped = [&](VD balance, const double* at) {
      if constexpr (kCompound)
        return hn::Mul(balance, hn::Add(one, hn::LoadU(d, at)));
      else
        return hn::Add(balance, hn::LoadU(d, at));
    };
    if (stop) {
      auto stopStep = [&](VD& balance, TLaneStop& lane, double* at) {
        balance = hn::IfThenElse(hn::MaskFromVec(lane.Stopped), balance, stepped(balance, at));
        hn::StoreU(balance, d, at);
        lane.Peak = AIfGreater(balance, lane.Peak);
        lane.Stopped =
            hn::Or(lane.Stopped, RuinMask(balance, lane.Peak, recipe.Rules, stopLevel, stopPct));
      };
      for (std::size_t k = 0; k < count; ++k) {
        stopStep(balanceA, stopA, piece + k * group);
        stopStep(balanceB, stopB, piece + k * group + lanes);
      }
      for (std::size_t k = 0; k < count; ++k) {
        double* const at = piece + k * group;
        hn::StoreU(levelA.Add(hn::LoadU(d, at)), d, peaks + k * group);
        hn::StoreU(levelB.Add(hn::LoadU(d, at + lanes)), d, peaks + k * group + lanes);
      }
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        double* const at = piece + k * group;
        balanceA = stepped(balanceA, at);
        balanceB = stepped(balanceB, at + lanes);
        hn::StoreU(balanceA, d, at);
        hn::StoreU(balanceB, d, at + lanes);
        hn::StoreU(levelA.Add(balanceA), d, peaks + k * group);
        hn::StoreU(levelB.Add(balanceB), d, peaks + k * group + lanes);
      }
    }
    // The falls from those peaks.
    for (std::size_t k = 0; k < count; ++k) {
      const VI stepNext = hn::Set(di, step + static_cast<std::int64_t>(k) + 1);
      const std::size_t at = k * group;
      fallsA.Add(hn::LoadU(d, piece + at), hn::LoadU(d, peaks + at), stepNext, rules);
      fallsB.Add(hn::LoadU(d, piece + at + lanes), hn::LoadU(d, peaks + at + lanes), stepNext,
                 rules);
    }
    // The runs of rising and falling steps.
    for (std::size_t k = 0; k < count; ++k) {
      runsA.Add(hn::LoadU(d, piece + k * group));
      runsB.Add(hn::LoadU(d, piece + k * group + lanes));
    }
    step += static_cast<std::int64_t>(count);

    if (rows != nullptr) {
      for (std::size_t l = 0; l < group; ++l) {
        double* const out = rows[l] + firstPoint;
        for (std::size_t k = 0; k < count; ++k) out[k] = piece[k * group + l];
      }
    }
  }

  TPathTally tallies[2 * kMaxLanes];
  StoreTallies(levelA, fallsA, runsA, step, tallies);
  StoreTallies(levelB, fallsB, runsB, step, tallies + lanes);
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

namespace {
std::atomic<TPathRoute> route{TPathRoute::Lanes};
std::atomic<std::int64_t> allowedTargets{0};  // 0: every target

// The instruction sets this processor has that the lanes were compiled for,
// as Highway's target bits, read from the processor's feature flags by the
// compiler's own check (which also asks the system whether it saves the
// wider registers). Highway's dispatch would find the same, but through its
// runtime library, which on loading spends several milliseconds timing its
// clock: more than the rest of the command line's start.
#if HWY_ARCH_X86 && (defined(__GNUC__) || defined(__clang__))
// Half-precision conversions, which Highway's AVX2 target also asks for;
// not every compiler's __builtin_cpu_supports knows their name.
bool HasF16C() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
}
#endif

std::int64_t ProcessorTargets() {
  std::int64_t targets = HWY_STATIC_TARGET;
#if HWY_ARCH_X86 && (defined(__GNUC__) || defined(__clang__))
  const bool ssse3 = __builtin_cpu_supports("ssse3");
  const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
                    __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
  const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("fma") && HasF16C();
  const bool avx3 = avx2 && __builtin_cpu_supports("avx512f") &&
                    __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                    __builtin_cpu_supports("avx512bw");
  if (ssse3) targets |= HWY_SSSE3;
  if (sse4) targets |= HWY_SSE4;
  if (avx2) targets |= HWY_AVX2;
  if (avx3) targets |= HWY_AVX3;
#endif
  return targets & (HWY_TARGETS | HWY_STATIC_TARGET);
}

// The best of the targets allowed: Highway's bits are smaller the better
// the target.
std::int64_t ChosenTarget() {
  static const std::int64_t processor = ProcessorTargets();
  const std::int64_t allowed = allowedTargets.load(std::memory_order_relaxed);
  std::int64_t targets = allowed == 0 ? processor : processor & allowed;
  if (targets == 0) targets = HWY_STATIC_TARGET;
  return targets & -targets;
}

// Calls the lanes' function `F` compiled for the chosen target.
#define ORVEL_LANE_CALL(F, ...)                 \
  [&] {                                         \
    switch (ChosenTarget()) {                   \
      ORVEL_LANE_CASE_AVX3(F, __VA_ARGS__)      \
      ORVEL_LANE_CASE_AVX2(F, __VA_ARGS__)      \
      ORVEL_LANE_CASE_SSE4(F, __VA_ARGS__)      \
      ORVEL_LANE_CASE_SSSE3(F, __VA_ARGS__)     \
      default:                                  \
        break;                                  \
    }                                           \
    return HWY_STATIC_DISPATCH(F)(__VA_ARGS__); \
  }()
#if HWY_TARGETS & HWY_AVX3
#define ORVEL_LANE_CASE_AVX3(F, ...) \
  case HWY_AVX3:                     \
    return N_AVX3::F(__VA_ARGS__);
#else
#define ORVEL_LANE_CASE_AVX3(F, ...)
#endif
#if HWY_TARGETS & HWY_AVX2
#define ORVEL_LANE_CASE_AVX2(F, ...) \
  case HWY_AVX2:                     \
    return N_AVX2::F(__VA_ARGS__);
#else
#define ORVEL_LANE_CASE_AVX2(F, ...)
#endif
#if HWY_TARGETS & HWY_SSE4
#define ORVEL_LANE_CASE_SSE4(F, ...) \
  case HWY_SSE4:                     \
    return N_SSE4::F(__VA_ARGS__);
#else
#define ORVEL_LANE_CASE_SSE4(F, ...)
#endif
#if HWY_TARGETS & HWY_SSSE3
#define ORVEL_LANE_CASE_SSSE3(F, ...) \
  case HWY_SSSE3:                     \
    return N_SSSE3::F(__VA_ARGS__);
#else
#define ORVEL_LANE_CASE_SSSE3(F, ...)
#endif

}  // namespace

void AllowLaneTargets(std::int64_t targets) {
  allowedTargets.store(targets, std::memory_order_relaxed);
}
std::int64_t LaneTarget() { return ChosenTarget(); }

void SetPathRoute(TPathRoute r) { route.store(r, std::memory_order_relaxed); }
TPathRoute PathRoute() { return route.load(std::memory_order_relaxed); }

std::size_t LaneGroupSize(const TPathRecipe& recipe) {
  if (PathRoute() == TPathRoute::Scalar) return 0;
  const std::size_t width = ORVEL_LANE_CALL(LaneGroupWidth);
  if (width < 4) return 0;
  // The lanes' counts of steps are compared as 32-bit numbers (MaxCount);
  // a record holds them as 32-bit numbers too.
  if (recipe.PathSteps() >= std::size_t{1} << 31) return 0;
  // A shuffling group holds an order of 4-byte indices per lane, where a
  // path of the scalar route holds one copy of the list: past 64 MB a
  // thread (a million trades with AVX-512), the orders would outgrow every
  // cache and the memory a run is expected to take, so such lists shuffle
  // one path at a time.
  constexpr std::size_t kMaxOrderBytes = std::size_t{64} << 20;
  if (!recipe.WithReplacement &&
      recipe.Trades.size() > kMaxOrderBytes / (width * sizeof(std::uint32_t)))
    return 0;
  return width;
}

void DrawLaneGroup(const TPathRecipe& recipe, std::int64_t first, TMC_Summary* summaries,
                   double* const* rows, TLaneScratch& scratch) {
  ORVEL_LANE_CALL(DrawLaneGroupHere, recipe, first, summaries, rows, scratch);
}

}  // namespace orvel
#endif
