// The right-click menus: a chart saved as a picture (PNG, or PDF drawn as
// vectors) or copied, and the summary table copied as text.

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeySequence>
#include <QMenu>
#include <QScopeGuard>
#include <QTableWidget>
#include <string_view>

#include "app/Application.h"
#include "app/Prompts.h"
#include "app/Publisher.h"
#include "app/RememberedFolders.h"
#include "app/SummaryTable.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/Snapshot.h"
#include "import/Import.h"
#include "platform/SaveFile.h"

namespace {

// The name a chart's picture is proposed under, beside the report's
// "My_MonteCarloSim_Report".
QString ProposedImageName(const TForm1& form, const TChart* chart) {
  const std::pair<const TChart*, const char*> names[] = {
      {form.Chart1, "My_MonteCarloSim_Paths"}, {form.Chart2, "My_MonteCarloSim_EndBalance"},
      {form.Chart3, "My_MonteCarloSim_MaxDD"}, {form.Chart4, "My_MonteCarloSim_MinDD"},
      {form.Chart5, "My_MonteCarloSim_AvgDD"}, {form.Chart10, "My_MonteCarloSim_Correlation"},
  };
  for (const auto& [named, name] : names)
    if (named == chart) return QLatin1String(name);
  return QStringLiteral("My_MonteCarloSim_Chart");
}

// A picture in the format its file name asks for: PDF, or any raster
// format Qt writes (PNG when the suffix names none).
QByteArray EncodeChart(TChart* chart, const QImage& picture, const QString& path,
                       const QString& watermark) {
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  if (suffix == "pdf") return ChartPdf(chart, watermark, chart->TitleText());
  const QByteArray format = QImageWriter::supportedImageFormats().contains(suffix) ? suffix : "png";
  QByteArray bytes;
  QBuffer stream(&bytes);
  stream.open(QIODevice::WriteOnly);
  if (!picture.save(&stream, format.constData())) return {};
  return bytes;
}

}  // namespace

QImage TForm1::ChartPicture(TChart* chart) {
  // The hover read-out follows the pointer; it is no part of the chart.
  const bool hovering = HoverActive;
  HoverActive = false;
  const auto restore = qScopeGuard([this, hovering] { HoverActive = hovering; });
  return chart->grab().toImage();
}

QString TForm1::WatermarkOf(const TChart* chart) const {
  return chart == Chart1 && State.PathChartReady ? Publisher::WatermarkText() : QString();
}

void TForm1::CreatePopupMenus() {
  PopupMenu1 = new QMenu(this);
  MenuItem10 = PopupMenu1->addAction(QStringLiteral("Save Image\u2026"));
  MenuItem11 = PopupMenu1->addAction(QStringLiteral("Copy Image"));

  PopupMenu2 = new QMenu(this);
  MenuItem12 = PopupMenu2->addAction(QStringLiteral("Copy"));
  MenuItem12->setShortcut(QKeySequence::Copy);
  // Ctrl+C works wherever the table has the focus, not only in the menu.
  MenuItem12->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  SumTable1->addAction(MenuItem12);
  MenuItem13 = PopupMenu2->addAction(QStringLiteral("Copy Table"));

  const std::pair<QObject*, const char*> names[] = {
      {PopupMenu1, "PopupMenu1"}, {MenuItem10, "MenuItem10"}, {MenuItem11, "MenuItem11"},
      {PopupMenu2, "PopupMenu2"}, {MenuItem12, "MenuItem12"}, {MenuItem13, "MenuItem13"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QLatin1String(name));

  connect(MenuItem10, &QAction::triggered, this, Guarded(&TForm1::MenuItem10Click));
  connect(MenuItem11, &QAction::triggered, this, Guarded(&TForm1::MenuItem11Click));
  connect(MenuItem12, &QAction::triggered, this, Guarded(&TForm1::MenuItem12Click));
  connect(MenuItem13, &QAction::triggered, this, Guarded(&TForm1::MenuItem13Click));

  for (TChart* chart : {Chart1, Chart2, Chart3, Chart4, Chart5, Chart6, Chart7, Chart9, Chart10}) {
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, this, [this, chart](const QPoint& pos) {
      TApplication::Guard([&] { ChartContextPopup(chart, pos); });
    });
  }
  SumTable1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SumTable1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { TApplication::Guard([&] { SumTable1ContextPopup(pos); }); });
}

void TForm1::ChartContextPopup(TChart* chart, const QPoint& pos) {
  PopupChart = chart;
  PopupMenu1->popup(chart->mapToGlobal(pos));
}

void TForm1::MenuItem10Click() {
  if (PopupChart == nullptr) return;
  const QString chosen = Prompts().SaveFile(
      this, QStringLiteral("Save Chart Image"),
      QStringLiteral("PNG Image (*.png);;PDF Document (*.pdf)"), QStringLiteral("png"),
      ProposedImageName(*this, PopupChart), LastSaveFolder());
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen).absoluteFilePath();
  if (RefuseToWriteOverTradeList(path)) return;
  RememberSavedFile(path);
  const QByteArray bytes =
      EncodeChart(PopupChart, ChartPicture(PopupChart), path, WatermarkOf(PopupChart));
  if (bytes.isEmpty())
    throw orvel::TFileError("Cannot draw the chart for \"" + path.toStdString() + "\".");
  orvel::SaveFileAtomically(
      path.toStdString(),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void TForm1::MenuItem11Click() {
  if (PopupChart == nullptr) return;
  QApplication::clipboard()->setImage(ChartPicture(PopupChart));
}

void TForm1::SumTable1ContextPopup(const QPoint& pos) {
  PopupMenu2->popup(SumTable1->viewport()->mapToGlobal(pos));
}

void TForm1::MenuItem12Click() {
  const QString text = SummaryTableText(SumTable1, true);
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TForm1::MenuItem13Click() {
  QApplication::clipboard()->setText(SummaryTableText(SumTable1, false));
}
