#include "charts/ChartColors.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Nearest integer, ties to even (the default rounding mode), kept in a byte.
std::uint32_t ToByte(double channel) {
  const double scaled = std::nearbyint(channel * 255.0);
  if (!(scaled > 0.0)) return 0;  // NaN too
  if (scaled > 255.0) return 255;
  return static_cast<std::uint32_t>(scaled);
}

}  // namespace

std::uint32_t HslToColor(double hue, double saturation, double lightness) {
  const double c = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
  const double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
  const double m = lightness - c / 2.0;

  double r = 0;
  double g = 0;
  double b = 0;
  if (hue < 60) {
    r = c;
    g = x;
  } else if (hue < 120) {
    r = x;
    g = c;
  } else if (hue < 180) {
    g = c;
    b = x;
  } else if (hue < 240) {
    g = x;
    b = c;
  } else if (hue < 300) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  return ToByte(r + m) + 256u * ToByte(g + m) + 65536u * ToByte(b + m);
}

bool IsColorUsed(std::uint32_t color, const TColorArray& colors) {
  return std::find(colors.begin(), colors.end(), color) != colors.end();
}

std::uint32_t NextPathColor(const std::function<double()>& draw, const TColorArray& used) {
  std::uint32_t color = 0;
  for (int attempt = 1; attempt <= kMaxPathColorDraws; ++attempt) {
    const double hue = 360.0 * draw();
    const double saturation = 0.7 + 0.3 * draw();
    const double lightness = 0.4 + 0.15 * draw();
    color = HslToColor(hue, saturation, lightness);
    if (!IsColorUsed(color, used)) break;
  }
  return color;
}

std::uint32_t NextPathColor(TRandom& rng, const TColorArray& used) {
  return NextPathColor([&rng] { return rng.NextReal(); }, used);
}

}  // namespace orvel
