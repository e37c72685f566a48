#pragma once
// One analysis of a trade list or a portfolio: every step a run is asked
// for after its files are read, in one place, for every program. The window,
// `simulate` and `batch` collect what the user asked (the lists read, the
// settings, the views), call PlanAnalysis to learn whether the run can go
// (and to say what was read), then RunAnalysis on a worker or with a
// progress bar, then render the TAnalysis they get.
//
//   request --PlanAnalysis--> plan (or one problem) --RunAnalysis--> analysis
//
// Analyse does both. A refusal is one TAnalysisProblem: its field names the
// control a view shows for it (the command line's flag, the window's
// setting), its message the reason in words.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/PrepareRun.h"
#include "engine/common/Random.h"
#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/sizing/Sizing.h"
#include "engine/time/TimeScale.h"
#include "import/TradeFilter.h"
#include "import/TradeList.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/RiskReport.h"
#include "text/Regional.h"

namespace orvel {

// One strategy as read: its list (before the filters) and the name it goes
// by in messages and tables (the command line's path, the window's file name).
struct TAnalysisStrategy {
  std::string Name;
  TTradeList List;
  double Multiplier = 1;  // a portfolio's weight of the strategy
};

// What a view shows of a run, which decides what the run keeps.
struct TAnalysisViews {
  bool Charts = false;  // the window's charts: every path kept, the samples chosen
  bool Report = false;  // a report: every path kept, the samples chosen
  bool Bands = false;   // the balance bands (the fan chart, a bands file)
  // Without kept paths, the bands come from the first this many paths (0:
  // every path).
  std::int64_t BandPaths = 0;
  // Receives every path as it is drawn (a paths file); runs on the worker.
  std::function<void(std::span<const double>)> PathSink;
};

// Why a run cannot go, or cannot be shown.
struct TAnalysisProblem {
  enum class TKind {
    Setting,       // a risk setting: Field names it, Message is the reason after its name
    Filter,        // a trade filter on a detail a file does not give: Message is whole
    TooFewTrades,  // fewer trades (or days) than a simulation needs: Message is whole
    Portfolio,     // a setting or a file a portfolio cannot take: see Code
    Compare,       // live trades that cannot be held against this run: see Code
    Run,           // out of range, out of memory, a figure not finite: Message is whole
  };
  // The problems each program words its own way, naming its own controls.
  enum class TCode {
    None,
    PortfolioSizing,        // a sizing other than as traded, or compounding, on a portfolio
    PortfolioCompare,       // live trades against a portfolio
    PortfolioNoTrades,      // a strategy left without trades by the filters (Strategy)
    PortfolioNoCloseTimes,  // a strategy without close times (Strategy)
    CompareNotAsTraded,     // live trades with a sizing or compounding
    CompareEmpty,           // a live file without trades
    CurveUnitProblem,       // the fraction curve's R: Message is the sizing's reason
    CurveNeedsOneUnit,      // the fraction curve needs one R for every trade
  };
  TKind Kind = TKind::Run;
  TCode Code = TCode::None;
  std::optional<TRiskField> Field;       // Setting, and the curve's problems
  std::optional<TFilterField> FilterOn;  // Filter
  std::optional<std::size_t> Strategy;   // the strategy concerned, by its index
  std::string Message;
  // TooFewTrades of a list: what was read, and the separators it would
  // read under (TTradeList's), for the views that name them.
  std::string Description;
  std::optional<TRegionalSettings> SeparatorsWayOut;
  // TooFewTrades of trades the filters chose: what they chose ("long only:
  // 15 of 22 trades"), for the views that say it; empty without filters.
  std::string TradesChosen;
};

struct TAnalysisRequest {
  // The strategies: one list, or several run as one portfolio (also one
  // when Portfolio is set).
  std::vector<TAnalysisStrategy> Strategies;
  bool Portfolio = false;
  // The trades drawn from, of every strategy alike.
  TTradeFilter Filter;
  // How the view names a filter in its messages ("--side", "Side").
  std::string (*FilterName)(TFilterField) = nullptr;

  std::int32_t Rounds = 500;
  double InitialBalance = 10000;
  bool WithReplacement = false;
  TRiskSettings Risk;            // as the user chose them
  bool BlockSizeChosen = false;  // else a portfolio drawn with replacement takes automatic blocks
  // The answers beyond the summary: the evidence, and the risk groups of
  // the JSON. The command line asks with --risk or any setting away from
  // its default.
  bool RiskAnswers = false;

  // Live (or out-of-sample) trades of the strategy, held against the paths
  // of as many trades; none: no comparison.
  std::optional<TTradeList> Compared;
  std::string ComparedName;
  bool Comparing() const { return Compared.has_value() || !ComparedName.empty(); }

  TAnalysisViews Views;
  TRegionalSettings Regional;

  // What draws the paths: Simulate, unless a test puts another in.
  std::function<TSimulationRun(const TDoubleDynArray&, const TSimulationOptions&, TRandom&)> Engine;
};

// A request checked and ready: the list the engine draws from and
// everything the run needs, decided before any path is drawn.
struct TAnalysisPlan {
  TSimulationOptions Options;    // the run's; Risk as it runs (a portfolio's without the cost)
  TRiskSettings Shown;           // the settings as the user chose them
  TDoubleDynArray List;          // the trades (or a portfolio's days) drawn from
  TSourceKind Kind = skUnknown;  // the list's file's; unknown for a portfolio
  TTradeRecords Records;         // their records; empty for a plain list and for days
  std::optional<TTimeScale> Scale;
  std::size_t FileTrades = 0;  // the trades of the files, before the filters
  std::string TradesChosen;    // "long only: 15 of 22 trades"; empty for every trade
  std::string Description;     // what was read: the list's line, or the portfolio's
  std::vector<std::string> Warnings;
  std::optional<TMonthlyResults> Monthly;
  std::optional<double> CurveUnit;  // the fraction curve's R
  // A portfolio's days and its strategies' rows (their analysis comes with the run).
  std::optional<TPortfolioDays> Days;
  std::optional<TPortfolioReport> Portfolio;
  TTradeFilter Filter;  // the request's
  bool RiskAnswers = false;
  // The paths the run draws after its own (the fraction curve's, the
  // strategies alone), for a progress bar that counts them all.
  std::int64_t PathsAfterRun = 0;
};

// Everything a run was asked for.
struct TAnalysis {
  TAnalysisPlan Plan;
  std::shared_ptr<const TSimulationRun> Run;
  // The required capital at each ruin probability asked, and the fraction
  // curve; empty, none, when not asked.
  std::vector<TRequiredCapital> RequiredCapital;
  std::optional<TFractionCurve> FractionCurve;
  std::optional<TEvidence> Evidence;
  std::optional<TComparison> Comparison;
  std::optional<TPortfolioReport> Portfolio;  // with its analysis
  // The bands came from the first this many paths of a run that kept none
  // (0: from every path, or no bands).
  std::int64_t BandsFromPaths = 0;
};

// What the settings alone refuse, before any list is looked at: live
// trades against sized paths or a portfolio, a portfolio sized by trade.
std::optional<TAnalysisProblem> SettingsProblem(const TAnalysisRequest& request);

// The plan of `request`, or the first reason it cannot run. Reads no file.
struct TPlanned {
  std::optional<TAnalysisPlan> Plan;
  std::optional<TAnalysisProblem> Problem;
  // What was read, in order, as far as the planning came: a line a
  // portfolio's file, then the list's (or the portfolio's) own line; shown
  // before a refusal too.
  std::vector<std::string> ReadLines;
};
TPlanned PlanAnalysis(const TAnalysisRequest& request);

// Runs `plan`: the paths, then the time figures, the sizing answers, the
// evidence, the comparison and the portfolio's figures, each in its phase of
// `control` (none: not watched); a Cancel throws TRunCancelled. A finished
// run whose figures are not all finite is refused as a problem.
struct TRan {
  std::optional<TAnalysis> Analysis;
  std::optional<TAnalysisProblem> Problem;
};
TRan RunAnalysis(TAnalysisPlan plan, const TAnalysisRequest& request, TRandom& rng,
                 TRunControl* control = nullptr);

// Both, for a caller with nothing to show between them.
TRan Analyse(const TAnalysisRequest& request, TRandom& rng, TRunControl* control = nullptr);

// Everything the report's risk sections show of `analysis`, but the fan
// chart's picture, which a view draws: the settings as chosen, the seed
// (`seedFixed`: chosen by the user), the figures and every answer.
TRiskReport RiskReportOf(const TAnalysis& analysis, bool seedFixed);

// Live trades held against an analysis done without them (the window's
// "Compare with…" after START): the problem, or the comparison.
struct TCompared {
  std::optional<TComparison> Comparison;
  std::optional<TAnalysisProblem> Problem;
};
TCompared CompareWithAnalysis(const TAnalysis& analysis, const TDoubleDynArray& live);

}  // namespace orvel
