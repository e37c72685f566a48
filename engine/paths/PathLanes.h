#pragma once
// Several random paths drawn and evaluated at once, one path in each lane of
// the processor's vectors (Highway, the widest instruction set the processor
// has, chosen when the program runs). Each lane draws from its path's own
// stream with the same draws as the scalar route and evaluates its points
// with the same operations in the same order, so a path and its record are
// the same to the last bit whichever route made them; only the speed
// differs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/paths/PathGenerator.h"

namespace orvel {

// Which route RunPaths draws its random paths by: the lanes where the
// settings and the processor allow it (the default), or one path at a time.
enum class TPathRoute { Scalar, Lanes };

// For the whole process; the tests and the benchmarks compare the two.
void SetPathRoute(TPathRoute route);
TPathRoute PathRoute();

// The instruction sets the lanes may use, as Highway's target bits (HWY_AVX2
// and so on; 0, the default: any this processor has), for the tests and the
// benchmarks that compare them; the widest allowed that the processor has
// is used. LaneTarget() is the one in use.
void AllowLaneTargets(std::int64_t targets);
std::int64_t LaneTarget();

// A thread's own buffers for the lanes, kept from one group to the next.
struct TLaneScratch {
  std::vector<std::uint32_t> Order;  // the shuffles' trade indices, lane by lane at each position
  std::vector<double> Piece;         // a piece of every lane's points and peaks
  std::vector<std::uint64_t> Taken;  // with missed trades: a piece's masks of the trades taken
};

// How many paths the lanes draw together for `recipe`: twice the doubles of
// one vector (8 with AVX2, 16 with AVX-512), or 0 when the route is forced
// scalar, the processor has no vector of two doubles, or the shuffles'
// orders of the group would pass 64 MB.
std::size_t LaneGroupSize(const TPathRecipe& recipe);

// Draws the random paths first .. first + LaneGroupSize(recipe) - 1 (the
// original series not among them) and evaluates each: path first + l's
// record goes to summaries[l] and, when rows is not null, its PathSteps() + 1
// points to rows[l].
void DrawLaneGroup(const TPathRecipe& recipe, std::int64_t first, TMC_Summary* summaries,
                   double* const* rows, TLaneScratch& scratch);

}  // namespace orvel
