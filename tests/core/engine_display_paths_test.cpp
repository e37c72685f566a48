// Displayed-line subsets: the extreme rows first, distinct random rows in
// draw order, the original series last.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/paths/DisplayPaths.h"
#include "tests/core/engine_reference.h"

namespace orvel {
namespace {

// P rows of 6 points, each row recognisable by its point 1. The lowest
// balance of the run is at point 2 of `lowRow`, the highest at point 3 of
// `highRow`; every other point lies strictly between.
TDouble2DArray MarkedRows(std::size_t rowCount, std::size_t lowRow, std::size_t highRow) {
  TDouble2DArray paths(rowCount);
  for (std::size_t i = 0; i < rowCount; ++i) {
    const double mark = 1000 + static_cast<double>(i + 1) / 8;
    paths[i] = {1000, mark, 990, 1010, 1005, mark};
  }
  paths[lowRow][2] = 10;
  paths[highRow][3] = 5000;
  return paths;
}

// Index of the row of `paths` equal to `row`; rows are unique in the fixtures.
std::size_t RowIndex(const TDouble2DArray& paths, const TDoubleDynArray& row) {
  const auto found = std::find(paths.begin(), paths.end(), row);
  EXPECT_NE(found, paths.end()) << "a subset row that is not a row of the run";
  return static_cast<std::size_t>(found - paths.begin());
}

std::vector<std::size_t> RowIndices(const TDouble2DArray& paths, const TDouble2DArray& subset) {
  std::vector<std::size_t> indices;
  for (const TDoubleDynArray& row : subset) indices.push_back(RowIndex(paths, row));
  return indices;
}

TEST(SelectDisplayPaths, LowestThenHighestThenDistinctRandomRowsThenTheOriginal) {
  const TDouble2DArray paths = MarkedRows(500, 17, 300);
  for (const std::int32_t k : {5, 10, 30, 50, 100}) {
    SCOPED_TRACE("K = " + std::to_string(k));
    TRandom rng(TRandom::FixedSeed(7));
    const std::vector<std::size_t> rows = RowIndices(paths, SelectDisplayPaths(paths, k, rng));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(rows[0], 17u);
    EXPECT_EQ(rows[1], 300u);
    EXPECT_EQ(rows.back(), 499u);
    const std::set<std::size_t> distinct(rows.begin(), rows.end() - 1);
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(k) - 1) << "a row was chosen twice";
  }
}

TEST(SelectDisplayPaths, TiesKeepTheFirstRowInScanOrder) {
  TDouble2DArray paths = MarkedRows(20, 4, 6);
  paths[11][2] = 10;   // the same lowest balance, later row
  paths[2][3] = 5000;  // the same highest balance, earlier row
  TRandom rng(TRandom::FixedSeed(7));
  const std::vector<std::size_t> rows = RowIndices(paths, SelectDisplayPaths(paths, 5, rng));
  EXPECT_EQ(rows[0], 4u);
  EXPECT_EQ(rows[1], 2u);
}

TEST(SelectDisplayPaths, WhenEveryTradeLosesRowZeroHoldsTheHighestBalance) {
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray paths = GeneratePaths({-3, -7, -1, -12, -5}, 200, 1000, true, rng);
  const auto lowest = std::min_element(
      paths.begin(), paths.end(), [](const auto& a, const auto& b) { return a.back() < b.back(); });
  for (const std::int32_t k : {5, 10, 30, 50, 100}) {
    SCOPED_TRACE("K = " + std::to_string(k));
    const TDouble2DArray subset = SelectDisplayPaths(paths, k, rng);
    ASSERT_EQ(subset.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(subset[0], *lowest);
    EXPECT_EQ(subset[1], paths[0]);
    EXPECT_EQ(subset.back(), paths.back());
  }
}

TEST(SelectDisplayPaths, ARowHoldingBothExtremesComesTwice) {
  TDouble2DArray paths = MarkedRows(50, 9, 9);
  TRandom rng(TRandom::FixedSeed(7));
  const std::vector<std::size_t> rows = RowIndices(paths, SelectDisplayPaths(paths, 10, rng));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], 9u);
  EXPECT_EQ(rows[1], 9u);
  EXPECT_EQ(rows.back(), 49u);
  const std::set<std::size_t> random(rows.begin() + 2, rows.end() - 1);
  EXPECT_EQ(random.size(), 7u) << "the K-3 random rows are distinct";
  EXPECT_EQ(random.count(9), 0u) << "a row already listed is not drawn again";
}

TEST(SelectDisplayPaths, TheOriginalSeriesCanBeFirstAndLast) {
  const TDouble2DArray paths = MarkedRows(30, 29, 3);
  TRandom rng(TRandom::FixedSeed(7));
  const TDouble2DArray subset = SelectDisplayPaths(paths, 5, rng);
  ASSERT_EQ(subset.size(), 5u);
  EXPECT_EQ(subset.front(), paths.back());
  EXPECT_EQ(subset.back(), paths.back());
}

TEST(SelectDisplayPaths, FewerRowsThanAskedForStopsDrawingAndKeepsTheOriginalLast) {
  struct Case {
    const char* name;
    std::size_t rowCount, lowRow, highRow;
    std::int32_t k;
    std::size_t expectedRows;  // listed rows, then the original series
  } cases[] = {
      {"four rows, distinct extremes: every row once", 4, 1, 2, 10, 5},
      {"four rows, one holds both extremes: stops at four listed", 4, 1, 1, 10, 5},
      {"one row", 1, 0, 0, 5, 3},
      {"K - 1 equal to the number of rows", 6, 0, 5, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDouble2DArray paths = MarkedRows(c.rowCount, c.lowRow, c.highRow);
    TRandom rng(TRandom::FixedSeed(7));
    const std::vector<std::size_t> rows = RowIndices(paths, SelectDisplayPaths(paths, c.k, rng));
    ASSERT_EQ(rows.size(), c.expectedRows);
    EXPECT_EQ(rows[0], c.lowRow);
    EXPECT_EQ(rows[1], c.highRow);
    EXPECT_EQ(rows.back(), c.rowCount - 1);
    const std::set<std::size_t> listed(rows.begin() + 2, rows.end() - 1);
    EXPECT_EQ(listed.size(), rows.size() - 3) << "random rows are distinct";
    EXPECT_EQ(listed.count(c.lowRow) + listed.count(c.highRow), 0u);
  }
}

TEST(SelectDisplayPaths, NothingToShowGivesAnEmptySubsetWithoutReseeding) {
  int seeded = 0;
  TRandom rng([&seeded] {
    ++seeded;
    return std::uint64_t{7};
  });
  const int before = seeded;
  EXPECT_TRUE(SelectDisplayPaths({}, 5, rng).empty());
  const TDouble2DArray paths = MarkedRows(10, 1, 2);
  EXPECT_TRUE(SelectDisplayPaths(paths, 0, rng).empty());
  EXPECT_TRUE(SelectDisplayPaths(paths, -1, rng).empty());
  EXPECT_EQ(seeded, before);

  SelectDisplayPaths(paths, 5, rng);
  EXPECT_EQ(seeded, before + 1) << "each selection seeds the generator once";
}

TEST(SelectDisplayPaths, KBelowThreeStillListsBothExtremesAndTheOriginal) {
  const TDouble2DArray paths = MarkedRows(10, 1, 2);
  for (const std::int32_t k : {1, 2}) {
    TRandom rng(TRandom::FixedSeed(7));
    EXPECT_EQ(RowIndices(paths, SelectDisplayPaths(paths, k, rng)),
              (std::vector<std::size_t>{1, 2, 9}))
        << "K = " << k;
  }
}

TEST(SelectDisplayPaths, TheRunsSummariesFindTheSameExtremeRowsAsAScan) {
  TDouble2DArray ties = MarkedRows(40, 4, 6);
  ties[11][2] = 10;
  ties[2][3] = 5000;
  TRandom generator(TRandom::FixedSeed(3));
  struct Case {
    const char* name;
    TDouble2DArray paths;
  } cases[] = {
      {"marked extremes", MarkedRows(300, 17, 200)},
      {"one row holds both", MarkedRows(50, 9, 9)},
      {"ties", ties},
      {"every trade loses", GeneratePaths({-3, -7, -1, -12, -5}, 200, 1000, true, generator)},
      {"a generated run", GeneratePaths({30, -25, 12.5, -40, 8, 0, 55}, 500, 100, true, generator)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMC_SummaryArray summaries = ComputeSummaries(c.paths);
    for (const std::int32_t k : {5, 10, 30}) {
      TRandom scanning(TRandom::FixedSeed(7));
      TRandom fromSummaries(TRandom::FixedSeed(7));
      EXPECT_EQ(SelectDisplayPaths(c.paths, summaries, k, fromSummaries),
                SelectDisplayPaths(c.paths, k, scanning))
          << "K = " << k;
    }
  }
}

TEST(SelectDisplayPaths, SummariesOfAnotherSetAreIgnored) {
  const TDouble2DArray paths = MarkedRows(20, 4, 6);
  const TMC_SummaryArray others = ComputeSummaries(MarkedRows(19, 1, 2));
  TRandom rng(TRandom::FixedSeed(7));
  const std::vector<std::size_t> rows =
      RowIndices(paths, SelectDisplayPaths(paths, others, 5, rng));
  EXPECT_EQ(rows[0], 4u);
  EXPECT_EQ(rows[1], 6u);
  TRandom empty(TRandom::FixedSeed(7));
  EXPECT_TRUE(SelectDisplayPaths({}, {}, 5, empty).empty());
}

TEST(SelectDisplayPaths, OneSeedGivesNestedSubsets) {
  // Selections seeded alike (as within one tick of the clock) draw the same
  // rows: the random rows of a smaller subset start every larger one.
  const TDouble2DArray paths = MarkedRows(1000, 500, 250);
  TRandom rng(TRandom::FixedSeed(7));
  const std::vector<std::size_t> small = RowIndices(paths, SelectDisplayPaths(paths, 10, rng));
  const std::vector<std::size_t> large = RowIndices(paths, SelectDisplayPaths(paths, 100, rng));
  EXPECT_TRUE(std::equal(small.begin(), small.end() - 1, large.begin()));

  TRandom again(TRandom::FixedSeed(7));
  EXPECT_EQ(RowIndices(paths, SelectDisplayPaths(paths, 100, again)), large);
  TRandom other(TRandom::FixedSeed(8));
  EXPECT_NE(RowIndices(paths, SelectDisplayPaths(paths, 100, other)), large);
}

}  // namespace
}  // namespace orvel
