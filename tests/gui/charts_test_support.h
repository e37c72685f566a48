#pragma once
// Helpers of the chart tests: a window whose questions are answered by a
// script, trade lists, and reading series back from the charts.

#include <qcustomplot.h>

#include <QStringList>
#include <QUrl>
#include <cmath>
#include <memory>
#include <vector>

#include "app/Prompts.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/PathChart.h"

namespace charts_test {

// Answers every question with OK and every file dialog with `File`.
class TAnsweringPrompts final : public TPrompts {
 public:
  QString File;
  std::vector<QString> Messages;

  bool Confirm(QWidget*, const QString&) override { return true; }
  QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override {
    return File;
  }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&,
                   const QString&) override {
    return File;
  }
  void Message(QWidget*, const QString& text) override { Messages.push_back(text); }
  void OpenUrl(const QUrl&) override {}
  bool ShowModal(QDialog&) override { return false; }
  int ChooseItem(QWidget*, const QString&, const QString&, const QStringList&) override {
    return -1;
  }
};

// The main window with a fixed seed and a loaded trade list, START enabled.
struct TWindow {
  TAnsweringPrompts Prompts;
  std::unique_ptr<TForm1> Form;

  explicit TWindow(std::uint64_t seed = 1234) {
    Form = std::make_unique<TForm1>(Prompts, orvel::TRandom::FixedSeed(seed));
    Form->resize(1400, 900);
  }
  void Load(orvel::TDoubleDynArray list) { Form->State.ProfitLoss = std::move(list); }
};

// `count` trades with a slight edge, the same every time.
inline orvel::TDoubleDynArray Trades(int count, std::uint64_t seed = 77) {
  orvel::TRandom rng(orvel::TRandom::FixedSeed(seed));
  orvel::TDoubleDynArray list(static_cast<std::size_t>(count));
  for (double& v : list) v = std::round((rng.NextReal() * 200 - 95) * 100) / 100;
  return list;
}

inline QCPGraph* Graph(TChart* chart, int index) {
  return qobject_cast<QCPGraph*>(chart->Series(index));
}

// A path line of the path chart (series 2 and on), or null.
inline TPathLine* PathLine(TChart* chart, int index) {
  return qobject_cast<TPathLine*>(chart->Series(index));
}

inline std::vector<double> Keys(const QCPAbstractPlottable* series) {
  std::vector<double> keys;
  const QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable*>(series)->interface1D();
  for (int i = 0; i < points->dataCount(); ++i) keys.push_back(points->dataMainKey(i));
  return keys;
}

inline std::vector<double> Values(const QCPAbstractPlottable* series) {
  std::vector<double> values;
  const QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable*>(series)->interface1D();
  for (int i = 0; i < points->dataCount(); ++i) values.push_back(points->dataMainValue(i));
  return values;
}

}  // namespace charts_test
