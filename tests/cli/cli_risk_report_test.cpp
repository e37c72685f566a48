// simulate --report OUT --risk: the report of --report, byte for byte, with
// the risk sections before its last line.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

TEST_F(Cli, RiskReportIsTheReportWithTheRiskSectionsBeforeItsLastLine) {
  const std::string plainPath = Path("plain.html").string();
  const std::string riskPath = Path("risk.html").string();
  const TRun plainRun =
      Run({"simulate", kSample, "--rounds", "150", "--seed", "2", "--report", plainPath});
  const TRun riskRun =
      Run({"simulate", kSample, "--rounds", "150", "--seed", "2", "--report", riskPath, "--risk"});
  ASSERT_EQ(plainRun.Status, 0) << plainRun.Err;
  ASSERT_EQ(riskRun.Status, 0) << riskRun.Err;
  EXPECT_EQ(riskRun.Out.substr(0, plainRun.Out.size()), plainRun.Out)
      << "--risk changed the printed summary";
  EXPECT_NE(riskRun.Out.find("\nRisk\tValue\n", plainRun.Out.size() - 1), std::string::npos)
      << "--risk prints its answers after the summary";
  EXPECT_EQ(plainRun.Out.find("Median Max DD"), std::string::npos)
      << "the risk answers' figures stay out of the summary";

  const std::string plain = ReadAll(plainPath);
  const std::string risk = ReadAll(riskPath);
  const std::string last = "</div></body></html>\r\n";
  ASSERT_GT(plain.size(), last.size());
  ASSERT_GT(risk.size(), plain.size());
  EXPECT_TRUE(risk.compare(0, plain.size() - last.size(), plain, 0, plain.size() - last.size()) ==
              0)
      << "the specified part differs from the report without --risk";
  EXPECT_EQ(risk.substr(risk.size() - last.size()), last);

  EXPECT_NE(risk.find("<h2 style=\"font-size:18px;margin:8px 0;\">Risk Analysis</h2>"),
            std::string::npos);
  EXPECT_NE(risk.find("<tr><th>Seed</th><td>2 (fixed)</td></tr>"), std::string::npos);
  EXPECT_NE(risk.find("<tr><th>Block Size</th><td>1</td></tr>"), std::string::npos);
  EXPECT_NE(risk.find("Balance Bands (Fan Chart) of 150 paths"), std::string::npos);
  // The fan chart is a PNG: its Base64 starts with the encoded signature.
  const std::string fan =
      "<img alt=\"Fan Chart\" style=\"max-width:1280px;\" "
      "src=\"data:image/png;base64,iVBORw0KGgo";
  EXPECT_NE(risk.find(fan), std::string::npos) << "no PNG in the fan chart's data URI";
}

// The history by month joins the risk answers (--json, the report with
// --risk) for a list with close times, and only then. The fixture closes
// 120 in December 2023 (40 on its last second), nothing in January, 40 in
// February (-10 on its first second, 50 on the leap day) and 150 in March.
TEST_F(Cli, MonthlyResultsJoinTheRiskAnswersOfAListWithCloseTimes) {
  const std::string timed =
      std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/export_topstepx_months.csv";
  const std::vector<std::string> common = {"--rounds", "50", "--seed", "4", "--balance", "10000"};
  const auto run = [&](const std::string& file, std::vector<std::string> flags) {
    std::vector<std::string> args = {"simulate", file};
    args.insert(args.end(), common.begin(), common.end());
    args.insert(args.end(), flags.begin(), flags.end());
    const TRun result = Run(args);
    EXPECT_EQ(result.Status, 0) << result.Err;
    return result;
  };

  const nlohmann::json j = nlohmann::json::parse(run(timed, {"--risk", "--json"}).Out);
  ASSERT_TRUE(j.contains("Monthly"));
  struct TMonth {
    int Year, Month;
    double Net, StartBalance;
  };
  const std::vector<TMonth> months = {
      {2023, 12, 120, 10000}, {2024, 1, 0, 10120}, {2024, 2, 40, 10120}, {2024, 3, 150, 10160}};
  ASSERT_EQ(j["Monthly"].size(), months.size());
  for (std::size_t i = 0; i < months.size(); ++i) {
    const nlohmann::json& m = j["Monthly"][i];
    EXPECT_EQ(m["Year"], months[i].Year);
    EXPECT_EQ(m["Month"], months[i].Month);
    EXPECT_DOUBLE_EQ(m["Net"].get<double>(), months[i].Net);
    EXPECT_DOUBLE_EQ(m["Percent"].get<double>(), months[i].Net / months[i].StartBalance * 100);
  }
  EXPECT_EQ(j["MonthlySummary"]["Best"]["Month"], 3);
  EXPECT_DOUBLE_EQ(j["MonthlySummary"]["ProfitableMonthsPercent"].get<double>(), 75.0);

  EXPECT_FALSE(nlohmann::json::parse(run(timed, {"--json"}).Out).contains("Monthly"))
      << "without the risk answers the JSON stays as it was";
  EXPECT_FALSE(nlohmann::json::parse(run(kSample, {"--risk", "--json"}).Out).contains("Monthly"))
      << "a list without close times has no months";

  const std::string timedReport = Path("timed.html").string();
  const std::string plainReport = Path("plain.html").string();
  run(timed, {"--risk", "--report", timedReport});
  run(kSample, {"--risk", "--report", plainReport});
  const std::string withTimes = ReadAll(timedReport);
  EXPECT_NE(withTimes.find("<h3>Monthly Results</h3>"), std::string::npos);
  EXPECT_NE(withTimes.find("Profitable months: 3 of 4 (75.00 %)"), std::string::npos);
  EXPECT_EQ(ReadAll(plainReport).find("Monthly Results"), std::string::npos);
}

// The risk flags at their default values are no change at all.
TEST_F(Cli, RiskFlagsAtTheirDefaultsChangeNoByte) {
  const std::vector<std::string> base = {"simulate", kSample, "--rounds",     "200",
                                         "--seed",   "3",     "--replacement"};
  std::vector<std::string> spelled = base;
  for (const char* a : {"--ruin-balance", "0", "--block-size", "1", "--skip", "0", "--cost", "0",
                        "--confidence", "50,75,90,95,99"})
    spelled.push_back(a);
  for (const bool json : {false, true}) {
    std::vector<std::string> plainArgs = base, spelledArgs = spelled;
    if (json) {
      plainArgs.push_back("--json");
      spelledArgs.push_back("--json");
    }
    const TRun plain = Run(plainArgs);
    const TRun withDefaults = Run(spelledArgs);
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(withDefaults.Status, 0) << withDefaults.Err;
    EXPECT_EQ(withDefaults.Out, plain.Out) << (json ? "json" : "table");
  }
}

TEST_F(Cli, WrongRiskValuesAreBadUsageNamingTheFlag) {
  struct TCase {
    std::vector<std::string> Flags;
    const char* Named;
  };
  const TCase cases[] = {
      {{"--ruin-drawdown", "0"}, "--ruin-drawdown"},
      {{"--ruin-drawdown", "thirty"}, "--ruin-drawdown"},
      {{"--ruin-balance", "1.000.000"}, "--ruin-balance"},
      {{"--replacement", "--block-size", "0"}, "--block-size"},
      {{"--replacement", "--block-size", "361"}, "--block-size"},
      {{"--replacement", "--block-size", "2.5"}, "--block-size"},
      {{"--block-size", "5"},
       "--block-size applies to draws with replacement only (a shuffle has no blocks): add "
       "--replacement, or set it to 1."},
      {{"--block-size", "auto"}, "--block-size applies to draws with replacement only"},
      {{"--skip", "100"}, "--skip"},
      {{"--cost", "1e999"}, "--cost"},
      {{"--goal", "x"}, "--goal"},
      {{"--ruin-balance", "10000.5"},
       "--ruin-balance must be at most the initial balance (10000): every path would start "
       "below it, ruined before its first trade; got 10000.5."},
      {{"--balance", "5000", "--goal", "5000"},
       "--goal must be above the initial balance (5000): every path would start at or above "
       "it, at its goal before its first trade; got 5000."},
      {{"--confidence", "50,100"}, "--confidence"},
      {{"--confidence", " ; "}, "--confidence"},
      {{"--confidence", "50;75,9x"}, "--confidence"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"simulate", kSample, "--rounds", "20"};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 2) << c.Flags[c.Flags.size() - 2] << ' ' << c.Flags.back();
    EXPECT_NE(run.Err.find(c.Named), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty()) << run.Out;
  }
}

// The flags' texts are read as the settings dialog reads its fields; the
// messages name the flag, and the block size's word for automatic.
TEST_F(Cli, RiskFlagsReadAsTheDialogReadsAndTheirMessagesNameTheFlag) {
  struct TCase {
    std::vector<std::string> Flags;
    std::vector<double> Levels;  // empty: refused with Message
    std::string Message;
  };
  const std::vector<std::string> comma = {"--decimal-separator", ",", "--thousands-separator", "."};
  auto with = [](std::vector<std::string> flags, const std::vector<std::string>& more) {
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
  };
  const TCase cases[] = {
      {{"--confidence", "50;75,90"}, {50, 75, 90}, ""},
      {{"--confidence", "50, 75 ,;90"}, {50, 75, 90}, ""},
      {with({"--confidence", "50;97,5"}, comma), {50, 97.5}, ""},
      {{"--cost", "1,5"},
       {},
       "--cost must be a number (decimal separator \".\", no thousands separator); got "
       "\"1,5\"."},
      {{"--replacement", "--block-size", "361"},
       {},
       "--block-size must be a whole number from 1 to the number of trades (20), or auto; "
       "got 361."},
      {{"--replacement", "--block-size", "five"},
       {},
       "--block-size must be a whole number or auto; got \"five\"."},
      {{"--confidence", "50;100"},
       {},
       "--confidence levels must each lie strictly between 0 and 100; got 100."},
  };
  // Whole amounts read under either decimal separator.
  const std::string list = WriteWholeList("whole.csv");
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"simulate", list, "--rounds", "20", "--json"};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const TRun run = Run(args);
    if (c.Levels.empty()) {
      EXPECT_EQ(run.Status, 2) << c.Message;
      EXPECT_NE(run.Err.find(c.Message + "\n"), std::string::npos) << run.Err;
      continue;
    }
    ASSERT_EQ(run.Status, 0) << c.Flags[1] << ": " << run.Err;
    const auto json = nlohmann::json::parse(run.Out);
    std::vector<double> levels;
    for (const auto& row : json["Confidence"]) levels.push_back(row["Level"].get<double>());
    EXPECT_EQ(levels, c.Levels) << c.Flags[1];
  }
}

TEST_F(Cli, RiskAnswersInJsonFollowTheSettingsAndAreFinite) {
  const TRun run =
      Run({"simulate", kSample,          "--rounds",     "400",          "--seed",
           "4",        "--replacement",  "--block-size", "auto",         "--ruin-drawdown",
           "30",       "--stop-at-ruin", "--skip",       "10",           "--cost",
           "1.5",      "--goal",         "15000",        "--confidence", "80;90",
           "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("null"), std::string::npos) << "a statistic that is no number";
  const auto json = nlohmann::json::parse(run.Out);
  const auto& settings = json["Settings"];
  EXPECT_EQ(settings["BlockSize"].get<int>(), 8) << "360 trades: the cube root rounded up";
  EXPECT_TRUE(settings["AutoBlockSize"].get<bool>());
  EXPECT_EQ(settings["RuinDrawdown"].get<double>(), 30);
  EXPECT_EQ(settings["Cost"].get<double>(), 1.5);
  EXPECT_EQ(settings["Seed"].get<std::uint64_t>(), 4u);
  ASSERT_EQ(json["Confidence"].size(), 2u);
  EXPECT_EQ(json["Confidence"][0]["Level"].get<double>(), 80);
  EXPECT_EQ(json["Confidence"][1]["Level"].get<double>(), 90);
  EXPECT_GE(json["Confidence"][1]["MaxDD"].get<double>(),
            json["Confidence"][0]["MaxDD"].get<double>());
  ASSERT_TRUE(json.contains("ProbGoal"));
  const double goal = json["ProbGoal"].get<double>();
  EXPECT_GE(goal, 0);
  EXPECT_LE(goal, 100);
  // Ruin at a fall of 30 %: some paths are ruined, and a stopped path keeps
  // no later drawdown beyond its ruin.
  EXPECT_GT(json["ProbRuin"].get<double>(), 0);
}

// The risk figures in the JSON come in the order of the risk answers'
// fields, and tell what the printed table tells: the share of paths with a
// larger drawdown than the history's is the one the sentence names.
TEST_F(Cli, RiskJsonHoldsWhatTheRiskTableShows) {
  const std::vector<std::string> args = {"simulate", kSample, "--rounds", "300",
                                         "--seed",   "11",    "--risk"};
  const TRun table = Run(args);
  std::vector<std::string> jsonArgs = args;
  jsonArgs.push_back("--json");
  const TRun run = Run(jsonArgs);
  ASSERT_EQ(table.Status, 0) << table.Err;
  ASSERT_EQ(run.Status, 0) << run.Err;

  const auto json = nlohmann::ordered_json::parse(run.Out);
  std::vector<std::string> riskKeys;
  bool afterSettings = false;
  for (const auto& item : json.items()) {
    if (afterSettings) riskKeys.push_back(item.key());
    afterSettings = afterSettings || item.key() == "Settings";
  }
  EXPECT_EQ(riskKeys, (std::vector<std::string>{"MaxDDDuration", "AvgDDDuration", "OriginalEndRank",
                                                "OriginalMaxDDRank", "OriginalMaxDDBelowOthers",
                                                "MedianMaxDD", "Confidence", "Evidence"}));
  EXPECT_EQ(json["MedianMaxDD"].get<double>(), json["Confidence"][0]["MaxDD"].get<double>())
      << "the median is the max drawdown of the 50 % row";

  const double below = json["OriginalMaxDDBelowOthers"].get<double>();
  EXPECT_LE(below + json["OriginalMaxDDRank"].get<double>(), 100)
      << "a path's drawdown is either below the history's, above it or level with it";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, below, std::chars_format::fixed, 2).ptr;
  const std::string sentence =
      "its max drawdown was smaller than " + std::string(text, end) + " % of theirs";
  EXPECT_NE(table.Out.find(sentence), std::string::npos) << sentence << "\n" << table.Out;
  EXPECT_NE(table.Out.find("\nMedian Max DD\t"), std::string::npos) << table.Out;
}

// A setting away from its default prints the risk answers without being
// asked: results under other rules never pass for the usual ones.
TEST_F(Cli, ANonDefaultSettingShowsTheRiskAnswers) {
  const TRun run = Run({"simulate", kSample, "--rounds", "50", "--seed", "1", "--cost", "2"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nRisk\tValue\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\nConfidence\t"), std::string::npos) << run.Out;
}

TEST_F(Cli, CompoundingRefusesAHistoryThatReachesZero) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += i == 3 ? "-500\n" : "10\n";
  const TRun run =
      Run({"simulate", WriteFile("deep.csv", text), "--balance", "400", "--compounding"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("before trade 5"), std::string::npos) << run.Err;
  EXPECT_EQ(Run({"simulate", WriteFile("deep.csv", text), "--balance", "400"}).Status, 0)
      << "without compounding the list runs";
}

TEST_F(Cli, BandsCsvHoldsOrderedBandsForEveryPoint) {
  const std::string out = Path("bands.csv").string();
  const TRun run = Run(
      {"simulate", kSample, "--rounds", "300", "--seed", "9", "--replacement", "--bands-csv", out});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("Risk\tValue"), std::string::npos) << "bands alone ask for no table";
  const std::vector<std::string> rows = Lines(ReadAll(out));
  ASSERT_EQ(rows.size(), 362u) << "a header and the 361 points of a path";
  EXPECT_EQ(rows[0], "Trade,P5,P25,P50,P75,P95");
  EXPECT_EQ(rows[1], "0,10000,10000,10000,10000,10000");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> cells = Split(rows[i], ',');
    ASSERT_EQ(cells.size(), 6u) << rows[i];
    EXPECT_EQ(cells[0], std::to_string(i - 1));
    for (std::size_t k = 2; k < cells.size(); ++k)
      EXPECT_LE(ParseDouble(cells[k - 1]), ParseDouble(cells[k])) << rows[i];
  }
}

TEST_F(Cli, BandsOfALargeRunComeFromItsFirstPathsAndSaySo) {
  const std::string out = Path("bands.csv").string();
  const TRun run = Run({"simulate", WriteList("list.csv", 30), "--rounds", "12000", "--seed", "9",
                        "--replacement", "--bands-csv", out, "--json", "--risk"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("first 10000 of the 12000 paths"), std::string::npos) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["BandsFromPaths"].get<int>(), 10000);
  EXPECT_EQ(Lines(ReadAll(out)).size(), 32u);
}

// The quantile with linear interpolation between order statistics (the
// p/100 * (n - 1) position), written here apart from the program's.
double Quantile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double position = p / 100 * static_cast<double>(values.size() - 1);
  const auto lower = static_cast<std::size_t>(position);
  if (lower + 1 >= values.size()) return values.back();
  return values[lower] +
         (position - static_cast<double>(lower)) * (values[lower + 1] - values[lower]);
}

// A horizon run: every path written has the horizon's points, and the
// confidence table's end balances and drawdowns are those of the paths
// written, at their levels.
TEST_F(Cli, AHorizonRunsPathsHaveItsLengthAndTheTableIsTheirs) {
  const std::string list = WriteList("list.txt", 30);
  const std::string paths = Path("paths.csv").string();
  const TRun run = Run({"simulate", list, "--replacement", "--horizon", "75", "--rounds", "300",
                        "--seed", "12", "--json", "--paths-csv", paths});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json j = nlohmann::json::parse(run.Out);
  EXPECT_EQ(j["Settings"]["Horizon"], 75);
  std::vector<double> ends, drawdowns;
  for (const std::string& line : Lines(ReadAll(paths))) {
    const std::vector<std::string> points = Split(line, ',');
    ASSERT_EQ(points.size(), 76u);
    double peak = -1e300, deepest = 0;
    for (const std::string& point : points) {
      const double balance = ParseDouble(point);
      peak = std::max(peak, balance);
      deepest = std::max(deepest, peak - balance);
    }
    ends.push_back(ParseDouble(points.back()));
    drawdowns.push_back(deepest);
  }
  ASSERT_EQ(ends.size(), 300u);
  for (const nlohmann::json& row : j["Confidence"]) {
    const double level = row["Level"];
    EXPECT_NEAR(row["EndBalance"].get<double>(), Quantile(ends, 100 - level), 1e-6) << level;
    EXPECT_NEAR(row["MaxDD"].get<double>(), Quantile(drawdowns, level), 1e-6) << level;
  }

  // A shuffle has only the list's trades.
  const TRun shuffled = Run({"simulate", list, "--horizon", "31"});
  EXPECT_EQ(shuffled.Status, 2);
  EXPECT_NE(shuffled.Err.find("--horizon is longer than the list (30 trades)"), std::string::npos)
      << shuffled.Err;
  EXPECT_NE(shuffled.Err.find("add --replacement"), std::string::npos) << shuffled.Err;
  EXPECT_EQ(Run({"simulate", list, "--horizon", "ten"}).Status, 2);

  // In months: 25 trades a week apart span 168 days, 25 / (168 / 365.25)
  // = 54.35 trades a year, so half a year is 27 trades (27.17 rounded).
  std::string weekly = "Exit time,Profit\n";
  for (int week = 0; week < 25; ++week) {
    const int day = 1 + 7 * week;  // days of 2024 from 1 January
    const int month = day <= 31    ? 1
                      : day <= 60  ? 2
                      : day <= 91  ? 3
                      : day <= 121 ? 4
                      : day <= 152 ? 5
                                   : 6;
    const int first[] = {0, 1, 32, 61, 92, 122, 153};
    weekly += "2024-0" + std::to_string(month) + "-" + (day - first[month] + 1 < 10 ? "0" : "") +
              std::to_string(day - first[month] + 1) + " 12:00:00," +
              (week % 3 == 0 ? "-40" : "25") + "\n";
  }
  const std::string dated = WriteFile("weekly.csv", weekly);
  const TRun months = Run({"simulate", dated, "--replacement", "--horizon", "6m", "--rounds", "20",
                           "--seed", "3", "--json", "--paths-csv", paths});
  ASSERT_EQ(months.Status, 0) << months.Err;
  EXPECT_EQ(nlohmann::json::parse(months.Out)["Settings"]["Horizon"], 27);
  for (const std::string& line : Lines(ReadAll(paths))) EXPECT_EQ(Split(line, ',').size(), 28u);
  const TRun undated = Run({"simulate", list, "--horizon", "6m"});
  EXPECT_EQ(undated.Status, 2);
  EXPECT_NE(undated.Err.find("--horizon in months needs the trades' dates"), std::string::npos)
      << undated.Err;
}

// The NinjaTrader fixture's 21 trades close from 2 May 2023 to 22 May 2023 at
// the same hour: 20 days, so 21 * 365.25 / 20 trades a year. Drawn without
// replacement every path ends where the history ends, so every level's
// annual return is that end balance compounded over the span.
TEST_F(Cli, AListWithCloseTimesGivesTheTimeFigures) {
  const std::string file = std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/export_ninjatrader.csv";
  const std::vector<std::string> args = {"simulate", file, "--rounds", "200",
                                         "--seed",   "4",  "--risk"};
  std::vector<std::string> jsonArgs = args;
  jsonArgs.push_back("--json");
  const TRun run = Run(jsonArgs);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto json = nlohmann::ordered_json::parse(run.Out);
  const double years = 20 / 365.25;
  const double rate = 21 / years;
  EXPECT_NEAR(json["Years"].get<double>(), years, 1e-12);
  EXPECT_NEAR(json["TradesPerYear"].get<double>(), rate, 1e-9);
  for (const char* figure : {"CAGR", "MAR", "LongestUnderWaterDays"}) {
    EXPECT_TRUE(json[figure].contains("Mean")) << figure;
    EXPECT_TRUE(json[figure].contains("Median")) << figure;
  }
  for (const auto& row : json["Confidence"]) {
    const double level = row["Level"].get<double>();
    const double cagr = (std::pow(row["EndBalance"].get<double>() / 10000, 1 / years) - 1) * 100;
    EXPECT_NEAR(row["CAGR"].get<double>(), cagr, 1e-9 * cagr) << level;
    EXPECT_NEAR(row["LongestUnderWaterDays"].get<double>(),
                row["LongestDDTrades"].get<double>() / rate * 365.25, 1e-9)
        << level;
    EXPECT_TRUE(row.contains("MAR")) << level;
  }
  ASSERT_TRUE(json.contains("OriginalSeries"));
  EXPECT_EQ(json["OriginalSeries"]["EndBalance"], json["Confidence"][0]["EndBalance"]);
  EXPECT_FALSE(json["OriginalSeries"].contains("Level"));

  const TRun table = Run(args);
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_NE(table.Out.find("\tCAGR %\tMAR\tLongest Time Under Water (days)\n"), std::string::npos)
      << table.Out;
  // The sentence on the original series stands above the table; its row in it.
  EXPECT_NE(table.Out.find("\nOriginal series\t", table.Out.find("\nConfidence\t")),
            std::string::npos)
      << table.Out;
  EXPECT_NE(table.Out.find("\nTrades per Year\t383.51\n"), std::string::npos) << table.Out;

  // A list without times: none of it (the key list of the risk JSON is held
  // by RiskJsonHoldsWhatTheRiskTableShows).
  const TRun plain = Run({"simulate", kSample, "--rounds", "50", "--seed", "4", "--risk"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(plain.Out.find("CAGR"), std::string::npos) << plain.Out;
  EXPECT_EQ(plain.Out.find("\nOriginal series\t", plain.Out.find("\nConfidence\t")),
            std::string::npos)
      << plain.Out;
}

// One run, one history: the months take the trades as the run does. The
// fixture (above) closes 100, -20 and 40 in December 2023, -10 and 50 in
// February 2024 and fifteen 10s in March. A cost of 2 takes 6, 4 and 30
// off them; two units a trade (every trade is one) double what is left.
TEST_F(Cli, MonthlyResultsAreNetOfTheRunsCostAndSizing) {
  const std::string timed =
      std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/export_topstepx_months.csv";
  struct TCase {
    std::vector<std::string> Flags;
    std::vector<double> Nets;  // December, January, February, March
    std::string NetOf;
  };
  const TCase cases[] = {
      {{}, {120, 0, 40, 150}, ""},
      {{"--cost", "2"}, {114, 0, 36, 120}, "Net of a cost of 2.00 a trade"},
      {{"--sizing", "units:2"}, {240, 0, 80, 300}, "Net of the sizing (2 units a trade)"},
      {{"--cost", "2", "--sizing", "units:2"},
       {228, 0, 72, 240},
       "Net of a cost of 2.00 a trade and the sizing (2 units a trade)"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"simulate", timed,    "--rounds", "20",        "--seed",
                                     "4",        "--risk", "--json",   "--balance", "10000"};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const std::string flags = c.NetOf.empty() ? "defaults" : c.NetOf;
    const TRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << flags << run.Err;
    const nlohmann::json j = nlohmann::json::parse(run.Out);
    ASSERT_EQ(j["Monthly"].size(), c.Nets.size()) << flags;
    double balance = 10000;
    for (std::size_t i = 0; i < c.Nets.size(); ++i) {
      EXPECT_NEAR(j["Monthly"][i]["Net"].get<double>(), c.Nets[i], 1e-9) << flags << ", " << i;
      EXPECT_NEAR(j["Monthly"][i]["Percent"].get<double>(), c.Nets[i] / balance * 100, 1e-9)
          << flags << ", " << i;
      balance += c.Nets[i];
    }
    if (c.NetOf.empty())
      EXPECT_FALSE(j["MonthlySummary"].contains("NetOf")) << "the defaults say nothing";
    else
      EXPECT_EQ(j["MonthlySummary"]["NetOf"], c.NetOf);
  }

  // Under percent risk the months add up the original series' own steps.
  const std::string paths = Path("paths.csv").string();
  const TRun percent = Run({"simulate", timed, "--rounds", "20", "--seed", "4", "--risk", "--json",
                            "--sizing", "percent:1", "--risk-unit", "20", "--paths-csv", paths});
  ASSERT_EQ(percent.Status, 0) << percent.Err;
  const std::vector<std::string> original = Split(Lines(ReadAll(paths)).back(), ',');
  ASSERT_EQ(original.size(), 21u);
  std::vector<double> steps;
  for (std::size_t i = 1; i < original.size(); ++i)
    steps.push_back(ParseDouble(original[i]) - ParseDouble(original[i - 1]));
  // December: trades 1-3; February: 4-5; March: 6-20.
  double december = 0, february = 0, march = 0;
  for (std::size_t i = 0; i < steps.size(); ++i)
    (i < 3 ? december : i < 5 ? february : march) += steps[i];
  const nlohmann::json j = nlohmann::json::parse(percent.Out);
  EXPECT_NEAR(j["Monthly"][0]["Net"].get<double>(), december, 1e-6);
  EXPECT_NEAR(j["Monthly"][2]["Net"].get<double>(), february, 1e-6);
  EXPECT_NEAR(j["Monthly"][3]["Net"].get<double>(), march, 1e-6);
  EXPECT_NEAR(december, 10000 * (1.05 * 0.99 * 1.02 - 1), 1e-6) << "5 R, -1 R, 2 R at 1 %";
}

// Twenty-one trades 15 s apart span 300 s: 300 / 31,557,600 years,
// 21 / that = 2,209,032 trades a year. A year of such paths compounds a
// gain past every double and a loss to 0, so neither list states an
// annual return; both have their span and rate, and say why the return is
// missing.
TEST_F(Cli, TradesOfFiveMinutesHaveTheirSpanAndRateWhetherTheyGainOrLose) {
  for (const char* sign : {"", "-"}) {
    std::string text = "Exit time,Profit\n";
    for (int second = 0; second <= 300; second += 15) {
      const std::string ss = std::to_string(second % 60);
      text += "2024-03-01 10:0" + std::to_string(second / 60) + ":" +
              (second % 60 < 10 ? "0" + ss : ss) + "," + sign + "120\n";
    }
    const std::string file = WriteFile("minutes.csv", text);
    const std::vector<std::string> args = {"simulate", file, "--rounds", "50",
                                           "--seed",   "4",  "--risk"};
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const TRun run = Run(jsonArgs);
    ASSERT_EQ(run.Status, 0) << sign << run.Err;
    const auto json = nlohmann::ordered_json::parse(run.Out);
    ASSERT_TRUE(json.contains("Years")) << sign << run.Out;
    EXPECT_NEAR(json["Years"].get<double>(), 300.0 / 31557600.0, 1e-18) << sign;
    EXPECT_NEAR(json["TradesPerYear"].get<double>(), 2209032.0, 1e-6) << sign;
    EXPECT_TRUE(json["LongestUnderWaterDays"].contains("Median")) << sign;
    EXPECT_FALSE(json["CAGR"].contains("Mean")) << sign;
    EXPECT_EQ(json["CAGR"]["NotStated"],
              "not stated: the paths span too little time to compound into a year")
        << sign;
    for (const auto& row : json["Confidence"]) EXPECT_FALSE(row.contains("CAGR")) << sign;

    const TRun table = Run(args);
    ASSERT_EQ(table.Status, 0) << table.Err;
    EXPECT_NE(table.Out.find("\nTrades per Year\t2,209,032.00\n"), std::string::npos) << table.Out;
    EXPECT_NE(table.Out.find("\nAnnual Return (CAGR)\tnot stated: the paths span too little "
                             "time to compound into a year\n"),
              std::string::npos)
        << table.Out;
  }
}

}  // namespace
// A sized run's paths are the trades as its sizing takes them: the
// original series, the last path, step by step by hand.
TEST_F(Cli, ASizingSizesEveryPathAndTheJsonSaysHow) {
  // 30 trades: 125.5, -40.25, -40.25, ... The largest loss, R, is 40.25.
  const std::string list = WriteList("list.txt", 30);
  const std::string paths = Path("paths.csv").string();
  struct TCase {
    std::vector<std::string> Flags;
    double R;
    bool Compounds;
    double Amount;  // the money of one R, or the percent of the balance
  };
  const TCase cases[] = {
      {{"--sizing", "risk:100"}, 40.25, false, 100},
      {{"--sizing", "risk:100", "--risk-unit", "50"}, 50, false, 100},
      {{"--sizing", "percent:2"}, 40.25, true, 2},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"simulate", list,     "--rounds",    "40", "--seed",
                                     "4",        "--json", "--paths-csv", paths};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const TRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const nlohmann::json j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["Sizing"]["RiskUnit"].get<double>(), c.R) << c.Flags.back();
    const std::vector<std::string> lines = Lines(ReadAll(paths));
    ASSERT_EQ(lines.size(), 40u);
    const std::vector<std::string> original = Split(lines.back(), ',');
    ASSERT_EQ(original.size(), 31u);
    double balance = 10000;
    for (int i = 0; i < 30; ++i) {
      const double multiple = (i % 3 == 0 ? 125.5 : -40.25) / c.R;
      balance =
          c.Compounds ? balance * (1 + multiple * c.Amount / 100) : balance + multiple * c.Amount;
      EXPECT_NEAR(ParseDouble(original[i + 1]), balance, 1e-9 * balance)
          << c.Flags.back() << ", trade " << i + 1;
    }
  }

  // Half Kelly: W = 1/3 wins of 125.5 / 40.25 R, 2/3 losses of 1 R.
  const TRun kelly = Run({"simulate", list, "--rounds", "20", "--json", "--sizing", "kelly"});
  ASSERT_EQ(kelly.Status, 0) << kelly.Err;
  const nlohmann::json z = nlohmann::json::parse(kelly.Out)["Sizing"];
  const double f = 1.0 / 3 - (2.0 / 3) / (125.5 / 40.25);
  EXPECT_NEAR(z["KellyFraction"].get<double>(), f, 1e-12);
  EXPECT_NEAR(z["Percent"].get<double>(), 50 * f, 1e-12);
  EXPECT_EQ(z["Mode"], "kelly");

  // What the trades or the other settings cannot go with.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--sizing", "units:1"}, "--sizing in units needs every trade's size"},
      {{"--sizing", "percent:1", "--compounding"}, "--sizing cannot go with compounding"},
      {{"--sizing", "percent:1", "--risk-unit", "-5"}, "--risk-unit must be an amount"},
      {{"--sizing", "half"}, "--sizing must be as-traded, units:N"},
  };
  for (const auto& [flags, message] : refused) {
    std::vector<std::string> args = {"simulate", list, "--rounds", "20"};
    args.insert(args.end(), flags.begin(), flags.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 2) << message;
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
}

// R from each trade's stop: the original series of --paths-csv, step by
// step, from the R worked by hand for each trade of the fixture,
// |entry - stop| times what a unit of price made it (gross over the price
// move): 5 a point on 1 MES, 100 a dollar on 100 AAPL, 100000 a unit on a
// EURUSD lot, so trade 1 risks 10 points * 5 = 50.
TEST_F(Cli, RiskFromStopsSizesEachTradeByItsOwnR) {
  const std::string file = std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/export_stops.csv";
  const std::string paths = Path("paths.csv").string();
  const double net[] = {56, -108, 299, -51, 293,  -44, 249,  196.5, -54, 199,
                        92, -102, 286, 56,  -151, 96,  -257, 399,   142, -101};
  const double r[] = {50, 60,  150, 100, 200, 40, 100, 100, 40, 150,
                      50, 200, 200, 30,  100, 40, 250, 200, 50, 150};
  struct TCase {
    const char* Sizing;
    bool Compounds;
    double Amount;  // the money of one R, or the percent of the balance
  };
  const TCase cases[] = {{"risk:100", false, 100}, {"percent:1.5", true, 1.5}};
  for (const TCase& c : cases) {
    const TRun run = Run({"simulate", file, "--rounds", "30", "--seed", "8", "--json",
                          "--paths-csv", paths, "--sizing", c.Sizing, "--risk-unit", "stops"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const nlohmann::json sizing = nlohmann::json::parse(run.Out)["Sizing"];
    EXPECT_EQ(sizing["RiskUnit"], "stops") << c.Sizing;
    EXPECT_FALSE(sizing.contains("RiskUnitFrom")) << c.Sizing;
    const std::vector<std::string> lines = Lines(ReadAll(paths));
    ASSERT_EQ(lines.size(), 30u);
    const std::vector<std::string> original = Split(lines.back(), ',');
    ASSERT_EQ(original.size(), 21u);
    double balance = 10000;
    for (int i = 0; i < 20; ++i) {
      const double multiple = net[i] / r[i];
      balance =
          c.Compounds ? balance * (1 + multiple * c.Amount / 100) : balance + multiple * c.Amount;
      EXPECT_NEAR(ParseDouble(original[i + 1]), balance, 1e-9 * balance)
          << c.Sizing << ", trade " << i + 1;
    }
  }

  // A list of results gives no stops; the fraction curve's percents share
  // one R.
  const std::string list = WriteList("list.txt", 30);
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{list, "--sizing", "risk:100", "--risk-unit", "stops"},
       "--sizing by risk takes R from each trade's stop, and 30 of these 30 trades give no entry, "
       "stop or close price; give the risk unit instead."},
      {{file, "--fraction-curve", "--risk-unit", "stops"},
       "--fraction-curve takes one R for every trade"},
  };
  for (const auto& [flags, message] : refused) {
    std::vector<std::string> args = {"simulate"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.insert(args.end(), {"--rounds", "20"});
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 2) << message;
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
}

// --required-capital with no value asks for 1, 5 and 10 %; the JSON and the
// risk table give the same balances, with a sizing's amounts too.
TEST_F(Cli, RequiredCapitalInTheJsonAndTheRiskTable) {
  const std::string list = WriteList("list.txt", 30);
  const std::vector<std::string> args = {
      "simulate", list, "--replacement", "--rounds", "300",
      "--seed",   "6",  "--sizing",      "risk:50",  "--required-capital"};
  std::vector<std::string> json = args;
  json.push_back("--json");
  const TRun j = Run(json);
  ASSERT_EQ(j.Status, 0) << j.Err;
  const nlohmann::json capital = nlohmann::json::parse(j.Out)["RequiredCapital"];
  ASSERT_EQ(capital.size(), 3u);
  const TRun table = Run(args);
  ASSERT_EQ(table.Status, 0) << table.Err;
  double previous = 1e300;
  for (const nlohmann::json& c : capital) {
    const double p = c["RuinProbability"];
    const double balance = c["Balance"];
    EXPECT_LE(balance, previous) << "more ruin allowed needs no more capital";
    previous = balance;
    char line[128];
    std::snprintf(line, sizeof line, "Required Capital (at most %g %% ruined)\t", p);
    EXPECT_NE(table.Out.find(line), std::string::npos) << line << table.Out;
  }
  const TRun levels = Run({"simulate", list, "--required-capital", "2;20", "--json"});
  ASSERT_EQ(levels.Status, 0) << levels.Err;
  EXPECT_EQ(nlohmann::json::parse(levels.Out)["RequiredCapital"][1]["RuinProbability"], 20);
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--required-capital", "--compounding"},
        std::vector<std::string>{"--required-capital", "x"}}) {
    std::vector<std::string> refused = {"simulate", list};
    refused.insert(refused.end(), flags.begin(), flags.end());
    const TRun run = Run(refused);
    EXPECT_EQ(run.Status, 2) << flags.back();
    EXPECT_NE(run.Err.find("--required-capital"), std::string::npos) << run.Err;
  }
}

// The answer holds at its cent: the same run from the balance it names
// ruins at most p % of the paths, and from a cent less more. 152 trades in
// cents drawn with replacement, ruined by a drawdown of 25 %: the answer
// was a cent short (6,396.24, which ruins 5.25 % where 5 % was asked). A
// path stopped at its ruin is ruined all the same, so stopping changes no
// answer.
TEST_F(Cli, RequiredCapitalHoldsAtItsCentAndFailsACentLess) {
  std::string text;
  std::uint64_t x = 10;
  for (int i = 0; i < 152; ++i) {
    x = (x * 1103515245 + 12345) % 2147483648;
    const std::int64_t cents = static_cast<std::int64_t>((x >> 8) % 20001) - 9500;
    char value[32];
    std::snprintf(value, sizeof value, "%s%lld.%02lld\n", cents < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    text += value;
  }
  const std::string list = WriteFile("cents.txt", text);
  const std::vector<std::string> args = {"simulate", list, "--replacement",   "--rounds", "400",
                                         "--seed",   "9",  "--ruin-drawdown", "25",       "--json"};
  const auto withFlags = [&](std::vector<std::string> flags) {
    std::vector<std::string> all = args;
    all.insert(all.end(), flags.begin(), flags.end());
    const TRun run = Run(all);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return nlohmann::json::parse(run.Out);
  };
  const double answer = withFlags({"--required-capital", "5"})["RequiredCapital"][0]["Balance"];
  const auto cents = [](double balance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", balance);
    return std::string(text);
  };
  EXPECT_LE(withFlags({"--balance", cents(answer)})["ProbRuin"].get<double>(), 5) << answer;
  EXPECT_GT(withFlags({"--balance", cents(answer - 0.01)})["ProbRuin"].get<double>(), 5) << answer;
  EXPECT_EQ(
      withFlags({"--required-capital", "5", "--stop-at-ruin"})["RequiredCapital"][0]["Balance"]
          .get<double>(),
      answer);
}

// A largest percent at the fraction curve's last point says so: no point
// of the curve ruins more than p %, so the answer is that percent or more.
// Here nothing ruins (percent risk never takes the whole balance, no
// drawdown rule): "2.00 % or more" of a curve that ends at 2 %, in the
// table, the JSON (AtCurveEnd beside the number) and the report.
TEST_F(Cli, ALargestPercentAtTheCurvesEndSaysOrMore) {
  const std::string list = WriteList("list.txt", 30);
  const std::vector<std::string> args = {
      "simulate", list,       "--replacement", "--rounds",         "100", "--seed",
      "4",        "--sizing", "percent:1",     "--fraction-curve", "2:5", "--required-capital",
      "5"};
  const TRun table = Run(args);
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_NE(table.Out.find("Largest Percent Risk (at most 5 % ruined)\t2.00 % or more\n"),
            std::string::npos)
      << table.Out;
  std::vector<std::string> json = args;
  json.push_back("--json");
  const TRun j = Run(json);
  ASSERT_EQ(j.Status, 0) << j.Err;
  const nlohmann::json capital = nlohmann::json::parse(j.Out)["RequiredCapital"][0];
  EXPECT_EQ(capital["LargestPercent"].get<double>(), 2);
  EXPECT_EQ(capital["AtCurveEnd"], true);
  const std::string report = Path("end.html").string();
  std::vector<std::string> withReport = args;
  withReport.insert(withReport.end(), {"--risk", "--report", report});
  const TRun written = Run(withReport);
  ASSERT_EQ(written.Status, 0) << written.Err;
  const std::string html = ReadAll(report);
  EXPECT_NE(html.find("Largest Percent Risk (at most 5% ruined)</th><td>2.00 % or more</td>"),
            std::string::npos);

  // A drawdown of 3 % ruins more than 5 % of the paths short of the end:
  // no "or more".
  const TRun short_ = Run({"simulate", list, "--replacement", "--rounds", "100", "--seed", "4",
                           "--sizing", "percent:1", "--fraction-curve", "100:20", "--ruin-drawdown",
                           "3", "--required-capital", "5", "--json"});
  ASSERT_EQ(short_.Status, 0) << short_.Err;
  const nlohmann::json before = nlohmann::json::parse(short_.Out)["RequiredCapital"][0];
  ASSERT_TRUE(before["LargestPercent"].is_number()) << before;
  EXPECT_LT(before["LargestPercent"].get<double>(), 100);
  EXPECT_EQ(before["AtCurveEnd"], false);
}

// Under percent risk the start scales out: --required-capital gives the
// largest percent risk with at most p % ruined, read from the fraction
// curve as the curve's own points say, in the JSON and the risk table.
TEST_F(Cli, RequiredCapitalUnderPercentRiskIsTheLargestPercentOfTheCurve) {
  const std::string list = WriteList("list.txt", 30);
  const TRun run = Run({"simulate", list, "--replacement", "--rounds", "300", "--seed", "4",
                        "--sizing", "percent:1", "--ruin-drawdown", "20", "--fraction-curve",
                        "100:20", "--required-capital", "1;10", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json j = nlohmann::json::parse(run.Out);
  const nlohmann::json& capital = j["RequiredCapital"];
  ASSERT_EQ(capital.size(), 2u);
  for (const nlohmann::json& c : capital) {
    const double p = c["RuinProbability"];
    EXPECT_FALSE(c.contains("Balance"));
    std::optional<double> largest;
    for (const nlohmann::json& point : j["FractionCurve"]) {
      if (point["ProbRuin"].get<double>() > p) break;
      largest = point["Percent"].get<double>();
    }
    ASSERT_TRUE(largest) << p;
    EXPECT_EQ(c["LargestPercent"].get<double>(), *largest) << p;
  }
  EXPECT_LT(capital[0]["LargestPercent"].get<double>(), 100) << "no point ruins more than 1 %";

  // Without --fraction-curve the default curve answers, and the table
  // names the percent rather than a balance.
  const TRun table = Run({"simulate", list, "--replacement", "--rounds", "300", "--seed", "4",
                          "--sizing", "kelly", "--ruin-drawdown", "20", "--required-capital", "5"});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_NE(table.Out.find("Largest Percent Risk (at most 5 % ruined)\t"), std::string::npos)
      << table.Out;
  EXPECT_EQ(table.Out.find("Required Capital"), std::string::npos);
  EXPECT_EQ(table.Out.find("Percent Risk\tMedian End Balance"), std::string::npos)
      << "the curve was not asked for";

  // The report names both, and the Kelly fraction by hand: a third of the
  // trades win 125.5 against losses of 40.25 (R), f* = 1/3 - (2/3) / (125.5
  // / 40.25), half of it risked.
  const std::string report = Path("kelly.html").string();
  const TRun withReport =
      Run({"simulate", list, "--replacement", "--rounds", "300", "--seed", "4", "--sizing", "kelly",
           "--ruin-drawdown", "20", "--required-capital", "5", "--risk", "--report", report});
  ASSERT_EQ(withReport.Status, 0) << withReport.Err;
  const std::string html = ReadAll(report);
  const double f = 1.0 / 3 - (2.0 / 3) / (125.5 / 40.25);
  char kelly[128];
  std::snprintf(kelly, sizeof kelly, "f* %.2f %%: risking %.2f %% of the balance per R", f * 100,
                f * 50);
  EXPECT_NE(html.find(kelly), std::string::npos) << kelly;
  EXPECT_NE(html.find("Largest Percent Risk (at most 5% ruined)"), std::string::npos);
}

// --fraction-curve MAX:POINTS: the curve in the JSON and after the risk
// table, its marks on its own points, and what it refuses.
TEST_F(Cli, TheFractionCurveInTheJsonAndTheTable) {
  const std::string list = WriteList("list.txt", 30);
  const TRun run = Run({"simulate", list, "--replacement", "--rounds", "200", "--seed", "3",
                        "--json", "--fraction-curve", "30:8", "--dd-limit", "15"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json j = nlohmann::json::parse(run.Out);
  const nlohmann::json& points = j["FractionCurve"];
  ASSERT_EQ(points.size(), 8u);
  EXPECT_DOUBLE_EQ(points[0]["Percent"].get<double>(), 0.1);
  EXPECT_DOUBLE_EQ(points[7]["Percent"].get<double>(), 30);
  double best = 0, bestPercent = 0;
  std::optional<double> within;
  for (const nlohmann::json& p : points) {
    if (p["MedianEndBalance"].get<double>() > best) {
      best = p["MedianEndBalance"];
      bestPercent = p["Percent"];
    }
    if (p["MaxDDPercentAtConfidence"].get<double>() <= 15) within = p["Percent"].get<double>();
  }
  EXPECT_EQ(j["OptimalPercent"].get<double>(), bestPercent);
  ASSERT_TRUE(within);
  EXPECT_EQ(j["LargestPercentWithinDD"].get<double>(), *within);
  EXPECT_EQ(j["FractionCurveSettings"]["DDLimit"], 15);

  // The report with risk analysis: the required capital and the curve's
  // rows, the two marked ones in bold; the same balances as the JSON.
  const std::string report = Path("sized.html").string();
  const TRun withReport =
      Run({"simulate", list, "--replacement", "--rounds", "200", "--seed", "3", "--fraction-curve",
           "30:8", "--dd-limit", "15", "--risk", "--required-capital", "5", "--report", report});
  ASSERT_EQ(withReport.Status, 0) << withReport.Err;
  const std::string html = ReadAll(report);
  const std::size_t section = html.find("<h3>Position Sizing</h3>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(html.find("Required Capital (at most 5% ruined)", section), std::string::npos);
  std::size_t rows = 0, bold = 0;
  for (std::size_t at = html.find("<tr", section);
       at != std::string::npos && at < html.find("</div>", section);
       at = html.find("<tr", at + 1)) {
    ++rows;
    const std::string_view marked = "<tr style=\"font-weight:bold;\">";
    bold += html.compare(at, marked.size(), marked) == 0 ? 1 : 0;
  }
  EXPECT_EQ(rows, 1u + 1u + 8u) << "the capital, the titles and a row a point";
  EXPECT_GE(bold, 1u);
  EXPECT_LE(bold, 2u);

  const TRun table = Run({"simulate", list, "--rounds", "50", "--fraction-curve"});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_NE(table.Out.find("\nPercent Risk\tMedian End Balance\t"), std::string::npos) << table.Out;
  EXPECT_NE(table.Out.find("\n10.00 %\t"), std::string::npos) << "the default maximum";
  EXPECT_NE(table.Out.find(
                "Largest percent whose deepest fall stays within 20.00 % at 95 % confidence\t"),
            std::string::npos);

  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--fraction-curve", "0.05"},
        std::vector<std::string>{"--fraction-curve", "10:1"},
        std::vector<std::string>{"--fraction-curve", "--compounding"},
        std::vector<std::string>{"--fraction-curve", "--dd-limit", "0"}}) {
    std::vector<std::string> args = {"simulate", list};
    args.insert(args.end(), flags.begin(), flags.end());
    const TRun refused = Run(args);
    EXPECT_EQ(refused.Status, 2) << flags.back();
    EXPECT_NE(refused.Err.find(flags[flags.size() - 2] == "--dd-limit" ? "--dd-limit"
                                                                       : "--fraction-curve"),
              std::string::npos)
        << refused.Err;
  }
}

}  // namespace cli_test
