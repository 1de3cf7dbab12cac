// The enabling rules of the main frame's file, PLC and debug commands per communication state
// and cached PLC state, and the file commands of the started workbench: New, Save As into a real
// file, Open of that file, and the save question in front of them.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/link/app_environment.h"
#include "core/link/comm_state.h"
#include "core/program/program_block.h"
#include "core/project/project.h"
#include "platform/text_codec.h"
#include "tests/support/test_paths.h"
#include "tests/ui/shell/scripted_message_facade.h"
#include "ui/shell/brenno_lad_app.h"
#include "ui/shell/infor_output_pane.h"
#include "ui/shell/main_frame.h"
#include "ui/shell/main_frame_commands.h"

namespace Brenno {
namespace {

namespace fs = std::filesystem;

// --- Enabling rules ----------------------------------------------------------------------------

struct RuleCase {
  const char* name;
  CommandGates gates;
  std::set<int> enabled;  // every other known command is disabled
  std::set<int> checked;
};

const std::set<int> kOffline = {CmdFileNew, CmdFileOpen, CmdFileOpenPmw, CmdFileUpload, CmdFileDownloadDirect,
                                CmdFileDownload, CmdPlcCompile, CmdPlcCompileAll, CmdPlcClear, CmdPlcType,
                                CmdDebugConnectMenu, CmdDebugConnect, CmdDebugCommunication, CmdViewSystemBlock,
                                CmdViewCommunications};
const std::set<int> kIdle = {CmdFileSave, CmdFileSaveAs,   CmdFileExit, CmdFileWriteFlash,
                             CmdPlcModbusQuery, CmdViewStl, CmdViewLad, CmdViewSymbolic,
                             CmdViewDataBlock, CmdViewProgramEditor, CmdViewFunctionSymbol,
                             CmdViewVariableSymbol, CmdViewCrossReference};
const std::set<int> kOnline = {CmdPlcDiagnose, CmdPlcInformation, CmdPlcReadClock, CmdPlcWriteClock, CmdDebugDisconnect};

std::set<int> Join(std::initializer_list<std::set<int>> sets) {
  std::set<int> all;
  for (const auto& set : sets) all.insert(set.begin(), set.end());
  return all;
}

std::vector<RuleCase> RuleCases() {
  const std::set<int> runStopped = {CmdPlcRun, CmdPlcSingleScan, CmdPlcMultipleScans};
  return {
      // Offline: the cached states are ignored even when they look valid.
      {"Offline", {CommOffline, 2, 2}, Join({kOffline, kIdle, {CmdPlcTrend}}), {}},
      {"OfflineStlSymbolic", {CommOffline, 255, 255, 1, true}, Join({kOffline, kIdle, {CmdPlcTrend}}),
       {CmdViewStl, CmdViewSymbolic}},
      {"OfflineLad", {CommOffline, 255, 255, 2, false}, Join({kOffline, kIdle, {CmdPlcTrend}}), {CmdViewLad}},
      {"OpeningOnline", {CommOpeningOnline, 2, 2}, Join({kIdle, {CmdPlcTrend}}), {}},
      {"LeavingOnline", {CommLeavingOnline, 1, 1}, Join({kIdle, {CmdPlcTrend}}), {}},
      // A job started offline: only Trend stays offered.
      {"OfflineJob", {CommCommand, 2, 2}, {CmdPlcTrend}, {}},
      // A job started online: nothing, not even the online commands.
      {"OnlineJob", {CommCommandInOnline, 2, 2}, {CmdPlcTrend}, {}},
      {"OnlineRunning", {CommOnline, 1, 2}, Join({kIdle, kOnline, {CmdPlcStop, CmdPlcPowerUpReset}}), {CmdPlcRun}},
      {"OnlineStoppedDebugStopped", {CommOnline, 2, 2},
       Join({kIdle, kOnline, runStopped,
             {CmdDebugRun, CmdDebugStepIn, CmdDebugStepOver, CmdDebugStepOut, CmdDebugPowerUpReset}}),
       {CmdPlcStop, CmdDebugStop}},
      {"OnlineStoppedDebugRunning", {CommOnline, 2, 1},
       Join({kIdle, kOnline, runStopped, {CmdDebugStop, CmdDebugPowerUpReset}}), {CmdPlcStop, CmdDebugRun}},
      // A stale cache offers none of the run-state commands except Power-Up Reset.
      {"OnlineStale", {CommOnline, 255, 255}, Join({kIdle, kOnline, {CmdPlcPowerUpReset}}), {}},
  };
}

class CommandRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommandRulesTest, EnablesAndChecksPerState) {
  const RuleCase& rule = GetParam();
  const MainFrameCommands rules(rule.gates);
  for (int offset = 20100; offset <= 30200; ++offset) {
    if (!MainFrameCommands::Knows(offset)) continue;
    const CommandStatus status = rules.Status(offset);
    EXPECT_EQ(status.Enabled, rule.enabled.count(offset) != 0) << offset;
    EXPECT_EQ(status.Checked, rule.checked.count(offset) != 0) << offset;
  }
  EXPECT_FALSE(rules.Status(CmdFileReadFile).Enabled);
}

INSTANTIATE_TEST_SUITE_P(States, CommandRulesTest, ::testing::ValuesIn(RuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandRules, ResetsActOnlyInTheirOwnState) {
  struct Case {
    CommandGates gates;
    bool plcReset, debugReset;
  };
  for (const Case& c : {Case{{CommOnline, 1, 255}, true, false}, Case{{CommOnline, 255, 255}, false, false},
                        Case{{CommOnline, 2, 1}, false, false}, Case{{CommOnline, 2, 2}, false, true},
                        Case{{CommOffline, 2, 2}, false, false}}) {
    const MainFrameCommands rules(c.gates);
    EXPECT_EQ(rules.Acts(CmdPlcPowerUpReset), c.plcReset) << int(c.gates.RunState) << int(c.gates.DebugState);
    EXPECT_EQ(rules.Acts(CmdDebugPowerUpReset), c.debugReset) << int(c.gates.RunState) << int(c.gates.DebugState);
    EXPECT_EQ(rules.Acts(CmdPlcRun), rules.Status(CmdPlcRun).Enabled);
  }
  EXPECT_FALSE(MainFrameCommands::NeedsCachedStates(CommCommandInOnline));
  EXPECT_TRUE(MainFrameCommands::NeedsCachedStates(CommOnline));
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- File commands of the started workbench ------------------------------------------------------

class ProgramDirectory {
 public:
  ProgramDirectory() {
    const fs::path type = fs::path(dir_.path()) / "Orvisto" / "TypeA";
    fs::create_directories(type);
    fs::copy(testsupport::FixturePath("catalog/Orvisto/TypeA"), type, fs::copy_options::recursive);
    const fs::path plugins = fs::path(testsupport::BinaryDir()) / "tests" / "core" / "plugins";
    for (const char* library : {"libFakeSysBlock.so", "libFakeExchange.so"}) {
      EXPECT_TRUE(fs::exists(plugins / library)) << (plugins / library) << " is not built";
      fs::copy_file(plugins / library, type / library);
    }
    fs::copy_file(testsupport::FixturePath("config/orvisto_no_attributes.xml"), fs::path(dir_.path()) / "Orvisto.xml");
  }
  std::wstring Path() const { return fs::path(dir_.path()).wstring(); }

 private:
  testsupport::TempDir dir_;
};

class FileCommandsTest : public ::testing::Test {
 protected:
  FileCommandsTest() { app.UseMessageFacade(&facade); }
  ~FileCommandsTest() override { app.ExitInstance(); }

  void Start() {
    ASSERT_TRUE(app.InitInstance({QStringLiteral("orvisto")}, program.Path()));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    env = InstalledAppEnvironment();
    ASSERT_NE(env, nullptr);
  }
  void Trigger(int offset) {
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(offset)->isEnabled()) << offset;
    frame->Command(offset)->trigger();
  }

  ProgramDirectory program;
  testsupport::TempDir files;
  shelltest::ScriptedMessageFacade facade{false};
  CBrennoLadApp app;
  CMainFrame* frame = nullptr;
  AppEnvironment* env = nullptr;
};

TEST_F(FileCommandsTest, NewSaveAsThenOpenReadsTheFileBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path file = fs::path(files.path()) / "first.lqw";

  Trigger(CmdFileNew);
  EXPECT_TRUE(facade.asked.empty());  // nothing to save: no question
  EXPECT_TRUE(env->ProjectPath.empty());
  EXPECT_FALSE(env->Modified.load());
  const Project* created = &env->ProjectList.back();

  facade.chosenPath = file.wstring();
  Trigger(CmdFileSaveAs);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 0u);
  EXPECT_EQ(env->ProjectPath, file.wstring());
  EXPECT_FALSE(env->Modified.load());
  EXPECT_TRUE(frame->windowTitle().contains(QString::fromStdWString(file.wstring())));
  const auto written = fs::last_write_time(file);

  // Open with unsaved changes: the question, answered No, then the file is read back.
  env->Modified = true;
  facade.answers = {kIdNo};
  Trigger(CmdFileOpen);
  ASSERT_EQ(facade.asked.size(), 1u);
  EXPECT_EQ(facade.asked[0].Buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(facade.fileKinds.back(), FileDialogKind::OpenProject);
  EXPECT_EQ(env->ProjectPath, file.wstring());
  EXPECT_FALSE(env->Modified.load());
  EXPECT_NE(&env->ProjectList.back(), created);  // a project read from the file replaced it
  EXPECT_EQ(fs::last_write_time(file), written);  // the No answer saved nothing

  // The reopened project saves to the same bytes.
  const fs::path again = fs::path(files.path()) / "again.lqw";
  facade.chosenPath = again.wstring();
  Trigger(CmdFileSaveAs);
  ASSERT_TRUE(fs::exists(again));
  EXPECT_EQ(ReadAll(again), ReadAll(file));
}

TEST_F(FileCommandsTest, CancelledQuestionOrSaveKeepsTheProject) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Project* before = &env->ProjectList.back();
  env->Modified = true;

  facade.answers = {kIdCancel};
  Trigger(CmdFileNew);
  EXPECT_EQ(&env->ProjectList.back(), before);
  EXPECT_TRUE(env->Modified.load());

  // Yes, but the save dialog is cancelled (no path chosen): the unsaved changes are kept.
  facade.answers = {kIdYes};
  facade.chosenPath.clear();
  Trigger(CmdFileNew);
  EXPECT_EQ(&env->ProjectList.back(), before);
  EXPECT_TRUE(env->Modified.load());
  EXPECT_EQ(facade.fileKinds.back(), FileDialogKind::SaveProject);

  // Yes with a path: saved first, then replaced by a new project.
  const fs::path file = fs::path(files.path()) / "kept.lqw";
  facade.answers = {kIdYes};
  facade.chosenPath = file.wstring();
  Trigger(CmdFileNew);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(&env->ProjectList.back(), before);
  EXPECT_TRUE(env->ProjectPath.empty());
  EXPECT_FALSE(env->Modified.load());
}

// New and Open ask about the unsaved changes (and Open for the file) before anything changes:
// Cancel leaves the project and every window as they were; once the user goes on, the table
// frames close.
TEST_F(FileCommandsTest, NewAndOpenCloseTheTableFramesOnlyOnceTheUserGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path file = fs::path(files.path()) / "tables.lqw";
  facade.chosenPath = file.wstring();
  Trigger(CmdFileSaveAs);
  ASSERT_TRUE(fs::exists(file));
  constexpr ChildFrameKind kClosed[] = {ChildFrameKind::DataBlocks, ChildFrameKind::FunctionSymbols,
                                        ChildFrameKind::VariableSymbols};
  struct Case {
    int command;
    int answer;
    bool fileChosen;  // Open: a file chosen in its dialog (else cancelled)
    bool goesOn;
  };
  const Case cases[] = {
      {CmdFileNew, kIdCancel, false, false},
      {CmdFileOpen, kIdCancel, true, false},
      {CmdFileOpen, kIdNo, false, false},
      {CmdFileNew, kIdNo, false, true},
      {CmdFileOpen, kIdNo, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.command << " " << c.answer << " " << c.fileChosen);
    for (const ChildFrameKind kind : kClosed) frame->OpenChildFrame(kind);
    frame->OpenChildFrame(ChildFrameKind::ProgramEditor);
    for (const ChildFrameKind kind : kClosed) ASSERT_NE(frame->ChildFrame(kind), nullptr);
    const Project* before = &env->ProjectList.back();
    env->Modified = true;
    facade.answers = {c.answer};
    facade.chosenPath = c.fileChosen ? file.wstring() : std::wstring();
    Trigger(c.command);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(&env->ProjectList.back() != before, c.goesOn);
    EXPECT_EQ(env->Modified.load(), !c.goesOn);
    for (const ChildFrameKind kind : kClosed) EXPECT_EQ(frame->ChildFrame(kind) == nullptr, c.goesOn);
    EXPECT_NE(frame->ChildFrame(ChildFrameKind::ProgramEditor), nullptr);
    // The codes of the frames closed are dropped now.
    frame->RouteUpdate(0x8600, 0);
    frame->RouteUpdate(0x8C00, 0);
    frame->RouteUpdate(0x8D00, 0);
  }
  env->Modified = false;
}

TEST_F(FileCommandsTest, DownloadFromTheMenuGoesOnOnlyWhileStillOffline) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // While the settings dialog is open a job takes the port; the dialog is then cancelled.
  QTimer::singleShot(0, [this] {
    env->CommState = CommCommand;
    if (QWidget* dialog = QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->reject();
  });
  Trigger(CmdFileDownload);
  // A download started now would report that it cannot take the port.
  QElapsedTimer waited;
  waited.start();
  while (facade.asked.empty() && waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(facade.asked.empty());
  EXPECT_EQ(env->CommState.load(), CommCommand);
  env->CommState = CommOffline;
}

TEST_F(FileCommandsTest, ViewSwitchesAndCompile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto outputLines = [this] {
    QStringList lines;
    CInforOutputView* view = frame->OutputPane()->View();
    for (int i = 0; i < view->count(); ++i) lines << view->item(i)->text();
    return lines;
  };
  ProgramBlock& block = env->ProjectList.back().Program;
  ASSERT_EQ(block.ViewMode, kViewModeLad);
  Trigger(CmdViewStl);
  EXPECT_EQ(block.ViewMode, kViewModeStl);
  EXPECT_TRUE(outputLines().contains(QStringLiteral("Total 0 Error(s)")));
  EXPECT_TRUE(env->Modified.load());  // showing the program in another view marks it changed
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->Command(CmdViewStl)->isChecked());
  EXPECT_FALSE(frame->Command(CmdViewLad)->isChecked());
  Trigger(CmdViewLad);
  EXPECT_EQ(block.ViewMode, kViewModeLad);

  // Symbolic addressing twice comes back to the setting it started from.
  const int symbolic = env->Config.SymbolicAddr;
  Trigger(CmdViewSymbolic);
  EXPECT_NE(env->Config.SymbolicAddr, symbolic);
  Trigger(CmdViewSymbolic);
  EXPECT_EQ(env->Config.SymbolicAddr, symbolic);

  frame->OutputPane()->View()->clear();
  Trigger(CmdPlcCompileAll);
  EXPECT_TRUE(frame->OutputPane()->isVisible());
  EXPECT_TRUE(outputLines().contains(QStringLiteral("Total 0 Error(s)"))) << outputLines().join('|').toStdString();
  env->Modified = false;
}

TEST_F(FileCommandsTest, WriteFileNamesTheFileItWrote) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The image goes to the current folder, wherever the workbench was started.
  const fs::path previous = fs::current_path();
  fs::current_path(files.path());
  frame->OutputPane()->hide();
  Trigger(CmdFileWriteFlash);
  const fs::path written = fs::current_path() / "Flash.DAT";
  fs::current_path(previous);
  EXPECT_TRUE(fs::exists(written));
  EXPECT_TRUE(facade.asked.empty());
  EXPECT_TRUE(frame->OutputPane()->isVisible());
  CInforOutputView* view = frame->OutputPane()->View();
  ASSERT_GT(view->count(), 0);
  EXPECT_EQ(view->item(view->count() - 1)->text(), QStringLiteral("Image file written: ") + QString::fromStdWString(written.wstring()));
}

// Every regular file under the folder with its bytes.
std::map<fs::path, std::string> FilesUnder(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path()] = ReadAll(entry.path());
  }
  return files;
}

// The box that refuses a write into the installation, naming the file of the installation the
// write would have changed, then what to do instead.
bool RefusedInTheInstallation(const shelltest::ScriptedMessageFacade::Asked& asked, const fs::path& file,
                              const std::wstring& advice) {
  return asked.Icon == MessageIcon::Hand &&
         asked.Text == L"\"" + file.wstring() +
                           L"\" lies in the program directory, which holds the workbench itself (its program, PLC "
                           L"types and help): nothing was written.\r\n" +
                           advice;
}

const std::wstring kSaveElsewhere = L"Save the project with \"Save As\" in a folder of your own.";

// Every save writes no file into the installation (the program directory with its catalog and
// help), whatever name leads there: a path in it, a symbolic link into it, or another name (a hard
// link) of one of its files. Nothing there is replaced or made, the box names the installation's
// file the save would have changed, and the project keeps its file and its changes; a command
// that asked to save first goes no further. A folder of the user's beside the installation takes
// the project.
TEST_F(FileCommandsTest, SaveWritesNothingIntoTheInstallation) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path installation = fs::canonical(program.Path());
  const fs::path mine = fs::canonical(files.path());
  const fs::path type = installation / "Orvisto" / "TypeA" / "PlcType.xml";
  fs::create_directories(installation / "help" / "en");
  std::ofstream(installation / "help" / "en" / "index.html") << "<html></html>";
  std::ofstream(installation / "old.lqw") << "a project kept in the program directory";
  fs::create_directory_symlink(installation, mine / "link");
  fs::create_hard_link(type, mine / "hard.lqw");
  fs::create_symlink(mine / "hard.lqw", mine / "soft.lqw");
  fs::create_symlink(installation / "Orvisto" / "new.lqw", mine / "dangling.lqw");
  const auto kept = FilesUnder(installation);
  enum class Door { SaveAs, Save, SaveBeforeNew, SaveBeforeOpen, SaveBeforeExit };
  struct Case {
    fs::path path;  // chosen in the Save As dialog; else the project's own file
    Door door;
    fs::path named;  // the file the refusal names; empty: saved
  };
  const Case cases[] = {
      {type, Door::SaveAs, type},
      {installation / "new.lqw", Door::SaveAs, installation / "new.lqw"},
      {installation / "help" / "en" / "index.html", Door::SaveAs, installation / "help" / "en" / "index.html"},
      {mine / "link" / "Orvisto" / "new.lqw", Door::SaveAs, installation / "Orvisto" / "new.lqw"},
      {mine / "dangling.lqw", Door::SaveAs, installation / "Orvisto" / "new.lqw"},
      {mine / "hard.lqw", Door::SaveAs, type},
      {mine / "soft.lqw", Door::SaveAs, type},
      {installation / "old.lqw", Door::Save, installation / "old.lqw"},
      {mine / "hard.lqw", Door::Save, type},
      {mine / "hard.lqw", Door::SaveBeforeNew, type},
      {mine / "soft.lqw", Door::SaveBeforeOpen, type},
      {mine / "hard.lqw", Door::SaveBeforeExit, type},
      {mine / "mine.lqw", Door::SaveAs, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " through door " + std::to_string(static_cast<int>(c.door)));
    const bool refused = !c.named.empty();
    const bool existed = fs::exists(c.path);
    const std::wstring open = c.door == Door::SaveAs ? (mine / "open.lqw").wstring() : c.path.wstring();
    env->ProjectPath = open;
    env->Modified = true;
    const Project* before = &env->ProjectList.back();
    facade.asked.clear();
    facade.answers.clear();
    facade.chosenPath = c.path.wstring();
    switch (c.door) {
      case Door::SaveAs: Trigger(CmdFileSaveAs); break;
      case Door::Save: Trigger(CmdFileSave); break;
      case Door::SaveBeforeNew:
        facade.answers = {kIdYes};
        Trigger(CmdFileNew);
        break;
      case Door::SaveBeforeOpen:
        facade.answers = {kIdYes};
        Trigger(CmdFileOpen);
        break;
      case Door::SaveBeforeExit:
        facade.answers = {kIdYes};
        Trigger(CmdFileExit);
        EXPECT_TRUE(frame->isVisible());
        break;
    }
    // The question to save first, when the command asked it, then the refusal.
    const size_t question = c.door >= Door::SaveBeforeNew ? 1 : 0;
    ASSERT_EQ(facade.asked.size(), question + (refused ? 1 : 0));
    if (refused) EXPECT_TRUE(RefusedInTheInstallation(facade.asked.back(), c.named, kSaveElsewhere));
    EXPECT_EQ(env->ProjectPath, refused ? open : c.path.wstring());
    EXPECT_EQ(env->Modified.load(), refused);
    EXPECT_EQ(&env->ProjectList.back(), before);
    EXPECT_EQ(fs::exists(c.path), existed || !refused);
  }
  EXPECT_EQ(FilesUnder(installation), kept);
  env->Modified = false;
}

// Write File writes its image into whatever folder the workbench was started in, the program
// directory too, but never over a file of the installation that "Flash.DAT" there is another name
// of (a hard link, or a symbolic link to it).
TEST_F(FileCommandsTest, WriteFileReplacesNoFileOfTheInstallation) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path installation = fs::canonical(program.Path());
  const fs::path mine = fs::canonical(files.path());
  const fs::path type = installation / "Orvisto" / "TypeA" / "PlcType.xml";
  fs::create_directories(mine / "hard");
  fs::create_directories(mine / "soft");
  fs::create_hard_link(type, mine / "hard" / "Flash.DAT");
  fs::create_symlink(type, mine / "soft" / "Flash.DAT");
  const std::string description = ReadAll(type);
  struct Case {
    fs::path folder;  // where the workbench was started
    bool refused;
  };
  const Case cases[] = {
      {mine / "hard", true},
      {mine / "soft", true},
      {installation, false},
      {installation, false},  // the image written there before is replaced
  };
  const fs::path previous = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    facade.asked.clear();
    fs::current_path(c.folder);
    Trigger(CmdFileWriteFlash);
    fs::current_path(previous);
    if (c.refused) {
      ASSERT_EQ(facade.asked.size(), 1u);
      EXPECT_TRUE(RefusedInTheInstallation(
          facade.asked[0], type,
          L"\"Write File\" writes \"Flash.DAT\" into the folder the workbench was started in: move that file away, "
          L"or start the workbench in another folder."))
          << platform::ToUtf8Lossy(facade.asked[0].Text);
    } else {
      EXPECT_TRUE(facade.asked.empty());
      EXPECT_GT(fs::file_size(c.folder / "Flash.DAT"), 0u);
    }
  }
  EXPECT_EQ(ReadAll(type), description);
  EXPECT_EQ(fs::hard_link_count(type), 2u);
}

TEST_F(FileCommandsTest, ClearAsksFirstAndNoStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  facade.answers = {kIdNo};
  Trigger(CmdPlcClear);
  ASSERT_EQ(facade.asked.size(), 1u);
  // Yes erases the PLC: Return answers No.
  EXPECT_EQ(facade.asked[0].Buttons, MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(facade.asked[0].Icon, MessageIcon::Exclamation);
  EXPECT_EQ(facade.asked[0].Text, L"Clear PLC will destroy all data in target PLC, Do you want to continue?");
  EXPECT_EQ(env->CommState.load(), CommOffline);
  // A command without a handler stays disabled.
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->Command(CmdPlcModbusQuery)->isEnabled());
  EXPECT_FALSE(frame->Command(CmdFileReadFile)->isEnabled());
  // The PLC type and trend commands have theirs and are offered offline.
  EXPECT_TRUE(frame->Command(CmdPlcType)->isEnabled());
  EXPECT_TRUE(frame->Command(CmdPlcTrend)->isEnabled());
}

TEST_F(FileCommandsTest, OfflineCommandsDoNothingOutsideTheirState) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Project* before = &env->ProjectList.back();
  env->CommState = CommOnline;
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->Command(CmdFileNew)->isEnabled());
  EXPECT_TRUE(frame->Command(CmdFileSave)->isEnabled());
  EXPECT_TRUE(frame->Command(CmdDebugDisconnect)->isEnabled());
  // Through its accelerator the disabled command still arrives; it acts not.
  frame->Command(CmdFileNew)->setEnabled(true);
  frame->Command(CmdFileNew)->trigger();
  EXPECT_EQ(&env->ProjectList.back(), before);
  env->CommState = CommOffline;
}

}  // namespace
}  // namespace Brenno
