#include "report/EvidenceText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "report/Statistics.h"
#include "text/Formats.h"

namespace orvel {

std::string_view EvidenceFigureKey(TEvidenceFigure figure) {
  switch (figure) {
    case TEvidenceFigure::Expectancy:
      return "Expectancy";
    case TEvidenceFigure::WinRate:
      return "WinRate";
    case TEvidenceFigure::ProfitFactor:
      return "ProfitFactor";
    case TEvidenceFigure::PayoffRatio:
      return "PayoffRatio";
    case TEvidenceFigure::Sharpe:
      return "Sharpe";
    case TEvidenceFigure::SQN:
      return "SQN";
  }
  return {};
}

std::string_view EvidenceFigureLabel(TEvidenceFigure figure) {
  switch (figure) {
    case TEvidenceFigure::Expectancy:
      return "Average Trade";
    case TEvidenceFigure::WinRate:
      return "Win Rate";
    case TEvidenceFigure::ProfitFactor:
      return "Profit Factor";
    case TEvidenceFigure::PayoffRatio:
      return "Payoff Ratio";
    case TEvidenceFigure::Sharpe:
      return "Sharpe Ratio (per trade)";
    case TEvidenceFigure::SQN:
      return "SQN";
  }
  return {};
}

namespace {

// The text with its trades made days, for evidence on a portfolio's days.
std::string InUnit(std::string text, const TEvidence& evidence) {
  if (!evidence.OfDays) return text;
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"trade", "day"},
                                 {"Trade", "Day"}})
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string EvidenceFigureLabel(TEvidenceFigure figure, const TEvidence& evidence) {
  return InUnit(std::string(EvidenceFigureLabel(figure)), evidence);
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
  switch (figure) {
    case TEvidenceFigure::Expectancy:
      return FormatAmount(value.Value, regional);
    case TEvidenceFigure::WinRate:
      return FormatPercent(value.Value, regional);
    case TEvidenceFigure::Sharpe:
      return FormatDecimals(value.Value, 3, regional);
    case TEvidenceFigure::ProfitFactor:
    case TEvidenceFigure::PayoffRatio:
    case TEvidenceFigure::SQN:
      break;
  }
  return FormatAmount(value.Value, regional);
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
  return InUnit("Bootstrap percentile intervals, two-sided, from " +
                    Count(evidence.Resamples, regional) + " resamples of the " +
                    Count(evidence.Trades, regional) +
                    (evidence.Trades == 1 ? " trade." : " trades."),
                evidence);
}

std::vector<std::string> PValueLines(const TEvidence& evidence, const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  lines.push_back(InUnit(
      "No edge, by the bootstrap (the trades moved to an average of 0 and resampled): " +
          (evidence.PValueBootstrap
               ? PValueMeaning(*evidence.PValueBootstrap, evidence.Resamples, regional)
               : std::string("no p-value: every trade is the same, so its resamples cannot vary.")),
      evidence));
  lines.push_back(InUnit("No edge, by sign flips (each trade's sign flipped at random): " +
                             PValueMeaning(evidence.PValueSignFlip, evidence.Resamples, regional),
                         evidence));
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
