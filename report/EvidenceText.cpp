#include "report/EvidenceText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "report/Descriptions.h"
#include "report/Statistics.h"
#include "text/Formats.h"

namespace orvel {

std::string_view EvidenceFigureKey(TEvidenceFigure figure) { return DescriptionOf(figure).Key; }

std::string EvidenceFigureLabel(TEvidenceFigure figure) {
  return UnitLabel(DescriptionOf(figure).Label, TUnit::Trades, false);
}

namespace {

// Words counted in the evidence's steps: "{unit}" its trades, or a
// portfolio's trading days; "{step}" one of them.
std::string InSteps(std::string_view text, const TEvidence& evidence) {
  return UnitLabel(text, TUnit::Trades, evidence.OfDays);
}

}  // namespace

std::string EvidenceFigureLabel(TEvidenceFigure figure, const TEvidence& evidence) {
  return InSteps(DescriptionOf(figure).Label, evidence);
}

std::string EvidenceLevelKey(double level) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, level);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string EvidenceValueText(const TEvidenceValue& value, TEvidenceFigure figure, bool bound,
                              const TRegionalSettings& regional) {
  if (value.IsInfinite()) return bound ? "unbounded" : "infinite (no losses)";
  if (value.IsUndefined()) return "none";
  return FormatFigure(value.Value, DescriptionOf(figure).Format, TTextStyle::Table, regional);
}

std::vector<std::string> EvidenceColumnTitles(const TEvidence& evidence,
                                              const TRegionalSettings& regional) {
  std::vector<std::string> titles = {"Figure", "Estimate"};
  for (const TEvidenceInterval& interval : evidence.Figures.front().Intervals) {
    const std::string level = FormatSettingNumber(interval.Level, regional);
    titles.push_back("Lower " + level + " %");
    titles.push_back("Upper " + level + " %");
  }
  return titles;
}

std::vector<std::vector<std::string>> EvidenceRows(const TEvidence& evidence,
                                                   const TRegionalSettings& regional) {
  std::vector<std::vector<std::string>> rows;
  for (const TFigureEvidence& f : evidence.Figures) {
    std::vector<std::string> row = {EvidenceFigureLabel(f.Figure, evidence),
                                    EvidenceValueText(f.Estimate, f.Figure, false, regional)};
    for (const TEvidenceInterval& interval : f.Intervals) {
      row.push_back(EvidenceValueText(interval.Lower, f.Figure, true, regional));
      row.push_back(EvidenceValueText(interval.Upper, f.Figure, true, regional));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

std::string Count(std::int64_t n, const TRegionalSettings& regional) {
  return FormatDecimals(static_cast<double>(n), 0, regional);
}

// "p = 0.0040: if the strategy had no edge, ..." for one method's p.
std::string PValueMeaning(double p, std::int32_t resamples, const TRegionalSettings& regional) {
  const std::string shown = "p = " + FormatDecimals(p, 4, regional) + ". ";
  // p = 1 / (B + 1): no resample was as good as the list.
  if (resamples > 0 && std::abs(p * (resamples + 1.0) - 1) < 1e-9)
    return shown + "If the strategy had no edge, a result at least this good came up in none of " +
           Count(resamples, regional) + " cases (under " +
           FormatPercent(100.0 / resamples, regional) + ").";
  return shown + "If the strategy had no edge, a result at least this good would come up in " +
         FormatPercent(p * 100, regional) + " of cases.";
}

}  // namespace

std::string EvidenceMethodLine(const TEvidence& evidence, const TRegionalSettings& regional) {
  const TUnit steps = InSteps(TUnit::Trades, evidence.OfDays);
  return "Bootstrap percentile intervals, two-sided, from " + Count(evidence.Resamples, regional) +
         " resamples of the " + Count(evidence.Trades, regional) + " " +
         std::string(UnitWord(steps, evidence.Trades != 1)) + ".";
}

std::vector<std::string> PValueLines(const TEvidence& evidence, const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  lines.push_back(
      InSteps("No edge, by the bootstrap (the {unit} moved to an average of 0 and resampled): ",
              evidence) +
      (evidence.PValueBootstrap
           ? PValueMeaning(*evidence.PValueBootstrap, evidence.Resamples, regional)
           : InSteps("no p-value: every {step} is the same, so its resamples cannot vary.",
                     evidence)));
  lines.push_back(
      InSteps("No edge, by sign flips (each {step}'s sign flipped at random): ", evidence) +
      PValueMeaning(evidence.PValueSignFlip, evidence.Resamples, regional));
  return lines;
}

std::string CompareVerdict(const TComparison& c, const TRegionalSettings& regional) {
  return "After " + Count(c.Trades, regional) + (c.Trades == 1 ? " live trade" : " live trades") +
         ": worse than " + FormatPercent(c.EndBalanceAbovePercent, regional) +
         " of the simulations by end balance; a deeper drawdown than " +
         FormatPercent(c.MaxDDShallowerPercent, regional) + " of them; longer under water than " +
         FormatPercent(c.ShorterPercent, regional) + " of them.";
}

std::string CompareWarning(const TComparison& c) {
  // The share of simulations that did at least as badly, by each measure.
  const double end = 100 - c.EndBalanceAbovePercent;
  const double fall = 100 - c.MaxDDShallowerPercent;
  const double worst = std::min(end, fall);
  if (c.Paths == 0 || worst >= 5) return {};
  const std::string what = end <= fall ? "so low an end balance" : "so deep a drawdown";
  return worst < 1 ? "Outside what the backtest predicts in 99 % of cases: fewer than 1 % of the "
                     "simulations had " +
                         what + "."
                   : "Outside what the backtest predicts in 95 % of cases: fewer than 5 % of the "
                     "simulations had " +
                         what + ".";
}

}  // namespace orvel
