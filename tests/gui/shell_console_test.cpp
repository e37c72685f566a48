// The debug console: std::cout captured from the window's creation to its
// destruction, the window popping up on output, Clear, and minimising as
// the way to put it away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/MyConsole.h"

namespace {

// Checks a debug window that takes over std::cout's stream buffer for as long as it exists. The
// fixture first points std::cout at a string stream and then builds the console on top, so text
// that slips past the console lands in `before`, where a test can see it. Tests read the memo
// right after writing, so the text has to be shown during the write itself, not on a later turn of
// the event loop. Teardown runs in the opposite order, because the console puts back the buffer it
// found. The two lifetime tests at the end build their own console.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever std::cout wrote to before the console, tests see it here.
    original = std::cout.rdbuf(before.rdbuf());
    console = std::make_unique<TMyConsoleForm>();
    // The global only borrows the pointer; the unique_ptr owns the window.
    MyConsoleForm = console.get();
  }
  void TearDown() override {
    console.reset();
    EXPECT_EQ(std::cout.rdbuf(), before.rdbuf()) << "the console must put std::cout back";
    // `before` dies with the fixture, so std::cout must stop using its buffer here, or later
    // output would go to a destroyed object.
    std::cout.rdbuf(original);
  }

  QString MemoText() const { return console->Memo1->toPlainText(); }
  bool CaretAtEnd() const { return console->Memo1->textCursor().atEnd(); }

  // Members are destroyed in reverse order, so this stream outlives the console declared after it.
  std::stringstream before;
  std::streambuf* original = nullptr;
  std::unique_ptr<TMyConsoleForm> console;
};

TEST_F(ConsoleTest, IsHiddenAndEmptyUntilTheFirstOutput) {
  EXPECT_FALSE(console->isVisible());
  EXPECT_TRUE(MemoText().isEmpty());
  EXPECT_EQ(console->windowTitle(), QStringLiteral("Debugger"));
  EXPECT_TRUE(console->Memo1->isReadOnly());
  EXPECT_EQ(console->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(console->Button1->text(), QStringLiteral("Clear"));
}

TEST_F(ConsoleTest, ALineWrittenToStandardOutputShowsTheHiddenConsoleWithIt) {
  std::cout << "No profit data rows found" << '\n';
  EXPECT_TRUE(console->isVisible());
  EXPECT_FALSE(console->isMinimized());
  EXPECT_EQ(MemoText(), QStringLiteral("No profit data rows found\n"));
  EXPECT_TRUE(CaretAtEnd()) << "the newest line must be in view";
  EXPECT_TRUE(before.str().empty()) << "captured output must not reach the old destination";
}

TEST_F(ConsoleTest, ASecondLineGoesBelowTheFirstWithoutMovingTheWindow) {
  std::cout << "No profit data rows found" << std::endl;
  // Taken after the first line, because that output is what shows the window; the second must find
  // it visible and leave it in place.
  const QPoint place = console->pos();
  std::cout << "No profit data rows found" << std::endl;
  EXPECT_EQ(MemoText(), QStringLiteral("No profit data rows found\nNo profit data rows found\n"));
  EXPECT_TRUE(CaretAtEnd());
  EXPECT_EQ(console->pos(), place);
}

TEST_F(ConsoleTest, EachWriteIsShownAtOnceEvenBeforeItsLineEnds) {
  std::cout << "partial";
  EXPECT_EQ(MemoText(), QStringLiteral("partial"));
  std::cout << 42 << '\n';
  EXPECT_EQ(MemoText(), QStringLiteral("partial42\n"));
}

TEST_F(ConsoleTest, ACrLfLineEndIsOneLineBreak) {
  // 15 bytes go in and the memo shows 13 characters, one break for each CR LF, while the stream's
  // own text keeps all 15.
  std::cout << "first\r\nsecond\r\n";
  EXPECT_EQ(MemoText(), QStringLiteral("first\nsecond\n"));
  EXPECT_EQ(console->ConsoleStream().Text(), "first\r\nsecond\r\n")
      << "the bytes are kept as written";
}

TEST_F(ConsoleTest, ACharacterSplitAcrossWritesIsShownWhole) {
  const std::string euro = "\xE2\x82\xAC";  // UTF-8 of the euro sign
  // The first write carries only the byte E2, which is no character yet. Decoding each write by
  // itself would show replacement characters instead of the euro sign.
  std::cout << euro.substr(0, 1);
  std::cout << euro.substr(1) << '\n';
  EXPECT_EQ(MemoText(), QString::fromUtf8("\xE2\x82\xAC\n"));
}

TEST_F(ConsoleTest, ClearEmptiesTheMemoAndTheNextLineIsTheOnlyOne) {
  std::cout << "old line\n";
  QTest::mouseClick(console->Button1, Qt::LeftButton);
  EXPECT_TRUE(MemoText().isEmpty());
  std::cout << "new line\n";
  EXPECT_EQ(MemoText(), QStringLiteral("new line\n"));
  // The button has to empty the stream's text as well as the memo, or the two would disagree from
  // here on.
  EXPECT_EQ(console->ConsoleStream().Text(), "new line\n");
  EXPECT_TRUE(before.str().empty()) << "Clear must keep capturing";
}

TEST_F(ConsoleTest, MinimisingPutsItAwayAndTheNextOutputBringsItBackNormal) {
  std::cout << "one\n";
  ASSERT_TRUE(console->isVisible());
  console->showMinimized();
  // Gives queued events a turn, so the checks below see the settled state: hidden, and no longer
  // marked as minimised.
  QApplication::processEvents();
  EXPECT_FALSE(console->isVisible());
  EXPECT_FALSE(console->isMinimized());
  // The mask drops the hint flags and leaves just the window type to compare.
  EXPECT_EQ(console->windowFlags() & Qt::WindowType_Mask, Qt::Tool)
      << "a tool window has no task-bar button";

  std::cout << "two\n";
  EXPECT_TRUE(console->isVisible());
  EXPECT_FALSE(console->isMinimized());
  EXPECT_EQ(console->windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "off the task bar for good";
  EXPECT_EQ(MemoText(), QStringLiteral("one\ntwo\n"));
}

TEST_F(ConsoleTest, ClosingHidesItAndCaptureGoesOn) {
  std::cout << "one\n";
  // Closing may only hide the window: the fixture owns it, and a window that deleted itself on
  // close would be freed twice.
  console->close();
  EXPECT_FALSE(console->isVisible());
  std::cout << "two\n";
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(MemoText(), QStringLiteral("one\ntwo\n"));
}

TEST_F(ConsoleTest, MemoAndClearButtonFollowTheWindowsSize) {
  // Sizes are given for 120 dots per inch and scaled to the screen. At 96 the factor is 0.8, so
  // 300 becomes 240 and 55 becomes 44.
  const double scale = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 120.0;
  auto scaled = [scale](int pixels) { return qRound(pixels * scale); };
  EXPECT_EQ(console->minimumSize(), QSize(scaled(300), scaled(300)));
  EXPECT_EQ(console->size(), QSize(scaled(300), scaled(300)));
  console->show();
  console->resize(640, 480);
  // Each margin is rounded before it is subtracted. At 96 dots per inch the memo is at (4, 4) and
  // measures 632 by 432, since 480 - 4 - 44 = 432; the button is at (592, 446) and measures 44 by
  // 26.
  EXPECT_EQ(console->Memo1->geometry(),
            QRect(scaled(5), scaled(5), 640 - 2 * scaled(5), 480 - scaled(5) - scaled(55)));
  EXPECT_EQ(
      console->Button1->geometry(),
      QRect(640 - scaled(5) - scaled(55), 480 - scaled(10) - scaled(32), scaled(55), scaled(32)));
}

TEST(ConsoleLifetime, OutputBeforeAndAfterTheConsoleGoesToThePreviousDestination) {
  std::stringstream before;
  std::streambuf* original = std::cout.rdbuf(before.rdbuf());
  std::cout << "before\n";
  {
    TMyConsoleForm console;
    std::cout << "during\n";
    EXPECT_EQ(console.Memo1->toPlainText(), QStringLiteral("during\n"));
    QTest::mouseClick(console.Button1, Qt::LeftButton);  // Clear keeps the saved destination
  }
  std::cout << "after\n";
  std::cout.rdbuf(original);
  EXPECT_EQ(before.str(), "before\nafter\n");
}

TEST(ConsoleLifetime, TheGlobalForgetsAConsoleThatIsGone) {
  std::streambuf* original = std::cout.rdbuf();
  MyConsoleForm = new TMyConsoleForm;
  // Deleting through the global does not null it, so the null expected below has to come from the
  // console's own destruction.
  delete MyConsoleForm;
  EXPECT_EQ(MyConsoleForm, nullptr);
  EXPECT_EQ(std::cout.rdbuf(), original);
}

}  // namespace
