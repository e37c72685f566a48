#include "report/RiskReport.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "report/Descriptions.h"
#include "report/EvidenceText.h"
#include "report/ReportDocument.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// Between the items of the settings' one-line summary.
constexpr std::string_view kItemSeparator = " \u00B7 ";
// The minus sign of "Ruin at −30 %": a fall, written as typographers do.
constexpr std::string_view kMinus = "\u2212";

// A percentage setting as typed, written as the confidence levels are.
std::string SettingPercent(double value, const TRegionalSettings& regional, TTextStyle style) {
  return FormatFigure(value, TValueFormat::Level, style, regional);
}

std::string BlockSizeText(const TRiskSettings& settings, std::size_t tradeCount) {
  if (!settings.AutoBlockSize) return std::to_string(settings.BlockSize);
  if (tradeCount == 0) return "automatic";
  return std::to_string(AutoBlockSize(tradeCount)) + " (automatic)";
}

// "6 months (130 trades)", "2 years", "250 trades".
std::string HorizonText(const TRiskSettings& settings) {
  const std::string trades =
      std::to_string(settings.Horizon) + (settings.Horizon == 1 ? " trade" : " trades");
  if (!settings.HorizonMonths) return trades;
  const auto months = static_cast<std::int64_t>(*settings.HorizonMonths);
  const std::string calendar =
      months % 12 == 0 ? std::to_string(months / 12) + (months == 12 ? " year" : " years")
                       : std::to_string(months) + (months == 1 ? " month" : " months");
  return settings.Horizon > 0 ? calendar + " (" + trades + ")" : calendar;
}

// "2 units a trade", "risk 100.00 a trade (R: largest loss)", "risk 1 % of
// the balance a trade (R: 250.00)", "0.5 × Kelly (R: each trade's stop)".
std::string SizingText(const TSizing& sizing, const TRegionalSettings& regional) {
  const std::string r = sizing.Unit == TRiskUnitSource::Amount
                            ? " (R: " + FormatAmount(sizing.UnitAmount, regional) + ")"
                        : sizing.Unit == TRiskUnitSource::Stops
                            ? std::string(" (R: each trade's stop)")
                            : std::string(" (R: largest loss)");
  switch (sizing.Mode) {
    case TSizingMode::AsTraded:
      break;
    case TSizingMode::Units:
      return FormatSettingNumber(sizing.Amount, regional) +
             (sizing.Amount == 1 ? " unit a trade" : " units a trade");
    case TSizingMode::FixedRisk:
      return "risk " + FormatAmount(sizing.Amount, regional) + " a trade" + r;
    case TSizingMode::Percent:
      return "risk " + FormatSettingNumber(sizing.Amount, regional) + " % of the balance a trade" +
             r;
    case TSizingMode::Kelly:
      return FormatSettingNumber(sizing.Amount, regional) + " \u00D7 Kelly" + r;
  }
  return "as traded";
}

// A box of the risk sections: the report's section look, laid out by the
// flex row it stands in instead of the statistics' columns.
std::string SectionStart(std::string_view title, std::string_view layout) {
  return "<div class=\"section\" style=\"" + std::string(layout) + "\"><h3>" + HtmlEscape(title) +
         "</h3><table>";
}

constexpr std::string_view kSideBySide = "width:auto;flex:1 1 320px;margin:0;";

// The sizing section: the required capital, then the fraction curve as a
// table, its two marked rows in bold, and a sentence that names them.
std::vector<std::string> SizingReportLines(const TRiskReport& report,
                                           const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  const auto percent = [&](double v) { return FormatPercent(v, regional); };
  lines.push_back(SectionStart("Position Sizing",
                               "display:block;width:auto;margin:12px 0 0 0;overflow-x:auto;"));
  for (const TRequiredCapital& c : report.RequiredCapital)
    lines.push_back(ReportTableRow(RequiredCapitalLabel(c, TTextStyle::Report, regional),
                                   RequiredCapitalValue(c, TTextStyle::Report, regional)));
  lines.emplace_back("</table>");
  if (const std::optional<TFractionCurve>& curve = report.FractionCurve) {
    // The curve's cells as the window's tables write them ("2.50 %").
    const std::vector<const TColumn<TFractionPoint>*> columns = FractionCurveColumnsShown(*curve);
    lines.emplace_back("<table>");
    std::string titles = "<tr>";
    for (const TColumn<TFractionPoint>* column : columns)
      titles += "<th style=\"width:auto;\">" +
                HtmlEscape(FractionCurveTitle(*column, *curve, regional)) + "</th>";
    lines.push_back(titles + "</tr>");
    for (const TFractionPoint& p : curve->Points) {
      const bool marked =
          p.Percent == curve->OptimalPercent || p.Percent == curve->LargestPercentWithinDD;
      std::string line = marked ? "<tr style=\"font-weight:bold;\">" : "<tr>";
      for (const TColumn<TFractionPoint>* column : columns)
        line +=
            "<td>" + HtmlEscape(FormatColumn(p, *column, TTextStyle::Table, regional)) + "</td>";
      lines.push_back(line + "</tr>");
    }
    lines.emplace_back("</table>");
    std::string sentence = "Percent risk of R, log-spaced, every point on the same draws. ";
    if (curve->OptimalPercent)
      sentence +=
          "The highest median end balance comes at " + percent(*curve->OptimalPercent) + "; ";
    sentence += "the largest percent whose deepest fall stays within " +
                percent(curve->Settings.DrawdownLimit) + " at " +
                FormatSettingNumber(curve->Settings.Confidence, regional) + " % confidence is " +
                (curve->LargestPercentWithinDD ? percent(*curve->LargestPercentWithinDD)
                                               : std::string("none of the curve")) +
                ".";
    lines.push_back("<p style=\"font-size:12px;margin:6px 6px 0 6px;\">" + HtmlEscape(sentence) +
                    "</p>");
  }
  lines.emplace_back("</div>");
  return lines;
}

// The evidence section: how the intervals were found, the table of the
// figures with their bounds, and the p-values in words.
std::vector<std::string> EvidenceReportLines(const TEvidence& evidence,
                                             const TRegionalSettings& regional) {
  std::vector<std::string> lines;
  lines.push_back(SectionStart("Evidence: Could the Profit Be Luck?",
                               "display:block;width:auto;margin:12px 0 0 0;overflow-x:auto;"));
  std::string titles = "<tr>";
  for (const std::string& title : EvidenceColumnTitles(evidence, regional))
    titles += "<th style=\"width:auto;\">" + HtmlEscape(title) + "</th>";
  lines.push_back(titles + "</tr>");
  for (const std::vector<std::string>& row : EvidenceRows(evidence, regional)) {
    std::string line = "<tr>";
    for (const std::string& cell : row) line += "<td>" + HtmlEscape(cell) + "</td>";
    lines.push_back(line + "</tr>");
  }
  lines.emplace_back("</table>");
  std::vector<std::string> sentences = {EvidenceMethodLine(evidence, regional)};
  for (const std::string& line : PValueLines(evidence, regional)) sentences.push_back(line);
  for (const std::string& sentence : sentences)
    lines.push_back("<p style=\"font-size:12px;margin:6px 6px 0 6px;\">" + HtmlEscape(sentence) +
                    "</p>");
  lines.emplace_back("</div>");
  return lines;
}

}  // namespace

std::string FormatConfidenceLevels(const std::vector<double>& levels,
                                   const TRegionalSettings& regional) {
  const std::string separator = regional.DecimalSeparator == "," ? "; " : ", ";
  std::string text;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i > 0) text += separator;
    text += FormatSettingNumber(levels[i], regional);
  }
  return text;
}

std::string MonthlyNetOf(const TRiskSettings& settings, const TRegionalSettings& regional) {
  std::vector<std::string> items;
  if (settings.Cost != 0)
    items.push_back("a cost of " + FormatAmount(settings.Cost, regional) + " a trade");
  if (!settings.Sizing.IsDefault())
    items.push_back("the sizing (" + SizingText(settings.Sizing, regional) + ")");
  if (items.empty()) return {};
  return "Net of " + items.front() + (items.size() > 1 ? " and " + items.back() : "");
}

bool RiskSettingsChanged(const TRiskSettings& settings) {
  return !settings.IsDefault() ||
         settings.ConfidenceLevels != TRiskSettings::DefaultConfidenceLevels();
}

std::string RiskSettingsSummary(const TRiskSettings& settings, std::optional<std::uint64_t> seed,
                                const TRegionalSettings& regional, std::size_t tradeCount,
                                std::string_view tradesChosen) {
  std::vector<std::string> items;
  if (settings.RuinBalance != 0)
    items.push_back("ruin below " + FormatAmount(settings.RuinBalance, regional));
  if (settings.RuinDrawdownPct)
    items.push_back("ruin at " + std::string(kMinus) +
                    SettingPercent(*settings.RuinDrawdownPct, regional, TTextStyle::Table));
  if (settings.StopAtRuin) items.emplace_back("stop at ruin");
  if (settings.AutoBlockSize)
    items.push_back(tradeCount == 0 ? "automatic blocks"
                                    : "blocks of " + BlockSizeText(settings, tradeCount));
  else if (settings.BlockSize != 1)
    items.push_back("blocks of " + std::to_string(settings.BlockSize));
  if (settings.Compounding) items.emplace_back("compounding");
  if (settings.SkipPct != 0)
    items.push_back("skip " + SettingPercent(settings.SkipPct, regional, TTextStyle::Table));
  if (settings.Cost != 0) items.push_back("cost " + FormatAmount(settings.Cost, regional));
  if (settings.Goal) items.push_back("goal " + FormatAmount(*settings.Goal, regional));
  if (settings.ConfidenceLevels != TRiskSettings::DefaultConfidenceLevels())
    items.push_back("confidence " + FormatConfidenceLevels(settings.ConfidenceLevels, regional) +
                    " %");
  if (settings.Horizon > 0 || settings.HorizonMonths)
    items.push_back("horizon " + HorizonText(settings));
  if (!settings.RequiredCapital.empty())
    items.push_back("required capital at " +
                    FormatConfidenceLevels(settings.RequiredCapital, regional) + " % ruin");
  if (!settings.Sizing.IsDefault())
    items.push_back("sizing " + SizingText(settings.Sizing, regional));
  if (settings.Resamples != kEvidenceResamples)
    items.push_back(std::to_string(settings.Resamples) + " resamples");
  if (!tradesChosen.empty()) items.push_back("trades: " + std::string(tradesChosen));
  if (seed) items.push_back("seed " + std::to_string(*seed));

  std::string line;
  for (const std::string& item : items) {
    if (!line.empty()) line += kItemSeparator;
    line += item;
  }
  if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return line;
}

std::string RunSettingsLine(const TRiskSettings& settings, std::uint64_t seed, bool seedFixed,
                            const TRegionalSettings& regional, std::size_t tradeCount,
                            std::string_view tradesChosen) {
  if (!seedFixed && !RiskSettingsChanged(settings) && tradesChosen.empty()) return {};
  return "Run settings: " + RiskSettingsSummary(settings, seed, regional, tradeCount, tradesChosen);
}

const std::vector<std::string>& ConfidenceColumnTitles() {
  static const std::vector<std::string> titles = ConfidenceColumnTitles(TRiskAggregate{});
  return titles;
}

std::vector<std::string> ConfidenceColumnTitles(const TRiskAggregate& risk) {
  std::vector<std::string> titles;
  for (const TStatistic* column : ConfidenceColumnsShown(risk))
    titles.push_back(UnitLabel(column->RiskLabel, column->Unit, risk.StepsAreDays));
  return titles;
}

std::vector<std::vector<std::string>> ConfidenceTableRows(const TRiskAggregate& risk,
                                                          const TRegionalSettings& regional,
                                                          TTextStyle style) {
  const std::vector<const TStatistic*> columns = ConfidenceColumnsShown(risk);
  const auto cellsOf = [&](const TConfidenceRow& row) {
    std::vector<std::string> cells;
    for (const TStatistic* column : columns)
      cells.push_back(FormatStatistic(row, *column, style, regional));
    return cells;
  };
  std::vector<std::vector<std::string>> rows;
  rows.reserve(risk.Confidence.size() + 1);
  for (const TConfidenceRow& row : risk.Confidence) rows.push_back(cellsOf(row));
  if (risk.OriginalRow) {
    rows.push_back(cellsOf(*risk.OriginalRow));
    rows.back().front() = "Original series";
  }
  return rows;
}

std::vector<TRiskFigure> RiskFigures(const TRiskAggregate& risk, const TRiskSettings& settings,
                                     const TRegionalSettings& regional, TTextStyle style) {
  constexpr std::string_view kGoal = "{goal}";
  std::vector<TRiskFigure> figures;
  for (const TStatistic& statistic : RiskStatistics()) {
    // Where the returns would stand, why they do not.
    if (risk.AnnualReturnUnstated && statistic.Field == TStatisticField(&TRiskAggregate::MeanCAGR))
      figures.push_back({"Annual Return (CAGR)", std::string(kAnnualReturnNotStated)});
    const std::optional<TFigureValue> value = FigureOf(risk, statistic);
    if (statistic.RiskLabel.empty() || !value) continue;
    std::string label(statistic.RiskLabel);
    if (const std::size_t at = label.find(kGoal); at != std::string::npos) {
      if (!settings.Goal) continue;
      label.replace(at, kGoal.size(),
                    FormatFigure(*settings.Goal, TValueFormat::Amount, style, regional));
    }
    figures.push_back({UnitLabel(label, statistic.Unit, risk.StepsAreDays),
                       FormatStatistic(risk, statistic, style, regional)});
  }
  return figures;
}

std::string OriginalSeriesSentence(const TRiskAggregate& risk, const TRegionalSettings& regional) {
  const std::string drawdown = "its max drawdown was smaller than " +
                               FormatPercent(risk.OriginalMaxDDBelowOthers, regional) +
                               " of theirs";
  // Shuffles of the history all end where it ends: no rank to give.
  if (risk.AllEndLevelWithOriginal)
    return "every simulation ended level with the history (" +
           std::string(kShuffleSaysNothingOfLuck) + "); " + drawdown;
  return "the history ended better than " + FormatPercent(risk.OriginalEndRank, regional) +
         " of the simulations; " + drawdown;
}

std::vector<std::string> RiskReportLines(const TRiskReport& report,
                                         const TRegionalSettings& regional) {
  constexpr TTextStyle kStyle = TTextStyle::Report;
  const TRiskSettings& s = report.Settings;
  std::vector<std::string> lines;

  lines.emplace_back("<div class=\"risk\" style=\"margin-top:16px;\">");
  lines.emplace_back("<h2 style=\"font-size:18px;margin:8px 0;\">Risk Analysis</h2>");
  lines.emplace_back(
      "<div style=\"display:flex;flex-wrap:wrap;gap:12px;align-items:flex-start;\">");

  lines.push_back(SectionStart("Settings & Seed", kSideBySide));
  lines.push_back(ReportTableRow("Ruin Balance", FormatReportAmount(s.RuinBalance, regional)));
  lines.push_back(ReportTableRow(
      "Ruin Drawdown", s.RuinDrawdownPct ? SettingPercent(*s.RuinDrawdownPct, regional, kStyle)
                                         : std::string("off")));
  lines.push_back(ReportTableRow("Stop at Ruin", s.StopAtRuin ? "yes" : "no"));
  lines.push_back(ReportTableRow("Block Size", BlockSizeText(s, report.TradeCount)));
  lines.push_back(ReportTableRow("Compounding", s.Compounding ? "yes" : "no"));
  lines.push_back(ReportTableRow("Skip", SettingPercent(s.SkipPct, regional, kStyle)));
  lines.push_back(ReportTableRow("Cost per Trade", FormatReportAmount(s.Cost, regional)));
  lines.push_back(ReportTableRow(
      "Goal Balance", s.Goal ? FormatReportAmount(*s.Goal, regional) : std::string("none")));
  lines.push_back(
      ReportTableRow("Confidence Levels", FormatConfidenceLevels(s.ConfidenceLevels, regional)));
  if (s.Horizon > 0 || s.HorizonMonths) lines.push_back(ReportTableRow("Horizon", HorizonText(s)));
  if (!s.Sizing.IsDefault())
    lines.push_back(ReportTableRow(
        "Sizing",
        SizingText(s.Sizing, regional) +
            (report.KellyFraction && report.PercentRisk
                 ? ", f* " + FormatPercent(*report.KellyFraction * 100, regional) + ": risking " +
                       FormatPercent(*report.PercentRisk, regional) + " of the balance per R"
                 : std::string())));
  if (!report.TradesChosen.empty()) lines.push_back(ReportTableRow("Trades", report.TradesChosen));
  lines.push_back(ReportTableRow(
      "Seed", !report.Seed ? std::string("no run yet")
                           : std::to_string(*report.Seed) + (report.SeedFixed ? " (fixed)" : "")));
  lines.emplace_back("</table></div>");

  lines.push_back(SectionStart("Time Under Water & Original Series", kSideBySide));
  for (const TRiskFigure& figure : RiskFigures(report.Risk, s, regional, kStyle))
    lines.push_back(ReportTableRow(figure.Label, figure.Value));
  lines.emplace_back("</table>");
  lines.push_back(
      "<p style=\"font-size:12px;margin:6px 6px 0 6px;\">" +
      HtmlEscape("Original series: " + OriginalSeriesSentence(report.Risk, regional) + ".") +
      "</p></div>");
  lines.emplace_back("</div>");
  if (report.Portfolio) {
    const std::vector<std::string> portfolio = PortfolioReportLines(*report.Portfolio, regional);
    lines.insert(lines.end(), portfolio.begin(), portfolio.end());
  }

  // One column a figure: the statistics' rule that a label takes 58 % of its
  // row would squeeze the other seven.
  lines.push_back(SectionStart("Confidence Table",
                               "display:block;width:auto;margin:12px 0 0 0;overflow-x:auto;"));
  std::string titles = "<tr>";
  for (const std::string& title : ConfidenceColumnTitles(report.Risk))
    titles += "<th style=\"width:auto;\">" + HtmlEscape(title) + "</th>";
  lines.push_back(titles + "</tr>");
  for (const std::vector<std::string>& row : ConfidenceTableRows(report.Risk, regional, kStyle)) {
    std::string line = "<tr>";
    for (const std::string& cell : row) line += "<td>" + HtmlEscape(cell) + "</td>";
    lines.push_back(line + "</tr>");
  }
  lines.emplace_back("</table></div>");

  std::string paths = std::to_string(report.BandPaths) + " paths";
  if (report.BandPaths < report.RunPaths)
    paths = "the first " + std::to_string(report.BandPaths) + " of " +
            std::to_string(report.RunPaths) + " paths";
  lines.emplace_back("<div class=\"chart no-break\" style=\"margin-top:12px;\">");
  lines.push_back("<div style=\"font-size:13px;margin-bottom:4px;\">" +
                  HtmlEscape("Balance Bands (Fan Chart) of " + paths +
                             ": 5\u201395 % and 25\u201375 % shaded, the median, the original "
                             "series" +
                             (report.Comparison ? ", the compared trades" : "") +
                             " and the initial balance") +
                  "</div>");
  lines.push_back(
      "<img alt=\"Fan Chart\" style=\"max-width:1280px;\" src=\"data:image/png;base64," +
      report.FanChartPngBase64 + "\"/>");
  if (const std::optional<TComparison>& c = report.Comparison) {
    lines.push_back("<p style=\"font-size:13px;margin:6px 0 0 0;\">" +
                    HtmlEscape(CompareVerdict(*c, regional)) + "</p>");
    if (const std::string warning = CompareWarning(*c); !warning.empty())
      lines.push_back("<p style=\"font-size:13px;margin:4px 0 0 0;color:#b00000;\"><b>" +
                      HtmlEscape(warning) + "</b></p>");
  }
  lines.emplace_back("</div>");
  if (!report.RequiredCapital.empty() || report.FractionCurve) {
    const std::vector<std::string> sizing = SizingReportLines(report, regional);
    lines.insert(lines.end(), sizing.begin(), sizing.end());
  }
  if (report.Evidence) {
    const std::vector<std::string> evidence = EvidenceReportLines(*report.Evidence, regional);
    lines.insert(lines.end(), evidence.begin(), evidence.end());
  }
  if (report.Monthly) {
    const std::vector<std::string> monthly = MonthlyReportLines(*report.Monthly, regional);
    lines.insert(lines.end(), monthly.begin(), monthly.end());
  }
  lines.emplace_back("</div>");
  return lines;
}

std::vector<std::string> WithRiskSections(std::vector<std::string> reportLines,
                                          const std::vector<std::string>& riskLines) {
  const auto end = reportLines.empty() ? reportLines.end() : reportLines.end() - 1;
  reportLines.insert(end, riskLines.begin(), riskLines.end());
  return reportLines;
}

std::string RiskReportDocument(const TMC_Aggregate& aggregate, const std::string& title,
                               const std::string& subtitle, const std::string& pngBase64,
                               const TRiskReport& risk, const TRegionalSettings& regional) {
  return JoinReportLines(
      WithRiskSections(ReportLines(aggregate, title, subtitle, pngBase64, regional),
                       RiskReportLines(risk, regional)));
}

}  // namespace orvel
