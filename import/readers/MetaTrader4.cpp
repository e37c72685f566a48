// MetaTrader 4 reports in any interface language: the account statement's
// closed trades and the tester report's trade table, found by the shape of
// their rows. The terminal writes the trade types in English whatever its
// language.

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "import/Reading.h"
#include "text/ControlCharacters.h"

namespace orvel {
namespace {

bool IsMarketType(std::string_view type) { return type == "buy" || type == "sell"; }
bool IsPendingType(std::string_view type) {
  return type == "buy limit" || type == "sell limit" || type == "buy stop" || type == "sell stop";
}

// A statement row that starts with a ticket, an open time and a type, in a
// table of 13 columns (Ticket ... Commission, Swap, Profit) or 14 (with
// Taxes before Swap).
bool IsStatementRow(const THtmlRow& row) {
  if (row.Cells.size() < 3) return false;
  const int width = row.Width();
  if (width != 13 && width != 14) return false;
  return IsWholeNumber(row.Cells[0].Text) && IsMetaTraderTime(row.Cells[1].Text);
}

// A price where the report writes one: a stop or target of 0.00 is none.
std::optional<double> PriceIn(const THtmlCell& cell) {
  const std::optional<double> price = ReportAmountIn(cell.Text);
  if (!price || *price <= 0) return std::nullopt;
  return price;
}

// The title of the section a row stands in: the nearest row before it made
// of one wide cell ending in ":" ("Closed Transactions:"), without the
// colon; empty when there is none.
std::string SectionTitle(const std::vector<THtmlRow>& rows, std::size_t row) {
  for (std::size_t r = row; r-- > 0;) {
    const THtmlRow& candidate = rows[r];
    if (candidate.Cells.size() != 1 || candidate.Cells[0].Span < 4) continue;
    std::string title = candidate.Cells[0].Text;
    if (title.empty() || title.back() != ':') continue;
    title.pop_back();
    return title;
  }
  return {};
}

// The symbol a tester report tested: the first word of the summary's
// "Symbol" line ("EURUSD (Euro vs US Dollar)"), in the rows before the
// trade table; empty where the summary gives none (a report saved while
// the test ran).
std::string TesterSymbol(const std::vector<THtmlRow>& rows, std::size_t tradeTable) {
  for (std::size_t r = 0; r < tradeTable && r < rows.size(); ++r) {
    const THtmlRow& row = rows[r];
    if (row.Cells.size() < 2 || ColumnRoleOf(row.Cells[0].Text) != TColumnRole::Symbol) continue;
    const std::string& text = row.Cells[1].Text;
    return text.substr(0, text.find(' '));
  }
  return {};
}

}  // namespace

TReading ReadMetaTrader4Statement(const TReaderInput& input) {
  const std::vector<THtmlRow>& rows = input.Rows();
  TReading reading;
  std::size_t openTrades = 0, cancelled = 0, firstClosed = rows.size();
  bool anyCommission = false, anyTaxes = false, anySwap = false;
  std::size_t unreadable = 0;

  for (std::size_t r = 0; r < rows.size(); ++r) {
    const THtmlRow& row = rows[r];
    if (!IsStatementRow(row)) continue;
    reading.Recognized = true;
    const std::string& type = row.Cells[2].Text;
    if (IsPendingType(type)) {
      ++cancelled;
      continue;
    }
    if (!IsMarketType(type) || static_cast<int>(row.Cells.size()) != row.Width()) continue;
    if (!IsMetaTraderTime(row.Cells[8].Text)) {
      ++openTrades;  // no close time: still open, its profit is floating
      continue;
    }
    const std::size_t n = row.Cells.size();
    const bool withTaxes = n == 14;
    double profit = 0, commission = 0, taxes = 0, swap = 0;
    if (!ParseReportAmount(row.Cells[n - 1].Text, profit)) {
      ++unreadable;
      continue;
    }
    const std::size_t costColumns[] = {n - 2, withTaxes ? n - 3 : n - 2, withTaxes ? n - 4 : n - 3};
    ParseReportAmount(row.Cells[n - 2].Text, swap);
    if (withTaxes) ParseReportAmount(row.Cells[n - 3].Text, taxes);
    ParseReportAmount(row.Cells[withTaxes ? n - 4 : n - 3].Text, commission);
    int decimals = AmountDecimals(row.Cells[n - 1].Text);
    for (std::size_t column : costColumns)
      decimals = std::max(decimals, AmountDecimals(row.Cells[column].Text));
    anyCommission = anyCommission || commission != 0;
    anyTaxes = anyTaxes || taxes != 0;
    anySwap = anySwap || swap != 0;
    const double net = SnapToDecimals(profit + commission + taxes + swap, decimals);
    reading.Values.push_back(net);
    if (firstClosed == rows.size()) firstClosed = r;

    // Ticket, Open Time, Type, Size, Item, Price, S / L, T / P, Close Time,
    // Price, Commission, [Taxes,] Swap, Profit.
    TTradeRecord& trade = reading.Records.emplace_back();
    trade.Net = net;
    trade.Gross = profit;
    trade.Commission = commission;
    if (withTaxes) trade.Fees = taxes;
    trade.Swap = swap;
    trade.Id = row.Cells[0].Text;
    trade.Open = ParseTradeTime(row.Cells[1].Text);
    trade.Close = ParseTradeTime(row.Cells[8].Text);
    reading.UnreadTimes +=
        TimeUnread(row.Cells[1].Text, trade.Open) || TimeUnread(row.Cells[8].Text, trade.Close);
    trade.Side = type == "buy" ? TTradeSide::Long : TTradeSide::Short;
    trade.Size = ReportAmountIn(row.Cells[3].Text);
    trade.Symbol = row.Cells[4].Text;
    trade.Entry = PriceIn(row.Cells[5]);
    trade.Stop = PriceIn(row.Cells[6]);
    trade.Exit = PriceIn(row.Cells[9]);
  }
  if (!reading.Recognized) return reading;

  const std::string title = firstClosed < rows.size() ? SectionTitle(rows, firstClosed) : "";
  reading.Source = title.empty() ? "from the closed trades of the statement"
                                 : "from the " + ShowOutsideText(title) + " of the statement";
  if (anySwap) reading.NetOf.push_back("swap");
  if (anyCommission) reading.NetOf.push_back("commission");
  if (anyTaxes) reading.NetOf.push_back("taxes");
  std::vector<std::string> leftOut;
  if (openTrades > 0) leftOut.push_back(Plural(openTrades, "open trade", "open trades"));
  if (cancelled > 0) leftOut.push_back(Plural(cancelled, "pending order", "pending orders"));
  if (unreadable > 0)
    leftOut.push_back(
        Plural(unreadable, "trade without a readable profit", "trades without a readable profit"));
  if (!leftOut.empty()) reading.Note = JoinWords(leftOut) + " left out";
  if (reading.Values.empty()) reading.Reason = "the statement holds no closed trade";
  return reading;
}

TReading ReadMetaTrader4TesterReport(const TReaderInput& input) {
  const std::vector<THtmlRow>& rows = input.Rows();
  // The trade table: 10 columns (#, Time, Type, Order, Size, Price, S / L,
  // T / P, Profit, Balance); a line that closes an order carries its profit.
  TReading reading;
  auto isTradeLine = [](const THtmlRow& row) {
    return row.Cells.size() == 10 && row.Width() == 10 && IsWholeNumber(row.Cells[0].Text) &&
           IsMetaTraderTime(row.Cells[1].Text) && IsWholeNumber(row.Cells[3].Text);
  };
  std::size_t first = rows.size();
  for (std::size_t r = 0; r < rows.size() && first == rows.size(); ++r)
    if (isTradeLine(rows[r])) first = r;
  if (first == rows.size()) return reading;

  std::size_t profitColumn = 8;
  std::string profitLabel = "Profit";
  for (std::size_t r = first; r-- > 0;) {
    const THtmlRow& header = rows[r];
    if (header.Cells.size() != 10) continue;
    for (std::size_t i = 0; i < header.Cells.size(); ++i) {
      if (ColumnRoleOf(header.Cells[i].Text) == TColumnRole::Profit) {
        profitColumn = i;
        profitLabel = header.Cells[i].Text;
        break;
      }
    }
    break;
  }
  // #, Time, Type, Order, Size, Price, S / L, T / P, Profit, Balance: the
  // line that closes an order gives the close time, the size, the close
  // price and the profit; the line that opened what it closes, the open
  // time, the entry and the stop. That is the order's buy or sell (a
  // pending order's fill), or, across a rollover where the tester closes
  // the position at the day's end and opens it again under the same order,
  // the "swap open" line: its time is when the reopened trade began, and
  // its price the new day's price with the swap folded in (hence its extra
  // digits), so that the trade's profit is measured from it. The side is
  // the order's whatever line opened the trade: its first buy, sell or
  // pending line (buy limit, sell stop, ...). An open line may end before
  // the profit and balance cells. The symbol is the summary's: a tester
  // report tests one.
  auto isOrderLine = [](const THtmlRow& row) {
    return row.Cells.size() >= 8 && IsWholeNumber(row.Cells[0].Text) &&
           IsMetaTraderTime(row.Cells[1].Text) && IsWholeNumber(row.Cells[3].Text);
  };
  const std::string symbol = TesterSymbol(rows, first);
  struct TOrder {
    std::optional<TTradeSide> Side;
    const THtmlRow* Opened = nullptr;  // the line the open trade began on
    std::optional<double> Stop;        // its stop, where the line gave one
  };
  std::map<std::string, TOrder> orders;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const THtmlRow& row = rows[r];
    if (isOrderLine(row)) {
      const std::string& type = row.Cells[2].Text;
      TOrder& order = orders[row.Cells[3].Text];
      if (!order.Side && (IsMarketType(type) || IsPendingType(type)))
        order.Side = type.starts_with("buy") ? TTradeSide::Long : TTradeSide::Short;
      if (IsMarketType(type) || type == "swap open") {
        order.Opened = &row;
        // The tester writes a reopened trade's stop as 0 and sets it again
        // on the next line: the stop it carries over is the one before.
        if (const std::optional<double> stop = PriceIn(row.Cells[6])) order.Stop = stop;
      }
    }
    if (r < first || !isTradeLine(row)) continue;
    double value = 0;
    if (!ParseReportAmount(row.Cells[profitColumn].Text, value)) continue;
    reading.Values.push_back(value);
    TTradeRecord& trade = reading.Records.emplace_back();
    trade.Net = value;
    trade.Id = row.Cells[3].Text;
    trade.Symbol = symbol;
    trade.Close = ParseTradeTime(row.Cells[1].Text);
    reading.UnreadTimes += TimeUnread(row.Cells[1].Text, trade.Close);
    trade.Size = ReportAmountIn(row.Cells[4].Text);
    trade.Exit = PriceIn(row.Cells[5]);  // the closing line's price
    if (const auto order = orders.find(row.Cells[3].Text); order != orders.end()) {
      if (order->second.Side) trade.Side = *order->second.Side;
      if (const THtmlRow* entry = order->second.Opened; entry != nullptr && entry != &row) {
        trade.Open = ParseTradeTime(entry->Cells[1].Text);
        trade.Entry = PriceIn(entry->Cells[5]);
        trade.Stop = order->second.Stop;
      }
    }
  }
  if (reading.Values.empty()) return reading;  // left to the general reader
  reading.Recognized = true;
  reading.Source = "from the column \"" + ShowOutsideText(profitLabel) + "\" of the trade table";
  return reading;
}

}  // namespace orvel
