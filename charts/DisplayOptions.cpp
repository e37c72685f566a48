// The display options of the path chart. The two lists rebuild it from the
// stored run; the check boxes change the finished series in place, so the
// paths keep their colours and the vertical range stays as it is.

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QPen>

#include "app/Unit1.h"
#include "charts/Chart.h"

namespace {

void SetPen(QCPAbstractPlottable* series, const QColor* color, int width) {
  QPen pen = series->pen();
  if (color != nullptr) pen.setColor(*color);
  pen.setWidth(width);
  series->setPen(pen);
}

}  // namespace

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
