#pragma once
// The random stream of one path. A run has one seed; path i draws from its
// own xoshiro256** generator (Blackman and Vigna), whose four state words are
// outputs 4i + 1 .. 4i + 4 of the SplitMix64 sequence that starts at the
// run's seed, the seeding those authors recommend. SplitMix64 moves its
// state by a fixed odd step, so output k is found without drawing the k - 1
// before it: every path's stream starts in constant time from the seed and
// the path's index alone. A run is therefore the same on one thread or many,
// and any path can be drawn again on its own.
//
// Inline, and always inlined where the compiler might not: path generation
// draws once per point, and a call per point would cost as much as the draw.

#include <bit>
#include <cstdint>

namespace orvel {

class TPathStream {
 public:
  TPathStream(std::uint64_t runSeed, std::uint64_t pathIndex) {
    for (std::uint64_t word = 0; word < 4; ++word)
      state_[word] = SplitMix64Output(runSeed, 4 * pathIndex + word + 1);
  }

  // 64 random bits.
  [[gnu::always_inline]] std::uint64_t Next() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }

  // Uniform integer in [0, n); n must be at least 1. Lemire's
  // multiply-and-reject on the upper 32 bits of a draw: one draw almost
  // always (a second with probability below n / 2^32), and no bias.
  [[gnu::always_inline]] std::uint32_t NextInt(std::uint32_t n) {
    return IntOf((Next() >> 32) * n, n);
  }

  // The integer NextInt gives for a first product m = (Next() >> 32) * n:
  // m's upper half, unless its lower half says the draw falls in the biased
  // remainder, which takes further draws from this stream. The lanes of a
  // vector make the first product for several streams at once and finish
  // the rare rejected one here, so each lane stays this stream exactly.
  [[gnu::always_inline]] std::uint32_t IntOf(std::uint64_t m, std::uint32_t n) {
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
      while (low < threshold) {
        m = (Next() >> 32) * n;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

  // The four state words, to move a stream into a vector's lane and back.
  using TState = std::uint64_t[4];
  void GetState(TState& words) const {
    for (int w = 0; w < 4; ++w) words[w] = state_[w];
  }
  void SetState(const TState& words) {
    for (int w = 0; w < 4; ++w) state_[w] = words[w];
  }

  // Output k (counted from 1) of SplitMix64 seeded with `seed`: the state
  // after k steps of the golden-ratio increment, mixed.
  static std::uint64_t SplitMix64Output(std::uint64_t seed, std::uint64_t k) {
    std::uint64_t z = seed + k * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_[4];
};

}  // namespace orvel
