#pragma once
// The application object and its one error handler. An exception that
// escapes an event handler (a file that cannot be read, exhausted memory, an
// unreadable number) is shown to the user in a message box, and the event
// loop goes on, as a desktop framework's default handler does.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class TApplication final : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);

  // Delivers the event; whatever the handler throws is shown, not rethrown.
  bool notify(QObject* receiver, QEvent* event) override;

  // Runs one handler and shows whatever it throws. The window's signal
  // connections go through here, so an exception never has to unwind
  // through Qt's own frames before it reaches `notify`.
  static void Guard(const std::function<void()>& handler);

  // The message shown for an error, in words a user understands.
  static QString ErrorMessage(const std::exception_ptr& error);
  // Shows the message of `error` through ErrorSink, or in a modal box.
  static void ShowError(const std::exception_ptr& error);

  // Where error messages go. Empty: a modal critical message box. Tests
  // install a recorder so that no box opens.
  static inline std::function<void(const QString&)> ErrorSink;
};
