#include "platform/SystemRegional.h"

#include <QLocale>

orvel::TRegionalSettings SystemRegionalSettings() {
  const QLocale locale = QLocale::system();
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}
