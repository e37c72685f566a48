// The risk settings read from the texts of the settings dialog's fields and
// the command line's flags: numbers under both regional conventions, the
// block size's word "auto", the confidence levels' separators, and one
// reason a wrong field, in field order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/common/MessageNumber.h"
#include "engine/risk/RiskSettingsText.h"

namespace orvel {
namespace {

const TRegionalSettings kPoint{".", ","};
const TRegionalSettings kComma{",", "."};

std::string NotANumber(const TRegionalSettings& regional, const std::string& text) {
  return "must be a number (decimal separator \"" + regional.DecimalSeparator +
         "\", no thousands separator); got \"" + text + "\".";
}

TEST(ReadRiskSettings, EmptyTextsLeaveEverySettingAtItsDefault) {
  for (const TRegionalSettings& regional : {kPoint, kComma}) {
    const TRiskSettingsRead read = ReadRiskSettings(TRiskSettingsText{}, regional);
    EXPECT_TRUE(read.Problems.empty());
    EXPECT_TRUE(read.Settings.IsDefault());
    EXPECT_EQ(read.Settings.ConfidenceLevels, TRiskSettings::DefaultConfidenceLevels());
    TRiskSettingsText blanks;
    blanks.RuinDrawdown = "  ";
    blanks.Goal = " ";
    EXPECT_TRUE(ReadRiskSettings(blanks, regional).Settings.IsDefault()) << "blanks are empty";
  }
}

TEST(ReadRiskSettings, ReadsEachFieldUnderTheRegionalSeparators) {
  struct TCase {
    const char* Why;
    TRegionalSettings Regional;
    TRiskSettingsText Text;
    TRiskSettings Expected;
  };
  auto levels = [](std::vector<double> l) {
    TRiskSettings s;
    s.ConfidenceLevels = std::move(l);
    return s;
  };
  TRiskSettings comma;
  comma.RuinBalance = 9000.5;
  comma.RuinDrawdownPct = 12.5;
  comma.SkipPct = 2.5;
  comma.Cost = 1.25;
  comma.Goal = 12000;
  TRiskSettings point;
  point.RuinBalance = -50;
  point.RuinDrawdownPct = 20;
  point.Cost = 1.5;
  TRiskSettings boxes;
  boxes.StopAtRuin = true;
  boxes.BlockSize = 3;
  boxes.Compounding = true;
  TRiskSettings automatic;
  automatic.AutoBlockSize = true;
  const TCase cases[] = {
      {"\";\" and \",\" both separate levels where the comma is no decimal separator",
       kPoint,
       {.ConfidenceLevels = "50;75,90"},
       levels({50, 75, 90})},
      {"blanks and empty pieces between levels are skipped",
       kPoint,
       {.ConfidenceLevels = " 50, ,75 ;; 97.5 "},
       levels({50, 75, 97.5})},
      {"only \";\" separates where the comma is the decimal separator",
       kComma,
       {.ConfidenceLevels = "50;75,90"},
       levels({50, 75.9})},
      {"numbers with the decimal comma",
       kComma,
       {.RuinBalance = "9000,5",
        .RuinDrawdown = "12,5",
        .Skip = "2,5",
        .Cost = "1,25",
        .Goal = "12000"},
       comma},
      {"numbers with the decimal point, blanks around them",
       kPoint,
       {.RuinBalance = " -50 ", .RuinDrawdown = "20", .Cost = "1.5e0"},
       point},
      {"the boxes and a whole block size",
       kPoint,
       {.StopAtRuin = true, .BlockSize = " 3 ", .Compounding = true},
       boxes},
      {"the block size's word for automatic", kPoint, {.BlockSize = "auto"}, automatic},
  };
  for (const TCase& c : cases) {
    const TRiskSettingsRead read = ReadRiskSettings(c.Text, c.Regional);
    ASSERT_TRUE(read.Problems.empty()) << c.Why << ": " << read.Problems.front().Reason;
    const TRiskSettings& s = read.Settings;
    const TRiskSettings& e = c.Expected;
    EXPECT_EQ(s.RuinBalance, e.RuinBalance) << c.Why;
    EXPECT_EQ(s.RuinDrawdownPct, e.RuinDrawdownPct) << c.Why;
    EXPECT_EQ(s.StopAtRuin, e.StopAtRuin) << c.Why;
    EXPECT_EQ(s.BlockSize, e.BlockSize) << c.Why;
    EXPECT_EQ(s.AutoBlockSize, e.AutoBlockSize) << c.Why;
    EXPECT_EQ(s.Compounding, e.Compounding) << c.Why;
    EXPECT_EQ(s.SkipPct, e.SkipPct) << c.Why;
    EXPECT_EQ(s.Cost, e.Cost) << c.Why;
    EXPECT_EQ(s.Goal, e.Goal) << c.Why;
    EXPECT_EQ(s.ConfidenceLevels, e.ConfidenceLevels) << c.Why;
  }
}

TEST(ReadRiskSettings, GivesOneReasonForEachTextThatDoesNotRead) {
  struct TCase {
    const char* Why;
    TRegionalSettings Regional;
    TRiskSettingsText Text;
    std::vector<TRiskProblem> Expected;
  };
  const TCase cases[] = {
      {"a thousands separator is refused",
       kPoint,
       {.Cost = "1,500"},
       {{TRiskField::Cost, NotANumber(kPoint, "1,500")}}},
      {"the point is no decimal separator under the comma",
       kComma,
       {.Skip = "2.5"},
       {{TRiskField::Skip, NotANumber(kComma, "2.5")}}},
      {"a block size is a whole number",
       kPoint,
       {.BlockSize = "five"},
       {{TRiskField::BlockSize, "must be a whole number; got \"five\"."}}},
      {"a fraction is no block size",
       kPoint,
       {.BlockSize = "2.5"},
       {{TRiskField::BlockSize, "must be a whole number; got \"2.5\"."}}},
      {"the first level that does not read is the reason",
       kPoint,
       {.ConfidenceLevels = "50; x ;y"},
       {{TRiskField::Confidence, NotANumber(kPoint, "x")}}},
      {"a 309-digit number is quoted by its start",
       kPoint,
       {.Goal = std::string(309, '9')},
       {{TRiskField::Goal, NotANumber(kPoint, std::string(40, '9').append("\xE2\x80\xA6"))}}},
      {"control characters are written out",
       kPoint,
       {.Cost = "1\x1b]0;t\x07!"},
       {{TRiskField::Cost, NotANumber(kPoint, "1\\x1b]0;t\\x07!")}}},
      {"every wrong field, in field order, its text without the blanks",
       kPoint,
       {.RuinBalance = "ten", .Goal = " lots ", .ConfidenceLevels = "90;nine"},
       {{TRiskField::RuinBalance, NotANumber(kPoint, "ten")},
        {TRiskField::Goal, NotANumber(kPoint, "lots")},
        {TRiskField::Confidence, NotANumber(kPoint, "nine")}}},
  };
  for (const TCase& c : cases) {
    const std::vector<TRiskProblem> problems = ReadRiskSettings(c.Text, c.Regional).Problems;
    ASSERT_EQ(problems.size(), c.Expected.size()) << c.Why;
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].Field, c.Expected[i].Field) << c.Why;
      EXPECT_EQ(problems[i].Reason, c.Expected[i].Reason) << c.Why;
    }
  }
}

// The dialog shows a reason beside every wrong field at once: a text that
// does not read keeps that reason, the others are checked by their ranges.
TEST(ReadAndCheckRiskSettings, ReasonsOfReadingAndOfRangeInFieldOrder) {
  TRiskSettingsText text;
  text.RuinDrawdown = "150";
  text.BlockSize = "50";
  text.Skip = "often";
  text.ConfidenceLevels = "50;100";
  const std::vector<TRiskProblem> problems =
      ReadAndCheckRiskSettings(text, kPoint, std::size_t{40}).Problems;
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].Field, TRiskField::RuinDrawdown);
  EXPECT_EQ(problems[0].Reason, "must be a percentage above 0 and at most 100; got 150.");
  EXPECT_EQ(problems[1].Field, TRiskField::BlockSize);
  EXPECT_EQ(problems[1].Reason,
            "must be a whole number from 1 to the number of trades (40); got 50.");
  EXPECT_EQ(problems[2].Field, TRiskField::Skip);
  EXPECT_EQ(problems[2].Reason, NotANumber(kPoint, "often"));
  EXPECT_EQ(problems[3].Field, TRiskField::Confidence);
  EXPECT_EQ(problems[3].Reason, "levels must each lie strictly between 0 and 100; got 100.");

  EXPECT_TRUE(ReadAndCheckRiskSettings({.BlockSize = "50"}, kPoint, std::nullopt).Problems.empty())
      << "before a list is loaded, any block size from 1";
  const std::vector<TRiskProblem> none =
      ReadAndCheckRiskSettings({.ConfidenceLevels = " ; "}, kPoint, std::nullopt).Problems;
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Reason, "needs at least one level.") << "a text without levels";
}

// A setting the run does not use is held to its range all the same: a
// drawdown limit without the fraction curve, R without a sizing that takes
// it; a wrong one is told now rather than once the curve or sizing is added.
TEST(ReadAndCheckRiskSettings, HoldsSettingsTheRunDoesNotUseToTheirRanges) {
  const std::string dd = "must be a percentage above 0 and at most 100; got ";
  const std::string r = "must be an amount of money above 0; got ";
  struct TCase {
    TRiskSettingsText Text;
    TRiskField Field;
    std::string Reason;
  };
  const TCase cases[] = {
      {{.DDLimit = "nan"}, TRiskField::DDLimit, NotANumber(kPoint, "nan")},
      {{.DDLimit = "-1"}, TRiskField::DDLimit, dd + "-1."},
      {{.DDLimit = "0"}, TRiskField::DDLimit, dd + "0."},
      {{.DDLimit = "101"}, TRiskField::DDLimit, dd + "101."},
      {{.DDLimit = "100.0000001"}, TRiskField::DDLimit, dd + "100.0000001."},
      {{.DDLimit = "1e308"}, TRiskField::DDLimit, dd + "1e+308."},
      {{.RiskUnit = "0"}, TRiskField::RiskUnit, r + "0."},
      {{.RiskUnit = "-5"}, TRiskField::RiskUnit, r + "-5."},
      {{.RiskUnit = "0", .FractionCurve = ""}, TRiskField::RiskUnit, r + "0."},
  };
  for (const TCase& c : cases) {
    const std::vector<TRiskProblem> problems =
        ReadAndCheckRiskSettings(c.Text, kPoint, std::nullopt).Problems;
    ASSERT_EQ(problems.size(), 1u) << c.Reason;
    EXPECT_EQ(problems[0].Field, c.Field) << c.Reason;
    EXPECT_EQ(problems[0].Reason, c.Reason);
  }
  // In its range, the limit without the curve changes nothing.
  const TRiskSettingsRead fine = ReadAndCheckRiskSettings({.DDLimit = "35"}, kPoint, std::nullopt);
  EXPECT_TRUE(fine.Problems.empty());
  EXPECT_TRUE(fine.Settings.IsDefault());
}

// A message says the number it refuses, short and as it is: never the 309
// digits of 1e308, never a value rounded into the range it breaks.
TEST(MessageNumber, IsShortAndNeverAnotherNumber) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {150, "150"},
      {2.5, "2.5"},
      {-40.25, "-40.25"},
      {0, "0"},
      {10000.5, "10000.5"},
      {0.1, "0.1"},
      {12000000, "12000000"},
      {1e308, "1e+308"},
      {-1e308, "-1e+308"},
      {1e-9, "1e-09"},
      {100.0000001, "100.0000001"},
      {-1e-320, "-1e-320"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageNumber(c.Value), c.Text) << c.Text;
}

}  // namespace
}  // namespace orvel
