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

TMonthTicker::TMonthTicker(QCPAxis* axis, int minLength, double tradesPerMonth)
    : axis_(axis), minLength_(minLength), tradesPerMonth_(tradesPerMonth) {}

namespace {

// The smallest step in months of at least `minMonths`: months that divide a
// year, whole years by 1, 2 and 5 times powers of ten, or for a chart of
// less than a month, tenths and smaller.
double MonthStep(double minMonths) {
  for (const double months : {1.0, 2.0, 3.0, 6.0})
    if (months >= minMonths) {
      if (minMonths >= 1 || months > 1) return months;
      // Below a month: the decimal steps.
      const double decade = std::pow(10.0, std::floor(std::log10(minMonths)));
      for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
        if (mantissa * decade >= minMonths * (1 - 1e-9)) return mantissa * decade;
    }
  const double minYears = minMonths / 12;
  const double decade = std::pow(10.0, std::floor(std::log10(minYears)));
  for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
    if (mantissa * decade >= minYears * (1 - 1e-9)) return std::max(1.0, mantissa * decade) * 12;
  return 12;
}

}  // namespace

double TMonthTicker::getTickStep(const QCPRange& range) {
  const QRect area = axis_->axisRect()->rect();
  const int pixels = axis_->orientation() == Qt::Horizontal ? area.width() : area.height();
  const double size = range.size();
  stepMonths_ = 1;
  if (pixels > 0 && size > 0 && std::isfinite(size) && tradesPerMonth_ > 0) {
    const double minMonths = size * minLength_ / pixels / tradesPerMonth_;
    if (minMonths > 0 && std::isfinite(minMonths)) stepMonths_ = MonthStep(minMonths);
  }
  return stepMonths_ * tradesPerMonth_;
}

QString TMonthTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
  QLocale plain = locale;
  plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
  // Marks are whole steps from 0: round away what the division leaves.
  const double steps = std::round(tick / tradesPerMonth_ / stepMonths_);
  if (steps == 0) return QStringLiteral("0");
  const double months = steps * stepMonths_;
  if (std::fmod(stepMonths_, 12) == 0)
    return plain.toString(months / 12, 'f', 0) + QLatin1Char('y');
  const int decimals =
      std::clamp(static_cast<int>(std::ceil(-std::log10(stepMonths_) - 1e-9)), 0, 12);
  return plain.toString(months, 'f', decimals) + QLatin1Char('m');
}
