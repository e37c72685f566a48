// The fan chart and the time-under-water chart, built from small runs whose
// bands and values are known, and the fan chart's hover text.

#include "charts/Chart.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/FanChart.h"
#include "charts/HoverLabel.h"
#include "charts/TimeUnderWater.h"
#include "charts_test_support.h"
#include "report_support.h"

namespace {

using charts_test::Values;

// Bands whose every percentile at point j is distinct: P5 = 100 + j, P25 =
// 200 + j, ... so a series holding the wrong band gives itself away.
orvel::TBalanceBands KnownBands(int points) {
  orvel::TBalanceBands bands;
  bands.PathCount = 300;
  for (int j = 0; j < points; ++j) {
    bands.P5.push_back(100 + j);
    bands.P25.push_back(200 + j);
    bands.P50.push_back(300 + j);
    bands.P75.push_back(400 + j);
    bands.P95.push_back(500 + j);
  }
  return bands;
}

TEST(FanChart, DrawsTheBandsTheMedianTheOriginalAndTheInitialBalance) {
  TChart chart;
  SetupFanChart(&chart);
  EXPECT_EQ(chart.TitleText(), QStringLiteral("Balance Bands"));
  const orvel::TBalanceBands bands = KnownBands(4);
  const std::vector<double> original = {250, 90, 610, 320};
  ASSERT_TRUE(BuildFanChartOn(&chart, bands, original, 250));

  ASSERT_EQ(chart.SeriesCount(), 7);
  EXPECT_EQ(chart.TitleText(), QStringLiteral("Balance Bands [4 Entry] [300 Paths]"));
  const std::vector<double> expected[] = {bands.P95, bands.P5, bands.P75, bands.P25,
                                          bands.P50, original, {250, 250}};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(Values(chart.Series(i)), expected[i]) << "series " << i << " holds the wrong values";
  auto* p95 = qobject_cast<QCPGraph*>(chart.Series(0));
  auto* p75 = qobject_cast<QCPGraph*>(chart.Series(2));
  EXPECT_EQ(p95->channelFillGraph(), chart.Series(1)) << "5-95 % is not shaded";
  EXPECT_EQ(p75->channelFillGraph(), chart.Series(3)) << "25-75 % is not shaded";
  EXPECT_EQ(p95->brush().color(), kFanOuterFill);
  EXPECT_EQ(p75->brush().color(), kFanInnerFill);
  EXPECT_EQ(chart.Series(4)->pen().color(), kFanMedian);
  EXPECT_EQ(chart.Series(5)->pen().color(), kFanOriginal);
  EXPECT_EQ(chart.Series(6)->pen().style(), Qt::DashLine);

  // From the lowest (the original's 90) to the highest (P95's 503), with 5 %
  // of the span as room on both sides.
  const double room = (610 - 90) * 0.05;
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, 90 - room);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 610 + room);
  EXPECT_EQ(chart.xAxis->range().upper, 3);
}

TEST(FanChart, EmptyBandsLeaveTheChartAsItWas) {
  TChart chart;
  SetupFanChart(&chart);
  const int before = chart.SeriesCount();
  EXPECT_FALSE(BuildFanChartOn(&chart, orvel::TBalanceBands{}, {}, 10000));
  EXPECT_EQ(chart.SeriesCount(), before);
  EXPECT_EQ(chart.TitleText(), QStringLiteral("Balance Bands"));
}

TEST(FanChart, ItsSnapshotIsA1280By800Png) {
  const orvel::TBalanceBands bands = KnownBands(50);
  const std::vector<double> original(50, 300);
  const QImage image = report_test::DecodePng(FanChartSnapshot(bands, original, 300).toLatin1());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1280, 800));
  // The inner shade is drawn: its colour over white is somewhere in the middle.
  const QColor inner(image.pixel(640, 400));
  EXPECT_LT(inner.red(), 230) << "no band shaded in the middle of the picture";
}

// With the list's rate the bottom axis reads months from the start: marks
// at whole steps of one of the allowed lengths, the shortest that keeps
// them 50 pixels apart, each labelled with its time; without it, trades.
TEST(FanChart, MarksItsBottomAxisInMonthsWhenTheListHasARate) {
  // Steps the axis may take, in months, shortest first.
  const std::vector<double> allowed = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,    2,    3,   6,
                                       12,   24,   60,   120, 240, 600, 1200, 2400, 6000};
  struct TCase {
    double TradesPerYear;
    int Points;
    int Width;
  };
  const TCase cases[] = {
      {120, 121, 1000},   // a year of 10 trades a month
      {120, 121, 300},    // the same on a narrow chart
      {52, 521, 1000},    // ten years of weekly trades
      {2000, 101, 1000},  // about half a month
      {12, 1201, 900},    // a century of monthly trades
  };
  for (const TCase& c : cases) {
    TChart chart;
    SetupFanChart(&chart);
    chart.resize(c.Width, 500);
    chart.setViewport(chart.rect());
    const orvel::TBalanceBands bands = KnownBands(c.Points);
    ASSERT_TRUE(BuildFanChartOn(&chart, bands, {}, 300, c.TradesPerYear));
    chart.replot();
    chart.replot();
    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    ASSERT_GE(ticks.size(), 2) << c.TradesPerYear << " a year, " << c.Width << " px";
    const double perMonth = c.TradesPerYear / 12;
    const double stepMonths = (ticks[1] - ticks[0]) / perMonth;
    const auto at = std::find_if(allowed.begin(), allowed.end(),
                                 [&](double a) { return std::abs(a - stepMonths) < 1e-9 * a; });
    ASSERT_NE(at, allowed.end()) << "a step of " << stepMonths << " months";
    const double pixelsPerMonth = chart.xAxis->axisRect()->width() / (c.Points - 1.0) * perMonth;
    EXPECT_GE(stepMonths * pixelsPerMonth, 50 * (1 - 1e-9)) << "marks closer than 50 pixels";
    if (at != allowed.begin()) {
      EXPECT_LT(*(at - 1) * pixelsPerMonth, 50) << "a shorter step would have done";
    }
    for (qsizetype i = 0; i < ticks.size(); ++i) {
      const double months = ticks[i] / perMonth;
      QString expected = QStringLiteral("0");
      if (std::abs(months) > 1e-9)
        expected = std::fmod(stepMonths, 12) == 0
                       ? QString::number(std::round(months / 12)) + QLatin1Char('y')
                       : QString::number(months, 'f',
                                         stepMonths < 0.1 ? 2
                                         : stepMonths < 1 ? 1
                                                          : 0) +
                             QLatin1Char('m');
      EXPECT_EQ(labels[i], expected) << "the mark at trade " << ticks[i];
    }
  }

  // A later run of a list without times marks trades again.
  TChart chart;
  SetupFanChart(&chart);
  chart.resize(1000, 500);
  ASSERT_TRUE(BuildFanChartOn(&chart, KnownBands(121), {}, 300, 120));
  ASSERT_TRUE(BuildFanChartOn(&chart, KnownBands(121), {}, 300));
  chart.replot();
  for (const QString& label : chart.xAxis->tickVectorLabels())
    EXPECT_FALSE(label.endsWith(QLatin1Char('m')) || label.endsWith(QLatin1Char('y')))
        << label.toStdString();
}

TEST(FanHoverText, ReadsTheBandsAtTheTradeUnderThePointer) {
  const orvel::TBalanceBands bands = KnownBands(5);
  struct TCase {
    double X, Y;
    const orvel::TBalanceBands* Bands;
    QString Separator;
    const char* Expected;
  };
  const TCase cases[] = {
      {2.4, 333.333, &bands, QStringLiteral("."),
       "X=2  P5=102.00  P25=202.00  P50=302.00  P75=402.00  P95=502.00"},
      {3.6, 0, &bands, QStringLiteral(","),
       "X=4  P5=104,00  P25=204,00  P50=304,00  P75=404,00  P95=504,00"},
      {-0.7, 250.5, &bands, QStringLiteral("."), "X=-1  Y=250.50"},
      {5.2, 250.5, &bands, QStringLiteral("."), "X=5  Y=250.50"},
      {1, 99.125, nullptr, QStringLiteral("."), "X=1  Y=99.12"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FanHoverText(c.X, c.Y, c.Bands, c.Separator), QString::fromUtf8(c.Expected))
        << "at x = " << c.X;

  // With the list's rate, the months at the trade follow its number: trade 3
  // at 15 trades a year is 2.4 months in.
  EXPECT_EQ(FanHoverText(2.6, 0, &bands, QStringLiteral(","), 15.0),
            QStringLiteral("X=3  Months=2,4  P5=103,00  P25=203,00  P50=303,00  P75=403,00  "
                           "P95=503,00"));
  EXPECT_EQ(FanHoverText(9, 250.5, &bands, QStringLiteral("."), 15.0),
            QStringLiteral("X=9  Y=250.50"))
      << "no months where there is no band";
}

// The fraction curve's read-out is the curve's point nearest the pointer
// on the log axis: 1.9 is nearer 2 than 1 by ratio, 1.4 nearer 1.
TEST(CurveHoverText, ReadsThePointNearestThePointer) {
  orvel::TFractionCurve curve;
  curve.Points = {{1, 10500, 9000, 12000, 8.5, 0, std::nullopt},
                  {2, 10900, 8000, 14000.25, 17, 1.5, std::nullopt},
                  {4, 10100, 6000, 16000, 31.25, 9, std::nullopt}};
  struct TCase {
    double X;
    const char* Expected;
  };
  const TCase cases[] = {
      {1.4, "Risk=1.00 %  Median=10500.00  P5=9000.00  P95=12000.00  Fall=8.50 %  Ruin=0.00 %"},
      {1.9, "Risk=2.00 %  Median=10900.00  P5=8000.00  P95=14000.25  Fall=17.00 %  Ruin=1.50 %"},
      {50, "Risk=4.00 %  Median=10100.00  P5=6000.00  P95=16000.00  Fall=31.25 %  Ruin=9.00 %"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CurveHoverText(c.X, 0, &curve, QStringLiteral(".")), QString::fromUtf8(c.Expected))
        << "at x = " << c.X;
  curve.Points[0].ProbGoal = 12.5;
  EXPECT_EQ(CurveHoverText(0.5, 0, &curve, QStringLiteral(",")),
            QStringLiteral("Risk=1,00 %  Median=10500,00  P5=9000,00  P95=12000,00  Fall=8,50 %  "
                           "Ruin=0,00 %  Goal=12,50 %"));
  EXPECT_EQ(CurveHoverText(3, 250.5, nullptr, QStringLiteral(".")),
            QStringLiteral("X=3.00  Y=250.50"))
      << "before a run: the pointer's coordinates";
}

TEST(TimeUnderWaterChart, IsTheDistributionOfTheLongestTimesUnderWater) {
  TChart chart;
  orvel::TMC_SummaryArray summaries(4);
  const int durations[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) summaries[i].MaxDDDuration = durations[i];
  BuildTimeUnderWaterChart(summaries, &chart);
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.Series(0)->name(), QStringLiteral("Histogram"));
  EXPECT_EQ(chart.Series(1)->name(), QStringLiteral("Normal Fit"));
  // Four values 0 .. 3: four bins of 0.75, one value each.
  EXPECT_EQ(charts_test::Keys(chart.Series(0)), (std::vector<double>{0, 0.75, 1.5, 2.25}));
  EXPECT_EQ(Values(chart.Series(0)), (std::vector<double>{1, 1, 1, 1}));
}

}  // namespace
