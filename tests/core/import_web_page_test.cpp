// Files that are no trade files: a web page saved under a list's extension
// says what it is, and no number of its styles or scripts is taken for a
// trade; an HTML file without any table says it has none.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "import/TradeList.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::kCommaDot;
using testing_support::kDotComma;
using testing_support::TTempDir;

const char kWebPageProblem[] =
    "This file is a web page (HTML), not a list of trades, so nothing was read from it. A "
    "MetaTrader report saved from a browser reads when its name ends in .htm or .html; a list "
    "of trades is a CSV export or one number a line.";

// A page whose style and script hold numbers one a line and in columns
// with a header, as a list or an export would.
const std::string kPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<style>\n"
    "Profit,Loss\n12.5,3\n-4,2\n"
    "td { padding: 2px; }\n</style>\n<script>\nvar rows = [1.5, 2, 3];\n</script>\n</head>\n"
    "<body><p>Session expired</p></body>\n</html>\n";

TEST(ReadTradeList, SaysThatAWebPageSavedAsAListIsOne) {
  TTempDir dir;
  struct {
    const char* Name;
    std::string Text;
  } const cases[] = {
      {"statement.csv", kPage},
      {"statement.txt", kPage},
      {"upper.csv",
       "\xEF\xBB\xBF  <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML>"
       "<BODY>1\n2\n3</BODY></HTML>\n"},
      {"no doctype.csv",
       "<html>\n<head><title>Report</title></head>\n<body>\n<table><tr><td>"
       "Profit</td></tr><tr><td>5</td></tr></table></body></html>"},
      {"one line of numbers in a body.txt", "<body>1,2,3,4,5,6,7,8,9,10</body>"},
  };
  for (const auto& c : cases) {
    for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
      std::ostringstream diagnostics;
      const TTradeList list = ReadTradeList(dir.Write(c.Name, c.Text), *regional, diagnostics);
      EXPECT_TRUE(list.Values.empty()) << c.Name;
      EXPECT_EQ(list.Problem, kWebPageProblem) << c.Name;
      EXPECT_EQ(TradeListMessage(list), kWebPageProblem) << c.Name;
      EXPECT_EQ(list.Description, "No trades: the file is a web page (HTML)") << c.Name;
      EXPECT_EQ(diagnostics.str(), "") << c.Name;
    }
  }
}

TEST(ReadTradeList, ReadsListsThatMerelyMentionMarkup) {
  // Text that begins with something else, or names a tag it does not open.
  std::ostringstream diagnostics;
  EXPECT_EQ(ReadTradeBytes("Profit,Note\n1,<b>bold</b>\n2,<html>\n", skCsv, kDotComma, diagnostics)
                .Values,
            (TDoubleDynArray{1, 2}));
  EXPECT_EQ(ReadTradeBytes("<htmlish>\n", skCsv, kDotComma, diagnostics).Problem, "");
}

TEST(ReadTradeList, SaysThatAnHtmlFileWithoutATableHasNone) {
  // Its script writes a table with a "Profit" column, which a search of
  // the raw text would find; the page itself has none.
  const std::string html =
      "<html><head><style>td { width: 12px }</style><script>\n"
      "document.write('<table><tr><td>Profit</td></tr><tr><td>25.5</td></tr></table>');\n"
      "</script></head><body><p>No trades in this period.</p></body></html>\n";
  std::ostringstream diagnostics;
  const TTradeList list = ReadTradeBytes(html, skHtmlGeneral, kDotComma, diagnostics);
  EXPECT_TRUE(list.Values.empty());
  EXPECT_EQ(list.Problem,
            "This HTML file holds no table, so it has no trades to read. The program reads "
            "MetaTrader 4 and MetaTrader 5 reports and statements, and any HTML table with a "
            "\"Profit\" column.");
  EXPECT_EQ(list.Description, "No values: the file holds no table");
  EXPECT_EQ(diagnostics.str(), "");
}

}  // namespace
}  // namespace orvel
