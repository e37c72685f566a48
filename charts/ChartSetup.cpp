#include "charts/ChartSetup.h"

#include <QSharedPointer>

#include "charts/Chart.h"
#include "charts/ChartTicker.h"

namespace {

const QVector<double> kPathChartNiceSteps = {0.1, 0.2, 0.3, 0.4, 0.5, 1.0};
const QVector<double> kDefaultNiceSteps = {0.2, 0.5, 1.0};

void SetupAxis(QCPAxis* axis, const QColor& gridColor, int minLength,
               const QVector<double>& niceSteps) {
  axis->setTicker(QSharedPointer<TIntervalTicker>::create(axis, minLength, niceSteps));
  axis->setSubTicks(false);
  axis->grid()->setPen(QPen(gridColor, 1, Qt::DotLine));
  axis->grid()->setZeroLinePen(Qt::NoPen);
  axis->setLabel(QString());
}

void SetupCommon(TChart* chart, const QString& title) {
  chart->SetTitleText(title);
  chart->legend->setVisible(false);
  chart->setAntialiasedElements(QCP::aeAll);
  SetupAxis(chart->yAxis, QColor(216, 216, 216), kLeftMarkMinLength, kDefaultNiceSteps);
  // The empty series the chart shows until its first build removes it.
  chart->addGraph();
}

}  // namespace

void SetupPathChart(TChart* chart) {
  SetupCommon(chart, QStringLiteral("MonteCarlo Simulation [Displayed line #/#]"));
  SetupAxis(chart->xAxis, QColor(192, 192, 192), kPathChartMarkMinLength, kPathChartNiceSteps);
}

void SetTradeMarks(TChart* chart) {
  chart->xAxis->setTicker(QSharedPointer<TIntervalTicker>::create(
      chart->xAxis, kPathChartMarkMinLength, kPathChartNiceSteps));
}

void SetMonthMarks(TChart* chart, double tradesPerYear) {
  chart->xAxis->setTicker(QSharedPointer<TMonthTicker>::create(
      chart->xAxis, kPathChartMarkMinLength, tradesPerYear / 12));
}

void SetupDistributionChart(TChart* chart, const QString& title) {
  SetupCommon(chart, title);
  SetupAxis(chart->xAxis, QColor(192, 192, 192), kRotatedMarkMinLength, kDefaultNiceSteps);
  // A quarter turn clockwise: the labels read from top to bottom.
  chart->xAxis->setTickLabelRotation(90);
}
