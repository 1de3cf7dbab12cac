#include "support/test_budget.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

namespace testsupport {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// Taken when the test program starts (this file's statics are set up before main).
const BudgetClock::time_point g_processStart = BudgetClock::now();

long long Number(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return end != nullptr && *end == '\0' && value >= 0 ? value : -1;
}

// The moment the process has to have ended, when it has one.
std::optional<BudgetClock::time_point> ProcessEnd() {
  // Given by the test that started this program, on the clock every process of the machine
  // shares (the steady clock counts from the machine's start).
  const long long given = Number("ORVISTO_TEST_DEADLINE");
  if (given >= 0) return BudgetClock::time_point(milliseconds(given));
  const long long seconds = Number("ORVISTO_TEST_TIMEOUT");
  if (seconds > 0) return g_processStart + std::chrono::seconds(seconds);
  return std::nullopt;
}

// What a failed test keeps for its cleanup and the process for its end: a tenth of the timeout of
// the test program (which a program started by a test inherits), at least kLeastCleanupReserve.
milliseconds CleanupReserve() {
  const long long seconds = Number("ORVISTO_TEST_TIMEOUT");
  return std::max<milliseconds>(kLeastCleanupReserve, milliseconds(std::max(seconds, 0LL) * 100));
}

}  // namespace

BudgetClock::time_point TestDeadline() {
  const std::optional<BudgetClock::time_point> end = ProcessEnd();
  return end ? *end - CleanupReserve() : BudgetClock::now() + std::chrono::seconds(kUnregisteredTestSeconds);
}

BudgetClock::time_point CleanupDeadline() {
  const std::optional<BudgetClock::time_point> end = ProcessEnd();
  return end ? *end - CleanupReserve() / 4 : BudgetClock::now() + CleanupReserve();
}

milliseconds TimeLeft() {
  return std::max(milliseconds(0), duration_cast<milliseconds>(TestDeadline() - BudgetClock::now()));
}

int MillisecondsLeft() { return static_cast<int>(std::clamp<long long>(TimeLeft().count(), 1, 0x7FFFFFFF)); }

bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between,
               BudgetClock::time_point deadline) {
  while (!done()) {
    if (BudgetClock::now() >= deadline) return done();
    if (between) {
      between();
    } else {
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  return true;
}

std::pair<std::string, std::string> ChildDeadlineEnvironment(milliseconds reserve) {
  const BudgetClock::time_point end = TestDeadline() - reserve;
  return {"ORVISTO_TEST_DEADLINE", std::to_string(duration_cast<milliseconds>(end.time_since_epoch()).count())};
}

}  // namespace testsupport
