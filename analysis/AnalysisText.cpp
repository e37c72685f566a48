#include "analysis/AnalysisText.h"

#include <ostream>
#include <string>
#include <vector>

#include "report/EvidenceText.h"
#include "report/PortfolioText.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"
#include "report/Statistics.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// The window's summary table, one grid row a line, its two cells separated
// by a tab: the title row, then section rows (heading, empty value) and
// value rows, with the table's labels and formats.
void PrintSummaryTable(const TMC_Aggregate& aggregate, const TRegionalSettings& regional,
                       std::ostream& out) {
  out << "Statistic\tValue\n";
  for (const TSummaryRow& row : SummaryTableRows(aggregate, regional)) {
    out << row.Label << '\t' << row.Value << '\n';
  }
}

// The fraction curve as a table after the risk answers, cells separated by
// tabs, then its two marks.
void PrintFractionCurve(const TFractionCurve& curve, const TRegionalSettings& regional,
                        std::ostream& out) {
  const auto percent = [&](double v) { return FormatAmount(v, regional) + " %"; };
  const bool goal = !curve.Points.empty() && curve.Points.front().ProbGoal.has_value();
  out << "\nPercent Risk\tMedian End Balance\tEnd Balance 5 %\tEnd Balance 95 %\tDeepest Fall % ("
      << FormatSettingNumber(curve.Settings.Confidence, regional) << " %)\tProb. of Ruin"
      << (goal ? "\tProb. of Goal" : "") << '\n';
  for (const TFractionPoint& p : curve.Points) {
    out << percent(p.Percent) << '\t' << FormatAmount(p.MedianEndBalance, regional) << '\t'
        << FormatAmount(p.EndBalance5, regional) << '\t' << FormatAmount(p.EndBalance95, regional)
        << '\t' << percent(p.MaxDDPercentAtConfidence) << '\t' << percent(p.ProbRuin);
    if (p.ProbGoal) out << '\t' << percent(*p.ProbGoal);
    out << '\n';
  }
  if (curve.OptimalPercent)
    out << "Highest median end balance at\t" << percent(*curve.OptimalPercent) << '\n';
  out << "Largest percent within a " << percent(curve.Settings.DrawdownLimit) << " fall\t"
      << (curve.LargestPercentWithinDD ? percent(*curve.LargestPercentWithinDD)
                                       : std::string("none of the curve"))
      << '\n';
}

// Cells separated by tabs, then the line's end.
void PrintTabbedLine(const std::vector<std::string>& cells, std::ostream& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "\t" : "") << cells[i];
  out << '\n';
}

// The evidence after the risk answers: its method, the table of figures
// and bounds, cells separated by tabs, then the p-values in words.
void PrintEvidence(const TEvidence& evidence, const TRegionalSettings& regional,
                   std::ostream& out) {
  out << "\nEvidence\t" << EvidenceMethodLine(evidence, regional) << '\n';
  PrintTabbedLine(EvidenceColumnTitles(evidence, regional), out);
  for (const std::vector<std::string>& row : EvidenceRows(evidence, regional))
    PrintTabbedLine(row, out);
  for (const std::string& line : PValueLines(evidence, regional)) out << line << '\n';
}

// The risk answers after the summary table: the figures, where the
// original series stands, then the confidence table, cells separated by tabs.
void PrintRiskTables(const TSimulationRun& run, const TRiskSettings& settings,
                     const std::vector<TRequiredCapital>& capital,
                     const TRegionalSettings& regional, std::ostream& out) {
  out << "\nRisk\tValue\n";
  for (const TRiskFigure& figure : RiskFigures(run.Risk, settings, regional, TTextStyle::Table))
    out << figure.Label << '\t' << figure.Value << '\n';
  for (const TRequiredCapital& c : capital)
    out << (c.OfPercentRisk ? "Largest Percent Risk (at most " : "Required Capital (at most ")
        << FormatFigure(c.RuinProbability, TValueFormat::Level, TTextStyle::Table, regional)
        << " ruined)\t"
        << (!c.OfPercentRisk   ? FormatAmount(c.Balance, regional)
            : c.LargestPercent ? FormatAmount(*c.LargestPercent, regional) + " %" +
                                     (c.AtCurveEnd ? " or more" : "")
                               : std::string("none of the fraction curve"))
        << '\n';
  out << "Original series\t" << OriginalSeriesSentence(run.Risk, regional) << '\n';
  out << '\n';
  PrintTabbedLine(ConfidenceColumnTitles(run.Risk), out);
  for (const std::vector<std::string>& row :
       ConfidenceTableRows(run.Risk, regional, TTextStyle::Table))
    PrintTabbedLine(row, out);
}

// The portfolio's tables after the other answers, cells separated by tabs.
void PrintPortfolio(const TPortfolioReport& p, const TRegionalSettings& regional,
                    std::ostream& out) {
  out << "\nPortfolio\t" << PortfolioDescription(p, regional) << '\n';
  if (const std::string warning = PortfolioOverlapWarning(p); !warning.empty())
    out << "Warning\t" << warning << '\n';
  const auto table = [&](const char* title, const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return;
    out << '\n' << title << '\n';
    // The strategies' file names may hold control characters: shown
    // escaped, never obeyed by a terminal.
    for (std::vector<std::string> row : rows) {
      for (std::string& cell : row) cell = EscapeControlCharacters(cell);
      PrintTabbedLine(row, out);
    }
  };
  table("Strategies", PortfolioStrategyRows(p, regional));
  table("Correlation of daily results", CorrelationRows(p, regional));
  table("Losing days shared (%)", LosingSharedRows(p, regional));
  table("Contribution", ContributionRows(p, regional));
  table("Max drawdown against the strategies alone", AloneDrawdownRows(p, regional));
}
}  // namespace

void WriteAnalysisText(const TAnalysis& analysis, bool riskAnswers,
                       const TRegionalSettings& regional, std::ostream& out) {
  const TSimulationRun& run = *analysis.Run;
  PrintSummaryTable(run.Aggregate, regional, out);
  if (riskAnswers)
    PrintRiskTables(run, analysis.Plan.Shown, analysis.RequiredCapital, regional, out);
  if (analysis.FractionCurve) PrintFractionCurve(*analysis.FractionCurve, regional, out);
  if (riskAnswers && analysis.Evidence) PrintEvidence(*analysis.Evidence, regional, out);
  if (analysis.Portfolio) PrintPortfolio(*analysis.Portfolio, regional, out);
  if (analysis.Comparison) {
    out << "\nCompared\t" << CompareVerdict(*analysis.Comparison, regional) << '\n';
    if (const std::string warning = CompareWarning(*analysis.Comparison); !warning.empty())
      out << "Warning\t" << warning << '\n';
  }
}

}  // namespace orvel
