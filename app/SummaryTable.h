#pragma once
// The summary table: a two-column grid showing one aggregate as a title row
// ("Statistic", "Value") and 42 rows under six section headings. Row 0 is
// drawn like a fixed title row and column 0 like a fixed label column; Qt's
// own headers are hidden, so the grid's row indices are the table's.

#include <QString>
#include <QStyledItemDelegate>

#include "engine/common/SimTypes.h"
#include "text/Regional.h"

class QTableWidget;

// The grid's own hint (the win simulation text, as designed).
extern const QString SummaryTableHint;

// Design settings of the grid: two columns, no Qt headers, not editable,
// no focus rectangle, the cell painter, the cell hints and the help cursor.
// A click selects one cell as designed; Shift and Ctrl extend the selection
// to more, so that several rows can be copied at once.
void SetupSummaryTable(QTableWidget* grid);

// Rebuilds the whole grid from `aggregate`: 43 rows, section rows 22 design
// pixels high, columns sized to their content and spanning the grid's width.
// Painting is suspended during the fill and resumed even when a step fails.
void FillSummaryTable(const orvel::TMC_Aggregate& aggregate, QTableWidget* grid,
                      const orvel::TRegionalSettings& regional);

// The grid as text to paste elsewhere: one line a row, the label and the
// value as shown (section marks and indents included) separated by a tab,
// each line ending in a line feed. `selectedOnly`: only the rows holding a
// selected cell, in the grid's order; otherwise every row, the title row too.
QString SummaryTableText(const QTableWidget* grid, bool selectedOnly);

// The cell-hint handler: the hint of the cell at `column`, `row` (empty for
// cells without a hint of their own), and the cursor the grid shows over it:
// the help cursor over the rows whose figure has a hint in the catalogue of
// statistics (the two outcome counts), the arrow elsewhere.
void SumTable1GetCellHint(QTableWidget* grid, int column, int row, QString& hintText);

// Paints every cell itself: the colour prepared for the cell (fixed,
// selected or normal) fills it, then its text 6 pixels right and 2 pixels
// below the top-left corner, clipped to the cell; column-0 texts holding the
// section mark "⦿" are bold, everything else regular, the title row too.
class TSummaryCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Room for the text as painted (bold where it is drawn bold).
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The font a cell is drawn with, from the grid's font.
  static QFont CellFont(const QFont& gridFont, int column, const QString& text);
  // The fill and text colours prepared for a cell in the given state.
  static QBrush CellBrush(const QStyleOptionViewItem& option, int column, int row);
  static QColor CellTextColor(const QStyleOptionViewItem& option, int column, int row);
};
