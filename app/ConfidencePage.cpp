#include "app/ConfidencePage.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "report/RiskReport.h"

namespace {

QTableWidgetItem* NewCell(const QString& text, bool fixed, const QTableWidget* grid) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (fixed) {
    item->setBackground(grid->palette().button());
    item->setForeground(grid->palette().buttonText());
  }
  // Figures line up on their decimal separators when right-aligned.
  if (!fixed) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Lines a title takes when wrapped between its words at `width` pixels.
int WrappedLines(const QStringList& words, const QFontMetrics& metrics, int width) {
  int lines = 1, used = 0;
  for (const QString& word : words) {
    const int need = metrics.horizontalAdvance(word);
    const int withSpace =
        used == 0 ? need : used + metrics.horizontalAdvance(QLatin1Char(' ')) + need;
    if (used > 0 && withSpace > width) {
      ++lines;
      used = need;
    } else {
      used = withSpace;
    }
  }
  return lines;
}

// Each column as wide as its figures, and its title wrapped between words
// onto three lines at most, so the eight columns fit beside the summary panel.
void FitColumns(QTableWidget* grid) {
  const QFontMetrics metrics(grid->font());
  const int padding = metrics.horizontalAdvance(QLatin1Char('M'));
  for (int column = 0; column < grid->columnCount(); ++column) {
    int width = 0;
    for (int row = 1; row < grid->rowCount(); ++row)
      if (const QTableWidgetItem* item = grid->item(row, column))
        width = std::max(width, metrics.horizontalAdvance(item->text()));
    const QStringList words =
        grid->item(0, column)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) width = std::max(width, metrics.horizontalAdvance(word));
    while (WrappedLines(words, metrics, width) > 3) width += 4;
    grid->setColumnWidth(column, width + padding);
  }
  grid->resizeRowToContents(0);
}

}  // namespace

void SetupConfidenceTable(QTableWidget* grid) {
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Titles wrap; the figures are short enough never to.
  grid->setWordWrap(true);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  grid->setColumnCount(static_cast<int>(orvel::ConfidenceColumnTitles().size()));
  grid->setRowCount(1);
  int column = 0;
  for (const std::string& title : orvel::ConfidenceColumnTitles())
    grid->setItem(0, column++, NewCell(QString::fromStdString(title), true, grid));
  FitColumns(grid);
}

void FillConfidencePage(const orvel::TRiskAggregate& risk, const orvel::TRiskSettings& settings,
                        QLabel* figures, QTableWidget* grid,
                        const orvel::TRegionalSettings& regional) {
  constexpr orvel::TTextStyle kStyle = orvel::TTextStyle::Table;
  QStringList lines;
  for (const orvel::TRiskFigure& figure : orvel::RiskFigures(risk, settings, regional, kStyle))
    lines << QString::fromStdString(figure.Label + ": " + figure.Value);
  lines << QString::fromStdString(
      "Original series: " + orvel::OriginalSeriesSentence(risk, regional) + ".");
  figures->setText(lines.join(QLatin1Char('\n')));

  // A run with the list's time scale has the time columns too.
  FillTitledTable(grid, orvel::ConfidenceColumnTitles(risk),
                  orvel::ConfidenceTableRows(risk, regional, kStyle));
}

void FillTitledTable(QTableWidget* grid, const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows) {
  grid->clearSelection();
  grid->setColumnCount(static_cast<int>(titles.size()));
  grid->setRowCount(titles.empty() ? 0 : 1 + static_cast<int>(rows.size()));
  if (titles.empty()) return;
  int column = 0;
  for (const std::string& title : titles)
    grid->setItem(0, column++, NewCell(QString::fromStdString(title), true, grid));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid->setItem(static_cast<int>(r) + 1, static_cast<int>(c),
                    NewCell(QString::fromStdString(rows[r][c]), c == 0, grid));
  }
  FitColumns(grid);
}

QString ConfidenceTableText(const QTableWidget* grid) {
  // Rows in order, and in each row its selected columns in order.
  std::map<int, std::map<int, QString>> cells;
  for (const QTableWidgetItem* item : grid->selectedItems())
    cells[item->row()][item->column()] = item->text();
  QString text;
  for (const auto& [row, columns] : cells) {
    QStringList line;
    for (const auto& [column, cell] : columns) line << cell;
    text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}
