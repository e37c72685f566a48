#pragma once
// The "Trades" page: the loaded list's trades, one row a trade, with what
// the file says of each (the columns of import --details). Columns the file
// never fills are hidden. The rows sort by any column (numbers as numbers,
// times in order); the selected cells copy as tab-separated text; the line
// above gives the number of trades and their sum. A portfolio's page lists
// every strategy's trades, one strategy after another, under a first column
// that names the strategy.

#include <QAbstractTableModel>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "text/Regional.h"

class QLabel;
class QTableView;

// The trades as a table model: built cell by cell when shown, so a list of
// millions of trades costs no widget a cell.
class TTradesModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetTrades(std::span<const double> values, const orvel::TTradeRecords* records);
  // One strategy's trades as the portfolio's page lists them.
  struct TStrategyTrades {
    std::string Name;
    orvel::TDoubleDynArray Values;
    orvel::TTradeRecords Records;  // empty for a plain list
  };
  // Several strategies' trades (copied), the first column naming each row's.
  void SetStrategies(std::vector<TStrategyTrades> strategies);
  bool ShowsStrategies() const { return !strategies_.empty(); }
  // Whether the file gives column `column` for some trade.
  bool ColumnKnown(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // The trade of row `row` and the strategy it comes from.
  struct TRow {
    std::span<const double> Values;
    const orvel::TTradeRecords* Records;
    std::size_t Index;
    const std::string* Strategy;  // none on a single list's page
  };
  TRow RowAt(int row) const;
  // The detail column of the model's `column`, after the strategy's.
  int DetailColumn(int column) const { return strategies_.empty() ? column : column - 1; }

  std::span<const double> values_;
  const orvel::TTradeRecords* records_ = nullptr;
  std::vector<TStrategyTrades> strategies_;
  std::vector<std::size_t> ends_;  // the row after each strategy's last
  std::vector<bool> known_;
};

// Design settings of the view: sortable, not editable, cells selected by
// dragging or with Shift and Ctrl.
void SetupTradesView(QTableView* view, TTradesModel* model);

// Shows the loaded trades: the model's rows, the columns the file fills,
// the line above.
void FillTradesPage(std::span<const double> values, const orvel::TTradeRecords& records,
                    TTradesModel* model, QTableView* view, QLabel* summary,
                    const orvel::TRegionalSettings& regional);
// Shows the trades of a portfolio's strategies: the rows of every one, the
// columns some file fills, the line above.
void FillStrategiesTradesPage(std::vector<TTradesModel::TStrategyTrades> strategies,
                              TTradesModel* model, QTableView* view, QLabel* summary,
                              const orvel::TRegionalSettings& regional);

// The selected cells as a spreadsheet takes them, under the titles of their
// columns: one line a row, cells separated by tabs, in the order shown.
QString TradesTableText(const QTableView* view);
