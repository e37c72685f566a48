// The portfolio in the window: strategies added by the menu and by a drop
// with Ctrl held, the files refused and why, the multipliers edited in the
// Portfolio page's table, strategies removed, and START running several
// strategies as one account on their days (the summary line, the page, the
// run's settings, the report), while a list of one strategy runs as before.

#include <gtest/gtest.h>

#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <iostream>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>

#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

QString FixturePath(const char* name) {
  return QStringLiteral(ORVEL_FIXTURES_DIR "/") + QString::fromUtf8(name);
}

// The two fixtures' close days, read off the files by eye: A closes from
// 2024-01-04 to 2024-03-18, B from 2024-01-12 to 2024-03-14; A closes on
// the Saturdays 2024-01-13 and 2024-02-10, B on Sunday 2024-02-04.
constexpr int kWeekendCloseDays = 3;
int TimelineDaysOfAAndB() {
  int weekdays = 0;
  for (QDate d(2024, 1, 4); d <= QDate(2024, 3, 18); d = d.addDays(1))
    if (d.dayOfWeek() <= 5) ++weekdays;
  return weekdays + kWeekendCloseDays;
}

class Portfolio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's settings line goes to the console; these tests read it in
    // the status bar.
    original_ = std::cout.rdbuf(discarded_.rdbuf());
    form = std::make_unique<TForm1>(prompts, orvel::TRandom::FixedSeed(17));
    form->Regional = orvel::TRegionalSettings{".", ","};
    form->resize(1400, 900);
    form->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    std::cout.rdbuf(original_);
  }

  void Upload(const QString& path) {
    prompts.ConfirmAnswers.push_back(true);
    prompts.OpenAnswers.push_back(path);
    form->Button1Click();
  }
  // Options > "Add to portfolio…", choosing `path`.
  void Add(const QString& path) {
    prompts.OpenAnswers.push_back(path);
    form->MenuItem26->trigger();
  }
  void UploadAAndAddB() {
    Upload(FixturePath("portfolio_a.csv"));
    Add(FixturePath("portfolio_b.csv"));
    ASSERT_EQ(form->State.Portfolio.size(), 2u);
  }
  QString Multiplier(int row) const { return form->PortfolioTable1->item(row, 5)->text(); }
  QString Status() const { return form->StatusPanel1->text(); }
  // The results of every strategy's trades, and of the days the last run drew from.
  double TradesSum() const {
    double sum = 0;
    for (const TMainState::TStrategyFile& s : form->State.Portfolio)
      sum += std::accumulate(s.Values.begin(), s.Values.end(), 0.0);
    return sum;
  }
  double DrawnFromSum() const {
    return std::accumulate(form->State.SimDrawnFrom.begin(), form->State.SimDrawnFrom.end(), 0.0);
  }
  // Every point of the first displayed path.
  std::size_t PathLength() const {
    const orvel::TPathRows rows = form->State.DisplayRows(100);
    orvel::TDoubleDynArray scratch;
    return rows.empty() ? 0
                        : rows.Points(0, std::numeric_limits<std::size_t>::max(), scratch).size();
  }

  TScriptedPrompts prompts;
  TErrorRecorder errors;
  TTradeFiles files;
  std::unique_ptr<TForm1> form;

 private:
  std::stringstream discarded_;
  std::streambuf* original_ = nullptr;
};

TEST_F(Portfolio, AddingAStrategyListsItAfterTheUploadedOneAndNamesThePortfolio) {
  Upload(FixturePath("portfolio_a.csv"));
  ASSERT_EQ(form->State.Portfolio.size(), 1u) << "the uploaded list is the first strategy";
  EXPECT_FALSE(form->Label7->isVisible()) << "one strategy at the defaults says nothing";
  EXPECT_FALSE(form->PortfolioButton1->isEnabled());

  Add(FixturePath("portfolio_b.csv"));

  // The upload's dialog: same filter, the folder of the file opened last.
  ASSERT_EQ(prompts.OpenRequests.size(), 2u);
  EXPECT_EQ(prompts.OpenRequests[1].Filter, prompts.OpenRequests[0].Filter);
  EXPECT_EQ(prompts.OpenRequests[1].Folder,
            QFileInfo(FixturePath("portfolio_a.csv")).absolutePath());
  EXPECT_TRUE(prompts.Messages.empty());
  ASSERT_EQ(form->State.Portfolio.size(), 2u);
  const TMainState::TStrategyFile& added = form->State.Portfolio[1];
  EXPECT_EQ(added.Name, "portfolio_b.csv");
  EXPECT_EQ(added.Values.size(), 36u);
  EXPECT_EQ(added.Records.size(), 36u);
  EXPECT_EQ(added.Multiplier, 1.0);

  ASSERT_EQ(form->PortfolioTable1->rowCount(), 2);
  EXPECT_EQ(form->PortfolioTable1->item(1, 0)->text(), QStringLiteral("2 portfolio_b.csv"));
  EXPECT_EQ(form->PortfolioTable1->item(1, 2)->text(), QStringLiteral("36"));
  EXPECT_EQ(form->PortfolioTable1->item(1, 3)->text(), QStringLiteral("2024-01-12T10:30:00"));
  EXPECT_EQ(form->PortfolioTable1->item(1, 4)->text(), QStringLiteral("2024-03-14T09:20:00"));
  EXPECT_EQ(Multiplier(1), QStringLiteral("1"));
  EXPECT_TRUE(form->PortfolioButton1->isEnabled());
  EXPECT_TRUE(form->Label7->isVisible());
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Portfolio of 2 strategies"));
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Portfolio of 2 strategies")));

  // Changed settings follow the title on the same line.
  form->RiskSettings.SkipPct = 10;
  form->UpdateSettingsSummary();
  EXPECT_TRUE(form->Label7->text().startsWith(QStringLiteral("Portfolio of 2 strategies \u00b7 ")))
      << form->Label7->text().toStdString();

  // A new upload starts a new portfolio.
  Upload(FixturePath("portfolio_b.csv"));
  ASSERT_EQ(form->State.Portfolio.size(), 1u);
  EXPECT_EQ(form->State.Portfolio[0].Name, "portfolio_b.csv");
  EXPECT_EQ(form->PortfolioTable1->rowCount(), 1);
  EXPECT_FALSE(form->Label7->text().contains(QStringLiteral("Portfolio")));
  EXPECT_TRUE(errors.Shown.empty());
}

TEST_F(Portfolio, AFileDroppedWithCtrlHeldIsAddedNotUploaded) {
  Upload(FixturePath("portfolio_a.csv"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(FixturePath("portfolio_b.csv"))});
  const QPointF at = form->Chart1->mapTo(form.get(), form->Chart1->rect().center());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(form->windowHandle(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(form->windowHandle(), &drop);
  QCoreApplication::processEvents();

  EXPECT_TRUE(prompts.Confirms.size() == 1u) << "only the upload asked to erase the old data";
  ASSERT_EQ(form->State.Portfolio.size(), 2u);
  EXPECT_EQ(form->State.Portfolio[1].Name, "portfolio_b.csv");
  EXPECT_EQ(form->State.CurrentFileName, FixturePath("portfolio_a.csv").toStdString())
      << "the uploaded list stays";
}

// ---- Files a portfolio refuses, each named in the message ----

struct TRefusedCase {
  const char* Name;
  const char* FileName;  // written into the temporary folder; empty: portfolio_a.csv again
  QByteArray Content;
  const char* Says;
};

class PortfolioRefuses : public Portfolio, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(PortfolioRefuses, TheFileWithAMessageNamingIt) {
  const TRefusedCase& c = GetParam();
  Upload(FixturePath("portfolio_a.csv"));
  const QString path = *c.FileName == '\0' ? FixturePath("portfolio_a.csv")
                                           : files.Write(QString::fromUtf8(c.FileName), c.Content);
  const QString name = QFileInfo(path).fileName();
  Add(path);

  EXPECT_EQ(form->State.Portfolio.size(), 1u);
  EXPECT_EQ(form->PortfolioTable1->rowCount(), 1);
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_TRUE(prompts.Messages[0].contains(QStringLiteral("\"%1\"").arg(name)))
      << prompts.Messages[0].toStdString();
  EXPECT_TRUE(prompts.Messages[0].contains(QString::fromUtf8(c.Says)))
      << prompts.Messages[0].toStdString();
  EXPECT_TRUE(errors.Shown.empty());
}

QByteArray PlainList(int count) {
  QByteArray bytes;
  for (int i = 1; i <= count; ++i) bytes += QByteArray::number(i % 2 ? i : -i) + "\r\n";
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PortfolioRefuses,
    ::testing::Values(
        // Strategies meet on a calendar: a plain list cannot join.
        TRefusedCase{"PlainListWithoutCloseTimes", "plain.txt", PlainList(30),
                     "gives no close times"},
        TRefusedCase{"CsvExportWithoutCloseTimes", "no_times.csv",
                     "Symbol,Side,Qty,Net P&L\r\nES,Long,1,12.5\r\nES,Short,1,-7\r\n",
                     "gives no close times"},
        TRefusedCase{"TheUploadedFileAgain", "", {}, "in the portfolio already"},
        TRefusedCase{"NoTradesAtAll", "empty.csv", "", "holds no trades"},
        TRefusedCase{"AKindTheProgramDoesNotRead", "trades.xlsx", "PK",
                     "Unknown file type or not supported!"}),
    [](const ::testing::TestParamInfo<TRefusedCase>& info) { return info.param.Name; });

TEST_F(Portfolio, AddingBeforeAnyUploadAsksForTheFirstStrategy) {
  form->MenuItem26->trigger();
  EXPECT_TRUE(prompts.OpenRequests.empty()) << "no dialog without a first strategy";
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_TRUE(prompts.Messages[0].contains(QStringLiteral("upload a trade file first")));
  EXPECT_TRUE(form->State.Portfolio.empty());
}

// ---- Multipliers ----

struct TMultiplierCase {
  const char* Name;
  orvel::TRegionalSettings Regional;
  const char* Typed;
  double Kept;        // the multiplier afterwards
  const char* Shown;  // the cell afterwards
  const char* Says;   // in the status bar
};

class PortfolioMultiplier : public Portfolio,
                            public ::testing::WithParamInterface<TMultiplierCase> {};

TEST_P(PortfolioMultiplier, IsTakenOnlyAsANumberAboveZero) {
  const TMultiplierCase& c = GetParam();
  UploadAAndAddB();
  form->Regional = c.Regional;
  form->PortfolioTable1->item(1, 5)->setText(QString::fromUtf8(c.Typed));

  EXPECT_EQ(form->State.Portfolio[1].Multiplier, c.Kept);
  EXPECT_EQ(form->State.Portfolio[0].Multiplier, 1.0) << "the other strategy keeps its own";
  EXPECT_EQ(Multiplier(1), QString::fromUtf8(c.Shown));
  EXPECT_TRUE(Status().contains(QString::fromUtf8(c.Says))) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral("\"portfolio_b.csv\"")));
  EXPECT_TRUE(errors.Shown.empty());
}

const orvel::TRegionalSettings kPoint{".", ","};
const orvel::TRegionalSettings kComma{",", "."};

INSTANTIATE_TEST_SUITE_P(
    Typed, PortfolioMultiplier,
    ::testing::Values(
        TMultiplierCase{"Half", kPoint, "0.5", 0.5, "0.5", "applies at the next START"},
        TMultiplierCase{"TwiceWithBlanks", kPoint, " 2 ", 2, "2", "applies at the next START"},
        TMultiplierCase{"CommaWhereItIsTheDecimalSeparator", kComma, "0,25", 0.25, "0,25",
                        "applies at the next START"},
        // The thousands separator where a decimal point was meant.
        TMultiplierCase{"CommaUnderAPointRegion", kPoint, "0,5", 1, "1",
                        "must be a number above 0 (decimal separator \".\")"},
        TMultiplierCase{"Zero", kPoint, "0", 1, "1", "must be a number above 0"},
        TMultiplierCase{"Negative", kPoint, "-1", 1, "1", "must be a number above 0"},
        TMultiplierCase{"Words", kPoint, "half", 1, "1", "got \"half\""},
        TMultiplierCase{"Empty", kPoint, "", 1, "1", "must be a number above 0"}),
    [](const ::testing::TestParamInfo<TMultiplierCase>& info) { return info.param.Name; });

TEST_F(Portfolio, OnlyTheMultiplierCellCanBeEdited) {
  UploadAAndAddB();
  for (int column = 0; column < form->PortfolioTable1->columnCount(); ++column)
    EXPECT_EQ(form->PortfolioTable1->item(1, column)->flags().testFlag(Qt::ItemIsEditable),
              column == 5)
        << "column " << column;
}

// ---- Removing ----

TEST_F(Portfolio, RemovingTheSelectedStrategyButNeverTheUploadedOne) {
  UploadAAndAddB();
  Add(FixturePath("portfolio_c.csv"));
  ASSERT_EQ(form->State.Portfolio.size(), 3u);
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Portfolio of 3 strategies"));

  form->PortfolioTable1->setCurrentCell(0, 0);
  QTest::mouseClick(form->PortfolioButton1, Qt::LeftButton);
  EXPECT_EQ(form->State.Portfolio.size(), 3u);
  EXPECT_TRUE(Status().contains(QStringLiteral("uploaded list"))) << Status().toStdString();

  // Delete on the table removes as the button does.
  form->PortfolioTable1->setCurrentCell(1, 0);
  form->MenuItem27->trigger();
  ASSERT_EQ(form->State.Portfolio.size(), 2u);
  EXPECT_EQ(form->State.Portfolio[1].Name, "portfolio_c.csv");
  EXPECT_EQ(form->PortfolioTable1->item(1, 0)->text(), QStringLiteral("2 portfolio_c.csv"));
  EXPECT_EQ(form->Label7->text(), QStringLiteral("Portfolio of 2 strategies"));

  form->PortfolioTable1->setCurrentCell(1, 0);
  QTest::mouseClick(form->PortfolioButton1, Qt::LeftButton);
  ASSERT_EQ(form->State.Portfolio.size(), 1u);
  EXPECT_FALSE(form->Label7->isVisible()) << "one strategy at the defaults";
  EXPECT_FALSE(form->PortfolioButton1->isEnabled());
}

// ---- START ----

TEST_F(Portfolio, StartWithTwoStrategiesRunsTheirDays) {
  UploadAAndAddB();
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  ASSERT_TRUE(form->State.SimPortfolio);
  const orvel::TPortfolioReport& run = *form->State.SimPortfolio;

  // The timeline: every weekday of the span and the weekend days with a
  // close; a path takes each of them once, from the initial balance.
  const int days = TimelineDaysOfAAndB();
  EXPECT_EQ(run.Days, static_cast<std::size_t>(days));
  EXPECT_EQ(form->State.SimTradeCount, static_cast<std::size_t>(days));
  EXPECT_EQ(PathLength(), static_cast<std::size_t>(days) + 1);
  EXPECT_TRUE(form->State.SimRisk().StepsAreDays);
  // The evidence resamples the days, and says so.
  ASSERT_TRUE(form->State.SimEvidence);
  EXPECT_TRUE(form->State.SimEvidence->OfDays);
  EXPECT_TRUE(form->EvidenceLabel1->text().contains(QStringLiteral(" days.")))
      << form->EvidenceLabel1->text().toStdString();
  // The days hold every trade of both files once.
  EXPECT_NEAR(DrawnFromSum(), TradesSum(), 1e-9);

  EXPECT_EQ(form->Label7->text(), QStringLiteral("Portfolio of 2 strategies"));
  EXPECT_TRUE(form->Label8->isVisible());
  EXPECT_TRUE(form->Label8->text().startsWith(QStringLiteral("Portfolio of 2 strategies")))
      << form->Label8->text().toStdString();

  // The page: the description, the strategies, the heat map and its tables.
  EXPECT_TRUE(form->PortfolioLabel1->text().startsWith(
      QStringLiteral("Portfolio of 2 strategies: %1 days from 2024-01-04 to 2024-03-18").arg(days)))
      << form->PortfolioLabel1->text().toStdString();
  EXPECT_TRUE(form->PortfolioResults1->isVisibleTo(form->TabSheet15));
  ASSERT_EQ(form->PortfolioTable5->rowCount(), 3) << "titles and a row a strategy";
  ASSERT_EQ(form->PortfolioTable5->columnCount(), 3) << "names and a column a strategy";
  EXPECT_EQ(form->PortfolioTable5->item(1, 1)->text(), QStringLiteral("1.00"));
  EXPECT_EQ(form->PortfolioTable5->item(1, 2)->text(), form->PortfolioTable5->item(2, 1)->text())
      << "the correlation is symmetric";
  EXPECT_EQ(form->PortfolioTable4->rowCount(), 3);
  EXPECT_EQ(form->PortfolioTable2->rowCount(), 1 + 2 + 1) << "titles, each strategy, the total";
  EXPECT_EQ(form->PortfolioTable3->rowCount(),
            1 + static_cast<int>(form->RiskSettings.ConfidenceLevels.size()));
  ASSERT_EQ(form->Chart10->SeriesCount(), 1);
  auto* map = qobject_cast<QCPColorMap*>(form->Chart10->Series(0));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->data()->keySize(), 2);
  EXPECT_EQ(map->data()->valueSize(), 2);
  EXPECT_EQ(map->dataRange(), QCPRange(-1, 1));
  // Each cell carries the table's text of its coefficient.
  ASSERT_EQ(form->Chart10->itemCount(), 4);
  EXPECT_EQ(qobject_cast<QCPItemText*>(form->Chart10->item(1))->text(),
            form->PortfolioTable5->item(1, 2)->text());
}

TEST_F(Portfolio, TheHeatMapSavesAsAPictureLikeTheOtherCharts) {
  UploadAAndAddB();
  form->Button2Click();
  form->PageControl1->setCurrentWidget(form->TabSheet15);
  QCoreApplication::processEvents();
  form->ChartContextPopup(form->Chart10, QPoint(10, 10));
  form->PopupMenu1->hide();
  const QString path = files.Path(QStringLiteral("correlation.png"));
  prompts.SaveAnswers.push_back(path);
  form->MenuItem10->trigger();
  ASSERT_EQ(prompts.SaveRequests.size(), 1u);
  EXPECT_EQ(prompts.SaveRequests[0].FileName, QStringLiteral("My_MonteCarloSim_Correlation"));
  QImage saved(path);
  EXPECT_FALSE(saved.isNull());
  EXPECT_TRUE(errors.Shown.empty());
}

TEST_F(Portfolio, TheCostComesOffEachTradeBeforeTheDaysAndTheSettingsStillShowIt) {
  UploadAAndAddB();
  form->RiskSettings.Cost = 5;
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  EXPECT_EQ(form->State.SimRiskSettings().Cost, 0) << "the days run without a second cost";
  EXPECT_EQ(form->State.SimSettingsAsChosen().Cost, 5);
  EXPECT_NEAR(DrawnFromSum(), TradesSum() - 5.0 * (32 + 36), 1e-9);
}

TEST_F(Portfolio, MultipliersScaleEachStrategysDays) {
  UploadAAndAddB();
  form->PortfolioTable1->item(1, 5)->setText(QStringLiteral("0.5"));
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  const auto sum = [](const orvel::TDoubleDynArray& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
  };
  EXPECT_NEAR(sum(form->State.SimDrawnFrom),
              sum(form->State.Portfolio[0].Values) + 0.5 * sum(form->State.Portfolio[1].Values),
              1e-9);
  EXPECT_EQ(form->State.SimPortfolio->Strategies[1].Multiplier, 0.5);
}

TEST_F(Portfolio, TheTradeFiltersChooseOfEveryStrategyAlike) {
  UploadAAndAddB();
  form->TradeFilter.Side = orvel::TTradeSide::Long;
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  // The long trades of both files, counted off their records.
  double longSum = 0;
  std::size_t longTrades = 0;
  for (const TMainState::TStrategyFile& strategy : form->State.Portfolio)
    for (const orvel::TTradeRecord& record : strategy.Records)
      if (record.Side == orvel::TTradeSide::Long) {
        longSum += record.Net;
        ++longTrades;
      }
  ASSERT_GT(longTrades, 0u);
  ASSERT_LT(longTrades, 32u + 36u);
  EXPECT_NEAR(
      std::accumulate(form->State.SimDrawnFrom.begin(), form->State.SimDrawnFrom.end(), 0.0),
      longSum, 1e-9);
  EXPECT_TRUE(form->State.SimTradesChosen.find(std::to_string(longTrades) + " of 68") !=
              std::string::npos)
      << form->State.SimTradesChosen;
  std::size_t listed = 0;
  for (const orvel::TPortfolioReport::TStrategy& s : form->State.SimPortfolio->Strategies)
    listed += s.Trades;
  EXPECT_EQ(listed, longTrades) << "the report lists the trades drawn from";
}

struct TBlocksCase {
  const char* Name;
  int Replacement;  // RadioGroup1's item: 0 replaced, 1 not
  std::int32_t BlockSize;
  bool Auto;
  std::int32_t RunBlockSize;
  bool RunAuto;
};

class PortfolioBlocks : public Portfolio, public ::testing::WithParamInterface<TBlocksCase> {};

// Days depend on the days before them: drawn with replacement they come in
// blocks of the automatic length, unless the user chose a block size.
TEST_P(PortfolioBlocks, FollowTheReplacementAndTheBlockSizeChosen) {
  const TBlocksCase& c = GetParam();
  UploadAAndAddB();
  form->RadioGroup1->SetItemIndex(c.Replacement);
  form->RiskSettings.BlockSize = c.BlockSize;
  form->RiskSettings.AutoBlockSize = c.Auto;
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  EXPECT_EQ(form->State.SimRiskSettings().BlockSize, c.RunBlockSize);
  EXPECT_EQ(form->State.SimRiskSettings().AutoBlockSize, c.RunAuto);
  EXPECT_EQ(form->RiskSettings.AutoBlockSize, c.Auto) << "the user's settings stay as chosen";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PortfolioBlocks,
    ::testing::Values(TBlocksCase{"ShuffledDaysTakeNoBlocks", 1, 1, false, 1, false},
                      TBlocksCase{"ReplacedDaysComeInAutomaticBlocks", 0, 1, false, 1, true},
                      TBlocksCase{"AChosenBlockSizeIsKept", 0, 3, false, 3, false},
                      TBlocksCase{"AutomaticAsChosen", 0, 1, true, 1, true}),
    [](const ::testing::TestParamInfo<TBlocksCase>& info) { return info.param.Name; });

struct TStartRefusedCase {
  const char* Name;
  std::function<void(TForm1&)> Set;
  const char* Says;
};

class PortfolioStartRefuses : public Portfolio,
                              public ::testing::WithParamInterface<TStartRefusedCase> {};

TEST_P(PortfolioStartRefuses, SettingsAPortfolioCannotTake) {
  const TStartRefusedCase& c = GetParam();
  UploadAAndAddB();
  c.Set(*form);
  form->Button2->click();
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_TRUE(errors.Shown[0].contains(QString::fromUtf8(c.Says))) << errors.Shown[0].toStdString();
  EXPECT_FALSE(form->State.Run) << "a refused run changes nothing";
  EXPECT_FALSE(form->State.SimPortfolio);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PortfolioStartRefuses,
    ::testing::Values(TStartRefusedCase{"Compounding",
                                        [](TForm1& f) { f.RiskSettings.Compounding = true; },
                                        "multipliers on the Portfolio page scale each strategy"},
                      TStartRefusedCase{"ASizing",
                                        [](TForm1& f) {
                                          f.RiskSettings.Sizing.Mode = orvel::TSizingMode::Units;
                                          f.RiskSettings.Sizing.Amount = 2;
                                        },
                                        "cannot be sized as one"}),
    [](const ::testing::TestParamInfo<TStartRefusedCase>& info) { return info.param.Name; });

TEST_F(Portfolio, StartRefusesAnUploadedListWithoutCloseTimesByName) {
  Upload(files.Write(QStringLiteral("plain.txt"), PlainList(30)));
  Add(FixturePath("portfolio_b.csv"));
  ASSERT_EQ(form->State.Portfolio.size(), 2u) << "the added file has its close times";
  form->Button2->click();
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_TRUE(errors.Shown[0].contains(QStringLiteral("\"plain.txt\" gives no close times")))
      << errors.Shown[0].toStdString();
  EXPECT_FALSE(form->State.Run);
}

// The settings' trade filters choose of every strategy alike; a strategy
// they cannot choose from, or leave without trades, refuses the run by its
// file's name.
struct TFilterRefusedCase {
  const char* Name;
  std::function<void(orvel::TTradeFilter&)> Set;
  const char* Says;
};

class PortfolioFilterRefuses : public Portfolio,
                               public ::testing::WithParamInterface<TFilterRefusedCase> {};

TEST_P(PortfolioFilterRefuses, NamingTheStrategy) {
  const TFilterRefusedCase& c = GetParam();
  Upload(FixturePath("portfolio_a.csv"));
  // Close times, but no side.
  Add(files.Write(QStringLiteral("sideless.csv"),
                  "Trade #,Symbol,Entry Time,Exit Time,Net P&L\n"
                  "1,MES,2024-01-04 09:00:00,2024-01-04 10:00:00,12.5\n"
                  "2,MES,2024-01-05 09:00:00,2024-01-05 10:00:00,-4.25\n"
                  "3,MES,2024-01-08 09:00:00,2024-01-08 10:00:00,7\n"));
  ASSERT_EQ(form->State.Portfolio.size(), 2u);
  c.Set(form->TradeFilter);
  form->Button2->click();
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0].toStdString(), c.Says);
  EXPECT_FALSE(form->State.Run) << "a refused run changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PortfolioFilterRefuses,
    ::testing::Values(
        TFilterRefusedCase{"ASideTheFileDoesNotGive",
                           [](orvel::TTradeFilter& f) { f.Side = orvel::TTradeSide::Long; },
                           "Simulation settings: \"sideless.csv\": Side: this file does not say "
                           "the side of its trades."},
        TFilterRefusedCase{"NoTradeLeft", [](orvel::TTradeFilter& f) { f.Symbols = {"MNQ"}; },
                           "Simulation settings: the trade filters leave \"portfolio_a.csv\" no "
                           "trades."}),
    [](const ::testing::TestParamInfo<TFilterRefusedCase>& info) { return info.param.Name; });

TEST_F(Portfolio, CompareWithIsRefusedForAPortfolio) {
  UploadAAndAddB();
  form->MenuItem25->trigger();
  EXPECT_EQ(prompts.OpenRequests.size(), 2u) << "no dialog for live trades";
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_TRUE(prompts.Messages[0].contains(QStringLiteral("not against a portfolio's")));

  // Live trades loaded before the strategies were added are not held
  // against the portfolio's run.
  Upload(FixturePath("portfolio_a.csv"));
  prompts.OpenAnswers.push_back(FixturePath("portfolio_c.csv"));
  form->MenuItem25->trigger();
  ASSERT_FALSE(form->State.ComparedTrades.empty());
  Add(FixturePath("portfolio_b.csv"));
  form->Button2Click();
  ASSERT_TRUE(form->State.SimPortfolio);
  EXPECT_FALSE(form->State.Comparison);
  EXPECT_TRUE(Status().contains(QStringLiteral("not against a portfolio's")))
      << Status().toStdString();
}

TEST_F(Portfolio, OneStrategyRunsAsTheListAlwaysDid) {
  form->FixedSeed = 99;
  Upload(FixturePath("portfolio_a.csv"));
  form->Button2Click();
  ASSERT_TRUE(form->State.Run);
  const orvel::TMC_Aggregate before = form->State.SimAggregate();
  const std::size_t beforeLength = PathLength();
  const QString settingsBefore = form->Label8->text();

  // A strategy added and removed again leaves the list of one.
  Add(FixturePath("portfolio_b.csv"));
  form->PortfolioTable1->setCurrentCell(1, 0);
  form->PortfolioButton1Click();
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();

  EXPECT_FALSE(form->State.SimPortfolio);
  EXPECT_FALSE(form->State.SimRisk().StepsAreDays);
  EXPECT_EQ(form->State.SimTradeCount, 32u) << "trades, not days";
  EXPECT_EQ(beforeLength, 32u + 1);
  EXPECT_EQ(PathLength(), beforeLength);
  const orvel::TMC_Aggregate& after = form->State.SimAggregate();
  EXPECT_EQ(after.MeanEndBalance, before.MeanEndBalance);
  EXPECT_EQ(after.MaxDD, before.MaxDD);
  EXPECT_EQ(after.MinBalance, before.MinBalance);
  EXPECT_EQ(form->Label8->text(), settingsBefore);
  EXPECT_FALSE(form->Label8->text().contains(QStringLiteral("Portfolio")));
  EXPECT_FALSE(form->PortfolioResults1->isVisibleTo(form->TabSheet15));
  EXPECT_TRUE(form->PortfolioLabel1->text().startsWith(QStringLiteral("One strategy")));
}

TEST_F(Portfolio, TheReportWithRiskAnalysisCarriesThePortfolio) {
  UploadAAndAddB();
  form->Button2Click();
  ASSERT_TRUE(form->State.SimPortfolio);
  const QString path = files.Path(QStringLiteral("portfolio_report.html"));
  prompts.SaveAnswers.push_back(path);
  form->MenuItem21Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("portfolio_a.csv + portfolio_b.csv")))
      << "the subtitle names every file";
  EXPECT_TRUE(html.contains(QStringLiteral("<h3>Portfolio of 2 strategies</h3>")));
  EXPECT_TRUE(html.contains(QStringLiteral("2 portfolio_b.csv")));
}

// A strategy of `count` trades closing every 7 days from `first`, at 10:00.
QByteArray WeeklyTrades(QDate first, int count) {
  QByteArray csv = "Trade #,Symbol,Exit Time,Net P&L\r\n";
  for (int k = 0; k < count; ++k) {
    const QDate day = first.addDays(7 * k);
    csv += QByteArray::number(k + 1) + ",ES," + day.toString(Qt::ISODate).toLatin1() +
           " 10:00:00," + QByteArray::number(k % 3 ? 25.5 : -40) + "\r\n";
  }
  return csv;
}

struct TOverlapCase {
  const char* Name;
  QDate First;  // of the added weekly strategy, beside A's 2024-01-04 .. 2024-03-18
  int Trades;
  const char* Described;  // the end of the page's description
  bool Warned;
};

class PortfolioOverlap : public Portfolio, public ::testing::WithParamInterface<TOverlapCase> {};

TEST_P(PortfolioOverlap, AShortOneIsWarnedOfInRed) {
  const TOverlapCase& c = GetParam();
  Upload(FixturePath("portfolio_a.csv"));
  Add(files.Write(QStringLiteral("weekly.csv"), WeeklyTrades(c.First, c.Trades)));
  ASSERT_EQ(form->State.Portfolio.size(), 2u);
  form->Button2Click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  ASSERT_TRUE(form->State.SimPortfolio);

  EXPECT_TRUE(form->PortfolioLabel1->text().endsWith(QString::fromUtf8(c.Described)))
      << form->PortfolioLabel1->text().toStdString();
  EXPECT_EQ(form->PortfolioLabel2->isVisibleTo(form->TabSheet15), c.Warned);
  if (c.Warned) {
    EXPECT_TRUE(form->PortfolioLabel2->text().startsWith(
        QStringLiteral("The strategies are all active on less than a quarter")));
    EXPECT_EQ(form->PortfolioLabel2->palette().color(QPalette::WindowText).red(), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, PortfolioOverlap,
    ::testing::Values(
        // 2023-06-01 + 7 * 32 days = 2024-01-11: both active on the six
        // weekdays 2024-01-04 .. 2024-01-11.
        TOverlapCase{"ShortOverlap", QDate(2023, 6, 1), 33,
                     "all active on 6 of them (2024-01-04 to 2024-01-11)", true},
        // Ends 2023-12-21, before A's first close.
        TOverlapCase{"NoOverlap", QDate(2023, 6, 1), 30, "never all active at once", true},
        // 2024-01-05 .. 2024-03-15, all inside A's span: its 51 weekdays and
        // A's two Saturday closes.
        TOverlapCase{"WithinTheFirst", QDate(2024, 1, 5), 11,
                     "all active on 53 of them (2024-01-05 to 2024-03-15)", false}),
    [](const ::testing::TestParamInfo<TOverlapCase>& info) { return info.param.Name; });

}  // namespace
