// Shared main of the Qt benchmarks: the offscreen platform, the application
// object, and the memory policy of the programs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "engine/paths/Memory.h"

int main(int argc, char** argv) {
  orvel::KeepFreedMemoryForReuse();  // as the programs do
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
