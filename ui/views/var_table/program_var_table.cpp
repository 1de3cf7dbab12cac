/*
 * Serves the local variables of one program page, an interrupt or a subroutine, to the grid as
 * single-line rows of five columns; each cell is read through the local-variable helpers keyed by
 * pageKey_. Names, comments and data types may be edited while offline, and each change posts
 * EvVarTableEdited and then calls TakeEditNote. Row commands insert and delete locals. Page
 * commands add or remove interrupt and subroutine pages through the program block and post the key
 * of the added page or of the page to show. Symbol cells turn red for incomplete rows that
 * DescribeLocalRowHold has text for, and that text is the cell's hint.
 */
#include "ui/views/var_table/program_var_table.h"

#include <cwctype>

#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/program/program_block.h"
#include "core/program/subroutine_calls.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/symbol_table.h"
#include "ui/shell/notify_main_frame.h"

namespace Brenno {

namespace {

Project& Current() { return CurrentProject(); }

bool IsTextColumn(int column) {
  return column == ProgramVarTable::kColumnSymbol || column == ProgramVarTable::kColumnComment;
}

}  // namespace

int ProgramVarTable::FirstPageKey() {
  const ProgramBlock& program = Current().Program;
  // Interrupt pages win over subroutine pages, and within a table begin()->first gives the first
  // key of its working collection.
  if (!program.InterruptTable.Working.empty()) return program.InterruptTable.Working.begin()->first;
  if (!program.SubroutineTable.Working.empty()) return program.SubroutineTable.Working.begin()->first;
  return -1;
}

bool ProgramVarTable::HasPage() const { return Current().Program.FindProgramPage(pageKey_) != nullptr; }

int ProgramVarTable::GetRecordCount() const {
  const ProgramPage* page = Current().Program.FindProgramPage(pageKey_);
  // A key for which FindProgramPage finds no page has zero rows.
  return page != nullptr ? static_cast<int>(page->LocalVars.size()) : 0;
}

bool ProgramVarTable::IsEntry(int record, int group, int line) const {
  return group == 0 && line == 0 && record >= 0 && record < GetRecordCount();
}

GridColumnFormat ProgramVarTable::GetColumnFormat(int group, int column) const {
  // Unused groups and columns report width -1 here.
  if (group != 0) return {-1, L""};
  switch (column) {
    case kColumnAddress:
      // The address column has no heading.
      return {60, L""};
    case kColumnSymbol:
      return {100, PickText(L"Symbol", L"符号")};
    case kColumnArea:
      return {80, PickText(L"Var Type", L"变量类型")};
    case kColumnType:
      return {80, PickText(L"Data Type", L"数据类型")};
    case kColumnComment:
      return {200, PickText(L"Comment", L"注释")};
    default:
      return {-1, L""};
  }
}

GridCellContent ProgramVarTable::GetCellContent(int record, int group, int line, int column) const {
  GridCellContent content;
  if (!IsEntry(record, group, line)) return content;
  const SymbolTable& symbols = Current().Symbols;
  const VarEntry& entry = GetLocalVar(pageKey_, record);
  switch (column) {
    case kColumnAddress:
      // The address text is shown only together with the check mark, so an incomplete entry shows
      // the blank image and no address.
      if (entry.CheckFlags == kVarEntryComplete) {
        content.Image = kGridImageCheck;
        content.Text = entry.Address;
      } else {
        content.Image = kGridImageBlank;
      }
      break;
    case kColumnSymbol:
      content.Text = entry.Name;
      // A row emptied while the code names it is marked in red as the rows that cannot be named
      // are: its cell says it has no name.
      if (entry.Name.empty() && !DescribeLocalRowHold(pageKey_, record).empty()) {
        content.Text = PickText(L"(no name)", L"（无名称）");
      }
      break;
    case kColumnArea:
      // Area and type are indices into the project symbol table's name lists.
      content.Text = SymbolListText(symbols.AreaNames, entry.Area);
      break;
    case kColumnType:
      content.Text = SymbolListText(symbols.TypeNames, entry.Type);
      break;
    case kColumnComment:
      content.Text = entry.Comment;
      break;
    default:
      break;
  }
  return content;
}

int ProgramVarTable::GetCellEditKind(int record, int group, int line, int column) const {
  if (!IsEntry(record, group, line) || !GridIsOffline()) return kGridReadOnly;
  // Only the symbol and comment are typed and the type is a choice; address and area are always
  // read-only.
  if (IsTextColumn(column)) return kGridEditText;
  if (column == kColumnType) return kGridEditChoice;
  return kGridReadOnly;
}

bool ProgramVarTable::AcceptCellChar(int, int group, int line, int column, wchar_t c) const {
  return group == 0 && line == 0 && IsTextColumn(column) && !std::iswcntrl(c);
}

std::vector<std::wstring> ProgramVarTable::GetCellChoices(int, int group, int line, int column) const {
  if (group != 0 || line != 0 || column != kColumnType) return {};
  return GridSymbolTypeNames();
}

std::wstring ProgramVarTable::GetCellEditText(int record, int group, int line, int column) const {
  if (!IsEntry(record, group, line) || !GridIsOffline()) return {};
  // Edit text comes from GetLocalVarName rather than the shown content, so the "(no name)"
  // placeholder never reaches the editor.
  if (column == kColumnSymbol) return GetLocalVarName(pageKey_, record);
  if (column == kColumnComment) return GetLocalVarComment(pageKey_, record);
  return {};
}

bool ProgramVarTable::SetCellText(int record, int group, int line, int column, const std::wstring& text) {
  if (!IsEntry(record, group, line) || !GridIsOffline()) return false;
  const SymbolTable& symbols = Current().Symbols;
  bool changed = false;
  if (column == kColumnSymbol) {
    // The address, area and type columns fall through here with changed left false.
    changed = SetLocalVarName(symbols, pageKey_, record, text);
  } else if (column == kColumnComment) {
    changed = SetLocalVarComment(symbols, pageKey_, record, text);
  }
  if (changed) {
    NotifyMainFrame(EvVarTableEdited, intptr_t{0});
    // TakeEditNote follows the notification, and neither runs without a change.
    TakeEditNote();
  }
  return changed;
}

int ProgramVarTable::GetTypedTextColumn(int, int group, int line, int column) const {
  if (group != 0 || line != 0) return -1;
  switch (column) {
    case kColumnAddress:
    // Address and symbol send typed text to the symbol, while area, type and comment send it to
    // the comment; typing on the area column, for example, starts editing the comment.
    case kColumnSymbol: return kColumnSymbol;
    case kColumnArea:
    case kColumnType:
    case kColumnComment: return kColumnComment;
    default: return -1;
  }
}

std::wstring ProgramVarTable::WhyCellTakesNoTypedText(int, int group, int line, int column) const {
  if (group != 0 || line != 0 || column != kColumnArea) return {};
  // Only the area column gives a reason; every other cell returns empty text.
  return PickText(L"a variable's Var Type is where its row stands", L"变量类型由变量所在行的位置决定");
}

int ProgramVarTable::GetCellChoice(int record, int group, int line, int column) const {
  if (!IsEntry(record, group, line) || column != kColumnType || !GridIsOffline()) return 0;
  return GetLocalVarType(pageKey_, record);
}

bool ProgramVarTable::SetCellChoice(int record, int group, int line, int column, int choice) {
  // A choice outside [0, kGridSymbolTypeCount) is refused before the local table is touched.
  if (!IsEntry(record, group, line) || column != kColumnType || choice < 0 || choice >= kGridSymbolTypeCount ||
      !GridIsOffline()) {
    return false;
  }
  if (!SetLocalVarType(Current().Symbols, pageKey_, record, choice)) return false;
  NotifyMainFrame(EvVarTableEdited, intptr_t{0});
  TakeEditNote();
  return true;
}

std::optional<Colour> ProgramVarTable::GetCellColor(int record, int group, int line, int column, int state) const {
  if (group != 0 || line != 0) return std::nullopt;
  // Black when the entry has the column's check bit set, and red otherwise, including for records
  // outside the page.
  const auto flagColour = [&](int flag) {
    const bool valid = IsEntry(record, 0, 0) && (GetLocalVar(pageKey_, record).CheckFlags & flag) != 0;
    return valid ? GridBlack() : GridRed();
  };
  switch (column) {
    case kColumnAddress:
    case kColumnArea:
      return GridStateColour(GridKeyStyle(GridBlack()), state);
    case kColumnSymbol: {
      // A row the program cannot name, that has a name or that operands hold on to, is red too:
      // without room (or place) in the local memory, or emptied while the code names it.
      const bool held = IsEntry(record, 0, 0) && GetLocalVar(pageKey_, record).CheckFlags != kVarEntryComplete &&
                        !DescribeLocalRowHold(pageKey_, record).empty();
      return GridStateColour(GridDataStyle(held ? GridRed() : flagColour(kVarCheckName)), state);
    }
    case kColumnType:
      return GridStateColour(GridDataStyle(flagColour(kVarCheckType)), state);
    case kColumnComment:
      return GridStateColour(GridCommentStyle(GridGreen()), state);
    default:
      return std::nullopt;
  }
}

std::wstring ProgramVarTable::GetCellHint(int record, int group, int line, int column) const {
  // Symbol cells only; the hint is empty when DescribeLocalRowHold has nothing to say.
  if (!IsEntry(record, group, line) || column != kColumnSymbol) return {};
  return DescribeLocalRowHold(pageKey_, record);
}

// ---------------------------------------------------------------- commands

bool ProgramVarTable::CanCopy(const GridCursor& cursor) const {
  // Copy is the only clipboard command this model offers.
  return GridIsOffline() && cursor.HasSelection() && HasPage();
}

bool ProgramVarTable::Copy(const GridCursor& cursor) const {
  if (!CanCopy(cursor) || !cursor.HasFocusCell()) return false;
  std::wstring text;
  // Unlike the symbol-table copy, this helper reports success as true.
  if (!CopyLocalVarsAsText(Current().Symbols, pageKey_, cursor.FirstRecord, cursor.EndRecord, text)) return false;
  return PutClipboardText(text);
}

bool ProgramVarTable::CanSelectAll() const { return GridIsOffline() && GetRecordCount() > 0; }

bool ProgramVarTable::CanInsertRow(const GridCursor& cursor) const {
  if (!GridIsOffline() || !cursor.HasFocusCell() || !cursor.HasSelection() || !HasPage()) return false;
  // Only the focus record is checked, and the insert direction plays no part.
  return CanInsertLocalVar(Current().Symbols, pageKey_, cursor.FocusRecord);
}

int ProgramVarTable::InsertRow(const GridCursor& cursor, bool below) {
  if (!CanInsertRow(cursor)) return -1;
  const SymbolTable& symbols = Current().Symbols;
  // below chooses InsertLocalVarBelow over InsertLocalVar at the same focus record; -1 means
  // nothing was inserted.
  const int row = below ? InsertLocalVarBelow(symbols, pageKey_, cursor.FocusRecord)
                        : InsertLocalVar(symbols, pageKey_, cursor.FocusRecord);
  if (row == -1) return -1;
  NotifyMainFrame(EvVarTableEdited, intptr_t{0});
  TakeEditNote();
  return row;
}

bool ProgramVarTable::CanDeleteRows(const GridCursor& cursor) const {
  if (!GridIsOffline() || !cursor.HasFocusCell() || !cursor.HasSelection() || !HasPage()) return false;
  // This check takes only the page and the range, without the symbol table.
  return CanDeleteLocalVars(pageKey_, cursor.FirstRecord, cursor.EndRecord);
}

int ProgramVarTable::DeleteRows(const GridCursor& cursor) {
  if (!CanDeleteRows(cursor)) return -1;
  const int row = DeleteLocalVars(Current().Symbols, pageKey_, cursor.FirstRecord, cursor.EndRecord);
  if (row == -1) return -1;
  NotifyMainFrame(EvVarTableEdited, intptr_t{0});
  TakeEditNote();
  return row;
}

bool ProgramVarTable::CanInsertInterrupt() const { return GridIsOffline() && Current().Program.CanAddInterrupt(); }

int ProgramVarTable::InsertInterrupt() {
  if (!CanInsertInterrupt()) return -1;
  Project& project = Current();
  const int key = project.Program.AddInterrupt();
  if (key == -1) return -1;
  // After an interrupt is added, every local variable table is normalized against the project
  // symbols before the page-added event is posted.
  NormalizeAllLocalVarTables(project.Program, project.Symbols);
  NotifyMainFrame(EvVarTablePageAdded, key);
  return key;
}

bool ProgramVarTable::CanInsertSubroutine() const { return GridIsOffline() && Current().Program.CanAddSubroutine(); }

int ProgramVarTable::InsertSubroutine() {
  if (!CanInsertSubroutine()) return -1;
  const int key = Current().Program.AddSubroutine();
  if (key == -1) return -1;
  NotifyMainFrame(EvVarTablePageAdded, key);
  return key;
}

bool ProgramVarTable::CanDeleteInterrupt() const {
  // This needs the shown page to be an interrupt page; a subroutine key fails the test.
  return GridIsOffline() && Current().Program.InterruptTable.HasWorkingPage(pageKey_);
}

int ProgramVarTable::DeleteInterrupt() {
  if (!CanDeleteInterrupt()) return -1;
  // RemoveInterrupt returns the key of the page to show next, or -1 when nothing was removed.
  const int next = Current().Program.RemoveInterrupt(pageKey_);
  if (next == -1) return -1;
  NotifyMainFrame(EvVarTablePageRemoved, next);
  return next;
}

bool ProgramVarTable::CanDeleteSubroutine() const {
  return GridIsOffline() && Current().Program.SubroutineTable.HasWorkingPage(pageKey_);
}

int ProgramVarTable::DeleteSubroutine() {
  if (!CanDeleteSubroutine()) return -1;
  // status_ is handed to RemoveSubroutineCountingCalls, and the view calls ReportModelStatus after
  // this command.
  const int next = RemoveSubroutineCountingCalls(Current().Program, pageKey_, status_);
  if (next == -1) return -1;
  NotifyMainFrame(EvVarTablePageRemoved, next);
  return next;
}

}  // namespace Brenno
