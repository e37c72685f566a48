// Classification of a chosen file into a source kind, and the kinds' names.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "import/Import.h"
#include "import/Readers.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::TTempDir;

TEST(ClassifySource, FollowsTheExtensionOfTheFileNamePart) {
  struct {
    const char* Name;
    TSourceKind Expected;
  } const cases[] = {
      {"trades.csv", skCsv},
      {"trades.CSV", skCsv},
      {"trades.txt", skTxt},
      {"trades.TxT", skTxt},
      {"backtest-result-2024-02-07_10-00-00.json", skJson},
      {"/home/me/result.JSON", skJson},
      {"result.json.zip", skUnknown},
      {"C:\\data\\trades.csv", skCsv},
      {"D:trades.txt", skTxt},
      {"/home/me/trades.csv", skCsv},
      {"..csv", skCsv},
      {"trades.csv.bak", skUnknown},
      {"trades", skUnknown},
      {".csv", skUnknown},
      {"/home/me/.csv", skUnknown},
      {"C:\\data\\.txt", skUnknown},
      {"trades.", skUnknown},
      {"trades.cs", skUnknown},
      {"trades.csvx", skUnknown},
      {"trades.tsv", skUnknown},
      {"C:\\data.csv\\trades", skUnknown},
      {"/data.v2/trades", skUnknown},
      {"trades.\xC3\x87SV", skUnknown},  // only ASCII letters are lower-cased
      {"", skUnknown},
      // A missing HTML file is no Strategy Tester report.
      {"/nowhere/report.htm", skHtmlGeneral},
      {"/nowhere/report.HTML", skHtmlGeneral},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifySource(c.Name), c.Expected) << "\"" << c.Name << "\"";
}

TEST(ClassifySource, TellsTesterReportsByTheirMarkerLine) {
  TTempDir dir;
  struct {
    const char* Why;
    std::string Path;
    TSourceKind Expected;
  } const cases[] = {
      {"tester report", FixturePath("tester_report.htm"), skHtmlTester},
      {"tester report, UTF-16 LE", FixturePath("tester_report_utf16le.htm"), skHtmlTester},
      {"tester report, UTF-16 BE", FixturePath("tester_report_utf16be.htm"), skHtmlTester},
      {"account history", FixturePath("account_history.htm"), skHtmlGeneral},
      {"marker on a line with more",
       dir.Write("a.html", "<div><b>Strategy Tester Report</b></div>\n"), skHtmlTester},
      {"marker on the last line without break",
       dir.Write("b.HTM", "x\r\n<b>Strategy Tester Report</b>"), skHtmlTester},
      {"upper-case B tags", dir.Write("c.htm", "<B>Strategy Tester Report</B>\n"), skHtmlGeneral},
      {"other letter case", dir.Write("d.htm", "<b>Strategy tester report</b>\n"), skHtmlGeneral},
      {"split over two lines", dir.Write("e.htm", "<b>Strategy Tester\nReport</b>\n"),
       skHtmlGeneral},
      {"split by CR alone", dir.Write("f.htm", "<b>Strategy Tester\rReport</b>\n"), skHtmlGeneral},
      {"empty file", dir.Write("g.htm", ""), skHtmlGeneral},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifySource(c.Path), c.Expected) << c.Why;
    EXPECT_EQ(IsTesterReport(c.Path), c.Expected == skHtmlTester) << c.Why;
  }
  EXPECT_TRUE(IsTesterReport(dir.Write("report.csv", "<b>Strategy Tester Report</b>")))
      << "the marker test looks at the content, whatever the name";
}

// A second claim of an extension would never be reached, and an upper-case
// one never matches, since classification lower-cases the name's extension.
TEST(ReaderTable, ClaimsEachExtensionOnceAndReadsEveryKindItClaims) {
  std::set<std::string_view> claimed;
  for (const TReaderEntry& entry : ReaderTable()) {
    for (std::string_view extension : entry.Extensions) {
      EXPECT_TRUE(claimed.insert(extension).second) << extension << " is claimed twice";
      EXPECT_EQ(ClassifyByExtension("trades" + std::string(extension)), entry.Kind) << extension;
    }
    if (entry.Extensions.empty()) continue;
    EXPECT_FALSE(entry.Readers.empty()) << entry.Name << " claims files but reads none";
    EXPECT_FALSE(entry.MimeTypes.empty()) << entry.Name << " names no MIME type";
    EXPECT_FALSE(entry.Unit.empty()) << entry.Name << " has no words for a missing file";
  }
}

TEST(ExtractFileName, TakesThePartAfterTheLastSeparator) {
  struct {
    const char* Path;
    const char* Expected;
  } const cases[] = {
      {"C:\\Reports\\March\\report.htm", "report.htm"},
      {"/home/me/trades.csv", "trades.csv"},
      {"C:report.htm", "report.htm"},
      {"C:\\mixed/dirs\\last.txt", "last.txt"},
      {"plain.txt", "plain.txt"},
      {"/home/me/", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractFileName(c.Path), c.Expected) << "\"" << c.Path << "\"";
}

TEST(SourceKindName, NamesEveryKindAndMarksOtherValues) {
  EXPECT_EQ(SourceKindName(skUnknown), "Unknown");
  EXPECT_EQ(SourceKindName(skHtmlTester), "HTML Strategy Tester Report");
  EXPECT_EQ(SourceKindName(skHtmlGeneral), "HTML General");
  EXPECT_EQ(SourceKindName(skCsv), "CSV");
  EXPECT_EQ(SourceKindName(skTxt), "TXT");
  EXPECT_EQ(SourceKindName(skMt5Tester), "MetaTrader 5 Strategy Tester Report");
  EXPECT_EQ(SourceKindName(skMt5History), "MetaTrader 5 Trade History Report");
  EXPECT_EQ(SourceKindName(skCsvExport), "CSV Trade Export");
  EXPECT_EQ(SourceKindName(skMt5Graph), "MetaTrader 5 Tester Graph");
  EXPECT_EQ(SourceKindName(skIbkrStatement), "Interactive Brokers Activity Statement");
  EXPECT_EQ(SourceKindName(skJson), "JSON");
  EXPECT_EQ(SourceKindName(skFreqtrade), "Freqtrade Backtest Result");
  EXPECT_EQ(skMt5Tester, 5) << "kinds added later keep their numbers after the first five";
  EXPECT_EQ(skMt5Graph, 8);
  EXPECT_EQ(skIbkrStatement, 9);
  EXPECT_EQ(skJson, 10);
  EXPECT_EQ(skFreqtrade, 11);
  EXPECT_EQ(SourceKindName(12), "???");
  EXPECT_EQ(SourceKindName(-1), "???");
}

}  // namespace
}  // namespace orvel
