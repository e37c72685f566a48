// The about window: its one instance, its texts, the notice that reads as a
// link, and the publisher address handed to the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <vector>

#include "app/AboutUnit.h"
#include "app/Publisher.h"

namespace {

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mainWindow.setGeometry(100, 80, 900, 700);
    mainWindow.show();
    about = new TAboutForm(&mainWindow, [this](const QUrl& url) { opened.push_back(url); });
    AboutForm = about;
  }

  int AboutWindowsShown() const {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<TAboutForm*>(widget) && widget->isVisible()) ++shown;
    return shown;
  }

  QMainWindow mainWindow;
  QPointer<TAboutForm> about;  // owned by mainWindow
  std::vector<QUrl> opened;
};

TEST_F(AboutWindowTest, ShowsNameAndVersionWithoutBlockingTheMainWindow) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("Orvel MonteCarlo Simulator"),
                                       QStringLiteral("1.0.0.1"));
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->AppLabel->text(), QStringLiteral("Orvel MonteCarlo Simulator V 1.0.0.1"));
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window must take input";
  EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(AboutWindowTest, ShowingTwiceKeepsOneWindowWithTheNewText) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("First"), QStringLiteral("1"));
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("Orvel MonteCarlo Simulator"),
                                       QStringLiteral("1.0.0.1"));
  EXPECT_EQ(AboutWindowsShown(), 1);
  EXPECT_EQ(about->AppLabel->text(), QStringLiteral("Orvel MonteCarlo Simulator V 1.0.0.1"));
}

TEST_F(AboutWindowTest, ClosingOnlyHidesTheSameInstance) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("1"));
  about->close();
  QApplication::processEvents();
  ASSERT_FALSE(about.isNull()) << "closing must not destroy the about window";
  EXPECT_FALSE(about->isVisible());
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("2"));
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->AppLabel->text(), QStringLiteral("A V 2"));
}

TEST_F(AboutWindowTest, IsCentredOnTheMainWindowWhenShown) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("1"));
  const QPoint offset = about->frameGeometry().center() - mainWindow.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2) << "off centre by " << offset.x() << ", " << offset.y();
  // Shown again after the main window has moved: centred on its new place.
  about->hide();
  mainWindow.move(300, 200);
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("1"));
  const QPoint moved = about->frameGeometry().center() - mainWindow.frameGeometry().center();
  EXPECT_LE(moved.manhattanLength(), 2) << "off centre by " << moved.x() << ", " << moved.y();
}

TEST_F(AboutWindowTest, HasAFixedSizeScaledFromTheDesign) {
  const double scale = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 120.0;
  EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "the window must not be resizable";
  EXPECT_EQ(about->size(), QSize(qRound(546 * scale), qRound(491 * scale)));
}

TEST_F(AboutWindowTest, LongNameStaysWhollyInsideTheWindowAndCentred) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("Orvel MonteCarlo Simulator"),
                                       QStringLiteral("1.0.0.1"));
  const QRect label = about->AppLabel->geometry();
  EXPECT_TRUE(about->rect().contains(label));
  EXPECT_GE(label.width(), about->AppLabel->sizeHint().width()) << "the name is cut off";
  EXPECT_LE(std::abs(label.center().x() - about->rect().center().x()), 1);
}

TEST_F(AboutWindowTest, LogoFitsThePanelSquareAndSmoothed) {
  const QPixmap logo = about->Image1->pixmap();
  ASSERT_FALSE(logo.isNull());
  const QSizeF shown = logo.deviceIndependentSize();
  EXPECT_EQ(shown.width(), shown.height()) << "the logo's proportions must be kept";
  EXPECT_EQ(qRound(shown.height()), about->Panel1->height());
  EXPECT_EQ(Publisher::Logo().size(), QSize(344, 344));
}

TEST_F(AboutWindowTest, LogoAndNoticeLookAndActLikeALinkToThePublisher) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("1"));
  for (QWidget* control : std::vector<QWidget*>{about->Image1, about->Label2}) {
    SCOPED_TRACE(control == about->Image1 ? "Image1" : "Label2");
    EXPECT_EQ(control->toolTip(), QStringLiteral("Goto orvel-sim.example"));
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    opened.clear();
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(Publisher::WebAddress));
    QTest::mouseClick(control, Qt::RightButton);
    EXPECT_EQ(opened.size(), 1u) << "only a left click opens the site";
    EXPECT_TRUE(about->isVisible()) << "the window stays open";
  }
}

TEST_F(AboutWindowTest, NoticeTurnsNavyUnderThePointerAndBlackAfter) {
  AboutForm->ShowWithAppNameAndVersion(QStringLiteral("A"), QStringLiteral("1"));
  QLabel* notice = about->Label2;
  EXPECT_EQ(notice->text(), Publisher::Notice);
  EXPECT_EQ(notice->text().count(QLatin1Char('\n')), 2) << "the notice is three lines";
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  const QPointF inside(5, 5);
  QEnterEvent enter(inside, inside, notice->mapToGlobal(inside));
  QApplication::sendEvent(notice, &enter);
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(0, 0, 128));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(notice, &leave);
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST(AboutWindowLifetime, TheGlobalForgetsAWindowThatIsGone) {
  AboutForm = new TAboutForm;
  delete AboutForm;
  EXPECT_EQ(AboutForm, nullptr);
}

}  // namespace
