#pragma once
// The program's name, in every window's title and message box, and its
// version, which the build passes in (1.0.0.1).

#include <QString>

inline const QString AppName = QStringLiteral("Orvel MonteCarlo Simulator");
inline const QString AppVersion = QStringLiteral(ORVEL_VERSION);
