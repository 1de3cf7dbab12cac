#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/compiler/image_stamp_compiler.h"
#include "core/link/image_stamp_pages.h"
#include "core/link/comm_port.h"
#include "core/link/comm_state.h"
#include "core/env/plugin_library.h"
#include "core/link/download_job.h"
#include "core/link/exchange_transfer.h"
#include "core/link/link_commands.h"
#include "core/link/online_monitor.h"
#include "core/link/upload_job.h"
#include "core/project/project_commands.h"
#include "core/project/project_file.h"
#include "platform/file_util.h"
#include "link_test_support.h"
#include "support/project_file_records.h"
#include "transfer_test_support.h"

using namespace Brenno;
using testsupport::SimulatedPlc;
using transfertest::RecordingUi;

namespace {

class DownloadUploadTest : public compilertest::CompilerFixture {
 protected:
  virtual const wchar_t* TypeName() const { return compilertest::kTypeA; }

  void SetUp() override {
    Load(TypeName());
    PlcType& type = transfertest::CurrentTypeEntry(Environment());
    type.SupportList = {{0, 0}};
    type.Description.ExchPackSize = 64;
    AppEnvironment& env = Environment();
    env.Config.LinkPortPath = kSimulatorPipeName;
    env.Port.PipeSocketPath = plc_.SocketPath();
    env.Config.LinkStation = 1;
    env.Config.LinkTimeWaitReceive = 300;
    env.Config.LinkTimeReadIntervalTimeout = 40;
    env.Port.ResendPauseMs = 10;
    env.Link.RetryPauseMs = 10;
    InstallImageStampCompiler();
    transfertest::FillProject(Current());
    // The PLC holds every system page the type has, so it lists them all.
    plc_.WithMemory([&](SimulatedPlc::Memory& m) {
      for (const auto& [key, page] : Current().SystemBlocks.Working) m.SystemPages[static_cast<uint32_t>(key)] = {};
    });
  }
  void TearDown() override {
    SetImageCompiler(nullptr);
    CompilerFixture::TearDown();
  }

  // The command codes of the requests, runs of one code (the frames of one command) folded.
  std::vector<uint16_t> Codes() const {
    std::vector<uint16_t> codes;
    for (const SimulatedPlc::Request& request : plc_.Requests()) {
      if (codes.empty() || codes.back() != request.Code) codes.push_back(request.Code);
    }
    return codes;
  }

  SimulatedPlc plc_{linktest::SimOptions(SimulatedPlc::Transport::kUnixSocket, 64)};
  linktest::RecordingLinkUi linkUi_;
  RecordingUi ui_;
};

// The same on the FX layout type (its transfers normally go through its library; the native
// link must still carry its images whole).
class FxDownloadUploadTest : public DownloadUploadTest {
 protected:
  const wchar_t* TypeName() const override { return compilertest::kTypeFx; }
};

TEST_F(FxDownloadUploadTest, DownloadThenUploadGivesBackTheProject) {
  const BinaryImage original = transfertest::EncodeCurrent();
  DownloadThreadProc(Environment());
  UploadThreadProc(Environment());
  EXPECT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages.empty() ? L"" : ui_.Messages[0]);
  EXPECT_EQ(transfertest::EncodeCurrent(), original);
}

TEST_F(FxDownloadUploadTest, UploadOfAPlcWithoutProgramGivesEmptyNetworksOfTheLayout) {
  UploadThreadProc(Environment());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_EQ(Current().Program.GetProgramPage(0).NetworkCount(), 8);
  EXPECT_EQ(Current().Program.GetProgramPage(0x10000).NetworkCount(), 8);
}

TEST_F(DownloadUploadTest, DownloadThenUploadGivesBackTheProject) {
  AppEnvironment& env = Environment();
  for (size_t i = 0; i < env.PasswordTable1.size(); ++i) env.PasswordTable1[i] = static_cast<uint8_t>(i + 1);
  plc_.WithMemory([](SimulatedPlc::Memory& m) { m.RunState = 1; });
  ui_.Answer = kAnswerYes;
  const BinaryImage original = transfertest::EncodeCurrent();
  ASSERT_FALSE(original.ProgramConsts.empty());

  DownloadThreadProc(env);

  EXPECT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages.empty() ? L"" : ui_.Messages[0]);
  EXPECT_EQ(ui_.Questions, std::vector<std::wstring>{L"PLC is running, stop it?"});
  std::vector<uint16_t> expected = {kCodeAttachPlc, kCodeReadStatus, kCodeWriteStatus, kCodeClearPlc,
                                    kCodeWriteDataBlock, kCodeListSystemPages, kCodeWriteSystemPage,
                                    kCodeWriteConstants};
  if (!original.ProgramArguments.empty()) expected.push_back(kCodeWriteArguments);
  for (uint16_t code : {kCodeWriteInstructions, kCodeWritePassword, kCodeDetachPlc, kCodeForceReset})
    expected.push_back(code);
  EXPECT_EQ(Codes(), expected);
  EXPECT_EQ(ui_.Statuses, (std::vector<std::wstring>{L"Download/1", L"Offline/2"}));
  EXPECT_EQ(ui_.Notifications, (std::vector<int>{kNotifyCommChanged, kNotifyCommChanged}));
  EXPECT_EQ(env.CommState.load(), CommOffline);

  const SimulatedPlc::Memory memory = plc_.MemorySnapshot();
  EXPECT_EQ(memory.RunState, 0);
  EXPECT_EQ(memory.Resets, 1);
  EXPECT_EQ(memory.PasswordTable, std::vector<uint8_t>(env.PasswordTable1.begin(), env.PasswordTable1.end()));
  // System page 1 carries the stamps of the compiled images behind its own bytes.
  std::vector<uint8_t> page1 = original.SystemPages.at(1);
  page1.insert(page1.end(), env.ImageStamps.begin(), env.ImageStamps.end());
  EXPECT_EQ(memory.SystemPages.at(1), page1);
  std::array<std::vector<uint8_t>, 3> bytes;
  FillImageBytes(ImagePagesOf(original), bytes);
  EXPECT_EQ(env.ImageStamps, ComputeStampBytes(bytes));

  // The upload into a fresh project.
  const Project* before = &Current();
  env.PasswordTable1.fill(0);
  env.PasswordTable2.fill(7);
  env.ProjectPath = L"/tmp/old.lqw";
  env.Modified = false;
  ui_.Notifications.clear();
  plc_.ClearRequests();

  UploadThreadProc(env);

  EXPECT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages.empty() ? L"" : ui_.Messages[0]);
  ASSERT_EQ(env.ProjectList.size(), 1u);
  EXPECT_NE(&Current(), before);
  EXPECT_EQ(transfertest::EncodeCurrent(), original);
  EXPECT_EQ(Current().DataBlocks.GetPage(0)[1].Address, L"VD4");
  EXPECT_EQ(Current().Program.GetProgramPage(0).NetworkCount(), 2);
  EXPECT_EQ(Codes().front(), kCodeAttachPlc);
  EXPECT_EQ(Codes().back(), kCodeDetachPlc);
  EXPECT_EQ(env.PasswordTable1[5], 6);
  EXPECT_EQ(env.PasswordTable2, (std::array<uint8_t, 128>{}));
  EXPECT_TRUE(env.ProjectPath.empty());
  EXPECT_TRUE(env.Modified.load());
  EXPECT_EQ(ui_.Notifications,
            (std::vector<int>{kNotifyCommChanged, kNotifyProjectReplaced, kNotifyCommChanged}));
  EXPECT_EQ(env.CommState.load(), CommOffline);

  // A second download sends page 1 with one set of stamps, not two.
  plc_.ClearRequests();
  DownloadThreadProc(env);
  EXPECT_EQ(plc_.MemorySnapshot().SystemPages.at(1), page1);
}

TEST_F(DownloadUploadTest, RunningPlcAnsweredNoIsDetachedAndNotCleared) {
  plc_.WithMemory([](SimulatedPlc::Memory& m) { m.RunState = 1; });
  ui_.Answer = kAnswerNo;
  DownloadThreadProc(Environment());
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{kCodeAttachPlc, kCodeReadStatus, kCodeDetachPlc}));
  EXPECT_EQ(ui_.Messages, std::vector<std::wstring>{L"Operation Canceled"});
  EXPECT_EQ(plc_.MemorySnapshot().Clears, 0);
  EXPECT_EQ(ui_.Statuses.back(), L"Offline/2");
  EXPECT_EQ(Environment().CommState.load(), CommOffline);
}

TEST_F(DownloadUploadTest, StoppedPlcIsNotAskedAndOnlyListedSystemPagesAreWritten) {
  plc_.WithMemory([](SimulatedPlc::Memory& m) {
    m.SystemPages.clear();
    m.SystemPages[1] = {};
  });
  DownloadThreadProc(Environment());
  EXPECT_TRUE(ui_.Questions.empty());
  EXPECT_TRUE(ui_.Messages.empty());
  std::vector<uint16_t> written;
  for (const SimulatedPlc::Request& request : plc_.Requests()) {
    EXPECT_NE(request.Code, kCodeWriteStatus);
    if (request.Code == kCodeWriteSystemPage && (request.FrameIndex & 0x7FFF) == 0) written.push_back(request.Parameter);
  }
  EXPECT_EQ(written, std::vector<uint16_t>{1});
}

TEST_F(DownloadUploadTest, AnImageWithoutSystemPage1SendsThePageWithTheStampsAlone) {
  Current().SystemBlocks.Working.erase(1);
  ASSERT_EQ(transfertest::EncodeCurrent().SystemPages.count(1), 0u);
  DownloadThreadProc(Environment());
  EXPECT_TRUE(ui_.Messages.empty());
  const std::vector<uint8_t> stamps(Environment().ImageStamps.begin(), Environment().ImageStamps.end());
  EXPECT_EQ(plc_.MemorySnapshot().SystemPages.at(1), stamps);
}

TEST_F(DownloadUploadTest, FailedCompileSendsNothing) {
  Current().DataBlocks.Working.at(0).Rows[1] = {kDataRowComplete, 1, L"VB9", L"999", L""};
  DownloadThreadProc(Environment());
  EXPECT_TRUE(plc_.Requests().empty());
  ASSERT_EQ(ui_.Messages.size(), 2u);
  for (const std::wstring& message : ui_.Messages) {
    EXPECT_TRUE(message.starts_with(L"Parse Binary Error\r\n  The program does not compile (1 error)."));
  }
  EXPECT_EQ(ui_.Statuses, (std::vector<std::wstring>{L"Download/1", L"Offline/2"}));
  EXPECT_EQ(Environment().CommState.load(), CommOffline);
}

TEST_F(DownloadUploadTest, RefusedPasswordTableIsReportedAndTheDownloadGoesOn) {
  plc_.RefuseCode(kCodeWritePassword);
  DownloadThreadProc(Environment());
  EXPECT_EQ(ui_.Messages, std::vector<std::wstring>{L"密码未能保存"});
  const std::vector<uint16_t> codes = Codes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], kCodeDetachPlc);
  EXPECT_EQ(codes.back(), kCodeForceReset);
}

TEST_F(DownloadUploadTest, PortThatDoesNotOpenShowsOnlyItsError) {
  Environment().Port.PipeSocketPath = Dir().File("no-such-socket");
  DownloadThreadProc(Environment());
  UploadThreadProc(Environment());
  EXPECT_EQ(ui_.Messages.size(), 2u);
  EXPECT_TRUE(ui_.Statuses.empty());
  EXPECT_TRUE(ui_.Notifications.empty());
  EXPECT_EQ(Environment().ProjectList.size(), 1u);
}

TEST_F(DownloadUploadTest, FailedUploadKeepsTheProject) {
  plc_.RefuseCode(kCodeListProgramPages);
  const Project* before = &Current();
  const BinaryImage original = transfertest::EncodeCurrent();
  UploadThreadProc(Environment());
  ASSERT_EQ(Environment().ProjectList.size(), 1u);
  EXPECT_EQ(&Current(), before);
  EXPECT_EQ(transfertest::EncodeCurrent(), original);
  EXPECT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Notifications, (std::vector<int>{kNotifyCommChanged, kNotifyCommChanged}));
  EXPECT_EQ(Environment().CommState.load(), CommOffline);
}

TEST_F(DownloadUploadTest, UploadOfAnEmptyPlcGivesTheDefaultProgramAndZeroPasswords) {
  plc_.WithMemory([](SimulatedPlc::Memory& m) {
    m.SystemPages.clear();
    m.PasswordTable.clear();  // a block shorter than the table
  });
  Environment().PasswordTable1.fill(9);
  UploadThreadProc(Environment());
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_EQ(Current().Program.GetProgramPage(0).NetworkCount(), 8);
  EXPECT_EQ(Current().Program.GetProgramPage(0x10000).NetworkCount(), 8);
  EXPECT_EQ(Environment().PasswordTable1, (std::array<uint8_t, 128>{}));
}

// Where an upload fails. `code` 0: the link holds and the PLC's program has networks that do not
// decode; else the link breaks at the first request of that code: every request from there on
// takes `kind` (a refusal, or no reply at all).
struct UploadFailure {
  const char* name;
  uint16_t code;
  SimulatedPlc::FaultKind kind;
};

void PrintTo(const UploadFailure& failure, std::ostream* out) { *out << failure.name; }
std::string UploadFailureName(const testing::TestParamInfo<UploadFailure>& info) { return info.param.name; }

// The open project of an upload: saved to its file, unchanged since, with unit passwords and
// entered passwords of its own. The PLC holds another version of it with other unit passwords.
class UploadOverAnOpenProject : public DownloadUploadTest {
 protected:
  void SetUp() override {
    DownloadUploadTest::SetUp();
    AppEnvironment& env = Environment();
    for (size_t i = 0; i < plcPasswords_.size(); ++i) plcPasswords_[i] = static_cast<uint8_t>(0x80 + i);
    env.PasswordTable1 = plcPasswords_;
    DownloadThreadProc(env);
    ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);

    transfertest::SetRow(Current().DataBlocks, 0, 0, 2, L"VW0", L"555");
    for (size_t i = 0; i < env.PasswordTable1.size(); ++i) {
      env.PasswordTable1[i] = static_cast<uint8_t>(i);
      env.PasswordTable2[i] = static_cast<uint8_t>(0x40 + i);
    }
    path_ = compilertest::W(Dir().File("open.lqw"));
    SaveProjectFile(path_);
    ASSERT_TRUE(platform::ReadFileBytes(path_, saved_));
    env.ProjectPath = path_;
    env.Modified = false;
    unitPasswords_ = env.PasswordTable1;
    enteredPasswords_ = env.PasswordTable2;
    plc_.ClearRequests();
    ui_.Notifications.clear();
  }

  // The open project is current, with its file, its unchanged flag and its passwords: saved again
  // it gives the bytes it was saved as.
  void ExpectOpenProjectWhole() {
    AppEnvironment& env = Environment();
    ASSERT_EQ(env.ProjectList.size(), 1u);
    EXPECT_EQ(env.ProjectPath, path_);
    EXPECT_FALSE(env.Modified.load());
    EXPECT_EQ(env.PasswordTable1, unitPasswords_);
    EXPECT_EQ(env.PasswordTable2, enteredPasswords_);
    SaveProjectFile(path_);
    std::vector<uint8_t> again;
    ASSERT_TRUE(platform::ReadFileBytes(path_, again));
    EXPECT_TRUE(again == saved_) << "the saved project changed";
    EXPECT_EQ(ui_.Notifications, (std::vector<int>{kNotifyCommChanged, kNotifyCommChanged}));
    EXPECT_EQ(env.CommState.load(), CommOffline);
  }

  std::array<uint8_t, 128> plcPasswords_{};
  std::wstring path_;
  std::vector<uint8_t> saved_;
  std::array<uint8_t, 128> unitPasswords_{};
  std::array<uint8_t, 128> enteredPasswords_{};
};

class FailedUpload : public UploadOverAnOpenProject, public testing::WithParamInterface<UploadFailure> {};

// Everything the upload read stays apart from the open project and the environment until the
// whole upload succeeded; the PLC's unit passwords were read before the decode and the detach.
TEST_P(FailedUpload, LeavesTheOpenProjectAndItsPasswordsAsSaved) {
  const UploadFailure& failure = GetParam();
  if (failure.code == 0) {
    // A network of an instruction word that no instruction has, after the PLC's program.
    plc_.WithMemory([](SimulatedPlc::Memory& m) {
      for (const uint32_t word : {3u, 0x00990004u}) {
        for (int shift = 0; shift < 32; shift += 8) m.Instructions.at(0).push_back(static_cast<uint8_t>(word >> shift));
      }
    });
  } else {
    plc_.BreakLinkAt(failure.code, failure.kind);
  }

  UploadThreadProc(Environment());

  ASSERT_EQ(ui_.Messages.size(), 1u);
  if (failure.code == 0) {
    EXPECT_TRUE(ui_.Messages[0].starts_with(L"Parse Binary Error\r\n  MAIN")) << platform::ToUtf8Lossy(ui_.Messages[0]);
    EXPECT_EQ(Codes().back(), kCodeDetachPlc);
  } else {
    EXPECT_FALSE(ui_.Messages[0].empty());
    const std::vector<uint16_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), failure.code), codes.end()) << "the link broke before";
  }
  ExpectOpenProjectWhole();
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, FailedUpload,
    testing::Values(UploadFailure{"UndecodableNetworks", 0, SimulatedPlc::FaultKind::kNone},
                    UploadFailure{"DataBlockList", kCodeListDataBlocks, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"DataBlock", kCodeReadDataBlockLength, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"SystemPageList", kCodeListSystemPages, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"SystemPage", kCodeReadSystemPageData, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"Constants", kCodeReadConstantsLength, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"ProgramList", kCodeListProgramPages, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"Arguments", kCodeReadArgumentsLength, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"Instructions", kCodeReadInstructionsData, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"Password", kCodeReadPasswordLength, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"PasswordSilent", kCodeReadPasswordData, SimulatedPlc::FaultKind::kNoReply},
                    UploadFailure{"Detach", kCodeDetachPlc, SimulatedPlc::FaultKind::kWrongCode},
                    UploadFailure{"DetachSilent", kCodeDetachPlc, SimulatedPlc::FaultKind::kNoReply}),
    UploadFailureName);

// Only the whole upload brings the PLC's unit passwords; the entered ones are cleared with them.
TEST_F(UploadOverAnOpenProject, ASuccessfulUploadTakesThePlcsPasswords) {
  AppEnvironment& env = Environment();
  UploadThreadProc(env);
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  ASSERT_EQ(env.ProjectList.size(), 1u);
  EXPECT_EQ(env.PasswordTable1, plcPasswords_);
  EXPECT_EQ(env.PasswordTable2, (std::array<uint8_t, 128>{}));
  EXPECT_TRUE(env.ProjectPath.empty());
  EXPECT_TRUE(env.Modified.load());
  EXPECT_EQ(GetDataRow(Current().DataBlocks, 0, 0).Value, L"16#0064");  // the PLC's value, 100
}

using Table = std::array<uint8_t, 128>;

// Which passwords the project has after the command.
enum class Passwords {
  kNone,  // the new project has none
  kOwn,   // the new project's own: those of the file or the PLC it came from
  kKept,  // the command failed: the open project's, entered ones included
};

struct Command {
  const char* name;
  std::function<void(AppEnvironment&, const std::wstring& folder)> run;
  Passwords passwords;
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }
std::string CommandName(const testing::TestParamInfo<Command>& info) { return info.param.name; }

std::wstring Fixture(const std::string& name) { return compilertest::W(testsupport::FixturePath("fuzz/" + name)); }

// A table of words that differ in every byte, starting at `first`.
Table Numbered(uint8_t first) {
  Table table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(first + i);
  return table;
}

// The unit passwords go with their project: each command that replaces the project, run while a
// project with unit passwords (some of them entered) is open, leaves the passwords the new
// project brings, or none, and none entered; a command that fails leaves the open project's.
// What the environment then holds is what Save writes and what Download sends to the PLC. The PLC
// and the type's exchange library hold the project, the PLC with its own unit passwords, and so
// does the file "own.lqw"; the open project has other unit passwords, and entered ones.
class ProjectPasswords : public FxDownloadUploadTest, public testing::WithParamInterface<Command> {
 protected:
  void SetUp() override {
    FxDownloadUploadTest::SetUp();
    AppEnvironment& env = Environment();
    PlcType& type = transfertest::CurrentTypeEntry(env);
    type.ExchangeLibrary.Release();
    BindExchangeLibrary(type.ExchangeLibrary, compilertest::W(ORVISTO_EXCHANGE_LIBRARY));

    env.PasswordTable1 = own_;
    SaveProjectFile(compilertest::W(Dir().File("own.lqw")));
    // The same project as a version 1.1 file, which stores no password table.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileBytes(compilertest::W(Dir().File("own.lqw")), bytes));
    const std::vector<uint8_t> v11 = testsupport::RewriteRecords(
        testsupport::WithVersionMarker(bytes, kProjectFileVersion11),
        [](std::string_view key, const testsupport::FileBytes& record, testsupport::FileBytes& out) {
          if (key != kPasswordKey) testsupport::KeepRecord(key, record, out);
        });
    ASSERT_TRUE(platform::WriteFileBytes(compilertest::W(Dir().File("v11.lqw")), v11));
    DownloadThreadProc(env);
    DownloadThroughLibrary(env);
    ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
    ASSERT_EQ(plc_.MemorySnapshot().PasswordTable, std::vector<uint8_t>(own_.begin(), own_.end()));

    env.PasswordTable1 = open_;
    env.PasswordTable2 = entered_;
  }
  void TearDown() override {
    for (PlcType& type : Environment().PlcTypeCatalog) type.ExchangeLibrary.Release();
    FxDownloadUploadTest::TearDown();
  }

  const Table own_ = Numbered(0x80);
  const Table open_ = Numbered(0x10);
  const Table entered_ = Numbered(0x40);
};

TEST_P(ProjectPasswords, AreThoseOfTheProjectInSaveAndDownload) {
  const Command& command = GetParam();
  AppEnvironment& env = Environment();
  const Project* before = &Current();

  command.run(env, compilertest::W(Dir().path()));

  const Table unit = command.passwords == Passwords::kKept ? open_ : command.passwords == Passwords::kOwn ? own_ : Table{};
  const Table entered = command.passwords == Passwords::kKept ? entered_ : Table{};
  ASSERT_EQ(env.ProjectList.size(), 1u);
  EXPECT_EQ(&Current() == before, command.passwords == Passwords::kKept);
  EXPECT_EQ(env.PasswordTable1, unit);
  EXPECT_EQ(env.PasswordTable2, entered);

  const std::wstring saved = compilertest::W(Dir().File("saved.lqw"));
  SaveProjectFile(saved);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadFileBytes(saved, bytes));
  StreamRecords records;
  SplitStreamRecords(bytes, records);
  std::vector<uint8_t> written;
  ReadByteRecords(written, kPasswordKey, records, bytes);
  EXPECT_EQ(written, std::vector<uint8_t>(unit.begin(), unit.end()));

  ui_.Messages.clear();
  plc_.ClearRequests();
  DownloadThreadProc(env);
  ASSERT_TRUE(ui_.Messages.empty()) << platform::ToUtf8Lossy(ui_.Messages[0]);
  EXPECT_EQ(plc_.MemorySnapshot().PasswordTable, std::vector<uint8_t>(unit.begin(), unit.end()));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReplacingCommand, ProjectPasswords,
    testing::Values(
        Command{"New", [](AppEnvironment&, const std::wstring&) { ASSERT_TRUE(TryNewProject()); }, Passwords::kNone},
        Command{"OpenVersion11",
                [](AppEnvironment&, const std::wstring& folder) { ASSERT_TRUE(TryOpenProject(folder + L"/v11.lqw")); },
                Passwords::kNone},
        Command{"OpenVersion12",
                [](AppEnvironment&, const std::wstring& folder) { ASSERT_TRUE(TryOpenProject(folder + L"/own.lqw")); },
                Passwords::kOwn},
        Command{"ImportPmw",
                [](AppEnvironment&, const std::wstring&) { ASSERT_TRUE(TryImportPmw(Fixture("pmw_import/ld_out.pmw"))); },
                Passwords::kNone},
        Command{"ExchangeUpload", [](AppEnvironment& env, const std::wstring&) { UploadThroughLibrary(env); },
                Passwords::kNone},
        Command{"NativeUpload", [](AppEnvironment& env, const std::wstring&) { UploadThreadProc(env); }, Passwords::kOwn},
        Command{"RefusedOpen",
                [](AppEnvironment&, const std::wstring& folder) { ASSERT_FALSE(TryOpenProject(folder + L"/none.lqw")); },
                Passwords::kKept},
        Command{"RefusedExchangeUpload",
                [](AppEnvironment& env, const std::wstring&) {
                  transfertest::CurrentTypeEntry(env).ExchangeLibrary.Release();
                  UploadThroughLibrary(env);
                },
                Passwords::kKept}),
    CommandName);

TEST(PageStepPercentsTest, PagesShareTheirBand) {
  struct Case {
    int base, width, i, n, start, end;
  } cases[] = {
      {20, 15, 0, 1, 20, 35}, {20, 15, 1, 4, 23, 26}, {20, 15, 3, 4, 31, 34},
      {20, 15, 15, 16, 34, 34},  // more pages than percent: every row is a point
      {40, 10, 2, 3, 46, 49},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageStepPercents(c.base, c.width, c.i, c.n), (std::array<int, 2>{c.start, c.end}))
        << c.base << " " << c.i << "/" << c.n;
  }
}

}  // namespace
