#pragma once
// The main window: the controller panel across the top, the chart pages,
// the summary panel on the right, the status bar at the bottom. Command
// handlers read the controls, call plain functions, replace the stores and
// ask the views to refresh.
//
// The window's map. Every control keeps its designer name, which is also
// its objectName (tests and Qt's inspector find it by that name).
//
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
//   MenuItem8, MenuItem9      Export > To HTML Report             MenuItem9Click (ExportCommand.cpp)
//   MenuItem1, MenuItem7, 3   Options > Hide Controller, Reset    MenuItem7Click, MenuItem3Click
//   MenuItem2, MenuItem4, 6, 5 Help > How to use, Visit our       MenuItem4/6/5Click (MenuCommands.cpp)
//                             Website, About
//   (window)                  construction, layout, FormShow      Unit1.cpp

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Random.h"
#include "engine/SimTypes.h"
#include "engine/Simulation.h"
#include "import/Import.h"
#include "import/Regional.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class TChart;
class TPrompts;
class TRadioGroup;

// Everything the window keeps between events: the loaded list, every result
// of the last run, the source file and the flags. Each store is replaced as a
// whole by the command that writes it, never edited in place.
struct TMainState {
  orvel::TDoubleDynArray ProfitLoss;
  // Never null; an empty set until the first run. DisplayPathsMax designates
  // the very same array as SimPaths.
  std::shared_ptr<const orvel::TDouble2DArray> SimPaths =
      std::make_shared<const orvel::TDouble2DArray>();
  orvel::TDouble2DArray DisplayPaths5;
  orvel::TDouble2DArray DisplayPaths10;
  orvel::TDouble2DArray DisplayPaths30;
  orvel::TDouble2DArray DisplayPaths50;
  orvel::TDouble2DArray DisplayPaths100;
  std::shared_ptr<const orvel::TDouble2DArray> DisplayPathsMax = SimPaths;
  orvel::TMC_SummaryArray SimSummaries;
  orvel::TMC_Aggregate SimAggregate;

  std::string CurrentFileName;  // full path of the last file read
  orvel::TSourceKind CurrentSourceKind = orvel::skUnknown;

  bool PathChartReady = false;  // set by every path chart build, never cleared
  bool FirstShow = true;
};

inline const QString AppName = QStringLiteral("Orvel MonteCarlo Simulator");
inline const QString AppVersion = QStringLiteral("1.0.0.1");

class TForm1 final : public QMainWindow {
  Q_OBJECT
 public:
  // `prompts` answers every question and shows every message; not owned,
  // must outlive the window. `seeds` seeds the program's one generator.
  explicit TForm1(TPrompts& prompts,
                  orvel::TRandom::SeedSource seeds = &orvel::TRandom::TickCount,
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
  QWidget* Panel1 = nullptr;  // the controller panel
  QPushButton* Button1 = nullptr;  // "Upload File"
  QGroupBox* GroupBox1 = nullptr;  // "Adjusted paremeter"
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox1 = nullptr;  // Simulate rounds
  QLabel* Label4 = nullptr;
  QComboBox* ComboBox2 = nullptr;  // Initial balance
  QLabel* Label5 = nullptr;
  QComboBox* ComboBox3 = nullptr;  // Displayed lines
  QLabel* Label6 = nullptr;
  QComboBox* ComboBox4 = nullptr;  // Line width
  TRadioGroup* RadioGroup1 = nullptr;  // Replacement
  QGroupBox* GroupBox2 = nullptr;      // "Options"
  QCheckBox* CheckBox1 = nullptr;      // Mean Line
  QCheckBox* CheckBox2 = nullptr;      // Init balance line
  QCheckBox* CheckBox3 = nullptr;      // Summary table
  QCheckBox* CheckBox4 = nullptr;      // Hilight Original
  QPushButton* Button2 = nullptr;      // START
  QStatusBar* StatusBar1 = nullptr;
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
  QMenu* MenuItem8 = nullptr;    // "Export"
  QAction* MenuItem9 = nullptr;  // "To HTML Report"
  QMenu* MenuItem1 = nullptr;    // "Options"
  QAction* MenuItem7 = nullptr;  // "Hide Controller" / "Show Controller"
  QAction* MenuItem3 = nullptr;  // "Reset to default"
  QMenu* MenuItem2 = nullptr;    // "Help"
  QAction* MenuItem4 = nullptr;  // "How to use"
  QAction* MenuItem6 = nullptr;  // "Visit our Website"
  QAction* MenuItem5 = nullptr;  // "About"
  QTimer* Timer1 = nullptr;      // hover repaint, 30 ms

  // Height of the controller panel when shown, in pixels on this screen.
  int ControllerHeight() const;

  // ---- Hover read-out, shared by the five charts ----
  int HoverX = 0;
  int HoverY = 0;
  bool HoverActive = false;
  bool RepaintPending = false;

  // ---- Handlers ----
  void FormShow();
  void Button1Click();  // upload
  void Button2Click();  // START
  void MenuItem3Click();  // Reset to default
  void MenuItem4Click();  // How to use
  void MenuItem5Click();  // About
  void MenuItem6Click();  // Visit our Website
  void MenuItem7Click();  // Hide/Show Controller
  void MenuItem9Click();  // Export to HTML report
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

  // Empties Chart1 and fills it again from the stores and display options.
  void BuildPathChart();

  // True while START waits for its engine: the window answers events then,
  // but nothing may replace the stores.
  bool RunInProgress() const { return runInProgress_; }

  TPrompts& Prompts() { return prompts_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void NameControls();
  void ConnectHandlers();
  // Runs Engine on the loaded list on threads of its own and waits for it;
  // empty when the user cancelled it. What the engine throws is thrown here.
  std::optional<orvel::TSimulationRun> RunEngine(orvel::TSimulationOptions options);

  TPrompts& prompts_;
  bool runInProgress_ = false;
  int controllerHeight_ = 0;
};
