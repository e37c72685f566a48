#include "engine/risk/RiskSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/MessageNumber.h"

namespace orvel {
namespace {

// A path's index and its points are counted in 32 bits in places (the
// shuffle's draws); a horizon stays well inside.
constexpr std::int64_t kMaxHorizon = 100'000'000;

// Fewer resamples than 100 cannot place a 99 % bound; a million takes a few
// seconds on a thousand trades.
constexpr std::int32_t kMinResamples = 100;
constexpr std::int32_t kMaxResamples = 1'000'000;

}  // namespace

bool TRiskSettings::IsDefault() const {
  return RuinBalance == 0 && !RuinDrawdownPct && !StopAtRuin && BlockSize == 1 && !AutoBlockSize &&
         !Compounding && SkipPct == 0 && Cost == 0 && !Goal && Horizon == 0 && !HorizonMonths &&
         Sizing.IsDefault() && RequiredCapital.empty() && !FractionCurve &&
         Resamples == kEvidenceResamples;
}

TPathRules TRiskSettings::PathRules() const {
  TPathRules rules;
  rules.RuinBalance = RuinBalance;
  rules.RuinDrawdownPct = RuinDrawdownPct;
  rules.Goal = Goal;
  return rules;
}

std::vector<TRiskProblem> CheckRiskFields(const TRiskSettings& s,
                                          std::optional<std::size_t> tradeCount,
                                          std::optional<double> initialBalance) {
  std::vector<TRiskProblem> problems;
  auto wrong = [&problems](TRiskField field, std::string reason) {
    problems.push_back({field, std::move(reason)});
  };
  if (!std::isfinite(s.RuinBalance))
    wrong(TRiskField::RuinBalance,
          "must be a finite number; got " + MessageNumber(s.RuinBalance) + ".");
  else if (initialBalance && s.RuinBalance != 0 && s.RuinBalance > *initialBalance)
    wrong(TRiskField::RuinBalance,
          "must be at most the initial balance (" + MessageNumber(*initialBalance) +
              "): every path would start below it, ruined before its first trade; got " +
              MessageNumber(s.RuinBalance) + ".");
  if (s.RuinDrawdownPct && !(*s.RuinDrawdownPct > 0 && *s.RuinDrawdownPct <= 100))
    wrong(TRiskField::RuinDrawdown, "must be a percentage above 0 and at most 100; got " +
                                        MessageNumber(*s.RuinDrawdownPct) + ".");
  if (!s.AutoBlockSize) {
    if (!tradeCount && s.BlockSize < 1)
      wrong(TRiskField::BlockSize,
            "must be a whole number of at least 1; got " + std::to_string(s.BlockSize) + ".");
    if (tradeCount && (s.BlockSize < 1 || static_cast<std::size_t>(s.BlockSize) >
                                              std::max<std::size_t>(*tradeCount, 1)))
      wrong(TRiskField::BlockSize, "must be a whole number from 1 to the number of trades (" +
                                       std::to_string(*tradeCount) + "); got " +
                                       std::to_string(s.BlockSize) + ".");
  }
  if (!(s.SkipPct >= 0 && s.SkipPct < 100))
    wrong(TRiskField::Skip, "must be a percentage from 0 up to (not including) 100; got " +
                                MessageNumber(s.SkipPct) + ".");
  if (!std::isfinite(s.Cost))
    wrong(TRiskField::Cost, "must be a finite number; got " + MessageNumber(s.Cost) + ".");
  if (s.Goal && !std::isfinite(*s.Goal))
    wrong(TRiskField::Goal, "must be a finite balance; got " + MessageNumber(*s.Goal) + ".");
  else if (s.Goal && initialBalance && *s.Goal <= *initialBalance)
    wrong(TRiskField::Goal, "must be above the initial balance (" + MessageNumber(*initialBalance) +
                                "): every path would start at or above it, at its goal before "
                                "its first trade; got " +
                                MessageNumber(*s.Goal) + ".");
  if (s.ConfidenceLevels.empty()) {
    wrong(TRiskField::Confidence, "needs at least one level.");
  } else {
    for (const double level : s.ConfidenceLevels) {
      if (!(level > 0 && level < 100)) {
        wrong(TRiskField::Confidence,
              "levels must each lie strictly between 0 and 100; got " + MessageNumber(level) + ".");
        break;
      }
    }
  }
  if (s.Horizon < 0 || s.Horizon > kMaxHorizon)
    wrong(TRiskField::Horizon, "must be a whole number of trades from 1 to " +
                                   std::to_string(kMaxHorizon) + "; got " +
                                   std::to_string(s.Horizon) + ".");
  const TSizing& z = s.Sizing;
  const auto amountWrong = [&](const char* what) {
    wrong(TRiskField::Sizing, std::string(what) + "; got " + MessageNumber(z.Amount) + ".");
  };
  switch (z.Mode) {
    case TSizingMode::AsTraded:
      break;
    case TSizingMode::Units:
      if (!(z.Amount > 0 && std::isfinite(z.Amount)))
        amountWrong("in units needs a number of units above 0");
      break;
    case TSizingMode::FixedRisk:
      if (!(z.Amount > 0 && std::isfinite(z.Amount)))
        amountWrong("by fixed risk needs an amount above 0");
      break;
    case TSizingMode::Percent:
      if (!(z.Amount > 0 && z.Amount <= 100))
        amountWrong("by percent risk needs a percentage above 0 and at most 100");
      break;
    case TSizingMode::Kelly:
      if (!(z.Amount > 0 && z.Amount <= 1))
        amountWrong("by Kelly needs a multiple of the Kelly fraction above 0 and at most 1");
      break;
  }
  if (!z.IsDefault() && s.Compounding)
    wrong(TRiskField::Sizing,
          "cannot go with compounding: a sizing sizes each trade itself (percent risk "
          "compounds); choose one of the two.");
  // Checked whether a sizing or only the fraction curve takes it, or
  // neither: R divides every trade.
  if (z.Unit == TRiskUnitSource::Amount && !(z.UnitAmount > 0 && std::isfinite(z.UnitAmount)))
    wrong(TRiskField::RiskUnit,
          "must be an amount of money above 0; got " + MessageNumber(z.UnitAmount) + ".");
  for (const double p : s.RequiredCapital) {
    if (!(p >= 0 && p < 100)) {
      wrong(TRiskField::RequiredCapital,
            "ruin probabilities must each lie from 0 up to (not including) 100; got " +
                MessageNumber(p) + ".");
      break;
    }
  }
  if (!s.RequiredCapital.empty()) {
    if (s.Compounding)
      wrong(TRiskField::RequiredCapital,
            "needs amounts that do not grow with the balance, and with compounding every amount "
            "does (the start scales out); size by percent risk to find the largest percent "
            "instead.");
  }
  if (const std::optional<TFractionCurveSettings>& curve = s.FractionCurve) {
    if (!(curve->MaxPercent > 0.1 && curve->MaxPercent <= 100) ||
        !(curve->Points >= 2 && curve->Points <= 1000))
      wrong(TRiskField::FractionCurve,
            "must be MAX or MAX:POINTS, a largest percent risk above 0.1 and at most 100 and a "
            "whole number of points from 2 to 1000; got " +
                MessageNumber(curve->MaxPercent) + ":" + std::to_string(curve->Points) + ".");
    else if (s.Compounding)
      wrong(TRiskField::FractionCurve,
            "sizes every trade by percent risk, which compounds by itself; leave compounding "
            "off.");
    if (std::optional<std::string> problem = DrawdownLimitProblem(curve->DrawdownLimit))
      wrong(TRiskField::DDLimit, std::move(*problem));
  }
  if (!(s.Resamples >= kMinResamples && s.Resamples <= kMaxResamples))
    wrong(TRiskField::Resamples,
          "must be a whole number from 100 to 1,000,000; got " + std::to_string(s.Resamples) + ".");
  return problems;
}

std::optional<std::string> DrawdownLimitProblem(double limit) {
  if (limit > 0 && limit <= 100) return std::nullopt;
  return "must be a percentage above 0 and at most 100; got " + MessageNumber(limit) + ".";
}

std::int32_t AutoBlockSize(std::size_t tradeCount) {
  if (tradeCount == 0) return 1;
  auto block = static_cast<std::int32_t>(std::ceil(std::cbrt(static_cast<double>(tradeCount))));
  // cbrt of a perfect cube can land a hair above the whole number.
  const auto below = static_cast<std::size_t>(block - 1);
  if (block > 1 && below * below * below >= tradeCount) --block;
  return std::max(block, 1);
}

std::int32_t EffectiveBlockSize(const TRiskSettings& settings, std::size_t tradeCount) {
  return settings.AutoBlockSize ? AutoBlockSize(tradeCount) : settings.BlockSize;
}

std::optional<std::string> ResolveHorizon(TRiskSettings& settings,
                                          std::optional<double> tradesPerYear) {
  if (!settings.HorizonMonths) return std::nullopt;
  if (!tradesPerYear || !(*tradesPerYear > 0))
    return "in months needs the trades' dates, and this file gives none; give it in trades.";
  const double trades = std::round(*settings.HorizonMonths / 12 * *tradesPerYear);
  if (!(trades <= static_cast<double>(kMaxHorizon)))
    return "comes to more than " + std::to_string(kMaxHorizon) + " trades at " +
           MessageNumber(*tradesPerYear) + " trades a year.";
  settings.Horizon = std::max<std::int64_t>(1, static_cast<std::int64_t>(trades));
  return std::nullopt;
}

std::size_t PathSteps(const TRiskSettings& settings, std::size_t tradeCount) {
  return settings.Horizon > 0 ? static_cast<std::size_t>(settings.Horizon) : tradeCount;
}

}  // namespace orvel
