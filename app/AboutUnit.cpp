#include "app/AboutUnit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>
#include <algorithm>

#include "app/DesignScale.h"
#include "app/Publisher.h"

TAboutForm* AboutForm = nullptr;

namespace {

// Design sizes, in pixels at 120 pixels per inch.
constexpr int kClientWidth = 546;
constexpr int kClientHeight = 491;

const QColor kNoticeHover(0, 0, 128);  // navy: the notice reads as a link
const QColor kNoticeNormal(0, 0, 0);

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

TAboutForm::TAboutForm(QWidget* mainWindow, TUrlOpener openUrl)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      openUrl_(std::move(openUrl)) {
  if (!openUrl_) openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  scale_ = DesignScale(this);

  setWindowTitle(QStringLiteral("About"));
  setModal(false);
  // Closing hides the window; the program ends with the main window alone.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight));
  const QString gotoHint = QStringLiteral("Goto ") + Publisher::SiteName;

  Panel1 = new QWidget(this);
  Panel1->setGeometry(Scaled(32), Scaled(16), Scaled(480), Scaled(344));

  Image1 = new QLabel(Panel1);
  Image1->setGeometry(0, 0, Panel1->width(), Panel1->height());
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(gotoHint);
  // The logo is scaled once to fit the panel, proportions kept, smoothed;
  // drawn at the screen's device pixel ratio so it stays sharp.
  const qreal ratio = devicePixelRatioF();
  QPixmap logo = QPixmap::fromImage(Publisher::Logo().scaled(
      Image1->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo.setDevicePixelRatio(ratio);
  Image1->setPixmap(logo);
  Image1->installEventFilter(this);

  AppLabel = new QLabel(this);
  AppLabel->setTextFormat(Qt::PlainText);
  AppLabel->setAlignment(Qt::AlignCenter);
  QFont bold = AppLabel->font();
  bold.setBold(true);
  bold.setPixelSize(Scaled(25));
  AppLabel->setFont(bold);
  PlaceAppLabel();

  Label2 = new QLabel(Publisher::Notice, this);
  Label2->setTextFormat(Qt::PlainText);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label2->setCursor(Qt::PointingHandCursor);
  Label2->setToolTip(gotoHint);
  SetTextColour(Label2, kNoticeNormal);
  // The design box is 450 × 60; the three lines get the height they need on
  // this screen's fonts, still centred under AppLabel.
  const int noticeWidth = std::min(width(), std::max(Scaled(450), Label2->sizeHint().width()));
  const int noticeHeight = std::max(Scaled(60), Label2->sizeHint().height());
  Label2->setGeometry((width() - noticeWidth) / 2, Scaled(408), noticeWidth, noticeHeight);
  Label2->installEventFilter(this);
}

TAboutForm::~TAboutForm() {
  if (AboutForm == this) AboutForm = nullptr;
}

int TAboutForm::Scaled(int designPixels) const { return qRound(designPixels * scale_); }

void TAboutForm::ShowWithAppNameAndVersion(const QString& name, const QString& version) {
  AppLabel->setText(QStringLiteral("%1 V %2").arg(name, version));
  PlaceAppLabel();
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  CentreOnMainWindow();
  show();
  // The frame around a window is known once it has been shown; centring
  // again puts the frame, not just the client area, in the middle.
  CentreOnMainWindow();
}

// The design box of the name is 378 wide; a longer name widens it, and the
// label stays centred in the window.
void TAboutForm::PlaceAppLabel() {
  const int labelWidth = std::min(width(), std::max(Scaled(378), AppLabel->sizeHint().width()));
  const int labelHeight = std::max(Scaled(35), AppLabel->sizeHint().height());
  AppLabel->setGeometry((width() - labelWidth) / 2, Scaled(360), labelWidth, labelHeight);
}

void TAboutForm::CentreOnMainWindow() {
  const QWidget* mainWindow = parentWidget();
  if (!mainWindow || !mainWindow->isVisible()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(mainWindow->frameGeometry().center());
  move(frame.topLeft());
}

void TAboutForm::Image1Click() { openUrl_(QUrl(Publisher::WebAddress)); }

void TAboutForm::Label2Click() { openUrl_(QUrl(Publisher::WebAddress)); }

void TAboutForm::Label2MouseEnter() { SetTextColour(Label2, kNoticeHover); }

void TAboutForm::Label2MouseLeave() { SetTextColour(Label2, kNoticeNormal); }

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Image1 && watched != Label2) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      // A click is a left press released over the control.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto* control = static_cast<QWidget*>(watched);
      if (mouse->button() == Qt::LeftButton &&
          control->rect().contains(mouse->position().toPoint())) {
        if (watched == Image1)
          Image1Click();
        else
          Label2Click();
      }
      break;
    }
    case QEvent::Enter:
      if (watched == Label2) Label2MouseEnter();
      break;
    case QEvent::Leave:
      if (watched == Label2) Label2MouseLeave();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}
