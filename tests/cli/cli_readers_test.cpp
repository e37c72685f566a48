// The readers as the command line shows them. Its texts that list the
// files it reads name exactly the extensions of the table of readers (a
// reader added to the table fails here until the texts say so too), and its
// line of what was read says what the readers could not read.

#include <string>

#include "cli_support.h"
#include "tests/readable_extensions.h"

namespace cli_test {
namespace {

using orvel::testing_support::ExtensionsNamedIn;
using orvel::testing_support::ExtensionsOfTheTable;

TEST_F(Cli, TheHelpAndTheUnsupportedFileMessageNameTheExtensionsOfTheTableOfReaders) {
  const TRun help = Run({"--help-all"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(ExtensionsNamedIn(help.Out), ExtensionsOfTheTable()) << help.Out;

  const TRun refused = Run({"import", WriteFile("trades.xlsx", "1\n2\n")});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(ExtensionsNamedIn(refused.Err), ExtensionsOfTheTable()) << refused.Err;
}

// The line that says what was read counts the trades whose times the file
// writes but that could not be read: they are missing from the time figures
// and the filters by time.
TEST_F(Cli, ImportSaysHowManyTradesTimesCouldNotBeRead) {
  std::string text = "Close Time,Profit\n";
  for (int day = 1; day <= 21; ++day) {
    const std::string date = "2024-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    // a zone that names no offset, and a February 30th
    const std::string time = day == 5   ? date + " 10:00 XYZ"
                             : day == 9 ? "2024-02-30 10:00"
                                        : date + " 10:00:00 UTC";
    text += time + "," + std::to_string(day) + "\n";
  }
  const TRun run = Run({"import", WriteFile("trades.csv", text)});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "21 trades from the column \"Profit\", 2024-01-01 to 2024-01-21, sum 231.00; the times "
            "of 2 trades could not be read\n");
}

}  // namespace
}  // namespace cli_test
