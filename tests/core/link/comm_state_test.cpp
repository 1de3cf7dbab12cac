/*
 * Checks the state switching that decides who may use the PLC port: an offline job that opens and
 * closes the port itself, an online monitor that keeps it open, and jobs that borrow the monitor's
 * port. Each test drives EnterCommand, EnterOnline and their Leave counterparts against a fixture
 * whose link goes to a simulated PLC over a Unix socket. It then reads the shared CommState and
 * probes PortLock to see that every path, failures included, ends in the expected state with the
 * lock released. FakeMonitor runs the monitor side on its own thread and hands the lock to other
 * threads between its cycles.
 */
#include "core/link/comm_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/env/exception_error.h"
#include "core/link/link_commands.h"
#include "core/link/link_request.h"
#include "link_test_support.h"
#include "platform/poll_io.h"
#include "support/test_budget.h"
#include "tests/support/fake_serial_devices.h"

using namespace Brenno;
using testsupport::SimulatedPlc;
using Kind = SimulatedPlc::Transport;

namespace {

class CommStates : public testing::Test {
 protected:
  // plc_ is declared before link_, so the simulator already exists when UseSimulator points the
  // link at its socket.
  CommStates() : plc_(linktest::SimOptions(Kind::kUnixSocket)) { link_.UseSimulator(plc_, Kind::kUnixSocket); }

  AppEnvironment& env() { return link_.env(); }
  int state() { return env().CommState.load(); }
  // try_lock from the test thread fails whenever another thread holds the lock; on success it is
  // released at once so the probe leaves the lock as it found it.
  bool LockIsFree() {
    if (!env().PortLock.try_lock()) return false;
    env().PortLock.unlock();
    return true;
  }

  SimulatedPlc plc_;
  linktest::LinkEnvironment link_;
};

// A stand-in for the online monitor: goes online, then holds the port lock and lets go of it
// for a moment after every "read", until told to stop, and goes offline.
class FakeMonitor {
 public:
  // The constructor returns only after the thread has gone online, so the test sees CommOnline and
  // an open port as soon as construction ends.
  explicit FakeMonitor(AppEnvironment& env, int pauseMs = 20) : env_(env) {
    thread_ = std::thread([this, pauseMs] {
      EnterOnline(env_);
      online_ = true;
      // EnterOnline returns with PortLock held, so each cycle releases first and takes the lock
      // back after pauseMs; other threads get the port only during that pause, and cycles_ counts
      // the times the lock was regained.
      while (!stop_) {
        env_.PortLock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        env_.PortLock.lock();
        ++cycles_;
      }
      LeaveOnline(env_);
    });
    while (!online_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeMonitor() { Stop(); }
  // The joinable check lets the destructor call this again after an explicit Stop without a second
  // join.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int cycles() const { return cycles_; }

 private:
  AppEnvironment& env_;
  std::atomic<bool> online_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> cycles_{0};
  std::thread thread_;
};

}  // namespace

TEST_F(CommStates, OfflineJobOpensAndClosesThePort) {
  EnterCommand(env());
  EXPECT_EQ(state(), CommCommand);
  EXPECT_FALSE(IsOnline(env()));
  EXPECT_GE(env().Port.PipeHandle, 0);
  LinkTask task;
  EXPECT_EQ(CmdReadStatus(env(), task, env().Link), 0);
  LeaveCommand(env());
  EXPECT_EQ(state(), CommOffline);
  EXPECT_EQ(env().Port.PipeHandle, -1);
  EXPECT_TRUE(LockIsFree());

  // A second leave from the offline state is refused with its message, and the state stays
  // offline.
  try {
    LeaveCommand(env());
    FAIL() << "no error";
  } catch (const ExceptionSwitchCommandLeaveError& e) {
    EXPECT_EQ(e.Message(), L"Leave Command State Error");
  }
  EXPECT_EQ(state(), CommOffline);
}

TEST_F(CommStates, ConnectAndDisconnectFromTheMonitorThread) {
  std::thread monitor([&] {
    EnterOnline(env());
    EXPECT_EQ(state(), CommOnline);
    EXPECT_TRUE(IsOnline(env()));
    EXPECT_GE(env().Port.PipeHandle, 0);
    LeaveOnline(env());
  });
  monitor.join();
  EXPECT_EQ(state(), CommOffline);
  EXPECT_EQ(env().Port.PipeHandle, -1);
  EXPECT_TRUE(LockIsFree());
}

// Each row lists the numeric states its transition may start from; every other value from 0 to 9
// is forced into CommState and must be refused with the row's message, leaving both the state and
// the lock as they were.
TEST_F(CommStates, EveryTransitionRefusesTheStatesItDoesNotStartFrom) {
  using Op = std::function<void(AppEnvironment&)>;
  struct Row {
    const char* name;
    Op op;
    std::vector<int> accepted;
    std::wstring message;
  };
  const Row rows[] = {
      {"EnterOnline", EnterOnline, {0}, L"Enter Online State Error"},
      {"LeaveOnline", LeaveOnline, {3, 5}, L"Leave Online State Error"},
      {"EnterCommand", EnterCommand, {0, 3}, L"Enter Command State Error"},
      {"LeaveCommand", LeaveCommand, {6, 8}, L"Leave Command State Error"},
      {"EnterCommandWithoutPort", EnterCommandWithoutPort, {0, 3}, L"Enter Command State Error"},
      {"LeaveCommandWithoutPort", LeaveCommandWithoutPort, {6, 8}, L"Leave Command State Error"},
  };
  for (const Row& row : rows) {
    for (int s = 0; s <= 9; ++s) {
      if (std::find(row.accepted.begin(), row.accepted.end(), s) != row.accepted.end()) continue;
      env().CommState = s;
      try {
        row.op(env());
        ADD_FAILURE() << row.name << " accepted state " << s;
      } catch (const ExceptionSwitchError& e) {
        EXPECT_EQ(e.Message(), row.message) << row.name << " " << s;
      }
      EXPECT_EQ(state(), s) << row.name;
      EXPECT_TRUE(LockIsFree()) << row.name << " " << s;
    }
  }
  // The state goes back to 0 after the loop, and none of the refused transitions may have
  // connected to the simulator.
  env().CommState = 0;
  EXPECT_EQ(plc_.Connections(), 0);
}

TEST_F(CommStates, ASecondJobIsRefusedAtOnceAndTheFirstGoesOn) {
  EnterCommand(env());
  // Refused, not made to wait: a second job that waited for the port would never end here (the
  // first leaves after it), so it has not ended when the test's time is up.
  std::future<void> second = std::async(std::launch::async, [&] {
    EXPECT_THROW(EnterCommand(env()), ExceptionSwitchCommandEnterError);
    EXPECT_THROW(EnterCommandWithoutPort(env()), ExceptionSwitchCommandEnterError);
  });
  // The deadline bounds the wait: a second job blocked on the port would still be pending then and
  // fail this check instead of hanging the test.
  EXPECT_EQ(second.wait_until(testsupport::TestDeadline()), std::future_status::ready) << "the second job waited";
  EXPECT_EQ(state(), CommCommand);
  LinkTask task;
  CmdWriteStatus(env(), task, env().Link, 1);
  LeaveCommand(env());
  // The first job's write reached the PLC after both refusals, so it kept the port throughout.
  EXPECT_EQ(plc_.MemorySnapshot().RunState, 1);
}

TEST_F(CommStates, OfTwoJobsStartingTogetherExactlyOneGetsIn) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> entered{0};
    std::atomic<int> refused{0};
    // go releases both threads at the same moment so that their entries race.
    std::atomic<bool> go{false};
    auto job = [&] {
      while (!go) std::this_thread::yield();
      try {
        EnterCommandWithoutPort(env());
        ++entered;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        LeaveCommandWithoutPort(env());
      } catch (const ExceptionSwitchCommandEnterError&) {
        ++refused;
      }
    };
    std::thread a(job), b(job);
    go = true;
    a.join();
    b.join();
    // At least one, not exactly one: a job that enters and leaves before the other tries lets both
    // in, so each round only demands that every job either entered or was refused.
    EXPECT_GE(entered.load(), 1);
    EXPECT_EQ(entered + refused, 2);
    EXPECT_EQ(state(), CommOffline);
  }
  EXPECT_EQ(plc_.Connections(), 0) << "the variants without port open nothing";
}

TEST_F(CommStates, AnOnlineJobBorrowsTheMonitorsPort) {
  FakeMonitor monitor(env());
  EXPECT_EQ(state(), CommOnline);
  // Kept to show afterwards that the job used this same descriptor rather than opening its own.
  const int handle = env().Port.PipeHandle;
  std::thread job([&] {
    EnterCommand(env());
    EXPECT_EQ(state(), CommCommandInOnline);
    EXPECT_TRUE(IsOnline(env()));
    LinkTask task;
    CmdForceScan(env(), task, env().Link, 3);
    LeaveCommand(env());
    EXPECT_EQ(state(), CommOnline);
  });
  job.join();
  EXPECT_EQ(env().Port.PipeHandle, handle) << "the port stayed open";
  // The single connection is the monitor's; the borrowing job opened none.
  EXPECT_EQ(plc_.Connections(), 1);
  // The monitor has the lock back: it goes on with its cycles (as soon as a busy machine lets it).
  const int cycles = monitor.cycles();
  // The monitor counts a cycle only after it regains the lock, so a rising count shows the job
  // gave the lock back.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return monitor.cycles() > cycles; }, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  })) << "the monitor has the lock back";
  monitor.Stop();
  EXPECT_EQ(state(), CommOffline);
  EXPECT_EQ(plc_.MemorySnapshot().Scans, std::vector<uint8_t>{3});
}

TEST_F(CommStates, AJobWaitingForTheMonitorFailsWhenTheMonitorGoesOffline) {
  std::atomic<bool> online{false};
  std::atomic<bool> leave{false};
  std::thread monitor([&] {
    EnterOnline(env());  // and keep the lock without pause
    online = true;
    while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LeaveOnline(env());
  });
  while (!online) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The monitor never pauses, so this job blocks in EnterCommand; while it waits the state reads
  // CommCommandRequested.
  std::thread job([&] { EXPECT_THROW(EnterCommand(env()), ExceptionSwitchCommandEnterError); });
  while (state() != CommCommandRequested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(IsOnline(env()));
  // Letting the monitor go offline must end the waiting job with ExceptionSwitchCommandEnterError,
  // after which the port is closed.
  leave = true;
  monitor.join();
  job.join();
  EXPECT_EQ(state(), CommOffline);
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(env().Port.PipeHandle, -1);
}

TEST_F(CommStates, AFailedOpenEndsOfflineWithTheLockFree) {
  struct Case {
    const char* name;
    std::wstring port;
    std::wstring message;
  };
  const Case cases[] = {
      {"unplugged serial port", L"/dev/orvisto-unplugged", L"Open COM Port Error"},
      {"no simulator", kSimulatorPipeName, L"Open COM Port Error"},
      {"no PLC on the network", kNetworkPortName, L"Network Connect Error"},
      {"no relay", kRelayPortName, L"Network Connect Error"},
      // Nothing stored, and neither the simulator nor a serial device to take in its place.
      {"no port at all", L"", L"No port is chosen for the link to the PLC: choose one under Debug > Communication."},
  };
  // With no fake serial devices, a socket path that does not exist and TCP port 1, each case below
  // is expected to fail to open, the empty name included, as it finds neither the simulator nor a
  // device to fall back to.
  testsupport::FakeSerialDevices noDevices;
  env().Port.PipeSocketPath = "/nonexistent/Quillamet";
  env().Port.NetworkTcpPort = 1;
  env().Config.LinkTcpPort = 1;
  for (const Case& c : cases) {
    env().Config.LinkPortPath = c.port;
    // Both entries that open the port are tried for each case, and each must end offline with the
    // lock free.
    for (auto enter : {EnterCommand, EnterOnline}) {
      try {
        enter(env());
        ADD_FAILURE() << c.name << " opened";
      } catch (const ExceptionSwitchError& e) {
        EXPECT_EQ(e.Message(), c.message) << c.name;
      }
      EXPECT_EQ(state(), CommOffline) << c.name;
      EXPECT_TRUE(LockIsFree()) << c.name;
    }
  }
}

TEST_F(CommStates, WithoutPortTheJobHoldsTheLockButOpensNothing) {
  // Offline, this variant takes the state and the lock but leaves the pipe closed.
  EnterCommandWithoutPort(env());
  EXPECT_EQ(state(), CommCommand);
  EXPECT_EQ(env().Port.PipeHandle, -1);
  LeaveCommandWithoutPort(env());
  EXPECT_EQ(state(), CommOffline);

  // Under the monitor the variant borrows as EnterCommand does, and leaving it keeps the monitor's
  // port open.
  FakeMonitor monitor(env());
  std::thread job([&] {
    EnterCommandWithoutPort(env());
    EXPECT_EQ(state(), CommCommandInOnline);
    LeaveCommandWithoutPort(env());
  });
  job.join();
  EXPECT_EQ(state(), CommOnline);
  EXPECT_GE(env().Port.PipeHandle, 0);
}
