// The path chart and its display options. The two lists rebuild it from the
// stored run; the check boxes change the finished series in place, so the
// paths keep their colours and the vertical range stays as it is.

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QPen>
#include <memory>
#include <utility>

#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/PathChart.h"

namespace {

void SetPen(QCPAbstractPlottable* series, const QColor* color, int width) {
  QPen pen = series->pen();
  if (color != nullptr) pen.setColor(*color);
  pen.setWidth(width);
  series->setPen(pen);
}

}  // namespace

void TForm1::BuildPathChart() {
  if (State.SimPathCount() == 0) return;

  // "Max" draws the run's own store; a sample is drawn from a copy of its
  // rows that the chart keeps (at most 100 of them). A run too large to
  // hold its paths gives rows that are drawn again from its streams.
  const QString choice = ComboBox3->currentText();
  std::int32_t k = -1;
  if (choice == QLatin1String("5"))
    k = 5;
  else if (choice == QLatin1String("10"))
    k = 10;
  else if (choice == QLatin1String("30"))
    k = 30;
  else if (choice == QLatin1String("50"))
    k = 50;
  else if (choice == QLatin1String("100"))
    k = 100;
  else if (choice == QLatin1String("Max"))
    k = 0;
  if (k < 0) return;
  auto subset = std::make_shared<const orvel::TPathRows>(State.DisplayRows(k));
  if (subset->empty()) return;

  TPathChartOptions options;
  options.LineWidthText = ComboBox4->currentText();
  options.LineWidthIndex = ComboBox4->currentIndex();
  options.ShowInitialBalanceLine = CheckBox2->isChecked();
  options.ShowMeanLine = CheckBox1->isChecked();
  options.HighlightOriginal = CheckBox4->isChecked();

  // The reference lines belong to the run drawn: its own initial balance,
  // not the "Initial balance" list, which may have changed since START.
  if (!BuildPathChartOn(Chart1, std::move(subset), static_cast<int>(State.SimPathCount()),
                        State.SimAggregate().InitialBalance, State.SimAggregate().MeanEndBalance,
                        options, Random))
    return;
  State.PathChartReady = true;
  Chart1->replot();
}

void TForm1::ComboBox3Change() { BuildPathChart(); }

void TForm1::ComboBox4Change() { BuildPathChart(); }

// The mean line (series 1).
void TForm1::CheckBox1Change() {
  if (Chart1->SeriesCount() < 2) return;
  QCPAbstractPlottable* mean = Chart1->Series(1);
  if (CheckBox1->isChecked()) {
    mean->setVisible(true);
    Chart1->SetSeriesZ(mean, 10000);
  } else {
    mean->setVisible(false);
  }
  // A new look is new content for the chart's cached picture.
  Chart1->replot();
}

// The initial-balance line (series 0).
void TForm1::CheckBox2Change() {
  if (Chart1->SeriesCount() < 1) return;
  QCPAbstractPlottable* initialBalance = Chart1->Series(0);
  if (CheckBox2->isChecked()) {
    initialBalance->setVisible(true);
    Chart1->SetSeriesZ(initialBalance, 0);
  } else {
    initialBalance->setVisible(false);
  }
  Chart1->replot();
}

void TForm1::CheckBox3Change() {
  PanelSummary->setVisible(CheckBox3->isChecked());
  // The chart pages take the panel's room, or give it back, at once rather
  // than at the next layout pass.
  if (QLayout* layout = centralWidget()->layout()) layout->activate();
}

// The original series (the last one). Unhighlighting restores only the
// width: the line stays black and over the other paths until the next
// build gives it a colour again.
void TForm1::CheckBox4Change() {
  if (Chart1->SeriesCount() < 1) return;
  QCPAbstractPlottable* original = Chart1->Series(Chart1->SeriesCount() - 1);
  if (CheckBox4->isChecked()) {
    Chart1->SetSeriesZ(original, 1000);
    const QColor black(0, 0, 0);
    SetPen(original, &black, 3);
  } else {
    SetPen(original, nullptr, ComboBox4->currentIndex() == 0 ? 1 : 2);
  }
  Chart1->replot();
}
