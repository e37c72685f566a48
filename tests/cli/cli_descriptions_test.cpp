// The descriptions of the result groups (report/Descriptions.h) against
// what the program writes: every key a description gives is the JSON's,
// and a figure reads the same in the text, the report and the JSON.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "cli_support.h"
#include "report/Descriptions.h"

namespace cli_test {
namespace {

using json = nlohmann::ordered_json;
using namespace orvel;

template <class TRow>
std::vector<std::string> KeysOf(std::span<const TColumn<TRow>> columns) {
  std::vector<std::string> keys;
  for (const TColumn<TRow>& column : columns) keys.emplace_back(column.Key);
  return keys;
}

std::vector<std::string> KeysOf(const json& object, const std::set<std::string>& besides = {}) {
  std::vector<std::string> keys;
  for (const auto& item : object.items())
    if (!besides.contains(item.key())) keys.push_back(item.key());
  return keys;
}

std::vector<std::string> MonthlySummaryKeys() {
  std::vector<std::string> keys;
  for (const TMonthlyFigure& figure : MonthlySummaryFigures()) keys.emplace_back(figure.Figure.Key);
  return keys;
}

std::vector<std::string> EvidenceFigureKeys() {
  std::vector<std::string> keys;
  for (const TEvidenceFigureDescription& d : EvidenceFigureDescriptions()) keys.emplace_back(d.Key);
  return keys;
}

class Descriptions : public Cli {
 protected:
  // A journal of 40 trades over five months, alternately long and short:
  // every group a single list can have (close times, sides to choose by).
  std::string WriteJournal() const {
    std::string text = "Trade #,Symbol,Side,Entry Time,Exit Time,Net P&L\n";
    const double nets[] = {120, -80, 45.5, -30, 200, -150, 60, 75, -40, 25};
    for (int i = 0; i < 40; ++i) {
      char day[32];
      std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i / 8, 2 + (i % 8) * 3);
      text += std::to_string(i + 1) + ",MES," + (i % 2 ? "Short" : "Long") + "," + day +
              " 09:30:00," + day + " 10:30:00," + std::to_string(nets[i % 10] + i) + "\n";
    }
    return WriteFile("journal.csv", text);
  }

  json RunJson(std::vector<std::string> args) const {
    args.push_back("--json");
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return json::parse(run.Out);
  }
};

// Within each description a key names one figure.
TEST_F(Descriptions, KeysAreUniqueInEveryDescription) {
  const struct {
    const char* Group;
    std::vector<std::string> Keys;
  } groups[] = {
      {"month", KeysOf(MonthColumns())},
      {"year", KeysOf(YearColumns())},
      {"monthly summary", MonthlySummaryKeys()},
      {"fraction curve", KeysOf(FractionCurveColumns())},
      {"fraction curve marks", KeysOf(FractionCurveMarks())},
      {"required capital", KeysOf(RequiredCapitalColumns())},
      {"evidence", KeysOf(EvidenceColumns())},
      {"evidence figures", EvidenceFigureKeys()},
      {"comparison", KeysOf(ComparisonColumns())},
      {"portfolio strategies", KeysOf(PortfolioStrategyColumns())},
      {"contribution", KeysOf(ContributionColumns())},
      {"alone drawdowns", KeysOf(AloneDrawdownColumns())},
      {"trades chosen", KeysOf(TradesChosenColumns())},
  };
  for (const auto& group : groups) {
    EXPECT_FALSE(group.Keys.empty()) << group.Group;
    EXPECT_EQ(std::set<std::string>(group.Keys.begin(), group.Keys.end()).size(), group.Keys.size())
        << group.Group;
  }
}

// A run with every group of a single list, and a portfolio's: each JSON
// object holds its description's keys, in its order, and nothing else.
TEST_F(Descriptions, EveryKeyOfADescriptionIsTheJsonsAndInItsOrder) {
  const std::string journal = WriteJournal();
  const std::string live = WriteFile("live.txt", "50\n-20\n35\n-60\n10\n");
  const json j = RunJson({"simulate", journal, "--side", "long", "--seed", "5", "--rounds", "200",
                          "--resamples", "200", "--goal", "12000", "--fraction-curve", "5:6",
                          "--required-capital", "1;5", "--compare", live, "--quiet"});

  std::vector<std::string> summary = {"Years"};
  for (const std::string& key : MonthlySummaryKeys()) summary.push_back(key);
  const struct {
    const char* Group;
    json Object;
    std::vector<std::string> Keys;
    std::set<std::string> Besides;  // keys of the object beside its figures
  } cases[] = {
      {"trades chosen", j["TradesChosen"], KeysOf(TradesChosenColumns()), {"Symbols"}},
      {"month", j["Monthly"][0], KeysOf(MonthColumns()), {}},
      {"year", j["MonthlySummary"]["Years"][0], KeysOf(YearColumns()), {}},
      {"monthly summary", j["MonthlySummary"], summary, {"NetOf"}},
      {"best month", j["MonthlySummary"]["Best"], KeysOf(MonthColumns()), {}},
      {"fraction curve", j["FractionCurve"][0], KeysOf(FractionCurveColumns()), {}},
      // Without percent risk, the required capital is a balance.
      {"required capital", j["RequiredCapital"][0], {"RuinProbability", "Balance"}, {}},
      {"evidence", j["Evidence"], KeysOf(EvidenceColumns()), {"Intervals"}},
      {"comparison", j["Compare"], KeysOf(ComparisonColumns()), {"Verdict", "Warning"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.Object.is_object()) << c.Group << "\n" << j.dump(1);
    EXPECT_EQ(KeysOf(c.Object, c.Besides), c.Keys) << c.Group;
  }
  std::vector<std::string> figures;
  for (const json& interval : j["Evidence"]["Intervals"]) figures.push_back(interval["Figure"]);
  EXPECT_EQ(figures, EvidenceFigureKeys());
  // The curve's marks stand beside it, each under its key.
  for (const std::string& mark : KeysOf(FractionCurveMarks()))
    if (j.contains(mark)) {
      EXPECT_TRUE(j[mark].is_number()) << mark;
    }
  EXPECT_TRUE(j.contains("OptimalPercent"));

  // A portfolio of the journal twice over.
  const json p = RunJson({"simulate", journal, journal, "--portfolio", "--risk", "--seed", "5",
                          "--rounds", "200", "--resamples", "200", "--quiet"})["Portfolio"];
  EXPECT_EQ(KeysOf(p["Strategies"][0]), KeysOf(PortfolioStrategyColumns()));
  EXPECT_EQ(KeysOf(p["Contribution"][0]), KeysOf(ContributionColumns()));
  EXPECT_EQ(KeysOf(p["AloneMaxDD"], {"Strategies"}), KeysOf(AloneDrawdownColumns()));
}

// One run seen three ways: the figures unified across the views read the
// same in the command line's text, the report and the JSON.
TEST_F(Descriptions, UnifiedFiguresReadTheSameInTextReportAndJson) {
  const std::string journal = WriteJournal();
  const std::vector<std::string> args = {"simulate", journal, "--risk",      "--seed", "5",
                                         "--rounds", "200",   "--resamples", "200",    "--quiet"};
  const json j = RunJson(args);
  const TRun text = Run(args);
  ASSERT_EQ(text.Status, 0) << text.Err;
  std::vector<std::string> reportArgs = args;
  reportArgs.insert(reportArgs.end(), {"--report", Path("report.html").string()});
  ASSERT_EQ(Run(reportArgs).Status, 0);
  const std::string html = ReadAll(Path("report.html"));

  // The figure added to the monthly group: in the JSON, the text's monthly
  // table and the report's words under it.
  const int losing = j["MonthlySummary"]["LongestLosingMonths"];
  EXPECT_NE(text.Out.find("\nLongest run of losing months\t" + std::to_string(losing) + "\n"),
            std::string::npos)
      << text.Out;
  EXPECT_NE(html.find("Longest run of losing months: " + std::to_string(losing) + "."),
            std::string::npos);
  // The text has the monthly table after the risk answers, as the report does.
  EXPECT_LT(text.Out.find("\nConfidence\t"), text.Out.find("\nMonthly Results\tJan\t"));

  // A losing streak is a whole number in the summary table and in the
  // confidence table, where the JSON keeps the percentile as computed.
  const std::vector<std::string> lines = Lines(text.Out);
  std::size_t titles = 0;
  while (titles < lines.size() && lines[titles].rfind("Confidence\t", 0) != 0) ++titles;
  ASSERT_LT(titles, lines.size());
  const std::vector<std::string> columns = Split(lines[titles], '\t');
  std::size_t streak = 0;
  while (streak < columns.size() && columns[streak] != "Max Consecutive Loss") ++streak;
  ASSERT_LT(streak, columns.size());
  for (std::size_t level = 0; level < j["Confidence"].size(); ++level) {
    const double percentile = j["Confidence"][level]["MaxConsecutiveLoss"];
    const std::string whole = std::to_string(std::llround(percentile));
    EXPECT_EQ(Split(lines[titles + 1 + level], '\t')[streak], whole);
    EXPECT_NE(html.find("<td>" + whole + "</td>"), std::string::npos) << whole;
  }

  // A portfolio counts trading days in its time figures and its evidence,
  // in the text as in the report.
  const std::vector<std::string> portfolio = {"simulate", journal,       journal, "--portfolio",
                                              "--risk",   "--seed",      "5",     "--rounds",
                                              "200",      "--resamples", "200",   "--quiet"};
  const TRun days = Run(portfolio);
  ASSERT_EQ(days.Status, 0) << days.Err;
  std::vector<std::string> portfolioReport = portfolio;
  portfolioReport.insert(portfolioReport.end(), {"--report", Path("days.html").string()});
  ASSERT_EQ(Run(portfolioReport).Status, 0);
  const std::string daysHtml = ReadAll(Path("days.html"));
  for (const char* label : {"Span of the Trading Days (years)", "Trading Days per Year",
                            "Longest Time Under Water (trading days)", "Average Trading Day",
                            "Sharpe Ratio (per trading day)"}) {
    EXPECT_NE(days.Out.find(label), std::string::npos) << label;
    EXPECT_NE(daysHtml.find(label), std::string::npos) << label;
  }
  EXPECT_EQ(days.Out.find("Average Day"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
