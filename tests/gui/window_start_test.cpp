// The program as it starts: three windows, only the main one shown, START
// disabled, the design values in every control, and the summary table
// filled once from the all-zero aggregate.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/AboutUnit.h"
#include "app/Hints.h"
#include "app/MyConsole.h"
#include "app/Program.h"
#include "app/RadioGroup.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

const QString kMark = QStringLiteral("\u29BF");

// The kind of each table row 1..42: Section, Amount, Percent or Count.
const char kRowKinds[] = "SAAAAAASPPPPPSAAAASAPAPAAAPAASCACASCCPPPPC";

class StartedProgram : public ::testing::Test {
 protected:
  StartedProgram() : windows(prompts) {
    form().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form()));
  }
  TForm1& form() { return windows.Form1(); }
  QString cell(int row, int column) {
    const QTableWidgetItem* item = form().SumTable1->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
  }

  TScriptedPrompts prompts;
  TProgramWindows windows;
};

TEST_F(StartedProgram, ShowsOnlyTheMainWindowWithItsStartCaption) {
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Orvel MonteCarlo Simulator"));
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(MyConsoleForm, &windows.Console());
  EXPECT_FALSE(windows.Console().isVisible()) << "the console is hidden at start";
  ASSERT_NE(AboutForm, nullptr) << "the about window is created at start";
  EXPECT_FALSE(AboutForm->isVisible()) << "the about window is hidden at start";
}

TEST_F(StartedProgram, StartIsDisabledAndTheControllerShown) {
  EXPECT_FALSE(form().Button2->isEnabled());
  EXPECT_EQ(form().Button2->text(), QStringLiteral("START"));
  EXPECT_TRUE(form().Button2->font().bold());
  EXPECT_TRUE(form().Button1->isEnabled());
  EXPECT_EQ(form().Button1->text(), QStringLiteral("Upload File"));
  EXPECT_TRUE(form().Panel1->isVisible());
  EXPECT_EQ(form().Panel1->height(), form().ControllerHeight());
  EXPECT_GE(form().ControllerHeight(), form().Scaled(184));
  EXPECT_TRUE(form().PanelSummary->isVisible());
}

TEST_F(StartedProgram, ControlsHoldTheirDesignValues) {
  EXPECT_EQ(form().GroupBox1->title(), QStringLiteral("Adjusted paremeter"));
  EXPECT_EQ(form().ComboBox1->currentText(), QStringLiteral("500"));
  EXPECT_EQ(form().ComboBox1->count(), 4);
  EXPECT_EQ(form().ComboBox2->currentText(), QStringLiteral("10000"));
  EXPECT_EQ(form().ComboBox2->count(), 9);
  EXPECT_EQ(form().ComboBox3->currentText(), QStringLiteral("100"));
  EXPECT_EQ(form().ComboBox3->itemText(5), QStringLiteral("Max"));
  EXPECT_EQ(form().ComboBox4->currentText(), QStringLiteral("Thin"));
  for (QComboBox* combo : {form().ComboBox1, form().ComboBox2, form().ComboBox3, form().ComboBox4})
    EXPECT_FALSE(combo->isEditable()) << "the lists are pick-only";
  EXPECT_EQ(form().RadioGroup1->title(), QStringLiteral("Replacement"));
  EXPECT_EQ(form().RadioGroup1->ItemIndex(), 1) << "Non replaced";
  EXPECT_EQ(form().GroupBox2->title(), QStringLiteral("Options"));
  EXPECT_FALSE(form().CheckBox1->isChecked());
  EXPECT_FALSE(form().CheckBox2->isChecked());
  EXPECT_TRUE(form().CheckBox3->isChecked());
  EXPECT_FALSE(form().CheckBox4->isChecked());
  EXPECT_EQ(form().Timer1->interval(), 30);
  EXPECT_FALSE(form().Timer1->isActive());
}

TEST_F(StartedProgram, PagesMenusAndChartsAreInPlace) {
  // The three chart pages come first; the Risk page, holding the risk
  // pages, follows them, then the loaded trades and the portfolio.
  ASSERT_EQ(form().PageControl1->count(), 6);
  EXPECT_EQ(form().PageControl1->tabText(0), QStringLiteral("Simulation"));
  EXPECT_EQ(form().PageControl1->tabText(1), QStringLiteral("End Balance Distribution"));
  EXPECT_EQ(form().PageControl1->tabText(2), QStringLiteral("DD Distribution"));
  EXPECT_EQ(form().PageControl1->tabText(3), QStringLiteral("Risk"));
  EXPECT_EQ(form().PageControl1->tabText(4), QStringLiteral("Trades"));
  EXPECT_EQ(form().PageControl1->tabText(5), QStringLiteral("Portfolio"));
  ASSERT_EQ(form().PageControl3->count(), 6);
  EXPECT_EQ(form().PageControl3->tabText(0), QStringLiteral("Confidence"));
  EXPECT_EQ(form().PageControl3->tabText(1), QStringLiteral("Fan Chart"));
  EXPECT_EQ(form().PageControl3->tabText(2), QStringLiteral("Time Under Water"));
  EXPECT_EQ(form().PageControl3->tabText(3), QStringLiteral("Monthly"));
  EXPECT_EQ(form().PageControl3->tabText(4), QStringLiteral("Sizing"));
  EXPECT_EQ(form().PageControl3->tabText(5), QStringLiteral("Evidence"));
  // Every page's caption shows whole at the window's first size.
  const QTabBar* bar = form().PageControl1->tabBar();
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), form().PageControl1->width());
  EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet1);
  ASSERT_EQ(form().PageControl2->count(), 3);
  EXPECT_EQ(form().PageControl2->tabText(0), QStringLiteral("Max DD"));
  EXPECT_EQ(form().PageControl2->tabText(1), QStringLiteral("Min DD"));
  EXPECT_EQ(form().PageControl2->tabText(2), QStringLiteral("Avg DD"));
  EXPECT_EQ(form().PageControl2->currentWidget(), form().TabSheet6);

  EXPECT_EQ(form().Chart1->parentWidget(), form().TabSheet1);
  EXPECT_EQ(form().Chart2->parentWidget(), form().TabSheet2);
  EXPECT_EQ(form().Chart5->parentWidget(), form().TabSheet6);
  EXPECT_EQ(form().Chart2->TitleText(), QStringLiteral("End Balance Distribution Curve"));
  EXPECT_EQ(form().Chart3->TitleText(), QStringLiteral("Max DD Distribution Curve"));
  EXPECT_EQ(form().Chart4->TitleText(), QStringLiteral("Min DD Distribution Curve"));
  EXPECT_EQ(form().Chart5->TitleText(), QStringLiteral("Avg DD Distribution Curve"));

  EXPECT_EQ(form().MenuItem8->title(), QStringLiteral("Export"));
  EXPECT_EQ(form().MenuItem9->text(), QStringLiteral("To HTML Report"));
  EXPECT_EQ(form().MenuItem1->title(), QStringLiteral("Options"));
  EXPECT_EQ(form().MenuItem7->text(), QStringLiteral("Hide Controller"));
  EXPECT_EQ(form().MenuItem3->text(), QStringLiteral("Reset to default"));
  EXPECT_EQ(form().MenuItem2->title(), QStringLiteral("Help"));
  EXPECT_EQ(form().MenuItem4->text(), QStringLiteral("How to use"));
  EXPECT_EQ(form().MenuItem6->text(), QStringLiteral("Visit our Website"));
  EXPECT_EQ(form().MenuItem5->text(), QStringLiteral("About"));
  // The specified items keep their places; the new ones come after them.
  EXPECT_EQ(form().MenuItem8->actions(),
            (QList<QAction*>{form().MenuItem9, form().MenuItem21, form().MenuItem28}));
  EXPECT_EQ(form().MenuItem28->text(), QStringLiteral("To JSON\u2026"));
  EXPECT_EQ(form().MenuItem1->actions(),
            (QList<QAction*>{form().MenuItem7, form().MenuItem3, form().MenuItem20,
                             form().MenuItem25, form().MenuItem26}));
  EXPECT_EQ(form().MenuItem26->text(), QStringLiteral("Add to portfolio\u2026"));
}

TEST_F(StartedProgram, TheEndBalanceNoticeIsShownCentredOverItsChart) {
  form().PageControl1->setCurrentWidget(form().TabSheet2);
  QLabel* notice = form().EndBalanceStaticText2;
  EXPECT_EQ(notice->text(), QStringLiteral("Working only in Replaced Simulation!"));
  EXPECT_EQ(notice->parentWidget(), form().Chart2);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->font().bold());
  EXPECT_TRUE(notice->font().italic());
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  const QPoint offset = notice->geometry().center() - form().Chart2->rect().center();
  EXPECT_LE(offset.manhattanLength(), 2) << "centre to centre";

  form().resize(form().width() + 200, form().height() + 100);
  QCoreApplication::processEvents();
  const QPoint moved = notice->geometry().center() - form().Chart2->rect().center();
  EXPECT_LE(moved.manhattanLength(), 2) << "stays centred when the chart grows";
}

TEST_F(StartedProgram, HintsAreTheDesignTexts) {
  EXPECT_EQ(HintOf(form().Button1),
            QStringLiteral("Supported file types: .txt, .csv, .htm, .html, .json.\r\n"
                           "Please upload a file containing numeric profit/loss data only."));
  EXPECT_EQ(form().Button1->toolTip(),
            QStringLiteral("Supported file types: .txt, .csv, .htm, .html, .json.\n"
                           "Please upload a file containing numeric profit/loss data only."));
  EXPECT_EQ(form().Button1->statusTip(),
            QStringLiteral("Supported file types: .txt, .csv, .htm, .html, .json. "
                           "Please upload a file containing numeric profit/loss data only."));
  EXPECT_TRUE(HintOf(form().Button2).startsWith(QStringLiteral("Start simulation\r\n\r\n- The")));
  EXPECT_TRUE(HintOf(form().Button2).contains(QStringLiteral("profit\u2013loss")));

  const QStringList radioLines = HintOf(form().RadioGroup1).split(QStringLiteral("\r\n"));
  ASSERT_EQ(radioLines.size(), 9);
  EXPECT_EQ(radioLines[4], QString());
  EXPECT_EQ(radioLines[8], QStringLiteral("  - Useful for analyzing the effect of sequence on your "
                                          "strategy\u2019s performance."));
  EXPECT_FALSE(form().RadioGroup1->toolTip().isEmpty());

  EXPECT_EQ(HintOf(form().ComboBox3),
            QStringLiteral("Number of line displayed on MonteCarloChart"));
  EXPECT_EQ(HintOf(form().Label5), HintOf(form().ComboBox3));
  EXPECT_EQ(HintOf(form().CheckBox4), QStringLiteral("Hilight original trade series"));
  EXPECT_TRUE(form().CheckBox4->toolTip().isEmpty()) << "no tool tip there";
  EXPECT_EQ(HintOf(form().TabSheet1), QStringLiteral("Start simulation"));
  EXPECT_EQ(HintOf(form().SumTable1), SummaryTableHint);
}

TEST_F(StartedProgram, StatusBarShowsTheHintOfTheControlUnderTheMouse) {
  QTest::mouseMove(form().Button1);
  QCoreApplication::processEvents();
  EXPECT_EQ(form().StatusBar1->currentMessage(), form().Button1->statusTip());
}

TEST_F(StartedProgram, SummaryTableShowsEveryRowWithZeroValues) {
  QTableWidget* grid = form().SumTable1;
  ASSERT_EQ(grid->rowCount(), 43);
  ASSERT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(cell(0, 0), QStringLiteral("Statistic"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("Value"));
  for (int row = 1; row <= 42; ++row) {
    SCOPED_TRACE(row);
    switch (kRowKinds[row - 1]) {
      case 'S':
        EXPECT_TRUE(cell(row, 0).startsWith(kMark + QLatin1Char(' ')));
        EXPECT_EQ(cell(row, 1), QString());
        break;
      case 'A':
        EXPECT_TRUE(cell(row, 0).startsWith(QStringLiteral("   ")));
        EXPECT_EQ(cell(row, 1), QStringLiteral("0.00"));
        break;
      case 'P':
        EXPECT_EQ(cell(row, 1), QStringLiteral("0.00 %"));
        break;
      case 'C':
        EXPECT_EQ(cell(row, 1), QStringLiteral("0"));
        break;
    }
  }
  EXPECT_EQ(cell(8, 0), kMark + QStringLiteral(" Balance % (From Initial)       "));
  EXPECT_EQ(cell(36, 0), QStringLiteral("   Win Simulations"));
  EXPECT_EQ(cell(37, 0), QStringLiteral("   Loss Simulations"));
  EXPECT_EQ(cell(42, 0), QStringLiteral("   Simulation Count"));
}

TEST_F(StartedProgram, OnlyTheFirstShowingFillsTheTable) {
  form().SumTable1->item(2, 1)->setText(QStringLiteral("left alone"));
  form().showMinimized();
  QCoreApplication::processEvents();
  form().showNormal();
  form().hide();
  form().show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form().State.FirstShow);
  EXPECT_EQ(cell(2, 1), QStringLiteral("left alone"));
  EXPECT_EQ(form().SumTable1->rowCount(), 43);
}

}  // namespace
