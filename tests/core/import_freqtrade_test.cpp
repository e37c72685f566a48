// Freqtrade backtest results: each trade's profit_abs (net of its fees) in
// the file's order, the strategy chosen when the result holds several, and
// what the other JSON files Freqtrade writes are. The fixtures are made up
// in the layouts of 2021 (sell_reason, buy_tag, timestamps alone) and 2024
// (exit_reason, enter_tag, shorts, leverage, orders, dates with offsets).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "import/Readers.h"
#include "import/TradeList.h"
#include "import_test_support.h"
#include "text/TradeTime.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::kCommaDot;
using testing_support::kDotComma;

using List = std::vector<double>;

TTradeList ReadFixture(const std::string& name, const std::string& strategy = {},
                       const TRegionalSettings& regional = kDotComma) {
  std::ostringstream diagnostics;
  TReadOptions options;
  options.Strategy = strategy;
  TTradeList list = ReadTradeList(FixturePath(name), regional, diagnostics, options);
  EXPECT_EQ(diagnostics.str(), "");
  return list;
}

TTradeList ReadJson(const std::string& json, const std::string& strategy = {}) {
  std::ostringstream diagnostics;
  TReadOptions options;
  options.Strategy = strategy;
  return ReadTradeBytes(json, skJson, kDotComma, diagnostics, options);
}

TEST(ReaderTable, ClaimsJsonFilesForFreqtradeResults) {
  EXPECT_EQ(ExtensionPatterns(), "*.html *.htm *.csv *.txt *.json");
  EXPECT_EQ(MimeTypeList(), "text/html;text/csv;text/plain;application/json;");
  EXPECT_EQ(ClassifyByExtension("backtest-result-2024-02-07_10-00-00.json"), skJson);
}

// The cent-rounded results add up to 1.74, the exact ones to 1.7625014:
// the sum is of the values as written.
TEST(ReadFreqtradeResult, ReadsTheOnlyStrategyOfA2021ResultInTheFilesOrderAndUnrounded) {
  for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
    const TTradeList list = ReadFixture("freqtrade_2021.json", "", *regional);
    EXPECT_EQ(list.Kind, skFreqtrade);
    EXPECT_EQ(list.Values, (List{1.00449821, -0.53549716, 2.00449901, -1.21549618, 0.50449752}));
    EXPECT_TRUE(list.Problem.empty()) << list.Problem;
    EXPECT_TRUE(list.Strategies.empty());
    EXPECT_EQ(list.Description,
              regional == &kDotComma
                  ? "5 trades from strategy \"SampleStrategy\", net of fees, 2021-03-01 to "
                    "2021-03-07, all long, 3 symbols, sum 1.76"
                  : "5 trades from strategy \"SampleStrategy\", net of fees, 2021-03-01 to "
                    "2021-03-07, all long, 3 symbols, sum 1,76");
  }
}

// The 2021 layout gives its times as milliseconds alone, has no trade_id and
// no is_short (a long); fee_open and fee_close are rates, never amounts.
TEST(ReadFreqtradeResult, TakesEachTradesDetailsFromA2021Result) {
  const TTradeList list = ReadFixture("freqtrade_2021.json");
  ASSERT_EQ(list.Records.size(), 5u);
  struct {
    std::size_t Trade;
    const char* Open;
    const char* Close;
    const char* Symbol;
    double Size, Entry, Exit, Stop;
  } const cases[] = {
      {0, "2021-03-01T00:00:00+00:00", "2021-03-01T05:00:00+00:00", "ETH/BTC", 32.25806451, 0.031,
       0.0313125, 0.0279},
      {1, "2021-03-02T10:00:00+00:00", "2021-03-03T02:00:00+00:00", "XRP/BTC", 100000, 0.00001,
       0.00000995, 0.000009},
      {3, "2021-03-05T08:00:00+00:00", "2021-03-06T08:00:00+00:00", "ADA/BTC", 125000, 0.000008,
       0.0000078, 0.0000078},
  };
  for (const auto& c : cases) {
    const TTradeRecord& trade = list.Records[c.Trade];
    const std::string which = "trade " + std::to_string(c.Trade + 1);
    ASSERT_TRUE(trade.Open && trade.Close) << which;
    EXPECT_EQ(FormatTradeTime(*trade.Open), c.Open) << which;
    EXPECT_EQ(FormatTradeTime(*trade.Close), c.Close) << which;
    EXPECT_EQ(trade.Side, TTradeSide::Long) << which;
    EXPECT_EQ(trade.Symbol, c.Symbol) << which;
    EXPECT_EQ(trade.Size, c.Size) << which;
    EXPECT_EQ(trade.Entry, c.Entry) << which;
    EXPECT_EQ(trade.Exit, c.Exit) << which;
    EXPECT_EQ(trade.Stop, c.Stop) << which;
    EXPECT_EQ(trade.Net, list.Values[c.Trade]) << which;
    EXPECT_EQ(trade.Id, "") << which;
    EXPECT_FALSE(trade.Fees || trade.Commission || trade.Gross || trade.Swap) << which;
  }
}

TEST(ReadFreqtradeResult, ReadsNothingOfAResultOfSeveralStrategiesUntilOneIsNamed) {
  const TTradeList list = ReadFixture("freqtrade_2024.json");
  EXPECT_EQ(list.Kind, skFreqtrade);
  EXPECT_TRUE(list.Values.empty());
  EXPECT_TRUE(list.Records.empty());
  EXPECT_EQ(list.Strategies, (std::vector<std::string>{"AlphaTrend", "BetaRevert"}));
  EXPECT_EQ(list.Problem,
            "This Freqtrade backtest result holds 2 strategies, \"AlphaTrend\" and "
            "\"BetaRevert\": choose one of them.");
  EXPECT_NE(list.Problem.find(kChooseAStrategy), std::string::npos);
  EXPECT_EQ(TradeListMessage(list), list.Problem);
  EXPECT_EQ(list.Description, "No trades: 2 strategies, none chosen");
}

// Alpha's cent-rounded results add up to -1.29, its exact ones to
// -1.29975204; Beta's to 1.78 either way.
TEST(ReadFreqtradeResult, ReadsTheStrategyNamedOfA2024Result) {
  struct {
    const char* Strategy;
    List Values;
    const char* Description;
  } const cases[] = {
      {"AlphaTrend",
       {2.89761905, -2.10434783, -2.09302326},
       "3 trades from strategy \"AlphaTrend\", net of fees and funding fees, 2024-02-01 to "
       "2024-02-05, long and short, 2 symbols, sum -1.30"},
      {"BetaRevert",
       {1.39987654, -1.09876543, 0.58123457, 0.89765432},
       "4 trades from strategy \"BetaRevert\", net of fees, 2024-02-01 to 2024-02-06, long and "
       "short, 2 symbols, sum 1.78"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFixture("freqtrade_2024.json", c.Strategy);
    EXPECT_EQ(list.Kind, skFreqtrade) << c.Strategy;
    EXPECT_EQ(list.Values, c.Values) << c.Strategy;
    EXPECT_EQ(list.Description, c.Description);
    EXPECT_TRUE(list.Strategies.empty()) << c.Strategy;
    EXPECT_TRUE(list.Problem.empty()) << list.Problem;
  }
}

TEST(ReadFreqtradeResult, TakesEachTradesDetailsFromA2024Result) {
  const TTradeList alpha = ReadFixture("freqtrade_2024.json", "AlphaTrend");
  const TTradeList beta = ReadFixture("freqtrade_2024.json", "BetaRevert");
  ASSERT_EQ(alpha.Records.size(), 3u);
  ASSERT_EQ(beta.Records.size(), 4u);

  // The dates as written, with their offset (their timestamps say the same).
  const TTradeRecord& first = alpha.Records[0];
  ASSERT_TRUE(first.Open && first.Close);
  EXPECT_EQ(FormatTradeTime(*first.Open), "2024-02-01T08:00:00+00:00");
  EXPECT_EQ(FormatTradeTime(*first.Close), "2024-02-01T14:00:00+00:00");
  EXPECT_EQ(first.Side, TTradeSide::Long);
  EXPECT_EQ(first.Symbol, "BTC/USDT:USDT");
  EXPECT_EQ(first.Size, 0.0047619);
  EXPECT_EQ(first.Entry, 42000);
  EXPECT_EQ(first.Exit, 42630);
  EXPECT_EQ(first.Stop, 39900);
  EXPECT_EQ(first.Id, "1");
  EXPECT_FALSE(first.Swap) << "funding fees of 0 are no swap to show";

  // A short with funding fees paid: they are in profit_abs already.
  const TTradeRecord& shortTrade = alpha.Records[1];
  EXPECT_EQ(shortTrade.Side, TTradeSide::Short);
  EXPECT_EQ(shortTrade.Id, "3");
  EXPECT_EQ(shortTrade.Swap, -0.0123);
  EXPECT_EQ(shortTrade.Net, -2.10434783);
  EXPECT_FALSE(shortTrade.Fees) << "fee_open and fee_close are rates";

  // Fee amounts where the result gives them: 0.05 + 0.04925 paid, so the
  // result before them is 1.39987654 + 0.09925.
  const TTradeRecord& withFees = beta.Records[0];
  EXPECT_EQ(withFees.Side, TTradeSide::Short);
  ASSERT_TRUE(withFees.Fees && withFees.Gross);
  EXPECT_NEAR(*withFees.Fees, -0.09925, 1e-12);
  EXPECT_NEAR(*withFees.Gross, 1.49912654, 1e-12);
  EXPECT_EQ(withFees.Id, "2");

  // A stop written as null is unknown, not 0.
  EXPECT_FALSE(beta.Records[2].Stop);
  EXPECT_EQ(beta.Records[2].Entry, 2350);
  EXPECT_EQ(FormatTradeTime(*beta.Records[3].Close), "2024-02-06T15:00:00+00:00");
}

TEST(ReadFreqtradeResult, RefusesAStrategyTheResultDoesNotHoldAndNamesThoseItHolds) {
  const TTradeList several = ReadFixture("freqtrade_2024.json", "GammaScalp");
  EXPECT_TRUE(several.Values.empty());
  EXPECT_EQ(several.Kind, skFreqtrade);
  EXPECT_EQ(several.Strategies, (std::vector<std::string>{"AlphaTrend", "BetaRevert"}));
  EXPECT_EQ(several.Problem,
            "This Freqtrade backtest result holds no strategy named \"GammaScalp\"; its "
            "strategies are \"AlphaTrend\" and \"BetaRevert\".");

  const TTradeList one = ReadFixture("freqtrade_2021.json", "samplestrategy");
  EXPECT_TRUE(one.Values.empty()) << "names are matched as written";
  EXPECT_EQ(one.Strategies, (std::vector<std::string>{"SampleStrategy"}));
  EXPECT_EQ(one.Problem,
            "This Freqtrade backtest result holds no strategy named \"samplestrategy\"; its "
            "strategy is \"SampleStrategy\".");

  const TTradeList named = ReadFixture("freqtrade_2021.json", "SampleStrategy");
  EXPECT_EQ(named.Values.size(), 5u);
}

TEST(ReadFreqtradeResult, SaysWhatAJsonFileThatHoldsNoResultIs) {
  const TTradeList meta = ReadFixture("freqtrade_meta.json");
  EXPECT_EQ(meta.Kind, skJson);
  EXPECT_TRUE(meta.Values.empty());
  EXPECT_EQ(meta.Problem,
            "This file holds Freqtrade's run metadata, not trades; open the backtest-result file "
            "beside it (the same name without \".meta\").");
  EXPECT_EQ(meta.Description, "No trades: Freqtrade's run metadata");

  struct {
    const char* Why;
    const char* Json;
    const char* Problem;  // its beginning
  } const cases[] = {
      {"the pointer to the latest result",
       R"({"latest_backtest":"backtest-result-2024-02-07_10-00-00.json"})",
       "This file names Freqtrade's latest backtest result, "
       "\"backtest-result-2024-02-07_10-00-00.json\", and holds no trades"},
      {"an array", "[1, 2, 3]", "This JSON file is not a Freqtrade backtest result"},
      {"another object", R"({"trades": [{"profit_abs": 1}]})",
       "This JSON file is not a Freqtrade backtest result"},
      {"a strategy that is no object", R"({"strategy": []})",
       "This JSON file is not a Freqtrade backtest result"},
      {"cut short", R"({"strategy": {"A": {"trades": [{"profit_abs": 1.5},)",
       "This file is not valid JSON: it breaks off or goes wrong at byte 52"},
      {"empty", "", "This file is not valid JSON"},
      {"a number past the doubles", R"({"strategy": {"A": {"trades": [{"profit_abs": 1e999}]}}})",
       "This JSON file holds a number beyond the range of numbers the program computes with"},
      {"no strategy in it", R"({"strategy": {}})",
       "This Freqtrade backtest result holds no strategy"},
      {"a strategy without trades", R"({"strategy": {"A": {"total_trades": 0}}})",
       "Strategy \"A\" of this Freqtrade backtest result has no list of trades"},
      {"no trade with a result", R"({"strategy": {"A": {"trades": [{"pair": "X"}]}}})",
       "Strategy \"A\" of this Freqtrade backtest result holds no trade with a readable "
       "profit_abs"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadJson(c.Json);
    EXPECT_TRUE(list.Values.empty()) << c.Why;
    EXPECT_EQ(list.Problem.rfind(c.Problem, 0), 0u) << c.Why << ": " << list.Problem;
    EXPECT_EQ(TradeListMessage(list), list.Problem) << c.Why;
  }
}

// A trade without a number in profit_abs (null, text, missing) is left out
// and counted; the others keep their order.
TEST(ReadFreqtradeResult, LeavesOutTradesWithoutAReadableResultAndSaysHowMany) {
  const TTradeList list =
      ReadJson(R"({"strategy": {"A": {"trades": [{"profit_abs": 1.25, "pair": "X/USDT"},)"
               R"({"profit_abs": null}, {"profit_abs": "2"}, {"pair": "Y/USDT"},)"
               R"({"profit_abs": -0.5, "close_date": "2024-05-01 10:00:00+00:00"}, 7]}}})");
  EXPECT_EQ(list.Values, (List{1.25, -0.5}));
  EXPECT_EQ(list.Description,
            "2 trades from strategy \"A\", net of fees, 2024-05-01, all long, X/USDT, sum 0.75; "
            "4 trades without a readable profit_abs left out");
}

TEST(ReadFreqtradeResult, PrefersTheDateAndFallsBackOnTheTimestamp) {
  const TTradeList list = ReadJson(
      R"({"strategy": {"A": {"trades": [)"
      R"({"profit_abs": 1, "close_date": "2024-05-01 10:00:00+00:00", "close_timestamp": 0},)"
      R"({"profit_abs": 1, "close_date": "not a date", "close_timestamp": 1714557600500},)"
      R"({"profit_abs": 1, "close_timestamp": 1e300}]}}})");
  ASSERT_EQ(list.Records.size(), 3u);
  EXPECT_EQ(FormatTradeTime(*list.Records[0].Close), "2024-05-01T10:00:00+00:00");
  EXPECT_EQ(FormatTradeTime(*list.Records[1].Close), "2024-05-01T10:00:00+00:00");
  EXPECT_FALSE(list.Records[2].Close) << "a timestamp past the years read is no time";
  EXPECT_EQ(list.Description,
            "3 trades from strategy \"A\", net of fees, 2024-05-01, all long, sum 3.00; the time "
            "of 1 trade could not be read");
}

}  // namespace
}  // namespace orvel
