// The time figures: a list's span and rate from its close times, each path's
// annual return, MAR and days under water, and their place in the
// confidence table.

#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/paths/Aggregate.h"
#include "engine/risk/RiskAggregate.h"
#include "engine/time/TimeScale.h"

namespace orvel {
namespace {

std::int64_t SecondsAt(int y, unsigned m, unsigned d, int hour = 0) {
  const date::sys_days day = date::year{y} / m / d;
  return (day.time_since_epoch() + std::chrono::hours{hour}) / std::chrono::seconds{1};
}

TTradeRecord ClosedAt(std::int64_t seconds) {
  TTradeRecord record;
  record.Close = TTradeTime{seconds, std::nullopt};
  return record;
}

struct TScaleCase {
  std::string Name;
  TTradeRecords Records;
  std::optional<double> SpanDays;  // none: the list has no time scale
};

TEST(TimeScaleOf, SpanIsFirstToLastCloseAndRateIsTradesPerYear) {
  TTradeRecord noClose;
  const TScaleCase cases[] = {
      // 2024 is a leap year: 1 January 2024 to 1 January 2025 is 366 days.
      {"across a leap day",
       {ClosedAt(SecondsAt(2024, 1, 1)), ClosedAt(SecondsAt(2024, 7, 1)),
        ClosedAt(SecondsAt(2025, 1, 1))},
       366.0},
      // One a year from 2020 (a leap year) to 2023: 366 + 365 + 365 days,
      // whatever order the file lists them in.
      {"one trade a year, out of order",
       {ClosedAt(SecondsAt(2022, 1, 1)), ClosedAt(SecondsAt(2020, 1, 1)),
        ClosedAt(SecondsAt(2023, 1, 1)), ClosedAt(SecondsAt(2021, 1, 1))},
       1096.0},
      {"half a day",
       {ClosedAt(SecondsAt(2024, 3, 1, 6)), ClosedAt(SecondsAt(2024, 3, 1, 18))},
       0.5},
      {"every trade on one instant",
       {ClosedAt(SecondsAt(2024, 3, 1, 9)), ClosedAt(SecondsAt(2024, 3, 1, 9))},
       std::nullopt},
      {"a trade without its close", {ClosedAt(SecondsAt(2024, 3, 1)), noClose}, std::nullopt},
      {"no trade", {}, std::nullopt},
  };
  for (const TScaleCase& c : cases) {
    const std::optional<TTimeScale> scale = TimeScaleOf(c.Records);
    ASSERT_EQ(scale.has_value(), c.SpanDays.has_value()) << c.Name;
    if (!scale) continue;
    const double years = *c.SpanDays / 365.25;
    EXPECT_NEAR(scale->Years, years, 1e-12) << c.Name;
    EXPECT_NEAR(scale->TradesPerYear, static_cast<double>(c.Records.size()) / years,
                1e-9 * scale->TradesPerYear)
        << c.Name;
  }
}

// A path of 10 trades at 5 trades a year covers 2 years.
constexpr std::size_t kSteps = 10;
constexpr TTimeScale kFivePerYear{2.0, 5.0};

TMC_Summary PathSummary(double end, double fallPct, std::int32_t underWater, bool ruined = false,
                        double minBalance = 5000, std::int32_t recovery = 0) {
  TMC_Summary s;
  s.StartBalance = 10000;
  s.EndBalance = end;
  s.MinBalance = std::min(minBalance, end);
  s.MaxBalance = std::max(10000.0, end);
  s.DeepestFallPct = fallPct;
  s.MaxDD = fallPct * 100;
  s.MaxDDDuration = underWater;
  s.MaxConsecLoss = underWater / 2;
  s.NoRuin = !ruined;
  s.DeepestFallRecovery = recovery;
  return s;
}

struct TPathCase {
  std::string Name;
  TMC_Summary Summary;
  double CAGR;
  std::optional<double> MAR;
  double Days;
};

TEST(PathTimeOf, AnnualReturnMarAndDaysUnderWaterByHand) {
  const TPathCase cases[] = {
      // 10,000 to 12,100 in two years is 10 % a year (1.1^2 = 1.21); a
      // deepest fall of 5 % gives MAR 2; 3 trades at 5 a year are 0.6 years.
      {"a gain", PathSummary(12100, 5, 3), 10.0, 2.0, 0.6 * 365.25},
      {"a loss", PathSummary(8100, 20, 8), -10.0, -0.5, 1.6 * 365.25},
      {"never below its peak", PathSummary(14400, 0, 0), 20.0, std::nullopt, 0.0},
      {"ruined under the risk settings", PathSummary(6000, 40, 10, true), -100.0, -2.5, 730.5},
      {"at zero on the way", PathSummary(12100, 100, 10, false, 0), -100.0, -1.0, 730.5},
  };
  for (const TPathCase& c : cases) {
    const TPathTime time = PathTimeOf(c.Summary, kSteps, kFivePerYear);
    EXPECT_NEAR(time.CAGR, c.CAGR, 1e-9) << c.Name;
    ASSERT_EQ(time.MAR.has_value(), c.MAR.has_value()) << c.Name;
    if (c.MAR) {
      EXPECT_NEAR(*time.MAR, *c.MAR, 1e-9) << c.Name;
    }
    EXPECT_NEAR(time.LongestUnderWaterDays, c.Days, 1e-9) << c.Name;
  }
}

TEST(PathTimeOf, RecoveryFromTheDeepestFallInDays) {
  struct TCase {
    std::string Name;
    TMC_Summary Summary;
    std::optional<double> Days;
  };
  const TCase cases[] = {
      // 2 trades at 5 a year are 0.4 years.
      {"back after 2 trades", PathSummary(12100, 5, 3, false, 5000, 2), 0.4 * 365.25},
      {"back the next trade", PathSummary(12100, 5, 3, false, 5000, 1), 0.2 * 365.25},
      {"not back by the end", PathSummary(9000, 10, 5, false, 5000, -1), std::nullopt},
      {"never fell", PathSummary(14400, 0, 0), std::nullopt},
  };
  for (const TCase& c : cases) {
    const TPathTime time = PathTimeOf(c.Summary, kSteps, kFivePerYear);
    ASSERT_EQ(time.RecoveryDays.has_value(), c.Days.has_value()) << c.Name;
    if (c.Days) {
      EXPECT_NEAR(*time.RecoveryDays, *c.Days, 1e-9) << c.Name;
    }
  }
}

double PercentileOfAll(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return Percentile(values, static_cast<std::int32_t>(values.size()) - 1, p);
}

double MeanOfAll(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

TEST(AddTimeFigures, ConfidenceColumnsAreThePercentilesOfThePathFigures) {
  // Figures by hand (see the cases above); the original series, last, never
  // fell and has no MAR.
  const TMC_SummaryArray summaries = {
      PathSummary(12100, 5, 3, false, 5000, 2), PathSummary(8100, 20, 8, false, 5000, -1),
      PathSummary(6000, 40, 10, true, 5000, -1), PathSummary(9000, 10, 5, false, 5000, 4),
      PathSummary(14400, 0, 0)};
  const std::vector<double> cagr = {10, -10, -100, (std::sqrt(0.9) - 1) * 100, 20};
  const std::vector<double> mar = {2, -0.5, -2.5, (std::sqrt(0.9) - 1) * 10};
  const std::vector<double> days = {219.15, 584.4, 730.5, 365.25, 0};
  // Of the paths that fell and came back; two of the five never came back.
  const std::vector<double> recovery = {146.1, 292.2};
  TRiskSettings settings;
  settings.ConfidenceLevels = {50, 75, 90, 97.5};
  const TRiskAggregate plain = AggregateRisk(summaries, settings, kSteps);
  TRiskAggregate risk = plain;
  AddTimeFigures(risk, summaries, kSteps, kFivePerYear);

  EXPECT_EQ(risk.Years, 2.0);
  EXPECT_EQ(risk.TradesPerYear, 5.0);
  EXPECT_NEAR(*risk.MeanCAGR, MeanOfAll(cagr), 1e-9);
  EXPECT_NEAR(*risk.MedianCAGR, PercentileOfAll(cagr, 50), 1e-9);
  EXPECT_NEAR(*risk.MeanMAR, MeanOfAll(mar), 1e-9) << "MAR is over the paths that fell";
  EXPECT_NEAR(*risk.MedianMAR, PercentileOfAll(mar, 50), 1e-9);
  EXPECT_NEAR(*risk.MeanLongestUnderWaterDays, MeanOfAll(days), 1e-9);
  EXPECT_NEAR(*risk.MedianLongestUnderWaterDays, PercentileOfAll(days, 50), 1e-9);
  EXPECT_NEAR(*risk.MeanRecoveryDays, MeanOfAll(recovery), 1e-9);
  EXPECT_NEAR(*risk.MedianRecoveryDays, PercentileOfAll(recovery, 50), 1e-9);
  EXPECT_EQ(risk.NotRecoveredPercent, 40);
  ASSERT_EQ(risk.Confidence.size(), plain.Confidence.size());
  for (std::size_t i = 0; i < risk.Confidence.size(); ++i) {
    const TConfidenceRow& row = risk.Confidence[i];
    // Returns at 100 - L, as the end balance; days at L, as the trades.
    EXPECT_NEAR(*row.CAGR, PercentileOfAll(cagr, 100 - row.Level), 1e-9) << row.Level;
    EXPECT_NEAR(*row.MAR, PercentileOfAll(mar, 100 - row.Level), 1e-9) << row.Level;
    EXPECT_NEAR(*row.LongestUnderWaterDays, PercentileOfAll(days, row.Level), 1e-9) << row.Level;
    EXPECT_EQ(row.EndBalance, plain.Confidence[i].EndBalance) << "the other columns stay";
    EXPECT_EQ(row.LongestDDTrades, plain.Confidence[i].LongestDDTrades);
  }
  ASSERT_TRUE(risk.OriginalRow);
  EXPECT_EQ(risk.OriginalRow->EndBalance, 14400);
  EXPECT_EQ(risk.OriginalRow->ReturnPercent, 44);
  EXPECT_NEAR(*risk.OriginalRow->CAGR, 20, 1e-9);
  EXPECT_FALSE(risk.OriginalRow->MAR);
  EXPECT_EQ(risk.OriginalRow->LongestUnderWaterDays, 0);
  EXPECT_EQ(risk.MedianMaxDD, plain.MedianMaxDD);
}

TEST(AddTimeFigures, LeavesTheFiguresAbsentWhenNoneCanBeComputed) {
  const TMC_SummaryArray summaries = {PathSummary(12100, 5, 3), PathSummary(14400, 0, 0)};
  const TRiskAggregate plain = AggregateRisk(summaries, TRiskSettings{}, kSteps);

  // No path fell: no MAR anywhere, the rest as usual.
  const TMC_SummaryArray level = {PathSummary(14400, 0, 0), PathSummary(14400, 0, 0)};
  TRiskAggregate rising = AggregateRisk(level, TRiskSettings{}, kSteps);
  AddTimeFigures(rising, level, kSteps, kFivePerYear);
  EXPECT_TRUE(rising.MeanCAGR);
  EXPECT_FALSE(rising.MeanMAR);
  EXPECT_FALSE(rising.MedianMAR);
  EXPECT_FALSE(rising.MeanRecoveryDays) << "no fall, nothing to come back from";
  EXPECT_EQ(rising.NotRecoveredPercent, 0);
  for (const TConfidenceRow& row : rising.Confidence) EXPECT_FALSE(row.MAR) << row.Level;

  // A span of seconds: ten trades cover a hundred-millionth of a year, and
  // a 21 % gain to that power leaves the doubles; no annual return rather
  // than an infinite one, and the span, rate and days as ever.
  TRiskAggregate tooFast = plain;
  AddTimeFigures(tooFast, summaries, kSteps, TTimeScale{1e-8, 1e9});
  EXPECT_EQ(tooFast.Years, 1e-8);
  EXPECT_EQ(tooFast.TradesPerYear, 1e9);
  EXPECT_TRUE(tooFast.AnnualReturnUnstated);
  EXPECT_FALSE(tooFast.MeanCAGR);
  EXPECT_FALSE(tooFast.MeanMAR);
  EXPECT_TRUE(tooFast.MeanLongestUnderWaterDays);
  ASSERT_TRUE(tooFast.OriginalRow);
  EXPECT_FALSE(tooFast.OriginalRow->CAGR);
  for (const TConfidenceRow& row : tooFast.Confidence) {
    EXPECT_FALSE(row.CAGR) << row.Level;
    EXPECT_FALSE(row.MAR) << row.Level;
    EXPECT_TRUE(row.LongestUnderWaterDays) << row.Level;
  }
}

// Each path's return within range (10,000 to 12,100 in ten trades at
// 36,980 a year is about 1.38e308 %) but two of them summing past the
// largest double: the mean cannot be stated, nor the rest of the returns.
TEST(AddTimeFigures, ReturnsWhoseMeanLeavesTheDoublesAreNotStatedEither) {
  const TMC_SummaryArray summaries = {PathSummary(12100, 5, 3), PathSummary(12100, 5, 3)};
  const TTimeScale scale{10.0 / 36980, 36980};
  ASSERT_TRUE(std::isfinite(PathTimeOf(summaries[0], kSteps, scale).CAGR));
  TRiskAggregate risk = AggregateRisk(summaries, TRiskSettings{}, kSteps);
  AddTimeFigures(risk, summaries, kSteps, scale);
  EXPECT_TRUE(risk.AnnualReturnUnstated);
  EXPECT_EQ(risk.TradesPerYear, 36980);
  EXPECT_FALSE(risk.MeanCAGR);
  EXPECT_FALSE(risk.MedianCAGR);
  EXPECT_FALSE(risk.MeanMAR);
  ASSERT_TRUE(risk.OriginalRow);
  EXPECT_FALSE(risk.OriginalRow->CAGR);
  for (const TConfidenceRow& row : risk.Confidence) EXPECT_FALSE(row.CAGR) << row.Level;
  EXPECT_TRUE(risk.MedianLongestUnderWaterDays);
}

// Six trades a minute apart span five minutes, 300 s of a 365.25-day year
// (31,557,600 s): 300 / 31,557,600 years, and 6 / that = 631,152 trades a
// year. A path of six trades is that span again, so a year compounds
// 105,192 paths: a 6 % gain (1.06^105192) overflows and a 6 % loss
// (0.94^105192) underflows to 0, though the path kept 94 % of its balance.
// The times are the same, so both lists have the same span and rate.
TEST(AddTimeFigures, FiveMinutesOfTradesHaveTheirSpanAndRateWhetherTheyGainOrLose) {
  TTradeRecords records;
  for (int minute = 0; minute <= 5; ++minute)
    records.push_back(ClosedAt(SecondsAt(2024, 3, 1, 10) + 60 * minute));
  const std::optional<TTimeScale> scale = TimeScaleOf(records);
  ASSERT_TRUE(scale);
  const double years = 300.0 / 31557600.0;
  EXPECT_NEAR(scale->Years, years, 1e-18);
  EXPECT_NEAR(scale->TradesPerYear, 631152.0, 1e-6);

  struct TCase {
    std::string Name;
    TMC_SummaryArray Summaries;
    double UnderWaterTrades;  // the original series' longest time under water
  };
  const TCase cases[] = {
      {"a gain", {PathSummary(10700, 1, 1), PathSummary(10600, 0, 0)}, 0},
      {"a loss", {PathSummary(9300, 7, 6), PathSummary(9400, 6, 6)}, 6},
  };
  for (const TCase& c : cases) {
    TRiskAggregate risk = AggregateRisk(c.Summaries, TRiskSettings{}, 6);
    AddTimeFigures(risk, c.Summaries, 6, *scale);
    ASSERT_TRUE(risk.Years) << c.Name;
    EXPECT_NEAR(*risk.Years, years, 1e-18) << c.Name;
    ASSERT_TRUE(risk.TradesPerYear) << c.Name;
    EXPECT_NEAR(*risk.TradesPerYear, 631152.0, 1e-6) << c.Name;
    EXPECT_TRUE(risk.AnnualReturnUnstated) << c.Name;
    EXPECT_FALSE(risk.MeanCAGR) << c.Name;
    EXPECT_FALSE(risk.MedianCAGR) << c.Name;
    ASSERT_TRUE(risk.OriginalRow) << c.Name;
    EXPECT_FALSE(risk.OriginalRow->CAGR) << c.Name;
    // Six trades at 631,152 a year are 300 s, 1 / 288 of a day.
    ASSERT_TRUE(risk.OriginalRow->LongestUnderWaterDays) << c.Name;
    EXPECT_NEAR(*risk.OriginalRow->LongestUnderWaterDays, c.UnderWaterTrades / 6 / 288, 1e-12)
        << c.Name;
  }
}

}  // namespace
}  // namespace orvel
