#pragma once
// What the commands of orvel-mc-cli share: reading a trade file the way
// the window's upload does, choosing its trades, the numbers typed, and the
// flags that name a setting in messages. Each ends the command with
// TCliExit, in the command line's words.

#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "engine/risk/RiskSettings.h"
#include "import/TradeFilter.h"
#include "import/TradeList.h"
#include "text/Regional.h"

namespace orvel::cli {

// Reads a trade list the way the window's upload does, except that a file
// that is not there is an error here rather than an empty list. The report
// reader's diagnostic line goes to standard error: standard output is for
// the values. A choice that fits no kind of file the reading names is
// refused where `strict` (the files simulated, not a --compare file).
TTradeList ReadTradeFile(const std::string& file, const TRegionalSettings& regional,
                         const TReadOptions& choices, bool strict = true);

// The trades the filter keeps; a filter on a detail the file does not give
// ends the command.
TTradeList ChooseTrades(TTradeList list, const TTradeFilter& filter,
                        const TRegionalSettings& regional);

// Refuses a list too short to simulate with the message both programs
// show, followed by the line that says what was read. A list that reads
// under the other separators names the flags that choose them (both, since
// the two separators must differ).
void RequireEnoughValues(const TTradeList& list);

// What was read, in one line; standard output stays for machines.
void SayWhatWasRead(const TTradeList& list);

// The shortest text that reads back to the same double, always with ".".
std::string ShortestText(double value);
// printf's "%.17g" without printf, which would follow the C locale.
void AppendFullPrecision(std::string& text, double value);

// The initial balance as typed, a positive number under the regional
// separators.
double ReadBalance(const std::string& text, const TRegionalSettings& regional);

// The flag that sets a risk setting, for messages that name it.
std::string_view RiskFlag(TRiskField field);
// Ends the command on a wrong risk setting, naming its flag:
// "--skip must be a percentage from 0 up to (not including) 100; got 100."
[[noreturn]] void RefuseSetting(const TRiskProblem& problem);

}  // namespace orvel::cli
