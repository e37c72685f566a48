#include "app/Publisher.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdint>

namespace Publisher {

QString WatermarkText() { return QString::fromStdString(orvel::WatermarkText()); }

namespace {

// A small fixed generator, so the fan of paths is the same on every start.
class TLogoNoise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) - 0.5;
  }

 private:
  std::uint64_t state_ = 0x0E7E1ULL;
};

// One balance path of the fan: a random walk from the common start. The
// drift is in pixels down per pixel across (rising paths drift upwards, so
// negatively); the drifts used keep every path inside the plot area.
QPolygonF FanPath(TLogoNoise& noise, QRectF plot, double drift) {
  constexpr int kSteps = 48;
  QPolygonF points;
  double y = plot.center().y() + plot.height() * 0.15;
  const double dx = plot.width() / kSteps;
  for (int i = 0; i <= kSteps; ++i) {
    points << QPointF(plot.left() + i * dx, y);
    y += drift * dx + noise.Next() * 7.0;
    y = qBound(plot.top(), y, plot.bottom());
  }
  return points;
}

}  // namespace

QImage Logo() {
  const double side = LogoSide;
  QImage image(LogoSide, LogoSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF tile(6, 6, side - 12, side - 12);
  QLinearGradient background(tile.topLeft(), tile.bottomRight());
  background.setColorAt(0.0, QColor(16, 42, 92));
  background.setColorAt(1.0, QColor(10, 110, 130));
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(tile, 48, 48);

  // The plot area of the little chart, with its two axes.
  const QRectF plot(44, 50, side - 88, side - 150);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());

  // A fan of simulated paths in pale blue, the original series in gold.
  TLogoNoise noise;
  painter.setBrush(Qt::NoBrush);
  const double drifts[] = {-0.42, -0.33, -0.24, -0.15, -0.06, 0.04, 0.14};
  for (double drift : drifts) {
    painter.setPen(QPen(QColor(150, 210, 255, 150), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(FanPath(noise, plot, drift));
  }
  painter.setPen(QPen(QColor(255, 196, 40), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(FanPath(noise, plot, -0.28));

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(64);
  font.setLetterSpacing(QFont::PercentageSpacing, 108);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, side - 104, side, 80), Qt::AlignCenter, QStringLiteral("ORVEL"));
  return image;
}

}  // namespace Publisher
