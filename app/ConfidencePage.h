#pragma once
// The "Confidence" page: the figures of the last run above (time under
// water, the goal, where the original series stands) and the confidence
// table below, one row a level. Row 0 of the table holds the column titles
// and column 0 the levels, drawn like the summary table's fixed title row
// and label column. Cells can be selected and copied as tab-separated text.

#include <QString>
#include <string>
#include <vector>

#include "engine/risk/RiskAggregate.h"
#include "engine/risk/RiskSettings.h"
#include "text/Regional.h"

class QLabel;
class QTableWidget;

// Design settings of the table: no Qt headers, not editable, cells selected
// by dragging or with Shift and Ctrl, Ctrl+A for all.
void SetupConfidenceTable(QTableWidget* grid);

// Fills the page from a run's risk figures and the settings it ran with: the
// figures as lines of "label: value" and the original series' standing on
// the label, the title row and one row a level in the table, formatted as
// the summary table formats amounts and percentages.
void FillConfidencePage(const orvel::TRiskAggregate& risk, const orvel::TRiskSettings& settings,
                        QLabel* figures, QTableWidget* grid,
                        const orvel::TRegionalSettings& regional);

// Fills a table set up by SetupConfidenceTable with other titles and rows:
// `titles` in row 0 and a row each of `rows` under them, column 0 drawn as
// titles too; every column fitted to its cells.
void FillTitledTable(QTableWidget* grid, const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows);

// The selected cells as a spreadsheet takes them: one line a row holding a
// selected cell, in the grid's order, its selected cells' texts as shown
// separated by tabs, each line ending in a line feed. Empty when nothing is
// selected.
QString ConfidenceTableText(const QTableWidget* grid);
