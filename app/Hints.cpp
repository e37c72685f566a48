#include "app/Hints.h"

#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

QString HintAsStatusText(const QString& hint) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines;
  for (const QString& line : hint.split(lineBreak)) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  return lines.join(QLatin1Char(' '));
}

QString HintAsToolTip(const QString& hint) {
  QString text = hint;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

void SetHint(QWidget* control, const QString& hint, bool showToolTip) {
  control->setProperty("hint", hint);
  control->setStatusTip(HintAsStatusText(hint));
  if (showToolTip) control->setToolTip(HintAsToolTip(hint));
}

QString HintOf(const QWidget* control) { return control->property("hint").toString(); }
