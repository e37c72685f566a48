#include "cli/Commands.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "engine/Memory.h"
#include "engine/Random.h"
#include "engine/Simulation.h"
#include "import/Import.h"
#include "import/TradeList.h"
#include "platform/SaveFile.h"
#include "report/ReportDocument.h"
#include "report/Statistics.h"

namespace orvel::cli {

namespace {

// Reads a trade list the way the window's upload does, except that a file
// that is not there is an error here rather than an empty list. The report
// reader's diagnostic line goes to standard error: standard output is for
// the values.
TTradeList ReadTradeFile(const std::string& file, const TRegionalSettings& regional) {
  if (!FileExists(file)) {
    throw TCliExit(ExitFileError, "Cannot read \"" + file + "\": there is no such file.");
  }
  TTradeList list = ReadTradeList(file, regional, std::cerr);
  if (list.Kind == skUnknown) {
    throw TCliExit(ExitUsage, std::string(UnsupportedFileMessage) +
                                  "\n"
                                  "Trade lists are read from .csv and .txt files and from "
                                  "MetaTrader 4 reports saved as .htm or .html.");
  }
  return list;
}

// The shortest text that reads back to the same double, always with ".".
std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// printf's "%.17g" without printf, which would follow the C locale.
void AppendFullPrecision(std::string& text, double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  text.append(buffer, result.ptr);
}

double ReadBalance(const std::string& text, const TRegionalSettings& regional) {
  double balance = 0;
  if (!TryParseNumber(text, regional, balance) || !std::isfinite(balance) || balance <= 0) {
    throw TCliExit(ExitUsage,
                   "The initial balance must be a positive number, such as 10000 "
                   "(decimal separator \"" +
                       regional.DecimalSeparator + "\", no thousands separator); got \"" + text +
                       "\".");
  }
  return balance;
}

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

// Every statistic under its own name, in the order of the aggregate's
// fields, then the seed.
nlohmann::ordered_json AggregateJson(const TMC_Aggregate& aggregate, std::uint64_t seed) {
  nlohmann::ordered_json j;
  for (const TStatistic& statistic : Statistics()) {
    std::visit([&](auto field) { j[std::string(statistic.Name)] = aggregate.*field; },
               statistic.Field);
  }
  j["Seed"] = seed;
  return j;
}

// The window's summary table, one grid row a line, its two cells separated
// by a tab: the title row, then section rows (heading, empty value) and
// value rows, with the table's labels and formats.
void PrintSummaryTable(const TMC_Aggregate& aggregate, const TRegionalSettings& regional,
                       std::ostream& out) {
  out << "Statistic\tValue\n";
  for (const TSummaryRow& row : SummaryTableRows(aggregate, regional)) {
    out << row.Label << '\t' << row.Value << '\n';
  }
}

}  // namespace

int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out) {
  const TTradeList list = ReadTradeFile(file, regional);
  out << "kind: " << SourceKindName(list.Kind) << '\n';
  out << "values: " << list.Values.size() << '\n';
  for (const double value : list.Values) out << ShortestText(value) << '\n';
  if (list.Values.size() < MinimumTradeCount) {
    throw TCliExit(ExitTooFewValues, std::string(TooFewValuesMessage));
  }
  return ExitOk;
}

int RunSimulate(const TSimulateOptions& options, const TRegionalSettings& regional,
                std::ostream& out) {
  if (options.Rounds < 1 || options.Rounds > MaxRounds) {
    throw TCliExit(ExitUsage, "The number of rounds must be between 1 and 10,000,000; got " +
                                  std::to_string(options.Rounds) + ".");
  }
  const double balance = ReadBalance(options.Balance, regional);

  const TTradeList list = ReadTradeFile(options.File, regional);
  if (list.Values.size() < MinimumTradeCount)
    throw TCliExit(ExitTooFewValues, std::string(TooFewValuesMessage));

  // The report's chart shows the window's 100-line sample of the run, so a
  // report keeps every path; nothing else does.
  const bool report = !options.Report.empty();
  TRunPlan plan;
  plan.Rounds = options.Rounds;
  plan.Trades = list.Values.size();
  plan.KeepPaths = report;
  plan.DisplaySubsets = report;
  plan.Report = report;
  if (const std::string tooBig = RunDoesNotFitInMemory(plan); !tooBig.empty())
    throw TCliExit(ExitUsage, tooBig);

  TSimulationOptions run;
  run.Rounds = static_cast<std::int32_t>(options.Rounds);
  run.InitialBalance = balance;
  run.WithReplacement = options.WithReplacement;
  run.KeepPaths = report;
  run.SelectDisplaySubsets = report;
  TRunControl control;
  run.Control = &control;
  TRandom rng = options.Seed ? TRandom(TRandom::FixedSeed(*options.Seed)) : TRandom();

  TSimulationRun result;
  {
    std::optional<TProgressBar> progress;
    if (!options.Quiet && StandardErrorIsTerminal())
      progress.emplace(control, options.Rounds, std::cerr);
    if (!options.PathsCsv.empty()) {
      // The paths go to the file as they are made, in row order; the file
      // takes the place of an older one only once the run is complete.
      SaveFileAtomically(options.PathsCsv, [&](const auto& write) {
        TPathsCsv csv(write);
        run.PathSink = [&csv](std::span<const double> path) { csv.Append(path); };
        result = Simulate(list.Values, run, rng);
        csv.Flush();
      });
    } else {
      result = Simulate(list.Values, run, rng);
    }
  }
  if (report)
    WriteReport(options.Report, result, TReportSource{options.File, list.Kind}, rng, regional);

  const TMC_Aggregate& aggregate = result.Aggregate;
  const std::uint64_t seed = result.Seed;
  if (options.Json) {
    out << AggregateJson(aggregate, seed).dump(2) << '\n';
  } else {
    PrintSummaryTable(aggregate, regional, out);
  }
  return ExitOk;
}

}  // namespace orvel::cli
