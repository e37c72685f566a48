#pragma once
// The "Portfolio" page: the strategies START runs together (the uploaded
// list first, then those added), each with its multiplier, which the user
// edits in the table; after a run of several, how they moved together (the
// correlation heat map), what each contributed, the drawdown against the
// strategies run alone and the losing days they shared.

#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "engine/portfolio/Portfolio.h"
#include "report/PortfolioText.h"
#include "text/Regional.h"

// The strategies table's column of the multiplier, the one the user edits.
inline constexpr int kMultiplierColumn = 5;

// What the page, the report and the run name of a strategy: its file, kind,
// trades, first and last close (from its records; empty without them) and
// multiplier.
orvel::TPortfolioReport::TStrategy ReportStrategyOf(const TMainState::TStrategyFile& file);

// The strategy as the engine takes it: its records, or, for a list that
// gave none, one record a value without a close time (which the engine
// refuses by name).
orvel::TPortfolioStrategy PortfolioStrategyOf(const TMainState::TStrategyFile& file);

// A multiplier as the user typed it: a number above 0 under the regional
// separators; none for anything else.
std::optional<double> ReadMultiplier(const std::string& text,
                                     const orvel::TRegionalSettings& regional);
