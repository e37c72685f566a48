// "Export" > "To JSON…": the window writes the very document the command
// line's `simulate --json` prints for the same files, settings and seed, and
// refuses before there is a run to write.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/RadioGroup.h"
#include "app/Unit1.h"
#include "window_support.h"

namespace {

const QString kFixtures = QStringLiteral(ORVEL_FIXTURES_DIR);

// What the command line prints for `arguments`, run in the fixtures'
// folder so that a portfolio's files go by their bare names, as in the window.
QByteArray CommandLineJson(const QStringList& arguments) {
  QProcess cli;
  cli.setWorkingDirectory(kFixtures);
  cli.start(QStringLiteral(ORVEL_CLI), arguments);
  EXPECT_TRUE(cli.waitForFinished(60000)) << arguments.join(' ').toStdString();
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  return cli.readAllStandardOutput();
}

struct TJsonCase {
  const char* Name;
  std::vector<const char*> Files;  // the first uploaded, the others added to the portfolio
  std::function<void(TForm1&)> Set;
  QStringList Flags;  // the same settings, as the command line's flags
};

// A shown window with scripted prompts and "." as the decimal point.
class JsonWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's settings line goes to the console.
    original_ = std::cout.rdbuf(discarded_.rdbuf());
    form = std::make_unique<TForm1>(prompts, orvel::TRandom::FixedSeed(3));
    form->Regional = orvel::TRegionalSettings{".", ","};
    form->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    std::cout.rdbuf(original_);
  }

  // Export > "To JSON…" into `path`; what it wrote.
  QByteArray Export(const QString& path) {
    prompts.SaveAnswers.push_back(path);
    form->MenuItem28->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  TScriptedPrompts prompts;
  std::unique_ptr<TForm1> form;
  QTemporaryDir folder;

 private:
  std::stringstream discarded_;
  std::streambuf* original_ = nullptr;
};

class JsonExport : public JsonWindow, public ::testing::WithParamInterface<TJsonCase> {};

constexpr std::uint64_t kSeed = 20261218;

TEST_P(JsonExport, EqualsTheCommandLinesDocument) {
  const TJsonCase& c = GetParam();
  TErrorRecorder errors;
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(kFixtures + QStringLiteral("/") + QString::fromUtf8(c.Files[0]));
  form->Button1Click();
  for (std::size_t f = 1; f < c.Files.size(); ++f) {
    prompts.OpenAnswers.push_back(kFixtures + QStringLiteral("/") + QString::fromUtf8(c.Files[f]));
    form->MenuItem26->trigger();
  }
  ASSERT_EQ(form->State.Portfolio.size(), c.Files.size());
  form->ComboBox1->setCurrentText(QStringLiteral("200"));
  form->ComboBox2->setCurrentText(QStringLiteral("20000"));
  ASSERT_EQ(form->ComboBox1->currentText(), QStringLiteral("200"));
  ASSERT_EQ(form->ComboBox2->currentText(), QStringLiteral("20000"));
  form->FixedSeed = kSeed;
  if (c.Set) c.Set(*form);
  form->Button2->click();
  ASSERT_TRUE(errors.Shown.empty()) << errors.Shown.front().toStdString();
  const QByteArray window = Export(folder.filePath(QStringLiteral("analysis.json")));
  ASSERT_FALSE(window.isEmpty());

  QStringList arguments{QStringLiteral("simulate")};
  for (const char* file : c.Files) arguments << QString::fromUtf8(file);
  if (c.Files.size() > 1) arguments << QStringLiteral("--portfolio");
  arguments << QStringLiteral("--rounds") << QStringLiteral("200") << QStringLiteral("--balance")
            << QStringLiteral("20000") << QStringLiteral("--seed") << QString::number(kSeed)
            << QStringLiteral("--json") << QStringLiteral("--quiet") << c.Flags;
  const QByteArray cli = CommandLineJson(arguments);
  ASSERT_FALSE(cli.isEmpty());
  EXPECT_EQ(window.toStdString(), cli.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, JsonExport,
    ::testing::Values(TJsonCase{"AListAtTheDefaults", {"portfolio_a.csv"}, {}, {}},
                      TJsonCase{"APlainListDrawnWithReplacement",
                                {"plain_lines.txt"},
                                [](TForm1& f) { f.RadioGroup1->SetItemIndex(0); },
                                {QStringLiteral("--replacement")}},
                      TJsonCase{"AGoalAndACost",
                                {"portfolio_a.csv"},
                                [](TForm1& f) {
                                  f.RiskSettings.Goal = 27000;
                                  f.RiskSettings.Cost = 1.5;
                                },
                                {QStringLiteral("--goal"), QStringLiteral("27000"),
                                 QStringLiteral("--cost"), QStringLiteral("1.5")}},
                      TJsonCase{"LiveTradesComparedWithTheRun",
                                {"portfolio_a.csv"},
                                [](TForm1& f) {
                                  f.CompareWithFile(kFixtures + QStringLiteral("/portfolio_c.csv"));
                                },
                                {QStringLiteral("--compare"), QStringLiteral("portfolio_c.csv")}},
                      TJsonCase{
                          "APortfolioOfTwoFiles", {"portfolio_a.csv", "portfolio_b.csv"}, {}, {}},
                      TJsonCase{"APortfolioWithACostDrawnWithReplacement",
                                {"portfolio_a.csv", "portfolio_b.csv"},
                                [](TForm1& f) {
                                  f.RadioGroup1->SetItemIndex(0);
                                  f.RiskSettings.Cost = 2;
                                },
                                {QStringLiteral("--replacement"), QStringLiteral("--cost"),
                                 QStringLiteral("2")}}),
    [](const ::testing::TestParamInfo<TJsonCase>& info) { return info.param.Name; });

TEST_F(JsonWindow, BeforeAnyRunWritesNothing) {
  form->MenuItem28->trigger();
  EXPECT_TRUE(prompts.SaveRequests.empty());
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], QStringLiteral("Invalid file data to export!"));
}

TEST_F(JsonWindow, DoesNotWriteOverTheTradeList) {
  QFile::copy(kFixtures + QStringLiteral("/portfolio_a.csv"),
              folder.filePath(QStringLiteral("a.csv")));
  const QString list = folder.filePath(QStringLiteral("a.csv"));
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(list);
  form->Button1Click();
  form->Button2->click();
  ASSERT_TRUE(form->State.Analysis);
  const QByteArray before = [&] {
    QFile file(list);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }();
  prompts.Messages.clear();
  const QByteArray after = Export(list);
  EXPECT_EQ(after, before);
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_TRUE(prompts.Messages[0].contains(QStringLiteral("a.csv")))
      << prompts.Messages[0].toStdString();
}

}  // namespace
