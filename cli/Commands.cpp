#include "cli/Commands.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <new>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include "cli/ReportOutput.h"
#include "engine/Memory.h"
#include "engine/Random.h"
#include "engine/Range.h"
#include "engine/Simulation.h"
#include "import/Import.h"
#include "import/TradeList.h"
#include "platform/SaveFile.h"
#include "report/ReportDocument.h"
#include "report/Statistics.h"

namespace orvel::cli {

namespace {

constexpr std::string_view kStatisticsOutOfRange =
    "The statistics of this run leave the range of numbers the program can compute with.";

// Reads a trade list the way the window's upload does, except that a file
// that is not there is an error here rather than an empty list. The report
// reader's diagnostic line goes to standard error: standard output is for
// the values.
TTradeList ReadTradeFile(const std::string& file, const TRegionalSettings& regional,
                         const std::string& column) {
  if (!FileExists(file)) {
    throw TCliExit(ExitFileError, "Cannot read \"" + file + "\": there is no such file.");
  }
  TTradeList list;
  try {
    list = ReadTradeList(file, regional, std::cerr, TReadOptions{column});
  } catch (const std::bad_alloc&) {
    throw TCliExit(ExitFileError,
                   "Cannot read \"" + file + "\": it is too large for this machine's memory.");
  }
  if (list.Kind == skUnknown) {
    throw TCliExit(ExitUsage, std::string(UnsupportedFileMessage) +
                                  "\n"
                                  "Trade lists are read from .csv and .txt files (plain lists, "
                                  "CSV trade exports, MetaTrader 5 graph exports) and from "
                                  "MetaTrader 4 and 5 reports saved as .htm or .html.");
  }
  if (list.ColumnMissing) throw TCliExit(ExitUsage, list.Problem + "\n" + list.Description);
  if (!column.empty() && list.Kind != skCsvExport) {
    throw TCliExit(ExitUsage, "--column chooses a column of a CSV trade export, but \"" + file +
                                  "\" reads as " + SourceKindName(list.Kind) + ".");
  }
  return list;
}

// Refuses a list too short to simulate with the message both programs
// show, followed by the line that says what was read.
void RequireEnoughValues(const TTradeList& list) {
  const std::string message = TradeListMessage(list);
  if (!message.empty()) throw TCliExit(ExitTooFewValues, message + "\n" + list.Description);
}

// What was read, in one line; standard output stays for machines.
void SayWhatWasRead(const TTradeList& list) { std::cerr << list.Description << '\n'; }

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

void WritePathsCsv(const std::string& path, const TDouble2DArray& paths) {
  SaveFileAtomically(path, [&](const TTextSink& write) {
    std::string chunk;
    chunk.reserve(1 << 20);
    for (const TDoubleDynArray& row : paths) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) chunk += ',';
        AppendFullPrecision(chunk, row[i]);
        if (chunk.size() >= (1 << 20) - 64) {
          write(chunk);
          chunk.clear();
        }
      }
      chunk += '\n';
    }
    write(chunk);
  });
}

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

// Refuses outputs that would destroy the input or each other before anything
// is read or written: the same file by device and inode, so links and other
// spellings count. Returns whether the standard output is left for the
// summary (an output written there takes its place).
bool CheckOutputs(const TSimulateOptions& options) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--paths-csv", &options.PathsCsv}, {"--report", &options.Report}};
  bool standardOutputFree = true;
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [flag, path] = outputs[i];
    if (path->empty()) continue;
    if (IsSameFile(*path, options.File)) {
      throw TCliExit(ExitUsage, std::string(flag) + " \"" + *path +
                                    "\" is the trade list being read; choose another file.");
    }
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const auto& [otherFlag, otherPath] = outputs[j];
      if (!otherPath->empty() && IsSameFile(*path, *otherPath)) {
        throw TCliExit(ExitUsage, std::string(flag) + " and " + otherFlag +
                                      " name the same file; give each its own.");
      }
    }
    switch (OutputKindOf(*path)) {
      case TOutputKind::StandardOutput:
        standardOutputFree = false;
        break;
      case TOutputKind::Folder:
        throw TCliExit(ExitFileError, "Cannot write \"" + *path + "\": it is a folder.");
      case TOutputKind::Other:
        throw TCliExit(ExitFileError, "Cannot write \"" + *path +
                                          "\": it is neither a file, a device nor a FIFO.");
      default:
        break;
    }
  }
  return standardOutputFree;
}

// The report, with the risk sections when asked for.
void WriteReportFile(const TSimulateOptions& options, const TSimulationOptions& run,
                     const TSimulationRun& result, TSourceKind kind, TRandom& rng,
                     const TRegionalSettings& regional) {
  const TReportSource source{options.File, kind};
  if (options.Risk)
    WriteRiskReport(options.Report, result, source, run.Risk, options.Seed.has_value(), rng,
                    regional);
  else
    WriteReport(options.Report, result, source, rng, regional);
}

}  // namespace

int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out,
              const std::string& column) {
  const TTradeList list = ReadTradeFile(file, regional, column);
  out << "kind: " << SourceKindName(list.Kind) << '\n';
  out << "values: " << list.Values.size() << '\n';
  for (const double value : list.Values) out << ShortestText(value) << '\n';
  RequireEnoughValues(list);
  SayWhatWasRead(list);
  return ExitOk;
}

int RunSimulate(const TSimulateOptions& options, const TRegionalSettings& regional,
                std::ostream& out) {
  if (options.Rounds < 1 || options.Rounds > MaxRounds) {
    throw TCliExit(ExitUsage, "The number of rounds must be between 1 and 100,000; got " +
                                  std::to_string(options.Rounds) + ".");
  }
  const double balance = ReadBalance(options.Balance, regional);

  const bool summaryOnStandardOutput = CheckOutputs(options);

  const TTradeList list = ReadTradeFile(options.File, regional, options.Column);
  RequireEnoughValues(list);
  SayWhatWasRead(list);
  if (const std::string tooBig = PathsDoNotFitInMemory(options.Rounds, list.Values.size());
      !tooBig.empty())
    throw TCliExit(ExitUsage, tooBig);

  TSimulationOptions run;
  run.Rounds = static_cast<std::int32_t>(options.Rounds);
  run.InitialBalance = balance;
  run.WithReplacement = options.WithReplacement;
  // The report's chart shows the window's 100-line sample.
  run.SelectDisplaySubsets = !options.Report.empty();
  // The risk report's fan chart draws the bands of every path.
  run.ComputeBands = !options.Report.empty() && options.Risk;
  if (const std::string outOfRange = RunOutOfRange(list.Values, run); !outOfRange.empty())
    throw TCliExit(ExitUsage, outOfRange);
  TRandom rng = options.Seed ? TRandom(TRandom::FixedSeed(*options.Seed)) : TRandom();
  const TSimulationRun result = Simulate(list.Values, run, rng);
  if (!AllStatisticsFinite(result.Aggregate))
    throw TCliExit(ExitUsage, std::string(kStatisticsOutOfRange));

  if (!options.PathsCsv.empty()) WritePathsCsv(options.PathsCsv, *result.Paths);
  if (!options.Report.empty()) WriteReportFile(options, run, result, list.Kind, rng, regional);

  const TMC_Aggregate& aggregate = result.Aggregate;
  const std::uint64_t seed = result.Seed;
  if (!summaryOnStandardOutput) return ExitOk;
  if (options.Json) {
    out << AggregateJson(aggregate, seed).dump(2) << '\n';
  } else {
    PrintSummaryTable(aggregate, regional, out);
  }
  return ExitOk;
}

}  // namespace orvel::cli
