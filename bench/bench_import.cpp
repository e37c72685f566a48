// The readers on large files. Targets: a plain list of 1,000,000 lines within
// 1 s; a tester report of 10,001 trades (about 3 MB) within 150 ms; each of
// the two pathological 20 MB reports (200,000 rows that never close, and one
// single row of 20 MB) within 2 s. The files are made in a temporary folder
// when the program starts.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/Memory.h"
#include "import/Import.h"

namespace {

const orvel::TRegionalSettings kEnglish{".", ","};

// Discards the diagnostic line of the pathological reports.
class TNullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class TBenchFiles {
 public:
  TBenchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a temp folder");
    dir_ = pattern;
    PlainList = Write("million.txt", MakePlainList(1000000));
    TesterReport = Write("tester_10001.htm", MakeTesterReport(10001));
    UnclosedRows = Write("unclosed_rows.htm", MakeUnclosedRows());
    SingleRow = Write("single_row.htm", MakeSingleRow());
  }
  ~TBenchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PlainList, TesterReport, UnclosedRows, SingleRow;

 private:
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static std::string MakePlainList(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 9);
    for (int i = 0; i < lines; ++i) {
      if (i % 3 == 0) text += '-';
      text += std::to_string(i % 10000);
      text += '.';
      text += std::to_string(10 + i % 90);
      text += "\r\n";
    }
    return text;
  }

  // A summary table, the header, then one closing line per trade, each with
  // its amount in the Profit column (about 300 bytes a trade).
  static std::string MakeTesterReport(int trades) {
    std::string text =
        "<html><body><div><b>Strategy Tester Report</b></div>\n<table>\n"
        "<tr align=left><td>Initial deposit</td><td align=right>10000.00</td></tr>\n"
        "<tr align=left><td>Total net profit</td><td "
        "align=right>0.00</td></tr>\n</table>\n<table>\n"
        "<tr bgcolor=\"#C0C0C0\" align=right><td>#</td><td>Time</td><td>Type</td><td>Order</td>"
        "<td>Size</td><td>Price</td><td>S / L</td><td>T / "
        "P</td><td>Profit</td><td>Balance</td></tr>\n";
    for (int i = 1; i <= trades; ++i) {
      std::string amount = i % 3 == 0 ? "-" : "";
      amount += std::to_string(i % 500) + ".25";
      text += "<tr align=right><td>" + std::to_string(i) +
              "</td><td class=msdate>2023.03.01 15:00</td><td>close</td><td>" + std::to_string(i) +
              "</td><td class=mspt>0.10</td><td style=\"mso-number-format:0\\.00000;\">1.06572</td>"
              "<td style=\"mso-number-format:0\\.00000;\">1.05820</td>"
              "<td style=\"mso-number-format:0\\.00000;\">1.06420</td><td class=mspt>" +
              amount + "</td><td class=mspt>10045.20</td></tr>\n";
    }
    return text + "</table></body></html>\n";
  }

  // A header row, then 200,000 rows of 100 bytes that never close: no search
  // for a row can succeed after the header.
  static std::string MakeUnclosedRows() {
    std::string text = "<tr><td>#</td><td>Profit</td></tr>\n";
    const std::string row =
        "<tr align=right><td>1</td><td>12.50</td><td>" + std::string(50, 'x') + "</td>\n";
    for (int i = 0; i < 200000; ++i) text += row;
    return text;
  }

  // A header row, then one row of 20 MB whose cells never close: one search
  // for its second cell scans all of it.
  static std::string MakeSingleRow() {
    std::string text = "<tr><td>#</td><td>Profit</td></tr>\n<tr>";
    const std::string cell = "<td align=right>12.50 and more words" + std::string(64, ' ');
    while (text.size() < 20000000) text += cell;
    return text + "</tr>\n";
  }

  std::filesystem::path dir_;
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

// The file's size in MB, and the reading speed.
void SetFileCounters(benchmark::State& state, const std::string& path) {
  auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ReadPlainList_1MillionLines(benchmark::State& state) {
  for (auto _ : state) {
    orvel::TDoubleDynArray values = orvel::ReadPlainList(Files().PlainList, kEnglish);
    if (values.size() != 1000000) state.SkipWithError("wrong number of values");
    benchmark::DoNotOptimize(values.data());
  }
  SetFileCounters(state, Files().PlainList);
}
BENCHMARK(BM_ReadPlainList_1MillionLines)->Unit(benchmark::kMillisecond);

const std::string& TesterReportPath() { return Files().TesterReport; }
const std::string& UnclosedRowsPath() { return Files().UnclosedRows; }
const std::string& SingleRowPath() { return Files().SingleRow; }

void BM_ReadTesterReport(benchmark::State& state, const std::string& (*path)(),
                         std::size_t expected) {
  TNullBuffer null;
  std::ostream diagnostics(&null);
  for (auto _ : state) {
    orvel::TDoubleDynArray values = orvel::ReadTesterReport(path(), kEnglish, diagnostics);
    if (values.size() != expected) state.SkipWithError("wrong number of values");
    benchmark::DoNotOptimize(values.data());
  }
  SetFileCounters(state, path());
}
// The two summary rows count among the 10,001 rows of the value pass.
BENCHMARK_CAPTURE(BM_ReadTesterReport, Tester10001Trades_3MB, TesterReportPath, 9999)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTesterReport, UnclosedRows_20MB, UnclosedRowsPath, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTesterReport, SingleRow_20MB, SingleRowPath, 0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();  // as the programs do
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();  // made before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
