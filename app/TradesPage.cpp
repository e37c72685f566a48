#include "app/TradesPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <variant>

#include "app/Application.h"
#include "app/Unit1.h"
#include "import/TradeList.h"
#include "report/TradeDetails.h"
#include "text/Formats.h"
#include "text/Numbers.h"

namespace {

// The role the rows sort by: the number, or the text (ISO times sort as
// times).
constexpr int kSortRole = Qt::UserRole;

}  // namespace

void TTradesModel::SetTrades(std::span<const double> values, const orvel::TTradeRecords* records) {
  beginResetModel();
  strategies_.clear();
  ends_.clear();
  values_ = values;
  records_ = records != nullptr && records->size() == values.size() ? records : nullptr;
  known_.assign(orvel::TradeDetailColumns().size(), false);
  known_[9] = true;  // Net: every trade has it
  if (records_ != nullptr) {
    for (std::size_t c = 0; c < known_.size(); ++c)
      for (std::size_t i = 0; i < values_.size() && !known_[c]; ++i)
        known_[c] =
            !std::holds_alternative<std::monostate>(orvel::TradeDetail(values_, *records_, i, c));
  }
  endResetModel();
}

void TTradesModel::SetStrategies(std::vector<TStrategyTrades> strategies) {
  beginResetModel();
  strategies_ = std::move(strategies);
  values_ = {};
  records_ = nullptr;
  ends_.clear();
  std::size_t end = 0;
  for (const TStrategyTrades& s : strategies_) ends_.push_back(end += s.Values.size());
  // The strategy's column, then the details some strategy's file gives.
  known_.assign(orvel::TradeDetailColumns().size() + 1, false);
  known_[0] = true;
  known_[10] = true;  // Net: every trade has it
  for (const TStrategyTrades& s : strategies_) {
    if (s.Records.size() != s.Values.size()) continue;
    for (std::size_t c = 1; c < known_.size(); ++c)
      for (std::size_t i = 0; i < s.Values.size() && !known_[c]; ++i)
        known_[c] = !std::holds_alternative<std::monostate>(
            orvel::TradeDetail(s.Values, s.Records, i, c - 1));
  }
  endResetModel();
}

TTradesModel::TRow TTradesModel::RowAt(int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (strategies_.empty()) return {values_, records_, at, nullptr};
  const std::size_t s =
      static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin());
  const TStrategyTrades& strategy = strategies_[s];
  const std::size_t first = s == 0 ? 0 : ends_[s - 1];
  return {strategy.Values,
          strategy.Records.size() == strategy.Values.size() ? &strategy.Records : nullptr,
          at - first, &strategy.Name};
}

bool TTradesModel::ColumnKnown(int column) const {
  return column >= 0 && static_cast<std::size_t>(column) < known_.size() && known_[column];
}

int TTradesModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(strategies_.empty() ? values_.size() : ends_.back());
}

int TTradesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid()
             ? 0
             : static_cast<int>(orvel::TradeDetailColumns().size()) + (strategies_.empty() ? 0 : 1);
}

QVariant TTradesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() ||
      (role != Qt::DisplayRole && role != kSortRole && role != Qt::TextAlignmentRole))
    return {};
  static const orvel::TTradeRecords kNone;
  const TRow row = RowAt(index.row());
  if (row.Strategy != nullptr && index.column() == 0) {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QString::fromStdString(*row.Strategy);
  }
  const orvel::TTradeDetail cell =
      orvel::TradeDetail(row.Values, row.Records != nullptr ? *row.Records : kNone, row.Index,
                         static_cast<std::size_t>(DetailColumn(index.column())));
  if (const double* number = std::get_if<double>(&cell)) {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == kSortRole) return *number;
    return QString::number(*number, 'g', 15);
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (const std::string* text = std::get_if<std::string>(&cell))
    return QString::fromStdString(*text);
  return role == kSortRole ? QVariant(QString()) : QVariant();
}

QVariant TTradesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (!strategies_.empty() && section == 0) return QStringLiteral("Strategy");
  const auto columns = orvel::TradeDetailColumns();
  const int detail = DetailColumn(section);
  if (detail < 0 || static_cast<std::size_t>(detail) >= columns.size()) return {};
  const std::string_view name = columns[static_cast<std::size_t>(detail)];
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void SetupTradesView(QTableView* view, TTradesModel* model) {
  auto* sorted = new QSortFilterProxyModel(view);
  sorted->setSourceModel(model);
  sorted->setSortRole(kSortRole);
  view->setModel(sorted);
  view->setSortingEnabled(true);
  view->sortByColumn(-1, Qt::AscendingOrder);  // file order until a title is clicked
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

void FillTradesPage(std::span<const double> values, const orvel::TTradeRecords& records,
                    TTradesModel* model, QTableView* view, QLabel* summary,
                    const orvel::TRegionalSettings& regional) {
  model->SetTrades(values, &records);
  for (int column = 0; column < model->columnCount(); ++column)
    view->setColumnHidden(column, !model->ColumnKnown(column));
  summary->setText(values.empty() ? QString()
                                  : QStringLiteral("%1 trades, sum %2")
                                        .arg(values.size())
                                        .arg(QString::fromStdString(orvel::FormatAmount(
                                            orvel::CompensatedSum(values), regional))));
}

void FillStrategiesTradesPage(std::vector<TTradesModel::TStrategyTrades> strategies,
                              TTradesModel* model, QTableView* view, QLabel* summary,
                              const orvel::TRegionalSettings& regional) {
  orvel::TDoubleDynArray all;
  for (const TTradesModel::TStrategyTrades& s : strategies)
    all.insert(all.end(), s.Values.begin(), s.Values.end());
  const std::size_t count = strategies.size();
  model->SetStrategies(std::move(strategies));
  for (int column = 0; column < model->columnCount(); ++column)
    view->setColumnHidden(column, !model->ColumnKnown(column));
  summary->setText(
      QStringLiteral("%1 trades of %2 strategies, sum %3")
          .arg(all.size())
          .arg(count)
          .arg(QString::fromStdString(orvel::FormatAmount(orvel::CompensatedSum(all), regional))));
}

QString TradesTableText(const QTableView* view) {
  const QModelIndexList selected = view->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  // Rows in the order shown, and in each row its selected columns in order.
  std::map<int, std::map<int, QString>> cells;
  std::map<int, bool> columns;
  for (const QModelIndex& index : selected) {
    if (view->isColumnHidden(index.column())) continue;
    cells[index.row()][index.column()] = index.data(Qt::DisplayRole).toString();
    columns[index.column()] = true;
  }
  QStringList titles;
  for (const auto& [column, unused] : columns)
    titles << view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  QString text = titles.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (const auto& [row, rowCells] : cells) {
    QStringList line;
    for (const auto& [column, unused] : columns) {
      const auto found = rowCells.find(column);
      line << (found == rowCells.end() ? QString() : found->second);
    }
    text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

void TForm1::CreateTradesPage() {
  TabSheet11 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet11, QStringLiteral("Trades"));
  auto* fill = new QVBoxLayout(TabSheet11);
  TradesLabel1 = new QLabel(TabSheet11);
  TradesLabel1->setTextFormat(Qt::PlainText);
  fill->addWidget(TradesLabel1);
  TradesView1 = new QTableView(TabSheet11);
  TradesModel1 = new TTradesModel(TradesView1);
  SetupTradesView(TradesView1, TradesModel1);
  fill->addWidget(TradesView1);
  FillTradesPage(State.ProfitLoss, State.TradeRecords, TradesModel1, TradesView1, TradesLabel1,
                 Regional);

  MenuItem23 = new QAction(QStringLiteral("Copy"), TradesView1);
  MenuItem23->setShortcut(QKeySequence::Copy);
  MenuItem23->setShortcutContext(Qt::WidgetShortcut);
  TradesView1->addAction(MenuItem23);
  connect(MenuItem23, &QAction::triggered, this,
          [this] { TApplication::Guard([this] { MenuItem23Click(); }); });
}

void TForm1::MenuItem23Click() {
  const QString text = TradesTableText(TradesView1);
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}
