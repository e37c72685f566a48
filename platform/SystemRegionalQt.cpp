#include <QLocale>

#include "platform/SystemRegional.h"

// The window's: Qt reads the locale's name from the environment and its
// separators from its own data (CLDR), whether or not the C library has the
// locale.
orvel::TRegionalSettings SystemRegionalSettings() {
  const QLocale locale = QLocale::system();
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}
