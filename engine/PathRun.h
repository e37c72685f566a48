#pragma once
// Drawing and evaluating every path of a run on every core: the one loop
// behind GeneratePaths and Simulate.

#include <functional>
#include <span>

#include "engine/Engine.h"
#include "engine/RunControl.h"
#include "engine/SimTypes.h"

namespace orvel {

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
TPathRunResult RunPaths(const TPathRecipe& recipe, bool keepPaths, const TPathSink& sink,
                        TRunControl* control);

}  // namespace orvel
