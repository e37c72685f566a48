#include "engine/risk/RiskSettingsText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "text/ControlCharacters.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(ShowOutsideText(text)).push_back('"');
  return quoted;
}

// Reads the settings' texts one field at a time, keeping one reason a field.
class TReader {
 public:
  explicit TReader(const TRegionalSettings& regional) : regional_(regional) {}

  // `value` from a number text; an empty text leaves it as it is.
  void Number(TRiskField field, std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!text.empty() && !TryParseNumber(text, regional_, value)) NotANumber(field, text);
  }

  void Number(TRiskField field, std::string_view text, std::optional<double>& value) {
    double read = 0;
    text = TrimBlanks(text);
    if (text.empty()) return;
    if (TryParseNumber(text, regional_, read))
      value = read;
    else
      NotANumber(field, text);
  }

  // `value` from a whole number text; an empty text leaves it as it is.
  void WholeNumber(TRiskField field, std::string_view text, std::int32_t& value) {
    text = TrimBlanks(text);
    if (text.empty()) return;
    std::int32_t read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size())
      Wrong(field, "must be a whole number; got " + Quoted(text) + ".");
    else
      value = read;
  }

  void BlockSize(std::string_view text, TRiskSettings& settings) {
    text = TrimBlanks(text);
    if (text == "auto") {
      settings.AutoBlockSize = true;
      return;
    }
    if (text.empty()) return;
    std::int32_t block = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), block);
    if (error != std::errc() || end != text.data() + text.size())
      Wrong(TRiskField::BlockSize, "must be a whole number; got " + Quoted(text) + ".");
    else
      settings.BlockSize = block;
  }

  void Horizon(std::string_view text, TRiskSettings& settings) {
    text = TrimBlanks(text);
    if (text.empty()) return;
    // "6m" six months, "2y" two years; a bare number is trades.
    const char unit = text.size() > 1 ? static_cast<char>(text.back() | 0x20) : '\0';
    const bool calendar = unit == 'm' || unit == 'y';
    const std::string_view digits = calendar ? text.substr(0, text.size() - 1) : text;
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size() || count < 1 ||
        (calendar && count > 100'000))
      Wrong(TRiskField::Horizon,
            "must be a whole number of trades, or of months or years such as 6m or 2y, of at "
            "least 1; got " +
                Quoted(text) + ".");
    else if (calendar)
      settings.HorizonMonths = static_cast<double>(unit == 'y' ? count * 12 : count);
    else
      settings.Horizon = count;
  }

  void Sizing(std::string_view text, TSizing& sizing) {
    text = TrimBlanks(text);
    if (text.empty() || text == "as-traded") return;
    const std::size_t colon = text.find(':');
    const std::string_view mode = text.substr(0, colon);
    const std::string_view amount =
        colon == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(colon + 1));
    struct TMode {
      std::string_view Name;
      TSizingMode Mode;
    };
    constexpr TMode kModes[] = {{"units", TSizingMode::Units},
                                {"risk", TSizingMode::FixedRisk},
                                {"percent", TSizingMode::Percent},
                                {"kelly", TSizingMode::Kelly}};
    const auto* chosen = std::find_if(std::begin(kModes), std::end(kModes),
                                      [&](const TMode& m) { return m.Name == TrimBlanks(mode); });
    const bool amountOptional = chosen != std::end(kModes) && chosen->Mode == TSizingMode::Kelly;
    double value = amountOptional && amount.empty() ? TSizing::kDefaultKellyMultiple : 0;
    if (chosen == std::end(kModes) || (amount.empty() && !amountOptional) ||
        (!amount.empty() && !TryParseNumber(amount, regional_, value))) {
      Wrong(TRiskField::Sizing,
            "must be as-traded, units:N, risk:X, percent:P, kelly or kelly:K (numbers with the "
            "decimal separator \"" +
                regional_.DecimalSeparator + "\"); got " + Quoted(text) + ".");
      return;
    }
    sizing.Mode = chosen->Mode;
    sizing.Amount = value;
  }

  void RiskUnit(std::string_view text, TSizing& sizing) {
    text = TrimBlanks(text);
    if (text.empty() || text == "largest-loss") return;
    if (text == "stops") {
      sizing.Unit = TRiskUnitSource::Stops;
      return;
    }
    double amount = 0;
    if (!TryParseNumber(text, regional_, amount)) {
      Wrong(TRiskField::RiskUnit,
            "must be an amount of money, largest-loss or stops (decimal separator \"" +
                regional_.DecimalSeparator + "\"); got " + Quoted(text) + ".");
      return;
    }
    sizing.Unit = TRiskUnitSource::Amount;
    sizing.UnitAmount = amount;
  }

  void FractionCurve(std::string_view text, std::string_view limit,
                     std::optional<TFractionCurveSettings>& curve) {
    curve.emplace();
    text = TrimBlanks(text);
    if (!text.empty()) {
      const std::size_t colon = text.find(':');
      double points = curve->Points;
      const bool read =
          TryParseNumber(TrimBlanks(text.substr(0, colon)), regional_, curve->MaxPercent) &&
          (colon == std::string_view::npos ||
           TryParseNumber(TrimBlanks(text.substr(colon + 1)), regional_, points));
      if (!read || points != std::floor(points) || !(points >= 2 && points <= 1000))
        Wrong(TRiskField::FractionCurve,
              "must be MAX or MAX:POINTS, a largest percent risk and a whole number of points "
              "(decimal separator \"" +
                  regional_.DecimalSeparator + "\"); got " + Quoted(text) + ".");
      else
        curve->Points = static_cast<std::int32_t>(points);
    }
    Number(TRiskField::DDLimit, limit, curve->DrawdownLimit);
  }

  // A drawdown limit without the curve sets nothing, yet a wrong one is
  // told now rather than when a curve is added.
  void UnusedDrawdownLimit(std::string_view limit) {
    double value = TFractionCurveSettings{}.DrawdownLimit;
    const std::size_t before = problems_.size();
    Number(TRiskField::DDLimit, limit, value);
    if (problems_.size() > before) return;
    if (std::optional<std::string> problem = DrawdownLimitProblem(value))
      Wrong(TRiskField::DDLimit, std::move(*problem));
  }

  // The levels of `text` in their order; the first piece that is no number
  // is the field's reason.
  void Levels(std::string_view text, std::vector<double>& levels,
              TRiskField field = TRiskField::Confidence) {
    levels.clear();
    for (const std::string_view piece : NumberListPieces(text, regional_)) {
      double level = 0;
      if (!TryParseNumber(piece, regional_, level)) {
        NotANumber(field, piece);
        return;
      }
      levels.push_back(level);
    }
  }

  std::vector<TRiskProblem> Problems() && { return std::move(problems_); }

 private:
  void NotANumber(TRiskField field, std::string_view text) {
    Wrong(field, "must be a number (decimal separator \"" + regional_.DecimalSeparator +
                     "\", no thousands separator); got " + Quoted(text) + ".");
  }

  void Wrong(TRiskField field, std::string reason) {
    problems_.push_back({field, std::move(reason)});
  }

  const TRegionalSettings& regional_;
  std::vector<TRiskProblem> problems_;
};

}  // namespace

TRiskSettingsRead ReadRiskSettings(const TRiskSettingsText& text,
                                   const TRegionalSettings& regional) {
  TRiskSettingsRead read;
  TRiskSettings& s = read.Settings;
  TReader reader(regional);
  // In the order of TRiskField, so the reasons come in it.
  reader.Number(TRiskField::RuinBalance, text.RuinBalance, s.RuinBalance);
  reader.Number(TRiskField::RuinDrawdown, text.RuinDrawdown, s.RuinDrawdownPct);
  s.StopAtRuin = text.StopAtRuin;
  reader.BlockSize(text.BlockSize, s);
  s.Compounding = text.Compounding;
  reader.Number(TRiskField::Skip, text.Skip, s.SkipPct);
  reader.Number(TRiskField::Cost, text.Cost, s.Cost);
  reader.Number(TRiskField::Goal, text.Goal, s.Goal);
  if (text.ConfidenceLevels) reader.Levels(*text.ConfidenceLevels, s.ConfidenceLevels);
  reader.Horizon(text.Horizon, s);
  reader.Sizing(text.Sizing, s.Sizing);
  reader.RiskUnit(text.RiskUnit, s.Sizing);
  if (text.RequiredCapital) {
    if (TrimBlanks(*text.RequiredCapital).empty())
      s.RequiredCapital = TRiskSettings::DefaultRequiredCapital();
    else
      reader.Levels(*text.RequiredCapital, s.RequiredCapital, TRiskField::RequiredCapital);
  }
  if (text.FractionCurve)
    reader.FractionCurve(*text.FractionCurve, text.DDLimit, s.FractionCurve);
  else
    reader.UnusedDrawdownLimit(text.DDLimit);
  reader.WholeNumber(TRiskField::Resamples, text.Resamples, s.Resamples);
  read.Problems = std::move(reader).Problems();
  return read;
}

TRiskSettingsRead ReadAndCheckRiskSettings(const TRiskSettingsText& text,
                                           const TRegionalSettings& regional,
                                           std::optional<std::size_t> tradeCount,
                                           std::optional<double> initialBalance) {
  TRiskSettingsRead read = ReadRiskSettings(text, regional);
  std::vector<TRiskProblem> problems;
  std::size_t next = 0;  // the next reading problem, in field order
  for (TRiskProblem& problem : CheckRiskFields(read.Settings, tradeCount, initialBalance)) {
    while (next < read.Problems.size() && read.Problems[next].Field < problem.Field)
      problems.push_back(std::move(read.Problems[next++]));
    if (next < read.Problems.size() && read.Problems[next].Field == problem.Field) continue;
    problems.push_back(std::move(problem));
  }
  while (next < read.Problems.size()) problems.push_back(std::move(read.Problems[next++]));
  read.Problems = std::move(problems);
  return read;
}

}  // namespace orvel
