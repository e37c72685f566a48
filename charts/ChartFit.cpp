#include "charts/ChartFit.h"

#include <qcustomplot.h>

#include <limits>

#include "charts/Chart.h"
#include "charts/PathChart.h"

namespace {

// The y values of every point of every line and bar series, as far as the
// margins need them: whether there is any point, the highest and the lowest.
// A path line knows its own extremes.
struct TValueBounds {
  bool any = false;
  double highest;
  double lowest;
};

TValueBounds BoundsOfValues(TChart* chart) {
  // The search starts at 0 for the highest, so M is never below 0, and at
  // the largest double for the lowest.
  TValueBounds bounds{false, 0, std::numeric_limits<double>::max()};
  auto visit = [&bounds](double y) {
    bounds.any = true;
    if (y > bounds.highest) bounds.highest = y;
    if (y < bounds.lowest) bounds.lowest = y;
  };
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    QCPAbstractPlottable* series = chart->Series(i);
    if (auto* graph = qobject_cast<QCPGraph*>(series)) {
      for (const QCPGraphData& point : *graph->data()) visit(point.value);
    } else if (auto* bars = qobject_cast<QCPBars*>(series)) {
      for (const QCPBarsData& point : *bars->data()) visit(point.value);
    } else if (auto* line = qobject_cast<TPathLine*>(series); line && line->dataCount() > 0) {
      bounds.any = true;
      if (line->Lowest() <= line->Highest()) {  // not a line of NaNs alone
        visit(line->Highest());
        visit(line->Lowest());
      }
    }
  }
  return bounds;
}

}  // namespace

void FitTopMargin(TChart* chart, double percent) {
  chart->SetFixedUpper((1 + percent / 100) * BoundsOfValues(chart).highest);
}

void FitBottomMargin(TChart* chart, double percent) {
  const TValueBounds bounds = BoundsOfValues(chart);
  if (!bounds.any) return;
  const double span = chart->FixedUpper() - chart->FixedLower();
  chart->SetFixedLower(bounds.lowest - percent / 100 * span);
}
