// Choosing trades by what each says: every filter alone and together, the
// best trades left out, and a filter on a detail the file does not give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/TradeFilter.h"

namespace {

using namespace orvel;

// Noon keeps each close time inside its day, away from the midnights that most date filters below
// use as bounds. Day(3) is 1704067200 + 2 * 86400 + 43200 = 1704283200.
TTradeTime Day(int day) {  // 2024-01-<day> 12:00, in the file's clock
  return TTradeTime{1704067200 + (day - 1) * 86400 + 43200, std::nullopt};
}

// Six trades: results, sides, symbols and close days.
TTradeList SixTrades() {
  // The result 30 occurs twice, on a long NQ trade and on a short ES trade, which gives the cases
  // about the best trades a tie. All six results add up to 52.
  const struct {
    double Net;
    TTradeSide Side;
    const char* Symbol;
    int Day;
  } trades[] = {{10, TTradeSide::Long, "ES", 1},  {-5, TTradeSide::Short, "NQ", 2},
                {30, TTradeSide::Long, "NQ", 3},  {30, TTradeSide::Short, "ES", 4},
                {-20, TTradeSide::Long, "CL", 5}, {7, TTradeSide::Short, "ES", 6}};
  TTradeList list;
  list.Description = "6 trades";
  for (const auto& t : trades) {
    // Values and Records grow in step: entry i of both belongs to the same trade, and the tests
    // compare them by index.
    list.Values.push_back(t.Net);
    TTradeRecord record;
    record.Net = t.Net;
    record.Side = t.Side;
    record.Symbol = t.Symbol;
    record.Close = Day(t.Day);
    list.Records.push_back(record);
  }
  return list;
}

// FilterTrades takes this function as an argument, and its refusals open with the name returned
// here. Any field other than side and symbol gives "--from".
std::string Name(TFilterField field) {
  return field == TFilterField::Side     ? "--side"
         : field == TFilterField::Symbol ? "--symbol"
                                         : "--from";
}

const TRegionalSettings kRegional{".", ","};

TEST(FilterTrades, KeepsTheTradesEveryFilterChoosesInFileOrder) {
  // Midnight at the start of the day, unlike Day. The bound date(2) lies twelve hours before the
  // trade of day 2, which .To = date(2) still keeps, so an upper bound covers its whole day.
  const auto date = [](int day) {
    return TTradeTime{1704067200 + (day - 1) * 86400, std::nullopt};
  };
  struct TCase {
    const char* Name;
    // The designated initialisers set only the members a case is about; the others keep their
    // defaults, which filter nothing.
    TTradeFilter Filter;
    // Results in file order, not sorted. For "the best of the longs" the long trades are 10, 30
    // and -20; 30 goes and {10, -20} stays. Dropping more trades than there are gives an empty
    // list and no problem.
    std::vector<double> Kept;
  };
  const TCase cases[] = {
      {"long", {.Side = TTradeSide::Long}, {10, 30, -20}},
      {"short", {.Side = TTradeSide::Short}, {-5, 30, 7}},
      {"one symbol", {.Symbols = {"ES"}}, {10, 30, 7}},
      {"two symbols", {.Symbols = {"NQ", "CL"}}, {-5, 30, -20}},
      {"from a day, inclusive", {.From = date(4)}, {30, -20, 7}},
      {"up to a day, inclusive", {.To = date(2)}, {10, -5}},
      {"between two days", {.From = date(2), .To = date(3)}, {-5, 30}},
      // Equal best results: the earlier goes first.
      {"the best trade", {.DropBest = 1}, {10, -5, 30, -20, 7}},
      {"the two best", {.DropBest = 2}, {10, -5, -20, 7}},
      {"more best than trades", {.DropBest = 9}, {}},
      {"the best of the longs", {.Side = TTradeSide::Long, .DropBest = 1}, {10, -20}},
      {"short ES", {.Side = TTradeSide::Short, .Symbols = {"ES"}}, {30, 7}},
  };
  const TTradeList list = SixTrades();
  for (const TCase& c : cases) {
    const TFilteredList chosen = FilterTrades(list, c.Filter, Name, kRegional);
    EXPECT_EQ(chosen.Problem, "") << c.Name;
    EXPECT_EQ(chosen.List.Values, c.Kept) << c.Name;
    // An assertion that stops the test, because the loop below indexes Records up to the expected
    // count.
    ASSERT_EQ(chosen.List.Records.size(), c.Kept.size()) << c.Name;
    for (std::size_t i = 0; i < c.Kept.size(); ++i)
      EXPECT_EQ(chosen.List.Records[i].Net, c.Kept[i]) << c.Name;
  }
}

TEST(FilterTrades, SaysWhatWasChosenAndItsSum) {
  // The longs are 10, 30 and -20; without 30 the sum is 10 - 20 = -10. The count is given against
  // all six trades, not against the three longs.
  const TFilteredList chosen =
      FilterTrades(SixTrades(), {.Side = TTradeSide::Long, .DropBest = 1}, Name, kRegional);
  EXPECT_EQ(chosen.List.Description,
            "6 trades; long only and without the best trade: 2 of 6 trades, sum -10.00");
}

// With no condition set, the description stays as it was too: no count and no sum are added to it.
TEST(FilterTrades, NoFilterKeepsTheListAsItIs) {
  const TTradeList list = SixTrades();
  const TFilteredList chosen = FilterTrades(list, {}, Name, kRegional);
  EXPECT_EQ(chosen.List.Values, list.Values);
  EXPECT_EQ(chosen.List.Description, list.Description);
}

TEST(FilterTrades, RefusesAFilterOnADetailTheFileDoesNotGive) {
  // This list has results but no records, so the refusal speaks of the file as a whole instead of
  // counting trades.
  TTradeList plain;
  plain.Values = {1, 2, 3};
  TTradeList partly = SixTrades();
  // Two sides and one close time are taken away, so the refusals show both the plural, "2 trades",
  // and the singular, "1 trade".
  partly.Records[1].Side.reset();
  partly.Records[4].Side.reset();
  partly.Records[2].Close.reset();
  const struct {
    const char* Name;
    const TTradeList* List;
    TTradeFilter Filter;
    const char* Problem;
  } cases[] = {
      {"a plain list by side",
       &plain,
       {.Side = TTradeSide::Long},
       "--side: this file does not say the side of its trades."},
      {"a plain list by symbol",
       &plain,
       {.Symbols = {"ES"}},
       "--symbol: this file does not say the symbol of its trades."},
      {"two trades without a side",
       &partly,
       {.Side = TTradeSide::Short},
       "--side: 2 trades of this file do not say the side."},
      {"a trade without a close time",
       &partly,
       {.From = Day(1)},
       "--from: 1 trade of this file does not say the close time."},
  };
  for (const auto& c : cases) {
    const TFilteredList chosen = FilterTrades(*c.List, c.Filter, Name, kRegional);
    EXPECT_EQ(chosen.Problem, c.Problem) << c.Name;
  }
  // Leaving out the best trades needs no detail.
  const TFilteredList dropped = FilterTrades(plain, {.DropBest = 1}, Name, kRegional);
  EXPECT_EQ(dropped.Problem, "");
  EXPECT_EQ(dropped.List.Values, (std::vector<double>{1, 2}));
}

}  // namespace
