#include "cli/Inputs.h"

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
#include "cli/EscapedErrors.h"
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

TTradeList ReadTradeFile(const std::string& file, const TRegionalSettings& regional,
                         const TReadOptions& choices, bool strict) {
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

TTradeList ChooseTrades(TTradeList list, const TTradeFilter& filter,
                        const TRegionalSettings& regional) {
  if (!filter.Any()) return list;
  TFilteredList chosen = FilterTrades(list, filter, FilterFlag, regional);
  if (!chosen.Problem.empty()) throw TCliExit(ExitUsage, chosen.Problem);
  return std::move(chosen.List);
}

void RequireEnoughValues(const TTradeList& list) {
  std::string message = TradeListMessage(list);
  if (const auto& wayOut = list.SeparatorsWayOut)
    message = NameTheWayOut(message, kChooseThatDecimalSeparator,
                            "add --decimal-separator \"" + wayOut->DecimalSeparator +
                                "\" --thousands-separator \"" + wayOut->ThousandSeparator + "\"");
  if (!message.empty()) throw TCliExit(ExitTooFewValues, message + "\n" + list.Description);
}

void SayWhatWasRead(const TTradeList& list) { std::cerr << list.Description << '\n'; }

std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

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

void RefuseSetting(const TRiskProblem& problem) {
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

}  // namespace orvel::cli
