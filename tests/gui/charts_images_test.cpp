// A chart out of the window: the right-click menu of every chart, "Save
// Image…" as PNG or as a vector PDF, and "Copy Image", each the picture the
// chart shows, the path chart's watermark included.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ScriptedPrompts.h"
#include "app/Publisher.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Snapshot.h"
#include "charts_test_support.h"

namespace {

using gui_test::TScriptedPrompts;

// Empty when the two pictures are the same pixel for pixel; otherwise how
// they differ.
std::string Difference(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size())
    return "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
           " instead of " + std::to_string(expected.width()) + " x " +
           std::to_string(expected.height());
  int differing = 0;
  int largest = 0;
  QRect where;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb b = expected.pixel(x, y);
      if (a == b) continue;
      ++differing;
      where |= QRect(x, y, 1, 1);
      largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
    }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ, by up to " + std::to_string(largest) +
         " in a channel, within x " + std::to_string(where.left()) + ".." +
         std::to_string(where.right()) + ", y " + std::to_string(where.top()) + ".." +
         std::to_string(where.bottom());
}

class ChartImages : public ::testing::Test {
 protected:
  ChartImages() : form(prompts, orvel::TRandom::FixedSeed(5)) {
    form.resize(1400, 900);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(folder.isValid());
  }

  void Run() {
    form.State.ProfitLoss = charts_test::Trades(120);
    form.Button2->setEnabled(true);
    form.Button2->click();
    ASSERT_TRUE(form.State.PathChartReady);
  }

  // Brings the chart's page to the front, as a user must to right-click it.
  void Show(TChart* chart) {
    if (chart == form.Chart1) form.PageControl1->setCurrentWidget(form.TabSheet1);
    if (chart == form.Chart2) form.PageControl1->setCurrentWidget(form.TabSheet2);
    if (chart == form.Chart3 || chart == form.Chart4 || chart == form.Chart5) {
      form.PageControl1->setCurrentWidget(form.TabSheet3);
      form.PageControl2->setCurrentWidget(chart->parentWidget());
    }
    QCoreApplication::processEvents();
  }

  void RightClick(TChart* chart) {
    const QPoint at = chart->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, chart->mapToGlobal(at));
    QCoreApplication::sendEvent(chart, &event);
  }

  // Right-clicks the chart, chooses "Save Image…" and answers the dialog
  // with `name` in the test's folder; the bytes written, or none.
  QByteArray SaveThroughMenu(TChart* chart, const QString& name) {
    Show(chart);
    RightClick(chart);
    form.PopupMenu1->hide();
    prompts.SaveAnswers.push_back(name.isEmpty() ? QString() : folder.filePath(name));
    form.MenuItem10->trigger();
    QFile file(folder.filePath(name));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The chart as it is on screen this moment.
  static QImage OnScreen(TChart* chart) {
    return chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  TScriptedPrompts prompts;
  TForm1 form;
  QTemporaryDir folder;
};

TEST_F(ChartImages, EveryChartOffersSaveAndCopyOnARightClick) {
  for (TChart* chart : {form.Chart1, form.Chart2, form.Chart3, form.Chart4, form.Chart5}) {
    Show(chart);
    RightClick(chart);
    EXPECT_TRUE(form.PopupMenu1->isVisible()) << chart->objectName().toStdString();
    EXPECT_EQ(form.PopupChart, chart);
    form.PopupMenu1->hide();
  }
  ASSERT_EQ(form.PopupMenu1->actions().size(), 2);
  EXPECT_EQ(form.PopupMenu1->actions()[0]->text(), QStringLiteral("Save Image\u2026"));
  EXPECT_EQ(form.PopupMenu1->actions()[1]->text(), QStringLiteral("Copy Image"));
}

TEST_F(ChartImages, TheSavedPngIsWhatEachChartShows) {
  Run();
  struct TCase {
    TChart* Chart;
    const char* ProposedName;
  };
  const TCase cases[] = {{form.Chart1, "My_MonteCarloSim_Paths"},
                         {form.Chart2, "My_MonteCarloSim_EndBalance"},
                         {form.Chart3, "My_MonteCarloSim_MaxDD"},
                         {form.Chart4, "My_MonteCarloSim_MinDD"},
                         {form.Chart5, "My_MonteCarloSim_AvgDD"}};
  for (const TCase& c : cases) {
    const std::string name = c.Chart->objectName().toStdString();
    const QString file = c.Chart->objectName() + QStringLiteral(".png");
    const QByteArray bytes = SaveThroughMenu(c.Chart, file);
    const QImage saved = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(saved.isNull()) << name << ": no PNG was written";
    EXPECT_EQ(Difference(saved, OnScreen(c.Chart)), "") << name << ": not what the screen shows";

    const auto& request = prompts.SaveRequests.back();
    EXPECT_EQ(request.Title, QStringLiteral("Save Chart Image"));
    EXPECT_EQ(request.Filter, QStringLiteral("PNG Image (*.png);;PDF Document (*.pdf)"));
    EXPECT_EQ(request.DefaultSuffix, QStringLiteral("png"));
    EXPECT_EQ(request.FileName, QString::fromUtf8(c.ProposedName)) << name;
  }
  EXPECT_EQ(prompts.SaveRequests[0].Folder, QString()) << "nothing was saved before";
  EXPECT_EQ(prompts.SaveRequests[1].Folder, QDir(folder.path()).absolutePath())
      << "the next save starts where the last one went";
}

TEST_F(ChartImages, ThePathChartsPictureCarriesTheWatermarkOnceItIsBuilt) {
  const QString watermark = Publisher::WatermarkText();
  EXPECT_EQ(form.WatermarkOf(form.Chart1), QString()) << "no watermark before the first run";
  const QImage before =
      QImage::fromData(SaveThroughMenu(form.Chart1, QStringLiteral("before.png")), "PNG");
  EXPECT_EQ(Difference(before.convertToFormat(QImage::Format_RGB32), OnScreen(form.Chart1)), "");

  Run();
  EXPECT_EQ(form.WatermarkOf(form.Chart1), watermark);
  EXPECT_EQ(form.WatermarkOf(form.Chart2), QString()) << "the distributions carry none";
  const QImage after =
      QImage::fromData(SaveThroughMenu(form.Chart1, QStringLiteral("after.png")), "PNG")
          .convertToFormat(QImage::Format_RGB32);
  // The same chart as it would show without its watermark.
  form.State.PathChartReady = false;
  const QImage bare = OnScreen(form.Chart1);
  form.State.PathChartReady = true;
  ASSERT_EQ(after.size(), bare.size());
  // The watermark's box, flush with the plot area's bottom-right corner, is
  // the only place where the saved picture differs from the bare chart.
  const QFontMetrics metrics(form.Chart1->font());
  const QRect plot = form.Chart1->PlotArea();
  const QRect box(plot.right() - metrics.horizontalAdvance(watermark),
                  plot.bottom() - metrics.height(), metrics.horizontalAdvance(watermark) + 1,
                  metrics.height() + 1);
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != bare.pixel(x, y)) ++(box.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 50) << "the watermark's text is in the picture";
  EXPECT_EQ(outside, 0) << "nothing but the watermark is added";
}

TEST_F(ChartImages, TheHoverReadOutIsNoPartOfThePicture) {
  Run();
  Show(form.Chart3);
  const QImage plain = OnScreen(form.Chart3);
  // The pointer rests on the chart, its crosshair and label drawn.
  const QPoint at = form.Chart3->PlotArea().center();
  form.ChartMouseEnter(form.Chart3);
  form.ChartMouseMove(form.Chart3, at.x(), at.y());
  ASSERT_FALSE(Difference(OnScreen(form.Chart3), plain).empty()) << "the read-out shows";

  const QImage saved =
      QImage::fromData(SaveThroughMenu(form.Chart3, QStringLiteral("hover.png")), "PNG")
          .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Difference(saved, plain), "");
  EXPECT_TRUE(form.HoverActive) << "the read-out goes on after the picture";
}

TEST_F(ChartImages, TheNoticeOverAnEmptyEndBalanceChartIsInItsPicture) {
  Run();  // without replacement: the end-balance chart shows its notice
  Show(form.Chart2);
  ASSERT_TRUE(form.EndBalanceStaticText2->isVisible());
  const QImage saved =
      QImage::fromData(SaveThroughMenu(form.Chart2, QStringLiteral("notice.png")), "PNG")
          .convertToFormat(QImage::Format_RGB32);
  const QRect notice = form.EndBalanceStaticText2->geometry();
  int red = 0;
  for (int y = notice.top(); y <= notice.bottom(); ++y)
    for (int x = notice.left(); x <= notice.right(); ++x)
      if (qRed(saved.pixel(x, y)) > 200 && qGreen(saved.pixel(x, y)) < 80) ++red;
  EXPECT_GT(red, 100) << "the red notice is drawn in the picture";
}

TEST_F(ChartImages, APdfIsOnePageOfVectorsTheChartsSize) {
  Run();
  const QByteArray pdf = SaveThroughMenu(form.Chart1, QStringLiteral("paths.pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF-")) << "a PDF was written";
  EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "drawn as vectors, not as a picture";

  const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
  const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(pdf));
  ASSERT_TRUE(box.hasMatch()) << "the page has a size";
  const double pointsPerPixel = 72.0 / form.Chart1->logicalDpiX();
  EXPECT_NEAR(box.captured(1).toDouble(), form.Chart1->width() * pointsPerPixel, 0.5);
  EXPECT_NEAR(box.captured(2).toDouble(), form.Chart1->height() * pointsPerPixel, 0.5);
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1) << "one page";
}

TEST_F(ChartImages, CancelWritesNothing) {
  Run();
  EXPECT_TRUE(SaveThroughMenu(form.Chart2, QString()).isEmpty());
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  ASSERT_EQ(prompts.SaveRequests.size(), 1u);
}

TEST_F(ChartImages, CopyImagePutsWhatTheChartShowsOnTheClipboard) {
  Run();
  for (TChart* chart : {form.Chart1, form.Chart4}) {
    QApplication::clipboard()->clear();
    Show(chart);
    RightClick(chart);
    form.PopupMenu1->hide();
    form.MenuItem11->trigger();
    EXPECT_EQ(Difference(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                         OnScreen(chart)),
              "")
        << chart->objectName().toStdString();
  }
  EXPECT_TRUE(prompts.SaveRequests.empty()) << "copying asks nothing";
}

}  // namespace
