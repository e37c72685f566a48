// ReadTradeList, the one route from a file to its trades: plain lists under
// both separator pairs (with the decimal-comma shapes), the line that says
// what was read, the message for a list that one line makes unreadable,
// and the files that are no regular files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include "import/TradeList.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::kCommaDot;
using testing_support::kDotComma;
using testing_support::TTempDir;

using List = std::vector<double>;

// The diagnostic stream is dropped, so callers judge a reading by the returned list alone. A
// TFileError passes through to the caller.
TTradeList ReadFile(const std::string& path, const TRegionalSettings& regional,
                    const TReadOptions& options = {}) {
  std::ostringstream diagnostics;
  return ReadTradeList(path, regional, diagnostics, options);
}

// ---- Plain lists ----

struct TListCase {
  // One content with its expected values under each separator pair. An empty list means that the
  // content does not read under that pair. "1.250,5" shows the difference: with decimal "," the
  // point groups thousands and the value is 1250.5, while with decimal "." nothing is read.
  const char* Why;
  std::string Content;
  List DotComma;  // decimal ".", thousands ","
  List CommaDot;  // decimal ",", thousands "."
};

// Under "." the lists read exactly as the plain-list reader reads them;
// under "," a comma in a list of several lines, or beside semicolons, is a
// decimal comma. What read before under "," still reads the same.
const TListCase kListCases[] = {
    {"one value a line", "12.5\n-3\n0\n", {12.5, -3, 0}, {}},
    {"decimal commas one a line", "12,5\n-3,25\n", {}, {12.5, -3.25}},
    {"decimal commas separated by semicolons, thousands grouped",
     "12,5;-3,25;1.250",
     {},
     {12.5, -3.25, 1250}},
    {"grouped thousands with a decimal comma, one a line",
     "1.250,5\n-12.345.678\n2\n",
     {},
     {1250.5, -12345678, 2}},
    {"a point that groups no thousands stays unreadable", "1.5\n2\n", {1.5, 2}, {}},
    {"a group of two digits is no grouping", "1.25,5\n2\n", {}, {}},
    {"one line of commas keeps the comma as separator", "1,5", {1, 5}, {1, 5}},
    {"commas and semicolons on several lines", "12,5;3\n4;5\n", {}, {}},
    {"semicolons with points", "1.5;2.5\n", {1.5, 2.5}, {}},
    {"whole numbers read alike", "15\n-4\n", {15, -4}, {15, -4}},
    {"blank line among decimal commas", "1,5\n\n2,5\n", {}, {}},
};

TEST(ReadTradeList, ReadsPlainListsUnderBothSeparatorPairs) {
  TTempDir dir;
  for (const TListCase& c : kListCases) {
    const std::string path = dir.Write("list.csv", c.Content);
    // Both readings use the same file, so the separators are the only difference between them.
    const TTradeList dot = ReadFile(path, kDotComma);
    const TTradeList comma = ReadFile(path, kCommaDot);
    EXPECT_EQ(dot.Values, c.DotComma) << c.Why << " (decimal \".\"): \"" << c.Content << "\"";
    EXPECT_EQ(comma.Values, c.CommaDot) << c.Why << " (decimal \",\"): \"" << c.Content << "\"";
    // The kind is checked in every case, also where no values come out: a plain list that cannot
    // be read keeps the kind of its .csv name.
    EXPECT_EQ(dot.Kind, skCsv) << c.Why;
    EXPECT_EQ(comma.Kind, skCsv) << c.Why;
  }
}

// The sum is written with the separators that were used for reading: 1000.5 + 234 appears as
// "1,234.50" or as "1.234,50". It has two decimals even when it is whole, as in 1 + 2 + 3 =
// "6.00".
TEST(ReadTradeList, SaysInOneLineWhatWasReadUnderTheRegionalSeparators) {
  TTempDir dir;
  struct {
    const char* Name;
    std::string Content;
    const TRegionalSettings* Regional;
    const char* Expected;
  } const cases[] = {
      {"lines.txt", "1000.5\n234\n", &kDotComma, "2 values, one a line, sum 1,234.50"},
      {"lines.txt", "1000,5\n234\n", &kCommaDot, "2 values, one a line, sum 1.234,50"},
      {"commas.csv", "1,2,3\n", &kDotComma, "3 values, on one line, separated by commas, sum 6.00"},
      {"semicolons.csv", "1.5;-0.5\n", &kDotComma,
       "2 values, on one line, separated by semicolons, sum 1.00"},
      {"semicolons.csv", "1,5;-0,5\n", &kCommaDot,
       "2 values, on one line, separated by semicolons, sum 1,00"},
      {"single.csv", "42\n", &kDotComma, "No values: the file holds a single value"},
      {"empty.csv", "  \n", &kDotComma, "No values: the file holds no value"},
      {"words.txt", "alpha\r\nbeta\r\n", &kDotComma,
       "No values: line 1 (\"alpha\") is not a number"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFile(dir.Write(c.Name, c.Content), *c.Regional);
    EXPECT_EQ(list.Description, c.Expected) << c.Name << ": \"" << c.Content << "\"";
  }
  // A missing file is no error on this route: it gives a list without values and a description
  // that says why.
  EXPECT_EQ(ReadFile(dir.Path("missing.csv"), kDotComma).Description,
            "No values: there is no such file");
}

// A list of `lines` lines, each `value` but line `line`, which holds `text`.
std::string ListWith(std::size_t line, const std::string& text, std::size_t lines = 201,
                     const std::string& value = "12.5") {
  std::string content;
  for (std::size_t i = 1; i <= lines; ++i) content += (i == line ? text : value) + "\n";
  return content;
}

// `count` times `value` on one line, separated by semicolons.
std::string OneLine(std::size_t count, const std::string& value) {
  // The first value stands before the loop, which therefore starts at 1 and adds count - 1 more,
  // each with its semicolon in front.
  std::string line = value;
  for (std::size_t i = 1; i < count; ++i) line += ";" + value;
  return line + "\n";
}

TEST(ReadTradeList, NamesTheLineThatMakesALongListUnreadable) {
  // The sentence that closes each message under a decimal point. It is kept apart so that the
  // cases state only what differs; its leading blank joins it to the problem.
  const std::string dotShape =
      " A list holds one number a line, or the numbers on one line separated by commas or by "
      "semicolons, with \".\" as decimal point.";
  TTempDir dir;
  struct {
    const char* Why;
    std::string Content;
    const char* Problem;  // followed by the expected shape
  } const cases[] = {
      {"a word", ListWith(57, "12.5 USD"),
       "Line 57 (\"12.5 USD\") is not a number, so the list cannot be read."},
      {"a header that names no column of trades", ListWith(1, "Values"),
       "Line 1 (\"Values\") is not a number, so the list cannot be read."},
      {"a blank line at the end", ListWith(0, "") + "\n",
       "Line 202 is empty, so the list cannot be read."},
      {"a long line shortened",
       ListWith(3, "this line goes on and on with words nobody can read as a number"),
       "Line 3 (\"this line goes on and on with words nobo\xE2\x80\xA6\") is not a number, so the "
       "list "
       "cannot be read."},
      {"a comma in a list of several lines", ListWith(9, "1,5"),
       "Line 9 (\"1,5\") holds a comma, but a list of several lines has one number a line, so "
       "the list cannot be read."},
      {"one line of values with a bad one",
       "1;2;3;4;5;6;x7;8;9;10;11;12;13;14;15;16;17;18;19;20;21\n",
       "Value 7 on line 1 (\"x7\") is not a number, so the list cannot be read."},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFile(dir.Write("list.csv", c.Content), kDotComma);
    // One bad entry empties the whole list; the values before and after it are not returned in
    // part.
    EXPECT_TRUE(list.Values.empty()) << c.Why;
    EXPECT_EQ(list.Problem, c.Problem + dotShape) << c.Why;
    // The message for the user is the problem itself whenever there is one, in place of the
    // general one about too few values.
    EXPECT_EQ(TradeListMessage(list), list.Problem) << c.Why;
  }

  // With a decimal comma the closing sentence changes as well: it offers only semicolons as
  // separators on one line, because the comma now belongs to the numbers.
  const TTradeList comma =
      ReadFile(dir.Write("comma.csv", ListWith(12, "12,5 EUR", 201, "12,5")), kCommaDot);
  EXPECT_EQ(comma.Problem,
            "Line 12 (\"12,5 EUR\") is not a number, so the list cannot be read. A list holds one "
            "number a line, or the numbers on one line separated by semicolons, with \",\" as "
            "decimal separator.");
}

// The byte 80 alone is not valid UTF-8 and the file has no mark, so the quotation has to convert
// it: in Windows-1252 it is U+20AC, which is E2 82 AC in UTF-8.
TEST(ReadTradeList, QuotesALineInALegacyCodePageAsUtf8) {
  TTempDir dir;
  const TTradeList list = ReadFile(dir.Write("list.csv", ListWith(5, "12.5 \x80")), kDotComma);
  EXPECT_EQ(list.Description, "No values: line 5 (\"12.5 \xE2\x82\xAC\") is not a number")
      << "Windows-1252's euro sign";
}

TEST(ReadTradeList, EscapesTheControlCharactersOfALineItQuotes) {
  // A line that would recolour or retitle the terminal, or move the
  // cursor, is shown with its control characters written out. (Those at
  // either end of a line are blanks, trimmed before anything is quoted.)
  TTempDir dir;
  // A quotation is cut after 40 characters, counted before they are escaped. The long line is "x",
  // 50 bells and "x", so "x" and 39 bells remain, each bell written as four characters.
  std::string bells;
  for (int i = 0; i < 39; ++i) bells += "\\x07";
  struct {
    const char* Why;
    // The " !" after the bell in the window title keeps the bell inside the line, where it is
    // quoted and not trimmed. The C1 literal is split because the "2" after \x9B would otherwise
    // count as part of the hex escape.
    std::string Line;
    std::string Shown;
    // The window title holds a semicolon, and that is reported before the text is judged as a
    // number; the other lines are simply not numbers.
    const char* What;
  } const cases[] = {
      {"a colour", "12\x1b[31m.5", "12\\x1b[31m.5", "is not a number"},
      {"a window title", "12.5 \x1b]0;hi\x07 !", "12.5 \\x1b]0;hi\\x07 !",
       "holds a semicolon, but a list of several lines has one number a line"},
      {"a C1 control sequence introducer",
       "1\xC2\x9B"
       "2J",
       "1\\u009b2J", "is not a number"},
      {"a tab inside", "12.5\t3", "12.5\\t3", "is not a number"},
      {"a long line of controls, shortened", "x" + std::string(50, '\x07') + "x",
       "x" + bells + "\xE2\x80\xA6", "is not a number"},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFile(dir.Write("list.csv", ListWith(5, c.Line)), kDotComma);
    // The same words open the description after "No values: " and the problem, except that the
    // problem starts with a capital "L". The second comparison therefore skips the first character
    // of both.
    const std::string quoted = "line 5 (\"" + c.Shown + "\") " + c.What;
    EXPECT_EQ(list.Description, "No values: " + quoted) << c.Why;
    EXPECT_EQ(list.Problem.substr(1, quoted.size() - 1), quoted.substr(1)) << c.Why;
  }
}

TEST(ReadTradeList, NamesANulByteInsteadOfQuotingALineCutAtIt) {
  TTempDir dir;
  // Four bytes: "-9", a NUL and "5". The length is given because the constructor would otherwise
  // stop at the NUL, and the literal is split because \05 would be read as one octal escape.
  const std::string nul(
      "-9\0"
      "5",
      4);
  struct {
    const char* Why;
    std::string Content;
    // Positions count from 1, within the quoted value and not the whole line, and in characters,
    // not bytes. The é takes two bytes, but the NUL after "é-9" is still character 4.
    std::string Description;
  } const cases[] = {
      {"a line of a long list", ListWith(1, nul),
       "No values: line 1 (\"-9\\x005\") holds a NUL byte at character 3"},
      {"a value on one line", "1;2;" + nul + ";4\n",
       "No values: value 3 on line 1 (\"-9\\x005\") holds a NUL byte at character 3"},
      {"a file of one line", "\xC3\xA9" + nul + "\n",
       "No values: line 1 (\"\xC3\xA9-9\\x005\") holds a NUL byte at character 4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadFile(dir.Write("nul.txt", c.Content), kDotComma).Description, c.Description)
        << c.Why;
  // 63 is the length of the expected opening; the rest of the message is left out of the
  // comparison.
  EXPECT_EQ(ReadFile(dir.Write("nul.txt", ListWith(1, nul)), kDotComma).Problem.substr(0, 63),
            "Line 1 (\"-9\\x005\") holds a NUL byte at character 3, so the list")
      << "the message says so too";

  // UTF-16 holds NUL bytes before it is decoded, none after.
  std::string utf16 = "\xFF\xFE";
  // Adding a zero byte after each character gives little-endian UTF-16 only because the list is
  // pure ASCII. If NULs were looked for in the raw bytes, all 20 lines would be refused.
  for (char c : ListWith(0, "", 20)) utf16 += std::string{c, '\0'};
  EXPECT_EQ(ReadFile(dir.Write("utf16.txt", utf16), kDotComma).Values.size(), 20u);
}

TEST(ReadTradeList, SaysWhatAFileOfOneLongLineLooksLike) {
  std::ostringstream diagnostics;
  // Files of 50 MB read alike, only slower.
  const std::size_t size = std::size_t{5} << 20;
  // The texts go in as bytes, with no file involved. A line break at the end is not counted, so
  // "hello\n" has 5 characters. "-12.5" is recognised as a lone value, whereas millions of digits
  // are described as a long line.
  struct {
    const char* Why;
    std::string Text;
    const TRegionalSettings* Regional;
    const char* Description;
  } const cases[] = {
      {"5 MB of one digit", std::string(size, '9'), &kDotComma,
       "No values: the file is one line of 5,242,880 characters, with no comma or semicolon"},
      {"5 MB of one letter", std::string(size, 'x'), &kCommaDot,
       "No values: the file is one line of 5.242.880 characters, with no comma or semicolon"},
      {"a word", "hello\n", &kDotComma,
       "No values: the file is one line of 5 characters, with no comma or semicolon"},
      {"a number is a single value", "-12.5\n", &kDotComma,
       "No values: the file holds a single value"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadTradeBytes(c.Text, skTxt, *c.Regional, diagnostics).Description, c.Description)
        << c.Why;
}

// A message may point to the other separator pair only if the whole list reads with it. 201 lines
// of "12.5" fail under a decimal comma, since one digit after the point is no group of thousands,
// and read under a decimal point; "12.5 USD" fails under both.
TEST(ReadTradeList, NamesTheOtherSeparatorsWhenALongListReadsWithThem) {
  TTempDir dir;
  struct {
    const char* Why;
    std::string Content;
    const TRegionalSettings* Regional;
    const TRegionalSettings* WayOut;  // none: nullptr
  } const cases[] = {
      {"points under a decimal comma", ListWith(0, "", 201, "12.5"), &kCommaDot, &kDotComma},
      {"points on one line under a decimal comma", OneLine(25, "-1.5"), &kCommaDot, &kDotComma},
      {"commas under a decimal point", ListWith(0, "", 201, "12,5"), &kDotComma, &kCommaDot},
      {"a word reads under neither", ListWith(57, "12.5 USD"), &kDotComma, nullptr},
      {"a word reads under neither, comma", ListWith(12, "12,5 EUR", 201, "12,5"), &kCommaDot,
       nullptr},
  };
  for (const auto& c : cases) {
    const TTradeList list = ReadFile(dir.Write("list.txt", c.Content), *c.Regional);
    ASSERT_TRUE(list.Values.empty()) << c.Why;
    // This must stop the test on a mismatch, because SeparatorsWayOut is dereferenced further down
    // whenever a way out is expected.
    ASSERT_EQ(list.SeparatorsWayOut.has_value(), c.WayOut != nullptr) << c.Why;
    const std::string ending = " as decimal separator: choose that decimal separator.";
    // The length is compared first: for a problem shorter than the ending, the unsigned
    // subtraction would wrap round and compare would throw std::out_of_range.
    const bool named =
        list.Problem.size() > ending.size() &&
        list.Problem.compare(list.Problem.size() - ending.size(), ending.size(), ending) == 0;
    EXPECT_EQ(named, c.WayOut != nullptr) << c.Why << ": " << list.Problem;
    // Without a way out there is nothing more to compare, and c.WayOut must not be dereferenced.
    if (c.WayOut == nullptr) continue;
    EXPECT_EQ(list.SeparatorsWayOut->DecimalSeparator, c.WayOut->DecimalSeparator) << c.Why;
    EXPECT_EQ(list.SeparatorsWayOut->ThousandSeparator, c.WayOut->ThousandSeparator) << c.Why;
    EXPECT_NE(list.Problem.find("Its numbers read with \"" + c.WayOut->DecimalSeparator + "\""),
              std::string::npos)
        << c.Why;
    // The way out is true: the list reads whole with it.
    EXPECT_FALSE(ReadFile(dir.Path("list.txt"), *c.WayOut).Values.empty()) << c.Why;
  }
}

TEST(ReadTradeList, KeepsTheShortListMessageForListsThatAreReallyShort) {
  TTempDir dir;
  // 19 lines: even read whole it would be too short.
  const TTradeList bad = ReadFile(dir.Write("bad.csv", ListWith(4, "oops", 19)), kDotComma);
  EXPECT_TRUE(bad.Values.empty());
  // The problem stays empty for a short list, so TradeListMessage falls back to the general text.
  // The description still names the bad line.
  EXPECT_EQ(bad.Problem, "");
  EXPECT_EQ(TradeListMessage(bad), TooFewValuesMessage);
  EXPECT_EQ(bad.Description, "No values: line 4 (\"oops\") is not a number");

  const TTradeList few = ReadFile(dir.Write("few.csv", ListWith(0, "", 19)), kDotComma);
  // Too few values is a matter for the message alone: the 19 values are still returned.
  EXPECT_EQ(few.Values.size(), 19u);
  EXPECT_EQ(TradeListMessage(few), TooFewValuesMessage);
  EXPECT_EQ(few.Description, "19 values, one a line, sum 237.50") << "the count goes with it";

  // The limit itself: 20 values are enough and give an empty message, 19 are not.
  const TTradeList enough = ReadFile(dir.Write("enough.csv", ListWith(0, "", 20)), kDotComma);
  EXPECT_EQ(TradeListMessage(enough), "");
}

TEST(ReadTradeList, GivesTheKindItRecognisesAndKeepsTheFileKindOtherwise) {
  // The content can refine the kind that the extension suggests: .csv names end up as skCsv,
  // skCsvExport or skMt5Graph, and .htm names as four different kinds. plain_lines.txt and
  // plain_commas.csv hold nothing to recognise and keep the kind of their names.
  struct {
    const char* File;
    TSourceKind Kind;
  } const cases[] = {
      {"plain_lines.txt", skTxt},
      {"plain_commas.csv", skCsv},
      {"plain_header.csv", skCsvExport},  // "Profit" over its values: a one-column export
      {"tester_report.htm", skHtmlTester},
      {"account_history.htm", skHtmlGeneral},
      {"mt4_tester_fr.htm", skHtmlGeneral},
      {"mt5_tester_report_utf16le.htm", skMt5Tester},
      {"mt5_history_report.htm", skMt5History},
      {"export_ninjatrader.csv", skCsvExport},
      {"mt5_tester_graph.csv", skMt5Graph},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadFile(FixturePath(c.File), kDotComma).Kind, c.Kind) << c.File;
}

TEST(ReadTradeBytes, ReadsBytesInMemoryAsTheFileWouldRead) {
  for (const char* name : {"mt5_tester_report_utf16le.htm", "mt4_tester_ru.htm",
                           "export_tradingview.csv", "plain_lines.txt"}) {
    const std::string path = FixturePath(name);
    std::ostringstream diagnostics;
    const TTradeList fromFile = ReadFile(path, kDotComma);
    // Bytes carry no name, so the caller has to pass the kind that the extension suggests. Both
    // routes must then agree on values, kind and description, also for the UTF-16 report.
    const TTradeList fromBytes =
        ReadTradeBytes(ReadFileBytes(path), ClassifyByExtension(name), kDotComma, diagnostics);
    EXPECT_EQ(fromBytes.Values, fromFile.Values) << name;
    EXPECT_EQ(fromBytes.Kind, fromFile.Kind) << name;
    EXPECT_EQ(fromBytes.Description, fromFile.Description) << name;
  }
}

// ---- Files that are no regular files ----

void ExpectRefused(const std::string& path, const std::string& what) {
  // Both entry points are tried on the same path, so the refusal must hold for the plain byte
  // reading and for the route that the trade lists take.
  for (const char* reader : {"ReadFileBytes", "ReadTradeList"}) {
    try {
      // The std::string makes this a comparison of texts; two const char pointers would be
      // compared by address.
      if (std::string(reader) == "ReadFileBytes") {
        ReadFileBytes(path);
      } else {
        ReadFile(path, kDotComma);
      }
      ADD_FAILURE() << reader << " read " << path;
    } catch (const TFileError& error) {
      const std::string message = error.what();
      // The message has to name the path as the caller gave it, next to what was found there.
      EXPECT_NE(message.find(path), std::string::npos) << reader << ": " << message;
      EXPECT_NE(message.find(what), std::string::npos) << reader << ": " << message;
    }
  }
}

#if !defined(_WIN32)
TEST(ReadFileBytes, RefusesDevicesFifosAndFoldersNamingWhatThePathIs) {
  TTempDir dir;
  // Endless: without the check the reading would fill the memory.
  const std::string zero = dir.Path("z.csv");
  // The link has an ordinary .csv name, so neither the name nor the link itself gives the device
  // away; the check has to look at what the link leads to, and the message names that target.
  std::filesystem::create_symlink("/dev/zero", zero);
  ExpectRefused(zero, "links to \"/dev/zero\", which is a character device, not a regular file");

  // A FIFO without a writer would block the reading for ever.
  const std::string fifo = dir.Path("pipe.csv");
  // If the FIFO could not be made, the call below would be testing a path that does not exist, so
  // the test stops here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused(fifo, "is a FIFO (named pipe), not a regular file");

  const std::string folder = dir.Path("folder.txt");
  std::filesystem::create_directory(folder);
  ExpectRefused(folder, "Is a directory");
}

TEST(ReadFileBytes, EscapesTheControlCharactersOfAPathItNames) {
  TTempDir dir;
  // A file name may hold control characters, and an error message prints it. This one would set
  // the title of a terminal if it were written out raw.
  const std::string folder = dir.Path("a\x1b]0;owned\x07.txt");
  std::filesystem::create_directory(folder);
  try {
    ReadFileBytes(folder);
    ADD_FAILURE() << "a folder was read";
  } catch (const TFileError& error) {
    // The whole message is compared. dir.Path is applied to the escaped name, so the folder part
    // is taken as it is and only the last part is expected in escaped form.
    EXPECT_EQ(
        std::string(error.what()),
        "Cannot read the file \"" + dir.Path("a\\x1b]0;owned\\x07.txt") + "\": Is a directory.");
  }
}
#endif

// The counterpart of the /dev/zero case: a link is not refused for being a link, since what counts
// is the kind of file it leads to.
TEST(ReadFileBytes, ReadsARegularFileThroughALink) {
  TTempDir dir;
  const std::string target = dir.Write("target.txt", "1\n2\n");
  const std::string link = dir.Path("link.txt");
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(ReadFileBytes(link), "1\n2\n");
}

}  // namespace
}  // namespace orvel
