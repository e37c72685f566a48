// orvel-mc-cli: the simulator without its window, for scripts.
//
//   orvel-mc-cli import FILE
//   orvel-mc-cli simulate FILE [--rounds N] [--balance B] [--replacement | --no-replacement]
//                              [--seed S] [--json] [--paths-csv OUT.csv] [--report OUT.html]
//                              [--quiet]
//
// Machine output always uses "." as decimal point; numbers read from files
// and the balance follow the regional separators unless overridden.

#include <CLI/CLI.hpp>
#include <QString>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <new>
#include <string>

#include "cli/Commands.h"
#include "engine/Memory.h"
#include "import/Import.h"
#include "import/Regional.h"
#include "platform/SystemRegional.h"

namespace {

using namespace orvel;
using namespace orvel::cli;

// A separator must not be mistaken for part of a number.
void CheckSeparator(const std::string& separator, const char* option) {
  if (separator.empty() || separator.find_first_of("0123456789+-") != std::string::npos) {
    throw TCliExit(ExitUsage, std::string(option) +
                                  " must be one or more characters that are neither digits nor "
                                  "signs; got \"" +
                                  separator + "\".");
  }
}

std::uint64_t ReadSeed(const std::string& text) {
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    throw TCliExit(
        ExitUsage,
        "The seed must be a whole number from 0 to 18446744073709551615; got \"" + text + "\".");
  }
  return value;
}

int Run(int argc, char** argv) {
  CLI::App app{
      "Orvel MonteCarlo Simulator, command line: stress-tests a trading strategy by Monte "
      "Carlo simulation of its closed-trade results.",
      "orvel-mc-cli"};
  app.require_subcommand(1);
  app.fallthrough();
  app.footer(
      "Exit status: 0 success; 1 a file that cannot be read or written; 2 bad usage, an "
      "unsupported file type or a run too big for this machine; 3 fewer than 20 values.");

  std::string decimalSeparator;
  std::string thousandsSeparator;
  app.add_option("--decimal-separator", decimalSeparator,
                 "Decimal separator of the numbers read (default: the system's)");
  app.add_option("--thousands-separator", thousandsSeparator,
                 "Thousands separator of the numbers read and of the summary table (default: "
                 "the system's)");

  std::string importFile;
  CLI::App* import = app.add_subcommand("import", "List the trade results read from a file");
  import->add_option("FILE", importFile, "A .csv or .txt list, or a MetaTrader 4 .htm/.html report")
      ->required();

  TSimulateOptions simulate;
  CLI::App* sim = app.add_subcommand("simulate", "Simulate and print the summary table");
  sim->add_option("FILE", simulate.File, "A .csv or .txt list, or a MetaTrader 4 .htm/.html report")
      ->required();
  sim->add_option("--rounds", simulate.Rounds, "Number of paths, 1 to 10,000,000 (default 500)");
  sim->add_option("--balance", simulate.Balance,
                  "Initial balance, a positive number (default 10000)");
  CLI::Option* with =
      sim->add_flag("--replacement")->description("Draw every trade from the whole list");
  CLI::Option* without = sim->add_flag("--no-replacement")
                             ->description("Use every trade once per path, shuffled (the default)");
  with->excludes(without);
  std::string seedText;
  CLI::Option* seed = sim->add_option(
      "--seed", seedText,
      "Seed of the random generator (0 to 18446744073709551615), for a repeatable run");
  sim->add_flag("--json", simulate.Json, "Print every statistic and the seed as one JSON object");
  sim->add_option("--paths-csv", simulate.PathsCsv,
                  "Write every path to this file, one line each, in full precision");
  sim->add_option("--report", simulate.Report, "Write the HTML report to this file");
  sim->add_flag("--quiet", simulate.Quiet,
                "Show no progress bar (one is shown on a terminal when a run takes more than "
                "about a second)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e, std::cout, std::cerr);
    return ExitUsage;
  }
  simulate.WithReplacement = with->count() > 0;
  if (seed->count() > 0) simulate.Seed = ReadSeed(seedText);

  TRegionalSettings regional = SystemRegionalSettings();
  if (!decimalSeparator.empty() || app.count("--decimal-separator") > 0) {
    CheckSeparator(decimalSeparator, "--decimal-separator");
    regional.DecimalSeparator = decimalSeparator;
  }
  if (!thousandsSeparator.empty() || app.count("--thousands-separator") > 0) {
    CheckSeparator(thousandsSeparator, "--thousands-separator");
    regional.ThousandSeparator = thousandsSeparator;
  }

  int status = ExitOk;
  if (import->parsed()) status = RunImport(importFile, regional, std::cout);
  if (sim->parsed()) status = RunSimulate(simulate, regional, std::cout);
  std::cout.flush();
  if (!std::cout) throw TFileError("Cannot write to the standard output.");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();
  try {
    return Run(argc, argv);
  } catch (const orvel::cli::TCliExit& e) {
    std::cout.flush();
    std::cerr << e.what() << '\n';
    return e.Status;
  } catch (const orvel::TFileError& e) {
    std::cerr << e.what() << '\n';
    return orvel::cli::ExitFileError;
  } catch (const std::bad_alloc&) {
    std::cerr << "Not enough memory for this run. Use fewer rounds.\n";
    return orvel::cli::ExitUsage;
  }
}
