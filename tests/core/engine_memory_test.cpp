// The check that a run's paths fit in the machine's memory before any is made.

#include <gtest/gtest.h>

#include "engine/Memory.h"

namespace orvel {
namespace {

TEST(PathsDoNotFitInMemory, AcceptsTheLargestRunTheWindowOffers) {
  // 1,000 paths of 10,001 trades: 80 MB.
  EXPECT_EQ(PathsDoNotFitInMemory(1000, 10001), "");
}

TEST(PathsDoNotFitInMemory, RefusesARunLargerThanAnyMachineAndSaysWhatItNeeds) {
  // 2,000,000,000 paths of 1,000,001 points: about 14.9 million GB.
  const std::string message = PathsDoNotFitInMemory(2'000'000'000, 1'000'000);
  EXPECT_NE(message.find("This run would need about 14901176.1 GB of memory for its paths "
                         "(2000000000 paths of 1000001 points)"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Use fewer rounds."), std::string::npos) << message;
}

}  // namespace
}  // namespace orvel
