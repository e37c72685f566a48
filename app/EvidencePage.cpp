#include "app/EvidencePage.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConfidencePage.h"
#include "charts/Chart.h"
#include "report/EvidenceText.h"
#include "report/Statistics.h"

namespace {

constexpr int kPlotColumns = 3;
// The bar's width, on a key axis from -1 to 1.
constexpr double kBarWidth = 0.6;

const QColor kBarColor(176, 196, 222);
const QColor kBarEdge(70, 100, 140);
const QColor kWideColor(40, 40, 40);
const QColor kNarrowColor(0, 0, 160);
const QColor kReferenceColor(200, 40, 40);

// The value a trader compares a figure with: no edge is an average trade,
// a Sharpe ratio and an SQN of 0, and a profit factor or a payoff ratio of
// 1 (wins as large as losses). The win rate has none: 50 % is no edge
// only when wins and losses are of one size.
std::optional<double> ReferenceOf(orvel::TEvidenceFigure figure) {
  switch (figure) {
    case orvel::TEvidenceFigure::Expectancy:
    case orvel::TEvidenceFigure::Sharpe:
    case orvel::TEvidenceFigure::SQN:
      return 0.0;
    case orvel::TEvidenceFigure::ProfitFactor:
    case orvel::TEvidenceFigure::PayoffRatio:
      return 1.0;
    case orvel::TEvidenceFigure::WinRate:
      break;
  }
  return std::nullopt;
}

QString LabelOf(orvel::TEvidenceFigure figure) {
  return QString::fromStdString(orvel::EvidenceFigureLabel(figure));
}

// Where the plot of the figure at `index` of kEvidenceFigures sits in the
// grid below the chart's title, its name in the cell above it.
int TitleRowOf(std::size_t index) { return static_cast<int>(index) / kPlotColumns * 2; }
int ColumnOf(std::size_t index) { return static_cast<int>(index) % kPlotColumns; }

QCPAxisRect* PlotOf(TChart* chart, std::size_t index) {
  auto* grid = qobject_cast<QCPLayoutGrid*>(chart->plotLayout()->element(1, 0));
  return grid ? qobject_cast<QCPAxisRect*>(grid->element(TitleRowOf(index) + 1, ColumnOf(index)))
              : nullptr;
}

QString LevelText(double level, const orvel::TRegionalSettings& regional) {
  return QString::fromStdString(orvel::FormatSettingNumber(level, regional)) + QStringLiteral(" %");
}

// Words in a plot, at `where` as fractions of its width and height.
void AddWords(QCPAxisRect* plot, const QString& text, QPointF where, Qt::Alignment alignment,
              const QColor& color) {
  auto* words = new QCPItemText(plot->parentPlot());
  words->setClipAxisRect(plot);
  words->position->setType(QCPItemPosition::ptAxisRectRatio);
  words->position->setAxisRect(plot);
  words->position->setCoords(where);
  words->setPositionAlignment(alignment);
  words->setText(text);
  words->setColor(color);
}

// Whiskers of one interval around a point inside it: the estimate where
// it lies within the interval, else the nearer bound. The point is held by
// a graph that draws nothing, as error bars need a plottable to sit on. An
// infinite or undefined bound draws no whisker on its side (a NaN error
// is one QCPErrorBars leaves out): the table says "unbounded" or "none"
// there, and the plot cannot draw a line to infinity.
void AddWhiskers(QCPAxisRect* plot, const orvel::TEvidenceValue& estimate,
                 const orvel::TEvidenceInterval& interval, const QPen& pen, double whiskerWidth) {
  const bool hasLower = interval.Lower.IsFinite();
  const bool hasUpper = interval.Upper.IsFinite();
  if (!hasLower && !hasUpper) return;
  const double lower = hasLower ? interval.Lower.Value : -std::numeric_limits<double>::infinity();
  const double upper = hasUpper ? interval.Upper.Value : std::numeric_limits<double>::infinity();
  // One bound at least is finite, so the point is.
  const double anchor =
      estimate.IsFinite() ? std::clamp(estimate.Value, lower, upper) : (hasLower ? lower : upper);

  QCPAxis* key = plot->axis(QCPAxis::atBottom);
  QCPAxis* value = plot->axis(QCPAxis::atLeft);
  auto* point = new QCPGraph(key, value);
  point->setLineStyle(QCPGraph::lsNone);
  point->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
  point->setData({0.0}, {anchor}, true);
  auto* whiskers = new QCPErrorBars(key, value);
  whiskers->setDataPlottable(point);
  whiskers->setPen(pen);
  whiskers->setWhiskerWidth(whiskerWidth);
  whiskers->setSymbolGap(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  whiskers->setData({hasLower ? anchor - lower : nan}, {hasUpper ? upper - anchor : nan});
}

// The value axis' range: every finite value drawn and the reference, with
// a margin; a win rate stays within 0 and 100.
QCPRange FittedRange(const std::vector<double>& values, std::optional<double> reference,
                     bool percent) {
  std::vector<double> all = values;
  if (reference) all.push_back(*reference);
  if (all.empty()) return percent ? QCPRange(0, 100) : QCPRange(-1, 1);
  double lower = *std::min_element(all.begin(), all.end());
  double upper = *std::max_element(all.begin(), all.end());
  const double span = upper - lower;
  const double margin = span > 0 ? span * 0.08 : std::max(std::abs(upper) * 0.1, 1.0);
  lower -= margin;
  upper += margin;
  if (percent) {
    lower = std::max(lower, 0.0);
    upper = std::min(upper, 100.0);
  }
  return QCPRange(lower, upper);
}

void FillPlot(QCPAxisRect* plot, const orvel::TFigureEvidence& figure,
              const orvel::TRegionalSettings& regional) {
  QCPAxis* key = plot->axis(QCPAxis::atBottom);
  QCPAxis* value = plot->axis(QCPAxis::atLeft);
  const std::optional<double> reference = ReferenceOf(figure.Figure);

  auto* bar = new QCPBars(key, value);
  bar->setName(LabelOf(figure.Figure));
  bar->setWidth(kBarWidth);
  // A bar stands on its base and is as tall as its value: from no edge to
  // the estimate, so a profit factor below 1 hangs down from 1.
  const double base = reference.value_or(0);
  bar->setBaseValue(base);
  bar->setPen(QPen(kBarEdge, 1));
  bar->setBrush(kBarColor);
  std::vector<double> drawn;
  if (figure.Estimate.IsFinite()) {
    bar->setData({0.0}, {figure.Estimate.Value - base}, true);
    drawn.push_back(figure.Estimate.Value);
  } else {
    // No bar to draw: the estimate in words where it would stand.
    AddWords(plot,
             QString::fromStdString(
                 orvel::EvidenceValueText(figure.Estimate, figure.Figure, false, regional)),
             {0.5, 0.5}, Qt::AlignCenter, kBarEdge);
  }

  // The widest interval thin with wide caps, the narrowest thick inside it.
  if (!figure.Intervals.empty()) {
    const auto [narrowest, widest] =
        std::minmax_element(figure.Intervals.begin(), figure.Intervals.end(),
                            [](const orvel::TEvidenceInterval& a,
                               const orvel::TEvidenceInterval& b) { return a.Level < b.Level; });
    AddWhiskers(plot, figure.Estimate, *widest, QPen(kWideColor, 1.5), 18);
    if (narrowest != widest)
      AddWhiskers(plot, figure.Estimate, *narrowest,
                  QPen(kNarrowColor, 5, Qt::SolidLine, Qt::FlatCap), 0);
    for (const orvel::TEvidenceInterval& interval : {*widest, *narrowest})
      for (const orvel::TEvidenceValue& bound : {interval.Lower, interval.Upper})
        if (bound.IsFinite()) drawn.push_back(bound.Value);
    // Without a whisker on that side, words say the interval goes on.
    if (widest->Upper.IsInfinite())
      AddWords(plot, QStringLiteral("unbounded above"), {0.98, 0.02}, Qt::AlignTop | Qt::AlignRight,
               kWideColor);
    if (widest->Lower.IsInfinite())
      AddWords(plot, QStringLiteral("unbounded below"), {0.98, 0.98},
               Qt::AlignBottom | Qt::AlignRight, kWideColor);
  }

  const bool percent = figure.Figure == orvel::TEvidenceFigure::WinRate;
  value->setRange(FittedRange(drawn, reference, percent));
  if (reference) {
    auto* line = new QCPItemStraightLine(plot->parentPlot());
    line->setClipAxisRect(plot);
    line->setPen(QPen(kReferenceColor, 1, Qt::DashLine));
    for (QCPItemPosition* end : {line->point1, line->point2}) {
      end->setAxes(key, value);
      end->setAxisRect(plot);
    }
    line->point1->setCoords(-1, *reference);
    line->point2->setCoords(1, *reference);
  }
}

}  // namespace

void SetupEvidenceChart(TChart* chart) {
  chart->SetTitleText(QStringLiteral("Evidence"));
  chart->setAntialiasedElements(QCP::aeAll);
  // The chart's own plot becomes the first of six in a grid below the
  // title; a title row above each row of plots.
  QCPAxisRect* first = chart->axisRect();
  chart->plotLayout()->take(first);
  auto* grid = new QCPLayoutGrid;
  chart->plotLayout()->addElement(1, 0, grid);
  grid->setRowSpacing(0);
  grid->setColumnSpacing(12);
  auto* aligned = new QCPMarginGroup(chart);
  const QFont titleFont(chart->font().family(), 9, QFont::Bold);
  for (std::size_t i = 0; i < orvel::kEvidenceFigureCount; ++i) {
    const int row = TitleRowOf(i);
    const int column = ColumnOf(i);
    grid->addElement(row, column,
                     new QCPTextElement(chart, LabelOf(orvel::kEvidenceFigures[i]), titleFont));
    QCPAxisRect* plot = i == 0 ? first : new QCPAxisRect(chart);
    grid->addElement(row + 1, column, plot);
    plot->setMarginGroup(QCP::msLeft | QCP::msRight, aligned);
    QCPAxis* key = plot->axis(QCPAxis::atBottom);
    key->setRange(-1, 1);
    key->setTicks(false);
    key->setTickLabels(false);
    key->grid()->setVisible(false);
    QCPAxis* value = plot->axis(QCPAxis::atLeft);
    value->grid()->setPen(QPen(QColor(216, 216, 216), 1, Qt::DotLine));
    value->setNumberFormat(QStringLiteral("gb"));
  }
}

void FillEvidencePage(const std::optional<orvel::TEvidence>& evidence, QLabel* summary,
                      QTableWidget* grid, TChart* chart, const orvel::TRegionalSettings& regional) {
  chart->ClearSeries();
  chart->clearItems();
  // The table as tall as its rows, the chart below it taking the rest;
  // without rows, no empty frame.
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  grid->setVisible(evidence.has_value());
  if (!evidence) {
    summary->setText(QString::fromUtf8(kNoEvidenceMessage));
    FillTitledTable(grid, {}, {});
    chart->SetTitleText(QStringLiteral("Evidence"));
    chart->replot();
    return;
  }
  QStringList lines{QString::fromStdString(orvel::EvidenceMethodLine(*evidence, regional))};
  for (const std::string& line : orvel::PValueLines(*evidence, regional))
    lines << QString::fromStdString(line);
  summary->setText(lines.join(QLatin1Char('\n')));
  FillTitledTable(grid, orvel::EvidenceColumnTitles(*evidence, regional),
                  orvel::EvidenceRows(*evidence, regional));

  for (std::size_t i = 0; i < orvel::kEvidenceFigureCount; ++i)
    if (QCPAxisRect* plot = PlotOf(chart, i)) FillPlot(plot, evidence->Figures[i], regional);
  // A portfolio's evidence is on its days, and its plots' titles say so.
  if (auto* titles = qobject_cast<QCPLayoutGrid*>(chart->plotLayout()->element(1, 0)))
    for (std::size_t i = 0; i < orvel::kEvidenceFigureCount; ++i)
      if (auto* text = qobject_cast<QCPTextElement*>(titles->element(TitleRowOf(i), ColumnOf(i))))
        text->setText(QString::fromStdString(
            orvel::EvidenceFigureLabel(orvel::kEvidenceFigures[i], *evidence)));
  // The whiskers' levels, from the first figure: every figure has the same.
  const std::vector<orvel::TEvidenceInterval>& intervals = evidence->Figures.front().Intervals;
  // Short enough for the chart at the window's first size.
  QString title = QStringLiteral("Estimates");
  if (!intervals.empty()) {
    const auto [narrowest, widest] =
        std::minmax_element(intervals.begin(), intervals.end(),
                            [](const auto& a, const auto& b) { return a.Level < b.Level; });
    title =
        narrowest == widest
            ? QStringLiteral("%1 intervals").arg(LevelText(widest->Level, regional))
            : QStringLiteral("%1 thick, %2 thin")
                  .arg(LevelText(narrowest->Level, regional), LevelText(widest->Level, regional));
  }
  chart->SetTitleText(title + QStringLiteral("; dashed: no edge"));
  chart->replot();
}
