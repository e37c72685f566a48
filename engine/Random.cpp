/*
 * Draws random integers and reals from one engine, seeded by a source called at construction and
 * on every Reseed, so a fixed source replays the same sequence.
 */
#include "engine/Random.h"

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

std::uint32_t TRandom::NextInt(std::uint32_t n) {
  // Lemire's multiply-and-reject: one 64-bit draw almost always, no bias.
  std::uint32_t x = static_cast<std::uint32_t>(engine_() >> 32);
  std::uint64_t m = std::uint64_t{x} * n;
  auto low = static_cast<std::uint32_t>(m);
  // The threshold is below n, so a low half of n or more skips the division; n = 0 skips it too
  // and returns 0.
  if (low < n) {
    // This is 2^32 mod n: for n = 6 it is 4, so low halves 0 to 3 are redrawn.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
    while (low < threshold) {
      x = static_cast<std::uint32_t>(engine_() >> 32);
      m = std::uint64_t{x} * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

double TRandom::NextReal() {
  // 53 random bits scaled into [0, 1).
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace orvel
