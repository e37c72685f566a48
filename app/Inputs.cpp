#include "app/Inputs.h"

#include <stdexcept>
#include <string>

#include "text/Numbers.h"

double ReadInitialBalance(const QString& text, const orvel::TRegionalSettings& regional) {
  double value = 0;
  const std::string utf8 = text.toStdString();
  return orvel::TryParseNumber(utf8, regional, value) ? value : 10000.0;
}

std::int32_t ReadRounds(const QString& text) {
  bool ok = false;
  const int rounds = text.toInt(&ok, 10);
  if (!ok)
    throw std::invalid_argument(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
  return rounds;
}
