#include "charts/PathChart.h"

// Qt's `emit` keyword is a name in oneTBB's headers.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>
#include <memory>
#include <utility>

#include "charts/Chart.h"
#include "charts/ChartColors.h"
#include "charts/ChartFit.h"

TPathLine::TPathLine(QCPAxis* keyAxis, QCPAxis* valueAxis,
                     std::shared_ptr<const orvel::TDouble2DArray> store, std::size_t row)
    : TPathLine(keyAxis, valueAxis,
                std::make_shared<const orvel::TPathRows>(orvel::HeldRows(std::move(store))), row) {}

TPathLine::TPathLine(QCPAxis* keyAxis, QCPAxis* valueAxis,
                     std::shared_ptr<const orvel::TPathRows> rows, std::size_t row)
    : QCPAbstractPlottable(keyAxis, valueAxis),
      rows_(std::move(rows)),
      row_(row),
      lowest_(std::numeric_limits<double>::infinity()),
      highest_(-std::numeric_limits<double>::infinity()) {
  count_ = static_cast<int>(rows_->PointCount());
  // A QCPGraph's first look.
  setPen(QPen(Qt::blue, 0));
  setBrush(Qt::NoBrush);
  if (!rows_->Held) {
    // Drawn again when drawn: its extremes are the run's own figures.
    lowest_ = rows_->Lowest[row];
    highest_ = rows_->Highest[row];
    return;
  }
  const orvel::TDoubleDynArray& points = (*rows_->Held)[row];
  points_ = points.data();
  count_ = static_cast<int>(points.size());
  // Four running extremes side by side, so the scan is not held up by the
  // latency of one chain of comparisons; a NaN is never taken.
  double lowest[4] = {lowest_, lowest_, lowest_, lowest_};
  double highest[4] = {highest_, highest_, highest_, highest_};
  std::size_t j = 0;
  for (; j + 4 <= points.size(); j += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      const double v = points[j + lane];
      lowest[lane] = v < lowest[lane] ? v : lowest[lane];
      highest[lane] = v > highest[lane] ? v : highest[lane];
    }
  }
  for (; j < points.size(); ++j) {
    lowest[0] = points[j] < lowest[0] ? points[j] : lowest[0];
    highest[0] = points[j] > highest[0] ? points[j] : highest[0];
  }
  for (std::size_t lane = 0; lane < 4; ++lane) {
    lowest_ = lowest[lane] < lowest_ ? lowest[lane] : lowest_;
    highest_ = highest[lane] > highest_ ? highest[lane] : highest_;
  }
}

std::span<const double> TPathLine::Read(int end, orvel::TDoubleDynArray& scratch) const {
  if (points_ != nullptr) return {points_, static_cast<std::size_t>(std::clamp(end, 0, count_))};
  return rows_->Points(row_, static_cast<std::size_t>(std::clamp(end, 0, count_)), scratch);
}

double TPathLine::dataMainKey(int index) const { return index; }

double TPathLine::dataSortKey(int index) const { return index; }

double TPathLine::dataMainValue(int index) const {
  orvel::TDoubleDynArray scratch;
  return Read(index + 1, scratch)[static_cast<std::size_t>(index)];
}

QCPRange TPathLine::dataValueRange(int index) const {
  const double v = dataMainValue(index);
  return QCPRange(v, v);
}

QPointF TPathLine::dataPixelPosition(int index) const {
  if (index < 0 || index >= count_) return {};
  return coordsToPixels(index, dataMainValue(index));
}

int TPathLine::findBegin(double sortKey, bool expandedRange) const {
  // The first point whose key is not below sortKey (the keys are 0, 1, ...),
  // then one further back when the range is expanded.
  if (count_ == 0) return 0;
  int first = count_;
  if (!(sortKey > 0))
    first = 0;
  else if (sortKey <= count_ - 1)
    first = static_cast<int>(std::ceil(sortKey));
  if (expandedRange && first > 0) --first;
  return first;
}

int TPathLine::findEnd(double sortKey, bool expandedRange) const {
  // After the last point whose key is not above sortKey, then one further on
  // when the range is expanded.
  if (count_ == 0) return 0;
  int end = 0;
  if (sortKey >= count_ - 1)
    end = count_;
  else if (sortKey >= 0)
    end = static_cast<int>(std::floor(sortKey)) + 1;
  if (expandedRange && end < count_) ++end;
  return end;
}

QCPDataSelection TPathLine::selectTestRect(const QRectF& rect, bool onlySelectable) const {
  QCPDataSelection result;
  if ((onlySelectable && mSelectable == QCP::stNone) || count_ == 0) return result;
  if (!mKeyAxis || !mValueAxis) return result;
  double key1 = 0, value1 = 0, key2 = 0, value2 = 0;
  pixelsToCoords(rect.topLeft(), key1, value1);
  pixelsToCoords(rect.bottomRight(), key2, value2);
  const QCPRange keyRange(key1, key2);  // normalised by QCPRange
  const QCPRange valueRange(value1, value2);
  const int begin = findBegin(keyRange.lower, false);
  const int end = findEnd(keyRange.upper, false);
  orvel::TDoubleDynArray scratch;
  const double* points = Read(end, scratch).data();
  int segmentBegin = -1;  // -1: not inside a run of points within the rectangle
  for (int i = begin; i < end; ++i) {
    const bool inside = valueRange.contains(points[i]) && keyRange.contains(i);
    if (segmentBegin == -1 && inside) {
      segmentBegin = i;
    } else if (segmentBegin != -1 && !inside) {
      result.addDataRange(QCPDataRange(segmentBegin, i), false);
      segmentBegin = -1;
    }
  }
  if (segmentBegin != -1) result.addDataRange(QCPDataRange(segmentBegin, end), false);
  result.simplify();
  return result;
}

double TPathLine::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange TPathLine::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
  // The first and the last key whose value is a number, keys being 0, 1, ...
  foundRange = false;
  const int first = inSignDomain == QCP::sdPositive ? 1 : 0;
  if (inSignDomain == QCP::sdNegative || count_ <= first) return QCPRange();
  if (points_ == nullptr) {
    // A drawn path is a number at every point (its extremes say so).
    foundRange = lowest_ <= highest_;
    return foundRange ? QCPRange(first, count_ - 1) : QCPRange();
  }
  int lower = first;
  while (lower < count_ && std::isnan(points_[lower])) ++lower;
  int upper = count_ - 1;
  while (upper >= lower && std::isnan(points_[upper])) --upper;
  if (lower > upper) return QCPRange();
  foundRange = true;
  return QCPRange(lower, upper);
}

QCPRange TPathLine::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                  const QCPRange& inKeyRange) const {
  const bool restrictKeys = inKeyRange != QCPRange();
  if (!restrictKeys && inSignDomain == QCP::sdBoth) {
    foundRange = lowest_ <= highest_;
    return foundRange ? QCPRange(lowest_, highest_) : QCPRange();
  }
  const int begin = restrictKeys ? findBegin(inKeyRange.lower, false) : 0;
  const int end = restrictKeys ? findEnd(inKeyRange.upper, false) : count_;
  orvel::TDoubleDynArray scratch;
  const double* points = Read(end, scratch).data();
  bool haveLower = false, haveUpper = false;
  QCPRange range;
  for (int i = begin; i < end; ++i) {
    if (restrictKeys && (i < inKeyRange.lower || i > inKeyRange.upper)) continue;
    const double v = points[i];
    if (std::isnan(v)) continue;
    if (inSignDomain == QCP::sdNegative && !(v < 0)) continue;
    if (inSignDomain == QCP::sdPositive && !(v > 0)) continue;
    if (v < range.lower || !haveLower) {
      range.lower = v;
      haveLower = true;
    }
    if (v > range.upper || !haveUpper) {
      range.upper = v;
      haveUpper = true;
    }
  }
  foundRange = haveLower && haveUpper;
  return range;
}

namespace {

// The points of v[begin .. end) (keys begin .. end - 1) to join on
// `keyAxis`, into `data`.
void ReducedLineData(const double* v, int begin, int end, const QCPAxis* keyAxis,
                     QVector<QCPGraphData>& data) {
  data.clear();
  // Keys and values of the points to join, as QCPGraph::getOptimizedLineData
  // gives them: every point when there are fewer than two per pixel column;
  // otherwise, for each column holding several, its first value (unless the
  // column before was one too), its lowest and highest value, and its last
  // value when the next point lies beyond the next column.
  const int dataCount = end - begin;
  int maxCount = std::numeric_limits<int>::max();
  const double keyPixelSpan =
      std::abs(keyAxis->coordToPixel(begin) - keyAxis->coordToPixel(end - 1));
  if (2 * keyPixelSpan + 2 < static_cast<double>(std::numeric_limits<int>::max()))
    maxCount = static_cast<int>(2 * keyPixelSpan + 2);

  if (dataCount >= maxCount) {
    data.reserve(static_cast<qsizetype>(4 * keyPixelSpan) + 8);
    int it = begin;
    double minValue = v[it];
    double maxValue = v[it];
    int intervalFirst = it;
    const int reversedFactor = keyAxis->pixelOrientation();
    const int reversedRound = reversedFactor == -1 ? 1 : 0;
    double intervalStartKey =
        keyAxis->pixelToCoord(static_cast<int>(keyAxis->coordToPixel(begin) + reversedRound));
    double lastIntervalEndKey = intervalStartKey;
    double keyEpsilon =
        std::abs(intervalStartKey - keyAxis->pixelToCoord(keyAxis->coordToPixel(intervalStartKey) +
                                                          1.0 * reversedFactor));
    const bool keyEpsilonVariable = keyAxis->scaleType() == QCPAxis::stLogarithmic;
    int intervalDataCount = 1;
    ++it;
    while (it != end) {
      // The points of the current pixel column: keys (whole numbers) below
      // its end, a block whose extremes are taken in one sweep.
      const double columnEnd = intervalStartKey + keyEpsilon;
      const double firstBeyond = std::ceil(columnEnd);
      int blockEnd = it;
      if (firstBeyond >= end)
        blockEnd = end;
      else if (firstBeyond > it)
        blockEnd = static_cast<int>(firstBeyond);
      for (int j = it; j < blockEnd; ++j) {
        minValue = v[j] < minValue ? v[j] : minValue;
        maxValue = v[j] > maxValue ? v[j] : maxValue;
      }
      intervalDataCount += blockEnd - it;
      it = blockEnd;
      if (it == end) break;

      // A new pixel column begins at `it`.
      if (intervalDataCount >= 2) {
        if (lastIntervalEndKey < intervalStartKey - keyEpsilon)
          data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.2, v[intervalFirst]));
        data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.25, minValue));
        data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.75, maxValue));
        if (it > intervalStartKey + keyEpsilon * 2)
          data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.8, v[it - 1]));
      } else {
        data.append(QCPGraphData(intervalFirst, v[intervalFirst]));
      }
      lastIntervalEndKey = it - 1;
      minValue = v[it];
      maxValue = v[it];
      intervalFirst = it;
      intervalStartKey =
          keyAxis->pixelToCoord(static_cast<int>(keyAxis->coordToPixel(it) + reversedRound));
      if (keyEpsilonVariable)
        keyEpsilon = std::abs(
            intervalStartKey -
            keyAxis->pixelToCoord(keyAxis->coordToPixel(intervalStartKey) + 1.0 * reversedFactor));
      intervalDataCount = 1;
      ++it;
    }
    if (intervalDataCount >= 2) {
      if (lastIntervalEndKey < intervalStartKey - keyEpsilon)
        data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.2, v[intervalFirst]));
      data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.25, minValue));
      data.append(QCPGraphData(intervalStartKey + keyEpsilon * 0.75, maxValue));
    } else {
      data.append(QCPGraphData(intervalFirst, v[intervalFirst]));
    }
  } else {
    data.reserve(dataCount);
    for (int j = begin; j < end; ++j) data.append(QCPGraphData(j, v[j]));
  }

}

}  // namespace

// The reduced points of every line of a chart whose rows are drawn again
// from a run's streams: worked out for all of them at once, on every core,
// when the first is drawn at a new range or size, and kept until then.
class TDrawnLineCache {
 public:
  explicit TDrawnLineCache(std::shared_ptr<const orvel::TPathRows> rows)
      : rows_(std::move(rows)), data_(rows_->size()) {}

  const QVector<QCPGraphData>& Data(std::size_t row, const QCPAxis* keyAxis, int begin, int end) {
    const TKey key{keyAxis->range().lower,
                   keyAxis->range().upper,
                   keyAxis->axisRect()->left(),
                   keyAxis->axisRect()->width(),
                   keyAxis->scaleType() == QCPAxis::stLogarithmic,
                   keyAxis->rangeReversed(),
                   begin,
                   end};
    if (!key_ || !(*key_ == key)) {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, data_.size(), 1), [&](const auto& range) {
        orvel::TDoubleDynArray scratch;
        for (std::size_t k = range.begin(); k != range.end(); ++k) {
          const double* v = rows_->Points(k, static_cast<std::size_t>(end), scratch).data();
          ReducedLineData(v, begin, end, keyAxis, data_[k]);
        }
      });
      key_ = key;
    }
    return data_[row];
  }

 private:
  struct TKey {
    double Lower, Upper;
    int Left, Width;
    bool Log, Reversed;
    int Begin, End;
    bool operator==(const TKey&) const = default;
  };
  std::shared_ptr<const orvel::TPathRows> rows_;
  std::vector<QVector<QCPGraphData>> data_;
  std::optional<TKey> key_;
};

void TPathLine::GetLines(QVector<QPointF>& lines) const {
  lines.clear();
  QCPAxis* keyAxis = mKeyAxis.data();
  QCPAxis* valueAxis = mValueAxis.data();
  // The visible points and one more on each side.
  const int begin = findBegin(keyAxis->range().lower);
  const int end = findEnd(keyAxis->range().upper);
  if (begin >= end) return;

  // Held, the line reduces its own row; drawn again, it takes its part of
  // the reduction of every such line at once.
  QVector<QCPGraphData> data;
  if (points_ != nullptr) {
    ReducedLineData(points_, begin, end, keyAxis, data);
  } else if (drawn_ != nullptr) {
    data = drawn_->Data(row_, keyAxis, begin, end);
  } else {
    orvel::TDoubleDynArray scratch;
    ReducedLineData(Read(end, scratch).data(), begin, end, keyAxis, data);
  }

  // Key pixels ascending, then to pixel coordinates.
  if (keyAxis->rangeReversed() != (keyAxis->orientation() == Qt::Vertical))
    std::reverse(data.begin(), data.end());
  lines.resize(data.size());
  const bool keyVertical = keyAxis->orientation() == Qt::Vertical;
  for (qsizetype i = 0; i < data.size(); ++i) {
    const double key = keyAxis->coordToPixel(data[i].key);
    const double value = valueAxis->coordToPixel(data[i].value);
    lines[i] = keyVertical ? QPointF(value, key) : QPointF(key, value);
  }
}

void TPathLine::draw(QCPPainter* painter) {
  QCPAxis* keyAxis = mKeyAxis.data();
  if (keyAxis == nullptr || mValueAxis.isNull()) return;
  if (keyAxis->range().size() <= 0 || count_ == 0) return;

  QVector<QPointF> lines;
  GetLines(lines);
  painter->setPen(mPen);
  painter->setBrush(Qt::NoBrush);
  if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
  applyDefaultAntialiasingHint(painter);

  // As QCPAbstractPlottable1D::drawPolyline: on screen a 1-pixel pen is drawn
  // cosmetic (much faster, the same look); fast polylines, when the chart
  // asks for them, are drawn as separate segments; a point that is not a
  // number leaves a gap.
  if (!painter->modes().testFlag(QCPPainter::pmVectorized) &&
      qFuzzyCompare(painter->pen().widthF(), 1.0)) {
    QPen cosmetic = painter->pen();
    cosmetic.setWidth(0);
    painter->setPen(cosmetic);
  }
  const qsizetype size = lines.size();
  auto invalid = [&](qsizetype i) { return std::isnan(lines[i].y()) || std::isnan(lines[i].x()); };
  if (mParentPlot->plottingHints().testFlag(QCP::phFastPolylines) &&
      painter->pen().style() == Qt::SolidLine &&
      !painter->modes().testFlag(QCPPainter::pmVectorized) &&
      !painter->modes().testFlag(QCPPainter::pmNoCaching)) {
    qsizetype i = 0;
    bool lastIsNan = false;
    while (i < size && invalid(i)) ++i;
    ++i;
    for (; i < size; ++i) {
      if (!invalid(i)) {
        if (!lastIsNan)
          painter->drawLine(lines[i - 1], lines[i]);
        else
          lastIsNan = false;
      } else {
        lastIsNan = true;
      }
    }
  } else {
    qsizetype segmentStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
      if (invalid(i) || std::isinf(lines[i].y())) {
        painter->drawPolyline(lines.constData() + segmentStart, static_cast<int>(i - segmentStart));
        segmentStart = i + 1;
      }
    }
    painter->drawPolyline(lines.constData() + segmentStart, static_cast<int>(size - segmentStart));
  }
}

void TPathLine::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  applyDefaultAntialiasingHint(painter);
  painter->setPen(mPen);
  const double y = rect.top() + rect.height() / 2.0;
  painter->drawLine(QLineF(rect.left(), y, rect.right() + 5, y));
}

TShadowedLineSeries::TShadowedLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis) {}

void TShadowedLineSeries::draw(QCPPainter* painter) {
  if (ShadowVisible) {
    const QPen linePen = pen();
    QPen shadowPen = linePen;
    shadowPen.setColor(ShadowColor);
    setPen(shadowPen);
    painter->save();
    painter->translate(ShadowOffsetX, ShadowOffsetY);
    QCPGraph::draw(painter);
    painter->restore();
    setPen(linePen);
  }
  QCPGraph::draw(painter);
}

QColor PackedColor(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {

template <typename Series>
Series* AddTwoPointLine(TChart* chart, const QString& title, double x0, double x1, double y0,
                        double y1, std::uint32_t color, int penWidth, bool showInLegend) {
  auto* series = new Series(chart->xAxis, chart->yAxis);
  series->setName(title);
  series->setPen(QPen(PackedColor(color), penWidth));
  if (showInLegend) series->addToLegend();
  // Two points; a line whose ends share an x keeps both in this order.
  series->data()->set({QCPGraphData(x0, y0), QCPGraphData(x1, y1)}, x0 <= x1);
  return series;
}

void SetPenWidth(QCPAbstractPlottable* series, int width) {
  QPen pen = series->pen();
  pen.setWidth(width);
  series->setPen(pen);
}

}  // namespace

QCPGraph* AddInitialBalanceLine(TChart* chart, const QString& title, double x0, double x1, double y,
                                std::uint32_t color, int penWidth, bool showInLegend) {
  return AddTwoPointLine<QCPGraph>(chart, title, x0, x1, y, y, color, penWidth, showInLegend);
}

TShadowedLineSeries* AddMeanLine(TChart* chart, const QString& title, double x0, double x1,
                                 double y0, double y1, std::uint32_t color, int penWidth,
                                 bool showInLegend) {
  return AddTwoPointLine<TShadowedLineSeries>(chart, title, x0, x1, y0, y1, color, penWidth,
                                              showInLegend);
}

bool BuildPathChartOn(TChart* chart, std::shared_ptr<const orvel::TPathRows> subset,
                      int simPathCount, double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng) {
  if (subset == nullptr || subset->empty()) return false;
  const auto pointCount = static_cast<int>(subset->PointCount());
  const double lastX = pointCount - 1;

  chart->ClearSeries();
  QCPGraph* initialBalanceLine = AddInitialBalanceLine(chart, QString(), 0, lastX, initialBalance,
                                                       192 + 256 * 192 + 65536 * 192, 2, false);
  TShadowedLineSeries* meanLine =
      AddMeanLine(chart, QString(), 0, lastX, initialBalance, meanEndBalance, 255 << 16, 2, false);

  int penWidth = 0;  // "leave the default" for a text that is neither choice
  if (options.LineWidthText == QLatin1String("Thin"))
    penWidth = 1;
  else if (options.LineWidthText == QLatin1String("Thick"))
    penWidth = 2;

  // Lines drawn again from the run's streams are drawn together.
  const auto drawn =
      subset->Held ? nullptr : std::make_shared<TDrawnLineCache>(subset);
  orvel::TColorArray colors;
  colors.reserve(subset->size());
  TPathLine* line = nullptr;
  for (std::size_t row = 0; row < subset->size(); ++row) {
    // Drawn from the shared rows, each pixel column reduced to what it can
    // show; no point is copied.
    line = new TPathLine(chart->xAxis, chart->yAxis, subset, row);
    if (drawn) line->ShareDrawnLines(drawn);
    const std::uint32_t color = orvel::NextPathColor(rng, colors);
    colors.push_back(color);
    QPen pen(PackedColor(color), 1);
    if (penWidth > 0) pen.setWidth(penWidth);
    line->setPen(pen);
  }

  // The last line is the original series.
  if (options.HighlightOriginal) {
    chart->SetSeriesZ(line, 1000);
    line->setPen(QPen(Qt::black, 3));
  } else {
    SetPenWidth(line, options.LineWidthIndex == 0 ? 1 : 2);
  }

  chart->SetSeriesZ(initialBalanceLine, 0);
  initialBalanceLine->setVisible(options.ShowInitialBalanceLine);

  chart->SetSeriesZ(meanLine, 10000);
  QPen dashed = meanLine->pen();
  dashed.setStyle(Qt::DashLine);
  meanLine->setPen(dashed);
  meanLine->ShadowVisible = true;
  meanLine->ShadowOffsetX = 1;
  meanLine->ShadowOffsetY = 1;
  meanLine->setVisible(options.ShowMeanLine);

  chart->SetTitleText(QString::asprintf("MonteCarlo Simulation [%d Entry] [Displayed line %d/%d]",
                                        pointCount, static_cast<int>(subset->size()),
                                        simPathCount));

  // The horizontal range follows the points, 0 .. P - 1.
  chart->xAxis->rescale();
  FitTopMargin(chart, 5);
  FitBottomMargin(chart, 5);
  return true;
}

bool BuildPathChartOn(TChart* chart, std::shared_ptr<const orvel::TDouble2DArray> subset,
                      int simPathCount, double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng) {
  if (subset->empty()) return false;
  return BuildPathChartOn(
      chart, std::make_shared<const orvel::TPathRows>(orvel::HeldRows(std::move(subset))),
      simPathCount, initialBalance, meanEndBalance, options, rng);
}

bool BuildPathChartOn(TChart* chart, const orvel::TDouble2DArray& subset, int simPathCount,
                      double initialBalance, double meanEndBalance,
                      const TPathChartOptions& options, orvel::TRandom& rng) {
  if (subset.empty()) return false;
  return BuildPathChartOn(chart, std::make_shared<const orvel::TDouble2DArray>(subset),
                          simPathCount, initialBalance, meanEndBalance, options, rng);
}
