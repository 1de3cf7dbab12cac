/*
 * Serves one working page of the current project's symbol table to the grid as single-line rows of
 * five columns. Cells are read straight from the symbol table on each call, and edits are written
 * back through the symbol-table helpers. Every read first checks the record against the page's
 * current size through IsEntry, so a page that shrank or vanished yields empty cells rather than
 * stale ones. Editing and the row and page commands require GridIsOffline. Renames, readdresses,
 * retypes, cuts, pastes and removals run inside a SymbolEditScope on the current project, and each
 * change is posted to the main frame only after that scope has closed.
 */
#include "ui/views/symbols/var_symbol_table.h"

#include <cwctype>

#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"
#include "core/project/symbol_table.h"
#include "ui/shell/notify_main_frame.h"

namespace Brenno {

namespace {

// Every access resolves the current project at call time, so the table keeps nothing but its page
// key between calls.
SymbolTable& Symbols() { return CurrentProject().Symbols; }

// The three free-text columns; the data type column is left out because it is edited as a choice,
// and the check column is never typed into.
bool IsVarTextColumn(int column) {
  return column == VarSymbolTable::kColumnSymbol || column == VarSymbolTable::kColumnAddress ||
         column == VarSymbolTable::kColumnComment;
}

}  // namespace

bool VarSymbolTable::HasPage() const { return Symbols().HasWorkingPage(pageKey_); }

int VarSymbolTable::GetRecordCount() const {
  const SymbolTable& table = Symbols();
  // HasWorkingPage is tested before GetPage, so GetPage is reached only for a key that names a
  // working page.
  return table.HasWorkingPage(pageKey_) ? static_cast<int>(table.GetPage(pageKey_).size()) : 0;
}

bool VarSymbolTable::IsEntry(int record, int group, int line) const {
  return group == 0 && line == 0 && record >= 0 && record < GetRecordCount();
}

GridColumnFormat VarSymbolTable::GetColumnFormat(int group, int column) const {
  // Only group 0 has columns; any other group gets a default-constructed format.
  if (group != 0) return {};
  switch (column) {
    case kColumnCheck:
      // The check column is 20 wide and has no heading text.
      return {20, L""};
    case kColumnSymbol:
      return {100, PickText(L"Symbol", L"符号")};
    case kColumnAddress:
      return {80, PickText(L"Adress", L"地址")};
    case kColumnType:
      return {80, PickText(L"Data Type", L"数据类型")};
    case kColumnComment:
      return {200, PickText(L"Comment", L"注释")};
    default:
      return {};
  }
}

GridCellContent VarSymbolTable::GetCellContent(int record, int group, int line, int column) const {
  GridCellContent content;
  // Cells outside the page come back as a default GridCellContent, with neither text nor image set
  // here.
  if (!IsEntry(record, group, line)) return content;
  const SymbolTable& table = Symbols();
  const VarEntry& entry = GetSymbolEntry(table, pageKey_, record);
  switch (column) {
    case kColumnCheck:
      // The mark appears only when CheckFlags equals kVarEntryComplete exactly; any other flag
      // value shows the blank image.
      content.Image = entry.CheckFlags == kVarEntryComplete ? kGridImageCheck : kGridImageBlank;
      break;
    case kColumnSymbol:
      content.Text = entry.Name;
      break;
    case kColumnAddress:
      content.Text = entry.Address;
      break;
    case kColumnType:
      // The entry stores its type as an index, which SymbolListText turns into a name from the
      // table's TypeNames list.
      content.Text = SymbolListText(table.TypeNames, entry.Type);
      break;
    case kColumnComment:
      content.Text = entry.Comment;
      break;
    default:
      break;
  }
  return content;
}

int VarSymbolTable::GetCellEditKind(int record, int group, int line, int column) const {
  // Outside the offline state every cell, valid or not, reports read-only.
  if (!IsEntry(record, group, line) || !GridIsOffline()) return kGridReadOnly;
  if (IsVarTextColumn(column)) return kGridEditText;
  if (column == kColumnType) return kGridEditChoice;
  return kGridReadOnly;
}

// The record is not checked here, only the column and the character; control characters such as
// tab or newline are refused in the three text columns.
bool VarSymbolTable::AcceptCellChar(int, int group, int line, int column, wchar_t c) const {
  return group == 0 && line == 0 && IsVarTextColumn(column) && !std::iswcntrl(c);
}

std::vector<std::wstring> VarSymbolTable::GetCellChoices(int, int group, int line, int column) const {
  if (group != 0 || line != 0 || column != kColumnType) return {};
  return GridSymbolTypeNames();
}

std::wstring VarSymbolTable::GetCellEditText(int record, int group, int line, int column) const {
  // Returns empty text when not offline, in line with GetCellEditKind making such cells read-only.
  if (!IsEntry(record, group, line) || !GridIsOffline()) return {};
  const VarEntry& entry = GetSymbolEntry(Symbols(), pageKey_, record);
  if (column == kColumnSymbol) return entry.Name;
  if (column == kColumnAddress) return entry.Address;
  if (column == kColumnComment) return entry.Comment;
  return {};
}

bool VarSymbolTable::SetCellText(int record, int group, int line, int column, const std::wstring& text) {
  if (!IsEntry(record, group, line) || !GridIsOffline()) return false;
  bool changed = false;
  if (column == kColumnComment) {
    // A comment names nothing: the operands stay as they are shown.
    changed = SetSymbolEntryComment(Symbols(), pageKey_, record, text);
  } else {
    // The rungs already drawn show the symbols as the table now gives them.
    const SymbolEditScope scope(CurrentProject());
    // Both the name and the address setters run inside the scope; any other column leaves changed
    // false and writes nothing.
    if (column == kColumnSymbol) {
      changed = SetSymbolEntryName(Symbols(), pageKey_, record, text);
    } else if (column == kColumnAddress) {
      changed = SetSymbolEntryAddress(Symbols(), pageKey_, record, text);
    }
  }
  // The notification is sent only after the scope has ended, and only when a setter reported a
  // change.
  if (changed) NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return changed;
}

int VarSymbolTable::GetTypedTextColumn(int, int group, int line, int column) const {
  if (group != 0 || line != 0) return -1;
  if (IsVarTextColumn(column)) return column;
  // Typing on the check column starts editing the symbol, and typing on the type column starts
  // editing the comment; for example, a key pressed on column 0 edits column 1.
  if (column == kColumnCheck) return kColumnSymbol;
  if (column == kColumnType) return kColumnComment;
  return -1;
}

int VarSymbolTable::GetCellChoice(int record, int group, int line, int column) const {
  // Returns 0 for every cell that is not an offline type cell of a real entry, so 0 is both the
  // first choice and the fallback.
  if (!IsEntry(record, group, line) || column != kColumnType || !GridIsOffline()) return 0;
  return GetSymbolEntryType(Symbols(), pageKey_, record);
}

bool VarSymbolTable::SetCellChoice(int record, int group, int line, int column, int choice) {
  // An index outside [0, kGridSymbolTypeCount), such as -1 or kGridSymbolTypeCount itself, is
  // refused before the table is touched.
  if (!IsEntry(record, group, line) || column != kColumnType || choice < 0 || choice >= kGridSymbolTypeCount ||
      !GridIsOffline()) {
    return false;
  }
  bool changed = false;
  {
    const SymbolEditScope scope(CurrentProject());
    changed = SetSymbolEntryType(Symbols(), pageKey_, record, choice);
  }
  // An unchanged type returns false and posts nothing.
  if (!changed) return false;
  NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return true;
}

std::optional<Colour> VarSymbolTable::GetCellColor(int record, int group, int line, int column, int state) const {
  if (group != 0 || line != 0) return std::nullopt;
  // flag picks the check bit that governs the column's colour; the check and comment columns
  // return fixed colours before the lookup.
  int flag = 0;
  switch (column) {
    case kColumnCheck:
      return GridStateColour(GridKeyStyle(GridBlack()), state);
    case kColumnSymbol:
      flag = kVarCheckName;
      break;
    case kColumnAddress:
      flag = kVarCheckAddress;
      break;
    case kColumnType:
      flag = kVarCheckType;
      break;
    case kColumnComment:
      return GridStateColour(GridCommentStyle(GridGreen()), state);
    default:
      return std::nullopt;
  }
  // A cleared bit, or a record outside the page, paints the text red. For example, CheckFlags
  // lacking kVarCheckAddress makes only the address cell red while the name stays black. Group and
  // line were already checked, hence the 0, 0.
  const bool valid = IsEntry(record, 0, 0) && (GetSymbolEntry(Symbols(), pageKey_, record).CheckFlags & flag) != 0;
  return GridStateColour(GridDataStyle(valid ? GridBlack() : GridRed()), state);
}

std::wstring VarSymbolTable::GetCellHint(int record, int group, int line, int column) const {
  if (!IsEntry(record, group, line)) return {};
  const VarEntry& entry = GetSymbolEntry(Symbols(), pageKey_, record);
  // Only the symbol and address cells have hints; the address explanation also consults the whole
  // symbol table.
  if (column == kColumnSymbol) return ExplainInvalidSymbolName(entry, CurrentProject().MemoryAreas, false);
  if (column == kColumnAddress) return ExplainInvalidSymbolAddress(Symbols(), entry, CurrentProject().MemoryAreas);
  return {};
}

// ---------------------------------------------------------------- commands

bool VarSymbolTable::CanCutOrCopy(const GridCursor& cursor) const {
  // Cut and Copy share this test, which requires a selection; the commands themselves also require
  // a focus cell.
  return GridIsOffline() && cursor.HasSelection() && HasPage();
}

int VarSymbolTable::Cut(const GridCursor& cursor) {
  if (!CanCutOrCopy(cursor) || !cursor.HasFocusCell()) return -1;
  // The rows leave the table only once their text is on the clipboard.
  std::wstring text;
  // A nonzero result from the copy counts as failure, and nothing is removed.
  if (CopySymbolEntriesAsText(Symbols(), pageKey_, cursor.FirstRecord, cursor.EndRecord, text) != 0) return -1;
  if (!PutClipboardText(text)) return -1;
  int row = -1;
  {
    const SymbolEditScope scope(CurrentProject());
    // The same text that went to the clipboard is handed to CutSymbolEntriesAsText; -1 means no
    // rows were removed.
    row = CutSymbolEntriesAsText(Symbols(), pageKey_, cursor.FirstRecord, cursor.EndRecord, text);
  }
  if (row == -1) return -1;
  NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return row;
}

bool VarSymbolTable::Copy(const GridCursor& cursor) const {
  if (!CanCutOrCopy(cursor) || !cursor.HasFocusCell()) return false;
  std::wstring text;
  if (CopySymbolEntriesAsText(Symbols(), pageKey_, cursor.FirstRecord, cursor.EndRecord, text) != 0) return false;
  return PutClipboardText(text);
}

bool VarSymbolTable::CanPaste(const GridCursor& cursor) const {
  // CanPaste checks the focus cell but not the selection; Paste adds the selection test itself.
  return GridIsOffline() && cursor.HasFocusCell() && HasPage();
}

int VarSymbolTable::Paste(const GridCursor& cursor) {
  if (!CanPaste(cursor) || !cursor.HasSelection()) return -1;
  std::wstring text;
  if (!GetClipboardText(text)) return -1;
  int row = -1;
  {
    const SymbolEditScope scope(CurrentProject());
    // Pasting starts at the focus record, not at the first selected record.
    row = PasteSymbolEntriesFromText(Symbols(), pageKey_, cursor.FocusRecord, text);
  }
  if (row == -1) return -1;
  NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return row;
}

bool VarSymbolTable::CanSelectAll() const { return GridIsOffline() && GetRecordCount() > 0; }

bool VarSymbolTable::CanInsertRow(const GridCursor& cursor, bool below) const {
  if (!GridIsOffline() || !cursor.HasFocusCell() || !cursor.HasSelection() || !HasPage()) return false;
  // Below inserts at FocusRecord + 1 and above inserts at FocusRecord; with focus on row 4, that
  // is index 5 or index 4.
  return CanInsertSymbolEntry(Symbols(), pageKey_, cursor.FocusRecord + (below ? 1 : 0));
}

int VarSymbolTable::InsertRow(const GridCursor& cursor, bool below) {
  if (!CanInsertRow(cursor, below)) return -1;
  // Unlike the commands that change or remove existing entries, the insert runs without a
  // SymbolEditScope.
  const int row = InsertSymbolEntry(Symbols(), pageKey_, cursor.FocusRecord + (below ? 1 : 0));
  if (row == -1) return -1;
  NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return row;
}

bool VarSymbolTable::CanDeleteRows(const GridCursor& cursor) const {
  if (!GridIsOffline() || !cursor.HasFocusCell() || !cursor.HasSelection() || !HasPage()) return false;
  return CanDeleteSymbolEntries(Symbols(), pageKey_, cursor.FirstRecord, cursor.EndRecord);
}

int VarSymbolTable::DeleteRows(const GridCursor& cursor) {
  if (!CanDeleteRows(cursor)) return -1;
  int row = -1;
  {
    const SymbolEditScope scope(CurrentProject());
    row = DeleteSymbolEntries(Symbols(), pageKey_, cursor.FirstRecord, cursor.EndRecord);
  }
  if (row == -1) return -1;
  NotifyMainFrame(EvVariableSymbolsEdited, intptr_t{0});
  return row;
}

bool VarSymbolTable::CanInsertTable() const { return GridIsOffline() && CanAddTablePage(Symbols()); }

// InsertTable tests only the offline state and takes -1 from InsertSymbolTable to mean that no
// page was added.
int VarSymbolTable::InsertTable() {
  if (!GridIsOffline()) return -1;
  const int key = InsertSymbolTable(Symbols());
  if (key == -1) return -1;
  // The event carries the new page's key.
  NotifyMainFrame(EvVariableTableInserted, key);
  return key;
}

bool VarSymbolTable::CanDeleteTable() const { return GridIsOffline() && HasPage(); }

int VarSymbolTable::DeleteTable(bool& ownPageReplaced) {
  ownPageReplaced = false;
  if (!CanDeleteTable()) return -1;
  int next = -1;
  {
    const SymbolEditScope scope(CurrentProject());
    next = RemoveSymbolTable(Symbols(), pageKey_);
    // Only when a page was removed are the remaining entries revalidated, still inside the same
    // edit scope.
    if (next != -1) ValidateSymbolEntries(Symbols());
  }
  if (next == -1) return -1;
  // The flag comes only from comparing keys: when the page to show next has this view's own key,
  // the caller must rebuild its rows.
  ownPageReplaced = next == pageKey_;
  // The event carries the key of the page to show next.
  NotifyMainFrame(EvVariableTableDeleted, next);
  return next;
}

}  // namespace Brenno
