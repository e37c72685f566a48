// Distribution charts: the histogram at the bins' lower edges, the fitted
// curve, the upper bound 20 % above the tallest point, and what each kind
// reads from the summaries.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/Distribution.h"
#include "charts_test_support.h"
#include "engine/common/Histogram.h"

namespace {

using charts_test::Keys;
using charts_test::Values;

// Summaries whose three drawdown fields and end balance hold different values.
orvel::TMC_SummaryArray Summaries(const std::vector<double>& maxDD,
                                  const std::vector<double>& minDD = {},
                                  const std::vector<double>& avgDD = {},
                                  const std::vector<double>& endBalance = {}) {
  orvel::TMC_SummaryArray summaries(maxDD.size());
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    summaries[i].MaxDD = maxDD[i];
    summaries[i].MinDD = i < minDD.size() ? minDD[i] : 0;
    summaries[i].AvgDD = i < avgDD.size() ? avgDD[i] : 0;
    summaries[i].EndBalance = i < endBalance.size() ? endBalance[i] : 0;
  }
  return summaries;
}

struct TDistributionChartTest : ::testing::Test {
  TChart chart;
  TDistributionChartTest() {
    SetupDistributionChart(&chart, QStringLiteral("Max DD Distribution Curve"));
    chart.resize(700, 450);
  }
  QCPBars* Histogram() { return qobject_cast<QCPBars*>(chart.Series(0)); }
  QCPGraph* Fit() { return qobject_cast<QCPGraph*>(chart.Series(1)); }
  QImage Render() {
    return chart.toPixmap(700, 450).toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(TDistributionChartTest, DesignSettingsBeforeTheFirstBuild) {
  EXPECT_EQ(chart.TitleText(), "Max DD Distribution Curve");
  ASSERT_EQ(chart.SeriesCount(), 1) << "one empty series from the design";
  EXPECT_EQ(chart.Series(0)->interface1D()->dataCount(), 0);
  EXPECT_FALSE(chart.legend->visible());
  EXPECT_EQ(chart.xAxis->tickLabelRotation(), 90) << "bottom labels turned clockwise";
  EXPECT_EQ(chart.yAxis->tickLabelRotation(), 0);
  EXPECT_FALSE(chart.xAxis->subTicks());
  EXPECT_FALSE(chart.yAxis->subTicks());
  EXPECT_EQ(chart.yAxis->grid()->pen().color(), QColor(216, 216, 216));
  EXPECT_EQ(chart.xAxis->grid()->pen().color(), QColor(192, 192, 192));
}

TEST_F(TDistributionChartTest, FourValuesGiveFourBarsAtTheLowerEdgesAndAFittedCurve) {
  BuildDrawdownChart(Summaries({0, 1, 2, 3}), &chart, 0);
  ASSERT_EQ(chart.SeriesCount(), 2);
  QCPBars* bars = Histogram();
  ASSERT_NE(bars, nullptr) << "series 0 is a bar series";
  EXPECT_EQ(bars->name(), "Histogram");
  EXPECT_EQ(Keys(bars), (std::vector<double>{0, 0.75, 1.5, 2.25}));
  EXPECT_EQ(Values(bars), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(bars->width(), 0.7 * 0.75);
  EXPECT_EQ(bars->brush().color(), QColor(255, 0, 0));

  QCPGraph* fit = Fit();
  ASSERT_NE(fit, nullptr) << "series 1 is a line series";
  EXPECT_EQ(fit->name(), "Normal Fit");
  EXPECT_EQ(fit->pen().color(), QColor(255, 0, 0));
  EXPECT_EQ(fit->pen().width(), 2);
  EXPECT_EQ(Keys(fit), Keys(bars));
  const orvel::TDistribution d = orvel::BuildDistribution(std::vector<double>{0, 1, 2, 3});
  EXPECT_EQ(Values(fit), d.Curve);

  // Curve scaled to the tallest bar (1), upper bound 20 % above, bars on 0.
  EXPECT_DOUBLE_EQ(chart.FixedUpper(), 1.2);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 1.2);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, 0);
  // Every bar is inside the horizontal range.
  EXPECT_LT(chart.xAxis->range().lower, 0 - bars->width() / 2);
  EXPECT_GT(chart.xAxis->range().upper, 2.25 + bars->width() / 2);
}

TEST_F(TDistributionChartTest, EachKindReadsItsOwnField) {
  const orvel::TMC_SummaryArray summaries =
      Summaries({10, 20, 30}, {1, 2, 2}, {5, 5, 9}, {900, 1100, 1300});
  struct TCase {
    int kind;  // -1: the end-balance chart
    std::vector<double> keys;
    std::vector<double> counts;
  };
  const double third = 1.0 / 3;
  const TCase cases[] = {
      {0, {10, 10 + 20 * third, 10 + 40 * third}, {1, 1, 1}},
      {1, {1, 1 + third, 1 + 2 * third}, {1, 0, 2}},
      {2, {5, 5 + 4 * third, 5 + 8 * third}, {2, 0, 1}},
      {-1, {900, 900 + 400 * third, 900 + 800 * third}, {1, 1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    if (c.kind < 0)
      BuildEndBalanceChart(summaries, &chart);
    else
      BuildDrawdownChart(summaries, &chart, c.kind);
    ASSERT_EQ(chart.SeriesCount(), 2) << "each build replaces both series";
    const std::vector<double> keys = Keys(Histogram());
    ASSERT_EQ(keys.size(), c.keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_DOUBLE_EQ(keys[k], c.keys[k]);
    EXPECT_EQ(Values(Histogram()), c.counts);
  }
}

TEST_F(TDistributionChartTest, NoSummariesOrAnUnknownKindLeaveTheChartAsItWas) {
  BuildDrawdownChart({}, &chart, 0);
  BuildEndBalanceChart({}, &chart);
  EXPECT_EQ(chart.SeriesCount(), 1) << "the design series stays until a build with values";

  BuildDrawdownChart(Summaries({1, 2, 3}), &chart, 0);
  const std::vector<double> before = Keys(Histogram());
  BuildDrawdownChart(Summaries({7, 8, 9}), &chart, 3);
  BuildDrawdownChart({}, &chart, 1);
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(Keys(Histogram()), before);
}

TEST_F(TDistributionChartTest, EqualValuesStandInOneVisibleBarWithAFlatCurve) {
  // 500 paths without any drawdown: the minimum drawdown chart.
  const orvel::TMC_SummaryArray summaries = Summaries(std::vector<double>(500, 0));
  BuildDrawdownChart(summaries, &chart, 1);
  ASSERT_EQ(chart.SeriesCount(), 2);
  const std::vector<double> keys = Keys(Histogram());
  const std::vector<double> counts = Values(Histogram());
  ASSERT_EQ(keys.size(), 100u);
  EXPECT_TRUE(std::all_of(keys.begin(), keys.end(), [](double x) { return x == 0; }));
  EXPECT_EQ(counts[0], 500);
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 0.0), 99);
  const std::vector<double> curve = Values(Fit());
  EXPECT_TRUE(std::all_of(curve.begin(), curve.end(), [](double y) { return y == 0; }));
  EXPECT_DOUBLE_EQ(chart.FixedUpper(), 600);

  // The bar has a width of its own and shows, red, in the middle of the chart.
  EXPECT_GT(Histogram()->width(), 0);
  const QImage image = Render();
  const QColor middle =
      image.pixelColor(chart.xAxis->coordToPixel(0), chart.yAxis->coordToPixel(250));
  EXPECT_EQ(middle, QColor(255, 0, 0));
}

TEST_F(TDistributionChartTest, BarsShowRedOnScreenAtTheirLowerEdges) {
  // Bin 1 of 0, 1, 2, 3 stands at 0.75 with height 1.
  BuildDrawdownChart(Summaries({0, 1, 2, 3}), &chart, 0);
  const QImage image = Render();
  const int y = chart.yAxis->coordToPixel(0.3);
  EXPECT_EQ(image.pixelColor(chart.xAxis->coordToPixel(0.75), y), QColor(255, 0, 0));
  // Between bars 1 and 2 (0.75 + 0.35 * 0.75 .. 1.5 - 0.35 * 0.75) is no bar.
  EXPECT_NE(image.pixelColor(chart.xAxis->coordToPixel(1.125), y), QColor(255, 0, 0));
}

}  // namespace
