#pragma once
// A titled group of radio buttons, one item a line, with one current item.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

class TRadioGroup final : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  // The checked item, -1 when none.
  int ItemIndex() const;
  // Checks item `index`; emits Click only when the item changes.
  void SetItemIndex(int index);
  int Count() const;

 signals:
  // The current item has changed, by the user or by SetItemIndex.
  void Click();

 private:
  QButtonGroup* buttons_;
};
