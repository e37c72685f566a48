// orvel-mc-cli as scripts see it: exit statuses, standard output, files.
// Every test runs the built program in a child process.

#include <sys/stat.h>

#include "cli_support.h"

namespace {

using namespace cli_test;

// ------------------------------------------------------------- exit statuses

struct TUsageCase {
  // gtest appends this to the test's name, so it has to be unique within the table and made of
  // letters, digits and underscores only. A space or a hyphen here stops the suite when the tests
  // are registered.
  const char* Name;
  // The program's own path is not part of this list; Run puts it in front.
  std::vector<std::string> Args;  // "@" stands for a good trade list
  const char* Says = "";          // a part of the message, where it matters
};

// Joins the Cli fixture, which gives each case its own temporary folder and the Run helper, with
// gtest's access to the current table row. TEST_P needs such a class of its own, because Cli
// itself serves the plain TEST_F tests.
class CliUsage : public Cli, public testing::WithParamInterface<TUsageCase> {};

// Runs one row of the table. Bad usage has to show in three places at once: status 2, a message on
// standard error and nothing at all on standard output, so that a script which pipes the output
// gets no half result.
TEST_P(CliUsage, RefusesWithStatus2AndAMessage) {
  // 30 values are more than the 20 a simulation asks for, so a refusal here comes from the
  // arguments and not from a short list, which would end in status 3.
  const std::string list = WriteList("trades.csv", 30);
  std::vector<std::string> args = GetParam().Args;
  // The row is shared and const, so the marker is replaced in a copy. Only an argument that is
  // exactly "@" is replaced; one that merely contains the character is passed on as written.
  for (std::string& a : args) {
    if (a == "@") a = list;
  }
  const TRun run = Run(args);
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_FALSE(run.Err.empty());
  EXPECT_NE(run.Err.find(GetParam().Says), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

// Several numbers sit right beside a limit: 18446744073709551616 is 2^64, one more than the
// largest seed, and 1e400 is beyond the range of a double. The lambda at the end turns the row's
// Name into the last part of the test name, so a single row can be run by a filter that ends in,
// for example, /ZeroRounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    testing::Values(
        TUsageCase{"NoCommand", {}}, TUsageCase{"UnknownCommand", {"frobnicate", "@"}},
        TUsageCase{"ImportWithoutFile", {"import"}},
        TUsageCase{"SimulateWithoutFile", {"simulate"}},
        TUsageCase{"UnknownOption", {"simulate", "@", "--fast"}},
        TUsageCase{"ZeroRounds", {"simulate", "@", "--rounds", "0"}},
        TUsageCase{"NegativeRounds", {"simulate", "@", "--rounds", "-5"}},
        TUsageCase{"TooManyRounds", {"simulate", "@", "--rounds", "10000001"}},
        TUsageCase{"RoundsNotANumber", {"simulate", "@", "--rounds", "many"}},
        TUsageCase{"RoundsBeyondAnyInteger", {"simulate", "@", "--rounds", "99999999999999999999"}},
        TUsageCase{"ZeroBalance", {"simulate", "@", "--balance", "0"}},
        TUsageCase{"NegativeBalance", {"simulate", "@", "--balance", "-100"}},
        TUsageCase{"BalanceNotANumber", {"simulate", "@", "--balance", "lots"}},
        TUsageCase{"BalanceTooLargeForADouble", {"simulate", "@", "--balance", "1e400"}},
        TUsageCase{"BalanceInfinite", {"simulate", "@", "--balance", "inf"}},
        TUsageCase{"BalanceNaN", {"simulate", "@", "--balance", "nan"}},
        TUsageCase{"BalanceWithGrouping", {"simulate", "@", "--balance", "10,000"}},
        TUsageCase{"NegativeSeed", {"simulate", "@", "--seed", "-1"}},
        TUsageCase{"SeedNotANumber", {"simulate", "@", "--seed", "abc"}},
        TUsageCase{"SeedTooLarge", {"simulate", "@", "--seed", "18446744073709551616"}},
        TUsageCase{"BothSamplingModes", {"simulate", "@", "--replacement", "--no-replacement"}},
        TUsageCase{"DigitAsSeparator", {"--decimal-separator", "5", "import", "@"}},
        TUsageCase{"EmptySeparator", {"--thousands-separator", "", "import", "@"}},
        // An empty value is a slip, never "no file", the default or 0.
        TUsageCase{"EmptyFileName", {"simulate", ""}, "name of the trade file is empty"},
        TUsageCase{"EmptyPathsFile", {"simulate", "@", "--paths-csv", ""}, "--paths-csv needs"},
        TUsageCase{"EmptyReportFile", {"simulate", "@", "--report", ""}, "--report needs"},
        TUsageCase{"EmptyBandsFile", {"simulate", "@", "--bands-csv", ""}, "--bands-csv needs"},
        TUsageCase{"EmptyRuinBalance", {"simulate", "@", "--ruin-balance", ""}, "--ruin-balance"},
        TUsageCase{"EmptyRounds", {"simulate", "@", "--rounds", ""}, "--rounds needs"},
        TUsageCase{"EmptyColumn", {"import", "@", "--column", ""}, "--column needs"},
        // Whole numbers are read in decimal digits only.
        TUsageCase{"HexadecimalRounds", {"simulate", "@", "--rounds", "0x10"}, "got \"0x10\""},
        TUsageCase{"RoundsWithAnExponent", {"simulate", "@", "--rounds", "1e3"}, "decimal digits"},
        TUsageCase{"HexadecimalSeed", {"simulate", "@", "--seed", "0x10"}, "got \"0x10\""},
        // Two outputs cannot share the standard output.
        TUsageCase{"JsonBesidePathsOnTheStandardOutput",
                   {"simulate", "@", "--paths-csv", "-", "--json"},
                   "--json and --paths-csv both write to the standard output"},
        TUsageCase{"JsonBesideTheReportOnTheStandardOutput",
                   {"simulate", "@", "--report", "-", "--json"},
                   "--json and --report both write to the standard output"},
        // "10.000.00" reads back as nothing sure.
        TUsageCase{"SameSeparatorForDecimalsAndThousands",
                   {"--decimal-separator", ".", "--thousands-separator", ".", "import", "@"},
                   "must differ; both are \".\""},
        TUsageCase{"ThousandsSeparatorThatIsTheDecimalOne",
                   {"--thousands-separator", ".", "simulate", "@"},
                   "must differ"}),
    [](const testing::TestParamInfo<TUsageCase>& info) { return std::string(info.param.Name); });

// The content is a readable list of two numbers, so the refusal rests on the file's extension.
// Were the two values counted first, the run would end in status 3 for a short list instead of 2.
TEST_F(Cli, UnsupportedFileTypeIsStatus2WithTheProgramsMessage) {
  const std::string file = WriteFile("trades.xlsx", "1\n2\n");
  for (const char* command : {"import", "simulate"}) {
    const TRun run = Run({command, file});
    EXPECT_EQ(run.Status, 2) << command;
    EXPECT_EQ(FirstLine(run.Err), "Unknown file type or not supported!") << command;
    EXPECT_EQ(run.Out, "") << command;
  }
}

// Covers trade files that are named correctly on the command line but cannot be opened as files.
// These end in status 1, apart from the 2 of bad usage and the 3 of too little data.
TEST_F(Cli, FilesThatCannotBeReadAreStatus1) {
  fs::create_directory(Path("folder.csv"));
  fs::create_directory(Path("folder"));
  // File is the path as given to the program and Says the reason expected after the colon. The
  // structured binding in the loop below unpacks the fields in this order, so swapping them here
  // swaps their meaning there.
  const struct {
    std::string File;
    const char* Says;
  } cases[] = {{Path("missing.csv").string(), "there is no such file"},
               {Path("folder.csv").string(), "it is a folder"},
               // A folder is no file of an unknown type.
               {Path("folder").string(), "it is a folder"}};
  for (const auto& [file, says] : cases) {
    for (const char* command : {"import", "simulate"}) {
      const TRun run = Run({command, file});
      EXPECT_EQ(run.Status, 1) << command << " " << file << ": " << run.Err;
      // The whole of standard error is compared, not a part of it, so an extra line such as a
      // usage hint fails the test too. The path is expected between quotes, exactly as it was
      // passed.
      EXPECT_EQ(run.Err, "Cannot read \"" + file + "\": " + says + ".\n");
      EXPECT_EQ(run.Out, "");
    }
  }
}

// The list has 25 values and the other options are good, so the missing folder is the one thing
// that can stop this run. The empty output shows that no summary was printed before the failure
// was noticed.
TEST_F(Cli, PathsFileThatCannotBeWrittenIsStatus1AndPrintsNothing) {
  const std::string list = WriteList("trades.csv", 25);
  const std::string target = Path("no-such-folder/paths.csv").string();
  const TRun run = Run({"simulate", list, "--rounds", "10", "--paths-csv", target});
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find(target), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

// Every output's folder is checked before the list is read, so a long run
// never ends in "cannot write": the short list here is never reached.
TEST_F(Cli, OutputsWhoseFolderIsMissingAreRefusedBeforeTheRun) {
  // Five values are fewer than 20, so a program that read the list first would end in status 3.
  // Getting status 1 is what shows that the folder check comes earlier; a longer list here would
  // lose that evidence.
  const std::string shortList = WriteList("short.csv", 5);
  // A regular file standing where the target's folder should be. The path exists, so a check that
  // only asks whether it is there would let it pass; it has to be a folder as well.
  WriteFile("not-a-folder", "x");
  for (const char* flag : {"--paths-csv", "--report", "--bands-csv"}) {
    for (const char* folder : {"no-such-folder", "not-a-folder"}) {
      const std::string target = Path(folder).string() + "/out";
      const TRun run = Run({"simulate", shortList, flag, target});
      EXPECT_EQ(run.Status, 1) << flag << " " << target << ": " << run.Err;
      // rfind with start position 0 can match only at the very beginning, which makes this a test
      // for a prefix. The reason after the colon differs between the two kinds of folder and is
      // left open.
      EXPECT_EQ(FirstLine(run.Err).rfind("Cannot write \"" + target + "\": ", 0), 0u) << run.Err;
      EXPECT_NE(run.Err.find(Path(folder).string()), std::string::npos) << run.Err;
      // For the target below a regular file the system reports "not a directory", which
      // std::filesystem counts as not existing. The call then returns false rather than throwing.
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

// Writing to /dev/full fails as if the disk were full. Run is given that device in place of its
// usual output file and so does not read the output back; the status is what can be checked.
TEST_F(Cli, StandardOutputThatCannotBeWrittenIsStatus1) {
  // Run opens its output with O_CREAT, so without this check a system that lacks the device would
  // be asked to create an ordinary file under /dev, and the test would no longer be about a
  // failing write.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const TRun run = Run({"import", kSample}, "C", "/dev/full");
  EXPECT_EQ(run.Status, 1) << run.Err;
}

// Checks both sides of the limit: 19 values are refused by both commands and 20 are accepted by
// both.
TEST_F(Cli, FewerThan20ValuesIsStatus3) {
  const std::string shortList = WriteList("short.csv", 19);
  const TRun simulate = Run({"simulate", shortList});
  EXPECT_EQ(simulate.Status, 3);
  EXPECT_EQ(FirstLine(simulate.Err),
            "Not enough data: Please use at least 20 profit/loss values for reliable simulation.");
  EXPECT_EQ(simulate.Out, "");

  // The list is still shown, so a user sees what was read.
  const TRun import = Run({"import", shortList});
  EXPECT_EQ(import.Status, 3);
  // Two lines of heading, the kind and the count, come before the values, one a line, so 19 values
  // make 21 lines. Other tests in this file count on the same two lines when they read the first
  // value at index 2.
  EXPECT_EQ(Lines(import.Out).size(), 2u + 19u);

  // The same pattern of amounts with one value more, so the number of values is all that differs
  // from the refused list.
  const std::string enough = WriteList("enough.csv", 20);
  EXPECT_EQ(Run({"simulate", enough, "--rounds", "5"}).Status, 0);
  EXPECT_EQ(Run({"import", enough}).Status, 0);
}

TEST_F(Cli, AReportOfMorePathsThanMemoryHoldsDrawsThemAgain) {
  // 700 paths of 200,001 points take 1.1 GB; the report keeps what draws
  // them instead, and so runs, its chart and bands included, under an
  // address-space limit of 1 GB, with the figures of a run that holds
  // nothing.
  const std::string list = WriteList("long.csv", 200000);
#if defined(__SANITIZE_ADDRESS__)
  // With no limit, Run starts the program directly instead of going through /bin/sh. The figures
  // are still compared in such a build; only the memory bound goes untested.
  const std::string limit;  // AddressSanitizer reserves more address space than any such limit
#else
  // ulimit -v counts in units of 1024 bytes, so this is 1,073,741,824 bytes. Holding 700 × 200,001
  // doubles of 8 bytes takes 1,120,005,600, already more than the whole address space allowed, so
  // a run that keeps its paths cannot get through.
  const std::string limit = "ulimit -v 1048576";
#endif
  const std::string report = Path("long.html").string();
  // The seed is fixed because this run is compared with a second one below. The limit goes in as
  // the shell prefix: the shell sets it on itself and then becomes the program through exec, which
  // inherits it.
  const TRun run = Run({"simulate", list, "--rounds", "700", "--replacement", "--seed", "4",
                        "--risk", "--resamples", "100", "--json", "--report", report},
                       "C", "", limit);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(fs::exists(report));
  // The same command without the report and without the limit. Each option that affects the
  // figures has to stay identical in both calls, or the comparison below says nothing about the
  // report.
  const TRun plain =
      Run({"simulate", list, "--rounds", "700", "--replacement", "--seed", "4", "--risk",
           "--resamples", "100", "--json"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const nlohmann::json a = nlohmann::json::parse(run.Out), b = nlohmann::json::parse(plain.Out);
  // The numbers are compared exactly, without a tolerance: drawing the paths again for the report
  // must not shift even the last bit of a result. Both documents are const, and for those
  // nlohmann's operator[] requires that the key is present.
  EXPECT_EQ(a["MeanEndBalance"], b["MeanEndBalance"]);
  EXPECT_EQ(a["Confidence"], b["Confidence"]);
}

TEST_F(Cli, ARunThatKeepsNoPathIsNotRefusedForThePathsItWouldHaveHeld) {
  // The paths of 20,000 rounds of 10,000 trades would take 1.6 GB; without
  // a report none is kept, so only their results count. Under a 1 GB
  // address-space limit it still runs.
  const std::string list = WriteList("long.csv", 10000);
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  // The same 1 GiB limit as in the test above. 20,000 rounds of 10,001 points of 8 bytes come to
  // 1,600,160,000 bytes, so keeping the paths, or refusing the run because of their size, shows up
  // as a status other than 0.
  const std::string limit = "ulimit -v 1048576";
#endif
  const TRun run =
      Run({"simulate", list, "--rounds", "20000", "--replacement", "--json"}, "C", "", limit);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Makes sure that all the rounds asked for were run, and that the count was not quietly cut down
  // to fit into the memory.
  EXPECT_EQ(nlohmann::json::parse(run.Out)["SimCount"].get<int>(), 20000);
}

// ---------------------------------------------------------------------- import

TEST_F(Cli, ImportListsEachValueAsTheShortestTextThatReadsBack) {
  std::string text;
  // Each entry is a different way of writing a number: a trailing zero, an exponent, a plus sign,
  // all 17 significant digits. The list named shortest below holds the expected text at the same
  // index, so the two have to be changed together.
  const std::vector<std::string> values = {
      "0.10", "-12.50", "1234.5678", "1e3", "0.30000000000000004", "-0.01", "+7", "250"};
  // Eight values written three times make 24, enough to pass the minimum of 20 and end in status
  // 0.
  for (int i = 0; i < 3; ++i) {
    for (const std::string& v : values) text += v + "\n";
  }
  const std::string file = WriteFile("trades.txt", text);
  const TRun run = Run({"import", file});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 2u + 24u);
  EXPECT_EQ(lines[0], "kind: TXT");
  EXPECT_EQ(lines[1], "values: 24");
  const std::vector<std::string> shortest = {
      "0.1", "-12.5", "1234.5678", "1000", "0.30000000000000004", "-0.01", "7", "250"};
  // The index wraps around after each eight values, so value 10 is compared with entry 2,
  // "1234.5678". The offset of 2 skips the lines with the kind and the count.
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(lines[2 + i], shortest[i % shortest.size()]) << "value " << i;
  }
}

// The page is recognised by what it holds: the title text decides the kind that is printed.
// Compare the test below, where a table without that title is reported as "HTML General".
TEST_F(Cli, ImportReadsATesterReportAndNamesItsKind) {
  std::string html =
      "<html><body>\n<b>Strategy Tester Report</b>\n<table>\n"
      "<tr><td>#</td><td>Time</td><td>Profit</td></tr>\n";
  // Odd rows win and even rows lose. The comma in "1,250.00" groups thousands and must vanish in
  // the output, so row 1 appears as 1250 and row 2 as -25.4. 21 rows keep the status at 0.
  for (int i = 1; i <= 21; ++i) {
    html += "<tr><td>" + std::to_string(i) + "</td><td>2024.01.02</td><td>" +
            (i % 2 ? "1,250.00" : "-25.40") + "</td></tr>\n";
  }
  html += "</table></body></html>\n";
  const TRun run = Run({"import", WriteFile("report.htm", html)});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 2u + 21u);
  EXPECT_EQ(lines[0], "kind: HTML Strategy Tester Report");
  EXPECT_EQ(lines[2], "1250");
  EXPECT_EQ(lines[3], "-25.4");
}

// A table with a Profit heading and one empty cell below it. The empty cell must count as no
// value, not as 0. Standard output still has its regular two lines, and the explanation goes to
// standard error only.
TEST_F(Cli, ReportWithoutValuesExplainsOnStandardError) {
  const std::string html =
      "<table><tr><td>Ticket</td><td>Profit</td></tr><tr><td>1</td><td></td></tr></table>\n";
  const TRun run = Run({"import", WriteFile("history.html", html)});
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Out, "kind: HTML General\nvalues: 0\n");
  EXPECT_NE(run.Err.find("No profit data rows found"), std::string::npos) << run.Err;
}

TEST_F(Cli, SeparatorsComeFromTheSystemOrTheOptions) {
  // Whole numbers read the same under a point and under a comma, so this list shows that the
  // options are accepted at all, while the sample below shows that they change how a number is
  // read.
  const std::string whole = WriteWholeList("whole.csv");
  // "." groups thousands under these settings, so "125.5" does not read.
  const std::vector<std::string> comma = {"--decimal-separator", ",", "--thousands-separator", "."};
  const std::string sample = WriteList("sample.csv", 20);

  // Here the options stand before the command, with the command and its file appended after them.
  // The vector is set back to the bare options before the second use, since it would otherwise
  // hold two commands.
  std::vector<std::string> args = comma;
  args.insert(args.end(), {"import", whole});
  const TRun byOption = Run(args);
  ASSERT_EQ(byOption.Status, 0) << byOption.Err;
  EXPECT_EQ(Lines(byOption.Out)[2], "15");
  args = comma;
  args.insert(args.end(), {"import", sample});
  EXPECT_EQ(Run(args).Status, 3);
  // Options may follow the command too.
  EXPECT_EQ(
      Run({"import", sample, "--decimal-separator", ",", "--thousands-separator", "."}).Status, 3);

  // The system's regional settings, when they use a decimal comma.
  EXPECT_EQ(Run({"import", whole}, "de_DE.UTF-8").Status, 0);
  // Run takes the caller's LC_ and LANG entries out of the environment and sets LC_ALL alone, so
  // the result follows from the locale named here and not from the settings of whoever runs the
  // tests.
  EXPECT_EQ(Run({"import", sample}, "de_DE.UTF-8").Status, 3);
  // ... which options override.
  EXPECT_EQ(Run({"--decimal-separator", ".", "--thousands-separator", ",", "import", sample},
                "de_DE.UTF-8")
                .Status,
            0);
}

// ------------------------------------------------------- trade files of every kind

const std::string kFixtures = std::string(ORVEL_SOURCE_DIR) + "/tests/fixtures/";

// Splits standard error into lines for the tests that expect more than one there. When a readable
// file is refused for its content, the message comes first and the line saying what was read comes
// after it.
std::vector<std::string> ErrLines(const TRun& run) { return Lines(run.Err); }

// Each fixture is a different kind of trade file, and for each the kind, the number of values and
// the complete summary line are pinned. A change in the wording, the dates or the sum therefore
// shows up here.
TEST_F(Cli, ImportSaysInOneLineOnStandardErrorWhatWasRead) {
  struct {
    const char* File;
    const char* Kind;
    // The count appears twice: as the number of value lines on standard output and, in words,
    // inside Read.
    std::size_t Values;
    const char* Read;
  } const cases[] = {
      {"mt5_tester_report_utf16le.htm", "MetaTrader 5 Strategy Tester Report", 22,
       "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to "
       "2023-03-02, long and short, 4 symbols, sum 3,221.25"},
      {"mt4_statement_costs.htm", "HTML General", 21,
       "21 trades from the Closed Transactions of the statement, net of swap, commission and "
       "taxes, 2023-05-02 to 2023-05-08, long and short, eurusd, sum 3,114.40; 2 open trades and 1 "
       "pending order left out"},
      {"mt4_tester_fr.htm", "HTML General", 21,
       "21 trades from the column \"&Profit\" of the trade table, 2023-03-01 to 2023-03-08, all "
       "long, sum 331.84"},
      {"export_ninjatrader.csv", "CSV Trade Export", 21,
       "21 trades from the column \"Profit\", net of commission, 2023-05-02 to 2023-05-22, long "
       "and "
       "short, ES 06-23, sum 1,504.91"},
      {"plain_lines.txt", "TXT", 20, "20 values, one a line, sum 329.34"},
  };
  for (const auto& c : cases) {
    const TRun run = Run({"import", kFixtures + c.File});
    ASSERT_EQ(run.Status, 0) << c.File << ": " << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2 + c.Values) << c.File;
    EXPECT_EQ(lines[0], std::string("kind: ") + c.Kind) << c.File;
    // Comparing all of standard error, with one line break at the end, also shows that a
    // successful import says nothing beyond this single line.
    EXPECT_EQ(run.Err, std::string(c.Read) + "\n") << c.File;
  }
}

// The expected line is word for word the one that import gives for the UTF-16 fixture above, so
// this covers two things: that simulate reads a report as import does, and that the encoding of
// the file makes no difference.
TEST_F(Cli, SimulateReadsEveryKindTheWayImportDoes) {
  const TRun run = Run({"simulate", kFixtures + "mt5_tester_report_utf8.htm", "--rounds", "5"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "22 trades from the Deals table, net of swap, commission and fees, 2023-03-01 to "
            "2023-03-02, long and short, 4 symbols, sum 3,221.25\n");
  EXPECT_EQ(Lines(run.Out)[0], "Statistic\tValue");
}

// The report yields only 4 trades, which is below the minimum. Both lines are expected in a fixed
// order: first why it was refused, then what was found, including a deal that could not be paired
// and so is not among the 4.
TEST_F(Cli, AShortListKeepsItsMessageAndSaysWhatWasFound) {
  for (const char* command : {"import", "simulate"}) {
    const TRun run = Run({command, kFixtures + "mt5_history_report.htm"});
    EXPECT_EQ(run.Status, 3) << command;
    const std::vector<std::string> err = ErrLines(run);
    ASSERT_EQ(err.size(), 2u) << command << ": " << run.Err;
    EXPECT_EQ(
        err[0],
        "Not enough data: Please use at least 20 profit/loss values for reliable simulation.");
    EXPECT_EQ(err[1],
              "4 trades from the Deals table, net of swap, commission and fees, 2023-03-01, long "
              "and short, 3 symbols, sum 2,683.40; "
              "1 closing deal without its entry");
  }
}

TEST_F(Cli, AListThatOneLineMakesUnreadableNamesTheLine) {
  std::string text;
  for (int i = 1; i <= 201; ++i) text += i == 57 ? "12.5 USD\n" : "12.5\n";
  const std::string file = WriteFile("trades.csv", text);
  for (const char* command : {"import", "simulate"}) {
    const TRun run = Run({command, file});
    EXPECT_EQ(run.Status, 3) << command << ": the status of a list that cannot be simulated";
    const std::vector<std::string> err = ErrLines(run);
    ASSERT_EQ(err.size(), 2u) << command << ": " << run.Err;
    EXPECT_EQ(err[0],
              "Line 57 (\"12.5 USD\") is not a number, so the list cannot be read. A list holds "
              "one number a line, or the numbers on one line separated by commas or by "
              "semicolons, with \".\" as decimal point.");
    EXPECT_EQ(err[1], "No values: line 57 (\"12.5 USD\") is not a number");
  }
  // Zero values, not 200, are reported on standard output, in agreement with the message that the
  // list cannot be read.
  EXPECT_EQ(Run({"import", file}).Out, "kind: CSV\nvalues: 0\n");
}

TEST_F(Cli, AListWrittenWithTheOtherDecimalSeparatorNamesTheFlagThatReadsIt) {
  std::string text;
  // Under the German settings "." groups thousands, and neither "12.5" nor "-3.25" has the three
  // digits that a group needs. The list is therefore unreadable there, although it is a perfectly
  // good one under a decimal point.
  for (int i = 1; i <= 30; ++i) text += i % 2 ? "12.5\n" : "-3.25\n";
  const std::string file = WriteFile("points.csv", text);
  // The message names the first line that fails, the separator in force and then the way out. Both
  // flags are named because the two separators must differ: setting the decimal one to "." alone
  // would collide with the "." that groups thousands in this region.
  const std::string refused =
      "Line 1 (\"12.5\") is not a number, so the list cannot be read. A list holds one number a "
      "line, or the numbers on one line separated by semicolons, with \",\" as decimal "
      "separator. Its numbers read with \".\" as decimal separator: add --decimal-separator "
      "\".\" --thousands-separator \",\".";
  for (const char* command : {"import", "simulate"}) {
    const TRun run = Run({command, file}, "de_DE.UTF-8");
    EXPECT_EQ(run.Status, 3) << command;
    EXPECT_EQ(FirstLine(run.Err), refused) << command;
  }
  // The flags it names read the list.
  const TRun named = Run({"import", file, "--decimal-separator", ".", "--thousands-separator", ","},
                         "de_DE.UTF-8");
  // Repeats the import with exactly the flags from the message, under the same locale, so the
  // advice is tried out and not merely compared as text.
  EXPECT_EQ(named.Status, 0) << named.Err;
  EXPECT_EQ(Lines(named.Out)[2], "12.5");

  // And the other way round.
  std::string commas;
  // The mirror image: a decimal comma read under the C locale. Each line holds a comma and none a
  // point, and the advice has to name the two separators the other way round.
  for (int i = 1; i <= 30; ++i) commas += "1,5\n";
  const TRun comma = Run({"import", WriteFile("commas.csv", commas)});
  EXPECT_EQ(comma.Status, 3);
  const std::string wayOut =
      "Its numbers read with \",\" as decimal separator: add --decimal-separator \",\" "
      "--thousands-separator \".\".";
  const std::string first = FirstLine(comma.Err);
  // Only the end of the line is compared here. Its beginning, which names the offending line, is
  // already pinned by the case above.
  EXPECT_EQ(first.substr(first.size() - wayOut.size()), wayOut) << first;
  EXPECT_EQ(Run({"import", Path("commas.csv").string(), "--decimal-separator", ",",
                 "--thousands-separator", "."})
                .Status,
            0);
}

TEST_F(Cli, QuotesWhatTheUserTypedEscapedAndShort) {
  const std::string sample = std::string(ORVEL_SOURCE_DIR) + "/samples/trend-follower.csv";
  // 309 nines are just under 1e309, beyond the largest double of about 1.8e308, and also far above
  // the largest seed. One text thus serves as an overflowing value for both options.
  const std::string digits(309, '9');
  // What the message should show instead of the long value: its first 40 characters and then an
  // ellipsis, written here as the three UTF-8 bytes of U+2026.
  const std::string shown = std::string(40, '9') + "\xE2\x80\xA6";
  struct {
    std::vector<std::string> Args;
    std::string Message;
  } const cases[] = {
      {{"simulate", sample, "--balance", digits},
       "The initial balance must be a positive number, such as 10000 (decimal separator \".\", "
       "no thousands separator); got \"" +
           shown + "\"."},
      {{"simulate", sample, "--seed", digits},
       "The seed must be a whole number from 0 to 18446744073709551615; got \"" + shown + "\"."},
      {{"simulate", sample, "--goal", "1\x1b[2J"},
       "--goal must be a number (decimal separator \".\", no thousands separator); got "
       "\"1\\x1b[2J\"."},
      {{"import", kFixtures + "export_prop_journal.csv", "--column", "Net\x1b]0;t\x07!"},
       "There is no column \"Net\\x1b]0;t\\x07!\" in this file. Its columns are: \"Date\", "
       "\"Symbol\", \"Side\", \"Qty\", \"Entry\", \"Exit\", \"Gross P&L\", \"Fees\", \"NET P&L\", "
       "\"Notes\"."},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.Args);
    // Index 2 is the option under test in each row, since all of them are built as command, file,
    // option, value. A new row has to keep that order for the failure text to make sense.
    EXPECT_EQ(run.Status, 2) << c.Args[2];
    EXPECT_EQ(FirstLine(run.Err), c.Message) << c.Args[2];
  }
}

// The journal holds just 4 trades, so even a correct choice of column ends in status 3. The values
// are still printed, which is what the test reads: -10 + 1250 - 2 + 40 gives the 1,278.00 of the
// summary.
TEST_F(Cli, ColumnPicksTheColumnOfAnExport) {
  const std::string journal = kFixtures + "export_prop_journal.csv";
  const TRun gross = Run({"import", journal, "--column", "Gross P&L"});
  EXPECT_EQ(gross.Status, 3) << gross.Err;
  EXPECT_EQ(gross.Out, "kind: CSV Trade Export\nvalues: 4\n-10\n1250\n-2\n40\n");
  EXPECT_EQ(ErrLines(gross).back(),
            "4 trades from the column \"Gross P&L\", 2023-06-01 to 2023-06-04, all long, NQ, sum "
            "1,278.00");

  for (const char* command : {"import", "simulate"}) {
    // The same short journal, yet status 2 is expected and not 3: an unknown column is reported as
    // bad usage before the number of trades comes into it.
    const TRun missing = Run({command, journal, "--column", "Result"});
    EXPECT_EQ(missing.Status, 2) << command << ": a column that is not there is bad usage";
    EXPECT_EQ(FirstLine(missing.Err),
              "There is no column \"Result\" in this file. Its columns are: \"Date\", \"Symbol\", "
              "\"Side\", \"Qty\", \"Entry\", \"Exit\", \"Gross P&L\", \"Fees\", \"NET P&L\", "
              "\"Notes\".");
    EXPECT_EQ(missing.Out, "");
  }
  // Asking for a column of a report is refused even though this one has 22 trades and reads well
  // without the option. The message names the kind that was recognised, so the user sees why the
  // option does not apply.
  const TRun report =
      Run({"import", kFixtures + "mt5_tester_report_utf8.htm", "--column", "Profit"});
  EXPECT_EQ(report.Status, 2) << "a report has no column to choose";
  EXPECT_EQ(FirstLine(report.Err),
            "--column chooses a column of a CSV trade export, but \"" + kFixtures +
                "mt5_tester_report_utf8.htm\" reads as MetaTrader 5 Strategy Tester Report.");
  EXPECT_NE(Run({"simulate", "--help"}).Out.find("--column"), std::string::npos);
}

TEST_F(Cli, ReadsReportsWithAPointAndListsWithADecimalCommaInACommaRegion) {
  // The report writes its amounts with a point, and they must be read that way although the region
  // uses a comma. The region does show in the summary meant for people, where the sum appears as
  // 331,84, while the values on standard output keep the point.
  const TRun report = Run({"import", kFixtures + "mt4_tester_fr.htm"}, "de_DE.UTF-8");
  ASSERT_EQ(report.Status, 0) << report.Err;
  EXPECT_EQ(Lines(report.Out)[2], "45.2");
  EXPECT_EQ(report.Err,
            "21 trades from the column \"&Profit\" of the trade table, 2023-03-01 to 2023-03-08, "
            "all long, sum 331,84\n");

  std::string list;
  // "1.012,5" uses both separators of the region at once, the point for thousands and the comma
  // for decimals, and has to come out as 1012.5.
  for (int i = 0; i < 20; ++i) list += i % 2 ? "-3,25\n" : "1.012,5\n";
  const TRun decimalComma = Run({"import", WriteFile("komma.csv", list)}, "de_DE.UTF-8");
  ASSERT_EQ(decimalComma.Status, 0) << decimalComma.Err;
  EXPECT_EQ(Lines(decimalComma.Out)[2], "1012.5");
  EXPECT_EQ(Lines(decimalComma.Out)[3], "-3.25");
  // All the values stand on one line, so semicolons have to separate them while the commas stay
  // decimal. Three values are too few for status 0, which is why only the output is compared here.
  EXPECT_EQ(Run({"import", WriteFile("semikolon.csv", "12,5;-3,25;1.250\n")}, "de_DE.UTF-8").Out,
            "kind: CSV\nvalues: 3\n12.5\n-3.25\n1250\n");
}

TEST_F(Cli, RefusesFilesThatAreNoRegularFilesWithStatus1) {
  const std::string zero = Path("zero.csv").string();
  // The link has an ordinary .csv name, so neither the extension nor the link itself gives the
  // device away; the program has to look at what the link leads to. Reading /dev/zero would go on
  // without end.
  fs::create_symlink("/dev/zero", zero);
  const std::string fifo = Path("pipe.csv").string();
  // No process ever opens this pipe for writing, so a plain open for reading would block. The
  // refusal has to come from the file's type, before it is opened in that way.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = Path("folder.htm").string();
  fs::create_directory(folder);
  struct {
    std::string File;
    const char* What;
  } const cases[] = {
      {zero, "links to \"/dev/zero\", which is a character device, not a regular file"},
      {fifo, "is a FIFO (named pipe), not a regular file"},
      {folder, "it is a folder"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"import", "simulate"}) {
      // A reading that waits on the FIFO or runs through /dev/zero is
      // stopped after a while instead of holding up the tests.
      const TRun run = Run({command, c.File}, "C", "", "exec timeout 60 \"$0\" \"$@\"");
      // When timeout has to stop the program it returns 124 itself, so a hanging read fails this
      // check. The exec in the prefix replaces the shell, and the second exec that Run appends
      // after it is not reached.
      EXPECT_EQ(run.Status, 1) << command << " " << c.File << ": " << run.Err;
      EXPECT_NE(run.Err.find(c.File), std::string::npos) << run.Err;
      EXPECT_NE(run.Err.find(c.What), std::string::npos) << run.Err;
      EXPECT_EQ(run.Out, "");
    }
  }
}

TEST_F(Cli, AFileTooLargeForMemoryIsAReadingError) {
#if defined(__SANITIZE_ADDRESS__)
  // With the limit out of reach, the program would really try to take in the 4 GB, so the test is
  // left out altogether rather than run without its bound.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
#else
  // 4 GB of nothing, under a 1 GB address-space limit: the program cannot
  // hold it, and says so about the file rather than about rounds.
  const std::string big = Path("big.csv").string();
  { std::ofstream out(big, std::ios::binary); }
  // Growing an empty file this way leaves a hole, which takes up hardly any disk space where the
  // file system supports sparse files. The shift is done in uintmax_t because 4 << 30 does not fit
  // into a 32-bit int.
  fs::resize_file(big, std::uintmax_t{4} << 30);
  const TRun run = Run({"import", big}, "C", "", "ulimit -v 1048576");
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(FirstLine(run.Err),
            "Cannot read \"" + big + "\": it is too large for this machine's memory.");
#endif
}

// -------------------------------------------------------------------- simulate

TEST_F(Cli, SimulatePrintsTheSummaryTableWithItsLabelsAndFormats) {
  // The balance has a single decimal so that the table's own format shows: 2500.5 has to appear as
  // 2,500.50, with grouping and two decimals.
  const TRun run =
      Run({"simulate", kSample, "--rounds", "100", "--balance", "2500.5", "--seed", "3"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 43u);
  for (const std::string& line : lines) {
    // Exactly one tab in each line, the section headings included, whose second column is empty. A
    // script can therefore split all 43 lines in the same way.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << line;
  }
  EXPECT_EQ(lines[0], "Statistic\tValue");
  EXPECT_EQ(lines[1], "\u29BF Balance\t");
  EXPECT_EQ(lines[2], "   Initial Balance\t2,500.50");
  EXPECT_EQ(lines[8], "\u29BF Balance % (From Initial)       \t");
  EXPECT_EQ(lines[42], "   Simulation Count\t100");
  // The amount depends on the trades, so only its label and its " %" ending are checked. The
  // column break is part of the label compared here, which rules out a longer label that merely
  // begins alike.
  EXPECT_EQ(lines[9].rfind("   Mean End Balance %\t", 0), 0u);
  EXPECT_EQ(lines[9].substr(lines[9].size() - 2), " %");
}

TEST_F(Cli, SummaryTableFollowsTheRegionalSeparators) {
  // The balance is read under the same settings as the file.
  const std::string file = WriteWholeList("whole.csv");
  // The apostrophe is a separator that neither locale in these tests uses, so the grouping in
  // 12'345,50 can only come from the option. The balance itself is typed with the decimal comma in
  // force.
  const TRun run = Run({"--decimal-separator", ",", "--thousands-separator", "'", "simulate", file,
                        "--rounds", "20", "--balance", "12345,5"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out)[2], "   Initial Balance\t12'345,50");

  // No balance is given, so the default of 10000 is shown, formatted as the locale writes it.
  const TRun bySystem = Run({"simulate", file, "--rounds", "20"}, "de_DE.UTF-8");
  ASSERT_EQ(bySystem.Status, 0) << bySystem.Err;
  EXPECT_EQ(Lines(bySystem.Out)[2], "   Initial Balance\t10.000,00");
}

// The names are listed in the order in which the program writes them, and the test below compares
// that order too. A field that is added, renamed or moved in the output has to be changed here in
// the same place.
const std::vector<std::string> kAggregateFields = {"InitialBalance",
                                                   "MeanEndBalance",
                                                   "MaxEndBalance",
                                                   "MinEndBalance",
                                                   "MedianEndBalance",
                                                   "StdEndBalance",
                                                   "MeanEndBalancePct",
                                                   "MaxEndBalancePct",
                                                   "MinEndBalancePct",
                                                   "MedianEndBalancePct",
                                                   "StdEndBalancePct",
                                                   "MaxBalance",
                                                   "MinBalance",
                                                   "AvgMaxBalance",
                                                   "AvgMinBalance",
                                                   "MaxBalancePct",
                                                   "MinBalancePct",
                                                   "AvgMaxBalancePct",
                                                   "AvgMinBalancePct",
                                                   "MaxDD",
                                                   "MinDD",
                                                   "AvgMaxDD",
                                                   "AvgMinDD",
                                                   "AvgDD",
                                                   "MaxDDPct",
                                                   "MinDDPct",
                                                   "AvgDDPct",
                                                   "DD95",
                                                   "DD99",
                                                   "MaxConsecWin",
                                                   "AvgConsecWin",
                                                   "MaxConsecLoss",
                                                   "AvgConsecLoss",
                                                   "ProbRuin",
                                                   "Robustness",
                                                   "SimCount",
                                                   "WinSims",
                                                   "LossSims",
                                                   "ProbProfit",
                                                   "ProbLoss"};

TEST_F(Cli, JsonHoldsEveryAggregateFieldAndTheSeed) {
  const TRun run = Run({"simulate", kSample, "--rounds", "200", "--balance", "5000",
                        "--replacement", "--seed", "42", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // ordered_json keeps the keys as they stand in the text. The plain json type sorts them by name,
  // and the comparison with the expected order would then fail however the program wrote them.
  const auto json = nlohmann::ordered_json::parse(run.Out);
  ASSERT_TRUE(json.is_object());
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  std::vector<std::string> expected = kAggregateFields;
  expected.push_back("Seed");
  EXPECT_EQ(keys, expected);
  for (const std::string& field : kAggregateFields) {
    EXPECT_TRUE(json[field].is_number()) << field;
  }
  EXPECT_EQ(json["Seed"].get<std::uint64_t>(), 42u);
  EXPECT_EQ(json["InitialBalance"].get<double>(), 5000.0);
  EXPECT_EQ(json["SimCount"].get<int>(), 200);
  // Each simulation has to be counted either as a win or as a loss, so the two add up to the
  // number of rounds. One counted twice, or in neither group, breaks the sum.
  EXPECT_EQ(json["WinSims"].get<int>() + json["LossSims"].get<int>(), 200);
  EXPECT_TRUE(json["MaxConsecWin"].is_number_integer());
}

TEST_F(Cli, SameSeedGivesTheSameRunAndTheReportedSeedReproducesIt) {
  const std::vector<std::string> base = {"simulate", kSample,         "--rounds",
                                         "300",      "--replacement", "--json"};
  // Runs the base command with a few more arguments and returns its output. It checks the status
  // with EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
  // lambda that returns a string.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  };
  const std::string first = with({"--seed", "7"});
  EXPECT_EQ(with({"--seed", "7"}), first);
  EXPECT_NE(with({"--seed", "8"}), first);

  // Without --seed the run still says which seed it used.
  const std::string unseeded = with({});
  // The seed is read as an unsigned 64-bit integer. Going through a double would round seeds above
  // 2^53, and the run repeated below would then start from a different one.
  const auto json = nlohmann::json::parse(unseeded);
  const std::string seed = std::to_string(json["Seed"].get<std::uint64_t>());
  EXPECT_EQ(with({"--seed", seed}), unseeded);
}

// Without --replacement a path is the whole list in another order. Each trade occurs once in each
// path, so the sums agree however the trades are shuffled; only the way to the end differs.
TEST_F(Cli, WithoutReplacementEveryPathEndsAtTheSameBalance) {
  const TRun run = Run({"simulate", kSample, "--rounds", "50", "--seed", "1", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  // Equal up to the rounding of sums taken in different orders; the
  // deviation, from the sum of squares, is tiny but need not be 0.
  EXPECT_NEAR(json["MinEndBalance"].get<double>(), json["MaxEndBalance"].get<double>(), 1e-6);
  EXPECT_NEAR(json["StdEndBalance"].get<double>(), 0.0, 0.005);
}

TEST_F(Cli, PathsCsvHoldsEveryPathInFullPrecision) {
  const std::string values = ReadAll(kSample);
  // Each line of the sample is taken as one trade and parsed further down, so the sample has to
  // remain a plain list without a heading.
  const std::vector<std::string> trades = Lines(values);
  // An existing file is replaced whole, none of its bytes kept.
  const std::string out = WriteFile("paths.csv", std::string(1 << 20, 'x'));
  const TRun run = Run({"simulate", kSample, "--rounds", "40", "--balance", "10000.1", "--seed",
                        "5", "--paths-csv", out});
  ASSERT_EQ(run.Status, 0) << run.Err;

  const std::vector<std::string> rows = Lines(ReadAll(out));
  // The original series is one of the 40 rounds and not an extra row, and the check after the loop
  // expects it as the last of them.
  ASSERT_EQ(rows.size(), 40u);
  for (const std::string& row : rows) {
    const std::vector<std::string> points = Split(row, ',');
    ASSERT_EQ(points.size(), trades.size() + 1) << "one point per trade plus the start";
    EXPECT_EQ(ParseDouble(points[0]), 10000.1);
  }
  // The last path is the original series: its points, read back, are the
  // running balance to the last bit.
  const std::vector<std::string> original = Split(rows.back(), ',');
  // Repeats the program's arithmetic: the same start and the same additions in the same order.
  // That is what allows an exact comparison; adding the trades in another order could already
  // differ in the last bit.
  double balance = 10000.1;
  for (std::size_t i = 0; i < trades.size(); ++i) {
    balance += ParseDouble(trades[i]);
    ASSERT_EQ(ParseDouble(original[i + 1]), balance) << "point " << i + 1;
  }
}

TEST_F(Cli, EveryRouteThroughARunGivesTheSamePathsAndFigures) {
  // Without an output the paths are evaluated and dropped; with --paths-csv
  // they also go to the file in row order; with --report they are all kept.
  // The seed decides the run whichever route it takes.
  for (const char* mode : {"--replacement", "--no-replacement"}) {
    SCOPED_TRACE(mode);
    // 700 rounds in JSON with a fixed seed. The loop appends the sampling mode at the end, so both
    // modes go through all three routes.
    const std::vector<std::string> base = {"simulate", kSample, "--rounds", "700",
                                           "--seed",   "21",    "--json",   mode};
    auto with = [&](std::vector<std::string> extra) {
      std::vector<std::string> args = base;
      args.insert(args.end(), extra.begin(), extra.end());
      const TRun run = Run(args);
      EXPECT_EQ(run.Status, 0) << run.Err;
      return run.Out;
    };
    const std::string plain = with({});
    const std::string streamed = Path("streamed.csv").string();
    const std::string kept = Path("kept.csv").string();
    EXPECT_EQ(with({"--paths-csv", streamed}), plain) << "writing the paths changed a figure";
    EXPECT_EQ(with({"--paths-csv", kept, "--report", Path("kept.html").string()}), plain)
        << "keeping the paths changed a figure";
    // The comparison is wrapped in EXPECT_TRUE on purpose: EXPECT_EQ would print both files on a
    // mismatch, and each holds 700 long rows.
    EXPECT_TRUE(ReadAll(streamed) == ReadAll(kept)) << "the paths written differ between routes";
    EXPECT_EQ(Lines(ReadAll(streamed)).size(), 700u);
  }
}

TEST_F(Cli, RunsMoreRoundsThanBeforeAndQuietlyWhenAsked) {
  const std::string list = WriteList("twenty.csv", 20);
  const TRun run = Run({"simulate", list, "--rounds", "250000", "--json", "--quiet"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["SimCount"].get<int>(), 250000);
  // WriteList puts 125.5 at each third place from the start, so 20 values hold 7 of them and 13 of
  // -40.25: 878.5 - 523.25 = 355.25. The exact comparison leaves no room for progress messages.
  EXPECT_EQ(run.Err, "20 values, one a line, sum 355.25\n")
      << "nothing but what was read on standard error";
  EXPECT_NE(Run({"simulate", "--help"}).Out.find("--quiet"), std::string::npos);
}

TEST_F(Cli, PathsCsvUsesAPointUnderADecimalCommaToo) {
  const std::string out = Path("paths.csv").string();
  // The balance is typed with the region's comma but must be written with a point, since a comma
  // separates the fields of the CSV and would split one amount into two.
  const TRun run = Run({"simulate", WriteWholeList("whole.csv"), "--rounds", "3", "--balance",
                        "1000,5", "--paths-csv", out},
                       "de_DE.UTF-8");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> rows = Lines(ReadAll(out));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string> original = Split(rows.back(), ',');
  ASSERT_EQ(original.size(), 21u);
  // The last row follows the list in its original order: 1000.5, then +15 gives 1015.5, then -4
  // gives 1011.5. With 20 trades the row has 21 points.
  EXPECT_EQ(original[0], "1000.5");
  EXPECT_EQ(original[1], "1015.5");
  EXPECT_EQ(original[2], "1011.5");
}

// ---------------------------------------------------------------------- report

// Standard Base64 (with "=" padding) to bytes; empty when the text is not.
std::string FromBase64(const std::string& text) {
  // The position of a character in this string is its 6-bit value, so "A" is 0, "a" is 26 and "/"
  // is 63. The order therefore matters.
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return {};
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Padding may begin only at one of the last two places; earlier than that the text is
    // rejected. In "TQ==" it begins at index 2 of 4, which is accepted, and decoding stops there.
    if (text[i] == '=') {
      if (i + 2 < text.size()) return {};
      break;
    }
    const std::size_t value = alphabet.find(text[i]);
    if (value == std::string::npos) return {};
    // Older bits are pushed out at the top without harm, since at most 12 bits are waiting at any
    // time. For "TQ==", T is 19 and Q is 16, so the buffer holds 19 × 64 + 16 = 1232 with 12 bits;
    // shifted right by 4 that is 77, the letter M.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return bytes;
}

// Width and height from a PNG's header; {0, 0} when the bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png) {
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of the
  // name IHDR and 4 each for width and height. Checking the size first keeps the reads below
  // within the string.
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // PNG stores numbers with the highest byte first, so 1280 stands as 0, 0, 5, 0 and is built up
    // as 5 × 256. The cast to unsigned char keeps bytes from 0x80 upwards from turning negative
    // and filling the upper bits.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// Cuts the chart's Base64 text out of the page by the exact markup around it. When the markup is
// not found the result is empty, which decodes to no bytes and gives a size of {0, 0}, so the test
// fails at the size and not with an exception.
std::string ImageData(const std::string& html) {
  const std::string start = "<img alt=\"Monte Carlo Line Chart\" src=\"data:image/png;base64,";
  const std::size_t from = html.find(start);
  if (from == std::string::npos) return {};
  const std::size_t end = html.find("\"/>\r\n", from);
  if (end == std::string::npos) return {};
  return html.substr(from + start.size(), end - from - start.size());
}

TEST_F(Cli, ReportIsTheWholeDocumentWithA1280By800Chart) {
  ASSERT_NE(Run({"simulate", "--help"}).Out.find("--report"), std::string::npos)
      << "--report is listed in the help";
  // An existing file is replaced whole.
  const std::string out = WriteFile("report.html", std::string(4 << 20, 'x'));
  const TRun run = Run({"simulate", kSample, "--rounds", "150", "--seed", "2", "--report", out});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "360 values, one a line, sum 2,560.74\n")
      << "drawing off screen is silent: standard error only says what was read";
  // The count matches the 43 lines that the test of the summary table expects, so asking for a
  // report takes nothing away from standard output.
  EXPECT_EQ(Lines(run.Out).size(), 43u) << "the summary table is printed as without --report";

  const std::string html = ReadAll(out);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // 22 is the length of the closing text: 20 characters of tags and the CR LF. Together with the
  // check of the beginning this shows that the page is complete and that nothing of the old
  // content is left behind it.
  EXPECT_EQ(html.substr(html.size() - 22), "</div></body></html>\r\n");
  EXPECT_EQ(html.find("xxxx"), std::string::npos);
  const std::vector<std::string> lines = Lines(html);
  ASSERT_EQ(lines.size(), 140u);
  for (const std::string& line : lines) {
    // Lines cuts at the line feed only, so the carriage return stays at the end of each line and
    // can be checked here. The expected text further down ends in \r for the same reason.
    ASSERT_TRUE(!line.empty() && line.back() == '\r') << "a line without CR LF: " << line;
  }
  EXPECT_EQ(lines[79], "<div class=\"sub\">Source: [trend-follower.csv] (CSV)</div>\r");
  EXPECT_NE(html.find("<tr><th>Simulations</th><td>150</td></tr>"), std::string::npos);

  const std::string png = FromBase64(ImageData(html));
  EXPECT_EQ(PngSize(png), (std::pair<std::uint32_t, std::uint32_t>{1280, 800}));

  // The same seed draws the same lines in the same colours.
  const std::string again = Path("again.html").string();
  ASSERT_EQ(Run({"simulate", kSample, "--rounds", "150", "--seed", "2", "--report", again}).Status,
            0);
  // Compares the two pages byte for byte, the picture included, so the page may hold nothing that
  // changes between runs, such as the time or the name of the output file.
  EXPECT_TRUE(ReadAll(again) == html) << "a seeded report differs from run to run";
}

TEST_F(Cli, AReportNeedsTheReportModuleAndARunWithoutOneDoesNot) {
  // The program alone, away from the module that draws the report's chart.
  const fs::path alone = Path("alone");
  fs::create_directory(alone);
  // copy_file takes over the permissions along with the content, so the copy can be executed.
  fs::copy_file(ORVEL_CLI, alone / "orvel-mc-cli");
  // Run starts whatever this member names. Each test has a fixture object of its own, so the
  // change does not reach other tests and need not be undone.
  Program = (alone / "orvel-mc-cli").string();

  EXPECT_EQ(Run({"simulate", kSample, "--rounds", "20"}).Status, 0) << "a run needs no module";
  const std::string report = Path("report.html").string();
  const TRun run = Run({"simulate", kSample, "--rounds", "20", "--report", report});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("Cannot draw the report's chart: its module, orvel-mc-report, cannot be "
                         "loaded."),
            std::string::npos)
      << run.Err;
  // The failure must leave nothing at the target, not even an empty file that a script could take
  // for a finished report.
  EXPECT_FALSE(fs::exists(report));
}

// Where the program looks for the module: beside itself (the build), then
// in ../lib/orvel-mc/ (an installation). A file there that is no module is
// refused with the loader's reason, naming the file.
TEST_F(Cli, TheReportModuleIsFoundBesideTheProgramOrInItsLibFolder) {
  // Takes the module from where the build leaves it, beside the program, so both have to be built
  // before this test runs.
  const fs::path module = fs::path(ORVEL_CLI).parent_path() / "orvel-mc-report.so";
  const fs::path installed = Path("installed");
  // Reproduces the layout of an installation, with bin and lib side by side. Nothing lies beside
  // the copied program at first, so a report that succeeds must have found its module in the lib
  // folder.
  fs::create_directories(installed / "bin");
  fs::create_directories(installed / "lib" / "orvel-mc");
  fs::copy_file(ORVEL_CLI, installed / "bin" / "orvel-mc-cli");
  fs::copy_file(module, installed / "lib" / "orvel-mc" / "orvel-mc-report.so");
  Program = (installed / "bin" / "orvel-mc-cli").string();
  const std::string report = Path("report.html").string();
  const TRun run = Run({"simulate", kSample, "--rounds", "20", "--report", report});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(ReadAll(report).find("data:image/png;base64,"), std::string::npos);

  const fs::path broken = installed / "bin" / "orvel-mc-report.so";
  WriteFile("installed/bin/orvel-mc-report.so", "not a shared object");
  // The working module has to go before the second run; otherwise the program might pass over the
  // broken file and still find a good one, and the run would not have to fail.
  fs::remove(installed / "lib" / "orvel-mc" / "orvel-mc-report.so");
  const TRun refused = Run({"simulate", kSample, "--rounds", "20", "--report", report});
  EXPECT_EQ(refused.Status, 1);
  const std::vector<std::string> lines = Lines(refused.Err);
  ASSERT_GE(lines.size(), 3u) << refused.Err;
  // Counted from the end, because the line saying what was read may come before the refusal. The
  // third line from the end holds the message and the next one the broken file with the loader's
  // reason, whose wording is left open. The size check above keeps these indices within the
  // vector.
  EXPECT_EQ(lines[lines.size() - 3],
            "Cannot draw the report's chart: its module, orvel-mc-report, cannot be loaded.");
  EXPECT_EQ(lines[lines.size() - 2].rfind("  " + broken.string() + ": ", 0), 0u) << refused.Err;
}

TEST_F(Cli, ReportThatCannotBeWrittenIsStatus1AndPrintsNothing) {
  const std::string target = Path("no-such-folder/report.html").string();
  const TRun run = Run({"simulate", kSample, "--rounds", "20", "--report", target});
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find(target), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

// ------------------------------------------------------- text from outside

// A file, a file name or an argument can carry terminal codes into a
// message; standard error shows them escaped, whoever wrote the message.
TEST_F(Cli, ControlCharactersFromFilesAndArgumentsReachNoTerminal) {
  // Mixes three kinds of control code: ESC sequences, BEL and a C1 code encoded in UTF-8. The
  // literal is broken after \x9b because a hex escape takes in all the hex digits that follow, and
  // the "2" of "2J" would become part of it.
  const std::string header =
      "Date,\x1b]0;HACKED\x07Profit\xc2\x9b"
      "2J\n2024-01-05,abc\x1b[31m\n";
  // The file's name carries a control sequence as well, so a message is tested both for what it
  // quotes from the file and for the path it names.
  const std::string evil = WriteFile("evil\x1b[2J.csv", header);
  const std::vector<std::vector<std::string>> commands = {
      {"import", evil},
      {"import", evil, "--column", "\x1b]0;title\x07"},
      {"simulate", evil, "--rounds", "5"},
      {"simulate", Path("missing\x1b[2J.csv").string()},
      {"simulate", evil, "--fast\x1b[5m"},
      {"simulate", evil, "--balance",
       "\x9b"
       "31m"},
  };
  // The rows cover different sources: the content, the file name, an option's value and an unknown
  // option. All of them have to fail, since the messages under test are written on failure.
  for (const std::vector<std::string>& args : commands) {
    const TRun run = Run(args);
    EXPECT_NE(run.Status, 0);
    ASSERT_FALSE(run.Err.empty()) << args.back();
    for (std::size_t i = 0; i < run.Err.size(); ++i) {
      const auto c = static_cast<unsigned char>(run.Err[i]);
      // At the first byte there is no predecessor and 0 stands in, so a lone C1 byte right at the
      // start is still caught. Looking back is needed because 0x80 to 0x9F are also ordinary
      // continuation bytes: in the ellipsis E2 80 A6 the 80 follows E2 and is no control code.
      const auto before = i > 0 ? static_cast<unsigned char>(run.Err[i - 1]) : 0u;
      // C1 codes: a lone byte 0x80-0x9F, or one encoded as 0xC2 0x80-0x9F.
      const bool c1 = c >= 0x80 && c <= 0x9f && (before < 0x80 || before == 0xc2);
      // The line feed is the only control character let through; a tab or a carriage return counts
      // as a failure as well, and so does DEL, 0x7F.
      EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7f || c1)
          << "byte " << int(c) << " at " << i << " of: " << run.Err;
    }
    // The codes must be shown in escaped form, not dropped, so that the user can see what the name
    // or the value really contains.
    EXPECT_TRUE(run.Err.find("\\x") != std::string::npos ||
                run.Err.find("\\u") != std::string::npos)
        << run.Err;
  }
}

}  // namespace

namespace cli_test {
namespace {

// Every numeric flag refuses what is no number in its range, NaN and the
// infinities among them, as bad usage whose first line names the flag (or
// its words) and quotes the value short; whether the run would use the
// setting or not (a drawdown limit without the curve, R without a sizing).
TEST_F(Cli, EveryNumericFlagRefusesNanInfinityAndValuesOutsideItsRange) {
  struct TCase {
    std::vector<std::string> Before;  // the command and what the flag needs beside it
    std::string Flag;
    const char* Named;                // in the message's first line
    std::vector<std::string> Values;  // NaN, infinity, below its range, above it
  };
  // The length of the list matters to the table: 31 is refused as a block size because it is one
  // more than the 30 trades here.
  const std::string list = WriteList("list.txt", 30);
  const std::vector<std::string> simulate = {"simulate", list, "--quiet"};
  // Adds to the simulate command what a flag needs beside it, such as --replacement for a block
  // size, so that the refusal comes from the value and not from a missing companion.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = simulate;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Some limits depend on the run and not on the flag alone. The default balance is 10000, so a
  // ruin balance of 10000.5 lies above the start and a goal of 10000 asks for no gain; both have
  // to be refused.
  const TCase cases[] = {
      {simulate, "--rounds", "rounds", {"nan", "inf", "0", "10000001"}},
      {simulate, "--balance", "balance", {"nan", "inf", "0", "1e309"}},
      {simulate, "--seed", "seed", {"nan", "inf", "-1", "18446744073709551616"}},
      {simulate, "--ruin-balance", "--ruin-balance", {"nan", "inf", "-1e309", "10000.5"}},
      {simulate, "--ruin-drawdown", "--ruin-drawdown", {"nan", "inf", "0", "1e308"}},
      {with({"--replacement"}), "--block-size", "--block-size", {"nan", "inf", "0", "31"}},
      {simulate, "--skip", "--skip", {"nan", "-inf", "-1", "1e308"}},
      {simulate, "--cost", "--cost", {"nan", "inf", "-1e309", "1e309"}},
      {simulate, "--goal", "--goal", {"nan", "inf", "10000", "1e309"}},
      {simulate, "--confidence", "--confidence", {"nan", "inf", "0", "1e308"}},
      {simulate, "--horizon", "--horizon", {"nan", "inf", "0", "100000001"}},
      {simulate,
       "--sizing",
       "--sizing",
       {"percent:nan", "percent:inf", "percent:0", "percent:1e308"}},
      {simulate, "--risk-unit", "--risk-unit", {"nan", "inf", "0", "1e309"}},
      {with({"--fraction-curve"}), "--risk-unit", "--risk-unit", {"nan", "inf", "-5", "1e309"}},
      {simulate, "--required-capital", "--required-capital", {"nan", "inf", "-1", "1e308"}},
      {simulate, "--fraction-curve", "--fraction-curve", {"nan", "inf", "0.1", "1e308"}},
      {simulate, "--dd-limit", "--dd-limit", {"nan", "inf", "0", "1e308"}},
      {simulate, "--dd-limit", "--dd-limit", {"x", "-1", "101", "100.0000001"}},
      {with({"--fraction-curve"}), "--dd-limit", "--dd-limit", {"nan", "inf", "-1", "101"}},
      {simulate, "--resamples", "--resamples", {"nan", "inf", "99", "1000001"}},
      {with({"--portfolio"}), "--weights", "--weights", {"nan", "inf", "0", "1e309"}},
      {simulate, "--drop-best", "--drop-best", {"nan", "inf", "-1", "99999999999999999999999"}},
      {{"batch", list, "--quiet"}, "--jobs", "--jobs", {"nan", "inf", "0", "1025"}},
  };
  for (const TCase& c : cases) {
    for (const std::string& value : c.Values) {
      // Before is copied for each value, so every run tests a single flag and value. The flag goes
      // last, after whatever it needs beside it.
      std::vector<std::string> args = c.Before;
      args.insert(args.end(), {c.Flag, value});
      const TRun run = Run(args);
      const std::string what = c.Flag + " " + value + ": ";
      EXPECT_EQ(run.Status, 2) << what << run.Err;
      EXPECT_TRUE(run.Out.empty()) << what << run.Out;
      // The refusal is the last line; a setting checked against the list
      // follows the line that says what was read.
      const std::vector<std::string> lines = Lines(run.Err);
      // An empty standard error gives an empty message here, which then fails the search for the
      // flag's name, instead of calling back() on an empty vector.
      const std::string message = lines.empty() ? std::string() : lines.back();
      EXPECT_NE(message.find(c.Named), std::string::npos) << what << run.Err;
      // 1e308 was written out in its 309 digits.
      EXPECT_LT(message.size(), 300u) << what << message;
    }
  }
}

// R divides every trade: none at or below 0, and none so small that a
// trade comes to an infinite number of R, even when only the fraction curve
// takes it; a small R that keeps the trades finite is the user's choice.
TEST_F(Cli, TheRiskUnitIsAnAmountAboveZeroThatKeepsTheTradesFinite) {
  // The first value of this list is 125.5, the trade that the message in the table below names.
  // Dividing it by 1e-320 gives about 1e322, more than a double can hold.
  const std::string list = WriteList("list.txt", 30);
  const std::string refusal = "--risk-unit must be an amount of money above 0; got ";
  struct {
    std::vector<std::string> Flags;
    std::string Message;  // empty: runs
  } const cases[] = {
      {{"--fraction-curve", "--risk-unit", "0"}, refusal + "0."},
      {{"--fraction-curve", "--risk-unit", "-40.25"}, refusal + "-40.25."},
      {{"--sizing", "percent:1", "--risk-unit", "0"}, refusal + "0."},
      {{"--sizing", "risk:100", "--risk-unit", "-1"}, refusal + "-1."},
      {{"--fraction-curve", "--risk-unit", "1e-320"},
       "so small that trade 1 (125.5) comes to an "
       "infinite number of R"},
      {{"--sizing", "percent:1", "--risk-unit", "1e-320"}, "so small that trade 1"},
      {{"--sizing", "risk:1e300", "--risk-unit", "1e-10"}, "--sizing by fixed risk of 1e+300"},
      {{"--fraction-curve", "--risk-unit", "40.25"}, ""},
      {{"--sizing", "risk:100", "--risk-unit", "0.5"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"simulate", list, "--quiet", "--rounds", "50", "--json"};
    args.insert(args.end(), c.Flags.begin(), c.Flags.end());
    const TRun run = Run(args);
    // Names the row in a failure by the third flag from the end and the last one, for instance
    // "--fraction-curve 0" or "percent:1 0". Each row therefore needs at least three entries in
    // Flags.
    const std::string what = c.Flags[c.Flags.size() - 3] + " " + c.Flags.back();
    // Rows that are meant to run are checked for finite figures instead of a message. A run
    // without a fraction curve falls back to an empty array, so the loop over its points has
    // nothing to do and the status alone decides.
    if (c.Message.empty()) {
      ASSERT_EQ(run.Status, 0) << what << run.Err;
      // JSON writes a NaN as null.
      for (const auto& point :
           nlohmann::json::parse(run.Out).value("FractionCurve", nlohmann::json::array()))
        for (const auto& item : point.items())
          EXPECT_TRUE(item.value().is_number()) << what << ": " << point.dump();
      continue;
    }
    EXPECT_EQ(run.Status, 2) << what << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << what << run.Err;
    EXPECT_TRUE(run.Out.empty()) << what;
  }
  // Without --json the curve's rows were NAN.
  const TRun table = Run({"simulate", list, "--quiet", "--fraction-curve", "--risk-unit", "0"});
  EXPECT_EQ(table.Status, 2);
  EXPECT_EQ(table.Out.find("NAN"), std::string::npos);
}

// A device given for --compare is refused as the main input's is, status 1
// with what it is; a file of one value says so, as the main input does.
TEST_F(Cli, CompareSaysWhatItsFileIsAsTheMainInputDoes) {
  const std::string list = WriteList("list.txt", 30);
  // Run opens /dev/null as the child's standard input, so /dev/stdin leads there. That is why the
  // message below names /dev/null, and a change to Run's input would change the expected text.
  const TRun alone = Run({"simulate", "/dev/stdin"});
  const TRun compared = Run({"simulate", list, "--compare", "/dev/stdin", "--quiet"});
  EXPECT_EQ(alone.Status, 1) << alone.Err;
  EXPECT_EQ(compared.Status, 1) << compared.Err;
  EXPECT_NE(alone.Err.find("Cannot read \"/dev/stdin\": it links to \"/dev/null\", which is a "
                           "character device, not a regular file."),
            std::string::npos)
      << alone.Err;
  // The first line of the plain run is looked for as a whole inside the message for --compare, so
  // the two inputs cannot drift apart in their wording without this failing.
  EXPECT_NE(compared.Err.find(FirstLine(alone.Err)), std::string::npos) << compared.Err;
  EXPECT_TRUE(compared.Out.empty());

  struct {
    const char* Text;
    const char* Why;
  } const files[] = {
      {"12.5\n", "No values: the file holds a single value"},
      {"", "No values: the file holds no value"},
      {"a\nb\n", "No values: line 1 (\"a\") is not a number"},
  };
  for (const auto& f : files) {
    // The same file name is used in each turn; WriteFile opens it for writing from the start, so
    // the previous content is gone.
    const std::string live = WriteFile("live.txt", f.Text);
    // The main input is tried first with the same file, to make sure that the reason expected from
    // --compare is the one the program also gives there.
    const TRun main = Run({"simulate", live});
    EXPECT_NE(main.Err.find(f.Why), std::string::npos) << main.Err;
    const TRun run = Run({"simulate", list, "--compare", live, "--quiet"});
    // The main list is long enough with its 30 values, so status 3 can only come from the file
    // being compared. The message has to name the option and the file, because two files are in
    // play.
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_NE(run.Err.find("--compare: \"" + live + "\": " + f.Why + "."), std::string::npos)
        << run.Err;
  }
}

}  // namespace
}  // namespace cli_test
