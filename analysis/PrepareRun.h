#pragma once
// Every check before a run and the one after it, the same for both
// programs: the settings against the list, the range of the numbers, the
// memory the run needs. Each program shows the message its own way (the
// window in its error box, the command line on standard error with its exit
// status) and names a wrong setting by its own word for it.

#include <optional>
#include <string>
#include <string_view>

#include "engine/common/SimTypes.h"
#include "engine/paths/Memory.h"
#include "engine/paths/Simulation.h"
#include "engine/risk/RiskSettings.h"

namespace orvel {

// What the caller shows of the run besides its results, which needs memory
// of its own (TRunPlan's Charts and Report).
struct TRunViews {
  bool Charts = false;  // the window's charts on screen
  bool Report = false;  // a report: its chart drawn off screen, the snapshot, the text
};

// A run ready to start, or the one reason it cannot.
// The way out a refused block size names in general words; each program
// puts its own control in their place (the command line's flag, the
// window's choice).
inline constexpr std::string_view kDrawWithReplacement = "draw with replacement";

// The reason with `control` in place of the general way out, where it
// names it: "... : add --replacement, or set it to 1."
std::string NameTheWayOut(std::string reason, std::string_view control);
// The same for another way out named in general words, such as a trade
// list's kChooseThatDecimalSeparator (import/TradeList.h).
std::string NameTheWayOut(std::string reason, std::string_view wayOut, std::string_view control);

struct TPreparedRun {
  TRunPlan Plan;  // what the run will hold
  // A setting the list cannot take; its reason follows the setting's name.
  std::optional<TRiskProblem> WrongSetting;
  // Any other reason, a whole message: numbers out of range, trades that
  // cannot compound (naming the trade), more memory than there is.
  std::string Problem;
  bool Ready() const { return !WrongSetting && Problem.empty(); }
};

// Checks, in this order, the risk settings by the list's length and the
// initial balance (CheckRiskFields, the first wrong one), a block size above 1 without
// replacement, the memory the run with `views` needs
// (RunDoesNotFitInMemory) and the range of the run's numbers (RunOutOfRange,
// which also refuses trades that cannot compound and trades too small for
// the balances they meet).
TPreparedRun PrepareRun(const TDoubleDynArray& list, const TSimulationOptions& options,
                        const TRunViews& views);

// Empty when every statistic of a finished run is a finite number;
// otherwise the message that refuses to show it.
std::string FinishedRunProblem(const TSimulationRun& run);

}  // namespace orvel
