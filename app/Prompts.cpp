#include "app/Prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

#include "app/AppName.h"

namespace {

// The program's texts break lines with CR LF; a Qt label wants LF alone.
QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// "PDF Document (*.pdf)" gives "pdf"; a filter of other or many patterns
// gives nothing.
QString SuffixOfFilter(const QString& filter) {
  static const QRegularExpression onePattern(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
  const QRegularExpressionMatch match = onePattern.match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

bool TQtPrompts::Confirm(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), DisplayText(text),
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok;
}

QString TQtPrompts::OpenFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& folder) {
  return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString TQtPrompts::SaveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& defaultSuffix, const QString& fileName,
                             const QString& folder) {
  QFileDialog dialog(parent, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  // A name typed without a suffix takes that of the kind of file chosen, so
  // "PDF" saves a PDF; a filter of many patterns keeps the default suffix.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, defaultSuffix](const QString& chosenFilter) {
                     const QString suffix = SuffixOfFilter(chosenFilter);
                     dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
                   });
  dialog.selectFile(fileName);
  // Replacing an existing file is confirmed by the dialog (its default).
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

void TQtPrompts::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, AppName, DisplayText(text), QMessageBox::Ok, parent);
  // Messages quote file names, column names and lines of files: shown as
  // they are, never taken for markup (a heading, an image, a link).
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TQtPrompts::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

bool TQtPrompts::ShowModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

int TQtPrompts::ChooseItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  // The label quotes a file name and the items come from the file: they
  // show as their characters, never as markup.
  for (QLabel* shown : dialog.findChildren<QLabel*>()) shown->setTextFormat(Qt::PlainText);
  if (dialog.exec() != QDialog::Accepted) return -1;
  return static_cast<int>(items.indexOf(dialog.textValue()));
}
