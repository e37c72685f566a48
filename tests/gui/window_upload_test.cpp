// The "Upload File" command, driven through the button: what each kind of
// file does to the caption, START, the stores and the messages, and what
// Cancel and an unreadable file leave behind.

#include <sys/stat.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

const QString kConfirmText = QStringLiteral("This will erase old data.\r\nContinue?");
const QString kTooFew = QStringLiteral(
    "Not enough data: Please use at least 20 profit/loss values for reliable simulation.");
const QString kUnsupported = QStringLiteral("Unknown file type or not supported!");
const QString kStartCaption = QStringLiteral("Orvel MonteCarlo Simulator");

// A Strategy Tester report whose trade table holds `count` profits.
QByteArray TesterReport(int count) {
  QByteArray html =
      "<html><body>\r\n<div><b>Strategy Tester Report</b></div>\r\n<table>\r\n"
      "<tr><td>#</td><td>Type</td><td>Profit</td><td>Balance</td></tr>\r\n";
  for (int i = 1; i <= count; ++i)
    html += "<tr><td>" + QByteArray::number(i) + "</td><td>close</td><td>" +
            QByteArray::number(i % 3 ? 12.5 : -7.25) + "</td><td>0</td></tr>\r\n";
  return html + "</table>\r\n</body></html>\r\n";
}

class Upload : public TUploadWindowTest {
 protected:
  QStringList TableTexts() const {
    QStringList texts;
    for (int row = 0; row < form.SumTable1->rowCount(); ++row)
      for (int column = 0; column < 2; ++column) texts << form.SumTable1->item(row, column)->text();
    return texts;
  }
};

// ---- Files that reach a reader ----

struct TReadCase {
  const char* Name;
  const char* FileName;
  QByteArray Content;
  const char* KindName;
  orvel::TSourceKind Kind;
  std::size_t Values;
};

class UploadReads : public Upload, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(UploadReads, CaptionNamesTheFileAndStartFollowsTheCount) {
  const TReadCase& c = GetParam();
  const QString path = files.Write(QString::fromUtf8(c.FileName), c.Content);
  UploadFile(path);

  ASSERT_EQ(prompts.Confirms.size(), 1u);
  EXPECT_EQ(prompts.Confirms[0], kConfirmText);
  ASSERT_EQ(prompts.OpenRequests.size(), 1u);
  EXPECT_EQ(prompts.OpenRequests[0].Title, QStringLiteral("Select a file to upload"));
  EXPECT_EQ(prompts.OpenRequests[0].Filter,
            QStringLiteral("Supported Files (*.html *.htm *.csv *.txt *.json)"));

  EXPECT_EQ(form.windowTitle(),
            QStringLiteral("Orvel MonteCarloSimulator: [%1] (%2)")
                .arg(QString::fromUtf8(c.FileName), QString::fromUtf8(c.KindName)));
  EXPECT_EQ(form.State.CurrentSourceKind, c.Kind);
  EXPECT_EQ(form.State.CurrentFileName, path.toStdString());
  EXPECT_EQ(form.State.ProfitLoss.size(), c.Values);
  const bool enough = c.Values >= 20;
  EXPECT_EQ(form.Button2->isEnabled(), enough);
  if (enough) {
    EXPECT_EQ(form.focusWidget(), form.Button2) << "START takes the keyboard focus";
    EXPECT_TRUE(prompts.Messages.empty());
  } else {
    ASSERT_EQ(prompts.Messages.size(), 1u);
    EXPECT_EQ(prompts.Messages[0], kTooFew);
  }
  EXPECT_TRUE(errors.Shown.empty());
}

QByteArray ValueLines(int count, const char* separator) {
  QByteArray bytes;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) bytes += separator;
    bytes += QByteArray::number(i % 2 ? i * 1.5 : -i);
  }
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UploadReads,
    ::testing::Values(
        TReadCase{"TwentyLinesCsv", "good.csv", ValueLines(20, "\r\n"), "CSV", orvel::skCsv, 20},
        TReadCase{"NineteenLinesCsv", "short.csv", ValueLines(19, "\n"), "CSV", orvel::skCsv, 19},
        TReadCase{"UpperCaseExtension", "trades.CSV", ValueLines(25, ";"), "CSV", orvel::skCsv, 25},
        TReadCase{"TxtList", "trades.txt", ValueLines(30, ","), "TXT", orvel::skTxt, 30},
        TReadCase{"NotNumbers", "words.txt", "alpha\r\nbeta\r\n", "TXT", orvel::skTxt, 0},
        TReadCase{"TesterReport", "report.htm", TesterReport(21), "HTML Strategy Tester Report",
                  orvel::skHtmlTester, 21},
        TReadCase{"ShortTesterReport", "report.html", TesterReport(5),
                  "HTML Strategy Tester Report", orvel::skHtmlTester, 5},
        TReadCase{"MetaTrader5TesterReport", "mt5.htm", Fixture("mt5_tester_report_utf16le.htm"),
                  "MetaTrader 5 Strategy Tester Report", orvel::skMt5Tester, 22},
        TReadCase{"ShortMetaTrader5History", "history.html", Fixture("mt5_history_report.htm"),
                  "MetaTrader 5 Trade History Report", orvel::skMt5History, 4},
        TReadCase{"TranslatedTesterReport", "ru.htm", Fixture("mt4_tester_ru.htm"), "HTML General",
                  orvel::skHtmlGeneral, 6},
        TReadCase{"CsvTradeExport", "trades.csv", Fixture("export_ninjatrader.csv"),
                  "CSV Trade Export", orvel::skCsvExport, 21},
        TReadCase{"TesterGraphExport", "graph.csv", Fixture("mt5_tester_graph.csv"),
                  "MetaTrader 5 Tester Graph", orvel::skMt5Graph, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- What the window says it read ----

TEST_F(Upload, TheStatusBarSaysWhatWasReadUnderTheRegionalSeparators) {
  struct {
    const char* FileName;
    QByteArray Content;
    orvel::TRegionalSettings Regional;
    const char* Expected;
  } const cases[] = {
      {"mt5.htm",
       Fixture("mt5_tester_report_utf16le.htm"),
       {".", ","},
       "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to "
       "2023-03-02, long and short, 4 symbols, sum 3,221.25"},
      {"mt5.htm",
       Fixture("mt5_tester_report_utf16le.htm"),
       {",", "."},
       "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to "
       "2023-03-02, long and short, 4 symbols, sum 3.221,25"},
      {"lines.txt", "1000,5\n234\n", {",", "."}, "2 values, one a line, sum 1.234,50"},
      {"journal.csv",
       Fixture("export_prop_journal.csv"),
       {".", ","},
       "4 trades from the column \"NET P&L\", 2023-06-01 to 2023-06-04, all long, NQ, sum "
       "1,255.60"},
      {"words.txt",
       "alpha\r\nbeta\r\n",
       {".", ","},
       "No values: line 1 (\"alpha\") is not a number"},
  };
  for (const auto& c : cases) {
    form.Regional = c.Regional;
    UploadFile(files.Write(QString::fromUtf8(c.FileName), c.Content));
    EXPECT_EQ(form.StatusPanel1->text(), QString::fromUtf8(c.Expected)) << c.FileName;
  }
  // A control's hint covers the line only while it is shown.
  form.StatusBar1->showMessage(QStringLiteral("a hint"));
  EXPECT_FALSE(form.StatusPanel1->isVisibleTo(form.StatusBar1));
  form.StatusBar1->clearMessage();
  EXPECT_TRUE(form.StatusPanel1->isVisibleTo(form.StatusBar1));
}

TEST_F(Upload, AShortListKeepsItsMessageAndTheStatusBarGivesTheCount) {
  UploadFile(files.WriteList(QStringLiteral("short.csv"), 19));
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], kTooFew) << "the count stays out of the message";
  EXPECT_EQ(form.StatusPanel1->text(), QStringLiteral("19 values, one a line, sum 10.00"));
}

TEST_F(Upload, AListThatOneLineMakesUnreadableSaysWhichLine) {
  QByteArray list;
  for (int i = 1; i <= 201; ++i) list += i == 57 ? "12.5 USD\r\n" : "12.5\r\n";
  UploadFile(files.Write(QStringLiteral("trades.csv"), list));

  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0],
            QStringLiteral("Line 57 (\"12.5 USD\") is not a number, so the list cannot be read. A "
                           "list holds one number a line, or the numbers on one line separated by "
                           "commas or by semicolons, with \".\" as decimal point."));
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_TRUE(form.State.ProfitLoss.empty());
  EXPECT_EQ(form.StatusPanel1->text(),
            QStringLiteral("No values: line 57 (\"12.5 USD\") is not a number"));
}

TEST_F(Upload, AListWrittenWithTheOtherDecimalSeparatorNamesTheRegionalSetting) {
  form.Regional = {",", "."};
  QByteArray list;
  for (int i = 1; i <= 30; ++i) list += "12.5\n";
  UploadFile(files.Write(QStringLiteral("points.csv"), list));

  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0],
            QStringLiteral("Line 1 (\"12.5\") is not a number, so the list cannot be read. A "
                           "list holds one number a line, or the numbers on one line separated by "
                           "semicolons, with \",\" as decimal separator. Its numbers read with "
                           "\".\" as decimal separator: choose a region format with that decimal "
                           "separator in the system's settings, then open the file again."));
  EXPECT_FALSE(form.Button2->isEnabled());
}

TEST_F(Upload, AReportWithoutClosingDealsSaysSo) {
  UploadFile(files.Write(QStringLiteral("open.htm"), Fixture("mt5_no_closing_deal.htm")));
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0],
            QStringLiteral("This MetaTrader 5 report's Deals table holds no closing deal (out, "
                           "in/out or out by), so it has no trades to simulate."));
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skMt5Tester);
}

TEST_F(Upload, AnUnsupportedFileLeavesTheStatusBarOnTheListStillLoaded) {
  UploadFile(files.WriteList(QStringLiteral("good.csv"), 20));
  const QString read = form.StatusPanel1->text();
  UploadFile(files.Write(QStringLiteral("trades.xlsx"), "1\n"));
  EXPECT_EQ(form.StatusPanel1->text(), read);
}

// ---- What stays and what goes ----

// An upload drops the last run whole, whether the new list can run or not:
// nothing of it (paths, samples, figures, risk answers, bands, seed) is
// left to mix with the new list. What is on screen stays until the next
// START.
TEST_F(Upload, AnyListDropsTheWholeLastRunButLeavesItOnScreen) {
  struct TCase {
    const char* Why;
    int Trades;
    bool StartEnabled;
  };
  const TCase cases[] = {{"a list too short to run", 19, false}, {"a list that can run", 40, true}};
  for (const TCase& c : cases) {
    UploadFile(files.WriteList(QStringLiteral("first.csv"), 20));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    ASSERT_TRUE(form.State.Run) << c.Why;
    ASSERT_FALSE(form.State.SimBands().P50.empty()) << c.Why;
    ASSERT_TRUE(form.State.SimSeed().has_value()) << c.Why;
    const QStringList table = TableTexts();
    const int series = form.Chart1->SeriesCount();
    const int confidenceRows = form.ConfidenceTable1->rowCount();

    UploadFile(files.WriteList(QStringLiteral("second.csv"), c.Trades));

    EXPECT_EQ(form.Button2->isEnabled(), c.StartEnabled) << c.Why;
    EXPECT_EQ(form.State.ProfitLoss.size(), static_cast<std::size_t>(c.Trades)) << c.Why;
    EXPECT_FALSE(form.State.Run) << c.Why;
    ASSERT_TRUE(form.State.SimPaths()) << c.Why;
    EXPECT_TRUE(form.State.SimPaths()->empty()) << c.Why;
    EXPECT_EQ(form.State.DisplayPathsMax(), form.State.SimPaths())
        << c.Why << ": the Max display still designates the paths";
    EXPECT_TRUE(form.State.DisplayPaths5().empty()) << c.Why;
    EXPECT_TRUE(form.State.DisplayPaths100().empty()) << c.Why;
    EXPECT_TRUE(form.State.SimSummaries().empty()) << c.Why;
    EXPECT_EQ(form.State.SimAggregate().SimCount, 0) << c.Why;
    EXPECT_TRUE(form.State.SimRisk().Confidence.empty()) << c.Why;
    EXPECT_TRUE(form.State.SimBands().P50.empty()) << c.Why;
    EXPECT_FALSE(form.State.SimSeed().has_value()) << c.Why;
    EXPECT_EQ(TableTexts(), table) << c.Why;
    EXPECT_EQ(form.Chart1->SeriesCount(), series) << c.Why;
    EXPECT_EQ(form.ConfidenceTable1->rowCount(), confidenceRows) << c.Why;
  }
}

TEST_F(Upload, AnUnsupportedFileDisablesStartAndKeepsTheList) {
  const QString good = files.WriteList(QStringLiteral("good.csv"), 20);
  UploadFile(good);
  const QString caption = form.windowTitle();
  ASSERT_TRUE(form.Button2->isEnabled());

  UploadFile(files.Write(QStringLiteral("trades.csv.bak"), ValueLines(20, "\n")));

  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], kUnsupported);
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skUnknown);
  EXPECT_EQ(form.State.ProfitLoss.size(), 20u) << "the previous list stays";
  EXPECT_EQ(form.State.CurrentFileName, good.toStdString());
  EXPECT_EQ(form.windowTitle(), caption);
}

TEST_F(Upload, CancelInEitherQuestionChangesNothing) {
  UploadFile(files.WriteList(QStringLiteral("good.csv"), 20));
  const QString caption = form.windowTitle();
  const std::string fileName = form.State.CurrentFileName;

  // Cancel in the confirmation: no dialog follows.
  prompts.ConfirmAnswers.push_back(false);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(prompts.OpenRequests.size(), 1u) << "the open dialog was not shown again";

  // Cancel in the open dialog.
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(QString());
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(prompts.OpenRequests.size(), 2u);

  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(form.State.CurrentFileName, fileName);
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skCsv);
  EXPECT_EQ(form.State.ProfitLoss.size(), 20u);
  EXPECT_TRUE(form.Button2->isEnabled());
  EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(Upload, CancelBeforeAnyUploadKeepsTheStartState) {
  prompts.ConfirmAnswers.push_back(false);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(form.windowTitle(), kStartCaption);
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_TRUE(form.State.ProfitLoss.empty());
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skUnknown);
}

// ---- Files that exist but cannot be read ----

TEST_F(Upload, AnUnreadableListIsReportedByTheApplicationAndChangesNothingElse) {
  const QString good = files.WriteList(QStringLiteral("good.txt"), 20);
  UploadFile(good);
  const QString caption = form.windowTitle();
  const QString folder = files.MakeFolder(QStringLiteral("x.csv"));

  UploadFile(folder);

  ASSERT_EQ(errors.Shown.size(), 1u) << "the application's error handler shows it";
  EXPECT_TRUE(errors.Shown[0].contains(folder)) << errors.Shown[0].toStdString();
  EXPECT_TRUE(prompts.Messages.empty()) << "the command itself says nothing";
  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(form.State.CurrentFileName, good.toStdString());
  EXPECT_EQ(form.State.ProfitLoss.size(), 20u);
  EXPECT_TRUE(form.Button2->isEnabled());
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skTxt) << "the list loaded keeps its kind";
  EXPECT_TRUE(form.isVisible()) << "the window carries on";
}

// A name that leads to no file (a file named on the command line, dropped
// and then removed) or to a folder is reported as such, and nothing of the
// list loaded before changes: not its name in the caption either.
TEST_F(Upload, NothingToReadSaysSoAndKeepsTheListLoaded) {
  const QString good = files.WriteList(QStringLiteral("good.txt"), 20);
  UploadFile(good);
  const QString caption = form.windowTitle();
  const QString status = form.StatusPanel1->text();
  const struct {
    QString Path;
    const char* Reason;
  } cases[] = {{files.Path(QStringLiteral("missing.html")), "there is no such file."},
               {files.Path(QStringLiteral("missing.csv")), "there is no such file."},
               {files.MakeFolder(QStringLiteral("folder")), "it is a folder."},
               {files.MakeFolder(QStringLiteral("folder.csv")), "it is a folder."}};
  for (const auto& c : cases) {
    errors.Shown.clear();
    UploadFile(c.Path);
    ASSERT_EQ(errors.Shown.size(), 1u) << c.Path.toStdString();
    EXPECT_EQ(errors.Shown[0], "Cannot read \"" + c.Path + "\": " + c.Reason);
    EXPECT_TRUE(prompts.Messages.empty()) << prompts.Messages.front().toStdString();
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_EQ(form.StatusPanel1->text(), status);
    EXPECT_EQ(form.State.CurrentFileName, good.toStdString());
    EXPECT_EQ(form.State.ProfitLoss.size(), 20u);
    EXPECT_TRUE(form.Button2->isEnabled());
  }
}

// A file's words are shown as they are: a header written as markup is not
// a heading, an image or a link in the status bar or a message.
TEST_F(Upload, MarkupInAFileIsShownAsItsCharacters) {
  const QByteArray markup =
      "<h1><font color=red>HACKED</font></h1><img src='x.png'><a href='http://evil.example/'>"
      "click</a>";
  QByteArray file = "Date," + markup + "\r\n";
  for (int i = 0; i < 25; ++i) file += "2024-01-05,12.5\r\n";
  UploadFile(files.Write(QStringLiteral("markup.csv"), file));

  EXPECT_EQ(form.StatusPanel1->textFormat(), Qt::PlainText);
  EXPECT_TRUE(form.StatusPanel1->text().contains(QString::fromUtf8(markup.left(20))))
      << form.StatusPanel1->text().toStdString();
  // Every label of the window, its dialogs included, takes its text as
  // characters.
  for (const QLabel* label : form.findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText)
        << label->objectName().toStdString() << ": " << label->text().toStdString();
}

TEST_F(Upload, AnUnreadableReportFailsBeforeItsKindIsStored) {
  UploadFile(files.WriteList(QStringLiteral("good.txt"), 20));
  const QString folder = files.MakeFolder(QStringLiteral("x.htm"));

  UploadFile(folder);

  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skTxt)
      << "examining the report failed before the kind was stored";
  EXPECT_EQ(form.State.ProfitLoss.size(), 20u);
}

TEST_F(Upload, AFifoIsRefusedWithoutWaitingForAWriter) {
  const QString fifo = files.Path(QStringLiteral("pipe.csv"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  UploadFile(fifo);
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_TRUE(errors.Shown[0].contains(fifo)) << errors.Shown[0].toStdString();
  EXPECT_TRUE(errors.Shown[0].contains(QStringLiteral("FIFO"))) << errors.Shown[0].toStdString();
  EXPECT_TRUE(form.isVisible());
}

TEST_F(Upload, TheHandlerItselfLetsTheFileErrorThrough) {
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(files.MakeFolder(QStringLiteral("x.csv")));
  EXPECT_THROW(form.Button1Click(), orvel::TFileError);
}

}  // namespace
