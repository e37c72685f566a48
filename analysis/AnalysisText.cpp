#include "analysis/AnalysisText.h"

#include <ostream>
#include <string>
#include <vector>

#include "report/Descriptions.h"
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

// Cells separated by tabs, then the line's end.
void PrintTabbedLine(const std::vector<std::string>& cells, std::ostream& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "\t" : "") << cells[i];
  out << '\n';
}

// The fraction curve as a table after the risk answers, cells separated by
// tabs, then its two marks.
void PrintFractionCurve(const TFractionCurve& curve, const TRegionalSettings& regional,
                        std::ostream& out) {
  const std::vector<const TColumn<TFractionPoint>*> columns = FractionCurveColumnsShown(curve);
  std::vector<std::string> titles;
  for (const TColumn<TFractionPoint>* column : columns)
    titles.push_back(FractionCurveTitle(*column, curve, regional));
  out << '\n';
  PrintTabbedLine(titles, out);
  for (const TFractionPoint& p : curve.Points) {
    std::vector<std::string> cells;
    for (const TColumn<TFractionPoint>* column : columns)
      cells.push_back(FormatColumn(p, *column, TTextStyle::Table, regional));
    PrintTabbedLine(cells, out);
  }
  for (const TColumn<TFractionCurve>& mark : FractionCurveMarks()) {
    const std::string value = FractionCurveMarkValue(mark, curve, regional);
    if (!value.empty())
      out << FractionCurveMarkLabel(mark, curve, regional) << '\t' << value << '\n';
  }
}

// The monthly table after the risk answers: a row a year, a cell a month
// (its net and, after it, its percent), the year's total last; then the
// figures of the months taken together, a line each.
void PrintMonthly(const TMonthlyResults& monthly, const TRegionalSettings& regional,
                  std::ostream& out) {
  const auto cell = [&](const auto& result) {
    const TMonthCell c = MonthCellOf(result, TTextStyle::Table, regional);
    return c.Percent.empty() ? c.Net : c.Net + " (" + c.Percent + ")";
  };
  std::vector<std::string> titles = {"Monthly Results"};
  for (int m = 1; m <= 12; ++m) titles.emplace_back(MonthAbbreviation(m));
  titles.emplace_back("Year");
  out << '\n';
  PrintTabbedLine(titles, out);
  std::size_t next = 0;
  for (const TYearResult& year : monthly.Years) {
    std::vector<std::string> cells(14);
    cells.front() = std::to_string(year.Year);
    for (; next < monthly.Months.size() && monthly.Months[next].Year == year.Year; ++next) {
      const TMonthResult& month = monthly.Months[next];
      cells[static_cast<std::size_t>(month.Month)] = cell(month);
    }
    cells.back() = cell(year);
    PrintTabbedLine(cells, out);
  }
  for (const TMonthlyFigure& figure : MonthlySummaryFigures())
    out << figure.Figure.Label << '\t' << MonthlyFigureText(monthly, figure, regional) << '\n';
  if (!monthly.NetOf.empty()) out << monthly.NetOf << '\n';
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
    out << RequiredCapitalLabel(c, TTextStyle::Table, regional) << '\t'
        << RequiredCapitalValue(c, TTextStyle::Table, regional) << '\n';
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
  if (riskAnswers && analysis.Plan.Monthly) PrintMonthly(*analysis.Plan.Monthly, regional, out);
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
