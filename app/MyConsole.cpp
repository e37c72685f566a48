#include "app/MyConsole.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <iostream>

#include "app/DesignScale.h"

TMyConsoleForm* MyConsoleForm = nullptr;

namespace {

// Design sizes, in pixels at 120 pixels per inch.
constexpr int kClientSide = 300;
constexpr int kMemoMargin = 5;
constexpr int kMemoBottomMargin = 55;
constexpr int kButtonWidth = 55;
constexpr int kButtonHeight = 32;
constexpr int kButtonRightMargin = 5;
constexpr int kButtonBottomMargin = 10;

}  // namespace

// ---- TMemoStream ----

TMemoStream::TMemoStream(QPlainTextEdit* memo) : memo_(memo) {}

std::streamsize TMemoStream::Write(const char* buffer, std::streamsize count) {
  text_.append(buffer, static_cast<std::size_t>(count));
  QWidget* console = memo_->window();
  if (ShowConsoleOnOutput && !console->isVisible()) console->show();
  // A CR LF line end is one line break, as a bare LF is.
  QString shown = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo_->setPlainText(shown);
  return count;
}

TMemoStream::int_type TMemoStream::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  Write(&c, 1);
  return ch;
}

std::streamsize TMemoStream::xsputn(const char* buffer, std::streamsize count) {
  return Write(buffer, count);
}

// ---- TMyConsoleForm ----

TMyConsoleForm::TMyConsoleForm() : QWidget(nullptr, Qt::Window) { FormCreate(); }

TMyConsoleForm::~TMyConsoleForm() {
  FormDestroy();
  if (MyConsoleForm == this) MyConsoleForm = nullptr;
}

int TMyConsoleForm::Scaled(int designPixels) const { return qRound(designPixels * scale_); }

void TMyConsoleForm::FormCreate() {
  scale_ = DesignScale(this);
  setWindowTitle(QStringLiteral("Debugger"));
  // The console never keeps the program running once the main window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  setMinimumSize(Scaled(kClientSide), Scaled(kClientSide));
  resize(Scaled(kClientSide), Scaled(kClientSide));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TMyConsoleForm::Memo1Change);

  Button1 = new QPushButton(QStringLiteral("Clear"), this);
  connect(Button1, &QPushButton::clicked, this, &TMyConsoleForm::Button1Click);
  PlaceControls();

  savedOutput_ = std::cout.rdbuf();
  consoleStream_ = std::make_unique<TMemoStream>(Memo1);
  std::cout.rdbuf(consoleStream_.get());
}

void TMyConsoleForm::FormDestroy() {
  std::cout.rdbuf(savedOutput_);
  consoleStream_.reset();
}

void TMyConsoleForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

// The memo fills the window but for a strip at the bottom that holds Clear
// in its right corner.
void TMyConsoleForm::PlaceControls() {
  const int margin = Scaled(kMemoMargin);
  Memo1->setGeometry(margin, margin, width() - 2 * margin,
                     height() - margin - Scaled(kMemoBottomMargin));
  const int buttonWidth = Scaled(kButtonWidth);
  const int buttonHeight = Scaled(kButtonHeight);
  Button1->setGeometry(width() - Scaled(kButtonRightMargin) - buttonWidth,
                       height() - Scaled(kButtonBottomMargin) - buttonHeight, buttonWidth,
                       buttonHeight);
}

void TMyConsoleForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Changing the window's type re-creates its platform window, which must
  // not happen inside the platform's own state-change notification; the
  // handler runs as soon as that notification is over.
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    QMetaObject::invokeMethod(this, &TMyConsoleForm::FormWindowStateChange, Qt::QueuedConnection);
}

void TMyConsoleForm::FormWindowStateChange() {
  if (!isMinimized()) return;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  // A tool window has no task-bar button (Windows: a tool window; X11: a
  // utility window, transient for the application).
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  hide();
}

void TMyConsoleForm::Memo1Change() { Memo1->moveCursor(QTextCursor::End); }

void TMyConsoleForm::Button1Click() {
  Memo1->clear();
  RecreateConsoleStream();
}

void TMyConsoleForm::RecreateConsoleStream() {
  // Put the old destination back before the stream it points at goes away.
  std::cout.rdbuf(savedOutput_);
  savedOutput_ = std::cout.rdbuf();
  consoleStream_ = std::make_unique<TMemoStream>(Memo1);
  std::cout.rdbuf(consoleStream_.get());
}
