// Opening a trade file the ways a desktop user expects: dropped on the
// window, named on the command line, Ctrl+O and F5, and the open and save
// dialogs starting in the folder used last.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <memory>
#include <thread>

#include "app/CommandLine.h"
#include "app/RadioGroup.h"
#include "app/RememberedFolders.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

const QString kConfirmText = QStringLiteral("This will erase old data.\r\nContinue?");

class OpenFiles : public ::testing::Test {
 protected:
  OpenFiles() : form(prompts, orvel::TRandom::FixedSeed(7)) {
    form.Regional = {".", ","};
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // Drags `urls` over the middle of the path chart, as a file manager
  // would, through the window system's side of the window; true when the
  // window takes the drag. A drag it takes is dropped there.
  bool Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWindow* window = form.windowHandle();
    const QPointF at = form.Chart1->mapTo(&form, form.Chart1->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(window, &leave);
      return false;
    }
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // The upload runs once the drop has been answered.
    QCoreApplication::processEvents();
    return true;
  }

  bool DropFile(const QString& path) { return Drop({QUrl::fromLocalFile(path)}); }

  TScriptedPrompts prompts;
  TErrorRecorder errors;
  TTradeFiles files;
  TForm1 form;
};

// What a user sees of one upload: the questions, the messages, the caption,
// START and the list.
struct TSeen {
  std::vector<QString> Confirms;
  std::vector<QString> Messages;
  QString Caption;
  bool StartEnabled = false;
  std::size_t Values = 0;
  orvel::TSourceKind Kind = orvel::skUnknown;

  bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSeen& seen) {
  out << "caption \"" << seen.Caption.toStdString() << "\", START "
      << (seen.StartEnabled ? "enabled" : "disabled") << ", " << seen.Values << " values, kind "
      << seen.Kind << ", " << seen.Confirms.size() << " questions, messages:";
  for (const QString& message : seen.Messages) out << " \"" << message.toStdString() << "\"";
  return out;
}

TSeen SeenOn(const TForm1& form, const TScriptedPrompts& prompts) {
  return {prompts.Confirms,
          prompts.Messages,
          form.windowTitle(),
          form.Button2->isEnabled(),
          form.State.ProfitLoss.size(),
          form.State.CurrentSourceKind};
}

// ---- Dropping a file ----

struct TDropCase {
  const char* Name;
  const char* FileName;
  int Values;
};

class DroppedFile : public OpenFiles, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(DroppedFile, IsUploadedAsTheUploadButtonWouldWithoutTheDialog) {
  const TDropCase& c = GetParam();
  const QString path = files.WriteList(QString::fromUtf8(c.FileName), c.Values);

  // The same file through the Upload button, on a window of its own.
  TScriptedPrompts buttonPrompts;
  TForm1 byButton(buttonPrompts, orvel::TRandom::FixedSeed(7));
  byButton.Regional = form.Regional;
  buttonPrompts.ConfirmAnswers.push_back(true);
  buttonPrompts.OpenAnswers.push_back(path);
  byButton.Button1->click();

  prompts.ConfirmAnswers.push_back(true);
  ASSERT_TRUE(DropFile(path)) << "the window takes a dragged file";

  EXPECT_TRUE(prompts.OpenRequests.empty()) << "a drop shows no file dialog";
  ASSERT_EQ(prompts.Confirms.size(), 1u);
  EXPECT_EQ(prompts.Confirms[0], kConfirmText);
  EXPECT_EQ(SeenOn(form, prompts), SeenOn(byButton, buttonPrompts));
  EXPECT_EQ(form.State.CurrentFileName, byButton.State.CurrentFileName);
  EXPECT_TRUE(errors.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DroppedFile,
                         ::testing::Values(TDropCase{"EnoughValues", "good.csv", 25},
                                           TDropCase{"TooFewValues", "short.txt", 19},
                                           TDropCase{"UnsupportedKind", "trades.xlsx", 25}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OpenFiles, CancelAfterADropChangesNothing) {
  prompts.ConfirmAnswers.push_back(false);
  ASSERT_TRUE(DropFile(files.WriteList(QStringLiteral("good.csv"), 25)));

  EXPECT_EQ(prompts.Confirms.size(), 1u);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Orvel MonteCarlo Simulator"));
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_TRUE(form.State.ProfitLoss.empty());
  EXPECT_EQ(form.State.CurrentSourceKind, orvel::skUnknown);
}

TEST_F(OpenFiles, OnlyOneLocalFileCanBeDropped) {
  const QString a = files.WriteList(QStringLiteral("a.csv"), 25);
  const QString b = files.WriteList(QStringLiteral("b.csv"), 25);
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)})) << "two files";
  EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://orvel-sim.example/trades.csv"))}))
      << "a web address";
  EXPECT_FALSE(Drop({})) << "no file at all";
  EXPECT_TRUE(prompts.Confirms.empty());
  EXPECT_TRUE(form.State.ProfitLoss.empty());
}

TEST_F(OpenFiles, NoFileIsTakenWhileStartRuns) {
  prompts.ConfirmAnswers = {true, true};
  ASSERT_TRUE(DropFile(files.WriteList(QStringLiteral("first.csv"), 25)));
  ASSERT_TRUE(form.Button2->isEnabled());
  const QString second = files.WriteList(QStringLiteral("second.csv"), 40);
  form.Engine = [](const orvel::TDoubleDynArray& list, const orvel::TSimulationOptions& options,
                   orvel::TRandom& rng) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return orvel::Simulate(list, options, rng);
  };
  bool dropped = true;
  QTimer::singleShot(250, &form, [&] { dropped = DropFile(second); });
  form.Button2Click();

  EXPECT_FALSE(dropped) << "the window took a file while START ran";
  EXPECT_EQ(prompts.Confirms.size(), 1u) << "only the first drop asked";
  EXPECT_EQ(form.State.ProfitLoss.size(), 25u);
  EXPECT_EQ(form.State.SimPaths()->size(), 500u) << "the run of the first list was stored";
  EXPECT_TRUE(DropFile(second)) << "after the run, drops are taken again";
  EXPECT_EQ(prompts.Confirms.size(), 2u);
  EXPECT_EQ(form.State.ProfitLoss.size(), 40u);
}

TEST_F(OpenFiles, AFileThatCannotBeReadIsReportedByTheApplication) {
  const QString folder = files.MakeFolder(QStringLiteral("x.csv"));
  prompts.ConfirmAnswers.push_back(true);
  ASSERT_TRUE(DropFile(folder));
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_TRUE(errors.Shown[0].contains(folder)) << errors.Shown[0].toStdString();
  EXPECT_TRUE(form.isVisible());
}

// ---- The command line ----

struct TArgumentsCase {
  const char* Name;
  QStringList Arguments;  // after the program's name
  bool Version;
  bool Help;
  const char* File;
  bool Error;
};

class StartArguments : public ::testing::TestWithParam<TArgumentsCase> {};

TEST_P(StartArguments, AreReadAsTheUsageSays) {
  const TArgumentsCase& c = GetParam();
  const TStartArguments read =
      ReadStartArguments(QStringList{QStringLiteral("orvel-mc")} + c.Arguments);
  EXPECT_EQ(read.ShowVersion, c.Version);
  EXPECT_EQ(read.ShowHelp, c.Help);
  EXPECT_EQ(read.File, QString::fromUtf8(c.File));
  EXPECT_EQ(!read.Error.isEmpty(), c.Error) << read.Error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartArguments,
    ::testing::Values(TArgumentsCase{"Nothing", {}, false, false, "", false},
                      TArgumentsCase{"OneFile", {"trades.csv"}, false, false, "trades.csv", false},
                      TArgumentsCase{"Version", {"--version"}, true, false, "", false},
                      TArgumentsCase{"ShortVersion", {"-v"}, true, false, "", false},
                      TArgumentsCase{"Help", {"--help"}, false, true, "", false},
                      TArgumentsCase{"ShortHelp", {"-h"}, false, true, "", false},
                      TArgumentsCase{"TwoFiles", {"a.csv", "b.csv"}, false, false, "a.csv", true},
                      TArgumentsCase{"UnknownOption", {"--rounds", "5"}, false, false, "5", true},
                      TArgumentsCase{
                          "FileAfterDashes", {"--", "-odd.csv"}, false, false, "-odd.csv", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StartTexts, NameTheProgramAndItsVersion) {
  EXPECT_EQ(VersionText(), QStringLiteral("orvel-mc ") + AppVersion + QStringLiteral("\n"));
  EXPECT_EQ(AppVersion, QStringLiteral(ORVEL_VERSION));
  EXPECT_TRUE(UsageText().startsWith(QStringLiteral("Usage: orvel-mc [FILE]\n")));
}

TEST_F(OpenFiles, AFileNamedAtStartIsUploadedWithoutAQuestion) {
  files.WriteList(QStringLiteral("start.csv"), 25);
  // A name relative to the folder the program was started in.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(files.Path(QStringLiteral("start.csv"))).path()));
  form.OpenAtStart(QStringLiteral("start.csv"));
  QDir::setCurrent(before);

  EXPECT_TRUE(prompts.Confirms.empty()) << "nothing is loaded yet, so nothing is erased";
  EXPECT_TRUE(prompts.OpenRequests.empty());
  EXPECT_EQ(form.State.CurrentFileName,
            QFileInfo(files.Path(QStringLiteral("start.csv"))).absoluteFilePath().toStdString())
      << "the full path, as the dialog would give it";
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Orvel MonteCarloSimulator: [start.csv] (CSV)"));
  EXPECT_TRUE(form.Button2->isEnabled());
  EXPECT_EQ(form.focusWidget(), form.Button2);
}

TEST_F(OpenFiles, AShortFileNamedAtStartSaysSoAsTheUploadDoes) {
  form.OpenAtStart(files.WriteList(QStringLiteral("short.csv"), 3));
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0],
            QStringLiteral("Not enough data: Please use at least 20 profit/loss values for "
                           "reliable simulation."));
  EXPECT_FALSE(form.Button2->isEnabled());
}

// ---- Keys ----

TEST_F(OpenFiles, CtrlOPressesUpload) {
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(files.WriteList(QStringLiteral("keys.csv"), 25));
  QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(prompts.OpenRequests.size(), 1u);
  EXPECT_EQ(prompts.OpenRequests[0].Title, QStringLiteral("Select a file to upload"));
  EXPECT_EQ(form.State.ProfitLoss.size(), 25u);
}

TEST_F(OpenFiles, F5PressesStartOnlyWhenItIsEnabled) {
  QTest::keyClick(&form, Qt::Key_F5);
  EXPECT_FALSE(form.State.PathChartReady) << "START is disabled before an upload";
  EXPECT_TRUE(errors.Shown.empty());

  form.OpenAtStart(files.WriteList(QStringLiteral("keys.csv"), 25));
  ASSERT_TRUE(form.Button2->isEnabled());
  QTest::keyClick(&form, Qt::Key_F5);
  EXPECT_TRUE(form.State.PathChartReady) << "F5 ran the simulation";
  EXPECT_EQ(form.State.SimAggregate().SimCount, 500);
}

// ---- The folders the dialogs start in ----

TEST_F(OpenFiles, TheOpenDialogStartsInTheFolderOfTheLastFileOpened) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  const QString first = files.WriteList(QStringLiteral("first.csv"), 25);
  prompts.ConfirmAnswers = {true, true, true};
  prompts.OpenAnswers = {first, QString()};
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);

  // A drop counts as a use of its folder too.
  QFile dropped(QDir(other.path()).filePath(QStringLiteral("dropped.csv")));
  ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
  dropped.close();
  ASSERT_TRUE(DropFile(dropped.fileName()));
  prompts.ConfirmAnswers.push_back(true);
  prompts.OpenAnswers.push_back(QString());
  QTest::mouseClick(form.Button1, Qt::LeftButton);

  ASSERT_EQ(prompts.OpenRequests.size(), 3u);
  EXPECT_EQ(prompts.OpenRequests[0].Folder, QString()) << "nothing was opened before";
  EXPECT_EQ(prompts.OpenRequests[1].Folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(prompts.OpenRequests[2].Folder, QFileInfo(dropped.fileName()).absolutePath());
}

TEST_F(OpenFiles, TheReportsSaveDialogStartsInTheFolderOfTheLastFileSaved) {
  QTemporaryDir reports;
  ASSERT_TRUE(reports.isValid());
  form.OpenAtStart(files.WriteList(QStringLiteral("trades.csv"), 25));
  const QString report = QDir(reports.path()).filePath(QStringLiteral("r.html"));
  prompts.SaveAnswers = {report, QString()};
  form.MenuItem9->trigger();
  form.MenuItem9->trigger();

  ASSERT_EQ(prompts.SaveRequests.size(), 2u);
  EXPECT_EQ(prompts.SaveRequests[0].Folder, QString());
  EXPECT_EQ(prompts.SaveRequests[1].Folder, QFileInfo(report).absolutePath());
  EXPECT_EQ(prompts.SaveRequests[1].FileName, QStringLiteral("My_MonteCarloSim_Report"))
      << "the proposed name stays the same every time";
  EXPECT_EQ(LastOpenFolder(), QFileInfo(files.Path(QStringLiteral("trades.csv"))).absolutePath())
      << "saving leaves the open dialog's folder alone";
}

TEST_F(OpenFiles, AFolderThatHasGoneSinceIsNotOffered) {
  {
    QTemporaryDir gone;
    ASSERT_TRUE(gone.isValid());
    RememberOpenedFile(QDir(gone.path()).filePath(QStringLiteral("x.csv")));
    ASSERT_FALSE(LastOpenFolder().isEmpty());
  }
  EXPECT_EQ(LastOpenFolder(), QString());
}

TEST_F(OpenFiles, RememberedFoldersLeaveEveryControlsStartStateAlone) {
  RememberOpenedFile(files.WriteList(QStringLiteral("a.csv"), 25));
  RememberSavedFile(files.Path(QStringLiteral("r.html")));

  TScriptedPrompts laterPrompts;
  TForm1 later(laterPrompts, orvel::TRandom::FixedSeed(7));
  EXPECT_EQ(later.windowTitle(), QStringLiteral("Orvel MonteCarlo Simulator"));
  EXPECT_FALSE(later.Button2->isEnabled());
  EXPECT_EQ(later.ComboBox1->currentIndex(), 2);
  EXPECT_EQ(later.ComboBox2->currentIndex(), 3);
  EXPECT_EQ(later.ComboBox3->currentIndex(), 4);
  EXPECT_EQ(later.ComboBox4->currentIndex(), 0);
  EXPECT_EQ(later.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(later.PageControl1->currentWidget(), later.TabSheet1);
}

}  // namespace
