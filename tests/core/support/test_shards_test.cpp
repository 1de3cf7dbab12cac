// The deal of a test program's tests among its shards by their measured cost.
#include "support/test_shards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testsupport {
namespace {

std::vector<double> Loads(const std::vector<double>& costs, const std::vector<int>& shardOf, int shards) {
  std::vector<double> loads(static_cast<std::size_t>(shards), 0.0);
  for (std::size_t i = 0; i < costs.size(); ++i) loads.at(static_cast<std::size_t>(shardOf.at(i))) += costs[i];
  return loads;
}

// Every test goes to one shard; two costly tests that a deal in turn would give the same shard go
// to two, and tests too cheap to measure are spread over the shards rather than heaped on one.
TEST(TestShards, CostlyTestsGoToShardsApartAndCheapOnesAreSpread) {
  const std::vector<double> costs = {5, 1, 1, 1, 5, 1, 1, 1};
  const std::vector<int> shardOf = DealByCost(costs, 4);
  ASSERT_EQ(shardOf.size(), costs.size());
  EXPECT_EQ(Loads(costs, shardOf, 4), (std::vector<double>{5, 5, 3, 3}));

  const std::vector<double> unmeasured(8, 0.0);
  const std::vector<int> spread = DealByCost(unmeasured, 4);
  for (int shard = 0; shard < 4; ++shard) EXPECT_EQ(std::count(spread.begin(), spread.end(), shard), 2) << shard;
  // More shards than tests: the shards left over run none.
  EXPECT_EQ(DealByCost({3, 2}, 4), (std::vector<int>{0, 1}));
}

// A test the table lists costs what it took; a new instance of a parameterized test what the
// others cost on average; any other test the median of the table.
TEST(TestShards, ATestTheTableDoesNotListCostsWhatItsSiblingsOrTheMedianCost) {
  const std::map<std::string, double> table = {
      {"Seeds/Walk.Session/0", 6}, {"Seeds/Walk.Session/1", 8}, {"Plain.Cheap", 0.5}, {"Plain.Other", 1}};
  const std::vector<std::string> names = {"Plain.Cheap", "Seeds/Walk.Session/2", "Plain.New", "Seeds/Walk.Session/0"};
  EXPECT_EQ(TestCosts(names, table), (std::vector<double>{0.5, 7, 6, 6}));
  EXPECT_EQ(TestCosts({"Plain.New"}, {}), (std::vector<double>{1}));
}

}  // namespace
}  // namespace testsupport
