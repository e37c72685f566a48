#include "cli/Batch.h"

#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <utility>

#include "cli/EscapedErrors.h"
#include "cli/Progress.h"
#include "engine/common/RunControl.h"
#include "import/Import.h"
#include "import/Readers.h"
#include "text/ControlCharacters.h"

namespace orvel::cli {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The extensions of the table of readers, lower case with their dot.
std::vector<std::string> ReadExtensions() {
  std::vector<std::string> extensions;
  std::istringstream patterns(ExtensionPatterns());
  for (std::string pattern; patterns >> pattern;)
    if (pattern.size() > 1 && pattern[0] == '*') extensions.push_back(Lower(pattern.substr(1)));
  return extensions;
}

// For its lifetime, nothing reaches standard error through std::cerr: a
// batch says what each file gave in its line, and the lines of many files
// at once would interleave there. The progress bar writes past it.
class TQuietErrors {
 public:
  TQuietErrors() : previous_(std::cerr.rdbuf(&discard_)) {}
  ~TQuietErrors() { std::cerr.rdbuf(previous_); }
  TQuietErrors(const TQuietErrors&) = delete;
  TQuietErrors& operator=(const TQuietErrors&) = delete;

 private:
  struct TDiscard final : std::streambuf {
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  };
  TDiscard discard_;
  std::streambuf* previous_;
};

std::string ErrorLine(const std::string& file, const std::string& message, int status) {
  const nlohmann::ordered_json line = {{"File", file}, {"Error", message}, {"ExitCode", status}};
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

// One file's line, and whether it holds figures.
std::pair<std::string, bool> SimulateOne(const std::string& file, TSimulateOptions options,
                                         const TRegionalSettings& regional) {
  options.File = file;
  options.Json = true;
  options.Quiet = true;
  options.BatchLine = true;
  std::ostringstream out;
  try {
    RunSimulate(options, regional, out);
    return {out.str(), true};
  } catch (const TCliExit& e) {
    return {ErrorLine(file, e.what(), e.Status), false};
  } catch (const TFileError& e) {
    return {ErrorLine(file, e.what(), ExitFileError), false};
  } catch (const std::bad_alloc&) {
    return {ErrorLine(file, "Not enough memory for this run. Use fewer rounds.", ExitUsage), false};
  } catch (const std::exception& e) {
    return {ErrorLine(file, e.what(), ExitUsage), false};
  }
}

// Freqtrade writes beside each backtest result its run metadata
// ("*.meta.json") and, in the folder, the name of the latest result
// (".last_result.json"): a folder's files that hold no trades. Named alone,
// such a file gives its error line, which says what it is.
bool IsFreqtradeCompanion(const std::string& lowerName) {
  constexpr std::string_view kMeta = ".meta.json";
  return lowerName == ".last_result.json" ||
         (lowerName.size() > kMeta.size() && lowerName.ends_with(kMeta));
}

}  // namespace

TShard ReadShard(std::string_view text) {
  const auto wrong = [&] {
    return TCliExit(ExitUsage, "--shard must be K/N, whole numbers with 1 <= K <= N; got \"" +
                                   std::string(text) + "\".");
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) throw wrong();
  TShard shard;
  const auto read = [](std::string_view part, std::size_t& value) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return !part.empty() && error == std::errc() && end == part.data() + part.size();
  };
  if (!read(text.substr(0, slash), shard.K) || !read(text.substr(slash + 1), shard.N) ||
      shard.K < 1 || shard.K > shard.N)
    throw wrong();
  return shard;
}

std::size_t ReadJobs(std::string_view text) {
  std::size_t jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || jobs < 1 ||
      jobs > kMaxJobs)
    throw TCliExit(ExitUsage, "--jobs must be a whole number from 1 to " +
                                  std::to_string(kMaxJobs) + "; got \"" + ShowOutsideText(text) +
                                  "\".");
  return jobs;
}

std::vector<std::string> BatchFiles(const std::vector<std::string>& inputs) {
  const std::vector<std::string> extensions = ReadExtensions();
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!fs::is_directory(input, error)) {
      files.push_back(input);  // a file that is not there gives its error line
      continue;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(input, error)) {
      std::error_code kind;
      if (!entry.is_regular_file(kind)) continue;
      const std::string extension = Lower(entry.path().extension().string());
      if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end() &&
          !IsFreqtradeCompanion(Lower(entry.path().filename().string())))
        files.push_back(entry.path().string());
    }
    if (error)
      throw TCliExit(ExitFileError,
                     "Cannot read the folder \"" + input + "\": " + error.message() + ".");
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

std::vector<std::string> ShardFiles(const std::vector<std::string>& files, TShard shard) {
  std::vector<std::string> chosen;
  for (std::size_t i = shard.K - 1; i < files.size(); i += shard.N) chosen.push_back(files[i]);
  return chosen;
}

int RunBatch(const TBatchOptions& options, const TRegionalSettings& regional, std::ostream& out) {
  const TSimulateOptions& simulate = options.Simulate;
  const std::pair<const char*, bool> ownFiles[] = {{"--report", !simulate.Report.empty()},
                                                   {"--paths-csv", !simulate.PathsCsv.empty()},
                                                   {"--bands-csv", !simulate.BandsCsv.empty()},
                                                   {"--compare", !simulate.Compare.empty()}};
  for (const auto& [flag, given] : ownFiles)
    if (given)
      throw TCliExit(ExitUsage, std::string("batch prints one JSON line a file; ") + flag +
                                    " belongs to one file's run: use simulate for it.");
  const std::vector<std::string> all = BatchFiles(options.Inputs);
  if (all.empty())
    throw TCliExit(ExitUsage,
                   "batch found no trade file (" + ExtensionPatterns() + ") in what it was given.");
  const std::vector<std::string> files = ShardFiles(all, options.Shard);

  // Lines are printed in the files' order as soon as every file before
  // them is done, so a long batch shows its results as it goes.
  std::vector<std::optional<std::string>> lines(files.size());
  std::size_t next = 0;
  bool failed = false;
  std::mutex printing;
  TRunControl progressCount;
  std::optional<TProgressBar> progress;
  if (!simulate.Quiet && StandardErrorIsTerminal())
    progress.emplace(progressCount, static_cast<std::int64_t>(files.size()), RawStandardError());
  const TQuietErrors quiet;
  const auto threads = static_cast<std::size_t>(std::max(tbb::info::default_concurrency(), 1));
  const std::size_t jobs = options.Jobs > 0 ? std::min(options.Jobs, threads) : threads;
  tbb::task_arena arena(static_cast<int>(jobs));
  arena.execute([&] {
    tbb::parallel_for(std::size_t{0}, files.size(), [&](std::size_t i) {
      auto [line, figures] = SimulateOne(files[i], simulate, regional);
      const std::lock_guard lock(printing);
      failed = failed || !figures;
      lines[i] = std::move(line);
      for (; next < lines.size() && lines[next]; ++next) {
        out << *lines[next];
        lines[next].reset();
      }
      out.flush();
      progressCount.AddPathsDone(1);
    });
  });
  if (progress) progress->Stop();
  return failed ? ExitSomeFailed : ExitOk;
}

}  // namespace orvel::cli
