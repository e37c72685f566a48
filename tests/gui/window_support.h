#pragma once
// Shared pieces of the main window's tests: the scripted prompts seam, a
// recorder for the application's error handler, and small trade files
// written into a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "ScriptedPrompts.h"
#include "app/Application.h"
#include "app/Unit1.h"

using gui_test::TScriptedPrompts;

// Collects what the application's error handler would show, for the
// lifetime of the object.
class TErrorRecorder final {
 public:
  TErrorRecorder() : previous_(TApplication::ErrorSink) {
    TApplication::ErrorSink = [this](const QString& message) { Shown.push_back(message); };
  }
  ~TErrorRecorder() { TApplication::ErrorSink = previous_; }
  TErrorRecorder(const TErrorRecorder&) = delete;
  TErrorRecorder& operator=(const TErrorRecorder&) = delete;

  std::vector<QString> Shown;

 private:
  std::function<void(const QString&)> previous_;
};

// The bytes of a file of tests/fixtures.
inline QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(ORVEL_FIXTURES_DIR "/") + QString::fromUtf8(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// A temporary folder for trade files.
class TTradeFiles final {
 public:
  TTradeFiles() { EXPECT_TRUE(dir_.isValid()); }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  QString Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return file.fileName();
  }

  // One value a line: 1, -2, 3, -4, ... (`count` of them).
  QString WriteList(const QString& name, int count) const {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) bytes += QByteArray::number(i % 2 ? i : -i) + "\r\n";
    return Write(name, bytes);
  }

  // A folder with a file's name: it is there but cannot be read as a file.
  QString MakeFolder(const QString& name) const {
    EXPECT_TRUE(QDir(dir_.path()).mkdir(name));
    return Path(name);
  }

 private:
  QTemporaryDir dir_;
};

// A shown main window with scripted prompts, a fixed seed and "." as the
// decimal point, the error handler's messages recorded and a folder for
// trade files: the start of every test that uploads files.
class TUploadWindowTest : public ::testing::Test {
 protected:
  TUploadWindowTest() : form(prompts, orvel::TRandom::FixedSeed(7)) {
    form.Regional = {".", ","};
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  // Presses "Upload File", answers OK and chooses `path`.
  void UploadFile(const QString& path) {
    prompts.ConfirmAnswers.push_back(true);
    prompts.OpenAnswers.push_back(path);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  TScriptedPrompts prompts;
  TErrorRecorder errors;
  TTradeFiles files;
  TForm1 form;
};
