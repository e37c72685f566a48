#pragma once
// The prompts seam as the shell's tests need it: messages and opened web
// addresses are recorded; confirmations and file choices come from a script.

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>
#include <deque>
#include <vector>

#include "app/Prompts.h"

class TRecordingPrompts final : public TPrompts {
 public:
  std::deque<QString> OpenAnswers;  // file chosen by each open dialog, in turn

  std::vector<QString> Messages;
  std::vector<QUrl> OpenedUrls;

  bool Confirm(QWidget*, const QString&) override { return true; }
  QString OpenFile(QWidget*, const QString& title, const QString&) override {
    if (OpenAnswers.empty()) {
      ADD_FAILURE() << "unexpected open dialog: " << title.toStdString();
      return {};
    }
    QString answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    return answer;
  }
  QString SaveFile(QWidget*, const QString& title, const QString&, const QString&,
                   const QString&) override {
    ADD_FAILURE() << "unexpected save dialog: " << title.toStdString();
    return {};
  }
  void Message(QWidget*, const QString& text) override { Messages.push_back(text); }
  void OpenUrl(const QUrl& url) override { OpenedUrls.push_back(url); }
};
