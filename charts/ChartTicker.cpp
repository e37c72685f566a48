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
  const QRect area = axis_->axisRect()->rect();
  const int pixels = axis_->orientation() == Qt::Horizontal ? area.width() : area.height();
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
