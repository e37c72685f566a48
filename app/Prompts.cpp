#include "app/Prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/Unit1.h"

namespace {

// The program's texts break lines with CR LF; a Qt label wants LF alone.
QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

bool TQtPrompts::Confirm(QWidget* parent, const QString& text) {
  return QMessageBox::warning(parent, QStringLiteral("Warning"), DisplayText(text),
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok;
}

QString TQtPrompts::OpenFile(QWidget* parent, const QString& title, const QString& filter) {
  // An empty start folder lets the dialog open where it was last used.
  return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString TQtPrompts::SaveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& defaultSuffix, const QString& fileName) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.selectFile(fileName);
  // Replacing an existing file is confirmed by the dialog (its default).
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

void TQtPrompts::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, AppName, DisplayText(text), QMessageBox::Ok, parent);
  box.exec();
}

void TQtPrompts::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

bool TQtPrompts::ShowModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }
