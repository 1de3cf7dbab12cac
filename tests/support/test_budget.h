// How long a test may still take, and the waits derived from it.
//
// CTest ends a test program that outlives its timeout and then says only that it timed out, not
// which wait failed; and on a busy machine a part that works takes many times what it takes on a
// quiet one. So a test waits for what it expects for as long as the test may still take: until
// its deadline, a reserve before the moment its process has to have ended (a tenth of its
// timeout, at least kLeastCleanupReserve). A slow part that works still passes; one that never
// answers fails at its assertion, with the reserve left to end the test cleanly (running jobs
// cancelled and joined, until CleanupDeadline) and for the process to report it and end.
// The process has to have ended by the timeout its CTest registration gives (ORVISTO_TEST_TIMEOUT,
// counted from the start of the process), or, in a test program that a test started as a process
// of its own, by the moment that test gave it (ORVISTO_TEST_DEADLINE, see
// ChildDeadlineEnvironment). Run by hand, without either, a test may take kUnregisteredTestSeconds
// from the moment a wait asks.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace testsupport {

using BudgetClock = std::chrono::steady_clock;

inline constexpr std::chrono::seconds kLeastCleanupReserve{20};
inline constexpr int kUnregisteredTestSeconds = 300;

// The moment by which the running test's waits have ended.
BudgetClock::time_point TestDeadline();
// The moment by which a failed test's cleanup has ended: shortly before the process must end.
BudgetClock::time_point CleanupDeadline();
// The time left until the test's deadline (zero once it has passed).
std::chrono::milliseconds TimeLeft();
// The same in whole milliseconds, at least 1, for the waits of Qt and the system calls.
int MillisecondsLeft();

// Polls `done` until it holds (true) or the deadline passes (false; `done` is asked a last time).
// Between two polls runs `between`, which by default sleeps 5 ms; a window test passes a call that
// runs the event loop.
bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between = {},
               BudgetClock::time_point deadline = TestDeadline());

// The environment variable and its value that give a test program started by this test its own
// end: this test's deadline less `reserve` for this one to collect its result and report it.
std::pair<std::string, std::string> ChildDeadlineEnvironment(std::chrono::milliseconds reserve);

}  // namespace testsupport
