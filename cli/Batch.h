#pragma once
// orvel-mc-cli batch: one simulation per trade file, for a strategy factory
// that stress-tests many strategies at once, on one machine or on many.
//
// The files (a folder stands for every file in it of a kind the program
// reads) are sorted by path; a shard K/N takes those whose position in that
// order is K - 1 modulo N, so N machines each running one shard print,
// between them, every line of the whole exactly once. Each file is
// simulated as `simulate FILE --json` would (the same seed for the same
// --seed), on every core, and gives one JSON line, in the files' order:
// {"File", "Kind", "Trades", then every figure of simulate --json}, or
// {"File", "Error", "ExitCode"} with the message and status the file would
// give alone. The batch goes on after a bad file.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "text/Regional.h"

namespace orvel::cli {

struct TShard {
  std::size_t K = 1;  // 1 .. N
  std::size_t N = 1;
};

// "K/N", 1 <= K <= N; a TCliExit for anything else.
TShard ReadShard(std::string_view text);

// The most files a batch simulates at once. A count fixed for every machine,
// so that a script that runs on one runs on all; it is far above the threads
// of any one machine, and the jobs past the machine's threads only wait for
// one (oneTBB starts no more workers than there are threads, and warns on a
// larger request), so RunBatch takes at most as many.
inline constexpr std::size_t kMaxJobs = 1024;

// A job count from 1 to kMaxJobs, in decimal digits; a TCliExit for anything
// else.
std::size_t ReadJobs(std::string_view text);

// The files `inputs` name, a folder for every file in it (not below it)
// with an extension of the table of readers, sorted by path, each once.
std::vector<std::string> BatchFiles(const std::vector<std::string>& inputs);

// The files of `shard`: those at positions K - 1, K - 1 + N, ...
std::vector<std::string> ShardFiles(const std::vector<std::string>& files, TShard shard);

struct TBatchOptions {
  std::vector<std::string> Inputs;  // files and folders
  TSimulateOptions Simulate;        // every file's settings; its File is ignored
  TShard Shard;
  std::size_t Jobs = 0;  // files simulated at once (at most the threads); 0: as many as them
};

// Prints one line a file of the shard; ExitOk when every file gave its
// figures, ExitSomeFailed when some gave an error line. Options that write
// files of their own (--report, --paths-csv, --bands-csv) or compare with
// another file are refused: they are one file's.
int RunBatch(const TBatchOptions& options, const TRegionalSettings& regional, std::ostream& out);

}  // namespace orvel::cli
