#pragma once
// Control hints. A hint is one text, its lines broken by CR LF; the status
// bar shows it on one line while the mouse is over the control, and controls
// with tool tips on show it whole in a tool tip. The exact text stays in the
// control's "hint" property.

#include <QString>

class QWidget;

// The hint's lines joined by single blanks, empty lines left out.
QString HintAsStatusText(const QString& hint);
// The hint with LF line breaks, as a tool tip shows them.
QString HintAsToolTip(const QString& hint);
// Gives `control` its hint: status tip always, tool tip when `showToolTip`.
void SetHint(QWidget* control, const QString& hint, bool showToolTip);
// The exact hint given by SetHint; empty when none.
QString HintOf(const QWidget* control);
