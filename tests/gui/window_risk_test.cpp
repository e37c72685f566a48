// The risk answers in the window: the settings dialog and its refusals, the
// controller's summary line, the seed, START's new pages, the run's settings
// in the status bar and the console, and Reset to default. At the defaults
// nothing of it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "ScriptedPrompts.h"
#include "app/EvidencePage.h"
#include "app/MyConsole.h"
#include "app/RadioGroup.h"
#include "app/SettingsDialog.h"
#include "app/SizingPage.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/HoverLabel.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/sizing/RequiredCapital.h"
#include "import/TradeList.h"
#include "window_support.h"

namespace {

const QString kMinus = QStringLiteral("\u2212");
const QString kDot = QStringLiteral(" \u00B7 ");

// The program's windows as they start (the console capturing std::cout),
// with a list of trades uploaded through the upload command.
class RiskWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = std::cout.rdbuf(discarded_.rdbuf());
    form = std::make_unique<TForm1>(prompts, orvel::TRandom::FixedSeed(31));
    form->Regional = orvel::TRegionalSettings{".", ","};
    console = std::make_unique<TMyConsoleForm>();
    form->resize(1400, 900);
    form->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    console.reset();
    form.reset();
    std::cout.rdbuf(original_);
  }

  // `count` trades: +30, -20, +30, -20, ...
  void Upload(int count) {
    QByteArray list;
    for (int i = 0; i < count; ++i) list += (i % 2 == 0 ? "30\n" : "-20\n");
    const QString path = files.Write(QStringLiteral("trades.csv"), list);
    prompts.ConfirmAnswers.push_back(true);
    prompts.OpenAnswers.push_back(path);
    form->Button1Click();
  }

  // Opens "Simulation settings…" and lets `script` play the user.
  void Settings(std::function<void(TSettingsForm&)> script) {
    prompts.DialogScripts.push_back(
        [script](QDialog& dialog) { script(static_cast<TSettingsForm&>(dialog)); });
    form->MenuItem20Click();
  }

  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void PressOk(TSettingsForm& dialog) { QTest::mouseClick(dialog.OkButton, Qt::LeftButton); }

  TScriptedPrompts prompts;
  TTradeFiles files;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TMyConsoleForm> console;

 private:
  std::stringstream discarded_;
  std::streambuf* original_ = nullptr;
};

TEST_F(RiskWindow, AtTheDefaultsAStartShowsNoSettingsAnywhere) {
  Upload(40);
  form->Button2Click();
  EXPECT_TRUE(form->Label7->isHidden()) << "the controller's summary line shows at the defaults";
  EXPECT_TRUE(form->Label8->isHidden()) << "the status bar names settings at the defaults";
  EXPECT_FALSE(console->isVisible()) << "the console popped up after a run at the defaults";
  EXPECT_TRUE(console->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(form->SumTable1->rowCount(), 43);
}

// Computing the bands for the fan chart and the risk figures changes no
// figure of the specified statistics.
TEST_F(RiskWindow, TheSpecifiedStatisticsAreThoseOfARunWithoutTheRiskPages) {
  Upload(40);
  form->RadioGroup1->SetItemIndex(0);
  form->Button2Click();
  orvel::TSimulationOptions plain;
  plain.WithReplacement = true;
  orvel::TRandom rng(orvel::TRandom::FixedSeed(31));
  const orvel::TSimulationRun expected = orvel::Simulate(form->State.ProfitLoss, plain, rng);
  EXPECT_EQ(*form->State.SimPaths(), *expected.Paths);
  EXPECT_EQ(form->State.SimAggregate().MeanEndBalance, expected.Aggregate.MeanEndBalance);
  EXPECT_EQ(form->State.SimAggregate().DD99, expected.Aggregate.DD99);
  EXPECT_EQ(form->State.DisplayPaths10(), expected.Subsets.Paths10);
}

TEST_F(RiskWindow, TheNewPagesAreEmptyBeforeTheFirstRunAndFilledByStart) {
  EXPECT_EQ(form->ConfidenceTable1->rowCount(), 1) << "only the column titles";
  EXPECT_EQ(form->ConfidenceTable1->item(0, 0)->text(), QStringLiteral("Confidence"));
  EXPECT_EQ(form->ConfidenceTable1->item(0, 7)->text(), QStringLiteral("Max Consecutive Loss"));
  EXPECT_TRUE(form->ConfidenceLabel1->text().isEmpty());
  EXPECT_EQ(form->Chart6->TitleText(), QStringLiteral("Balance Bands"));
  EXPECT_EQ(form->Chart7->TitleText(), QStringLiteral("Time Under Water Distribution Curve"));

  Upload(40);
  form->ComboBox1->setCurrentText(QStringLiteral("200"));
  form->Button2Click();
  ASSERT_EQ(form->ConfidenceTable1->rowCount(), 6) << "the titles and the five default levels";
  EXPECT_EQ(form->ConfidenceTable1->item(1, 0)->text(), QStringLiteral("50 %"));
  EXPECT_EQ(form->ConfidenceTable1->item(5, 0)->text(), QStringLiteral("99 %"));
  // The 95 % row's max drawdown is the summary table's DD 95th Percentile.
  EXPECT_EQ(form->ConfidenceTable1->item(4, 4)->text(), form->SumTable1->item(28, 1)->text());
  const QString figures = form->ConfidenceLabel1->text();
  EXPECT_TRUE(figures.contains(QStringLiteral("Longest Time Under Water: ")))
      << figures.toStdString();
  EXPECT_TRUE(figures.contains(QStringLiteral("Median Max DD: "))) << figures.toStdString();
  EXPECT_TRUE(
      figures.contains(QStringLiteral("Original series: every simulation ended level with the "
                                      "history (a shuffle cannot change the end result")))
      << "a run of shuffles: " << figures.toStdString();
  EXPECT_FALSE(figures.contains(QStringLiteral("Goal"))) << "no goal was set";

  ASSERT_EQ(form->Chart6->SeriesCount(), 7);
  EXPECT_EQ(form->Chart6->TitleText(), QStringLiteral("Balance Bands [41 Entry] [200 Paths]"));
  auto* median = qobject_cast<QCPGraph*>(form->Chart6->Series(4));
  ASSERT_NE(median, nullptr);
  EXPECT_EQ(median->data()->size(), 41);
  EXPECT_EQ(median->data()->at(40)->value, form->State.SimBands().P50[40]);
  auto* original = qobject_cast<QCPGraph*>(form->Chart6->Series(5));
  EXPECT_EQ(original->data()->at(40)->value, form->State.SimPaths()->back()[40])
      << "the original series is the run's last path";
  ASSERT_EQ(form->Chart7->SeriesCount(), 2);
  EXPECT_EQ(form->Chart7->Series(0)->name(), QStringLiteral("Histogram"));
}

// The fixture closes 120 in December 2023, nothing in January, 40 in
// February and 150 in March; from 1,000 the months start at 1,000, 1,120,
// 1,120 and 1,160, and 2024 at 1,120.
TEST_F(RiskWindow, TheMonthlyPageShowsTheRunsTradesByMonthAgainstItsInitialBalance) {
  EXPECT_EQ(form->PageControl3->tabText(form->PageControl3->indexOf(form->TabSheet12)),
            QStringLiteral("Monthly"));
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(
      files.Write(QStringLiteral("months.csv"), Fixture("export_topstepx_months.csv")));
  form->Button1Click();
  form->ComboBox2->setCurrentIndex(1);  // 1000
  form->Button2Click();

  const QTableWidget* grid = form->MonthlyTable1;
  ASSERT_EQ(grid->rowCount(), 2);
  ASSERT_EQ(grid->columnCount(), 13);
  EXPECT_EQ(grid->verticalHeaderItem(0)->text(), QStringLiteral("2023"));
  EXPECT_EQ(grid->horizontalHeaderItem(12)->text(), QStringLiteral("Year"));
  struct TCell {
    int Row, Column;
    const char* Text;
  };
  for (const TCell& cell : {TCell{0, 11, "12.00 %\n120.00"}, TCell{0, 12, "12.00 %\n120.00"},
                            TCell{1, 0, "0.00 %\n0.00"}, TCell{1, 1, "3.57 %\n40.00"},
                            TCell{1, 2, "12.93 %\n150.00"}, TCell{1, 12, "16.96 %\n190.00"}}) {
    const QTableWidgetItem* item = grid->item(cell.Row, cell.Column);
    ASSERT_NE(item, nullptr) << cell.Row << "," << cell.Column;
    EXPECT_EQ(item->text(), QString::fromUtf8(cell.Text)) << cell.Row << "," << cell.Column;
  }
  EXPECT_EQ(grid->item(0, 0), nullptr) << "no cell before the first month";
  EXPECT_EQ(grid->item(1, 3), nullptr) << "no cell after the last month";
  const QColor gain = grid->item(1, 2)->background().color();
  EXPECT_GT(gain.green(), gain.red()) << "a gain is green";
  EXPECT_TRUE(form->MonthlyLabel1->text().contains(QStringLiteral("Profitable months: 3 of 4")))
      << form->MonthlyLabel1->text().toStdString();
  // No month lost money: the monthly group's figure, from its description.
  EXPECT_TRUE(
      form->MonthlyLabel1->text().contains(QStringLiteral("Longest run of losing months: 0")))
      << form->MonthlyLabel1->text().toStdString();

  Upload(40);
  form->Button2Click();
  EXPECT_EQ(form->MonthlyLabel1->text(), QStringLiteral("This file gives no close times."));
  EXPECT_EQ(grid->rowCount(), 0);
}

// One run, one history: with a cost of 2 and two units a trade the same
// months make 228 in December (from 1,000), 72 in February (from 1,228)
// and 240 in March (from 1,300), and the words under the table say so.
TEST_F(RiskWindow, TheMonthlyPageIsNetOfTheRunsCostAndSizing) {
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(
      files.Write(QStringLiteral("months.csv"), Fixture("export_topstepx_months.csv")));
  form->Button1Click();
  form->ComboBox2->setCurrentIndex(1);  // 1000
  form->RiskSettings.Cost = 2;
  form->RiskSettings.Sizing.Mode = orvel::TSizingMode::Units;
  form->RiskSettings.Sizing.Amount = 2;
  form->Button2Click();

  const QTableWidget* grid = form->MonthlyTable1;
  ASSERT_EQ(grid->rowCount(), 2);
  struct TCell {
    int Row, Column;
    const char* Text;
  };
  for (const TCell& cell : {TCell{0, 11, "22.80 %\n228.00"}, TCell{1, 1, "5.86 %\n72.00"},
                            TCell{1, 2, "18.46 %\n240.00"}}) {
    const QTableWidgetItem* item = grid->item(cell.Row, cell.Column);
    ASSERT_NE(item, nullptr) << cell.Row << "," << cell.Column;
    EXPECT_EQ(item->text(), QString::fromUtf8(cell.Text)) << cell.Row << "," << cell.Column;
  }
  EXPECT_TRUE(form->MonthlyLabel1->text().endsWith(
      QStringLiteral("\nNet of a cost of 2.00 a trade and the sizing (2 units a trade).")))
      << form->MonthlyLabel1->text().toStdString();
  EXPECT_EQ(form->State.SimPaths()->back().back(), 1000 + 228 + 72 + 240)
      << "the original series ends where the months do";
}

TEST_F(RiskWindow, WrongValuesAreRefusedBesideTheirFieldsAndNothingIsApplied) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.RuinDrawdownEdit, QStringLiteral("150"));
    Type(dialog.BlockSizeEdit, QStringLiteral("five"));
    Type(dialog.SkipEdit, QStringLiteral("1,5"));
    Type(dialog.LevelsEdit, QStringLiteral("50, 100"));
    Type(dialog.SeedEdit, QStringLiteral("-3"));
    PressOk(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "OK closed a dialog with wrong values";
    EXPECT_EQ(dialog.RuinDrawdownReason->text(),
              QStringLiteral("must be a percentage above 0 and at most 100; got 150."));
    EXPECT_FALSE(dialog.RuinDrawdownReason->isHidden());
    EXPECT_EQ(dialog.BlockSizeReason->text(),
              QStringLiteral("must be a whole number; got \"five\"."));
    EXPECT_EQ(dialog.SkipReason->text(),
              QStringLiteral("must be a number (decimal separator \".\", no thousands separator); "
                             "got \"1,5\"."));
    EXPECT_EQ(dialog.LevelsReason->text(),
              QStringLiteral("levels must each lie strictly between 0 and 100; got 100."));
    EXPECT_TRUE(dialog.SeedReason->text().startsWith(QStringLiteral("must be a whole number")));
    EXPECT_TRUE(dialog.CostReason->isHidden()) << "a valid field shows no reason";
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
  EXPECT_EQ(prompts.Dialogs, std::vector<QString>{QStringLiteral("Simulation settings")});
  EXPECT_TRUE(form->RiskSettings.IsDefault());
  EXPECT_FALSE(form->FixedSeed.has_value());
  EXPECT_TRUE(form->Label7->isHidden());
}

TEST_F(RiskWindow, ABlockLargerThanTheListIsRefusedInTheDialogOnceAListIsLoaded) {
  Upload(25);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.BlockSizeEdit, QStringLiteral("30"));
    PressOk(dialog);
    EXPECT_EQ(
        dialog.BlockSizeReason->text(),
        QStringLiteral("must be a whole number from 1 to the number of trades (25); got 30."));
    QTest::mouseClick(dialog.AutoBlockBox, Qt::LeftButton);
    EXPECT_FALSE(dialog.BlockSizeEdit->isEnabled());
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "automatic blocks ignore the number";
  });
  EXPECT_TRUE(form->RiskSettings.AutoBlockSize);
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Automatic blocks"));
}

// Chosen before any list is loaded, a block size is checked against the
// list when START runs.
TEST_F(RiskWindow, StartRefusesSettingsTheLoadedListCannotTake) {
  TErrorRecorder errors;
  Settings([](TSettingsForm& dialog) {
    Type(dialog.BlockSizeEdit, QStringLiteral("50"));
    PressOk(dialog);
  });
  ASSERT_EQ(form->RiskSettings.BlockSize, 50);
  Upload(25);
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0],
            QStringLiteral("Simulation settings: Block size must be a whole number from 1 to the "
                           "number of trades (25); got 50."));
  EXPECT_TRUE(form->State.SimPaths()->empty()) << "nothing ran";
}

// The dialog does not know the balance, chosen on the main window: START
// checks the ruin balance and the goal against it.
TEST_F(RiskWindow, StartRefusesARuinBalanceAboveTheInitialBalance) {
  TErrorRecorder errors;
  Upload(25);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.RuinBalanceEdit, QStringLiteral("12000"));
    PressOk(dialog);
  });
  ASSERT_EQ(form->RiskSettings.RuinBalance, 12000);
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0],
            QStringLiteral("Simulation settings: Ruin balance must be at most the initial balance "
                           "(10000): every path would start below it, ruined before its first "
                           "trade; got 12000."));
  EXPECT_TRUE(form->State.SimPaths()->empty()) << "nothing ran";
  form->ComboBox2->setCurrentIndex(4);  // 20000
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(errors.Shown.size(), 1u);
  EXPECT_FALSE(form->State.SimPaths()->empty()) << "above the ruin balance the run starts";
}

TEST_F(RiskWindow, BlocksWithoutReplacementAreRefusedWithTheWayOut) {
  TErrorRecorder errors;
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.BlockSizeEdit, QStringLiteral("5"));
    PressOk(dialog);
  });
  form->RadioGroup1->SetItemIndex(1);
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0],
            QStringLiteral("Simulation settings: Block size applies to draws with replacement "
                           "only (a shuffle has no blocks): choose \"Replaced\", or set it to "
                           "1."));
  EXPECT_TRUE(form->State.SimPaths()->empty()) << "nothing ran";
  form->RadioGroup1->SetItemIndex(0);
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(errors.Shown.size(), 1u);
  EXPECT_FALSE(form->State.SimPaths()->empty()) << "with replacement the blocks run";
}

TEST_F(RiskWindow, ChangedSettingsShowInTheControllerAndAfterStartInTheStatusBarAndConsole) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.RuinDrawdownEdit, QStringLiteral("20"));
    Type(dialog.BlockSizeEdit, QStringLiteral("5"));
    Type(dialog.CostEdit, QStringLiteral("2"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  const QString summary = QStringLiteral("Ruin at ") + kMinus + QStringLiteral("20 %") + kDot +
                          QStringLiteral("blocks of 5") + kDot + QStringLiteral("cost 2.00");
  EXPECT_EQ(form->Label7->text(), summary);
  EXPECT_FALSE(form->Label7->isHidden());
  EXPECT_TRUE(form->Label8->isHidden()) << "nothing has run with them yet";

  form->RadioGroup1->SetItemIndex(0);  // blocks are drawn with replacement
  form->Button2Click();
  ASSERT_TRUE(form->State.SimSeed().has_value());
  const QString line = QStringLiteral("Run settings: ") + summary + kDot + QStringLiteral("seed ") +
                       QString::number(*form->State.SimSeed());
  EXPECT_EQ(form->Label8->text(), line);
  EXPECT_FALSE(form->Label8->isHidden());
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->Memo1->toPlainText(), line + QLatin1Char('\n'));
  EXPECT_EQ(form->State.SimRiskSettings().Cost, 2) << "the run used the settings";
  // The cost comes off every trade of the original series: 20 trades of +28
  // and 20 of -22 from 10000.
  EXPECT_DOUBLE_EQ(form->State.SimPaths()->back().back(), 10000 + 20 * 28 - 20 * 22);
}

TEST_F(RiskWindow, AFixedSeedRepeatsTheRunAndTheLastRunsSeedFillsTheField) {
  Upload(40);
  form->RadioGroup1->SetItemIndex(0);
  form->Button2Click();
  ASSERT_TRUE(form->State.SimSeed().has_value());
  const std::uint64_t drawn = *form->State.SimSeed();
  const orvel::TDouble2DArray first = *form->State.SimPaths();
  EXPECT_FALSE(form->State.SimSeedFixed);

  Settings([drawn](TSettingsForm& dialog) {
    EXPECT_TRUE(dialog.SeedEdit->text().isEmpty()) << "empty: a new seed every run";
    QTest::mouseClick(dialog.LastSeedButton, Qt::LeftButton);
    EXPECT_EQ(dialog.SeedEdit->text(), QString::number(drawn));
    PressOk(dialog);
  });
  ASSERT_EQ(form->FixedSeed, drawn);
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Seed ") + QString::number(drawn));

  form->Button2Click();
  EXPECT_EQ(*form->State.SimPaths(), first) << "the same seed drew other paths";
  form->Button2Click();
  EXPECT_EQ(*form->State.SimPaths(), first);
  EXPECT_TRUE(form->State.SimSeedFixed);
  EXPECT_EQ(form->Label8->text(), QStringLiteral("Run settings: Seed ") + QString::number(drawn));
}

TEST_F(RiskWindow, ResetToDefaultAlsoResetsTheSimulationSettings) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    QTest::mouseClick(dialog.StopAtRuinBox, Qt::LeftButton);
    Type(dialog.GoalEdit, QStringLiteral("15000"));
    Type(dialog.SeedEdit, QStringLiteral("42"));
    PressOk(dialog);
  });
  ASSERT_FALSE(form->Label7->isHidden());
  form->ComboBox1->setCurrentIndex(0);
  form->MenuItem3Click();
  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("500")) << "the specified steps ran";
  EXPECT_TRUE(form->RiskSettings.IsDefault());
  EXPECT_FALSE(form->FixedSeed.has_value());
  EXPECT_TRUE(form->Label7->isHidden());

  Settings([](TSettingsForm& dialog) {
    EXPECT_TRUE(dialog.GoalEdit->text().isEmpty());
    EXPECT_FALSE(dialog.StopAtRuinBox->isChecked());
    EXPECT_EQ(dialog.LevelsEdit->text(), QStringLiteral("50, 75, 90, 95, 99"));
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
}

// A list with close times (the NinjaTrader fixture's 21 trades over 20
// days) adds the time columns and the original series' row; a list without
// times that follows shows the table as before.
TEST_F(RiskWindow, AListWithCloseTimesAddsTheTimeColumnsToTheConfidencePage) {
  const QString timed =
      files.Write(QStringLiteral("ninjatrader.csv"), Fixture("export_ninjatrader.csv"));
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(timed);
  form->Button1Click();
  ASSERT_FALSE(form->State.TradeRecords.empty());
  form->ComboBox1->setCurrentText(QStringLiteral("100"));
  form->Button2Click();
  QTableWidget* table = form->ConfidenceTable1;
  ASSERT_EQ(table->columnCount(), 11);
  EXPECT_EQ(table->item(0, 8)->text(), QStringLiteral("CAGR %"));
  EXPECT_EQ(table->item(0, 10)->text(), QStringLiteral("Longest Time Under Water (days)"));
  ASSERT_EQ(table->rowCount(), 7) << "the titles, five levels and the original series";
  EXPECT_EQ(table->item(6, 0)->text(), QStringLiteral("Original series"));
  EXPECT_TRUE(form->ConfidenceLabel1->text().contains(QStringLiteral("Trades per Year: 383.51")))
      << form->ConfidenceLabel1->text().toStdString();

  Upload(40);
  form->Button2Click();
  ASSERT_EQ(table->columnCount(), 8);
  EXPECT_EQ(table->item(0, 7)->text(), QStringLiteral("Max Consecutive Loss"));
  EXPECT_EQ(table->rowCount(), 6);
  EXPECT_FALSE(form->ConfidenceLabel1->text().contains(QStringLiteral("CAGR")));
}

TEST_F(RiskWindow, AGoalShowsItsProbabilityOnTheConfidencePage) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.GoalEdit, QStringLiteral("10100"));
    PressOk(dialog);
  });
  form->Button2Click();
  ASSERT_TRUE(form->State.SimRisk().ProbGoal.has_value());
  EXPECT_TRUE(form->ConfidenceLabel1->text().contains(
      QStringLiteral("Probability of Reaching the Goal (10,100.00): ")))
      << form->ConfidenceLabel1->text().toStdString();
}

TEST_F(RiskWindow, CtrlCCopiesTheSelectedCellsAsTabSeparatedText) {
  Upload(40);
  form->Button2Click();
  QTableWidget* table = form->ConfidenceTable1;
  form->PageControl1->setCurrentWidget(form->TabSheet10);
  form->PageControl3->setCurrentWidget(form->TabSheet7);
  table->setFocus();
  table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 2), true);
  QApplication::clipboard()->clear();
  QTest::keySequence(table, QKeySequence::Copy);
  const QString expected = QStringLiteral("Confidence\tEnd Balance\tNet Profit\n") +
                           table->item(1, 0)->text() + QLatin1Char('\t') +
                           table->item(1, 1)->text() + QLatin1Char('\t') +
                           table->item(1, 2)->text() + QLatin1Char('\n');
  EXPECT_EQ(QApplication::clipboard()->text(), expected);

  // The evidence table copies the same way, its own cells.
  QTableWidget* evidence = form->EvidenceTable1;
  form->PageControl3->setCurrentWidget(form->TabSheet14);
  evidence->setFocus();
  evidence->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
  QApplication::clipboard()->clear();
  QTest::keySequence(evidence, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Average Trade\t5.00\n"))
      << "20 trades of +30 and 20 of -20";
}

TEST_F(RiskWindow, TheFanChartReadsTheTradeAndTheBandsUnderThePointer) {
  Upload(40);
  form->Button2Click();
  form->PageControl1->setCurrentWidget(form->TabSheet10);
  form->PageControl3->setCurrentWidget(form->TabSheet8);
  QCoreApplication::processEvents();
  TChart* chart = form->Chart6;
  chart->replot();
  const QRect area = chart->PlotArea();
  const int x = static_cast<int>(chart->xAxis->coordToPixel(20));
  form->ChartMouseMove(chart, x, area.center().y());
  form->Timer1Timer();
  chart->repaint();
  const THoverLabel* label = HoverLabelOf(chart);
  ASSERT_TRUE(label->Visible());
  const orvel::TBalanceBands& bands = form->State.SimBands();
  const QString expected = QStringLiteral("X=20  P5=%1  P25=%2  P50=%3  P75=%4  P95=%5")
                               .arg(bands.P5[20], 0, 'f', 2)
                               .arg(bands.P25[20], 0, 'f', 2)
                               .arg(bands.P50[20], 0, 'f', 2)
                               .arg(bands.P75[20], 0, 'f', 2)
                               .arg(bands.P95[20], 0, 'f', 2);
  EXPECT_EQ(label->Text(), expected);
}

// An export of 50 trades: 30 long in EURUSD, 20 short in GBPUSD, one a
// day from 2024-01-01; the long ones win 30 and lose 20 in turn, the short
// ones all lose 5.
QByteArray FiftyTrades() {
  QByteArray csv = "Symbol,Side,Exit time,Profit\n";
  for (int i = 0; i < 50; ++i) {
    const bool isLong = i < 30;
    const int day = i + 1;
    csv += QStringLiteral("%1,%2,2024-%3-%4 10:00:00,%5\n")
               .arg(isLong ? "EURUSD" : "GBPUSD", isLong ? "Long" : "Short")
               .arg(day <= 31 ? 1 : 2, 2, 10, QLatin1Char('0'))
               .arg(day <= 31 ? day : day - 31, 2, 10, QLatin1Char('0'))
               .arg(isLong ? (i % 2 == 0 ? 30 : -20) : -5)
               .toUtf8();
  }
  return csv;
}

TEST_F(RiskWindow, TheTradeFiltersChooseWhatStartDrawsFromAndAreNamed) {
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(files.Write(QStringLiteral("export.csv"), FiftyTrades()));
  form->Button1Click();
  ASSERT_EQ(form->State.ProfitLoss.size(), 50u);
  Settings([](TSettingsForm& dialog) {
    dialog.SideBox->setCurrentIndex(1);
    Type(dialog.SymbolsEdit, QStringLiteral("EURUSD"));
    Type(dialog.ToEdit, QStringLiteral("2024-01-25"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_EQ(form->Label7->text(),
            QStringLiteral("Trades: long only, EURUSD and closed up to 2024-01-25"));
  form->Button2Click();
  // The original series is the last path: the 25 long trades up to the
  // 25th, 13 wins of 30 and 12 losses of 20.
  ASSERT_EQ(form->State.SimPaths()->back().size(), 26u);
  EXPECT_EQ(form->State.SimPaths()->back().back(), 10000 + 13 * 30 - 12 * 20);
  EXPECT_EQ(form->Label8->text().toStdString(),
            "Run settings: Trades: long only, EURUSD and closed up to 2024-01-25: 25 of 50 "
            "trades \u00B7 seed " +
                std::to_string(*form->State.SimSeed()));
  EXPECT_EQ(form->State.ProfitLoss.size(), 50u) << "the loaded list stays whole";
  // The month by month history is of the trades chosen: January's long
  // trades up to the 25th, 13 wins of 30 and 12 losses of 20.
  ASSERT_TRUE(form->State.SimMonthly.has_value());
  ASSERT_EQ(form->State.SimMonthly->Months.size(), 1u);
  EXPECT_EQ(form->State.SimMonthly->Months[0].Net, 13 * 30 - 12 * 20);

  // The settings dialog opens with the filters as chosen; a reset clears them.
  Settings([](TSettingsForm& dialog) {
    EXPECT_EQ(dialog.SideBox->currentIndex(), 1);
    EXPECT_EQ(dialog.SymbolsEdit->text(), QStringLiteral("EURUSD"));
    EXPECT_EQ(dialog.ToEdit->text(), QStringLiteral("2024-01-25"));
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
  form->MenuItem3Click();
  EXPECT_FALSE(form->TradeFilter.Any());
  EXPECT_TRUE(form->Label7->isHidden());
}

TEST_F(RiskWindow, TradeFiltersAreRefusedBesideTheirFields) {
  struct TCase {
    const char* Name;
    bool Export;  // the export of 50 trades, or a plain list of 40
    std::function<void(TSettingsForm&)> Type;
    QLabel* TSettingsForm::*Reason;
    QString Text;
  } cases[] = {
      {"a side of a list without sides", false,
       [](TSettingsForm& d) { d.SideBox->setCurrentIndex(2); }, &TSettingsForm::SideReason,
       QStringLiteral("this file does not say the side of its trades.")},
      {"no date", true, [](TSettingsForm& d) { Type(d.FromEdit, QStringLiteral("2024-02-30")); },
       &TSettingsForm::FromReason,
       QStringLiteral("must be a date such as 2024-01-31; got \"2024-02-30\".")},
      {"an end before the start", true,
       [](TSettingsForm& d) {
         Type(d.FromEdit, QStringLiteral("2024-02-01"));
         Type(d.ToEdit, QStringLiteral("2024-01-01"));
       },
       &TSettingsForm::ToReason,
       QStringLiteral("must not be before Closed from; got 2024-02-01 to 2024-01-01.")},
      {"an empty symbol", true,
       [](TSettingsForm& d) { Type(d.SymbolsEdit, QStringLiteral("EURUSD,")); },
       &TSettingsForm::SymbolsReason,
       QStringLiteral("names symbols separated by commas; got \"EURUSD,\".")},
      {"too few left", true, [](TSettingsForm& d) { Type(d.DropBestEdit, QStringLiteral("35")); },
       &TSettingsForm::TradesReason,
       QStringLiteral("These choose without the 35 best trades: 15 of 50 trades; a run needs at "
                      "least 20.")},
      {"a count that is no number", true,
       [](TSettingsForm& d) { Type(d.DropBestEdit, QStringLiteral("three")); },
       &TSettingsForm::DropBestReason,
       QStringLiteral("must be a whole number, such as 3; got \"three\".")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Export) {
      prompts.ConfirmAnswers.push_back(true);
      prompts.OpenAnswers.push_back(files.Write(QStringLiteral("export.csv"), FiftyTrades()));
      form->Button1Click();
    } else {
      Upload(40);
    }
    Settings([&c](TSettingsForm& dialog) {
      c.Type(dialog);
      PressOk(dialog);
      EXPECT_NE(dialog.result(), QDialog::Accepted);
      EXPECT_EQ((dialog.*c.Reason)->text(), c.Text);
      EXPECT_FALSE((dialog.*c.Reason)->isHidden());
      QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(form->TradeFilter.Any());
  }
}

// A filter chosen for one file meets another at START: the run is refused
// with the reason, and nothing of the last run changes.
TEST_F(RiskWindow, AFilterTheNextFileCannotMeetRefusesTheRun) {
  form->TradeFilter.Side = orvel::TTradeSide::Long;
  Upload(40);
  try {
    form->Button2Click();
    ADD_FAILURE() << "the run started";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "Simulation settings: Side: this file does not say the side of its trades.");
  }
  EXPECT_EQ(form->State.Run, nullptr);
}

// Filters that leave fewer trades than a run needs say what they chose.
TEST_F(RiskWindow, FiltersThatLeaveTooFewTradesSayWhatTheyChose) {
  Upload(40);
  form->TradeFilter.DropBest = 25;
  try {
    form->Button2Click();
    ADD_FAILURE() << "the run started";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string(orvel::TooFewValuesMessage) +
                  " The simulation settings choose without the 25 best trades: 15 of 40 trades.");
  }
  EXPECT_EQ(form->State.Run, nullptr);
}

// A horizon in the settings: the next START's paths take that many trades,
// the controller names it, and a shuffle refuses one longer than the list.
TEST_F(RiskWindow, AHorizonSetsTheTradesEveryPathTakes) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.HorizonEdit, QStringLiteral("ten"));
    PressOk(dialog);
    EXPECT_EQ(dialog.HorizonReason->text(),
              QStringLiteral("must be a whole number of trades, or of months or years such as 6m "
                             "or 2y, of at least 1; got \"ten\"."));
    Type(dialog.HorizonEdit, QStringLiteral("60"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Horizon 60 trades"));
  try {
    form->Button2Click();
    ADD_FAILURE() << "a shuffle ran past the list";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "Simulation settings: Horizon is longer than the list (40 trades), and "
                 "a shuffle has only the list's trades: choose \"Replaced\", or choose at most "
                 "40.");
  }
  form->RadioGroup1->SetItemIndex(0);
  form->Button2Click();
  for (const orvel::TDoubleDynArray& path : *form->State.SimPaths()) ASSERT_EQ(path.size(), 61u);
  EXPECT_EQ(form->Chart6->TitleText(), QStringLiteral("Balance Bands [61 Entry] [500 Paths]"));
}

// The dialog's Position sizing fields reach the run: trades sized by fixed
// risk (R = the largest loss, 20), the Sizing page's curve and required
// capital, the same the engine gives; wrong ones are refused beside their
// field, and the page says where to ask without them.
TEST_F(RiskWindow, TheSizingFieldsSizeTheRunAndFillTheSizingPage) {
  Upload(40);
  form->Button2Click();
  EXPECT_EQ(form->SizingLabel1->text(), QString::fromUtf8(kNoSizingMessage));
  EXPECT_EQ(form->Chart8->SeriesCount(), 0);

  Settings([](TSettingsForm& dialog) {
    dialog.SizingBox->setCurrentIndex(3);  // percent risk, without its amount
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), 0) << "a sizing without its amount was taken";
    EXPECT_FALSE(dialog.SizingReason->text().isEmpty());
    dialog.SizingBox->setCurrentIndex(2);  // fixed risk
    Type(dialog.SizingEdit, QStringLiteral("50"));
    Type(dialog.RequiredCapitalEdit, QStringLiteral("1; 5"));
    Type(dialog.FractionCurveEdit, QStringLiteral("20:6"));
    Type(dialog.DDLimitEdit, QStringLiteral("15"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  ASSERT_EQ(form->RiskSettings.Sizing.Mode, orvel::TSizingMode::FixedRisk);
  form->RadioGroup1->SetItemIndex(0);
  form->Button2Click();
  // +30 and -20 are 1.5 R and -1 R: +75 and -50 at 50 a trade.
  EXPECT_DOUBLE_EQ(form->State.SimPaths()->back().back(), 10000 + 20 * 75 - 20 * 50);
  ASSERT_TRUE(form->State.SimFractionCurve);
  EXPECT_EQ(form->State.SimFractionCurve->Points.size(), 6u);
  EXPECT_EQ(form->State.SimFractionCurve->Settings.DrawdownLimit, 15);
  ASSERT_EQ(form->State.SimRequiredCapital.size(), 2u);
  const std::vector<orvel::TRequiredCapital> expected = orvel::RequiredCapital(
      form->State.SimSummaries(), form->RiskSettings.PathRules(), std::vector<double>{1, 5});
  EXPECT_EQ(form->State.SimRequiredCapital[1].Balance, expected[1].Balance);
  EXPECT_EQ(form->Chart8->SeriesCount(), 4) << "the median, the 5 % and 95 % lines, the fall";
  // The lines go by the titles of the curve's columns in the table.
  EXPECT_EQ(form->Chart8->Series(1)->name(), QStringLiteral("Median End Balance"));
  EXPECT_EQ(form->Chart8->Series(3)->name(), QStringLiteral("Deepest Fall % (95 %)"));
  EXPECT_TRUE(form->SizingLabel1->text().contains(
      QStringLiteral("Required Capital (at most 1 % ruined): ")))
      << form->SizingLabel1->text().toStdString();

  // Half Kelly: f* = 1/2 - (1/2) / 1.5 = 1/6 of the balance per R, and the
  // required capital turns into the largest percent risk, read from a
  // curve drawn for it alone.
  Settings([](TSettingsForm& dialog) {
    dialog.SizingBox->setCurrentIndex(4);
    Type(dialog.SizingEdit, QStringLiteral("0.5"));
    Type(dialog.RequiredCapitalEdit, QStringLiteral("5"));
    Type(dialog.FractionCurveEdit, QString());
    Type(dialog.RuinDrawdownEdit, QStringLiteral("30"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted)
        << dialog.RequiredCapitalReason->text().toStdString();
  });
  form->Button2Click();
  ASSERT_TRUE(form->State.SimKellyFraction);
  EXPECT_DOUBLE_EQ(*form->State.SimKellyFraction, 1.0 / 6);
  EXPECT_FALSE(form->State.SimFractionCurve) << "the curve was not asked for";
  ASSERT_EQ(form->State.SimRequiredCapital.size(), 1u);
  EXPECT_TRUE(form->State.SimRequiredCapital[0].OfPercentRisk);
  EXPECT_TRUE(form->State.SimRequiredCapital[0].LargestPercent);
  const QString page = form->SizingLabel1->text();
  EXPECT_TRUE(page.contains(QStringLiteral("Kelly fraction f* 16")) &&
              page.contains(QStringLiteral("\nLargest Percent Risk (at most 5 % ruined): ")))
      << page.toStdString();
}

// The plots of the evidence chart, one a figure, and what each holds.
struct TEvidencePlot {
  QCPAxisRect* Rect = nullptr;
  std::vector<QCPBars*> Bars;
  std::vector<QCPErrorBars*> Whiskers;
};

std::vector<TEvidencePlot> EvidencePlots(TChart* chart) {
  std::vector<TEvidencePlot> plots;
  for (QCPAxisRect* rect : chart->axisRects()) {
    TEvidencePlot plot{rect, {}, {}};
    for (QCPAbstractPlottable* p : rect->plottables()) {
      if (auto* bars = qobject_cast<QCPBars*>(p)) plot.Bars.push_back(bars);
      if (auto* whiskers = qobject_cast<QCPErrorBars*>(p)) plot.Whiskers.push_back(whiskers);
    }
    plots.push_back(plot);
  }
  return plots;
}

// START fills the Evidence page from the trades the run drew from, after
// the cost: 21 trades of +30 and 20 of -20 with a cost of 2 are 21 of +28
// and 20 of -22, an average of 148 / 41 = 3.61 and a profit factor of
// 588 / 440 = 1.34 (1.58 if the cost were forgotten). Another file empties
// the store.
TEST_F(RiskWindow, StartFillsTheEvidencePageFromTheTradesAfterTheCost) {
  EXPECT_EQ(form->PageControl3->tabText(form->PageControl3->indexOf(form->TabSheet14)),
            QStringLiteral("Evidence"));
  EXPECT_EQ(form->EvidenceLabel1->text(), QString::fromUtf8(kNoEvidenceMessage));
  EXPECT_TRUE(form->EvidenceTable1->isHidden()) << "an empty table before the first run";
  ASSERT_EQ(EvidencePlots(form->Chart9).size(), 6u);
  for (const TEvidencePlot& plot : EvidencePlots(form->Chart9))
    EXPECT_TRUE(plot.Bars.empty()) << "bars before the first run";

  Upload(41);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.CostEdit, QStringLiteral("2"));
    PressOk(dialog);
  });
  form->Button2Click();

  double sum = 0;
  for (double trade : form->State.ProfitLoss) sum += trade - 2;
  const double mean = sum / 41;
  ASSERT_TRUE(form->State.SimEvidence);
  EXPECT_EQ(form->State.SimEvidence->Trades, 41);
  EXPECT_EQ(form->State.SimEvidence->Resamples, 10000) << "the default";
  EXPECT_NEAR(form->State.SimEvidence->Figures[0].Estimate.Value, mean, 1e-12);

  const QTableWidget* grid = form->EvidenceTable1;
  EXPECT_FALSE(grid->isHidden());
  ASSERT_EQ(grid->rowCount(), 7) << "the titles and the six figures";
  ASSERT_EQ(grid->columnCount(), 12) << "figure, estimate, and two bounds at five levels";
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Estimate"));
  EXPECT_EQ(grid->item(0, 11)->text(), QStringLiteral("Upper 99 %"));
  const char* const figures[] = {"Average Trade",
                                 "Win Rate",
                                 "Profit Factor",
                                 "Payoff Ratio",
                                 "Sharpe Ratio (per trade)",
                                 "SQN"};
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(grid->item(row, 0)->text().toStdString(), figures[row - 1]) << "row " << row;
  EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "3.61");
  EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "51.22 %") << "21 of 41 trades win";
  EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "1.34");

  const QString label = form->EvidenceLabel1->text();
  EXPECT_TRUE(label.startsWith(QStringLiteral(
      "Bootstrap percentile intervals, two-sided, from 10,000 resamples of the 41 trades.\n")))
      << label.toStdString();
  EXPECT_TRUE(label.contains(QStringLiteral(
      "\nNo edge, by the bootstrap (the trades moved to an average of 0 and resampled): p = ")))
      << label.toStdString();
  EXPECT_TRUE(label.contains(
      QStringLiteral("\nNo edge, by sign flips (each trade's sign flipped at random): p = ")))
      << label.toStdString();

  // A plot a figure, each with its bar at the estimate, whiskers for the
  // 99 % and the 50 % intervals, and an axis that shows whether the
  // interval crosses no edge: 0 for the average trade, 1 for the profit
  // factor.
  const std::vector<TEvidencePlot> plots = EvidencePlots(form->Chart9);
  ASSERT_EQ(plots.size(), 6u);
  for (std::size_t i = 0; i < plots.size(); ++i) {
    ASSERT_EQ(plots[i].Bars.size(), 1u) << "plot " << i;
    ASSERT_EQ(plots[i].Bars[0]->data()->size(), 1) << "plot " << i;
    // A bar runs from its base, by its value.
    EXPECT_DOUBLE_EQ(plots[i].Bars[0]->baseValue() + plots[i].Bars[0]->data()->at(0)->value,
                     form->State.SimEvidence->Figures[i].Estimate.Value)
        << "plot " << i;
    EXPECT_EQ(plots[i].Whiskers.size(), 2u) << "plot " << i;
  }
  EXPECT_NEAR(plots[0].Bars[0]->data()->at(0)->value, mean, 1e-12);
  const orvel::TEvidenceInterval& wide = form->State.SimEvidence->Figures[0].Intervals.back();
  ASSERT_EQ(wide.Level, 99);
  const QCPRange average = plots[0].Rect->axis(QCPAxis::atLeft)->range();
  EXPECT_TRUE(average.contains(0) && average.contains(wide.Lower.Value) &&
              average.contains(wide.Upper.Value))
      << average.lower << " to " << average.upper;
  EXPECT_TRUE(plots[2].Rect->axis(QCPAxis::atLeft)->range().contains(1));
  EXPECT_EQ(plots[2].Bars[0]->baseValue(), 1) << "a profit factor's bar stands on 1";
  EXPECT_EQ(plots[0].Bars[0]->baseValue(), 0);

  Upload(40);
  EXPECT_FALSE(form->State.SimEvidence) << "the evidence of the last list outlived it";
}

// The dialog's Bootstrap resamples: too few are refused beside the field,
// a number within the range reaches the run.
TEST_F(RiskWindow, TheResamplesFieldSetsTheEvidencesResamples) {
  Upload(40);
  Settings([](TSettingsForm& dialog) {
    Type(dialog.ResamplesEdit, QStringLiteral("50"));
    PressOk(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "50 resamples were taken";
    EXPECT_EQ(dialog.ResamplesReason->text(),
              QStringLiteral("must be a whole number from 100 to 1,000,000; got 50."));
    EXPECT_FALSE(dialog.ResamplesReason->isHidden());
    Type(dialog.ResamplesEdit, QStringLiteral("2000"));
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  form->Button2Click();
  ASSERT_TRUE(form->State.SimEvidence);
  EXPECT_EQ(form->State.SimEvidence->Resamples, 2000);
  EXPECT_TRUE(form->EvidenceLabel1->text().contains(QStringLiteral("from 2,000 resamples")))
      << form->EvidenceLabel1->text().toStdString();
}

// A profit factor without losses is infinite, and so is a bound that
// reaches into resamples without a loss: no bar and no whisker can reach
// it, the estimate is said in words, and the axis stays finite. Each bound
// that is finite keeps its whisker.
TEST(EvidencePage, AnInfiniteFigureOrBoundDrawsNothingTowardsIt) {
  using orvel::TEvidenceValue;
  using TKind = TEvidenceValue::TKind;
  const TEvidenceValue infinite{TKind::Infinite, 0};
  orvel::TEvidence evidence;
  evidence.Trades = 5;
  evidence.Resamples = 100;
  for (std::size_t i = 0; i < orvel::kEvidenceFigureCount; ++i) {
    orvel::TFigureEvidence& f = evidence.Figures[i];
    f.Figure = orvel::kEvidenceFigures[i];
    f.Estimate = {TKind::Finite, 2};
    f.Intervals = {{90, {TKind::Finite, 1.5}, {TKind::Finite, 2.5}},
                   {99, {TKind::Finite, 1}, {TKind::Finite, 3}}};
  }
  orvel::TFigureEvidence& factor = evidence.Figures[2];
  factor.Estimate = infinite;
  factor.Intervals = {{90, {TKind::Finite, 1.5}, infinite}, {99, {TKind::Finite, 1.2}, infinite}};
  // The payoff ratio's estimate lies above its narrow interval: that
  // interval's whiskers run from the bound nearer to it.
  evidence.Figures[3].Intervals[0] = {90, {TKind::Finite, 0.5}, {TKind::Finite, 1.5}};

  TChart chart;
  QLabel label;
  QTableWidget grid;
  SetupEvidenceChart(&chart);
  FillEvidencePage(evidence, &label, &grid, &chart, orvel::TRegionalSettings{".", ","});

  EXPECT_EQ(grid.item(3, 1)->text(), QStringLiteral("infinite (no losses)"));
  EXPECT_EQ(grid.item(3, 3)->text(), QStringLiteral("unbounded"));
  const std::vector<TEvidencePlot> plots = EvidencePlots(&chart);
  ASSERT_EQ(plots.size(), 6u);
  EXPECT_EQ(plots[2].Bars[0]->data()->size(), 0) << "a bar to infinity";
  QStringList said;
  for (int i = 0; i < chart.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(chart.item(i))) said << text->text();
  EXPECT_EQ(said, (QStringList{QStringLiteral("infinite (no losses)"),
                               QStringLiteral("unbounded above")}))
      << "the infinite estimate and bound are said in words, and only they";
  ASSERT_EQ(plots[2].Whiskers.size(), 2u);
  for (QCPErrorBars* whiskers : plots[2].Whiskers) {
    ASSERT_EQ(whiskers->dataCount(), 1);
    const double bottom = whiskers->dataValueRange(0).lower;
    EXPECT_TRUE(bottom == 1.5 || bottom == 1.2) << bottom;
    EXPECT_TRUE(std::isnan(whiskers->data()->at(0).errorPlus)) << "a whisker towards infinity";
  }
  const QCPRange factorAxis = plots[2].Rect->axis(QCPAxis::atLeft)->range();
  EXPECT_TRUE(std::isfinite(factorAxis.upper));
  EXPECT_TRUE(factorAxis.contains(1) && factorAxis.contains(1.2)) << factorAxis.upper;

  // Each whisker spans its interval from a point inside it, wherever the
  // estimate lies: error bars draw no line for a negative error.
  for (QCPErrorBars* whiskers : plots[3].Whiskers) {
    EXPECT_GE(whiskers->data()->at(0).errorMinus, 0);
    EXPECT_GE(whiskers->data()->at(0).errorPlus, 0);
    const QCPRange span = whiskers->dataValueRange(0);
    EXPECT_TRUE((span.lower == 0.5 && span.upper == 1.5) || (span.lower == 1 && span.upper == 3))
        << span.lower << " to " << span.upper;
  }
}

// "Compare with…": live trades held against each run. A live file of the
// list's first ten trades stands where the original series of a ten-trade
// run stands (a second route, through the run's own ranking); its path is
// drawn on the fan chart and its standing said in the status bar; a new
// START holds it again, a sized run cannot, and an upload forgets it. A
// file dropped with Shift held is compared, the loaded list kept.
TEST_F(RiskWindow, CompareWithHoldsLiveTradesAgainstEachRun) {
  Upload(40);
  form->RadioGroup1->SetItemIndex(0);
  form->Button2Click();
  QByteArray liveText;
  for (int i = 0; i < 10; ++i) liveText += (i % 2 == 0 ? "30\n" : "-20\n");
  const QString live = files.Write(QStringLiteral("live.csv"), liveText);
  prompts.OpenAnswers.push_back(live);
  form->MenuItem25Click();
  ASSERT_TRUE(form->State.Comparison) << form->StatusPanel1->text().toStdString();
  const orvel::TComparison& c = *form->State.Comparison;
  EXPECT_EQ(c.Trades, 10);
  EXPECT_EQ(c.Path.back(), 10000 + 5 * 30 - 5 * 20);

  orvel::TSimulationOptions ten;
  ten.Rounds = static_cast<std::int32_t>(form->State.SimSummaries().size());
  ten.WithReplacement = true;
  ten.Risk.Horizon = 10;
  orvel::TRandom rng(orvel::TRandom::FixedSeed(*form->State.SimSeed()));
  const orvel::TSimulationRun run = orvel::Simulate(form->State.ProfitLoss, ten, rng);
  EXPECT_DOUBLE_EQ(c.EndBalanceBelowPercent, run.Risk.OriginalEndRank);
  EXPECT_DOUBLE_EQ(c.MaxDDDeeperPercent, run.Risk.OriginalMaxDDBelowOthers);

  const auto drawsCompared = [&] {
    for (int i = 0; i < form->Chart6->graphCount(); ++i)
      if (form->Chart6->graph(i)->name() == QStringLiteral("Compared")) return true;
    return false;
  };
  EXPECT_TRUE(drawsCompared());
  EXPECT_TRUE(form->StatusPanel1->text().startsWith(
      QStringLiteral("\"live.csv\": After 10 live trades: worse than ")))
      << form->StatusPanel1->text().toStdString();

  form->Button2Click();
  EXPECT_TRUE(form->State.Comparison) << "a new run holds the live trades again";
  Settings([](TSettingsForm& dialog) {
    dialog.SizingBox->setCurrentIndex(2);
    Type(dialog.SizingEdit, QStringLiteral("50"));
    PressOk(dialog);
  });
  form->Button2Click();
  EXPECT_FALSE(form->State.Comparison) << "a sized run against trades as traded";
  EXPECT_TRUE(form->StatusPanel1->text().contains(QStringLiteral("as traded")));
  EXPECT_FALSE(drawsCompared());
  Settings([](TSettingsForm& dialog) {
    dialog.SizingBox->setCurrentIndex(0);
    PressOk(dialog);
  });

  Upload(40);
  EXPECT_TRUE(form->State.ComparedTrades.empty()) << "the live trades went with the old list";
  form->Button2Click();

  // Shift held while dropping: compared, not uploaded.
  const std::size_t loaded = form->State.ProfitLoss.size();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(live)});
  const QPointF at = form->Chart1->mapTo(form.get(), form->Chart1->rect().center());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(form->windowHandle(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(form->windowHandle(), &drop);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->State.Comparison);
  EXPECT_EQ(form->State.ProfitLoss.size(), loaded);
}

}  // namespace
