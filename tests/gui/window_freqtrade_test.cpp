// Freqtrade backtest results in the window: a result of several strategies
// asks which to read, through the prompts seam, wherever a trade file is
// opened; Cancel leaves the window as it was. A result of one strategy
// reads at once, and the run's metadata says what it is.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/Unit1.h"
#include "window_support.h"

namespace {

// Opens Freqtrade result files in the main window and checks which trades are read and what the
// user is told. A test copies a fixture to a file, queues the answers for the strategy question
// and then opens the copy; the answer must be queued first, because the question is asked while
// the file is being opened. An answer is the index of a strategy, and -1 stands for Cancel. The
// same question is tested on three ways in: an upload, a comparison with live trades, and an
// addition to the portfolio.
const QString kFreqtradeCaption =
    QStringLiteral("Orvel MonteCarloSimulator: [%1] (Freqtrade Backtest Result)");

class FreqtradeUpload : public TUploadWindowTest {
 protected:
  // Keeps the fixture's own name for the copy, because the caption and the strategy question quote
  // it.
  QString FixtureCopy(const char* name) {
    return files.Write(QString::fromUtf8(name), Fixture(name));
  }
};

TEST_F(FreqtradeUpload, AsksWhichStrategyOfSeveralToReadAndReadsTheOneChosen) {
  const QString path = FixtureCopy("freqtrade_2024.json");
  // Index 1 picks the second of the two names offered, BetaRevert.
  prompts.ChoiceAnswers.push_back(1);
  UploadFile(path);

  ASSERT_EQ(prompts.ChoiceRequests.size(), 1u);
  EXPECT_EQ(prompts.ChoiceRequests[0].Title, QStringLiteral("Choose a strategy"));
  EXPECT_EQ(prompts.ChoiceRequests[0].Label,
            QStringLiteral("\"freqtrade_2024.json\" holds the backtests of 2 strategies. Read "
                           "the trades of:"));
  EXPECT_EQ(prompts.ChoiceRequests[0].Items,
            (QStringList{QStringLiteral("AlphaTrend"), QStringLiteral("BetaRevert")}));

  EXPECT_EQ(form.State.ProfitLoss,
            (orvel::TDoubleDynArray{1.39987654, -1.09876543, 0.58123457, 0.89765432}));
  EXPECT_EQ(form.State.TradeRecords.size(), 4u);
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skFreqtrade);
  EXPECT_EQ(form.windowTitle(), kFreqtradeCaption.arg(QStringLiteral("freqtrade_2024.json")));
  // The sum is that of the four values read: 1.39987654 - 1.09876543 + 0.58123457 + 0.89765432 =
  // 1.78.
  EXPECT_EQ(form.StatusPanel1->text(),
            QStringLiteral("4 trades from strategy \"BetaRevert\", net of fees, 2024-02-01 to "
                           "2024-02-06, long and short, 2 symbols, sum 1.78"));
  // Four trades are too few to simulate: the short-list message, not the
  // choice's.
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_TRUE(prompts.Messages[0].startsWith(QStringLiteral("Not enough data")));
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_TRUE(errors.Shown.empty());
}

TEST_F(FreqtradeUpload, CancellingTheChoiceLeavesTheListLoadedAsItWas) {
  // 25 values are enough to enable START, unlike the four trades of the test above, so the window
  // has a usable state to lose.
  const QString list = files.WriteList(QStringLiteral("trades.txt"), 25);
  UploadFile(list);
  ASSERT_TRUE(form.Button2->isEnabled());
  const QString caption = form.windowTitle();
  const QString status = form.StatusPanel1->text();
  // A copy, not a reference, or the comparison after the second upload would set the list against
  // itself.
  const orvel::TDoubleDynArray values = form.State.ProfitLoss;

  prompts.ChoiceAnswers.push_back(-1);
  UploadFile(FixtureCopy("freqtrade_2024.json"));
  EXPECT_EQ(prompts.ChoiceRequests.size(), 1u);
  // Values, kind, file name, caption and status are checked one by one, because a cancel handled
  // too late could have replaced just some of them.
  EXPECT_EQ(form.State.ProfitLoss, values);
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skTxt);
  EXPECT_EQ(form.State.CurrentFileName, list.toStdString());
  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(form.StatusPanel1->text(), status);
  EXPECT_TRUE(form.Button2->isEnabled());
  EXPECT_TRUE(prompts.Messages.empty());
  EXPECT_TRUE(errors.Shown.empty());
}

TEST_F(FreqtradeUpload, ReadsAResultOfOneStrategyWithoutAsking) {
  UploadFile(FixtureCopy("freqtrade_2021.json"));
  // No answer was queued, since a file with a single strategy leaves nothing to choose.
  EXPECT_TRUE(prompts.ChoiceRequests.empty());
  EXPECT_EQ(form.State.ProfitLoss.size(), 5u);
  EXPECT_EQ(form.windowTitle(), kFreqtradeCaption.arg(QStringLiteral("freqtrade_2021.json")));
  EXPECT_EQ(form.StatusPanel1->text(),
            QStringLiteral("5 trades from strategy \"SampleStrategy\", net of fees, 2021-03-01 "
                           "to 2021-03-07, all long, 3 symbols, sum 1.76"));
}

TEST_F(FreqtradeUpload, SaysThatTheRunsMetadataHoldsNoTrades) {
  UploadFile(FixtureCopy("freqtrade_meta.json"));
  // The metadata must be recognised before the question of a strategy comes up; the user gets one
  // message that points to the right file.
  EXPECT_TRUE(prompts.ChoiceRequests.empty());
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0],
            QStringLiteral("This file holds Freqtrade's run metadata, not trades; open the "
                           "backtest-result file beside it (the same name without \".meta\")."));
  EXPECT_FALSE(form.Button2->isEnabled());
}

// Live trades to compare with come from a result too, and ask the same.
TEST_F(FreqtradeUpload, CompareWithAsksForTheStrategyOfTheLiveTrades) {
  // The uploaded list is the one that the live trades are set against.
  UploadFile(files.WriteList(QStringLiteral("backtest.txt"), 25));
  const QString result = FixtureCopy("freqtrade_2024.json");

  prompts.ChoiceAnswers.push_back(-1);
  form.CompareWithFile(result);
  EXPECT_TRUE(form.State.ComparedTrades.empty()) << "cancelled";

  prompts.ChoiceAnswers.push_back(0);
  form.CompareWithFile(result);
  // Both calls asked, the cancelled one included, so a choice is not remembered for the next time
  // the same file is opened.
  EXPECT_EQ(prompts.ChoiceRequests.size(), 2u);
  // Index 0 is AlphaTrend, whose three trades differ from the four of BetaRevert, so a mixed-up
  // index would show here.
  EXPECT_EQ(form.State.ComparedTrades,
            (orvel::TDoubleDynArray{2.89761905, -2.10434783, -2.09302326}));
  EXPECT_TRUE(prompts.Messages.empty());
  EXPECT_TRUE(errors.Shown.empty());
}

// So do the strategies added to a portfolio.
TEST_F(FreqtradeUpload, AddToPortfolioAsksForTheStrategyToAdd) {
  UploadFile(files.WriteList(QStringLiteral("backtest.txt"), 25));
  const QString result = FixtureCopy("freqtrade_2024.json");

  prompts.ChoiceAnswers.push_back(-1);
  form.AddStrategyFile(result);
  // One entry is there even after Cancel, so the strategy added next lands at index 1.
  EXPECT_EQ(form.State.Portfolio.size(), 1u) << "cancelled";

  prompts.ChoiceAnswers.push_back(1);
  form.AddStrategyFile(result);
  ASSERT_EQ(form.State.Portfolio.size(), 2u);
  // The same four values that uploading this strategy gives, so both ways in read the file alike.
  EXPECT_EQ(form.State.Portfolio[1].Values,
            (orvel::TDoubleDynArray{1.39987654, -1.09876543, 0.58123457, 0.89765432}));
  EXPECT_EQ(form.State.Portfolio[1].Kind, orvel::skFreqtrade);
  EXPECT_TRUE(prompts.Messages.empty());
  EXPECT_TRUE(errors.Shown.empty());
}

}  // namespace
