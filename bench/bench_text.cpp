// The reading of trade times. Target: the open and close times of a 100,000-row
// export (200,000 texts) within 20 ms, a tenth of the whole export's budget,
// in each shape the readers meet; and DayOrderOf over such a column within 40 ms
// (it reads every text under both orders).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text/TradeTime.h"

namespace {

// 200,000 times a minute and seven seconds apart, written as `shape` says.
std::vector<std::string> MakeTimes(int shape) {
  std::vector<std::string> texts;
  texts.reserve(200000);
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char line[64];
  for (int i = 0; i < 200000; ++i) {
    const int month = i % 12 + 1, day = i % 28 + 1, hour = i / 60 % 24, minute = i % 60,
              second = i * 7 % 60;
    switch (shape) {
      case 0:  // MetaTrader
        std::snprintf(line, sizeof line, "2024.%02d.%02d %02d:%02d:%02d", month, day, hour, minute,
                      second);
        break;
      case 1:  // US platforms
        std::snprintf(line, sizeof line, "%d/%d/2024 %d:%02d:%02d %s", month, day,
                      hour % 12 == 0 ? 12 : hour % 12, minute, second, hour < 12 ? "AM" : "PM");
        break;
      case 2:  // ISO 8601 with an offset
        std::snprintf(line, sizeof line, "2024-%02d-%02dT%02d:%02d:%02d.123-05:00", month, day,
                      hour, minute, second);
        break;
      default:  // a month's name
        std::snprintf(line, sizeof line, "%s %d, 2024 %02d:%02d:%02d", months[month - 1], day, hour,
                      minute, second);
        break;
    }
    texts.emplace_back(line);
  }
  return texts;
}

void BM_ParseTradeTime(benchmark::State& state) {
  const std::vector<std::string> texts = MakeTimes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const std::string& text : texts) {
      const auto time = orvel::ParseTradeTime(text);
      if (!time) state.SkipWithError("a time was refused");
      sum += time ? time->Seconds : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_ParseTradeTime)->ArgName("shape")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DayOrderOf(benchmark::State& state) {
  const std::vector<std::string> texts = MakeTimes(1);
  const std::vector<std::string_view> column(texts.begin(), texts.end());
  for (auto _ : state) benchmark::DoNotOptimize(orvel::DayOrderOf(column));
}
BENCHMARK(BM_DayOrderOf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
