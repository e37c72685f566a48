#include "engine/Sizing.h"

#include <algorithm>
#include <cmath>

#include "engine/MessageNumber.h"

namespace orvel {

std::optional<double> KellyFraction(std::span<const double> multiples) {
  double winSum = 0, lossSum = 0;
  std::size_t wins = 0, losses = 0;
  for (const double m : multiples) {
    if (m > 0) {
      winSum += m;
      ++wins;
    } else if (m < 0) {
      lossSum -= m;
      ++losses;
    }
  }
  if (wins == 0 || losses == 0 || multiples.empty()) return std::nullopt;
  // The share of losses, not 1 - W: a trade of 0 neither wins nor loses,
  // and moves the best fraction neither way.
  const double n = static_cast<double>(multiples.size());
  const double w = static_cast<double>(wins) / n;
  const double l = static_cast<double>(losses) / n;
  const double payoff =
      (winSum / static_cast<double>(wins)) / (lossSum / static_cast<double>(losses));
  return w - l / payoff;
}

TSizingPlanned PlanSizing(const TSizing& sizing, std::span<const double> net,
                          const TTradeRecords& records) {
  TSizingPlanned planned;
  TSizingPlan& plan = planned.Plan;
  if (sizing.IsDefault() || net.empty()) return planned;

  if (sizing.Mode == TSizingMode::Units) {
    std::size_t missing = 0;
    for (std::size_t i = 0; i < net.size(); ++i) {
      const bool sized = i < records.size() && records[i].Size && *records[i].Size != 0 &&
                         std::isfinite(*records[i].Size);
      missing += sized ? 0 : 1;
    }
    if (missing > 0) {
      planned.Problem = "in units needs every trade's size, and this file gives none for " +
                        std::to_string(missing) + " of its " + std::to_string(net.size()) +
                        " trades; size by risk instead.";
      return planned;
    }
    plan.Scale.reserve(net.size());
    for (std::size_t i = 0; i < net.size(); ++i)
      plan.Scale.push_back(sizing.Amount / std::fabs(*records[i].Size));
    return planned;
  }

  // One R for every trade.
  double r = sizing.UnitAmount;
  if (sizing.Unit == TRiskUnitSource::LargestLoss) {
    const double worst = *std::min_element(net.begin(), net.end());
    if (!(worst < 0)) {
      planned.Problem =
          "by risk takes R, the money a trade risks, from the list's largest loss, and these "
          "trades lose nothing; give the risk unit.";
      return planned;
    }
    r = -worst;
  }
  plan.RiskUnit = r;

  if (sizing.Mode == TSizingMode::FixedRisk) {
    plan.Scale.assign(net.size(), sizing.Amount / r);
    return planned;
  }

  double percent = sizing.Amount;
  if (sizing.Mode == TSizingMode::Kelly) {
    std::vector<double> multiples(net.begin(), net.end());
    for (double& m : multiples) m /= r;
    const std::optional<double> f = KellyFraction(multiples);
    if (!f) {
      planned.Problem = "by Kelly needs both winning and losing trades.";
      return planned;
    }
    plan.KellyFraction = *f;
    if (!(*f > 0)) {
      planned.Problem =
          "by Kelly finds no edge to size by: the Kelly fraction of these trades "
          "is " +
          MessageNumber(*f) + ".";
      return planned;
    }
    // f* <= W <= 1 and K <= 1: at most the whole balance.
    percent = sizing.Amount * *f * 100;
  }
  plan.PercentRisk = percent;
  plan.Compounds = true;
  plan.Scale.assign(net.size(), percent / 100 / r);
  return planned;
}

TDoubleDynArray SizedTrades(std::span<const double> net, const TSizingPlan& plan) {
  TDoubleDynArray sized(net.begin(), net.end());
  if (plan.AsTraded()) return sized;
  for (std::size_t i = 0; i < sized.size(); ++i) {
    sized[i] *= plan.Scale[i];
    if (plan.Compounds) sized[i] = std::max(sized[i], -1.0);
  }
  return sized;
}

}  // namespace orvel
