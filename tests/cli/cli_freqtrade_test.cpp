// Freqtrade backtest results on the command line: a result of one strategy
// reads at once; one of several needs --strategy, which import, simulate
// and batch take, and a name the result does not hold is refused with the
// names it does; the run's metadata beside a result says what it is.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

// The trailing slash matters, as the tests append bare file names to this.
const std::string kFreqtrade = std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/";

class Freqtrade : public Cli {
 protected:
  // A result of two strategies, `count` trades each: Alpha wins 2.125 and
  // loses 1.0625 in turn, Beta the other way round. Binary fractions, so
  // the sums are exact: 12 pairs give Alpha 12.75 and Beta -12.75.
  std::string WriteResult(const std::string& name, int count = 24) const {
    // Trades at even indexes take `first` and those at odd ones `second`, so an even `count` gives
    // whole win and loss pairs; an odd one would leave the last `first` unpaired and change the
    // sums the tests expect.
    auto trades = [count](double first, double second) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (int i = 0; i < count; ++i) {
        // One trade a day from March 1, so `count` must stay within the month's 31 days. The
        // default of 24 ends on 2024-03-24, the last date the tests expect in the summary line.
        const int day = 1 + i;
        char date[32];
        std::snprintf(date, sizeof date, "2024-03-%02d 12:00:00+00:00", day);
        // The pair alternates and no trade is short, which is what makes the summary say "all
        // long, 2 symbols".
        list.push_back({{"pair", i % 2 ? "BTC/USDT" : "ETH/USDT"},
                        {"profit_abs", i % 2 ? second : first},
                        {"open_date", date},
                        {"close_date", date},
                        {"is_short", false},
                        {"exit_reason", "roi"},
                        {"fee_open", 0.001},
                        {"fee_close", 0.001}});
      }
      return list;
    };
    // Two strategies in one result are what make --strategy necessary; a test that runs this file
    // without it meets the refusal instead of trades.
    const nlohmann::ordered_json result = {
        {"strategy",
         {{"Alpha", {{"trades", trades(2.125, -1.0625)}}},
          {"Beta", {{"trades", trades(-2.125, 1.0625)}}}}},
        {"strategy_comparison", nlohmann::ordered_json::array()}};
    return WriteFile(name, result.dump());
  }
};

TEST_F(Freqtrade, ImportsTheOnlyStrategyOfAResultUnrounded) {
  const TRun run = Run({"import", kFreqtrade + "freqtrade_2021.json"});
  EXPECT_EQ(run.Status, 3) << "5 trades are too few to simulate";
  // The values are still printed although the status is 3. They keep all eight decimals, while the
  // summary rounds their sum, 1.76250140, to 1.76.
  EXPECT_EQ(run.Out,
            "kind: Freqtrade Backtest Result\nvalues: 5\n1.00449821\n-0.53549716\n2.00449901\n"
            "-1.21549618\n0.50449752\n");
  EXPECT_EQ(Lines(run.Err).back(),
            "5 trades from strategy \"SampleStrategy\", net of fees, 2021-03-01 to 2021-03-07, all "
            "long, 3 symbols, sum 1.76");
}

TEST_F(Freqtrade, RefusesAResultOfSeveralStrategiesWithoutStrategyAndNamesThem) {
  const std::string file = kFreqtrade + "freqtrade_2024.json";
  const std::string several =
      "\"" + file +
      "\": This Freqtrade backtest result holds 2 strategies, \"AlphaTrend\" and "
      "\"BetaRevert\": choose one with --strategy NAME.";
  const std::string unknown =
      "\"" + file +
      "\": This Freqtrade backtest result holds no strategy named \"Gamma\"; its strategies are "
      "\"AlphaTrend\" and \"BetaRevert\".";
  // Import and simulate must give the same message for the same mistake. The last case differs
  // from a real name only in its capitals, so names have to match case for case.
  struct {
    std::vector<std::string> Args;
    std::string Message;
  } const cases[] = {
      {{"import", file}, several},
      {{"simulate", file}, several},
      {{"import", file, "--strategy", "Gamma"}, unknown},
      {{"simulate", file, "--strategy", "Gamma"}, unknown},
      {{"import", file, "--strategy", "alphatrend"},
       "\"" + file +
           "\": This Freqtrade backtest result holds no strategy named \"alphatrend\"; its "
           "strategies are \"AlphaTrend\" and \"BetaRevert\"."},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Status, 2) << c.Args.back();
    EXPECT_EQ(run.Err, c.Message + "\n") << c.Args.back();
    EXPECT_EQ(run.Out, "") << c.Args.back();
  }

  // Batch does not stop with the refusal's own status: it ends with 4 and puts the 2 and the
  // message, here without a newline, into the file's JSON line.
  const TRun batch = Run({"batch", file, "--quiet"});
  EXPECT_EQ(batch.Status, 4);
  const auto line = nlohmann::ordered_json::parse(FirstLine(batch.Out));
  EXPECT_EQ(line["ExitCode"], 2);
  EXPECT_EQ(line["Error"], several);
}

TEST_F(Freqtrade, StrategyChoosesTheStrategyRead) {
  // Four trades are again too few to simulate, hence status 3. Their sum, 1.78000000, differs from
  // AlphaTrend's only if the right trades were read, so the values are compared one by one.
  const TRun beta = Run({"import", kFreqtrade + "freqtrade_2024.json", "--strategy", "BetaRevert"});
  EXPECT_EQ(beta.Status, 3);
  EXPECT_EQ(beta.Out,
            "kind: Freqtrade Backtest Result\nvalues: 4\n1.39987654\n-1.09876543\n0.58123457\n"
            "0.89765432\n");
  EXPECT_EQ(Lines(beta.Err).back(),
            "4 trades from strategy \"BetaRevert\", net of fees, 2024-02-01 to 2024-02-06, long "
            "and short, 2 symbols, sum 1.78");

  const std::string result = WriteResult("backtest-result-2024-03-25_10-00-00.json");
  // std::pair deduces const char* for both members, so the two pairs have one type, as the braced
  // list needs, although the names differ in length.
  for (const auto& [strategy, sum] : {std::pair{"Alpha", "12.75"}, std::pair{"Beta", "-12.75"}}) {
    const TRun run =
        Run({"simulate", result, "--strategy", strategy, "--rounds", "20", "--seed", "3"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Simulate gives the source line first on the error output, whereas the import checks above
    // look for it last.
    EXPECT_EQ(FirstLine(run.Err),
              std::string("24 trades from strategy \"") + strategy +
                  "\", net of fees, 2024-03-01 to 2024-03-24, all long, 2 symbols, sum " + sum);
  }

  // The live trades of --compare are the same strategy's.
  const TRun compare = Run({"simulate", result, "--strategy", "Alpha", "--compare", result,
                            "--rounds", "20", "--seed", "3", "--json"});
  // The compared file holds two strategies as well, so this run can succeed only if the choice of
  // Alpha reaches that second reading too.
  EXPECT_EQ(compare.Status, 0) << compare.Err;
  const auto json = nlohmann::ordered_json::parse(compare.Out);
  ASSERT_TRUE(json.contains("Compare")) << compare.Out;

  const TRun batch = Run({"batch", result, "--strategy", "Beta", "--quiet", "--rounds", "20"});
  EXPECT_EQ(batch.Status, 0) << batch.Out;
  // 24 is Beta's count alone; both strategies read together would give 48.
  EXPECT_EQ(nlohmann::ordered_json::parse(FirstLine(batch.Out))["Trades"], 24) << batch.Out;

  // A --strategy that cannot apply is an error of usage, not an option silently ignored.
  const TRun list = Run({"import", kSample, "--strategy", "Alpha"});
  EXPECT_EQ(list.Status, 2) << "a list has no strategy to choose";
  EXPECT_EQ(list.Err, "--strategy chooses a strategy of a Freqtrade backtest result, but \"" +
                          kSample + "\" reads as CSV.\n");
  EXPECT_NE(Run({"simulate", "--help"}).Out.find("--strategy"), std::string::npos);
  EXPECT_NE(Run({"batch", "--help"}).Out.find("--strategy"), std::string::npos);
}

TEST_F(Freqtrade, SaysThatTheRunsMetadataHoldsNoTrades) {
  // Metadata is recognised as JSON but yields no values, so import prints an empty result with
  // status 3 and uses the error output to point to the right file.
  const TRun run = Run({"import", kFreqtrade + "freqtrade_meta.json"});
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(FirstLine(run.Err),
            "This file holds Freqtrade's run metadata, not trades; open the backtest-result file "
            "beside it (the same name without \".meta\").");
  EXPECT_EQ(run.Out, "kind: JSON\nvalues: 0\n");

  // Valid JSON without a "strategy" object gets the general message, not the hint about metadata.
  const TRun other = Run({"import", WriteFile("settings.json", R"({"max_open_trades": 3})")});
  EXPECT_EQ(other.Status, 3);
  EXPECT_EQ(FirstLine(other.Err),
            "This JSON file is not a Freqtrade backtest result (an object whose \"strategy\" holds "
            "each strategy's trades), the one kind of JSON file read here.");
}

// A folder of results holds, beside each, Freqtrade's metadata and the name
// of the latest: no trades, so not files to simulate.
TEST_F(Freqtrade, BatchPassesOverTheFilesFreqtradeWritesBesideItsResults) {
  // The folder has to exist before the three files are written into it.
  fs::create_directory(Path("backtest_results"));
  WriteResult("backtest_results/backtest-result-2024-03-25_10-00-00.json");
  WriteFile("backtest_results/backtest-result-2024-03-25_10-00-00.meta.json",
            R"({"Alpha": {"run_id": "1f", "backtest_start_time": 1711360800}})");
  WriteFile("backtest_results/.last_result.json",
            R"({"latest_backtest": "backtest-result-2024-03-25_10-00-00.json"})");
  const TRun run = Run({"batch", Path("backtest_results").string(), "--strategy", "Alpha",
                        "--quiet", "--rounds", "20"});
  EXPECT_EQ(run.Status, 0) << run.Out;
  // One line for three files: the other two are passed over without even an error line, which also
  // lets the whole output be parsed as a single JSON object below.
  ASSERT_EQ(Lines(run.Out).size(), 1u) << run.Out;
  EXPECT_EQ(nlohmann::ordered_json::parse(run.Out)["Trades"], 24);

  const TRun meta =
      Run({"batch", Path("backtest_results/backtest-result-2024-03-25_10-00-00.meta.json").string(),
           "--quiet"});
  EXPECT_EQ(meta.Status, 4) << "named alone, it gives its error line";
}

}  // namespace
}  // namespace cli_test
