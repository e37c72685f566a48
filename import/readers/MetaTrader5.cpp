// MetaTrader 5 reports (Strategy Tester and Trade History): the trades are
// the closing deals of the Deals table, each net of its costs and of the
// entry costs of the position it closes.

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/Reading.h"
#include "text/Numbers.h"

namespace orvel {
namespace {

bool IsDirection(std::string_view word) {
  return word == "in" || word == "out" || word == "in/out" || word == "out by";
}
bool IsDealType(std::string_view word) { return word == "buy" || word == "sell"; }

// The index of the direction cell of a deal row: the first cell after the
// time whose word (DealWord) is in, out, in/out or out by, where a Type
// cell (buy or sell) stands right before it. Most terminals write these
// words in English whatever their language; the others' words are known
// too.
std::optional<std::size_t> DirectionCell(const THtmlRow& row) {
  if (row.Cells.size() < 6 || !IsMetaTraderTime(row.Cells[0].Text)) return std::nullopt;
  for (std::size_t i = 2; i < row.Cells.size(); ++i) {
    if (IsDirection(DealWord(row.Cells[i].Text)) && IsDealType(DealWord(row.Cells[i - 1].Text)))
      return i;
  }
  return std::nullopt;
}

bool IsHeaderRow(const THtmlRow& row) {
  if (row.Cells.size() < 8 || IsMetaTraderTime(row.Cells[0].Text)) return false;
  for (const THtmlCell& cell : row.Cells) {
    double ignored = 0;
    if (ParseReportAmount(cell.Text, ignored)) return false;
  }
  return true;
}

// Where each column of the Deals table stands. Columns left of the money
// (time to order) count from the left, the money columns (cost to comment)
// from the right, so that a hidden cell between them, which newer builds
// write in data rows, moves nothing.
struct TDealColumns {
  std::size_t Type = 0, Direction = 0, Symbol = 0, Volume = 0, Price = 0, Deal = 1;
  std::optional<std::size_t> Position;  // counted from the left
  // Counted from the right: 1 is the last cell.
  std::size_t Profit = 3, Swap = 4;
  std::optional<std::size_t> Commission, Fee;

  static std::optional<std::size_t> FromRight(const THtmlRow& row, std::size_t fromRight) {
    if (fromRight == 0 || fromRight > row.Cells.size()) return std::nullopt;
    return row.Cells.size() - fromRight;
  }
};

TDealColumns FindColumns(const THtmlRow& header, std::size_t direction) {
  TDealColumns columns;
  columns.Direction = direction;
  columns.Type = direction - 1;
  columns.Symbol = direction >= 2 ? direction - 2 : 0;
  columns.Volume = direction + 1;
  columns.Price = direction + 2;

  // By layout first: ... Order, [Cost,] Commission, [Fee,] Swap, Profit,
  // Balance, Comment. The 13-column layout of older builds has neither Cost
  // nor Fee; a header of 14 columns or more has Fee.
  const std::size_t width = header.Cells.size();
  columns.Profit = 3;
  columns.Swap = 4;
  if (width >= 14) {
    columns.Fee = 5;
    columns.Commission = 6;
  } else {
    columns.Commission = 5;
  }
  // Then by the labels the table carries, where they are known. A second
  // "Profit" (a balance column labelled so) leaves the first in place: the
  // layout puts the deal's profit before the balance.
  bool labelledFee = false, labelledCommission = false, labelledProfit = false;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t fromRight = width - i;
    switch (ColumnRoleOf(header.Cells[i].Text)) {
      case TColumnRole::Profit:
        if (!labelledProfit) columns.Profit = fromRight;
        labelledProfit = true;
        break;
      case TColumnRole::Swap:
        columns.Swap = fromRight;
        break;
      case TColumnRole::Commission:
        columns.Commission = fromRight;
        labelledCommission = true;
        break;
      case TColumnRole::Fee:
        columns.Fee = fromRight;
        labelledFee = true;
        break;
      case TColumnRole::Position:
        columns.Position = i;
        break;
      case TColumnRole::Volume:
        if (i > direction) columns.Volume = i;
        break;
      case TColumnRole::Price:
        if (i > direction) columns.Price = i;
        break;
      case TColumnRole::Deal:
        if (i < direction) columns.Deal = i;
        break;
      case TColumnRole::Symbol:
        if (i < direction) columns.Symbol = i;
        break;
      default:
        break;
    }
  }
  // A known label for one cost and none for the other: the other follows
  // the layout only where it cannot be the labelled one.
  if (labelledCommission && !labelledFee && columns.Fee == columns.Commission) columns.Fee.reset();
  if (labelledFee && !labelledCommission && columns.Commission == columns.Fee)
    columns.Commission.reset();
  return columns;
}

// The amount in a money column, 0 when the cell is empty; `decimals` grows
// to the most decimals seen.
double AmountAt(const THtmlRow& row, std::optional<std::size_t> fromRight, bool& nonZero,
                int& decimals) {
  if (!fromRight) return 0;
  const auto index = TDealColumns::FromRight(row, *fromRight);
  double value = 0;
  if (!index || !ParseReportAmount(row.Cells[*index].Text, value)) return 0;
  if (value != 0) nonZero = true;
  decimals = std::max(decimals, AmountDecimals(row.Cells[*index].Text));
  return value;
}

// The first number of a volume cell ("0.10", or "0.1 / 0.1" where a
// terminal shows a volume beside its filled part); 0 when there is none.
double VolumeOf(std::string_view text) {
  const std::size_t slash = text.find('/');
  double volume = 0;
  if (!ParseReportAmount(TrimBlanks(text.substr(0, slash)), volume) || volume < 0) return 0;
  return volume;
}

// An open part of a position, waiting for the deals that close it.
struct TEntry {
  double Volume;                   // still open
  double Original;                 // at entry
  double Costs;                    // commission and fee of the entry deal, for its whole volume
  double Commission = 0, Fee = 0;  // the two parts of Costs
  std::optional<double> Price;     // of the entry deal
  std::optional<TTradeTime> Time;  // of the entry deal
};

// What the entries a close takes from the queue bring to its trade.
struct TClosedEntries {
  double Costs = 0;                // their share of the entry costs
  double Commission = 0, Fee = 0;  // the same, part by part
  double Volume = 0, PricedVolume = 0, PriceTimesVolume = 0;
  std::optional<TTradeTime> FirstTime;  // the oldest entry's
};

// The entry costs carried by `volume` closed from `queue`, first in, first
// out; a closing deal of unknown volume closes the oldest entry whole.
// `unmatched` counts a closing deal that finds no open entry at all (one
// opened before the report begins): the costs of its entry are not known.
TClosedEntries CloseFromQueue(std::deque<TEntry>& queue, double volume, bool wholePosition,
                              std::size_t& unmatched) {
  if (queue.empty()) ++unmatched;
  TClosedEntries closed;
  if (volume <= 0 && !queue.empty() && !wholePosition) volume = queue.front().Volume;
  while (!queue.empty() && (wholePosition || volume > 1e-12)) {
    TEntry& entry = queue.front();
    const double taken = wholePosition ? entry.Volume : std::min(volume, entry.Volume);
    if (entry.Original > 0) {
      const double share = taken / entry.Original;
      closed.Costs += entry.Costs * share;
      closed.Commission += entry.Commission * share;
      closed.Fee += entry.Fee * share;
    }
    if (!closed.FirstTime) closed.FirstTime = entry.Time;
    closed.Volume += taken;
    if (entry.Price) {
      closed.PricedVolume += taken;
      closed.PriceTimesVolume += *entry.Price * taken;
    }
    entry.Volume -= taken;
    volume -= taken;
    if (entry.Volume <= 1e-12) queue.pop_front();
  }
  return closed;
}

// A deal's price, when its cell holds one.
std::optional<double> PriceAt(const THtmlRow& row, std::size_t column) {
  if (column >= row.Cells.size()) return std::nullopt;
  return ReportAmountIn(row.Cells[column].Text);
}

bool HasPositionsTableBefore(const std::vector<THtmlRow>& rows, std::size_t end) {
  // A history report's Positions rows: a time, a buy or sell in the fourth
  // cell, a later time, and the profit in the last visible cell. Its
  // Orders rows end in a comment instead.
  for (std::size_t r = 0; r < end; ++r) {
    const THtmlRow& row = rows[r];
    if (row.Cells.size() < 10 || !IsMetaTraderTime(row.Cells[0].Text)) continue;
    if (!IsDealType(DealWord(row.Cells[3].Text))) continue;
    bool laterTime = false;
    for (std::size_t i = 4; i < row.Cells.size(); ++i)
      laterTime = laterTime || IsMetaTraderTime(row.Cells[i].Text);
    const THtmlCell* last = nullptr;
    for (const THtmlCell& cell : row.Cells)
      if (!cell.Hidden) last = &cell;
    double profit = 0;
    if (laterTime && last && ParseReportAmount(last->Text, profit)) return true;
  }
  return false;
}

}  // namespace

TReading ReadMetaTrader5Report(const TReaderInput& input) {
  const std::vector<THtmlRow>& rows = input.Rows();
  const std::string_view text = input.Text;
  TReading reading;
  std::size_t firstDeal = rows.size();
  std::size_t direction = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (const auto at = DirectionCell(rows[r])) {
      firstDeal = r;
      direction = *at;
      break;
    }
  }
  if (firstDeal == rows.size() || direction < 2) return reading;

  std::size_t header = firstDeal;
  while (header > 0 && !IsHeaderRow(rows[header - 1])) --header;
  if (header == 0) return reading;
  --header;
  reading.Recognized = true;
  const bool tester = text.find("Strategy Tester") != std::string_view::npos ||
                      !HasPositionsTableBefore(rows, header);
  reading.Kind = tester ? skMt5Tester : skMt5History;
  reading.Source = "from the Deals table";

  const TDealColumns columns = FindColumns(rows[header], direction);
  std::map<std::string, std::deque<TEntry>> open;  // by position, or by symbol and side
  bool anySwap = false, anyCommission = false, anyFee = false;
  std::size_t unreadable = 0, unmatched = 0;

  for (std::size_t r = header + 1; r < rows.size(); ++r) {
    const THtmlRow& row = rows[r];
    if (IsHeaderRow(row) && r > firstDeal) break;  // a further table begins
    if (row.Cells.size() <= columns.Volume || !IsMetaTraderTime(row.Cells[0].Text)) continue;
    const std::string_view type = DealWord(row.Cells[columns.Type].Text);
    const std::string_view way = DealWord(row.Cells[columns.Direction].Text);
    if (!IsDealType(type) || !IsDirection(way)) continue;

    int decimals = 0;
    const double commission = AmountAt(row, columns.Commission, anyCommission, decimals);
    const double fee = AmountAt(row, columns.Fee, anyFee, decimals);
    const double volume = VolumeOf(row.Cells[columns.Volume].Text);
    const std::string& symbol = row.Cells[columns.Symbol].Text;
    const std::string opened(type);                             // the side an entry opens
    const std::string closed = type == "buy" ? "sell" : "buy";  // the side a close ends
    auto key = [&](const std::string& side) {
      if (columns.Position && *columns.Position < row.Cells.size())
        return "#" + row.Cells[*columns.Position].Text;
      return symbol + "\n" + side;
    };

    if (way == "in") {
      open[key(opened)].push_back({volume, volume, commission + fee, commission, fee,
                                   PriceAt(row, columns.Price), ParseTradeTime(row.Cells[0].Text)});
      continue;
    }
    double profit = 0;
    const auto profitAt = TDealColumns::FromRight(row, columns.Profit);
    if (!profitAt || !ParseReportAmount(row.Cells[*profitAt].Text, profit)) {
      ++unreadable;
      continue;
    }
    const double swap = AmountAt(row, columns.Swap, anySwap, decimals);
    decimals = std::max(decimals, AmountDecimals(row.Cells[*profitAt].Text));
    double value = profit + swap + commission + fee;
    TClosedEntries entries;
    double ownShare = 1;  // of this deal's own costs, the part that closes
    double size = volume;
    if (way == "in/out") {
      // Reverses the position: the part that closes it carries its share of
      // this deal's costs; the rest opens the new position.
      std::deque<TEntry>& queue = open[key(closed)];
      double closing = 0;
      for (const TEntry& entry : queue) closing += entry.Volume;
      entries = CloseFromQueue(queue, 0, true, unmatched);
      value = profit + swap + entries.Costs;
      const double own = commission + fee;
      ownShare = volume > 0 ? std::min(closing / volume, 1.0) : 1.0;
      value += own * ownShare;
      size = std::min(closing, volume);
      if (volume - closing > 1e-12)
        open[key(opened)].push_back(
            {volume - closing, volume - closing, own * (1 - ownShare), commission * (1 - ownShare),
             fee * (1 - ownShare), PriceAt(row, columns.Price), ParseTradeTime(row.Cells[0].Text)});
    } else {
      entries = CloseFromQueue(open[key(closed)], volume, false, unmatched);
      value += entries.Costs;
    }
    const double net = SnapToDecimals(value, decimals);
    reading.Values.push_back(net);

    // The trade as the deals tell it: the side is the position's, which a
    // closing deal's type reverses.
    TTradeRecord& trade = reading.Records.emplace_back();
    trade.Net = net;
    trade.Gross = profit;
    trade.Swap = swap;
    if (columns.Commission)
      trade.Commission = SnapToDecimals(commission * ownShare + entries.Commission, decimals);
    if (columns.Fee) trade.Fees = SnapToDecimals(fee * ownShare + entries.Fee, decimals);
    trade.Side = type == "sell" ? TTradeSide::Long : TTradeSide::Short;
    if (size > 0) trade.Size = size;
    trade.Symbol = symbol;
    if (entries.PricedVolume > 0 && entries.PricedVolume >= entries.Volume - 1e-12)
      trade.Entry = entries.PriceTimesVolume / entries.PricedVolume;
    trade.Exit = PriceAt(row, columns.Price);  // the closing deal's
    if (columns.Position && *columns.Position < row.Cells.size())
      trade.Id = row.Cells[*columns.Position].Text;
    else if (columns.Deal < row.Cells.size() && IsWholeNumber(row.Cells[columns.Deal].Text))
      trade.Id = row.Cells[columns.Deal].Text;
    trade.Close = ParseTradeTime(row.Cells[0].Text);
    reading.UnreadTimes += TimeUnread(row.Cells[0].Text, trade.Close);
    trade.Open = entries.FirstTime;
  }

  if (anySwap) reading.NetOf.push_back("swap");
  if (anyCommission) reading.NetOf.push_back("commission");
  if (anyFee) reading.NetOf.push_back("fees");
  std::vector<std::string> notes;
  if (unreadable > 0)
    notes.push_back(std::to_string(unreadable) + " closing deal" + (unreadable == 1 ? "" : "s") +
                    " without a readable profit left out");
  // Their values hold no entry commission, which the report does not show.
  if (unmatched > 0)
    notes.push_back(std::to_string(unmatched) + (unmatched == 1
                                                     ? " closing deal without its entry"
                                                     : " closing deals without their entry"));
  for (const std::string& note : notes) reading.Note += (reading.Note.empty() ? "" : "; ") + note;
  if (reading.Values.empty()) {
    reading.Reason = "the Deals table holds no closing deal";
    reading.Problem =
        "This MetaTrader 5 report's Deals table holds no closing deal (out, in/out or out by), "
        "so it has no trades to simulate.";
  }
  return reading;
}

}  // namespace orvel
