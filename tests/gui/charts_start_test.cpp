// START: the engine runs, every store is replaced, then the path chart, the
// summary table and the distribution charts are drawn from the stores, each
// chart once.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <map>
#include <stdexcept>

#include "app/RadioGroup.h"
#include "charts_test_support.h"
#include "engine/common/Histogram.h"

namespace {

using charts_test::Graph;
using charts_test::Keys;
using charts_test::Values;

class StartCommand : public ::testing::Test {
 protected:
  StartCommand() {
    window.Load(charts_test::Trades(300));
    form().show();
    form().Button2->setEnabled(true);  // as an upload of 300 values leaves it
  }
  TForm1& form() { return *window.Form; }
  void ClickStart() { QTest::mouseClick(form().Button2, Qt::LeftButton); }
  std::vector<TChart*> Charts() {
    return {form().Chart1, form().Chart2, form().Chart3, form().Chart4, form().Chart5};
  }

  charts_test::TWindow window;
};

TEST_F(StartCommand, DrawsAHundredLinesOfTheRunAndEveryDrawdownChart) {
  ASSERT_FALSE(form().State.PathChartReady);
  ClickStart();

  const TMainState& state = form().State;
  ASSERT_EQ(state.SimPaths()->size(), 500u);
  EXPECT_EQ(state.SimAggregate().SimCount, 500);
  EXPECT_EQ(state.DisplayPathsMax(), state.SimPaths()) << "Max designates the run's own paths";
  EXPECT_TRUE(state.PathChartReady);

  TChart* chart1 = form().Chart1;
  ASSERT_EQ(chart1->SeriesCount(), 102);
  EXPECT_EQ(chart1->TitleText(), "MonteCarlo Simulation [301 Entry] [Displayed line 100/500]");
  EXPECT_FALSE(chart1->Series(0)->visible()) << "Init balance line starts unchecked";
  EXPECT_FALSE(chart1->Series(1)->visible()) << "Mean Line starts unchecked";
  EXPECT_EQ(Values(chart1->Series(0)), (std::vector<double>{10000, 10000}));
  EXPECT_EQ(Values(chart1->Series(1)),
            (std::vector<double>{10000, state.SimAggregate().MeanEndBalance}));
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(Values(chart1->Series(i + 2)), state.DisplayPaths100()[i]) << "line " << i;
  EXPECT_EQ(Values(chart1->Series(101)), state.SimPaths()->back()) << "the original series last";

  EXPECT_EQ(form().Button2->text(), "Start");
  EXPECT_EQ(form().Button2->font().pointSize(), 15);
  EXPECT_EQ(form().SumTable1->rowCount(), 43);

  const struct {
    TChart* chart;
    double orvel::TMC_Summary::*field;
  } drawdowns[] = {{form().Chart3, &orvel::TMC_Summary::MaxDD},
                   {form().Chart4, &orvel::TMC_Summary::MinDD},
                   {form().Chart5, &orvel::TMC_Summary::AvgDD}};
  for (const auto& c : drawdowns) {
    SCOPED_TRACE(c.chart->TitleText().toStdString());
    std::vector<double> values;
    for (const orvel::TMC_Summary& s : state.SimSummaries()) values.push_back(s.*c.field);
    const orvel::TDistribution d = orvel::BuildDistribution(values);
    ASSERT_EQ(c.chart->SeriesCount(), 2);
    EXPECT_EQ(Keys(c.chart->Series(0)), d.X);
    EXPECT_EQ(Values(c.chart->Series(1)), d.Curve);
  }
}

TEST_F(StartCommand, WithoutReplacementShowsTheNoticeOverAnEmptyEndBalanceChart) {
  ASSERT_EQ(form().RadioGroup1->ItemIndex(), 1) << "Non replaced is the design state";
  ClickStart();
  EXPECT_FALSE(form().EndBalanceStaticText2->isHidden());
  EXPECT_EQ(form().Chart2->SeriesCount(), 0);
  for (TChart* chart : {form().Chart3, form().Chart4, form().Chart5})
    EXPECT_EQ(chart->SeriesCount(), 2) << chart->TitleText().toStdString();
}

TEST_F(StartCommand, WithReplacementDrawsTheEndBalanceDistributionAndHidesTheNotice) {
  form().RadioGroup1->SetItemIndex(0);
  ClickStart();
  EXPECT_TRUE(form().EndBalanceStaticText2->isHidden());
  TChart* chart2 = form().Chart2;
  ASSERT_EQ(chart2->SeriesCount(), 2);
  EXPECT_EQ(chart2->Series(0)->name(), "Histogram");
  EXPECT_EQ(chart2->Series(1)->name(), "Normal Fit");
  std::vector<double> endBalances;
  for (const orvel::TMC_Summary& s : form().State.SimSummaries())
    endBalances.push_back(s.EndBalance);
  EXPECT_EQ(Keys(chart2->Series(0)), orvel::BuildDistribution(endBalances).X);

  // Back to a permutation run: the chart is emptied and the notice returns.
  form().RadioGroup1->SetItemIndex(1);
  ClickStart();
  EXPECT_FALSE(form().EndBalanceStaticText2->isHidden());
  EXPECT_EQ(chart2->SeriesCount(), 0);
}

TEST_F(StartCommand, MaxShowsEveryPathOfTheRunInOrder) {
  ClickStart();
  form().ComboBox3->setCurrentText(QStringLiteral("Max"));
  form().BuildPathChart();
  TChart* chart1 = form().Chart1;
  const orvel::TDouble2DArray& paths = *form().State.SimPaths();
  ASSERT_EQ(chart1->SeriesCount(), 502);
  EXPECT_EQ(chart1->TitleText(), "MonteCarlo Simulation [301 Entry] [Displayed line 500/500]");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Values(chart1->Series(i + 2)), paths[i]) << "line " << i;
}

TEST_F(StartCommand, ReplotsEveryChartOnceAndOnlyOnce) {
  form().RadioGroup1->SetItemIndex(0);
  std::map<TChart*, int> replots;
  for (TChart* chart : Charts())
    QObject::connect(chart, &QCustomPlot::afterReplot, [&replots, chart] { ++replots[chart]; });
  ClickStart();
  for (TChart* chart : Charts()) EXPECT_EQ(replots[chart], 1) << chart->TitleText().toStdString();

  // A repaint of a finished chart draws the cached picture; nothing replots.
  replots.clear();
  form().Chart1->repaint();
  EXPECT_EQ(replots[form().Chart1], 0);
}

TEST_F(StartCommand, AnUnreadableRoundCountStopsTheRunBeforeAnythingChanges) {
  form().ComboBox1->setEditable(true);
  form().ComboBox1->setCurrentText(QStringLiteral("many"));
  try {
    form().Button2Click();
    FAIL() << "an unreadable integer must reach the application's error handler";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'many' is not a valid integer value");
  }
  EXPECT_TRUE(form().State.SimPaths()->empty());
  EXPECT_EQ(form().Button2->text(), "START");
  EXPECT_EQ(form().Chart1->SeriesCount(), 1) << "the design series is still there";
}

TEST_F(StartCommand, ARunWhosePathsCannotFitInMemoryIsRefusedBeforeAnythingChanges) {
  form().ComboBox1->setEditable(true);
  form().ComboBox1->setCurrentText(QStringLiteral("2000000000"));
  try {
    form().Button2Click();
    FAIL() << "a run that cannot fit must reach the application's error handler";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("This run would need about"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(form().State.SimPaths()->empty()) << "no store is replaced";
  EXPECT_EQ(form().State.SimAggregate().SimCount, 0);
  EXPECT_EQ(form().Button2->text(), "START");
}

// Trades whose balances leave the range of doubles would fill the table with
// infinities; the run is refused with the reason, and the last run stays.
TEST_F(StartCommand, TradesTooLargeToSimulateAreRefusedAndTheLastRunStays) {
  form().ComboBox1->setCurrentText(QStringLiteral("100"));
  form().Button2Click();
  const orvel::TMC_Aggregate last = form().State.SimAggregate();
  const auto paths = form().State.SimPaths();

  window.Load(orvel::TDoubleDynArray(25, 1e308));
  try {
    form().Button2Click();
    FAIL() << "trades of 1e308 must reach the application's error handler";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("too large to simulate"), std::string::npos) << e.what();
  }
  EXPECT_EQ(form().State.SimPaths(), paths) << "no store is replaced";
  EXPECT_EQ(form().State.SimAggregate().MeanEndBalance, last.MeanEndBalance);
  EXPECT_EQ(form().SumTable1->item(2, 1)->text().toStdString().find("INF"), std::string::npos);
}

TEST_F(StartCommand, AnUnreadableInitialBalanceRunsFromTenThousand) {
  form().ComboBox2->setEditable(true);
  form().ComboBox2->setCurrentText(QStringLiteral("plenty"));
  form().ComboBox1->setCurrentText(QStringLiteral("100"));
  form().Button2Click();
  EXPECT_EQ(form().State.SimAggregate().InitialBalance, 10000);
  EXPECT_EQ(form().State.SimAggregate().SimCount, 100);
  EXPECT_EQ(Values(form().Chart1->Series(0)), (std::vector<double>{10000, 10000}));
}

}  // namespace
