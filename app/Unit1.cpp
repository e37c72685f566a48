#include "app/Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/Application.h"
#include "app/DesignScale.h"
#include "app/Hints.h"
#include "app/Prompts.h"
#include "app/RadioGroup.h"
#include "app/SummaryTable.h"
#include "charts/Chart.h"
#include "charts/ChartSetup.h"
#include "platform/SystemRegional.h"

namespace {

const QString kButton1Hint = QStringLiteral(
    "Supported file types: .txt, .csv, .htm, .html, .json.\r\n"
    "Please upload a file containing numeric profit/loss data only.");

const QString kButton2Hint = QStringLiteral(
    "Start simulation\r\n"
    "\r\n"
    "- The simulation will include the original profit\u2013loss trade series.\r\n"
    "- The displayed line will be randomly selected from the total simulated series, \r\n"
    "ensuring that the minimum balance, maximum balance, and original series are all "
    "included.");

const QString kRadioGroup1Hint = QStringLiteral(
    "With Replacement (Random Sampling)\r\n"
    "  - Each profit/loss is randomly selected with the possibility of repetition.\r\n"
    "  - Simulates real-world trading by allowing streaks and repeated outcomes.\r\n"
    "  - Suitable for estimating long-term risk and randomness.\r\n"
    "\r\n"
    "Without Replacement (Permutation Shuffle)\r\n"
    "  - Each profit/loss is used exactly once per simulation; no repeats.\r\n"
    "  - Simulates all possible orderings of your original results.\r\n"
    "  - Useful for analyzing the effect of sequence on your strategy\u2019s performance.");

const QString kDisplayedLinesHint = QStringLiteral("Number of line displayed on MonteCarloChart");
const QString kHilightOriginalHint = QStringLiteral("Hilight original trade series");

// Keeps a child label centred over its parent, centre to centre, whatever
// the parent's size.
class TKeepCentred final : public QObject {
 public:
  explicit TKeepCentred(QWidget* child) : QObject(child), child_(child) {
    child_->parentWidget()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == child_->parentWidget() && event->type() == QEvent::Resize) Centre();
    return false;
  }
  void Centre() {
    child_->adjustSize();
    const QRect area = child_->parentWidget()->rect();
    child_->move(area.center() - child_->rect().center());
  }

 private:
  QWidget* child_;
};

QComboBox* NewPickList(QWidget* parent, const QStringList& items, int startIndex) {
  auto* combo = new QComboBox(parent);
  combo->addItems(items);
  combo->setCurrentIndex(startIndex);
  combo->setEditable(false);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return combo;
}

}  // namespace

const orvel::TSimulationRun& TMainState::LastRun() const {
  static const orvel::TSimulationRun kNoRun;
  return Run ? *Run : kNoRun;
}

TForm1::TForm1(TPrompts& prompts, orvel::TRandom::SeedSource seeds, QWidget* parent)
    : QMainWindow(parent), Random(std::move(seeds)), prompts_(prompts) {
  Regional = SystemRegionalSettings();

  setWindowTitle(AppName);
  CreateControls();
  CreateMenus();
  CreateRiskControls();
  CreateTradesPage();
  CreatePortfolioCommands();
  CreatePortfolioPage();
  NameControls();
  ConnectHandlers();
  ConnectPortfolioHandlers();
  CreatePopupMenus();
  CreateShortcuts();
  setAcceptDrops(true);
  ConnectRiskHandlers();

  // Client size 1159 x 750 at design, below the menu bar; the window may
  // shrink to 1142 x 750.
  const int menuHeight = menuBar()->sizeHint().height();
  setMinimumSize(Scaled(1142), Scaled(750) + menuHeight);
  resize(Scaled(1159), Scaled(750) + menuHeight);
  if (const QScreen* desktop = screen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(desktop->availableGeometry().center());
    move(frame.topLeft());
  }
}

TForm1::~TForm1() = default;

int TForm1::Scaled(int designPixels) const { return ScaledFromDesign(this, designPixels); }

int TForm1::ControllerHeight() const { return controllerHeight_; }

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  TApplication::Guard([this] { FormShow(); });
}

void TForm1::FormShow() {
  if (!State.FirstShow) return;
  FillSummaryTable(State.SimAggregate(), SumTable1, Regional);
  State.FirstShow = false;
}

void TForm1::CreateControls() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);

  // ---- The controller, laid out as designed (positions scaled) ----
  controllerHeight_ = Scaled(184);
  Panel1 = new QWidget(central);
  Panel1->setFixedHeight(controllerHeight_);
  Panel1->setAutoFillBackground(true);
  {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::HighlightedText));
    Panel1->setPalette(palette);
  }
  column->addWidget(Panel1);

  // Button1, Button2 and GroupBox1 sit where they were designed.
  auto place = [this](QWidget* control, int x, int y, int width, int height) {
    control->setGeometry(Scaled(x), Scaled(y), Scaled(width), Scaled(height));
  };

  Button1 = new QPushButton(QStringLiteral("Upload File"), Panel1);
  Button1->setCursor(Qt::PointingHandCursor);
  // Enter presses a focused button, as the upload leaves the focus on START.
  Button1->setAutoDefault(true);
  place(Button1, 8, 24, 136, 40);
  SetHint(Button1, kButton1Hint, true);

  Button2 = new QPushButton(QStringLiteral("START"), Panel1);
  Button2->setCursor(Qt::PointingHandCursor);
  Button2->setAutoDefault(true);
  {
    QFont bold = Button2->font();
    bold.setBold(true);
    bold.setPixelSize(Scaled(25));
    Button2->setFont(bold);
  }
  place(Button2, 8, 112, 136, 55);
  Button2->setEnabled(false);
  SetHint(Button2, kButton2Hint, true);

  GroupBox1 = new QGroupBox(QStringLiteral("Adjusted paremeter"), Panel1);

  // Inside GroupBox1, four columns side by side: two of label-over-list
  // pairs, the radio group, the options. Each column gets at least its
  // design width and more where this screen's font needs it.
  {
    auto* columns = new QHBoxLayout(GroupBox1);
    columns->setContentsMargins(Scaled(10), Scaled(6), Scaled(10), Scaled(8));
    columns->setSpacing(Scaled(16));
    auto pairs = [&](QLabel*& upperLabel, const QString& upperCaption, QComboBox*& upper,
                     const QStringList& upperItems, int upperStart, QLabel*& lowerLabel,
                     const QString& lowerCaption, QComboBox*& lower, const QStringList& lowerItems,
                     int lowerStart) {
      auto* stack = new QVBoxLayout;
      stack->setSpacing(Scaled(4));
      upperLabel = new QLabel(upperCaption, GroupBox1);
      upperLabel->setTextFormat(Qt::PlainText);
      upper = NewPickList(GroupBox1, upperItems, upperStart);
      lowerLabel = new QLabel(lowerCaption, GroupBox1);
      lowerLabel->setTextFormat(Qt::PlainText);
      lower = NewPickList(GroupBox1, lowerItems, lowerStart);
      for (QComboBox* combo : {upper, lower}) combo->setMinimumWidth(Scaled(107));
      stack->addWidget(upperLabel);
      stack->addWidget(upper);
      stack->addSpacing(Scaled(10));
      stack->addWidget(lowerLabel);
      stack->addWidget(lower);
      stack->addStretch(1);
      columns->addLayout(stack);
    };
    pairs(Label3, QStringLiteral("Simulate rounds"), ComboBox1,
          {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500"),
           QStringLiteral("1000")},
          2, Label4, QStringLiteral("Initial balance"), ComboBox2,
          {QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("5000"),
           QStringLiteral("10000"), QStringLiteral("20000"), QStringLiteral("50000"),
           QStringLiteral("100000"), QStringLiteral("500000"), QStringLiteral("1000000")},
          3);
    pairs(Label5, QStringLiteral("Displayed lines"), ComboBox3,
          {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("50"),
           QStringLiteral("100"), QStringLiteral("Max")},
          4, Label6, QStringLiteral("Line width"), ComboBox4,
          {QStringLiteral("Thin"), QStringLiteral("Thick")}, 0);
    SetHint(ComboBox3, kDisplayedLinesHint, true);
    SetHint(Label5, kDisplayedLinesHint, true);

    RadioGroup1 =
        new TRadioGroup(QStringLiteral("Replacement"),
                        {QStringLiteral("Replaced"), QStringLiteral("Non replaced")}, GroupBox1);
    RadioGroup1->SetItemIndex(1);
    RadioGroup1->setMinimumSize(Scaled(136), Scaled(118));
    SetHint(RadioGroup1, kRadioGroup1Hint, true);
    columns->addWidget(RadioGroup1, 0, Qt::AlignTop);

    GroupBox2 = new QGroupBox(QStringLiteral("Options"), GroupBox1);
    GroupBox2->setMinimumSize(Scaled(304), Scaled(117));
    CheckBox1 = new QCheckBox(QStringLiteral("Mean Line"), GroupBox2);
    CheckBox2 = new QCheckBox(QStringLiteral("Init balance line"), GroupBox2);
    CheckBox3 = new QCheckBox(QStringLiteral("Summary table"), GroupBox2);
    CheckBox4 = new QCheckBox(QStringLiteral("Hilight Original"), GroupBox2);
    CheckBox3->setChecked(true);
    SetHint(CheckBox4, kHilightOriginalHint, false);
    auto* grid = new QGridLayout(GroupBox2);
    grid->setHorizontalSpacing(Scaled(16));
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(CheckBox3, 0, 1);
    grid->addWidget(CheckBox4, 1, 1);
    grid->setRowStretch(2, 1);
    columns->addWidget(GroupBox2, 0, Qt::AlignTop);
    columns->addStretch(1);
  }
  // The group box keeps its design size unless the font needs more room;
  // the panel then grows with it.
  const QSize groupSize = GroupBox1->sizeHint().expandedTo(QSize(Scaled(712), Scaled(168)));
  GroupBox1->setGeometry(QRect(QPoint(Scaled(152), Scaled(8)), groupSize));
  controllerHeight_ = std::max(controllerHeight_, GroupBox1->geometry().bottom() + 1 + Scaled(8));
  Panel1->setFixedHeight(controllerHeight_);

  // ---- Chart pages on the left, summary table on the right ----
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  column->addLayout(body, 1);

  PageControl1 = new QTabWidget(central);
  body->addWidget(PageControl1, 1);

  const int chartMargin = Scaled(10);
  auto page = [&](QTabWidget* pages, const QString& caption) {
    auto* sheet = new QWidget(pages);
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(chartMargin, chartMargin, chartMargin, chartMargin);
    pages->addTab(sheet, caption);
    return sheet;
  };
  auto chartOn = [](QWidget* sheet) {
    auto* chart = new TChart(sheet);
    sheet->layout()->addWidget(chart);
    return chart;
  };

  TabSheet1 = page(PageControl1, QStringLiteral("Simulation"));
  SetHint(TabSheet1, QStringLiteral("Start simulation"), false);
  Chart1 = chartOn(TabSheet1);
  TabSheet2 = page(PageControl1, QStringLiteral("End Balance Distribution"));
  Chart2 = chartOn(TabSheet2);
  TabSheet3 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet3, QStringLiteral("DD Distribution"));
  {
    auto* fill = new QVBoxLayout(TabSheet3);
    fill->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(TabSheet3);
    fill->addWidget(PageControl2);
  }
  TabSheet4 = page(PageControl2, QStringLiteral("Max DD"));
  Chart3 = chartOn(TabSheet4);
  TabSheet5 = page(PageControl2, QStringLiteral("Min DD"));
  Chart4 = chartOn(TabSheet5);
  TabSheet6 = page(PageControl2, QStringLiteral("Avg DD"));
  Chart5 = chartOn(TabSheet6);
  PageControl2->setCurrentWidget(TabSheet6);
  PageControl1->setCurrentWidget(TabSheet1);

  SetupPathChart(Chart1);
  SetupDistributionChart(Chart2, QStringLiteral("End Balance Distribution Curve"));
  SetupDistributionChart(Chart3, QStringLiteral("Max DD Distribution Curve"));
  SetupDistributionChart(Chart4, QStringLiteral("Min DD Distribution Curve"));
  SetupDistributionChart(Chart5, QStringLiteral("Avg DD Distribution Curve"));

  // The notice over the end-balance chart after a run without replacement.
  EndBalanceStaticText2 =
      new QLabel(QStringLiteral("Working only in Replaced Simulation!"), Chart2);
  EndBalanceStaticText2->setTextFormat(Qt::PlainText);
  {
    QFont font = EndBalanceStaticText2->font();
    font.setPixelSize(Scaled(27));
    font.setBold(true);
    font.setItalic(true);
    EndBalanceStaticText2->setFont(font);
    QPalette palette = EndBalanceStaticText2->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    EndBalanceStaticText2->setPalette(palette);
    EndBalanceStaticText2->setAlignment(Qt::AlignCenter);
    // The hover read-out keeps working over the notice.
    EndBalanceStaticText2->setAttribute(Qt::WA_TransparentForMouseEvents);
    (new TKeepCentred(EndBalanceStaticText2))->Centre();
  }

  PanelSummary = new QWidget(central);
  PanelSummary->setFixedWidth(Scaled(400));
  {
    auto* fill = new QVBoxLayout(PanelSummary);
    fill->setContentsMargins(Scaled(5), 0, Scaled(5), 0);
    SumTable1 = new QTableWidget(PanelSummary);
    fill->addWidget(SumTable1);
  }
  SetupSummaryTable(SumTable1);
  SetHint(SumTable1, SummaryTableHint, true);
  body->addWidget(PanelSummary);

  StatusBar1 = statusBar();
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setMinimumHeight(Scaled(29));
  // What was read quotes the file (a column's name): plain text, as every
  // label of the window is.
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setTextFormat(Qt::PlainText);
  StatusBar1->addWidget(StatusPanel1, 1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(30);
}

void TForm1::CreateMenus() {
  MenuItem8 = menuBar()->addMenu(QStringLiteral("Export"));
  MenuItem9 = MenuItem8->addAction(QStringLiteral("To HTML Report"));
  MenuItem1 = menuBar()->addMenu(QStringLiteral("Options"));
  MenuItem7 = MenuItem1->addAction(QStringLiteral("Hide Controller"));
  MenuItem3 = MenuItem1->addAction(QStringLiteral("Reset to default"));
  MenuItem2 = menuBar()->addMenu(QStringLiteral("Help"));
  MenuItem4 = MenuItem2->addAction(QStringLiteral("How to use"));
  MenuItem6 = MenuItem2->addAction(QStringLiteral("Visit our Website"));
  MenuItem5 = MenuItem2->addAction(QStringLiteral("About"));
}

void TForm1::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {Panel1, "Panel1"},
      {Button1, "Button1"},
      {GroupBox1, "GroupBox1"},
      {Label3, "Label3"},
      {ComboBox1, "ComboBox1"},
      {Label4, "Label4"},
      {ComboBox2, "ComboBox2"},
      {Label5, "Label5"},
      {ComboBox3, "ComboBox3"},
      {Label6, "Label6"},
      {ComboBox4, "ComboBox4"},
      {RadioGroup1, "RadioGroup1"},
      {GroupBox2, "GroupBox2"},
      {CheckBox1, "CheckBox1"},
      {CheckBox2, "CheckBox2"},
      {CheckBox3, "CheckBox3"},
      {CheckBox4, "CheckBox4"},
      {Button2, "Button2"},
      {StatusBar1, "StatusBar1"},
      {StatusPanel1, "StatusPanel1"},
      {PageControl1, "PageControl1"},
      {TabSheet1, "TabSheet1"},
      {TabSheet2, "TabSheet2"},
      {TabSheet3, "TabSheet3"},
      {PageControl2, "PageControl2"},
      {TabSheet4, "TabSheet4"},
      {TabSheet5, "TabSheet5"},
      {TabSheet6, "TabSheet6"},
      {Chart1, "Chart1"},
      {Chart2, "Chart2"},
      {Chart3, "Chart3"},
      {Chart4, "Chart4"},
      {Chart5, "Chart5"},
      {EndBalanceStaticText2, "EndBalanceStaticText2"},
      {PanelSummary, "PanelSummary"},
      {SumTable1, "SumTable1"},
      {MenuItem8, "MenuItem8"},
      {MenuItem9, "MenuItem9"},
      {MenuItem1, "MenuItem1"},
      {MenuItem7, "MenuItem7"},
      {MenuItem3, "MenuItem3"},
      {MenuItem2, "MenuItem2"},
      {MenuItem4, "MenuItem4"},
      {MenuItem6, "MenuItem6"},
      {MenuItem5, "MenuItem5"},
      {Timer1, "Timer1"},
      {MenuItem20, "MenuItem20"},
      {MenuItem21, "MenuItem21"},
      {MenuItem28, "MenuItem28"},
      {Label7, "Label7"},
      {Label8, "Label8"},
      {TabSheet10, "TabSheet10"},
      {PageControl3, "PageControl3"},
      {TabSheet7, "TabSheet7"},
      {ConfidenceLabel1, "ConfidenceLabel1"},
      {ConfidenceTable1, "ConfidenceTable1"},
      {MenuItem22, "MenuItem22"},
      {TabSheet11, "TabSheet11"},
      {TradesLabel1, "TradesLabel1"},
      {TradesView1, "TradesView1"},
      {MenuItem23, "MenuItem23"},
      {TabSheet8, "TabSheet8"},
      {Chart6, "Chart6"},
      {TabSheet9, "TabSheet9"},
      {Chart7, "Chart7"},
      {TabSheet14, "TabSheet14"},
      {EvidenceLabel1, "EvidenceLabel1"},
      {EvidenceTable1, "EvidenceTable1"},
      {Chart9, "Chart9"},
      {MenuItem24, "MenuItem24"},
      {MenuItem25, "MenuItem25"},
      {MenuItem26, "MenuItem26"},
      {TabSheet15, "TabSheet15"},
      {PortfolioLabel1, "PortfolioLabel1"},
      {PortfolioLabel2, "PortfolioLabel2"},
      {PortfolioTable1, "PortfolioTable1"},
      {PortfolioButton1, "PortfolioButton1"},
      {MenuItem27, "MenuItem27"},
      {PortfolioResults1, "PortfolioResults1"},
      {Chart10, "Chart10"},
      {PageControl4, "PageControl4"},
      {PortfolioTable2, "PortfolioTable2"},
      {PortfolioTable3, "PortfolioTable3"},
      {PortfolioTable4, "PortfolioTable4"},
      {PortfolioTable5, "PortfolioTable5"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

std::function<void()> TForm1::Guarded(void (TForm1::*handler)()) {
  return [this, handler] { TApplication::Guard([this, handler] { (this->*handler)(); }); };
}

void TForm1::ConnectHandlers() {
  // Every handler runs under the application's error handler (Guarded).

  connect(Button1, &QPushButton::clicked, this, Guarded(&TForm1::Button1Click));
  connect(Button2, &QPushButton::clicked, this, Guarded(&TForm1::Button2Click));

  connect(MenuItem9, &QAction::triggered, this, Guarded(&TForm1::MenuItem9Click));
  connect(MenuItem7, &QAction::triggered, this, Guarded(&TForm1::MenuItem7Click));
  connect(MenuItem3, &QAction::triggered, this, Guarded(&TForm1::MenuItem3Click));
  connect(MenuItem4, &QAction::triggered, this, Guarded(&TForm1::MenuItem4Click));
  connect(MenuItem6, &QAction::triggered, this, Guarded(&TForm1::MenuItem6Click));
  connect(MenuItem5, &QAction::triggered, this, Guarded(&TForm1::MenuItem5Click));

  // A user's new choice only: setting an item from code runs no handler.
  connect(ComboBox1, &QComboBox::activated, this, Guarded(&TForm1::ComboBox1Change));
  connect(ComboBox2, &QComboBox::activated, this, Guarded(&TForm1::ComboBox2Change));
  connect(ComboBox3, &QComboBox::activated, this, Guarded(&TForm1::ComboBox3Change));
  connect(ComboBox4, &QComboBox::activated, this, Guarded(&TForm1::ComboBox4Change));

  // Every change of state, by the user or from code.
  connect(CheckBox1, &QCheckBox::toggled, this, Guarded(&TForm1::CheckBox1Change));
  connect(CheckBox2, &QCheckBox::toggled, this, Guarded(&TForm1::CheckBox2Change));
  connect(CheckBox3, &QCheckBox::toggled, this, Guarded(&TForm1::CheckBox3Change));
  connect(CheckBox4, &QCheckBox::toggled, this, Guarded(&TForm1::CheckBox4Change));

  connect(RadioGroup1, &TRadioGroup::Click, this, Guarded(&TForm1::RadioGroup1Click));

  for (TChart* chart : {Chart1, Chart2, Chart3, Chart4, Chart5}) ConnectHoverReadout(chart);

  connect(Timer1, &QTimer::timeout, this, Guarded(&TForm1::Timer1Timer));
}

void TForm1::ConnectHoverReadout(TChart* chart) {
  connect(chart, &TChart::MouseMoved, this, [this, chart](int x, int y) {
    TApplication::Guard([&] { ChartMouseMove(chart, x, y); });
  });
  connect(chart, &TChart::MouseEntered, this,
          [this, chart] { TApplication::Guard([&] { ChartMouseEnter(chart); }); });
  connect(chart, &TChart::MouseLeft, this,
          [this, chart] { TApplication::Guard([&] { ChartMouseLeave(chart); }); });
  chart->AfterPaint = [this](TChart* painted, QPainter& painter) {
    ChartAfterPaint(painted, painter);
  };
}
