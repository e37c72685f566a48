#include "engine/portfolio/Portfolio.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "engine/common/Random.h"
#include "engine/paths/PathGenerator.h"
#include "engine/risk/RiskSettings.h"

namespace orvel {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Floor division: a time before 1970 falls on the day before, not after.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The earliest and latest close of one strategy's trades.
std::pair<TTradeTime, TTradeTime> CloseRange(const TTradeRecords& records) {
  TTradeTime first = *records.front().Close, last = first;
  for (const TTradeRecord& r : records) {
    if (r.Close->Seconds < first.Seconds) first = *r.Close;
    if (r.Close->Seconds > last.Seconds) last = *r.Close;
  }
  return {first, last};
}

// Pearson's correlation of a and b over days lo .. hi; none with fewer than
// two days or a side that did not vary.
std::optional<double> Pearson(const std::vector<double>& a, const std::vector<double>& b,
                              std::size_t lo, std::size_t hi) {
  const std::size_t n = hi - lo + 1;
  if (n < 2) return std::nullopt;
  double meanA = 0, meanB = 0;
  for (std::size_t d = lo; d <= hi; ++d) {
    meanA += a[d];
    meanB += b[d];
  }
  meanA /= static_cast<double>(n);
  meanB /= static_cast<double>(n);
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t d = lo; d <= hi; ++d) {
    const double da = a[d] - meanA, db = b[d] - meanB;
    sab += da * db;
    saa += da * da;
    sbb += db * db;
  }
  if (saa <= 0 || sbb <= 0) return std::nullopt;
  return std::clamp(sab / std::sqrt(saa * sbb), -1.0, 1.0);
}

}  // namespace

TDayNumber DayOfTime(const TTradeTime& time) { return FloorDiv(time.Seconds, kSecondsPerDay); }

bool IsWeekend(TDayNumber day) {
  // 1970-01-01 was a Thursday: day 0 is weekday 4 counting Sunday as 0.
  const std::int64_t weekday = ((day % 7) + 7 + 4) % 7;
  return weekday == 0 || weekday == 6;
}

std::string FormatDay(TDayNumber day) {
  return FormatTradeTime(TTradeTime{day * kSecondsPerDay, std::nullopt}).substr(0, 10);
}

std::optional<std::size_t> StrategyWithoutCloseTimes(
    std::span<const TPortfolioStrategy> strategies) {
  for (std::size_t s = 0; s < strategies.size(); ++s)
    for (const TTradeRecord& r : strategies[s].Records)
      if (!r.Close) return s;
  return std::nullopt;
}

TPortfolioDays PortfolioDays(std::span<const TPortfolioStrategy> strategies, double cost) {
  if (strategies.empty()) throw std::invalid_argument("A portfolio needs a strategy.");
  for (const TPortfolioStrategy& s : strategies)
    if (s.Records.empty()) throw std::invalid_argument("\"" + s.Name + "\" has no trades.");
  if (const auto s = StrategyWithoutCloseTimes(strategies))
    throw std::invalid_argument("\"" + strategies[*s].Name + "\" has trades without close times.");

  TPortfolioDays days;
  TDayNumber firstDay = DayOfTime(*strategies.front().Records.front().Close);
  TDayNumber lastDay = firstDay;
  for (const TPortfolioStrategy& s : strategies) {
    const auto [first, last] = CloseRange(s.Records);
    days.FirstClose.push_back(first);
    days.LastClose.push_back(last);
    firstDay = std::min(firstDay, DayOfTime(first));
    lastDay = std::max(lastDay, DayOfTime(last));
  }
  // Every weekday of the span, and the weekend days on which a trade closed.
  const auto span = static_cast<std::size_t>(lastDay - firstDay + 1);
  std::vector<char> traded(span, 0);
  for (const TPortfolioStrategy& s : strategies)
    for (const TTradeRecord& r : s.Records)
      traded[static_cast<std::size_t>(DayOfTime(*r.Close) - firstDay)] = 1;
  std::vector<std::size_t> indexOf(span, 0);
  for (std::size_t k = 0; k < span; ++k) {
    const TDayNumber day = firstDay + static_cast<TDayNumber>(k);
    if (!IsWeekend(day) || traded[k]) {
      indexOf[k] = days.Days.size();
      days.Days.push_back(day);
    }
  }

  const std::size_t n = days.Days.size();
  days.Combined.assign(n, 0);
  for (std::size_t s = 0; s < strategies.size(); ++s) {
    std::vector<double> results(n, 0);
    for (const TTradeRecord& r : strategies[s].Records)
      results[indexOf[static_cast<std::size_t>(DayOfTime(*r.Close) - firstDay)]] +=
          (r.Net - cost) * strategies[s].Multiplier;
    days.First.push_back(
        indexOf[static_cast<std::size_t>(DayOfTime(days.FirstClose[s]) - firstDay)]);
    days.Last.push_back(indexOf[static_cast<std::size_t>(DayOfTime(days.LastClose[s]) - firstDay)]);
    for (std::size_t d = 0; d < n; ++d) days.Combined[d] += results[d];
    days.Results.push_back(std::move(results));
  }
  const std::size_t lo = *std::max_element(days.First.begin(), days.First.end());
  const std::size_t hi = *std::min_element(days.Last.begin(), days.Last.end());
  if (lo <= hi) {
    days.OverlapFirst = lo;
    days.OverlapDays = hi - lo + 1;
  }
  return days;
}

std::optional<TTimeScale> PortfolioTimeScale(const TPortfolioDays& days) {
  if (days.Days.size() < 2) return std::nullopt;
  TTimeScale scale;
  scale.Years = static_cast<double>(days.Days.back() - days.Days.front()) / kDaysPerYear;
  scale.TradesPerYear = static_cast<double>(days.Days.size()) / scale.Years;
  return scale;
}

TTradeRecords MergedRecords(std::span<const TPortfolioStrategy> strategies, double cost) {
  TTradeRecords merged;
  for (const TPortfolioStrategy& s : strategies)
    for (TTradeRecord r : s.Records) {
      r.Net = (r.Net - cost) * s.Multiplier;
      merged.push_back(std::move(r));
    }
  std::stable_sort(merged.begin(), merged.end(), [](const TTradeRecord& a, const TTradeRecord& b) {
    return a.Close && b.Close && a.Close->Seconds < b.Close->Seconds;
  });
  return merged;
}

TPortfolioCorrelation PortfolioCorrelation(const TPortfolioDays& days) {
  const std::size_t m = days.StrategyCount();
  TPortfolioCorrelation c;
  c.Pearson.assign(m, std::vector<std::optional<double>>(m));
  c.LosingShared.assign(m, std::vector<std::optional<double>>(m));
  c.CommonDays.assign(m, std::vector<std::size_t>(m, 0));
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const std::size_t lo = std::max(days.First[i], days.First[j]);
      const std::size_t hi = std::min(days.Last[i], days.Last[j]);
      if (lo > hi) continue;
      c.CommonDays[i][j] = hi - lo + 1;
      const std::vector<double>& a = days.Results[i];
      const std::vector<double>& b = days.Results[j];
      c.Pearson[i][j] = Pearson(a, b, lo, hi);
      if (i == j && c.Pearson[i][j]) c.Pearson[i][j] = 1.0;
      std::size_t losing = 0, both = 0;
      for (std::size_t d = lo; d <= hi; ++d) {
        if (a[d] >= 0) continue;
        ++losing;
        if (b[d] < 0) ++both;
      }
      if (losing > 0)
        c.LosingShared[i][j] = 100.0 * static_cast<double>(both) / static_cast<double>(losing);
    }
  return c;
}

void DefaultPortfolioBlocks(TRiskSettings& risk, bool withReplacement, bool blockSizeChosen) {
  if (withReplacement && !blockSizeChosen && risk.BlockSize == 1) risk.AutoBlockSize = true;
}

std::optional<TPortfolioContribution> PortfolioContribution(const TPortfolioDays& days,
                                                            const TSimulationOptions& options,
                                                            const TSimulationRun& run,
                                                            double worstPercent) {
  if (options.Risk.Compounding || !options.Sizing.AsTraded() || run.Summaries.empty() ||
      days.Days.empty())
    return std::nullopt;
  const std::size_t m = days.StrategyCount();
  const std::size_t n = days.Days.size();
  const TPathRecipe recipe = RunRecipe(days.Combined, options, run.Seed);
  const double steps = static_cast<double>(recipe.PathSteps());

  TPortfolioContribution c;
  c.WorstPercent = worstPercent;
  c.Strategies.resize(m);
  // Every day is as likely as any other at every step of a path (a shuffle,
  // a draw, a circular block alike), so a strategy adds its mean day for each
  // step the path takes, less the steps it misses.
  const double stepsTaken = steps * (1 - recipe.SkipChance);
  for (std::size_t s = 0; s < m; ++s) {
    const std::vector<double>& r = days.Results[s];
    c.Strategies[s].Net = std::accumulate(r.begin(), r.end(), 0.0);
    c.Strategies[s].EndMean = c.Strategies[s].Net / static_cast<double>(n) * stepsTaken;
    c.EndMean += c.Strategies[s].EndMean;
  }
  for (TStrategyContribution& s : c.Strategies)
    s.EndShare = c.EndMean != 0 ? s.EndMean * 100 / c.EndMean : 0;

  // The worst paths by max drawdown, the deepest first.
  const std::size_t rows = run.Summaries.size();
  std::vector<std::size_t> order(rows);
  std::iota(order.begin(), order.end(), std::size_t{0});
  c.WorstPaths = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::ceil(static_cast<double>(rows) * worstPercent / 100)));
  c.WorstPaths = std::min(c.WorstPaths, rows);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c.WorstPaths),
                    order.end(), [&](std::size_t a, std::size_t b) {
                      const double da = run.Summaries[a].MaxDD, db = run.Summaries[b].MaxDD;
                      return da != db ? da > db : a < b;
                    });
  order.resize(c.WorstPaths);

  // The days a path took: the same path drawn from a list whose k-th entry
  // is k + 1, from 0. Its draws depend on the list's length alone, so its
  // steps are the days' numbers plus one (0 for a day the path missed), and
  // its sums stay exact integers.
  std::vector<double> numbers(n);
  std::iota(numbers.begin(), numbers.end(), 1.0);
  TPathRecipe daysTaken = recipe;
  daysTaken.Trades = numbers;
  daysTaken.InitialBalance = 0;
  daysTaken.Compounding = false;
  daysTaken.StopAtRuin = false;
  daysTaken.Rules = TPathRules{};

  std::vector<std::vector<double>> sums(order.size(), std::vector<double>(m, 0));
  std::vector<double> depth(order.size(), 0);
  tbb::parallel_for(std::size_t{0}, order.size(), [&](std::size_t w) {
    const auto index = static_cast<std::int32_t>(order[w]);
    const TDoubleDynArray path = DrawPath(recipe, index);
    const TDoubleDynArray taken = DrawPath(daysTaken, index);
    // The deepest fall: the peak before it and its lowest point (the first
    // point at that depth).
    std::size_t peak = 0, fallPeak = 0, trough = 0;
    double deepest = 0;
    for (std::size_t k = 1; k < path.size(); ++k) {
      if (path[k] > path[peak]) peak = k;
      const double fall = path[peak] - path[k];
      if (fall > deepest) {
        deepest = fall;
        fallPeak = peak;
        trough = k;
      }
    }
    depth[w] = deepest;
    for (std::size_t k = fallPeak + 1; k <= trough; ++k) {
      const double step = taken[k] - taken[k - 1];
      if (step <= 0) continue;  // a missed day
      const auto day = static_cast<std::size_t>(step) - 1;
      for (std::size_t s = 0; s < m; ++s) sums[w][s] += days.Results[s][day];
    }
  });
  const double count = static_cast<double>(order.size());
  for (std::size_t w = 0; w < order.size(); ++w) {
    c.MeanDrawdown += depth[w];
    for (std::size_t s = 0; s < m; ++s) c.Strategies[s].DrawdownMean += sums[w][s];
  }
  c.MeanDrawdown /= count;
  for (TStrategyContribution& s : c.Strategies) {
    s.DrawdownMean /= count;
    s.DrawdownShare = c.MeanDrawdown != 0 ? -s.DrawdownMean * 100 / c.MeanDrawdown : 0;
  }
  return c;
}

double TAloneDrawdowns::DiversificationPercent(std::size_t level) const {
  return SumAlone[level] != 0 ? Diversification(level) * 100 / SumAlone[level] : 0;
}

TAloneDrawdowns AloneDrawdowns(const TPortfolioDays& days, const TSimulationOptions& options,
                               const TSimulationRun& run, TRunControl* control) {
  TAloneDrawdowns a;
  for (const TConfidenceRow& row : run.Risk.Confidence) {
    a.Levels.push_back(row.Level);
    a.Portfolio.push_back(row.MaxDD);
  }
  a.SumAlone.assign(a.Levels.size(), 0);
  TSimulationOptions alone = options;
  alone.KeepPaths = false;
  alone.SelectDisplaySubsets = false;
  alone.ComputeBands = false;
  alone.PathSink = nullptr;
  alone.Control = control;
  alone.Risk.RequiredCapital.clear();
  alone.Risk.FractionCurve.reset();
  for (const std::vector<double>& results : days.Results) {
    TRandom rng(TRandom::FixedSeed(run.Seed));
    const TDoubleDynArray list(results.begin(), results.end());
    const TSimulationRun own = Simulate(list, alone, rng);
    std::vector<double> levels;
    for (std::size_t l = 0; l < a.Levels.size(); ++l) {
      const double dd = l < own.Risk.Confidence.size() ? own.Risk.Confidence[l].MaxDD : 0;
      levels.push_back(dd);
      a.SumAlone[l] += dd;
    }
    a.Alone.push_back(std::move(levels));
  }
  return a;
}

TPortfolioAnalysis AnalysePortfolio(const TPortfolioDays& days, const TSimulationOptions& options,
                                    const TSimulationRun& run, TRunControl* control) {
  EnterPhase(control, TRunPhase::Portfolio);
  TPortfolioAnalysis analysis;
  analysis.Correlation = PortfolioCorrelation(days);
  analysis.Contribution = PortfolioContribution(days, options, run);
  analysis.Alone = AloneDrawdowns(days, options, run, control);
  return analysis;
}

std::string PortfolioTitle(std::size_t strategies) {
  return "Portfolio of " + std::to_string(strategies) +
         (strategies == 1 ? " strategy" : " strategies");
}

}  // namespace orvel
