// The display options of the path chart: the check boxes change the finished
// chart in place (same series, same colours, same vertical range), the two
// lists rebuild it from the stored run, "Summary table" gives the panel's
// room to the chart pages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <vector>

#include "hover_test_window.h"

namespace {

using hover_test::Settle;
using hover_test::TChartCounter;
using hover_test::TWindow;

// What a series looks like and where it lies, to tell what a handler changed.
// The series is watched: a freed one reads as null, even when a new series
// takes its address.
struct TLook {
  QPointer<QCPAbstractPlottable> Series;
  QColor Color;
  int Width;
  bool Visible;
  int Z;
  bool operator==(const TLook&) const = default;
};

std::vector<TLook> Looks(TChart* chart) {
  std::vector<TLook> looks;
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    QCPAbstractPlottable* series = chart->Series(i);
    looks.push_back({series, series->pen().color(), series->pen().width(), series->visible(),
                     chart->SeriesZ(series)});
  }
  return looks;
}

std::vector<double> Values(const QCPAbstractPlottable* series) {
  std::vector<double> values;
  const QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable*>(series)->interface1D();
  for (int i = 0; i < points->dataCount(); ++i) values.push_back(points->dataMainValue(i));
  return values;
}

// A new choice by the user: only `activated` runs the handler.
void Choose(QComboBox* box, const QString& text) {
  box->setCurrentText(text);
  ASSERT_EQ(box->currentText(), text);
  emit box->activated(box->currentIndex());
}

struct TDisplayOptionsTest : ::testing::Test {
  TWindow Window;
  TForm1& Form = *Window.Form;
};

// One reference line and the box that shows it.
struct TReferenceLineCase {
  const char* Name;
  QCheckBox* TForm1::*Box;
  int Index;
  int ShownZ;
};

class TReferenceLineTest : public TDisplayOptionsTest,
                           public ::testing::WithParamInterface<TReferenceLineCase> {};

TEST_P(TReferenceLineTest, IsShownAndHiddenInPlaceWithoutNewColoursOrRange) {
  const TReferenceLineCase& line = GetParam();
  Window.Run();
  TChart* chart = Form.Chart1;
  const std::vector<TLook> built = Looks(chart);
  const QCPRange range = chart->yAxis->range();
  ASSERT_FALSE(built[line.Index].Visible) << "the reference line starts hidden";
  TChartCounter counter{Form.Chart1, Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5};

  (Form.*line.Box)->setChecked(true);
  std::vector<TLook> expected = built;
  expected[line.Index].Visible = true;
  expected[line.Index].Z = line.ShownZ;
  EXPECT_EQ(Looks(chart), expected)
      << "only the reference line may change, and only its visibility";
  EXPECT_EQ(chart->yAxis->range(), range);
  EXPECT_GE(counter.Replots(chart), 1) << "the chart must be redrawn to show the line";

  (Form.*line.Box)->setChecked(false);
  EXPECT_EQ(Looks(chart), built);
  EXPECT_EQ(chart->yAxis->range(), range);

  for (TChart* distribution : {Form.Chart2, Form.Chart3, Form.Chart4, Form.Chart5})
    EXPECT_EQ(counter.Replots(distribution), 0) << "a distribution chart was redrawn";
}

INSTANTIATE_TEST_SUITE_P(
    PathChart, TReferenceLineTest,
    ::testing::Values(TReferenceLineCase{"MeanLine", &TForm1::CheckBox1, 1, 10000},
                      TReferenceLineCase{"InitialBalanceLine", &TForm1::CheckBox2, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TDisplayOptionsTest, MeanLineIsBroughtBackOnTopWhenShown) {
  Window.Run();
  QCPAbstractPlottable* mean = Form.Chart1->Series(1);
  Form.Chart1->SetSeriesZ(mean, 0);
  Form.CheckBox1->setChecked(true);
  EXPECT_EQ(Form.Chart1->SeriesZ(mean), 10000);
  EXPECT_TRUE(mean->visible());
}

// "Hilight Original" on, then off: the last line keeps its black and its
// place over the paths; only its width follows "Line width".
struct THilightCase {
  const char* Name;
  int LineWidthIndex;
  int UnhighlightedWidth;
};

class THilightOriginalTest : public TDisplayOptionsTest,
                             public ::testing::WithParamInterface<THilightCase> {};

TEST_P(THilightOriginalTest, LastLineStaysBlackAndOnTopAfterUnchecking) {
  Window.Run();
  // The width list set from code runs no rebuild.
  Form.ComboBox4->setCurrentIndex(GetParam().LineWidthIndex);
  TChart* chart = Form.Chart1;
  const std::vector<TLook> built = Looks(chart);
  const int last = chart->SeriesCount() - 1;

  Form.CheckBox4->setChecked(true);
  std::vector<TLook> expected = built;
  expected[last].Color = QColor(0, 0, 0);
  expected[last].Width = 3;
  expected[last].Z = 1000;
  EXPECT_EQ(Looks(chart), expected);

  Form.CheckBox4->setChecked(false);
  expected[last].Width = GetParam().UnhighlightedWidth;
  EXPECT_EQ(Looks(chart), expected) << "unchecking changes the width only";
}

INSTANTIATE_TEST_SUITE_P(PathChart, THilightOriginalTest,
                         ::testing::Values(THilightCase{"Thin", 0, 1}, THilightCase{"Thick", 1, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TDisplayOptionsTest, ChoosingThickAfterHilightRebuildsEveryLineInColour) {
  Window.Run();
  Form.CheckBox4->setChecked(true);
  Form.CheckBox4->setChecked(false);
  const std::vector<TLook> before = Looks(Form.Chart1);

  Choose(Form.ComboBox4, QStringLiteral("Thick"));
  const std::vector<TLook> after = Looks(Form.Chart1);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 2; i < after.size(); ++i) {
    EXPECT_TRUE(before[i].Series.isNull()) << "line " << i << " was not rebuilt";
    EXPECT_EQ(after[i].Width, 2) << "line " << i;
  }
  EXPECT_NE(after.back().Color, QColor(0, 0, 0)) << "the original series kept its highlight";
  EXPECT_EQ(after.back().Z, 0);
}

TEST_F(TDisplayOptionsTest, HidingTheSummaryTableWidensTheChartPagesByThePanelWidth) {
  Window.Show();
  const int panelWidth = Form.PanelSummary->width();
  const int pagesWidth = Form.PageControl1->width();
  const int chartWidth = Form.Chart1->width();
  ASSERT_GT(panelWidth, 0);

  Form.CheckBox3->setChecked(false);
  EXPECT_FALSE(Form.PanelSummary->isVisible());
  EXPECT_EQ(Form.PageControl1->width(), pagesWidth + panelWidth)
      << "the chart pages must take the panel's room at once";
  Settle();
  EXPECT_EQ(Form.Chart1->width(), chartWidth + panelWidth);

  Form.CheckBox3->setChecked(true);
  EXPECT_TRUE(Form.PanelSummary->isVisible());
  EXPECT_EQ(Form.PageControl1->width(), pagesWidth);
  EXPECT_EQ(Form.PanelSummary->width(), panelWidth);
  Settle();
  EXPECT_EQ(Form.Chart1->width(), chartWidth);
}

TEST_F(TDisplayOptionsTest, DisplayedLinesRedrawTheStoredSubsetsInNewColours) {
  Window.Run();
  const auto simPaths = Form.State.SimPaths();
  const orvel::TDouble2DArray subset5 = Form.State.DisplayPaths5();

  auto expectRows = [&](const orvel::TDouble2DArray& rows) {
    ASSERT_EQ(Form.Chart1->SeriesCount(), static_cast<int>(rows.size()) + 2);
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(Values(Form.Chart1->Series(static_cast<int>(i) + 2)), rows[i]) << "row " << i;
  };
  auto colours = [&] {
    std::vector<QColor> result;
    for (const TLook& look : Looks(Form.Chart1)) result.push_back(look.Color);
    return result;
  };

  Choose(Form.ComboBox3, QStringLiteral("5"));
  expectRows(subset5);
  const std::vector<QColor> first = colours();

  Choose(Form.ComboBox3, QStringLiteral("Max"));
  expectRows(*simPaths);
  EXPECT_EQ(Values(Form.Chart1->Series(Form.Chart1->SeriesCount() - 1)), simPaths->back())
      << "the last line must be the original series";

  Choose(Form.ComboBox3, QStringLiteral("5"));
  expectRows(subset5);
  EXPECT_NE(colours(), first) << "a rebuild draws new colours";

  EXPECT_EQ(Form.State.SimPaths(), simPaths) << "the options must not touch the run";
  EXPECT_EQ(Form.State.DisplayPaths5(), subset5);
}

// The reference lines belong to the run on the chart: a new "Initial
// balance" chosen after START takes effect at the next START, not when the
// chart is redrawn for another number of lines or another width.
TEST_F(TDisplayOptionsTest, ARebuildDrawsTheReferenceLinesOfTheRunNotOfTheControls) {
  Window.Run();  // at the design balance, 10000
  ASSERT_EQ(Form.State.SimAggregate().InitialBalance, 10000);
  const double mean = Form.State.SimAggregate().MeanEndBalance;

  Choose(Form.ComboBox2, QStringLiteral("100"));
  for (const char* lines : {"5", "Max"}) {
    Choose(Form.ComboBox3, QString::fromLatin1(lines));
    EXPECT_EQ(Values(Form.Chart1->Series(0)), (std::vector<double>{10000, 10000}))
        << "initial-balance line with " << lines << " lines";
    EXPECT_EQ(Values(Form.Chart1->Series(1)), (std::vector<double>{10000, mean}))
        << "mean line with " << lines << " lines";
  }
}

TEST_F(TDisplayOptionsTest, BeforeTheFirstRunTheOptionsLeaveTheDesignChartAsItIs) {
  TChart* chart = Form.Chart1;
  ASSERT_EQ(chart->SeriesCount(), 1);
  const QPointer<QCPAbstractPlottable> designSeries = chart->Series(0);
  const QString title = chart->TitleText();

  for (QCheckBox* box : {Form.CheckBox1, Form.CheckBox2, Form.CheckBox4}) {
    box->setChecked(true);
    box->setChecked(false);
  }
  Choose(Form.ComboBox3, QStringLiteral("Max"));
  Choose(Form.ComboBox4, QStringLiteral("Thick"));

  ASSERT_EQ(chart->SeriesCount(), 1);
  EXPECT_FALSE(designSeries.isNull()) << "the design series was freed";
  EXPECT_EQ(chart->Series(0), designSeries.data());
  EXPECT_EQ(chart->TitleText(), title);
  EXPECT_FALSE(Form.State.PathChartReady);
}

}  // namespace
