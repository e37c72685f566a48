#pragma once
// The HTML report of a command-line run.

#include <optional>
#include <string>
#include <vector>

#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/common/Random.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/paths/Simulation.h"
#include "import/Import.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "text/Regional.h"

namespace orvel::cli {

// The trade list a run was made from, as the report's subtitle names it.
struct TReportSource {
  std::string Path;
  TSourceKind Kind = skUnknown;
  std::string TradesChosen;                // as TRiskReport's: empty for every trade of the file
  std::size_t TradeCount = 0;              // the trades drawn from (not the horizon's)
  std::optional<TMonthlyResults> Monthly;  // as TRiskReport's
  std::vector<TRequiredCapital> RequiredCapital;  // as TRiskReport's
  std::optional<TFractionCurve> FractionCurve;    // as TRiskReport's
  std::optional<double> KellyFraction;            // as TRiskReport's
  std::optional<double> PercentRisk;              // as TRiskReport's
  std::optional<TEvidence> Evidence;              // as TRiskReport's
  std::optional<TComparison> Comparison;          // as TRiskReport's
  // A portfolio's strategies and figures; its files then name the source.
  std::optional<TPortfolioReport> Portfolio;
};

// Writes the report of `run` to `path` in one piece (a failed write leaves
// any older file in place), its chart drawn off screen as the window shows
// it after START with its design options: the 100-line sample, colours from
// `rng` where the run left it. Throws TFileError when it cannot be written.
void WriteReport(const std::string& path, const TSimulationRun& run, const TReportSource& source,
                 TRandom& rng, const TRegionalSettings& regional);

// The same report with the risk sections before its last line (--risk): the
// settings the run was made with and its seed (`seedFixed`: given with
// --seed), its confidence table and its fan chart, drawn off screen from the
// run's bands (which the run must hold).
void WriteRiskReport(const std::string& path, const TSimulationRun& run,
                     const TReportSource& source, const TRiskSettings& settings, bool seedFixed,
                     TRandom& rng, const TRegionalSettings& regional);

}  // namespace orvel::cli
