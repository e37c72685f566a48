// ReadPlainList: one value a line, or one line of values separated by commas
// or by semicolons; a file is taken whole or not at all.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "import/Import.h"
#include "import_reference.h"
#include "import_test_support.h"

namespace orvel {
namespace {

using testing_support::FixturePath;
using testing_support::kCommaDot;
using testing_support::kDotComma;
using testing_support::TTempDir;

using List = std::vector<double>;

struct TPlainCase {
  const char* Why;
  std::string Content;
  List DotComma;  // decimal ".", thousands ","
  List CommaDot;  // decimal ",", thousands "."
};

// Every case runs under both separator pairs, read from a file.
const TPlainCase kCases[] = {
    {"one value a line", "12.5\n-3\n0\n", {12.5, -3, 0}, {}},
    {"commas on one line", "12.5,-3,0\n", {12.5, -3, 0}, {}},
    {"semicolons with blanks around pieces", "12.5; -3 ;0\n", {12.5, -3, 0}, {}},
    {"integers a line", "15\n-4\n", {15, -4}, {15, -4}},
    {"a point is the thousands separator in a comma region", "1.5\n2\n", {1.5, 2}, {}},
    {"decimal commas on several lines", "1,5\n2,5\n", {}, {}},
    {"decimal commas separated by semicolons: comma and semicolon", "12,5;-3;0\n", {}, {}},
    {"one line: the comma separates, never a decimal comma", "1,5", {1, 5}, {1, 5}},
    {"points separated by semicolons", "1.5;2.5\n", {1.5, 2.5}, {}},
    {"blanks around comma-separated pieces", "  1 , 2 ,3  \n", {1, 2, 3}, {1, 2, 3}},
    {"comma at the end of the line", "12.5,-3,0,\n", {}, {}},
    {"empty piece between commas", "12.5,,0\n", {}, {}},
    {"commas only", ",\n", {}, {}},
    {"header line", "Profit\n10\n-5\n", {}, {}},
    {"blank line inside", "10\n\n-5\n", {}, {}},
    {"blank line at the end", "10\n-5\n\n", {}, {}},
    {"blank line at the start", "\n10\n-5\n", {}, {}},
    {"final line break", "10\n-5\n", {10, -5}, {10, -5}},
    {"no final line break", "10\n-5", {10, -5}, {10, -5}},
    {"CR LF line breaks", "10\r\n-5\r\n", {10, -5}, {10, -5}},
    {"CR line breaks", "10\r-5\r", {10, -5}, {10, -5}},
    {"blanks around values a line", " 7 \n\t8\n", {7, 8}, {7, 8}},
    {"semicolons on several lines", "1;2\n3;4\n", {}, {}},
    {"commas on several lines", "1,2\n3,4\n", {}, {}},
    {"single value", "42\n", {}, {}},
    {"single value without line break", "42", {}, {}},
    {"comma and semicolon on one line", "1,2;3\n", {}, {}},
    {"blanks and line breaks only", "  \n \n\t\n", {}, {}},
    {"empty file", "", {}, {}},
    {"exponents", "1e3\n-2.5E-1\n", {1000, -0.25}, {}},
    {"exponents without fraction", "1e3\n-2E-1\n", {1000, -0.2}, {1000, -0.2}},
    {"a value beyond the largest double", "1e999\n1\n", {}, {}},
    {"second column", "1 2\n3 4\n", {}, {}},
    {"a grouped amount among semicolons", "1,250.00;2\n", {}, {}},
};

TEST(ReadPlainList, FollowsTheTableOfCasesUnderBothSeparatorPairs) {
  TTempDir dir;
  for (const TPlainCase& c : kCases) {
    std::string path = dir.Write("list.csv", c.Content);
    EXPECT_EQ(ReadPlainList(path, kDotComma), c.DotComma)
        << c.Why << " (decimal \".\"): \"" << c.Content << "\"";
    EXPECT_EQ(ReadPlainList(path, kCommaDot), c.CommaDot)
        << c.Why << " (decimal \",\"): \"" << c.Content << "\"";
  }
}

TEST(ReadPlainList, TheThreeShapesOfTheSameTradesGiveTheSameList) {
  const List expected = {45.20, -30.00, 112.75, -18.40, 60.00,  -75.10, 0.00,
                         23.05, -5.55,  88.80,  -42.00, 14.60,  100,    -0.25,
                         7,     8,      -0.01,  33.30,  -12.00, 19.95};
  for (const char* name : {"plain_lines.txt", "plain_commas.csv", "plain_semicolons.csv"})
    EXPECT_EQ(ReadPlainList(FixturePath(name), kDotComma), expected) << name;
  EXPECT_EQ(ReadPlainList(FixturePath("plain_header.csv"), kDotComma), List{});
}

TEST(ReadPlainList, TakesAnyNumberOfValues) {
  std::string content;
  List expected;
  for (int i = 0; i < 100000; ++i) {
    const bool negative = i % 3 == 0;
    if (negative) content += '-';
    content += std::to_string(i);
    content += ".25\n";
    expected.push_back(negative ? -(i + 0.25) : i + 0.25);
  }
  TTempDir dir;
  EXPECT_EQ(ReadPlainList(dir.Write("long.txt", content), kDotComma), expected);
}

TEST(ReadPlainList, ReadsUtf16ListsLikeUtf8Ones) {
  TTempDir dir;
  // "1" and "-2.5" on lines of their own, UTF-16 BE with its mark.
  std::string bytes(
      "\xFE\xFF"
      "\0001\0\n\0-\0002\0.\0005\0\n",
      16);
  EXPECT_EQ(ReadPlainList(dir.Write("be.csv", bytes), kDotComma), (List{1, -2.5}));
}

// Random texts built of the characters that matter to the rules, read by the
// reader and by the plain reference under both separator pairs.
TEST(ReadPlainList, AgreesWithAPlainReadingOfTheRulesOnRandomTexts) {
  const char* const pieces[] = {"1",  "-2.5", "3,5", "1e2", ",", ";",      "\n", "\r\n",
                                "\r", " ",    "\t",  ".",   "x", "Profit", "7"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 10);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    for (const TRegionalSettings* regional : {&kDotComma, &kCommaDot}) {
      List expected = reference::ReadPlainList(text, *regional);
      ASSERT_EQ(ParsePlainList(text, *regional), expected)
          << "decimal \"" << regional->DecimalSeparator << "\", text \"" << text << "\"";
      accepted += !expected.empty();
    }
  }
  EXPECT_GT(accepted, 500) << "too few random texts make a list";
}

}  // namespace
}  // namespace orvel
