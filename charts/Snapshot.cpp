#include "charts/Snapshot.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "charts/Chart.h"
#include "charts/ChartSetup.h"

namespace {

// Room between the snapshot's watermark and the plot area's right edge.
constexpr int kSnapshotRightGap = 14;

// Nearest integer, exact halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The chart canvas's font is the chart widget's font: a painter opened on
// the chart starts with it, so the on-screen watermark is drawn with it, and
// the snapshot scales its size in pixels.
int ChartFontPixelSize(const TChart* chart) { return QFontInfo(chart->font()).pixelSize(); }

// The plot area and the tick marks are laid out for the size a chart was
// last drawn at, so drawing it at another size leaves the snapshot's layout
// behind. Lays the chart out again for its own viewport without drawing it.
// Each pass places the axes from the tick labels of the pass before, so it
// takes a pass or two to settle; a chart whose screen showed a layout that
// had not settled yet is drawn again, so that what is on screen matches the
// plot area the watermark and the hover read-out read.
void RestoreOnScreenLayout(TChart* chart, const QRect& shownPlotArea) {
  QCPLayoutElement* layout = chart->plotLayout();
  QRect previous;
  for (int pass = 0; pass < 4 && chart->PlotArea() != previous; ++pass) {
    previous = chart->PlotArea();
    layout->update(QCPLayoutElement::upPreparation);
    layout->update(QCPLayoutElement::upMargins);
    layout->update(QCPLayoutElement::upLayout);
  }
  if (chart->PlotArea() != shownPlotArea) chart->replot();
}

}  // namespace

QString ChartToPngBase64(TChart* chart, int width, int height, const QString& watermark) {
  if (width <= 0 || height <= 0) return {};
  const QString& text = watermark;

  // Everything the watermark's place needs comes from the chart as it is
  // laid out on screen, before it is drawn at the snapshot's size. A chart
  // that has no size yet is taken as already being width x height.
  const bool sized = chart->width() > 0 && chart->height() > 0;
  const double sx = sized ? static_cast<double>(width) / chart->width() : 1.0;
  const double sy = sized ? static_cast<double>(height) / chart->height() : 1.0;
  const QRect plotArea = chart->PlotArea();

  QFont font = chart->font();
  // A very tall chart scaled down would ask for a font of no size at all.
  font.setPixelSize(std::max(1, RoundHalfEven(ChartFontPixelSize(chart) * sy)));
  const QFontMetrics metrics(font);
  const int tw = metrics.horizontalAdvance(text);
  const int th = metrics.height();
  const int x = RoundHalfEven(plotArea.right() * sx) - tw - kSnapshotRightGap;
  const int y = RoundHalfEven(plotArea.bottom() * sy) - th;

  // Fonts and margins keep their sizes in pixels; only the room the series
  // get grows or shrinks with the snapshot.
  const QPixmap rendered = chart->toPixmap(width, height);
  RestoreOnScreenLayout(chart, plotArea);
  if (rendered.isNull()) return {};

  QImage image = rendered.toImage().convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(x, y + metrics.ascent(), text);
  }

  QByteArray png;
  QBuffer stream(&png);
  stream.open(QIODevice::WriteOnly);
  if (!image.save(&stream, "PNG")) return {};
  return QString::fromLatin1(png.toBase64());
}

void DrawChartWatermark(TChart* chart, QPainter& painter, const QString& watermark) {
  const QString& text = watermark;
  const QFontMetrics metrics = painter.fontMetrics();
  const QRect plotArea = chart->PlotArea();
  painter.setBrush(Qt::NoBrush);
  painter.setBackgroundMode(Qt::TransparentMode);
  // Flush with the plot area's bottom-right corner: the text's box ends
  // where the axes begin.
  const int x = plotArea.right() - metrics.horizontalAdvance(text);
  const int y = plotArea.bottom() - metrics.height();
  painter.drawText(x, y + metrics.ascent(), text);
}

QByteArray ChartPdf(TChart* chart, const QString& watermark, const QString& title) {
  const int width = chart->width();
  const int height = chart->height();
  if (width <= 0 || height <= 0) return {};

  QByteArray pdf;
  QBuffer stream(&pdf);
  stream.open(QIODevice::WriteOnly);
  {
    // At the screen's resolution one unit of the page is one pixel of the
    // chart, and fonts given in points come out the size they show.
    const int dpi = chart->logicalDpiX();
    QPdfWriter writer(&stream);
    writer.setCreator(QStringLiteral("Orvel MonteCarlo Simulator"));
    writer.setTitle(title);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi),
                                               QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    QCPPainter painter;
    if (!painter.begin(&writer)) return {};
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart->toPainter(&painter, width, height);
    for (QWidget* child : chart->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!child->isVisibleTo(chart)) continue;
      child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
    }
    if (!watermark.isEmpty()) {
      // As a painter opened on the chart itself starts: the chart's font and
      // its text colour.
      painter.setFont(chart->font());
      painter.setPen(chart->palette().color(chart->foregroundRole()));
      DrawChartWatermark(chart, painter, watermark);
    }
    painter.end();
  }
  return pdf;
}

QString PathChartSnapshot(std::shared_ptr<const orvel::TPathRows> subset, int simPathCount,
                          const orvel::TMC_Aggregate& aggregate, const TPathChartOptions& options,
                          orvel::TRandom& rng, const QString& watermark) {
  TChart chart;
  SetupPathChart(&chart);
  chart.resize(kDesignPathChartWidth, kDesignPathChartHeight);
  chart.setViewport(chart.rect());
  BuildPathChartOn(&chart, std::move(subset), simPathCount, aggregate.InitialBalance, aggregate.MeanEndBalance,
                   options, rng);
  // Drawn at its on-screen size as a window would show it, which the
  // watermark's place is scaled from. Each replot places the axes from the
  // tick labels of the one before; the second gives the settled layout.
  chart.replot();
  chart.replot();
  return ChartToPngBase64(&chart, 1280, 800, watermark);
}

QString PathChartSnapshot(const orvel::TDouble2DArray& subset, int simPathCount,
                          const orvel::TMC_Aggregate& aggregate, const TPathChartOptions& options,
                          orvel::TRandom& rng, const QString& watermark) {
  return PathChartSnapshot(std::make_shared<const orvel::TPathRows>(orvel::HeldRows(
                               std::make_shared<const orvel::TDouble2DArray>(subset))),
                           simPathCount, aggregate, options, rng, watermark);
}
