// orvel-mc-cli: the simulator without its window, for scripts.
//
//   orvel-mc-cli --version
//   orvel-mc-cli import FILE [--column NAME]
//   orvel-mc-cli simulate FILE... [--portfolio [--weights W;W...]] [--column NAME] [--rounds N]
//                              [--balance B]
//                              [--replacement | --no-replacement] [--seed S] [--json]
//                              [--paths-csv OUT.csv] [--report OUT.html [--risk]] [--quiet]
//   orvel-mc-cli batch FILE|FOLDER... [the simulate options] [--shard K/N] [--jobs J]
//
// Machine output always uses "." as decimal point; numbers read from files
// and the balance follow the regional separators unless overridden.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/EscapedErrors.h"
#include "engine/paths/Memory.h"
#include "import/Import.h"
#include "platform/SystemRegional.h"
#include "text/ControlCharacters.h"
#include "text/Numbers.h"
#include "text/Regional.h"
#include "text/TradeTime.h"
#include "text/Utf8.h"

namespace {

using namespace orvel;
using namespace orvel::cli;

// A separator must not be mistaken for part of a number.
void CheckSeparator(const std::string& separator, const char* option) {
  if (separator.empty() || separator.find_first_of("0123456789+-") != std::string::npos) {
    throw TCliExit(ExitUsage, std::string(option) +
                                  " must be one or more characters that are neither digits nor "
                                  "signs; got \"" +
                                  ShowOutsideText(separator) + "\".");
  }
}

// Reads a whole number written in decimal digits, nothing else: no base
// prefix ("0x10" is not 16), no exponent, no blank.
template <class T>
bool ReadDecimal(std::string_view text, T& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::uint64_t ReadSeed(const std::string& text) {
  std::uint64_t value = 0;
  if (!ReadDecimal(text, value)) {
    throw TCliExit(ExitUsage,
                   "The seed must be a whole number from 0 to 18446744073709551615; got \"" +
                       ShowOutsideText(text) + "\".");
  }
  return value;
}

std::int64_t ReadRounds(const std::string& text) {
  std::int64_t value = 0;
  if (!ReadDecimal(text, value)) {
    throw TCliExit(ExitUsage,
                   "The number of rounds must be between 1 and 10,000,000, written in decimal "
                   "digits; got \"" +
                       ShowOutsideText(text) + "\".");
  }
  return value;
}

// The filter flags of a command, shared by import and simulate.
struct TFilterTexts {
  std::string Side, Symbols, From, To, DropBest;

  void AddTo(CLI::App& command) {
    const char* group = "Choosing trades (by what the file says of each)";
    command.add_option("--side", Side, "Only the long or only the short trades: long or short")
        ->group(group);
    command.add_option("--symbol", Symbols, "Only the trades in these symbols: S[,S...]")
        ->group(group);
    command.add_option("--from", From, "Only the trades closed on or after this date (2024-01-31)")
        ->group(group);
    command.add_option("--to", To, "Only the trades closed on or before this date")->group(group);
    command.add_option("--drop-best", DropBest, "Leave out the N trades with the largest results")
        ->group(group);
  }

  TTradeFilter Read(const CLI::App& command) const {
    TTradeFilterTexts texts;
    auto given = [&](const char* flag, const std::string& text) {
      return command.count(flag) > 0 ? std::optional(text) : std::nullopt;
    };
    texts.Side = given("--side", Side);
    texts.Symbols = given("--symbol", Symbols);
    texts.From = given("--from", From);
    texts.To = given("--to", To);
    texts.DropBest = given("--drop-best", DropBest);
    const TTradeFilterRead read = ReadTradeFilter(texts, FilterFlag);
    if (!read.Problems.empty()) {
      const TFilterProblem& first = read.Problems.front();
      throw TCliExit(ExitUsage, FilterFlag(first.Field) + " " + first.Reason);
    }
    return read.Filter;
  }
};

// The flags of a simulation, shared by simulate and batch.
struct TSimulateFlags {
  TSimulateOptions Options;
  std::string RoundsText, SeedText, ConfidenceText, FractionCurveText, RequiredCapitalText;
  TFilterTexts Filter;
  CLI::Option* Rounds = nullptr;
  CLI::Option* With = nullptr;
  CLI::Option* Without = nullptr;
  CLI::Option* Seed = nullptr;
  CLI::Option* Curve = nullptr;
  CLI::Option* Required = nullptr;

  void AddTo(CLI::App& sim) {
    Rounds =
        sim.add_option("--rounds", RoundsText, "Number of paths, 1 to 10,000,000 (default 500)")
            ->type_name("INT");
    sim.add_option("--balance", Options.Balance,
                   "Initial balance, a positive number (default 10000)");
    With = sim.add_flag("--replacement")->description("Draw every trade from the whole list");
    Without = sim.add_flag("--no-replacement")
                  ->description("Use every trade once per path, shuffled (the default)");
    With->excludes(Without);
    Seed = sim.add_option(
        "--seed", SeedText,
        "Seed of the random generator (0 to 18446744073709551615), for a repeatable run");
    sim.add_flag("--json", Options.Json, "Print every statistic and the seed as one JSON object");
    sim.add_option("--paths-csv", Options.PathsCsv,
                   "Write every path to this file, one line each, in full precision (- for the "
                   "standard output, in place of the summary)");
    sim.add_option("--report", Options.Report,
                   "Write the HTML report to this file (- for the standard output, in place of "
                   "the summary)");
    sim.add_flag("--risk", Options.Risk,
                 "Add the risk answers: after the summary (or in the JSON) the confidence table, "
                 "time under water, the goal and where the original series stands; in --report "
                 "the risk analysis with the settings, the seed and the fan chart. Any risk "
                 "setting away from its default adds them to the summary too");

    const char* riskGroup = "Risk settings (numbers under the regional separators)";
    sim.add_option("--ruin-balance", Options.RiskText.RuinBalance,
                   "A path is ruined when a balance falls below this (default 0)")
        ->group(riskGroup);
    sim.add_option("--ruin-drawdown", Options.RiskText.RuinDrawdown,
                   "A path is also ruined when a balance falls this percentage or more below the "
                   "highest balance before it (above 0, at most 100)")
        ->group(riskGroup);
    sim.add_flag("--stop-at-ruin", Options.RiskText.StopAtRuin,
                 "A ruined path trades no more; its balance stays where ruin found it")
        ->group(riskGroup);
    sim.add_option("--block-size", Options.RiskText.BlockSize,
                   "With --replacement: runs of this many consecutive trades (1 to the number of "
                   "trades), or auto for the cube root of the number of trades, rounded up")
        ->group(riskGroup);
    sim.add_flag("--compounding", Options.RiskText.Compounding,
                 "Trades as returns of the original series' balance before each; paths compound")
        ->group(riskGroup);
    sim.add_option("--skip", Options.RiskText.Skip,
                   "Each random path misses each trade with this chance, in percent (0 up to 100)")
        ->group(riskGroup);
    sim.add_option("--cost", Options.RiskText.Cost, "Taken off every trade first, in every path")
        ->group(riskGroup);
    sim.add_option("--goal", Options.RiskText.Goal,
                   "Also report the probability of reaching this balance before any ruin")
        ->group(riskGroup);
    sim.add_option("--horizon", Options.RiskText.Horizon,
                   "Every path takes this many trades, the next N trades, instead of the list's "
                   "length (longer than the list only with --replacement); or months or years "
                   "(6m, 2y), turned into trades by the list's trades per year")
        ->group(riskGroup);
    sim.add_option("--sizing", Options.RiskText.Sizing,
                   "How large each trade is taken: as-traded (the default), units:N (every trade "
                   "scaled to N lots, contracts or shares; needs the trades' sizes), risk:X (every "
                   "trade risks X, in R), percent:P (every trade risks P % of the balance; paths "
                   "compound) or kelly[:K] (percent risk at K times the Kelly fraction, 0.5 "
                   "by default)")
        ->group(riskGroup);
    sim.add_option("--risk-unit", Options.RiskText.RiskUnit,
                   "R, the money a trade risks, for --sizing risk, percent and kelly: an amount, "
                   "largest-loss (the default: the list's largest loss after the cost), or stops "
                   "(each trade's own: what it would have lost at its stop, from its entry, stop "
                   "and close prices and its result)")
        ->group(riskGroup);
    Curve =
        sim.add_option("--fraction-curve", FractionCurveText,
                       "Also run every percent risk from 0.1 % to MAX (10 by default) at POINTS "
                       "log-spaced points (50 by default) on the same draws, in R as --sizing "
                       "percent takes it: the median, 5 % and 95 % end balances, the deepest fall "
                       "at 95 % confidence, the chance of ruin and of the goal, the percent with "
                       "the highest median end balance and the largest within --dd-limit; give "
                       "MAX[:POINTS] or nothing")
            ->expected(0, 1)
            ->group(riskGroup);
    sim.add_option("--resamples", Options.RiskText.Resamples,
                   "Bootstrap resamples of the evidence on the list (its intervals and p-values), "
                   "from 100 to 1,000,000 (default 10,000)")
        ->group(riskGroup);
    sim.add_option("--dd-limit", Options.RiskText.DDLimit,
                   "The deepest fall, in % of the peak, that the fraction curve's largest percent "
                   "stays within at 95 % confidence (default 20)")
        ->group(riskGroup);
    Required =
        sim.add_option("--required-capital", RequiredCapitalText,
                       "Also find the smallest initial balance at which at most p % of the paths "
                       "are ruined, for each p given (separated as --confidence levels), or for 1, "
                       "5 and 10 % when none is; under percent or Kelly sizing, the largest "
                       "percent risk instead, read from the fraction curve; not with "
                       "--compounding")
            ->expected(0, 1)
            ->group(riskGroup);
    sim.add_option("--confidence", ConfidenceText,
                   "Levels of the confidence table, each between 0 and 100, separated by \";\" "
                   "(or \",\" where it is no decimal separator); default 50,75,90,95,99")
        ->group(riskGroup);
    sim.add_option("--compare", Options.Compare,
                   "Hold a second trade file (live or out-of-sample trades of the same strategy, "
                   "taken as traded, no filter) against the simulations of as many trades, drawn "
                   "with replacement on the run's seed: where its end balance, drawdown and time "
                   "under water stand, and its path on the report's fan chart")
        ->group(riskGroup);
    sim.add_option("--bands-csv", Options.BandsCsv,
                   "Write the balance bands (5th, 25th, 50th, 75th, 95th percentiles) to this "
                   "file, one line a point; a run that keeps no paths takes them from its first "
                   "10,000 paths")
        ->group(riskGroup);
    Filter.AddTo(sim);
    sim.add_flag("--quiet", Options.Quiet,
                 "Show no progress bar (one is shown on a terminal when a run takes more than "
                 "about a second)");
  }

  // The options as given, once `sim` has been parsed.
  TSimulateOptions Read(const CLI::App& sim) const {
    TSimulateOptions options = Options;
    options.Filter = Filter.Read(sim);
    options.WithReplacement = With->count() > 0;
    if (Rounds->count() > 0) options.Rounds = ReadRounds(RoundsText);
    if (!ConfidenceText.empty()) options.RiskText.ConfidenceLevels = ConfidenceText;
    if (Required->count() > 0) options.RiskText.RequiredCapital = RequiredCapitalText;
    if (Curve->count() > 0) options.RiskText.FractionCurve = FractionCurveText;
    if (Seed->count() > 0) options.Seed = ReadSeed(SeedText);
    return options;
  }
};

// An option given an empty value ("--report ''", "--rounds ''") is a slip
// of a script, never a choice: refused, rather than read as no file, the
// default or 0.
void RefuseEmptyValues(CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_type_size() == 0) continue;     // a flag takes no value
    if (option->get_expected_min() == 0) continue;  // its value may be left out
    for (const std::string& value : option->results()) {
      if (!value.empty()) continue;
      if (option->nonpositional())
        throw TCliExit(ExitUsage,
                       option->get_name() + " needs a value; it was given an empty one.");
      throw TCliExit(ExitUsage, "The name of the trade file is empty.");
    }
  }
  for (CLI::App* command : app.get_subcommands()) RefuseEmptyValues(*command);
}

int Run(int argc, char** argv) {
  CLI::App app{
      "Orvel MonteCarlo Simulator, command line: stress-tests a trading strategy by Monte "
      "Carlo simulation of its closed-trade results.",
      "orvel-mc-cli"};
  app.require_subcommand(1);
  app.fallthrough();
  app.set_version_flag("--version", std::string("orvel-mc-cli ") + ORVEL_VERSION,
                       "Print the version and exit");
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  app.footer(
      "Exit status: 0 success; 1 a file that cannot be read or written; 2 bad usage, an "
      "unsupported file type or a run too big for this machine; 3 fewer than 20 values; 4 "
      "(batch) some files gave errors.");

  std::string decimalSeparator;
  std::string thousandsSeparator;
  app.add_option("--decimal-separator", decimalSeparator,
                 "Decimal separator of the numbers read (default: the system's)");
  app.add_option("--thousands-separator", thousandsSeparator,
                 "Thousands separator of the numbers read and of the summary table (default: "
                 "the system's)");

  const std::string fileHelp =
      "A trade file: a .csv or .txt list or trade export, a MetaTrader 4 or 5 .htm/.html "
      "report, or a .json Freqtrade backtest result";
  const std::string columnHelp = "The column of a CSV trade export to read, by its header name";
  const std::string strategyHelp =
      "The strategy of a Freqtrade backtest result to read, by its name (needed when the result "
      "holds several)";
  std::string importFile;
  std::string importColumn, importStrategy;
  CLI::App* import = app.add_subcommand("import", "List the trade results read from a file");
  import->add_option("FILE", importFile, fileHelp)->required();
  import->add_option("--column", importColumn, columnHelp);
  import->add_option("--strategy", importStrategy, strategyHelp);
  TDetailsOptions importDetails;
  TFilterTexts importFilter;
  importFilter.AddTo(*import);
  import->add_flag("--details", importDetails.Details,
                   "Print one line a trade as CSV: Close Time, Open Time, Side, Symbol, Size, "
                   "Gross, Commission, Swap, Fees, Net (the value simulated), Entry, Stop, Id; an "
                   "empty cell where the file does not say");
  import->add_flag("--json", importDetails.Json,
                   "With --details: the trades as one JSON array of objects, unknown as null");

  TSimulateFlags simulateFlags;
  CLI::App* sim = app.add_subcommand("simulate", "Simulate and print the summary table");
  std::vector<std::string> simulateFiles;
  std::string simulateColumn, simulateStrategy;
  sim->add_option("FILE", simulateFiles,
                  fileHelp + "; several with --portfolio, each a strategy of the portfolio")
      ->required();
  sim->add_option("--column", simulateColumn, columnHelp);
  sim->add_option("--strategy", simulateStrategy,
                  strategyHelp + "; of the --compare file too, and of every file of a portfolio");
  simulateFlags.AddTo(*sim);
  const char* portfolioGroup = "Portfolio (several strategies as one account)";
  bool portfolio = false;
  std::string weights;
  sim->add_flag("--portfolio", portfolio,
                "Run every file given as one portfolio: each strategy's trades become its net "
                "result per calendar day, and every path draws days (with --replacement in "
                "blocks of days, automatic length unless --block-size is given), so strategies "
                "that lost on the same days lose together; adds the correlation of the daily "
                "results, each strategy's contribution and the drawdown against the strategies "
                "alone. Every trade needs its close time")
      ->group(portfolioGroup);
  CLI::Option* weightsOption =
      sim->add_option("--weights", weights,
                      "With --portfolio: one multiplier a file, in their order, each above 0, "
                      "separated as --confidence levels (1;0.5;2); 1 each by default")
          ->group(portfolioGroup);

  TSimulateFlags batchFlags;
  TBatchOptions batch;
  std::string batchColumn, batchStrategy, shardText, jobsText;
  CLI::App* batchCommand = app.add_subcommand(
      "batch",
      "Simulate every trade file given (a folder: every trade file in it), on every core, and "
      "print one JSON line a file in the order of their paths; exit 4 when some gave errors");
  batchCommand->add_option("FILES", batch.Inputs, "Trade files, and folders of trade files")
      ->required();
  batchCommand->add_option("--column", batchColumn, columnHelp);
  batchCommand->add_option("--strategy", batchStrategy, strategyHelp + "; of every file");
  batchFlags.AddTo(*batchCommand);
  batchCommand->add_option("--shard", shardText,
                           "Only the files at positions K, K + N, K + 2N, ... of the sorted "
                           "list (K/N): N machines, each running one shard, run them all once");
  batchCommand->add_option("--jobs", jobsText,
                           "Files simulated at once, 1 to 1024, at most as many as there are "
                           "cores (default: as many as there are cores)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e, std::cout, std::cerr);
    return ExitUsage;
  }
  RefuseEmptyValues(app);
  if (import->parsed()) importDetails.Filter = importFilter.Read(*import);
  TSimulateOptions simulate;
  if (sim->parsed()) {
    simulate = simulateFlags.Read(*sim);
    simulate.File = simulateFiles.front();
    simulate.Portfolio = portfolio;
    simulate.Weights = weights;
    if (portfolio) simulate.Files = simulateFiles;
    if (simulateFiles.size() > 1 && !portfolio)
      throw TCliExit(ExitUsage,
                     "simulate takes one trade file, or several with --portfolio to "
                     "run them together as one portfolio; got " +
                         std::to_string(simulateFiles.size()) + " files.");
    if (weightsOption->count() > 0 && !portfolio)
      throw TCliExit(ExitUsage, "--weights sets the multipliers of a portfolio; add --portfolio.");
    simulate.Column = simulateColumn;
    simulate.Strategy = simulateStrategy;
  }
  if (batchCommand->parsed()) {
    batch.Simulate = batchFlags.Read(*batchCommand);
    batch.Simulate.Column = batchColumn;
    batch.Simulate.Strategy = batchStrategy;
    if (batchCommand->count("--shard") > 0) batch.Shard = ReadShard(shardText);
    if (batchCommand->count("--jobs") > 0) batch.Jobs = ReadJobs(jobsText);
  }

  TRegionalSettings regional = SystemRegionalSettings();
  if (!decimalSeparator.empty() || app.count("--decimal-separator") > 0) {
    CheckSeparator(decimalSeparator, "--decimal-separator");
    regional.DecimalSeparator = decimalSeparator;
  }
  if (!thousandsSeparator.empty() || app.count("--thousands-separator") > 0) {
    CheckSeparator(thousandsSeparator, "--thousands-separator");
    regional.ThousandSeparator = thousandsSeparator;
  }

  if (regional.DecimalSeparator == regional.ThousandSeparator) {
    throw TCliExit(ExitUsage,
                   "The decimal separator and the thousands separator must differ; both are \"" +
                       regional.DecimalSeparator +
                       "\". Set --decimal-separator or --thousands-separator.");
  }

  int status = ExitOk;
  if (import->parsed())
    status = RunImport(importFile, regional, std::cout, TReadOptions{importColumn, importStrategy},
                       importDetails);
  if (sim->parsed()) status = RunSimulate(simulate, regional, std::cout);
  if (batchCommand->parsed()) status = RunBatch(batch, regional, std::cout);
  std::cout.flush();
  if (!std::cout) throw TFileError("Cannot write to the standard output.");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();
  // Messages quote file names, arguments and lines of files.
  const orvel::cli::TEscapedErrors escapedErrors;
  try {
    return Run(argc, argv);
  } catch (const orvel::cli::TCliExit& e) {
    std::cout.flush();
    std::cerr << e.what() << '\n';
    return e.Status;
  } catch (const orvel::TFileError& e) {
    std::cerr << e.what() << '\n';
    return orvel::cli::ExitFileError;
  } catch (const std::bad_alloc&) {
    std::cerr << "Not enough memory for this run. Use fewer rounds.\n";
    return orvel::cli::ExitUsage;
  }
}
