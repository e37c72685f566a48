// simulate FILE... --portfolio: strategies run together as one account,
// resampled by day.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

using json = nlohmann::json;

// Strategy A: March 2024, a trade most weekdays, two on Tuesday the 12th, one
// on Saturday the 9th, none on Wednesday the 20th.
const std::vector<std::pair<std::string, double>> kA = {
    {"2024-03-01", 120}, {"2024-03-04", -80},  {"2024-03-05", 45.5}, {"2024-03-06", -30},
    {"2024-03-07", 200}, {"2024-03-08", -150}, {"2024-03-09", 60},   {"2024-03-11", 75},
    {"2024-03-12", -40}, {"2024-03-12", 25},   {"2024-03-13", 90},   {"2024-03-14", -110},
    {"2024-03-15", 35},  {"2024-03-18", -60},  {"2024-03-19", 140},  {"2024-03-21", -25},
    {"2024-03-22", 55},  {"2024-03-25", -95},  {"2024-03-26", 130},  {"2024-03-27", 20},
    {"2024-03-28", -70}, {"2024-03-29", 85},   {"2024-04-01", -45},  {"2024-04-02", 65}};
// A's days worked by hand: Fri 1; Mon 4 .. Fri 8; Sat 9 (a trade closed);
// Mon 11 .. Fri 15 (the 12th: -40 + 25); Mon 18 .. Fri 22 (nothing on the
// 20th); Mon 25 .. Fri 29; Mon 1 and Tue 2 April.
const std::vector<double> kADays = {120, -80, 45.5, -30, 200, -150, 60,  75, -15, 90, -110, 35,
                                    -60, 140, 0,    -25, 55,  -95,  130, 20, -70, 85, -45,  65};

// Strategy B: from the 11th of March to the 5th of April, fewer trades.
const std::vector<std::pair<std::string, double>> kB = {
    {"2024-03-11", 50},  {"2024-03-13", -20}, {"2024-03-15", 30},
    {"2024-03-19", -60}, {"2024-03-22", 40},  {"2024-03-26", -10},
    {"2024-03-29", 70},  {"2024-04-03", -35}, {"2024-04-05", 25}};

class Portfolio : public Cli {
 protected:
  // A trade journal export: a date and a net result a trade.
  std::string WriteJournal(const std::string& name,
                           const std::vector<std::pair<std::string, double>>& trades,
                           double sign = 1) const {
    std::string text = "Date,Symbol,Side,Qty,Entry,Exit,Gross P&L,Fees,NET P&L,Notes\n";
    for (const auto& [date, net] : trades) {
      const std::string value = std::to_string(sign * net);
      text += date + ",NQ,Long,1,100,101," + value + ",0," + value + ",\n";
    }
    return WriteFile(name, text);
  }

  json RunJson(const std::vector<std::string>& args) const {
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return json::parse(run.Out);
  }
};

TEST_F(Portfolio, OneStrategyIsARunOfItsDailyResultsAsAList) {
  const std::string a = WriteJournal("a.csv", kA);
  std::string list;
  for (const double d : kADays) list += std::to_string(d) + "\n";
  const std::string days = WriteFile("days.txt", list);

  // Shuffled days: every figure of the list's run, and nothing else.
  json portfolio = RunJson({"simulate", a, "--portfolio", "--json", "--seed", "42"});
  const json plain = RunJson({"simulate", days, "--json", "--seed", "42"});
  ASSERT_TRUE(portfolio.contains("Portfolio"));
  EXPECT_EQ(portfolio["Portfolio"]["Days"], kADays.size());
  portfolio.erase("Portfolio");
  EXPECT_EQ(portfolio, plain);

  // Blocks of days of the automatic length, as the list drawn in automatic
  // blocks: the same paths. (The portfolio has a time scale, the list none,
  // so their time figures differ.)
  const json blocks =
      RunJson({"simulate", a, "--portfolio", "--replacement", "--risk", "--json", "--seed", "9"});
  const json listBlocks =
      RunJson({"simulate", days, "--replacement", "--block-size", "auto", "--json", "--seed", "9"});
  EXPECT_EQ(blocks["Settings"]["BlockSize"], listBlocks["Settings"]["BlockSize"]);
  EXPECT_EQ(blocks["Settings"]["AutoBlockSize"], true);
  EXPECT_EQ(blocks["Portfolio"]["BlockSize"], listBlocks["Settings"]["BlockSize"]);
  for (const auto& [key, value] : listBlocks.items()) {
    if (key == "Confidence" || key == "OriginalSeries" || key == "Evidence") continue;
    EXPECT_EQ(blocks[key], value) << key;
  }
  ASSERT_EQ(blocks["Confidence"].size(), listBlocks["Confidence"].size());
  for (std::size_t l = 0; l < listBlocks["Confidence"].size(); ++l)
    EXPECT_EQ(blocks["Confidence"][l]["MaxDD"], listBlocks["Confidence"][l]["MaxDD"]);
}

TEST_F(Portfolio, IdenticalStrategiesMoveTogetherAndOppositeOnesCancel) {
  const std::string a = WriteJournal("a.csv", kA);
  const std::string again = WriteJournal("again.csv", kA);
  const std::string inverse = WriteJournal("inverse.csv", kA, -1);

  const json one =
      RunJson({"simulate", a, "--portfolio", "--replacement", "--risk", "--json", "--seed", "5"});
  const json twice = RunJson(
      {"simulate", a, again, "--portfolio", "--replacement", "--risk", "--json", "--seed", "5"});
  const json& p = twice["Portfolio"];
  EXPECT_EQ(p["Correlation"], json::parse("[[1.0,1.0],[1.0,1.0]]"));
  EXPECT_EQ(p["LosingDaysShared"], json::parse("[[100.0,100.0],[100.0,100.0]]"));
  // Every path takes the same blocks of days at the same seed: every
  // drawdown is twice one strategy's own, and nothing is diversified.
  for (std::size_t l = 0; l < one["Confidence"].size(); ++l) {
    const double own = one["Confidence"][l]["MaxDD"];
    EXPECT_NEAR(twice["Confidence"][l]["MaxDD"].get<double>(), 2 * own, 1e-9 * own);
    EXPECT_NEAR(p["AloneMaxDD"]["SumAlone"][l].get<double>(),
                p["AloneMaxDD"]["Portfolio"][l].get<double>(), 1e-9 * own);
  }
  for (const json& c : p["Contribution"]) EXPECT_NEAR(c["EndShare"].get<double>(), 50, 1e-9);

  const json flat = RunJson(
      {"simulate", a, inverse, "--portfolio", "--replacement", "--risk", "--json", "--seed", "5"});
  const json& f = flat["Portfolio"];
  EXPECT_DOUBLE_EQ(f["Correlation"][0][1].get<double>(), -1);
  for (const json& row : flat["Confidence"]) {
    EXPECT_EQ(row["MaxDD"], 0);
    EXPECT_EQ(row["EndBalance"], 10000);
  }
  const std::size_t last = f["AloneMaxDD"]["Levels"].size() - 1;
  EXPECT_GT(f["AloneMaxDD"]["SumAlone"][last].get<double>(), 0);
  EXPECT_DOUBLE_EQ(f["AloneMaxDD"]["DiversificationPercent"][last].get<double>(), 100);
}

TEST_F(Portfolio, LaysStrategiesOnOneTimelineWithTheirMultipliers) {
  const std::string a = WriteJournal("a.csv", kA);
  const std::string b = WriteJournal("b.csv", kB);
  const json j =
      RunJson({"simulate", a, b, "--portfolio", "--weights", "1;0.5", "--json", "--seed", "1"});
  const json& p = j["Portfolio"];
  ASSERT_EQ(p["Strategies"].size(), 2u);
  EXPECT_EQ(p["Strategies"][1]["File"], b);
  EXPECT_EQ(p["Strategies"][1]["Trades"], kB.size());
  EXPECT_EQ(p["Strategies"][1]["First"], "2024-03-11T00:00:00");
  EXPECT_EQ(p["Strategies"][1]["Last"], "2024-04-05T00:00:00");
  EXPECT_EQ(p["Strategies"][1]["Multiplier"], 0.5);
  // A's 24 days, then Wed 3 .. Fri 5 April: Thursday the 4th without a trade
  // still counts.
  EXPECT_EQ(p["Days"], 27);
  EXPECT_EQ(p["FirstDay"], "2024-03-01");
  EXPECT_EQ(p["LastDay"], "2024-04-05");
  // Both active from Monday 11 March to Tuesday 2 April: 17 weekdays.
  EXPECT_EQ(p["Overlap"]["Days"], 17);
  EXPECT_EQ(p["Overlap"]["From"], "2024-03-11");
  EXPECT_EQ(p["Overlap"]["To"], "2024-04-02");
  EXPECT_FALSE(p.contains("Warning"));
  double netA = 0, netB = 0;
  for (const auto& t : kA) netA += t.second;
  for (const auto& t : kB) netB += 0.5 * t.second;
  EXPECT_DOUBLE_EQ(p["Contribution"][0]["Net"].get<double>(), netA);
  EXPECT_DOUBLE_EQ(p["Contribution"][1]["Net"].get<double>(), netB);
  EXPECT_NEAR(p["Contribution"][1]["EndShare"].get<double>(), 100 * netB / (netA + netB), 1e-9);
  // Shuffled days: every path ends at the sum of every day.
  EXPECT_DOUBLE_EQ(j["MeanEndBalance"].get<double>(), 10000 + netA + netB);
}

TEST_F(Portfolio, WarnsWhenTheStrategiesBarelyOverlap) {
  const std::string a = WriteJournal("a.csv", kA);
  std::vector<std::pair<std::string, double>> later;
  for (const auto& [date, net] : kB) later.push_back({"2024-05" + date.substr(7), net});
  const std::string b = WriteJournal("later.csv", later);
  const TRun run = Run({"simulate", a, b, "--portfolio", "--json", "--seed", "1"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const json p = json::parse(run.Out)["Portfolio"];
  EXPECT_EQ(p["Overlap"]["Days"], 0);
  EXPECT_TRUE(p.contains("Warning"));
  EXPECT_NE(run.Err.find("Warning: The strategies are all active on less than a quarter"),
            std::string::npos)
      << run.Err;
}

TEST_F(Portfolio, RefusesWhatCannotBeAPortfolio) {
  const std::string a = WriteJournal("a.csv", kA);
  const std::string b = WriteJournal("b.csv", kB);
  const std::string plain = WriteList("plain.txt", 30);
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {{"simulate", a, plain, "--portfolio"},
       "\"" + plain + "\" cannot join a portfolio: its trades have no close times"},
      {{"simulate", a, b}, "several with --portfolio"},
      {{"simulate", a, "--weights", "2"}, "--weights sets the multipliers of a portfolio"},
      {{"simulate", a, b, "--portfolio", "--weights", "1"}, "--weights gives 1 multipliers for 2"},
      {{"simulate", a, b, "--portfolio", "--weights", "1;0"}, "each a number above 0"},
      {{"simulate", a, b, "--portfolio", "--weights", "1;x"}, "got \"x\""},
      {{"simulate", a, b, "--portfolio", "--sizing", "units:1"}, "--sizing works on the trades"},
      {{"simulate", a, b, "--portfolio", "--compounding"}, "--compounding works on the trades"},
      {{"simulate", a, b, "--portfolio", "--compare", b}, "--compare holds one strategy's"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Status, 2) << c.Message << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

// A portfolio draws days: one of too few days says how many, in days, and
// what it needs, never the single list's 20 profit/loss values.
TEST_F(Portfolio, TooFewDaysAreToldInDays) {
  struct TCase {
    std::vector<std::pair<std::string, double>> A, B;  // B empty: one strategy
    std::string Message, Description;
  };
  const std::vector<TCase> cases = {
      {{{"2024-03-01", 10}, {"2024-03-01", -4}},
       {},
       "Not enough data: a portfolio draws days, and this strategy closed trades on 1 day; "
       "please use at least 20 days for reliable simulation.",
       "Portfolio of 1 strategy: 1 day, 2024-03-01"},
      {{{"2024-03-01", 10}},
       {{"2024-03-04", -4}, {"2024-03-05", 7}},
       "Not enough data: a portfolio draws days, and these strategies closed trades on 3 days; "
       "please use at least 20 days for reliable simulation.",
       "Portfolio of 2 strategies: 3 days from 2024-03-01 to 2024-03-05"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"simulate", WriteJournal("a.csv", c.A)};
    if (!c.B.empty()) args.push_back(WriteJournal("b.csv", c.B));
    args.push_back("--portfolio");
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_NE(run.Err.find(c.Message + "\n" + c.Description), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("profit/loss values"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("1 days"), std::string::npos) << run.Err;
  }
}

// A file's name reaches the terminal, the JSON and the report: a control
// character in it is never obeyed, and a byte that is not UTF-8 never makes
// them invalid.
TEST_F(Portfolio, FileNamesAreShownSafelyEverywhere) {
  const std::string a = WriteJournal("a.csv", kA);
  const std::string odd = WriteJournal("odd\x1b[31m\xe9.csv", kB);
  const TRun text = Run({"simulate", a, odd, "--portfolio", "--seed", "2"});
  ASSERT_EQ(text.Status, 0) << text.Err;
  EXPECT_EQ(text.Out.find('\x1b'), std::string::npos);
  EXPECT_NE(text.Out.find("odd\\x1b[31m\\xe9.csv"), std::string::npos) << text.Out;

  const TRun jsonRun = Run({"simulate", a, odd, "--portfolio", "--json", "--seed", "2"});
  ASSERT_EQ(jsonRun.Status, 0) << jsonRun.Err;
  const json j = json::parse(jsonRun.Out);  // throws on invalid UTF-8
  EXPECT_NE(j["Portfolio"]["Strategies"][1]["File"].get<std::string>().find("\xef\xbf\xbd.csv"),
            std::string::npos);

  const std::string report = Path("odd.html").string();
  const TRun reportRun =
      Run({"simulate", a, odd, "--portfolio", "--risk", "--report", report, "--quiet"});
  ASSERT_EQ(reportRun.Status, 0) << reportRun.Err;
  const std::string html = ReadAll(report);
  EXPECT_EQ(html.find("\xe9"), std::string::npos);
  EXPECT_NE(html.find("[31m\xef\xbf\xbd.csv</td>"), std::string::npos);
}

TEST_F(Portfolio, TheReportShowsTheStrategiesTheMatrixAndTheContributions) {
  const std::string a = WriteJournal("a.csv", kA);
  const std::string b = WriteJournal("b.csv", kB);
  const std::string report = Path("portfolio.html").string();
  const TRun run = Run(
      {"simulate", a, b, "--portfolio", "--risk", "--report", report, "--seed", "3", "--quiet"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string html = ReadAll(report);
  for (const char* text : {"Source: [a.csv + b.csv] (Portfolio of 2 strategies)",
                           "<h3>Portfolio of 2 strategies</h3>", "Correlation of the daily results",
                           "Losing days shared", "End Balance Share", "Sum of Strategies Alone",
                           // A portfolio's steps are its trading days, and its tables say so.
                           "Trading Days per Year", "Longest Time Under Water (trading days)",
                           // The evidence is on the trading days too, in the same words.
                           "resamples of the 27 trading days.", "Average Trading Day",
                           "each trading day&#39;s sign flipped", "Sharpe Ratio (per trading day)"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
  EXPECT_EQ(html.find("Trades per Year"), std::string::npos);
  // The diagonal's cells are shaded the deepest red.
  EXPECT_NE(html.find("background:#ff5050;text-align:center;\">1.00</td>"), std::string::npos);
  // The text summary has the same tables.
  const TRun text = Run({"simulate", a, b, "--portfolio", "--seed", "3"});
  EXPECT_NE(text.Out.find("Portfolio\tPortfolio of 2 strategies: 27 days from 2024-03-01 to "
                          "2024-04-05, all active on 17 of them (2024-03-11 to 2024-04-02)"),
            std::string::npos)
      << text.Out;
}

}  // namespace
}  // namespace cli_test
