// The hover read-out of the charts: the five specified ones, the fan chart,
// the time-under-water chart and the fraction curve. A mouse move only records where the
// pointer is; Timer1 repaints the charts at most once a tick, and each paint
// draws the crosshair and the label over the chart's cached picture, so
// hovering never redraws the series.

#include <QPainter>
#include <QTimer>

#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/HoverLabel.h"
#include "charts/Snapshot.h"

void TForm1::ChartMouseMove(TChart* chart, int x, int y) {
  HoverX = x;
  HoverY = y;
  // Over the title there is nothing to read; below the plot area (over the
  // bottom axis) the read-out goes on, beyond the axis range.
  HoverActive = y >= chart->PlotArea().top();
  RepaintPending = true;
}

void TForm1::ChartMouseEnter(TChart*) {
  // Restarting begins a full period.
  Timer1->stop();
  Timer1->start();
}

void TForm1::ChartMouseLeave(TChart* chart) {
  Timer1->stop();
  HoverActive = false;
  chart->update();
}

void TForm1::Timer1Timer() {
  if (!RepaintPending) return;
  for (TChart* chart : {Chart1, Chart2, Chart3, Chart4, Chart5, Chart6, Chart7, Chart8})
    chart->update();
  RepaintPending = false;
}

void TForm1::ChartAfterPaint(TChart* chart, QPainter& painter) {
  if (const QString watermark = WatermarkOf(chart); !watermark.isEmpty())
    DrawChartWatermark(chart, painter, watermark);

  THoverLabel* readout = HoverLabelOf(chart);
  if (!HoverActive) {
    readout->hide();
    return;
  }
  THoverChartView view;
  view.Kind = chart == Chart1   ? hkPath
              : chart == Chart6 ? hkFan
              : chart == Chart8 ? hkCurve
                                : hkDistribution;
  if (chart == Chart8 && State.SimFractionCurve) view.Curve = &*State.SimFractionCurve;
  if (chart == Chart6) {
    view.Bands = &State.SimBands();
    view.TradesPerYear = State.SimRisk().TradesPerYear;
  }
  view.Size = chart->size();
  view.PlotArea = chart->PlotArea();
  view.DecimalSeparator = QString::fromStdString(Regional.DecimalSeparator);
  readout->SetView(view, painter.fontMetrics());
  readout->setPosition(QPoint(HoverX, HoverY), QPointF(chart->xAxis->pixelToCoord(HoverX),
                                                       chart->yAxis->pixelToCoord(HoverY)));
  readout->Paint(painter);
}
