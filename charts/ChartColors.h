#pragma once
// Colours of the path lines. A colour is packed as red + 256 * green +
// 65536 * blue (red in the lowest byte, the top byte 0).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/common/Random.h"

namespace orvel {

// The colours given to the path lines of one build so far, in line order.
using TColorArray = std::vector<std::uint32_t>;

// How many colours the path colour rule draws at most for one line.
inline constexpr int kMaxPathColorDraws = 21;

// Standard HSL to RGB with 60-degree sectors: hue in degrees [0, 360),
// saturation and lightness in [0, 1].
//   C = (1 - |2L - 1|) * S,  X = C * (1 - |fmod(H / 60, 2) - 1|),  m = L - C / 2
// Each channel is round((channel + m) * 255), nearest with ties to even,
// kept within 0 .. 255.
std::uint32_t HslToColor(double hue, double saturation, double lightness);

// True when `color` equals an element of `colors`.
bool IsColorUsed(std::uint32_t color, const TColorArray& colors);

// The colour of the next path line: H = 360 u1, S = 0.7 + 0.3 u2,
// L = 0.4 + 0.15 u3 (three fresh draws in this order), converted by
// HslToColor; drawn again while the colour is already in `used`, up to
// kMaxPathColorDraws draws in all, the last of which is kept even when it
// repeats. `draw` gives uniform reals in [0, 1).
std::uint32_t NextPathColor(const std::function<double()>& draw, const TColorArray& used);
// The same with the program's generator.
std::uint32_t NextPathColor(TRandom& rng, const TColorArray& used);

}  // namespace orvel
