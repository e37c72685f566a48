// The hover read-out on its own: what the label says, where the label and
// the crosshair go, and what it paints.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "charts/HoverLabel.h"

namespace {

// One row of the text table. Separator and Expected hold UTF-8 bytes, since both go through
// QString::fromUtf8, so a separator may take more than one byte. Name becomes the end of the
// test's name, so it must be unique in the table and hold just letters, digits and underscores.
struct TTextCase {
  const char* Name;
  THoverChartKind Kind;
  double X;
  double Y;
  const char* Separator;
  const char* Expected;
};

class THoverTextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(THoverTextTest, ReadsTheCoordinatesWithTheUsersSeparator) {
  const TTextCase& c = GetParam();
  EXPECT_EQ(HoverText(c.Kind, c.X, c.Y, QString::fromUtf8(c.Separator)),
            QString::fromUtf8(c.Expected));
}

// The path kind gives X no decimals and Y two, the distribution kind gives both two: 12.6 reads 13
// on a path, 10234.567 reads 10234.57 on a distribution. A negative value that rounds to zero
// keeps its sign, so -0.001 reads -0.00.
INSTANTIATE_TEST_SUITE_P(
    Formats, THoverTextTest,
    ::testing::Values(
        TTextCase{"PathPointAndBalance", hkPath, 12, 234.5, ".", "X=12  Y=234.50"},
        TTextCase{"PathPointIsRounded", hkPath, 12.6, -3.456, ".", "X=13  Y=-3.46"},
        // Halves that a double holds exactly go to the even neighbour, as in C.
        TTextCase{"PathHalvesToEven", hkPath, 2.5, 0.125, ".", "X=2  Y=0.12"},
        TTextCase{"PathComma", hkPath, 12.4, 234.5, ",", "X=12  Y=234,50"},
        TTextCase{"DistributionTwoPlaces", hkDistribution, 10234.567, 7, ".", "X=10234.57  Y=7.00"},
        TTextCase{"DistributionNoGrouping", hkDistribution, 1e6, 0, ",", "X=1000000,00  Y=0,00"},
        TTextCase{"DistributionNegative", hkDistribution, -0.001, -12.345678, ".",
                  "X=-0.00  Y=-12.35"},
        TTextCase{"SeparatorOfTwoBytes", hkDistribution, -150.5, 12.25, "\u066B",
                  "X=-150\u066B50  Y=12\u066B25"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A chart of 600 x 400 pixels whose plot area spans (60, 40) to (580, 350).
struct THoverLabelTest : ::testing::Test {
  const QSize ChartSize{600, 400};
  // QRect counts both corners in, so right() is 580 and bottom() is 350, the very numbers the
  // crosshair tests expect as line ends.
  const QRect PlotArea{QPoint(60, 40), QPoint(580, 350)};
  QFont Font{QStringLiteral("DejaVu Sans"), 9};
  // Built from Font, which must therefore stay declared above it. The expected box sizes come from
  // these same metrics, so they hold whatever font the system substitutes.
  QFontMetrics Metrics{Font};
  THoverLabel Label;

  // Gives the label its view first and the pointer after it. The value is fixed at (1234.5, 17)
  // wherever the pointer is, so the text and the box's width stay the same from one position to
  // the next. PlotArea is not scaled when a smaller size is passed.
  void Place(THoverChartKind kind, QPoint pointer, QSize size) {
    THoverChartView view;
    view.Kind = kind;
    view.Size = size;
    view.PlotArea = PlotArea;
    Label.SetView(view, Metrics);
    Label.setPosition(pointer, QPointF(1234.5, 17));
  }
  void Place(QPoint pointer) { Place(hkDistribution, pointer, ChartSize); }
  int TextWidth() const { return Metrics.horizontalAdvance(Label.Text()); }
  int TextHeight() const { return Metrics.height(); }
};

TEST_F(THoverLabelTest, BoxIsTheTextWithItsMarginsTenPixelsOffThePointer) {
  Place({200, 150});
  ASSERT_TRUE(Label.Visible());
  EXPECT_EQ(Label.Text(), "X=1234.50  Y=17.00");
  // 200 + 10 and 150 + 10 give the corner. The extra 8 and 4 are margins of 4 pixels left and
  // right and 2 above and below, which is why the text starts at (214, 162).
  EXPECT_EQ(Label.LabelRect(), QRect(210, 160, TextWidth() + 8, TextHeight() + 4));
  EXPECT_EQ(Label.TextRect(), QRect(214, 162, TextWidth(), TextHeight()));
}

// Where the box's corner goes, by which rule wins.
enum TLeft { FollowsPointerX, AgainstRightEdge, AtLeftEdge };
// ClearOfTopEdge does not mean row 0: the expected top is then the box's own height.
enum TTop { FollowsPointerY, ClearOfTopEdge, AgainstBottomEdge };

struct TPlacementCase {
  const char* Name;
  QPoint Pointer;
  QSize Chart;
  TLeft Left;
  TTop Top;
};

class THoverPlacementTest : public THoverLabelTest,
                            public ::testing::WithParamInterface<TPlacementCase> {};

TEST_P(THoverPlacementTest, KeepsTheBoxInsideTheChart) {
  const TPlacementCase& c = GetParam();
  Place(hkDistribution, c.Pointer, c.Chart);
  const int boxWidth = TextWidth() + 8;
  const int boxHeight = TextHeight() + 4;
  const int left = c.Left == FollowsPointerX    ? c.Pointer.x() + 10
                   : c.Left == AgainstRightEdge ? c.Chart.width() - boxWidth
                                                : 0;
  // With the pointer at y = 0, following it would put the box at 10, nearer to the top than its
  // own height, so it moves down to boxHeight. In a chart 30 pixels high the bottom rule overrides
  // that with 30 - boxHeight.
  const int top = c.Top == FollowsPointerY  ? c.Pointer.y() + 10
                  : c.Top == ClearOfTopEdge ? boxHeight
                                            : c.Chart.height() - boxHeight;
  EXPECT_EQ(Label.LabelRect(), QRect(left, top, boxWidth, boxHeight));
  EXPECT_EQ(Label.TextRect(), QRect(left + 4, top + 2, TextWidth(), TextHeight()));
}

// The edge rows rely on the label being larger than the room left: from x = 560 the box would
// start at 570 with 30 pixels to go, and from y = 380 at 390 with 10 to go.
INSTANTIATE_TEST_SUITE_P(
    Edges, THoverPlacementTest,
    ::testing::Values(
        TPlacementCase{"Middle", {300, 200}, {600, 400}, FollowsPointerX, FollowsPointerY},
        TPlacementCase{"NearRightEdge", {560, 200}, {600, 400}, AgainstRightEdge, FollowsPointerY},
        TPlacementCase{
            "NearBottomEdge", {300, 380}, {600, 400}, FollowsPointerX, AgainstBottomEdge},
        TPlacementCase{
            "BottomRightCorner", {599, 399}, {600, 400}, AgainstRightEdge, AgainstBottomEdge},
        TPlacementCase{"AtTheTopEdge", {300, 0}, {600, 400}, FollowsPointerX, ClearOfTopEdge},
        // A chart too low for both rules: the bottom edge is applied last.
        TPlacementCase{"TooLowForBoth", {300, 0}, {600, 30}, FollowsPointerX, AgainstBottomEdge},
        // A chart narrower than the label: its start stays in sight.
        TPlacementCase{"TooNarrow", {40, 200}, {60, 400}, AtLeftEdge, FollowsPointerY}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(THoverLabelTest, NearTheRightEdgeTheTextEndsFourPixelsInside) {
  Place({595, 200});
  // The box is pushed back to end at 600, and its right margin of 4 leaves the text ending at 596.
  // The sum is used because QRect::right() is one less than x() + width().
  EXPECT_EQ(Label.TextRect().x() + Label.TextRect().width(), ChartSize.width() - 4);
}

TEST_F(THoverLabelTest, NearTheBottomEdgeTheTextEndsTwoPixelsAbove) {
  Place({300, 397});
  EXPECT_EQ(Label.TextRect().y() + Label.TextRect().height(), ChartSize.height() - 2);
}

TEST_F(THoverLabelTest, CrosshairSpansThePlotAreaThroughThePointer) {
  Place({200, 150});
  EXPECT_EQ(Label.VerticalLine(), QLine(200, 40, 200, 350));
  EXPECT_EQ(Label.HorizontalLine(), QLine(60, 150, 580, 150));

  // Below the plot area, over the bottom axis: the horizontal line follows
  // the pointer out of the plot area.
  Place({200, 380});
  EXPECT_EQ(Label.VerticalLine(), QLine(200, 40, 200, 350));
  EXPECT_EQ(Label.HorizontalLine(), QLine(60, 380, 580, 380));
}

TEST_F(THoverLabelTest, HideTakesTheReadOutAway) {
  EXPECT_FALSE(Label.Visible()) << "a read-out that never saw the pointer shows nothing";
  Place({200, 150});
  Label.hide();
  EXPECT_FALSE(Label.Visible());
}

// Painting on a white picture of the chart's size.
struct TPaintCase {
  const char* Name;
  THoverChartKind Kind;
  QColor Background;
  QColor Text;
  int PainterPenWidth;
  int CrosshairWidth;
};

class THoverPaintTest : public THoverLabelTest, public ::testing::WithParamInterface<TPaintCase> {
 protected:
  // Paints with the font the metrics were measured with, so the drawn text matches the expected
  // rectangle. The painter's pen is black, so red pixels show that the label sets the crosshair's
  // colour itself.
  QImage Paint(QPoint pointer) {
    QImage image(ChartSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Font);
    painter.setPen(QPen(Qt::black, GetParam().PainterPenWidth));
    Place(GetParam().Kind, pointer, ChartSize);
    Label.Paint(painter);
    return image;
  }
};

bool IsRed(QRgb pixel) { return QColor(pixel) == QColor(255, 0, 0); }

// Smoothed glyph edges blend into the background; their cores do not.
bool Near(QRgb pixel, const QColor& colour) {
  // Adds up the differences of the three channels. The backgrounds lie far beyond the limit of 90:
  // white against red differs by 510, blue against light cyan by 204 + 255 = 459, so plain
  // background does not count as text.
  const QColor seen(pixel);
  return std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
             std::abs(seen.blue() - colour.blue()) <
         90;
}

TEST_P(THoverPaintTest, DrawsADottedRedCrosshairAndTheLabelOnItsBackground) {
  const TPaintCase& c = GetParam();
  const QImage image = Paint({200, 150});

  // The crosshair: dotted, red, inside the plot area only, as wide as asked.
  int red = 0;
  int other = 0;
  for (int y = PlotArea.top(); y <= PlotArea.bottom(); ++y) {
    if (Label.TextRect().contains(200, y)) continue;
    (IsRed(image.pixel(200, y)) ? red : other) += 1;
  }
  EXPECT_GT(red, 20) << "no red crosshair";
  EXPECT_GT(other, 20) << "the crosshair is not dotted";
  EXPECT_NE(image.pixel(200, PlotArea.top() - 1), qRgb(255, 0, 0));
  EXPECT_NE(image.pixel(200, PlotArea.bottom() + 2), qRgb(255, 0, 0));
  int wideColumns = 0;
  for (int x = 200 - 3; x <= 200 + 3; ++x) {
    bool any = false;
    // Stops above row 150, where the horizontal line would turn all seven columns red. One red
    // pixel is enough for a column, since a dotted line leaves gaps.
    for (int y = PlotArea.top(); y < 140; ++y) any = any || IsRed(image.pixel(x, y));
    wideColumns += any ? 1 : 0;
  }
  EXPECT_EQ(wideColumns, c.CrosshairWidth) << "crosshair width in pixels";

  // The background covers the text's own extent, not the box's margins.
  const QRect text = Label.TextRect();
  EXPECT_EQ(QColor(image.pixel(text.topLeft())), c.Background);
  EXPECT_EQ(QColor(image.pixel(text.bottomRight())), c.Background);
  // The box's corner, (210, 160), lies in the margin outside the text, so the white picture must
  // still show there.
  EXPECT_EQ(QColor(image.pixel(Label.LabelRect().topLeft())), QColor(Qt::white));
  int textPixels = 0;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x)
      textPixels += Near(image.pixel(x, y), c.Text) ? 1 : 0;
  EXPECT_GT(textPixels, 10) << "no text in the label's colour";
}

INSTANTIATE_TEST_SUITE_P(Charts, THoverPaintTest,
                         ::testing::Values(
                             // The path chart sets a one-pixel pen whatever the painter holds.
                             TPaintCase{"PathBlueOnLightCyan", hkPath, QColor(204, 255, 255),
                                        QColor(0, 0, 255), 3, 1},
                             TPaintCase{"DistributionWhiteOnRed", hkDistribution, QColor(255, 0, 0),
                                        QColor(255, 255, 255), 1, 1},
                             TPaintCase{"DistributionKeepsThePenWidth", hkDistribution,
                                        QColor(255, 0, 0), QColor(255, 255, 255), 3, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(THoverLabelTest, PaintLeavesThePainterAsItFoundIt) {
  QImage image(ChartSize, QImage::Format_RGB32);
  QPainter painter(&image);
  // Pen and brush differ from a new painter's, so a Paint that reset them to the defaults instead
  // of restoring them would fail here.
  const QPen pen(Qt::green, 2, Qt::DashLine);
  painter.setPen(pen);
  painter.setBrush(Qt::yellow);
  Place({200, 150});
  Label.Paint(painter);
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
}

}  // namespace
