// Opening a trade file the ways a desktop user expects besides the Upload
// button: dropping it on the window (with Shift: to compare with; with Ctrl:
// to add to the portfolio), naming it on the command line, and the
// keys Ctrl+O (Upload) and F5 (START).

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include "app/Application.h"
#include "app/Unit1.h"

namespace {

// The one local file a drag carries; empty for several files, for anything
// that is not a local file, and for no file at all. Which kinds of file the
// program reads is the upload's to say, with its own message.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

}  // namespace

// While START runs, the list it simulates stays loaded: a drag is refused
// as the Upload button is.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (RunInProgress() || DraggedFile(event->mimeData()).isEmpty()) return;
  event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (RunInProgress() || DraggedFile(event->mimeData()).isEmpty()) return;
  event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (RunInProgress() || path.isEmpty()) return;
  event->acceptProposedAction();
  // With Shift held the file is live trades to compare with, and the loaded
  // list stays; with Ctrl held it is another strategy for the portfolio.
  const bool compare = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool add = !compare && event->modifiers().testFlag(Qt::ControlModifier);
  // The drop is answered first, so the program the file came from is not
  // kept waiting while the confirmation and the messages are up.
  QMetaObject::invokeMethod(
      this,
      [this, path, compare, add] {
        TApplication::Guard([this, path, compare, add] {
          if (compare)
            CompareWithFile(path);
          else if (add)
            AddStrategyFile(path);
          else
            UploadDroppedFile(path);
        });
      },
      Qt::QueuedConnection);
}

void TForm1::OpenAtStart(const QString& path) {
  UploadTradeFile(QFileInfo(path).absoluteFilePath());
}

void TForm1::CreateShortcuts() {
  // Pressing a button from the keyboard runs what a click runs; a disabled
  // START ignores F5 as it ignores a click.
  auto* open = new QShortcut(QKeySequence::Open, this);
  open->setObjectName(QStringLiteral("ShortcutUpload"));
  connect(open, &QShortcut::activated, Button1, &QPushButton::click);
  auto* start = new QShortcut(QKeySequence(Qt::Key_F5), this);
  start->setObjectName(QStringLiteral("ShortcutStart"));
  connect(start, &QShortcut::activated, Button2, &QPushButton::click);
}
