// The portfolio's correlation heat map: one cell a pair, coloured on the
// fixed scale from -1 (blue) through 0 (white) to +1 (red) as the report
// shades the same matrix, grey and "–" for a pair without a coefficient,
// strategy 1 at the top left, each cell labelled, the files named under it.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "charts/Chart.h"
#include "charts/CorrelationMap.h"

namespace {

using TMatrix = std::vector<std::vector<std::optional<double>>>;
using TTexts = std::vector<std::vector<std::string>>;

struct CorrelationMap : ::testing::Test {
  TChart chart;
  CorrelationMap() {
    SetupCorrelationMap(&chart);
    chart.resize(600, 500);
  }
  QImage Render() {
    return chart.toPixmap(600, 500).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The colour of cell (row i, column j) off its centre, where its label
  // does not reach.
  QColor CellColour(const QImage& image, int i, int j) {
    return image.pixelColor(static_cast<int>(chart.xAxis->coordToPixel(j + 1 - 0.38)),
                            static_cast<int>(chart.yAxis->coordToPixel(i + 1 - 0.38)));
  }
  std::vector<QString> Labels() {
    std::vector<QString> texts;
    for (int k = 0; k < chart.itemCount(); ++k)
      if (auto* text = qobject_cast<QCPItemText*>(chart.item(k))) texts.push_back(text->text());
    return texts;
  }
};

::testing::AssertionResult Near(const QColor& shown, const QColor& expected) {
  const int tolerance = 2;  // the gradient's levels and the rendering's rounding
  if (std::abs(shown.red() - expected.red()) <= tolerance &&
      std::abs(shown.green() - expected.green()) <= tolerance &&
      std::abs(shown.blue() - expected.blue()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shown " << shown.name().toStdString() << ", expected "
                                       << expected.name().toStdString();
}

TEST_F(CorrelationMap, EachCellTakesItsCoefficientsColourOnTheFixedScale) {
  const TMatrix r = {{1.0, -1.0, std::nullopt}, {-1.0, 1.0, 0.5}, {std::nullopt, 0.5, 0.0}};
  const TTexts texts = {
      {"1.00", "-1.00", "n/a"}, {"-1.00", "1.00", "0.50"}, {"n/a", "0.50", "0.00"}};
  BuildCorrelationMap(&chart, r, texts, {"a.csv", "b.csv", "c.csv"});
  const QImage image = Render();

  // The shades worked by hand: +1 is (255, 80, 80) and -1 (80, 120, 255),
  // as the report writes #ff5050 and #5078ff; a coefficient t of the way
  // from 0 takes t of the way from white: 0.5 is 255 - 175 / 2 = 167.5.
  EXPECT_TRUE(Near(CellColour(image, 0, 0), QColor(255, 80, 80)));
  EXPECT_TRUE(Near(CellColour(image, 0, 1), QColor(80, 120, 255)));
  EXPECT_TRUE(Near(CellColour(image, 1, 2), QColor(255, 168, 168)));
  EXPECT_TRUE(Near(CellColour(image, 2, 2), QColor(255, 255, 255)));
  EXPECT_TRUE(Near(CellColour(image, 0, 2), kNoCoefficientColour)) << "no coefficient: grey";
  EXPECT_TRUE(Near(CellColour(image, 2, 0), kNoCoefficientColour));
  EXPECT_TRUE(Near(CorrelationColour(0.5), QColor(255, 168, 168)));
  EXPECT_TRUE(Near(CorrelationColour(-3), QColor(80, 120, 255))) << "clamped to -1";

  // The scale is fixed: a matrix of weak coefficients is not stretched to
  // the full colours.
  BuildCorrelationMap(&chart, {{0.2, 0.1}, {0.1, 0.2}}, {{"0.20", "0.10"}, {"0.10", "0.20"}}, {});
  EXPECT_TRUE(Near(CellColour(Render(), 0, 1), CorrelationColour(0.1)));
}

TEST_F(CorrelationMap, CellsAreLabelledAndStrategiesNumberedFromTheTopLeft) {
  const TMatrix r = {{1.0, 0.25}, {0.25, std::nullopt}};
  BuildCorrelationMap(&chart, r, {{"1.00", "0.25"}, {"0.25", "n/a"}},
                      {QStringLiteral("trend.csv"), QStringLiteral("mean_reversion.csv")});

  ASSERT_EQ(chart.SeriesCount(), 1);
  auto* map = qobject_cast<QCPColorMap*>(chart.Series(0));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->data()->keySize(), 2);
  EXPECT_EQ(map->data()->valueSize(), 2);
  EXPECT_EQ(map->dataRange(), QCPRange(-1, 1));
  // Row by row; a pair without a coefficient reads a dash whatever the text.
  EXPECT_EQ(Labels(), (std::vector<QString>{"1.00", "0.25", "0.25", QStringLiteral("\u2013")}));
  EXPECT_LT(chart.yAxis->coordToPixel(1), chart.yAxis->coordToPixel(2)) << "strategy 1 on top";
  EXPECT_LT(chart.xAxis->coordToPixel(1), chart.xAxis->coordToPixel(2)) << "and at the left";
  auto* ticker = dynamic_cast<QCPAxisTickerText*>(chart.xAxis->ticker().data());
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(ticker->ticks().values(), (QList<QString>{"1", "2"}));

  bool named = false;
  for (int i = 0; i < chart.plotLayout()->elementCount(); ++i)
    if (auto* text = qobject_cast<QCPTextElement*>(chart.plotLayout()->elementAt(i)))
      named = named || text->text() == QStringLiteral("1  trend.csv\n2  mean_reversion.csv");
  EXPECT_TRUE(named) << "the numbers' files under the chart";
}

TEST_F(CorrelationMap, ABuildReplacesTheLastAndAnEmptyMatrixLeavesNothing) {
  BuildCorrelationMap(&chart, {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},
                      TTexts(3, std::vector<std::string>(3, "x")), {"a", "b", "c"});
  BuildCorrelationMap(&chart, {{1.0, 0.0}, {0.0, 1.0}}, TTexts(2, std::vector<std::string>(2, "x")),
                      {"a", "b"});
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(chart.itemCount(), 4);
  BuildCorrelationMap(&chart, {}, {}, {});
  EXPECT_EQ(chart.SeriesCount(), 0);
  EXPECT_EQ(chart.itemCount(), 0);
}

}  // namespace
