#pragma once
// The statistics of a run, listed once: every figure of TMC_Aggregate with
// its name (the command line's JSON key) and its format. The summary table,
// the report and the JSON output all take their figures and formats from
// here; the table and the report add their own labels, sections and order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/SimTypes.h"
#include "text/Regional.h"

namespace orvel {

// Amount: two decimals, grouped; Percent: the same as a percentage; Count: a
// whole number without separators.
enum class TValueFormat { Amount, Percent, Count };

using TAggregateField = std::variant<double TMC_Aggregate::*, std::int32_t TMC_Aggregate::*>;

struct TStatistic {
  std::string_view Name;  // the field's own name
  TAggregateField Field;
  TValueFormat Format;
};

// Every figure of TMC_Aggregate, in the order of its fields.
std::span<const TStatistic> Statistics();

// The entry of `field`; every field of TMC_Aggregate has one.
const TStatistic& StatisticOf(const TAggregateField& field);

// The figure as a double (counts converted).
double StatisticValue(const TMC_Aggregate& aggregate, const TStatistic& statistic);

// True when every figure is a finite number. The range check before a run
// keeps it so; a run that would break it is never shown or printed.
bool AllStatisticsFinite(const TMC_Aggregate& aggregate);

// A figure as the summary table shows it ("1,234.50", "12.50 %", "17").
std::string FormatTableValue(const TMC_Aggregate& aggregate, const TStatistic& statistic,
                             const TRegionalSettings& regional);
// A figure as the report shows it ("1,234.50", "12.50%", "17").
std::string FormatReportValue(const TMC_Aggregate& aggregate, const TStatistic& statistic,
                              const TRegionalSettings& regional);

}  // namespace orvel
