#pragma once
// Drawing the paths of a run: one path on its own, or every path on every
// core, each evaluated point by point as it is drawn (the loop behind
// Simulate).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/PathRules.h"

namespace orvel {

// Everything that decides the paths of a run. Path i is a function of these
// and of i alone: its random stream comes from Seed and i (TPathStream).
struct TPathRecipe {
  std::span<const double> Trades;  // the trade list in file order (returns when Compounding)
  std::int32_t Rounds = 0;         // paths in the run, the original series included
  double InitialBalance = 0;       // point 0 of every path
  bool WithReplacement = false;
  std::uint64_t Seed = 0;
  // Beyond the first draws; at these defaults a path is drawn as above.
  // With replacement, a random path takes runs of BlockSize consecutive
  // trades of the list, each run starting at a uniformly drawn index and
  // wrapping past the end, cut at the path's length (a circular block
  // bootstrap; 1 is the draw of single trades). A random path misses each
  // trade it takes with the chance SkipChance (a step of zero). With
  // Compounding, trades are returns: a step multiplies the balance by
  // 1 + r. With StopAtRuin, from the first balance that Rules call ruin on,
  // every point is that balance. Rules also decide ruin and the goal in the
  // path's results.
  std::int32_t BlockSize = 1;
  double SkipChance = 0;  // 0 <= chance < 1
  bool Compounding = false;
  bool StopAtRuin = false;
  TPathRules Rules{};
  // The trades a path takes (TRiskSettings::Horizon); 0: as many as the
  // list has. A shuffle takes the first Steps of its order (Steps must not
  // pass the list's length); the original series takes the list in file
  // order as far as it goes, then stays level.
  std::size_t Steps = 0;

  std::size_t PathSteps() const { return Steps > 0 ? Steps : Trades.size(); }
};

// Path `index` (0 .. Rounds - 1) of the run `recipe` describes, drawn on its
// own: PathSteps() + 1 points starting at InitialBalance. The last index is
// the original series, the trades in file order, and draws nothing. Any
// other path either draws, at each step, one trade of the whole list (with
// replacement: one draw per step), or uses every trade once in the order of
// a Fisher-Yates shuffle of the list (without replacement: one draw per step
// but the last, each over the trades not yet used, so every order is
// equally likely). Empty when there are no trades or the index is outside
// the run.
TDoubleDynArray DrawPath(const TPathRecipe& recipe, std::int32_t index);

// The record of path `index` as the run of `recipe` makes it (the same
// draws, additions and evaluator, so the same bits), drawn on its own and
// keeping no point; an empty record when there are no trades or the index
// is outside the run.
TMC_Summary PathSummary(const TPathRecipe& recipe, std::int32_t index);

// Points first .. first + count - 1 of path `index` into out[0 .. count),
// drawn as DrawPath draws them but without evaluating them and going no
// further than the last point asked for. The points must lie within the
// path.
void DrawPathPoints(const TPathRecipe& recipe, std::int32_t index, std::size_t first,
                    std::size_t count, double* out);

// One path drawn a stretch of points at a time, each stretch going on from
// where the one before ended, as DrawPathPoints would draw it. A shuffle,
// whose state is an order of the whole list, is drawn again from its start
// for each stretch instead, so that a cursor stays small whatever the path.
class TPathCursor {
 public:
  TPathCursor(const TPathRecipe& recipe, std::int32_t index);
  TPathCursor(TPathCursor&&) noexcept;
  TPathCursor& operator=(TPathCursor&&) noexcept;
  ~TPathCursor();
  // Points first .. first + count - 1 into out[0 .. count); `first` is
  // where the last stretch ended (0 at the start).
  void Next(std::size_t first, std::size_t count, double* out);

  class TState;

 private:
  const TPathRecipe* recipe_;
  std::int32_t index_;
  std::unique_ptr<TState> state_;  // null: drawn again each time
};

// Receives the paths of a run one by one, in row order, from one thread at
// a time.
using TPathSink = std::function<void(std::span<const double> path)>;

struct TPathRunResult {
  TDouble2DArray Paths;        // every path when kept, otherwise empty
  TMC_SummaryArray Summaries;  // one per path, always
};

// Draws every path of `recipe`, evaluating each point as it is made, while
// the path is still in cache. Keeps the paths only when asked; hands each
// to `sink` when there is one. Each path depends on the recipe and its index
// alone, so neither the number of threads nor their timing changes a figure.
// `control` (may be null) counts the finished paths and can stop the run,
// which then throws TRunCancelled. An empty list or no rounds: nothing.
// The random paths are drawn several at once in the lanes of the
// processor's vectors (engine/paths/PathLanes.h) unless the process chose the
// scalar route; the two give the same paths and records to the last bit.
TPathRunResult RunPaths(const TPathRecipe& recipe, bool keepPaths, const TPathSink& sink,
                        TRunControl* control);

}  // namespace orvel
