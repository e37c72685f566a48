#pragma once
// The summary table's rows and the HTML report's lines, as plain text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SimTypes.h"
#include "text/Regional.h"

namespace orvel {

// The report's title and main heading.
inline constexpr std::string_view ReportTitle = "Orvel MonteCarlo Simulation Report";

// "Source: [<file name>] (<kind>)": the report's subtitle, from the file-name
// part of the source's path (bytes that are not UTF-8 replaced, ToValidUtf8)
// and the display name of its kind.
std::string ReportSubtitle(std::string_view fileNamePart, std::string_view kindName);

// One row of the summary table below its title row ("Statistic", "Value").
// Section rows carry "⦿ " + title in Label and an empty Value; value rows
// carry three spaces + label, the formatted value and the figure's hint.
struct TSummaryRow {
  bool Section = false;
  std::string Label;
  std::string Value;
  std::string Hint;  // the grid's hint on the row; empty for none
};

// The rows after the title row, in table order (grid rows 1 .. 42): the
// catalogue's GridLayout with the aggregate's figures.
std::vector<TSummaryRow> SummaryTableRows(const TMC_Aggregate& aggregate,
                                          const TRegionalSettings& regional);

// The report document as lines without line ends: 140 lines, or 139 when
// the subtitle is empty. `pngBase64` goes into the image's data URI as is.
std::vector<std::string> ReportLines(const TMC_Aggregate& aggregate, const std::string& title,
                                     const std::string& subtitle, const std::string& pngBase64,
                                     const TRegionalSettings& regional);

// One row of a report's table: the label and the value, both escaped.
std::string ReportTableRow(std::string_view label, std::string_view value);

// The whole report file of a run: ReportLines under ReportTitle, joined.
std::string ReportDocument(const TMC_Aggregate& aggregate, const std::string& subtitle,
                           const std::string& pngBase64, const TRegionalSettings& regional);

// Every line followed by CR LF.
std::string JoinReportLines(const std::vector<std::string>& lines);

}  // namespace orvel
