/*
 * Implements the project tree's commands without any window. A table of English and Chinese menu
 * and status texts, keyed by command id, decides which ids the tree knows. IsEnabled checks each
 * command against the selected item, the communication state and the current project, which is the
 * last entry of the project list. Run and the edit helpers change that project, then call the host
 * in a fixed order: rebuild the branch (and the catalogue for subroutines), set the label or
 * status text, and notify last. Every change that follows a dialog checks for offline again after
 * the dialog returns.
 */
#include "ui/views/project_tree/project_tree_commands.h"

#include <algorithm>
#include <vector>

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/link/comm_state.h"
#include "core/program/program_block.h"
#include "core/program/subroutine_calls.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/page_rename.h"
#include "core/project/pid_templates.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "ui/shell/fixed_texts.h"
#include "ui/shell/notify_codes.h"
#include "ui/views/project_tree/table_page_operations.h"

namespace Brenno {

namespace {

// One row per command: its id, then its menu and status texts in English and Chinese, from which
// PickText picks the current language's text. An empty status pair means the command has no status
// text.
struct CommandTexts {
  int Command;
  const wchar_t* MenuEnglish;
  const wchar_t* MenuChinese;
  const wchar_t* StatusEnglish;
  const wchar_t* StatusChinese;
};

// Knows tests membership in this table, so an enum value without a row here is never enabled or
// run. The three PID rows carry empty status texts, so ProjectTreeStatusText returns an empty
// string for them.
constexpr CommandTexts kCommandTexts[] = {
    {TreeCmdOpen, L"&Open", L"打开(&O)", L"Open", L"打开"},
    {TreeCmdEditSymbol, L"Edit &Symbol", L"编辑符号(&S)", L"Edit Symbol", L"编辑符号"},
    {TreeCmdEditAddress, L"Edit &Address", L"编辑地址(&A)", L"Edit Address", L"编辑地址"},
    {TreeCmdEditComment, L"Edit &Comment", L"编辑注释(&C)", L"Edit Comment", L"编辑注释"},
    {TreeCmdInsertDataBlock, L"&Data Block", L"数据块(&D)", L"Insert Data Block", L"插入数据块"},
    {TreeCmdInsertPidDataBlock, L"&PID Data Block", L"PID数据块(&P)", L"", L""},
    {TreeCmdInsertPidfDataBlock, L"PID&F Data Block", L"PIDF数据块(&F)", L"", L""},
    {TreeCmdInsertDpidDataBlock, L"DPID Data Block", L"DPID数据块", L"", L""},
    {TreeCmdDeleteDataBlock, L"&Data Block", L"数据块(&D)", L"Delete Data Block", L"删除数据块"},
    {TreeCmdInsertInterrupt, L"&Interrupt", L"中断(&I)", L"Insert Interrupt", L"插入中断"},
    {TreeCmdInsertSubroutine, L"&Subroutine", L"子程序(&S)", L"Insert Subroutine", L"插入子程序"},
    {TreeCmdDeleteInterrupt, L"&Interrupt", L"中断(&I)", L"Delete Interrupt", L"删除中断"},
    {TreeCmdDeleteSubroutine, L"&Subroutine", L"子程序(&S)", L"Delete Subroutine", L"删除子程序"},
    {TreeCmdInsertVariableTable, L"&Variable Symbol", L"变量符号(&V)", L"Insert Symbol Table", L"插入符号表"},
    {TreeCmdDeleteVariableTable, L"&Variable Symbol", L"变量符号(&V)", L"Delete Symbol Table", L"删除符号表"},
    {TreeCmdInsertStatusChart, L"Status &Chart", L"状态表(&C)", L"Insert Status Chart", L"插入状态表"},
    {TreeCmdDeleteStatusChart, L"Status &Chart", L"状态表(&C)", L"Delete Status Chart", L"删除状态表"},
};

// Linear search that returns the first row whose id matches, or null for an id the tree does not
// have; both text lookups and Knows rely on the null.
const CommandTexts* FindTexts(int command) {
  for (const CommandTexts& texts : kCommandTexts) {
    if (texts.Command == command) return &texts;
  }
  return nullptr;
}

// The events of a page's rename, readdress and comment change, by its folder.
struct PageEvents {
  NotifyEvent Renamed;
  NotifyEvent Readdressed;
  NotifyEvent Commented;
};

// Any kind other than a data block page, program page or variable table page falls to the status
// chart events. Callers reach this only after IsPageItem has passed.
PageEvents EventsOf(TreeItemKind page) {
  switch (page) {
    case TreeItemKind::DataBlockPage:
      return {EvTreeDataBlockRenamed, EvTreeDataBlockReaddressed, EvTreeDataBlockCommented};
    case TreeItemKind::ProgramPage:
      return {EvTreeProgramPageRenamed, EvTreeProgramPageReaddressed, EvTreeProgramPageCommented};
    case TreeItemKind::VariableTablePage:
      return {EvTreeVariableTableRenamed, EvTreeVariableTableReaddressed, EvTreeVariableTableCommented};
    default:
      return {EvTreeStatusChartRenamed, EvTreeStatusChartReaddressed, EvTreeStatusChartCommented};
  }
}

// Runs the operation on the paged table of a page item (not a program page).
template <class ProjectRef, class Operation>
auto OnPagedTable(ProjectRef& project, TreeItemKind kind, Operation operation) {
  // The operation is a generic lambda, built once per table type, so all three branches must
  // return the same type. A program page, or any other kind, throws ExceptionLogicError, which is
  // why every caller handles ProgramPage before coming here.
  switch (kind) {
    case TreeItemKind::DataBlockPage: return operation(project.DataBlocks);
    case TreeItemKind::VariableTablePage: return operation(project.Symbols);
    case TreeItemKind::StatusChartPage: return operation(project.StatusChart);
    default: throw ExceptionLogicError();
  }
}

// The table of a page item.
PageTable PageTableOf(TreeItemKind page) {
  // Unlike OnPagedTable this never throws: a program page, and any kind that is not a page, maps
  // to PageTable::Program.
  switch (page) {
    case TreeItemKind::DataBlockPage: return PageTable::DataBlocks;
    case TreeItemKind::VariableTablePage: return PageTable::Symbols;
    case TreeItemKind::StatusChartPage: return PageTable::StatusChart;
    default: return PageTable::Program;
  }
}

}  // namespace

// An unknown id gives an empty string rather than a lookup failure.
std::wstring ProjectTreeMenuText(int command) {
  const CommandTexts* texts = FindTexts(command);
  return texts == nullptr ? std::wstring() : PickText(texts->MenuEnglish, texts->MenuChinese);
}

std::wstring ProjectTreeStatusText(int command) {
  const CommandTexts* texts = FindTexts(command);
  return texts == nullptr ? std::wstring() : PickText(texts->StatusEnglish, texts->StatusChinese);
}

bool ProjectTreeCommands::Knows(int command) { return FindTexts(command) != nullptr; }

// The current project is the last one in ProjectList. An empty list is a logic error, so IsEnabled
// tests for emptiness before it calls here.
Project& ProjectTreeCommands::CurrentProjectOf() const {
  if (env_.ProjectList.empty()) throw ExceptionLogicError();
  return env_.ProjectList.back();
}

// Offline means the atomic communication state reads exactly CommOffline; any other state disables
// and skips the changing commands.
bool ProjectTreeCommands::Offline() const { return env_.CommState.load() == CommOffline; }

// Open depends only on the item kind, so it stays enabled online and with no project loaded. Every
// other command needs a known id, offline communication and a current project.
bool ProjectTreeCommands::IsEnabled(int command, TreeItemRef selected) const {
  if (command == TreeCmdOpen) return IsOpenableItem(selected.Kind);
  if (!Knows(command) || !Offline() || env_.ProjectList.empty()) return false;
  const Project& project = CurrentProjectOf();
  const int key = selected.Data;
  switch (command) {
    case TreeCmdEditSymbol:
    case TreeCmdEditAddress:
    case TreeCmdEditComment:
      return IsPageItem(selected.Kind);
    case TreeCmdInsertDataBlock:
    case TreeCmdInsertPidDataBlock:
    case TreeCmdInsertPidfDataBlock:
      return CanAddTablePage(project.DataBlocks);
    case TreeCmdInsertDpidDataBlock:
      // DPID is the only insert that also requires the tree to be shown.
      return host_.IsTreeShown() && CanAddTablePage(project.DataBlocks);
    case TreeCmdDeleteDataBlock:
      // A delete is enabled only when the selection is a page of the matching kind and its table
      // has a working page at that key. For example, selecting a variable table page never enables
      // Delete Data Block.
      return selected.Kind == TreeItemKind::DataBlockPage && project.DataBlocks.HasWorkingPage(key);
    case TreeCmdInsertInterrupt:
      return project.Program.CanAddInterrupt();
    case TreeCmdInsertSubroutine:
      return project.Program.CanAddSubroutine();
    case TreeCmdDeleteInterrupt:
      return selected.Kind == TreeItemKind::ProgramPage && project.Program.InterruptTable.HasWorkingPage(key);
    case TreeCmdDeleteSubroutine:
      return selected.Kind == TreeItemKind::ProgramPage && project.Program.SubroutineTable.HasWorkingPage(key);
    case TreeCmdInsertVariableTable:
      return CanAddTablePage(project.Symbols);
    case TreeCmdDeleteVariableTable:
      return selected.Kind == TreeItemKind::VariableTablePage && project.Symbols.HasWorkingPage(key);
    case TreeCmdInsertStatusChart:
      return CanAddTablePage(project.StatusChart);
    case TreeCmdDeleteStatusChart:
      return selected.Kind == TreeItemKind::StatusChartPage && project.StatusChart.HasWorkingPage(key);
    default:
      return false;
  }
}

// The true result means the id belongs to the tree, not that anything changed. Open returns true
// even when OpenEventOf yields no event for the item.
bool ProjectTreeCommands::Run(int command, TreeItemRef selected) {
  if (!Knows(command)) return false;
  if (command == TreeCmdOpen) {
    if (const auto event = OpenEventOf(selected)) host_.Notify(event->Event, event->Value);
    return true;
  }
  switch (command) {
    case TreeCmdEditSymbol: EditSymbol(selected); return true;
    case TreeCmdEditAddress: EditAddress(selected); return true;
    case TreeCmdEditComment: EditComment(selected); return true;
    case TreeCmdInsertPidDataBlock:
    case TreeCmdInsertPidfDataBlock:
    case TreeCmdInsertDpidDataBlock:
      // The edit and PID commands run before the offline test below, because each makes its own
      // offline checks around its dialog.
      InsertPidBlock(command);
      return true;
    default:
      break;
  }
  // When online, the remaining commands quietly do nothing but still report true.
  if (!Offline()) return true;
  Project& project = CurrentProjectOf();
  const int key = selected.Data;
  switch (command) {
    case TreeCmdInsertDataBlock: {
      // Each insert returns the new page's key, or -1 when nothing was added. The rebuilt branch
      // selects that key, and the same key is announced.
      const int added = InsertDataBlock(project.DataBlocks);
      if (added == -1) break;
      host_.RebuildBranch(TreeItemKind::DataBlockFolder, added);
      host_.Notify(EvTreeDataBlockAdded, added);
      break;
    }
    case TreeCmdDeleteDataBlock: {
      if (selected.Kind != TreeItemKind::DataBlockPage) break;
      // Removal returns the key of the page to select next, or -1 when refused. The remaining data
      // rows are validated again before the branch is rebuilt and the removal is announced with
      // that next key.
      const int next = RemoveDataBlock(project.DataBlocks, key);
      if (next == -1) break;
      ValidateDataRows(project.DataBlocks);
      host_.RebuildBranch(TreeItemKind::DataBlockFolder, next);
      host_.Notify(EvTreeDataBlockRemoved, next);
      break;
    }
    case TreeCmdInsertInterrupt: {
      const int added = project.Program.AddInterrupt();
      if (added == -1) break;
      host_.RebuildBranch(TreeItemKind::ProgramBlockFolder, added);
      host_.Notify(EvTreeProgramPageAdded, added);
      break;
    }
    case TreeCmdInsertSubroutine: {
      const int added = project.Program.AddSubroutine();
      if (added == -1) break;
      host_.RebuildBranch(TreeItemKind::ProgramBlockFolder, added);
      // Unlike an interrupt, a subroutine insert or delete also rebuilds the instruction
      // catalogue.
      host_.RebuildCatalogue();
      host_.Notify(EvTreeProgramPageAdded, added);
      break;
    }
    case TreeCmdDeleteInterrupt: {
      if (selected.Kind != TreeItemKind::ProgramPage) break;
      const int next = project.Program.RemoveInterrupt(key);
      if (next == -1) break;
      host_.RebuildBranch(TreeItemKind::ProgramBlockFolder, next);
      host_.Notify(EvTreeProgramPageRemoved, next);
      break;
    }
    case TreeCmdDeleteSubroutine: {
      if (selected.Kind != TreeItemKind::ProgramPage) break;
      std::wstring said;
      // The helper writes a status-bar text into said. That text is shown after both rebuilds and
      // before the removal is announced.
      const int next = RemoveSubroutineCountingCalls(project.Program, key, said);
      if (next == -1) break;
      host_.RebuildBranch(TreeItemKind::ProgramBlockFolder, next);
      host_.RebuildCatalogue();
      host_.SayInStatusBar(said);
      host_.Notify(EvTreeProgramPageRemoved, next);
      break;
    }
    case TreeCmdInsertVariableTable: {
      const int added = InsertSymbolTable(project.Symbols);
      if (added == -1) break;
      host_.RebuildBranch(TreeItemKind::VariableSymbolFolder, added);
      host_.Notify(EvTreeVariableTableAdded, added);
      break;
    }
    case TreeCmdDeleteVariableTable: {
      if (selected.Kind != TreeItemKind::VariableTablePage) break;
      const int next = RemoveSymbolTable(project.Symbols, key);
      if (next == -1) break;
      ValidateSymbolEntries(project.Symbols);
      host_.RebuildBranch(TreeItemKind::VariableSymbolFolder, next);
      host_.Notify(EvTreeVariableTableRemoved, next);
      break;
    }
    case TreeCmdInsertStatusChart: {
      // The new chart takes the first free slot; -1 means none is free.
      const int added = AddFirstFreeStatusChart(project.StatusChart);
      if (added == -1) break;
      host_.RebuildBranch(TreeItemKind::StatusChartFolder, added);
      host_.Notify(EvTreeStatusChartAdded, added);
      break;
    }
    case TreeCmdDeleteStatusChart: {
      if (selected.Kind != TreeItemKind::StatusChartPage) break;
      const int next = RemoveStatusChart(project.StatusChart, key);
      if (next == -1) break;
      host_.RebuildBranch(TreeItemKind::StatusChartFolder, next);
      host_.Notify(EvTreeStatusChartRemoved, next);
      break;
    }
    default:
      break;
  }
  return true;
}

void ProjectTreeCommands::InsertPidBlock(int command) {
  // DPID takes the focus for the tree before anything else, even when online, so the later offline
  // checks do not undo the focus change.
  if (command == TreeCmdInsertDpidDataBlock) host_.FocusTree();
  if (!Offline()) return;
  // The dialog opens on the default head address. Offline is checked again after OK, because the
  // state may have changed while the dialog was open.
  unsigned address = kPidDefaultHeadAddress;
  if (!host_.AskPidHeadAddress(address) || !Offline()) return;
  DataBlockTable& table = CurrentProjectOf().DataBlocks;
  const int head = static_cast<int>(address);
  const int added = command == TreeCmdInsertPidDataBlock    ? InsertPidDataBlock(table, head)
                    : command == TreeCmdInsertPidfDataBlock ? InsertPidfDataBlock(table, head)
                                                            : InsertDpidDataBlock(table, head);
  if (added == -1) return;
  // Exactly one of the two announcements is sent: DPID sends EvDataBlockInserted without
  // rebuilding here, and the other PID kinds rebuild and send EvTreeDataBlockAdded.
  if (command == TreeCmdInsertDpidDataBlock) {
    // The hub rebuilds the tree's data block branch for this event.
    host_.Notify(EvDataBlockInserted, added);
    return;
  }
  host_.RebuildBranch(TreeItemKind::DataBlockFolder, added);
  host_.Notify(EvTreeDataBlockAdded, added);
}

// On refusal nothing is relabelled, rebuilt or announced. PageName is read after the refused
// rename, so it still returns the unchanged name to compare against.
bool ProjectTreeCommands::RenamePage(TreeItemRef item, const std::wstring& name) {
  if (!Offline() || !IsPageItem(item.Kind)) return false;
  Project& project = CurrentProjectOf();
  if (!RenameProjectPage(project, PageTableOf(item.Kind), item.Data, name)) {
    // A name other than the page's own is refused with why; its own name again changes nothing.
    if (name != PageName(item)) {
      host_.SayInStatusBar(ExplainRefusedPageName(project, PageTableOf(item.Kind), item.Data, name));
    }
    return false;
  }
  // The label is rebuilt from PageItemTitle rather than set to the typed name, because a label
  // such as "USR_0 (USR0)" holds more than the name.
  host_.SetItemLabel(item, PageItemTitle(project, item));
  if (item.Kind == TreeItemKind::ProgramPage) host_.RebuildCatalogue();
  host_.Notify(EventsOf(item.Kind).Renamed, item.Data);
  return true;
}

// Program pages read their name from the program block, and the paged tables go through
// OnPagedTable. A non-page kind returns empty before OnPagedTable could throw.
std::wstring ProjectTreeCommands::PageName(TreeItemRef item) const {
  if (!IsPageItem(item.Kind)) return {};
  Project& project = CurrentProjectOf();
  return item.Kind == TreeItemKind::ProgramPage
             ? project.Program.GetBlockName(item.Data)
             : OnPagedTable(project, item.Kind, [&](auto& table) { return GetTablePageName(table, item.Data); });
}

// The prompt opens on the current name. Cancel leaves everything as it was, and OK goes through
// RenamePage, which checks offline and refuses or announces on its own.
void ProjectTreeCommands::EditSymbol(TreeItemRef item) {
  if (!IsPageItem(item.Kind) || !Offline()) return;
  std::wstring text = PageName(item);
  if (!host_.AskText(TextAskSymbol(), text)) return;
  RenamePage(item, text);
}

// A page's key follows its address, so a successful move reports a new key in newKey. The branch
// rebuild selects newKey and the event carries it, never the old item.Data.
void ProjectTreeCommands::EditAddress(TreeItemRef item) {
  if (!IsPageItem(item.Kind) || !Offline()) return;
  Project& project = CurrentProjectOf();
  std::wstring text = item.Kind == TreeItemKind::ProgramPage
                          ? project.Program.GetBlockAddress(item.Data)
                          : OnPagedTable(project, item.Kind, [&](auto& table) { return GetTablePageAddress(table, item.Data); });
  if (!host_.AskText(TextAskAddress(), text) || !Offline()) return;
  int newKey = -1;
  bool moved = false;
  switch (item.Kind) {
    // Each change returns false, with nothing moved, when the typed address is refused; the
    // function then returns at the moved test without rebuilding.
    case TreeItemKind::DataBlockPage: moved = ChangeDataBlockAddress(project.DataBlocks, text, item.Data, newKey); break;
    case TreeItemKind::VariableTablePage: moved = ChangeSymbolTableAddress(project.Symbols, text, item.Data, newKey); break;
    case TreeItemKind::StatusChartPage: moved = ChangeStatusChartAddress(project.StatusChart, text, item.Data, newKey); break;
    default: {
      ProgramBlock& program = project.Program;
      moved = program.ChangeBlockAddress(item.Data, text, newKey);
      if (moved) {
        // A subroutine's call interface is published under its number: the call of the new
        // number takes it over and the old number's call is emptied. The pages are stamped
        // again as after every change of a block table.
        const bool symbolic = env_.Config.SymbolicAddr != 0;
        program.InterruptTable.StampBlockPages(symbolic, program.ViewMode);
        program.SubroutineTable.StampBlockPages(symbolic, program.ViewMode);
        UpdateAllSubroutineInterfaces(program, project.Symbols);
      }
      break;
    }
  }
  if (!moved) return;
  const TreeItemKind folder = FolderOfPageKind(item.Kind);
  host_.RebuildBranch(folder, newKey);
  if (item.Kind == TreeItemKind::ProgramPage) host_.RebuildCatalogue();
  host_.Notify(EventsOf(item.Kind).Readdressed, newKey);
}

// The prompt opens on the page's present comment. Offline is checked again after OK before the
// comment is written.
void ProjectTreeCommands::EditComment(TreeItemRef item) {
  if (!IsPageItem(item.Kind) || !Offline()) return;
  Project& project = CurrentProjectOf();
  std::wstring text = item.Kind == TreeItemKind::ProgramPage
                          ? project.Program.GetBlockComment(item.Data)
                          : OnPagedTable(project, item.Kind, [&](auto& table) { return GetTablePageComment(table, item.Data); });
  if (!host_.AskText(TextAskComment(), text) || !Offline()) return;
  const bool changed = item.Kind == TreeItemKind::ProgramPage
                           ? project.Program.SetBlockComment(item.Data, text)
                           : OnPagedTable(project, item.Kind, [&](auto& table) { return SetTablePageComment(table, item.Data, text); });
  // When the setter reports no change, the label is left alone and nothing is announced. On a
  // change the key stays the same, so the event carries item.Data.
  if (!changed) return;
  host_.SetItemLabel(item, PageItemTitle(project, item));
  host_.Notify(EventsOf(item.Kind).Commented, item.Data);
}

}  // namespace Brenno
