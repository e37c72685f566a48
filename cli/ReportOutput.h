#pragma once
// The HTML report of a command-line run.

#include <string>

#include "engine/Random.h"
#include "engine/SimTypes.h"
#include "import/Import.h"
#include "import/Regional.h"

namespace orvel::cli {

// Everything a report shows about one run.
struct TReportRun {
  const TDouble2DArray& Paths;
  const TMC_Aggregate& Aggregate;
  std::string SourcePath;  // the trade list the run was made from
  TSourceKind SourceKind = skUnknown;
};

// Writes the report to `path` in one piece (a failed write leaves any older
// file in place). Throws TFileError when it cannot be written.
void WriteReport(const std::string& path, const TReportRun& run, TRandom& rng,
                 const TRegionalSettings& regional);

}  // namespace orvel::cli
