/*
 * Serves the rows of the function symbol table from the current project's program block. Each row
 * maps to a page key through KeyOfRecord: cell texts are read by row index, while edits and
 * commands go through the key. Every edit and structural command is refused unless GridIsOffline,
 * and each accepted change is announced to the main frame with the affected key. A refused rename
 * or address move leaves a message in refusal_, and deleting a subroutine leaves a text in
 * status_; the view takes each once. Insert and delete return the row to select, found by
 * searching the block list for the page's key.
 */
#include "ui/views/symbols/fun_symbol_table.h"

#include <cwctype>

#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/program/program_block.h"
#include "core/program/subroutine_calls.h"
#include "core/project/local_var_table.h"
#include "core/project/page_rename.h"
#include "core/project/project.h"
#include "ui/shell/notify_main_frame.h"

namespace Brenno {

namespace {

// Fetched on every call rather than stored, so the rows always follow whichever project is
// current.
ProgramBlock& Program() { return CurrentProject().Program; }

// Only the first line of the first group carries cells; any other group or line is empty,
// read-only and takes no typed characters.
bool IsFunSymbolCell(int group, int line) { return group == 0 && line == 0; }

}  // namespace

// A linear search over the keys in list order, rebuilt on every call; for example, keys {0, 5, 9}
// give 2 for key 9 and -1 for key 7.
int FunSymbolTable::BlockListIndexOfKey(const ProgramBlock& program, int key) {
  const std::vector<int> keys = program.ListProgramBlockKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

// The message follows the current UI language, Chinese or English.
std::wstring BlockAddressTakenMessage(const std::wstring& address) {
  if (CurrentLanguage() == kLanguageChinese) return L"地址 " + address + L" 已由另一个程序单元使用。请选择空闲的地址。";
  return L"The address " + address + L" is used by another program unit. Choose an address that is free.";
}

int FunSymbolTable::GetRecordCount() const { return Program().CountProgramBlocks(); }

int FunSymbolTable::KeyOfRecord(int record) const { return Program().BlockKeyAt(record); }

// Widths 20, 100, 80 and 200 for check, name, address and comment; other groups and columns get a
// default format.
GridColumnFormat FunSymbolTable::GetColumnFormat(int group, int column) const {
  if (group != 0) return {};
  switch (column) {
    case kColumnCheck:
      return {20, L""};
    case kColumnSymbol:
      return {100, PickText(L"Symbol", L"符号")};
    case kColumnAddress:
      return {80, PickText(L"Adress", L"地址")};
    case kColumnComment:
      return {200, PickText(L"Comment", L"注释")};
    default:
      return {};
  }
}

// A row whose key is -1 lies outside the list and gets empty content; the check column shows an
// image, not text.
GridCellContent FunSymbolTable::GetCellContent(int record, int group, int line, int column) const {
  GridCellContent content;
  if (!IsFunSymbolCell(group, line) || KeyOfRecord(record) == -1) return content;
  const ProgramBlock& program = Program();
  switch (column) {
    case kColumnCheck:
      content.Image = kGridImageCheck;
      break;
    case kColumnSymbol:
      content.Text = program.GetBlockNameAt(record);
      break;
    case kColumnAddress:
      content.Text = program.GetBlockAddressAt(record);
      break;
    case kColumnComment:
      content.Text = program.GetBlockCommentAt(record);
      break;
    default:
      break;
  }
  return content;
}

// Online, every cell is read-only; offline, name and comment take typed text, the address is
// picked from a list, and the check mark is never edited.
int FunSymbolTable::GetCellEditKind(int, int group, int line, int column) const {
  if (!IsFunSymbolCell(group, line) || !GridIsOffline()) return kGridReadOnly;
  if (column == kColumnSymbol || column == kColumnComment) return kGridEditText;
  if (column == kColumnAddress) return kGridEditChoice;
  return kGridReadOnly;
}

// Control characters are refused so they never land in a name or comment; the address column takes
// no characters because it is edited by choice.
bool FunSymbolTable::AcceptCellChar(int, int group, int line, int column, wchar_t c) const {
  return IsFunSymbolCell(group, line) && (column == kColumnSymbol || column == kColumnComment) && !std::iswcntrl(c);
}

std::vector<std::wstring> FunSymbolTable::GetCellChoices(int record, int group, int line, int column) const {
  if (!IsFunSymbolCell(group, line) || column != kColumnAddress || KeyOfRecord(record) == -1) return {};
  return Program().ListBlockAddressChoicesAt(record);
}

std::wstring FunSymbolTable::GetCellEditText(int record, int group, int line, int column) const {
  if (!IsFunSymbolCell(group, line) || !GridIsOffline() || KeyOfRecord(record) == -1) return {};
  if (column == kColumnSymbol) return Program().GetBlockNameAt(record);
  if (column == kColumnComment) return Program().GetBlockCommentAt(record);
  return {};
}

// A rename goes through RenameProjectPage by key; the main frame is notified only when the model
// actually changed.
bool FunSymbolTable::SetCellText(int record, int group, int line, int column, const std::wstring& text) {
  if (!IsFunSymbolCell(group, line) || !GridIsOffline()) return false;
  const int key = KeyOfRecord(record);
  if (key == -1) return false;
  bool changed = false;
  if (column == kColumnSymbol) {
    changed = RenameProjectPage(CurrentProject(), PageTable::Program, key, text);
    // A refusal is stored only when the typed name differs from the current one, so retyping the
    // unchanged name returns false without a message.
    if (!changed && text != Program().GetBlockName(key)) {
      refusal_ = GridRefusal{ExplainRefusedPageName(CurrentProject(), PageTable::Program, key, text)};
    }
  } else if (column == kColumnComment) {
    changed = Program().SetBlockComment(key, text);
  }
  if (changed) NotifyMainFrame(EvFunctionSymbolEdited, key);
  return changed;
}

// Typing on the check mark starts an edit of the name, typing on the address starts one of the
// comment; other groups and lines redirect nowhere (-1).
int FunSymbolTable::GetTypedTextColumn(int, int group, int line, int column) const {
  if (!IsFunSymbolCell(group, line)) return -1;
  switch (column) {
    case kColumnCheck:
    case kColumnSymbol: return kColumnSymbol;
    case kColumnAddress:
    case kColumnComment: return kColumnComment;
    default: return -1;
  }
}

// Yields 0 when not applicable, online, or outside the list, so the grid always has a valid index
// to show.
int FunSymbolTable::GetCellChoice(int record, int group, int line, int column) const {
  if (!IsFunSymbolCell(group, line) || column != kColumnAddress || !GridIsOffline()) return 0;
  const int key = KeyOfRecord(record);
  return key == -1 ? 0 : Program().GetBlockAddressIndex(key);
}

// Moving a page to another address can give it a new key, so the row to select is looked up by
// newKey, and the announcement carries newKey.
bool FunSymbolTable::SetCellChoice(int record, int group, int line, int column, int choice, int& selectRecord) {
  if (!IsFunSymbolCell(group, line) || column != kColumnAddress || choice == -1 || !GridIsOffline()) return false;
  int newKey = -1;
  if (!Program().ChangeBlockAddressAt(record, choice, newKey)) {
    const int key = KeyOfRecord(record);
    const std::vector<std::wstring> addresses = Program().ListBlockAddressChoicesAt(record);
    // A message is left only for a valid index other than the current one: with three choices and
    // current index 1, choice 2 is reported by its address text, while choice 1 or an out-of-range
    // choice fails silently.
    if (key != -1 && choice >= 0 && static_cast<size_t>(choice) < addresses.size() &&
        choice != Program().GetBlockAddressIndex(key)) {
      refusal_ = GridRefusal{BlockAddressTakenMessage(addresses[static_cast<size_t>(choice)])};
    }
    return false;
  }
  selectRecord = BlockListIndexOfKey(Program(), newKey);
  NotifyMainFrame(EvFunctionSymbolChanged, newKey);
  return true;
}

// The comment is green, all other columns black; other groups, lines and columns return nullopt
// and keep the grid's default.
std::optional<Colour> FunSymbolTable::GetCellColor(int, int group, int line, int column, int state) const {
  if (!IsFunSymbolCell(group, line)) return std::nullopt;
  switch (column) {
    case kColumnCheck:
      return GridStateColour(GridKeyStyle(GridBlack()), state);
    case kColumnSymbol:
    case kColumnAddress:
      return GridStateColour(GridDataStyle(GridBlack()), state);
    case kColumnComment:
      return GridStateColour(GridCommentStyle(GridGreen()), state);
    default:
      return std::nullopt;
  }
}

// ---------------------------------------------------------------- commands

bool FunSymbolTable::CanOpen(const GridCursor& cursor) const { return GridIsOffline() && cursor.HasFocusCell(); }

// Opening needs the offline state and a focus cell; the page itself is opened by the main frame on
// the notification.
bool FunSymbolTable::Open(const GridCursor& cursor) {
  if (!CanOpen(cursor)) return false;
  const int key = KeyOfRecord(cursor.FocusRecord);
  if (key == -1) return false;
  NotifyMainFrame(EvFunctionSymbolOpen, key);
  return true;
}

bool FunSymbolTable::CanCopy(const GridCursor& cursor) const { return GridIsOffline() && cursor.HasSelection(); }

// Besides the selection, a focus cell is needed; copies the titles from FirstRecord to EndRecord
// and fails if the text cannot be built or put on the clipboard.
bool FunSymbolTable::Copy(const GridCursor& cursor) const {
  if (!CanCopy(cursor) || !cursor.HasFocusCell()) return false;
  std::wstring text;
  if (!Program().CopyBlockTitlesAsText(cursor.FirstRecord, cursor.EndRecord, text)) return false;
  return PutClipboardText(text);
}

bool FunSymbolTable::CanSelectAll() const { return GridIsOffline() && GetRecordCount() > 0; }

bool FunSymbolTable::CanInsertInterrupt() const { return GridIsOffline() && Program().CanAddInterrupt(); }

// The local variable tables are normalized against the symbols before the row lookup and the
// announcement. The returned row is -1 if the new key is not found in the list.
int FunSymbolTable::InsertInterrupt() {
  if (!GridIsOffline()) return -1;
  Project& project = CurrentProject();
  const int key = project.Program.AddInterrupt();
  if (key == -1) return -1;
  NormalizeAllLocalVarTables(project.Program, project.Symbols);
  const int record = BlockListIndexOfKey(project.Program, key);
  NotifyMainFrame(EvFunctionSymbolAdded, key);
  return record;
}

bool FunSymbolTable::CanInsertSubroutine() const { return GridIsOffline() && Program().CanAddSubroutine(); }

int FunSymbolTable::InsertSubroutine() {
  if (!GridIsOffline()) return -1;
  const int key = Program().AddSubroutine();
  if (key == -1) return -1;
  const int record = BlockListIndexOfKey(Program(), key);
  NotifyMainFrame(EvFunctionSymbolAdded, key);
  return record;
}

// Only a row whose key is a working page of the interrupt table qualifies, so the main program and
// subroutine rows cannot be deleted as interrupts.
bool FunSymbolTable::CanDeleteInterrupt(const GridCursor& cursor) const {
  if (!GridIsOffline() || !cursor.HasFocusCell()) return false;
  const int key = KeyOfRecord(cursor.FocusRecord);
  return key != -1 && Program().InterruptTable.HasWorkingPage(key);
}

// RemoveInterrupt yields the key to show next, or -1 when nothing was removed; the announcement
// carries that next key, not the removed one.
int FunSymbolTable::DeleteInterrupt(const GridCursor& cursor) {
  if (!CanDeleteInterrupt(cursor)) return -1;
  const int next = Program().RemoveInterrupt(KeyOfRecord(cursor.FocusRecord));
  if (next == -1) return -1;
  const int record = BlockListIndexOfKey(Program(), next);
  NotifyMainFrame(EvFunctionSymbolRemoved, next);
  return record;
}

bool FunSymbolTable::CanDeleteSubroutine(const GridCursor& cursor) const {
  if (!GridIsOffline() || !cursor.HasFocusCell()) return false;
  const int key = KeyOfRecord(cursor.FocusRecord);
  return key != -1 && Program().SubroutineTable.HasWorkingPage(key);
}

// RemoveSubroutineCountingCalls writes into status_ how many calls are left without a subroutine;
// the view shows it afterwards through TakeStatusText.
int FunSymbolTable::DeleteSubroutine(const GridCursor& cursor) {
  if (!CanDeleteSubroutine(cursor)) return -1;
  const int next = RemoveSubroutineCountingCalls(Program(), KeyOfRecord(cursor.FocusRecord), status_);
  if (next == -1) return -1;
  const int record = BlockListIndexOfKey(Program(), next);
  NotifyMainFrame(EvFunctionSymbolRemoved, next);
  return record;
}

}  // namespace Brenno
