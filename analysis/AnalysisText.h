#pragma once
// The analysis as the command line's text: the summary table, then, as
// asked, the risk answers, the fraction curve, the evidence, the portfolio
// and the comparison; label and value (or a table's cells) separated by
// tabs, one line each.

#include <iosfwd>

#include "analysis/Analysis.h"
#include "text/Regional.h"

namespace orvel {

void WriteAnalysisText(const TAnalysis& analysis, bool riskAnswers,
                       const TRegionalSettings& regional, std::ostream& out);

}  // namespace orvel
