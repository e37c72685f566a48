#include "cli/Commands.h"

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

#include "cli/EscapedErrors.h"
#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "engine/Compare.h"
#include "engine/Evidence.h"
#include "engine/FractionCurve.h"
#include "engine/Portfolio.h"
#include "engine/Random.h"
#include "engine/RequiredCapital.h"
#include "engine/Simulation.h"
#include "engine/TimeScale.h"
#include "engine/TradeTransforms.h"
#include "import/Import.h"
#include "import/TradeList.h"
#include "platform/SaveFile.h"
#include "report/EvidenceText.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/PrepareRun.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"
#include "report/Statistics.h"
#include "report/TradeDetails.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"
#include "text/Numbers.h"

namespace orvel::cli {

std::string FilterFlag(TFilterField field) {
  switch (field) {
    case TFilterField::Side:
      return "--side";
    case TFilterField::Symbol:
      return "--symbol";
    case TFilterField::From:
      return "--from";
    case TFilterField::To:
      return "--to";
    case TFilterField::DropBest:
      return "--drop-best";
  }
  return {};
}

namespace {

// Reads a trade list the way the window's upload does, except that a file
// that is not there is an error here rather than an empty list. The report
// reader's diagnostic line goes to standard error: standard output is for
// the values. A choice that fits no kind of file the reading names is
// refused where `strict` (the files simulated, not a --compare file).
TTradeList ReadTradeFile(const std::string& file, const TRegionalSettings& regional,
                         const TReadOptions& choices, bool strict = true) {
  if (const std::string message = NoFileMessage(file); !message.empty())
    throw TCliExit(ExitFileError, message);
  TTradeList list;
  try {
    list = ReadTradeList(file, regional, std::cerr, choices);
  } catch (const std::bad_alloc&) {
    throw TCliExit(ExitFileError,
                   "Cannot read \"" + file + "\": it is too large for this machine's memory.");
  }
  if (list.Kind == skUnknown) {
    throw TCliExit(ExitUsage, std::string(UnsupportedFileMessage) +
                                  "\n"
                                  "Trade lists are read from .csv and .txt files (plain lists, "
                                  "CSV trade exports, MetaTrader 5 graph exports, Interactive "
                                  "Brokers Activity Statements), from MetaTrader 4 and 5 "
                                  "reports saved as .htm or .html, and from .json files "
                                  "(Freqtrade backtest results).");
  }
  if (list.ColumnMissing) throw TCliExit(ExitUsage, list.Problem + "\n" + list.Description);
  // A Freqtrade result of several strategies, none named, or one named
  // that it does not hold.
  if (!list.Strategies.empty())
    throw TCliExit(ExitUsage, "\"" + file + "\": " +
                                  NameTheWayOut(list.Problem, kChooseAStrategy,
                                                "choose one with --strategy NAME"));
  if (strict && !choices.Column.empty() && list.Kind != skCsvExport) {
    throw TCliExit(ExitUsage, "--column chooses a column of a CSV trade export, but \"" + file +
                                  "\" reads as " + SourceKindName(list.Kind) + ".");
  }
  if (strict && !choices.Strategy.empty() && list.Kind != skFreqtrade) {
    throw TCliExit(ExitUsage,
                   "--strategy chooses a strategy of a Freqtrade backtest result, but \"" + file +
                       "\" reads as " + SourceKindName(list.Kind) + ".");
  }
  return list;
}

// The trades the filter keeps; a filter on a detail the file does not give
// ends the command.
TTradeList ChooseTrades(TTradeList list, const TTradeFilter& filter,
                        const TRegionalSettings& regional) {
  if (!filter.Any()) return list;
  TFilteredList chosen = FilterTrades(list, filter, FilterFlag, regional);
  if (!chosen.Problem.empty()) throw TCliExit(ExitUsage, chosen.Problem);
  return std::move(chosen.List);
}

// Refuses a list too short to simulate with the message both programs
// show, followed by the line that says what was read. A list that reads
// under the other separators names the flags that choose them (both, since
// the two separators must differ).
void RequireEnoughValues(const TTradeList& list) {
  std::string message = TradeListMessage(list);
  if (const auto& wayOut = list.SeparatorsWayOut)
    message = NameTheWayOut(message, kChooseThatDecimalSeparator,
                            "add --decimal-separator \"" + wayOut->DecimalSeparator +
                                "\" --thousands-separator \"" + wayOut->ThousandSeparator + "\"");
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
                       regional.DecimalSeparator + "\", no thousands separator); got \"" +
                       ShowOutsideText(text) + "\".");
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

// Every figure of `figures` that `statistics` lists and the run computed,
// under its name, in the catalogue's order.
template <class TFigures>
void AddStatisticsJson(nlohmann::ordered_json& j, const TFigures& figures,
                       std::span<const TStatistic> statistics) {
  for (const TStatistic& statistic : statistics) {
    const std::optional<TFigureValue> value = FigureOf(figures, statistic);
    if (!value) continue;
    // "CAGR/Mean": the key Mean of the object CAGR.
    const std::string name(statistic.Name);
    const std::size_t slash = name.find('/');
    nlohmann::ordered_json& place =
        slash == std::string::npos ? j[name] : j[name.substr(0, slash)][name.substr(slash + 1)];
    std::visit([&](auto v) { place = v; }, *value);
  }
}

// Every statistic of the aggregate under its own name, in the order of the
// aggregate's fields, then the seed.
nlohmann::ordered_json AggregateJson(const TMC_Aggregate& aggregate, std::uint64_t seed) {
  nlohmann::ordered_json j;
  AddStatisticsJson(j, aggregate, AggregateStatistics());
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

// The report of `source`, with the risk sections when asked for.
void WriteReportFile(const TSimulateOptions& options, const TRiskSettings& settings,
                     const TSimulationRun& result, const TReportSource& source, TRandom& rng,
                     const TRegionalSettings& regional) {
  if (options.Risk)
    WriteRiskReport(options.Report, result, source, settings, options.Seed.has_value(), rng,
                    regional);
  else
    WriteReport(options.Report, result, source, rng, regional);
}

// The flag that sets a risk setting, for messages that name it.
std::string_view RiskFlag(TRiskField field) {
  switch (field) {
    case TRiskField::RuinBalance:
      return "--ruin-balance";
    case TRiskField::RuinDrawdown:
      return "--ruin-drawdown";
    case TRiskField::BlockSize:
      return "--block-size";
    case TRiskField::Skip:
      return "--skip";
    case TRiskField::Cost:
      return "--cost";
    case TRiskField::Goal:
      return "--goal";
    case TRiskField::Confidence:
      return "--confidence";
    case TRiskField::Horizon:
      return "--horizon";
    case TRiskField::Sizing:
      return "--sizing";
    case TRiskField::RiskUnit:
      return "--risk-unit";
    case TRiskField::RequiredCapital:
      return "--required-capital";
    case TRiskField::FractionCurve:
      return "--fraction-curve";
    case TRiskField::DDLimit:
      return "--dd-limit";
    case TRiskField::Resamples:
      return "--resamples";
  }
  return {};
}

// Ends the command on a wrong risk setting, naming its flag:
// "--skip must be a percentage from 0 up to (not including) 100; got 100."
[[noreturn]] void RefuseSetting(const TRiskProblem& problem) {
  std::string reason = problem.Reason;
  // Here the block size may also be the word "auto": "a whole number or
  // auto; got ...", "a whole number from 1 to ... (40), or auto; got ...".
  if (const std::size_t got = reason.rfind("; got");
      problem.Field == TRiskField::BlockSize && got != std::string::npos)
    reason.insert(got,
                  reason.compare(0, got, "must be a whole number") == 0 ? " or auto" : ", or auto");
  throw TCliExit(ExitUsage, std::string(RiskFlag(problem.Field)) + " " +
                                NameTheWayOut(reason, "add --replacement"));
}

// The sizing a run used: its mode and amount, the R it measured trades in
// and where that came from, and with Kelly the list's fraction f*.
nlohmann::ordered_json SizingJson(const TSizing& sizing, const TSizingPlan& plan) {
  nlohmann::ordered_json z;
  switch (sizing.Mode) {
    case TSizingMode::AsTraded:
      z["Mode"] = "as-traded";
      break;
    case TSizingMode::Units:
      z["Mode"] = "units";
      z["Units"] = sizing.Amount;
      break;
    case TSizingMode::FixedRisk:
      z["Mode"] = "risk";
      z["RiskAmount"] = sizing.Amount;
      break;
    case TSizingMode::Percent:
      z["Mode"] = "percent";
      break;
    case TSizingMode::Kelly:
      z["Mode"] = "kelly";
      z["KellyMultiple"] = sizing.Amount;
      break;
  }
  if (plan.KellyFraction) z["KellyFraction"] = *plan.KellyFraction;
  if (plan.PercentRisk) z["Percent"] = *plan.PercentRisk;
  if (plan.RiskUnit) {
    z["RiskUnit"] = *plan.RiskUnit;
    z["RiskUnitFrom"] = sizing.Unit == TRiskUnitSource::Amount ? "amount" : "largest-loss";
  } else if (plan.RiskUnitFromStops) {
    z["RiskUnit"] = "stops";
  }
  return z;
}

// The fraction curve, its settings and its two marks.
void AddFractionCurveJson(nlohmann::ordered_json& j, const TFractionCurve& curve) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (const TFractionPoint& p : curve.Points) {
    nlohmann::ordered_json o;
    o["Percent"] = p.Percent;
    o["MedianEndBalance"] = p.MedianEndBalance;
    o["EndBalance5"] = p.EndBalance5;
    o["EndBalance95"] = p.EndBalance95;
    o["MaxDDPercentAtConfidence"] = p.MaxDDPercentAtConfidence;
    o["ProbRuin"] = p.ProbRuin;
    if (p.ProbGoal) o["ProbGoal"] = *p.ProbGoal;
    points.push_back(o);
  }
  j["FractionCurveSettings"] = {{"MaxPercent", curve.Settings.MaxPercent},
                                {"Points", curve.Settings.Points},
                                {"Spacing", "log"},
                                {"Confidence", curve.Settings.Confidence},
                                {"DDLimit", curve.Settings.DrawdownLimit}};
  j["FractionCurve"] = points;
  if (curve.OptimalPercent) j["OptimalPercent"] = *curve.OptimalPercent;
  if (curve.LargestPercentWithinDD) j["LargestPercentWithinDD"] = *curve.LargestPercentWithinDD;
}

// The fraction curve as a table after the risk answers, cells separated by
// tabs, then its two marks.
void PrintFractionCurve(const TFractionCurve& curve, const TRegionalSettings& regional,
                        std::ostream& out) {
  const auto percent = [&](double v) { return FormatAmount(v, regional) + " %"; };
  const bool goal = !curve.Points.empty() && curve.Points.front().ProbGoal.has_value();
  out << "\nPercent Risk\tMedian End Balance\tEnd Balance 5 %\tEnd Balance 95 %\tDeepest Fall % ("
      << FormatSettingNumber(curve.Settings.Confidence, regional) << " %)\tProb. of Ruin"
      << (goal ? "\tProb. of Goal" : "") << '\n';
  for (const TFractionPoint& p : curve.Points) {
    out << percent(p.Percent) << '\t' << FormatAmount(p.MedianEndBalance, regional) << '\t'
        << FormatAmount(p.EndBalance5, regional) << '\t' << FormatAmount(p.EndBalance95, regional)
        << '\t' << percent(p.MaxDDPercentAtConfidence) << '\t' << percent(p.ProbRuin);
    if (p.ProbGoal) out << '\t' << percent(*p.ProbGoal);
    out << '\n';
  }
  if (curve.OptimalPercent)
    out << "Highest median end balance at\t" << percent(*curve.OptimalPercent) << '\n';
  out << "Largest percent within a " << percent(curve.Settings.DrawdownLimit) << " fall\t"
      << (curve.LargestPercentWithinDD ? percent(*curve.LargestPercentWithinDD)
                                       : std::string("none of the curve"))
      << '\n';
}

// The risk answers under their own names; every number finite.
void AddRiskJson(nlohmann::ordered_json& j, const TSimulationRun& run,
                 const TRiskSettings& settings, const TSizingPlan& sizing,
                 const std::vector<TRequiredCapital>& capital, std::size_t tradeCount,
                 std::int64_t bandPaths) {
  nlohmann::ordered_json s;
  s["RuinBalance"] = settings.RuinBalance;
  if (settings.RuinDrawdownPct) s["RuinDrawdown"] = *settings.RuinDrawdownPct;
  s["StopAtRuin"] = settings.StopAtRuin;
  s["BlockSize"] = EffectiveBlockSize(settings, tradeCount);
  s["AutoBlockSize"] = settings.AutoBlockSize;
  s["Compounding"] = settings.Compounding;
  s["Skip"] = settings.SkipPct;
  s["Cost"] = settings.Cost;
  if (settings.Goal) s["Goal"] = *settings.Goal;
  s["Confidence"] = settings.ConfidenceLevels;
  if (settings.Horizon > 0) s["Horizon"] = settings.Horizon;
  if (settings.HorizonMonths) s["HorizonMonths"] = *settings.HorizonMonths;
  s["Seed"] = run.Seed;
  j["Settings"] = s;
  if (!settings.Sizing.IsDefault()) j["Sizing"] = SizingJson(settings.Sizing, sizing);
  AddStatisticsJson(j, run.Risk, RiskStatistics());
  if (run.Risk.AnnualReturnUnstated) j["CAGR"]["NotStated"] = kAnnualReturnNotStated;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const TConfidenceRow& row : run.Risk.Confidence) {
    nlohmann::ordered_json r;
    AddStatisticsJson(r, row, ConfidenceColumns());
    rows.push_back(r);
  }
  j["Confidence"] = rows;
  if (run.Risk.OriginalRow) {
    // The original series' own figures, beside the percentiles of the paths.
    nlohmann::ordered_json r;
    AddStatisticsJson(r, *run.Risk.OriginalRow, ConfidenceColumns().subspan(1));
    j["OriginalSeries"] = r;
  }
  if (bandPaths > 0) j["BandsFromPaths"] = bandPaths;
  if (!settings.RequiredCapital.empty()) {
    nlohmann::ordered_json balances = nlohmann::ordered_json::array();
    for (const TRequiredCapital& c : capital) {
      nlohmann::ordered_json o = {{"RuinProbability", c.RuinProbability}};
      // Under percent risk: the largest percent, null when none of the curve.
      // AtCurveEnd: no point of the curve ruins more than p %, so the
      // answer is that percent or more.
      if (c.OfPercentRisk) {
        o["LargestPercent"] = c.LargestPercent ? nlohmann::ordered_json(*c.LargestPercent)
                                               : nlohmann::ordered_json(nullptr);
        o["AtCurveEnd"] = c.AtCurveEnd;
      } else
        o["Balance"] = c.Balance;
      balances.push_back(o);
    }
    j["RequiredCapital"] = balances;
  }
}

// The evidence on the list: the resamples, both p-values (null where there
// is none) and each figure's estimate and bounds, keyed by the level as
// written; an infinite value is the string "infinite", an undefined one
// null, so every number stays finite.
void AddEvidenceJson(nlohmann::ordered_json& j, const TEvidence& evidence) {
  const auto value = [](const TEvidenceValue& v) {
    return v.IsFinite()     ? nlohmann::ordered_json(v.Value)
           : v.IsInfinite() ? nlohmann::ordered_json("infinite")
                            : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json e;
  e["Resamples"] = evidence.Resamples;
  e["Trades"] = evidence.Trades;
  e["Method"] = "percentile";
  e["PValueBootstrap"] = evidence.PValueBootstrap
                             ? nlohmann::ordered_json(*evidence.PValueBootstrap)
                             : nlohmann::ordered_json(nullptr);
  e["PValueSignFlip"] = evidence.PValueSignFlip;
  nlohmann::ordered_json intervals = nlohmann::ordered_json::array();
  for (const TFigureEvidence& f : evidence.Figures) {
    nlohmann::ordered_json o;
    o["Figure"] = EvidenceFigureKey(f.Figure);
    o["Estimate"] = value(f.Estimate);
    nlohmann::ordered_json lower = nlohmann::ordered_json::object();
    nlohmann::ordered_json upper = nlohmann::ordered_json::object();
    for (const TEvidenceInterval& interval : f.Intervals) {
      lower[EvidenceLevelKey(interval.Level)] = value(interval.Lower);
      upper[EvidenceLevelKey(interval.Level)] = value(interval.Upper);
    }
    o["Lower"] = lower;
    o["Upper"] = upper;
    intervals.push_back(o);
  }
  e["Intervals"] = intervals;
  j["Evidence"] = e;
}

// The live trades against the simulations of as many trades.
void AddCompareJson(nlohmann::ordered_json& j, const TComparison& c) {
  nlohmann::ordered_json o;
  o["Trades"] = c.Trades;
  o["Paths"] = c.Paths;
  o["EndBalance"] = c.Live.EndBalance;
  o["EndBalanceBelowPercent"] = c.EndBalanceBelowPercent;
  o["MaxDD"] = c.Live.MaxDD;
  o["MaxDDDeeperPercent"] = c.MaxDDDeeperPercent;
  o["LongestUnderWater"] = c.Live.MaxDDDuration;
  o["LongerPercent"] = c.LongerPercent;
  o["Verdict"] = CompareVerdict(c, TRegionalSettings{});
  if (const std::string warning = CompareWarning(c); !warning.empty()) o["Warning"] = warning;
  j["Compare"] = o;
}

// The history's results by month: one object a month of the span, then
// the years' totals, the best and worst month, the average month and the
// share of profitable months. A month whose starting balance was at or
// below 0 has no percent.
void AddMonthlyJson(nlohmann::ordered_json& j, const TMonthlyResults& monthly) {
  const auto month = [](const TMonthResult& m) {
    nlohmann::ordered_json o;
    o["Year"] = m.Year;
    o["Month"] = m.Month;
    o["Net"] = m.Net;
    if (m.Percent) o["Percent"] = *m.Percent;
    return o;
  };
  nlohmann::ordered_json months = nlohmann::ordered_json::array();
  for (const TMonthResult& m : monthly.Months) months.push_back(month(m));
  j["Monthly"] = months;
  nlohmann::ordered_json years = nlohmann::ordered_json::array();
  for (const TYearResult& y : monthly.Years) {
    nlohmann::ordered_json o;
    o["Year"] = y.Year;
    o["Net"] = y.Net;
    if (y.Percent) o["Percent"] = *y.Percent;
    years.push_back(o);
  }
  nlohmann::ordered_json summary;
  summary["Years"] = years;
  summary["Best"] = month(monthly.Best);
  summary["Worst"] = month(monthly.Worst);
  summary["AverageNet"] = monthly.AverageNet;
  summary["ProfitableMonthsPercent"] = monthly.ProfitablePercent;
  if (!monthly.NetOf.empty()) summary["NetOf"] = monthly.NetOf;
  j["MonthlySummary"] = summary;
}

// Cells separated by tabs, then the line's end.
void PrintTabbedLine(const std::vector<std::string>& cells, std::ostream& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "\t" : "") << cells[i];
  out << '\n';
}

// The evidence after the risk answers: its method, the table of figures
// and bounds, cells separated by tabs, then the p-values in words.
void PrintEvidence(const TEvidence& evidence, const TRegionalSettings& regional,
                   std::ostream& out) {
  out << "\nEvidence\t" << EvidenceMethodLine(evidence, regional) << '\n';
  PrintTabbedLine(EvidenceColumnTitles(evidence, regional), out);
  for (const std::vector<std::string>& row : EvidenceRows(evidence, regional))
    PrintTabbedLine(row, out);
  for (const std::string& line : PValueLines(evidence, regional)) out << line << '\n';
}

// The risk answers after the summary table: the figures, where the
// original series stands, then the confidence table, cells separated by tabs.
void PrintRiskTables(const TSimulationRun& run, const TRiskSettings& settings,
                     const std::vector<TRequiredCapital>& capital,
                     const TRegionalSettings& regional, std::ostream& out) {
  out << "\nRisk\tValue\n";
  for (const TRiskFigure& figure : RiskFigures(run.Risk, settings, regional, TTextStyle::Table))
    out << figure.Label << '\t' << figure.Value << '\n';
  for (const TRequiredCapital& c : capital)
    out << (c.OfPercentRisk ? "Largest Percent Risk (at most " : "Required Capital (at most ")
        << FormatFigure(c.RuinProbability, TValueFormat::Level, TTextStyle::Table, regional)
        << " ruined)\t"
        << (!c.OfPercentRisk   ? FormatAmount(c.Balance, regional)
            : c.LargestPercent ? FormatAmount(*c.LargestPercent, regional) + " %" +
                                     (c.AtCurveEnd ? " or more" : "")
                               : std::string("none of the fraction curve"))
        << '\n';
  out << "Original series\t" << OriginalSeriesSentence(run.Risk, regional) << '\n';
  out << '\n';
  PrintTabbedLine(ConfidenceColumnTitles(run.Risk), out);
  for (const std::vector<std::string>& row :
       ConfidenceTableRows(run.Risk, regional, TTextStyle::Table))
    PrintTabbedLine(row, out);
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

// The trades one a line as CSV, or as one JSON array of objects. Both are
// data: a symbol or id is the file's text itself, as --symbol matches it,
// the JSON's only escapes JSON's own. On a terminal the CSV's control
// characters are written out and the JSON's characters past ASCII are
// escaped the JSON way (the same value once read), so nothing is obeyed.
void PrintTradeDetails(const TTradeList& list, bool json, std::ostream& out) {
  const bool terminal = &out == &std::cout && StandardOutputIsTerminal();
  const TDetailText kind = terminal ? TDetailText::Shown : TDetailText::Data;
  if (!json) {
    std::string text;
    WriteTradeDetailsCsv(list, text, kind);
    out << text;
    return;
  }
  const std::span<const std::string_view> columns = TradeDetailColumns();
  nlohmann::ordered_json trades = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < list.Values.size(); ++i) {
    const std::vector<TTradeDetail> cells = TradeDetails(list, i, TDetailText::Data);
    nlohmann::ordered_json trade;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string name(columns[c]);
      std::visit(
          [&](const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
              trade[name] = nullptr;
            else
              trade[name] = value;
          },
          cells[c]);
    }
    trades.push_back(std::move(trade));
  }
  // A byte that is no UTF-8 cannot be JSON: U+FFFD in its place.
  out << trades.dump(2, ' ', terminal, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// The portfolio of the files given: each file's trades (after the filter)
// with their close times and multiplier, laid on one timeline of days.
struct TPortfolioRead {
  std::vector<TPortfolioStrategy> Strategies;
  std::vector<TPortfolioReport::TStrategy> Rows;
  TPortfolioDays Days;
  std::size_t Trades = 0;      // the trades chosen, of every file
  std::size_t FileTrades = 0;  // the trades in the files
};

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

TPortfolioRead ReadPortfolio(const TSimulateOptions& options, const TRegionalSettings& regional,
                             double cost) {
  TPortfolioRead read;
  const std::vector<double> weights = ReadWeights(options.Weights, options.Files.size(), regional);
  for (std::size_t f = 0; f < options.Files.size(); ++f) {
    const std::string& file = options.Files[f];
    TTradeList whole = ReadTradeFile(file, regional, {options.Column, options.Strategy});
    read.FileTrades += whole.Values.size();
    const TTradeList list = ChooseTrades(std::move(whole), options.Filter, regional);
    if (list.Values.empty()) {
      const std::string why = list.Problem.empty() ? std::string("holds no trades") : list.Problem;
      throw TCliExit(ExitTooFewValues, "\"" + file + "\": " + why +
                                           (options.Filter.Any() ? " (after the filter)." : "."));
    }
    std::cerr << file << ": " << list.Description << '\n';
    const bool closeTimes = list.Records.size() == list.Values.size() &&
                            std::all_of(list.Records.begin(), list.Records.end(),
                                        [](const TTradeRecord& r) { return r.Close.has_value(); });
    if (!closeTimes)
      throw TCliExit(ExitUsage, "\"" + file +
                                    "\" cannot join a portfolio: its trades have no close times, "
                                    "and a portfolio adds the strategies' results day by day.");
    read.Trades += list.Values.size();
    read.Strategies.push_back({file, list.Records, weights[f]});
    TPortfolioReport::TStrategy row;
    row.File = file;
    row.Kind = SourceKindName(list.Kind);
    row.Trades = list.Values.size();
    row.Multiplier = weights[f];
    read.Rows.push_back(row);
  }
  read.Days = PortfolioDays(read.Strategies, cost);
  for (std::size_t s = 0; s < read.Rows.size(); ++s) {
    read.Rows[s].First = FormatTradeTime(read.Days.FirstClose[s]);
    read.Rows[s].Last = FormatTradeTime(read.Days.LastClose[s]);
  }
  return read;
}

// A figure a pair may lack: null then.
nlohmann::ordered_json Maybe(const std::optional<double>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

void AddPortfolioJson(nlohmann::ordered_json& j, const TPortfolioReport& p,
                      std::int32_t blockSize) {
  nlohmann::ordered_json o;
  nlohmann::ordered_json strategies = nlohmann::ordered_json::array();
  for (const TPortfolioReport::TStrategy& s : p.Strategies)
    strategies.push_back({{"File", ToValidUtf8(s.File)},
                          {"Kind", s.Kind},
                          {"Trades", s.Trades},
                          {"First", s.First},
                          {"Last", s.Last},
                          {"Multiplier", s.Multiplier}});
  o["Strategies"] = strategies;
  o["Days"] = p.Days;
  // The days a draw takes at once (1 for single days and shuffles).
  o["BlockSize"] = blockSize;
  o["FirstDay"] = p.FirstDay;
  o["LastDay"] = p.LastDay;
  nlohmann::ordered_json overlap = {{"Days", p.OverlapDays}};
  if (p.OverlapDays > 0) {
    overlap["From"] = p.OverlapFrom;
    overlap["To"] = p.OverlapTo;
  }
  overlap["Percent"] =
      p.Days > 0 ? 100.0 * static_cast<double>(p.OverlapDays) / static_cast<double>(p.Days) : 0.0;
  o["Overlap"] = overlap;
  if (const std::string warning = PortfolioOverlapWarning(p); !warning.empty())
    o["Warning"] = warning;
  const auto matrix = [](const std::vector<std::vector<std::optional<double>>>& m) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : m) {
      nlohmann::ordered_json r = nlohmann::ordered_json::array();
      for (const std::optional<double>& v : row) r.push_back(Maybe(v));
      rows.push_back(r);
    }
    return rows;
  };
  o["Correlation"] = matrix(p.Analysis.Correlation.Pearson);
  o["LosingDaysShared"] = matrix(p.Analysis.Correlation.LosingShared);
  if (const std::optional<TPortfolioContribution>& c = p.Analysis.Contribution) {
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const TStrategyContribution& s : c->Strategies)
      parts.push_back({{"Net", s.Net},
                       {"EndMean", s.EndMean},
                       {"EndShare", s.EndShare},
                       {"DrawdownMean", s.DrawdownMean},
                       {"DrawdownShare", s.DrawdownShare}});
    o["Contribution"] = parts;
    o["ContributionWorst"] = {{"Percent", c->WorstPercent},
                              {"Paths", c->WorstPaths},
                              {"MeanDrawdown", c->MeanDrawdown},
                              {"EndMean", c->EndMean}};
  }
  const TAloneDrawdowns& a = p.Analysis.Alone;
  nlohmann::ordered_json diversification = nlohmann::ordered_json::array();
  nlohmann::ordered_json percent = nlohmann::ordered_json::array();
  for (std::size_t l = 0; l < a.Levels.size(); ++l) {
    diversification.push_back(a.Diversification(l));
    percent.push_back(a.DiversificationPercent(l));
  }
  o["AloneMaxDD"] = {{"Levels", a.Levels},
                     {"Portfolio", a.Portfolio},
                     {"SumAlone", a.SumAlone},
                     {"Strategies", a.Alone},
                     {"Diversification", diversification},
                     {"DiversificationPercent", percent}};
  j["Portfolio"] = o;
}

// The portfolio's tables after the other answers, cells separated by tabs.
void PrintPortfolio(const TPortfolioReport& p, const TRegionalSettings& regional,
                    std::ostream& out) {
  out << "\nPortfolio\t" << PortfolioDescription(p, regional) << '\n';
  if (const std::string warning = PortfolioOverlapWarning(p); !warning.empty())
    out << "Warning\t" << warning << '\n';
  const auto table = [&](const char* title, const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return;
    out << '\n' << title << '\n';
    // The strategies' file names may hold control characters: shown
    // escaped, never obeyed by a terminal.
    for (std::vector<std::string> row : rows) {
      for (std::string& cell : row) cell = EscapeControlCharacters(cell);
      PrintTabbedLine(row, out);
    }
  };
  table("Strategies", PortfolioStrategyRows(p, regional));
  table("Correlation of daily results", CorrelationRows(p, regional));
  table("Losing days shared (%)", LosingSharedRows(p, regional));
  table("Contribution", ContributionRows(p, regional));
  table("Max drawdown against the strategies alone", AloneDrawdownRows(p, regional));
}

}  // namespace

int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out,
              const std::string& column) {
  return RunImport(file, regional, out, TReadOptions{column, {}}, TDetailsOptions{});
}

int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out,
              const TReadOptions& choices, const TDetailsOptions& details) {
  if (details.Json && !details.Details)
    throw TCliExit(ExitUsage, "--json prints the details of import; add --details.");
  const TTradeList list =
      ChooseTrades(ReadTradeFile(file, regional, choices), details.Filter, regional);
  if (details.Details) {
    PrintTradeDetails(list, details.Json, out);
    RequireEnoughValues(list);
    SayWhatWasRead(list);
    return ExitOk;
  }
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
  TRiskSettings risk = settings.Settings;

  if (!options.Compare.empty() && !TakesLiveTradesAsTraded(risk))
    throw TCliExit(ExitUsage,
                   "--compare holds the live trades as traded against the backtest's; leave "
                   "--sizing and --compounding out.");
  // Whether the user's settings ask for the risk answers, before a
  // portfolio's defaults change any.
  const bool riskAnswers = options.Risk || RiskSettingsChanged(risk);
  // A portfolio's paths draw its days, each the sum of the strategies'
  // results on it, the cost already taken off every trade; the settings as
  // shown keep the cost.
  std::optional<TPortfolioRead> portfolio;
  TTradeList list;
  std::size_t fileTrades = 0;
  std::size_t tradesDrawn = 0;
  std::optional<TTimeScale> scale;
  if (options.Portfolio) {
    if (!options.Compare.empty())
      throw TCliExit(ExitUsage,
                     "--compare holds one strategy's live trades against its "
                     "backtest; leave it out of a portfolio.");
    if (!risk.Sizing.IsDefault() || risk.Compounding)
      throw TCliExit(ExitUsage,
                     std::string(risk.Compounding ? "--compounding" : "--sizing") +
                         " works on the trades of one list; a portfolio adds its strategies' "
                         "results by day in money. Scale a strategy with --weights instead.");
    portfolio = ReadPortfolio(options, regional, risk.Cost);
    list.Kind = skUnknown;
    list.Values = portfolio->Days.Combined;
    fileTrades = portfolio->FileTrades;
    tradesDrawn = portfolio->Trades;
    scale = PortfolioTimeScale(portfolio->Days);
    DefaultPortfolioBlocks(risk, options.WithReplacement, !options.RiskText.BlockSize.empty());
  } else {
    TTradeList file = ReadTradeFile(options.File, regional, {options.Column, options.Strategy});
    fileTrades = file.Values.size();
    list = ChooseTrades(std::move(file), options.Filter, regional);
    tradesDrawn = list.Values.size();
    // The trades' close times give the run its time scale (a horizon in
    // months, the time figures); a list without them has none.
    if (list.Records.size() == list.Values.size()) scale = TimeScaleOf(list.Records);
  }
  if (const std::optional<std::string> problem =
          ResolveHorizon(risk, scale ? std::optional(scale->TradesPerYear) : std::nullopt))
    RefuseSetting({TRiskField::Horizon, *problem});
  const std::string tradesChosen = TradesChosenText(options.Filter, tradesDrawn, fileTrades);
  const TRiskSettings shown = risk;
  // What only a portfolio has: its strategies and timeline now, how they
  // move together, their contributions and the drawdown against them alone
  // once the run is done.
  std::optional<TPortfolioReport> portfolioReport;
  if (portfolio) {
    risk.Cost = 0;
    portfolioReport = MakePortfolioReport(portfolio->Rows, portfolio->Days, {});
    list.Description = PortfolioDescription(*portfolioReport, regional);
  }
  // A portfolio draws days: too few of them is said in days.
  if (portfolioReport)
    if (const std::string message = PortfolioTooFewDaysMessage(*portfolioReport, regional);
        !message.empty())
      throw TCliExit(ExitTooFewValues, message + "\n" + list.Description);
  RequireEnoughValues(list);
  SayWhatWasRead(list);
  if (portfolioReport)
    if (const std::string warning = PortfolioOverlapWarning(*portfolioReport); !warning.empty())
      std::cerr << "Warning: " << warning << '\n';
  // By month, from the trades drawn from and the run's initial balance.
  std::optional<TMonthlyResults> monthly = MonthlyResults(
      portfolio ? MergedRecords(portfolio->Strategies, shown.Cost) : list.Records, balance);

  // The report's chart shows the window's 100-line sample of the run, so a
  // report keeps every path; nothing else does. Bands come from the kept
  // paths, or else from the first paths, held for them.
  const bool report = !options.Report.empty();
  TSimulationOptions run;
  run.Rounds = static_cast<std::int32_t>(options.Rounds);
  run.InitialBalance = balance;
  run.WithReplacement = options.WithReplacement;
  run.KeepPaths = report;
  run.SelectDisplaySubsets = report;
  run.Risk = risk;
  run.ComputeBands = !options.BandsCsv.empty() || (report && options.Risk);
  if (!report) run.BandPaths = MaxBandPaths;
  // The sizing from the trades' records, after the cost; a setting out of
  // its range is told first.
  const TSizingPlanned sizing =
      PlanSizing(risk.Sizing, ApplyCost(list.Values, risk.Cost), list.Records);
  run.Sizing = sizing.Plan;
  // One run, one history: the months take each trade as the run does.
  if (!portfolio && (risk.Cost != 0 || !run.Sizing.AsTraded()))
    monthly = MonthlyResults(list.Records, HistoryResults(list.Values, run), balance);
  if (monthly) monthly->NetOf = MonthlyNetOf(shown, regional);
  const TPreparedRun prepared = PrepareRun(list.Values, run, TRunViews{.Report = report});
  if (prepared.WrongSetting) RefuseSetting(*prepared.WrongSetting);
  if (!sizing.Problem.empty()) RefuseSetting({TRiskField::Sizing, sizing.Problem});
  if (!prepared.Problem.empty()) throw TCliExit(ExitUsage, prepared.Problem);

  TRunControl control;
  run.Control = &control;
  TRandom rng = options.Seed ? TRandom(TRandom::FixedSeed(*options.Seed)) : TRandom();
  TSimulationRun result;
  {
    std::optional<TProgressBar> progress;
    if (!options.Quiet && StandardErrorIsTerminal())
      progress.emplace(control, options.Rounds, RawStandardError());
    if (!options.PathsCsv.empty()) {
      // The paths go to the file as they are made, in row order; the file
      // takes the place of an older one only once the run is complete.
      SaveFileAtomically(options.PathsCsv, [&](const TTextSink& write) {
        TPathsCsv csv(write);
        run.PathSink = [&csv](std::span<const double> path) { csv.Append(path); };
        result = Simulate(list.Values, run, rng);
        csv.Flush();
        run.PathSink = nullptr;
      });
    } else {
      result = Simulate(list.Values, run, rng);
    }
  }
  if (const std::string wrong = FinishedRunProblem(result); !wrong.empty())
    throw TCliExit(ExitUsage, wrong);
  result.Risk.StepsAreDays = portfolio.has_value();
  if (scale)
    AddTimeFigures(result.Risk, result.Summaries, PathSteps(risk, list.Values.size()), *scale);
  // The required capital and the fraction curve, once for every output;
  // the curve on the run's own draws, in the R a percent sizing would take.
  std::optional<double> curveUnit;
  if (CurveToDraw(risk)) {
    const TRiskField field = CurveField(risk);
    const std::string flag(RiskFlag(field));
    const TCurveRiskUnit unit =
        FractionCurveRiskUnit(risk.Sizing, ApplyCost(list.Values, risk.Cost), list.Records);
    if (!unit.Problem.empty()) throw TCliExit(ExitUsage, flag + ": the sizing " + unit.Problem);
    if (!unit.R)
      throw TCliExit(ExitUsage, flag +
                                    (field == TRiskField::FractionCurve
                                         ? ""
                                         : " under percent risk reads the fraction curve, which") +
                                    " takes one R for every trade; give --risk-unit an amount or "
                                    "largest-loss.");
    curveUnit = unit.R;
  }
  TSizingAnswers answers = SizingAnswersOf(list.Values, run, result, curveUnit);
  const std::vector<TRequiredCapital>& capital = answers.Capital;
  const std::optional<TFractionCurve>& curve = answers.Curve;
  // The bands of a run that keeps no path come from its first paths.
  const std::int64_t bandPaths = static_cast<std::int64_t>(result.Bands.PathCount);
  const bool bandsFromFirstPaths = bandPaths > 0 && bandPaths < options.Rounds;
  if (bandsFromFirstPaths)
    std::cerr << "The balance bands are taken from the first " << bandPaths << " of the "
              << options.Rounds << " paths.\n";

  // The live trades against the backtest's paths of as many trades, on the
  // run's settings and seed.
  std::optional<TComparison> comparison;
  if (!options.Compare.empty()) {
    // The strategy named is the one whose live trades these are.
    const TTradeList live = ReadTradeFile(options.Compare, regional, {{}, options.Strategy}, false);
    // Why the file gave nothing, in the words of the line that says what
    // the main input gave ("No values: the file holds a single value").
    if (live.Values.empty()) {
      const std::string& why = !live.Problem.empty() ? live.Problem : live.Description;
      throw TCliExit(ExitTooFewValues,
                     "--compare: \"" + options.Compare + "\"" +
                         (why.empty() ? std::string(" holds no trades.") : ": " + why + "."));
    }
    comparison = CompareWithBacktest(live.Values, list.Values, run, result.Seed);
  }

  // The evidence on the list itself, beside the risk answers.
  std::optional<TEvidence> evidence;
  if (riskAnswers)
    evidence = EvidenceOf(ApplyCost(list.Values, risk.Cost), risk.ConfidenceLevels, result.Seed,
                          risk.Resamples);
  if (evidence) evidence->OfDays = portfolio.has_value();

  if (portfolioReport) portfolioReport->Analysis = AnalysePortfolio(portfolio->Days, run, result);

  if (report) {
    TReportSource source;
    source.Path = options.File;
    source.Kind = list.Kind;
    source.TradesChosen = tradesChosen;
    source.TradeCount = list.Values.size();
    source.Monthly = monthly;
    source.RequiredCapital = capital;
    source.FractionCurve = curve;
    source.KellyFraction = run.Sizing.KellyFraction;
    source.PercentRisk = run.Sizing.PercentRisk;
    source.Evidence = evidence;
    source.Comparison = comparison;
    source.Portfolio = portfolioReport;
    WriteReportFile(options, shown, result, source, rng, regional);
  }
  if (!options.BandsCsv.empty()) WriteBandsCsv(options.BandsCsv, result.Bands);

  const TMC_Aggregate& aggregate = result.Aggregate;
  const std::uint64_t seed = result.Seed;
  if (!summaryOnStandardOutput) return ExitOk;
  if (options.Json) {
    nlohmann::ordered_json j = AggregateJson(aggregate, seed);
    // The trades a filter chose, beside the figures drawn from them.
    if (options.Filter.Any()) {
      j["TradesChosen"] = {{"Filter", DescribeTradeFilter(options.Filter)},
                           {"Trades", list.Values.size()},
                           {"TradesInFile", fileTrades}};
      // The filter's words are for people, its symbols escaped and cut
      // short; the symbols themselves, as the details hold them, beside.
      if (!options.Filter.Symbols.empty()) {
        nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
        for (const std::string& symbol : options.Filter.Symbols)
          symbols.push_back(ToValidUtf8(symbol));
        j["TradesChosen"]["Symbols"] = symbols;
      }
    }
    if (riskAnswers)
      AddRiskJson(j, result, shown, run.Sizing, capital, list.Values.size(),
                  bandsFromFirstPaths ? bandPaths : 0);
    if (riskAnswers && monthly) AddMonthlyJson(j, *monthly);
    if (curve) AddFractionCurveJson(j, *curve);
    if (evidence) AddEvidenceJson(j, *evidence);
    if (comparison) AddCompareJson(j, *comparison);
    if (portfolioReport)
      AddPortfolioJson(j, *portfolioReport,
                       run.WithReplacement ? EffectiveBlockSize(risk, list.Values.size()) : 1);
    if (options.BatchLine) {
      nlohmann::ordered_json line = {{"File", options.File},
                                     {"Kind", SourceKindName(list.Kind)},
                                     {"Trades", list.Values.size()}};
      for (const auto& item : j.items()) line[item.key()] = item.value();
      out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
      out << j.dump(2) << '\n';
    }
  } else {
    PrintSummaryTable(aggregate, regional, out);
    if (riskAnswers) PrintRiskTables(result, shown, capital, regional, out);
    if (curve) PrintFractionCurve(*curve, regional, out);
    if (evidence) PrintEvidence(*evidence, regional, out);
    if (portfolioReport) PrintPortfolio(*portfolioReport, regional, out);
    if (comparison) {
      out << "\nCompared\t" << CompareVerdict(*comparison, regional) << '\n';
      if (const std::string warning = CompareWarning(*comparison); !warning.empty())
        out << "Warning\t" << warning << '\n';
    }
  }
  return ExitOk;
}

}  // namespace orvel::cli
