#include "support/test_shards.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

namespace testsupport {

namespace {

// A test too cheap to measure still counts a little, so that the many of them are dealt out
// rather than all given to the shard that has the least.
constexpr double kLeastCost = 0.01;

// The name of the parameterized test an instance belongs to ("Prefix/Suite.Name" of
// "Prefix/Suite.Name/3"), or empty for a plain test.
std::string ParameterizedName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::size_t slash = name.rfind('/');
  return dot != std::string::npos && slash != std::string::npos && slash > dot ? name.substr(0, slash) : std::string();
}

std::map<std::string, double> ReadCostTable(const std::string& path) {
  std::map<std::string, double> table;
  std::ifstream in(path);
  double seconds = 0;
  std::string name;
  while (in >> seconds >> name) table[name] = seconds;
  return table;
}

// A disabled test runs only when asked for by hand (another test may run one in a process of its
// own): it is neither dealt out nor measured.
bool IsDisabled(const std::string& suite, const std::string& test) {
  for (const std::string& name : {suite, test}) {
    if (name.rfind("DISABLED_", 0) == 0 || name.find("/DISABLED_") != std::string::npos) return true;
  }
  return false;
}

// Every test of the program that runs, "Suite.Test", in the order gtest runs them.
std::vector<std::string> AllTestNames() {
  std::vector<std::string> names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string test = suite.GetTestInfo(j)->name();
      if (!IsDisabled(suite.name(), test)) names.push_back(std::string(suite.name()) + "." + test);
    }
  }
  return names;
}

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// The CPU time of all the process's threads and of the processes it started and has waited for
// (a peer, an X server, the test program run again on it).
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 + Seconds(children.ru_utime) +
         Seconds(children.ru_stime);
}

// Appends each test's CPU time to a file, a line written at once, so that shards running side by
// side can append to the same file.
class CostRecorder : public ::testing::EmptyTestEventListener {
 public:
  explicit CostRecorder(std::string path) : path_(std::move(path)) {}
  void OnTestStart(const ::testing::TestInfo&) override { start_ = CpuSeconds(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (IsDisabled(info.test_suite_name(), info.name())) return;
    char line[1024];
    const int length = std::snprintf(line, sizeof line, "%.2f %s.%s\n", CpuSeconds() - start_,
                                     info.test_suite_name(), info.name());
    const int file = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (file < 0 || length <= 0) return;
    if (write(file, line, std::min(static_cast<std::size_t>(length), sizeof line - 1)) < 0) {
      // a measurement lost is no test failure
    }
    close(file);
  }

 private:
  std::string path_;
  double start_ = 0;
};

}  // namespace

std::vector<int> DealByCost(const std::vector<double>& costs, int shards) {
  std::vector<std::size_t> order(costs.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
  std::vector<double> load(static_cast<std::size_t>(std::max(shards, 1)), 0.0);
  std::vector<int> shardOf(costs.size(), 0);
  for (const std::size_t test : order) {
    const auto least = std::min_element(load.begin(), load.end());
    *least += std::max(costs[test], kLeastCost);
    shardOf[test] = static_cast<int>(least - load.begin());
  }
  return shardOf;
}

std::vector<double> TestCosts(const std::vector<std::string>& names, const std::map<std::string, double>& table) {
  std::vector<double> listed;
  std::map<std::string, std::pair<double, int>> siblings;  // sum and count by parameterized test
  for (const auto& [name, seconds] : table) {
    listed.push_back(seconds);
    const std::string parameterized = ParameterizedName(name);
    if (parameterized.empty()) continue;
    siblings[parameterized].first += seconds;
    ++siblings[parameterized].second;
  }
  std::sort(listed.begin(), listed.end());
  const double median = listed.empty() ? 1.0 : listed[listed.size() / 2];
  std::vector<double> costs;
  for (const std::string& name : names) {
    const auto own = table.find(name);
    const auto sibling = siblings.find(ParameterizedName(name));
    costs.push_back(own != table.end()            ? own->second
                    : sibling != siblings.end() ? sibling->second.first / sibling->second.second
                                                : median);
  }
  return costs;
}

void ShareOutTestsByCost() {
  const char* tablePath = std::getenv("ORVISTO_TEST_COSTS");
  if (tablePath == nullptr) return;
  if (std::getenv("ORVISTO_RECORD_TEST_COSTS") != nullptr) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CostRecorder(std::string(tablePath) + ".measured"));
  }
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  if (total == nullptr || index == nullptr || GTEST_FLAG_GET(filter) != "*") return;
  const int shards = std::atoi(total);
  const int shard = std::atoi(index);
  if (shards < 1 || shard < 0 || shard >= shards) return;  // gtest says what is wrong with them

  const std::vector<std::string> names = AllTestNames();
  const std::vector<double> costs = TestCosts(names, ReadCostTable(tablePath));
  const std::vector<int> shardOf = DealByCost(costs, shards);
  std::string filter;
  double seconds = 0;
  int count = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (shardOf[i] != shard) continue;
    filter += (filter.empty() ? "" : ":") + names[i];
    seconds += costs[i];
    ++count;
  }
  // A shard left without tests runs none ("-*": all but every test).
  GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
  std::printf("Shard %d of %d, dealt by measured cost: %d tests, about %.1f s of CPU\n", shard, shards, count, seconds);
  std::fflush(stdout);
}

}  // namespace testsupport
