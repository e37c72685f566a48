#include "app/MonthlyPage.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "report/Descriptions.h"
#include "text/Formats.h"

namespace {

// The month's or year's percent and, on a second line, its money; the money
// alone when its starting balance was at or below 0.
template <class TResult>
QTableWidgetItem* HeatCell(const TResult& result, double scale,
                           const orvel::TRegionalSettings& regional) {
  const orvel::TMonthCell cell = orvel::MonthCellOf(result, orvel::TTextStyle::Table, regional);
  const QString money = QString::fromStdString(cell.Net);
  const QString text =
      cell.Percent.empty() ? money : QString::fromStdString(cell.Percent) + "\n" + money;
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setBackground(QColor(QString::fromStdString(orvel::HeatColour(result.Net, scale))));
  // Dark text on the light heat colours, whatever the window's theme.
  item->setForeground(QBrush(Qt::black));
  item->setToolTip(money);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

void SetupMonthlyTable(QTableWidget* grid) {
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setWordWrap(false);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void FillMonthlyPage(const std::optional<orvel::TMonthlyResults>& monthly, QLabel* summary,
                     QTableWidget* grid, const orvel::TRegionalSettings& regional) {
  grid->clear();
  if (!monthly) {
    grid->setRowCount(0);
    grid->setColumnCount(0);
    grid->hide();
    summary->setText(QString::fromUtf8(kNoCloseTimesMessage));
    return;
  }
  QStringList columns;
  for (int m = 1; m <= 12; ++m) columns << QString::fromUtf8(orvel::MonthAbbreviation(m));
  columns << QStringLiteral("Year");
  grid->setColumnCount(int(columns.size()));
  grid->setHorizontalHeaderLabels(columns);
  grid->setRowCount(int(monthly->Years.size()));

  double monthScale = 0, yearScale = 0;
  for (const orvel::TMonthResult& month : monthly->Months)
    monthScale = std::max(monthScale, std::abs(month.Net));
  for (const orvel::TYearResult& year : monthly->Years)
    yearScale = std::max(yearScale, std::abs(year.Net));

  QStringList rows;
  std::size_t next = 0;
  for (int row = 0; row < int(monthly->Years.size()); ++row) {
    const orvel::TYearResult& year = monthly->Years[std::size_t(row)];
    rows << QString::number(year.Year);
    for (; next < monthly->Months.size() && monthly->Months[next].Year == year.Year; ++next) {
      const orvel::TMonthResult& month = monthly->Months[next];
      grid->setItem(row, month.Month - 1, HeatCell(month, monthScale, regional));
    }
    QTableWidgetItem* total = HeatCell(year, yearScale, regional);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    grid->setItem(row, 12, total);
  }
  grid->setVerticalHeaderLabels(rows);
  grid->resizeColumnsToContents();
  grid->resizeRowsToContents();
  grid->show();
  std::string words = orvel::MonthlySummaryLine(*monthly, regional);
  if (!monthly->NetOf.empty()) words += "\n" + monthly->NetOf + ".";
  summary->setText(QString::fromStdString(words));
}
