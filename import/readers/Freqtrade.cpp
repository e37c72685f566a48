// Freqtrade's backtest results (backtest-result-*.json): one JSON object
// whose "strategy" object holds, under each strategy's name, its "trades"
// array, one object a closed trade. The layouts from 2021 on differ in
// names (sell_reason and buy_tag became exit_reason and enter_tag) and add
// shorts, leverage and the trade's orders; the fields read here are in all
// of them. Freqtrade writes beside each result a small .meta.json, and a
// .last_result.json naming the latest result: neither holds trades, and the
// reading says what they are.

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "import/Reading.h"
#include "text/ControlCharacters.h"

namespace orvel {
namespace {

// Keeps the members' order, so that the strategies are named as the file
// lists them.
using TJson = nlohmann::ordered_json;

const TJson* Member(const TJson& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<double> NumberAt(const TJson& object, const char* key) {
  const TJson* value = Member(object, key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const double number = value->get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// A trade's moment: the date as Freqtrade writes it ("2023-01-05
// 13:00:00+00:00"), or else its timestamp in milliseconds since 1970 UTC.
// `unread` is set when the trade writes one of them but neither reads.
std::optional<TTradeTime> TimeAt(const TJson& trade, const char* dateKey, const char* timestampKey,
                                 bool& unread) {
  const TJson* date = Member(trade, dateKey);
  const bool dateWritten =
      date != nullptr && date->is_string() && !date->get_ref<const std::string&>().empty();
  if (dateWritten)
    if (auto time = ParseTradeTime(date->get_ref<const std::string&>())) return time;
  const TJson* stamp = Member(trade, timestampKey);
  const bool stampWritten = stamp != nullptr && stamp->is_number();
  // Within the years ParseTradeTime and FormatTradeTime know (0 to 9999).
  if (stampWritten) {
    const double milliseconds = stamp->get<double>();
    if (std::isfinite(milliseconds) && std::abs(milliseconds) <= 3e14)
      return TTradeTime{static_cast<std::int64_t>(std::floor(milliseconds / 1000)), 0};
  }
  unread = unread || dateWritten || stampWritten;
  return std::nullopt;
}

std::string IdAt(const TJson& trade) {
  const TJson* id = Member(trade, "trade_id");
  if (id == nullptr) return {};
  if (id->is_number_integer()) return id->dump();
  if (id->is_string()) return id->get<std::string>();
  return {};
}

// The trade's record; none when it has no readable profit_abs. `unreadTime`
// is set when it writes a time that does not read.
std::optional<TTradeRecord> RecordOf(const TJson& trade, bool& unreadTime) {
  // profit_abs is the trade's result in the stake currency, net of the fees
  // of both its orders (and of the funding fees of a futures position).
  const std::optional<double> net = NumberAt(trade, "profit_abs");
  if (!net) return std::nullopt;
  TTradeRecord record;
  record.Net = *net;
  record.Open = TimeAt(trade, "open_date", "open_timestamp", unreadTime);
  record.Close = TimeAt(trade, "close_date", "close_timestamp", unreadTime);
  const TJson* shortFlag = Member(trade, "is_short");
  record.Side = shortFlag != nullptr && shortFlag->is_boolean() && shortFlag->get<bool>()
                    ? TTradeSide::Short
                    : TTradeSide::Long;
  if (const TJson* pair = Member(trade, "pair"); pair != nullptr && pair->is_string())
    record.Symbol = pair->get<std::string>();
  record.Size = NumberAt(trade, "amount");
  record.Entry = NumberAt(trade, "open_rate");
  record.Exit = NumberAt(trade, "close_rate");
  record.Stop = NumberAt(trade, "initial_stop_loss_abs");
  record.Id = IdAt(trade);
  // fee_open and fee_close are rates; the amounts, where the result gives
  // them, are the *_cost fields. Funding fees are what a futures position
  // received (positive) or paid while open, as a swap is.
  const auto feeOpen = NumberAt(trade, "fee_open_cost");
  const auto feeClose = NumberAt(trade, "fee_close_cost");
  const auto funding = NumberAt(trade, "funding_fees");
  if (funding && *funding != 0) record.Swap = *funding;
  if (feeOpen && feeClose) {
    record.Fees = -(*feeOpen + *feeClose);
    record.Gross = *net - *record.Fees - record.Swap.value_or(0);
  }
  return record;
}

std::string Quoted(const std::string& name) {
  std::string quoted(1, '"');
  quoted.append(ShowOutsideText(name)).push_back('"');
  return quoted;
}

std::string NameList(const std::vector<std::string>& names) {
  std::vector<std::string> quoted;
  for (const std::string& name : names) quoted.push_back(Quoted(name));
  return JoinWords(quoted);
}

// Freqtrade's run metadata: under each strategy's name its run's id and
// start time, and no trades.
bool IsRunMetadata(const TJson& root) {
  if (!root.is_object() || root.empty()) return false;
  for (const auto& [name, run] : root.items())
    if (Member(run, "run_id") == nullptr && Member(run, "backtest_start_time") == nullptr)
      return false;
  return true;
}

TReading Refused(std::string reason, std::string problem) {
  TReading reading;
  reading.Reason = std::move(reason);
  reading.Problem = std::move(problem);
  return reading;
}

TReading ReadStrategy(const std::string& name, const TJson& strategy) {
  TReading reading;
  reading.Recognized = true;
  reading.Kind = skFreqtrade;
  reading.Source = "from strategy " + Quoted(name);
  const TJson* trades = Member(strategy, "trades");
  if (trades == nullptr || !trades->is_array()) {
    reading.Reason = "no list of trades";
    reading.Problem = "Strategy " + Quoted(name) +
                      " of this Freqtrade backtest result has no list of trades; export the "
                      "backtest with its trades (--export trades).";
    return reading;
  }
  std::size_t unreadable = 0;
  bool funding = false;
  reading.Values.reserve(trades->size());
  reading.Records.reserve(trades->size());
  // The trades in the file's order, which is the order Freqtrade opened them.
  for (const TJson& trade : *trades) {
    bool unreadTime = false;
    std::optional<TTradeRecord> record = RecordOf(trade, unreadTime);
    if (!record) {
      ++unreadable;
      continue;
    }
    reading.UnreadTimes += unreadTime;
    funding = funding || record->Swap.has_value();
    reading.Values.push_back(record->Net);
    reading.Records.push_back(std::move(*record));
  }
  if (!reading.Values.empty()) {
    reading.NetOf.push_back("fees");
    if (funding) reading.NetOf.push_back("funding fees");
  }
  if (unreadable > 0)
    reading.Note =
        Plural(unreadable, "trade", "trades") + " without a readable profit_abs left out";
  if (reading.Values.empty()) {
    reading.Reason = "no trade with a readable profit_abs";
    reading.Problem = "Strategy " + Quoted(name) +
                      " of this Freqtrade backtest result holds no trade with a readable "
                      "profit_abs, so it has no trades to simulate.";
  }
  return reading;
}

}  // namespace

TReading ReadFreqtradeResult(const TReaderInput& input) {
  TJson root;
  try {
    root = TJson::parse(input.Text);
  } catch (const TJson::parse_error& error) {
    return Refused("not valid JSON (at byte " + std::to_string(error.byte) + ")",
                   "This file is not valid JSON: it breaks off or goes wrong at byte " +
                       std::to_string(error.byte) +
                       ". A Freqtrade backtest result is read whole; save it again.");
  } catch (const TJson::out_of_range&) {
    // A number beyond the range of doubles (1e999): valid JSON, but no
    // file Freqtrade writes holds one.
    return Refused("a number out of range",
                   "This JSON file holds a number beyond the range of numbers the program "
                   "computes with (such as 1e999), so it is no Freqtrade backtest result.");
  }

  const TJson* strategies = Member(root, "strategy");
  if (strategies == nullptr || !strategies->is_object()) {
    if (IsRunMetadata(root))
      return Refused("Freqtrade's run metadata",
                     "This file holds Freqtrade's run metadata, not trades; open the "
                     "backtest-result file beside it (the same name without \".meta\").");
    if (const TJson* latest = Member(root, "latest_backtest"); latest && latest->is_string())
      return Refused("it names Freqtrade's latest result",
                     "This file names Freqtrade's latest backtest result, " +
                         Quoted(latest->get<std::string>()) +
                         ", and holds no trades; open that file, in the same folder.");
    return Refused("not a Freqtrade backtest result",
                   "This JSON file is not a Freqtrade backtest result (an object whose "
                   "\"strategy\" holds each strategy's trades), the one kind of JSON file read "
                   "here.");
  }

  std::vector<std::string> names;
  for (const auto& [name, strategy] : strategies->items())
    if (strategy.is_object()) names.push_back(name);

  TReading reading;
  reading.Recognized = true;
  reading.Kind = skFreqtrade;
  const std::string& wanted = input.Options.Strategy;
  if (names.empty()) {
    reading.Reason = "the result holds no strategy";
    reading.Problem = "This Freqtrade backtest result holds no strategy, so it has no trades.";
    return reading;
  }
  if (!wanted.empty()) {
    for (const std::string& name : names)
      if (name == wanted) return ReadStrategy(name, (*strategies)[name]);
    reading.Strategies = names;
    reading.Reason = "no strategy " + Quoted(wanted);
    reading.Problem = "This Freqtrade backtest result holds no strategy named " + Quoted(wanted) +
                      "; its " + (names.size() == 1 ? "strategy is " : "strategies are ") +
                      NameList(names) + ".";
    return reading;
  }
  if (names.size() == 1) return ReadStrategy(names.front(), (*strategies)[names.front()]);
  reading.Strategies = names;
  reading.Reason = std::to_string(names.size()) + " strategies, none chosen";
  reading.Problem = "This Freqtrade backtest result holds " + std::to_string(names.size()) +
                    " strategies, " + NameList(names) + ": " + std::string(kChooseAStrategy) + ".";
  return reading;
}

}  // namespace orvel
