// The Options and Help menus and the three simulation inputs, driven through
// the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/AboutUnit.h"
#include "app/Publisher.h"
#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "ScriptedPrompts.h"

namespace {

// Works the main window through its menu items and input controls, and checks what each action
// leaves alone as well as what it changes. Each test gets a new form with scripted prompts, which
// record messages and opened addresses, and with a seed source that gives the same number at every
// call. LoadTrades puts a trade list straight into the form's state in place of an upload; tests
// that skip it see the window with START still disabled. The reset and input tests run one body
// over a table of cases.
orvel::TRandom::SeedSource FixedSeeds() {
  return [] { return std::uint64_t{20240611}; };
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>(prompts, FixedSeeds());
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();  // takes the about window with it
    EXPECT_EQ(AboutForm, nullptr);
  }

  // A list long enough to run, as an upload would leave it.
  void LoadTrades() {
    orvel::TDoubleDynArray trades;
    // Every third value is a loss: -60, 46, 47, -60, 49 and so on, which makes 14 losses and 26
    // gains.
    for (int i = 0; i < 40; ++i) trades.push_back(i % 3 == 0 ? -60.0 : 45.0 + i);
    form->State.ProfitLoss = trades;
    // Setting the list by hand goes round the upload's own handling, so START has to be enabled
    // separately.
    form->Button2->setEnabled(true);
  }

  // Declared before the form that is given it, so it is destroyed after the form.
  gui_test::TScriptedPrompts prompts;
  std::unique_ptr<TForm1> form;
};

TEST_F(MenuTest, HideThenShowControllerGivesTheChartsTheRoomAndTakesItBack) {
  const int startHeight = form->Panel1->height();
  const int startPages = form->PageControl1->height();
  // The panel must start at its full height, or the sums below would prove nothing.
  ASSERT_EQ(startHeight, form->ControllerHeight());
  ASSERT_EQ(form->MenuItem7->text(), QStringLiteral("Hide Controller"));

  form->MenuItem7->trigger();
  QApplication::processEvents();
  EXPECT_EQ(form->MenuItem7->text(), QStringLiteral("Show Controller"));
  EXPECT_EQ(form->Panel1->height(), 0);
  EXPECT_EQ(form->PageControl1->height(), startPages + startHeight)
      << "the chart pages take the controller's room";

  form->MenuItem7->trigger();
  QApplication::processEvents();
  EXPECT_EQ(form->MenuItem7->text(), QStringLiteral("Hide Controller"));
  EXPECT_EQ(form->Panel1->height(), startHeight) << "back at the height it had at start";
  EXPECT_EQ(form->PageControl1->height(), startPages);
}

// One case of the reset test: `startEnabled` decides whether trades are loaded first, and with
// that where the focus should end up.
struct TResetCase {
  // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  bool startEnabled;
};

class ResetTest : public MenuTest, public ::testing::WithParamInterface<TResetCase> {};

TEST_P(ResetTest, PutsTheOptionsBackAndLeavesHilightAndPanelAlone) {
  if (GetParam().startEnabled) LoadTrades();
  form->ComboBox1->setCurrentIndex(3);
  form->ComboBox2->setCurrentIndex(0);
  form->ComboBox3->setCurrentIndex(5);
  form->ComboBox4->setCurrentIndex(1);
  form->RadioGroup1->SetItemIndex(0);
  form->CheckBox1->setChecked(true);
  form->CheckBox2->setChecked(true);
  form->CheckBox3->setChecked(false);
  form->CheckBox4->setChecked(true);
  form->MenuItem7->trigger();  // controller collapsed
  // Puts the focus on a known control, so the last check can tell a move to START from no move at
  // all.
  form->ComboBox2->setFocus();
  QApplication::processEvents();
  // Unchecking CheckBox3 must have hidden the summary by now, or finding it back after the reset
  // would mean nothing. isHidden() asks about the panel itself, whether or not its parents are on
  // screen.
  ASSERT_TRUE(form->PanelSummary->isHidden());

  form->MenuItem3->trigger();
  QApplication::processEvents();

  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("500"));
  EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("10000"));
  EXPECT_EQ(form->ComboBox3->currentText(), QStringLiteral("100"));
  EXPECT_EQ(form->ComboBox4->currentText(), QStringLiteral("Thin"));
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1) << "Non replaced";
  EXPECT_FALSE(form->CheckBox1->isChecked());
  EXPECT_FALSE(form->CheckBox2->isChecked());
  EXPECT_TRUE(form->CheckBox3->isChecked());
  EXPECT_FALSE(form->PanelSummary->isHidden()) << "the summary table's handler must run";
  EXPECT_TRUE(form->CheckBox4->isChecked()) << "Hilight Original is not reset";
  EXPECT_EQ(form->MenuItem7->text(), QStringLiteral("Show Controller"));
  EXPECT_EQ(form->Panel1->height(), 0) << "the controller stays collapsed";
  // The form's focusWidget() remembers the child last given the focus even while the window is not
  // the active one, so this does not depend on the desktop activating the window.
  if (GetParam().startEnabled)
    EXPECT_EQ(form->focusWidget(), form->Button2) << "START is ready to run";
  else
    EXPECT_EQ(form->focusWidget(), form->ComboBox2) << "a disabled START takes no focus";
}

// The lambda names each run after its case, so the second one ends in "/WithDataLoaded".
INSTANTIATE_TEST_SUITE_P(Shell, ResetTest,
                         ::testing::Values(TResetCase{"BeforeAnyUpload", false},
                                           TResetCase{"WithDataLoaded", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ResetSelectsOneHundredLinesButTheChartKeepsAllPathsUntilTheNextRun) {
  LoadTrades();
  form->ComboBox1->setCurrentIndex(1);  // 200 rounds
  form->ComboBox3->setCurrentIndex(5);  // Max
  // The handler is called directly and the run is complete when it returns, so the series can be
  // counted at once.
  form->Button2Click();
  const int seriesOfTheRun = form->Chart1->SeriesCount();
  // The bound lies between the 100 lines that reset will select and the 200 paths of this run, so
  // passing it shows that the chart was not limited to 100.
  ASSERT_GT(seriesOfTheRun, 150) << "every path of 200 is shown";

  form->MenuItem3->trigger();
  EXPECT_EQ(form->ComboBox3->currentText(), QStringLiteral("100"));
  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("500"));
  EXPECT_EQ(form->Chart1->SeriesCount(), seriesOfTheRun)
      << "the combo boxes' handlers must not run on reset";
  // The rounds box reads 500 by now, but the state still holds the 200 paths of the last run: the
  // new number counts only when START runs again.
  EXPECT_EQ(form->State.SimPaths()->size(), 200u) << "the stored run is untouched";
}

TEST_F(MenuTest, HowToUseShowsTheHelpTextExactly) {
  form->MenuItem4->trigger();
  ASSERT_EQ(prompts.Messages.size(), 1u);
  // The comparison is exact. Lines end in CR LF except the last, which has no line end, so a
  // change of wording or indentation in the help text has to be made here too.
  const QString expected = QStringLiteral(
      "How to Use:\r\n"
      "\r\n"
      "1. Click the Upload button and select your file.\r\n"
      "   Supported formats:\r\n"
      "   - CSV with one column containing pure profit/loss data.\r\n"
      "   - HTM from MT4 summary data (Tester or History tab).\r\n"
      "     The system will extract the profit/loss sequence automatically.\r\n"
      "\r\n"
      "2. After upload, a Monte Carlo Simulation will be generated\r\n"
      "   and displayed in a chart and summary table.\r\n"
      "   You can adjust options to customize the results.\r\n"
      "\r\n"
      "3. Re-generate anytime with the Start button.\r\n"
      "\r\n"
      "4. Export the Monte Carlo chart and summary data\r\n"
      "   as an HTML file.");
  EXPECT_EQ(prompts.Messages[0], expected);
}

TEST_F(MenuTest, VisitOurWebsiteOpensThePublisherAddress) {
  form->MenuItem6->trigger();
  ASSERT_EQ(prompts.OpenedUrls.size(), 1u);
  // The expected address comes from the same constant the program uses, so a new address needs no
  // change here.
  EXPECT_EQ(prompts.OpenedUrls[0], QUrl(Publisher::WebAddress));
  EXPECT_TRUE(prompts.Messages.empty()) << "nothing is reported";
}

TEST_F(MenuTest, AboutTwiceLeavesOneWindowInFrontAndTheMainWindowUsable) {
  form->MenuItem5->trigger();
  form->MenuItem5->trigger();
  int shown = 0;
  // Counts the visible windows instead of trusting AboutForm, because the global could point at
  // one window while a second stays open.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<TAboutForm*>(widget) && widget->isVisible()) ++shown;
  EXPECT_EQ(shown, 1);
  ASSERT_NE(AboutForm, nullptr);
  // The version is part of the label, so raising it means changing this line.
  EXPECT_EQ(AboutForm->AppLabel->text(), QStringLiteral("Orvel MonteCarlo Simulator V 1.0.0.1"));
  // Null means that no open window is modal; a modal about window would keep clicks and keys from
  // the main window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The main window still takes input while the about window is open.
  form->MenuItem4->trigger();
  EXPECT_EQ(prompts.Messages.size(), 1u);
  // The about window's links go through the same seam as the Help menu's.
  QTest::mouseClick(AboutForm->Label2, Qt::LeftButton);
  ASSERT_EQ(prompts.OpenedUrls.size(), 1u);
  EXPECT_EQ(prompts.OpenedUrls[0], QUrl(Publisher::WebAddress));
}

// A user's pick of another item, by the keyboard as the list allows.
void PickAnotherItem(QComboBox* combo) {
  // Down is pressed unless the last item is current: in a list of four, index 2 goes to 3, and 3
  // goes back to 2. Unlike setCurrentIndex(), a key press also raises the signal QComboBox keeps
  // for choices made by the user.
  QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
}

// A new choice in an input control readies START and nothing else: no run
// starts, the stores stay, the value counts at the next START.
struct TInputCase {
  const char* name;
  // Takes the form as an argument because the cases are built before any window exists.
  std::function<void(TForm1&)> choose;
};

class InputChoiceTest : public MenuTest, public ::testing::WithParamInterface<TInputCase> {};

TEST_P(InputChoiceTest, FocusesStartWhenItIsEnabledAndRunsNothing) {
  const int seriesBefore = form->Chart1->SeriesCount();
  GetParam().choose(*form);
  EXPECT_NE(form->focusWidget(), form->Button2) << "START is disabled before an upload";

  LoadTrades();
  // Moves the focus to a control that is not among the cases, so finding it on START afterwards
  // must be the work of the choice.
  form->ComboBox4->setFocus();
  // This has to be a real change again, which is why the cases pick relative to the current item
  // and not a fixed one.
  GetParam().choose(*form);
  EXPECT_EQ(form->focusWidget(), form->Button2);
  EXPECT_TRUE(form->State.SimPaths()->empty()) << "a choice must not start a run";
  EXPECT_EQ(form->Chart1->SeriesCount(), seriesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, InputChoiceTest,
    ::testing::Values(
        TInputCase{"SimulateRounds", [](TForm1& form) { PickAnotherItem(form.ComboBox1); }},
        TInputCase{"InitialBalance", [](TForm1& form) { PickAnotherItem(form.ComboBox2); }},
        TInputCase{"Replacement",
                   [](TForm1& form) {
                     // The item not checked now, clicked as a user would.
                     const auto buttons = form.RadioGroup1->findChildren<QRadioButton*>();
                     for (QRadioButton* button : buttons)
                       if (!button->isChecked()) {
                         QTest::mouseClick(button, Qt::LeftButton);
                         // Clicking one button unchecks the one checked before. Without the break
                         // the loop could reach that one next, find it unchecked and click the
                         // choice back.
                         break;
                       }
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
