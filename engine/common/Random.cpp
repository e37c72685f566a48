#include "engine/common/Random.h"

#include <chrono>

namespace orvel {

std::uint64_t TRandom::TickCount() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TRandom::SeedSource TRandom::FixedSeed(std::uint64_t seed) {
  return [seed] { return seed; };
}

TRandom::TRandom(SeedSource source) : source_(std::move(source)) { Reseed(); }

void TRandom::Reseed() { Seed(source_()); }

void TRandom::Seed(std::uint64_t seed) {
  lastSeed_ = seed;
  engine_.seed(seed);
}

double TRandom::NextReal() {
  // 53 random bits scaled into [0, 1).
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace orvel
