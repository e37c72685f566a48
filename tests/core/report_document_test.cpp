// The summary table's rows and the HTML report, line by line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/ReportDocument.h"
#include "text/Formats.h"

namespace orvel {
namespace {

// Checks two ways of turning a TMC_Aggregate into text: SummaryTableRows, which gives the section
// and value rows of a grid, and ReportLines, which gives an HTML report as lines that
// JoinReportLines then ends with CRLF. DistinctAggregate feeds both, so one set of figures is held
// against two expected texts, one inside its test and one in kGoldenReport. GoldenLines splits the
// latter and fills in the image data. Many report tests address a line by its index, and the
// indices after the subtitle drop by one when the subtitle is empty. Adding or moving a row
// therefore shifts counts and indices in several tests at once.
const TRegionalSettings kDotComma{".", ","};
// The first string is the decimal separator, the second groups thousands: 10000 reads "10,000.00"
// with kDotComma and "10.000,00" with this one.
const TRegionalSettings kCommaDot{",", "."};
// kGoldenReport spells the title out, so a change to ReportTitle fails the whole-document test
// until the golden text follows.
const std::string kTitle(ReportTitle);

// Every field holds a value no other field holds, so a row that shows the
// wrong field gives itself away.
TMC_Aggregate DistinctAggregate() {
  // The figures need not agree with one another, only differ. Several have more than two decimals
  // so that rounding shows: 12345.678 must read 12,345.68 and 2100.126 must read 2,100.13. A new
  // field needs a value not yet used here, or a mix-up with its twin would pass.
  TMC_Aggregate a;
  a.InitialBalance = 10000;
  a.MeanEndBalance = 12345.678;
  a.MaxEndBalance = 25000.5;
  a.MinEndBalance = -1234.5;
  a.MedianEndBalance = 11800.25;
  a.StdEndBalance = 2100.126;
  a.MeanEndBalancePct = 23.45678;
  // Above 1000 on purpose, because the two outputs differ there: the summary row groups thousands
  // and puts a space before the sign, "1,234.50 %", while the report writes "1234.50%".
  a.MaxEndBalancePct = 1234.5;
  a.MinEndBalancePct = -112.345678;
  a.MedianEndBalancePct = 18.0025;
  a.StdEndBalancePct = 21.01;
  a.MaxBalance = 31000.75;
  a.MinBalance = -2500.5;
  a.AvgMaxBalance = 14500.4;
  a.AvgMinBalance = 8900.9;
  // The four balance extremes in percent reach only the report, where this one rounds to 210.01%;
  // the summary rows have no place for them.
  a.MaxBalancePct = 210.0075;
  a.MinBalancePct = -125.01;
  a.AvgMaxBalancePct = 45.004;
  a.AvgMinBalancePct = -10.99;
  a.MaxDD = 9876.54;
  a.MinDD = 123.45;
  a.AvgMaxDD = 3456.78;
  a.AvgMinDD = 12.34;
  a.AvgDD = 567.89;
  // The drawdown percentages are the reverse case: they appear in the summary rows but not in the
  // report, whose drawdown section is absolute.
  a.MaxDDPct = 48.76;
  a.MinDDPct = 1.23;
  a.AvgDDPct = 4.56;
  a.DD95 = 7654.32;
  a.DD99 = 8765.43;
  a.MaxConsecWin = 9;
  a.AvgConsecWin = 2.5;
  a.MaxConsecLoss = 17;
  a.AvgConsecLoss = 3.75;
  a.ProbRuin = 1.2;
  a.Robustness = 97.8;
  // Four digits, to show that counts are not grouped: both outputs read "1000", not "1,000".
  a.SimCount = 1000;
  a.WinSims = 802;
  a.LossSims = 198;
  a.ProbProfit = 80.2;
  a.ProbLoss = 19.8;
  return a;
}

// Returns the lines without their newline. A newline at the very end adds no empty line after it,
// so the raw strings may end with one, while an empty line in the middle is kept.
std::vector<std::string> SplitAtNewlines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------- summary rows

std::string RowText(const TSummaryRow& row) {
  // Flattens a row to one comparable string, such as "V|   Max DD|9,876.54"; a section has no
  // value and so ends in "|". The parentheses matter: without them the label and value would be
  // joined to the "V|" branch alone, and a section would read just "S|".
  return (row.Section ? "S|" : "V|") + row.Label + "|" + row.Value;
}

TEST(SummaryTableRows, ShowsEveryRowWithItsLabelFieldAndFormat) {
  // Spaces count in this text: value labels are indented by three, and the "Balance %" section
  // label ends in seven blanks before its "|". An editor that trims or realigns the text breaks
  // the comparison.
  const std::string expected = R"(S|⦿ Balance|
V|   Initial Balance|10,000.00
V|   Mean End Balance|12,345.68
V|   Max End Balance|25,000.50
V|   Min End Balance|-1,234.50
V|   Median End Balance|11,800.25
V|   Std End Balance|2,100.13
S|⦿ Balance % (From Initial)       |
V|   Mean End Balance %|23.46 %
V|   Max End Balance %|1,234.50 %
V|   Min End Balance %|-112.35 %
V|   Median End Balance %|18.00 %
V|   Std End Balance %|21.01 %
S|⦿ Balance Extreme|
V|   Max Balance|31,000.75
V|   Min Balance|-2,500.50
V|   Avg Max Balance|14,500.40
V|   Avg Min Balance|8,900.90
S|⦿ Drawdown|
V|   Max DD|9,876.54
V|   Max DD %|48.76 %
V|   Min DD|123.45
V|   Min DD %|1.23 %
V|   Avg Max DD|3,456.78
V|   Avg Min DD|12.34
V|   Avg DD|567.89
V|   Avg DD %|4.56 %
V|   DD 95th Percentile|7,654.32
V|   DD 99th Percentile|8,765.43
S|⦿ Win/Loss Streak|
V|   Max Consecutive Win|9
V|   Avg Consecutive Win|2.50
V|   Max Consecutive Loss|17
V|   Avg Consecutive Loss|3.75
S|⦿ Robustness & Misc|
V|   Win Simulations|802
V|   Loss Simulations|198
V|   Probability of Profit|80.20 %
V|   Probability of Loss|19.80 %
V|   Probability of Ruin|1.20 %
V|   Robustness|97.80 %
V|   Simulation Count|1000
)";
  const std::vector<std::string> want = SplitAtNewlines(expected);
  const std::vector<TSummaryRow> rows = SummaryTableRows(DistinctAggregate(), kDotComma);
  // Stops the test before the loop if the count is off, since the loop takes its bound from rows
  // but also indexes want, which has 42 lines: 6 sections and 36 values.
  ASSERT_EQ(rows.size(), 42u) << "grid rows 1 .. 42 below the title row";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(RowText(rows[i]), want[i]) << "grid row " << i + 1;
  }
}

TEST(SummaryTableRows, SectionRowsCarryTheCircledBulletAndNoValue) {
  const std::vector<TSummaryRow> rows = SummaryTableRows(DistinctAggregate(), kDotComma);
  // Grid row numbers start at 1 because row 0 is the title row, so grid row n is rows[n - 1]. Each
  // entry is the previous one plus its value rows plus one: 1 + 6 + 1 = 8, then 8 + 5 + 1 = 14.
  const std::vector<std::size_t> sectionRows = {1, 8, 14, 19, 30, 35};
  for (std::size_t gridRow = 1; gridRow <= rows.size(); ++gridRow) {
    const TSummaryRow& row = rows[gridRow - 1];
    const bool section =
        std::find(sectionRows.begin(), sectionRows.end(), gridRow) != sectionRows.end();
    EXPECT_EQ(row.Section, section) << "grid row " << gridRow;
    if (section) {
      // U+29BF in UTF-8, then one space.
      EXPECT_EQ(row.Label.substr(0, 4), "\xE2\xA6\xBF ") << "grid row " << gridRow;
      EXPECT_TRUE(row.Value.empty()) << "grid row " << gridRow;
    } else {
      // Exactly three spaces: the first check demands them, the next one rejects a fourth.
      EXPECT_EQ(row.Label.substr(0, 3), "   ") << "grid row " << gridRow;
      EXPECT_NE(row.Label[3], ' ') << "grid row " << gridRow;
      EXPECT_EQ(row.Label.find("\u29BF"), std::string::npos) << "grid row " << gridRow;
    }
  }
  // The seven trailing spaces belong to the label itself.
  EXPECT_EQ(rows[8 - 1].Label, "\xE2\xA6\xBF Balance % (From Initial)       ");
}

// The expected format is chosen from the label, so the order of the branches matters. Percentages
// come first, and the probability rows and "Robustness" are named because their labels carry no
// "%". Counts follow, and what is left are amounts and average streaks with two decimals. A new
// row falls into the last branch unless its label matches an earlier one.
TEST(SummaryTableRows, ZeroAggregateReadsZeroInEveryFormat) {
  const std::vector<TSummaryRow> rows = SummaryTableRows(TMC_Aggregate{}, kCommaDot);
  ASSERT_EQ(rows.size(), 42u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TSummaryRow& row = rows[i];
    if (row.Section) {
      EXPECT_EQ(row.Value, "") << "grid row " << i + 1;
    } else if (row.Label.find('%') != std::string::npos ||
               row.Label.find("Probability") != std::string::npos || row.Label == "   Robustness") {
      // The separators here are comma and dot, so a zero written with a fixed "." would show.
      EXPECT_EQ(row.Value, "0,00 %") << "grid row " << i + 1;
    } else if (row.Label.find("Max Consecutive") != std::string::npos ||
               row.Label.find("Simulation") != std::string::npos) {
      // "Max Consecutive" is matched in full because the "Avg Consecutive" rows are averages and
      // read "0,00".
      EXPECT_EQ(row.Value, "0") << "grid row " << i + 1;
    } else {
      EXPECT_EQ(row.Value, "0,00") << "grid row " << i + 1;
    }
  }
}

TEST(SummaryTableRows, FollowTheRegionalSeparators) {
  const std::vector<TSummaryRow> rows = SummaryTableRows(DistinctAggregate(), kCommaDot);
  // Grid rows 3, 10 and 16 cover a rounded amount, a grouped percentage and a negative amount; row
  // 42 is a count, which has no separator to swap.
  EXPECT_EQ(rows[3 - 1].Value, "12.345,68");
  EXPECT_EQ(rows[10 - 1].Value, "1.234,50 %");
  EXPECT_EQ(rows[16 - 1].Value, "-2.500,50");
  EXPECT_EQ(rows[42 - 1].Value, "1000");
}

// -------------------------------------------------------------- report document

// The whole document for DistinctAggregate(), with "." and "," and the
// subtitle "Source: [trades.csv] (CSV)"; "@IMG@" stands for the image data.
const char* const kGoldenReport = R"(<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">
<title>Orvel MonteCarlo Simulation Report</title>
<style>
@page{size:A4 landscape;margin:10mm;}
html,body{height:100%;} body{font-family:Segoe UI,Roboto,Arial,sans-serif;color:#222;margin:0;}
.page{
  max-width: 1680px;
  width: calc(100vw - 40px);
  margin: 12px auto;
  padding: 0 6px;
}
.row{display:flex;gap:12px;align-items:flex-start;}
.left{flex:1.6;min-width:0;}
.right{
  width: 520px;
  flex-shrink: 0;
  column-count: 2;
  column-gap: 0px;
  margin-left: auto;
}
.section{
  break-inside: avoid;
  -webkit-column-break-inside: avoid;
  page-break-inside: avoid;
  display: inline-block;
  width: 80%;
  margin: 0 0 8px auto;
  border:1px solid #e5e7eb;
  border-radius:10px;
  padding:8px;
}
.section h3{margin:0 0 2px 0;font-size:13px;color:#333;}
.right .section:nth-child(4){
  break-after: column;
  -webkit-column-break-after: always;
}
.chart{border:1px solid #e5e7eb;border-radius:12px;padding:6px;text-align:center;}
.chart img{width:100%;height:auto;border-radius:8px;}
table{width:100%;border-collapse:collapse;}
th,td{font-size:12px;padding:4px 6px;border-bottom:1px solid #eee;text-align:left;}
th{width:58%;font-weight:600;color:#374151;}
.no-break{break-inside:avoid;}
@media (max-width: 1200px) {
  .row {
    flex-direction: column;
  }
  .right {
    width: 100%;
    margin-left: 0;
    column-count: 2;
    column-gap: 12px;
  }
}
@media (max-width: 768px) {
  .right {
    column-count: 1;
  }
  .section {
    width: 100%;
    margin: 0 0 8px 0;
  }
}
@media print {
  html,body{height:auto;}
  .page{width:auto;max-width:none;margin:0;padding:0;}
  h1{font-size:20px;margin:0 0 2px 0;}
  .sub{font-size:12px;margin:0 0 6px 0;}
  .row{flex-direction:row;gap:10px;}
  .left{flex:1 1 auto;}
  .right{width:460px;margin-left:0;column-count:2;column-gap:8px;}
  .section{width:100%;margin:0 0 6px 0;padding:4px 6px;box-sizing:border-box;}
  .section h3{font-size:12px;}
  .chart{padding:4px;}
  th,td{font-size:11px;padding:2px 4px;}
  th{width:auto;}
  td{white-space:nowrap;}
}
</style></head><body><div class="page">
<h1>Orvel MonteCarlo Simulation Report</h1>
<div class="sub">Source: [trades.csv] (CSV)</div>
<div class="row">
<div class="left">
<div class="chart no-break">
<div style="font-size:13px;margin-bottom:4px;">Monte Carlo Simulation (Sample Path)</div>
<img alt="Monte Carlo Line Chart" src="data:image/png;base64,@IMG@"/>
</div>
</div>
<div class="right">
<div class="section"><h3>Balances (Start &amp; End)</h3><table>
<tr><th>Initial Balance</th><td>10,000.00</td></tr>
<tr><th>Mean End Balance</th><td>12,345.68</td></tr>
<tr><th>Median End Balance</th><td>11,800.25</td></tr>
<tr><th>Max End Balance</th><td>25,000.50</td></tr>
<tr><th>Min End Balance</th><td>-1,234.50</td></tr>
<tr><th>Std End Balance</th><td>2,100.13</td></tr>
</table></div>
<div class="section"><h3>End Balance %</h3><table>
<tr><th>Mean %</th><td>23.46%</td></tr>
<tr><th>Median %</th><td>18.00%</td></tr>
<tr><th>Max %</th><td>1234.50%</td></tr>
<tr><th>Min %</th><td>-112.35%</td></tr>
<tr><th>Std %</th><td>21.01%</td></tr>
</table></div>
<div class="section"><h3>Balance Extremes (Path)</h3><table>
<tr><th>Max Balance</th><td>31,000.75</td></tr>
<tr><th>Min Balance</th><td>-2,500.50</td></tr>
<tr><th>Avg Max Balance</th><td>14,500.40</td></tr>
<tr><th>Avg Min Balance</th><td>8,900.90</td></tr>
</table></div>
<div class="section"><h3>Balance Extremes %</h3><table>
<tr><th>Max %</th><td>210.01%</td></tr>
<tr><th>Min %</th><td>-125.01%</td></tr>
<tr><th>Avg Max %</th><td>45.00%</td></tr>
<tr><th>Avg Min %</th><td>-10.99%</td></tr>
</table></div>
<div class="section"><h3>Drawdown (Absolute)</h3><table>
<tr><th>Max DD</th><td>9,876.54</td></tr>
<tr><th>Min DD</th><td>123.45</td></tr>
<tr><th>Avg Max DD</th><td>3,456.78</td></tr>
<tr><th>Avg Min DD</th><td>12.34</td></tr>
<tr><th>Avg DD</th><td>567.89</td></tr>
<tr><th>DD 95th %tile</th><td>7,654.32</td></tr>
<tr><th>DD 99th %tile</th><td>8,765.43</td></tr>
</table></div>
<div class="section"><h3>Outcomes &amp; Robustness</h3><table>
<tr><th>Simulations</th><td>1000</td></tr>
<tr><th>Win Sims</th><td>802</td></tr>
<tr><th>Loss Sims</th><td>198</td></tr>
<tr><th>Prob. of Win</th><td>80.20%</td></tr>
<tr><th>Prob. of Loss</th><td>19.80%</td></tr>
<tr><th>Prob. of Ruin</th><td>1.20%</td></tr>
<tr><th>Robustness %</th><td>97.80%</td></tr>
<tr><th>Max Consecutive Win</th><td>9</td></tr>
<tr><th>Avg Consecutive Win</th><td>2.50</td></tr>
<tr><th>Max Consecutive Loss</th><td>17</td></tr>
<tr><th>Avg Consecutive Loss</th><td>3.75</td></tr>
</table></div>
</div>
</div>
</div></body></html>
)";

// Returns the golden document as lines, with the five characters of "@IMG@" replaced by the given
// image text. The replacement is inserted as it is, so a test passes exactly what it expects to
// find in the data URI.
std::vector<std::string> GoldenLines(const std::string& image) {
  std::vector<std::string> lines = SplitAtNewlines(kGoldenReport);
  for (std::string& line : lines) {
    const std::size_t at = line.find("@IMG@");
    if (at != std::string::npos) line.replace(at, 5, image);
  }
  return lines;
}

TEST(ReportLines, WritesTheWholeDocumentByteForByte) {
  // Holds "+", "/" and "=", the Base64 characters that are neither letters nor digits, to show
  // that they arrive unchanged.
  const std::string image = "iVBORw0KGgo+/AAAA==";
  const std::vector<std::string> lines =
      ReportLines(DistinctAggregate(), kTitle, "Source: [trades.csv] (CSV)", image, kDotComma);
  const std::vector<std::string> want = GoldenLines(image);
  // The golden text is counted first, so a slip made while editing it is reported as such and not
  // as a fault of ReportLines. The check also keeps want[i] within range below.
  ASSERT_EQ(want.size(), 140u) << "the golden document itself";
  ASSERT_EQ(lines.size(), 140u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], want[i]) << "document line " << i + 1;
  }
}

// An empty subtitle drops its whole div rather than leaving an empty one, so the document has 139
// lines and the row div moves up to index 79.
TEST(ReportLines, WithoutSubtitleLeavesOutOnlyThatLine) {
  const std::vector<std::string> lines =
      ReportLines(DistinctAggregate(), kTitle, "", "QUJD", kDotComma);
  std::vector<std::string> want = GoldenLines("QUJD");
  want.erase(want.begin() + 79);  // line 80, the subtitle
  ASSERT_EQ(lines.size(), 139u);
  EXPECT_EQ(lines, want);
  EXPECT_EQ(lines[79], "<div class=\"row\">");
}

// Each byte that is not valid UTF-8 turns into one U+FFFD, written EF BF BD, and the ASCII around
// it stays: two E9 bytes give two replacement characters. In these literals a hex escape runs on
// over any following hex digit, so the character after it must not be 0-9 or a-f.
TEST(ReportSubtitle, NamesTheFileAndItsKind) {
  EXPECT_EQ(ReportSubtitle("trades.csv", "CSV"), "Source: [trades.csv] (CSV)");
  EXPECT_EQ(ReportSubtitle("r.htm", "HTML Strategy Tester Report"),
            "Source: [r.htm] (HTML Strategy Tester Report)");
  // A Latin-1 name would make the UTF-8 document invalid.
  EXPECT_EQ(ReportSubtitle("r\xE9sum\xE9.csv", "CSV"),
            "Source: [r\xEF\xBF\xBDsum\xEF\xBF\xBD.csv] (CSV)");
}

// The title is used twice, in the head and in the h1, and both must be escaped. The file name goes
// through ReportSubtitle and then ReportLines, and its "&" must come out as "&amp;" once, not
// escaped a second time. The "&" in the image text is no Base64 character; it is there to show
// that this argument is not escaped.
TEST(ReportLines, EscapesTitleAndSubtitleButNotTheImageData) {
  const std::vector<std::string> lines = ReportLines(
      TMC_Aggregate{}, "R&D <\"Q1\">", ReportSubtitle("a&b's.csv", "CSV"), "a+b/c=&", kDotComma);
  ASSERT_EQ(lines.size(), 140u);
  EXPECT_EQ(lines[1], "<title>R&amp;D &lt;&quot;Q1&quot;&gt;</title>");
  EXPECT_EQ(lines[78], "<h1>R&amp;D &lt;&quot;Q1&quot;&gt;</h1>");
  EXPECT_EQ(lines[79], "<div class=\"sub\">Source: [a&amp;b&#39;s.csv] (CSV)</div>");
  EXPECT_EQ(lines[84],
            "<img alt=\"Monte Carlo Line Chart\" src=\"data:image/png;base64,a+b/c=&\"/>");
}

TEST(ReportLines, EmptyImageLeavesTheDataUriWithoutData) {
  const std::vector<std::string> lines = ReportLines(TMC_Aggregate{}, kTitle, "", "", kDotComma);
  // Index 83 and not 84, because the empty subtitle has taken its line out.
  EXPECT_EQ(lines[83], "<img alt=\"Monte Carlo Line Chart\" src=\"data:image/png;base64,\"/>");
}

// The separator comes from the regional settings, so a formatted number can itself hold a
// character that HTML escapes: 1234.5 becomes 1'234.50 and then 1&#39;234.50. The percentage of
// the same size has no grouping and therefore nothing to escape.
TEST(ReportLines, EscapesValuesGroupedWithAnApostrophe) {
  TMC_Aggregate aggregate;
  aggregate.InitialBalance = 1234.5;
  aggregate.MaxEndBalancePct = 1234.5;
  const std::vector<std::string> lines =
      ReportLines(aggregate, kTitle, "", "", TRegionalSettings{".", "'"});
  EXPECT_EQ(lines[87], "<div class=\"section\"><h3>Balances (Start &amp; End)</h3><table>");
  EXPECT_EQ(lines[88], "<tr><th>Initial Balance</th><td>1&#39;234.50</td></tr>");
  EXPECT_EQ(lines[98], "<tr><th>Max %</th><td>1234.50%</td></tr>");
}

TEST(ReportLines, FollowTheDecimalComma) {
  const std::vector<std::string> lines =
      ReportLines(DistinctAggregate(), kTitle, "", "", kCommaDot);
  EXPECT_EQ(lines[88], "<tr><th>Initial Balance</th><td>10.000,00</td></tr>");
  // The decimal separator follows the settings, but no dot groups the thousands, unlike the amount
  // above it.
  EXPECT_EQ(lines[98], "<tr><th>Max %</th><td>1234,50%</td></tr>");
  EXPECT_EQ(lines[124], "<tr><th>Simulations</th><td>1000</td></tr>");
}

TEST(ReportLines, ZeroAggregateReadsZeroInEveryRow) {
  const std::vector<std::string> lines = ReportLines(TMC_Aggregate{}, kTitle, "", "", kDotComma);
  int rowLines = 0;
  for (const std::string& line : lines) {
    // rfind with position 0 can only match at the start, so this is a prefix test that skips
    // styles, headings and closing tags.
    if (line.rfind("<tr><th>", 0) != 0) continue;
    ++rowLines;
    // Steps over the four characters of "<td>". In "<tr><th>Max DD</th><td>0.00</td></tr>" the tag
    // is at 19, the value starts at 23 and "</td>" at 27, which leaves the four characters "0.00".
    const std::size_t open = line.find("<td>") + 4;
    const std::string value = line.substr(open, line.find("</td>") - open);
    const bool count = line.find(">Simulations<") != std::string::npos ||
                       line.find(" Sims<") != std::string::npos ||
                       line.find("Max Consecutive") != std::string::npos;
    // The sign must stand directly before a tag: "DD 95th %tile" contains a "%" too, but is an
    // amount and reads "0.00".
    const bool percent = !count && (line.find("%<") != std::string::npos ||
                                    line.find("Prob. of") != std::string::npos);
    EXPECT_EQ(value, count ? "0" : percent ? "0.00%" : "0.00") << line;
  }
  // Guards against a loop that matched nothing. The six sections hold 6 + 5 + 4 + 4 + 7 + 11 rows.
  EXPECT_EQ(rowLines, 37);
}

// The line end is a terminator, not a separator: no lines give an empty text, and an empty line
// gives a bare CRLF.
TEST(JoinReportLines, EndsEveryLineWithCrLfTheLastOneToo) {
  EXPECT_EQ(JoinReportLines({}), "");
  EXPECT_EQ(JoinReportLines({"a"}), "a\r\n");
  EXPECT_EQ(JoinReportLines({"a", "", "b"}), "a\r\n\r\nb\r\n");

  const std::string document =
      JoinReportLines(ReportLines(TMC_Aggregate{}, kTitle, "Source: [x.txt] (TXT)", "", kDotComma));
  EXPECT_EQ(document.rfind("<!DOCTYPE html>", 0), 0u) << "no byte-order mark, nothing before";
  const std::string end = "</div></body></html>\r\n";
  // Without this check a document shorter than the ending would make the unsigned subtraction
  // below wrap around, and substr would throw.
  ASSERT_GE(document.size(), end.size());
  EXPECT_EQ(document.substr(document.size() - end.size()), end);
  std::size_t crlf = 0;
  // Goes on two characters after each hit, past the pair just counted.
  for (std::size_t at = document.find("\r\n"); at != std::string::npos;
       at = document.find("\r\n", at + 2)) {
    ++crlf;
  }
  EXPECT_EQ(crlf, 140u);
  // As many line feeds as CRLF pairs means that none stands alone, inside a line or at its end.
  EXPECT_EQ(std::count(document.begin(), document.end(), '\n'), 140);
}

}  // namespace
}  // namespace orvel
