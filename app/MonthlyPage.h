#pragma once
// The "Monthly" page of the risk pages: the history's results by calendar
// month as a heat map, one row a year, one column a month and one the
// year's total, each cell the month's percent of its starting balance with
// its money under it, green for a gain and red for a loss, deeper the
// larger; the best, worst and average month and the share of profitable
// months above it. A list without close times gets a plain message.

#include <optional>

#include "report/MonthlyResults.h"
#include "text/Regional.h"

class QLabel;
class QTableWidget;

// The message of the page for a list whose trades do not all have their
// close times.
inline constexpr const char* kNoCloseTimesMessage = "This file gives no close times.";

// Design settings of the table: not editable, cells selected and copied as
// the confidence table's.
void SetupMonthlyTable(QTableWidget* grid);

// Fills the page from the monthly results of the last run's trades (none:
// the message, and an empty table).
void FillMonthlyPage(const std::optional<orvel::TMonthlyResults>& monthly, QLabel* summary,
                     QTableWidget* grid, const orvel::TRegionalSettings& regional);
