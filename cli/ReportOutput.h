#pragma once
// The HTML report of a command-line run.

#include <string>

#include "analysis/Analysis.h"
#include "engine/common/Random.h"
#include "import/Readers.h"
#include "text/Regional.h"

namespace orvel::cli {

// The file a run was made from, as the report's subtitle names it (a
// portfolio's subtitle names its strategies' files).
struct TReportSource {
  std::string Path;
  TSourceKind Kind = skUnknown;
};

// Writes the report of `run` to `path` in one piece (a failed write leaves
// any older file in place), its chart drawn off screen as the window shows
// it after START with its design options: the 100-line sample, colours from
// `rng` where the run left it. Throws TFileError when it cannot be written.
void WriteReport(const std::string& path, const TAnalysis& analysis, const TReportSource& source,
                 TRandom& rng, const TRegionalSettings& regional);

// The same report with the risk sections before its last line (--risk): the
// settings the run was made with and its seed (`seedFixed`: given with
// --seed), its confidence table, every answer of the analysis and its fan
// chart, drawn off screen from the run's bands (which the run must hold).
void WriteRiskReport(const std::string& path, const TAnalysis& analysis,
                     const TReportSource& source, bool seedFixed, TRandom& rng,
                     const TRegionalSettings& regional);

}  // namespace orvel::cli
