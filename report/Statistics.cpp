#include "report/Statistics.h"

#include <cmath>
#include <stdexcept>

#include "text/Formats.h"

namespace orvel {
namespace {

using A = TMC_Aggregate;
using F = TValueFormat;

const TStatistic kStatistics[] = {
    {"InitialBalance", &A::InitialBalance, F::Amount},
    {"MeanEndBalance", &A::MeanEndBalance, F::Amount},
    {"MaxEndBalance", &A::MaxEndBalance, F::Amount},
    {"MinEndBalance", &A::MinEndBalance, F::Amount},
    {"MedianEndBalance", &A::MedianEndBalance, F::Amount},
    {"StdEndBalance", &A::StdEndBalance, F::Amount},
    {"MeanEndBalancePct", &A::MeanEndBalancePct, F::Percent},
    {"MaxEndBalancePct", &A::MaxEndBalancePct, F::Percent},
    {"MinEndBalancePct", &A::MinEndBalancePct, F::Percent},
    {"MedianEndBalancePct", &A::MedianEndBalancePct, F::Percent},
    {"StdEndBalancePct", &A::StdEndBalancePct, F::Percent},
    {"MaxBalance", &A::MaxBalance, F::Amount},
    {"MinBalance", &A::MinBalance, F::Amount},
    {"AvgMaxBalance", &A::AvgMaxBalance, F::Amount},
    {"AvgMinBalance", &A::AvgMinBalance, F::Amount},
    {"MaxBalancePct", &A::MaxBalancePct, F::Percent},
    {"MinBalancePct", &A::MinBalancePct, F::Percent},
    {"AvgMaxBalancePct", &A::AvgMaxBalancePct, F::Percent},
    {"AvgMinBalancePct", &A::AvgMinBalancePct, F::Percent},
    {"MaxDD", &A::MaxDD, F::Amount},
    {"MinDD", &A::MinDD, F::Amount},
    {"AvgMaxDD", &A::AvgMaxDD, F::Amount},
    {"AvgMinDD", &A::AvgMinDD, F::Amount},
    {"AvgDD", &A::AvgDD, F::Amount},
    {"MaxDDPct", &A::MaxDDPct, F::Percent},
    {"MinDDPct", &A::MinDDPct, F::Percent},
    {"AvgDDPct", &A::AvgDDPct, F::Percent},
    {"DD95", &A::DD95, F::Amount},
    {"DD99", &A::DD99, F::Amount},
    {"MaxConsecWin", &A::MaxConsecWin, F::Count},
    {"AvgConsecWin", &A::AvgConsecWin, F::Amount},
    {"MaxConsecLoss", &A::MaxConsecLoss, F::Count},
    {"AvgConsecLoss", &A::AvgConsecLoss, F::Amount},
    {"ProbRuin", &A::ProbRuin, F::Percent},
    {"Robustness", &A::Robustness, F::Percent},
    {"SimCount", &A::SimCount, F::Count},
    {"WinSims", &A::WinSims, F::Count},
    {"LossSims", &A::LossSims, F::Count},
    {"ProbProfit", &A::ProbProfit, F::Percent},
    {"ProbLoss", &A::ProbLoss, F::Percent},
};

// Counts are plain integers without separators in every output.
std::string CountText(const TMC_Aggregate& aggregate, const TStatistic& statistic) {
  return std::to_string(aggregate.*std::get<std::int32_t TMC_Aggregate::*>(statistic.Field));
}

using TNumberFormat = std::string (*)(double, const TRegionalSettings&);

std::string FormatStatistic(const TMC_Aggregate& aggregate, const TStatistic& statistic,
                            const TRegionalSettings& regional, TNumberFormat amount,
                            TNumberFormat percent) {
  switch (statistic.Format) {
    case TValueFormat::Amount:
      return amount(StatisticValue(aggregate, statistic), regional);
    case TValueFormat::Percent:
      return percent(StatisticValue(aggregate, statistic), regional);
    case TValueFormat::Count:
      break;
  }
  return CountText(aggregate, statistic);
}

}  // namespace

std::span<const TStatistic> Statistics() { return kStatistics; }

const TStatistic& StatisticOf(const TAggregateField& field) {
  for (const TStatistic& statistic : kStatistics) {
    if (statistic.Field == field) return statistic;
  }
  throw std::logic_error("a figure of the aggregate has no statistics entry");
}

double StatisticValue(const TMC_Aggregate& aggregate, const TStatistic& statistic) {
  return std::visit([&](auto field) { return static_cast<double>(aggregate.*field); },
                    statistic.Field);
}

bool AllStatisticsFinite(const TMC_Aggregate& aggregate) {
  for (const TStatistic& statistic : kStatistics) {
    if (!std::isfinite(StatisticValue(aggregate, statistic))) return false;
  }
  return true;
}

std::string FormatTableValue(const TMC_Aggregate& aggregate, const TStatistic& statistic,
                             const TRegionalSettings& regional) {
  return FormatStatistic(aggregate, statistic, regional, FormatAmount, FormatPercent);
}

std::string FormatReportValue(const TMC_Aggregate& aggregate, const TStatistic& statistic,
                              const TRegionalSettings& regional) {
  return FormatStatistic(aggregate, statistic, regional, FormatReportAmount, FormatReportPercent);
}

}  // namespace orvel
