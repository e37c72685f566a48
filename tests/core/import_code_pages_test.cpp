// Legacy code pages: which one a report without byte-order mark or charset
// is written in, and its text as UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "import/CodePages.h"
#include "import/Import.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;

struct TPageCase {
  const char* Why;
  std::string Bytes;
  TCodePage Page;
  std::string Utf8;
};

const TPageCase kPageCases[] = {
    {"ASCII", "<td>Profit</td>", TCodePage::Utf8, "<td>Profit</td>"},
    {"valid UTF-8 stays",
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice</td>",
     TCodePage::Utf8,
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice</td>"},
    {"French in Windows-1252: accents among ASCII letters",
     "<td>B\xE9n\xE9"
     "fice \x80</td>",
     TCodePage::Windows1252,
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice \xE2\x82\xAC</td>"},
    {"Russian in Windows-1251: whole words above 0x7F", "<td>\xCF\xF0\xE8\xE1\xFB\xEB\xFC</td>",
     TCodePage::Windows1251, "<td>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C</td>"},
    {"the number sign of Windows-1251 beside Cyrillic", "\xB9 \xD2\xE8\xEF", TCodePage::Windows1251,
     "\xE2\x84\x96 \xD0\xA2\xD0\xB8\xD0\xBF"},
    {"Japanese in Shift-JIS", "<td>\x91\xB9\x89\x76</td><td>\x8C\x88\x8D\xCF\x8F\xEE\x95\xF1</td>",
     TCodePage::Windows932,
     "<td>\xE6\x90\x8D\xE7\x9B\x8A</td><td>\xE6\xB1\xBA\xE6\xB8\x88\xE6\x83\x85\xE5\xA0\xB1</td>"},
    {"Shift-JIS half-width katakana and kana", "\x83\x5E\x83\x43\x83\x76 \xB6\xC5",
     TCodePage::Windows932, "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x97 \xEF\xBD\xB6\xEF\xBE\x85"},
    {"a charset tag decides", "<meta charset=\"windows-1250\"><td>Zysk \x9A\xB3</td>",
     TCodePage::Windows1250, "<meta charset=\"windows-1250\"><td>Zysk \xC5\xA1\xC5\x82</td>"},
    {"a charset tag in a content attribute",
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\x91\xB9",
     TCodePage::Windows932,
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\xE6\x90\x8D"},
    {"an undefined byte becomes U+FFFD", "<meta charset=cp1252>\x81", TCodePage::Windows1252,
     "<meta charset=cp1252>\xEF\xBF\xBD"},  // An expert's parameters typed in GBK, in a report
                                            // written otherwise in
    // UTF-8 or in Windows-1252: the lines of the rest decide.
    {"UTF-8 but for a line of GBK bytes, each of which becomes U+FFFD",
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice</td>\n<td>P\xC3\xA9riode</td>\n<td>\xC7\xF7\xCA\xC6\xB8\xFA\xD7\xD9\xB2\xDF\xC2\xD4\xD6"
     "\xB9\xCB\xF0</td>\n",
     TCodePage::Utf8WithStrayBytes,
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice</td>\n<td>P\xC3\xA9riode</"
     "td>\n<td>"
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF"
     "\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF"
     "\xBF\xBD</td>\n"},
    {"Windows-1252 with a line of GBK bytes that outnumber its accents",
     "<td>B\xE9n\xE9"
     "fice</td>\n<td>P\xE9riode</td>\n<td>\xC7\xF7\xCA\xC6\xB8\xFA\xD7\xD9\xB2\xDF\xC2\xD4\xD6"
     "\xB9\xCB\xF0</td>\n",
     TCodePage::Windows1252,
     "<td>B\xC3\xA9n\xC3\xA9"
     "fice</td>\n<td>P\xC3\xA9riode</td>\n<td>\xC3\x87\xC3\xB7\xC3\x8A\xC3\x86\xC2\xB8\xC3\xBA\xC3"
     "\x97\xC3\x99\xC2\xB2\xC3\x9F\xC3\x82\xC3\x94\xC3\x96\xC2\xB9\xC3\x8B\xC3\xB0</td>\n"},
    {"one line of UTF-8 is too little to outvote the bytes", "B\xC3\xA9n\xE9",
     TCodePage::Windows1252, "B\xC3\x83\xC2\xA9n\xC3\xA9"},
};

TEST(DecodeCodePage, TellsThePageByTheBytesAndDecodesIt) {
  for (const TPageCase& c : kPageCases) {
    EXPECT_EQ(DetectCodePage(c.Bytes), c.Page) << c.Why;
    const std::string utf8 = DecodeCodePage(c.Bytes, c.Page);
    EXPECT_EQ(utf8, c.Utf8) << c.Why;
    EXPECT_TRUE(IsValidUtf8(utf8)) << c.Why;
    EXPECT_EQ(DecodeAnyText(c.Bytes), c.Utf8) << c.Why;
  }
}

TEST(DecodeCodePage, TurnsBrokenShiftJisIntoReplacementCharacters) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  EXPECT_EQ(DecodeCodePage("\x91", TCodePage::Windows932), kReplacement)
      << "a lead byte at the end";
  EXPECT_EQ(DecodeCodePage("\x91 A", TCodePage::Windows932), kReplacement + " A")
      << "a lead byte before a blank: the blank is read on its own";
  EXPECT_EQ(DecodeCodePage("\xFD", TCodePage::Windows932), kReplacement);
}

TEST(DecodeAnyText, LetsAByteOrderMarkDecide) {
  EXPECT_EQ(DecodeAnyText("\xEF\xBB\xBF"
                          "caf\xC3\xA9"),
            "caf\xC3\xA9");
  EXPECT_EQ(DecodeAnyText(std::string("\xFF\xFE"
                                      "A\0\xE9\0",
                                      6)),
            "A\xC3\xA9");
  EXPECT_EQ(DecodeAnyText(std::string("\xFE\xFF\0A\0\xE9", 6)), "A\xC3\xA9");
  EXPECT_EQ(DecodeAnyText("\xEF\xBB\xBF\xCF\xF0\xE8\xE1\xFB\xEB\xFC"),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C")
      << "a UTF-8 mark before bytes that are no UTF-8: the bytes decide";
}

TEST(DecodeAnyText, DecodesTheTranslatedFixturesWithoutAnyReplacement) {
  struct {
    const char* File;
    TCodePage Page;
    const char* Holds;
  } const cases[] = {
      {"mt4_tester_fr.htm", TCodePage::Windows1252, "Rapport du testeur de strat\xC3\xA9gie"},
      {"mt4_tester_ru.htm", TCodePage::Windows1251, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B"},
      {"mt4_statement_ja.htm", TCodePage::Windows932, "\xE6\x90\x8D\xE7\x9B\x8A"},
  };
  for (const auto& c : cases) {
    const std::string bytes = ReadFileBytes(FixturePath(c.File));
    EXPECT_EQ(DetectCodePage(bytes), c.Page) << c.File;
    const std::string text = DecodeAnyText(bytes);
    EXPECT_NE(text.find(c.Holds), std::string::npos) << c.File;
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.File;
  }
}

TEST(IsValidUtf8, AcceptsShortestFormsOnly) {
  EXPECT_TRUE(IsValidUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "overlong";
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")) << "above U+10FFFF";
  EXPECT_FALSE(IsValidUtf8("\xE2\x82")) << "cut short";
}

}  // namespace
}  // namespace orvel
