// The "Trades" page: the loaded trades with what the file says of each,
// the columns the file never fills hidden, sorting, the count and sum, and
// copying under the column titles.

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "app/TradesPage.h"
#include "app/Unit1.h"
#include "window_support.h"

namespace {

class Trades : public ::testing::Test {
 protected:
  Trades() : form(prompts, orvel::TRandom::FixedSeed(7)) {
    form.Regional = {".", ","};
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  void Upload(const QString& path) {
    prompts.ConfirmAnswers.push_back(true);
    prompts.OpenAnswers.push_back(path);
    form.Button1Click();
  }

  int Column(const char* title) const {
    const QAbstractItemModel* model = form.TradesView1->model();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title) return c;
    return -1;
  }

  QString Cell(int row, const char* title) const {
    const QAbstractItemModel* model = form.TradesView1->model();
    return model->data(model->index(row, Column(title)), Qt::DisplayRole).toString();
  }

  TScriptedPrompts prompts;
  TErrorRecorder errors;
  TTradeFiles files;
  TForm1 form;
};

TEST_F(Trades, ListsTheLoadedTradesWithTheColumnsTheFileFills) {
  EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheet11)), "Trades");
  Upload(files.Write(QStringLiteral("mt5.htm"), Fixture("mt5_tester_report_utf8.htm")));
  const QAbstractItemModel* model = form.TradesView1->model();
  ASSERT_EQ(model->rowCount(), static_cast<int>(form.State.ProfitLoss.size()));
  for (int row = 0; row < model->rowCount(); ++row)
    EXPECT_EQ(Cell(row, "Net").toDouble(), form.State.ProfitLoss[static_cast<std::size_t>(row)]);
  EXPECT_EQ(Cell(0, "Close Time"), "2023-03-01T03:21:00");
  EXPECT_EQ(Cell(0, "Side"), "short");
  EXPECT_EQ(Cell(0, "Symbol"), "EURUSD");
  // A tester report's deals give no stop: its column is hidden.
  EXPECT_TRUE(form.TradesView1->isColumnHidden(Column("Stop")));
  EXPECT_FALSE(form.TradesView1->isColumnHidden(Column("Symbol")));
  EXPECT_EQ(form.TradesLabel1->text(), "22 trades, sum 3,221.25");

  // Sorted by the result, the smallest first: numbers as numbers.
  form.TradesView1->sortByColumn(Column("Net"), Qt::AscendingOrder);
  double previous = -1e300;
  for (int row = 0; row < model->rowCount(); ++row) {
    const double net = Cell(row, "Net").toDouble();
    EXPECT_LE(previous, net) << row;
    previous = net;
  }
}

TEST_F(Trades, APlainListShowsItsResultsAloneAndCopiesUnderTheTitles) {
  Upload(files.WriteList(QStringLiteral("list.txt"), 20));
  const QAbstractItemModel* model = form.TradesView1->model();
  ASSERT_EQ(model->rowCount(), 20);
  for (int c = 0; c < model->columnCount(); ++c)
    EXPECT_EQ(form.TradesView1->isColumnHidden(c), c != Column("Net")) << c;

  form.TradesView1->selectionModel()->select(
      QItemSelection(model->index(0, 0), model->index(1, model->columnCount() - 1)),
      QItemSelectionModel::Select);
  form.MenuItem23Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "Net\n1\n-2\n");
}

}  // namespace
