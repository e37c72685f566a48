#pragma once
// A portfolio's figures as text, the same in the window's tables, the
// command line's output and the report: its strategies, how they move
// together, what each contributes and the drawdown against the strategies
// alone.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/portfolio/Portfolio.h"
#include "text/Regional.h"

namespace orvel {

// What a portfolio shows beside its run, with what only the callers know
// of each strategy (its file's kind in words, its trades).
struct TPortfolioReport {
  struct TStrategy {
    std::string File;
    std::string Kind;  // SourceKindName of its file
    std::size_t Trades = 0;
    std::string First, Last;  // first and last close, FormatTradeTime
    double Multiplier = 1;
  };
  std::vector<TStrategy> Strategies;
  std::size_t Days = 0;                // the timeline's days
  std::string FirstDay, LastDay;       // "2024-01-05"
  std::size_t OverlapDays = 0;         // the days every strategy is active
  std::string OverlapFrom, OverlapTo;  // empty without an overlap
  bool ShortOverlap = false;
  TPortfolioAnalysis Analysis;
};

// The report of `days` and `analysis`; `strategies` in the order of days'.
TPortfolioReport MakePortfolioReport(std::vector<TPortfolioReport::TStrategy> strategies,
                                     const TPortfolioDays& days, TPortfolioAnalysis analysis);

// "Portfolio of 3 strategies: 1,305 days from 2020-01-02 to 2024-12-31, all
// active on 1,100 of them (2020-03-02 to 2024-06-28)" or "..., never all
// active at once"; of one day, "...: 1 day, 2024-01-05".
std::string PortfolioDescription(const TPortfolioReport& report, const TRegionalSettings& regional);
// A portfolio of fewer days than a simulation needs (MinimumTradeCount, as
// a list needs values): "Not enough data: a portfolio draws days, and these
// strategies closed trades on 1 day; please use at least 20 days for
// reliable simulation."; empty when there are enough.
std::string PortfolioTooFewDaysMessage(const TPortfolioReport& report,
                                       const TRegionalSettings& regional);
// The warning a short overlap earns; empty otherwise.
std::string PortfolioOverlapWarning(const TPortfolioReport& report);

// Tables as rows of cells, the first row the column titles.
// File, Kind, Trades, First Close, Last Close, Multiplier.
std::vector<std::vector<std::string>> PortfolioStrategyRows(const TPortfolioReport& report,
                                                            const TRegionalSettings& regional);
// A row a strategy: its name, then its correlation with each ("–" where
// there is none), numbered columns "1", "2", ... as titles.
std::vector<std::vector<std::string>> CorrelationRows(const TPortfolioReport& report,
                                                      const TRegionalSettings& regional);
// The same for the share of losing days shared, in %.
std::vector<std::vector<std::string>> LosingSharedRows(const TPortfolioReport& report,
                                                       const TRegionalSettings& regional);
// Strategy, Net, End Balance Share, Drawdown (worst 5 %), Drawdown Share.
std::vector<std::vector<std::string>> ContributionRows(const TPortfolioReport& report,
                                                       const TRegionalSettings& regional);
// Level, Portfolio Max DD, Sum of Strategies Alone, Diversification,
// Diversification %.
std::vector<std::vector<std::string>> AloneDrawdownRows(const TPortfolioReport& report,
                                                        const TRegionalSettings& regional);

// The report's portfolio section as lines without line ends: a heading,
// the description, the strategies, the correlation matrix (cells shaded by
// the coefficient), the losing days shared, the contributions and the
// drawdown against the strategies alone.
std::vector<std::string> PortfolioReportLines(const TPortfolioReport& report,
                                              const TRegionalSettings& regional);

}  // namespace orvel
