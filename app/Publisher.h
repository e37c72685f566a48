#pragma once
// The publisher settings as the window uses them (their texts are kept with
// the report's, in report/Publisher.h), and the about window's logo.

#include <QImage>
#include <QString>

#include "report/Publisher.h"

namespace Publisher {

inline const QString SiteName = QString::fromUtf8(orvel::PublisherSiteName);
inline const QString WebAddress = QString::fromUtf8(orvel::PublisherWebAddress);
// Three centred lines under the program name.
inline const QString Notice = QString::fromUtf8(orvel::PublisherNotice);

// "Powered by " followed by the site name: the path chart's watermark.
QString WatermarkText();

// Side of the square logo, in pixels of the picture itself.
inline constexpr int LogoSide = 344;

// The about window's logo: a LogoSide × LogoSide picture drawn by code, so
// the repository carries no binary image. Always the same pixels.
QImage Logo();

}  // namespace Publisher
