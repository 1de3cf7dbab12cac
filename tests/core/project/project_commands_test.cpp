/*
 * Tests the project-level commands (new, open, save, change of PLC type, PMW import, compile, and
 * the project list) in the ProjectEnvFixture environment. Each test checks what the project list
 * holds afterwards and which message boxes boxes_ recorded. On failure, each test also checks that
 * the previous project survives byte for byte. ProjectCommandsTest starts every test from a
 * freshly created project, and AddContent gives it one entry of every kind so that carried-over or
 * discarded content is visible. ExpectKept compares the serialized bytes from Content against a
 * snapshot taken before the command. CompileCommandsTest also installs a RecordingOutput so
 * compile output lines can be counted by prefix.
 */
#include "core/project/project_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/compiler/compile_commands.h"
#include "core/convert/program_view_switch.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/link/link_ui.h"
#include "core/program/ladder_metrics.h"
#include "core/project/data_block_table.h"
#include "core/project/program_search.h"
#include "core/project/project_file.h"
#include "core/project/project_list.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_resolution.h"
#include "core/project/symbol_table.h"
#include "platform/file_util.h"
#include "project_env_test_support.h"

using namespace Brenno;
using namespace projecttest;

namespace {

class ProjectCommandsTest : public ProjectEnvFixture {
 protected:
  void SetUp() override {
    ProjectEnvFixture::SetUp();
    // Every test starts from a freshly created project with no recorded boxes. The single-box
    // counts in ExpectKept and elsewhere depend on this.
    ASSERT_TRUE(TryNewProject());
    ASSERT_TRUE(boxes_.Shown.empty());
  }

  // Some user content of every kind in the current project (addresses valid for both types).
  void AddContent() {
    Project& project = Current();
    ASSERT_TRUE(SetSymbolEntryName(project.Symbols, 0, 0, L"Start"));
    ASSERT_TRUE(SetSymbolEntryAddress(project.Symbols, 0, 0, L"M0.0"));
    ASSERT_TRUE(SetDataRowType(project.DataBlocks, 0, 0, 2));
    ASSERT_TRUE(SetDataRowAddress(project.DataBlocks, 0, 0, L"VW0"));
    ASSERT_TRUE(SetDataRowValue(project.DataBlocks, 0, 0, L"100"));
    ASSERT_TRUE(SetChartAddress(project.StatusChart, 0, 1, 1, L"Q0.1"));
    // Flipping every bit of one row makes system block page 1 differ from its Reference, so tests
    // can tell whether a command reset the system block to the type's defaults.
    project.SystemBlocks.Working.at(1).Rows[3] ^= 0xFF;
    // Statement-list view: a new project comes back in ladder view, while a change of type keeps
    // this mode.
    project.Program.ViewMode = kViewModeStl;
    Network network;
    network.Kind = kNetworkStl;
    StlLine load;
    load.Mnemonic = L"LD";
    load.Operands = {L"M0.0"};
    network.Lines = {load};
    network.Comments = {L"first"};
    // Replaces the first network of the main page (key 0) with one STL network: LD M0.0 with the
    // comment "first". The code page tests later overwrite those two texts.
    project.Program.GetProgramPage(0).UndoLog.Networks[0] = network;
    // One search hit, so tests can check that new, open and type change leave the search index
    // empty.
    project.CrossReferences.SearchHits.push_back(CrossReferUse{MakeStlOperandLocation(0, 0, 0, 0), L"LD", {}, {}});
  }

  // Comparing these byte images is how the tests decide that two projects are the same.
  StreamBytes Content(const Project& project) { return BuildProjectFileBytes(project, env_.PasswordTable1); }

  // The command failed with the message shown once with the stop icon, and the project list
  // holds the project it held before, untouched.
  void ExpectKept(const Project* before, const StreamBytes& content, const std::wstring& messageStart) {
    ASSERT_EQ(env_.ProjectList.size(), 1u);
    // Compares the object's address, not only its content, so a command that built an identical
    // replacement would still fail here.
    EXPECT_EQ(&Current(), before);
    EXPECT_EQ(Content(Current()), content);
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    EXPECT_EQ(boxes_.Shown[0].Icon, kMessageIconStop);
    // Only the start of the text is compared, since messages carry details after their heading.
    // The full text is printed on mismatch.
    EXPECT_EQ(boxes_.Shown[0].Text.substr(0, messageStart.size()), messageStart) << boxes_.Shown[0].Text;
  }
};

TEST_F(ProjectCommandsTest, NewProjectReplacesTheProjectByADefaultProjectOfTheConfiguredType) {
  AddContent();
  const Project* before = &Current();
  ASSERT_TRUE(TryNewProject());
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  EXPECT_NE(&Current(), before);
  const Project& project = Current();
  ASSERT_NE(project.Type, nullptr);
  EXPECT_EQ(project.Type->Name(), kTypeA);
  // The new project is back in ladder view, with one symbol page and one data page, and
  // AddContent's flipped system row is reset.
  EXPECT_EQ(project.Program.ViewMode, kViewModeLad);
  EXPECT_EQ(project.Symbols.Working.size(), 1u);
  EXPECT_EQ(project.DataBlocks.Working.size(), 1u);
  EXPECT_EQ(project.SystemBlocks.Working.size(), project.SystemBlocks.Reference.size());
  EXPECT_TRUE(project.Program.InterruptTable.HasWorkingPage(0));
  EXPECT_TRUE(project.CrossReferences.SearchHits.empty());
  EXPECT_EQ(project.SystemBlocks.Working.at(1).Rows, project.SystemBlocks.Reference.at(1).Rows);
}

TEST_F(ProjectCommandsTest, NewProjectWithAnUnknownConfiguredTypeKeepsTheProject) {
  AddContent();
  const Project* before = &Current();
  const StreamBytes content = Content(*before);
  // An unknown configured name makes the new project fail. The config is left holding that name
  // afterwards, as the last check shows.
  env_.Config.PlcName = L"CPU-NONE";
  EXPECT_FALSE(TryNewProject());
  ExpectKept(before, content, L"PLC Type Error");
  EXPECT_EQ(env_.Config.PlcName, L"CPU-NONE");
}

TEST_F(ProjectCommandsTest, FailedOpenKeepsTheProjectAndTheTypeSettings) {
  AddContent();
  const int cellWidth = GetLadderMetrics().CellWidth;

  // A file of the other type that breaks after its type was selected.
  ASSERT_TRUE(TryChangePlcType(kTypeFx));
  // The file is saved while the type is FX and then the current type goes back to A. Opening it
  // therefore has to select FX, and the checks show config and ladder metrics restored when
  // parsing fails.
  StreamBytes fxFile = Content(Current());
  ASSERT_TRUE(TryChangePlcType(kTypeA));
  const Project* typeA = &Current();
  const StreamBytes typeAContent = Content(*typeA);
  fxFile.resize(fxFile.size() - 200);
  ASSERT_TRUE(platform::WriteFileBytes(Path("broken.lqw"), fxFile));
  // Drops the boxes from the setup steps so ExpectKept sees only the open's message.
  boxes_.Shown.clear();

  EXPECT_FALSE(TryOpenProject(Path("broken.lqw")));
  ExpectKept(typeA, typeAContent, L"Parse Stream Error");
  EXPECT_EQ(env_.Config.PlcName, kTypeA);
  EXPECT_EQ(GetLadderMetrics().CellWidth, cellWidth);

  boxes_.Shown.clear();
  // A file that does not exist reports the same Parse Stream Error heading as a truncated one.
  EXPECT_FALSE(TryOpenProject(Path("missing.lqw")));
  ExpectKept(typeA, typeAContent, L"Parse Stream Error");
}

// A project of a type this installation lacks (its folder gone or left out at the start) is
// refused with a word naming the type it needs and those installed, in the workbench's language;
// the open project, the configured type and the ladder metrics stay as they were.
TEST_F(ProjectCommandsTest, AProjectOfAMissingTypeIsRefusedNamingTheType) {
  AddContent();
  ASSERT_TRUE(TryChangePlcType(kTypeFx));
  ASSERT_TRUE(TrySaveProject(Path("fx.lqw")));
  ASSERT_TRUE(TryChangePlcType(kTypeA));
  WaitForDroppedProjects();  // no project of the type is left
  // With FX removed from the catalog, the saved file names a type the installation lacks, so the
  // expected message lists only CPU-A16 as installed.
  env_.PlcTypeCatalog.remove_if([](const PlcType& type) { return type.Name() == kTypeFx; });
  const Project* typeA = &Current();
  const StreamBytes typeAContent = Content(*typeA);
  const int cellWidth = GetLadderMetrics().CellWidth;
  struct Case {
    int language;
    std::wstring message;
  };
  const Case cases[] = {
      {kLanguageEnglish,
       L"PLC Type Error\r\n  The project needs the PLC type \"CPU-FX32\", which is missing from this installation.\r\n"
       L"  Installed PLC types: \"CPU-A16\".\r\n  Install the workbench again to restore its PLC types."},
      {kLanguageChinese,
       L"PLC类型错误\r\n  该项目需要 PLC 类型 \"CPU-FX32\"，但本安装中没有该类型。\r\n"
       L"  已安装的 PLC 类型: \"CPU-A16\"。\r\n  请重新安装本工作台以恢复其 PLC 类型。"},
  };
  // Each language runs the same failing open. The prefix check in ExpectKept is followed by a
  // full-text check, because the message names the types.
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    boxes_.Shown.clear();
    EXPECT_FALSE(TryOpenProject(Path("fx.lqw")));
    ExpectKept(typeA, typeAContent, c.message);
    EXPECT_EQ(boxes_.Shown.at(0).Text, c.message);
    EXPECT_EQ(env_.Config.PlcName, kTypeA);
    EXPECT_EQ(GetLadderMetrics().CellWidth, cellWidth);
  }
}

TEST_F(ProjectCommandsTest, OpenReplacesTheProjectByTheFileContent) {
  AddContent();
  ASSERT_TRUE(TrySaveProject(Path("saved.lqw")));
  const StreamBytes saved = Content(Current());
  ASSERT_TRUE(TryNewProject());
  // The list starts with one element, so finding it empty shows that open clears it when nothing
  // was cut.
  std::vector<ProgramBlockCut> cuts{ProgramBlockCut{}};
  ASSERT_TRUE(TryOpenProject(Path("saved.lqw"), &cuts));
  EXPECT_TRUE(cuts.empty());
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  EXPECT_EQ(Content(Current()), saved);
  // The search hit that AddContent added is not restored by open, though every saved byte is.
  EXPECT_TRUE(Current().CrossReferences.SearchHits.empty());
}

// One text of the file (written as "main cm") has its first two bytes replaced by FF 20, which is
// not code page 936: the project opens with that text empty, everything else as saved, and the
// user is told where the text was.
TEST_F(ProjectCommandsTest, ATextThatIsNotCodePage936OpensEmptyAndIsNamed) {
  struct Case {
    // Returns a reference into the project, so the same accessor both sets the marker before
    // saving and blanks the text for the expected image.
    std::function<std::wstring&(Project&)> text;
    std::wstring place;
  };
  const std::vector<Case> cases = {
      {[](Project& p) -> std::wstring& { return p.Program.GetProgramPage(0).UndoLog.Networks[0].Comments[0]; },
       L"MAIN (INT0), NETWORK 0, comment line 1"},
      {[](Project& p) -> std::wstring& { return p.Program.GetProgramPage(0).UndoLog.Networks[0].Lines[0].Operands[0]; },
       L"MAIN (INT0), NETWORK 0, statement-list line 1, operand 1"},
      {[](Project& p) -> std::wstring& { return p.Program.InterruptTable.Working.at(0).Comment; },
       L"MAIN (INT0), page comment"},
      {[](Project& p) -> std::wstring& { return p.Symbols.Working.at(0).Rows[0].Comment; },
       L"Variable Symbol, USR_0 (USR0), row 1, comment"},
      {[](Project& p) -> std::wstring& { return p.DataBlocks.Working.at(0).Rows[0].Comment; },
       L"Data Block, DAT_0 (DAT0), row 1, comment"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(TryNewProject());
    AddContent();
    // The ASCII marker is stored as the same seven bytes in code page 936, which lets it be found
    // in the raw file.
    c.text(Current()) = L"main cm";
    ASSERT_TRUE(TrySaveProject(Path("bad.lqw")));
    c.text(Current()) = L"";
    // The expected result is the saved project with just this one text empty.
    const StreamBytes expected = Content(Current());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileBytes(Path("bad.lqw"), bytes));
    const std::string marker = "main cm";
    // Takes the first match as the written text, so the marker must not occur anywhere else in the
    // file.
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(at, bytes.end());
    // Only two bytes are overwritten in place, so the file length and every other field stay as
    // saved.
    at[0] = 0xFF;
    at[1] = 0x20;
    ASSERT_TRUE(platform::WriteFileBytes(Path("bad.lqw"), bytes));

    boxes_.Shown.clear();
    // Open still succeeds. If it does not, the first box text is printed to explain why.
    ASSERT_TRUE(TryOpenProject(Path("bad.lqw"))) << boxes_.Shown.front().Text;
    EXPECT_EQ(Content(Current()), expected) << c.place;
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    EXPECT_EQ(boxes_.Shown[0].Icon, kMessageIconWarning);
    EXPECT_EQ(boxes_.Shown[0].Text, L"These texts are not valid code page 936 text and were read as empty:\r\n  " + c.place);
  }

  // After the loop bad.lqw holds the last case, the data block comment, so the Chinese message
  // names that place.
  SetCurrentLanguage(kLanguageChinese);
  boxes_.Shown.clear();
  ASSERT_TRUE(TryOpenProject(Path("bad.lqw")));
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].Text, L"以下文本不是有效的 936 代码页文本，已按空文本读入:\r\n  数据块，DAT_0 (DAT0)，第 1 行，注释");
  SetCurrentLanguage(kLanguageEnglish);
}

TEST_F(ProjectCommandsTest, ASaveStoppedByATextNamesWhereItIs) {
  AddContent();
  ASSERT_TRUE(TrySaveProject(Path("kept.lqw")));
  std::vector<uint8_t> before;
  ASSERT_TRUE(platform::ReadFileBytes(Path("kept.lqw"), before));
  // Per the expected message, neither the character outside the Basic Multilingual Plane nor the
  // snowman can be stored in code page 936.
  Current().Program.GetProgramPage(0).UndoLog.Networks[0].Comments[0] = L"pump \U0001F600";
  Current().Symbols.Working.at(0).Rows[0].Name = L"\x2603";
  boxes_.Shown.clear();
  EXPECT_FALSE(TrySaveProject(Path("kept.lqw")));
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].Icon, kMessageIconStop);
  const std::wstring& text = boxes_.Shown[0].Text;
  // The message lists the symbol before the network comment and quotes each offending text after
  // its place.
  EXPECT_NE(text.find(L"These texts cannot be stored in code page 936:\r\n"
                      L"  Variable Symbol, USR_0 (USR0), row 1, symbol: \"\x2603\"\r\n"
                      L"  MAIN (INT0), NETWORK 0, comment line 1: \"pump \U0001F600\""),
            std::wstring::npos)
      << text;
  std::vector<uint8_t> after;
  ASSERT_TRUE(platform::ReadFileBytes(Path("kept.lqw"), after));
  // The file from the earlier good save is unchanged, so a refused save writes nothing at all.
  EXPECT_EQ(after, before);
}

TEST_F(ProjectCommandsTest, SaveToAnUnwritablePathShowsTheErrorAndKeepsTheProject) {
  const Project* before = &Current();
  // The folder does not exist, so the write fails and the current project stays the same object.
  EXPECT_FALSE(TrySaveProject(Path("no-such-folder/x.lqw")));
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].Icon, kMessageIconStop);
  EXPECT_EQ(env_.ProjectList.size(), 1u);
  EXPECT_EQ(&Current(), before);
}

TEST_F(ProjectCommandsTest, ChangeToAnUnknownTypeKeepsTheProject) {
  AddContent();
  const Project* before = &Current();
  const StreamBytes content = Content(*before);
  EXPECT_FALSE(TryChangePlcType(L"cpu-a16"));  // names compare case-sensitively
  ExpectKept(before, content, L"PLC Type Error");
  EXPECT_EQ(env_.Config.PlcName, kTypeA);
}

TEST_F(ProjectCommandsTest, ChangeOfTypeCarriesTheUserPagesAndResetsTheSystemBlock) {
  AddContent();
  // A full copy taken before the change. The last test shows such a copy shares nothing with its
  // source.
  const Project old = Current();
  ASSERT_TRUE(TryChangePlcType(kTypeA));
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  const Project& project = Current();
  EXPECT_EQ(project.Symbols.Working, old.Symbols.Working);
  std::wstring text = L"Start";
  // Resolving "Start" to M0.0 shows the new project's symbol lookup works, not only that its rows
  // were copied.
  EXPECT_TRUE(LookupSymbolName(text, -1, project.Symbols));
  EXPECT_EQ(text, L"M0.0");
  EXPECT_EQ(project.DataBlocks.Working, old.DataBlocks.Working);
  EXPECT_EQ(project.StatusChart.Working, old.StatusChart.Working);
  EXPECT_EQ(project.Program.ViewMode, kViewModeStl);
  EXPECT_EQ(project.Program.GetProgramPage(0).Networks(), old.Program.GetProgramPage(0).Networks());
  // The system block takes the type's defaults; the search index is emptied.
  EXPECT_EQ(project.SystemBlocks.Working.at(1).Rows, project.SystemBlocks.Reference.at(1).Rows);
  // It differs from the old project because AddContent flipped a row, which the change undid.
  EXPECT_NE(project.SystemBlocks.Working.at(1).Rows, old.SystemBlocks.Working.at(1).Rows);
  EXPECT_TRUE(project.CrossReferences.SearchHits.empty());
}

TEST_F(ProjectCommandsTest, ChangeToAnotherTypeSelectsItAndKeepsPagesItHas) {
  AddContent();
  std::vector<ProgramBlockCut> cuts;
  // Receives the pages the new type drops. This test does not inspect them.
  ASSERT_TRUE(TryChangePlcType(kTypeFx, &cuts));
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  const Project& project = Current();
  ASSERT_NE(project.Type, nullptr);
  EXPECT_EQ(project.Type->Name(), kTypeFx);
  EXPECT_EQ(env_.Config.PlcName, kTypeFx);
  EXPECT_EQ(project.Program.ViewMode, kViewModeStl);
  // The symbol keeps its name; the FX type judges the address anew.
  ASSERT_EQ(project.Symbols.Working.size(), 1u);
  EXPECT_EQ(project.Symbols.Working.begin()->second.Rows.at(0).Name, L"Start");
  // The STL operand is kept as the text written, not rewritten by the FX type.
  EXPECT_EQ(project.Program.GetProgramPage(0).Networks().at(0).Lines.at(0).Operands,
            std::vector<std::wstring>{L"M0.0"});
  // Every system block page of the FX project equals the FX reference page of the same key.
  for (const auto& [key, page] : project.SystemBlocks.Working) {
    EXPECT_EQ(page.Rows, project.SystemBlocks.Reference.at(key).Rows) << key;
  }
}

TEST_F(ProjectCommandsTest, ImportOfAnUnreadableFileShowsTheReadersMessageAndKeepsTheProject) {
  AddContent();
  const Project* before = &Current();
  const StreamBytes content = Content(*before);
  EXPECT_FALSE(TryImportPmw(Path("missing.pmw")));
  // The heading comes from the PMW reader that failed on the missing file.
  ExpectKept(before, content, L"Parse PMW Binary Error");
}

// A .pmw file: header filler, the length word at offset 78, the instruction words, trailing bytes.
std::vector<uint8_t> PmwFile(const std::vector<uint16_t>& words) {
  // Filler follows i*7+3 mod 256 (for example, byte 2 is 17), so the header is not all zeros.
  std::vector<uint8_t> file(348);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
  // The length counts 96 bytes plus two per word. For three words it is 102, stored low byte first
  // at offsets 78 and 79, replacing the filler there.
  const size_t length = 96 + 2 * words.size();
  file[78] = static_cast<uint8_t>(length & 0xFF);
  file[79] = static_cast<uint8_t>(length >> 8);
  // Each word follows the header low byte first, so 0x2400 is written as 00 24.
  for (uint16_t word : words) {
    file.push_back(static_cast<uint8_t>(word & 0xFF));
    file.push_back(static_cast<uint8_t>(word >> 8));
  }
  // Sixteen trailing 0xEE bytes lie outside the counted length.
  file.insert(file.end(), 16, 0xEE);
  return file;
}

TEST_F(ProjectCommandsTest, ImportPutsTheProgramIntoTheMainPageOfANewProjectInStatementListView) {
  AddContent();
  ASSERT_TRUE(TryChangePlcType(kTypeFx));
  ASSERT_TRUE(platform::WriteFileBytes(
      Path("prog.pmw"), PmwFile({0x2400, 0xFFFA, 0x4401, 0xC500, 0xFFFC, 0x0605, 0x8064, 0x8000, 0x2401, 0x7402,
                                 0x0028, 0x800A, 0x8000, 0x8614, 0x8600, 0x000F})));
  ASSERT_TRUE(TryImportPmw(Path("prog.pmw")));
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  const Project& project = Current();
  EXPECT_EQ(project.Type->Name(), kTypeFx);
  EXPECT_EQ(project.Program.ViewMode, kViewModeStl);
  const ProgramPage& main = project.Program.GetProgramPage(0);
  // The words import as three networks: six lines in the first and END alone in the last.
  ASSERT_EQ(main.NetworkCount(), 3);
  EXPECT_EQ(main.Networks()[0].Lines.size(), 6u);
  // The last network holds END alone: no empty line after it.
  ASSERT_EQ(main.Networks()[2].Lines.size(), 1u);
  EXPECT_EQ(main.Networks()[2].Lines.at(0).Mnemonic, L"END");
  for (const Network& network : main.Networks()) {
    for (const StlLine& line : network.Lines) EXPECT_FALSE(line.Mnemonic.empty());
  }
  // Everything else is what a new project has: no trace of the previous project's content.
  ASSERT_EQ(project.Symbols.Working.size(), 1u);
  EXPECT_TRUE(project.Symbols.Working.begin()->second.Rows.at(0).Name.empty());
  const ProgramPage& subroutine = project.Program.GetProgramPage(0x10000);
  // The page under key 0x10000 has as many networks as the SubroutineTable reference entry of that
  // key, all of them empty.
  EXPECT_EQ(subroutine.NetworkCount(), project.Program.SubroutineTable.Reference.at(0x10000).Page.NetworkCount());
  for (const Network& network : subroutine.Networks()) EXPECT_TRUE(network.Lines.empty());
}

TEST_F(ProjectCommandsTest, ImportOfInstructionsTheTypeLacksKeepsTheProject) {
  AddContent();
  ASSERT_TRUE(TryChangePlcType(kTypeFx));
  const Project* before = &Current();
  const StreamBytes content = Content(*before);
  // Three words for an instruction the FX type lacks, per the test's name.
  ASSERT_TRUE(platform::WriteFileBytes(Path("plf.pmw"), PmwFile({0x2400, 0x0009, 0x8800})));
  boxes_.Shown.clear();
  EXPECT_FALSE(TryImportPmw(Path("plf.pmw")));
  ExpectKept(before, content, L"Parse PMW Binary Dictate Error");
  // The configured type stays FX, the type of the project that was kept.
  EXPECT_EQ(env_.Config.PlcName, kTypeFx);
}

TEST_F(ProjectCommandsTest, AFailureAfterTheTypeWasSelectedPutsTheLadderMetricsBack) {
  const LadderMetrics typeA = GetLadderMetrics();
  ASSERT_TRUE(TryChangePlcType(kTypeFx));
  const LadderMetrics typeFx = GetLadderMetrics();
  // The two types must differ in cell width, or the later restore check would prove nothing.
  ASSERT_NE(typeFx.CellWidth, typeA.CellWidth);
  ASSERT_TRUE(TryChangePlcType(kTypeA));
  // The configured type differs from the current project's; the import selects it, then fails.
  env_.Config.PlcName = kTypeFx;
  EXPECT_FALSE(TryImportPmw(Path("missing.pmw")));
  EXPECT_EQ(Current().Type->Name(), kTypeA);
  EXPECT_EQ(GetLadderMetrics().CellWidth, typeA.CellWidth);
  // The config keeps the FX name the test set, while the current project stays type A.
  EXPECT_EQ(env_.Config.PlcName, kTypeFx);
}

// ---------------------------------------------------------------- compiling

class RecordingOutput : public LinkUiServices {
 public:
  // Progress reports are ignored.
  void UpdProgress(const ProgressInfo&) override {}
  void AppendOutputLine(const std::wstring& line) override { Lines.push_back(line); }
  // Declining the password prompt keeps tests from waiting on input.
  bool AskPlcPassword(std::vector<uint8_t>&) override { return false; }
  size_t Count(const std::wstring& start) const {
    size_t n = 0;
    // rfind(start, 0) == 0 is a prefix test, so "Total 0 Error(s)" counts for "Total".
    for (const auto& line : Lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  // Output lines in the order they were appended.
  std::vector<std::wstring> Lines;
};

class CompileCommandsTest : public ProjectCommandsTest {
 protected:
  void SetUp() override {
    ProjectCommandsTest::SetUp();
    // Compile output goes to output_ instead of a real link UI.
    InstallLinkUiServices(&output_);
  }
  void TearDown() override {
    // Uninstalled before the fixture and output_ are destroyed, so nothing keeps a pointer to the
    // recorder.
    InstallLinkUiServices(nullptr);
    ProjectCommandsTest::TearDown();
  }
  RecordingOutput output_;
};

TEST_F(CompileCommandsTest, TheProgramCompileReportsTheProgramBlockUnderOneTotal) {
  CompileProgramBlock();
  EXPECT_EQ(output_.Count(L"Compiling Program Block"), 1u);
  EXPECT_EQ(output_.Count(L"Compiling Data Block"), 0u);
  EXPECT_EQ(output_.Count(L"Total"), 1u);
  ASSERT_FALSE(output_.Lines.empty());
  // The summary line is the last line written, and this compile found no errors.
  EXPECT_EQ(output_.Lines.back(), L"Total 0 Error(s)");
  EXPECT_TRUE(boxes_.Shown.empty());
  // Compiling the program block alone leaves a new project's ladder view as it was.
  EXPECT_EQ(Current().Program.ViewMode, kViewModeLad);
}

TEST_F(CompileCommandsTest, CompilingAllBlocksCoversThemUnderOneTotalAndLeavesStatementListPagesAlone) {
  AddContent();  // statement-list view
  const std::vector<Network> networks = Current().Program.GetProgramPage(0).Networks();
  CompileAllBlocks();
  EXPECT_EQ(output_.Count(L"Compiling Data Block"), 1u);
  EXPECT_EQ(output_.Count(L"Compiling System Block"), 1u);
  EXPECT_EQ(output_.Count(L"Compiling Program Block"), 1u);
  EXPECT_EQ(output_.Count(L"Total"), 1u);
  EXPECT_EQ(output_.Lines.back(), L"Total 0 Error(s)");
  EXPECT_EQ(Current().Program.ViewMode, kViewModeStl);
  // The STL networks come through the compile unchanged.
  EXPECT_EQ(Current().Program.GetProgramPage(0).Networks(), networks);
}

TEST_F(CompileCommandsTest, CompilingALadderProgramShowsItAgainAsTheLadderOfItsStatementLists) {
  AddContent();
  // With symbolic addressing configured, every page is expected to come out with Symbolic set.
  env_.Config.SymbolicAddr = 1;
  Project& project = Current();
  ProgramPage& main = project.Program.GetProgramPage(0);
  const auto line = [](const wchar_t* mnemonic, std::vector<std::wstring> operands) {
    StlLine stl;
    stl.Mnemonic = mnemonic;
    stl.Operands = std::move(operands);
    return stl;
  };
  // Networks 1 and 2 become STL with outputs, so they can turn into ladder. Network 0, from
  // AddContent, cannot.
  main.UndoLog.Networks[1].Kind = kNetworkStl;
  main.UndoLog.Networks[1].Lines = {line(L"LD", {L"I0.1"}), line(L"O", {L"Start"}), line(L"AN", {L"M0.1"}),
                                    line(L"=", {L"Q0.1"})};
  main.UndoLog.Networks[2].Kind = kNetworkStl;
  main.UndoLog.Networks[2].Lines = {line(L"LD", {L"I0.2"}), line(L"MOVW", {L"VW0", L"VW2"})};
  main.ViewState.ViewMode = kViewModeStl;
  CompileReport toLad(false);
  SwitchProgramView(project.Program, toLad, kViewModeLad);
  ASSERT_EQ(toLad.TotalErrors(), 1);  // network 0 has no output: it stays a statement list
  ShowProgramSymbols(project.Program);
  // A ladder network that does not convert: a contact alone.
  LadElement contact;
  contact.InCell = true;
  contact.Kind = kLadKindCont;
  // A one-cell grid holding a contact on symbol Start and no output.
  contact.Name = L" ";
  contact.OperandIn = {ElementOperand{0, L"bit", L"Start"}};
  Network lone;
  lone.Kind = kNetworkLad;
  lone.Grid.Columns = 1;
  lone.Grid.Rows = 1;
  lone.Grid.Elements = {contact};
  main.UndoLog.Networks[3] = lone;
  ASSERT_EQ(main.Networks()[1].Kind, kNetworkLad);
  ASSERT_EQ(main.Networks()[2].Kind, kNetworkLad);

  // What showing the program as statement lists and then as ladder makes of it.
  ProgramBlock expected = project.Program;
  CompileReport silent(false);
  // The expected pages come from a copy switched to STL and back to ladder, the same round trip
  // the compile is checked against.
  SwitchProgramView(expected, silent, kViewModeStl);
  SwitchProgramView(expected, silent, kViewModeLad);

  CompileAllBlocks();
  EXPECT_EQ(output_.Count(L"Total"), 1u);
  // Every program page key of the expected block is compared with the compiled project.
  for (const int key : expected.ListProgramBlockKeys()) {
    const ProgramPage& page = project.Program.GetProgramPage(key);
    EXPECT_EQ(page.Networks(), expected.GetProgramPage(key).Networks()) << key;
    EXPECT_EQ(page.ViewState.ViewMode, kViewModeLad);
    EXPECT_TRUE(page.ViewState.Symbolic);
  }
  // The ladder shows the symbol again.
  const std::vector<LadElement>& elements = main.Networks()[1].Grid.Elements;
  // At least one element in network 1 shows the symbol "Start" instead of its address.
  EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [](const LadElement& element) {
    return !element.OperandIn.empty() && element.OperandIn[0].Text == L"Start";
  }));
  // The lone-contact network is still a ladder network after the compile.
  EXPECT_EQ(main.Networks()[3].Kind, kNetworkLad);
}

// ---------------------------------------------------------------- the project list

TEST_F(ProjectCommandsTest, PushKeepsThePreviousProjectAndDropsUndoOrCommit) {
  AddContent();
  const Project* first = &Current();
  const StreamBytes content = Content(*first);

  // Appends a project with no type. The first project stays at the front, unchanged.
  PushDefaultProject();
  ASSERT_EQ(env_.ProjectList.size(), 2u);
  EXPECT_EQ(&env_.ProjectList.front(), first);
  EXPECT_EQ(Current().Type, nullptr);
  EXPECT_EQ(Content(*first), content);
  // Removes the back entry, making the first project current again.
  DropNewestProject();
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  EXPECT_EQ(&Current(), first);

  // The pushed project takes the first project's type and as many memory regions.
  PushProjectOfSameType();
  ASSERT_EQ(env_.ProjectList.size(), 2u);
  EXPECT_EQ(Current().Type, first->Type);
  EXPECT_EQ(Current().MemoryAreas.Regions.size(), first->MemoryAreas.Regions.size());
  // Removing the front leaves the pushed project as the current one.
  DropOldestProject();
  ASSERT_EQ(env_.ProjectList.size(), 1u);
  EXPECT_NE(&Current(), first);

  env_.ProjectList.clear();
  // On an empty list both drops do nothing.
  DropNewestProject();
  DropOldestProject();
  EXPECT_TRUE(env_.ProjectList.empty());
}

TEST_F(ProjectCommandsTest, ReplacedProjectsLeaveTheListAtOnceAndAreFreedAside) {
  AddContent();
  for (int i = 0; i < 4; ++i) {
    const Project* before = &Current();
    // Alternates new project and change to the same type. Each replaces the project with a new
    // object while the list keeps one entry.
    ASSERT_TRUE(i % 2 == 0 ? TryNewProject() : TryChangePlcType(kTypeA));
    ASSERT_EQ(env_.ProjectList.size(), 1u);
    EXPECT_NE(&Current(), before);
    EXPECT_EQ(Current().Type->Name(), kTypeA);
  }
  WaitForDroppedProjects();
  WaitForDroppedProjects();  // nothing left: returns at once
  // Projects still queued when the environment ends are freed by it (the sanitizer reports any
  // that are not).
  for (int i = 0; i < 3; ++i) {
    // Each round pushes a project and drops the older one, so the list stays at one entry while
    // dropped projects may still be queued.
    PushProjectOfSameType();
    DropOldestProject();
  }
  EXPECT_EQ(env_.ProjectList.size(), 1u);
}

TEST_F(ProjectCommandsTest, PushOfSameTypeWhoseTypeLeftTheCatalogThrowsAndLeavesTwoProjects) {
  PlcType gone;
  gone.Description.Name = L"CPU-GONE";
  // Points the current project at a local type that is not in the catalog.
  Current().Type = &gone;
  EXPECT_THROW(PushProjectOfSameType(), ExceptionInitPlcTypeError);
  // The list holds two projects after the throw, so the new entry was appended before the type
  // lookup failed.
  EXPECT_EQ(env_.ProjectList.size(), 2u);
  EXPECT_EQ(env_.ProjectList.front().Type, &gone);
  // Clears the list so no entry still points at the local type once the test ends.
  env_.ProjectList.clear();
}

TEST_F(ProjectCommandsTest, ACopiedProjectIsIndependentOfItsSource) {
  AddContent();
  Project copy = Current();
  const StreamBytes content = Content(Current());
  ASSERT_TRUE(SetSymbolEntryName(copy.Symbols, 0, 0, L"Other"));
  // Edits the copy's symbols, networks, system rows and search hits. The source's byte image must
  // not change.
  copy.Program.GetProgramPage(0).UndoLog.Networks.clear();
  copy.SystemBlocks.Working.at(0).Rows.clear();
  copy.CrossReferences.SearchHits.clear();
  EXPECT_EQ(Content(Current()), content);
  std::wstring text = L"M0.0";
  // Each project maps M0.0 to its own symbol name, so the copies do not share symbol lookup state.
  EXPECT_TRUE(LookupOperandSymbol(copy.Symbols, text, -1));
  EXPECT_EQ(text, L"Other");
  EXPECT_TRUE(LookupOperandSymbol(Current().Symbols, text = L"M0.0", -1));
  EXPECT_EQ(text, L"Start");
  EXPECT_EQ(Current().CrossReferences.SearchHits.size(), 1u);
}

}  // namespace
