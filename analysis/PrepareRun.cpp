#include "analysis/PrepareRun.h"

#include <utility>
#include <vector>

#include "engine/paths/Range.h"
#include "report/Statistics.h"

namespace orvel {

TPreparedRun PrepareRun(const TDoubleDynArray& list, const TSimulationOptions& options,
                        const TRunViews& views) {
  TPreparedRun prepared;
  TRunPlan& plan = prepared.Plan;
  plan.Rounds = options.Rounds;
  plan.Trades = PathSteps(options.Risk, list.size());
  plan.KeepPaths = options.KeepPaths;
  plan.HeldPathBytes = options.HeldPathBytes;
  plan.DisplaySubsets = options.KeepPaths && options.SelectDisplaySubsets;
  plan.Charts = views.Charts;
  plan.Report = views.Report;
  plan.Bands = options.ComputeBands;
  // Bands from paths held for them, unless they read the run's held paths.
  const bool held =
      options.KeepPaths && PathsFit(options.Rounds, plan.Trades + 1, options.HeldPathBytes);
  if (!held) plan.BandPaths = BandPathCount(options);

  const TRiskSettings& risk = options.Risk;
  // A list loaded after the settings were chosen may be too short for them,
  // and the balance, chosen apart from them, may leave a ruin level or a
  // goal behind before the first trade.
  if (std::vector<TRiskProblem> wrong = CheckRiskFields(risk, list.size(), options.InitialBalance);
      !wrong.empty()) {
    prepared.WrongSetting = std::move(wrong.front());
    return prepared;
  }
  // A shuffle has only the list's trades: it cannot go on past them.
  if (!options.WithReplacement && PathSteps(risk, list.size()) > list.size()) {
    prepared.WrongSetting = TRiskProblem{
        TRiskField::Horizon, "is longer than the list (" + std::to_string(list.size()) +
                                 " trades), and a shuffle has only the list's trades: " +
                                 std::string(kDrawWithReplacement) + ", or choose at most " +
                                 std::to_string(list.size()) + "."};
    return prepared;
  }
  // A shuffle takes every trade once: there are no blocks to keep together.
  if (!options.WithReplacement && EffectiveBlockSize(risk, list.size()) > 1) {
    prepared.WrongSetting =
        TRiskProblem{TRiskField::BlockSize,
                     "applies to draws with replacement only (a shuffle has no blocks): " +
                         std::string(kDrawWithReplacement) + ", or set it to 1."};
    return prepared;
  }
  // A run that cannot fit in memory would otherwise end in an allocation
  // failure, or with the system stopping the program after minutes of
  // swapping.
  prepared.Problem = RunDoesNotFitInMemory(plan);
  if (prepared.Problem.empty()) prepared.Problem = RunOutOfRange(list, options);
  return prepared;
}

std::string NameTheWayOut(std::string reason, std::string_view control) {
  return NameTheWayOut(std::move(reason), kDrawWithReplacement, control);
}

std::string NameTheWayOut(std::string reason, std::string_view wayOut, std::string_view control) {
  if (const std::size_t at = reason.find(wayOut); at != std::string::npos)
    reason.replace(at, wayOut.size(), control);
  return reason;
}

std::string FinishedRunProblem(const TSimulationRun& run) {
  if (AllStatisticsFinite(run.Aggregate)) return {};
  return "The statistics of this run leave the range of numbers the program can compute with.";
}

}  // namespace orvel
