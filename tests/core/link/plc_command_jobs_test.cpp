// The one-shot PLC command jobs against the simulated PLC: each sends its commands in order under
// its progress title, shows its result or error, is refused while another job runs, and always
// leaves its communication state; the run/stop starters act only while online.
#include "core/link/plc_command_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/manager_var_reader.h"
#include "core/link/comm_state.h"
#include "core/link/link_commands.h"
#include "core/link/link_test_support.h"
#include "core/link/monitor_ui.h"
#include "core/link/monitor_write_jobs.h"
#include "core/link/online_monitor.h"
#include "support/test_budget.h"
#include "support/test_paths.h"

namespace Brenno {
namespace {

using linktest::LinkEnvironment;
using linktest::SimOptions;
using testsupport::SimulatedPlc;

// One dialog captured by RecordingJobUi: its text and the icon constant it was shown with, later
// compared with kIconInformation or kIconStop.
struct ShownMessage {
  std::wstring Text;
  unsigned Icon = 0;
};

// Catches the jobs' message boxes in a list while it exists; status text and main-frame notices
// are dropped.
class RecordingJobUi : public MonitorUiServices {
 public:
  RecordingJobUi() { InstallMonitorUiServices(this); }
  // Uninstalling in the destructor keeps later tests from calling into a destroyed recorder.
  ~RecordingJobUi() override { InstallMonitorUiServices(nullptr); }

  void NotifyMainFrame(int, intptr_t) override {}
  void ShowStatusText(const std::wstring&, int) override {}
  // Takes the lock because job threads started by StartPlcRun and its siblings can show a dialog
  // while the test thread reads Messages().
  void MessageBoxOk(const std::wstring& text, unsigned icon) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({text, icon});
  }
  // Every yes/no question is answered yes, so no job stops at a confirmation.
  int MessageBoxYesNo(const std::wstring&, unsigned) override { return kAnswerYes; }

  // Returns a copy taken under the lock, so callers can iterate it while jobs keep appending.
  std::vector<ShownMessage> Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ShownMessage> messages_;
};

// One simulated PLC on a Unix socket, the link environment pointed at it, and two recording UIs;
// plc_ is declared first, so it is built before link_ and SetUp can wire it in.
class PlcCommandJobsTest : public ::testing::Test {
 protected:
  PlcCommandJobsTest() : plc_(SimOptions(SimulatedPlc::Transport::kUnixSocket)) {}

  void SetUp() override {
    // The expected titles and error texts are English, and TearDown sets English again in case a
    // test switched language.
    SetCurrentLanguage(kLanguageEnglish);
    link_.UseSimulator(plc_, SimulatedPlc::Transport::kUnixSocket);
  }
  void TearDown() override {
    // Waits for any job thread started by the starters before the simulator and UIs are destroyed.
    JoinLinkJobThreads();
    SetCurrentLanguage(kLanguageEnglish);
  }

  AppEnvironment& env() { return link_.env(); }

  // Command codes of the requests received since the last ClearRequests, in arrival order, for
  // comparing with a JobCase's expected sequence.
  std::vector<uint16_t> Codes() const {
    std::vector<uint16_t> codes;
    for (const SimulatedPlc::Request& r : plc_.Requests()) codes.push_back(r.Code);
    return codes;
  }

  SimulatedPlc plc_;
  LinkEnvironment link_;
  RecordingJobUi ui_;
  // Records the progress updates the jobs publish, read through its Progress list.
  linktest::RecordingLinkUi linkUi_;
};

// One table row: a job adapted to take only the environment, the codes it must send in order, the
// prefix of its first progress text, and a check on the simulator's memory afterwards.
struct JobCase {
  const char* name;
  std::function<int(AppEnvironment&)> run;
  std::vector<uint16_t> codes;
  const wchar_t* title;
  std::function<void(const SimulatedPlc::Memory&)> check;
};

// Jobs taking an extra argument are wrapped to fix it (scan 3, debug scan 2, both run states 1),
// and each check asserts that exact value reached memory; information and clock check nothing
// there because their result is a dialog.
std::vector<JobCase> JobCases() {
  using M = SimulatedPlc::Memory;
  return {
      {"scan", [](AppEnvironment& e) { return ForceScanThreadProc(e, 3); }, {kCodeForceScan}, L"Force Scan",
       [](const M& m) { EXPECT_EQ(m.Scans, std::vector<uint8_t>{3}); }},
      {"reset", ForceResetThreadProc, {kCodeForceReset}, L"Force Reset", [](const M& m) { EXPECT_EQ(m.Resets, 1); }},
      {"clear", ClearPlcThreadProc, {kCodeClearPlc, kCodeForceReset}, L"Clear PLC",
       [](const M& m) {
         // Clear counts a reset too, because it follows the clear with a reset command.
         EXPECT_EQ(m.Clears, 1);
         EXPECT_EQ(m.Resets, 1);
       }},
      {"debug scan", [](AppEnvironment& e) { return ForceDebugScanThreadProc(e, 2); }, {kCodeForceDebugScan},
       L"Force Debug Scan", [](const M& m) { EXPECT_EQ(m.DebugScans, std::vector<uint8_t>{2}); }},
      {"debug reset", ForceDebugResetThreadProc, {kCodeForceDebugReset}, L"Force Debug Reset",
       [](const M& m) { EXPECT_EQ(m.DebugResets, 1); }},
      {"run", [](AppEnvironment& e) { return WriteStatusThreadProc(e, 1); }, {kCodeWriteStatus}, L"Write Status",
       [](const M& m) { EXPECT_EQ(m.RunState, 1); }},
      {"debug run", [](AppEnvironment& e) { return WriteDebugStatusThreadProc(e, 1); }, {kCodeWriteDebugStatus},
       L"Write Debug Status", [](const M& m) { EXPECT_EQ(m.DebugState, 1); }},
      {"information", GetPlcInformationThreadProc, {kCodeGetPlcInformation}, L"Get PLC Information",
       [](const M&) {}},
      {"read clock", ReadPlcClockThreadProc, {kCodeReadClock}, L"Read PLC's Date and Time", [](const M&) {}},
  };
}

TEST_F(PlcCommandJobsTest, EachJobSendsItsCommandsUnderItsTitleAndLeavesTheState) {
  for (const JobCase& c : JobCases()) {
    SCOPED_TRACE(c.name);
    plc_.ClearRequests();
    // Fresh memory keeps counters from adding up across rows; reset and clear both raise Resets.
    plc_.WithMemory([](SimulatedPlc::Memory& m) { m = SimulatedPlc::Memory{}; });
    linkUi_.Progress.clear();
    // Messages from earlier rows stay in the list, so only those from index shown onward belong to
    // this row.
    const size_t shown = ui_.Messages().size();
    EXPECT_EQ(c.run(env()), 0);
    EXPECT_EQ(Codes(), c.codes);
    c.check(plc_.MemorySnapshot());
    EXPECT_EQ(env().CommState.load(), CommOffline);  // the port opened by the job is closed again
    ASSERT_FALSE(linkUi_.Progress.empty());
    // rfind at position 0 matches only at the start, so this is a prefix test: "Clear PLC (1/1)"
    // passes for the title "Clear PLC".
    EXPECT_EQ(linkUi_.Progress.front().Text.rfind(c.title, 0), 0u);
    EXPECT_EQ(linkUi_.Progress.back().Percent1, 100);  // the progress dialog is closed
    // Only the information and clock jobs show a result, and no job shows an error.
    const std::vector<ShownMessage> messages = ui_.Messages();
    // Any error dialog would carry kIconStop and fail here.
    for (size_t i = shown; i < messages.size(); ++i) EXPECT_EQ(messages[i].Icon, kIconInformation);
  }
}

// Entries with empty text are skipped, leaving the step headings; the first step starts at 0
// percent and the second at 50.
TEST_F(PlcCommandJobsTest, ClearRunsItsTwoStepsOverTheTwoHalvesOfTheProgress) {
  ClearPlcThreadProc(env());
  std::vector<ProgressInfo> steps;
  for (const ProgressInfo& p : linkUi_.Progress) {
    if (!p.Text.empty()) steps.push_back(p);
  }
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].Text, L"Clear PLC (1/1)");
  EXPECT_EQ(steps[0].Percent1, 0);
  EXPECT_EQ(steps[1].Text, L"Force Reset (1/1)");
  EXPECT_EQ(steps[1].Percent1, 50);

  // A refused clear sends no reset, shows the error and still closes the port.
  plc_.ClearRequests();
  // The simulator now rejects that code, so the job fails on its first step.
  plc_.RefuseCode(kCodeClearPlc);
  ClearPlcThreadProc(env());
  EXPECT_EQ(Codes(), std::vector<uint16_t>{kCodeClearPlc});
  // Exactly one dialog: the successful clear above showed none, since clear is not among the jobs
  // that show a result.
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].Icon, kIconStop);
  EXPECT_NE(ui_.Messages()[0].Text.find(L"Clear PLC"), std::wstring::npos);  // the failed step
  EXPECT_EQ(env().CommState.load(), CommOffline);
}

// The port path names a device that does not exist, so opening fails before any command or
// progress is sent.
TEST_F(PlcCommandJobsTest, ClearOnADeadSerialPortShowsTheOpenErrorAndStaysOffline) {
  env().Config.LinkPortPath = L"/nonexistent/ttyORV0";
  ClearPlcThreadProc(env());
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].Text, L"Open COM Port Error");
  EXPECT_EQ(ui_.Messages()[0].Icon, kIconStop);
  EXPECT_EQ(env().CommState.load(), CommOffline);
  EXPECT_TRUE(linkUi_.Progress.empty());
}

// Presetting CommCommand makes every job, including the clock writer missing from the table, fail
// to enter its command state.
TEST_F(PlcCommandJobsTest, EveryJobIsRefusedAtOnceWhileAnotherJobRuns) {
  env().CommState = CommCommand;  // a download holds the port
  std::vector<std::function<int(AppEnvironment&)>> jobs;
  for (const JobCase& c : JobCases()) jobs.push_back(c.run);
  jobs.push_back([](AppEnvironment& e) { return WritePlcClockThreadProc(e); });
  for (const auto& job : jobs) job(env());
  const std::vector<ShownMessage> messages = ui_.Messages();
  ASSERT_EQ(messages.size(), jobs.size());
  for (const ShownMessage& m : messages) {
    EXPECT_EQ(m.Text, L"Enter Command State Error");
    EXPECT_EQ(m.Icon, kIconStop);
  }
  // A refused job leaves alone the state it did not take.
  EXPECT_EQ(env().CommState.load(), CommCommand);
  EXPECT_TRUE(plc_.Requests().empty());
  EXPECT_TRUE(linkUi_.Progress.empty());
  // Reset by hand so TearDown and later code start offline.
  env().CommState = CommOffline;
}

// Bytes run second, minute, hour, day, weekday, month, year minus 2000, as the clock write test
// traces from tm fields; the text prints year-month-day, so the first row reads 21-3-4.
TEST(PlcClockText, NumbersWithoutLeadingZerosInBothLanguages) {
  struct Case {
    std::array<uint8_t, 7> bytes;
    int language;
    const wchar_t* text;
  } cases[] = {
      {{30, 5, 9, 4, 4, 3, 21}, kLanguageEnglish, L"Date : 21-3-4\r\nWeekday : 4\r\nTime : 9:5:30\r\n"},
      {{30, 5, 9, 4, 4, 3, 21}, kLanguageChinese, L"日期 : 21-3-4\r\n星期 : 4\r\n时间 : 9:5:30\r\n"},
      {{0, 0, 0, 1, 0, 1, 0}, kLanguageEnglish, L"Date : 0-1-1\r\nWeekday : 0\r\nTime : 0:0:0\r\n"},
      {{59, 59, 23, 31, 6, 12, 255}, kLanguageEnglish, L"Date : 255-12-31\r\nWeekday : 6\r\nTime : 23:59:59\r\n"},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    EXPECT_EQ(PlcClockText(PlcClock::FromBytes(c.bytes)), c.text);
  }
  // Language is global, so English is restored for later tests.
  SetCurrentLanguage(kLanguageEnglish);
}

// Information text is shown as stored; the clock bytes go through PlcClockText.
TEST_F(PlcCommandJobsTest, InformationAndClockJobsShowWhatThePlcHolds) {
  plc_.WithMemory([](SimulatedPlc::Memory& m) {
    m.Information = "TYPE-A V2.1";
    m.Clock = {0, 0, 0, 1, 0, 1, 0};
  });
  GetPlcInformationThreadProc(env());
  ReadPlcClockThreadProc(env());
  const std::vector<ShownMessage> messages = ui_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Text, L"TYPE-A V2.1");
  EXPECT_EQ(messages[0].Icon, kIconInformation);
  EXPECT_EQ(messages[1].Text, L"Date : 0-1-1\r\nWeekday : 0\r\nTime : 0:0:0\r\n");
  EXPECT_EQ(messages[1].Icon, kIconInformation);
}

TEST_F(PlcCommandJobsTest, WritingTheClockSendsTheLocalTimeAndShowsIt) {
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_wday = 4;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 30;
  WritePlcClockThreadProc(env(), local);
  // tm_sec 30, tm_min 5, tm_hour 9, tm_mday 4, tm_wday 4, zero-based tm_mon 2 plus 1 gives 3, and
  // 2021 minus 2000 gives 21.
  EXPECT_EQ(plc_.MemorySnapshot().Clock, (std::array<uint8_t, 7>{30, 5, 9, 4, 4, 3, 21}));
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].Text, L"Date : 21-3-4\r\nWeekday : 4\r\nTime : 9:5:30\r\n");

  // A year the clock cannot hold is refused before anything is sent, and the port is closed.
  plc_.ClearRequests();
  // 2256 minus 2000 is 256, one past 255, the largest year byte in the clock text test.
  local.tm_year = 2256 - 1900;
  WritePlcClockThreadProc(env(), local);
  EXPECT_TRUE(plc_.Requests().empty());
  ASSERT_EQ(ui_.Messages().size(), 2u);
  EXPECT_EQ(ui_.Messages()[1].Text, L"Send Data Error");
  EXPECT_EQ(ui_.Messages()[1].Icon, kIconStop);
  EXPECT_EQ(env().CommState.load(), CommOffline);
  // The refused write left the earlier clock in place.
  EXPECT_EQ(plc_.MemorySnapshot().Clock, (std::array<uint8_t, 7>{30, 5, 9, 4, 4, 3, 21}));

  // The job without a time argument takes the computer's clock.
  WritePlcClockThreadProc(env());
  // Only the year byte is compared, worked out from local time the same way, year minus 2000.
  EXPECT_EQ(plc_.MemorySnapshot().Clock[6], static_cast<uint8_t>(
      [] { std::time_t now = std::time(nullptr); std::tm t{}; localtime_r(&now, &t); return t.tm_year + 1900 - 2000; }()));
}

// From the fixture's offline state each starter returns false; the join makes sure no late thread
// could still send or show something before the checks.
TEST_F(PlcCommandJobsTest, TheStartersActOnlyWhileOnline) {
  EXPECT_FALSE(StartPlcRun(env()));
  EXPECT_FALSE(StartPlcStop(env()));
  EXPECT_FALSE(StartDebugRun(env()));
  EXPECT_FALSE(StartDebugStop(env()));
  JoinLinkJobThreads();
  EXPECT_TRUE(plc_.Requests().empty());
  EXPECT_TRUE(ui_.Messages().empty());
}

// Online: the starters' jobs borrow the monitor's port and hand it back.
class PlcCommandJobsOnline : public PlcCommandJobsTest {
 protected:
  // Loads the memory-area fixture into the last project, builds its online cache, installs the
  // environment globally, and replaces the image compiler with one that fills nothing, so the
  // monitor can come online without compiling.
  void SetUp() override {
    PlcCommandJobsTest::SetUp();
    Project& project = env().ProjectList.back();
    ReadManagerVar(project.MemoryAreas,
                   platform::FromUtf8Lossy(testsupport::FixturePath("catalog/Orvisto/TypeA/ManagerVar.xml")));
    RebuildOnlineCache(project.Online, project.MemoryAreas);
    InstallEnvironment(&env());
    // An empty project image: the stamps of empty images are all 0xFF.
    SetImageCompiler([](AppEnvironment&, CompiledImagePages&) {});
    options_.YieldPauseMs = 10;
  }
  void TearDown() override {
    // Stop is requested and polled until done before joining; the base TearDown then joins job
    // threads, and the global hooks are cleared last.
    if (monitor_.IsRunning()) RequestMonitorStop(env());
    while (monitor_.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    monitor_.Join();
    PlcCommandJobsTest::TearDown();
    SetImageCompiler(nullptr);
    InstallEnvironment(nullptr);
  }

  MonitorOptions options_;
  OnlineMonitor monitor_;
};

TEST_F(PlcCommandJobsOnline, RunAndStopBorrowTheMonitorsPort) {
  ASSERT_TRUE(monitor_.Start(env(), options_));
  // WaitUntil can return when its budget runs out, so the state is asserted again before the
  // starters run.
  testsupport::WaitUntil([&] { return env().CommState.load() == CommOnline; });
  ASSERT_EQ(env().CommState.load(), CommOnline);
  // Each starter runs its job on a thread, joined before memory is checked: run states become 1,
  // stop states 0.
  ASSERT_TRUE(StartPlcRun(env()));
  JoinLinkJobThreads();
  EXPECT_EQ(plc_.MemorySnapshot().RunState, 1);
  ASSERT_TRUE(StartDebugRun(env()));
  JoinLinkJobThreads();
  EXPECT_EQ(plc_.MemorySnapshot().DebugState, 1);
  ASSERT_TRUE(StartPlcStop(env()));
  JoinLinkJobThreads();
  EXPECT_EQ(plc_.MemorySnapshot().RunState, 0);
  ASSERT_TRUE(StartDebugStop(env()));
  JoinLinkJobThreads();
  EXPECT_EQ(plc_.MemorySnapshot().DebugState, 0);
  EXPECT_EQ(env().CommState.load(), CommOnline);  // the port went back to the monitor
  // No dialog is expected at all; any one is reported with its text.
  for (const ShownMessage& m : ui_.Messages()) ADD_FAILURE() << platform::ToUtf8Lossy(m.Text);
}

}  // namespace
}  // namespace Brenno
