#pragma once
// The publisher settings, kept in one place: the site name shown in the
// watermark and the about window, the web address opened from the Help menu
// and the about window, the logo, and the notice under the program name.
// They name no real company.

#include <QImage>
#include <QString>

namespace Publisher {

inline const QString SiteName = QStringLiteral("orvel-sim.example");
inline const QString WebAddress = QStringLiteral("https://orvel-sim.example/");
// Three centred lines under the program name.
inline const QString Notice = QStringLiteral(
    "Orvel Simulation Tools\nMonte Carlo stress tests for trading strategies\n"
    "Updates and help at orvel-sim.example");

// Side of the square logo, in pixels of the picture itself.
inline constexpr int LogoSide = 344;

// The about window's logo: a LogoSide × LogoSide picture drawn by code, so
// the repository carries no binary image. Always the same pixels.
QImage Logo();

}  // namespace Publisher
