#pragma once
// What START runs, as its preparation leaves it: the list the engine draws
// from and what is known of it. One list's trades, or a portfolio's days
// (the strategies' results day by day on one timeline); from here on START
// treats both alike.

#include <optional>
#include <string>
#include <vector>

#include "engine/portfolio/Portfolio.h"
#include "engine/paths/Simulation.h"
#include "engine/time/TimeScale.h"
#include "engine/common/TradeRecord.h"
#include "report/MonthlyResults.h"
#include "report/PortfolioText.h"

struct TRunInput {
  orvel::TSimulationOptions Options;
  orvel::TDoubleDynArray List;
  // What the file says of each of List's trades, for the sizing and the
  // fraction curve's R; empty for a plain list and for a portfolio's days.
  orvel::TTradeRecords Records;
  // The history by month, against the run's initial balance.
  std::optional<orvel::TMonthlyResults> Monthly;
  // The steps' time scale: trades or days per year; none without close times.
  std::optional<orvel::TTimeScale> Scale;
  // What the settings' filters chose ("long only: 15 of 22 trades").
  std::string TradesChosen;

  // A portfolio's: its days, its strategies as the page and the report name
  // them, and the cost taken off each trade before the days were summed.
  std::optional<orvel::TPortfolioDays> Days;
  std::vector<orvel::TPortfolioReport::TStrategy> Strategies;
  double Cost = 0;
};
