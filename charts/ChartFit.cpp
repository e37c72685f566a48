#include "charts/ChartFit.h"

#include <qcustomplot.h>

#include <limits>

#include "charts/Chart.h"

namespace {

// Calls `visit` with the y value of every point of every line and bar series.
template <typename Visit>
void ForEachValue(TChart* chart, Visit visit) {
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    QCPAbstractPlottable* series = chart->Series(i);
    if (auto* graph = qobject_cast<QCPGraph*>(series)) {
      for (const QCPGraphData& point : *graph->data()) visit(point.value);
    } else if (auto* bars = qobject_cast<QCPBars*>(series)) {
      for (const QCPBarsData& point : *bars->data()) visit(point.value);
    }
  }
}

}  // namespace

void FitTopMargin(TChart* chart, double percent) {
  double highest = 0;
  ForEachValue(chart, [&](double y) {
    if (y > highest) highest = y;
  });
  chart->SetFixedUpper((1 + percent / 100) * highest);
}

void FitBottomMargin(TChart* chart, double percent) {
  double lowest = std::numeric_limits<double>::max();
  bool any = false;
  ForEachValue(chart, [&](double y) {
    any = true;
    if (y < lowest) lowest = y;
  });
  if (!any) return;
  const double span = chart->FixedUpper() - chart->FixedLower();
  chart->SetFixedLower(lowest - percent / 100 * span);
}
