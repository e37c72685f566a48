#include "charts/PathChart.h"

#include "charts/Chart.h"
#include "charts/ChartColors.h"
#include "charts/ChartFit.h"

TShadowedLineSeries::TShadowedLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis) {}

void TShadowedLineSeries::draw(QCPPainter* painter) {
  if (ShadowVisible) {
    const QPen linePen = pen();
    QPen shadowPen = linePen;
    shadowPen.setColor(ShadowColor);
    setPen(shadowPen);
    painter->save();
    painter->translate(ShadowOffsetX, ShadowOffsetY);
    QCPGraph::draw(painter);
    painter->restore();
    setPen(linePen);
  }
  QCPGraph::draw(painter);
}

QColor PackedColor(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {

template <typename Series>
Series* AddTwoPointLine(TChart* chart, const QString& title, double x0, double x1, double y0,
                        double y1, std::uint32_t color, int penWidth, bool showInLegend) {
  auto* series = new Series(chart->xAxis, chart->yAxis);
  series->setName(title);
  series->setPen(QPen(PackedColor(color), penWidth));
  if (showInLegend) series->addToLegend();
  // Two points; a line whose ends share an x keeps both in this order.
  series->data()->set({QCPGraphData(x0, y0), QCPGraphData(x1, y1)}, x0 <= x1);
  return series;
}

void SetPenWidth(QCPAbstractPlottable* series, int width) {
  QPen pen = series->pen();
  pen.setWidth(width);
  series->setPen(pen);
}

}  // namespace

QCPGraph* AddInitialBalanceLine(TChart* chart, const QString& title, double x0, double x1, double y,
                                std::uint32_t color, int penWidth, bool showInLegend) {
  return AddTwoPointLine<QCPGraph>(chart, title, x0, x1, y, y, color, penWidth, showInLegend);
}

TShadowedLineSeries* AddMeanLine(TChart* chart, const QString& title, double x0, double x1,
                                 double y0, double y1, std::uint32_t color, int penWidth,
                                 bool showInLegend) {
  return AddTwoPointLine<TShadowedLineSeries>(chart, title, x0, x1, y0, y1, color, penWidth,
                                              showInLegend);
}

bool BuildPathChartOn(TChart* chart, const orvel::TDouble2DArray& subset, int simPathCount,
                      double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng) {
  if (subset.empty()) return false;
  const auto pointCount = static_cast<int>(subset.front().size());
  const double lastX = pointCount - 1;

  chart->ClearSeries();
  QCPGraph* initialBalanceLine = AddInitialBalanceLine(chart, QString(), 0, lastX, initialBalance,
                                                       192 + 256 * 192 + 65536 * 192, 2, false);
  TShadowedLineSeries* meanLine =
      AddMeanLine(chart, QString(), 0, lastX, initialBalance, meanEndBalance, 255 << 16, 2, false);

  int penWidth = 0;  // "leave the default" for a text that is neither choice
  if (options.LineWidthText == QLatin1String("Thin"))
    penWidth = 1;
  else if (options.LineWidthText == QLatin1String("Thick"))
    penWidth = 2;

  orvel::TColorArray colors;
  colors.reserve(subset.size());
  QCPGraph* line = nullptr;
  for (const orvel::TDoubleDynArray& row : subset) {
    line = new QCPGraph(chart->xAxis, chart->yAxis);
    // Thousands of points per line: let the chart draw what a pixel column
    // can show. The data keep every point.
    line->setAdaptiveSampling(true);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(row.size()));
    for (std::size_t j = 0; j < row.size(); ++j)
      points.append(QCPGraphData(static_cast<double>(j), row[j]));
    line->data()->set(points, true);  // shares the vector, no copy

    const std::uint32_t color = orvel::NextPathColor(rng, colors);
    colors.push_back(color);
    QPen pen(PackedColor(color), 1);
    if (penWidth > 0) pen.setWidth(penWidth);
    line->setPen(pen);
  }

  // The last line is the original series.
  if (options.HighlightOriginal) {
    chart->SetSeriesZ(line, 1000);
    line->setPen(QPen(Qt::black, 3));
  } else {
    SetPenWidth(line, options.LineWidthIndex == 0 ? 1 : 2);
  }

  chart->SetSeriesZ(initialBalanceLine, 0);
  initialBalanceLine->setVisible(options.ShowInitialBalanceLine);

  chart->SetSeriesZ(meanLine, 10000);
  QPen dashed = meanLine->pen();
  dashed.setStyle(Qt::DashLine);
  meanLine->setPen(dashed);
  meanLine->ShadowVisible = true;
  meanLine->ShadowOffsetX = 1;
  meanLine->ShadowOffsetY = 1;
  meanLine->setVisible(options.ShowMeanLine);

  chart->SetTitleText(QString::asprintf("MonteCarlo Simulation [%d Entry] [Displayed line %d/%d]",
                                        pointCount, static_cast<int>(subset.size()), simPathCount));

  // The horizontal range follows the points, 0 .. P - 1.
  chart->xAxis->rescale();
  FitTopMargin(chart, 5);
  FitBottomMargin(chart, 5);
  return true;
}
