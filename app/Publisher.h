#pragma once
// The publisher settings, kept in one place: the site name shown in the
// watermark and the about window, the web address opened from the Help menu
// and the about window, the logo, and the notice under the program name.

#include <QString>

namespace Publisher {

inline const QString SiteName = QStringLiteral("orvel-sim.example");
inline const QString WebAddress = QStringLiteral("https://orvel-sim.example/");
// A Qt resource path of the about window's logo, a square picture.
inline const QString LogoResource = QStringLiteral(":/orvel/logo.png");
// Three centred lines under the program name.
inline const QString Notice = QStringLiteral(
    "Orvel Simulation Tools\nFree Monte Carlo stress tests for trading strategies\n"
    "Visit orvel-sim.example for updates");

}  // namespace Publisher
