// The program's message boxes, the real ones: a message quotes file names,
// column names and lines of files, which must show as their characters and
// never as markup (a heading, an image that is loaded, a link that opens a
// browser).

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "app/AboutUnit.h"
#include "app/Application.h"
#include "app/Prompts.h"
#include "app/SettingsDialog.h"

namespace {

const QString kMarkup = QStringLiteral(
    "<h1><font color=red>HACKED</font></h1><img src='x.png'>"
    "<a href='http://evil.example/'>click</a>");

struct TShownBox {
  bool Seen = false;
  Qt::TextFormat Format = Qt::AutoText;
  QString Text;
};

// Runs `show`, which opens a modal box, and notes how the box shows its
// text before pressing its default button.
TShownBox Inspect(const std::function<void()>& show) {
  TShownBox shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown.Seen = true;
    const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    shown.Format = label != nullptr ? label->textFormat() : box->textFormat();
    shown.Text = box->text();
    box->done(QMessageBox::Ok);
  });
  show();
  return shown;
}

TEST(MessageBoxes, ShowOutsideTextAsItsCharacters) {
  TQtPrompts prompts;
  const auto previousSink = TApplication::ErrorSink;
  TApplication::ErrorSink = nullptr;
  const struct {
    const char* Name;
    std::function<void()> Show;
  } boxes[] = {
      {"message", [&] { prompts.Message(nullptr, kMarkup); }},
      {"question", [&] { prompts.Confirm(nullptr, kMarkup); }},
      {"error",
       [&] {
         TApplication::ShowError(
             std::make_exception_ptr(std::runtime_error(kMarkup.toStdString())));
       }},
  };
  for (const auto& box : boxes) {
    const TShownBox shown = Inspect(box.Show);
    ASSERT_TRUE(shown.Seen) << box.Name;
    EXPECT_EQ(shown.Format, Qt::PlainText) << box.Name;
    EXPECT_EQ(shown.Text, kMarkup) << box.Name;
  }
  TApplication::ErrorSink = previousSink;
}

// The choice of a strategy quotes the file's name: its label shows it as
// characters, and the choice made is the item's index.
TEST(MessageBoxes, TheChoiceShowsItsLabelAsCharacters) {
  TQtPrompts prompts;
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    const QLabel* label = dialog->findChild<QLabel*>();
    if (label != nullptr) {
      format = label->textFormat();
      text = label->text();
    }
    dialog->setTextValue(QStringLiteral("<b>second</b>"));
    dialog->accept();
  });
  const int chosen = prompts.ChooseItem(nullptr, QStringLiteral("Choose"), kMarkup,
                                        {QStringLiteral("first"), QStringLiteral("<b>second</b>")});
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, kMarkup);
  EXPECT_EQ(chosen, 1);
}

// The dialogs' labels take their text as characters too: a reason quotes
// what was typed.
TEST(MessageBoxes, EveryLabelOfTheDialogsIsPlainText) {
  TAboutForm about;
  TSettingsForm settings(orvel::TRiskSettings{}, std::nullopt, std::nullopt, 40, {".", ","});
  settings.RuinBalanceEdit->setText(QStringLiteral("<b>ten</b>"));
  EXPECT_FALSE(settings.Check());
  EXPECT_TRUE(settings.RuinBalanceReason->text().contains(QStringLiteral("<b>ten</b>")))
      << settings.RuinBalanceReason->text().toStdString();
  for (const QWidget* dialog : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&settings)}) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) continue;  // the about box's logo
      EXPECT_EQ(label->textFormat(), Qt::PlainText)
          << dialog->windowTitle().toStdString() << ": " << label->text().toStdString();
    }
  }
}

}  // namespace
