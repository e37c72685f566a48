#include "charts/FanChart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/Snapshot.h"

namespace {

// A line through (j, values[j]).
QCPGraph* AddLine(TChart* chart, const QString& name, std::span<const double> values,
                  const QPen& pen) {
  auto* line = new QCPGraph(chart->xAxis, chart->yAxis);
  line->setName(name);
  line->setPen(pen);
  // Ten thousand points a line: the chart draws what a pixel column can show.
  line->setAdaptiveSampling(true);
  QVector<QCPGraphData> points(static_cast<qsizetype>(values.size()));
  for (std::size_t j = 0; j < values.size(); ++j)
    points[static_cast<qsizetype>(j)] = QCPGraphData(static_cast<double>(j), values[j]);
  line->data()->set(points, true);
  return line;
}

}  // namespace

void SetupFanChart(TChart* chart) {
  SetupPathChart(chart);
  chart->SetTitleText(kFanChartDesignTitle);
  // Smoothing the edges of two areas of ten thousand points costs more than
  // every line together and shows nothing a pixel column would not.
  chart->setNotAntialiasedElements(QCP::aeFills);
}

bool BuildFanChartOn(TChart* chart, const orvel::TBalanceBands& bands,
                     std::span<const double> original, double initialBalance,
                     std::optional<double> tradesPerYear, std::span<const double> compared) {
  if (bands.P50.empty()) return false;
  const std::size_t points = bands.P50.size();
  chart->ClearSeries();

  const QPen edge(kFanOuterFill.darker(150), 1);
  QCPGraph* p95 = AddLine(chart, QStringLiteral("95 %"), bands.P95, edge);
  QCPGraph* p5 = AddLine(chart, QStringLiteral("5 %"), bands.P5, edge);
  p95->setBrush(kFanOuterFill);
  p95->setChannelFillGraph(p5);
  QCPGraph* p75 = AddLine(chart, QStringLiteral("75 %"), bands.P75, edge);
  QCPGraph* p25 = AddLine(chart, QStringLiteral("25 %"), bands.P25, edge);
  p75->setBrush(kFanInnerFill);
  p75->setChannelFillGraph(p25);
  QCPGraph* median = AddLine(chart, QStringLiteral("Median"), bands.P50, QPen(kFanMedian, 2));
  QCPGraph* history = AddLine(chart, QStringLiteral("Original"), original, QPen(kFanOriginal, 2));
  QCPGraph* live = compared.empty() ? nullptr
                                    : AddLine(chart, QStringLiteral("Compared"), compared,
                                              QPen(kFanCompared, 2));
  const double lastX =
      static_cast<double>(std::max(points, compared.empty() ? 0 : compared.size()) - 1);
  auto* initial = new QCPGraph(chart->xAxis, chart->yAxis);
  initial->setName(QStringLiteral("Initial Balance"));
  initial->setPen(QPen(kFanInitialBalance, 1, Qt::DashLine));
  initial->data()->set({QCPGraphData(0, initialBalance), QCPGraphData(lastX, initialBalance)},
                       true);

  chart->SetTitleText(
      QStringLiteral("Balance Bands [%1 Entry] [%2 Paths]").arg(points).arg(bands.PathCount));

  // A key to the areas and lines, in the upper left corner where the bands
  // start narrow: one entry per band, named by both its edges.
  chart->legend->clearItems();
  p95->setName(QStringLiteral("5 - 95 %"));
  p75->setName(QStringLiteral("25 - 75 %"));
  for (QCPGraph* shown : {p95, p75, median, history, initial}) shown->addToLegend();
  if (live != nullptr) live->addToLegend();
  chart->legend->setVisible(true);
  chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
  chart->legend->setBrush(QColor(255, 255, 255, 200));
  chart->legend->setBorderPen(QPen(QColor(0, 0, 0, 60)));
  QFont keyFont = chart->font();
  keyFont.setPointSizeF(keyFont.pointSizeF() * 0.85);
  chart->legend->setFont(keyFont);

  double lowest = std::min(initialBalance, *std::min_element(bands.P5.begin(), bands.P5.end()));
  double highest = std::max(initialBalance, *std::max_element(bands.P95.begin(), bands.P95.end()));
  for (const std::span<const double> line : {original, compared}) {
    if (line.empty()) continue;
    lowest = std::min(lowest, *std::min_element(line.begin(), line.end()));
    highest = std::max(highest, *std::max_element(line.begin(), line.end()));
  }
  // A run whose paths never move still gets a range to draw in.
  const double room = highest > lowest ? (highest - lowest) * 0.05 : std::max(1.0, highest * 0.05);
  chart->SetFixedUpper(highest + room);
  chart->SetFixedLower(lowest - room);
  chart->xAxis->setRange(0, std::max(lastX, 1.0));
  if (tradesPerYear && *tradesPerYear > 0 && std::isfinite(*tradesPerYear))
    SetMonthMarks(chart, *tradesPerYear);
  else
    SetTradeMarks(chart);
  return true;
}

QString FanChartSnapshot(const orvel::TBalanceBands& bands, std::span<const double> original,
                         double initialBalance, std::optional<double> tradesPerYear,
                         std::span<const double> compared) {
  TChart chart;
  SetupFanChart(&chart);
  chart.resize(kDesignPathChartWidth, kDesignPathChartHeight);
  chart.setViewport(chart.rect());
  BuildFanChartOn(&chart, bands, original, initialBalance, tradesPerYear, compared);
  // Each replot places the axes from the tick labels of the one before; the
  // second gives the settled layout.
  chart.replot();
  chart.replot();
  return ChartToPngBase64(&chart, 1280, 800, QString());
}
