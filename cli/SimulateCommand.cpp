#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "analysis/Analysis.h"
#include "analysis/AnalysisJson.h"
#include "analysis/AnalysisText.h"
#include "analysis/PrepareRun.h"
#include "cli/Commands.h"
#include "cli/EscapedErrors.h"
#include "cli/Inputs.h"
#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "engine/common/Random.h"
#include "engine/common/TradeTransforms.h"
#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "engine/time/TimeScale.h"
#include "import/Import.h"
#include "import/TradeList.h"
#include "platform/SaveFile.h"
#include "report/EvidenceText.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"
#include "report/Statistics.h"
#include "report/TradeDetails.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"
#include "text/Numbers.h"

namespace orvel::cli {

namespace {

// Paths as lines of the paths file, each point in full precision, written
// in pieces of about 1 MB as the paths come.
class TPathsCsv {
 public:
  using TWrite = std::function<void(std::string_view)>;
  explicit TPathsCsv(const TWrite& write) : write_(write) { chunk_.reserve(kChunk); }

  void Append(std::span<const double> path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i > 0) chunk_ += ',';
      AppendFullPrecision(chunk_, path[i]);
      if (chunk_.size() >= kChunk - 64) Flush();
    }
    chunk_ += '\n';
  }

  void Flush() {
    write_(chunk_);
    chunk_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  const TWrite& write_;
  std::string chunk_;
};

// Refuses outputs that would destroy the input or each other, or that
// cannot be written, before anything is read or written: the same file by
// device and inode, so links and other spellings count; a folder; a file in
// a folder that is missing or closed to this user; two outputs on the
// standard output. Returns whether the standard output is left for the
// summary (an output written there takes its place).
bool CheckOutputs(const TSimulateOptions& options) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--paths-csv", &options.PathsCsv},
                                                                {"--report", &options.Report},
                                                                {"--bands-csv", &options.BandsCsv}};
  const char* onStandardOutput = nullptr;
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [flag, path] = outputs[i];
    if (path->empty()) continue;
    const bool overInput = std::any_of(options.Files.begin(), options.Files.end(),
                                       [&](const std::string& f) { return IsSameFile(*path, f); });
    if (overInput || IsSameFile(*path, options.File) ||
        (!options.Compare.empty() && IsSameFile(*path, options.Compare))) {
      throw TCliExit(ExitUsage, std::string(flag) + " " + WritesOverInputMessage(*path));
    }
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const auto& [otherFlag, otherPath] = outputs[j];
      if (!otherPath->empty() && IsSameFile(*path, *otherPath)) {
        throw TCliExit(ExitUsage, std::string(flag) + " and " + otherFlag +
                                      " name the same file; give each its own.");
      }
    }
    if (const std::string reason = CannotWriteReason(*path); !reason.empty())
      throw TCliExit(ExitFileError, "Cannot write \"" + *path + "\": " + reason);
    if (OutputKindOf(*path) == TOutputKind::StandardOutput) onStandardOutput = flag;
  }
  if (onStandardOutput != nullptr && options.Json) {
    throw TCliExit(ExitUsage, std::string("--json and ") + onStandardOutput +
                                  " both write to the standard output; send " + onStandardOutput +
                                  " to a file.");
  }
  return onStandardOutput == nullptr;
}

// The bands, one line a point: its number and the balances at the 5th, 25th,
// 50th, 75th and 95th percentiles, in full precision with ".".
void WriteBandsCsv(const std::string& path, const TBalanceBands& bands) {
  SaveFileAtomically(path, [&](const TTextSink& write) {
    std::string text = "Trade,P5,P25,P50,P75,P95\n";
    for (std::size_t j = 0; j < bands.P50.size(); ++j) {
      text += std::to_string(j);
      for (const double v : {bands.P5[j], bands.P25[j], bands.P50[j], bands.P75[j], bands.P95[j]}) {
        text += ',';
        AppendFullPrecision(text, v);
      }
      text += '\n';
      if (text.size() >= (1 << 20)) {
        write(text);
        text.clear();
      }
    }
    write(text);
  });
}

// The multipliers of --weights, one a file: numbers above 0.
std::vector<double> ReadWeights(const std::string& text, std::size_t files,
                                const TRegionalSettings& regional) {
  if (text.empty()) return std::vector<double>(files, 1.0);
  std::vector<double> weights;
  for (const std::string_view piece : NumberListPieces(text, regional)) {
    double w = 0;
    if (!TryParseNumber(piece, regional, w) || !std::isfinite(w) || w <= 0)
      throw TCliExit(ExitUsage,
                     "--weights takes one multiplier a file, each a number above 0 "
                     "(decimal separator \"" +
                         regional.DecimalSeparator + "\"); got \"" + ShowOutsideText(piece) +
                         "\".");
    weights.push_back(w);
  }
  if (weights.size() != files)
    throw TCliExit(ExitUsage, "--weights gives " + std::to_string(weights.size()) +
                                  " multipliers for " + std::to_string(files) +
                                  " files; give one a file, in their order.");
  return weights;
}

// Ends the command on a refusal of the analysis, in the command line's
// words, naming its flags.
[[noreturn]] void RefuseProblem(const TAnalysisProblem& problem, const TSimulateOptions& options) {
  using TKind = TAnalysisProblem::TKind;
  using TCode = TAnalysisProblem::TCode;
  const auto file = [&]() -> std::string {
    const std::vector<std::string> files =
        options.Portfolio ? options.Files : std::vector<std::string>{options.File};
    return problem.Strategy && *problem.Strategy < files.size() ? files[*problem.Strategy]
                                                                : options.File;
  };
  switch (problem.Code) {
    case TCode::PortfolioSizing:
      throw TCliExit(ExitUsage,
                     std::string(problem.Field ? "--sizing" : "--compounding") +
                         " works on the trades of one list; a portfolio adds its strategies' "
                         "results by day in money. Scale a strategy with --weights instead.");
    case TCode::PortfolioCompare:
      throw TCliExit(ExitUsage,
                     "--compare holds one strategy's live trades against its "
                     "backtest; leave it out of a portfolio.");
    case TCode::PortfolioNoTrades:
      throw TCliExit(ExitTooFewValues, "\"" + file() + "\": " +
                                           (problem.Message.empty() ? std::string("holds no trades")
                                                                    : problem.Message) +
                                           (options.Filter.Any() ? " (after the filter)." : "."));
    case TCode::PortfolioNoCloseTimes:
      throw TCliExit(ExitUsage, "\"" + file() +
                                    "\" cannot join a portfolio: its trades have no close times, "
                                    "and a portfolio adds the strategies' results day by day.");
    case TCode::CompareNotAsTraded:
    case TCode::CompareEmpty:
      throw TCliExit(ExitUsage,
                     "--compare holds the live trades as traded against the backtest's; leave "
                     "--sizing and --compounding out.");
    case TCode::CurveUnitProblem:
      throw TCliExit(ExitUsage,
                     std::string(RiskFlag(*problem.Field)) + ": the sizing " + problem.Message);
    case TCode::CurveNeedsOneUnit:
      throw TCliExit(ExitUsage, std::string(RiskFlag(*problem.Field)) +
                                    (*problem.Field == TRiskField::FractionCurve
                                         ? ""
                                         : " under percent risk reads the fraction curve, which") +
                                    " takes one R for every trade; give --risk-unit an amount or "
                                    "largest-loss.");
    case TCode::None:
      break;
  }
  switch (problem.Kind) {
    case TKind::Setting:
      RefuseSetting({*problem.Field, problem.Message});
    case TKind::TooFewTrades: {
      // A list that reads under the other separators names the flags that
      // choose them (both, since the two separators must differ).
      std::string message = problem.Message;
      if (const auto& wayOut = problem.SeparatorsWayOut)
        message =
            NameTheWayOut(message, kChooseThatDecimalSeparator,
                          "add --decimal-separator \"" + wayOut->DecimalSeparator +
                              "\" --thousands-separator \"" + wayOut->ThousandSeparator + "\"");
      throw TCliExit(ExitTooFewValues, message + "\n" + problem.Description);
    }
    case TKind::Filter:
    case TKind::Portfolio:
    case TKind::Compare:
    case TKind::Run:
      break;
  }
  throw TCliExit(ExitUsage, problem.Message);
}

// The files of the run as read, each with its multiplier.
std::vector<TAnalysisStrategy> ReadStrategies(const TSimulateOptions& options,
                                              const TRegionalSettings& regional) {
  std::vector<TAnalysisStrategy> strategies;
  if (!options.Portfolio) {
    strategies.push_back({options.File,
                          ReadTradeFile(options.File, regional, {options.Column, options.Strategy}),
                          1});
    return strategies;
  }
  const std::vector<double> weights = ReadWeights(options.Weights, options.Files.size(), regional);
  for (std::size_t f = 0; f < options.Files.size(); ++f)
    strategies.push_back(
        {options.Files[f],
         ReadTradeFile(options.Files[f], regional, {options.Column, options.Strategy}),
         weights[f]});
  return strategies;
}

// The live trades of --compare, the strategy named being the one whose
// live trades these are.
TTradeList ReadComparedFile(const TSimulateOptions& options, const TRegionalSettings& regional) {
  TTradeList live = ReadTradeFile(options.Compare, regional, {{}, options.Strategy}, false);
  // Why the file gave nothing, in the words of the line that says what
  // the main input gave ("No values: the file holds a single value").
  if (live.Values.empty()) {
    const std::string& why = !live.Problem.empty() ? live.Problem : live.Description;
    throw TCliExit(ExitTooFewValues,
                   "--compare: \"" + options.Compare + "\"" +
                       (why.empty() ? std::string(" holds no trades.") : ": " + why + "."));
  }
  return live;
}

// The report of an analysis, with the risk sections when asked for.
void WriteReportFile(const TSimulateOptions& options, const TAnalysis& analysis, TRandom& rng,
                     const TRegionalSettings& regional) {
  const TReportSource source{options.File, analysis.Plan.Kind};
  if (options.Risk)
    WriteRiskReport(options.Report, analysis, source, options.Seed.has_value(), rng, regional);
  else
    WriteReport(options.Report, analysis, source, rng, regional);
}

}  // namespace

int RunSimulate(const TSimulateOptions& options, const TRegionalSettings& regional,
                std::ostream& out) {
  // Collect: the numbers, the outputs and the settings are checked before
  // any file is read.
  if (options.Rounds < 1 || options.Rounds > MaxRounds) {
    throw TCliExit(ExitUsage, "The number of rounds must be between 1 and 10,000,000; got " +
                                  std::to_string(options.Rounds) + ".");
  }
  const double balance = ReadBalance(options.Balance, regional);
  const bool summaryOnStandardOutput = CheckOutputs(options);
  // The texts are read and every range checked before the file, whether
  // the run uses the setting or not; the block size against the list's
  // length once that is known.
  const TRiskSettingsRead settings =
      ReadAndCheckRiskSettings(options.RiskText, regional, std::nullopt, balance);
  if (!settings.Problems.empty()) RefuseSetting(settings.Problems.front());

  TAnalysisRequest request;
  request.Portfolio = options.Portfolio;
  request.Filter = options.Filter;
  request.FilterName = FilterFlag;
  request.Rounds = static_cast<std::int32_t>(options.Rounds);
  request.InitialBalance = balance;
  request.WithReplacement = options.WithReplacement;
  request.Risk = settings.Settings;
  request.BlockSizeChosen = !options.RiskText.BlockSize.empty();
  request.RiskAnswers = options.Risk || RiskSettingsChanged(settings.Settings);
  request.ComparedName = options.Compare;
  request.Regional = regional;
  // The report's chart shows the window's 100-line sample of the run, so a
  // report keeps every path; nothing else does. Bands come from the kept
  // paths, or else from the first paths, held for them.
  const bool report = !options.Report.empty();
  request.Views.Report = report;
  request.Views.Bands = !options.BandsCsv.empty() || (report && options.Risk);
  request.Views.BandPaths = MaxBandPaths;
  if (const std::optional<TAnalysisProblem> problem = SettingsProblem(request))
    RefuseProblem(*problem, options);
  request.Strategies = ReadStrategies(options, regional);

  TPlanned planned = PlanAnalysis(request);
  for (const std::string& line : planned.ReadLines) std::cerr << line << '\n';
  if (planned.Problem) RefuseProblem(*planned.Problem, options);
  TAnalysisPlan& plan = *planned.Plan;
  for (const std::string& warning : plan.Warnings) std::cerr << "Warning: " << warning << '\n';
  if (!options.Compare.empty()) request.Compared = ReadComparedFile(options, regional);

  // Analyse, with a progress bar on a terminal.
  TRunControl control;
  TRandom rng = options.Seed ? TRandom(TRandom::FixedSeed(*options.Seed)) : TRandom();
  TRan ran;
  {
    std::optional<TProgressBar> progress;
    if (!options.Quiet && StandardErrorIsTerminal())
      progress.emplace(control, options.Rounds + plan.PathsAfterRun, RawStandardError());
    if (!options.PathsCsv.empty()) {
      // The paths go to the file as they are made, in row order; the file
      // takes the place of an older one only once the run is complete.
      SaveFileAtomically(options.PathsCsv, [&](const TTextSink& write) {
        TPathsCsv csv(write);
        request.Views.PathSink = [&csv](std::span<const double> path) { csv.Append(path); };
        ran = RunAnalysis(std::move(plan), request, rng, &control);
        csv.Flush();
        request.Views.PathSink = nullptr;
      });
    } else {
      ran = RunAnalysis(std::move(plan), request, rng, &control);
    }
  }
  if (ran.Problem) RefuseProblem(*ran.Problem, options);
  const TAnalysis& analysis = *ran.Analysis;

  // Render.
  if (analysis.BandsFromPaths > 0)
    std::cerr << "The balance bands are taken from the first " << analysis.BandsFromPaths
              << " of the " << options.Rounds << " paths.\n";
  if (report) WriteReportFile(options, analysis, rng, regional);
  if (!options.BandsCsv.empty()) WriteBandsCsv(options.BandsCsv, analysis.Run->Bands);
  if (!summaryOnStandardOutput) return ExitOk;
  if (options.Json) {
    TAnalysisJsonOptions json;
    json.RiskAnswers = request.RiskAnswers;
    json.BatchLine = options.BatchLine;
    json.File = options.File;
    json.Kind = analysis.Plan.Kind;
    out << AnalysisJson(analysis, json);
  } else {
    WriteAnalysisText(analysis, request.RiskAnswers, regional, out);
  }
  return ExitOk;
}

}  // namespace orvel::cli
