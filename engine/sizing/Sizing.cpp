#include "engine/sizing/Sizing.h"

#include <algorithm>
#include <cmath>

#include "engine/common/MessageNumber.h"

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

std::optional<double> StopRiskUnit(const TTradeRecord& trade) {
  if (!trade.Entry || !trade.Stop || !trade.Exit) return std::nullopt;
  const double move = *trade.Exit - *trade.Entry;
  const double risked = std::fabs(*trade.Entry - *trade.Stop);
  if (move == 0 || risked == 0) return std::nullopt;
  const double r = risked * std::fabs(trade.Gross.value_or(trade.Net) / move);
  if (!(r > 0) || !std::isfinite(r)) return std::nullopt;
  return r;
}

namespace {

// "1 of these 20 trades gives no stop", "3 of these 20 trades give no
// entry, stop or close price (2 close at their entry price)": why the
// trades without an R from their stop have none.
std::string WhyNoStopRisk(std::span<const double> net, const TTradeRecords& records) {
  std::size_t without = 0, flat = 0, stopAtEntry = 0, nothing = 0;
  bool entry = false, stop = false, exit = false;
  for (std::size_t i = 0; i < net.size(); ++i) {
    const TTradeRecord* trade = i < records.size() ? &records[i] : nullptr;
    if (trade && StopRiskUnit(*trade)) continue;
    if (!trade || !trade->Entry || !trade->Stop || !trade->Exit) {
      ++without;
      entry = entry || !trade || !trade->Entry;
      stop = stop || !trade || !trade->Stop;
      exit = exit || !trade || !trade->Exit;
    } else if (*trade->Exit == *trade->Entry) {
      ++flat;
    } else if (*trade->Stop == *trade->Entry) {
      ++stopAtEntry;
    } else {
      ++nothing;
    }
  }
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::vector<std::string> reasons;
  if (without > 0) {
    std::vector<std::string> fields;
    if (entry) fields.push_back("entry");
    if (stop) fields.push_back("stop");
    if (exit) fields.push_back("close price");
    std::string list = fields[0];
    for (std::size_t k = 1; k < fields.size(); ++k)
      list += (k + 1 == fields.size() ? " or " : ", ") + fields[k];
    reasons.push_back(count(without, "gives no ", "give no ") + list);
  }
  if (flat > 0)
    reasons.push_back(count(flat, "closes at its entry price", "close at their entry price"));
  if (stopAtEntry > 0)
    reasons.push_back(
        count(stopAtEntry, "has its stop at its entry", "have their stop at their entry"));
  if (nothing > 0)
    reasons.push_back(count(nothing, "makes nothing before costs", "make nothing before costs"));
  const std::size_t all = without + flat + stopAtEntry + nothing;
  std::string said = std::to_string(all) + " of these " + std::to_string(net.size()) + " trades ";
  if (reasons.size() == 1) {
    // The count heads the sentence already.
    const std::string& reason = reasons[0];
    return said + reason.substr(reason.find(' ') + 1);
  }
  said += all == 1 ? "gives none (" : "give none (";
  for (std::size_t k = 0; k < reasons.size(); ++k) said += (k > 0 ? ", " : "") + reasons[k];
  return said + ")";
}

}  // namespace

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

  // Each trade's R: from its stop, where every trade must give one, or one
  // R for them all.
  std::vector<double> units;
  if (sizing.Unit == TRiskUnitSource::Stops) {
    units.reserve(net.size());
    for (std::size_t i = 0; i < net.size() && i < records.size(); ++i)
      if (const auto r = StopRiskUnit(records[i])) units.push_back(*r);
    if (units.size() < net.size()) {
      planned.Problem = "by risk takes R from each trade's stop, and " +
                        WhyNoStopRisk(net, records) + "; give the risk unit instead.";
      return planned;
    }
    plan.RiskUnitFromStops = true;
  } else {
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
    units.assign(net.size(), r);
  }

  // A trade in R, its result over its R, must be a number: an R so small
  // that a result over it is infinite (a few hundred zeros after the point)
  // sizes nothing. A merely small R is the user's choice.
  for (std::size_t i = 0; i < net.size(); ++i) {
    if (std::isfinite(net[i] / units[i])) continue;
    planned.Problem = "by risk takes R, the money a trade risks, as " + MessageNumber(units[i]) +
                      ", so small that trade " + std::to_string(i + 1) + " (" +
                      MessageNumber(net[i]) + ") comes to an infinite number of R; give a " +
                      "larger risk unit.";
    return planned;
  }

  plan.Scale.reserve(net.size());
  if (sizing.Mode == TSizingMode::FixedRisk) {
    for (const double r : units) plan.Scale.push_back(sizing.Amount / r);
    for (std::size_t i = 0; i < net.size(); ++i) {
      if (std::isfinite(net[i] * plan.Scale[i])) continue;
      planned.Problem = "by fixed risk of " + MessageNumber(sizing.Amount) + " takes trade " +
                        std::to_string(i + 1) + " past the largest number there is; give a " +
                        "smaller amount.";
      planned.Plan = TSizingPlan();
      return planned;
    }
    return planned;
  }

  double percent = sizing.Amount;
  if (sizing.Mode == TSizingMode::Kelly) {
    std::vector<double> multiples(net.begin(), net.end());
    for (std::size_t i = 0; i < multiples.size(); ++i) multiples[i] /= units[i];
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
  for (const double r : units) plan.Scale.push_back(percent / 100 / r);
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
