// Shared main of the GUI tests: the offscreen platform, the program's
// application object with its error handler, Qt's standard paths in test
// mode, and settings of the tests' own that every test starts without.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Application.h"
#include "app/RememberedFolders.h"

namespace {

// What the window remembers between runs goes to a file of the test
// program's own, never to the user's settings, and is forgotten before
// every test, so no test sees the folders another one used.
class TFreshSettings final : public ::testing::EmptyTestEventListener {
 public:
  TFreshSettings() { SetSettingsFile(File()); }
  ~TFreshSettings() override { SetSettingsFile(QString()); }
  void OnTestStart(const ::testing::TestInfo&) override { QFile::remove(File()); }
  QString File() const { return folder_.filePath(QStringLiteral("orvel-mc.ini")); }

 private:
  QTemporaryDir folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  TApplication app(argc, argv);
  // No test may wait on a modal box: an error that no test expected is
  // printed instead, and a test that expects one installs its own sink.
  TApplication::ErrorSink = [](const QString& message) {
    std::fprintf(stderr, "error shown to the user: %s\n", message.toUtf8().constData());
  };
  ::testing::InitGoogleTest(&argc, argv);
  // Taken back before main ends: the settings it points at are statics
  // of this program, gone by the time the test framework is torn down.
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  auto* fresh = new TFreshSettings;
  listeners.Append(fresh);
  const int result = RUN_ALL_TESTS();
  delete listeners.Release(fresh);
  return result;
}
