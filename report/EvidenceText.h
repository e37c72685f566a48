#pragma once
// The evidence on a list (engine/evidence/Evidence.h) in words and cells, the same in
// the command line's table, the report and the window: the figures' names,
// their values (a profit factor without losses reads "infinite (no
// losses)", a bound that reaches into such resamples "unbounded"), and the
// p-values as sentences a trader reads without statistics.

#include <string>
#include <string_view>
#include <vector>

#include "engine/evidence/Compare.h"
#include "engine/evidence/Evidence.h"
#include "text/Regional.h"

namespace orvel {

// The figure's key in the JSON: "Expectancy", "WinRate", "ProfitFactor",
// "PayoffRatio", "Sharpe", "SQN".
std::string_view EvidenceFigureKey(TEvidenceFigure figure);
// Its name in tables, from its description (report/Descriptions.h):
// "Average Trade", "Win Rate", ...
std::string EvidenceFigureLabel(TEvidenceFigure figure);
// The same, counted in trading days where `evidence` was drawn from a
// portfolio's days ("Average Trading Day").
std::string EvidenceFigureLabel(TEvidenceFigure figure, const TEvidence& evidence);

// A level as the JSON keys it, as written and in the C locale: "90", "97.5".
std::string EvidenceLevelKey(double level);

// A value of `figure`: an amount for the average trade, a percent for the
// win rate, two decimals for the ratios and SQN, three for the per-trade
// Sharpe ratio. An infinite estimate is "infinite (no losses)", an infinite
// bound "unbounded"; an undefined one "none".
std::string EvidenceValueText(const TEvidenceValue& value, TEvidenceFigure figure, bool bound,
                              const TRegionalSettings& regional);

// The table: "Figure", "Estimate", then "Lower L %" and "Upper L %" for
// each level; a row a figure.
std::vector<std::string> EvidenceColumnTitles(const TEvidence& evidence,
                                              const TRegionalSettings& regional);
std::vector<std::vector<std::string>> EvidenceRows(const TEvidence& evidence,
                                                   const TRegionalSettings& regional);

// "Bootstrap percentile intervals, two-sided, from 10,000 resamples of the
// 200 trades."
std::string EvidenceMethodLine(const TEvidence& evidence, const TRegionalSettings& regional);

// The p-values, a line each: the method, p, and what it means ("If the
// strategy had no edge, a result at least this good would come up in
// 0.40 % of cases."), or why there is none.
std::vector<std::string> PValueLines(const TEvidence& evidence, const TRegionalSettings& regional);

// Where live trades stand among the simulations of as many trades: "After
// 37 live trades: worse than 91.00 % of the simulations by end balance; a
// deeper drawdown than 96.00 % of them; longer under water than 40.00 % of
// them."
std::string CompareVerdict(const TComparison& comparison, const TRegionalSettings& regional);
// At the edges: "Outside what the backtest predicts in 99 % of cases: ..."
// when the live end balance is below all but 1 % of the simulations or its
// drawdown deeper than all but 1 % (or 5 %, "in 95 % of cases"); empty
// inside both.
std::string CompareWarning(const TComparison& comparison);

// What a shuffle's standing of the original series cannot say, added to
// the sentence on it where the run shuffles.
inline constexpr std::string_view kShuffleSaysNothingOfLuck =
    "a shuffle cannot change the end result, so this says nothing about luck; the p-values of "
    "the evidence do";

}  // namespace orvel
