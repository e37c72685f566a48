#include "app/SummaryTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QToolTip>

#include "app/DesignScale.h"
#include "app/Hints.h"
#include "report/ReportDocument.h"

const QString SummaryTableHint = QStringLiteral(
    "Win simulation:\r\n"
    "\r\n"
    "A simulation run that ends with a final balance greater than the initial balance, \r\n"
    "and does not experience a ruin\r\n"
    " (i.e., the balance never falls below zero at any point during the run).");

namespace {

// Height of a section row, in pixels at the design resolution of 120 per inch.
constexpr int kSectionRowHeight = 22;
// Where a cell's text starts, from the cell's top-left corner.
constexpr int kTextLeft = 6;
constexpr int kTextTop = 2;

const QString kSectionMark = QStringLiteral("\u29BF");

// Row 0 and column 0 are the grid's fixed title row and label column.
bool IsFixedCell(int column, int row) { return column == 0 || row == 0; }

// Resumes painting when the fill ends, however it ends.
class TUpdatesSuspended {
 public:
  explicit TUpdatesSuspended(QWidget* widget) : widget_(widget) {
    widget_->setUpdatesEnabled(false);
  }
  ~TUpdatesSuspended() {
    widget_->setUpdatesEnabled(true);
    widget_->update();
  }
  TUpdatesSuspended(const TUpdatesSuspended&) = delete;
  TUpdatesSuspended& operator=(const TUpdatesSuspended&) = delete;

 private:
  QWidget* widget_;
};

// The columns span the grid's width, each in proportion to the width of its
// content as last measured.
void FitColumnsToWidth(QTableWidget* grid) {
  const QList<int> natural = grid->property("contentWidths").value<QList<int>>();
  if (natural.size() != grid->columnCount()) return;
  int total = 0;
  for (int width : natural) total += width;
  const int available = grid->viewport()->width();
  if (total <= 0 || available <= 0) return;
  int used = 0;
  for (int column = 0; column < natural.size(); ++column) {
    const bool last = column + 1 == natural.size();
    const int width =
        last ? available - used
             : static_cast<int>(static_cast<long long>(natural[column]) * available / total);
    grid->setColumnWidth(column, width);
    used += width;
  }
}

// Where a row's label cell keeps the hint of the row's figure (the
// catalogue's), which the whole row shows.
constexpr int kHintRole = Qt::UserRole;

QTableWidgetItem* NewCell(const QString& text, const QString& hint = QString()) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (!hint.isEmpty()) item->setData(kHintRole, hint);
  return item;
}

// Events of the grid's cell area. Resizing refits the columns. The
// cell-hint handler is asked about the cell under the mouse: it sets the
// cursor while the mouse moves, and its hint shows as a tool tip and on the
// status bar; cells without a hint of their own leave the grid's hint.
class TGridEvents final : public QObject {
 public:
  explicit TGridEvents(QTableWidget* grid) : QObject(grid), grid_(grid) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != grid_->viewport()) return false;
    switch (event->type()) {
      case QEvent::Resize:
        FitColumnsToWidth(grid_);
        return false;
      case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        QString hint;
        SumTable1GetCellHint(grid_, grid_->columnAt(pos.x()), grid_->rowAt(pos.y()), hint);
        const QString status = HintAsStatusText(hint.isEmpty() ? HintOf(grid_) : hint);
        if (status != lastStatus_) {
          lastStatus_ = status;
          QStatusTipEvent tip(status);
          QApplication::sendEvent(grid_, &tip);
        }
        return false;
      }
      case QEvent::Leave:
        lastStatus_.clear();
        return false;
      case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QString hint;
        SumTable1GetCellHint(grid_, grid_->columnAt(help->pos().x()), grid_->rowAt(help->pos().y()),
                             hint);
        if (hint.isEmpty()) return false;
        QToolTip::showText(help->globalPos(), HintAsToolTip(hint), grid_->viewport());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QTableWidget* grid_;
  QString lastStatus_;
};

}  // namespace

void SetupSummaryTable(QTableWidget* grid) {
  grid->setColumnCount(2);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setFocusPolicy(Qt::StrongFocus);
  grid->setWordWrap(false);
  grid->setCornerButtonEnabled(false);
  grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setFrameShape(QFrame::NoFrame);
  grid->setItemDelegate(new TSummaryCellDelegate(grid));
  // The columns always span the grid's width, so there is nothing to
  // scroll sideways.
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setColumnWidth(0, ScaledFromDesign(grid, 80));
  grid->setColumnWidth(1, ScaledFromDesign(grid, 309));
  // Value rows: one line of text with the painter's margins.
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->setMouseTracking(true);
  grid->viewport()->installEventFilter(new TGridEvents(grid));
}

void FillSummaryTable(const orvel::TMC_Aggregate& aggregate, QTableWidget* grid,
                      const orvel::TRegionalSettings& regional) {
  TUpdatesSuspended suspended(grid);
  grid->clear();
  grid->setColumnCount(2);
  grid->setRowCount(1);
  grid->setItem(0, 0, NewCell(QStringLiteral("Statistic")));
  grid->setItem(0, 1, NewCell(QStringLiteral("Value")));

  for (const orvel::TSummaryRow& row : orvel::SummaryTableRows(aggregate, regional)) {
    const int index = grid->rowCount();
    grid->setRowCount(index + 1);
    grid->setItem(index, 0,
                  NewCell(QString::fromStdString(row.Label), QString::fromStdString(row.Hint)));
    grid->setItem(index, 1, NewCell(QString::fromStdString(row.Value)));
    if (row.Section) grid->setRowHeight(index, ScaledFromDesign(grid, kSectionRowHeight));
  }

  // Each column is measured with the delegate's size for its cells, then
  // the columns are stretched in proportion to fill the grid's width.
  grid->resizeColumnsToContents();
  QList<int> contentWidths;
  for (int column = 0; column < grid->columnCount(); ++column)
    contentWidths << grid->columnWidth(column);
  grid->setProperty("contentWidths", QVariant::fromValue(contentWidths));
  FitColumnsToWidth(grid);
}

QString SummaryTableText(const QTableWidget* grid, bool selectedOnly) {
  QString text;
  for (int row = 0; row < grid->rowCount(); ++row) {
    const QTableWidgetItem* label = grid->item(row, 0);
    const QTableWidgetItem* value = grid->item(row, 1);
    if (selectedOnly && !(label && label->isSelected()) && !(value && value->isSelected()))
      continue;
    text += (label ? label->text() : QString()) + QLatin1Char('\t') +
            (value ? value->text() : QString()) + QLatin1Char('\n');
  }
  return text;
}

void SumTable1GetCellHint(QTableWidget* grid, int /*column*/, int row, QString& hintText) {
  const QTableWidgetItem* cell = grid->item(row, 0);
  const QString hint = cell ? cell->data(kHintRole).toString() : QString();
  grid->viewport()->setCursor(hint.isEmpty() ? Qt::ArrowCursor : Qt::WhatsThisCursor);
  if (!hint.isEmpty()) hintText = hint;
}

QFont TSummaryCellDelegate::CellFont(const QFont& gridFont, int column, const QString& text) {
  QFont font = gridFont;
  font.setBold(column == 0 && text.contains(kSectionMark));
  return font;
}

QBrush TSummaryCellDelegate::CellBrush(const QStyleOptionViewItem& option, int column, int row) {
  const QPalette& palette = option.palette;
  if (option.state & QStyle::State_Selected) return palette.brush(QPalette::Highlight);
  if (IsFixedCell(column, row)) return palette.brush(QPalette::Button);
  return palette.brush(QPalette::Base);
}

QColor TSummaryCellDelegate::CellTextColor(const QStyleOptionViewItem& option, int column,
                                           int row) {
  const QPalette& palette = option.palette;
  if (option.state & QStyle::State_Selected) return palette.color(QPalette::HighlightedText);
  if (IsFixedCell(column, row)) return palette.color(QPalette::ButtonText);
  return palette.color(QPalette::Text);
}

void TSummaryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  const int column = index.column();
  const int row = index.row();
  const QRect cell = option.rect;

  painter->save();
  painter->setClipRect(cell);
  painter->fillRect(cell, CellBrush(option, column, row));
  painter->setFont(CellFont(option.font, column, text));
  painter->setPen(CellTextColor(option, column, row));
  painter->drawText(cell.adjusted(kTextLeft, kTextTop, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter->restore();
}

QSize TSummaryCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  const QFontMetrics metrics(CellFont(option.font, index.column(), text));
  return {kTextLeft + metrics.horizontalAdvance(text) + kTextLeft,
          kTextTop + metrics.height() + kTextTop};
}
