// The catalogue of statistics: the rules every entry keeps so that the
// outputs built from it stay sound, and the formats its figures are
// written in.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "report/Statistics.h"

namespace orvel {
namespace {

const TRegionalSettings kDotComma{".", ","};
const TRegionalSettings kCommaDot{",", "."};

// Where the field an entry reads lies in its struct, in bytes.
template <class TFigures>
std::ptrdiff_t OffsetOf(const TFigures& figures, const TStatistic& statistic) {
  return std::visit(
      [&](auto field) -> std::ptrdiff_t {
        if constexpr (requires { figures.*field; }) {
          return reinterpret_cast<const char*>(&(figures.*field)) -
                 reinterpret_cast<const char*>(&figures);
        } else {
          return -1;
        }
      },
      statistic.Field);
}

// Each part of the catalogue reads its own struct only, in the order of the
// struct's fields: the JSON keeps that order, and users' scripts read it.
template <class TFigures>
void ExpectFieldOrder(std::span<const TStatistic> part, const char* what) {
  const TFigures figures{};
  std::ptrdiff_t previous = -1;
  for (const TStatistic& statistic : part) {
    const std::ptrdiff_t offset = OffsetOf(figures, statistic);
    EXPECT_GE(offset, 0) << what << ": " << statistic.Name << " reads another struct";
    EXPECT_GT(offset, previous) << what << ": " << statistic.Name << " is out of field order";
    previous = offset;
  }
}

TEST(Catalogue, EachPartFollowsTheFieldsOfItsStruct) {
  ExpectFieldOrder<TMC_Aggregate>(AggregateStatistics(), "aggregate");
  ExpectFieldOrder<TRiskAggregate>(RiskStatistics(), "risk");
  ExpectFieldOrder<TConfidenceRow>(ConfidenceColumns(), "confidence table");
}

TEST(Catalogue, JsonKeysOfOneObjectAreDistinct) {
  // The aggregate's and the risk figures share the JSON's top object with
  // the keys the command line adds itself.
  std::set<std::string_view> top = {"Seed", "Settings", "Confidence", "BandsFromPaths"};
  for (const auto part : {AggregateStatistics(), RiskStatistics()}) {
    for (const TStatistic& statistic : part)
      EXPECT_TRUE(top.insert(statistic.Name).second) << statistic.Name << " is taken";
  }
  std::set<std::string_view> row;
  for (const TStatistic& statistic : ConfidenceColumns())
    EXPECT_TRUE(row.insert(statistic.Name).second) << statistic.Name << " is taken";
}

TEST(Catalogue, EveryFieldFindsItsOwnEntry) {
  for (const auto part : {AggregateStatistics(), RiskStatistics(), ConfidenceColumns()}) {
    for (const TStatistic& statistic : part)
      EXPECT_EQ(&StatisticOf(statistic.Field), &statistic) << statistic.Name;
  }
}

// Two rows of one section with the same order would stand in whichever
// order the sort left them.
template <class TSection>
void ExpectPlacesDistinct(TPlace<TSection> TStatistic::*place, const char* output) {
  std::set<std::pair<TSection, int>> taken;
  for (const TStatistic& statistic : AggregateStatistics()) {
    const TPlace<TSection>& at = statistic.*place;
    if (at.Section == TSection::None) {
      EXPECT_TRUE(at.Label.empty())
          << output << ": " << statistic.Name << " has a label but no place";
      continue;
    }
    EXPECT_FALSE(at.Label.empty()) << output << ": " << statistic.Name << " has no label";
    EXPECT_TRUE(taken.insert({at.Section, at.Order}).second)
        << output << ": " << statistic.Name << " shares its place";
  }
}

TEST(Catalogue, EveryPlaceInTheGridAndTheReportIsItsOwn) {
  ExpectPlacesDistinct(&TStatistic::Grid, "grid");
  ExpectPlacesDistinct(&TStatistic::Report, "report");
}

TEST(Catalogue, HintsAreOnFiguresTheGridShows) {
  for (const auto part : {AggregateStatistics(), RiskStatistics(), ConfidenceColumns()}) {
    for (const TStatistic& statistic : part) {
      if (statistic.Hint.empty()) continue;
      EXPECT_NE(statistic.Grid.Section, TGridSection::None) << statistic.Name;
    }
  }
}

TEST(Catalogue, LayoutsShowEveryPlacedFigureOnceUnderItsSection) {
  struct TCase {
    const char* Output;
    std::span<const TLayoutRow> Rows;
    std::size_t Sections;
    std::size_t Figures;
  };
  // The summary grid: 6 sections, 36 figures (grid rows 1 .. 42); the
  // report: 6 sections, 37 figures.
  for (const TCase& c :
       {TCase{"grid", GridLayout(), 6, 36}, TCase{"report", ReportLayout(), 6, 37}}) {
    std::map<const TStatistic*, int> seen;
    std::size_t sections = 0;
    ASSERT_FALSE(c.Rows.empty()) << c.Output;
    EXPECT_EQ(c.Rows.front().Statistic, nullptr) << c.Output << " starts with a section";
    for (const TLayoutRow& row : c.Rows) {
      if (!row.Statistic)
        ++sections;
      else
        ++seen[row.Statistic];
    }
    EXPECT_EQ(sections, c.Sections) << c.Output;
    EXPECT_EQ(seen.size(), c.Figures) << c.Output;
    for (const auto& [statistic, times] : seen) EXPECT_EQ(times, 1) << statistic->Name;
  }
}

TEST(FormatFigure, WritesEachFormatInBothStyles) {
  struct TCase {
    TFigureValue Value;
    TValueFormat Format;
    TRegionalSettings Regional;
    std::string Table;
    std::string Report;
  };
  const TCase cases[] = {
      {1234.5, TValueFormat::Amount, kDotComma, "1,234.50", "1,234.50"},
      {-1234.567, TValueFormat::Amount, kCommaDot, "-1.234,57", "-1.234,57"},
      {1234.5, TValueFormat::Percent, kDotComma, "1,234.50 %", "1234.50%"},
      {std::int32_t{1000}, TValueFormat::Count, kDotComma, "1000", "1000"},
      {97.5, TValueFormat::Level, kDotComma, "97.5 %", "97.5%"},
      {97.5, TValueFormat::Level, kCommaDot, "97,5 %", "97,5%"},
      {50.0, TValueFormat::Level, kDotComma, "50 %", "50%"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FormatFigure(c.Value, c.Format, TTextStyle::Table, c.Regional), c.Table) << c.Table;
    EXPECT_EQ(FormatFigure(c.Value, c.Format, TTextStyle::Report, c.Regional), c.Report)
        << c.Report;
  }
}

// A counted unit's word follows the number, in the singular for one whole
// thing only; a run of a portfolio's days counts trading days.
TEST(FormatFigure, WritesTheUnitsWordAfterTheNumber) {
  struct TCase {
    TFigureValue Value;
    TValueFormat Format;
    TUnit Unit;
    bool StepsAreDays;
    std::string Text;
  };
  const TCase cases[] = {
      {23.456, TValueFormat::Amount, TUnit::Trades, false, "23.46 trades"},
      {1.0, TValueFormat::Amount, TUnit::Trades, false, "1.00 trades"},
      {std::int32_t{1}, TValueFormat::Count, TUnit::Trades, false, "1 trade"},
      {std::int32_t{0}, TValueFormat::Count, TUnit::Trades, false, "0 trades"},
      {std::int32_t{57}, TValueFormat::Count, TUnit::Trades, false, "57 trades"},
      {std::int32_t{57}, TValueFormat::Count, TUnit::Trades, true, "57 trading days"},
      {std::int32_t{1}, TValueFormat::Count, TUnit::Trades, true, "1 trading day"},
      {12.5, TValueFormat::Amount, TUnit::Days, true, "12.50 days"},
      {12.5, TValueFormat::Amount, TUnit::Ratio, false, "12.50"},
      {std::int32_t{17}, TValueFormat::Count, TUnit::Count, false, "17"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatFigure(c.Value, c.Format, InSteps(c.Unit, c.StepsAreDays), TTextStyle::Table,
                           kDotComma),
              c.Text);
  EXPECT_EQ(UnitLabel("Longest Time Under Water ({unit})", TUnit::Trades, true),
            "Longest Time Under Water (trading days)");
  EXPECT_EQ(UnitLabel("Longest Time Under Water ({unit})", TUnit::Days, true),
            "Longest Time Under Water (days)");
  EXPECT_EQ(UnitLabel("{Steps} per Year", TUnit::Ratio, false), "Trades per Year");
  EXPECT_EQ(UnitLabel("{Steps} per Year", TUnit::Ratio, true), "Trading Days per Year");
}

TEST(FigureOf, KeepsWholeNumbersWholeAndLeavesOutWhatTheRunDidNotCompute) {
  TMC_Aggregate aggregate;
  aggregate.SimCount = 17;
  aggregate.AvgConsecWin = 2.5;
  EXPECT_EQ(FigureOf(aggregate, StatisticOf(&TMC_Aggregate::SimCount)),
            TFigureValue(std::int32_t{17}));
  EXPECT_EQ(FigureOf(aggregate, StatisticOf(&TMC_Aggregate::AvgConsecWin)), TFigureValue(2.5));

  TRiskAggregate risk;
  const TStatistic& goal = StatisticOf(&TRiskAggregate::ProbGoal);
  EXPECT_EQ(FigureOf(risk, goal), std::nullopt) << "no goal, no probability of reaching it";
  risk.ProbGoal = 0;
  EXPECT_EQ(FigureOf(risk, goal), TFigureValue(0.0)) << "a goal nobody reached is 0 %";
  EXPECT_EQ(FigureOf(aggregate, goal), std::nullopt) << "the aggregate has no ProbGoal";
}

TEST(AllRiskFiguresFinite, ChecksEveryComputedFigureAndEveryCell) {
  struct TCase {
    const char* Why;
    void (*Change)(TRiskAggregate&);
    bool Finite;
  };
  constexpr double kBroken = std::numeric_limits<double>::quiet_NaN();
  const TCase cases[] = {
      {"a risk answer of plain numbers", [](TRiskAggregate&) {}, true},
      {"no goal: nothing to check", [](TRiskAggregate& r) { r.ProbGoal.reset(); }, true},
      {"a figure that is no number", [](TRiskAggregate& r) { r.AvgDDDuration = kBroken; }, false},
      {"an infinite goal probability",
       [](TRiskAggregate& r) { r.ProbGoal = std::numeric_limits<double>::infinity(); }, false},
      {"a cell of the confidence table",
       [](TRiskAggregate& r) { r.Confidence.back().LongestDDTrades = kBroken; }, false},
  };
  for (const TCase& c : cases) {
    TRiskAggregate risk;
    risk.ProbGoal = 40;
    risk.Confidence.resize(2);
    c.Change(risk);
    EXPECT_EQ(AllRiskFiguresFinite(risk), c.Finite) << c.Why;
  }
}

}  // namespace
}  // namespace orvel
