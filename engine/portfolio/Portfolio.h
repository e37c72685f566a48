#pragma once
// Several strategies run together as one account. Each strategy's trades
// become daily results (the net of the trades closed on each calendar day
// of the file's own clock), the days of all strategies are laid on one
// timeline, and a path of the portfolio draws days, not trades: each step
// takes one day (or a block of consecutive days) and adds every strategy's
// result on that day, so strategies that lost on the same days lose
// together in the paths. The portfolio's results per day are an ordinary
// list for Simulate; this file builds that list and the figures only a
// portfolio has (how the strategies move together, what each contributes,
// the drawdown against the strategies run alone).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/common/RunControl.h"
#include "engine/common/SimTypes.h"
#include "engine/common/TradeRecord.h"
#include "engine/paths/Simulation.h"
#include "engine/time/TimeScale.h"

namespace orvel {

// One strategy: its trades, each with its close time, and the multiplier
// its results are taken at (0.5: traded at half its size).
struct TPortfolioStrategy {
  std::string Name;  // the file it came from, as the user named it
  TTradeRecords Records;
  double Multiplier = 1;
};

// A calendar day as a number: days since 1970-01-01 in the file's clock.
using TDayNumber = std::int64_t;

TDayNumber DayOfTime(const TTradeTime& time);
// Saturday or Sunday.
bool IsWeekend(TDayNumber day);
// "2024-01-05".
std::string FormatDay(TDayNumber day);

// The strategies' results laid on one timeline.
struct TPortfolioDays {
  // Every weekday from the earliest first close of all strategies to the
  // latest last close, and every weekend day on which some trade closed,
  // in order.
  std::vector<TDayNumber> Days;
  // Results[s][d]: the net of strategy s's trades closed on Days[d], after
  // the cost taken off each trade, times its multiplier; 0 on a day it did
  // not trade, and on every day before its first close or after its last.
  std::vector<std::vector<double>> Results;
  // Each strategy's active days, First[s] .. Last[s] (indices into Days):
  // from the day of its first close to the day of its last.
  std::vector<std::size_t> First, Last;
  // Each strategy's first and last close times, as its file wrote them.
  std::vector<TTradeTime> FirstClose, LastClose;
  // The portfolio's result on each day: the sum of the strategies'.
  TDoubleDynArray Combined;
  // The days on which every strategy is active (OverlapDays of them from
  // Days[OverlapFirst]); none when some strategy stopped before another
  // started.
  std::size_t OverlapFirst = 0;
  std::size_t OverlapDays = 0;

  std::size_t StrategyCount() const { return Results.size(); }
  // The overlap is under a quarter of the timeline.
  bool ShortOverlap() const { return OverlapDays * 4 < Days.size(); }
};

// The first strategy with a trade that has no close time (it cannot join a
// portfolio), or none.
std::optional<std::size_t> StrategyWithoutCloseTimes(
    std::span<const TPortfolioStrategy> strategies);

// The timeline of `strategies` (every trade with a close time; at least one
// trade each), each trade's result less `cost` and times the strategy's
// multiplier. Throws std::invalid_argument for a trade without a close time
// or a strategy without trades.
TPortfolioDays PortfolioDays(std::span<const TPortfolioStrategy> strategies, double cost = 0);

// The portfolio's time scale: its days per year (the timeline's days over
// its span, first day to last); none for a timeline of one day.
std::optional<TTimeScale> PortfolioTimeScale(const TPortfolioDays& days);

// The trades of every strategy as one list of records in order of their
// close times, each result less `cost` and times its strategy's multiplier:
// the portfolio's history, for its months.
TTradeRecords MergedRecords(std::span<const TPortfolioStrategy> strategies, double cost = 0);

// How the strategies move together, over the days both of a pair are
// active. A figure a pair cannot have (fewer than two common days, a
// strategy whose results did not vary) is none.
struct TPortfolioCorrelation {
  // Pearson's correlation of the daily results.
  std::vector<std::vector<std::optional<double>>> Pearson;
  // Of strategy i's losing days, the share in % on which j lost too
  // (LosingShared[i][j]; not symmetric).
  std::vector<std::vector<std::optional<double>>> LosingShared;
  std::vector<std::vector<std::size_t>> CommonDays;
};
TPortfolioCorrelation PortfolioCorrelation(const TPortfolioDays& days);

// The run settings a portfolio takes from a single list's: drawn with
// replacement and no block size chosen, days come in blocks of the
// automatic length, since a strategy's days depend on the days before.
void DefaultPortfolioBlocks(TRiskSettings& risk, bool withReplacement, bool blockSizeChosen);

// What each strategy contributes to the portfolio's paths.
struct TStrategyContribution {
  double Net = 0;            // the sum of its daily results
  double EndMean = 0;        // what it adds to a path's end balance on average
  double EndShare = 0;       // EndMean in % of the portfolio's (none when that is 0: 0)
  double DrawdownMean = 0;   // its results summed over a worst path's deepest fall, on average
  double DrawdownShare = 0;  // DrawdownMean in % of the falls' mean depth (a loss counts +)
};
struct TPortfolioContribution {
  std::vector<TStrategyContribution> Strategies;
  double WorstPercent = 5;     // the share of paths taken as the worst
  std::size_t WorstPaths = 0;  // how many paths that is (at least one)
  double MeanDrawdown = 0;     // their deepest falls' mean depth, in money
  double EndMean = 0;          // the portfolio's mean net profit over the paths
};

// The contributions in the run of the portfolio's days `run` (Simulate of
// days.Combined under `options`): to the end balance, each strategy's
// expected share (a path draws every day alike, so a strategy adds its
// mean day times the path's days); to the drawdown, over the worst
// `worstPercent` % of the paths by max drawdown, each path drawn again with
// the days it took, the mean of each strategy's results over the path's
// deepest fall (peak to trough). Additive amounts only: none under
// compounding or a sizing.
std::optional<TPortfolioContribution> PortfolioContribution(const TPortfolioDays& days,
                                                            const TSimulationOptions& options,
                                                            const TSimulationRun& run,
                                                            double worstPercent = 5);

// The portfolio's max drawdown at the run's confidence levels beside the
// sum of the strategies' own, each strategy run alone on the same timeline
// with the same settings and seed (so every path takes the same days).
struct TAloneDrawdowns {
  std::vector<double> Levels;
  std::vector<double> Portfolio;           // the portfolio's MaxDD at each level
  std::vector<std::vector<double>> Alone;  // Alone[s][l]: strategy s's own
  std::vector<double> SumAlone;            // the sum over the strategies
  // SumAlone - Portfolio, in money and in % of SumAlone (0 when that is 0).
  double Diversification(std::size_t level) const { return SumAlone[level] - Portfolio[level]; }
  double DiversificationPercent(std::size_t level) const;
};
// `control` (may be null) counts the strategies' paths as they are drawn
// and can stop them (then TRunCancelled is thrown).
TAloneDrawdowns AloneDrawdowns(const TPortfolioDays& days, const TSimulationOptions& options,
                               const TSimulationRun& run, TRunControl* control = nullptr);

// Everything a portfolio shows beside its run.
struct TPortfolioAnalysis {
  TPortfolioCorrelation Correlation;
  std::optional<TPortfolioContribution> Contribution;
  TAloneDrawdowns Alone;
};
// The strategies alone draw days.StrategyCount() times the run's paths,
// counted by `control` (AloneDrawdowns).
TPortfolioAnalysis AnalysePortfolio(const TPortfolioDays& days, const TSimulationOptions& options,
                                    const TSimulationRun& run, TRunControl* control = nullptr);

// "Portfolio of 3 strategies".
std::string PortfolioTitle(std::size_t strategies);

}  // namespace orvel
