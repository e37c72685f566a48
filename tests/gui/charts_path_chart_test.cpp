// The path chart: its series, their looks and layers, the title, the fitted
// bounds that carry from build to build, and the drawing order on screen.

#include "charts/Chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>

#include "charts/ChartColors.h"
#include "charts/ChartSetup.h"
#include "app/Inputs.h"
#include "charts/PathChart.h"
#include "charts_test_support.h"

namespace {

using charts_test::Graph;
using charts_test::Keys;
using charts_test::Values;

// Initial balance 100, lowest point 80 (row 1), highest 150 (row 0), the
// original series last.
const orvel::TDouble2DArray kSmallRun = {
    {100, 120, 150, 130},
    {100, 90, 80, 95},
    {100, 110, 105, 101},
};
constexpr double kSmallRunMean = (130 + 95 + 101) / 3.0;

struct TPathChartTest : ::testing::Test {
  TChart chart;
  orvel::TRandom rng{orvel::TRandom::FixedSeed(99)};

  TPathChartTest() {
    SetupPathChart(&chart);
    chart.resize(800, 500);
  }
  bool Build(const orvel::TDouble2DArray& subset, const TPathChartOptions& options = {},
             int simPathCount = 500) {
    return BuildPathChartOn(&chart, subset, simPathCount, 100, kSmallRunMean, options, rng);
  }
  QImage Render() {
    chart.replot();
    return chart.toPixmap(800, 500).toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(TPathChartTest, BeforeTheFirstBuildShowsTheDesignTitleAndOneEmptySeries) {
  EXPECT_EQ(chart.TitleText(), "MonteCarlo Simulation [Displayed line #/#]");
  ASSERT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(Graph(&chart, 0)->dataCount(), 0);
  EXPECT_FALSE(chart.LowerFixed());
  EXPECT_FALSE(chart.UpperFixed());
}

TEST_F(TPathChartTest, AnEmptySubsetLeavesTheChartAsItWas) {
  ASSERT_TRUE(Build(kSmallRun));
  const QString title = chart.TitleText();
  EXPECT_FALSE(Build({}));
  EXPECT_EQ(chart.SeriesCount(), 5);
  EXPECT_EQ(chart.TitleText(), title);
}

TEST_F(TPathChartTest, HoldsTheReferenceLinesThenOneLinePerRowInSubsetOrder) {
  ASSERT_TRUE(Build(kSmallRun));
  ASSERT_EQ(chart.SeriesCount(), 2 + 3);
  EXPECT_EQ(chart.TitleText(), "MonteCarlo Simulation [4 Entry] [Displayed line 3/500]");

  QCPGraph* initialBalance = Graph(&chart, 0);
  ASSERT_NE(initialBalance, nullptr);
  EXPECT_EQ(Keys(initialBalance), (std::vector<double>{0, 3}));
  EXPECT_EQ(Values(initialBalance), (std::vector<double>{100, 100}));
  EXPECT_EQ(initialBalance->pen().color(), QColor(192, 192, 192));
  EXPECT_EQ(initialBalance->pen().width(), 2);
  EXPECT_EQ(initialBalance->pen().style(), Qt::SolidLine);
  EXPECT_EQ(chart.SeriesZ(initialBalance), 0);
  QCPAbstractPlottable* drawnFirst = nullptr;
  for (QCPLayerable* item : initialBalance->layer()->children())
    if ((drawnFirst = qobject_cast<QCPAbstractPlottable*>(item)) != nullptr) break;
  EXPECT_EQ(drawnFirst, initialBalance)
      << "the initial-balance line is drawn first, under the paths of equal Z";
  EXPECT_TRUE(initialBalance->name().isEmpty());

  auto* mean = dynamic_cast<TShadowedLineSeries*>(chart.Series(1));
  ASSERT_NE(mean, nullptr) << "series 1 is the mean line with its shadow";
  EXPECT_EQ(Keys(mean), (std::vector<double>{0, 3}));
  EXPECT_EQ(Values(mean), (std::vector<double>{100, kSmallRunMean}));
  EXPECT_EQ(mean->pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(mean->pen().width(), 2);
  EXPECT_EQ(mean->pen().style(), Qt::DashLine);
  EXPECT_EQ(chart.SeriesZ(mean), 10000);
  EXPECT_TRUE(mean->ShadowVisible);
  EXPECT_EQ(mean->ShadowOffsetX, 1);
  EXPECT_EQ(mean->ShadowOffsetY, 1);
  EXPECT_EQ(mean->ShadowColor, QColor(0, 0, 0, 128));

  std::set<QRgb> colours;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("path line " + std::to_string(i));
    QCPGraph* line = Graph(&chart, i + 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Keys(line), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Values(line), kSmallRun[i]);
    EXPECT_EQ(line->pen().width(), 1);
    EXPECT_EQ(line->pen().style(), Qt::SolidLine);
    EXPECT_EQ(chart.SeriesZ(line), 0);
    EXPECT_TRUE(line->visible());
    colours.insert(line->pen().color().rgb());
  }
  EXPECT_EQ(colours.size(), 3u) << "two path lines share a colour";
}

TEST_F(TPathChartTest, ReferenceLinesAreHiddenUnlessTheirBoxesAreChecked) {
  struct TCase {
    bool initialBalance, mean;
  };
  for (const TCase c :
       {TCase{false, false}, TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
    TPathChartOptions options;
    options.ShowInitialBalanceLine = c.initialBalance;
    options.ShowMeanLine = c.mean;
    ASSERT_TRUE(Build(kSmallRun, options));
    EXPECT_EQ(chart.Series(0)->visible(), c.initialBalance);
    EXPECT_EQ(chart.Series(1)->visible(), c.mean);
  }
}

TEST_F(TPathChartTest, PathLinesTakeTheirColoursFromTheProgramsGenerator) {
  orvel::TRandom replay = rng;
  ASSERT_TRUE(Build(kSmallRun));
  orvel::TColorArray expected;
  for (int i = 0; i < 3; ++i) expected.push_back(orvel::NextPathColor(replay, expected));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Graph(&chart, i + 2)->pen().color(), PackedColor(expected[i])) << "line " << i;
  EXPECT_EQ(rng.NextReal(), replay.NextReal()) << "the build drew more reals than its colours";
}

TEST_F(TPathChartTest, LineWidthFollowsTheChoiceAndTheHighlightMarksTheLastLine) {
  struct TCase {
    const char* text;
    int index;
    bool highlight;
    int pathWidth;  // lines 0 .. L-2
    int lastWidth;
    const char* why;
  };
  const TCase cases[] = {
      {"Thin", 0, false, 1, 1, "thin lines"},
      {"Thick", 1, false, 2, 2, "thick lines, the original series too"},
      {"Thin", 0, true, 1, 3, "the highlighted original is 3 wide"},
      {"Thick", 1, true, 2, 3, "the highlighted original is 3 wide among thick lines"},
      {"Medium", 1, false, 1, 2, "an unknown text leaves the default; the index sets the last"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    TPathChartOptions options;
    options.LineWidthText = QString::fromLatin1(c.text);
    options.LineWidthIndex = c.index;
    options.HighlightOriginal = c.highlight;
    ASSERT_TRUE(Build(kSmallRun, options));
    for (int i = 2; i < 4; ++i) EXPECT_EQ(chart.Series(i)->pen().width(), c.pathWidth);
    QCPAbstractPlottable* last = chart.Series(4);
    EXPECT_EQ(last->pen().width(), c.lastWidth);
    EXPECT_EQ(chart.SeriesZ(last), c.highlight ? 1000 : 0);
    if (c.highlight) {
      EXPECT_EQ(last->pen().color(), QColor(Qt::black));
    } else {
      EXPECT_NE(last->pen().color(), QColor(Qt::black));
    }
  }
}

TEST_F(TPathChartTest, TheHighlightedOriginalLiesOverThePathsAndUnderTheMeanLine) {
  // The original series is also the run's lowest row: drawn twice, first in
  // a random colour, last in black, exactly over it.
  const orvel::TDouble2DArray subset = {
      {100, 100, 100, 100}, {100, 140, 140, 140}, {100, 100, 100, 100}};
  TPathChartOptions options;
  options.HighlightOriginal = true;
  options.ShowMeanLine = true;
  ASSERT_TRUE(BuildPathChartOn(&chart, subset, 3, 100, 120, options, rng));
  const QImage image = Render();

  // Layers: paths (Z 0) under the original (Z 1000) under the mean line (Z 10000).
  const int paths = chart.Series(2)->layer()->index();
  const int original = chart.Series(4)->layer()->index();
  const int mean = chart.Series(1)->layer()->index();
  EXPECT_LT(paths, original);
  EXPECT_LT(original, mean);

  // Where the original runs alone (right of the point where the mean line
  // leaves it) it is black, not the colour of the copy under it.
  const int y = chart.yAxis->coordToPixel(100);
  const int x = chart.xAxis->coordToPixel(2.5);
  EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black));

  // Where the dashed mean line crosses it at the start, the top pixel is the
  // line's blue. The first dash begins at x = 0.
  const int x0 = chart.xAxis->coordToPixel(0) + 2;
  const int yMean = chart.yAxis->coordToPixel(100 + 20 * (chart.xAxis->pixelToCoord(x0) / 3));
  bool blueThere = false;
  for (int dy = -2; dy <= 2; ++dy)
    blueThere |= image.pixelColor(x0, yMean + dy).blue() > 200 &&
                 image.pixelColor(x0, yMean + dy).red() < 80;
  EXPECT_TRUE(blueThere) << "the mean line is not drawn over the highlighted original";
}

TEST_F(TPathChartTest, TheMeanLineCastsAShadowOnePixelRightAndDown) {
  // A horizontal mean line alone: the shadow darkens the row just under it.
  TPathChartOptions options;
  options.ShowMeanLine = true;
  const orvel::TDouble2DArray subset = {{50, 60, 70, 80}, {50, 40, 30, 20}};
  ASSERT_TRUE(BuildPathChartOn(&chart, subset, 2, 50, 50, options, rng));
  auto* mean = dynamic_cast<TShadowedLineSeries*>(chart.Series(1));
  ASSERT_NE(mean, nullptr);

  auto darkRowsUnderTheLine = [&] {
    const QImage image = Render();
    const int x = chart.xAxis->coordToPixel(1.5);
    const int y = chart.yAxis->coordToPixel(50);
    // The line is 2 pixels wide around y; look a few rows under it for grey.
    int dark = 0;
    for (int dx = -20; dx <= 20; ++dx)
      for (int dy = 1; dy <= 3; ++dy) {
        const QColor c = image.pixelColor(x + dx, y + dy);
        if (c.red() < 180 && c.green() < 180 && c.blue() < 180 && std::abs(c.red() - c.blue()) < 40)
          ++dark;
      }
    return dark;
  };
  const int withShadow = darkRowsUnderTheLine();
  mean->ShadowVisible = false;
  const int withoutShadow = darkRowsUnderTheLine();
  EXPECT_GT(withShadow, withoutShadow + 5) << "no shadow under the mean line";
}

TEST_F(TPathChartTest, BoundsFitTheHighestPointAndCarryTheLowerBoundIntoTheNextBuild) {
  // Hidden reference lines count: both lie between 80 and 150 here.
  ASSERT_TRUE(Build(kSmallRun));
  EXPECT_TRUE(chart.UpperFixed());
  EXPECT_TRUE(chart.LowerFixed());
  EXPECT_DOUBLE_EQ(chart.FixedUpper(), 157.5);
  EXPECT_DOUBLE_EQ(chart.FixedLower(), 72.125);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 157.5);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, 72.125);

  // The same run again: 80 - 0.05 * (157.5 - 72.125).
  TPathChartOptions thick;
  thick.LineWidthText = QStringLiteral("Thick");
  thick.LineWidthIndex = 1;
  ASSERT_TRUE(Build(kSmallRun, thick));
  EXPECT_DOUBLE_EQ(chart.FixedUpper(), 157.5);
  EXPECT_DOUBLE_EQ(chart.FixedLower(), 75.73125);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, 75.73125);

  // The horizontal range follows the points.
  EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0);
  EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 3);
}

TEST_F(TPathChartTest, AHiddenReferenceLineStillCountsForTheBounds) {
  // The mean line ends at 400, far above every path; it is hidden.
  const orvel::TDouble2DArray subset = {{100, 110}, {100, 90}};
  ASSERT_TRUE(BuildPathChartOn(&chart, subset, 2, 100, 400, {}, rng));
  EXPECT_FALSE(chart.Series(1)->visible());
  EXPECT_DOUBLE_EQ(chart.FixedUpper(), 420);
  EXPECT_DOUBLE_EQ(chart.FixedLower(), 90 - 0.05 * 420);
}

TEST_F(TPathChartTest, BottomAxisMarksLieFiftyToAHundredPixelsApart) {
  orvel::TDouble2DArray subset(2, orvel::TDoubleDynArray(1001, 100.0));
  subset[0][500] = 130;
  chart.show();  // a hidden chart gets its new size only when shown
  for (const int width : {500, 800, 1200, 1700}) {
    SCOPED_TRACE("chart width " + std::to_string(width));
    chart.resize(width, 500);
    ASSERT_TRUE(BuildPathChartOn(&chart, subset, 2, 100, 100, {}, rng));
    chart.replot();
    const QVector<double> ticks = chart.xAxis->tickVector();
    ASSERT_GE(ticks.size(), 2);
    const double pixels = chart.xAxis->coordToPixel(ticks[1]) - chart.xAxis->coordToPixel(ticks[0]);
    EXPECT_GE(pixels, 50);
    EXPECT_LE(pixels, 100);
    EXPECT_FALSE(chart.xAxis->subTicks());
  }
}

TEST_F(TPathChartTest, DrawnTwiceAtOneSizeTheChartLooksTheSame) {
  // The report's snapshot is drawn at another size than the screen's; the
  // axis marks must be chosen for the size drawn, not the size drawn before.
  ASSERT_TRUE(Build(kSmallRun));
  chart.show();
  chart.replot();
  const QImage first = chart.toPixmap(1280, 800).toImage();
  const QImage second = chart.toPixmap(1280, 800).toImage();
  EXPECT_TRUE(first == second) << "the second snapshot differs from the first";
  chart.replot();
  EXPECT_TRUE(chart.toPixmap(1280, 800).toImage() == first) << "a replot on screen changed it";
}

TEST(ReadInitialBalance, ReadsTheTextUnderTheRegionalSettingsOrFallsBackTo10000) {
  const orvel::TRegionalSettings dot{".", ","};
  const orvel::TRegionalSettings comma{",", "."};
  EXPECT_EQ(ReadInitialBalance("500000", dot), 500000);
  EXPECT_EQ(ReadInitialBalance("100", comma), 100);
  EXPECT_EQ(ReadInitialBalance("2,5", comma), 2.5);
  EXPECT_EQ(ReadInitialBalance("", dot), 10000);
  EXPECT_EQ(ReadInitialBalance("ten", dot), 10000);
}

}  // namespace
