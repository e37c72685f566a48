#pragma once
// The debug console: from its creation at start to its destruction at the
// end, everything written to std::cout is captured and shown in its memo.
// It is hidden until the first output arrives and pops up by itself.

#include <QWidget>
#include <memory>
#include <streambuf>
#include <string>

class QPlainTextEdit;
class QPushButton;

// Output that arrives while the console is hidden shows it.
inline constexpr bool ShowConsoleOnOutput = true;

// Where std::cout writes while the console lives: an in-memory byte string
// that is shown whole in the memo after every write. It keeps no put area,
// so each write (and with it each completed line) reaches the memo at once.
class TMemoStream final : public std::streambuf {
 public:
  // `memo` shows the text; not owned, must outlive the stream.
  explicit TMemoStream(QPlainTextEdit* memo);

  // Appends `count` bytes, shows the console window if it is hidden, and
  // puts the whole text since this stream was made into the memo.
  std::streamsize Write(const char* buffer, std::streamsize count);

  // Everything written to this stream, as bytes.
  const std::string& Text() const { return text_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* buffer, std::streamsize count) override;

 private:
  QPlainTextEdit* memo_;
  std::string text_;
};

class TMyConsoleForm final : public QWidget {
  Q_OBJECT
 public:
  // Builds the window hidden and redirects std::cout into its memo.
  TMyConsoleForm();
  // Puts std::cout back where it wrote before the console was made.
  ~TMyConsoleForm() override;

  // Minimising the console puts it away: back to the normal state, hidden,
  // and off the task bar from then on; the next output shows it again.
  void FormWindowStateChange();
  // Keeps the caret after the last character, so the newest line is in view.
  void Memo1Change();
  // Clear: empties the memo and starts a fresh capture.
  void Button1Click();
  // Replaces the stream that receives std::cout by an empty one; the
  // destination to restore at the end stays the one from before the console.
  void RecreateConsoleStream();

  // The stream that currently receives std::cout.
  const TMemoStream& ConsoleStream() const { return *consoleStream_; }

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Clear"

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void PlaceControls();
  int Scaled(int designPixels) const;

  std::unique_ptr<TMemoStream> consoleStream_;
  std::streambuf* savedOutput_ = nullptr;  // std::cout's buffer before the console
  double scale_ = 1.0;
};

// The single console, created at start after the main window.
extern TMyConsoleForm* MyConsoleForm;
