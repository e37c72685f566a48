// ReadHtmlRows: the rows and cells of HTML tables as the structural readers
// see them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/readers/HtmlTables.h"

namespace orvel {
namespace {

using Texts = std::vector<std::vector<std::string>>;

Texts CellTexts(const std::string& html) {
  Texts texts;
  for (const THtmlRow& row : ReadHtmlRows(html)) {
    texts.emplace_back();
    for (const THtmlCell& cell : row.Cells) texts.back().push_back(cell.Text);
  }
  return texts;
}

TEST(ReadHtmlRows, ReadsCellTextsAsABrowserShowsThem) {
  struct {
    const char* Why;
    std::string Html;
    Texts Expected;
  } const cases[] = {
      {"markup inside a cell is dropped", "<tr><td nowrap><b>Profit</b></td></tr>", {{"Profit"}}},
      {"tags in any letter case; th cells count", "<TR><TH>#</TH><Td>1</tD></tr>", {{"#", "1"}}},
      {"entities and no-break spaces",
       "<tr><td>3&nbsp;000.00</td><td>a &amp; b &lt;&#x41;&#66;&gt;</td></tr>",
       {{"3 000.00", "a & b <AB>"}}},
      {"an ampersand that starts no entity stays",
       "<tr><td>&Profit</td><td>&foo;</td></tr>",
       {{"&Profit", "&foo;"}}},
      {"runs of blanks and line breaks become one space",
       "<tr>\n<td>\r\n  1 \t 250.00\n</td></tr>",
       {{"1 250.00"}}},
      {"a row ends at the next row; a cell at the next cell",
       "<tr><td>a<td>b<tr><td>c</table><td>d",
       {{"a", "b"}, {"c"}, {"d"}}},
      {"comments, scripts and styles hold no cells",
       "<!-- <tr><td>x</td></tr> --><style>td{}</style><script>'<td>'</script><tr><td>y</td></tr>",
       {{"y"}}},
      {"a \"<\" that starts no tag is text", "<tr><td>1 < 2</td></tr>", {{"1 < 2"}}},
      {"line breaks between words stay apart", "<tr><td>one<br>two</td></tr>", {{"one two"}}},
      {"rows without cells are left out", "<tr></tr><tr>text</tr>", {}},
      {"an unclosed comment ends the document",
       "<tr><td>a</td></tr><!-- <tr><td>b</td></tr>",
       {{"a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(CellTexts(c.Html), c.Expected) << c.Why;
}

TEST(ReadHtmlRows, KeepsSpansHiddenCellsAndTables) {
  const std::vector<THtmlRow> rows = ReadHtmlRows(
      "<table><tr><td colspan=\"3\">a</td><td class=\"x hidden\">b</td>"
      "<td style=\"display: none\">c</td><td colspan=0>d</td></tr></table>"
      "<table><tr><td COLSPAN=2>e</td></tr></table>");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].Cells.size(), 4u);
  EXPECT_EQ(rows[0].Cells[0].Span, 3);
  EXPECT_FALSE(rows[0].Cells[0].Hidden);
  EXPECT_TRUE(rows[0].Cells[1].Hidden);
  EXPECT_TRUE(rows[0].Cells[2].Hidden);
  EXPECT_EQ(rows[0].Cells[3].Span, 1) << "a span below 1 counts as 1";
  EXPECT_EQ(rows[0].Width(), 6);
  EXPECT_EQ(rows[0].Table, 1u);
  EXPECT_EQ(rows[1].Table, 2u);
  EXPECT_EQ(rows[1].Width(), 2);
}

}  // namespace
}  // namespace orvel
