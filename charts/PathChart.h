#pragma once
// The chart of simulated balance paths (Chart1): the initial-balance line
// (series 0), the dashed mean line with its shadow (series 1), then one line
// per displayed path in subset order (series 2 .. L + 1), the original series
// last. The reference lines are QCPGraphs; each path line is a TPathLine,
// which draws its points straight from the run's path store.

#include <qcustomplot.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"
#include "engine/paths/PathStore.h"

class TChart;
class TDrawnLineCache;

// The display options of a build (defaults: the window's design state).
struct TPathChartOptions {
  QString LineWidthText = QStringLiteral("Thin");  // ComboBox4's text
  int LineWidthIndex = 0;                          // ComboBox4's item index
  bool ShowInitialBalanceLine = false;             // CheckBox2, "Init balance line"
  bool ShowMeanLine = false;                       // CheckBox1, "Mean Line"
  bool HighlightOriginal = false;                  // CheckBox4, "Hilight Original"
};

// A line series that can draw a shadow: the line drawn once more, offset by
// (ShadowOffsetX, ShadowOffsetY) pixels in the shadow colour, under itself.
class TShadowedLineSeries final : public QCPGraph {
 public:
  TShadowedLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);

  bool ShadowVisible = false;
  int ShadowOffsetX = 0;
  int ShadowOffsetY = 0;
  QColor ShadowColor = QColor(0, 0, 0, 128);

 protected:
  void draw(QCPPainter* painter) override;
};

// One balance path on a chart: point j is (j, row[j]) of one row of a path
// store that the line shares, so a thousand lines of ten thousand points
// cost no copy. Where the run does not hold its paths, the line draws its
// row again from the run's streams each time it is drawn, so no line holds
// its points between two drawings. It is drawn as a QCPGraph with adaptive sampling draws a
// line: the points that fall into one pixel column are reduced to their
// first, lowest, highest and last values, and the rest of the drawing (pen,
// antialiasing, thin lines drawn cosmetic) is the graph's, so both look the
// same to the pixel. The points read back through interface1D().
class TPathLine final : public QCPAbstractPlottable, public QCPPlottableInterface1D {
  Q_OBJECT
 public:
  TPathLine(QCPAxis* keyAxis, QCPAxis* valueAxis,
            std::shared_ptr<const orvel::TDouble2DArray> store, std::size_t row);
  TPathLine(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const orvel::TPathRows> rows,
            std::size_t row);

  // For a row drawn again: the reduction it shares with the other lines of
  // its chart drawn again, worked out for all of them at once.
  void ShareDrawnLines(std::shared_ptr<TDrawnLineCache> drawn) { drawn_ = std::move(drawn); }

  // The held row's points; empty for a row drawn again when drawn.
  std::span<const double> Points() const {
    return {points_, points_ != nullptr ? static_cast<std::size_t>(count_) : 0};
  }
  // The lowest and highest value, or (+inf, -inf) for a line without numbers.
  double Lowest() const { return lowest_; }
  double Highest() const { return highest_; }

  // QCPPlottableInterface1D
  int dataCount() const override { return count_; }
  double dataMainKey(int index) const override;
  double dataSortKey(int index) const override;
  double dataMainValue(int index) const override;
  QCPRange dataValueRange(int index) const override;
  QPointF dataPixelPosition(int index) const override;
  bool sortKeyIsMainKey() const override { return true; }
  QCPDataSelection selectTestRect(const QRectF& rect, bool onlySelectable) const override;
  int findBegin(double sortKey, bool expandedRange = true) const override;
  int findEnd(double sortKey, bool expandedRange = true) const override;

  // QCPAbstractPlottable
  QCPPlottableInterface1D* interface1D() override { return this; }
  // Nothing on the path chart is selectable: no hit is ever reported.
  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  // The pixel points of the visible part of the line, reduced per pixel
  // column, in `lines`.
  void GetLines(QVector<QPointF>& lines) const;

  // Points 0 .. end - 1: the held row itself, or drawn into `scratch`.
  std::span<const double> Read(int end, orvel::TDoubleDynArray& scratch) const;

  std::shared_ptr<const orvel::TPathRows> rows_;
  std::size_t row_ = 0;
  std::shared_ptr<TDrawnLineCache> drawn_;
  const double* points_ = nullptr;  // the held row; null when it is drawn again
  int count_ = 0;
  double lowest_;
  double highest_;
};

// A colour packed as red + 256 * green + 65536 * blue.
QColor PackedColor(std::uint32_t color);

// A line series from (x0, y) to (x1, y), appended to `chart`.
QCPGraph* AddInitialBalanceLine(TChart* chart, const QString& title, double x0, double x1, double y,
                                std::uint32_t color, int penWidth, bool showInLegend);
// A line series from (x0, y0) to (x1, y1), appended to `chart`; it can show a
// shadow.
TShadowedLineSeries* AddMeanLine(TChart* chart, const QString& title, double x0, double x1,
                                 double y0, double y1, std::uint32_t color, int penWidth,
                                 bool showInLegend);

// Empties `chart` and draws `subset` on it: reference lines at
// `initialBalance` and to `meanEndBalance`, one line per row in colours
// drawn from `rng`, the title with the point count, the subset's rows and
// `simPathCount`, and both vertical bounds fitted with a 5 % margin. The
// path lines share `subset` (never null) and keep it alive. Does nothing and
// returns false when the subset has no rows. Does not replot: the caller
// replots a chart on screen, or renders it off screen.
bool BuildPathChartOn(TChart* chart, std::shared_ptr<const orvel::TDouble2DArray> subset,
                      int simPathCount, double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng);
// The same for rows that may be drawn again from the run's streams.
bool BuildPathChartOn(TChart* chart, std::shared_ptr<const orvel::TPathRows> subset,
                      int simPathCount, double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng);
// The same for rows held elsewhere: the chart keeps a copy of them.
bool BuildPathChartOn(TChart* chart, const orvel::TDouble2DArray& subset, int simPathCount,
                      double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng);
