#pragma once
// The about window: the publisher's logo, the program's name with its
// version and the publisher notice. One instance lives from start to end;
// closing it only hides it.

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QUrl;

class TAboutForm final : public QDialog {
  Q_OBJECT
 public:
  // Hands the publisher web address to the desktop; tests record it instead.
  using TUrlOpener = std::function<void(const QUrl&)>;

  // `mainWindow` is the window the about window is centred on and stays in
  // front of (its parent, so it goes with it); may be null. The default
  // opener is the desktop's default browser.
  explicit TAboutForm(QWidget* mainWindow = nullptr, TUrlOpener openUrl = {});
  ~TAboutForm() override;

  // Puts "name V version" on AppLabel and shows the window without
  // modality; a window already shown is brought to the front instead.
  void ShowWithAppNameAndVersion(const QString& name, const QString& version);

  void Image1Click();
  void Label2Click();
  void Label2MouseEnter();
  void Label2MouseLeave();

  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;  // the logo
  QLabel* AppLabel = nullptr;
  QLabel* Label2 = nullptr;  // the publisher notice

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Scaled(int designPixels) const;
  void PlaceAppLabel();
  void CentreOnMainWindow();

  TUrlOpener openUrl_;
  double scale_ = 1.0;
};

// The single about window, created at start after the debug console.
extern TAboutForm* AboutForm;
