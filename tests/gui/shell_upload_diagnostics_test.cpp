// The one diagnostic line of the program, from uploading a report whose
// Profit column holds no number, as the user sees it: in the console that
// pops up by itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/MyConsole.h"
#include "app/Unit1.h"
#include "ScriptedPrompts.h"

namespace {

const QString kReportWithoutProfits =
    QStringLiteral(ORVEL_FIXTURES_DIR "/report_empty_profit_column.htm");

class UploadDiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = std::cout.rdbuf(before.rdbuf());
    // Created in the program's order: the main window, then the console.
    form = std::make_unique<TForm1>(prompts);
    console = std::make_unique<TMyConsoleForm>();
    form->show();
  }
  void TearDown() override {
    console.reset();
    form.reset();
    std::cout.rdbuf(original);
  }

  void UploadReportWithoutProfits() {
    prompts.ConfirmAnswers.push_back(true);
    prompts.OpenAnswers.push_back(kReportWithoutProfits);
    form->Button1Click();
  }

  std::stringstream before;
  std::streambuf* original = nullptr;
  gui_test::TScriptedPrompts prompts;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TMyConsoleForm> console;
};

TEST_F(UploadDiagnosticsTest, AReportWithoutProfitsShowsTheHiddenConsoleWithTheLine) {
  ASSERT_FALSE(console->isVisible());
  UploadReportWithoutProfits();
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->Memo1->toPlainText(), QStringLiteral("No profit data rows found\n"));
  EXPECT_TRUE(console->Memo1->textCursor().atEnd()) << "the caret goes after the line";
  EXPECT_TRUE(before.str().empty());
}

TEST_F(UploadDiagnosticsTest, ASecondSuchUploadAddsASecondLineBelowTheFirst) {
  UploadReportWithoutProfits();
  UploadReportWithoutProfits();
  EXPECT_EQ(console->Memo1->toPlainText(),
            QStringLiteral("No profit data rows found\nNo profit data rows found\n"));
  EXPECT_TRUE(console->Memo1->textCursor().atEnd());
}

}  // namespace
