#include "app/PortfolioPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/ConfidencePage.h"
#include "charts/Chart.h"
#include "charts/CorrelationMap.h"
#include "import/Readers.h"
#include "text/Numbers.h"
#include "text/TradeTime.h"

namespace {

const QString kNoPortfolioMessage = QStringLiteral(
    "One strategy: the uploaded list. Add others with Options > Add to portfolio\u2026 (or drop "
    "their files with Ctrl held) to run them together as one account.");

const QColor kWarningColour(200, 0, 0);

// Fits the strategies' columns to their texts and, where the table is too
// narrow for all of them, narrows the kind and the close times (their cells
// elided, the whole text in the tooltip) before the multiplier, the column
// the user edits, goes out of sight.
void FitStrategyColumns(QTableWidget* grid) {
  const int columns = grid->columnCount();
  std::vector<int> widths(static_cast<std::size_t>(std::max(columns, 0)));
  int total = 0;
  for (int c = 0; c < columns; ++c) {
    widths[c] = std::max(grid->horizontalHeader()->sectionSizeHint(c),
                         static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c));
    total += widths[c];
  }
  const int room = grid->viewport()->width();
  const int least = grid->fontMetrics().horizontalAdvance(QStringLiteral("2024-01-04\u2026")) + 12;
  for (const int column : {1, 3, 4}) {
    if (total <= room || column >= columns) break;
    const int cut = std::min(total - room, std::max(0, widths[column] - least));
    widths[column] -= cut;
    total -= cut;
  }
  // The last column, the multiplier, takes what is left.
  if (columns > 0 && total < room) widths[columns - 1] += room - total;
  for (int c = 0; c < columns; ++c) grid->setColumnWidth(c, widths[c]);
}

// Fits the columns again whenever the table's width changes.
class TRefitOnResize final : public QObject {
 public:
  explicit TRefitOnResize(QTableWidget* grid) : QObject(grid), grid_(grid) {
    grid_->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) FitStrategyColumns(grid_);
    return false;
  }

 private:
  QTableWidget* grid_;
};

// A table of rows whose first row holds the titles.
void FillRows(QTableWidget* grid, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) {
    FillTitledTable(grid, {}, {});
    return;
  }
  FillTitledTable(grid, rows.front(), {rows.begin() + 1, rows.end()});
}

}  // namespace

orvel::TPortfolioReport::TStrategy ReportStrategyOf(const TMainState::TStrategyFile& file) {
  orvel::TPortfolioReport::TStrategy strategy;
  strategy.File = file.Name;
  strategy.Kind = orvel::SourceKindName(file.Kind);
  strategy.Trades = file.Values.size();
  strategy.Multiplier = file.Multiplier;
  std::optional<orvel::TTradeTime> first, last;
  for (const orvel::TTradeRecord& record : file.Records) {
    if (!record.Close) continue;
    if (!first || record.Close->Seconds < first->Seconds) first = record.Close;
    if (!last || record.Close->Seconds > last->Seconds) last = record.Close;
  }
  if (first) strategy.First = orvel::FormatTradeTime(*first);
  if (last) strategy.Last = orvel::FormatTradeTime(*last);
  return strategy;
}

orvel::TPortfolioStrategy PortfolioStrategyOf(const TMainState::TStrategyFile& file) {
  orvel::TPortfolioStrategy strategy;
  strategy.Name = file.Name;
  strategy.Multiplier = file.Multiplier;
  if (file.Records.size() == file.Values.size()) {
    strategy.Records = file.Records;
  } else {
    strategy.Records.resize(file.Values.size());
    for (std::size_t i = 0; i < file.Values.size(); ++i) strategy.Records[i].Net = file.Values[i];
  }
  return strategy;
}

std::optional<double> ReadMultiplier(const std::string& text,
                                     const orvel::TRegionalSettings& regional) {
  double value = 0;
  if (!orvel::TryParseNumber(text, regional, value) || !std::isfinite(value) || value <= 0)
    return std::nullopt;
  return value;
}

void TForm1::CreatePortfolioPage() {
  TabSheet15 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet15, QStringLiteral("Portfolio"));
  auto* fill = new QVBoxLayout(TabSheet15);
  const int margin = Scaled(10);
  fill->setContentsMargins(margin, margin, margin, margin);

  PortfolioLabel1 = new QLabel(TabSheet15);
  PortfolioLabel1->setTextFormat(Qt::PlainText);
  PortfolioLabel1->setWordWrap(true);
  PortfolioLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fill->addWidget(PortfolioLabel1);
  // The short-overlap warning, in the red of the window's notices.
  PortfolioLabel2 = new QLabel(TabSheet15);
  PortfolioLabel2->setTextFormat(Qt::PlainText);
  PortfolioLabel2->setWordWrap(true);
  {
    QPalette palette = PortfolioLabel2->palette();
    palette.setColor(QPalette::WindowText, kWarningColour);
    PortfolioLabel2->setPalette(palette);
    QFont font = PortfolioLabel2->font();
    font.setBold(true);
    PortfolioLabel2->setFont(font);
  }
  PortfolioLabel2->hide();
  fill->addWidget(PortfolioLabel2);

  // The strategies, numbered as on the heat map's axes; only the
  // multiplier can be edited.
  PortfolioTable1 = new QTableWidget(TabSheet15);
  PortfolioTable1->setColumnCount(6);
  PortfolioTable1->setSelectionBehavior(QAbstractItemView::SelectRows);
  PortfolioTable1->setSelectionMode(QAbstractItemView::SingleSelection);
  PortfolioTable1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
  PortfolioTable1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  PortfolioTable1->setTextElideMode(Qt::ElideRight);
  new TRefitOnResize(PortfolioTable1);
  PortfolioTable1->verticalHeader()->setDefaultSectionSize(PortfolioTable1->fontMetrics().height() +
                                                           6);
  // Each strategy's cell carries its number already.
  PortfolioTable1->verticalHeader()->hide();
  PortfolioTable1->setToolTip(
      QStringLiteral("Double-click a multiplier to change it: 0.5 takes the strategy at half its "
                     "size. It applies at the next START."));
  fill->addWidget(PortfolioTable1);

  auto* buttons = new QHBoxLayout;
  PortfolioButton1 = new QPushButton(QStringLiteral("Remove"), TabSheet15);
  PortfolioButton1->setToolTip(
      QStringLiteral("Remove the selected strategy from the portfolio (or press Delete)"));
  buttons->addWidget(PortfolioButton1);
  buttons->addStretch(1);
  fill->addLayout(buttons);

  // The same command from the table: Delete, and the right-click menu.
  MenuItem27 = new QAction(QStringLiteral("Remove"), PortfolioTable1);
  MenuItem27->setShortcut(QKeySequence::Delete);
  MenuItem27->setShortcutContext(Qt::WidgetShortcut);
  PortfolioTable1->addAction(MenuItem27);
  PortfolioTable1->setContextMenuPolicy(Qt::ActionsContextMenu);

  // A run's figures: the heat map beside the tables, in a splitter the
  // user can move.
  auto* split = new QSplitter(Qt::Horizontal, TabSheet15);
  PortfolioResults1 = split;
  split->setChildrenCollapsible(false);
  Chart10 = new TChart(split);
  SetupCorrelationMap(Chart10);
  // Wide enough for its title and three cells with their labels.
  Chart10->setMinimumSize(Scaled(300), Scaled(220));
  PageControl4 = new QTabWidget(split);
  auto table = [this](const QString& caption) {
    auto* grid = new QTableWidget(PageControl4);
    SetupConfidenceTable(grid);
    auto* copy = new QAction(QStringLiteral("Copy"), grid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(copy);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, grid, [grid] {
      const QString text = ConfidenceTableText(grid);
      if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    });
    PageControl4->addTab(grid, caption);
    return grid;
  };
  PortfolioTable2 = table(QStringLiteral("Contributions"));
  PortfolioTable3 = table(QStringLiteral("Drawdown vs. Alone"));
  PortfolioTable4 = table(QStringLiteral("Losing Days Shared"));
  PortfolioTable5 = table(QStringLiteral("Correlation"));
  split->addWidget(Chart10);
  split->addWidget(PageControl4);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  fill->addWidget(split, 1);
  PortfolioResults1->hide();
  fill->addStretch(0);
}

void TForm1::FillPortfolioPage() {
  // The strategies as they stand: the list the next START runs.
  std::vector<orvel::TPortfolioReport::TStrategy> strategies;
  for (const TMainState::TStrategyFile& file : State.Portfolio)
    strategies.push_back(ReportStrategyOf(file));
  orvel::TPortfolioReport listed;
  listed.Strategies = std::move(strategies);
  const std::vector<std::vector<std::string>> rows = orvel::PortfolioStrategyRows(listed, Regional);
  {
    const QSignalBlocker quiet(PortfolioTable1);
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    PortfolioTable1->setColumnCount(columns);
    PortfolioTable1->setRowCount(rows.empty() ? 0 : static_cast<int>(rows.size()) - 1);
    for (int c = 0; c < columns; ++c)
      PortfolioTable1->setHorizontalHeaderItem(
          c, new QTableWidgetItem(QString::fromStdString(rows.front()[c])));
    for (std::size_t r = 1; r < rows.size(); ++r)
      for (int c = 0; c < columns && static_cast<std::size_t>(c) < rows[r].size(); ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
        item->setToolTip(item->text());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (c == kMultiplierColumn) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (c == 2 || c == kMultiplierColumn)
          item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PortfolioTable1->setItem(static_cast<int>(r) - 1, c, item);
      }
  }
  FitStrategyColumns(PortfolioTable1);
  // Room for the strategies, up to eight of them without scrolling.
  const int shown = std::clamp(PortfolioTable1->rowCount(), 1, 8);
  PortfolioTable1->setFixedHeight(PortfolioTable1->horizontalHeader()->sizeHint().height() +
                                  shown * PortfolioTable1->verticalHeader()->defaultSectionSize() +
                                  PortfolioTable1->horizontalScrollBar()->sizeHint().height() +
                                  2 * PortfolioTable1->frameWidth() + Scaled(4));
  PortfolioButton1->setEnabled(State.IsPortfolio());
  MenuItem27->setEnabled(State.IsPortfolio());

  const std::optional<orvel::TPortfolioReport>& run = State.SimPortfolio;
  if (!run) {
    PortfolioLabel1->setText(
        State.IsPortfolio()
            ? QString::fromStdString(orvel::PortfolioTitle(State.Portfolio.size())) +
                  QStringLiteral(": press START to run the strategies together as one account.")
            : kNoPortfolioMessage);
    PortfolioLabel2->clear();
    PortfolioLabel2->hide();
    PortfolioResults1->hide();
    BuildCorrelationMap(Chart10, {}, {}, {});
    for (QTableWidget* grid : {PortfolioTable2, PortfolioTable3, PortfolioTable4, PortfolioTable5})
      FillRows(grid, {});
    return;
  }

  PortfolioLabel1->setText(QString::fromStdString(orvel::PortfolioDescription(*run, Regional)));
  const std::string warning = orvel::PortfolioOverlapWarning(*run);
  PortfolioLabel2->setText(QString::fromStdString(warning));
  PortfolioLabel2->setVisible(!warning.empty());

  // The heat map takes the correlation table's cells as its labels, so the
  // two read the same.
  const std::vector<std::vector<std::string>> correlation = orvel::CorrelationRows(*run, Regional);
  std::vector<std::vector<std::string>> texts;
  for (std::size_t r = 1; r < correlation.size(); ++r)
    texts.emplace_back(correlation[r].begin() + (correlation[r].empty() ? 0 : 1),
                       correlation[r].end());
  std::vector<QString> names;
  for (const orvel::TPortfolioReport::TStrategy& strategy : run->Strategies)
    names.push_back(QString::fromStdString(strategy.File));
  BuildCorrelationMap(Chart10, run->Analysis.Correlation.Pearson, texts, names);

  FillRows(PortfolioTable2, orvel::ContributionRows(*run, Regional));
  FillRows(PortfolioTable3, orvel::AloneDrawdownRows(*run, Regional));
  FillRows(PortfolioTable4, orvel::LosingSharedRows(*run, Regional));
  FillRows(PortfolioTable5, correlation);
  PortfolioResults1->show();
}
