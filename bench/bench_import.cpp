// The readers on large files. Targets: a plain list of 1,000,000 lines within
// 1 s; a tester report of 10,001 trades (about 3 MB) within 150 ms; each of
// the two pathological 20 MB reports (200,000 rows that never close, and one
// single row of 20 MB) within 2 s; through the route both programs take
// (ReadTradeList: reading the file, decoding, finding the table), a 4 MB
// UTF-16 MetaTrader 5 tester report of 3,600 deals within 100 ms and a CSV
// trade export of 100,000 rows within 200 ms, its trades' details costing at
// most half as much again as its values alone, and a Freqtrade backtest
// result of about 5 MB on one line (5,000 trades of the 2024 layout, each
// with its orders) within 300 ms. The files are made in a temporary folder
// when the program starts.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/paths/Memory.h"
#include "import/Import.h"
#include "import/TradeList.h"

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
    Mt5Report = Write("mt5_tester_3600_deals.htm", MakeMt5TesterReport(1800));
    CsvExport = Write("export_100000_rows.csv", MakeCsvExport(100000, true));
    CsvExportValues = Write("export_100000_rows_values.csv", MakeCsvExport(100000, false));
    FreqtradeResult = Write("backtest-result-5000-trades.json", MakeFreqtradeResult(5000));
  }
  ~TBenchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PlainList, TesterReport, UnclosedRows, SingleRow, Mt5Report, CsvExport,
      CsvExportValues, FreqtradeResult;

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

  // A MetaTrader 5 tester report as the terminal writes it: UTF-16 LE with
  // a byte-order mark, the settings and results, the Orders table, then the
  // Deals table of the newer builds (a hidden cell in every row), `trades`
  // round trips of an entry and a closing deal each. About 4 MB.
  static std::string MakeMt5TesterReport(int trades) {
    bool shaded = false;
    auto row = [&](std::initializer_list<std::string> cells) {
      shaded = !shaded;
      std::string text = shaded ? "<tr bgcolor=\"#F7F7F7\" align=\"right\">"
                                : "<tr bgcolor=\"#FFFFFF\" align=\"right\">";
      int column = 0;
      for (const std::string& cell : cells)
        text.append(column++ < 2 ? "<td nowrap>" : "<td>").append(cell).append("</td>");
      return text + "</tr>\r\n";
    };
    std::string html = "<html><head><title>Strategy Tester Report</title></head><body><table>\r\n";
    for (int i = 0; i < 200; ++i)
      html += row({"Inputs:", "Parameter" + std::to_string(i) + "=" + std::to_string(i * 7) +
                                  " (a setting of the expert under test)"});
    html += "<tr><th colspan=\"11\"><b>Orders</b></th></tr>\r\n";
    html += row({"<b>Open Time</b>", "<b>Order</b>", "<b>Symbol</b>", "<b>Type</b>",
                 "<b>Volume</b>", "<b>Price</b>", "<b>S / L</b>", "<b>T / P</b>", "<b>Time</b>",
                 "<b>State</b>", "<b>Comment</b>"});
    for (int i = 0; i < 2 * trades; ++i)
      html += row({"2023.03.01 10:00:00", std::to_string(i + 2), "EURUSD", i % 2 ? "sell" : "buy",
                   "0.1 / 0.1", "1.06230", "1.05930", "1.06530", "2023.03.01 10:00:00", "filled",
                   i % 2 ? "tp 1.06530" : ""});
    html += "<tr><th colspan=\"14\"><b>Deals</b></th></tr>\r\n";
    html += row({"<b>Time</b>", "<b>Deal</b>", "<b>Symbol</b>", "<b>Type</b>", "<b>Direction</b>",
                 "<b>Volume</b>", "<b>Price</b>", "<b>Order</b>", "<b>Commission</b>", "<b>Fee</b>",
                 "<b>Swap</b>", "<b>Profit</b>", "<b>Balance</b>", "<b>Comment</b>"});
    for (int i = 0; i < 2 * trades; ++i) {
      const bool exit = i % 2 == 1;
      std::string deal =
          row({"2023.03.01 10:00:00", std::to_string(i + 2), "EURUSD", exit ? "sell" : "buy",
               exit ? "out" : "in", "0.10", "1.06230", std::to_string(i + 2), "-0.70", "0.00",
               exit ? "-0.35" : "0.00", exit ? std::to_string(i % 200 - 90) + ".25" : "0.00",
               "10 045.20", exit ? "tp 1.06530" : ""});
      deal.insert(deal.find("<td>-0.70"), "<td class=\"hidden\" colspan=\"1\"></td>");
      html += deal;
    }
    html += "</table></body></html>\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 * html.size() + 2);
    for (char c : html) {  // ASCII only, so each character is one unit
      bytes += c;
      bytes += '\0';
    }
    return bytes;
  }

  // A NinjaTrader-style export: amounts as "$14.50" and "($102.50)", a
  // trailing comma on every line. Without `namedDetails` the same rows come
  // under names the reader knows none of but the profit's, so it reads the
  // values alone: the pair measures what the trades' details cost.
  // One strategy's trades as Freqtrade writes them, on one line: every
  // field of a trade of the 2024 layout and its two orders (about 1 KB).
  static std::string MakeFreqtradeResult(int trades) {
    std::string text = R"({"strategy":{"Bench":{"trades":[)";
    for (int i = 0; i < trades; ++i) {
      const std::string day = std::to_string(10 + i % 18);
      const std::string hour = std::to_string(10 + i % 12);
      const std::string date = "\"2024-02-" + day + " " + hour + ":00:00+00:00\"";
      const std::string stamp = std::to_string(1707559200000LL + 3600000LL * i);
      const std::string profit = (i % 3 ? "" : "-") + std::to_string(i % 97) + ".12345678";
      if (i > 0) text += ',';
      text += R"({"pair":"BTC/USDT:USDT","stake_amount":100.0,"max_stake_amount":200.0,)"
              R"("amount":0.00476190,"open_date":)" +
              date + R"(,"close_date":)" + date +
              R"(,"open_rate":42000.0,"close_rate":42630.0,"fee_open":0.0005,)"
              R"("fee_close":0.0005,"trade_duration":360,"profit_ratio":0.0289,"profit_abs":)" +
              profit +
              R"(,"exit_reason":"roi","initial_stop_loss_abs":39900.0,)"
              R"("initial_stop_loss_ratio":-0.05,"stop_loss_abs":41000.0,"stop_loss_ratio":-0.02,)"
              R"("min_rate":41800.0,"max_rate":42700.0,"is_open":false,"enter_tag":"breakout",)"
              R"("leverage":2.0,"is_short":)" +
              (i % 2 ? "true" : "false") + R"(,"open_timestamp":)" + stamp +
              R"(,"close_timestamp":)" + stamp + R"(,"funding_fees":0.0,"trade_id":)" +
              std::to_string(i + 1) +
              R"(,"orders":[{"amount":0.0047619,"safe_price":42000.0,"ft_order_side":"buy",)"
              R"("order_filled_timestamp":)" +
              stamp +
              R"(,"ft_is_entry":true,"ft_order_tag":"breakout","cost":200.0},)"
              R"({"amount":0.0047619,"safe_price":42630.0,"ft_order_side":"sell",)"
              R"("order_filled_timestamp":)" +
              stamp + R"(,"ft_is_entry":false,"ft_order_tag":"roi","cost":203.0}]})";
    }
    text += R"(],"locks":[],"stake_currency":"USDT","timeframe":"1h"}},"strategy_comparison":[]})";
    return text;
  }

  static std::string MakeCsvExport(int rows, bool namedDetails) {
    std::string text =
        namedDetails
            ? "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,"
              "Entry time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,"
              "MFE,ETD,Bars,\r\n"
            : "Row,Contract,Account,Strategy,Position,Count,Price A,Price B,Moment A,Moment B,"
              "Entry name,Exit name,Profit,Cum. net profit,Charge,MAE,MFE,ETD,Bars,\r\n";
    for (int i = 1; i <= rows; ++i) {
      const std::string amount = std::string("$").append(std::to_string(i % 500)).append(".50");
      text += std::to_string(i) +
              ",ES 06-23,Sim101,OrvelDemo,Long,1,4125.25,4128.75,"
              "5/2/2023 9:30:00 AM,5/2/2023 10:15:00 AM,Entry,Exit," +
              (i % 3 ? amount : "(" + amount + ")") + ",$1.00,$4.04,$50.00,$75.00,$10.00,12,\r\n";
    }
    return text;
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
BENCHMARK_CAPTURE(BM_ReadTesterReport, Tester10001Trades_3MB, TesterReportPath, 10001)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTesterReport, UnclosedRows_20MB, UnclosedRowsPath, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTesterReport, SingleRow_20MB, SingleRowPath, 0)
    ->Unit(benchmark::kMillisecond);

const std::string& Mt5ReportPath() { return Files().Mt5Report; }
const std::string& CsvExportPath() { return Files().CsvExport; }
const std::string& CsvExportValuesPath() { return Files().CsvExportValues; }
const std::string& FreqtradeResultPath() { return Files().FreqtradeResult; }

// The whole route: the file read, decoded and classified, its table found
// and read, and the line on what was read.
void BM_ReadTradeList(benchmark::State& state, const std::string& (*path)(), std::size_t expected) {
  TNullBuffer null;
  std::ostream diagnostics(&null);
  for (auto _ : state) {
    orvel::TTradeList list = orvel::ReadTradeList(path(), kEnglish, diagnostics);
    if (list.Values.size() != expected) state.SkipWithError("wrong number of values");
    benchmark::DoNotOptimize(list.Values.data());
  }
  SetFileCounters(state, path());
}
BENCHMARK_CAPTURE(BM_ReadTradeList, Mt5Tester3600Deals_4MB_Utf16, Mt5ReportPath, 1800)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTradeList, CsvExport100000Rows, CsvExportPath, 100000)
    ->Unit(benchmark::kMillisecond);
// Target: the export above within 1.5 times this one, the same rows read for
// their values alone.
BENCHMARK_CAPTURE(BM_ReadTradeList, CsvExport100000Rows_ValuesAlone, CsvExportValuesPath, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTradeList, FreqtradeResult5000Trades_5MB, FreqtradeResultPath, 5000)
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
