#pragma once
// The program's one pseudo-random generator. The engine reseeds it at the
// start of every path generation and subset selection; by default the seed
// is the millisecond tick counter, so calls within one tick replay the same
// draws. A fixed seed source makes a run reproducible.

#include <cstdint>
#include <functional>
#include <random>

namespace orvel {

class TRandom {
 public:
  using SeedSource = std::function<std::uint64_t()>;

  // Milliseconds of the steady clock: the default seed source.
  static std::uint64_t TickCount();
  // A seed source that always gives `seed`.
  static SeedSource FixedSeed(std::uint64_t seed);

  explicit TRandom(SeedSource source = &TRandom::TickCount);

  // Seeds the generator from the seed source.
  void Reseed();
  // Seeds the generator with `seed` directly.
  void Seed(std::uint64_t seed);
  std::uint64_t LastSeed() const { return lastSeed_; }

  // Uniform integer in [0, n); n must be at least 1. Unbiased. Inline: path
  // generation draws once per point.
  std::uint32_t NextInt(std::uint32_t n);
  // Uniform real in [0, 1).
  double NextReal();

 private:
  SeedSource source_;
  std::mt19937_64 engine_;
  std::uint64_t lastSeed_ = 0;
};

inline std::uint32_t TRandom::NextInt(std::uint32_t n) {
  // Lemire's multiply-and-reject: one 64-bit draw almost always, no bias.
  std::uint32_t x = static_cast<std::uint32_t>(engine_() >> 32);
  std::uint64_t m = std::uint64_t{x} * n;
  auto low = static_cast<std::uint32_t>(m);
  if (low < n) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
    while (low < threshold) {
      x = static_cast<std::uint32_t>(engine_() >> 32);
      m = std::uint64_t{x} * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace orvel
