// The hover read-out in the window: mouse moves only record, Timer1 repaints
// the charts over their cached pictures, the label reads the chart under the
// pointer, and nothing repaints while the mouse is away.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <vector>

#include "charts/HoverLabel.h"
#include "hover_test_window.h"

namespace {

using hover_test::Settle;
using hover_test::TChartCounter;
using hover_test::TWindow;

// Watched: a freed series reads as null, even when a new one takes its address.
std::vector<QPointer<QCPAbstractPlottable>> SeriesOf(TChart* chart) {
  std::vector<QPointer<QCPAbstractPlottable>> series;
  // QPointer turns null when its object is deleted, so comparing two of these lists taken at
  // different times also shows up series that were freed and built anew.
  for (int i = 0; i < chart->SeriesCount(); ++i) series.push_back(chart->Series(i));
  return series;
}

// Sets the axes so that the pixel `at` reads exactly `value`: one unit a
// pixel on both axes. New tick labels may move the plot area, so it is done
// again until the layout holds still.
void AimAxes(TChart* chart, QPoint at, QPointF value) {
  for (int pass = 0; pass < 5; ++pass) {
    const QRect area = chart->PlotArea();
    // With `at` 100 pixels right of the plot area's left side and a value of 12, the axis starts
    // at 12 - 100 = -88. Pixel rows count downwards while the axis counts upwards, so the distance
    // for y is taken from the bottom.
    const double left = value.x() - (at.x() - area.left());
    const double bottom = value.y() - (area.bottom() - at.y());
    chart->xAxis->setRange(left, left + area.width());
    chart->yAxis->setRange(bottom, bottom + area.height());
    chart->replot();
    // The ranges were worked out from `area`, so they fit only if the replot left it unchanged;
    // otherwise the next pass starts from the new area.
    if (chart->PlotArea() == area) return;
  }
  // FAIL returns from this helper alone; the calling test runs on, already marked as failed.
  FAIL() << "the plot area kept moving";
}

struct THoverReadoutTest : ::testing::Test {
  TWindow Window;
  // Bound to the form that Window owns, so Window must stay declared first.
  TForm1& Form = *Window.Form;

  // One pointer move over `chart`, then one tick, then the paints it asks for.
  void HoverAndTick(TChart* chart, QPoint at) {
    // Calls the form's handlers directly, without real mouse events or waiting for the timer.
    // Settle then delivers the paint requests, so the label's state can be read as soon as this
    // returns.
    Form.ChartMouseMove(chart, at.x(), at.y());
    Form.Timer1Timer();
    Settle();
  }
};

TEST_F(THoverReadoutTest, AMouseMoveRecordsThePositionAndDrawsNothing) {
  Window.Show();
  TChart* chart = Form.Chart1;
  const QRect area = chart->PlotArea();
  // Created after Show, so the window's first paints are not counted.
  TChartCounter counter{chart};

  struct TMove {
    const char* Where;
    int Y;
    bool Active;
  };
  for (const TMove& move : {TMove{"over the title", area.top() - 3, false},
                            TMove{"at the top of the plot area", area.top(), true},
                            TMove{"inside the plot area", area.center().y(), true},
                            TMove{"over the bottom axis", area.bottom() + 15, true}}) {
    // Cleared before each move, so that a true value below comes from this move. The plot area's
    // top row already counts as inside, and so does the space below the area; of the four places,
    // the one above it leaves HoverActive off.
    Form.RepaintPending = false;
    Form.ChartMouseMove(chart, area.center().x(), move.Y);
    EXPECT_EQ(Form.HoverX, area.center().x()) << move.Where;
    EXPECT_EQ(Form.HoverY, move.Y) << move.Where;
    EXPECT_EQ(Form.HoverActive, move.Active) << move.Where;
    EXPECT_TRUE(Form.RepaintPending) << move.Where;
  }
  Settle();
  EXPECT_EQ(counter.Paints(chart), 0) << "a mouse move must leave the drawing to the timer";
}

TEST_F(THoverReadoutTest, EnteringStartsTheTimerAndLeavingStopsItAndClearsTheCrosshair) {
  Window.Show();
  TChart* chart = Form.Chart1;
  ASSERT_FALSE(Form.Timer1->isActive()) << "the timer runs only while the mouse is over a chart";

  Form.ChartMouseEnter(chart);
  EXPECT_TRUE(Form.Timer1->isActive());
  EXPECT_EQ(Form.Timer1->interval(), 30);
  HoverAndTick(chart, chart->PlotArea().center());
  EXPECT_TRUE(HoverLabelOf(chart)->Visible());

  // Made once the hover's own paints are done. The timer is stopped by the time Settle runs, so a
  // paint counted here comes from leaving and not from a tick.
  TChartCounter counter{chart};
  Form.ChartMouseLeave(chart);
  EXPECT_FALSE(Form.Timer1->isActive());
  EXPECT_FALSE(Form.HoverActive);
  Settle();
  EXPECT_GE(counter.Paints(chart), 1) << "leaving must repaint the chart without waiting";
  EXPECT_FALSE(HoverLabelOf(chart)->Visible()) << "the crosshair stayed after leaving";
}

TEST_F(THoverReadoutTest, ATickWithoutAMoveRepaintsNothing) {
  Window.Show();
  HoverAndTick(Form.Chart1, Form.Chart1->PlotArea().center());
  // The first tick has used up the recorded move, and counting starts after its paints, so
  // whatever is counted belongs to the second tick.
  TChartCounter counter{Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5};
  Form.Timer1Timer();
  Settle();
  for (TChart* chart : {Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5})
    EXPECT_EQ(counter.Paints(chart), 0) << "a resting mouse caused a repaint";
}

// Real pointer events: into the chart, over it, out to the summary table.
TEST_F(THoverReadoutTest, NoRepaintHappensWhileTheMouseIsOutsideEveryChart) {
  Window.Show();
  TChart* chart = Form.Chart1;
  const QPoint middle = chart->PlotArea().center();
  // The first event brings the pointer into the chart, which starts the timer; the second moves it
  // 5 pixels each way, and that later position must be the one recorded.
  QTest::mouseMove(chart, middle);
  QTest::mouseMove(chart, middle + QPoint(5, 5));
  ASSERT_TRUE(Form.Timer1->isActive()) << "entering the chart did not start the timer";
  EXPECT_EQ(QPoint(Form.HoverX, Form.HoverY), middle + QPoint(5, 5));
  // At an interval of 30 ms, 100 ms leaves time for about three ticks.
  QTest::qWait(100);
  EXPECT_TRUE(HoverLabelOf(chart)->Visible()) << "the timer did not repaint the chart";

  QTest::mouseMove(Form.SumTable1, Form.SumTable1->rect().center());
  EXPECT_FALSE(Form.Timer1->isActive()) << "leaving the chart did not stop the timer";
  Settle();
  EXPECT_FALSE(HoverLabelOf(chart)->Visible());

  TChartCounter counter{Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5};
  QTest::mouseMove(Form.SumTable1, Form.SumTable1->rect().center() + QPoint(7, 7));
  // Five intervals of 30 ms, so a timer still running would have had time to tick. The move before
  // it is a real mouse event, but one that stays within the table.
  QTest::qWait(150);
  for (TChart* each : {Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5})
    EXPECT_EQ(counter.Paints(each), 0) << "a chart repainted while the mouse was away";
}

TEST_F(THoverReadoutTest, ATickRepaintsOverTheCachedChartWithoutRebuildingSeries) {
  Window.Run();
  Window.Show();
  const std::vector<QPointer<QCPAbstractPlottable>> series = SeriesOf(Form.Chart1);
  // Starts after Run and Show, whose replots and paints would otherwise be counted.
  TChartCounter counter{Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5};

  const QPoint at = Form.Chart1->PlotArea().center();
  HoverAndTick(Form.Chart1, at);
  EXPECT_FALSE(Form.RepaintPending);
  EXPECT_GE(counter.Paints(Form.Chart1), 1);
  for (TChart* chart : {Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5})
    EXPECT_EQ(counter.Replots(chart), 0) << "the hover redrew a chart's series";
  // A rebuilt series would leave a null in the earlier list and fail the comparison.
  EXPECT_EQ(SeriesOf(Form.Chart1), series);

  const THoverLabel* label = HoverLabelOf(Form.Chart1);
  ASSERT_TRUE(label->Visible());
  EXPECT_EQ(label->Position(), at);
  EXPECT_EQ(label->Value(), QPointF(Form.Chart1->xAxis->pixelToCoord(at.x()),
                                    Form.Chart1->yAxis->pixelToCoord(at.y())));
}

// What the user reads, per chart kind and separator.
struct TReadingCase {
  const char* Name;
  int Chart;  // 1 .. 5
  QPointF Value;
  const char* Separator;
  const char* Expected;
};

class THoverReadingTest : public THoverReadoutTest,
                          public ::testing::WithParamInterface<TReadingCase> {};

TEST_P(THoverReadingTest, LabelReadsTheChartUnderThePointer) {
  const TReadingCase& c = GetParam();
  Window.Run();
  // The window starts with a point as separator. It is changed after the run, so a comma in the
  // label shows that the hover uses the setting as it stands now.
  Form.Regional.DecimalSeparator = c.Separator;
  TChart* charts[] = {Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5};
  TChart* chart = charts[c.Chart - 1];
  if (c.Chart == 2) Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  if (c.Chart >= 3) {
    Form.PageControl1->setCurrentWidget(Form.TabSheet3);
    // Charts 3, 4 and 5 are pages 0, 1 and 2 of PageControl2, itself on TabSheet3. The page must
    // be open before the hover, since a hidden widget gets no paint events and its label would not
    // be brought up to date.
    Form.PageControl2->setCurrentIndex(c.Chart - 3);
  }
  Window.Show();
  ASSERT_TRUE(chart->isVisible());

  const QPoint at = chart->PlotArea().center() + QPoint(17, -9);
  // Done after Show, because the aim depends on the plot area as laid out.
  AimAxes(chart, at, c.Value);
  HoverAndTick(chart, at);
  EXPECT_EQ(HoverLabelOf(chart)->Text(), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Charts, THoverReadingTest,
    ::testing::Values(
        TReadingCase{"PathPoint12Balance234Point5", 1, {12, 234.5}, ".", "X=12  Y=234.50"},
        TReadingCase{"PathWithComma", 1, {12, 234.5}, ",", "X=12  Y=234,50"},
        TReadingCase{"EndBalance", 2, {10512.25, 7}, ".", "X=10512.25  Y=7.00"},
        TReadingCase{"MaxDrawdownWithComma", 3, {-312.5, 3}, ",", "X=-312,50  Y=3,00"},
        TReadingCase{"AvgDrawdown", 5, {45.75, 12}, ".", "X=45.75  Y=12.00"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(THoverReadoutTest, OverTheTitleNothingIsDrawnAndBelowThePlotAreaTheReadingGoesOn) {
  Window.Run();
  Window.Show();
  TChart* chart = Form.Chart1;
  const QRect area = chart->PlotArea();

  HoverAndTick(chart, {area.center().x(), area.top() - 3});
  EXPECT_FALSE(HoverLabelOf(chart)->Visible()) << "a read-out over the title";

  const QPoint below(area.center().x(), area.bottom() + 15);
  HoverAndTick(chart, below);
  const THoverLabel* label = HoverLabelOf(chart);
  ASSERT_TRUE(label->Visible()) << "no read-out over the bottom axis";
  // At 15 pixels under the plot area the reading carries on past the axis's lower end instead of
  // stopping there.
  EXPECT_LT(label->Value().y(), chart->yAxis->range().lower) << "the reading is beyond the axis";
  EXPECT_EQ(label->HorizontalLine().y1(), below.y());
}

TEST_F(THoverReadoutTest, TheChartsShareThePointerAndAHiddenChartShowsItWhenItsPageOpens) {
  Window.Show();
  const QPoint at = Form.Chart1->PlotArea().center();
  HoverAndTick(Form.Chart1, at);
  ASSERT_FALSE(Form.Chart2->isVisible());

  // No further move or tick is sent: opening the page makes Chart2 paint, and it takes the pixel
  // position recorded over Chart1.
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  Settle();
  const THoverLabel* label = HoverLabelOf(Form.Chart2);
  ASSERT_TRUE(label->Visible());
  EXPECT_EQ(label->Position(), at);
  EXPECT_EQ(label->View().Kind, hkDistribution);
}

// The watermark is drawn on Chart1 once the path chart is built, in the plot
// area's bottom-right corner, under the read-out: the same paint without the
// ready flag differs only there.
TEST_F(THoverReadoutTest, Chart1CarriesTheWatermarkOnceThePathChartIsBuilt) {
  Window.Run();
  Window.Show();
  TChart* chart = Form.Chart1;
  ASSERT_TRUE(Form.State.PathChartReady);
  const QImage marked = chart->grab().toImage();
  // The flag is what sets the two grabs apart. It must be set back before the hover below, which
  // needs the watermark in place to show that the label covers it.
  Form.State.PathChartReady = false;
  const QImage plain = chart->grab().toImage();
  Form.State.PathChartReady = true;

  // Grows to the smallest rectangle holding every pixel that differs, and stays empty when the two
  // grabs are the same.
  QRect changed;
  for (int y = 0; y < marked.height(); ++y)
    for (int x = 0; x < marked.width(); ++x)
      if (marked.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  const QRect area = chart->PlotArea();
  ASSERT_FALSE(changed.isEmpty()) << "no watermark after the run";
  EXPECT_LE(changed.right(), area.right() + 1);
  EXPECT_LE(changed.bottom(), area.bottom() + 1);
  EXPECT_GT(changed.left(), area.center().x()) << "the watermark is not in the corner";
  EXPECT_GT(changed.top(), area.center().y()) << "the watermark is not in the corner";

  // The read-out is drawn after the watermark: its label covers it.
  HoverAndTick(chart, changed.topLeft() - QPoint(10, 10));
  const QImage covered = chart->grab().toImage();
  const QRect text = HoverLabelOf(chart)->TextRect();
  // The pointer was put ten pixels up and left of the watermark to make up for the label's own
  // offset of ten. Without an overlap the colour check below would prove nothing about the drawing
  // order.
  ASSERT_TRUE(text.intersects(changed));
  EXPECT_EQ(QColor(covered.pixel(text.topLeft())), QColor(204, 255, 255));
}

}  // namespace
