#pragma once
// The one way the main window asks questions, chooses files, shows messages
// and hands documents to the desktop. The Qt implementation uses modal
// boxes and dialogs; tests plug in a scripted one that answers and records.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;
class QUrl;

class TPrompts {
 public:
  virtual ~TPrompts() = default;

  // A warning box with OK and Cancel; true when OK was pressed.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // An open-file dialog starting in `folder` (empty: the dialog's own
  // choice); the chosen full path, or empty when cancelled.
  virtual QString OpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& folder) = 0;
  // A save-file dialog starting in `folder` (empty: the dialog's own choice)
  // and proposing `fileName`; it asks before replacing an existing file and
  // adds `defaultSuffix` when the user typed none (for a filter of one
  // pattern "*.ext", the suffix of the filter chosen). The chosen full path,
  // or empty when cancelled.
  virtual QString SaveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& defaultSuffix, const QString& fileName,
                           const QString& folder) = 0;
  // A plain message box with an OK button.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // Opens a web address or a document with the desktop's default application.
  // Whether that succeeds is not reported.
  virtual void OpenUrl(const QUrl& url) = 0;
  // Runs a dialog of the program's own modally; true when it was accepted.
  virtual bool ShowModal(QDialog& dialog) = 0;
  // A choice of one of `items` (the first proposed), under `label`; the
  // index chosen, or -1 when cancelled.
  virtual int ChooseItem(QWidget* parent, const QString& title, const QString& label,
                         const QStringList& items) = 0;
};

// Modal Qt boxes and dialogs, and QDesktopServices.
class TQtPrompts final : public TPrompts {
 public:
  bool Confirm(QWidget* parent, const QString& text) override;
  QString OpenFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& folder) override;
  QString SaveFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& defaultSuffix, const QString& fileName,
                   const QString& folder) override;
  void Message(QWidget* parent, const QString& text) override;
  void OpenUrl(const QUrl& url) override;
  bool ShowModal(QDialog& dialog) override;
  int ChooseItem(QWidget* parent, const QString& title, const QString& label,
                 const QStringList& items) override;
};
