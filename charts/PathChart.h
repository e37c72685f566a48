#pragma once
// The chart of simulated balance paths (Chart1): the initial-balance line
// (series 0), the dashed mean line with its shadow (series 1), then one line
// per displayed path in subset order (series 2 .. L + 1), the original series
// last.

#include <qcustomplot.h>

#include <QString>
#include <cstdint>

#include "engine/Random.h"
#include "engine/SimTypes.h"

class TChart;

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
// `simPathCount`, and both vertical bounds fitted with a 5 % margin. Does
// nothing and returns false when the subset has no rows. Does not replot:
// the caller replots a chart on screen, or renders it off screen.
bool BuildPathChartOn(TChart* chart, const orvel::TDouble2DArray& subset, int simPathCount,
                      double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng);
