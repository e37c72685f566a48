#include "charts/Distribution.h"

#include <qcustomplot.h>

#include <cmath>
#include <vector>

#include "charts/Chart.h"
#include "charts/ChartFit.h"
#include "engine/common/Histogram.h"

namespace {

// Bars take this share of a bin, as the charting package draws them.
constexpr double kBarWidthShare = 0.7;

void DrawDistribution(TChart* chart, const std::vector<double>& values) {
  if (values.empty()) return;
  const orvel::TDistribution d = orvel::BuildDistribution(values);
  const auto bins = static_cast<qsizetype>(d.X.size());

  chart->ClearSeries();

  auto* histogram = new QCPBars(chart->xAxis, chart->yAxis);
  histogram->setName(QStringLiteral("Histogram"));
  histogram->setPen(QPen(Qt::black, 1));
  histogram->setBrush(QColor(255, 0, 0));
  QVector<QCPBarsData> bars(bins);
  for (qsizetype k = 0; k < bins; ++k) bars[k] = QCPBarsData(d.X[k], d.Counts[k]);
  histogram->data()->set(bars, true);

  auto* fit = new QCPGraph(chart->xAxis, chart->yAxis);
  fit->setName(QStringLiteral("Normal Fit"));
  fit->setPen(QPen(QColor(255, 0, 0), 2));
  QVector<QCPGraphData> curve(bins);
  for (qsizetype k = 0; k < bins; ++k) curve[k] = QCPGraphData(d.X[k], d.Curve[k]);
  fit->data()->set(curve, true);

  // The bins run from lo to hi; one bin of room on the left leaves as much
  // space beside the first bar as beside the last. When every value is the
  // same there are no bins to measure by: the bar then gets a width of its
  // own, a hundredth of its value (1 at zero), and ten times that of room.
  double unit = d.BinWidth;
  double lower = d.Lowest - unit;
  double upper = d.Highest;
  if (!(unit > 0)) {
    unit = d.Lowest != 0 ? std::fabs(d.Lowest) / 100 : 1;
    lower = d.Lowest - 5 * unit;
    upper = d.Lowest + 5 * unit;
  }
  histogram->setWidth(kBarWidthShare * unit);
  chart->xAxis->setRange(lower, upper);

  // Bars stand on 0, so the lower bound stays at 0.
  chart->yAxis->rescale();
  FitTopMargin(chart, 20);
  chart->replot();
}

std::vector<double> Field(const orvel::TMC_SummaryArray& summaries,
                          double orvel::TMC_Summary::*field) {
  std::vector<double> values;
  values.reserve(summaries.size());
  for (const orvel::TMC_Summary& s : summaries) values.push_back(s.*field);
  return values;
}

}  // namespace

void BuildEndBalanceChart(const orvel::TMC_SummaryArray& summaries, TChart* chart) {
  DrawDistribution(chart, Field(summaries, &orvel::TMC_Summary::EndBalance));
}

void BuildDrawdownChart(const orvel::TMC_SummaryArray& summaries, TChart* chart, int kind) {
  double orvel::TMC_Summary::*field = nullptr;
  switch (kind) {
    case 0:
      field = &orvel::TMC_Summary::MaxDD;
      break;
    case 1:
      field = &orvel::TMC_Summary::MinDD;
      break;
    case 2:
      field = &orvel::TMC_Summary::AvgDD;
      break;
    default:
      return;
  }
  DrawDistribution(chart, Field(summaries, field));
}

void BuildDistributionChart(const std::vector<double>& values, TChart* chart) {
  DrawDistribution(chart, values);
}
