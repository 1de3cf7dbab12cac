// The tests of a program shared out among CTest's shards by what each costs.
//
// gtest's own sharding deals the tests out in turn (test i to shard i mod n): the costly ones land
// wherever their places in the list fall, and with tests from a few tenths of a second to several
// seconds some shards get two or three of them and take twice the time of the others. Here every
// shard process works out the same deal from the program's test list and a table of the CPU time
// each test took (its COSTS file, "seconds Suite.Test" a line): the costliest test first, each to
// the shard that has the least so far. A test the table does not list (added since it was
// measured) is taken to cost what the other instances of its parameterized test cost on average,
// else the median of the table: a stale table makes the shards less even, and never leaves a test
// out. scripts/measure_test_costs.sh measures the tables anew.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The shard of each test, given their costs in the order of the program's list: every shard
// process that calls it with the same list and costs gets the same deal.
std::vector<int> DealByCost(const std::vector<double>& costs, int shards);

// The cost of each test named, in their order, from a table of measured costs (a missing table
// gives every test the same cost).
std::vector<double> TestCosts(const std::vector<std::string>& names, const std::map<std::string, double>& table);

// Called in main between InitGoogleTest and RUN_ALL_TESTS. Where CTest runs the program as one of
// its shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) and names its table of costs
// (ORVISTO_TEST_COSTS), runs this shard's tests of the deal by cost instead of gtest's deal; a
// filter given by hand keeps gtest's deal within it. With ORVISTO_RECORD_TEST_COSTS set, appends
// the CPU time of every test run to the table's name with ".measured" added.
void ShareOutTestsByCost();

}  // namespace testsupport
