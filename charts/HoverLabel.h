#pragma once
// The hover read-out of one chart: a red dotted crosshair through the
// pointer across the plot area, and a small label beside the pointer with
// the chart coordinates under it. The object holds where each part goes and
// what the label says, so a test can read what the user sees; the chart's
// after-paint step draws it over the finished chart.

#include <QFontMetrics>
#include <QLine>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "engine/risk/BalanceBands.h"
#include "engine/sizing/FractionCurve.h"

class QPainter;
class TChart;

// The path chart reads a trade number and a balance; a distribution chart a
// value on its bottom axis and a number of paths; the fan chart a trade
// number and the balance bands at that trade; the fraction curve the point
// of the curve nearest the pointer.
enum THoverChartKind { hkPath, hkDistribution, hkFan, hkCurve };

// What the read-out needs to know of the chart it is drawn on.
struct THoverChartView {
  THoverChartKind Kind = hkDistribution;
  QSize Size;      // the chart's width and height in pixels
  QRect PlotArea;  // inside the axes; right() and bottom() are the last pixel inside
  QString DecimalSeparator = QStringLiteral(".");
  // The fan chart's bands; not owned, must outlive the read-out's use.
  const orvel::TBalanceBands* Bands = nullptr;
  // The fan chart's trades per year, when its bottom axis is in months.
  std::optional<double> TradesPerYear;
  // The fraction curve's points; not owned, as the bands.
  const orvel::TFractionCurve* Curve = nullptr;
};

// The label's text: "X=%.0f  Y=%.2f" on the path chart (the trade number is
// a whole number), "X=%.2f  Y=%.2f" on a distribution chart, with the given
// decimal separator in place of the point.
QString HoverText(THoverChartKind kind, double x, double y, const QString& decimalSeparator);

// The fan chart's label: the trade number under the pointer, x rounded to a
// whole number j, and the bands at j, "X=12  P5=9800.00  P25=9950.00
// P50=10020.00  P75=10100.00  P95=10250.00" (two spaces between the parts).
// Where there is no band (before a run, left of the first trade or right of
// the last) it reads as the path chart's label, "X=12  Y=10234.50". With
// `tradesPerYear` the months from the start at trade j follow the trade
// number, "X=12  Months=2.4  P5=...".
QString FanHoverText(double x, double y, const orvel::TBalanceBands* bands,
                     const QString& decimalSeparator,
                     std::optional<double> tradesPerYear = std::nullopt);

// The fraction curve's label: the point of `curve` nearest the percent risk
// x on the chart's log axis, "Risk=2.51 %  Median=10840.20  P5=9120.00
// P95=12950.75  Fall=14.20 %  Ruin=0.40 %" (and "  Goal=…%" with a goal).
// Without a curve it reads as a distribution chart's label.
QString CurveHoverText(double x, double y, const orvel::TFractionCurve* curve,
                       const QString& decimalSeparator);

class THoverLabel final : public QObject {
  Q_OBJECT
 public:
  explicit THoverLabel(QObject* parent = nullptr);

  // The chart and the font the label is measured with; takes effect at the
  // next setPosition.
  void SetView(const THoverChartView& view, const QFontMetrics& metrics);
  const THoverChartView& View() const { return view_; }

  // False until the first setPosition and after hide(): nothing is drawn.
  bool Visible() const { return visible_; }
  QPoint Position() const { return position_; }
  QPointF Value() const { return value_; }
  QString Text() const { return text_; }

  // The label's box: the text's width + 8 by its height + 4, 10 pixels right
  // of and below the pointer, moved back inside the chart near its right and
  // bottom edges and kept clear of its top edge; a box wider than the chart
  // starts at its left edge.
  QRect LabelRect() const { return labelRect_; }
  // The text's own extent, 4 pixels right of and 2 below the box's corner:
  // this is what the opaque background covers.
  QRect TextRect() const { return textRect_; }
  // Through the pointer, from the top to the bottom of the plot area.
  QLine VerticalLine() const;
  // Through the pointer, from the left to the right of the plot area.
  QLine HorizontalLine() const;

  // Crosshair and label over what `painter` already holds; leaves the
  // painter as it found it. On a distribution chart the crosshair keeps the
  // painter's pen width. The fan chart's read-out looks as the path chart's.
  void Paint(QPainter& painter) const;

 public slots:
  // The pointer at `pixel` (the chart's widget pixels) over the chart
  // coordinates `value`.
  void setPosition(QPoint pixel, QPointF value);
  void hide();

 private:
  THoverChartView view_;
  QFontMetrics metrics_;
  bool visible_ = false;
  QPoint position_;
  QPointF value_;
  QString text_;
  QRect labelRect_;
  QRect textRect_;
};

// The read-out of `chart`, made on first use and owned by the chart.
THoverLabel* HoverLabelOf(TChart* chart);
