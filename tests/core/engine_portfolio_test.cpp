// A portfolio of strategies: their daily results on one timeline, how they
// move together, what each contributes to the portfolio's paths and the
// drawdown against the strategies alone.

#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/common/Random.h"
#include "engine/paths/Simulation.h"
#include "engine/portfolio/Portfolio.h"
#include "engine/risk/RiskSettings.h"

namespace orvel {
namespace {

std::int64_t SecondsAt(int y, unsigned m, unsigned d, int hour = 12) {
  const date::sys_days day = date::year{y} / m / d;
  return (day.time_since_epoch() + std::chrono::hours{hour}) / std::chrono::seconds{1};
}

TDayNumber DayAt(int y, unsigned m, unsigned d) {
  return (date::sys_days{date::year{y} / m / d}).time_since_epoch().count();
}

TTradeRecord Trade(std::int64_t closeSeconds, double net) {
  TTradeRecord record;
  record.Net = net;
  record.Close = TTradeTime{closeSeconds, std::nullopt};
  return record;
}

TPortfolioStrategy Strategy(std::string name, TTradeRecords records, double multiplier = 1) {
  return TPortfolioStrategy{std::move(name), std::move(records), multiplier};
}

// Two strategies in January 2024: A trades Friday the 5th (twice, once late
// in the evening), Saturday the 6th and Monday the 8th; B from Tuesday the
// 9th to Friday the 12th, at half size. Sunday the 7th has no trade.
std::vector<TPortfolioStrategy> TwoInJanuary() {
  return {
      Strategy("a.csv", {Trade(SecondsAt(2024, 1, 5, 9), 10), Trade(SecondsAt(2024, 1, 5, 23), -4),
                         Trade(SecondsAt(2024, 1, 6), 7), Trade(SecondsAt(2024, 1, 8, 0), -3)}),
      Strategy("b.csv", {Trade(SecondsAt(2024, 1, 12), 8), Trade(SecondsAt(2024, 1, 9), -6)}, 0.5)};
}

TEST(PortfolioDays, LaysEachStrategysDailyNetOnWeekdaysAndTradedWeekendDays) {
  const std::vector<TPortfolioStrategy> strategies = TwoInJanuary();
  const TPortfolioDays days = PortfolioDays(strategies, /*cost=*/1);
  // Fri 5, Sat 6 (a trade closed), Mon 8 .. Fri 12; not Sun 7.
  const std::vector<TDayNumber> timeline = {
      DayAt(2024, 1, 5),  DayAt(2024, 1, 6),  DayAt(2024, 1, 8), DayAt(2024, 1, 9),
      DayAt(2024, 1, 10), DayAt(2024, 1, 11), DayAt(2024, 1, 12)};
  EXPECT_EQ(days.Days, timeline);
  // Each trade less the cost of 1, times the multiplier.
  const std::vector<double> a = {(10 - 1) + (-4 - 1), 7 - 1, -3 - 1, 0, 0, 0, 0};
  const std::vector<double> b = {0, 0, 0, (-6 - 1) * 0.5, 0, 0, (8 - 1) * 0.5};
  ASSERT_EQ(days.StrategyCount(), 2u);
  EXPECT_EQ(days.Results[0], a);
  EXPECT_EQ(days.Results[1], b);
  const TDoubleDynArray combined = {4, 6, -4, -3.5, 0, 0, 3.5};
  EXPECT_EQ(days.Combined, combined);
  EXPECT_EQ(days.First, (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(days.Last, (std::vector<std::size_t>{2, 6}));
  EXPECT_EQ(days.FirstClose[1].Seconds, SecondsAt(2024, 1, 9));
  EXPECT_EQ(days.LastClose[1].Seconds, SecondsAt(2024, 1, 12));
  // A stopped before B started: never all active.
  EXPECT_EQ(days.OverlapDays, 0u);
  EXPECT_TRUE(days.ShortOverlap());

  // The history in close order, for its months.
  const TTradeRecords merged = MergedRecords(strategies, 1);
  std::vector<double> nets;
  for (const TTradeRecord& r : merged) nets.push_back(r.Net);
  EXPECT_EQ(nets, (std::vector<double>{9, -5, 6, -4, -3.5, 3.5}));

  // 7 days over the 7 days from the 5th to the 12th.
  const std::optional<TTimeScale> scale = PortfolioTimeScale(days);
  ASSERT_TRUE(scale);
  EXPECT_DOUBLE_EQ(scale->Years, 7 / kDaysPerYear);
  EXPECT_DOUBLE_EQ(scale->TradesPerYear, kDaysPerYear);
}

TEST(PortfolioDays, OverlapCountsTheDaysEveryStrategyIsActive) {
  std::vector<TPortfolioStrategy> strategies = TwoInJanuary();
  // A goes on to Thursday the 11th: all active from Tuesday 9 to Thursday 11.
  strategies[0].Records.push_back(Trade(SecondsAt(2024, 1, 11), 1));
  const TPortfolioDays days = PortfolioDays(strategies);
  EXPECT_EQ(days.OverlapDays, 3u);
  EXPECT_EQ(days.Days[days.OverlapFirst], DayAt(2024, 1, 9));
  EXPECT_FALSE(days.ShortOverlap());  // 3 of 7 days
}

TEST(PortfolioDays, DaysFollowTheFilesClockAndFloorBefore1970) {
  EXPECT_EQ(DayOfTime(TTradeTime{-1, std::nullopt}), -1);
  EXPECT_EQ(DayOfTime(TTradeTime{0, std::nullopt}), 0);
  EXPECT_EQ(DayOfTime(TTradeTime{86399, -300}), 0);  // the offset is the file's, not applied
  EXPECT_TRUE(IsWeekend(DayAt(2024, 1, 6)));
  EXPECT_TRUE(IsWeekend(DayAt(2024, 1, 7)));
  EXPECT_FALSE(IsWeekend(DayAt(2024, 1, 8)));
  EXPECT_FALSE(IsWeekend(DayAt(1969, 12, 31)));  // a Wednesday
  EXPECT_TRUE(IsWeekend(DayAt(1969, 12, 28)));   // a Sunday
  EXPECT_EQ(FormatDay(DayAt(2024, 2, 29)), "2024-02-29");
}

TEST(PortfolioDays, RefusesTradesWithoutCloseTimesNamingTheirStrategy) {
  std::vector<TPortfolioStrategy> strategies = TwoInJanuary();
  strategies[1].Records[1].Close.reset();
  EXPECT_EQ(StrategyWithoutCloseTimes(strategies), std::optional<std::size_t>(1));
  try {
    PortfolioDays(strategies);
    FAIL() << "a trade without its close time joined the portfolio";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("b.csv"), std::string::npos) << e.what();
  }
  strategies[1].Records.clear();
  EXPECT_THROW(PortfolioDays(strategies), std::invalid_argument);
}

// Strategies of random trades over overlapping stretches of 2023, one with
// a weekend habit.
std::vector<TPortfolioStrategy> RandomStrategies(std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> result(5, 100);
  struct TStretch {
    unsigned FromMonth, ToMonth;
    int Trades;
  };
  const std::vector<TStretch> stretches = {{1, 12, 400}, {3, 9, 150}, {6, 12, 250}};
  std::vector<TPortfolioStrategy> strategies;
  for (std::size_t s = 0; s < stretches.size(); ++s) {
    const std::int64_t from = SecondsAt(2023, stretches[s].FromMonth, 1, 0);
    const std::int64_t to = SecondsAt(2023, stretches[s].ToMonth, 28, 0);
    std::uniform_int_distribution<std::int64_t> when(from, to);
    TTradeRecords records;
    for (int t = 0; t < stretches[s].Trades; ++t) records.push_back(Trade(when(gen), result(gen)));
    strategies.push_back(Strategy("s" + std::to_string(s) + ".csv", records, 1 + 0.5 * s));
  }
  return strategies;
}

TEST(PortfolioCorrelation, MatchesASecondComputationOverTheDaysBothWereActive) {
  const std::vector<TPortfolioStrategy> strategies = RandomStrategies(7);
  const TPortfolioDays days = PortfolioDays(strategies);
  const TPortfolioCorrelation c = PortfolioCorrelation(days);
  const std::size_t m = strategies.size();
  // Each strategy's daily net by calendar day, straight from its records,
  // and its active days by their day numbers.
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const auto active = [&](std::size_t s, TDayNumber day) {
        TDayNumber lo = INT64_MAX, hi = INT64_MIN;
        for (const TTradeRecord& r : strategies[s].Records) {
          lo = std::min(lo, DayOfTime(*r.Close));
          hi = std::max(hi, DayOfTime(*r.Close));
        }
        return day >= lo && day <= hi;
      };
      const auto netOn = [&](std::size_t s, TDayNumber day) {
        long double sum = 0;
        for (const TTradeRecord& r : strategies[s].Records)
          if (DayOfTime(*r.Close) == day) sum += r.Net * strategies[s].Multiplier;
        return sum;
      };
      // The one-pass formula in long double over the shared days.
      long double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      std::size_t losing = 0, both = 0;
      for (const TDayNumber day : days.Days) {
        if (!active(i, day) || !active(j, day)) continue;
        const long double x = netOn(i, day), y = netOn(j, day);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        if (x < 0) {
          ++losing;
          if (y < 0) ++both;
        }
      }
      const long double r =
          (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
      ASSERT_TRUE(c.Pearson[i][j]) << i << "," << j;
      EXPECT_NEAR(*c.Pearson[i][j], static_cast<double>(r), 1e-9) << i << "," << j;
      EXPECT_EQ(c.CommonDays[i][j], static_cast<std::size_t>(n));
      ASSERT_TRUE(c.LosingShared[i][j]);
      EXPECT_NEAR(*c.LosingShared[i][j], 100.0 * both / losing, 1e-12);
    }
  // Strategies 1 and 2 overlap from June to September, not from March.
  EXPECT_LT(c.CommonDays[1][2], c.CommonDays[0][1]);
}

TEST(PortfolioCorrelation, PairsThatCannotHaveAFigureHaveNone) {
  const std::vector<TPortfolioStrategy> strategies = TwoInJanuary();
  const TPortfolioCorrelation c = PortfolioCorrelation(PortfolioDays(strategies));
  EXPECT_FALSE(c.Pearson[0][1]);  // never both active
  EXPECT_EQ(c.CommonDays[0][1], 0u);
  EXPECT_EQ(c.Pearson[0][0], std::optional<double>(1.0));
  // B: -3.5 on its first day, then 0, 0, 3.5: it varies, lost once, shared with itself.
  EXPECT_EQ(c.LosingShared[1][1], std::optional<double>(100.0));
  // A strategy whose results never vary has no correlation, even with itself.
  const std::vector<TPortfolioStrategy> flat = {
      Strategy("flat.csv", {Trade(SecondsAt(2024, 1, 8), 5), Trade(SecondsAt(2024, 1, 9), 5)})};
  EXPECT_FALSE(PortfolioCorrelation(PortfolioDays(flat)).Pearson[0][0]);
}

TSimulationOptions DayBlocks(std::int32_t rounds) {
  TSimulationOptions options;
  options.Rounds = rounds;
  options.WithReplacement = true;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  DefaultPortfolioBlocks(options.Risk, options.WithReplacement, /*blockSizeChosen=*/false);
  return options;
}

TSimulationRun RunOf(const TDoubleDynArray& list, const TSimulationOptions& options,
                     std::uint64_t seed) {
  TRandom rng(TRandom::FixedSeed(seed));
  return Simulate(list, options, rng);
}

TEST(Portfolio, TwoIdenticalStrategiesMoveAsOneAtTwiceTheSize) {
  const std::vector<TPortfolioStrategy> one = RandomStrategies(3);
  const std::vector<TPortfolioStrategy> twice = {one[0], one[0]};
  const TPortfolioDays days = PortfolioDays(twice);
  TSimulationOptions options = DayBlocks(400);
  ASSERT_TRUE(options.Risk.AutoBlockSize);
  // From 0, every balance of the portfolio is twice one's own to the bit.
  options.InitialBalance = 0;
  const TSimulationRun portfolio = RunOf(days.Combined, options, 11);
  const TSimulationRun alone = RunOf(days.Results[0], options, 11);
  EXPECT_GT(EffectiveBlockSize(options.Risk, days.Combined.size()), 1);
  // Every path takes the same days, so every drawdown is twice one's own:
  // doubling is exact in floating point.
  ASSERT_EQ(portfolio.Summaries.size(), alone.Summaries.size());
  for (std::size_t p = 0; p < alone.Summaries.size(); ++p)
    ASSERT_EQ(portfolio.Summaries[p].MaxDD, 2 * alone.Summaries[p].MaxDD) << p;

  const TPortfolioAnalysis analysis = AnalysePortfolio(days, options, portfolio);
  EXPECT_EQ(analysis.Correlation.Pearson[0][1], std::optional<double>(1.0));
  EXPECT_EQ(analysis.Correlation.LosingShared[0][1], std::optional<double>(100.0));
  for (std::size_t l = 0; l < analysis.Alone.Levels.size(); ++l) {
    EXPECT_EQ(analysis.Alone.Portfolio[l], 2 * alone.Risk.Confidence[l].MaxDD);
    EXPECT_EQ(analysis.Alone.SumAlone[l], analysis.Alone.Portfolio[l]);
    EXPECT_EQ(analysis.Alone.Diversification(l), 0);
  }
  ASSERT_TRUE(analysis.Contribution);
  for (const TStrategyContribution& s : analysis.Contribution->Strategies) {
    EXPECT_DOUBLE_EQ(s.EndShare, 50);
    EXPECT_DOUBLE_EQ(s.DrawdownShare, 50);
  }
}

TEST(Portfolio, OppositeStrategiesMakeAFlatPortfolio) {
  const std::vector<TPortfolioStrategy> one = RandomStrategies(5);
  TPortfolioStrategy opposite = one[0];
  opposite.Name = "opposite.csv";
  for (TTradeRecord& r : opposite.Records) r.Net = -r.Net;
  const TPortfolioDays days = PortfolioDays(std::vector{one[0], opposite});
  for (const double d : days.Combined) ASSERT_EQ(d, 0);
  for (const bool replacement : {true, false}) {
    TSimulationOptions options = DayBlocks(200);
    options.WithReplacement = replacement;
    if (!replacement) options.Risk.AutoBlockSize = false;
    const TSimulationRun run = RunOf(days.Combined, options, 4);
    for (const TMC_Summary& s : run.Summaries) {
      ASSERT_EQ(s.MaxDD, 0);
      ASSERT_EQ(s.EndBalance, options.InitialBalance);
    }
    const TPortfolioAnalysis analysis = AnalysePortfolio(days, options, run);
    EXPECT_DOUBLE_EQ(*analysis.Correlation.Pearson[0][1], -1);
    EXPECT_EQ(analysis.Correlation.LosingShared[0][1], std::optional<double>(0.0));
    // Alone, each falls; together nothing: all of it is diversification.
    const std::size_t last = analysis.Alone.Levels.size() - 1;
    EXPECT_GT(analysis.Alone.SumAlone[last], 0);
    EXPECT_DOUBLE_EQ(analysis.Alone.DiversificationPercent(last), 100);
  }
}

// Each worst path's deepest fall is the sum of what the strategies did on
// the days of the fall. The fall's depth comes from the engine's own
// evaluator; the strategies' parts from the days drawn again; a day taken
// from the wrong place would break the sum.
TEST(PortfolioContribution, StrategiesPartsAddUpToTheWorstPathsFalls) {
  const std::vector<TPortfolioStrategy> strategies = RandomStrategies(9);
  const TPortfolioDays days = PortfolioDays(strategies);
  struct TCase {
    const char* Name;
    bool Replacement;
    double SkipPct;
    bool Blocks;
  };
  for (const TCase& k :
       {TCase{"shuffled days", false, 0, false}, TCase{"days with replacement", true, 0, false},
        TCase{"blocks of days", true, 0, true}, TCase{"blocks, missed days", true, 20, true}}) {
    SCOPED_TRACE(k.Name);
    TSimulationOptions options = DayBlocks(300);
    options.WithReplacement = k.Replacement;
    options.Risk.AutoBlockSize = k.Blocks;
    options.Risk.SkipPct = k.SkipPct;
    const TSimulationRun run = RunOf(days.Combined, options, 21);
    const std::optional<TPortfolioContribution> c = PortfolioContribution(days, options, run);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->WorstPaths, 15u);  // 5 % of 300
    // The mean depth of the 15 deepest falls, by the engine's summaries.
    std::vector<double> falls;
    for (const TMC_Summary& s : run.Summaries) falls.push_back(s.MaxDD);
    std::sort(falls.rbegin(), falls.rend());
    double mean = 0;
    for (std::size_t w = 0; w < 15; ++w) mean += falls[w] / 15;
    EXPECT_NEAR(c->MeanDrawdown, mean, 1e-9 * mean);
    double parts = 0, shares = 0, endShares = 0;
    for (const TStrategyContribution& s : c->Strategies) {
      parts += s.DrawdownMean;
      shares += s.DrawdownShare;
      endShares += s.EndShare;
    }
    EXPECT_NEAR(parts, -mean, 1e-9 * mean);
    EXPECT_NEAR(shares, 100, 1e-9);
    EXPECT_NEAR(endShares, 100, 1e-9);
    // A strategy's expected part of a path: its mean day for each day taken.
    const double net0 = std::accumulate(days.Results[0].begin(), days.Results[0].end(), 0.0);
    EXPECT_NEAR(c->Strategies[0].EndMean, net0 * (1 - k.SkipPct / 100), 1e-9 * std::abs(net0));
  }
  // Not additive under compounding.
  TSimulationOptions compounding = DayBlocks(50);
  compounding.Risk.Compounding = true;
  compounding.InitialBalance = 1e6;
  const TSimulationRun run = RunOf(days.Combined, compounding, 1);
  EXPECT_FALSE(PortfolioContribution(days, compounding, run));
}

TEST(AloneDrawdowns, CountTheStrategiesPathsAndStopWhenAsked) {
  const std::vector<TPortfolioStrategy> strategies = RandomStrategies(2);
  const TPortfolioDays days = PortfolioDays(strategies);
  const TSimulationOptions options = DayBlocks(100);
  const TSimulationRun run = RunOf(days.Combined, options, 3);
  TRunControl counted;
  const TAloneDrawdowns alone = AloneDrawdowns(days, options, run, &counted);
  EXPECT_EQ(counted.PathsDone(), 100 * static_cast<std::int64_t>(strategies.size()));
  EXPECT_EQ(alone.Alone.size(), strategies.size());
  TRunControl cancelled;
  cancelled.Cancel();
  EXPECT_THROW(AloneDrawdowns(days, options, run, &cancelled), TRunCancelled);
}

TEST(DefaultPortfolioBlocks, BlocksOfDaysUnlessChosenOrShuffled) {
  struct TCase {
    bool Replacement, Chosen;
    std::int32_t BlockSize;
    bool Auto;
  };
  for (const TCase& k : {TCase{true, false, 1, true}, TCase{true, true, 1, false},
                         TCase{true, false, 5, false}, TCase{false, false, 1, false}}) {
    TRiskSettings risk;
    risk.BlockSize = k.BlockSize;
    DefaultPortfolioBlocks(risk, k.Replacement, k.Chosen);
    EXPECT_EQ(risk.AutoBlockSize, k.Auto) << k.Replacement << k.Chosen << k.BlockSize;
  }
  EXPECT_EQ(PortfolioTitle(3), "Portfolio of 3 strategies");
  EXPECT_EQ(PortfolioTitle(1), "Portfolio of 1 strategy");
}

}  // namespace
}  // namespace orvel
