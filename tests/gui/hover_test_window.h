#pragma once
// The main window for the hover and display-option tests: a trade list
// uploaded from a temporary file through the upload command (its questions
// answered by a script), START run, and counters of what the charts do
// (paint events and replots).

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "ScriptedPrompts.h"
#include "app/Unit1.h"
#include "charts/Chart.h"

namespace hover_test {

// Counts paint events and replots of the charts it watches.
class TChartCounter final : public QObject {
 public:
  explicit TChartCounter(std::initializer_list<TChart*> charts) {
    for (TChart* chart : charts) {
      chart->installEventFilter(this);
      connect(chart, &QCustomPlot::afterReplot, this, [this, chart] { ++replots_[chart]; });
    }
  }
  int Paints(TChart* chart) const { return Get(paints_, chart); }
  int Replots(TChart* chart) const { return Get(replots_, chart); }
  void Reset() {
    paints_.clear();
    replots_.clear();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_[static_cast<TChart*>(watched)];
    return false;
  }

 private:
  static int Get(const std::map<TChart*, int>& counts, TChart* chart) {
    const auto found = counts.find(chart);
    return found == counts.end() ? 0 : found->second;
  }
  std::map<TChart*, int> paints_;
  std::map<TChart*, int> replots_;
};

// Every event that is due, including the deferred layout and paint requests.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// `count` trades with a slight edge, the same every time.
inline std::vector<double> Trades(int count) {
  std::vector<double> list;
  std::uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    list.push_back(static_cast<double>(static_cast<int>(state >> 16) % 20001 - 9500) / 100);
  }
  return list;
}

// The window shown at a fixed size, with a list uploaded through the
// upload command and, when asked, one run of START.
struct TWindow {
  gui_test::TScriptedPrompts Prompts;
  std::unique_ptr<TForm1> Form;
  QTemporaryDir Folder;

  explicit TWindow(std::uint64_t seed = 2024) {
    Form = std::make_unique<TForm1>(Prompts, orvel::TRandom::FixedSeed(seed));
    Form->Regional = orvel::TRegionalSettings{".", ","};
    Form->resize(1400, 900);
  }

  void Show() {
    Form->show();
    Settle();
  }

  // Uploads `trades` as a plain list, one value a line.
  void Upload(const std::vector<double>& trades) {
    const QString path = Folder.filePath(QStringLiteral("trades.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (double value : trades) file.write(QByteArray::number(value, 'f', 2) + "\n");
    file.close();
    Prompts.ConfirmAnswers.push_back(true);
    Prompts.OpenAnswers.push_back(path);
    Form->Button1Click();
    ASSERT_TRUE(Form->Button2->isEnabled()) << "the upload did not enable START";
  }

  // 100 rounds of `tradeCount` trades, 100 lines shown.
  void Run(int tradeCount = 60) {
    Upload(Trades(tradeCount));
    Form->ComboBox1->setCurrentText(QStringLiteral("100"));
    Form->Button2Click();
    Settle();
    ASSERT_EQ(Form->Chart1->SeriesCount(), 102) << "START drew no path chart";
  }
};

}  // namespace hover_test
