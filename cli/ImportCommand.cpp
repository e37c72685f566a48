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

}  // namespace orvel::cli
