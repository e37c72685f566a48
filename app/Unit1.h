#pragma once
// The main window: the controller panel across the top, the chart pages,
// the summary panel on the right, the status bar at the bottom. Command
// handlers read the controls, call plain functions, replace the stores and
// ask the views to refresh.
//
// The window's map. Every control keeps its designer name, which is also
// its objectName (tests and Qt's inspector find it by that name).
//
// clang-format off
//   control                   what it is                          handlers, in app/
//   Panel1                    the controller panel                MenuItem7Click (MenuCommands.cpp)
//   Button1                   "Upload File"                       Button1Click (UploadCommand.cpp)
//   Button2                   "START"                             Button2Click (StartCommand.cpp)
//   GroupBox1                 "Adjusted paremeter"
//   Label3, ComboBox1         "Simulate rounds"                   ComboBox1Change (MenuCommands.cpp)
//   Label4, ComboBox2         "Initial balance"                   ComboBox2Change (MenuCommands.cpp)
//   Label5, ComboBox3         "Displayed lines"                   ComboBox3Change (DisplayOptions.cpp)
//   Label6, ComboBox4         "Line width"                        ComboBox4Change (DisplayOptions.cpp)
//   RadioGroup1               "Replacement"                       RadioGroup1Click (MenuCommands.cpp)
//   GroupBox2                 "Options"
//   CheckBox1 .. CheckBox4    Mean Line, Init balance line,       CheckBox1..4Change (DisplayOptions.cpp)
//                             Summary table, Hilight Original
//   PageControl1              pages Simulation, End Balance Distribution, DD Distribution
//   TabSheet1, Chart1         the balance paths                   BuildPathChart (DisplayOptions.cpp)
//   TabSheet2, Chart2         end-balance distribution            built by Button2Click
//   EndBalanceStaticText2     notice over Chart2 after a shuffle run
//   TabSheet3, PageControl2   pages Max DD, Min DD, Avg DD
//   TabSheet4..6, Chart3..5   drawdown distributions              built by Button2Click
//   Chart1 .. Chart5          hover read-out                      ChartMouseMove/Enter/Leave,
//                                                                 ChartAfterPaint (HoverReadout.cpp)
//   Timer1                    hover repaint, 30 ms                Timer1Timer (HoverReadout.cpp)
//   RunProgress               a long START's progress, Cancel     shown by Button2Click
//   PanelSummary, SumTable1   the summary grid                    FillSummaryTable (SummaryTable.cpp)
//   StatusBar1                hints of the control under the mouse
//   StatusPanel1              its panel: what the last upload     set by Button1Click
//                             read                                (UploadCommand.cpp)
//   MenuItem8, MenuItem9      Export > To HTML Report             MenuItem9Click (ExportCommand.cpp)
//   MenuItem1, MenuItem7, 3   Options > Hide Controller, Reset    MenuItem7Click, MenuItem3Click
//   MenuItem2, MenuItem4, 6, 5 Help > How to use, Visit our       MenuItem4/6/5Click (MenuCommands.cpp)
//                             Website, About
//   PopupMenu1                right-click on Chart1 .. 7, Chart9  ChartContextPopup (ContextMenus.cpp)
//   MenuItem10, MenuItem11    "Save Image…", "Copy Image"         MenuItem10/11Click (ContextMenus.cpp)
//   PopupMenu2                right-click on SumTable1            SumTable1ContextPopup (ContextMenus.cpp)
//   MenuItem12, MenuItem13    "Copy" (Ctrl+C), "Copy Table"       MenuItem12/13Click (ContextMenus.cpp)
//   (window)                  a dropped file, the file named on   dragEnterEvent, dropEvent,
//                             the command line; Ctrl+O presses    OpenAtStart, CreateShortcuts
//                             Upload, F5 presses START            (OpenFiles.cpp)
//   The risk answers, beside the specified window (RiskCommands.cpp):
//   MenuItem20                Options > "Simulation settings…"    MenuItem20Click (TSettingsForm)
//   MenuItem21                Export > "To HTML Report with       MenuItem21Click
//                             Risk Analysis"
//   MenuItem28                Export > "To JSON…": the last run's MenuItem28Click (ExportCommand.cpp)
//                             analysis, as simulate --json
//   MenuItem25                Options > "Compare with…": live     MenuItem25Click, CompareWithFile
//                             trades against each run, drawn on   (CompareCommand.cpp); a file
//                             the fan chart, in the status bar    dropped with Shift held
//   Label7                    in Panel1: the settings of the next UpdateSettingsSummary
//                             START that differ from their
//                             defaults; hidden at the defaults
//   Label8                    in StatusBar1: the last run's       ShowRunSettings
//                             settings and seed; hidden when all
//                             were default and the seed drawn
//   TabSheet10, PageControl3  page "Risk": pages Confidence, Fan Chart, Time Under Water,
//                             Monthly, Sizing, Evidence
//   TabSheet7                 page "Confidence"                   BuildRiskPages
//   ConfidenceLabel1,         time under water, goal, original
//   ConfidenceTable1          series; the confidence table
//   MenuItem22                "Copy" (Ctrl+C) on ConfidenceTable1 MenuItem22Click
//   TabSheet8, Chart6         page "Fan Chart": balance bands     BuildRiskPages; hover as Chart1
//   TabSheet9, Chart7         page "Time Under Water"             BuildRiskPages; hover as Chart2
//   TabSheet12                page "Monthly": the history by      BuildRiskPages
//   MonthlyLabel1,            month against the run's initial
//   MonthlyTable1             balance, a heat map of years
//   TabSheet13, SizingLabel1, page "Sizing": the fraction curve     BuildRiskPages
//   Chart8                    and the required capital
//   TabSheet14, EvidenceLabel1, page "Evidence": the p-values, the  BuildRiskPages
//   EvidenceTable1, Chart9    intervals of the list's figures
//   MenuItem24                "Copy" (Ctrl+C) on EvidenceTable1   MenuItem24Click
//   TabSheet11                page "Trades", after "Risk": the    FillTradesPage on upload,
//   TradesLabel1, TradesView1 loaded trades and their details; a    FillStrategiesTradesPage
//                             portfolio's, every strategy's       (PortfolioChanged)
//   MenuItem23                "Copy" (Ctrl+C) on TradesView1      MenuItem23Click
//   MenuItem26                Options > "Add to portfolio…": a    MenuItem26Click,
//                             strategy run with the uploaded one  AddStrategyFile
//                             (or a file dropped with Ctrl held)  (PortfolioCommand.cpp)
//   TabSheet15                page "Portfolio", after "Trades"    CreatePortfolioPage,
//   PortfolioLabel1,          the strategies, their multipliers;  FillPortfolioPage
//   PortfolioLabel2,          the description, the overlap        (PortfolioPage.cpp)
//   PortfolioTable1,          warning (red)
//   PortfolioButton1          "Remove"                            PortfolioButton1Click
//   MenuItem27                "Remove" (Delete) on the table      PortfolioButton1Click
//   PortfolioResults1         after a run of several strategies:  FillPortfolioPage
//   Chart10                   the correlation heat map beside     (right-click as Chart1)
//   PageControl4,             its tables: Contributions, Drawdown
//   PortfolioTable2 .. 5      vs. Alone, Losing Days, Correlation
//   (window)                  construction, layout, FormShow      Unit1.cpp
// clang-format on

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppName.h"
#include "engine/common/Random.h"
#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/risk/BalanceBands.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "engine/sizing/FractionCurve.h"
#include "engine/sizing/RequiredCapital.h"
#include "import/Import.h"
#include "import/TradeFilter.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "text/Regional.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QGroupBox;
class QImage;
class QLabel;
class QMenu;
class QPainter;
class QPoint;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class TChart;
class TPrompts;
class TTradesModel;
class QTableView;
class TRadioGroup;

namespace orvel {
struct TAnalysis;
struct TAnalysisPlan;
struct TAnalysisRequest;
struct TRan;
struct TSimulationOptions;
struct TSimulationRun;
}  // namespace orvel

// Everything the window keeps between events: the loaded list, the last run
// whole, the source file and the flags. Each store is replaced as a whole by
// the command that writes it, never edited in place.
struct TMainState {
  orvel::TDoubleDynArray ProfitLoss;
  // What the file says of each trade of ProfitLoss; empty for a plain list.
  orvel::TTradeRecords TradeRecords;
  // The last run as the engine returned it: replaced whole by START and
  // dropped whole by an upload, so nothing of a run outlives the list it was
  // drawn from. None before the first run.
  std::shared_ptr<const orvel::TSimulationRun> Run;
  // The last run's whole analysis, as "To JSON…" writes it; the stores
  // below are its parts as the pages read them. None before the first run.
  std::shared_ptr<const orvel::TAnalysis> Analysis;
  // Whether the last run's settings, as the user chose them, differ from
  // their defaults: the JSON then holds the risk groups, as the command
  // line's does.
  bool SimRiskSettingsChanged = false;
  // Whether the last run's seed was chosen in the settings rather than
  // drawn; it means nothing without a Run.
  bool SimSeedFixed = false;
  // The trades the last run drew from: how many, and what the filters of
  // the settings chose ("long only: 15 of 22 trades"; empty for all).
  std::size_t SimTradeCount = 0;
  std::string SimTradesChosen;
  // The history of the trades the last run drew from, by month, against the
  // run's initial balance; none without a run or without close times.
  std::optional<orvel::TMonthlyResults> SimMonthly;
  // The last run's fraction curve and required capital, when its settings
  // asked for them.
  std::optional<orvel::TFractionCurve> SimFractionCurve;
  std::vector<orvel::TRequiredCapital> SimRequiredCapital;
  std::optional<double> SimKellyFraction;  // f* of the list, with Kelly sizing
  std::optional<double> SimPercentRisk;    // the percent risked, with percent or Kelly sizing
  // The evidence on the trades the last run drew from, after the cost.
  std::optional<orvel::TEvidence> SimEvidence;
  // The trades the last run drew from (after the filters, before the cost).
  orvel::TDoubleDynArray SimDrawnFrom;
  // Live trades to hold against each run ("Compare with…"), kept until
  // another list is uploaded, their file's name, and where they stand
  // against the last run; none when they cannot be held against it.
  orvel::TDoubleDynArray ComparedTrades;
  std::string ComparedName;
  std::optional<orvel::TComparison> Comparison;

  // The last run's stores, by the window's names; empty without a run.
  // DisplayPathsMax designates the very same array as SimPaths.
  const std::shared_ptr<const orvel::TDouble2DArray>& SimPaths() const { return LastRun().Paths; }
  const std::shared_ptr<const orvel::TDouble2DArray>& DisplayPathsMax() const {
    return LastRun().Paths;
  }
  const orvel::TDouble2DArray& DisplayPaths5() const { return LastRun().Subsets.Paths5; }
  const orvel::TDouble2DArray& DisplayPaths10() const { return LastRun().Subsets.Paths10; }
  const orvel::TDouble2DArray& DisplayPaths30() const { return LastRun().Subsets.Paths30; }
  const orvel::TDouble2DArray& DisplayPaths50() const { return LastRun().Subsets.Paths50; }
  const orvel::TDouble2DArray& DisplayPaths100() const { return LastRun().Subsets.Paths100; }
  // The same stores as the path chart reads them: held rows shared, or rows
  // drawn again from the run's streams where the run was too large to hold
  // its paths (SimPaths and the samples are then empty). k: 5 .. 100, or
  // any other number for every path.
  orvel::TPathRows DisplayRows(std::int32_t k) const { return orvel::DisplayRows(LastRun(), k); }
  // Paths in the last run, held or not; 0 without a run.
  std::size_t SimPathCount() const { return LastRun().Summaries.size(); }
  // The last run's original series; empty without a run.
  orvel::TDoubleDynArray SimOriginal() const { return orvel::OriginalSeries(LastRun()); }
  const orvel::TMC_SummaryArray& SimSummaries() const { return LastRun().Summaries; }
  const orvel::TMC_Aggregate& SimAggregate() const { return LastRun().Aggregate; }
  // The risk answers of the last run and what it was made with.
  const orvel::TRiskAggregate& SimRisk() const { return LastRun().Risk; }
  const orvel::TBalanceBands& SimBands() const { return LastRun().Bands; }
  const orvel::TRiskSettings& SimRiskSettings() const { return LastRun().Settings; }
  std::optional<std::uint64_t> SimSeed() const {
    return Run ? std::optional(Run->Seed) : std::nullopt;
  }

  // The strategies START runs together as one account when there are
  // several: the uploaded list first (an upload starts the list again),
  // then those added. Multipliers apply at the next START.
  struct TStrategyFile {
    std::string Path;  // full path, as read
    std::string Name;  // the file's name
    orvel::TSourceKind Kind = orvel::skUnknown;
    orvel::TDoubleDynArray Values;
    orvel::TTradeRecords Records;  // empty for a plain list
    double Multiplier = 1;
  };
  std::vector<TStrategyFile> Portfolio;
  bool IsPortfolio() const { return Portfolio.size() > 1; }
  // What the last run shows of its strategies when it was a portfolio's;
  // none after a run of one list. SimPortfolioCost is the cost the days
  // were taken after (the run itself has none).
  std::optional<orvel::TPortfolioReport> SimPortfolio;
  double SimPortfolioCost = 0;
  // The last run's settings as the user chose them: a portfolio's run has
  // its cost taken off the days beforehand.
  orvel::TRiskSettings SimSettingsAsChosen() const;

  std::string CurrentFileName;  // full path of the last file read
  orvel::TSourceKind CurrentSourceKind = orvel::skUnknown;

  bool PathChartReady = false;  // set by every path chart build, never cleared
  bool FirstShow = true;

 private:
  // The Run, or a run of no paths when there is none.
  const orvel::TSimulationRun& LastRun() const;
};

class TForm1 final : public QMainWindow {
  Q_OBJECT
 public:
  // `prompts` answers every question and shows every message; not owned,
  // must outlive the window. `seeds` seeds the program's one generator.
  explicit TForm1(TPrompts& prompts, orvel::TRandom::SeedSource seeds = &orvel::TRandom::TickCount,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  TMainState State;
  orvel::TRandom Random;
  // The engine START runs, on threads of its own while the window waits.
  // Tests put in one that holds a run in progress until it is cancelled.
  std::function<orvel::TSimulationRun(const orvel::TDoubleDynArray&,
                                      const orvel::TSimulationOptions&, orvel::TRandom&)>
      Engine = &orvel::Simulate;
  // The user's separators; filled from the system locale, tests may set them.
  orvel::TRegionalSettings Regional;

  // Converts a size at the design resolution of 120 pixels per inch to
  // pixels on this screen.
  int Scaled(int designPixels) const;

  // ---- Controls, by their designer names ----
  QWidget* Panel1 = nullptr;       // the controller panel
  QPushButton* Button1 = nullptr;  // "Upload File"
  QGroupBox* GroupBox1 = nullptr;  // "Adjusted paremeter"
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox1 = nullptr;  // Simulate rounds
  QLabel* Label4 = nullptr;
  QComboBox* ComboBox2 = nullptr;  // Initial balance
  QLabel* Label5 = nullptr;
  QComboBox* ComboBox3 = nullptr;  // Displayed lines
  QLabel* Label6 = nullptr;
  QComboBox* ComboBox4 = nullptr;      // Line width
  TRadioGroup* RadioGroup1 = nullptr;  // Replacement
  QGroupBox* GroupBox2 = nullptr;      // "Options"
  QCheckBox* CheckBox1 = nullptr;      // Mean Line
  QCheckBox* CheckBox2 = nullptr;      // Init balance line
  QCheckBox* CheckBox3 = nullptr;      // Summary table
  QCheckBox* CheckBox4 = nullptr;      // Hilight Original
  QPushButton* Button2 = nullptr;      // START
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel1 = nullptr;  // what the last upload read
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "Simulation"
  QWidget* TabSheet2 = nullptr;  // "End Balance Distribution"
  QWidget* TabSheet3 = nullptr;  // "DD Distribution"
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheet4 = nullptr;  // "Max DD"
  QWidget* TabSheet5 = nullptr;  // "Min DD"
  QWidget* TabSheet6 = nullptr;  // "Avg DD"
  TChart* Chart1 = nullptr;      // balance paths
  TChart* Chart2 = nullptr;      // end-balance distribution
  TChart* Chart3 = nullptr;      // max DD distribution
  TChart* Chart4 = nullptr;      // min DD distribution
  TChart* Chart5 = nullptr;      // avg DD distribution
  QLabel* EndBalanceStaticText2 = nullptr;
  QWidget* PanelSummary = nullptr;
  QTableWidget* SumTable1 = nullptr;
  QMenu* MenuItem8 = nullptr;     // "Export"
  QAction* MenuItem9 = nullptr;   // "To HTML Report"
  QMenu* MenuItem1 = nullptr;     // "Options"
  QAction* MenuItem7 = nullptr;   // "Hide Controller" / "Show Controller"
  QAction* MenuItem3 = nullptr;   // "Reset to default"
  QMenu* MenuItem2 = nullptr;     // "Help"
  QAction* MenuItem4 = nullptr;   // "How to use"
  QAction* MenuItem6 = nullptr;   // "Visit our Website"
  QAction* MenuItem5 = nullptr;   // "About"
  QTimer* Timer1 = nullptr;       // hover repaint, 30 ms
  QMenu* PopupMenu1 = nullptr;    // a chart's context menu
  QAction* MenuItem10 = nullptr;  // "Save Image…"
  QAction* MenuItem11 = nullptr;  // "Copy Image"
  QMenu* PopupMenu2 = nullptr;    // the summary table's context menu
  QAction* MenuItem12 = nullptr;  // "Copy", the selected rows (Ctrl+C)
  QAction* MenuItem13 = nullptr;  // "Copy Table", every row
  // The chart PopupMenu1 was last opened on; its commands act on it.
  TChart* PopupChart = nullptr;
  // The risk answers (RiskCommands.cpp).
  QAction* MenuItem20 = nullptr;       // "Simulation settings…"
  QAction* MenuItem21 = nullptr;       // "To HTML Report with Risk Analysis"
  QAction* MenuItem28 = nullptr;       // "To JSON…"
  QLabel* Label7 = nullptr;            // controller: settings that differ from their defaults
  QLabel* Label8 = nullptr;            // status bar: the last run's settings and seed
  QWidget* TabSheet10 = nullptr;       // "Risk", after "DD Distribution"
  QTabWidget* PageControl3 = nullptr;  // pages Confidence, ..., Sizing, Evidence
  QWidget* TabSheet7 = nullptr;        // "Confidence"
  QLabel* ConfidenceLabel1 = nullptr;
  QTableWidget* ConfidenceTable1 = nullptr;
  QAction* MenuItem22 = nullptr;           // "Copy" on the confidence table
  QWidget* TabSheet8 = nullptr;            // "Fan Chart"
  TChart* Chart6 = nullptr;                // balance bands
  QWidget* TabSheet9 = nullptr;            // "Time Under Water"
  TChart* Chart7 = nullptr;                // time-under-water distribution
  QWidget* TabSheet12 = nullptr;           // "Monthly"
  QLabel* MonthlyLabel1 = nullptr;         // best, worst, average, share profitable
  QTableWidget* MonthlyTable1 = nullptr;   // the heat map, one row a year
  QWidget* TabSheet13 = nullptr;           // "Sizing"
  QLabel* SizingLabel1 = nullptr;          // the curve's marks, the required capital
  TChart* Chart8 = nullptr;                // the fraction curve
  QWidget* TabSheet14 = nullptr;           // "Evidence"
  QLabel* EvidenceLabel1 = nullptr;        // the method and the p-values
  QTableWidget* EvidenceTable1 = nullptr;  // each figure's estimate and intervals
  TChart* Chart9 = nullptr;                // the intervals as whiskers, a plot a figure
  QAction* MenuItem25 = nullptr;           // Options > "Compare with…"
  QAction* MenuItem24 = nullptr;           // "Copy" on the evidence table

  // The loaded trades (TradesPage.cpp).
  QWidget* TabSheet11 = nullptr;   // "Trades", after "Risk"
  QLabel* TradesLabel1 = nullptr;  // the number of trades and their sum
  QTableView* TradesView1 = nullptr;
  TTradesModel* TradesModel1 = nullptr;
  QAction* MenuItem23 = nullptr;  // "Copy" on the trades

  // The portfolio (PortfolioCommand.cpp, PortfolioPage.cpp).
  QAction* MenuItem26 = nullptr;            // Options > "Add to portfolio…"
  QWidget* TabSheet15 = nullptr;            // "Portfolio", after "Trades"
  QLabel* PortfolioLabel1 = nullptr;        // the description
  QLabel* PortfolioLabel2 = nullptr;        // the short-overlap warning, red
  QTableWidget* PortfolioTable1 = nullptr;  // the strategies, multipliers editable
  QPushButton* PortfolioButton1 = nullptr;  // "Remove"
  QAction* MenuItem27 = nullptr;            // "Remove" (Delete) on PortfolioTable1
  QWidget* PortfolioResults1 = nullptr;     // what a run of several strategies shows
  TChart* Chart10 = nullptr;                // the correlation heat map
  QTabWidget* PageControl4 = nullptr;       // the tables beside it
  QTableWidget* PortfolioTable2 = nullptr;  // contributions
  QTableWidget* PortfolioTable3 = nullptr;  // drawdown against the strategies alone
  QTableWidget* PortfolioTable4 = nullptr;  // losing days shared
  QTableWidget* PortfolioTable5 = nullptr;  // correlation

  // The risk settings and the seed of the next START, as the settings
  // dialog left them; at their defaults until the user changes them.
  orvel::TRiskSettings RiskSettings;
  std::optional<std::uint64_t> FixedSeed;  // none: a new seed every run
  orvel::TTradeFilter TradeFilter;         // the trades START draws from; default: all

  // Height of the controller panel when shown, in pixels on this screen.
  int ControllerHeight() const;

  // ---- Hover read-out, shared by the five charts ----
  int HoverX = 0;
  int HoverY = 0;
  bool HoverActive = false;
  bool RepaintPending = false;

  // ---- Handlers ----
  void FormShow();
  void Button1Click();    // upload
  void Button2Click();    // START
  void MenuItem3Click();  // Reset to default
  void MenuItem4Click();  // How to use
  void MenuItem5Click();  // About
  void MenuItem6Click();  // Visit our Website
  void MenuItem7Click();  // Hide/Show Controller
  void MenuItem9Click();  // Export to HTML report
  // The export commands' common route: a loaded list, the save dialog
  // proposing `proposedName`, then `write`(path, title, subtitle), the
  // confirmation and the opening of the file.
  using TReportWriter =
      std::function<void(const QString& path, const QString& title, const QString& subtitle)>;
  void ExportHtmlReport(const QString& proposedName, const TReportWriter& write);
  // Refuses, with a message, a file chosen to be written that is the trade
  // list loaded (by device and inode: links and other spellings count).
  bool RefuseToWriteOverTradeList(const QString& path);
  void ComboBox1Change();
  void ComboBox2Change();
  void RadioGroup1Click();
  void ComboBox3Change();
  void ComboBox4Change();
  void CheckBox1Change();
  void CheckBox2Change();
  void CheckBox3Change();
  void CheckBox4Change();
  void ChartMouseMove(TChart* chart, int x, int y);
  void ChartMouseEnter(TChart* chart);
  void ChartMouseLeave(TChart* chart);
  void Timer1Timer();
  // Drawn over a chart after it has painted: the watermark (Chart1 only,
  // once the path chart is built) and the hover read-out.
  void ChartAfterPaint(TChart* chart, QPainter& painter);
  // Sends a chart's mouse and paint events to the four handlers above.
  void ConnectHoverReadout(TChart* chart);

  // Empties Chart1 and fills it again from the stores and display options.
  void BuildPathChart();

  // ---- Opening files without the dialog, and pictures and text out ----
  // A file dropped on the window: the upload's confirmation, then the
  // upload of `path` as if the dialog had chosen it.
  void UploadDroppedFile(const QString& path);
  // The upload of a chosen file: classify, read, caption, START, messages.
  void UploadTradeFile(const QString& path);
  // The file named on the command line, uploaded once the window shows.
  // Nothing is loaded yet, so no data is erased and nothing is asked.
  void OpenAtStart(const QString& path);
  void ChartContextPopup(TChart* chart, const QPoint& pos);
  void MenuItem10Click();  // Save Image…
  void MenuItem11Click();  // Copy Image
  void SumTable1ContextPopup(const QPoint& pos);
  void MenuItem12Click();  // Copy
  void MenuItem13Click();  // Copy Table
  // The watermark a chart carries, on screen and in its saved picture: on
  // the path chart once it has been built; none elsewhere.
  QString WatermarkOf(const TChart* chart) const;
  // A chart as it shows (watermark and notice included, at the screen's
  // pixel density), without the hover read-out.
  QImage ChartPicture(TChart* chart);
  // ---- The risk answers (RiskCommands.cpp) ----
  void MenuItem20Click();  // Simulation settings…
  void MenuItem25Click();  // Compare with…
  // The open dialog for a trade file of a kind the program reads, in the
  // folder used last; empty when cancelled.
  QString ChooseTradeFile(const QString& title);
  // Reads live trades from `path` and holds them against the last run (or
  // the next, before any).
  void CompareWithFile(const QString& path);
  // Holds the compared trades against the last run and shows where they
  // stand; `tell` says in a message why they cannot be (a sized run).
  void CompareWithLastRun(bool tell);
  void MenuItem21Click();  // Export to HTML report with risk analysis
  // Export to JSON: the last run's analysis, the document `simulate --json`
  // writes for the same file, settings and seed.
  void MenuItem28Click();
  void MenuItem22Click();  // Copy the confidence table's selected cells
  void MenuItem24Click();  // Copy the evidence table's selected cells
  void MenuItem23Click();  // Copy the selected trades under their column titles
  void CreateTradesPage();
  // ---- The portfolio (PortfolioCommand.cpp, PortfolioPage.cpp) ----
  void MenuItem26Click();  // Add to portfolio…
  // Reads the trade file at `path` as the upload does and adds it to the
  // portfolio; refused with a message when its trades lack close times,
  // when it is in the list already or when no list is loaded.
  void AddStrategyFile(const QString& path);
  // Removes strategy `index` (not the uploaded first one).
  void RemoveStrategy(std::size_t index);
  void PortfolioButton1Click();  // Remove the selected strategy
  // A multiplier typed in the strategies' table: taken when it is a number
  // above 0 under the regional separators, otherwise the old one is put
  // back and the status bar says why.
  void PortfolioTable1Edited(int row, int column);
  void CreatePortfolioPage();
  void CreatePortfolioCommands();
  void ConnectPortfolioHandlers();
  // The page from the list and the last run: the strategies always, the
  // heat map and tables after a portfolio run.
  void FillPortfolioPage();
  // What changes with the list: the page, the summary line, the caption.
  void PortfolioChanged();
  // The generator START draws its paths from: the program's own, or one
  // seeded with the fixed seed.
  orvel::TRandom& RunRandom();
  // The Confidence page, the fan chart and the time-under-water chart from
  // the stores.
  void BuildRiskPages();
  // The run's settings and seed in the status bar and the console, when a
  // setting was not at its default or the seed was fixed.
  void ShowRunSettings();
  // Shows or hides the controller's one-line summary of the settings.
  void UpdateSettingsSummary();
  // Reset to default's part: the settings at their defaults, no fixed seed.
  void ResetRiskSettings();
  // True while START waits for its engine: the window answers events then,
  // but nothing may replace the stores.
  bool RunInProgress() const { return runInProgress_; }

  TPrompts& Prompts() { return prompts_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreatePopupMenus();
  void CreateShortcuts();
  void CreateRiskControls();
  void NameControls();
  void ConnectHandlers();
  // `handler` as a slot that runs under the application's error handler, so
  // what it throws is shown to the user and never unwinds through Qt.
  std::function<void()> Guarded(void (TForm1::*handler)());
  void ConnectRiskHandlers();
  // What START asks of the core: the loaded list or the portfolio's
  // strategies, the controls' values and the settings.
  orvel::TAnalysisRequest StartRequest();
  // Runs the analysis of `plan` on a thread of its own and waits for it,
  // with a progress window and Cancel once it takes a while; none when the
  // user cancelled. What the run throws is thrown here.
  std::optional<orvel::TRan> RunEngine(orvel::TAnalysisPlan plan,
                                       const orvel::TAnalysisRequest& request);

  TPrompts& prompts_;
  bool runInProgress_ = false;
  int controllerHeight_ = 0;
  orvel::TRandom seededRandom_;  // the generator of a run with a fixed seed
};
