// The path chart as a picture: the report's snapshot and the on-screen
// watermark, checked on the pixels they produce.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "app/Publisher.h"
#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/Snapshot.h"
#include "report_support.h"

namespace {

using report_test::DecodePng;
using report_test::InkBetween;
using report_test::TInk;

// The chart canvas's font in these tests: 12 pixels high.
constexpr int kFontPixels = 12;

QFont ChartFont() {
  QFont font;
  font.setPixelSize(kFontPixels);
  return font;
}

// Chart1 in its design state (a light background, no paths), `size` pixels
// on screen and laid out as the screen shows it once its layout has settled
// (each replot places the axes from the tick labels of the one before).
std::unique_ptr<TChart> DesignChart(QSize size) {
  auto chart = std::make_unique<TChart>();
  SetupPathChart(chart.get());
  chart->setFont(ChartFont());
  chart->resize(size);
  chart->setViewport(chart->rect());
  chart->replot();
  chart->replot();
  return chart;
}

// The same chart drawn at the snapshot's size without a watermark.
QImage Unmarked(TChart* chart, int width, int height) {
  const QImage image = chart->toPixmap(width, height).toImage().convertToFormat(QImage::Format_RGB32);
  chart->replot();  // back to its own layout
  return image;
}

// Glyphs' side bearings make the ink a little narrower than the advance.
double WidthTolerance(int advance) { return std::max(4.0, advance * 0.015); }

int AdvanceOf(const QString& text, int pixelSize) {
  QFont font = ChartFont();
  font.setPixelSize(pixelSize);
  return QFontMetrics(font).horizontalAdvance(text);
}

TEST(Watermark, NamesThePublisherSite) {
  EXPECT_EQ(Publisher::WatermarkText(), "Powered by " + Publisher::SiteName);
  EXPECT_FALSE(Publisher::SiteName.isEmpty());
}

// Chart1 at 731 x 484 with its plot area's right and bottom edges at 721 and
// 440: a 1280 x 800 snapshot puts the text's right end 14 pixels before
// round(721 * 1280 / 731) = 1262 and its bottom on round(440 * 800 / 484) =
// 727, in a font of round(12 * 800 / 484) = 20 pixels.
TEST(Snapshot, PlacesTheWatermarkFromTheOnScreenPlotAreaScaled) {
  auto chart = DesignChart(QSize(731, 484));
  QCPAxisRect* axes = chart->axisRect();
  axes->setAutoMargins(QCP::msNone);
  axes->setMargins(QMargins(60, 10, 731 - 722, 484 - 441));
  chart->replot();
  ASSERT_EQ(chart->PlotArea().right(), 721);
  ASSERT_EQ(chart->PlotArea().bottom(), 440);

  const QImage snapshot = DecodePng(ChartToPngBase64(chart.get(), 1280, 800, Publisher::WatermarkText()).toLatin1());
  ASSERT_FALSE(snapshot.isNull()) << "not a PNG";
  ASSERT_EQ(snapshot.size(), QSize(1280, 800));
  const TInk ink = InkBetween(Unmarked(chart.get(), 1280, 800), snapshot);

  ASSERT_GT(ink.Changed, 0) << "no watermark in the snapshot";
  // The text box ends at x = 1248 and y = 727 (exclusive); glyphs end a
  // pixel or two inside it.
  EXPECT_LE(ink.Box.right(), 1247);
  EXPECT_GE(ink.Box.right(), 1243);
  EXPECT_LE(ink.Box.bottom(), 726);
  EXPECT_GE(ink.Box.bottom(), 721) << "the descenders reach the box's bottom";
  // A 20-pixel font: the text is as wide as it measures at 20 pixels and
  // its glyphs (ascenders to descenders) about 20 pixels high.
  EXPECT_NEAR(ink.Box.width(), AdvanceOf(Publisher::WatermarkText(), 20), 4);
  EXPECT_GE(ink.Box.height(), 15);
  EXPECT_LE(ink.Box.height(), 24);
  // Black text with nothing behind it: most of the box keeps the chart's
  // own pixels.
  EXPECT_LT(ink.Darkest, 60);
  EXPECT_LT(ink.Changed, ink.Box.width() * ink.Box.height() / 2);
}

struct TChartSize {
  const char* Name;
  QSize Size;
};

class SnapshotOfAnySize : public testing::TestWithParam<TChartSize> {};

// Whatever the window's size, the snapshot is 1280 x 800, its watermark
// follows the on-screen plot area scaled, and the chart on screen keeps its
// layout (the watermark and the hover read-out read it).
TEST_P(SnapshotOfAnySize, Is1280By800AndLeavesTheScreenLayoutAlone) {
  const QSize size = GetParam().Size;
  auto chart = DesignChart(size);
  const QRect plotArea = chart->PlotArea();
  const double pixelOfTwo = chart->yAxis->coordToPixel(2.0);

  const QImage snapshot = DecodePng(ChartToPngBase64(chart.get(), 1280, 800, Publisher::WatermarkText()).toLatin1());
  ASSERT_FALSE(snapshot.isNull()) << "not a PNG";
  EXPECT_EQ(snapshot.size(), QSize(1280, 800));

  EXPECT_EQ(chart->PlotArea(), plotArea);
  EXPECT_DOUBLE_EQ(chart->yAxis->coordToPixel(2.0), pixelOfTwo);

  const double sx = 1280.0 / size.width();
  const double sy = 800.0 / size.height();
  const TInk ink = InkBetween(Unmarked(chart.get(), 1280, 800), snapshot);
  ASSERT_GT(ink.Changed, 0);
  EXPECT_NEAR(ink.Box.right() + 1, qRound(plotArea.right() * sx) - 14, 4);
  EXPECT_NEAR(ink.Box.bottom() + 1, qRound(plotArea.bottom() * sy), 5);
  const int advance = AdvanceOf(Publisher::WatermarkText(), qRound(kFontPixels * sy));
  EXPECT_NEAR(ink.Box.width(), advance, WidthTolerance(advance));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SnapshotOfAnySize,
    testing::Values(TChartSize{"DesignSize", QSize(731, 484)},
                    TChartSize{"SameAsTheSnapshot", QSize(1280, 800)},
                    TChartSize{"Small", QSize(420, 260)},
                    TChartSize{"LargeAndFlat", QSize(1900, 700)}),
    [](const testing::TestParamInfo<TChartSize>& info) { return std::string(info.param.Name); });

TEST(Snapshot, OfNoSizeIsEmpty) {
  auto chart = DesignChart(QSize(731, 484));
  EXPECT_EQ(ChartToPngBase64(chart.get(), 0, 800, Publisher::WatermarkText()), QString());
  EXPECT_EQ(ChartToPngBase64(chart.get(), 1280, 0, Publisher::WatermarkText()), QString());
}

TEST(Snapshot, IsOneLineOfStandardBase64) {
  auto chart = DesignChart(QSize(731, 484));
  const QString text = ChartToPngBase64(chart.get(), 320, 200, Publisher::WatermarkText());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(text.size() % 4, 0) << "padded with =";
  for (const QChar c : text) {
    ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '+' || c == '/' || c == '=')
        << "unexpected character " << static_cast<int>(c.unicode());
  }
}

// On screen the text sits flush with the plot area's bottom-right corner, in
// the painter's font, with no box behind it.
TEST(OnScreenWatermark, IsFlushWithThePlotAreaCorner) {
  auto chart = DesignChart(QSize(731, 484));
  const QRect plotArea = chart->PlotArea();

  QImage blank(chart->size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage marked = blank;
  {
    QPainter painter(&marked);
    painter.setFont(ChartFont());
    DrawChartWatermark(chart.get(), painter, Publisher::WatermarkText());
    EXPECT_EQ(painter.font(), ChartFont()) << "the font is not changed";
  }
  const TInk ink = InkBetween(blank, marked);
  ASSERT_GT(ink.Changed, 0);
  // The text box ends at the plot area's last column and row (exclusive).
  EXPECT_LE(ink.Box.right(), plotArea.right() - 1);
  EXPECT_GE(ink.Box.right(), plotArea.right() - 4);
  EXPECT_LE(ink.Box.bottom(), plotArea.bottom() - 1);
  EXPECT_GE(ink.Box.bottom(), plotArea.bottom() - 5);
  EXPECT_NEAR(ink.Box.width(), AdvanceOf(Publisher::WatermarkText(), kFontPixels), 3);
  EXPECT_LT(ink.Changed, ink.Box.width() * ink.Box.height() / 2);
}

}  // namespace
