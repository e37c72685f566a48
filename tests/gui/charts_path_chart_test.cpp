// The path chart: its series, their looks and layers, the title, the fitted
// bounds that carry from build to build, and the drawing order on screen.

#include "charts/Chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <set>
#include <string>

#include "app/Inputs.h"
#include "charts/ChartColors.h"
#include "charts/ChartSetup.h"
#include "charts/PathChart.h"
#include "charts_test_support.h"
#include "engine/paths/Simulation.h"

namespace {

using charts_test::Graph;
using charts_test::Keys;
using charts_test::PathLine;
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
    TPathLine* line = PathLine(&chart, i + 2);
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
    EXPECT_EQ(PathLine(&chart, i + 2)->pen().color(), PackedColor(expected[i])) << "line " << i;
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

// ----------------------------------------- path lines drawn from the store

// A chart like `drawn`, with every path line replaced by a QCPGraph of the
// same points and pen, on the same layer in the same drawing order: the
// chart as it was drawn when each line was a graph of its own copy of the
// points.
std::unique_ptr<TChart> GraphTwin(TChart& drawn) {
  auto twin = std::make_unique<TChart>();
  SetupPathChart(twin.get());
  twin->ClearSeries();
  twin->resize(drawn.size());
  twin->SetTitleText(drawn.TitleText());
  for (int layer = 0; layer < drawn.layerCount(); ++layer) {
    for (QCPLayerable* item : drawn.layer(layer)->children()) {
      auto* series = qobject_cast<QCPAbstractPlottable*>(item);
      if (series == nullptr) continue;
      QCPGraph* copy = nullptr;
      if (auto* mean = dynamic_cast<TShadowedLineSeries*>(series)) {
        auto* shadowed = new TShadowedLineSeries(twin->xAxis, twin->yAxis);
        shadowed->ShadowVisible = mean->ShadowVisible;
        shadowed->ShadowOffsetX = mean->ShadowOffsetX;
        shadowed->ShadowOffsetY = mean->ShadowOffsetY;
        shadowed->ShadowColor = mean->ShadowColor;
        copy = shadowed;
      } else {
        copy = new QCPGraph(twin->xAxis, twin->yAxis);
      }
      QVector<QCPGraphData> points;
      const QCPPlottableInterface1D* data = series->interface1D();
      for (int i = 0; i < data->dataCount(); ++i)
        points.append(QCPGraphData(data->dataMainKey(i), data->dataMainValue(i)));
      copy->data()->set(points, true);
      copy->setPen(series->pen());
      copy->setVisible(series->visible());
      copy->setLayer(twin->layer(layer));
    }
  }
  twin->xAxis->setRange(drawn.xAxis->range());
  twin->SetFixedUpper(drawn.FixedUpper());
  twin->SetFixedLower(drawn.FixedLower());
  return twin;
}

QImage RenderAt(TChart& chart, QSize size) {
  chart.replot();
  return chart.toPixmap(size.width(), size.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) different += a.pixel(x, y) != b.pixel(x, y);
  return different;
}

TEST_F(TPathChartTest, PathLinesLookToThePixelAsGraphsOfTheirPointsDid) {
  // Paths of 10,001 points on 800 pixels: many points to a pixel column,
  // each column reduced to its extremes; 5 points: every point drawn.
  orvel::TRandom walk(orvel::TRandom::FixedSeed(5));
  auto run = [&walk](int rows, int points) {
    orvel::TDouble2DArray paths(static_cast<std::size_t>(rows));
    for (orvel::TDoubleDynArray& row : paths) {
      double balance = 1000;
      row.push_back(balance);
      for (int j = 1; j < points; ++j) row.push_back(balance += walk.NextReal() * 20 - 9.9);
    }
    return paths;
  };
  struct TCase {
    const char* name;
    orvel::TDouble2DArray paths;
    TPathChartOptions options;
    QSize size;
  };
  TPathChartOptions thick;
  thick.LineWidthText = QStringLiteral("Thick");
  thick.LineWidthIndex = 1;
  TPathChartOptions everything;
  everything.HighlightOriginal = everything.ShowMeanLine = everything.ShowInitialBalanceLine = true;
  const TCase cases[] = {
      {"30 long paths, thin", run(30, 10001), {}, QSize(800, 500)},
      {"30 long paths, thick", run(30, 10001), thick, QSize(800, 500)},
      {"long paths, highlighted original and both reference lines", run(12, 10001), everything,
       QSize(800, 500)},
      {"the report's snapshot size", run(20, 3001), everything, QSize(1280, 800)},
      {"short paths", run(10, 5), everything, QSize(800, 500)},
      {"about two points a pixel column", run(10, 1500), {}, QSize(800, 500)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TChart drawn;
    SetupPathChart(&drawn);
    drawn.resize(c.size);
    ASSERT_TRUE(BuildPathChartOn(&drawn, c.paths, static_cast<int>(c.paths.size()), 1000, 1010,
                                 c.options, rng));
    const QImage lines = RenderAt(drawn, c.size);
    const std::unique_ptr<TChart> twin = GraphTwin(drawn);
    const QImage graphs = RenderAt(*twin, c.size);
    EXPECT_EQ(DifferentPixels(lines, graphs), 0) << "pixels differ from the graphs' drawing";
  }
}

// A run too large to hold its paths draws each line again from its
// stream when the chart is drawn: the same picture as the held rows, at a
// size with many points to a pixel column and one with every point drawn,
// and the same answers for single points.
TEST_F(TPathChartTest, LinesDrawnAgainFromTheRunsStreamsLookAsTheHeldRows) {
  orvel::TRandom seed(orvel::TRandom::FixedSeed(8));
  orvel::TDoubleDynArray trades;
  for (int i = 0; i < 4000; ++i) trades.push_back(seed.NextReal() * 200 - 96);
  for (const std::size_t count : {std::size_t{4000}, std::size_t{60}}) {
    SCOPED_TRACE(std::to_string(count) + " trades");
    const orvel::TDoubleDynArray list(trades.begin(), trades.begin() + count);
    orvel::TSimulationOptions options;
    options.Rounds = 40;
    options.WithReplacement = true;
    orvel::TRandom rng1(orvel::TRandom::FixedSeed(3));
    const orvel::TSimulationRun held = orvel::Simulate(list, options, rng1);
    options.HeldPathBytes = 0;
    orvel::TRandom rng2(orvel::TRandom::FixedSeed(3));
    const orvel::TSimulationRun drawn = orvel::Simulate(list, options, rng2);
    ASSERT_TRUE(drawn.Paths->empty());
    for (const std::int32_t k : {10, 0}) {
      SCOPED_TRACE("sample " + std::to_string(k));
      TChart a, b;
      for (TChart* c : {&a, &b}) {
        SetupPathChart(c);
        c->resize(800, 500);
      }
      orvel::TRandom colorsA(orvel::TRandom::FixedSeed(1)), colorsB(orvel::TRandom::FixedSeed(1));
      TPathChartOptions everything;
      everything.HighlightOriginal = everything.ShowMeanLine = true;
      ASSERT_TRUE(BuildPathChartOn(
          &a, std::make_shared<const orvel::TPathRows>(orvel::DisplayRows(held, k)), 40,
          options.InitialBalance, held.Aggregate.MeanEndBalance, everything, colorsA));
      ASSERT_TRUE(BuildPathChartOn(
          &b, std::make_shared<const orvel::TPathRows>(orvel::DisplayRows(drawn, k)), 40,
          options.InitialBalance, drawn.Aggregate.MeanEndBalance, everything, colorsB));
      EXPECT_EQ(a.FixedUpper(), b.FixedUpper());
      EXPECT_EQ(a.FixedLower(), b.FixedLower());
      EXPECT_EQ(DifferentPixels(RenderAt(a, QSize(800, 500)), RenderAt(b, QSize(800, 500))), 0);
      TPathLine* line = PathLine(&b, 3);
      ASSERT_NE(line, nullptr);
      EXPECT_TRUE(line->Points().empty()) << "a drawn line holds no points";
      EXPECT_EQ(line->dataMainValue(17), PathLine(&a, 3)->dataMainValue(17));
      bool found = false;
      EXPECT_EQ(line->getKeyRange(found), QCPRange(0, static_cast<double>(count)));
      EXPECT_EQ(line->getValueRange(found), PathLine(&a, 3)->getValueRange(found));
    }
  }
}

TEST_F(TPathChartTest, AMaxChartSharesTheRunsStoreAndKeepsItAlive) {
  auto store = std::make_shared<const orvel::TDouble2DArray>(kSmallRun);
  std::weak_ptr<const orvel::TDouble2DArray> watch = store;
  ASSERT_TRUE(BuildPathChartOn(&chart, store, 3, 100, kSmallRunMean, {}, rng));
  EXPECT_EQ(PathLine(&chart, 2)->Points().data(), (*store)[0].data()) << "a line copied its row";
  store.reset();
  EXPECT_FALSE(watch.expired()) << "the chart lets go of the rows it draws";
  EXPECT_EQ(Values(chart.Series(4)), kSmallRun[2]);
  chart.ClearSeries();
  EXPECT_TRUE(watch.expired()) << "the rows outlive the chart's lines";
}

TEST_F(TPathChartTest, APathLineAnswersForItsPointsAsAGraphWould) {
  ASSERT_TRUE(Build(kSmallRun));
  TPathLine* line = PathLine(&chart, 3);  // 100, 90, 80, 95
  ASSERT_NE(line, nullptr);
  QCPPlottableInterface1D* points = line->interface1D();
  ASSERT_EQ(points, line);
  EXPECT_TRUE(points->sortKeyIsMainKey());
  EXPECT_EQ(points->dataSortKey(2), 2);
  EXPECT_EQ(points->dataValueRange(3), QCPRange(95, 95));
  struct TFind {
    double key;
    bool expanded;
    int begin, end;
  };
  for (const TFind f : {TFind{1.5, false, 2, 2}, TFind{1.5, true, 1, 3}, TFind{-7, true, 0, 1},
                        TFind{9, true, 3, 4}, TFind{2, false, 2, 3}, TFind{0, true, 0, 2}}) {
    EXPECT_EQ(points->findBegin(f.key, f.expanded), f.begin) << "findBegin(" << f.key << ")";
    EXPECT_EQ(points->findEnd(f.key, f.expanded), f.end) << "findEnd(" << f.key << ")";
  }
  bool found = false;
  EXPECT_EQ(line->getKeyRange(found), QCPRange(0, 3));
  EXPECT_TRUE(found);
  EXPECT_EQ(line->getValueRange(found), QCPRange(80, 100));
  EXPECT_EQ(line->getValueRange(found, QCP::sdBoth, QCPRange(2.5, 3)), QCPRange(95, 95));
  EXPECT_EQ(line->getValueRange(found, QCP::sdNegative), QCPRange());
  EXPECT_FALSE(found) << "no point below zero";

  chart.replot();
  const QPointF pixel = points->dataPixelPosition(2);
  EXPECT_DOUBLE_EQ(pixel.x(), chart.xAxis->coordToPixel(2));
  EXPECT_DOUBLE_EQ(pixel.y(), chart.yAxis->coordToPixel(80));
  // A rectangle around points 1 and 2 (90 and 80) holds those two.
  const QRectF around(QPointF(chart.xAxis->coordToPixel(0.5), chart.yAxis->coordToPixel(92)),
                      QPointF(chart.xAxis->coordToPixel(2.5), chart.yAxis->coordToPixel(70)));
  EXPECT_EQ(points->selectTestRect(around.normalized(), false).span(), QCPDataRange(1, 3));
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
