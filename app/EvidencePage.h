#pragma once
// The "Evidence" page of the risk pages: how far the list's own figures
// could lie from what the strategy really does, and whether the list shows
// an edge at all (engine/evidence/Evidence.h). On top, the method and the two
// p-values in words; below, the table of every figure's estimate and its
// interval at each confidence level, and a chart of the six figures, each
// in a plot of its own, as their units differ: a bar at the estimate and
// whiskers for the widest and the narrowest interval. Words and cells are
// the report's (report/EvidenceText.h).

#include <optional>

#include "engine/evidence/Evidence.h"
#include "text/Regional.h"

class QLabel;
class QTableWidget;
class TChart;

// What the page says before a run.
inline constexpr const char* kNoEvidenceMessage =
    "Press START: the page then shows how far the list's average trade, win rate, profit factor, "
    "payoff ratio, Sharpe ratio and SQN could be from the strategy's own by chance, and how likely "
    "a strategy without an edge would do as well.";

// Design settings of the chart: the title, and the six plots in a grid of
// two rows of three, each with its figure's name above it, in the order of
// kEvidenceFigures. Their left edges line up.
void SetupEvidenceChart(TChart* chart);

// Fills the page from the last run's evidence: the method and p-value
// lines, the table (row 0 its titles, column 0 the figures), and in each
// plot the estimate as a bar and its intervals as whiskers, the value axis
// fitted to them and to 0 (1 for the ratios of wins to losses), so that an
// interval that crosses it shows. None: the message, an empty table and
// empty plots. Replots.
void FillEvidencePage(const std::optional<orvel::TEvidence>& evidence, QLabel* summary,
                      QTableWidget* grid, TChart* chart, const orvel::TRegionalSettings& regional);
