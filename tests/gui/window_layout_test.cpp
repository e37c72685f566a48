// The main window's regions and the wiring of its controls: the controller
// across the top, the summary panel on the right, the chart pages filling
// the rest, the status bar at the bottom; combo boxes answer a user's
// choice only, check boxes every change.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <utility>

#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

class Window : public ::testing::Test {
 protected:
  Window() : form(prompts) {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Where a control sits in the window's client area.
  QRect InWindow(const QWidget* control) const {
    return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
  }

  TScriptedPrompts prompts;
  TForm1 form;
};

TEST_F(Window, RegionsKeepTheirArrangement) {
  const QRect client = form.centralWidget()->geometry();
  const QRect controller = InWindow(form.Panel1);
  const QRect pages = InWindow(form.PageControl1);
  const QRect summary = InWindow(form.PanelSummary);
  const QRect status = InWindow(form.StatusBar1);

  EXPECT_EQ(controller.top(), client.top()) << "controller at the top";
  EXPECT_EQ(controller.width(), client.width()) << "across the whole width";
  EXPECT_EQ(pages.top(), controller.bottom() + 1);
  EXPECT_EQ(summary.top(), controller.bottom() + 1);
  EXPECT_EQ(pages.left(), client.left());
  EXPECT_EQ(summary.left(), pages.right() + 1) << "pages reach the summary panel";
  EXPECT_EQ(summary.right(), client.right()) << "summary on the right edge";
  EXPECT_EQ(summary.width(), form.Scaled(400));
  EXPECT_EQ(status.top(), client.bottom() + 1) << "status bar below everything";
  EXPECT_GE(status.height(), form.Scaled(29));

  // Chart1 fills its page with a 10-pixel margin.
  const QRect page = form.TabSheet1->rect();
  const QRect chart = form.Chart1->geometry();
  const int margin = form.Scaled(10);
  EXPECT_EQ(chart, page.adjusted(margin, margin, -margin, -margin));
}

TEST_F(Window, WindowHasItsDesignSizes) {
  EXPECT_EQ(form.centralWidget()->width(), form.Scaled(1159));
  EXPECT_EQ(form.minimumWidth(), form.Scaled(1142));
  EXPECT_EQ(form.Panel1->height(), form.ControllerHeight());
}

TEST_F(Window, HidingTheSummaryGivesItsRoomToTheCharts) {
  const int pagesWidth = form.PageControl1->width();
  form.CheckBox3->setChecked(false);  // a change from code runs the handler too
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.PanelSummary->isVisible());
  EXPECT_EQ(form.PageControl1->width(), form.centralWidget()->width());

  form.CheckBox3->setChecked(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.PanelSummary->isVisible());
  EXPECT_EQ(form.PageControl1->width(), pagesWidth);
}

TEST_F(Window, CombosAnswerAUsersChoiceOnly) {
  TTradeFiles files;
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(files.WriteList(QStringLiteral("good.csv"), 20));
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  ASSERT_TRUE(form.Button2->isEnabled());

  form.ComboBox1->setFocus();
  form.ComboBox1->setCurrentIndex(0);  // from code: no handler
  EXPECT_EQ(form.focusWidget(), form.ComboBox1);

  QTest::keyClick(form.ComboBox1, Qt::Key_Down);  // the user picks the next item
  EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("200"));
  EXPECT_EQ(form.focusWidget(), form.Button2) << "a user's choice hands the focus to START";
}

TEST_F(Window, EnterOnTheFocusedUploadButtonPressesIt) {
  prompts.ConfirmAnswers.push_back(false);
  form.Button1->setFocus();
  QTest::keyClick(form.Button1, Qt::Key_Return);
  EXPECT_EQ(prompts.Confirms.size(), 1u);
}

}  // namespace

namespace {

// Every control answers to its designer name, so a test or Qt's inspector
// finds it without knowing the window's members.
TEST_F(Window, ControlsAreFoundByTheirDesignerNames) {
  const std::pair<const char*, QObject*> controls[] = {
      {"Panel1", form.Panel1},       {"Button1", form.Button1},
      {"Button2", form.Button2},     {"ComboBox1", form.ComboBox1},
      {"ComboBox2", form.ComboBox2}, {"ComboBox3", form.ComboBox3},
      {"ComboBox4", form.ComboBox4}, {"RadioGroup1", form.RadioGroup1},
      {"CheckBox1", form.CheckBox1}, {"CheckBox4", form.CheckBox4},
      {"Chart1", form.Chart1},       {"Chart5", form.Chart5},
      {"SumTable1", form.SumTable1}, {"PanelSummary", form.PanelSummary},
      {"MenuItem9", form.MenuItem9}, {"MenuItem5", form.MenuItem5},
      {"Timer1", form.Timer1},       {"EndBalanceStaticText2", form.EndBalanceStaticText2},
  };
  for (const auto& [name, control] : controls) {
    EXPECT_EQ(form.findChild<QObject*>(QLatin1String(name)), control) << name;
  }
}

}  // namespace
