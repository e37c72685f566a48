// Position sizing: each sizing's plan and the paths it makes, worked out by
// hand on a list of four trades, and the sizings the trades cannot carry.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/Random.h"
#include "engine/common/TradeTransforms.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/RiskSettings.h"
#include "engine/risk/RiskSettingsText.h"
#include "engine/sizing/Sizing.h"

namespace orvel {
namespace {

// 100 on 1 lot, -50 on half a lot, 200 on 2 lots, -100 on 1 lot: the
// largest loss, R, is 100, and the R-multiples are 1, -0.5, 2, -1.
const std::vector<double> kNet = {100, -50, 200, -100};

TTradeRecords RecordsWithSizes(std::vector<std::optional<double>> sizes) {
  TTradeRecords records(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    records[i].Net = kNet[i];
    records[i].Size = sizes[i];
  }
  return records;
}

TSizing Sizing(TSizingMode mode, double amount, std::optional<double> unit = std::nullopt) {
  TSizing sizing;
  sizing.Mode = mode;
  sizing.Amount = amount;
  if (unit) {
    sizing.Unit = TRiskUnitSource::Amount;
    sizing.UnitAmount = *unit;
  }
  return sizing;
}

TEST(PlanSizing, EachSizingMakesWhatItsRuleSaysOfEveryTrade) {
  const TTradeRecords records = RecordsWithSizes({1, 0.5, 2, 1});
  struct TCase {
    const char* Name;
    TSizing Sizing;
    std::vector<double> Sized;  // what each trade makes, or its return
    bool Compounds;
    std::optional<double> R;
    std::optional<double> Percent;
  };
  const TCase cases[] = {
      // result / size * 2: 100 / 1 * 2, -50 / 0.5 * 2, 200 / 2 * 2, -100 / 1 * 2.
      {"two units a trade", Sizing(TSizingMode::Units, 2), {200, -200, 200, -200}, false, {}, {}},
      // result / 100 * 10.
      {"risk 10 a trade", Sizing(TSizingMode::FixedRisk, 10), {10, -5, 20, -10}, false, 100, {}},
      {"risk 10 a trade of R 40",
       Sizing(TSizingMode::FixedRisk, 10, 40.0),
       {25, -12.5, 50, -25},
       false,
       40,
       {}},
      // result / 100 * 2 %: returns of the balance.
      {"2 % risk", Sizing(TSizingMode::Percent, 2), {0.02, -0.01, 0.04, -0.02}, true, 100, 2},
      // W = 0.5, average win 1.5 R, average loss 0.75 R: f* = 0.5 - 0.5 / 2
      // = 0.25, half of it 12.5 %.
      {"half Kelly",
       Sizing(TSizingMode::Kelly, 0.5),
       {0.125, -0.0625, 0.25, -0.125},
       true,
       100,
       12.5},
      // A loss of 2.5 R at 50 % would take more than the balance: all of it.
      {"a loss beyond the whole balance",
       Sizing(TSizingMode::Percent, 50, 40.0),
       {1.25, -0.625, 2.5, -1},
       true,
       40,
       50},
  };
  for (const TCase& c : cases) {
    const TSizingPlanned planned = PlanSizing(c.Sizing, kNet, records);
    ASSERT_EQ(planned.Problem, "") << c.Name;
    const TDoubleDynArray sized = SizedTrades(kNet, planned.Plan);
    ASSERT_EQ(sized.size(), c.Sized.size()) << c.Name;
    for (std::size_t i = 0; i < sized.size(); ++i)
      EXPECT_NEAR(sized[i], c.Sized[i], 1e-12) << c.Name << ", trade " << i + 1;
    EXPECT_EQ(planned.Plan.Compounds, c.Compounds) << c.Name;
    EXPECT_EQ(planned.Plan.RiskUnit, c.R) << c.Name;
    ASSERT_EQ(planned.Plan.PercentRisk.has_value(), c.Percent.has_value()) << c.Name;
    if (c.Percent) {
      EXPECT_NEAR(*planned.Plan.PercentRisk, *c.Percent, 1e-12) << c.Name;
    }
  }
  const TSizingPlanned asTraded = PlanSizing(TSizing(), kNet, records);
  EXPECT_TRUE(asTraded.Plan.AsTraded());
  EXPECT_EQ(SizedTrades(kNet, asTraded.Plan), kNet);
}

// Four trades with their prices, R worked by hand from |entry - stop| times
// the money a unit of price made each one, |gross / (exit - entry)|:
// - a long future: 4000 to 4020 made 100 gross, 5 a point; stop 10 points
//   away: R = 50 (net 93 after 7 of commission);
// - a short without a gross: 2000 to 2010 lost 50, 5 a point, from its
//   net; stop 4 points away: R = 20;
// - a short: 150 to 145 made 250 gross (240 net), 50 a point; stop 2 away:
//   R = 100 (the net would give 96);
// - a long that slipped past its stop: 50 to 48.5 lost 300 gross, 200 a
//   point; stop 1 away: R = 200.
// R-multiples of the nets: 1.86, -2.5, 2.4, -1.55.
struct TPricedTrade {
  double Net;
  std::optional<double> Gross, Entry, Stop, Exit;
};
TTradeRecords PricedRecords(const std::vector<TPricedTrade>& trades) {
  TTradeRecords records;
  for (const TPricedTrade& t : trades) {
    TTradeRecord& record = records.emplace_back();
    record.Net = t.Net;
    record.Gross = t.Gross;
    record.Entry = t.Entry;
    record.Stop = t.Stop;
    record.Exit = t.Exit;
  }
  return records;
}
const std::vector<TPricedTrade> kPriced = {{93, 100, 4000, 3990, 4020},
                                           {-50, std::nullopt, 2000, 2004, 2010},
                                           {240, 250, 150, 152, 145},
                                           {-310, -300, 50, 49, 48.5}};
const std::vector<double> kPricedNet = {93, -50, 240, -310};

TSizing FromStops(TSizingMode mode, double amount) {
  TSizing sizing = Sizing(mode, amount);
  sizing.Unit = TRiskUnitSource::Stops;
  return sizing;
}

TEST(StopRiskUnit, IsWhatEachTradeWouldHaveLostAtItsStop) {
  const TTradeRecords records = PricedRecords(kPriced);
  const double expected[] = {50, 20, 100, 200};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::optional<double> r = StopRiskUnit(records[i]);
    ASSERT_TRUE(r) << "trade " << i + 1;
    EXPECT_NEAR(*r, expected[i], 1e-9) << "trade " << i + 1;
  }
}

TEST(PlanSizing, TakesEachTradesRFromItsStop) {
  const TTradeRecords records = PricedRecords(kPriced);
  // Half Kelly of the multiples: W = 0.5, average win 2.13 R, average loss
  // 2.025 R: f* = 0.5 - 0.5 * 2.025 / 2.13.
  const double kelly = 0.5 - 0.5 * 2.025 / 2.13;
  struct TCase {
    const char* Name;
    TSizing Sizing;
    std::vector<double> Sized;
    std::optional<double> Percent;
  };
  const TCase cases[] = {
      // net / R * 10.
      {"risk 10 a trade", FromStops(TSizingMode::FixedRisk, 10), {18.6, -25, 24, -15.5}, {}},
      // net / R * 2 %.
      {"2 % risk", FromStops(TSizingMode::Percent, 2), {0.0372, -0.05, 0.048, -0.031}, 2},
      {"half Kelly",
       FromStops(TSizingMode::Kelly, 0.5),
       {0.5 * kelly * 1.86, 0.5 * kelly * -2.5, 0.5 * kelly * 2.4, 0.5 * kelly * -1.55},
       50 * kelly},
  };
  for (const TCase& c : cases) {
    const TSizingPlanned planned = PlanSizing(c.Sizing, kPricedNet, records);
    ASSERT_EQ(planned.Problem, "") << c.Name;
    EXPECT_TRUE(planned.Plan.RiskUnitFromStops) << c.Name;
    EXPECT_FALSE(planned.Plan.RiskUnit) << c.Name;
    const TDoubleDynArray sized = SizedTrades(kPricedNet, planned.Plan);
    ASSERT_EQ(sized.size(), c.Sized.size()) << c.Name;
    for (std::size_t i = 0; i < sized.size(); ++i)
      EXPECT_NEAR(sized[i], c.Sized[i], 1e-12) << c.Name << ", trade " << i + 1;
    ASSERT_EQ(planned.Plan.PercentRisk.has_value(), c.Percent.has_value()) << c.Name;
    if (c.Percent) {
      EXPECT_NEAR(*planned.Plan.PercentRisk, *c.Percent, 1e-12) << c.Name;
    }
  }
  // A cost comes off the net, not the gross that prices the point: 93 - 3
  // is 1.8 R of R = 50.
  const TSizingPlanned costed = PlanSizing(FromStops(TSizingMode::FixedRisk, 10),
                                           std::vector<double>{90, -53, 237, -313}, records);
  ASSERT_EQ(costed.Problem, "");
  EXPECT_NEAR(SizedTrades(std::vector<double>{90, -53, 237, -313}, costed.Plan)[0], 18, 1e-12);
}

TEST(PlanSizing, RefusesWhatTheTradesCannotCarry) {
  struct TCase {
    const char* Name;
    TSizing Sizing;
    std::vector<double> Net;
    TTradeRecords Records;
    const char* Problem;
  };
  const TCase cases[] = {
      {"units without the records",
       Sizing(TSizingMode::Units, 1),
       kNet,
       {},
       "in units needs every trade's size, and this file gives none for 4 of its 4 trades"},
      {"units with a size missing", Sizing(TSizingMode::Units, 1), kNet,
       RecordsWithSizes({1, std::nullopt, 2, 0}), "gives none for 2 of its 4 trades"},
      {"R from a list without a loss",
       Sizing(TSizingMode::Percent, 1),
       {10, 0, 20},
       {},
       "from the list's largest loss, and these trades lose nothing"},
      {"Kelly without a loss",
       Sizing(TSizingMode::Kelly, 0.5, 10.0),
       {10, 0, 20},
       {},
       "by Kelly needs both winning and losing trades"},
      {"stops without the records",
       FromStops(TSizingMode::FixedRisk, 10),
       kPricedNet,
       {},
       "by risk takes R from each trade's stop, and 4 of these 4 trades give no entry, stop or "
       "close price; give the risk unit instead."},
      {"stops with one stop missing", FromStops(TSizingMode::Percent, 1), kPricedNet,
       PricedRecords(
           {kPriced[0], {-50, std::nullopt, 2000, std::nullopt, 2010}, kPriced[2], kPriced[3]}),
       "and 1 of these 4 trades gives no stop; give"},
      {"stops without a price move, a risk or a result",
       FromStops(TSizingMode::Kelly, 0.5),
       {93, -50, 240, -310, 0},
       PricedRecords({kPriced[0],
                      {-50, std::nullopt, 2000, 2004, std::nullopt},
                      {240, 250, 150, 152, 150},
                      {-310, -300, 50, 50, 48.5},
                      {0, 0, 10, 9, 11}}),
       "and 4 of these 5 trades give none (1 gives no close price, 1 closes at its entry price, 1 "
       "has its stop at its entry, 1 makes nothing before costs); give"},
      // W = 0.5, payoff 0.1: f* = 0.5 - 0.5 / 0.1 = -4.5.
      {"Kelly without an edge",
       Sizing(TSizingMode::Kelly, 0.5),
       {10, -100, 10, -100},
       {},
       "the Kelly fraction of these trades is -4.5"},
      // 100 / 1e-320 is past the largest double: the trades in R and every
      // path would be infinite or NaN.
      {"an R so small that a trade is infinite in R",
       Sizing(TSizingMode::Percent, 1, 1e-320),
       kNet,
       {},
       "takes R, the money a trade risks, as 1e-320, so small that trade 1 (100) comes to an "
       "infinite number of R; give a larger risk unit."},
      {"an R so small, for Kelly",
       Sizing(TSizingMode::Kelly, 0.5, 1e-320),
       kNet,
       {},
       "so small that trade 1 (100) comes to an infinite number of R"},
      {"a fixed risk that takes a trade past the largest number",
       Sizing(TSizingMode::FixedRisk, 1e300, 1e-10),
       kNet,
       {},
       "by fixed risk of 1e+300 takes trade 1 past the largest number there is"},
  };
  for (const TCase& c : cases) {
    const TSizingPlanned planned = PlanSizing(c.Sizing, c.Net, c.Records);
    EXPECT_TRUE(planned.Plan.AsTraded()) << c.Name;
    EXPECT_NE(planned.Problem.find(c.Problem), std::string::npos)
        << c.Name << ": " << planned.Problem;
  }
  // A small R whose trades stay numbers is the user's choice.
  const TSizingPlanned small = PlanSizing(Sizing(TSizingMode::Percent, 1, 1e-3), kNet, {});
  EXPECT_TRUE(small.Problem.empty()) << small.Problem;
  EXPECT_EQ(small.Plan.Scale, std::vector<double>(4, 0.01 / 1e-3));
}

TEST(KellyFraction, IsTheWinShareLessTheLossShareOverThePayoff) {
  // W = 0.6, wins 2 R, losses 1 R: 0.6 - 0.4 / 2 = 0.4.
  EXPECT_NEAR(*KellyFraction(std::vector<double>{2, 2, 2, -1, -1}), 0.4, 1e-12);
  // A trade of 0 neither wins nor loses: 1 / 3 - (1 / 3) / 1 = 0, where
  // E[log(1 + f m)] = (log(1 + f) + log(1 - f)) / 3 is highest.
  EXPECT_NEAR(*KellyFraction(std::vector<double>{1, 0, -1}), 0, 1e-12);
  EXPECT_FALSE(KellyFraction(std::vector<double>{1, 2}));
  EXPECT_FALSE(KellyFraction(std::vector<double>{}));
}

// The original series, the run's last path, sized step by step.
TEST(SizedRun, TheOriginalSeriesTakesEachTradeAsItsSizingSays) {
  struct TCase {
    const char* Name;
    TSizing Sizing;
    std::vector<double> Path;
    bool Ruined;
  };
  const TCase cases[] = {
      {"risk 10 a trade",
       Sizing(TSizingMode::FixedRisk, 10),
       {1000, 1010, 1005, 1025, 1015},
       false},
      // 1000 * 1.02 = 1020, * 0.99 = 1009.8, * 1.04 = 1050.192, * 0.98.
      {"2 % risk",
       Sizing(TSizingMode::Percent, 2),
       {1000, 1020, 1009.8, 1050.192, 1029.18816},
       false},
      // R 40 at 50 %: +125 %, -62.5 %, +250 %, then -250 % takes it all and
      // the path is ruined at 0.
      {"ruined at zero",
       Sizing(TSizingMode::Percent, 50, 40.0),
       {1000, 2250, 843.75, 2953.125, 0},
       true},
  };
  for (const TCase& c : cases) {
    TSimulationOptions options;
    options.Rounds = 3;
    options.InitialBalance = 1000;
    options.Risk.Sizing = c.Sizing;
    options.Sizing = PlanSizing(c.Sizing, kNet, {}).Plan;
    TRandom rng(TRandom::FixedSeed(5));
    const TSimulationRun run = Simulate(kNet, options, rng);
    const TDoubleDynArray& original = run.Paths->back();
    ASSERT_EQ(original.size(), c.Path.size()) << c.Name;
    for (std::size_t j = 0; j < original.size(); ++j)
      EXPECT_NEAR(original[j], c.Path[j], 1e-9) << c.Name << ", point " << j;
    EXPECT_EQ(!run.Summaries.back().NoRuin, c.Ruined) << c.Name;
  }

  // A cost comes off before sizing: 100 - 20 = 80 is 0.8 R of R = 120.
  TSimulationOptions options;
  options.Rounds = 2;
  options.InitialBalance = 1000;
  options.Risk.Cost = 20;
  options.Risk.Sizing = Sizing(TSizingMode::FixedRisk, 10);
  options.Sizing =
      PlanSizing(options.Risk.Sizing, std::vector<double>{80, -70, 180, -120}, {}).Plan;
  TRandom rng(TRandom::FixedSeed(5));
  const TSimulationRun run = Simulate(kNet, options, rng);
  EXPECT_NEAR(run.Paths->back()[1], 1000 + 80.0 / 120 * 10, 1e-9);
}

// What the monthly results add up: each trade as the run takes it, the
// steps of the original series worked by hand above (a cost off first;
// a sizing by percent in money of the balance before the trade).
TEST(HistoryResults, AreTheStepsOfTheOriginalSeries) {
  struct TCase {
    const char* Name;
    double Cost;
    TSizing Sizing;
    std::vector<double> Steps;
  };
  const TCase cases[] = {
      {"as traded", 0, TSizing(), {100, -50, 200, -100}},
      {"a cost of 20", 20, TSizing(), {80, -70, 180, -120}},
      {"risk 10 a trade", 0, Sizing(TSizingMode::FixedRisk, 10), {10, -5, 20, -10}},
      // R 120 after the cost: 80 / 120 * 10, -70 / 120 * 10, ...
      {"a cost of 20, risk 10",
       20,
       Sizing(TSizingMode::FixedRisk, 10),
       {80.0 / 12, -70.0 / 12, 180.0 / 12, -120.0 / 12}},
      // 1000, 1020, 1009.8, 1050.192, 1029.18816.
      {"2 % risk", 0, Sizing(TSizingMode::Percent, 2), {20, -10.2, 40.392, -21.00384}},
      // -250 % takes the whole balance and no more.
      {"ruined at zero",
       0,
       Sizing(TSizingMode::Percent, 50, 40.0),
       {1250, -1406.25, 2109.375, -2953.125}},
  };
  for (const TCase& c : cases) {
    TSimulationOptions options;
    options.InitialBalance = 1000;
    options.Risk.Cost = c.Cost;
    options.Risk.Sizing = c.Sizing;
    options.Sizing = PlanSizing(c.Sizing, ApplyCost(kNet, c.Cost), {}).Plan;
    const TDoubleDynArray steps = HistoryResults(kNet, options);
    ASSERT_EQ(steps.size(), c.Steps.size()) << c.Name;
    for (std::size_t i = 0; i < steps.size(); ++i)
      EXPECT_NEAR(steps[i], c.Steps[i], 1e-9) << c.Name << ", trade " << i;
  }
}

TEST(SizingSettings, ReadCheckAndRefuseCompounding) {
  struct TCase {
    const char* Sizing;
    const char* RiskUnit;
    bool Compounding;
    std::optional<TSizingMode> Mode;  // none: refused with Problem
    double Amount;
    const char* Problem;
  };
  TRegionalSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  const TCase cases[] = {
      {"", "", false, TSizingMode::AsTraded, 0, ""},
      {"as-traded", "largest-loss", false, TSizingMode::AsTraded, 0, ""},
      {"units:3", "", false, TSizingMode::Units, 3, ""},
      {" percent : 1,5 ", "", false, TSizingMode::Percent, 1.5, ""},
      {"kelly", "", false, TSizingMode::Kelly, 0.5, ""},
      {"kelly:0,25", "250", false, TSizingMode::Kelly, 0.25, ""},
      {"risk:100", "", false, TSizingMode::FixedRisk, 100, ""},
      {"percent", "", false, std::nullopt, 0, "must be as-traded, units:N"},
      {"lots:2", "", false, std::nullopt, 0, "must be as-traded, units:N"},
      {"percent:0", "", false, std::nullopt, 0, "percentage above 0 and at most 100; got 0"},
      {"percent:101", "", false, std::nullopt, 0, "at most 100; got 101"},
      {"kelly:1,5", "", false, std::nullopt, 0, "above 0 and at most 1; got 1.5"},
      {"units:-1", "", false, std::nullopt, 0, "units above 0"},
      {"percent:1", "", true, std::nullopt, 0, "cannot go with compounding"},
      {"percent:1", "0", false, std::nullopt, 0, "an amount of money above 0; got 0"},
      {"percent:1", "ten", false, std::nullopt, 0, "an amount of money, largest-loss or stops"},
      {"risk:50", "stops", false, TSizingMode::FixedRisk, 50, ""},
  };
  for (const TCase& c : cases) {
    TRiskSettingsText text;
    text.Sizing = c.Sizing;
    text.RiskUnit = c.RiskUnit;
    text.Compounding = c.Compounding;
    const TRiskSettingsRead read = ReadAndCheckRiskSettings(text, comma, 10, 1000);
    if (c.Mode) {
      ASSERT_TRUE(read.Problems.empty()) << c.Sizing << ": " << read.Problems.front().Reason;
      EXPECT_EQ(read.Settings.Sizing.Mode, *c.Mode) << c.Sizing;
      EXPECT_EQ(read.Settings.Sizing.Amount, c.Amount) << c.Sizing;
      EXPECT_EQ(read.Settings.IsDefault(), *c.Mode == TSizingMode::AsTraded) << c.Sizing;
      if (std::string_view(c.RiskUnit) == "stops") {
        EXPECT_EQ(read.Settings.Sizing.Unit, TRiskUnitSource::Stops) << c.Sizing;
      }
    } else {
      ASSERT_FALSE(read.Problems.empty()) << c.Sizing;
      EXPECT_NE(read.Problems.front().Reason.find(c.Problem), std::string::npos)
          << c.Sizing << ": " << read.Problems.front().Reason;
    }
  }
}

}  // namespace
}  // namespace orvel
