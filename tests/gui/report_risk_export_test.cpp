// "Export" > "To HTML Report with Risk Analysis": the specified report, byte
// for byte, with the risk sections before its last line; the dialog and the
// messages of the specified export; written whole or not at all.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedPrompts.h"
#include "app/HtmlReport.h"
#include "app/Unit1.h"
#include "import/Import.h"
#include "report/RiskReport.h"
#include "report_support.h"

namespace {

using gui_test::TScriptedPrompts;
using report_test::DecodePng;
using report_test::ReadBytes;
#ifdef ORVEL_HAVE_FILE_SIZE_LIMIT
using report_test::WithFileSizeLimit;
#endif

std::vector<std::string> Lines(const std::string& document) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = document.find("\r\n"); at != std::string::npos;
       at = document.find("\r\n", from)) {
    lines.push_back(document.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

// The Base64 text of the n-th PNG data URI of a document.
QByteArray PngData(const std::string& document, int n) {
  const std::string start = "data:image/png;base64,";
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = document.find(start, at == 0 ? 0 : at + 1);
    if (at == std::string::npos) return {};
  }
  const std::size_t begin = at + start.size();
  return QByteArray::fromStdString(document.substr(begin, document.find('"', begin) - begin));
}

class RiskReportFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    form_ = std::make_unique<TForm1>(prompts_, orvel::TRandom::FixedSeed(5));
    form_->resize(1159, 800);
    form_->show();
    QCoreApplication::processEvents();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void Upload(int count) {
    QByteArray list;
    for (int i = 1; i <= count; ++i)
      list += QByteArray::number(i % 3 ? 12.5 * i : -20.0 * i) + "\n";
    QFile file(Path(QStringLiteral("trades.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();
    prompts_.ConfirmAnswers.push_back(true);
    prompts_.OpenAnswers.push_back(file.fileName());
    form_->Button1Click();
  }

  QTemporaryDir dir_;
  TScriptedPrompts prompts_;
  std::unique_ptr<TForm1> form_;
};

// Both exports of one run: the risk report holds every line of the
// specified one, byte for byte, and its own lines only before the last.
TEST_F(RiskReportFile, IsTheSpecifiedExportWithTheRiskSectionsBeforeItsLastLine) {
  Upload(40);
  form_->RiskSettings.Cost = 1.25;
  form_->FixedSeed = 77;
  form_->Button2Click();

  const QString plainPath = Path(QStringLiteral("plain.html"));
  const QString riskPath = Path(QStringLiteral("risk.html"));
  prompts_.SaveAnswers = {plainPath, riskPath};
  form_->MenuItem9Click();
  form_->MenuItem21Click();

  const std::string plain = ReadBytes(plainPath);
  const std::string risk = ReadBytes(riskPath);
  const std::vector<std::string> plainLines = Lines(plain);
  const std::vector<std::string> riskLines = Lines(risk);
  ASSERT_EQ(plainLines.size(), 140u);
  ASSERT_GT(riskLines.size(), plainLines.size());
  EXPECT_TRUE(risk.compare(0, plain.size() - 22, plain, 0, plain.size() - 22) == 0)
      << "the specified part of the risk report differs from the specified report";
  EXPECT_EQ(risk.substr(risk.size() - 22), "</div></body></html>\r\n");
  std::size_t bareLineFeeds = 0;
  for (std::size_t i = 0; i < risk.size(); ++i)
    bareLineFeeds += risk[i] == '\n' && (i == 0 || risk[i - 1] != '\r');
  EXPECT_EQ(bareLineFeeds, 0u) << "every line ends in CR LF";

  EXPECT_NE(risk.find("<tr><th>Cost per Trade</th><td>1.25</td></tr>"), std::string::npos);
  EXPECT_NE(risk.find("<tr><th>Seed</th><td>77 (fixed)</td></tr>"), std::string::npos);
  EXPECT_NE(risk.find("<td>95%</td>"), std::string::npos) << "the confidence table";
  EXPECT_NE(risk.find("Evidence: Could the Profit Be Luck?"), std::string::npos)
      << "the run's evidence did not reach the report";
  const QImage fan = DecodePng(PngData(risk, 1));
  ASSERT_FALSE(fan.isNull()) << "the fan chart's data URI holds no PNG";
  EXPECT_EQ(fan.size(), QSize(1280, 800));

  ASSERT_EQ(prompts_.SaveRequests.size(), 2u);
  EXPECT_EQ(prompts_.SaveRequests[1].Title, prompts_.SaveRequests[0].Title);
  EXPECT_EQ(prompts_.SaveRequests[1].Filter, prompts_.SaveRequests[0].Filter);
  EXPECT_EQ(prompts_.SaveRequests[1].FileName, "My_MonteCarloSim_Risk_Report");
  EXPECT_EQ(prompts_.Messages.back(), "Report saved to: " + riskPath);
  EXPECT_EQ(prompts_.OpenedUrls.back(), QUrl::fromLocalFile(riskPath));
}

// The report shows the settings the run was made with, not those chosen
// for the next START.
TEST_F(RiskReportFile, ShowsTheSettingsOfTheRunNotOfTheNextOne) {
  Upload(40);
  form_->RiskSettings.Cost = 3;
  form_->Button2Click();
  form_->RiskSettings.Cost = 9;
  const QString path = Path(QStringLiteral("risk.html"));
  prompts_.SaveAnswers = {path};
  form_->MenuItem21Click();
  const std::string risk = ReadBytes(path);
  EXPECT_NE(risk.find("<tr><th>Cost per Trade</th><td>3.00</td></tr>"), std::string::npos);
  ASSERT_TRUE(form_->State.SimSeed().has_value());
  EXPECT_NE(
      risk.find("<tr><th>Seed</th><td>" + std::to_string(*form_->State.SimSeed()) + "</td></tr>"),
      std::string::npos)
      << "a drawn seed, not marked fixed";
}

TEST_F(RiskReportFile, WithNoListItOnlySaysSoAndBeforeARunItSaysThereWasNone) {
  form_->MenuItem21Click();
  EXPECT_EQ(prompts_.Messages,
            std::vector<QString>{QStringLiteral("Invalid file data to export!")});
  EXPECT_TRUE(prompts_.SaveRequests.empty());

  Upload(25);
  prompts_.Messages.clear();
  const QString path = Path(QStringLiteral("risk.html"));
  prompts_.SaveAnswers = {path};
  form_->MenuItem21Click();
  const std::string risk = ReadBytes(path);
  EXPECT_NE(risk.find("<tr><th>Seed</th><td>no run yet</td></tr>"), std::string::npos);
  EXPECT_EQ(prompts_.Messages, std::vector<QString>{"Report saved to: " + path});
}

#ifdef ORVEL_HAVE_FILE_SIZE_LIMIT
TEST_F(RiskReportFile, AWriteThatFailsPartWayLeavesTheEarlierReportUntouched) {
  Upload(40);
  form_->Button2Click();
  const QString path = Path(QStringLiteral("risk.html"));
  prompts_.SaveAnswers = {path};
  form_->MenuItem21Click();
  const std::string good = ReadBytes(path);
  ASSERT_FALSE(good.empty());

  orvel::TRiskReport risk;
  risk.Risk = form_->State.SimRisk();
  WithFileSizeLimit(16 * 1024, [&] {
    EXPECT_THROW(BuildHtmlReportWithRisk(form_->Chart1, form_->State.SimAggregate(), risk, path,
                                         QStringLiteral("Title"), QString(), form_->Regional),
                 orvel::TFileError);
  });
  EXPECT_TRUE(ReadBytes(path) == good) << "the earlier report was changed";
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2u)
      << "a temporary file was left behind";
}

#endif  // ORVEL_HAVE_FILE_SIZE_LIMIT

}  // namespace
