// simulate's evidence on the list (the estimates by hand, the bounds keyed
// by level, the table and the report), and --compare: its shares recomputed
// from --paths-csv, and a second file made of the first's first trades
// standing where the original series stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

// 30 trades: 125.5 on every third, -40.25 on the others (WriteList).
constexpr int kTrades = 30;
double ListTrade(int i) { return i % 3 == 0 ? 125.5 : -40.25; }

TEST_F(Cli, TheEvidenceOnTheListInTheJsonTheTableAndTheReport) {
  const std::string list = WriteList("list.txt", kTrades);
  const TRun run = Run({"simulate", list, "--rounds", "50", "--seed", "9", "--risk", "--json",
                        "--confidence", "90;97.5", "--resamples", "2000", "--cost", "0.25"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json e = nlohmann::json::parse(run.Out)["Evidence"];
  EXPECT_EQ(e["Resamples"], 2000);
  EXPECT_EQ(e["Trades"], kTrades);
  // By hand, after the cost of 0.25: ten wins of 125.25, twenty losses of
  // 40.50.
  const double mean = (10 * 125.25 - 20 * 40.5) / kTrades;
  struct TExpected {
    const char* Figure;
    double Estimate;
  };
  const TExpected expected[] = {{"Expectancy", mean},
                                {"WinRate", 100.0 / 3},
                                {"ProfitFactor", 10 * 125.25 / (20 * 40.5)},
                                {"PayoffRatio", 125.25 / 40.5}};
  for (const TExpected& x : expected) {
    const auto found =
        std::find_if(e["Intervals"].begin(), e["Intervals"].end(),
                     [&](const nlohmann::json& f) { return f["Figure"] == x.Figure; });
    ASSERT_NE(found, e["Intervals"].end()) << x.Figure;
    EXPECT_NEAR((*found)["Estimate"].get<double>(), x.Estimate, 1e-9) << x.Figure;
    for (const char* level : {"90", "97.5"}) {
      const double lower = (*found)["Lower"][level], upper = (*found)["Upper"][level];
      EXPECT_LE(lower, x.Estimate) << x.Figure << " at " << level;
      EXPECT_GE(upper, x.Estimate) << x.Figure << " at " << level;
    }
    EXPECT_LE((*found)["Lower"]["97.5"].get<double>(), (*found)["Lower"]["90"].get<double>())
        << "the wider level reaches further down: " << x.Figure;
  }
  const double bootstrap = e["PValueBootstrap"], flips = e["PValueSignFlip"];
  for (const double p : {bootstrap, flips}) {
    EXPECT_GE(p, 1.0 / 2001);
    EXPECT_LE(p, 1);
  }

  // The table after the risk answers, and the report's section.
  const std::string report = Path("evidence.html").string();
  const TRun table =
      Run({"simulate", list, "--rounds", "50", "--seed", "9", "--risk", "--report", report});
  ASSERT_EQ(table.Status, 0) << table.Err;
  for (const char* line :
       {"\nEvidence\tBootstrap percentile intervals, two-sided, from 10,000 resamples of the 30 "
        "trades.\n",
        "\nFigure\tEstimate\tLower 50 %\tUpper 50 %", "\nAverage Trade\t",
        "\nNo edge, by the bootstrap", "\nNo edge, by sign flips"})
    EXPECT_NE(table.Out.find(line), std::string::npos) << line << table.Out;
  EXPECT_NE(ReadAll(report).find("<h3>Evidence: Could the Profit Be Luck?</h3>"),
            std::string::npos);

  // A plain run says nothing of it; too few resamples are refused.
  const TRun plain = Run({"simulate", list, "--rounds", "50", "--json"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_FALSE(nlohmann::json::parse(plain.Out).contains("Evidence"));
  const TRun few = Run({"simulate", list, "--resamples", "50"});
  EXPECT_EQ(few.Status, 2);
  EXPECT_NE(few.Err.find("--resamples"), std::string::npos) << few.Err;
}

// Each point's balances of a --paths-csv row, the start first.
std::vector<std::vector<double>> PathRows(const std::string& csv) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : Lines(csv)) {
    std::vector<double> row;
    for (const std::string& cell : Split(line, ',')) row.push_back(ParseDouble(cell));
    rows.push_back(row);
  }
  return rows;
}

// Of a path's first m trades: the end balance, the max drawdown and the
// longest run of steps below the peak.
struct TPrefix {
  double End = 0, MaxDD = 0;
  int Under = 0;
};
TPrefix PrefixOf(const std::vector<double>& row, std::size_t m) {
  TPrefix p;
  double peak = row[0];
  int under = 0;
  for (std::size_t j = 1; j <= m; ++j) {
    peak = std::max(peak, row[j]);
    p.MaxDD = std::max(p.MaxDD, peak - row[j]);
    under = row[j] < peak ? under + 1 : 0;
    p.Under = std::max(p.Under, under);
  }
  p.End = row[m];
  return p;
}

TEST_F(Cli, CompareHoldsTheLiveTradesAgainstThePathsOfAsManyTrades) {
  const std::string list = WriteList("list.txt", kTrades);
  std::string liveText;
  const double liveTrades[] = {-40.25, -40.25, -40.25, -40.25, 60, -40.25, -40.25, -40.25, -40.25};
  for (const double v : liveTrades) liveText += std::to_string(v) + "\n";
  const std::string live = WriteFile("live.txt", liveText);
  const std::string paths = Path("paths.csv").string();
  const TRun run = Run({"simulate", list, "--replacement", "--rounds", "400", "--seed", "21",
                        "--json", "--compare", live, "--paths-csv", paths});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json c = nlohmann::json::parse(run.Out)["Compare"];
  const std::size_t m = std::size(liveTrades);
  ASSERT_EQ(c["Trades"], m);

  // The live path by hand.
  TPrefix liveFigures;
  {
    std::vector<double> row = {10000};
    for (const double v : liveTrades) row.push_back(row.back() + v);
    liveFigures = PrefixOf(row, m);
  }
  EXPECT_NEAR(c["EndBalance"].get<double>(), liveFigures.End, 1e-9);
  EXPECT_NEAR(c["MaxDD"].get<double>(), liveFigures.MaxDD, 1e-9);
  EXPECT_EQ(c["LongestUnderWater"], liveFigures.Under);

  // The shares over the written paths' first m trades: a path drawn with
  // replacement for m trades is the first m trades of the one drawn for the
  // whole list.
  const std::vector<std::vector<double>> rows = PathRows(ReadAll(paths));
  ASSERT_EQ(rows.size(), 400u);
  // Balances and drawdowns within rounding of the live ones are level; the
  // fixture's real differences are at least a cent.
  constexpr double kLevel = 1e-6;
  int below = 0, deeper = 0, longer = 0;
  for (const std::vector<double>& row : rows) {
    const TPrefix p = PrefixOf(row, m);
    below += p.End < liveFigures.End - kLevel;
    deeper += p.MaxDD > liveFigures.MaxDD + kLevel;
    longer += p.Under > liveFigures.Under;
  }
  EXPECT_DOUBLE_EQ(c["EndBalanceBelowPercent"].get<double>(), below * 100.0 / 400);
  EXPECT_DOUBLE_EQ(c["MaxDDDeeperPercent"].get<double>(), deeper * 100.0 / 400);
  EXPECT_DOUBLE_EQ(c["LongerPercent"].get<double>(), longer * 100.0 / 400);
  // Eight losses and a small win in nine: only paths without a win (2/3 to
  // the 9th, 2.6 %) end lower, outside what the backtest says in 95 %.
  EXPECT_TRUE(c.contains("Warning")) << c.dump();
}

TEST_F(Cli, ASecondFileOfTheFirstsFirstTradesStandsWhereTheOriginalSeriesStands) {
  const std::string list = WriteList("list.txt", kTrades);
  constexpr int m = 12;
  std::string liveText;
  for (int i = 0; i < m; ++i) liveText += std::to_string(ListTrade(i)) + "\n";
  const std::string live = WriteFile("live.txt", liveText);
  const TRun compared = Run({"simulate", list, "--replacement", "--rounds", "300", "--seed", "5",
                             "--json", "--compare", live, "--ruin-drawdown", "40"});
  const TRun horizon =
      Run({"simulate", list, "--replacement", "--rounds", "300", "--seed", "5", "--json", "--risk",
           "--horizon", std::to_string(m), "--ruin-drawdown", "40"});
  ASSERT_EQ(compared.Status, 0) << compared.Err;
  ASSERT_EQ(horizon.Status, 0) << horizon.Err;
  const nlohmann::json c = nlohmann::json::parse(compared.Out)["Compare"];
  const nlohmann::json h = nlohmann::json::parse(horizon.Out);
  double end = 10000;
  for (int i = 0; i < m; ++i) end += ListTrade(i);
  EXPECT_NEAR(c["EndBalance"].get<double>(), end, 1e-9);
  EXPECT_DOUBLE_EQ(c["EndBalanceBelowPercent"].get<double>(), h["OriginalEndRank"].get<double>());
  EXPECT_DOUBLE_EQ(c["MaxDDDeeperPercent"].get<double>(),
                   h["OriginalMaxDDBelowOthers"].get<double>());
}

TEST_F(Cli, CompareRefusesWhatItCannotHoldAgainst) {
  const std::string list = WriteList("list.txt", kTrades);
  const std::string live = WriteFile("live.txt", "10\n-5\n");
  struct TCase {
    std::vector<std::string> Flags;
    int Status;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--compare", live, "--sizing", "risk:10"}, 2, "--compare holds the live trades as traded"},
      {{"--compare", live, "--compounding"}, 2, "--compare holds the live trades as traded"},
      {{"--compare", live, "--report", live}, 2, "--report"},
      {{"--compare", Path("missing.txt").string()}, 1, "missing.txt"},
  };
  for (const TCase& x : cases) {
    std::vector<std::string> args = {"simulate", list, "--rounds", "20"};
    args.insert(args.end(), x.Flags.begin(), x.Flags.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, x.Status) << x.Message << "\n" << run.Err;
    EXPECT_NE(run.Err.find(x.Message), std::string::npos) << run.Err;
  }
  EXPECT_EQ(ReadAll(live), "10\n-5\n") << "the compared file was written over";
}

}  // namespace
}  // namespace cli_test
