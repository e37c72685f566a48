#pragma once
// Axis marks spaced by screen distance, as the charts were designed: the
// step is the smallest "nice" value (a mantissa of NiceSteps times a power
// of ten) whose marks lie at least MinLength pixels apart. Nice mantissas
// step by at most a factor of two, so marks then lie at most twice
// MinLength apart. Labels show as many decimals as the step needs, with the
// chart's decimal separator and no digit grouping.

#include <qcustomplot.h>

#include <QVector>

class TIntervalTicker final : public QCPAxisTicker {
 public:
  // `niceSteps`: mantissas in (0, 1], e.g. 0.1, 0.2, 0.5, 1.0.
  TIntervalTicker(QCPAxis* axis, int minLength, QVector<double> niceSteps);

  int MinLength() const { return minLength_; }

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override;

 private:
  QCPAxis* axis_;  // the axis that owns this ticker
  int minLength_;
  QVector<double> niceSteps_;
  double step_ = 1;   // the last step chosen
  int decimals_ = 0;  // decimals that step needs
};

// Marks of a bottom axis in trades, labelled in time from the start at
// `tradesPerMonth`: the step is the smallest of 1, 2, 3 or 6 months or 1, 2
// or 5 times a power of ten years whose marks lie at least MinLength pixels
// apart ("0", "3m", "6m", "9m", "1y"... or "0", "1y", "2y"...); a chart
// shorter than that steps by 0.1, 0.2 or 0.5 times a power of ten months.
class TMonthTicker final : public QCPAxisTicker {
 public:
  TMonthTicker(QCPAxis* axis, int minLength, double tradesPerMonth);

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override;

 private:
  QCPAxis* axis_;
  int minLength_;
  double tradesPerMonth_;
  double stepMonths_ = 1;  // the step of the last marks, in months
};
