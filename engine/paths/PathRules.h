#pragma once
// When a path counts as ruined, and the balance it may aim for: the rules a
// run applies while it draws a path (stopping at ruin) and while it
// evaluates one.

#include <optional>

namespace orvel {

// The defaults are the first rules: ruin is any balance below zero, no goal.
struct TPathRules {
  // A path is ruined at the first balance below this level.
  double RuinBalance = 0;
  // When set (0 < P <= 100), a path is also ruined at the first balance P %
  // or more below the highest balance before it: (peak - b) * 100 >= P * peak.
  std::optional<double> RuinDrawdownPct;
  // When set, whether a path reaches this balance or more before any ruin
  // (point 0 included) is recorded as its ReachedGoal.
  std::optional<double> Goal;

  bool IsDefault() const { return RuinBalance == 0 && !RuinDrawdownPct && !Goal; }
};

// Whether balance b ruins a path by its rules, given the highest balance up
// to and including b: b below the ruin level, or, with a ruin drawdown of
// P %, (peak - b) * 100 >= P * peak. A balance of exactly the level is not
// ruin. Every check of ruin goes through this one comparison, so a path
// stopped at its ruin and the path's results agree on where ruin is; it is
// a small value, copied into the loops that test every point so that it
// stays in registers.
struct TRuinTest {
  double Level = 0;
  bool ByDrawdown = false;
  double DrawdownPct = 0;

  explicit TRuinTest(const TPathRules& rules)
      : Level(rules.RuinBalance),
        ByDrawdown(rules.RuinDrawdownPct.has_value()),
        DrawdownPct(rules.RuinDrawdownPct.value_or(0.0)) {}

  bool operator()(double b, double peak) const {
    return b < Level || (ByDrawdown && (peak - b) * 100 >= DrawdownPct * peak);
  }
};

}  // namespace orvel
