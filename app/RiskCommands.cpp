// The risk answers beside the specified window: the settings dialog and the
// controller's summary of them, START's part (the generator of a run with
// a fixed seed, the Confidence page, the fan chart, the time-under-water
// chart, the run's settings in the status bar and the console), and the
// report with its risk sections. At the defaults none of it shows: the
// summary line and the status bar's label are hidden and the console hears
// nothing.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>
#include <span>
#include <string>

#include "app/Application.h"
#include "app/ConfidencePage.h"
#include "app/EvidencePage.h"
#include "app/HtmlReport.h"
#include "app/MonthlyPage.h"
#include "app/Prompts.h"
#include "app/SettingsDialog.h"
#include "app/SizingPage.h"
#include "app/Unit1.h"
#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "charts/FanChart.h"
#include "charts/TimeUnderWater.h"
#include "engine/paths/Simulation.h"
#include "import/Import.h"
#include "report/ReportDocument.h"
#include "report/RiskReport.h"

namespace {

// The summary line's colour: it must be noticed, results read without it
// would be taken for the defaults'.
const QColor kSummaryColour(176, 64, 0);

// Keeps the controller's summary line to the right of "Adjusted paremeter",
// across the rest of the panel's width, whatever the window's width.
class TBesideGroup final : public QObject {
 public:
  TBesideGroup(QWidget* label, QWidget* group, int gap)
      : QObject(label), label_(label), group_(group), gap_(gap) {
    label_->parentWidget()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_->parentWidget() && event->type() == QEvent::Resize) Place();
    return false;
  }
  void Place() {
    const QRect group = group_->geometry();
    const int left = group.right() + 1 + gap_;
    const int width = std::max(0, label_->parentWidget()->width() - left - gap_);
    label_->setGeometry(left, group.top() + gap_, width, group.height() - gap_);
  }

 private:
  QWidget* label_;
  QWidget* group_;
  int gap_;
};

}  // namespace

void TForm1::CreateRiskControls() {
  MenuItem20 = MenuItem1->addAction(QStringLiteral("Simulation settings\u2026"));
  MenuItem25 = MenuItem1->addAction(QStringLiteral("Compare with\u2026"));
  MenuItem25->setToolTip(
      QStringLiteral("Hold live trades of the strategy against the simulations (or drop their "
                     "file with Shift held)"));
  MenuItem21 = MenuItem8->addAction(QStringLiteral("To HTML Report with Risk Analysis"));
  MenuItem28 = MenuItem8->addAction(QStringLiteral("To JSON\u2026"));
  MenuItem28->setToolTip(
      QStringLiteral("The last run's analysis as the command line's simulate --json writes it"));

  Label7 = new QLabel(Panel1);
  Label7->setTextFormat(Qt::PlainText);
  Label7->setWordWrap(true);
  Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  {
    QPalette palette = Label7->palette();
    palette.setColor(QPalette::WindowText, kSummaryColour);
    Label7->setPalette(palette);
    QFont font = Label7->font();
    font.setBold(true);
    Label7->setFont(font);
  }
  Label7->setToolTip(QStringLiteral(
      "Simulation settings that differ from their defaults (Options > Simulation settings\u2026). "
      "They apply at the next START."));
  Label7->hide();
  (new TBesideGroup(Label7, GroupBox1, Scaled(8)))->Place();

  Label8 = new QLabel(StatusBar1);
  Label8->setTextFormat(Qt::PlainText);
  Label8->setContentsMargins(0, 0, Scaled(6), 0);
  StatusBar1->addPermanentWidget(Label8);
  Label8->hide();

  // One "Risk" page beside the three chart pages, holding the risk pages
  // as "DD Distribution" holds the drawdown charts: six pages side by side
  // would not fit the tab bar of the window at its first size.
  TabSheet10 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet10, QStringLiteral("Risk"));
  {
    auto* fill = new QVBoxLayout(TabSheet10);
    fill->setContentsMargins(0, 0, 0, 0);
    PageControl3 = new QTabWidget(TabSheet10);
    fill->addWidget(PageControl3);
  }
  const int margin = Scaled(10);
  auto page = [&](const QString& caption) {
    auto* sheet = new QWidget(PageControl3);
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(margin, margin, margin, margin);
    PageControl3->addTab(sheet, caption);
    return sheet;
  };

  TabSheet7 = page(QStringLiteral("Confidence"));
  ConfidenceLabel1 = new QLabel(TabSheet7);
  ConfidenceLabel1->setTextFormat(Qt::PlainText);
  ConfidenceLabel1->setWordWrap(true);
  ConfidenceLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ConfidenceTable1 = new QTableWidget(TabSheet7);
  SetupConfidenceTable(ConfidenceTable1);
  MenuItem22 = new QAction(QStringLiteral("Copy"), ConfidenceTable1);
  MenuItem22->setShortcut(QKeySequence::Copy);
  MenuItem22->setShortcutContext(Qt::WidgetShortcut);
  ConfidenceTable1->addAction(MenuItem22);
  ConfidenceTable1->setContextMenuPolicy(Qt::ActionsContextMenu);
  TabSheet7->layout()->addWidget(ConfidenceLabel1);
  TabSheet7->layout()->addWidget(ConfidenceTable1);

  TabSheet8 = page(QStringLiteral("Fan Chart"));
  Chart6 = new TChart(TabSheet8);
  TabSheet8->layout()->addWidget(Chart6);
  SetupFanChart(Chart6);

  TabSheet9 = page(QStringLiteral("Time Under Water"));
  Chart7 = new TChart(TabSheet9);
  TabSheet9->layout()->addWidget(Chart7);
  SetupDistributionChart(Chart7, kTimeUnderWaterTitle);

  // Filled after each START, from the trades the run drew from and its
  // initial balance: the percentages need the balance each month began with.
  TabSheet12 = page(QStringLiteral("Monthly"));
  MonthlyLabel1 = new QLabel(TabSheet12);
  MonthlyLabel1->setTextFormat(Qt::PlainText);
  MonthlyLabel1->setWordWrap(true);
  MonthlyLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MonthlyTable1 = new QTableWidget(TabSheet12);
  SetupMonthlyTable(MonthlyTable1);
  TabSheet12->layout()->addWidget(MonthlyLabel1);
  TabSheet12->layout()->addWidget(MonthlyTable1);

  // Filled after each START that asked for a fraction curve or the
  // required capital.
  TabSheet13 = page(QStringLiteral("Sizing"));
  SizingLabel1 = new QLabel(QString::fromUtf8(kNoSizingMessage), TabSheet13);
  SizingLabel1->setTextFormat(Qt::PlainText);
  SizingLabel1->setWordWrap(true);
  SizingLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Chart8 = new TChart(TabSheet13);
  SetupSizingChart(Chart8);
  // The line takes the height of its text; the chart the rest.
  SizingLabel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  TabSheet13->layout()->addWidget(SizingLabel1);
  TabSheet13->layout()->addWidget(Chart8);

  // Filled after each START, from the trades the run drew from.
  TabSheet14 = page(QStringLiteral("Evidence"));
  EvidenceLabel1 = new QLabel(QString::fromUtf8(kNoEvidenceMessage), TabSheet14);
  EvidenceLabel1->setTextFormat(Qt::PlainText);
  EvidenceLabel1->setWordWrap(true);
  EvidenceLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  EvidenceLabel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  EvidenceTable1 = new QTableWidget(TabSheet14);
  SetupConfidenceTable(EvidenceTable1);
  MenuItem24 = new QAction(QStringLiteral("Copy"), EvidenceTable1);
  MenuItem24->setShortcut(QKeySequence::Copy);
  MenuItem24->setShortcutContext(Qt::WidgetShortcut);
  EvidenceTable1->addAction(MenuItem24);
  EvidenceTable1->setContextMenuPolicy(Qt::ActionsContextMenu);
  Chart9 = new TChart(TabSheet14);
  SetupEvidenceChart(Chart9);
  // The line and the table take the height of their text, one above the
  // other, as the table is too wide to share a row with the chart; the
  // chart takes the rest.
  // The table and the chart share the height below the line in a splitter
  // the user can move; the table keeps room for its title row and three more.
  TabSheet14->layout()->addWidget(EvidenceLabel1);
  EvidenceLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* split = new QSplitter(Qt::Vertical, TabSheet14);
  split->setObjectName(QStringLiteral("EvidenceSplitter"));
  split->setChildrenCollapsible(false);
  EvidenceTable1->setParent(split);
  Chart9->setParent(split);
  split->addWidget(EvidenceTable1);
  split->addWidget(Chart9);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  EvidenceTable1->setMinimumHeight(EvidenceTable1->verticalHeader()->defaultSectionSize() * 9 / 2);
  static_cast<QVBoxLayout*>(TabSheet14->layout())->addWidget(split, 1);
  FillEvidencePage(std::nullopt, EvidenceLabel1, EvidenceTable1, Chart9, Regional);
}

void TForm1::ConnectRiskHandlers() {
  connect(MenuItem20, &QAction::triggered, this, Guarded(&TForm1::MenuItem20Click));
  connect(MenuItem21, &QAction::triggered, this, Guarded(&TForm1::MenuItem21Click));
  connect(MenuItem28, &QAction::triggered, this, Guarded(&TForm1::MenuItem28Click));
  connect(MenuItem22, &QAction::triggered, this, Guarded(&TForm1::MenuItem22Click));
  connect(MenuItem24, &QAction::triggered, this, Guarded(&TForm1::MenuItem24Click));
  connect(MenuItem25, &QAction::triggered, this, Guarded(&TForm1::MenuItem25Click));

  // The hover read-out, as on the five specified charts.
  for (TChart* chart : {Chart6, Chart7, Chart8}) ConnectHoverReadout(chart);
}

void TForm1::MenuItem20Click() {
  const std::optional<std::size_t> tradeCount =
      State.ProfitLoss.empty() ? std::nullopt : std::optional(State.ProfitLoss.size());
  TSettingsForm dialog(RiskSettings, FixedSeed, State.SimSeed(), tradeCount, Regional, this);
  dialog.ChooseTrades(TradeFilter, State.ProfitLoss.empty() ? nullptr : &State.ProfitLoss,
                      &State.TradeRecords);
  if (!Prompts().ShowModal(dialog)) return;
  RiskSettings = dialog.Risk();
  FixedSeed = dialog.Seed();
  TradeFilter = dialog.TradeFilter();
  UpdateSettingsSummary();
}

void TForm1::UpdateSettingsSummary() {
  // Automatic blocks are named as such: the list may change before START.
  std::string summary = orvel::RiskSettingsSummary(RiskSettings, FixedSeed, Regional, 0,
                                                   orvel::DescribeTradeFilter(TradeFilter));
  // Several strategies run as one account: said first, as it changes every
  // figure of the run.
  if (State.IsPortfolio())
    summary = orvel::PortfolioTitle(State.Portfolio.size()) +
              (summary.empty() ? std::string() : " \u00b7 " + summary);
  Label7->setText(QString::fromStdString(summary));
  Label7->setVisible(!summary.empty());
}

void TForm1::ResetRiskSettings() {
  RiskSettings = orvel::TRiskSettings();
  FixedSeed.reset();
  TradeFilter = orvel::TTradeFilter();
  UpdateSettingsSummary();
}

orvel::TRandom& TForm1::RunRandom() {
  if (!FixedSeed) return Random;
  seededRandom_ = orvel::TRandom(orvel::TRandom::FixedSeed(*FixedSeed));
  return seededRandom_;
}

void TForm1::BuildRiskPages() {
  FillConfidencePage(State.SimRisk(), State.SimRiskSettings(), ConfidenceLabel1, ConfidenceTable1,
                     Regional);
  const orvel::TDoubleDynArray original = State.SimOriginal();
  if (!original.empty() &&
      BuildFanChartOn(Chart6, State.SimBands(), original, State.SimAggregate().InitialBalance,
                      State.SimRisk().TradesPerYear,
                      State.Comparison ? std::span<const double>(State.Comparison->Path)
                                       : std::span<const double>()))
    Chart6->replot();
  BuildTimeUnderWaterChart(State.SimSummaries(), Chart7);
  FillMonthlyPage(State.SimMonthly, MonthlyLabel1, MonthlyTable1, Regional);
  FillSizingPage(State.SimFractionCurve, State.SimRequiredCapital,
                 {State.SimKellyFraction, State.SimPercentRisk}, SizingLabel1, Chart8, Regional);
  FillEvidencePage(State.SimEvidence, EvidenceLabel1, EvidenceTable1, Chart9, Regional);
}

void TForm1::ShowRunSettings() {
  std::string line = State.SimSeed()
                         ? orvel::RunSettingsLine(State.SimSettingsAsChosen(), *State.SimSeed(),
                                                  State.SimSeedFixed, Regional, State.SimTradeCount,
                                                  State.SimTradesChosen)
                         : std::string();
  if (State.SimPortfolio)
    line = orvel::PortfolioTitle(State.SimPortfolio->Strategies.size()) +
           (line.empty() ? std::string() : " \u00b7 " + line);
  Label8->setText(QString::fromStdString(line));
  Label8->setVisible(!line.empty());
  if (!line.empty()) std::cout << line << '\n' << std::flush;
}

void TForm1::MenuItem21Click() {
  ExportHtmlReport(QStringLiteral("My_MonteCarloSim_Risk_Report"),
                   [this](const QString& path, const QString& title, const QString& subtitle) {
                     orvel::TRiskReport risk;
                     risk.Settings = State.SimSettingsAsChosen();
                     risk.Seed = State.SimSeed();
                     risk.SeedFixed = State.SimSeedFixed;
                     risk.TradeCount = State.SimTradeCount;
                     risk.TradesChosen = State.SimTradesChosen;
                     risk.Monthly = State.SimMonthly;
                     risk.RequiredCapital = State.SimRequiredCapital;
                     risk.FractionCurve = State.SimFractionCurve;
                     risk.KellyFraction = State.SimKellyFraction;
                     risk.PercentRisk = State.SimPercentRisk;
                     risk.Evidence = State.SimEvidence;
                     risk.Comparison = State.Comparison;
                     risk.Portfolio = State.SimPortfolio;
                     risk.Risk = State.SimRisk();
                     risk.BandPaths = State.SimBands().PathCount;
                     risk.RunPaths = State.SimPathCount();
                     const orvel::TDoubleDynArray original = State.SimOriginal();
                     risk.FanChartPngBase64 = FanChartSnapshot(State.SimBands(), original,
                                                               State.SimAggregate().InitialBalance,
                                                               State.SimRisk().TradesPerYear)
                                                  .toStdString();
                     BuildHtmlReportWithRisk(Chart1, State.SimAggregate(), risk, path, title,
                                             subtitle, Regional);
                   });
}

void TForm1::MenuItem22Click() {
  const QString text = ConfidenceTableText(ConfidenceTable1);
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TForm1::MenuItem24Click() {
  const QString text = ConfidenceTableText(EvidenceTable1);
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}
