// The one analysis: what it refuses and how it names the refusal, what its
// plan draws from, and that its answers are the engine's own steps taken
// by hand.

#include "analysis/Analysis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/evidence/Evidence.h"
#include "import/Import.h"

namespace orvel {
namespace {

constexpr std::int64_t kDay = 86400;
// Monday 2024-01-01, noon.
constexpr std::int64_t kMonday = 1704110400;

// `count` trades, one a weekday from Monday 2024-01-01, alternately long
// and short, each with its close time; the nets repeat `pattern`.
TTradeList TimedList(std::size_t count, std::vector<double> pattern = {120, -45, 60, -30}) {
  TTradeList list;
  list.Kind = skCsv;
  list.Description = std::to_string(count) + " trades";
  for (std::size_t i = 0; i < count; ++i) {
    const double net = pattern[i % pattern.size()];
    TTradeRecord r;
    r.Net = net;
    const std::int64_t week = static_cast<std::int64_t>(i / 5),
                       day = static_cast<std::int64_t>(i % 5);
    r.Close = TTradeTime{kMonday + (week * 7 + day) * kDay, std::nullopt};
    r.Side = i % 2 == 0 ? TTradeSide::Long : TTradeSide::Short;
    list.Values.push_back(net);
    list.Records.push_back(r);
  }
  return list;
}

// The same nets with nothing known of the trades.
TTradeList PlainList(std::size_t count) {
  TTradeList list = TimedList(count);
  list.Records.clear();
  return list;
}

std::string Name(TFilterField) { return "side"; }

TAnalysisRequest OneList(TTradeList list) {
  TAnalysisRequest request;
  request.Strategies.push_back({"a.csv", std::move(list), 1});
  request.FilterName = Name;
  request.Rounds = 200;
  return request;
}

TAnalysisRequest TwoStrategies(TTradeList first, TTradeList second) {
  TAnalysisRequest request = OneList(std::move(first));
  request.Strategies.push_back({"b.csv", std::move(second), 1});
  request.Portfolio = true;
  return request;
}

// Too few trades after the filters: the problem says what they chose, for
// the window's message; too few in the file says nothing of filters.
TEST(Analysis, TooFewTradesChosenSaysWhatTheFiltersChose) {
  TAnalysisRequest chosen = OneList(TimedList(30));
  chosen.Filter.Side = TTradeSide::Long;  // every other trade: 15 of 30
  const TPlanned filtered = PlanAnalysis(chosen);
  ASSERT_TRUE(filtered.Problem.has_value());
  EXPECT_EQ(filtered.Problem->Kind, TAnalysisProblem::TKind::TooFewTrades);
  EXPECT_EQ(filtered.Problem->TradesChosen, "long only: 15 of 30 trades");

  const TPlanned few = PlanAnalysis(OneList(TimedList(12)));
  ASSERT_TRUE(few.Problem.has_value());
  EXPECT_EQ(few.Problem->Kind, TAnalysisProblem::TKind::TooFewTrades);
  EXPECT_EQ(few.Problem->TradesChosen, "");
}

TEST(Analysis, NamesEachRefusalByItsKindCodeAndField) {
  using TKind = TAnalysisProblem::TKind;
  using TCode = TAnalysisProblem::TCode;
  struct TCase {
    const char* Why;
    TAnalysisRequest Request;
    TKind Kind;
    TCode Code;
    std::optional<TRiskField> Field;
    std::optional<std::size_t> Strategy;
  };
  std::vector<TCase> cases;
  {
    TAnalysisRequest r = OneList(TimedList(30));
    r.ComparedName = "live.csv";
    r.Risk.Compounding = true;
    cases.push_back({"live trades against compounded paths", r, TKind::Compare,
                     TCode::CompareNotAsTraded, std::nullopt, std::nullopt});
  }
  {
    TAnalysisRequest r = TwoStrategies(TimedList(30), TimedList(30));
    r.ComparedName = "live.csv";
    cases.push_back({"live trades against a portfolio", r, TKind::Portfolio,
                     TCode::PortfolioCompare, std::nullopt, std::nullopt});
  }
  {
    TAnalysisRequest r = TwoStrategies(TimedList(30), TimedList(30));
    r.Risk.Compounding = true;
    cases.push_back({"a compounded portfolio", r, TKind::Portfolio, TCode::PortfolioSizing,
                     std::nullopt, std::nullopt});
  }
  {
    TAnalysisRequest r = TwoStrategies(TimedList(30), TimedList(30));
    r.Risk.Sizing.Mode = TSizingMode::FixedRisk;
    r.Risk.Sizing.Amount = 100;
    cases.push_back({"a portfolio sized by trade", r, TKind::Portfolio, TCode::PortfolioSizing,
                     TRiskField::Sizing, std::nullopt});
  }
  {
    TAnalysisRequest r = TwoStrategies(TimedList(30), PlainList(30));
    cases.push_back({"a strategy without close times", r, TKind::Portfolio,
                     TCode::PortfolioNoCloseTimes, std::nullopt, std::size_t{1}});
  }
  {
    TAnalysisRequest r = TwoStrategies(TimedList(30), TimedList(30, {-5}));
    r.Filter.DropBest = 30;
    cases.push_back({"a filter that leaves a strategy nothing", r, TKind::TooFewTrades,
                     TCode::PortfolioNoTrades, std::nullopt, std::size_t{0}});
  }
  {
    TAnalysisRequest r = OneList(PlainList(30));
    r.Filter.Side = TTradeSide::Long;
    cases.push_back({"a side filter on a list without sides", r, TKind::Filter, TCode::None,
                     std::nullopt, std::size_t{0}});
  }
  {
    TAnalysisRequest r = OneList(TimedList(30));
    r.Filter.Side = TTradeSide::Long;  // 15 of 30
    cases.push_back({"a filter that leaves too few trades", r, TKind::TooFewTrades, TCode::None,
                     std::nullopt, std::nullopt});
  }
  {
    TAnalysisRequest r = OneList(PlainList(30));
    r.Risk.HorizonMonths = 6;
    cases.push_back({"a horizon in months without dates", r, TKind::Setting, TCode::None,
                     TRiskField::Horizon, std::nullopt});
  }
  {
    TAnalysisRequest r = OneList(TimedList(30));
    r.Risk.BlockSize = 5;
    cases.push_back({"blocks in a shuffle", r, TKind::Setting, TCode::None, TRiskField::BlockSize,
                     std::nullopt});
  }
  {
    TAnalysisRequest r = OneList(TimedList(30));
    r.WithReplacement = true;
    r.Risk.Sizing.Mode = TSizingMode::FixedRisk;
    r.Risk.Sizing.Amount = 100;
    r.Risk.Sizing.Unit = TRiskUnitSource::Stops;
    cases.push_back({"risk from stops the trades do not give", r, TKind::Setting, TCode::None,
                     TRiskField::Sizing, std::nullopt});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    const TPlanned planned = PlanAnalysis(c.Request);
    ASSERT_TRUE(planned.Problem.has_value());
    EXPECT_FALSE(planned.Plan.has_value());
    EXPECT_EQ(planned.Problem->Kind, c.Kind);
    EXPECT_EQ(planned.Problem->Code, c.Code);
    EXPECT_EQ(planned.Problem->Field, c.Field);
    EXPECT_EQ(planned.Problem->Strategy, c.Strategy);
  }
}

TEST(Analysis, ItsAnswersAreTheEngineStepsTakenByHand) {
  TAnalysisRequest request = OneList(TimedList(40));
  request.WithReplacement = true;
  request.Risk.Cost = 1.5;
  request.RiskAnswers = true;
  TRandom seeded(TRandom::FixedSeed(11));
  const TRan ran = Analyse(request, seeded);
  ASSERT_FALSE(ran.Problem.has_value()) << ran.Problem->Message;
  const TAnalysis& a = *ran.Analysis;

  // The run: Simulate on the list under the same options and seed.
  TSimulationOptions options;
  options.Rounds = 200;
  options.WithReplacement = true;
  options.Risk.Cost = 1.5;
  options.KeepPaths = false;
  options.SelectDisplaySubsets = false;
  TRandom again(TRandom::FixedSeed(11));
  const TSimulationRun direct = Simulate(request.Strategies[0].List.Values, options, again);
  EXPECT_EQ(a.Run->Seed, direct.Seed);
  EXPECT_EQ(a.Run->Aggregate.MeanEndBalance, direct.Aggregate.MeanEndBalance);
  EXPECT_EQ(a.Run->Aggregate.MaxDDPct, direct.Aggregate.MaxDDPct);

  // The evidence: the bootstrap of the trades after the cost, on the run's seed.
  std::vector<double> net;
  for (double v : request.Strategies[0].List.Values) net.push_back(v - 1.5);
  const std::optional<TEvidence> evidence =
      EvidenceOf(net, options.Risk.ConfidenceLevels, direct.Seed, options.Risk.Resamples);
  ASSERT_TRUE(a.Evidence.has_value());
  ASSERT_TRUE(evidence.has_value());
  EXPECT_EQ(a.Evidence->PValueSignFlip, evidence->PValueSignFlip);
  EXPECT_EQ(a.Evidence->PValueBootstrap, evidence->PValueBootstrap);
  EXPECT_FALSE(a.Evidence->OfDays);

  // A list with close times has time figures; the months are net of the cost.
  EXPECT_TRUE(a.Plan.Scale.has_value());
  EXPECT_TRUE(a.Run->Risk.MeanCAGR.has_value() || a.Run->Risk.AnnualReturnUnstated);
  ASSERT_TRUE(a.Plan.Monthly.has_value());
  double months = 0;
  for (const TMonthResult& m : a.Plan.Monthly->Months) months += m.Net;
  double sum = 0;
  for (double v : net) sum += v;
  EXPECT_NEAR(months, sum, 1e-9);
}

TEST(Analysis, AFilterChoosesTheTradesDrawnFromAndSaysHowMany) {
  TAnalysisRequest request = OneList(TimedList(50));
  request.Filter.Side = TTradeSide::Short;
  const TPlanned planned = PlanAnalysis(request);
  ASSERT_TRUE(planned.Plan.has_value());
  // Every other trade is short, the odd ones: -45 and -30 in turn.
  std::vector<double> shorts;
  for (std::size_t i = 1; i < 50; i += 2) shorts.push_back(i % 4 == 1 ? -45 : -30);
  EXPECT_EQ(planned.Plan->List, shorts);
  EXPECT_EQ(planned.Plan->FileTrades, 50u);
  EXPECT_NE(planned.Plan->TradesChosen.find("25 of 50"), std::string::npos)
      << planned.Plan->TradesChosen;
}

TEST(Analysis, APortfolioDrawsTheSumOfItsStrategiesDayByDay) {
  // The first strategy trades every weekday, the second every other one
  // with twice its multiplier; their days meet on one calendar.
  TTradeList first = TimedList(30, {10, -4});
  TTradeList second = TimedList(30, {7});
  TAnalysisRequest request = TwoStrategies(first, second);
  request.Strategies[1].Multiplier = 2;
  request.Risk.Cost = 1;
  const TPlanned planned = PlanAnalysis(request);
  ASSERT_TRUE(planned.Plan.has_value()) << planned.Problem->Message;
  const TAnalysisPlan& plan = *planned.Plan;
  ASSERT_EQ(plan.List.size(), 30u);  // 6 weeks of weekdays
  for (std::size_t d = 0; d < 30; ++d) {
    const double a = (d % 2 == 0 ? 10 : -4) - 1;
    const double b = 2 * (7 - 1);
    EXPECT_DOUBLE_EQ(plan.List[d], a + b) << "day " << d;
  }
  // The cost came off each trade; the days run without it.
  EXPECT_EQ(plan.Options.Risk.Cost, 0);
  EXPECT_EQ(plan.Shown.Cost, 1);
  // A line a file, then the portfolio's own.
  ASSERT_EQ(planned.ReadLines.size(), 3u);
  EXPECT_EQ(planned.ReadLines[0].rfind("a.csv: ", 0), 0u);
  EXPECT_EQ(planned.ReadLines[1].rfind("b.csv: ", 0), 0u);
  EXPECT_EQ(planned.ReadLines[2], plan.Description);
  // The strategies alone draw as many paths each after the run.
  EXPECT_EQ(plan.PathsAfterRun, 2 * 200);
}

TEST(Analysis, ACancelledRunThrowsAndAFinishedOneComparesLiveTrades) {
  TAnalysisRequest request = OneList(TimedList(30));
  TPlanned planned = PlanAnalysis(request);
  ASSERT_TRUE(planned.Plan.has_value());
  TRunControl control;
  control.Cancel();
  TRandom rng(TRandom::FixedSeed(3));
  EXPECT_THROW(RunAnalysis(*planned.Plan, request, rng, &control), TRunCancelled);

  const TRan ran = RunAnalysis(*planned.Plan, request, rng);
  ASSERT_TRUE(ran.Analysis.has_value());
  const TCompared compared = CompareWithAnalysis(*ran.Analysis, {50, -20, 35});
  ASSERT_TRUE(compared.Comparison.has_value());
  EXPECT_EQ(compared.Comparison->Trades, 3);

  // Against a portfolio, live trades of one strategy are refused.
  const TRan portfolio = Analyse(TwoStrategies(TimedList(30), TimedList(30)), rng);
  ASSERT_TRUE(portfolio.Analysis.has_value());
  const TCompared refused = CompareWithAnalysis(*portfolio.Analysis, {50, -20, 35});
  ASSERT_TRUE(refused.Problem.has_value());
  EXPECT_EQ(refused.Problem->Code, TAnalysisProblem::TCode::PortfolioCompare);
}

}  // namespace
}  // namespace orvel
