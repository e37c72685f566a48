// The report file and "Export" > "To HTML Report": what is written, what the
// user is asked and told, and what a failed write leaves behind.

#include <gtest/gtest.h>
// A full disk is played with a limit on file sizes, which POSIX systems have.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>

#include "ScriptedPrompts.h"
#include "app/Application.h"
#include "app/HtmlReport.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Snapshot.h"
#include "import/Import.h"
#include "report/ReportDocument.h"
#include "report_support.h"

namespace {

using gui_test::TScriptedPrompts;
using report_test::DecodePng;
using report_test::ImageDataOf;
using report_test::ReadBytes;
#ifdef ORVEL_HAVE_FILE_SIZE_LIMIT
using report_test::WithFileSizeLimit;
#endif

const QString kTitle = QStringLiteral("Orvel MonteCarlo Simulation Report");

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// A whole report: 140 lines, each ending in CR LF (and no bare LF or CR), no
// byte-order mark, the fixed first and last lines, and a 1280 x 800 PNG in
// its data URI.
void ExpectWholeReport(const std::string& bytes) {
  EXPECT_EQ(bytes.rfind("<!DOCTYPE html>", 0), 0u) << "starts with the doctype, no BOM";
  ASSERT_GE(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(bytes.size() - 22), "</div></body></html>\r\n");
  EXPECT_EQ(CountOf(bytes, "\r\n"), 140);
  EXPECT_EQ(CountOf(bytes, "\n"), 140);
  EXPECT_EQ(CountOf(bytes, "\r"), 140);
  const QImage image = DecodePng(ImageDataOf(bytes));
  ASSERT_FALSE(image.isNull()) << "the data URI holds no PNG";
  EXPECT_EQ(image.size(), QSize(1280, 800));
}

class ReportFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    form_ = std::make_unique<TForm1>(prompts_, orvel::TRandom::FixedSeed(99));
    form_->resize(1159, 800);
    // Shown (off screen) so that Chart1 is laid out as on a desktop.
    form_->show();
    QCoreApplication::processEvents();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
  }

  // Loads a trade list through the upload command, as the user would.
  void Upload(const QString& name, int count) {
    QByteArray list;
    for (int i = 1; i <= count; ++i)
      list += QByteArray::number(i % 3 ? 12.5 * i : -20.0 * i) + "\n";
    Write(name, list);
    prompts_.ConfirmAnswers.push_back(true);
    prompts_.OpenAnswers.push_back(Path(name));
    form_->Button1Click();
  }

  void Export(const QString& answer) {
    prompts_.SaveAnswers.push_back(answer);
    form_->MenuItem9Click();
  }

  QTemporaryDir dir_;
  TScriptedPrompts prompts_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ReportFile, HoldsTheWholeDocumentAndTheChartSnapshot) {
  Upload(QStringLiteral("trades.csv"), 40);
  form_->Button2Click();
  const QString path = Path(QStringLiteral("report.html"));
  BuildHtmlReport(form_->Chart1, form_->State.SimAggregate(), path, kTitle,
                  QStringLiteral("Source: [trades.csv] (CSV)"), form_->Regional);

  const std::string bytes = ReadBytes(path);
  ExpectWholeReport(bytes);
  EXPECT_NE(bytes.find("<title>Orvel MonteCarlo Simulation Report</title>\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("<div class=\"sub\">Source: [trades.csv] (CSV)</div>\r\n"),
            std::string::npos);
  // The document's text is exactly the report lines around this snapshot.
  const std::string expected = orvel::JoinReportLines(orvel::ReportLines(
      form_->State.SimAggregate(), kTitle.toStdString(), "Source: [trades.csv] (CSV)",
      ImageDataOf(bytes).toStdString(), form_->Regional));
  EXPECT_TRUE(bytes == expected) << "the file differs from the report's lines";
}

TEST_F(ReportFile, ExportWithNoListLoadedOnlySaysSo) {
  form_->MenuItem9Click();
  EXPECT_EQ(prompts_.Messages,
            std::vector<QString>{QStringLiteral("Invalid file data to export!")});
  EXPECT_TRUE(prompts_.SaveRequests.empty()) << "no dialog without a list";
  EXPECT_TRUE(prompts_.OpenedUrls.empty());
}

TEST_F(ReportFile, CancellingTheDialogDoesNothing) {
  Upload(QStringLiteral("trades.csv"), 25);
  ASSERT_TRUE(prompts_.Messages.empty());
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  Export(QString());
  EXPECT_EQ(prompts_.SaveRequests.size(), 1u);
  EXPECT_TRUE(prompts_.Messages.empty());
  EXPECT_TRUE(prompts_.OpenedUrls.empty());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before) << "nothing written";
}

// After an upload (no run yet): the dialog's settings, the subtitle naming
// the file (escaped), the all-zero statistics, the confirmation and the
// document opened in the default application.
TEST_F(ReportFile, ExportAfterAnUploadSavesConfirmsAndOpensTheReport) {
  Upload(QStringLiteral("a&b's.csv"), 12);  // too short to run, but loaded
  ASSERT_EQ(prompts_.Messages.size(), 1u) << "the too-few-values message";
  prompts_.Messages.clear();
  const QString path = Path(QStringLiteral("My_MonteCarloSim_Report.html"));
  Export(path);

  ASSERT_EQ(prompts_.SaveRequests.size(), 1u);
  const auto& request = prompts_.SaveRequests.front();
  EXPECT_EQ(request.Title, "Save MonteCarlo Simulation Report");
  EXPECT_EQ(request.Filter, "HTML Report (*.html);;All Files (*)");
  EXPECT_EQ(request.DefaultSuffix, "html");
  EXPECT_EQ(request.FileName, "My_MonteCarloSim_Report");

  const std::string bytes = ReadBytes(path);
  ExpectWholeReport(bytes);
  EXPECT_NE(bytes.find("<div class=\"sub\">Source: [a&amp;b&#39;s.csv] (CSV)</div>\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("<tr><th>Initial Balance</th><td>0.00</td></tr>"), std::string::npos);
  EXPECT_EQ(prompts_.Messages, std::vector<QString>{"Report saved to: " + path});
  EXPECT_EQ(prompts_.OpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(path)});

  // The proposed name is the same on the next export, not the one used last.
  Export(QString());
  ASSERT_EQ(prompts_.SaveRequests.size(), 2u);
  EXPECT_EQ(prompts_.SaveRequests.back().FileName, "My_MonteCarloSim_Report");
}

// The trade list is never replaced by a report or a chart picture, however
// the chosen path spells it.
TEST_F(ReportFile, NoExportWritesOverTheTradeListLoaded) {
  Upload(QStringLiteral("trades.csv"), 30);
  const QString list = Path(QStringLiteral("trades.csv"));
  const std::string original = ReadBytes(list);
  QFile::link(list, Path(QStringLiteral("link.html")));
  prompts_.Messages.clear();
  for (const QString& chosen :
       {list, Path(QStringLiteral("link.html")), Path(QStringLiteral("sub/../trades.csv"))}) {
    QDir(dir_.path()).mkpath(QStringLiteral("sub"));
    Export(chosen);
    prompts_.SaveAnswers.push_back(chosen);
    form_->PopupChart = form_->Chart1;
    form_->MenuItem10Click();
    EXPECT_EQ(ReadBytes(list), original) << chosen.toStdString();
    ASSERT_EQ(prompts_.Messages.size(), 2u) << chosen.toStdString();
    for (const QString& message : prompts_.Messages)
      EXPECT_TRUE(
          message.endsWith(QStringLiteral("\" is the trade list being read; choose "
                                          "another file.")))
          << message.toStdString();
    EXPECT_TRUE(prompts_.OpenedUrls.empty());
    prompts_.Messages.clear();
  }
}

TEST_F(ReportFile, ExportReplacesAnExistingFileWhole) {
  Upload(QStringLiteral("trades.txt"), 30);
  form_->Button2Click();
  const QString path = Path(QStringLiteral("old.html"));
  Write(QStringLiteral("old.html"), QByteArray(4 << 20, 'x'));
  Export(path);

  const std::string bytes = ReadBytes(path);
  ExpectWholeReport(bytes);
  EXPECT_EQ(bytes.find("xxxx"), std::string::npos) << "bytes of the old file remain";
  EXPECT_NE(bytes.find("(TXT)</div>"), std::string::npos);
  EXPECT_EQ(prompts_.Messages, std::vector<QString>{"Report saved to: " + path});
}

struct TUnwritable {
  const char* Name;
  const char* Target;  // relative to the test's folder
};

class ReportFileUnwritable : public ReportFile, public testing::WithParamInterface<TUnwritable> {};

// A path that cannot be written is reported by the application's error
// handler with the path and the reason; neither the confirmation nor the
// opening follows, and what was there is left as it was.
TEST_P(ReportFileUnwritable, IsAnErrorNamingThePath) {
  Write(QStringLiteral("plain-file"), "keep me");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.html")));
  const QString target = Path(QString::fromUtf8(GetParam().Target));

  try {
    BuildHtmlReport(form_->Chart1, form_->State.SimAggregate(), target, kTitle, QString(),
                    form_->Regional);
    ADD_FAILURE() << "no error for " << target.toStdString();
  } catch (const orvel::TFileError& e) {
    EXPECT_NE(std::string(e.what()).find(target.toStdString()), std::string::npos) << e.what();
  }

  Upload(QStringLiteral("trades.csv"), 25);
  std::vector<QString> shown;
  const auto previous = TApplication::ErrorSink;
  TApplication::ErrorSink = [&](const QString& message) { shown.push_back(message); };
  prompts_.SaveAnswers.push_back(target);
  TApplication::Guard([&] { form_->MenuItem9Click(); });
  TApplication::ErrorSink = previous;

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown.front().contains(target)) << shown.front().toStdString();
  EXPECT_TRUE(prompts_.Messages.empty());
  EXPECT_TRUE(prompts_.OpenedUrls.empty());
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("plain-file"))), "keep me");
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.html"))).isDir());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportFileUnwritable,
                         testing::Values(TUnwritable{"ParentIsAFile", "plain-file/report.html"},
                                         TUnwritable{"PathIsAFolder", "folder.html"},
                                         TUnwritable{"NoSuchFolder", "missing/report.html"}),
                         [](const testing::TestParamInfo<TUnwritable>& info) {
                           return std::string(info.param.Name);
                         });

#ifdef ORVEL_HAVE_FILE_SIZE_LIMIT
// A write that fails part way (the disk fills up) leaves the earlier report
// as it was: the new one is put in its place only once it is complete.
TEST_F(ReportFile, AWriteThatFailsPartWayLeavesTheEarlierReportUntouched) {
  Upload(QStringLiteral("trades.csv"), 40);
  form_->Button2Click();
  const QString path = Path(QStringLiteral("report.html"));
  Export(path);
  const std::string good = ReadBytes(path);
  ExpectWholeReport(good);
  prompts_.Messages.clear();
  prompts_.OpenedUrls.clear();

  WithFileSizeLimit(16 * 1024, [&] {
    EXPECT_THROW(BuildHtmlReport(form_->Chart1, form_->State.SimAggregate(), path, kTitle,
                                 QStringLiteral("Source: [other.csv] (CSV)"), form_->Regional),
                 orvel::TFileError);
  });
  EXPECT_TRUE(ReadBytes(path) == good) << "the earlier report was changed";
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2u)
      << "a temporary file was left behind";
}

#endif  // ORVEL_HAVE_FILE_SIZE_LIMIT

}  // namespace
