#pragma once
// A chart on QCustomPlot with what the program's charts need: three Z layers
// (0, 1000, 10000) so a series' Z decides what is drawn over what, a title,
// fixed vertical bounds that remember the last values set, mouse enter,
// leave and move notifications, and a hook that paints over the finished
// chart without replotting it.

#include <qcustomplot.h>

#include <functional>

class TChart : public QCustomPlot {
  Q_OBJECT
 public:
  explicit TChart(QWidget* parent = nullptr);

  // Series (plottables) in creation order.
  int SeriesCount() const;
  QCPAbstractPlottable* Series(int index) const;
  // Removes and frees every series.
  void ClearSeries();
  // Moves a series to the layer of Z 0, 1000 or 10000 (any other value goes
  // to the nearest lower one) and remembers its Z. A series moved to another
  // layer is drawn last in it; one already there keeps its place.
  void SetSeriesZ(QCPAbstractPlottable* series, int z);
  int SeriesZ(const QCPAbstractPlottable* series) const;

  void SetTitleText(const QString& text);
  QString TitleText() const;

  // Fixed vertical bounds; 0 and off until first set.
  void SetFixedLower(double lower);
  void SetFixedUpper(double upper);
  double FixedLower() const { return fixedLower_; }
  double FixedUpper() const { return fixedUpper_; }
  bool LowerFixed() const { return lowerFixed_; }
  bool UpperFixed() const { return upperFixed_; }

  // The plot area (inside the axes), in widget pixels; right() and bottom()
  // are the last pixel inside it (QRect convention).
  QRect PlotArea() const;

  // Called at the end of every paint, over the cached chart.
  std::function<void(TChart*, QPainter&)> AfterPaint;

 signals:
  void MouseEntered();
  void MouseLeft();
  void MouseMoved(int x, int y);

 protected:
  void updateLayout() override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void ApplyFixedRange();

  QCPTextElement* title_ = nullptr;
  QCPLayer* layers_[3] = {nullptr, nullptr, nullptr};
  double fixedLower_ = 0;
  double fixedUpper_ = 0;
  bool lowerFixed_ = false;
  bool upperFixed_ = false;
};
