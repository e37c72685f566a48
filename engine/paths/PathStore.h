#pragma once
// A run's store of paths. Path i of a run is a function of the run's recipe
// and of i alone (TPathStream), so a run need not hold its paths to show
// them: up to a budget the rows are held as they were drawn; beyond it the
// run keeps only what draws them, the trades it draws from and its settings,
// and a row is drawn again from its own stream whenever it is read, the
// same to the last bit. Memory then grows with the paths of a run, not with
// their points.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/Memory.h"
#include "engine/paths/PathGenerator.h"

namespace orvel {

struct TBalanceBands;

// What draws every path of a run: its recipe and its own copy of the trades
// the recipe draws from.
class TPathSource {
 public:
  explicit TPathSource(const TPathRecipe& recipe);
  TPathSource(const TPathSource&) = delete;
  TPathSource& operator=(const TPathSource&) = delete;

  const TPathRecipe& Recipe() const { return recipe_; }
  std::size_t Rows() const { return static_cast<std::size_t>(recipe_.Rounds); }
  std::size_t PointCount() const { return recipe_.PathSteps() + 1; }

  // Row `index` whole (DrawPath).
  TDoubleDynArray Row(std::size_t index) const;
  // Points first .. first + count - 1 of row `index` into out[0 .. count).
  void DrawPoints(std::size_t index, std::size_t first, std::size_t count, double* out) const;

 private:
  TDoubleDynArray trades_;
  TPathRecipe recipe_;
};

// Some rows of a run, as a chart reads them: held, or drawn again from the
// run's source when read.
struct TPathRows {
  std::shared_ptr<const TDouble2DArray> Held;  // the rows themselves; or
  std::shared_ptr<const TPathSource> Source;   // the run they are drawn from,
  std::vector<std::size_t> Indices;            // which of its rows, in order,
  std::vector<double> Lowest, Highest;         // and each one's lowest and highest point

  std::size_t size() const { return Held ? Held->size() : Indices.size(); }
  bool empty() const { return size() == 0; }
  std::size_t PointCount() const;
  // Row k's points 0 .. end - 1 (all when end is past the row): the held
  // row itself, or drawn into `scratch`.
  std::span<const double> Points(std::size_t k, std::size_t end, TDoubleDynArray& scratch) const;
  // Every row, held (for a small sample or a test).
  TDouble2DArray Copy() const;
};

// Rows of `paths` held: `rows` itself shared.
TPathRows HeldRows(std::shared_ptr<const TDouble2DArray> rows);
// Rows `indices` of `source`, their extremes from the run's summaries.
TPathRows DrawnRows(std::shared_ptr<const TPathSource> source, std::vector<std::size_t> indices,
                    const TMC_SummaryArray& summaries);

// The bands over the first `maxPaths` paths of `source` (all when 0), as
// ComputeBalanceBands gives them from the held rows, holding at most
// `bytes` of points at a time: the paths are drawn again for each stretch
// of points that fits. Throws TRunCancelled between stretches when
// `control` asks.
TBalanceBands ComputeBalanceBands(const TPathSource& source, std::size_t maxPaths,
                                  std::size_t bytes, TRunControl* control);

}  // namespace orvel
