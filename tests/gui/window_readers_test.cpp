// The window's texts that list the files it opens name exactly the
// extensions of the table of readers. A reader added to the table fails
// here until the texts say so too; the open dialog's filter is made from
// the table itself.

#include <QPushButton>

#include "app/CommandLine.h"
#include "app/Hints.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "tests/readable_extensions.h"
#include "window_support.h"

namespace {

using gui_test::TScriptedPrompts;
using orvel::testing_support::ExtensionsNamedIn;
using orvel::testing_support::ExtensionsOfTheTable;

TEST(ReadableFiles, TheUploadHintAndTheUsageNameTheExtensionsOfTheTableOfReaders) {
  TScriptedPrompts prompts;
  TProgramWindows windows(prompts);
  EXPECT_EQ(ExtensionsNamedIn(HintOf(windows.Form1().Button1).toStdString()),
            ExtensionsOfTheTable());
  EXPECT_EQ(ExtensionsNamedIn(UsageText().toStdString()), ExtensionsOfTheTable());
}

}  // namespace
