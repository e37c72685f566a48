#include "app/Application.h"

#include <QMessageBox>
#include <new>
#include <stdexcept>

#include "app/AppName.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowError(std::current_exception());
    return true;
  }
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

QString TApplication::ErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory.");
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    return text.isEmpty() ? QStringLiteral("An unexpected error occurred.") : text;
  } catch (...) {
    return QStringLiteral("An unexpected error occurred.");
  }
}

void TApplication::ShowError(const std::exception_ptr& error) {
  const QString message = ErrorMessage(error);
  if (ErrorSink) {
    ErrorSink(message);
    return;
  }
  // The message names the file and the system's reason: plain text.
  QMessageBox box(QMessageBox::Critical, AppName, message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
