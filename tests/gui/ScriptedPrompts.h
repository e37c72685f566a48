#pragma once
// A prompts seam for GUI tests: it answers every question and file dialog
// from a script and records what was asked and shown, in order. A question
// the script has no answer for fails the test (and is answered with "no" or
// "cancel"), so a test states exactly which dialogs it expects.

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

#include "app/Prompts.h"

namespace gui_test {

class TScriptedPrompts final : public TPrompts {
 public:
  struct TOpenRequest {
    QString Title;
    QString Filter;
    QString Folder;
  };
  struct TSaveRequest {
    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString FileName;
    QString Folder;
  };

  // Answers, used from the front. An empty path answers a file dialog with
  // Cancel.
  std::deque<bool> ConfirmAnswers;
  std::deque<QString> OpenAnswers;
  std::deque<QString> SaveAnswers;
  // Each plays the user on one dialog of the program's own (filling its
  // fields, pressing its buttons) and the dialog's result is the answer.
  std::deque<std::function<void(QDialog&)>> DialogScripts;
  // The index each choice of items answers with; -1 cancels.
  std::deque<int> ChoiceAnswers;

  // What was asked and shown.
  std::vector<QString> Confirms;
  std::vector<TOpenRequest> OpenRequests;
  std::vector<TSaveRequest> SaveRequests;
  std::vector<QString> Messages;
  std::vector<QUrl> OpenedUrls;
  std::vector<QString> Dialogs;  // window titles
  struct TChoiceRequest {
    QString Title;
    QString Label;
    QStringList Items;
  };
  std::vector<TChoiceRequest> ChoiceRequests;

  bool Confirm(QWidget*, const QString& text) override {
    Confirms.push_back(text);
    if (ConfirmAnswers.empty()) {
      ADD_FAILURE() << "unexpected confirmation: " << text.toStdString();
      return false;
    }
    const bool answer = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return answer;
  }

  QString OpenFile(QWidget*, const QString& title, const QString& filter,
                   const QString& folder) override {
    OpenRequests.push_back({title, filter, folder});
    return Next(OpenAnswers, "open", title);
  }

  QString SaveFile(QWidget*, const QString& title, const QString& filter,
                   const QString& defaultSuffix, const QString& fileName,
                   const QString& folder) override {
    SaveRequests.push_back({title, filter, defaultSuffix, fileName, folder});
    return Next(SaveAnswers, "save", title);
  }

  void Message(QWidget*, const QString& text) override { Messages.push_back(text); }
  void OpenUrl(const QUrl& url) override { OpenedUrls.push_back(url); }

  bool ShowModal(QDialog& dialog) override {
    Dialogs.push_back(dialog.windowTitle());
    if (DialogScripts.empty()) {
      ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
      return false;
    }
    const std::function<void(QDialog&)> script = DialogScripts.front();
    DialogScripts.pop_front();
    script(dialog);
    return dialog.result() == QDialog::Accepted;
  }

  int ChooseItem(QWidget*, const QString& title, const QString& label,
                 const QStringList& items) override {
    ChoiceRequests.push_back({title, label, items});
    if (ChoiceAnswers.empty()) {
      ADD_FAILURE() << "unexpected choice: " << title.toStdString();
      return -1;
    }
    const int answer = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return answer;
  }

 private:
  static QString Next(std::deque<QString>& answers, const char* kind, const QString& title) {
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected " << kind << " dialog: " << title.toStdString();
      return {};
    }
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace gui_test
