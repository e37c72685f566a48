#include "charts/Chart.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kLayerZ[3] = {0, 1000, 10000};
const char* const kLayerNames[3] = {"z0", "z1000", "z10000"};
}  // namespace

TChart::TChart(QWidget* parent) : QCustomPlot(parent) {
  // Series layers above the grid and below the axes: Z 0, then 1000, then 10000.
  QCPLayer* below = layer("main");
  for (int i = 0; i < 3; ++i) {
    addLayer(kLayerNames[i], below, QCustomPlot::limAbove);
    below = layers_[i] = layer(kLayerNames[i]);
  }
  setCurrentLayer(layers_[0]);

  plotLayout()->insertRow(0);
  title_ = new QCPTextElement(this, QString(), QFont(font().family(), 11, QFont::Bold));
  plotLayout()->addElement(0, 0, title_);

  setMouseTracking(true);
  setAntialiasedElements(QCP::aeAll);
  // The legend is never shown; a thousand path lines need no entries in it.
  setAutoAddPlottableToLegend(false);
  legend->setVisible(false);
}

int TChart::SeriesCount() const { return plottableCount(); }

QCPAbstractPlottable* TChart::Series(int index) const {
  return const_cast<TChart*>(this)->plottable(index);
}

void TChart::ClearSeries() { clearPlottables(); }

void TChart::SetSeriesZ(QCPAbstractPlottable* series, int z) {
  int slot = 0;
  for (int i = 0; i < 3; ++i)
    if (z >= kLayerZ[i]) slot = i;
  // Moving to a layer puts a series last in it; one already there keeps its
  // place among the series of equal Z.
  if (series->layer() != layers_[slot]) series->setLayer(layers_[slot]);
}

int TChart::SeriesZ(const QCPAbstractPlottable* series) const {
  for (int i = 0; i < 3; ++i)
    if (series->layer() == layers_[i]) return kLayerZ[i];
  return 0;
}

void TChart::SetTitleText(const QString& text) { title_->setText(text); }

QString TChart::TitleText() const { return title_->text(); }

void TChart::SetFixedLower(double lower) {
  fixedLower_ = lower;
  lowerFixed_ = true;
  ApplyFixedRange();
}

void TChart::SetFixedUpper(double upper) {
  fixedUpper_ = upper;
  upperFixed_ = true;
  ApplyFixedRange();
}

void TChart::ApplyFixedRange() {
  QCPRange range = yAxis->range();
  if (lowerFixed_) range.lower = fixedLower_;
  if (upperFixed_) range.upper = fixedUpper_;
  yAxis->setRange(range);
}

void TChart::updateLayout() {
  // Axis marks are chosen at the start of a layout, for the plot area the
  // previous layout left. Lay out again while the plot area moves, so the
  // marks are spaced for the size they are drawn at and a chart drawn twice
  // at one size looks the same both times.
  for (int pass = 0; pass < 3; ++pass) {
    const QRect before = axisRect()->rect();
    QCustomPlot::updateLayout();
    if (axisRect()->rect() == before) break;
  }
}

QRect TChart::PlotArea() const { return const_cast<TChart*>(this)->axisRect()->rect(); }

void TChart::paintEvent(QPaintEvent* event) {
  QCustomPlot::paintEvent(event);
  if (AfterPaint) {
    QPainter painter(this);
    AfterPaint(this, painter);
  }
}

void TChart::enterEvent(QEnterEvent* event) {
  QCustomPlot::enterEvent(event);
  emit MouseEntered();
}

void TChart::leaveEvent(QEvent* event) {
  QCustomPlot::leaveEvent(event);
  emit MouseLeft();
}

void TChart::mouseMoveEvent(QMouseEvent* event) {
  QCustomPlot::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  emit MouseMoved(p.x(), p.y());
}
