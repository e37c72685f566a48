// import --details: one line a trade, as CSV or JSON, whose Net column is
// the value every other route reads.

#include "cli_support.h"

namespace cli_test {
namespace {

const std::string kHeader =
    "Close Time,Open Time,Side,Symbol,Size,Gross,Commission,Swap,Fees,Net,Entry,Stop,Id";

TEST_F(Cli, DetailsGiveOneLineATradeWhoseNetIsTheValueRead) {
  for (const char* fixture : {"mt5_tester_report_utf8.htm", "export_ninjatrader.csv"}) {
    const std::string file = std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/" + fixture;
    const TRun values = Run({"import", file});
    const TRun details = Run({"import", file, "--details"});
    ASSERT_EQ(values.Status, 0) << values.Err;
    ASSERT_EQ(details.Status, 0) << details.Err;
    const std::vector<std::string> lines = Lines(details.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeader);
    const std::vector<std::string> read = Lines(values.Out);  // "kind:", "values:", then one each
    ASSERT_EQ(lines.size() + 1, read.size()) << fixture;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> cells = Split(lines[i], ',');
      ASSERT_EQ(cells.size(), 13u) << lines[i];
      EXPECT_EQ(cells[9], read[i + 1]) << fixture << " trade " << i;
    }
    EXPECT_EQ(details.Err, values.Err) << "what was read is said alike";
  }
}

TEST_F(Cli, DetailsAsJsonAreAnArrayOfObjectsWithNullWhereUnknown) {
  const TRun run = Run({"import", WriteList("list.csv", 21), "--details", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json trades = nlohmann::json::parse(run.Out);
  ASSERT_TRUE(trades.is_array());
  ASSERT_EQ(trades.size(), 21u);
  EXPECT_EQ(trades[0]["Net"], 125.5);
  EXPECT_EQ(trades[1]["Net"], -40.25);
  EXPECT_TRUE(trades[0]["Close Time"].is_null());
  EXPECT_TRUE(trades[0]["Symbol"].is_null());
  EXPECT_EQ(trades[0].size(), 13u);
}

TEST_F(Cli, JsonWithoutDetailsIsBadUsage) {
  const TRun run = Run({"import", WriteList("list.csv", 21), "--json"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("add --details"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace cli_test
