// The summary table as text for a spreadsheet or a message: the selected
// rows with Ctrl+C or "Copy", the whole table with "Copy Table", each row
// its label and value as shown, separated by a tab.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "window_support.h"

namespace {

orvel::TMC_Aggregate SampleAggregate() {
  orvel::TMC_Aggregate a;
  a.InitialBalance = 10000;
  a.MeanEndBalance = 12345.678;
  a.MaxEndBalance = 25000.5;
  a.MaxDDPct = 48.76;
  a.WinSims = 802;
  a.SimCount = 1000;
  return a;
}

class TableCopy : public ::testing::Test {
 protected:
  TableCopy() : form(prompts, orvel::TRandom::FixedSeed(3)) {
    form.Regional = {".", ","};
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    FillSummaryTable(SampleAggregate(), form.SumTable1, form.Regional);
    form.SumTable1->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
  }

  // Selects the given rows as Ctrl+clicks on their cells would (the label
  // cell of one, the value cell of the next), leaving the rest unselected.
  void SelectRows(std::initializer_list<int> rows) {
    form.SumTable1->clearSelection();
    int column = 0;
    for (int row : rows) {
      form.SumTable1->selectionModel()->select(form.SumTable1->model()->index(row, column),
                                               QItemSelectionModel::Select);
      column = 1 - column;
    }
  }

  static QString Clipboard() { return QApplication::clipboard()->text(); }

  TScriptedPrompts prompts;
  TForm1 form;
};

TEST_F(TableCopy, CtrlCCopiesTheSelectedRowsInTheTablesOrder) {
  SelectRows({3, 2, 21});
  QTest::keyClick(form.SumTable1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("   Initial Balance\t10,000.00\n"
                                        "   Mean End Balance\t12,345.68\n"
                                        "   Max DD %\t48.76 %\n"));
}

TEST_F(TableCopy, SectionAndTitleRowsCopyAsTheyShow) {
  SelectRows({0, 1});
  QTest::keyClick(form.SumTable1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("Statistic\tValue\n\u29BF Balance\t\n"));
}

TEST_F(TableCopy, ValuesFollowTheUsersSeparators) {
  form.Regional = {",", "."};
  FillSummaryTable(SampleAggregate(), form.SumTable1, form.Regional);
  SelectRows({3});
  form.MenuItem12->trigger();
  EXPECT_EQ(Clipboard(), QStringLiteral("   Mean End Balance\t12.345,68\n"));
}

TEST_F(TableCopy, NothingSelectedLeavesTheClipboardAlone) {
  form.SumTable1->clearSelection();
  QTest::keyClick(form.SumTable1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("before"));
}

TEST_F(TableCopy, ShiftClickSelectsARangeOfRowsToCopy) {
  const QRect first = form.SumTable1->visualItemRect(form.SumTable1->item(2, 0));
  const QRect last = form.SumTable1->visualItemRect(form.SumTable1->item(4, 1));
  QTest::mouseClick(form.SumTable1->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  QTest::mouseClick(form.SumTable1->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
  QTest::keyClick(form.SumTable1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("   Initial Balance\t10,000.00\n"
                                        "   Mean End Balance\t12,345.68\n"
                                        "   Max End Balance\t25,000.50\n"));
}

TEST_F(TableCopy, ARightClickOffersCopyAndCopyTable) {
  SelectRows({2});
  const QPoint at = form.SumTable1->visualItemRect(form.SumTable1->item(5, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                          form.SumTable1->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(form.SumTable1->viewport(), &event);
  ASSERT_TRUE(form.PopupMenu2->isVisible());
  form.PopupMenu2->hide();
  ASSERT_EQ(form.PopupMenu2->actions().size(), 2);
  EXPECT_EQ(form.PopupMenu2->actions()[0]->text(), QStringLiteral("Copy"));
  EXPECT_EQ(form.PopupMenu2->actions()[0]->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(form.PopupMenu2->actions()[1]->text(), QStringLiteral("Copy Table"));

  form.MenuItem13->trigger();
  const QStringList lines = Clipboard().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 44) << "43 rows, each ending in a line feed";
  EXPECT_EQ(lines[0], QStringLiteral("Statistic\tValue"));
  EXPECT_EQ(lines[1], QStringLiteral("\u29BF Balance\t"));
  EXPECT_EQ(lines[36], QStringLiteral("   Win Simulations\t802"));
  EXPECT_EQ(lines[42], QStringLiteral("   Simulation Count\t1000"));
  EXPECT_EQ(lines[43], QString());
  for (int row = 0; row < 43; ++row) {
    EXPECT_EQ(lines[row], form.SumTable1->item(row, 0)->text() + QLatin1Char('\t') +
                              form.SumTable1->item(row, 1)->text())
        << "row " << row;
  }
}

}  // namespace
