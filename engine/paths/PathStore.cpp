#include "engine/paths/PathStore.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <utility>

#include "engine/risk/BalanceBands.h"

namespace orvel {

TPathSource::TPathSource(const TPathRecipe& recipe)
    : trades_(recipe.Trades.begin(), recipe.Trades.end()), recipe_(recipe) {
  recipe_.Trades = trades_;
}

TDoubleDynArray TPathSource::Row(std::size_t index) const {
  return DrawPath(recipe_, static_cast<std::int32_t>(index));
}

void TPathSource::DrawPoints(std::size_t index, std::size_t first, std::size_t count,
                             double* out) const {
  DrawPathPoints(recipe_, static_cast<std::int32_t>(index), first, count, out);
}

std::size_t TPathRows::PointCount() const {
  if (Held) return Held->empty() ? 0 : Held->front().size();
  return Source && !Indices.empty() ? Source->PointCount() : 0;
}

std::span<const double> TPathRows::Points(std::size_t k, std::size_t end,
                                          TDoubleDynArray& scratch) const {
  if (Held) {
    const TDoubleDynArray& row = (*Held)[k];
    return {row.data(), std::min(end, row.size())};
  }
  const std::size_t count = std::min(end, Source->PointCount());
  scratch.resize(count);
  Source->DrawPoints(Indices[k], 0, count, scratch.data());
  return scratch;
}

TDouble2DArray TPathRows::Copy() const {
  if (Held) return *Held;
  TDouble2DArray rows;
  rows.reserve(Indices.size());
  for (const std::size_t index : Indices) rows.push_back(Source->Row(index));
  return rows;
}

TPathRows HeldRows(std::shared_ptr<const TDouble2DArray> rows) {
  TPathRows held;
  held.Held = std::move(rows);
  return held;
}

TPathRows DrawnRows(std::shared_ptr<const TPathSource> source, std::vector<std::size_t> indices,
                    const TMC_SummaryArray& summaries) {
  TPathRows drawn;
  drawn.Lowest.reserve(indices.size());
  drawn.Highest.reserve(indices.size());
  // A path's lowest and highest balance are its summary's: its points need
  // not be drawn to fit a chart's range.
  for (const std::size_t index : indices) {
    drawn.Lowest.push_back(summaries[index].MinBalance);
    drawn.Highest.push_back(summaries[index].MaxBalance);
  }
  drawn.Source = std::move(source);
  drawn.Indices = std::move(indices);
  return drawn;
}

TBalanceBands ComputeBalanceBands(const TPathSource& source, std::size_t maxPaths,
                                  std::size_t bytes, TRunControl* control) {
  const std::size_t rows = maxPaths > 0 ? std::min(maxPaths, source.Rows()) : source.Rows();
  const std::size_t points = source.PointCount();
  TBalanceBands bands;
  if (rows == 0 || points == 0) return bands;
  const std::size_t stretch = std::clamp<std::size_t>(bytes / (rows * sizeof(double)), 1, points);
  // One set of rows for every stretch: written over, never cleared, and
  // not handed back to the system between stretches.
  TDouble2DArray part(rows, TDoubleDynArray(stretch));
  std::vector<TPathCursor> cursors;
  cursors.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i)
    cursors.emplace_back(source.Recipe(), static_cast<std::int32_t>(i));
  for (std::size_t first = 0; first < points; first += stretch) {
    if (control != nullptr && control->CancelRequested()) throw TRunCancelled();
    const std::size_t count = std::min(stretch, points - first);
    if (count < stretch)
      for (TDoubleDynArray& row : part) row.resize(count);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows), [&](const auto& range) {
      for (std::size_t i = range.begin(); i != range.end(); ++i)
        cursors[i].Next(first, count, part[i].data());
    });
    TBalanceBands piece = ComputeBalanceBands(part, 0, control);
    auto append = [](std::vector<double>& to, const std::vector<double>& from) {
      to.insert(to.end(), from.begin(), from.end());
    };
    append(bands.P5, piece.P5);
    append(bands.P25, piece.P25);
    append(bands.P50, piece.P50);
    append(bands.P75, piece.P75);
    append(bands.P95, piece.P95);
  }
  bands.PathCount = rows;
  return bands;
}

}  // namespace orvel
