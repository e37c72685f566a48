// simulate --report OUT --risk: the report of --report, byte for byte, with
// the risk sections before its last line.

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(riskRun.Out, plainRun.Out) << "--risk changed the printed summary";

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

TEST_F(Cli, RiskWithoutAReportIsBadUsage) {
  const TRun run = Run({"simulate", kSample, "--risk"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("--report"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace cli_test
