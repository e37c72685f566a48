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

#if defined(__unix__) || defined(__APPLE__)
#define ORVEL_HAVE_FILE_SIZE_LIMIT 1
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#endif

namespace report_test {

#ifdef ORVEL_HAVE_FILE_SIZE_LIMIT
// Runs `body` while files may grow to at most `bytes`, as on a full disk:
// a write past that fails (instead of the signal that would end the program).
template <typename Body>
void WithFileSizeLimit(rlim_t bytes, Body body) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = bytes;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  body();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
}
#endif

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
