// The evidence and the comparison in words: values that are infinite or
// undefined never print as inf, the p-value's sentence at the floor of its
// resamples, and the comparison's warning at the 5 % and 1 % edges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/EvidenceText.h"

namespace orvel {
namespace {

// Checks the sentences and figures that put a strategy's evidence, and its comparison with live
// trades, into words. EvidenceValueText formats a single figure, PValueLines explains two
// p-values, and CompareVerdict and CompareWarning describe a TComparison. The tests compare whole
// strings, so a change of wording must be made here too. Two of them change one object step by
// step, and their later checks depend on what the earlier steps left in it.
const TRegionalSettings kDot{".", ","};
const TRegionalSettings kComma{",", "."};

TEvidenceValue Finite(double v) { return {TEvidenceValue::TKind::Finite, v}; }
// The kind alone decides the text; the 0 beside it must not show up in any output.
TEvidenceValue Infinite() { return {TEvidenceValue::TKind::Infinite, 0}; }
TEvidenceValue Undefined() { return {TEvidenceValue::TKind::Undefined, 0}; }

TEST(EvidenceValueText, NamesWhatIsNoNumberAndFormatsEachFigure) {
  // Bound is passed on to EvidenceValueText; in the table an infinite value reads "unbounded" with
  // it and "infinite (no losses)" without it. The Sharpe rows have three decimals instead of two,
  // and -0.0004 must round to "0.000" without a minus sign.
  struct TCase {
    TEvidenceValue Value;
    TEvidenceFigure Figure;
    bool Bound;
    TRegionalSettings Regional;
    const char* Expected;
  };
  const TCase cases[] = {
      {Finite(1234.567), TEvidenceFigure::Expectancy, false, kDot, "1,234.57"},
      {Finite(1234.567), TEvidenceFigure::Expectancy, false, kComma, "1.234,57"},
      {Finite(53), TEvidenceFigure::WinRate, false, kDot, "53.00 %"},
      {Finite(0.11851), TEvidenceFigure::Sharpe, true, kComma, "0,119"},
      {Finite(-0.0004), TEvidenceFigure::Sharpe, true, kDot, "0.000"},
      {Finite(1.3209), TEvidenceFigure::ProfitFactor, false, kDot, "1.32"},
      {Infinite(), TEvidenceFigure::ProfitFactor, false, kDot, "infinite (no losses)"},
      {Infinite(), TEvidenceFigure::PayoffRatio, true, kDot, "unbounded"},
      {Undefined(), TEvidenceFigure::SQN, false, kDot, "none"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EvidenceValueText(c.Value, c.Figure, c.Bound, c.Regional), c.Expected) << c.Expected;
}

// The key takes no regional settings: 97.5 keeps its point, and a whole level gets no decimals.
TEST(EvidenceLevelKey, IsTheLevelAsWritten) {
  EXPECT_EQ(EvidenceLevelKey(90), "90");
  EXPECT_EQ(EvidenceLevelKey(97.5), "97.5");
}

TEST(PValueLines, SayWhatTheValueMeansAndWhyThereIsNone) {
  TEvidence evidence;
  evidence.Resamples = 10000;
  // The smallest value 10,000 resamples can give, (0 + 1) / (10000 + 1), which prints as 0.0001.
  // The sentence then says "none of 10,000 cases" and gives a limit, 1 / 10000 = 0.01 %, instead
  // of a share.
  evidence.PValueBootstrap = 1.0 / 10001;  // no resample as good as the list
  evidence.PValueSignFlip = 0.004;
  const std::vector<std::string> lines = PValueLines(evidence, kDot);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "No edge, by the bootstrap (the trades moved to an average of 0 and resampled): p = "
            "0.0001. If the strategy had no edge, a result at least this good came up in none of "
            "10,000 cases (under 0.01 %).");
  EXPECT_EQ(lines[1],
            "No edge, by sign flips (each trade's sign flipped at random): p = 0.0040. If the "
            "strategy had no edge, a result at least this good would come up in 0.40 % of "
            "cases.");
  // A missing value keeps its place as the first line, which then gives the reason.
  evidence.PValueBootstrap.reset();
  EXPECT_NE(PValueLines(evidence, kDot)[0].find("no p-value: every trade is the same"),
            std::string::npos);
}

TEST(CompareText, TheVerdictAndTheWarningAtTheEdges) {
  // Shared by all the checks below; Trades and Paths keep their values until the end of the loop.
  TComparison c;
  c.Trades = 37;
  c.Paths = 1000;
  c.EndBalanceAbovePercent = 91;
  c.MaxDDShallowerPercent = 96;
  c.ShorterPercent = 40;
  EXPECT_EQ(CompareVerdict(c, kDot),
            "After 37 live trades: worse than 91.00 % of the simulations by end balance; a "
            "deeper drawdown than 96.00 % of them; longer under water than 40.00 % of them.");
  EXPECT_EQ(CompareWarning(c),
            "Outside what the backtest predicts in 95 % of cases: fewer than 5 % of the "
            "simulations had so deep a drawdown.")
      << "4 % fell as deep or deeper";
  struct TCase {
    double Above, Shallower;
    const char* Expected;
  };
  // The warning looks at what remains above the percentage: 95 leaves exactly 5 %, which is not
  // fewer than 5 %, so it stays silent, while 96 leaves 4 %. 99.5 leaves 0.5 % and gets the
  // stricter 99 % wording.
  const TCase cases[] = {
      {90, 95, ""},
      {96, 50,
       "Outside what the backtest predicts in 95 % of cases: fewer than 5 % of the simulations "
       "had so low an end balance."},
      {50, 99.5,
       "Outside what the backtest predicts in 99 % of cases: fewer than 1 % of the simulations "
       "had so deep a drawdown."},
  };
  for (const TCase& x : cases) {
    c.EndBalanceAbovePercent = x.Above;
    c.MaxDDShallowerPercent = x.Shallower;
    EXPECT_EQ(CompareWarning(c), x.Expected) << x.Above << ", " << x.Shallower;
  }
  // The last case left 50 and 99.5 in place, which would give a warning, so the empty text can
  // only come from having no paths.
  c.Paths = 0;
  EXPECT_EQ(CompareWarning(c), "") << "nothing to hold against";
}

}  // namespace
}  // namespace orvel
