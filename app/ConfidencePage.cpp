#include "app/ConfidencePage.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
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

}  // namespace

void SetupConfidenceTable(QTableWidget* grid) {
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setWordWrap(false);
  grid->setColumnCount(static_cast<int>(orvel::ConfidenceColumnTitles().size()));
  grid->setRowCount(1);
  int column = 0;
  for (const std::string& title : orvel::ConfidenceColumnTitles())
    grid->setItem(0, column++, NewCell(QString::fromStdString(title), true, grid));
  grid->resizeColumnsToContents();
}

void FillConfidencePage(const orvel::TRiskAggregate& risk, const orvel::TRiskSettings& settings,
                        QLabel* figures, QTableWidget* grid,
                        const orvel::TRegionalSettings& regional) {
  constexpr orvel::TRiskTextStyle kStyle = orvel::TRiskTextStyle::Table;
  QStringList lines;
  for (const orvel::TRiskFigure& figure : orvel::RiskFigures(risk, settings, regional, kStyle))
    lines << QString::fromStdString(figure.Label + ": " + figure.Value);
  lines << QString::fromStdString(
      "Original series: " + orvel::OriginalSeriesSentence(risk, regional, kStyle) + ".");
  figures->setText(lines.join(QLatin1Char('\n')));

  const std::vector<std::vector<std::string>> rows =
      orvel::ConfidenceTableRows(risk, regional, kStyle);
  grid->clearSelection();
  grid->setRowCount(1 + static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid->setItem(static_cast<int>(r) + 1, static_cast<int>(c),
                    NewCell(QString::fromStdString(rows[r][c]), c == 0, grid));
  }
  grid->resizeColumnsToContents();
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
