#pragma once
// Position sizing: how much each trade of a path makes at the moment it is
// taken, from the trade's result and a rule for its size.
//
// - As traded: the trade's net result.
// - Fixed units: every trade scaled to N units (lots, contracts, shares):
//   result / size * N. Needs every trade's size.
// - Fixed risk: every trade risks the same money X: result / R * X.
// - Percent risk (fixed fractional): every trade risks P % of the balance
//   at its step: result / R * (P / 100 * balance). Paths compound; a trade
//   that would take more than the whole balance takes it all, and a path at
//   zero is ruined and stays there.
// - Kelly: percent risk at P = K * 100 * f*, f* = W - L / (average
//   win R / average loss R) of the list's R-multiples (W the share of
//   winning trades).
//
// R, the risk unit, is one amount for every trade: a user's, or by default
// the largest loss of the list, the usual stand-in for a stop the file does
// not give. Costs are taken off before sizing.
//
// From stops, each trade has its own R: the money it would have lost at
// its stop, |entry - stop| times the money one unit of price made it, which
// the trade itself tells: |gross / (exit - entry)| (its result before costs,
// or its net where the file gives no gross). A forex lot, a futures point
// and a share each come out at their own worth without a table of them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"

namespace orvel {

enum class TSizingMode { AsTraded, Units, FixedRisk, Percent, Kelly };
enum class TRiskUnitSource { LargestLoss, Amount, Stops };

struct TSizing {
  TSizingMode Mode = TSizingMode::AsTraded;
  // N units, X money, P percent or the Kelly multiple K, by Mode.
  double Amount = 0;
  TRiskUnitSource Unit = TRiskUnitSource::LargestLoss;
  double UnitAmount = 0;  // R, with TRiskUnitSource::Amount

  static constexpr double kDefaultKellyMultiple = 0.5;

  bool IsDefault() const { return Mode == TSizingMode::AsTraded; }
  // Fixed risk, percent risk and Kelly measure trades in R.
  bool UsesRiskUnit() const {
    return Mode == TSizingMode::FixedRisk || Mode == TSizingMode::Percent ||
           Mode == TSizingMode::Kelly;
  }
  // Percent risk and Kelly: the amounts grow and shrink with the balance.
  bool Compounds() const { return Mode == TSizingMode::Percent || Mode == TSizingMode::Kelly; }
};

// The fraction curve's range and marks (engine/sizing/FractionCurve.h).
struct TFractionCurveSettings {
  double MaxPercent = 10;     // above 0.1, at most 100
  std::int32_t Points = 50;   // 2 to 1,000
  double Confidence = 95;     // the level of the drawdown read at each point
  double DrawdownLimit = 20;  // % of the peak

  bool operator==(const TFractionCurveSettings&) const = default;
};

// What a run does with each trade under a sizing.
struct TSizingPlan {
  // Trade i of the list (after the cost) times Scale[i] is what it makes
  // (fixed units and fixed risk), or the part of the balance it makes
  // (Compounds). Empty: as traded.
  std::vector<double> Scale;
  bool Compounds = false;
  std::optional<double> RiskUnit;       // the R used, where the sizing uses one for all
  bool RiskUnitFromStops = false;       // each trade's R from its stop instead
  std::optional<double> KellyFraction;  // f* of the list, with Kelly
  std::optional<double> PercentRisk;    // P, with percent risk and Kelly

  bool AsTraded() const { return Scale.empty(); }
};

// The plan of `sizing` for the trades `net` (after the cost) and their
// records (empty, or one per trade), or why there is none, in words that
// follow the setting's name ("needs every trade's size; ...").
struct TSizingPlanned {
  TSizingPlan Plan;
  std::string Problem;
};
TSizingPlanned PlanSizing(const TSizing& sizing, std::span<const double> net,
                          const TTradeRecords& records);

// The trades every path takes: net[i] * Scale[i], and with Compounds no
// return below -1 (a trade takes at most the whole balance).
TDoubleDynArray SizedTrades(std::span<const double> net, const TSizingPlan& plan);

// Trade i's R from its stop: |entry - stop| * |gross / (exit - entry)|;
// none without entry, stop and close price, with the close at the entry,
// the stop at the entry, or a result of 0 (which prices no unit of price).
std::optional<double> StopRiskUnit(const TTradeRecord& trade);

// The Kelly fraction f* of R-multiples: W - L / (average win / average
// loss), W and L the shares of trades above and below 0 (L = 1 - W but for
// trades of 0, which neither win nor lose); none without a win or without a
// loss.
std::optional<double> KellyFraction(std::span<const double> multiples);

}  // namespace orvel
