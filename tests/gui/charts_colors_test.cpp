// Path line colours: HSL conversion with 60-degree sectors and round half to
// even, and the rule that draws a colour not yet used, up to 21 times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "charts/ChartColors.h"

namespace orvel {
namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r + 256 * g + 65536 * b;
}

struct THslCase {
  double H, S, L;
  std::uint32_t expected;
  const char* why;
};

TEST(HslToColor, ConvertsByTheSixtyDegreeSectorsAndRoundsHalfToEven) {
  const THslCase cases[] = {
      {0, 1, 0.5, Rgb(255, 0, 0), "red, packed in the lowest byte"},
      {120, 1, 0.5, Rgb(0, 255, 0), "green"},
      {240, 1, 0.5, Rgb(0, 0, 255), "blue, packed in the third byte"},
      {60, 1, 0.5, Rgb(255, 255, 0), "60 opens the second sector (X, C, 0)"},
      {180, 1, 0.5, Rgb(0, 255, 255), "180 opens the fourth sector (0, X, C)"},
      {300, 1, 0.5, Rgb(255, 0, 255), "300 opens the last sector (C, 0, X)"},
      {359.999, 1, 0.5, Rgb(255, 0, 0), "just under 360 is red again"},
      {59.999, 1, 0.5, Rgb(255, 255, 0), "just under 60: X rounds up to C"},
      {90, 1, 0.5, Rgb(128, 255, 0), "X = 0.5: 127.5 rounds to the even 128"},
      {210, 0.5, 0.25, Rgb(32, 64, 96), "a dark desaturated blue: 31.875, 63.75, 95.625"},
      {0, 0, 2.5 / 255, Rgb(2, 2, 2), "grey 2.5 rounds down to the even 2"},
      {0, 0, 3.5 / 255, Rgb(4, 4, 4), "grey 3.5 rounds up to the even 4"},
      {123, 0.9, 0, Rgb(0, 0, 0), "lightness 0 is black"},
      {123, 0.9, 1, Rgb(255, 255, 255), "lightness 1 is white"},
  };
  for (const THslCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(HslToColor(c.H, c.S, c.L), c.expected) << "H " << c.H << " S " << c.S << " L " << c.L;
  }
}

TEST(HslToColor, PathColoursAreSaturatedAndOfMiddleLightness) {
  // The ranges the colour rule draws from give no grey, no near-black and no
  // near-white: the strongest channel is at least (0.4 + 0.4 * 0.7) * 255
  // (173) and the weakest at most (0.55 - 0.45 * 0.7) * 255 (60).
  TRandom rng(TRandom::FixedSeed(11));
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t c = NextPathColor(rng, {});
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    EXPECT_EQ(c >> 24, 0u);
    EXPECT_GE(std::max({r, g, b}), 173u);
    EXPECT_LE(std::min({r, g, b}), 60u);
  }
}

TEST(IsColorUsed, FindsAnyElement) {
  const TColorArray colors = {Rgb(1, 2, 3), Rgb(255, 0, 0), 0};
  EXPECT_TRUE(IsColorUsed(Rgb(255, 0, 0), colors));
  EXPECT_TRUE(IsColorUsed(0, colors));
  EXPECT_FALSE(IsColorUsed(Rgb(3, 2, 1), colors));
  EXPECT_FALSE(IsColorUsed(0, {}));
}

// Draws in [0, 1) read from a script; records how many were taken.
struct TScriptedDraws {
  std::vector<double> values;
  std::size_t taken = 0;
  double operator()() {
    EXPECT_LT(taken, values.size()) << "the colour rule drew more than scripted";
    return taken < values.size() ? values[taken++] : 0.0;
  }
};

std::uint32_t ColourOf(double u1, double u2, double u3) {
  return HslToColor(360 * u1, 0.7 + 0.3 * u2, 0.4 + 0.15 * u3);
}

TEST(NextPathColor, DrawsHueSaturationLightnessInThisOrder) {
  TScriptedDraws script{{0.5, 0.25, 0.75}};
  const std::uint32_t c = NextPathColor(std::ref(script), {});
  EXPECT_EQ(script.taken, 3u);
  EXPECT_EQ(c, HslToColor(180, 0.775, 0.5125));
  EXPECT_NE(c, HslToColor(90, 0.85, 0.475)) << "draws taken in another order";
}

TEST(NextPathColor, DrawsAgainWhileTheColourIsUsedAndKeepsTheTwentyFirst) {
  // Twenty-two distinct colours, three reals each.
  std::vector<double> script;
  TColorArray drawn;
  for (int i = 0; i < kMaxPathColorDraws + 1; ++i) {
    const double u1 = (i + 0.5) / 30.0;
    script.insert(script.end(), {u1, 0.5, 0.5});
    drawn.push_back(ColourOf(u1, 0.5, 0.5));
  }
  ASSERT_EQ(std::set<std::uint32_t>(drawn.begin(), drawn.end()).size(), drawn.size());

  struct TCase {
    int usedCount;  // the first `usedCount` scripted colours are taken already
    std::size_t expectedDraws;
    std::uint32_t expected;
    const char* why;
  };
  const TCase cases[] = {
      {0, 3, drawn[0], "a free colour is kept at once"},
      {1, 6, drawn[1], "a used colour is drawn again"},
      {20, 63, drawn[20], "the 21st draw finds a free colour"},
      {21, 63, drawn[20], "the 21st draw is kept although it is used"},
      {22, 63, drawn[20], "never a 22nd draw"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    TScriptedDraws draws{script};
    const TColorArray used(drawn.begin(), drawn.begin() + c.usedCount);
    EXPECT_EQ(NextPathColor(std::ref(draws), used), c.expected);
    EXPECT_EQ(draws.taken, c.expectedDraws);
  }
}

TEST(NextPathColor, WithTheGeneratorTakesThreeRealsPerDraw) {
  // A copy of the generator replays the same reals: the colour rule must use
  // exactly three of them for a free colour, and 63 when every colour is used.
  TRandom rng(TRandom::FixedSeed(2024));
  TRandom replay = rng;
  TColorArray expected;
  for (int i = 0; i < kMaxPathColorDraws; ++i) {
    const double u1 = replay.NextReal(), u2 = replay.NextReal(), u3 = replay.NextReal();
    expected.push_back(ColourOf(u1, u2, u3));
  }
  const double after21 = replay.NextReal();

  TRandom first = rng;
  EXPECT_EQ(NextPathColor(first, {}), expected[0]);

  // Every colour the next 21 draws give is used: the 21st is kept.
  EXPECT_EQ(NextPathColor(rng, expected), expected[20]);
  EXPECT_EQ(rng.NextReal(), after21) << "the rule took more or fewer than 63 reals";
}

TEST(NextPathColor, GivesEveryLineOfABuildItsOwnColour) {
  TRandom rng(TRandom::FixedSeed(5));
  TColorArray colors;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t c = NextPathColor(rng, colors);
    ASSERT_FALSE(IsColorUsed(c, colors)) << "line " << i << " repeats a colour";
    colors.push_back(c);
  }
}

}  // namespace
}  // namespace orvel
