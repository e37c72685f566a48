#pragma once
// Helpers of the report tests: reading the snapshot back as a picture, and
// finding where the watermark's ink went.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <string>

namespace report_test {

// The picture a Base64 PNG text holds; a null image when it holds none.
inline QImage DecodePng(const QByteArray& base64) {
  const QByteArray png = QByteArray::fromBase64(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!png.startsWith("\x89PNG\r\n\x1a\n")) return {};
  return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// The Base64 text inside the report's image data URI.
inline QByteArray ImageDataOf(const std::string& document) {
  const std::string start = "src=\"data:image/png;base64,";
  const std::size_t from = document.find(start);
  if (from == std::string::npos) return {};
  const std::size_t begin = from + start.size();
  const std::size_t end = document.find("\"/>", begin);
  if (end == std::string::npos) return {};
  return QByteArray::fromStdString(document.substr(begin, end - begin));
}

// Where two pictures of the same size differ: the bounding box of the
// changed pixels, how many changed, and the darkest changed pixel.
struct TInk {
  QRect Box;
  int Changed = 0;
  int Darkest = 255;
};

inline TInk InkBetween(const QImage& before, const QImage& after) {
  TInk ink;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QRgb a = after.pixel(x, y);
      if (a == before.pixel(x, y)) continue;
      ++ink.Changed;
      ink.Box = ink.Box.united(QRect(x, y, 1, 1));
      ink.Darkest = std::min(ink.Darkest, qGray(a));
    }
  }
  return ink;
}

}  // namespace report_test
