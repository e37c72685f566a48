#include "app/SizingPage.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QSharedPointer>
#include <algorithm>
#include <string>
#include <string_view>

#include "charts/Chart.h"
#include "report/Descriptions.h"
#include "report/Statistics.h"
#include "text/Formats.h"

namespace {

const QColor kMedianColor(0, 0, 160);
const QColor kBandColor(70, 130, 180);
const QColor kFallColor(200, 40, 40);
const QColor kOptimalColor(0, 140, 60);
const QColor kWithinColor(230, 120, 0);

QCPGraph* AddCurveLine(TChart* chart, QCPAxis* valueAxis, const QString& name,
                       const QVector<double>& x, const QVector<double>& y, const QPen& pen) {
  auto* line = new QCPGraph(chart->xAxis, valueAxis);
  line->setName(name);
  line->setPen(pen);
  line->setData(x, y, true);
  line->addToLegend();
  return line;
}

void AddMark(TChart* chart, double percent, const QColor& color) {
  auto* mark = new QCPItemStraightLine(chart);
  mark->setPen(QPen(color, 1.5, Qt::DashLine));
  mark->point1->setCoords(percent, 1);
  mark->point2->setCoords(percent, 2);
}

}  // namespace

void SetupSizingChart(TChart* chart) {
  chart->SetTitleText(QStringLiteral("Fraction Curve"));
  chart->setAntialiasedElements(QCP::aeAll);
  chart->xAxis->setScaleType(QCPAxis::stLogarithmic);
  chart->xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  chart->xAxis->setLabel(QStringLiteral("Percent risk of R a trade"));
  chart->yAxis->setScaleType(QCPAxis::stLogarithmic);
  chart->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
  chart->yAxis->setNumberFormat(QStringLiteral("gb"));
  chart->yAxis->setLabel(QStringLiteral("Median end balance"));
  chart->yAxis2->setVisible(true);
  chart->yAxis2->setLabel(QStringLiteral("Deepest fall %"));
  for (QCPAxis* axis : {chart->xAxis, chart->yAxis})
    axis->grid()->setPen(QPen(QColor(216, 216, 216), 1, Qt::DotLine));
  chart->legend->setVisible(false);
}

void FillSizingPage(const std::optional<orvel::TFractionCurve>& curve,
                    const std::vector<orvel::TRequiredCapital>& capital, const TKellyShown& kelly,
                    QLabel* summary, TChart* chart, const orvel::TRegionalSettings& regional) {
  chart->ClearSeries();
  chart->clearItems();
  const auto percent = [&](double v) { return orvel::FormatPercent(v, regional); };
  // A line each: the Kelly fraction, the curve's marks, the required
  // capital; the parts of a line separated by a middle dot.
  std::vector<std::vector<std::string>> lines(3);
  if (kelly.Fraction && kelly.Percent)
    lines[0].push_back("Kelly fraction f* " + percent(*kelly.Fraction * 100) + ": risking " +
                       percent(*kelly.Percent) + " of the balance per R");
  // The marks and the required capital with the labels every view gives them.
  if (curve) {
    for (const orvel::TColumn<orvel::TFractionCurve>& mark : orvel::FractionCurveMarks()) {
      const std::string value = orvel::FractionCurveMarkValue(mark, *curve, regional);
      if (!value.empty())
        lines[1].push_back(orvel::FractionCurveMarkLabel(mark, *curve, regional) + ": " + value);
    }
  }
  for (const orvel::TRequiredCapital& c : capital)
    lines[2].push_back(orvel::RequiredCapitalLabel(c, orvel::TTextStyle::Table, regional) + ": " +
                       orvel::RequiredCapitalValue(c, orvel::TTextStyle::Table, regional));
  std::string text;
  for (const std::vector<std::string>& parts : lines) {
    if (parts.empty()) continue;
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : " \u00B7 ") + part;
    line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    text += (text.empty() ? "" : "\n") + line;
  }
  summary->setText(text.empty() ? QString::fromUtf8(kNoSizingMessage)
                                : QString::fromStdString(text));

  chart->legend->setVisible(false);
  if (!curve || curve->Points.empty()) {
    chart->replot();
    return;
  }
  QVector<double> x, median, low, high, fall;
  for (const orvel::TFractionPoint& p : curve->Points) {
    x.push_back(p.Percent);
    // A log axis shows no balance at or below 0: a ruined median sits at
    // the axis' floor instead.
    median.push_back(std::max(p.MedianEndBalance, 0.01));
    low.push_back(std::max(p.EndBalance5, 0.01));
    high.push_back(std::max(p.EndBalance95, 0.01));
    fall.push_back(p.MaxDDPercentAtConfidence);
  }
  // Each line under its column's title in the curve's table.
  const auto title = [&](std::string_view key) {
    return QString::fromStdString(
        orvel::FractionCurveTitle(orvel::FractionCurveColumn(key), *curve, regional));
  };
  AddCurveLine(chart, chart->yAxis, title("EndBalance95"), x, high,
               QPen(kBandColor, 1, Qt::DotLine));
  AddCurveLine(chart, chart->yAxis, title("MedianEndBalance"), x, median, QPen(kMedianColor, 2));
  AddCurveLine(chart, chart->yAxis, title("EndBalance5"), x, low, QPen(kBandColor, 1, Qt::DotLine));
  AddCurveLine(chart, chart->yAxis2, title("MaxDDPercentAtConfidence"), x, fall,
               QPen(kFallColor, 2));
  if (curve->OptimalPercent) AddMark(chart, *curve->OptimalPercent, kOptimalColor);
  if (curve->LargestPercentWithinDD) AddMark(chart, *curve->LargestPercentWithinDD, kWithinColor);

  chart->xAxis->setRange(x.front(), x.back());
  const double lowest = *std::min_element(low.begin(), low.end());
  const double highest = *std::max_element(high.begin(), high.end());
  chart->yAxis->setRange(lowest / 1.2, highest * 1.2);
  chart->yAxis2->setRange(0, std::max(100.0, *std::max_element(fall.begin(), fall.end())));
  chart->SetTitleText(QStringLiteral("Fraction Curve [%1 Points]").arg(curve->Points.size()));
  chart->legend->setVisible(true);
  chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
  chart->legend->setBrush(QColor(255, 255, 255, 200));
  chart->replot();
}
