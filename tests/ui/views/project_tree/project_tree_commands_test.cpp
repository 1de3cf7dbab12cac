// What the project tree lists and what its commands do, on a real project of the fixture type
// "CPU-A16", through a recording host in place of the tree widget.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "core/env/language.h"
#include "core/program/program_block.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "tests/ui/views/project_tree/project_tree_test_env.h"
#include "ui/shell/notify_codes.h"
#include "ui/views/project_tree/project_tree_commands.h"
#include "ui/views/project_tree/table_page_operations.h"

namespace Brenno {
namespace {

using treetest::SentEvent;

// Stands in for the tree widget: each host call is recorded in a public field in call order, and
// the prompts are answered from scripted values, so a test can check everything
// ProjectTreeCommands asked of the tree without a window.
class RecordingHost : public ProjectTreeHost {
 public:
  void RebuildBranch(TreeItemKind folder, int selectKey) override { rebuilt.emplace_back(folder, selectKey); }
  void RebuildCatalogue() override { ++catalogues; }
  void SetItemLabel(TreeItemRef item, const std::wstring& text) override { labels.emplace_back(item, text); }
  // Records the prompt with the text offered, then answers from the front of the queue. An empty
  // queue or a nullopt front means cancel: it returns false and leaves the text as given. A
  // nullopt is consumed, but an empty queue stays empty, so every later call cancels too.
  bool AskText(const std::wstring& prompt, std::wstring& text) override {
    prompts.emplace_back(prompt, text);
    if (answers.empty() || !answers.front()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    text = *answers.front();
    answers.pop_front();
    return true;
  }
  // Records the address offered, then runs the optional hook so a test can change the state while
  // the dialog would be open. An unset pidAnswer cancels and leaves the address untouched; a set
  // one replaces it and accepts.
  bool AskPidHeadAddress(unsigned& address) override {
    askedAddress = address;
    if (duringDialog) duringDialog();
    if (!pidAnswer) return false;
    address = *pidAnswer;
    return true;
  }
  void Notify(uint32_t event, intptr_t value) override { events.push_back({event, value}); }
  void FocusTree() override { focused = true; }
  // Lets a test hide the tree, which the DPID insert command checks before it is enabled.
  bool IsTreeShown() const override { return shown; }
  void SayInStatusBar(const std::wstring& text) override { said.push_back(text); }

  // One pair per RebuildBranch call: the folder rebuilt and the key the rebuild is to select.
  std::vector<std::pair<TreeItemKind, int>> rebuilt;
  int catalogues = 0;
  std::vector<std::pair<TreeItemRef, std::wstring>> labels;
  // One entry per AskText call, taken in order; nullopt stands for a cancelled prompt.
  std::deque<std::optional<std::wstring>> answers;
  std::vector<std::pair<std::wstring, std::wstring>> prompts;
  std::optional<unsigned> pidAnswer;
  std::optional<unsigned> askedAddress;
  // Empty unless a test sets it; it runs inside AskPidHeadAddress before the answer is given.
  std::function<void()> duringDialog;
  std::vector<SentEvent> events;
  bool focused = false;
  bool shown = true;
  std::vector<std::wstring> said;
};

// MAIN is interrupt 0. Subroutine keys are 0x10000 plus the subroutine number, as AddSubroutine
// returning 0x10001 and SBR4 moving to 0x10004 show below.
constexpr int kMain = 0;
constexpr int kSbr0 = 0x10000;

class ProjectTreeCommandsTest : public treetest::ProjectTreeEnv {
 protected:
  RecordingHost host;
  // Declared after host, so host is built first and is alive when commands binds to it.
  ProjectTreeCommands commands{env_, host};
};

TEST_F(ProjectTreeCommandsTest, BranchesListThePagesWithTheirTitles) {
  Project& project = Current();
  // Each entry is the label, the image index and the page key that the tree item carries.
  EXPECT_EQ(BuildPageBranch(project, TreeItemKind::DataBlockFolder),
            (std::vector<TreeEntry>{{L"DAT_0 (DAT0)", TreeImageDataBlock, 0}}));
  EXPECT_EQ(BuildPageBranch(project, TreeItemKind::ProgramBlockFolder),
            (std::vector<TreeEntry>{{L"MAIN (INT0)", TreeImageProgramPage, kMain}, {L"SBR_0 (SBR0)", TreeImageProgramPage, kSbr0}}));
  // Interrupts come before subroutines whatever the order of adding.
  ASSERT_EQ(project.Program.AddSubroutine(), 0x10001);
  ASSERT_EQ(project.Program.AddInterrupt(), 1);
  std::vector<int> keys;
  for (const TreeEntry& entry : BuildPageBranch(project, TreeItemKind::ProgramBlockFolder)) keys.push_back(entry.Data);
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 0x10000, 0x10001}));
  EXPECT_EQ(BuildPageBranch(project, TreeItemKind::VariableSymbolFolder),
            (std::vector<TreeEntry>{{L"USR_0 (USR0)", TreeImageVariableTable, 0}}));
  EXPECT_EQ(BuildPageBranch(project, TreeItemKind::StatusChartFolder),
            (std::vector<TreeEntry>{{L"CHT_0 (CHT0)", TreeImageStatusChart, 0}}));
  EXPECT_EQ(ProjectRootText(project), L"Project [CPU-A16 (16 DI / 16 DO)]");
  // The fixed item texts follow the current language at the moment they are asked for.
  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(FixedItemText(TreeItemKind::CrossReference), L"交叉引用");
  EXPECT_EQ(FixedItemText(TreeItemKind::CatalogueRoot), L"指令");
}

// The catalogue of one view mode as "group: item text/image/data" lines.
std::vector<std::wstring> CatalogueLines(const Project& project) {
  // Group lines read "name #image" and item lines read "  text #image @data". Whole lines can then
  // be matched by Contains, so an item with the right text but the wrong image or index fails.
  std::vector<std::wstring> lines;
  for (const CatalogueGroup& group : BuildCatalogue(project)) {
    lines.push_back(group.Name + L" #" + std::to_wstring(group.Image));
    for (const TreeEntry& item : group.Items) {
      lines.push_back(L"  " + item.Text + L" #" + std::to_wstring(item.Image) + L" @" + std::to_wstring(item.Data));
    }
  }
  return lines;
}

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& line) {
  // Exact match of a whole line, not a substring search.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ProjectTreeCommandsTest, CatalogueFollowsTheViewModeAndTheSubroutines) {
  Project& project = Current();
  const InstructionLibrary& library = project.Instructions;
  ASSERT_GT(library.SubroutineCount, 1);
  // The subroutine calls are the last SubroutineCount entries of each list. For example, with 120
  // ladder entries and 64 subroutines, the SBR0 call sits at index 56 and the SBR2 call at 58.
  const int ladCall0 = static_cast<int>(library.FunLadList.size()) - library.SubroutineCount;
  const int stlCall0 = static_cast<int>(library.FunStlList.size()) - library.SubroutineCount;

  project.Program.ViewMode = kViewModeLad;
  std::vector<std::wstring> lines = CatalogueLines(project);
  ASSERT_EQ(BuildCatalogue(project).size(), library.FunLadGroups.size());
  EXPECT_TRUE(Contains(lines, L"  SBR_0 (SBR0) #18 @" + std::to_wstring(ladCall0)));
  // Only calls of existing subroutine pages are listed; the project has no SBR1 page.
  EXPECT_FALSE(Contains(lines, L"  SBR_1 (SBR1) #18 @" + std::to_wstring(ladCall0 + 1)));  // no such page
  // Every ladder item by its element kind.
  for (const CatalogueGroup& group : BuildCatalogue(project)) {
    for (const TreeEntry& item : group.Items) {
      // at() throws on an index outside the list, so an item pointing past the library fails the
      // test.
      const FunLadRecord& def = library.FunLadList.at(item.Data);
      EXPECT_EQ(def.Parent, group.Name);
      // Call entries are skipped here; their text is the page label, checked above.
      if (item.Data >= ladCall0) continue;
      // A contact shows as -|keyword|- with image 19, a coil as -(keyword) with image 20, and a
      // box as the bare keyword with image 21. Any other look is a failure.
      switch (def.Look) {
        case kLadLookCont: EXPECT_EQ(item.Text, L"-|" + def.Keyword + L"|-"); EXPECT_EQ(item.Image, 19); break;
        case kLadLookCoil: EXPECT_EQ(item.Text, L"-(" + def.Keyword + L")"); EXPECT_EQ(item.Image, 20); break;
        case kLadLookBlock: EXPECT_EQ(item.Text, def.Keyword); EXPECT_EQ(item.Image, 21); break;
        default: ADD_FAILURE() << "kind " << def.Look;
      }
    }
  }

  // A subroutine's new name shows at once; after its move only the new call is listed.
  ASSERT_TRUE(project.Program.RenameBlock(kSbr0, L"Pump"));
  int newKey = -1;
  // newKey receives the page's key after the move.
  ASSERT_TRUE(project.Program.ChangeBlockAddress(kSbr0, L"SBR2", newKey));
  lines = CatalogueLines(project);
  // The call moves with the subroutine number: SBR2's call is ladCall0 + 2, and the SBR0 slot no
  // longer lists it.
  EXPECT_TRUE(Contains(lines, L"  Pump (SBR2) #18 @" + std::to_wstring(ladCall0 + 2)));
  EXPECT_FALSE(Contains(lines, L"  Pump (SBR2) #18 @" + std::to_wstring(ladCall0)));

  project.Program.ViewMode = kViewModeStl;
  lines = CatalogueLines(project);
  ASSERT_EQ(BuildCatalogue(project).size(), library.FunStlGroups.size());
  EXPECT_TRUE(Contains(lines, L"  Pump (SBR2) #16 @" + std::to_wstring(stlCall0 + 2)));
  for (const CatalogueGroup& group : BuildCatalogue(project)) {
    // In STL mode every group has image 14.
    EXPECT_EQ(group.Image, 14);
    for (const TreeEntry& item : group.Items) {
      const FunStlRecord& def = library.FunStlList.at(item.Data);
      if (item.Data >= stlCall0) continue;
      // STL text is the name, four spaces, then the operand names joined by commas. For example,
      // name N with operands A and B gives "N    A,B".
      std::wstring text = def.Name + L"    ";
      for (size_t i = 0; i < def.Operands.size(); ++i) text += (i ? L"," : L"") + def.Operands[i].Name;
      EXPECT_EQ(item.Text, text);
    }
  }

  // A view mode that is neither ladder nor STL gives an empty catalogue.
  project.Program.ViewMode = 0;
  EXPECT_TRUE(BuildCatalogue(project).empty());
}

TEST_F(ProjectTreeCommandsTest, OpeningSendsTheEventOfTheItem) {
  struct Case {
    TreeItemRef item;
    // nullopt means the item opens nothing, so Open must also be disabled for it.
    std::optional<TreeEvent> event;
  };
  const Case cases[] = {
      {{TreeItemKind::DataBlockFolder, 0}, TreeEvent{EvTreeOpenDataBlock, 0}},
      {{TreeItemKind::DataBlockPage, 3}, TreeEvent{EvTreeOpenDataBlock, 3}},
      {{TreeItemKind::SystemBlock, 0}, TreeEvent{EvTreeOpenSystemBlock, 0}},
      {{TreeItemKind::ProgramPage, kSbr0}, TreeEvent{EvTreeOpenProgramPage, kSbr0}},
      {{TreeItemKind::FunctionSymbol, 0}, TreeEvent{EvTreeOpenFunctionSymbols, 0}},
      {{TreeItemKind::VariableTablePage, 2}, TreeEvent{EvTreeOpenVariableTable, 2}},
      {{TreeItemKind::StatusChartFolder, 0}, TreeEvent{EvTreeOpenStatusChart, 0}},
      {{TreeItemKind::CrossReference, 0}, TreeEvent{EvTreeOpenCrossReference, 0}},
      {{TreeItemKind::Instruction, 17}, TreeEvent{EvTreeInsertInstruction, 17}},
      {{TreeItemKind::ProjectRoot, 0}, std::nullopt},
      {{TreeItemKind::CatalogueRoot, 0}, std::nullopt},
      {{TreeItemKind::InstructionGroup, 0}, std::nullopt},
  };
  // Opening is the one command the online state does not gate.
  SetCommState(CommOnline);  // opening works in every state
  for (const Case& c : cases) {
    // The case's item kind is printed on failure.
    EXPECT_EQ(OpenEventOf(c.item), c.event) << static_cast<int>(c.item.Kind);
    EXPECT_EQ(commands.IsEnabled(TreeCmdOpen, c.item), c.event.has_value());
    // Events are cleared per case, so each Run must send exactly one event, or none for the three
    // roots.
    host.events.clear();
    commands.Run(TreeCmdOpen, c.item);
    EXPECT_EQ(host.events.size(), c.event ? 1u : 0u);
  }
}

TEST_F(ProjectTreeCommandsTest, EditingAndPageCommandsActOnlyOffline) {
  const TreeItemRef dataBlock{TreeItemKind::DataBlockPage, 0};
  const TreeItemRef main{TreeItemKind::ProgramPage, kMain};
  const TreeItemRef sbr{TreeItemKind::ProgramPage, kSbr0};
  const TreeItemRef chart{TreeItemKind::StatusChartPage, 0};
  const TreeItemRef table{TreeItemKind::VariableTablePage, 0};
  const TreeItemRef folder{TreeItemKind::DataBlockFolder, 0};
  struct Case {
    int command;
    TreeItemRef item;
    bool enabled;
  };
  // Insert commands take a default item. DataBlockPage 5 does not exist, so deleting it is
  // disabled. Interrupt and subroutine deletes each accept only their own kind of program page.
  const Case cases[] = {
      {TreeCmdEditSymbol, dataBlock, true},      {TreeCmdEditAddress, sbr, true},
      {TreeCmdEditComment, chart, true},         {TreeCmdEditSymbol, folder, false},
      {TreeCmdInsertDataBlock, folder, true},    {TreeCmdInsertPidDataBlock, {}, true},
      {TreeCmdDeleteDataBlock, dataBlock, true}, {TreeCmdDeleteDataBlock, {TreeItemKind::DataBlockPage, 5}, false},
      {TreeCmdDeleteDataBlock, chart, false},    {TreeCmdInsertInterrupt, sbr, true},
      {TreeCmdDeleteInterrupt, main, true},      {TreeCmdDeleteInterrupt, sbr, false},
      {TreeCmdDeleteSubroutine, sbr, true},      {TreeCmdDeleteSubroutine, main, false},
      {TreeCmdDeleteVariableTable, table, true}, {TreeCmdDeleteStatusChart, chart, true},
      {TreeCmdDeleteStatusChart, table, false},  {TreeCmdInsertStatusChart, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(commands.IsEnabled(c.command, c.item), c.enabled) << c.command;
  // Each state other than offline disables every case.
  for (const int state : {CommOnline, CommOpeningOnline, CommCommand}) {
    SetCommState(state);
    for (const Case& c : cases) EXPECT_FALSE(commands.IsEnabled(c.command, c.item)) << c.command;
    // Run on its own does nothing either.
    commands.Run(TreeCmdInsertDataBlock, folder);
    commands.Run(TreeCmdDeleteInterrupt, main);
    EXPECT_FALSE(commands.RenamePage(dataBlock, L"Other"));
  }
  EXPECT_TRUE(host.events.empty());
  // Nothing was inserted or deleted in any of those states.
  EXPECT_EQ(Current().DataBlocks.ListKeys(), std::vector<int>{0});
  // The DPID insert also needs the tree shown, on top of the offline state.
  host.shown = false;
  SetCommState(CommOffline);
  EXPECT_FALSE(commands.IsEnabled(TreeCmdInsertDpidDataBlock, {}));
  host.shown = true;
  EXPECT_TRUE(commands.IsEnabled(TreeCmdInsertDpidDataBlock, {}));
}

TEST_F(ProjectTreeCommandsTest, InsertAndDeletePages) {
  Project& project = Current();
  // The two inserts give keys 1 and 2.
  commands.Run(TreeCmdInsertDataBlock, {});
  commands.Run(TreeCmdInsertDataBlock, {});
  commands.Run(TreeCmdDeleteDataBlock, {TreeItemKind::DataBlockPage, 1});  // the next page follows
  // The values of the Removed events and rebuilds below are the key selected afterwards, not the
  // key deleted. Deleting 1 selects 2, and deleting 2 selects 0.
  commands.Run(TreeCmdDeleteDataBlock, {TreeItemKind::DataBlockPage, 2});  // the last: the previous one
  EXPECT_EQ(project.DataBlocks.ListKeys(), std::vector<int>{0});
  // The folder keeps at least one status chart, so deleting the only one leaves key 0 and selects
  // it.
  commands.Run(TreeCmdDeleteStatusChart, {TreeItemKind::StatusChartPage, 0});  // the only one comes back
  commands.Run(TreeCmdInsertVariableTable, {});
  commands.Run(TreeCmdDeleteVariableTable, {TreeItemKind::VariableTablePage, 0});
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeDataBlockAdded, 1},
                                                 {EvTreeDataBlockAdded, 2},
                                                 {EvTreeDataBlockRemoved, 2},
                                                 {EvTreeDataBlockRemoved, 0},
                                                 {EvTreeStatusChartRemoved, 0},
                                                 {EvTreeVariableTableAdded, 1},
                                                 {EvTreeVariableTableRemoved, 1}}));
  EXPECT_EQ(host.rebuilt, (std::vector<std::pair<TreeItemKind, int>>{{TreeItemKind::DataBlockFolder, 1},
                                                                      {TreeItemKind::DataBlockFolder, 2},
                                                                      {TreeItemKind::DataBlockFolder, 2},
                                                                      {TreeItemKind::DataBlockFolder, 0},
                                                                      {TreeItemKind::StatusChartFolder, 0},
                                                                      {TreeItemKind::VariableSymbolFolder, 1},
                                                                      {TreeItemKind::VariableSymbolFolder, 1}}));
  // Table pages never touch the instruction catalogue.
  EXPECT_EQ(host.catalogues, 0);
  EXPECT_EQ(project.StatusChart.ListKeys(), std::vector<int>{0});

  // Program pages: the catalogue follows the subroutines only.
  host.events.clear();
  // Only subroutines appear in the catalogue as calls, so an interrupt insert leaves it alone.
  commands.Run(TreeCmdInsertInterrupt, {});
  EXPECT_EQ(host.catalogues, 0);
  commands.Run(TreeCmdInsertSubroutine, {});
  EXPECT_EQ(host.catalogues, 1);
  // The new page's view state carries its own key.
  EXPECT_EQ(project.Program.GetProgramPage(0x10001).ViewState.PageId, 0x10001);
  commands.Run(TreeCmdDeleteSubroutine, {TreeItemKind::ProgramPage, kSbr0});
  EXPECT_EQ(host.catalogues, 2);
  // The status bar tells of the calls the deletion leaves (none here).
  EXPECT_EQ(host.said, std::vector<std::wstring>{L"SBR_0 deleted: the program held no call of it."});
  // Deleting MAIN selects interrupt 1, hence the Removed event with value 1.
  commands.Run(TreeCmdDeleteInterrupt, {TreeItemKind::ProgramPage, kMain});
  // MAIN is not a subroutine, so this deletes nothing, sends nothing and says nothing.
  commands.Run(TreeCmdDeleteSubroutine, {TreeItemKind::ProgramPage, kMain});  // not a subroutine: nothing
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeProgramPageAdded, 1},
                                                 {EvTreeProgramPageAdded, 0x10001},
                                                 {EvTreeProgramPageRemoved, 0x10001},
                                                 {EvTreeProgramPageRemoved, 1}}));
  // MAIN and SBR0 are gone; the interrupt and the subroutine added here remain.
  EXPECT_EQ(project.Program.ListProgramBlockKeys(), (std::vector<int>{1, 0x10001}));
}

TEST_F(ProjectTreeCommandsTest, PidBlocksAskTheHeadAddress) {
  Project& project = Current();
  // The scripted dialog accepts 2100 in place of the default head address.
  host.pidAnswer = 2100;
  commands.Run(TreeCmdInsertPidDataBlock, {});
  // The dialog is offered the default address first.
  EXPECT_EQ(host.askedAddress, kPidDefaultHeadAddress);
  ASSERT_TRUE(project.DataBlocks.HasWorkingPage(1));
  EXPECT_FALSE(project.DataBlocks.GetPage(1).empty());
  EXPECT_EQ(project.DataBlocks.GetPage(1).front().Address.substr(0, 2), L"MB");
  // The PID block's first row is a byte address in the MB area that holds the chosen head address.
  EXPECT_NE(project.DataBlocks.GetPage(1).front().Address.find(L"2100"), std::wstring::npos);

  // DPID: the tree takes the focus, and the hub rebuilds the branch.
  commands.Run(TreeCmdInsertDpidDataBlock, {});
  EXPECT_TRUE(host.focused);
  // The PID insert sent DataBlockAdded 1; the DPID insert sends only EvDataBlockInserted 2 and
  // leaves the rebuild to its receiver.
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeDataBlockAdded, 1}, {EvDataBlockInserted, 2}}));
  // The single rebuild is the one from the PID insert.
  EXPECT_EQ(host.rebuilt.size(), 1u);

  // Cancel, or leaving the offline state while the dialog is open, inserts nothing.
  host.pidAnswer.reset();
  // An unset answer means the dialog was cancelled.
  commands.Run(TreeCmdInsertPidfDataBlock, {});
  host.pidAnswer = 0;
  // The dialog accepts, but the state has already left offline by then, so the command must check
  // the state again after the dialog.
  host.duringDialog = [this] { SetCommState(CommOpeningOnline); };
  commands.Run(TreeCmdInsertPidfDataBlock, {});
  // Neither PIDF attempt added a page or an event.
  EXPECT_EQ(project.DataBlocks.ListKeys(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(host.events.size(), 2u);
}

TEST_F(ProjectTreeCommandsTest, EditSymbolOfASubroutine) {
  const TreeItemRef sbr{TreeItemKind::ProgramPage, kSbr0};
  // The three runs meet, in turn, a cancel, a refused name that begins with a digit, and a good
  // name.
  host.answers = {std::nullopt, L"1st", L"Pump"};
  commands.Run(TreeCmdEditSymbol, sbr);  // cancelled
  commands.Run(TreeCmdEditSymbol, sbr);  // refused
  EXPECT_TRUE(host.events.empty());
  commands.Run(TreeCmdEditSymbol, sbr);
  // Every run asks, including the cancelled and refused ones. The prompt is offered the current
  // name.
  ASSERT_EQ(host.prompts.size(), 3u);
  EXPECT_EQ(host.prompts[0], (std::pair<std::wstring, std::wstring>{L"Please input the symbol:", L"SBR_0"}));
  EXPECT_EQ(host.labels, (std::vector<std::pair<TreeItemRef, std::wstring>>{{sbr, L"Pump (SBR0)"}}));
  // A subroutine's rename rebuilds the catalogue once, because its call is listed there under the
  // page label.
  EXPECT_EQ(host.catalogues, 1);
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeProgramPageRenamed, kSbr0}}));
}

// A page takes a valid name of its own; a refused name (another page's, of any folder, among
// them) changes nothing, sends nothing, and the status bar says why (its own name again says
// nothing).
TEST_F(ProjectTreeCommandsTest, RenameOfTablePages) {
  Project& project = Current();
  // One rename attempt and what it must produce.
  struct Case {
    TreeItemRef item;
    const wchar_t* name;
    bool accepted;
    NotifyEvent event;
    const wchar_t* why;  // what the status bar says, in part; null: nothing
  };
  // The cases run in order and share the project. The first renames DAT_0 to Recipe, which makes
  // the variable table's Recipe refused, makes the later Recipe a no-op on its own name, and is
  // undone by the DAT_0 case.
  const Case cases[] = {
      {{TreeItemKind::DataBlockPage, 0}, L"Recipe", true, EvTreeDataBlockRenamed, nullptr},
      {{TreeItemKind::VariableTablePage, 0}, L"Recipe", false, EvTreeVariableTableRenamed,
       L"\"Recipe\" is not taken as the page's name: another page, Recipe (DAT0), has that name as its own or as its "
       L"default name. The page keeps its name."},
      {{TreeItemKind::StatusChartPage, 0}, L"Watch", true, EvTreeStatusChartRenamed, nullptr},
      {{TreeItemKind::DataBlockPage, 0}, L"DAT_1", false, EvTreeDataBlockRenamed,
       L"\"DAT_1\" is not taken as the page's name: another page, DAT_1 (DAT1), has that name as its own or as its "
       L"default name. The page keeps its name."},
      {{TreeItemKind::DataBlockPage, 0}, L"DAT_0 (DAT0)", false, EvTreeDataBlockRenamed,
       L"it holds a space, which no name may hold; a name holds letters, digits and the underscore _."},
      {{TreeItemKind::DataBlockPage, 0}, L"DAT3", false, EvTreeDataBlockRenamed, L"it is the address of a page"},
      {{TreeItemKind::DataBlockPage, 0}, L"1st", false, EvTreeDataBlockRenamed, L"a name does not begin with a digit"},
      {{TreeItemKind::DataBlockPage, 0}, L"", false, EvTreeDataBlockRenamed, L"a page needs a name"},
      {{TreeItemKind::DataBlockPage, 0}, L"Recipe", false, EvTreeDataBlockRenamed, nullptr},  // its own name
      {{TreeItemKind::DataBlockPage, 0}, L"DAT_0", true, EvTreeDataBlockRenamed, nullptr},
      {{TreeItemKind::ProgramPage, kSbr0}, L"SBR1", false, EvTreeProgramPageRenamed, L"it is the address of a page"},
      {{TreeItemKind::ProgramPage, kSbr0}, L"MAIN", false, EvTreeProgramPageRenamed, L"another page, MAIN (INT0),"},
      {{TreeItemKind::StatusChartPage, 0}, L"SBR_0", false, EvTreeStatusChartRenamed, L"another page, SBR_0 (SBR0),"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8Lossy(c.name));
    host.events.clear();
    host.said.clear();
    EXPECT_EQ(commands.RenamePage(c.item, c.name), c.accepted);
    // Table pages in this test all have key 0, so an accepted rename sends one event with value 0.
    const std::vector<SentEvent> expected = c.accepted ? std::vector<SentEvent>{{c.event, 0}} : std::vector<SentEvent>{};
    // Events of program page renames are not compared here.
    if (c.item.Kind != TreeItemKind::ProgramPage) EXPECT_EQ(host.events, expected);
    // A refusal says exactly one message, except when the name is unchanged; an accepted rename
    // says nothing.
    ASSERT_EQ(host.said.size(), c.why != nullptr ? 1u : 0u);
    if (c.why != nullptr) EXPECT_NE(host.said[0].find(c.why), std::wstring::npos) << platform::ToUtf8Lossy(host.said[0]);
  }
  // The refused renames left the variable table and the subroutine on their default names.
  EXPECT_EQ(GetTablePageName(project.Symbols, 0), L"USR_0");
  EXPECT_EQ(project.Program.GetBlockName(kSbr0), L"SBR_0");
  // The last label set is the final accepted rename back to DAT_0.
  EXPECT_EQ(host.labels.back().second, L"DAT_0 (DAT0)");
  // No subroutine rename was accepted, so the catalogue was never rebuilt.
  EXPECT_EQ(host.catalogues, 0);
  SetCurrentLanguage(kLanguageChinese);
  host.said.clear();
  // The reason follows the current language.
  EXPECT_FALSE(commands.RenamePage({TreeItemKind::DataBlockPage, 0}, L"1st"));
  EXPECT_EQ(host.said, (std::vector<std::wstring>{L"“1st”不能用作页面名称：名称不能以数字开头，只能包含字母、数字和下划线 _。页面保留原名称。"}));
}

TEST_F(ProjectTreeCommandsTest, EditAddressMovesThePage) {
  Project& project = Current();
  // The current address is a no-op, DAT9 is refused, and DAT003 is taken as address 3.
  host.answers = {L"DAT0", L"DAT9", L"DAT003"};
  commands.Run(TreeCmdEditAddress, {TreeItemKind::DataBlockPage, 0});  // own address
  commands.Run(TreeCmdEditAddress, {TreeItemKind::DataBlockPage, 0});  // not offered
  EXPECT_TRUE(host.events.empty());
  commands.Run(TreeCmdEditAddress, {TreeItemKind::DataBlockPage, 0});
  EXPECT_EQ(host.prompts[0], (std::pair<std::wstring, std::wstring>{L"Please input the address:", L"DAT0"}));
  // The page moved from key 0 to key 3.
  EXPECT_EQ(project.DataBlocks.ListKeys(), std::vector<int>{3});
  // A default name follows the new address.
  EXPECT_EQ(GetTablePageName(project.DataBlocks, 3), L"DAT_3");
  // The rebuild selects the page at its new key.
  EXPECT_EQ(host.rebuilt.back(), (std::pair<TreeItemKind, int>{TreeItemKind::DataBlockFolder, 3}));
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeDataBlockReaddressed, 3}}));

  // A subroutine moves with its own key stamped in, its call interface moves with it, and the
  // catalogue follows.
  ASSERT_TRUE(SetLocalVarName(project.Symbols, kSbr0, 0, L"speed"));
  ASSERT_EQ(GetSubroutineFunLad(kSbr0, project.Instructions).OperandIn.size(), 1u);
  host.events.clear();
  host.answers = {L"SBR4"};
  commands.Run(TreeCmdEditAddress, {TreeItemKind::ProgramPage, kSbr0});
  EXPECT_EQ(project.Program.ListProgramBlockKeys(), (std::vector<int>{0, 0x10004}));
  EXPECT_EQ(project.Program.GetProgramPage(0x10004).ViewState.PageId, 0x10004);
  EXPECT_EQ(project.Program.GetBlockName(0x10004), L"SBR_4");
  EXPECT_EQ(GetSubroutineFunLad(0x10004, project.Instructions).OperandIn.size(), 1u);
  // The interface is no longer found under the old key.
  EXPECT_TRUE(GetSubroutineFunLad(kSbr0, project.Instructions).OperandIn.empty());
  EXPECT_EQ(host.catalogues, 1);
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeProgramPageReaddressed, 0x10004}}));

  host.events.clear();
  host.answers = {L"CHT2", L"USR3"};
  commands.Run(TreeCmdEditAddress, {TreeItemKind::StatusChartPage, 0});
  commands.Run(TreeCmdEditAddress, {TreeItemKind::VariableTablePage, 0});
  // The Readdressed events carry the new keys.
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeStatusChartReaddressed, 2}, {EvTreeVariableTableReaddressed, 3}}));
}

TEST_F(ProjectTreeCommandsTest, EditCommentSendsOnlyOnAChange) {
  Project& project = Current();
  // The first answer equals the page's current empty comment, so it changes nothing.
  host.answers = {L"", L"Recipe data", L"Main loop"};
  commands.Run(TreeCmdEditComment, {TreeItemKind::DataBlockPage, 0});  // the same (empty) comment
  EXPECT_TRUE(host.events.empty());
  commands.Run(TreeCmdEditComment, {TreeItemKind::DataBlockPage, 0});
  commands.Run(TreeCmdEditComment, {TreeItemKind::ProgramPage, kMain});
  EXPECT_EQ(host.prompts[0].first, L"Please input the comment:");
  EXPECT_EQ(GetTablePageComment(project.DataBlocks, 0), L"Recipe data");
  EXPECT_EQ(project.Program.GetBlockComment(kMain), L"Main loop");
  EXPECT_EQ(host.events, (std::vector<SentEvent>{{EvTreeDataBlockCommented, 0}, {EvTreeProgramPageCommented, kMain}}));
  // A comment change refreshes the page's label too, here with unchanged text.
  EXPECT_EQ(host.labels.back(), (std::pair<TreeItemRef, std::wstring>{{TreeItemKind::ProgramPage, kMain}, L"MAIN (INT0)"}));

  // The comments are the info tips, also online; not while a job that started offline owns the
  // port.
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::DataBlockPage, 0}, CommOffline), L"Recipe data");
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::ProgramPage, kMain}, CommOnline), L"Main loop");
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::ProgramPage, kMain}, CommCommand), L"");
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::DataBlockFolder, 0}, CommOffline), L"");
  // A page that does not exist throws ExceptionLogicError instead of giving an empty tip.
  EXPECT_THROW(InfoTipText(project, {TreeItemKind::DataBlockPage, 6}, CommOffline), ExceptionLogicError);
  project.Program.ViewMode = kViewModeLad;
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::Instruction, 0}, CommOffline), project.Instructions.FunLadList[0].Comment);
  // An instruction index past the library gives an empty tip, not an error.
  EXPECT_EQ(InfoTipText(project, {TreeItemKind::Instruction, 100000}, CommOffline), L"");
  // A long tip is cut to one less than kInfoTipBufferSize; here 5000 characters come back at that
  // length.
  EXPECT_EQ(CutInfoTip(std::wstring(5000, L'x')).size(), kInfoTipBufferSize - 1);
}

}  // namespace
}  // namespace Brenno
