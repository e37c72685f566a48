// The command line's texts that list the files it reads name exactly the
// extensions of the table of readers. A reader added to the table fails
// here until the texts say so too.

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

}  // namespace
}  // namespace cli_test
