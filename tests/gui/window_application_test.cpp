// The application's one error handler: whatever escapes an event handler is
// shown in words a user understands, and the event loop goes on.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "window_support.h"

namespace {

// Throws from its event handler.
class TThrowingObject final : public QObject {
 public:
  // Must be set before a user event arrives: calling an empty std::function throws
  // std::bad_function_call, which would be reported in place of the intended error.
  std::function<void()> Throw;
  int Delivered = 0;

 protected:
  bool event(QEvent* e) override {
    // Other event types go to QObject as usual, so only the event a test sends can throw.
    if (e->type() != QEvent::User) return QObject::event(e);
    // Counted before the throw, so a delivery that fails is counted too.
    ++Delivered;
    Throw();
    return true;
  }
};

TEST(ErrorHandler, ShowsWhatAnEventHandlerThrowsAndCarriesOn) {
  struct TCase {
    const char* Name;
    std::function<void()> Throw;
    QString Message;
  };
  const TCase cases[] = {
      {"file error", [] { throw std::runtime_error("Cannot open \"/tmp/x.csv\": Is a directory"); },
       QStringLiteral("Cannot open \"/tmp/x.csv\": Is a directory")},
      {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("Out of memory.")},
      {"not an exception class", [] { throw 42; }, QStringLiteral("An unexpected error occurred.")},
  };
  for (const TCase& c : cases) {
    // A new recorder for each case, so a count of one means one message for this very error.
    TErrorRecorder errors;
    TThrowingObject target;
    target.Throw = c.Throw;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);  // through TApplication::notify
    ASSERT_EQ(errors.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(errors.Shown[0], c.Message) << c.Name;
  }
}

TEST(ErrorHandler, TheEventLoopGoesOnAfterAnError) {
  TErrorRecorder errors;
  TThrowingObject target;
  target.Throw = [] { throw std::runtime_error("first"); };
  // The queue takes ownership of a posted event and deletes it, so it must come from new.
  // sendEvent() in the test above delivers at once and can use an event on the stack.
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  bool later = false;
  QTimer::singleShot(0, [&] { later = true; });
  QCoreApplication::processEvents();
  // A second turn of the loop, because the timer need not fire in the same turn that delivers the
  // posted event.
  QCoreApplication::processEvents();
  EXPECT_EQ(target.Delivered, 1);
  EXPECT_TRUE(later) << "events after the failing one are still delivered";
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0], QStringLiteral("first"));
}

TEST(ErrorHandler, GuardShowsTheErrorInsteadOfPassingItOn) {
  TErrorRecorder errors;
  EXPECT_NO_THROW(TApplication::Guard([] { throw std::bad_alloc(); }));
  ASSERT_EQ(errors.Shown.size(), 1u);
  EXPECT_EQ(errors.Shown[0], QStringLiteral("Out of memory."));
  TApplication::Guard([] {});
  EXPECT_EQ(errors.Shown.size(), 1u) << "a handler that succeeds shows nothing";
}

}  // namespace
