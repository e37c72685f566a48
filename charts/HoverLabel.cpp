#include "charts/HoverLabel.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "charts/Chart.h"

namespace {

// Fixed notation with `decimals` places, the same digits as "%.*f" in the C
// locale whatever the process locale, then the user's separator.
QString FormatFixed(double value, int decimals, const QString& decimalSeparator) {
  char digits[400];  // the largest double has 309 integer digits
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return QString::number(value, 'f', decimals);
  QString text = QString::fromLatin1(digits, end - digits);
  text.replace(QLatin1Char('.'), decimalSeparator);
  return text;
}

const char* const kReadoutProperty = "orvelHoverLabel";

}  // namespace

QString HoverText(THoverChartKind kind, double x, double y, const QString& decimalSeparator) {
  return QStringLiteral("X=") + FormatFixed(x, kind == hkPath ? 0 : 2, decimalSeparator) +
         QStringLiteral("  Y=") + FormatFixed(y, 2, decimalSeparator);
}

QString FanHoverText(double x, double y, const orvel::TBalanceBands* bands,
                     const QString& decimalSeparator, std::optional<double> tradesPerYear) {
  const double trade = std::nearbyint(x);
  if (bands == nullptr || !(trade >= 0) || !(trade < static_cast<double>(bands->P50.size())))
    return HoverText(hkPath, x, y, decimalSeparator);
  const auto j = static_cast<std::size_t>(trade);
  QString text = QStringLiteral("X=") + FormatFixed(trade, 0, decimalSeparator);
  if (tradesPerYear && *tradesPerYear > 0)
    text +=
        QStringLiteral("  Months=") + FormatFixed(trade * 12 / *tradesPerYear, 1, decimalSeparator);
  const std::pair<const char*, const std::vector<double>*> parts[] = {{"P5", &bands->P5},
                                                                      {"P25", &bands->P25},
                                                                      {"P50", &bands->P50},
                                                                      {"P75", &bands->P75},
                                                                      {"P95", &bands->P95}};
  for (const auto& [name, band] : parts)
    text += QStringLiteral("  ") + QLatin1String(name) + QLatin1Char('=') +
            FormatFixed((*band)[j], 2, decimalSeparator);
  return text;
}

QString CurveHoverText(double x, double y, const orvel::TFractionCurve* curve,
                       const QString& decimalSeparator) {
  if (curve == nullptr || curve->Points.empty() || !(x > 0))
    return HoverText(hkDistribution, x, y, decimalSeparator);
  const auto distance = [x](const orvel::TFractionPoint& p) {
    return std::abs(std::log(p.Percent / x));
  };
  const orvel::TFractionPoint& p =
      *std::min_element(curve->Points.begin(), curve->Points.end(),
                        [&](const orvel::TFractionPoint& a, const orvel::TFractionPoint& b) {
                          return distance(a) < distance(b);
                        });
  const auto number = [&](double v) { return FormatFixed(v, 2, decimalSeparator); };
  QString text = QStringLiteral("Risk=") + number(p.Percent) + QStringLiteral(" %  Median=") +
                 number(p.MedianEndBalance) + QStringLiteral("  P5=") + number(p.EndBalance5) +
                 QStringLiteral("  P95=") + number(p.EndBalance95) + QStringLiteral("  Fall=") +
                 number(p.MaxDDPercentAtConfidence) + QStringLiteral(" %  Ruin=") +
                 number(p.ProbRuin) + QStringLiteral(" %");
  if (p.ProbGoal) text += QStringLiteral("  Goal=") + number(*p.ProbGoal) + QStringLiteral(" %");
  return text;
}

THoverLabel::THoverLabel(QObject* parent) : QObject(parent), metrics_(QFont()) {}

void THoverLabel::SetView(const THoverChartView& view, const QFontMetrics& metrics) {
  view_ = view;
  metrics_ = metrics;
}

void THoverLabel::setPosition(QPoint pixel, QPointF value) {
  position_ = pixel;
  value_ = value;
  text_ = view_.Kind == hkFan ? FanHoverText(value.x(), value.y(), view_.Bands,
                                             view_.DecimalSeparator, view_.TradesPerYear)
          : view_.Kind == hkCurve
              ? CurveHoverText(value.x(), value.y(), view_.Curve, view_.DecimalSeparator)
              : HoverText(view_.Kind, value.x(), value.y(), view_.DecimalSeparator);

  const int textWidth = metrics_.horizontalAdvance(text_);
  const int textHeight = metrics_.height();
  const int boxWidth = textWidth + 8;
  const int boxHeight = textHeight + 4;
  int left = pixel.x() + 10;
  int top = pixel.y() + 10;
  // In this order: the right edge wins over the pointer, the top edge over
  // the pointer, the bottom edge over the top edge.
  if (left + boxWidth >= view_.Size.width()) left = view_.Size.width() - boxWidth;
  // A label wider than the chart (the fan chart's, on a small window) keeps
  // its start, where the trade number is, and loses its end.
  left = std::max(left, 0);
  if (top - boxHeight <= 0) top = boxHeight;
  if (top + boxHeight >= view_.Size.height()) top = view_.Size.height() - boxHeight;

  labelRect_ = QRect(left, top, boxWidth, boxHeight);
  textRect_ = QRect(left + 4, top + 2, textWidth, textHeight);
  visible_ = true;
}

void THoverLabel::hide() { visible_ = false; }

QLine THoverLabel::VerticalLine() const {
  return QLine(position_.x(), view_.PlotArea.top(), position_.x(), view_.PlotArea.bottom());
}

QLine THoverLabel::HorizontalLine() const {
  return QLine(view_.PlotArea.left(), position_.y(), view_.PlotArea.right(), position_.y());
}

void THoverLabel::Paint(QPainter& painter) const {
  if (!visible_) return;
  painter.save();

  // One-pixel dots on whole pixels: no smoothing, which would smear them
  // over two pixel rows.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  QPen crosshair = painter.pen();
  crosshair.setStyle(Qt::DotLine);
  crosshair.setColor(QColor(255, 0, 0));
  // A wider pen must not reach past the plot area at the line's ends.
  crosshair.setCapStyle(Qt::FlatCap);
  // The fan chart's read-out is drawn as the path chart's.
  const bool path = view_.Kind != hkDistribution;
  if (path) crosshair.setWidth(1);
  painter.setPen(crosshair);
  painter.drawLine(VerticalLine());
  painter.drawLine(HorizontalLine());

  painter.fillRect(textRect_, path ? QColor(204, 255, 255) : QColor(255, 0, 0));
  painter.setPen(path ? QColor(0, 0, 255) : QColor(255, 255, 255));
  painter.drawText(textRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                   text_);

  painter.restore();
}

THoverLabel* HoverLabelOf(TChart* chart) {
  // A property rather than a search: a path chart has a thousand children.
  auto* label = qobject_cast<THoverLabel*>(chart->property(kReadoutProperty).value<QObject*>());
  if (label == nullptr) {
    label = new THoverLabel(chart);
    chart->setProperty(kReadoutProperty, QVariant::fromValue<QObject*>(label));
  }
  return label;
}
