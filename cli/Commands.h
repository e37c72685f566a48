#pragma once
// The two commands of orvel-mc-cli, as functions of their options. They
// write machine output to `out` and explain failures by throwing TCliExit.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/risk/RiskSettingsText.h"
#include "import/TradeFilter.h"
#include "import/TradeList.h"
#include "text/Regional.h"

namespace orvel::cli {

// Exit statuses; scripts rely on them.
enum TExitStatus : int {
  ExitOk = 0,
  ExitFileError = 1,     // a file that cannot be read or written
  ExitUsage = 2,         // bad usage, unsupported file type, a run too big for this machine
  ExitTooFewValues = 3,  // fewer trade results than a simulation needs
  ExitSomeFailed = 4     // batch: some files gave an error line instead of figures
};

// Ends the program with `Status` after printing what() to standard error.
class TCliExit : public std::runtime_error {
 public:
  TCliExit(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
  int Status;
};

// Lists the values read from `file`: "kind: ...", "values: N", then one value
// a line in the shortest text that reads back to the same double; says on
// standard error in one line what was read. Ends with ExitTooFewValues
// (after listing) when the list is too short to simulate. `column` names
// the column of a CSV export to read; empty: the program chooses.
// A filter's flag ("--side"), for messages that name it.
std::string FilterFlag(TFilterField field);

int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out,
              const std::string& column = {});

// With `details`, import prints instead one line a trade as CSV (the
// columns of report/TradeDetails.h, an empty cell where the file does not
// say), or with `json` the same as an array of objects, unknown as null.
struct TDetailsOptions {
  bool Details = false;
  bool Json = false;
  TTradeFilter Filter;  // the trades listed
};
// `choices` names the column of a CSV export and the strategy of a
// Freqtrade result to read; empty: the program chooses.
int RunImport(const std::string& file, const TRegionalSettings& regional, std::ostream& out,
              const TReadOptions& choices, const TDetailsOptions& details);

struct TSimulateOptions {
  std::string File;
  std::int64_t Rounds = 500;
  std::string Balance = "10000";  // read under the regional separators
  bool WithReplacement = false;
  std::optional<std::uint64_t> Seed;
  bool Json = false;
  std::string PathsCsv;  // empty: no paths file
  std::string Report;    // empty: no report
  std::string Column;    // a CSV export's column to read; empty: the program chooses
  // A Freqtrade result's strategy to read (of the --compare file too);
  // empty: its only one.
  std::string Strategy;
  bool Risk = false;   // the risk answers in the output and the report
  bool Quiet = false;  // no progress bar, even on a terminal
  // The risk settings as given, numbers read under the regional separators.
  TRiskSettingsText RiskText;
  std::string BandsCsv;  // empty: no bands file
  TTradeFilter Filter;   // the trades simulated; by default every trade of the file
  // A second trade file (live or out-of-sample trades of the same strategy)
  // held against the simulations of as many trades; empty: none.
  std::string Compare;
  // The JSON as one line that begins with the file, its kind and its
  // trades, as a batch prints it (with Json).
  bool BatchLine = false;
  // Every file given run together as one portfolio, resampled by day
  // (engine/portfolio/Portfolio.h); File is then the first of Files.
  bool Portfolio = false;
  std::vector<std::string> Files;
  // The portfolio's multipliers, one a file in their order, separated as
  // the confidence levels are; empty: 1 for each.
  std::string Weights;
};

// The balance bands of a run that keeps no path come from its first this
// many paths: a uniform sample, since every path draws from its own stream.
inline constexpr std::int64_t MaxBandPaths = 10'000;

inline constexpr std::int64_t MaxRounds = 10'000'000;

// Runs one simulation and prints its summary table (or, with Json, one
// object with every aggregate figure and the seed used), unless an output
// file goes to the standard output instead. An output that is the input, or
// another output of the same run, is refused before anything is read. Only
// a report keeps the paths of the run; otherwise a path lives while it is
// drawn, evaluated and, with PathsCsv, written, so the memory a run needs
// grows with its number of paths, not with its number of points. A run that
// takes more than about a second shows a progress bar on standard error
// when that is a terminal, unless Quiet. With Risk, or any risk setting
// away from its default, the risk answers follow the summary (the
// confidence table, time under water, the goal, the original series' rank).
int RunSimulate(const TSimulateOptions& options, const TRegionalSettings& regional,
                std::ostream& out);

}  // namespace orvel::cli
