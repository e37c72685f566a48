#pragma once
// The analysis as one JSON document, the same for `simulate --json`,
// `batch` and the window's Export → "To JSON…": every aggregate figure under
// its own name and the seed, then, as asked, the trades chosen, the risk
// answers, the monthly table, the fraction curve, the evidence, the
// comparison and the portfolio. Every number is finite; names are the
// catalogue's (report/Statistics.h).

#include <string>

#include "analysis/Analysis.h"

namespace orvel {

struct TAnalysisJsonOptions {
  // The risk groups (settings, risk figures, confidence table, sizing,
  // monthly, evidence): asked for with --risk or any setting away from its
  // default.
  bool RiskAnswers = false;
  // One line that begins with the file, its kind and its trades, as a
  // batch prints it; else the document indented by two spaces.
  bool BatchLine = false;
  std::string File;  // the batch line's file
  TSourceKind Kind = skUnknown;
};

// The document, ending with a line end.
std::string AnalysisJson(const TAnalysis& analysis, const TAnalysisJsonOptions& options);

}  // namespace orvel
