#include "import/TradeFilter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>

#include "import/Reading.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"
#include "text/Numbers.h"
#include "text/Utf8.h"

namespace orvel {

namespace {

constexpr std::int64_t kSecondsADay = 86'400;

// How many trades do not give what `has` asks for; all of them when the
// list keeps no records.
template <class THas>
std::size_t CountMissing(const TTradeList& list, THas has) {
  if (list.Records.size() != list.Values.size()) return list.Values.size();
  return static_cast<std::size_t>(std::count_if(list.Records.begin(), list.Records.end(),
                                                [&](const TTradeRecord& r) { return !has(r); }));
}

std::string Trades(std::size_t count) { return Plural(count, "trade", "trades"); }

std::string Date(const TTradeTime& time) { return FormatTradeTime(time).substr(0, 10); }

}  // namespace

TFilteredList FilterTrades(const TTradeList& list, const TTradeFilter& filter,
                           std::string (*name)(TFilterField), const TRegionalSettings& regional) {
  TFilteredList result{list, {}, std::nullopt};
  if (!filter.Any()) return result;

  auto refuse = [&](TFilterField field, std::size_t missing, const char* detail) {
    result.Refused = TFilterProblem{
        field, missing == list.Values.size()
                   ? "this file does not say " + std::string(detail) + " of its trades."
                   : Trades(missing) + " of this file " + (missing == 1 ? "does" : "do") +
                         " not say " + detail + "."};
    result.Problem = name(field) + ": " + result.Refused->Reason;
  };
  std::size_t missing = 0;
  if (filter.Side && (missing = CountMissing(
                          list, [](const TTradeRecord& r) { return r.Side.has_value(); })) > 0) {
    refuse(TFilterField::Side, missing, "the side");
    return result;
  }
  if (!filter.Symbols.empty() &&
      (missing = CountMissing(list, [](const TTradeRecord& r) { return !r.Symbol.empty(); })) > 0) {
    refuse(TFilterField::Symbol, missing, "the symbol");
    return result;
  }
  if ((filter.From || filter.To) && (missing = CountMissing(list, [](const TTradeRecord& r) {
                                       return r.Close.has_value();
                                     })) > 0) {
    refuse(filter.From ? TFilterField::From : TFilterField::To, missing, "the close time");
    return result;
  }

  const bool records = list.Records.size() == list.Values.size();
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < list.Values.size(); ++i) {
    if (records) {
      const TTradeRecord& trade = list.Records[i];
      if (filter.Side && trade.Side != filter.Side) continue;
      if (!filter.Symbols.empty() && std::find(filter.Symbols.begin(), filter.Symbols.end(),
                                               trade.Symbol) == filter.Symbols.end())
        continue;
      if (filter.From && trade.Close->Seconds < filter.From->Seconds) continue;
      if (filter.To && trade.Close->Seconds >= filter.To->Seconds + kSecondsADay) continue;
    }
    kept.push_back(i);
  }
  // The best trades of those chosen: the largest results, the earliest of
  // equals first.
  if (filter.DropBest > 0) {
    std::vector<std::size_t> byResult = kept;
    std::stable_sort(byResult.begin(), byResult.end(),
                     [&](std::size_t a, std::size_t b) { return list.Values[a] > list.Values[b]; });
    byResult.resize(std::min(filter.DropBest, byResult.size()));
    std::sort(byResult.begin(), byResult.end());
    std::vector<std::size_t> rest;
    std::set_difference(kept.begin(), kept.end(), byResult.begin(), byResult.end(),
                        std::back_inserter(rest));
    kept = std::move(rest);
  }

  TTradeList& out = result.List;
  out.Values.clear();
  out.Records.clear();
  for (const std::size_t i : kept) {
    out.Values.push_back(list.Values[i]);
    if (records) out.Records.push_back(list.Records[i]);
  }
  out.Description += "; " + TradesChosenText(filter, kept.size(), list.Values.size());
  if (!kept.empty())
    out.Description += ", sum " + FormatAmount(CompensatedSum(out.Values), regional);
  return result;
}

std::string DescribeTradeFilter(const TTradeFilter& filter) {
  std::vector<std::string> chosen;
  if (filter.Side) chosen.push_back(*filter.Side == TTradeSide::Long ? "long only" : "short only");
  if (!filter.Symbols.empty()) {
    std::string symbols;
    for (const std::string& symbol : filter.Symbols)
      symbols += (symbols.empty() ? "" : ", ") + ShowOutsideText(symbol);
    chosen.push_back(symbols);
  }
  if (filter.From && filter.To)
    chosen.push_back("closed " + Date(*filter.From) + " to " + Date(*filter.To));
  else if (filter.From)
    chosen.push_back("closed from " + Date(*filter.From));
  else if (filter.To)
    chosen.push_back("closed up to " + Date(*filter.To));
  if (filter.DropBest > 0)
    chosen.push_back("without the " + (filter.DropBest == 1
                                           ? std::string("best trade")
                                           : std::to_string(filter.DropBest) + " best trades"));
  return chosen.empty() ? std::string() : JoinWords(chosen);
}

std::string TradesChosenText(const TTradeFilter& filter, std::size_t kept, std::size_t total) {
  if (!filter.Any()) return {};
  return DescribeTradeFilter(filter) + ": " + std::to_string(kept) + " of " + Trades(total);
}

TTradeFilterRead ReadTradeFilter(const TTradeFilterTexts& texts,
                                 std::string (*name)(TFilterField)) {
  TTradeFilterRead read;
  auto refuse = [&](TFilterField field, std::string reason) {
    read.Problems.push_back({field, std::move(reason)});
  };
  auto got = [](const std::string& text) { return "got \"" + ShowOutsideText(text) + "\"."; };
  if (texts.Side) {
    const std::string side = LowerAscii(TrimBlanks(*texts.Side));
    if (side == "long" || side == "short")
      read.Filter.Side = side == "long" ? TTradeSide::Long : TTradeSide::Short;
    else
      refuse(TFilterField::Side, "must be long or short; " + got(*texts.Side));
  }
  if (texts.Symbols) {
    const std::string_view all = *texts.Symbols;
    std::vector<std::string> symbols;
    bool empty = false;
    for (std::size_t start = 0;;) {
      const std::size_t comma = all.find(',', start);
      const std::string_view symbol =
          TrimBlanks(all.substr(start, comma == std::string_view::npos ? all.npos : comma - start));
      if (symbol.empty()) empty = true;
      symbols.emplace_back(symbol);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (empty)
      refuse(TFilterField::Symbol, "names symbols separated by commas; " + got(*texts.Symbols));
    else
      read.Filter.Symbols = std::move(symbols);
  }
  auto date = [&](TFilterField field, const std::optional<std::string>& text,
                  std::optional<TTradeTime>& into) {
    if (!text) return;
    const std::optional<TTradeTime> time = ParseTradeTime(*text);
    if (!time || time->Seconds % kSecondsADay != 0 || time->OffsetMinutes)
      refuse(field, "must be a date such as 2024-01-31; " + got(*text));
    else
      into = time;
  };
  date(TFilterField::From, texts.From, read.Filter.From);
  date(TFilterField::To, texts.To, read.Filter.To);
  if (read.Filter.From && read.Filter.To && read.Filter.To->Seconds < read.Filter.From->Seconds)
    refuse(TFilterField::To, "must not be before " + name(TFilterField::From) + "; got " +
                                 ShowOutsideText(*texts.From) + " to " +
                                 ShowOutsideText(*texts.To) + ".");
  if (texts.DropBest) {
    // Decimal digits, a "+" allowed; no other base, exponent or blank.
    std::string_view digits = *texts.DropBest;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
        count <= std::numeric_limits<std::size_t>::max())
      read.Filter.DropBest = static_cast<std::size_t>(count);
    else
      refuse(TFilterField::DropBest, "must be a whole number, such as 3; " + got(*texts.DropBest));
  }
  return read;
}

}  // namespace orvel
