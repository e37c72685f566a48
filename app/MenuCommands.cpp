// The Options and Help menus and the three simulation inputs of the
// controller panel.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include "app/AboutUnit.h"
#include "app/Prompts.h"
#include "app/Publisher.h"
#include "app/RadioGroup.h"
#include "app/Unit1.h"

namespace {

const QString kHideController = QStringLiteral("Hide Controller");
const QString kShowController = QStringLiteral("Show Controller");

// The help box, sixteen lines joined by CR LF, with no line end after the last.
const QStringList kHowToUse = {
    QStringLiteral("How to Use:"),
    QString(),
    QStringLiteral("1. Click the Upload button and select your file."),
    QStringLiteral("   Supported formats:"),
    QStringLiteral("   - CSV with one column containing pure profit/loss data."),
    QStringLiteral("   - HTM from MT4 summary data (Tester or History tab)."),
    QStringLiteral("     The system will extract the profit/loss sequence automatically."),
    QString(),
    QStringLiteral("2. After upload, a Monte Carlo Simulation will be generated"),
    QStringLiteral("   and displayed in a chart and summary table."),
    QStringLiteral("   You can adjust options to customize the results."),
    QString(),
    QStringLiteral("3. Re-generate anytime with the Start button."),
    QString(),
    QStringLiteral("4. Export the Monte Carlo chart and summary data"),
    QStringLiteral("   as an HTML file."),
};

}  // namespace

// Hide/Show Controller: the item's own caption says which way it goes. The
// panel comes back at the height it was given when the window was made on
// this screen, so the controls fit again whatever the screen's resolution.
void TForm1::MenuItem7Click() {
  if (MenuItem7->text() == kHideController) {
    MenuItem7->setText(kShowController);
    Panel1->setFixedHeight(0);
  } else {
    MenuItem7->setText(kHideController);
    Panel1->setFixedHeight(ControllerHeight());
  }
}

// Reset to default. The combo boxes take their start items silently (their
// handlers run on a user's choice only), so the path chart keeps its lines
// until it is next built; a check box that changes runs its handler as on a
// click. "Hilight Original", the controller panel and the data stay as they are.
// The simulation settings then go back to their defaults too.
void TForm1::MenuItem3Click() {
  ComboBox1->setCurrentIndex(2);  // 500 rounds
  ComboBox2->setCurrentIndex(3);  // balance 10000
  ComboBox3->setCurrentIndex(4);  // 100 displayed lines
  ComboBox4->setCurrentIndex(0);  // thin lines
  RadioGroup1->SetItemIndex(1);   // without replacement
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  CheckBox3->setChecked(true);
  if (Button2->isEnabled()) Button2->setFocus();
  ResetRiskSettings();
}

void TForm1::MenuItem4Click() { Prompts().Message(this, kHowToUse.join(QStringLiteral("\r\n"))); }

void TForm1::MenuItem5Click() {
  // The about window is made at start; a window built without it (as some
  // tests do) gets it on first use instead of failing.
  if (!AboutForm)
    AboutForm = new TAboutForm(this, [this](const QUrl& url) { Prompts().OpenUrl(url); });
  AboutForm->ShowWithAppNameAndVersion(AppName, AppVersion);
}

void TForm1::MenuItem6Click() { Prompts().OpenUrl(QUrl(Publisher::WebAddress)); }

// A new input value takes effect at the next START; until then the only
// sign of the choice is the focus on START, ready to run.
void TForm1::ComboBox1Change() {
  if (Button2->isEnabled()) Button2->setFocus();
}

void TForm1::ComboBox2Change() {
  if (Button2->isEnabled()) Button2->setFocus();
}

void TForm1::RadioGroup1Click() {
  if (Button2->isEnabled()) Button2->setFocus();
}
