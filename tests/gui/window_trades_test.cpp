// The "Trades" page: the loaded trades with what the file says of each,
// the columns the file never fills hidden, sorting, the count and sum, and
// copying under the column titles; a portfolio's every strategy's trades.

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

// With strategies added, the page lists every strategy's trades, each row
// named by its strategy's file; with the added ones removed, the uploaded
// list's page is as the upload showed it.
TEST_F(Trades, APortfolioListsEveryStrategysTradesByName) {
  const QString a = QStringLiteral(ORVEL_FIXTURES_DIR "/portfolio_a.csv");
  const QString b = QStringLiteral(ORVEL_FIXTURES_DIR "/portfolio_b.csv");
  Upload(a);
  const QAbstractItemModel* model = form.TradesView1->model();
  const int columns = model->columnCount();
  const QString label = form.TradesLabel1->text();
  ASSERT_EQ(Column("Strategy"), -1);

  prompts.OpenAnswers.push_back(b);
  form.MenuItem26->trigger();
  ASSERT_EQ(form.State.Portfolio.size(), 2u);
  const std::size_t countA = form.State.Portfolio[0].Values.size();
  const std::size_t countB = form.State.Portfolio[1].Values.size();
  ASSERT_EQ(model->rowCount(), static_cast<int>(countA + countB));
  EXPECT_EQ(Column("Strategy"), 0);
  EXPECT_FALSE(form.TradesView1->isColumnHidden(0));
  EXPECT_EQ(Cell(0, "Strategy"), "portfolio_a.csv");
  EXPECT_EQ(Cell(0, "Symbol"), "MES");
  EXPECT_EQ(Cell(static_cast<int>(countA), "Strategy"), "portfolio_b.csv");
  EXPECT_EQ(Cell(static_cast<int>(countA), "Symbol"), "MNQ");
  EXPECT_EQ(Cell(static_cast<int>(countA), "Net").toDouble(), form.State.Portfolio[1].Values[0]);
  EXPECT_EQ(Cell(static_cast<int>(countA + countB - 1), "Net").toDouble(),
            form.State.Portfolio[1].Values.back());
  EXPECT_TRUE(form.TradesLabel1->text().startsWith(
      QStringLiteral("%1 trades of 2 strategies, sum ").arg(countA + countB)))
      << form.TradesLabel1->text().toStdString();

  // Sorted by strategy, then copied under the titles.
  form.TradesView1->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Cell(0, "Strategy"), "portfolio_b.csv");
  form.TradesView1->sortByColumn(-1, Qt::AscendingOrder);

  form.PortfolioTable1->setCurrentCell(1, 0);
  form.PortfolioButton1Click();
  ASSERT_EQ(form.State.Portfolio.size(), 1u);
  EXPECT_EQ(model->rowCount(), static_cast<int>(countA));
  EXPECT_EQ(model->columnCount(), columns);
  EXPECT_EQ(Column("Strategy"), -1);
  EXPECT_EQ(form.TradesLabel1->text(), label);
}

}  // namespace
