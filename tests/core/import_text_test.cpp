// Reading files as text: byte-order marks, UTF-16, lines, and the files that
// exist but cannot be read.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import/Import.h"
#include "import_reference.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using reference::SplitLines;
using testing_support::FixturePath;
using testing_support::kDotComma;
using testing_support::TTempDir;

// "12.5", "-3", "é€𝄞" and "0" on lines of their own, as UTF-8.
const std::string kText = "12.5\n-3\n\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\n0\n";

// Puts the byte-order mark first and then each code unit as two bytes, so one u"" literal serves
// both byte orders. The unit 20AC becomes AC 20 in little-endian and 20 AC in big-endian order.
std::string Utf16(std::u16string_view units, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

TEST(ReadTextFile, EachByteOrderMarkSelectsItsDecodingAndIsDropped) {
  // These are the same four lines as kText, so the two literals must change together. U+1D11E
  // takes two UTF-16 units, D834 and DD1E, so both UTF-16 rows also need a surrogate pair joined.
  const std::u16string units = u"12.5\n-3\n\u00E9\u20AC\U0001D11E\n0\n";
  struct {
    const char* Name;
    std::string Bytes;
  } const encodings[] = {
      {"no mark", kText},
      {"UTF-8 mark", "\xEF\xBB\xBF" + kText},
      {"UTF-16 LE mark", Utf16(units, false)},
      {"UTF-16 BE mark", Utf16(units, true)},
  };
  TTempDir dir;
  for (const auto& e : encodings) {
    // The file name is the same for each encoding and the file is read before the next one is
    // written, so only the bytes can select the decoding.
    std::string path = dir.Write("list.txt", e.Bytes);
    EXPECT_EQ(ReadTextFile(path), kText) << e.Name;
  }
}

TEST(ReadTextFile, WithoutMarkKeepsTheBytesAsTheyAre) {
  TTempDir dir;
  const std::string latin1 = "caf\xE9 \xFF\xFE\x80";  // not UTF-8, and a mark not at the start
  EXPECT_EQ(ReadTextFile(dir.Write("latin1.txt", latin1)), latin1);
  EXPECT_EQ(ReadTextFile(dir.Write("empty.txt", "")), "");
}

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string B(const char (&literal)[N]) {
  // N counts the NUL that ends the literal, hence N - 1. A std::string built from the pointer
  // alone would stop at the first NUL, and UTF-16 text holds one beside every ASCII letter.
  return std::string(literal, N - 1);
}

TEST(DecodeText, TurnsBrokenUtf16IntoReplacementCharacters) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  // Some literals are split in two because a hex escape takes in every hex digit after it: joined
  // to the "A" that follows, \xFE would turn into the single escape \xFEA.
  struct {
    const char* Why;
    std::string Bytes;
    // A broken unit must not swallow the one after it. With the units D834 D834 DD1E the first
    // finds no low surrogate and becomes U+FFFD, while the second still pairs with DD1E and gives
    // U+1D11E.
    std::string Expected;
  } const cases[] = {
      {"mark only", B("\xFF\xFE"), ""},
      {"surrogate pair", B("\xFF\xFE\x34\xD8\x1E\xDD"), "\xF0\x9D\x84\x9E"},
      {"surrogate pair, big-endian", B("\xFE\xFF\xD8\x34\xDD\x1E"), "\xF0\x9D\x84\x9E"},
      {"high surrogate at the end",
       B("\xFF\xFE"
         "A\0\x34\xD8"),
       "A" + kReplacement},
      {"high surrogate before a letter",
       B("\xFF\xFE\x34\xD8"
         "B\0"),
       kReplacement + "B"},
      {"two high surrogates then a low one", B("\xFF\xFE\x34\xD8\x34\xD8\x1E\xDD"),
       kReplacement + "\xF0\x9D\x84\x9E"},
      {"low surrogate alone",
       B("\xFF\xFE\x1E\xDD"
         "C\0"),
       kReplacement + "C"},
      {"odd last byte",
       B("\xFF\xFE"
         "D\0E"),
       "D" + kReplacement},
      {"NUL and two-byte characters", B("\xFE\xFF\0\0\0\xE9\x07\xFF"), B("\0\xC3\xA9\xDF\xBF")},
      {"UTF-8 mark dropped, rest untouched", B("\xEF\xBB\xBFx\xFF"), "x\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.Bytes), c.Expected) << c.Why;
}

// CR LF is one break, LF CR is two. In "a\r\r\nb" the first CR ends "a", the CR LF ends an empty
// line, and "b" is the third line. A break at the very end opens no further line.
TEST(SplitLines, EndsLinesAtCrLfOrCrLfAndIgnoresOnlyTheLastBreak) {
  using Lines = std::vector<std::string>;
  struct {
    const char* Text;
    Lines Expected;
  } const cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\na", {"", "a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitLines(c.Text), c.Expected) << "text \"" << c.Text << "\"";
}

TEST(FileExists, IsFalseOnlyWhenNothingIsThere) {
  TTempDir dir;
  std::string file = dir.Write("a.txt", "1");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(dir.Path(""))) << "a folder is there, though no file can be read from it";
  EXPECT_FALSE(FileExists(dir.Path("missing.txt")));
  EXPECT_FALSE(FileExists(dir.Path("missing/a.txt")));
  EXPECT_FALSE(FileExists(file + "/a.txt")) << "a path through a file";
  EXPECT_FALSE(FileExists(""));
}

// A folder exists but cannot be read as a file, even by root (unlike a file
// without read permission).
TEST(UnreadableFile, EveryReaderThrowsAnErrorNamingThePathAndTheReason) {
  TTempDir dir;
  const std::string path = dir.Path("folder.htm");
  std::filesystem::create_directory(path);
  // Catches TFileError alone: an exception of another type leaves the lambda and fails the test.
  // `what` only labels the failure messages.
  auto expectFileError = [&](auto&& read, const char* what) {
    try {
      read();
      ADD_FAILURE() << what << " did not throw";
    } catch (const TFileError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << what << ": " << message;
      // This is the system's own wording for EISDIR, so the reason given by the operating system
      // has to reach the message.
      EXPECT_NE(message.find("Is a directory"), std::string::npos) << what << ": " << message;
    }
  };
  std::ostringstream diagnostics;
  expectFileError([&] { ReadTextFile(path); }, "ReadTextFile");
  expectFileError([&] { ReadPlainList(path, kDotComma); }, "ReadPlainList");
  expectFileError([&] { ReadTesterReport(path, kDotComma, diagnostics); }, "ReadTesterReport");
  expectFileError([&] { IsTesterReport(path); }, "IsTesterReport");
  // The .htm name matters here: the expected error shows that the name alone does not settle the
  // kind and that the path is opened.
  expectFileError([&] { ClassifySource(path); }, "ClassifySource of an .htm name");
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(MissingFile, GivesEmptyListsAndWritesNothing) {
  TTempDir dir;
  std::ostringstream diagnostics;
  EXPECT_TRUE(ReadPlainList(dir.Path("missing.csv"), kDotComma).empty());
  EXPECT_TRUE(ReadTesterReport(dir.Path("missing.htm"), kDotComma, diagnostics).empty());
  EXPECT_FALSE(IsTesterReport(dir.Path("missing.htm")));
  EXPECT_EQ(diagnostics.str(), "");
  EXPECT_THROW(ReadTextFile(dir.Path("missing.txt")), TFileError)
      << "only the readers take a missing file for an empty one";
}

TEST(TesterReportFixtures, Utf16CopiesDecodeToExactlyTheUtf8Text) {
  const std::string utf8 = ReadTextFile(FixturePath("tester_report.htm"));
  // Without this check the comparisons below could pass on a fixture in which no character needs
  // two UTF-16 units.
  ASSERT_NE(utf8.find("\xF0\x9D\x84\x9E"), std::string::npos)
      << "the fixture holds a surrogate pair";
  EXPECT_EQ(ReadTextFile(FixturePath("tester_report_utf16le.htm")), utf8);
  EXPECT_EQ(ReadTextFile(FixturePath("tester_report_utf16be.htm")), utf8);
}

}  // namespace
}  // namespace orvel
