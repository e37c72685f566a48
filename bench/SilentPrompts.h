#pragma once
// A prompts seam for benchmarks that set their runs up directly: it asks
// nothing and shows nothing.

#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/Prompts.h"

class TSilentPrompts final : public TPrompts {
 public:
  bool Confirm(QWidget*, const QString&) override { return true; }
  QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&,
                   const QString&) override {
    return {};
  }
  void Message(QWidget*, const QString&) override {}
  void OpenUrl(const QUrl&) override {}
  bool ShowModal(QDialog&) override { return false; }
  int ChooseItem(QWidget*, const QString&, const QString&, const QStringList&) override {
    return -1;
  }
};
