#include "cli/Commands.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli/ReportOutput.h"
#include "cli/SaveFile.h"
#include "engine/Engine.h"
#include "engine/Memory.h"
#include "engine/Random.h"
#include "import/Import.h"
#include "report/Formats.h"
#include "report/ReportDocument.h"

namespace orvel::cli {

namespace {

const char* const kTooFewValues =
    "Not enough data: Please use at least 20 profit/loss values for reliable simulation.";

struct TTradeList {
  TSourceKind Kind = skUnknown;
  TDoubleDynArray Values;
};

// Reads a trade list the way the window's upload does, except that a file
// that is not there is an error here rather than an empty list.
TTradeList ReadTradeList(const std::string& file, const TRegionalSettings& regional) {
  if (!FileExists(file)) {
    throw TCliExit(ExitFileError, "Cannot read \"" + file + "\": there is no such file.");
  }
  TTradeList list;
  list.Kind = ClassifySource(file);
  switch (list.Kind) {
    case skHtmlTester:
    case skHtmlGeneral:
      // Diagnostics go to standard error: standard output is for the values.
      list.Values = ReadTesterReport(file, regional, std::cerr);
      break;
    case skCsv:
    case skTxt:
      list.Values = ReadPlainList(file, regional);
      break;
    default:
      throw TCliExit(ExitUsage,
                     "Unknown file type or not supported!\n"
                     "Trade lists are read from .csv and .txt files and from MetaTrader 4 "
                     "reports saved as .htm or .html.");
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

void WritePathsCsv(const std::string& path, const TDouble2DArray& paths) {
  SaveFileAtomically(path, [&](const auto& write) {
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

nlohmann::ordered_json AggregateJson(const TMC_Aggregate& a, std::uint64_t seed) {
  nlohmann::ordered_json j;
  j["InitialBalance"] = a.InitialBalance;
  j["MeanEndBalance"] = a.MeanEndBalance;
  j["MaxEndBalance"] = a.MaxEndBalance;
  j["MinEndBalance"] = a.MinEndBalance;
  j["MedianEndBalance"] = a.MedianEndBalance;
  j["StdEndBalance"] = a.StdEndBalance;
  j["MeanEndBalancePct"] = a.MeanEndBalancePct;
  j["MaxEndBalancePct"] = a.MaxEndBalancePct;
  j["MinEndBalancePct"] = a.MinEndBalancePct;
  j["MedianEndBalancePct"] = a.MedianEndBalancePct;
  j["StdEndBalancePct"] = a.StdEndBalancePct;
  j["MaxBalance"] = a.MaxBalance;
  j["MinBalance"] = a.MinBalance;
  j["AvgMaxBalance"] = a.AvgMaxBalance;
  j["AvgMinBalance"] = a.AvgMinBalance;
  j["MaxBalancePct"] = a.MaxBalancePct;
  j["MinBalancePct"] = a.MinBalancePct;
  j["AvgMaxBalancePct"] = a.AvgMaxBalancePct;
  j["AvgMinBalancePct"] = a.AvgMinBalancePct;
  j["MaxDD"] = a.MaxDD;
  j["MinDD"] = a.MinDD;
  j["AvgMaxDD"] = a.AvgMaxDD;
  j["AvgMinDD"] = a.AvgMinDD;
  j["AvgDD"] = a.AvgDD;
  j["MaxDDPct"] = a.MaxDDPct;
  j["MinDDPct"] = a.MinDDPct;
  j["AvgDDPct"] = a.AvgDDPct;
  j["DD95"] = a.DD95;
  j["DD99"] = a.DD99;
  j["MaxConsecWin"] = a.MaxConsecWin;
  j["AvgConsecWin"] = a.AvgConsecWin;
  j["MaxConsecLoss"] = a.MaxConsecLoss;
  j["AvgConsecLoss"] = a.AvgConsecLoss;
  j["ProbRuin"] = a.ProbRuin;
  j["Robustness"] = a.Robustness;
  j["SimCount"] = a.SimCount;
  j["WinSims"] = a.WinSims;
  j["LossSims"] = a.LossSims;
  j["ProbProfit"] = a.ProbProfit;
  j["ProbLoss"] = a.ProbLoss;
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
  const TTradeList list = ReadTradeList(file, regional);
  out << "kind: " << SourceKindName(list.Kind) << '\n';
  out << "values: " << list.Values.size() << '\n';
  for (const double value : list.Values) out << ShortestText(value) << '\n';
  if (list.Values.size() < MinimumTradeCount) {
    throw TCliExit(ExitTooFewValues, kTooFewValues);
  }
  return ExitOk;
}

int RunSimulate(const TSimulateOptions& options, const TRegionalSettings& regional,
                std::ostream& out) {
  if (options.Rounds < 1 || options.Rounds > MaxRounds) {
    throw TCliExit(ExitUsage, "The number of rounds must be between 1 and 100,000; got " +
                                  std::to_string(options.Rounds) + ".");
  }
  const double balance = ReadBalance(options.Balance, regional);

  const TTradeList list = ReadTradeList(options.File, regional);
  if (list.Values.size() < MinimumTradeCount) throw TCliExit(ExitTooFewValues, kTooFewValues);
  if (const std::string tooBig = PathsDoNotFitInMemory(options.Rounds, list.Values.size());
      !tooBig.empty())
    throw TCliExit(ExitUsage, tooBig);

  TRandom rng = options.Seed ? TRandom(TRandom::FixedSeed(*options.Seed)) : TRandom();
  const TDouble2DArray paths = GeneratePaths(list.Values, static_cast<std::int32_t>(options.Rounds),
                                             balance, options.WithReplacement, rng);
  // The seed the paths were drawn with; a later subset selection reseeds
  // from the same source.
  const std::uint64_t seed = rng.LastSeed();
  const TMC_Aggregate aggregate = ComputeAggregate(paths);

  if (!options.PathsCsv.empty()) WritePathsCsv(options.PathsCsv, paths);
  if (!options.Report.empty()) {
    WriteReport(options.Report, TReportRun{paths, aggregate, options.File, list.Kind}, rng,
                regional);
  }

  if (options.Json) {
    out << AggregateJson(aggregate, seed).dump(2) << '\n';
  } else {
    PrintSummaryTable(aggregate, regional, out);
  }
  return ExitOk;
}

}  // namespace orvel::cli
