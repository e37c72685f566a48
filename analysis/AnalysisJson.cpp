#include "analysis/AnalysisJson.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "engine/risk/RiskSettings.h"
#include "report/EvidenceText.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"
#include "report/RiskReport.h"
#include "report/Statistics.h"
#include "text/ControlCharacters.h"
#include "text/Formats.h"

namespace orvel {

namespace {

// Every figure of `figures` that `statistics` lists and the run computed,
// under its name, in the catalogue's order.
template <class TFigures>
void AddStatisticsJson(nlohmann::ordered_json& j, const TFigures& figures,
                       std::span<const TStatistic> statistics) {
  for (const TStatistic& statistic : statistics) {
    const std::optional<TFigureValue> value = FigureOf(figures, statistic);
    if (!value) continue;
    // "CAGR/Mean": the key Mean of the object CAGR.
    const std::string name(statistic.Name);
    const std::size_t slash = name.find('/');
    nlohmann::ordered_json& place =
        slash == std::string::npos ? j[name] : j[name.substr(0, slash)][name.substr(slash + 1)];
    std::visit([&](auto v) { place = v; }, *value);
  }
}

// Every statistic of the aggregate under its own name, in the order of the
// aggregate's fields, then the seed.
nlohmann::ordered_json AggregateJson(const TMC_Aggregate& aggregate, std::uint64_t seed) {
  nlohmann::ordered_json j;
  AddStatisticsJson(j, aggregate, AggregateStatistics());
  j["Seed"] = seed;
  return j;
}

// The sizing a run used: its mode and amount, the R it measured trades in
// and where that came from, and with Kelly the list's fraction f*.
nlohmann::ordered_json SizingJson(const TSizing& sizing, const TSizingPlan& plan) {
  nlohmann::ordered_json z;
  switch (sizing.Mode) {
    case TSizingMode::AsTraded:
      z["Mode"] = "as-traded";
      break;
    case TSizingMode::Units:
      z["Mode"] = "units";
      z["Units"] = sizing.Amount;
      break;
    case TSizingMode::FixedRisk:
      z["Mode"] = "risk";
      z["RiskAmount"] = sizing.Amount;
      break;
    case TSizingMode::Percent:
      z["Mode"] = "percent";
      break;
    case TSizingMode::Kelly:
      z["Mode"] = "kelly";
      z["KellyMultiple"] = sizing.Amount;
      break;
  }
  if (plan.KellyFraction) z["KellyFraction"] = *plan.KellyFraction;
  if (plan.PercentRisk) z["Percent"] = *plan.PercentRisk;
  if (plan.RiskUnit) {
    z["RiskUnit"] = *plan.RiskUnit;
    z["RiskUnitFrom"] = sizing.Unit == TRiskUnitSource::Amount ? "amount" : "largest-loss";
  } else if (plan.RiskUnitFromStops) {
    z["RiskUnit"] = "stops";
  }
  return z;
}

// The fraction curve, its settings and its two marks.
void AddFractionCurveJson(nlohmann::ordered_json& j, const TFractionCurve& curve) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (const TFractionPoint& p : curve.Points) {
    nlohmann::ordered_json o;
    o["Percent"] = p.Percent;
    o["MedianEndBalance"] = p.MedianEndBalance;
    o["EndBalance5"] = p.EndBalance5;
    o["EndBalance95"] = p.EndBalance95;
    o["MaxDDPercentAtConfidence"] = p.MaxDDPercentAtConfidence;
    o["ProbRuin"] = p.ProbRuin;
    if (p.ProbGoal) o["ProbGoal"] = *p.ProbGoal;
    points.push_back(o);
  }
  j["FractionCurveSettings"] = {{"MaxPercent", curve.Settings.MaxPercent},
                                {"Points", curve.Settings.Points},
                                {"Spacing", "log"},
                                {"Confidence", curve.Settings.Confidence},
                                {"DDLimit", curve.Settings.DrawdownLimit}};
  j["FractionCurve"] = points;
  if (curve.OptimalPercent) j["OptimalPercent"] = *curve.OptimalPercent;
  if (curve.LargestPercentWithinDD) j["LargestPercentWithinDD"] = *curve.LargestPercentWithinDD;
}

// The risk answers under their own names; every number finite.
void AddRiskJson(nlohmann::ordered_json& j, const TSimulationRun& run,
                 const TRiskSettings& settings, const TSizingPlan& sizing,
                 const std::vector<TRequiredCapital>& capital, std::size_t tradeCount,
                 std::int64_t bandPaths) {
  nlohmann::ordered_json s;
  s["RuinBalance"] = settings.RuinBalance;
  if (settings.RuinDrawdownPct) s["RuinDrawdown"] = *settings.RuinDrawdownPct;
  s["StopAtRuin"] = settings.StopAtRuin;
  s["BlockSize"] = EffectiveBlockSize(settings, tradeCount);
  s["AutoBlockSize"] = settings.AutoBlockSize;
  s["Compounding"] = settings.Compounding;
  s["Skip"] = settings.SkipPct;
  s["Cost"] = settings.Cost;
  if (settings.Goal) s["Goal"] = *settings.Goal;
  s["Confidence"] = settings.ConfidenceLevels;
  if (settings.Horizon > 0) s["Horizon"] = settings.Horizon;
  if (settings.HorizonMonths) s["HorizonMonths"] = *settings.HorizonMonths;
  s["Seed"] = run.Seed;
  j["Settings"] = s;
  if (!settings.Sizing.IsDefault()) j["Sizing"] = SizingJson(settings.Sizing, sizing);
  AddStatisticsJson(j, run.Risk, RiskStatistics());
  if (run.Risk.AnnualReturnUnstated) j["CAGR"]["NotStated"] = kAnnualReturnNotStated;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const TConfidenceRow& row : run.Risk.Confidence) {
    nlohmann::ordered_json r;
    AddStatisticsJson(r, row, ConfidenceColumns());
    rows.push_back(r);
  }
  j["Confidence"] = rows;
  if (run.Risk.OriginalRow) {
    // The original series' own figures, beside the percentiles of the paths.
    nlohmann::ordered_json r;
    AddStatisticsJson(r, *run.Risk.OriginalRow, ConfidenceColumns().subspan(1));
    j["OriginalSeries"] = r;
  }
  if (bandPaths > 0) j["BandsFromPaths"] = bandPaths;
  if (!settings.RequiredCapital.empty()) {
    nlohmann::ordered_json balances = nlohmann::ordered_json::array();
    for (const TRequiredCapital& c : capital) {
      nlohmann::ordered_json o = {{"RuinProbability", c.RuinProbability}};
      // Under percent risk: the largest percent, null when none of the curve.
      // AtCurveEnd: no point of the curve ruins more than p %, so the
      // answer is that percent or more.
      if (c.OfPercentRisk) {
        o["LargestPercent"] = c.LargestPercent ? nlohmann::ordered_json(*c.LargestPercent)
                                               : nlohmann::ordered_json(nullptr);
        o["AtCurveEnd"] = c.AtCurveEnd;
      } else
        o["Balance"] = c.Balance;
      balances.push_back(o);
    }
    j["RequiredCapital"] = balances;
  }
}

// The evidence on the list: the resamples, both p-values (null where there
// is none) and each figure's estimate and bounds, keyed by the level as
// written; an infinite value is the string "infinite", an undefined one
// null, so every number stays finite.
void AddEvidenceJson(nlohmann::ordered_json& j, const TEvidence& evidence) {
  const auto value = [](const TEvidenceValue& v) {
    return v.IsFinite()     ? nlohmann::ordered_json(v.Value)
           : v.IsInfinite() ? nlohmann::ordered_json("infinite")
                            : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json e;
  e["Resamples"] = evidence.Resamples;
  e["Trades"] = evidence.Trades;
  e["Method"] = "percentile";
  e["PValueBootstrap"] = evidence.PValueBootstrap
                             ? nlohmann::ordered_json(*evidence.PValueBootstrap)
                             : nlohmann::ordered_json(nullptr);
  e["PValueSignFlip"] = evidence.PValueSignFlip;
  nlohmann::ordered_json intervals = nlohmann::ordered_json::array();
  for (const TFigureEvidence& f : evidence.Figures) {
    nlohmann::ordered_json o;
    o["Figure"] = EvidenceFigureKey(f.Figure);
    o["Estimate"] = value(f.Estimate);
    nlohmann::ordered_json lower = nlohmann::ordered_json::object();
    nlohmann::ordered_json upper = nlohmann::ordered_json::object();
    for (const TEvidenceInterval& interval : f.Intervals) {
      lower[EvidenceLevelKey(interval.Level)] = value(interval.Lower);
      upper[EvidenceLevelKey(interval.Level)] = value(interval.Upper);
    }
    o["Lower"] = lower;
    o["Upper"] = upper;
    intervals.push_back(o);
  }
  e["Intervals"] = intervals;
  j["Evidence"] = e;
}

// The live trades against the simulations of as many trades.
void AddCompareJson(nlohmann::ordered_json& j, const TComparison& c) {
  nlohmann::ordered_json o;
  o["Trades"] = c.Trades;
  o["Paths"] = c.Paths;
  o["EndBalance"] = c.Live.EndBalance;
  o["EndBalanceBelowPercent"] = c.EndBalanceBelowPercent;
  o["MaxDD"] = c.Live.MaxDD;
  o["MaxDDDeeperPercent"] = c.MaxDDDeeperPercent;
  o["LongestUnderWater"] = c.Live.MaxDDDuration;
  o["LongerPercent"] = c.LongerPercent;
  o["Verdict"] = CompareVerdict(c, TRegionalSettings{});
  if (const std::string warning = CompareWarning(c); !warning.empty()) o["Warning"] = warning;
  j["Compare"] = o;
}

// The history's results by month: one object a month of the span, then
// the years' totals, the best and worst month, the average month and the
// share of profitable months. A month whose starting balance was at or
// below 0 has no percent.
void AddMonthlyJson(nlohmann::ordered_json& j, const TMonthlyResults& monthly) {
  const auto month = [](const TMonthResult& m) {
    nlohmann::ordered_json o;
    o["Year"] = m.Year;
    o["Month"] = m.Month;
    o["Net"] = m.Net;
    if (m.Percent) o["Percent"] = *m.Percent;
    return o;
  };
  nlohmann::ordered_json months = nlohmann::ordered_json::array();
  for (const TMonthResult& m : monthly.Months) months.push_back(month(m));
  j["Monthly"] = months;
  nlohmann::ordered_json years = nlohmann::ordered_json::array();
  for (const TYearResult& y : monthly.Years) {
    nlohmann::ordered_json o;
    o["Year"] = y.Year;
    o["Net"] = y.Net;
    if (y.Percent) o["Percent"] = *y.Percent;
    years.push_back(o);
  }
  nlohmann::ordered_json summary;
  summary["Years"] = years;
  summary["Best"] = month(monthly.Best);
  summary["Worst"] = month(monthly.Worst);
  summary["AverageNet"] = monthly.AverageNet;
  summary["ProfitableMonthsPercent"] = monthly.ProfitablePercent;
  if (!monthly.NetOf.empty()) summary["NetOf"] = monthly.NetOf;
  j["MonthlySummary"] = summary;
}

// A figure a pair may lack: null then.
nlohmann::ordered_json Maybe(const std::optional<double>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

void AddPortfolioJson(nlohmann::ordered_json& j, const TPortfolioReport& p,
                      std::int32_t blockSize) {
  nlohmann::ordered_json o;
  nlohmann::ordered_json strategies = nlohmann::ordered_json::array();
  for (const TPortfolioReport::TStrategy& s : p.Strategies)
    strategies.push_back({{"File", ToValidUtf8(s.File)},
                          {"Kind", s.Kind},
                          {"Trades", s.Trades},
                          {"First", s.First},
                          {"Last", s.Last},
                          {"Multiplier", s.Multiplier}});
  o["Strategies"] = strategies;
  o["Days"] = p.Days;
  // The days a draw takes at once (1 for single days and shuffles).
  o["BlockSize"] = blockSize;
  o["FirstDay"] = p.FirstDay;
  o["LastDay"] = p.LastDay;
  nlohmann::ordered_json overlap = {{"Days", p.OverlapDays}};
  if (p.OverlapDays > 0) {
    overlap["From"] = p.OverlapFrom;
    overlap["To"] = p.OverlapTo;
  }
  overlap["Percent"] =
      p.Days > 0 ? 100.0 * static_cast<double>(p.OverlapDays) / static_cast<double>(p.Days) : 0.0;
  o["Overlap"] = overlap;
  if (const std::string warning = PortfolioOverlapWarning(p); !warning.empty())
    o["Warning"] = warning;
  const auto matrix = [](const std::vector<std::vector<std::optional<double>>>& m) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : m) {
      nlohmann::ordered_json r = nlohmann::ordered_json::array();
      for (const std::optional<double>& v : row) r.push_back(Maybe(v));
      rows.push_back(r);
    }
    return rows;
  };
  o["Correlation"] = matrix(p.Analysis.Correlation.Pearson);
  o["LosingDaysShared"] = matrix(p.Analysis.Correlation.LosingShared);
  if (const std::optional<TPortfolioContribution>& c = p.Analysis.Contribution) {
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const TStrategyContribution& s : c->Strategies)
      parts.push_back({{"Net", s.Net},
                       {"EndMean", s.EndMean},
                       {"EndShare", s.EndShare},
                       {"DrawdownMean", s.DrawdownMean},
                       {"DrawdownShare", s.DrawdownShare}});
    o["Contribution"] = parts;
    o["ContributionWorst"] = {{"Percent", c->WorstPercent},
                              {"Paths", c->WorstPaths},
                              {"MeanDrawdown", c->MeanDrawdown},
                              {"EndMean", c->EndMean}};
  }
  const TAloneDrawdowns& a = p.Analysis.Alone;
  nlohmann::ordered_json diversification = nlohmann::ordered_json::array();
  nlohmann::ordered_json percent = nlohmann::ordered_json::array();
  for (std::size_t l = 0; l < a.Levels.size(); ++l) {
    diversification.push_back(a.Diversification(l));
    percent.push_back(a.DiversificationPercent(l));
  }
  o["AloneMaxDD"] = {{"Levels", a.Levels},
                     {"Portfolio", a.Portfolio},
                     {"SumAlone", a.SumAlone},
                     {"Strategies", a.Alone},
                     {"Diversification", diversification},
                     {"DiversificationPercent", percent}};
  j["Portfolio"] = o;
}
}  // namespace

std::string AnalysisJson(const TAnalysis& analysis, const TAnalysisJsonOptions& options) {
  const TAnalysisPlan& plan = analysis.Plan;
  const TSimulationRun& run = *analysis.Run;
  const TTradeFilter& filter = plan.Filter;
  nlohmann::ordered_json j = AggregateJson(run.Aggregate, run.Seed);
  // The trades a filter chose, beside the figures drawn from them.
  if (filter.Any()) {
    j["TradesChosen"] = {{"Filter", DescribeTradeFilter(filter)},
                         {"Trades", plan.List.size()},
                         {"TradesInFile", plan.FileTrades}};
    // The filter's words are for people, its symbols escaped and cut
    // short; the symbols themselves, as the details hold them, beside.
    if (!filter.Symbols.empty()) {
      nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
      for (const std::string& symbol : filter.Symbols) symbols.push_back(ToValidUtf8(symbol));
      j["TradesChosen"]["Symbols"] = symbols;
    }
  }
  const bool risk = options.RiskAnswers;
  if (risk)
    AddRiskJson(j, run, plan.Shown, plan.Options.Sizing, analysis.RequiredCapital, plan.List.size(),
                analysis.BandsFromPaths);
  if (risk && plan.Monthly) AddMonthlyJson(j, *plan.Monthly);
  if (analysis.FractionCurve) AddFractionCurveJson(j, *analysis.FractionCurve);
  if (risk && analysis.Evidence) AddEvidenceJson(j, *analysis.Evidence);
  if (analysis.Comparison) AddCompareJson(j, *analysis.Comparison);
  if (analysis.Portfolio)
    AddPortfolioJson(
        j, *analysis.Portfolio,
        plan.Options.WithReplacement ? EffectiveBlockSize(plan.Options.Risk, plan.List.size()) : 1);
  if (options.BatchLine) {
    nlohmann::ordered_json line = {{"File", options.File},
                                   {"Kind", SourceKindName(options.Kind)},
                                   {"Trades", plan.List.size()}};
    for (const auto& item : j.items()) line[item.key()] = item.value();
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  }
  return j.dump(2) + '\n';
}

}  // namespace orvel
