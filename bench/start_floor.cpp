// The floor for orvel-mc-cli's start: a program that links only libstdc++
// and oneTBB and does the least such a program does, asks oneTBB how many
// threads it would run and prints a version line. bench_cli times
// `orvel-mc-cli --version` against it (BM_CliStartBesideFloor).

#include <tbb/info.h>
#include <tbb/version.h>

#include <iostream>

int main() {
  std::cout << "orvel-start-floor 1 (oneTBB " << TBB_runtime_version() << ", "
            << tbb::info::default_concurrency() << " threads)\n";
  return 0;
}
