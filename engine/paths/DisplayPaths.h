#pragma once
// The samples of paths the path chart shows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"

namespace orvel {

// K rows copied from `paths`: the row holding the lowest point, the row
// holding the highest, K-3 distinct random rows in draw order, and the last
// row (the original series). Reseeds `rng` before drawing. The extreme rows
// are found from the MaxBalance and MinBalance of `summaries` (one per row,
// the run's own) instead of another pass over every point; summaries that
// do not match the rows in number are ignored and the rows are scanned.
// Empty when there are no rows or k <= 0.
TDouble2DArray SelectDisplayPaths(const TDouble2DArray& paths, const TMC_SummaryArray& summaries,
                                  std::int32_t k, TRandom& rng);

// The same choice by row index alone, for a run whose paths are not held:
// the indices of the rows SelectDisplayPaths would copy, given the run's
// summaries (one per row). Empty when there are none or k <= 0.
// Rows `rows` of `paths`, copied in that order.
TDouble2DArray CopyDisplayRows(const TDouble2DArray& paths, const std::vector<std::size_t>& rows);

std::vector<std::size_t> SelectDisplayRows(const TMC_SummaryArray& summaries, std::int32_t k,
                                           TRandom& rng);

}  // namespace orvel
