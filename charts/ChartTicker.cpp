#include "charts/ChartTicker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TIntervalTicker::TIntervalTicker(QCPAxis* axis, int minLength, QVector<double> niceSteps)
    : axis_(axis), minLength_(minLength), niceSteps_(std::move(niceSteps)) {
  std::sort(niceSteps_.begin(), niceSteps_.end());
}

double TIntervalTicker::getTickStep(const QCPRange& range) {
  // Marks are made before the layout of the replot that shows them, so the
  // axis rectangle still has the size of the previous layout. A resize since
  // then shows in the viewport already: add its change.
  const QRect viewport = axis_->parentPlot()->viewport();
  const QRect laidOut = axis_->parentPlot()->plotLayout()->outerRect();
  const QRect area = axis_->axisRect()->rect();
  const bool horizontal = axis_->orientation() == Qt::Horizontal;
  int pixels = horizontal ? area.width() + viewport.width() - laidOut.width()
                          : area.height() + viewport.height() - laidOut.height();
  // Never laid out yet: the axes and the title will take about a tenth.
  if (area.isEmpty()) pixels = (horizontal ? viewport.width() : viewport.height()) * 9 / 10;
  const double size = range.size();
  double step = 0;
  if (pixels > 0 && size > 0 && std::isfinite(size) && !niceSteps_.isEmpty()) {
    const double minStep = size * minLength_ / pixels;
    // Mantissas in (0, 1] times 10^(e + 1) cover [10^e, 10^(e + 1)], which
    // holds the smallest nice step not below minStep.
    const double decade = std::pow(10.0, std::floor(std::log10(minStep)));
    step = std::numeric_limits<double>::infinity();
    for (const double scale : {decade, decade * 10.0, decade * 100.0})
      for (const double mantissa : niceSteps_) {
        const double candidate = mantissa * scale;
        if (candidate >= minStep * (1 - 1e-9) && candidate < step) step = candidate;
      }
  }
  if (!(step > 0) || !std::isfinite(step)) step = QCPAxisTicker::getTickStep(range);
  step_ = step;
  decimals_ = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
  return step;
}

QString TIntervalTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
  QLocale plain = locale;
  plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
  // A mark at zero computed as -1e-13 still reads "0".
  if (std::fabs(tick) < step_ * 1e-6) tick = 0;
  return plain.toString(tick, 'f', decimals_);
}
