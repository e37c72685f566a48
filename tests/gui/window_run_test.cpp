// START while its engine runs: the window goes on answering with its
// controls off, a long run can be cancelled without touching the last
// one's results (in the steps after the paths too, which the progress
// window names), and what the engine throws on its threads reaches the
// handler as if it had run on the window's own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "charts/Chart.h"
#include "window_support.h"

namespace {

class RunningStart : public ::testing::Test {
 protected:
  RunningStart() : form(prompts, orvel::TRandom::FixedSeed(31)) {
    orvel::TDoubleDynArray list(300);
    for (std::size_t i = 0; i < list.size(); ++i)
      list[i] = std::round(std::sin(i * 0.7) * 9000) / 100;
    form.State.ProfitLoss = list;
    form.Button2->setEnabled(true);  // as an upload of 300 values leaves it
    form.show();
  }

  TScriptedPrompts prompts;
  TForm1 form;
};

// An engine that takes its time: the window has to wait for it in its own
// event loop.
orvel::TSimulationRun SlowEngine(const orvel::TDoubleDynArray& list,
                                 const orvel::TSimulationOptions& options, orvel::TRandom& rng) {
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  return orvel::Simulate(list, options, rng);
}

// An engine that holds its first path until the run is cancelled.
orvel::TSimulationRun EngineHeldUntilCancelled(const orvel::TDoubleDynArray& list,
                                               const orvel::TSimulationOptions& options,
                                               orvel::TRandom& rng) {
  orvel::TSimulationOptions held = options;
  orvel::TRunControl* control = options.Control;
  held.PathSink = [control](std::span<const double>) {
    while (!control->CancelRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  return orvel::Simulate(list, held, rng);
}

TEST_F(RunningStart, ALongRunKeepsTheWindowAnsweringWithItsControlsOff) {
  form.Engine = SlowEngine;
  bool answered = false;
  bool controlsOff = false;
  bool menusOff = false;
  bool running = false;
  QTimer::singleShot(250, &form, [&] {
    answered = true;
    controlsOff = !form.Panel1->isEnabled();
    menusOff = !form.menuBar()->isEnabled();
    running = form.RunInProgress();
  });
  form.Button2Click();

  EXPECT_TRUE(answered) << "no event was handled while the run went on";
  EXPECT_TRUE(controlsOff) << "the controller could start another run meanwhile";
  EXPECT_TRUE(menusOff) << "the menus could export or reset meanwhile";
  EXPECT_TRUE(running);
  EXPECT_FALSE(form.RunInProgress());
  EXPECT_TRUE(form.Panel1->isEnabled());
  EXPECT_TRUE(form.menuBar()->isEnabled());
  EXPECT_TRUE(form.Button2->isEnabled());
  EXPECT_EQ(form.State.SimPaths()->size(), 500u) << "the run's results are stored when it returns";
  EXPECT_EQ(form.Chart1->SeriesCount(), 102);
  EXPECT_EQ(form.findChild<QProgressDialog*>(), nullptr) << "the progress window stays behind";
}

TEST_F(RunningStart, CancellingARunLeavesTheEarlierResultsInPlace) {
  form.Button2Click();  // a first, quick run
  const auto paths = form.State.SimPaths();
  const orvel::TDouble2DArray subset5 = form.State.DisplayPaths5();
  const double mean = form.State.SimAggregate().MeanEndBalance;
  const QString title = form.Chart1->TitleText();
  ASSERT_EQ(paths->size(), 500u);

  form.Engine = EngineHeldUntilCancelled;
  form.ComboBox1->setCurrentText(QStringLiteral("1000"));
  bool clicked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    auto* progress = form.findChild<QProgressDialog*>(QStringLiteral("RunProgress"));
    if (progress == nullptr || !progress->isVisible() || clicked) return;
    for (QPushButton* button : progress->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Cancel")) {
        clicked = true;
        QTest::mouseClick(button, Qt::LeftButton);
      }
    }
  });
  poll.start(20);
  TErrorRecorder errors;
  form.Button2Click();
  poll.stop();

  EXPECT_TRUE(clicked) << "no progress window with a Cancel button appeared";
  EXPECT_EQ(form.State.SimPaths(), paths) << "a cancelled run replaced the paths";
  EXPECT_EQ(form.State.DisplayPaths5(), subset5);
  EXPECT_EQ(form.State.SimAggregate().MeanEndBalance, mean);
  EXPECT_EQ(form.State.SimAggregate().SimCount, 500);
  EXPECT_EQ(form.Chart1->TitleText(), title) << "the chart was drawn again";
  EXPECT_TRUE(errors.Shown.empty()) << "cancelling is not an error";
  EXPECT_TRUE(form.Panel1->isEnabled());
  EXPECT_TRUE(form.menuBar()->isEnabled());
  EXPECT_FALSE(form.RunInProgress());
}

// After the paths the bar stands at its end while the evidence resamples
// the list: the progress window says so, and Cancel ends the run there as
// it does while the paths are drawn. A million resamples of 20,000 trades
// would take minutes.
TEST_F(RunningStart, CancelInTheStepsAfterThePathsEndsTheRunAsCancelled) {
  form.Button2Click();  // a first, quick run
  const auto paths = form.State.SimPaths();
  const double mean = form.State.SimAggregate().MeanEndBalance;
  ASSERT_EQ(paths->size(), 500u);

  orvel::TDoubleDynArray list(20000);
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i] = std::round(std::sin(i * 0.37) * 9000) / 100;
  form.State.ProfitLoss = list;
  form.RiskSettings.Resamples = 1'000'000;
  std::vector<QString> texts;
  bool clicked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    auto* progress = form.findChild<QProgressDialog*>(QStringLiteral("RunProgress"));
    if (progress == nullptr || !progress->isVisible() || clicked) return;
    if (texts.empty() || texts.back() != progress->labelText())
      texts.push_back(progress->labelText());
    if (progress->labelText() != QStringLiteral("Evidence...")) return;
    for (QPushButton* button : progress->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Cancel")) {
        clicked = true;
        QTest::mouseClick(button, Qt::LeftButton);
      }
    }
  });
  poll.start(20);
  TErrorRecorder errors;
  form.Button2Click();
  poll.stop();

  EXPECT_TRUE(clicked) << "the progress window never said it was on the evidence";
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), QStringLiteral("Evidence..."));
  EXPECT_EQ(form.State.SimPaths(), paths) << "a cancelled run replaced the paths";
  EXPECT_EQ(form.State.SimAggregate().MeanEndBalance, mean);
  EXPECT_TRUE(errors.Shown.empty()) << "cancelling is not an error";
  EXPECT_TRUE(form.Panel1->isEnabled());
  EXPECT_TRUE(form.menuBar()->isEnabled());
  EXPECT_FALSE(form.RunInProgress());
  EXPECT_EQ(form.findChild<QProgressDialog*>(), nullptr);
}

TEST_F(RunningStart, WhatTheEngineThrowsOnItsThreadsReachesTheHandler) {
  for (const int delayMs : {0, 300}) {
    SCOPED_TRACE(delayMs == 0 ? "a quick failure" : "a failure after a while");
    form.Engine = [delayMs](const orvel::TDoubleDynArray&, const orvel::TSimulationOptions&,
                            orvel::TRandom&) -> orvel::TSimulationRun {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      throw std::runtime_error("the disk is on fire");
    };
    try {
      form.Button2Click();
      ADD_FAILURE() << "the engine's error was swallowed";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "the disk is on fire");
    }
    EXPECT_TRUE(form.State.SimPaths()->empty()) << "no store is replaced";
    EXPECT_EQ(form.Button2->text(), QStringLiteral("START"));
    EXPECT_TRUE(form.Panel1->isEnabled());
  }
}

}  // namespace
