#pragma once
// The risk settings as a user types them, one text a field, read into
// TRiskSettings under the regional separators. The settings dialog's fields
// and the command line's flags both come here, so a text reads the same in
// both programs; each names the fields its own way (a label, a flag) in
// front of the reasons.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/risk/RiskSettings.h"
#include "text/Regional.h"

namespace orvel {

// One text a field. Blanks around a text are ignored, and an empty text
// leaves its setting at its default (0, or off).
struct TRiskSettingsText {
  std::string RuinBalance{};   // a balance
  std::string RuinDrawdown{};  // a percentage of the peak
  bool StopAtRuin = false;
  std::string BlockSize{};  // a whole number, or "auto" for AutoBlockSize
  bool Compounding = false;
  std::string Skip{};  // a percentage
  std::string Cost{};
  std::string Goal{};  // a balance
  // The levels, each a percentage, separated by ";", or also by "," where
  // the comma is not the decimal separator; empty pieces are skipped. None:
  // the default levels. A text without any level is wrong, not the default.
  std::optional<std::string> ConfidenceLevels{};
  // A whole number of trades, or of months ("6m") or years ("2y").
  std::string Horizon{};
  // "as-traded", "units:N", "risk:X", "percent:P", "kelly" or "kelly:K".
  std::string Sizing{};
  // R: an amount of money, "largest-loss" (the default) or "stops" (each
  // trade's own, from its prices).
  std::string RiskUnit{};
  // Ruin probabilities in % for the required capital, separated as the
  // confidence levels; an empty text asks for the default ones, none for
  // no required capital.
  std::optional<std::string> RequiredCapital{};
  // The fraction curve, "MAX" or "MAX:POINTS" (empty: the defaults); none
  // for no curve. DDLimit: its drawdown limit in % (empty: the default);
  // used only with the curve, held to its range without it too.
  std::optional<std::string> FractionCurve{};
  std::string DDLimit{};
  // The evidence's bootstrap resamples, a whole number (empty: 10,000).
  std::string Resamples{};
};

// The settings, or why fields are wrong: one reason a field, in the order
// of TRiskField, each in words that follow the field's name ("must be a
// number (decimal separator ...); got \"x\"."). Settings holds the values
// that read only while Problems is empty.
struct TRiskSettingsRead {
  TRiskSettings Settings;
  std::vector<TRiskProblem> Problems;
};

// Reads every text; a problem is a text that is no number (no whole number,
// for the block size). Ranges are left to CheckRiskFields, but for a
// drawdown limit given without the curve, which no setting holds for it.
TRiskSettingsRead ReadRiskSettings(const TRiskSettingsText& text,
                                   const TRegionalSettings& regional);

// ReadRiskSettings, then CheckRiskFields on the values that read, by the
// length of the list and the initial balance when they are known: a field
// whose text did not read keeps that reason.
TRiskSettingsRead ReadAndCheckRiskSettings(const TRiskSettingsText& text,
                                           const TRegionalSettings& regional,
                                           std::optional<std::size_t> tradeCount,
                                           std::optional<double> initialBalance = std::nullopt);

}  // namespace orvel
