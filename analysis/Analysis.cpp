#include "analysis/Analysis.h"

#include <algorithm>
#include <utility>

#include "engine/common/TradeTransforms.h"
#include "import/Import.h"
#include "report/RiskReport.h"
#include "text/Formats.h"

namespace orvel {

namespace {

TAnalysisProblem SettingProblem(TRiskField field, std::string reason) {
  TAnalysisProblem p;
  p.Kind = TAnalysisProblem::TKind::Setting;
  p.Field = field;
  p.Message = std::move(reason);
  return p;
}

TAnalysisProblem Problem(TAnalysisProblem::TKind kind, std::string message,
                         TAnalysisProblem::TCode code = TAnalysisProblem::TCode::None) {
  TAnalysisProblem p;
  p.Kind = kind;
  p.Code = code;
  p.Message = std::move(message);
  return p;
}

bool AllCloseTimes(const TTradeList& list) {
  return list.Records.size() == list.Values.size() &&
         std::all_of(list.Records.begin(), list.Records.end(),
                     [](const TTradeRecord& r) { return r.Close.has_value(); });
}

// The trades the filter keeps of `list`, or why it cannot choose.
std::optional<TAnalysisProblem> ChooseTrades(TTradeList& list, const TAnalysisRequest& request) {
  if (!request.Filter.Any()) return std::nullopt;
  TFilteredList chosen = FilterTrades(list, request.Filter, request.FilterName, request.Regional);
  if (!chosen.Problem.empty()) {
    TAnalysisProblem p = Problem(TAnalysisProblem::TKind::Filter, chosen.Problem);
    if (chosen.Refused) p.FilterOn = chosen.Refused->Field;
    return p;
  }
  list = std::move(chosen.List);
  return std::nullopt;
}

}  // namespace

std::optional<TAnalysisProblem> SettingsProblem(const TAnalysisRequest& request) {
  using TCode = TAnalysisProblem::TCode;
  if (request.Comparing() && !TakesLiveTradesAsTraded(request.Risk))
    return Problem(TAnalysisProblem::TKind::Compare, {}, TCode::CompareNotAsTraded);
  if (request.Portfolio) {
    if (request.Comparing())
      return Problem(TAnalysisProblem::TKind::Portfolio, {}, TCode::PortfolioCompare);
    if (!request.Risk.Sizing.IsDefault() || request.Risk.Compounding) {
      TAnalysisProblem p = Problem(TAnalysisProblem::TKind::Portfolio, {}, TCode::PortfolioSizing);
      if (!request.Risk.Compounding) p.Field = TRiskField::Sizing;
      return p;
    }
  }
  return std::nullopt;
}

TPlanned PlanAnalysis(const TAnalysisRequest& request) {
  using TKind = TAnalysisProblem::TKind;
  using TCode = TAnalysisProblem::TCode;
  TPlanned planned;
  const auto refuse = [&planned](TAnalysisProblem problem) {
    planned.Problem = std::move(problem);
    return std::move(planned);
  };
  if (std::optional<TAnalysisProblem> p = SettingsProblem(request)) return refuse(std::move(*p));

  TAnalysisPlan plan;
  plan.RiskAnswers = request.RiskAnswers;
  TRiskSettings risk = request.Risk;
  std::vector<TPortfolioStrategy> strategies;
  TTradeList list;
  std::size_t tradesDrawn = 0;
  if (request.Portfolio) {
    // Each strategy's trades (after the filters) with their close times and
    // multiplier, laid on one timeline of days.
    std::vector<TPortfolioReport::TStrategy> rows;
    for (std::size_t s = 0; s < request.Strategies.size(); ++s) {
      const TAnalysisStrategy& strategy = request.Strategies[s];
      TTradeList chosen = strategy.List;
      plan.FileTrades += chosen.Values.size();
      if (std::optional<TAnalysisProblem> p = ChooseTrades(chosen, request)) {
        p->Strategy = s;
        return refuse(std::move(*p));
      }
      if (chosen.Values.empty()) {
        TAnalysisProblem p = Problem(TKind::TooFewTrades, chosen.Problem, TCode::PortfolioNoTrades);
        p.Strategy = s;
        return refuse(std::move(p));
      }
      planned.ReadLines.push_back(strategy.Name + ": " + chosen.Description);
      if (!AllCloseTimes(chosen)) {
        TAnalysisProblem p = Problem(TKind::Portfolio, {}, TCode::PortfolioNoCloseTimes);
        p.Strategy = s;
        return refuse(std::move(p));
      }
      tradesDrawn += chosen.Values.size();
      strategies.push_back({strategy.Name, chosen.Records, strategy.Multiplier});
      TPortfolioReport::TStrategy row;
      row.File = strategy.Name;
      row.Kind = SourceKindName(chosen.Kind);
      row.Trades = chosen.Values.size();
      row.Multiplier = strategy.Multiplier;
      rows.push_back(std::move(row));
    }
    // The cost comes off each trade before the days are summed; the days
    // then run without one.
    TPortfolioDays days = PortfolioDays(strategies, risk.Cost);
    for (std::size_t s = 0; s < rows.size(); ++s) {
      rows[s].First = FormatTradeTime(days.FirstClose[s]);
      rows[s].Last = FormatTradeTime(days.LastClose[s]);
    }
    list.Kind = skUnknown;
    list.Values = days.Combined;
    plan.Scale = PortfolioTimeScale(days);
    DefaultPortfolioBlocks(risk, request.WithReplacement, request.BlockSizeChosen);
    plan.Portfolio = MakePortfolioReport(std::move(rows), days, {});
    plan.Days = std::move(days);
  } else {
    list = request.Strategies.front().List;
    plan.FileTrades = list.Values.size();
    if (std::optional<TAnalysisProblem> p = ChooseTrades(list, request)) {
      p->Strategy = 0;
      return refuse(std::move(*p));
    }
    tradesDrawn = list.Values.size();
    // The trades' close times give the run its time scale (a horizon in
    // months, the time figures); a list without them has none.
    if (list.Records.size() == list.Values.size()) plan.Scale = TimeScaleOf(list.Records);
  }
  if (std::optional<std::string> problem = ResolveHorizon(
          risk, plan.Scale ? std::optional(plan.Scale->TradesPerYear) : std::nullopt))
    return refuse(SettingProblem(TRiskField::Horizon, std::move(*problem)));
  plan.TradesChosen = TradesChosenText(request.Filter, tradesDrawn, plan.FileTrades);
  plan.Shown = risk;
  if (plan.Portfolio) {
    risk.Cost = 0;
    list.Description = PortfolioDescription(*plan.Portfolio, request.Regional);
    // A portfolio draws days: too few of them is said in days.
    if (std::string message = PortfolioTooFewDaysMessage(*plan.Portfolio, request.Regional);
        !message.empty()) {
      TAnalysisProblem p = Problem(TKind::TooFewTrades, std::move(message));
      p.Description = list.Description;
      return refuse(std::move(p));
    }
  }
  if (std::string message = TradeListMessage(list); !message.empty()) {
    TAnalysisProblem p = Problem(TKind::TooFewTrades, std::move(message));
    p.SeparatorsWayOut = list.SeparatorsWayOut;
    p.Description = list.Description;
    p.TradesChosen = plan.TradesChosen;
    return refuse(std::move(p));
  }
  plan.Description = list.Description;
  planned.ReadLines.push_back(list.Description);
  if (plan.Portfolio)
    if (std::string warning = PortfolioOverlapWarning(*plan.Portfolio); !warning.empty())
      plan.Warnings.push_back(std::move(warning));

  // By month, from the trades drawn from and the run's initial balance.
  plan.Monthly =
      MonthlyResults(plan.Portfolio ? MergedRecords(strategies, plan.Shown.Cost) : list.Records,
                     request.InitialBalance);

  TSimulationOptions& run = plan.Options;
  run.Rounds = request.Rounds;
  run.InitialBalance = request.InitialBalance;
  run.WithReplacement = request.WithReplacement;
  const bool keep = request.Views.Charts || request.Views.Report;
  run.KeepPaths = keep;
  run.SelectDisplaySubsets = keep;
  run.Risk = risk;
  run.ComputeBands = request.Views.Bands;
  run.BandPaths = keep ? 0 : request.Views.BandPaths;
  // The sizing from the trades' records, after the cost; a setting out of
  // its range is told first.
  const TSizingPlanned sizing =
      PlanSizing(risk.Sizing, ApplyCost(list.Values, risk.Cost), list.Records);
  run.Sizing = sizing.Plan;
  // One run, one history: the months take each trade as the run does.
  if (!plan.Portfolio && (risk.Cost != 0 || !run.Sizing.AsTraded()))
    plan.Monthly =
        MonthlyResults(list.Records, HistoryResults(list.Values, run), request.InitialBalance);
  if (plan.Monthly) plan.Monthly->NetOf = MonthlyNetOf(plan.Shown, request.Regional);
  const TPreparedRun prepared = PrepareRun(
      list.Values, run, TRunViews{.Charts = request.Views.Charts, .Report = request.Views.Report});
  if (prepared.WrongSetting)
    return refuse(SettingProblem(prepared.WrongSetting->Field, prepared.WrongSetting->Reason));
  if (!sizing.Problem.empty()) return refuse(SettingProblem(TRiskField::Sizing, sizing.Problem));
  if (!prepared.Problem.empty()) return refuse(Problem(TKind::Run, prepared.Problem));

  // The fraction curve's R: the one a percent sizing would take.
  const std::optional<TFractionCurveSettings> curve = CurveToDraw(risk);
  if (curve) {
    const TCurveRiskUnit unit =
        FractionCurveRiskUnit(risk.Sizing, ApplyCost(list.Values, risk.Cost), list.Records);
    if (!unit.Problem.empty()) {
      TAnalysisProblem p = Problem(TKind::Setting, unit.Problem, TCode::CurveUnitProblem);
      p.Field = CurveField(risk);
      return refuse(std::move(p));
    }
    if (!unit.R) {
      TAnalysisProblem p = Problem(TKind::Setting, {}, TCode::CurveNeedsOneUnit);
      p.Field = CurveField(risk);
      return refuse(std::move(p));
    }
    plan.CurveUnit = unit.R;
    plan.PathsAfterRun += std::int64_t{request.Rounds} * curve->Points;
  }
  // The strategies run alone draw as many paths each as the portfolio.
  if (plan.Days)
    plan.PathsAfterRun +=
        std::int64_t{request.Rounds} * static_cast<std::int64_t>(plan.Days->StrategyCount());
  plan.Filter = request.Filter;

  plan.Kind = list.Kind;
  plan.List = std::move(list.Values);
  plan.Records = std::move(list.Records);
  planned.Plan = std::move(plan);
  return planned;
}

TRan RunAnalysis(TAnalysisPlan plan, const TAnalysisRequest& request, TRandom& rng,
                 TRunControl* control) {
  TRan ran;
  TAnalysis a;
  TSimulationOptions options = plan.Options;
  options.Control = control;
  options.PathSink = request.Views.PathSink;
  TSimulationRun run =
      request.Engine ? request.Engine(plan.List, options, rng) : Simulate(plan.List, options, rng);
  options.PathSink = nullptr;
  if (std::string wrong = FinishedRunProblem(run); !wrong.empty()) {
    ran.Problem = Problem(TAnalysisProblem::TKind::Run, std::move(wrong));
    return ran;
  }
  // A portfolio's steps are days: the figures counted in steps say so.
  run.Risk.StepsAreDays = plan.Days.has_value();
  if (plan.Scale) {
    EnterPhase(control, TRunPhase::TimeFigures);
    AddTimeFigures(run.Risk, run.Summaries, PathSteps(options.Risk, plan.List.size()), *plan.Scale,
                   control);
  }
  // The required capital and the fraction curve, on the run's own draws.
  TSizingAnswers answers = SizingAnswersOf(plan.List, options, run, plan.CurveUnit, control);
  a.RequiredCapital = std::move(answers.Capital);
  a.FractionCurve = std::move(answers.Curve);
  const std::int64_t bandPaths = static_cast<std::int64_t>(run.Bands.PathCount);
  if (bandPaths > 0 && bandPaths < options.Rounds) a.BandsFromPaths = bandPaths;

  // The live trades against the backtest's paths of as many trades, on the
  // run's settings and seed.
  if (request.Compared)
    a.Comparison = CompareWithBacktest(request.Compared->Values, plan.List, options, run.Seed);

  // The evidence resamples the list, it draws no path.
  if (plan.RiskAnswers) {
    EnterPhase(control, TRunPhase::Evidence);
    a.Evidence = EvidenceOf(ApplyCost(plan.List, options.Risk.Cost), options.Risk.ConfidenceLevels,
                            run.Seed, options.Risk.Resamples, control);
    if (a.Evidence) a.Evidence->OfDays = plan.Days.has_value();
  }
  if (plan.Days && plan.Portfolio) {
    a.Portfolio = *plan.Portfolio;
    a.Portfolio->Analysis = AnalysePortfolio(*plan.Days, options, run, control);
  }
  a.Run = std::make_shared<const TSimulationRun>(std::move(run));
  a.Plan = std::move(plan);
  ran.Analysis = std::move(a);
  return ran;
}

TRan Analyse(const TAnalysisRequest& request, TRandom& rng, TRunControl* control) {
  TPlanned planned = PlanAnalysis(request);
  if (!planned.Plan) return {std::nullopt, std::move(planned.Problem)};
  return RunAnalysis(std::move(*planned.Plan), request, rng, control);
}

TRiskReport RiskReportOf(const TAnalysis& analysis, bool seedFixed) {
  const TAnalysisPlan& plan = analysis.Plan;
  const TSimulationRun& run = *analysis.Run;
  TRiskReport risk;
  risk.Settings = plan.Shown;
  risk.Seed = run.Seed;
  risk.SeedFixed = seedFixed;
  risk.Risk = run.Risk;
  risk.BandPaths = run.Bands.PathCount;
  risk.RunPaths = run.Summaries.size();
  risk.TradesChosen = plan.TradesChosen;
  risk.TradeCount = plan.List.size();
  risk.Monthly = plan.Monthly;
  risk.RequiredCapital = analysis.RequiredCapital;
  risk.FractionCurve = analysis.FractionCurve;
  risk.KellyFraction = plan.Options.Sizing.KellyFraction;
  risk.PercentRisk = plan.Options.Sizing.PercentRisk;
  risk.Evidence = analysis.Evidence;
  risk.Comparison = analysis.Comparison;
  risk.Portfolio = analysis.Portfolio;
  return risk;
}

TCompared CompareWithAnalysis(const TAnalysis& analysis, const TDoubleDynArray& live) {
  TCompared compared;
  if (analysis.Plan.Days) {
    compared.Problem =
        Problem(TAnalysisProblem::TKind::Portfolio, {}, TAnalysisProblem::TCode::PortfolioCompare);
    return compared;
  }
  if (!TakesLiveTradesAsTraded(analysis.Plan.Shown)) {
    compared.Problem =
        Problem(TAnalysisProblem::TKind::Compare, {}, TAnalysisProblem::TCode::CompareNotAsTraded);
    return compared;
  }
  TSimulationOptions options;
  options.Rounds = static_cast<std::int32_t>(analysis.Run->Summaries.size());
  options.InitialBalance = analysis.Run->Aggregate.InitialBalance;
  options.Risk = analysis.Run->Settings;
  compared.Comparison = CompareWithBacktest(live, analysis.Plan.List, options, analysis.Run->Seed);
  return compared;
}

}  // namespace orvel
