// Shared main of the GUI tests: the offscreen platform, the program's
// application object with its error handler, Qt's standard paths in test
// mode.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <cstdio>

#include "app/Application.h"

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
  return RUN_ALL_TESTS();
}
