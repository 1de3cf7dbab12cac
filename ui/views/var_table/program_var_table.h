// The rows of the variable table above the program editor: the local variables of the shown
// program page (for a subroutine also its call interface), each with its assigned address and
// check mark, name, area, data type and comment. Editing and the row and page commands need the
// offline state; every change is announced to the hub.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/project/operand_names.h"
#include "ui/views/grid_table_model.h"

namespace Brenno {

class ProgramVarTable : public GridSingleLineRows {
 public:
  static constexpr int kColumnAddress = 0;
  static constexpr int kColumnSymbol = 1;
  static constexpr int kColumnArea = 2;
  static constexpr int kColumnType = 3;
  static constexpr int kColumnComment = 4;

  // The page shown at first: the smallest key of the interrupt table, else of the subroutine
  // table, else -1.
  static int FirstPageKey();

  int ShownPageKey() const { return pageKey_; }
  void SetShownPageKey(int key) { pageKey_ = key; }
  // Whether the shown key is a working page of either block table.
  bool HasPage() const;

  // The variables of the shown page; 0 when the key names no working page (none shown yet, or a
  // page removed before the hub's update arrives), so the grid then stays empty.
  int GetRecordCount() const;
  int GetColumnsPerGroup() const { return 5; }
  GridColumnFormat GetColumnFormat(int group, int column) const;
  GridCellContent GetCellContent(int record, int group, int line, int column) const;
  int GetCellEditKind(int record, int group, int line, int column) const;
  bool AcceptCellChar(int record, int group, int line, int column, wchar_t c) const;
  std::vector<std::wstring> GetCellChoices(int record, int group, int line, int column) const;
  std::wstring GetCellEditText(int record, int group, int line, int column) const;
  bool SetCellText(int record, int group, int line, int column, const std::wstring& text);
  int GetCellChoice(int record, int group, int line, int column) const;
  bool SetCellChoice(int record, int group, int line, int column, int choice);
  // The keys pass over the assigned addresses, which are given by the variables' order.
  bool KeysReachColumn(int group, int column) const { return group == 0 && column != kColumnAddress; }
  // A text typed on the address goes to the name; one on the area or on the data type to the
  // comment. The area is where the row stands: no text typed on it chooses anything.
  int GetTypedTextColumn(int record, int group, int line, int column) const;
  // The area's reason, for the status bar's word when a text typed there goes on; empty elsewhere.
  std::wstring WhyCellTakesNoTypedText(int record, int group, int line, int column) const;
  std::optional<Colour> GetCellColor(int record, int group, int line, int column, int state) const;
  // Why a variable's name is red (DescribeLocalRowHold: a name not valid, no place in the local
  // memory, operands holding on to the row), for the cell's tooltip and the status bar; empty for
  // every other cell.
  std::wstring GetCellHint(int record, int group, int line, int column) const;

  // ---- Commands. Row commands return the row to select (the rows are then reloaded), page
  // commands the key they announced; -1 when nothing changed.
  bool CanCopy(const GridCursor& cursor) const;
  bool Copy(const GridCursor& cursor) const;
  bool CanSelectAll() const;
  bool CanInsertRow(const GridCursor& cursor) const;
  int InsertRow(const GridCursor& cursor, bool below);
  bool CanDeleteRows(const GridCursor& cursor) const;
  int DeleteRows(const GridCursor& cursor);
  bool CanInsertInterrupt() const;
  int InsertInterrupt();
  bool CanInsertSubroutine() const;
  int InsertSubroutine();
  bool CanDeleteInterrupt() const;
  int DeleteInterrupt();
  bool CanDeleteSubroutine() const;
  // The status text then tells how many calls of the subroutine call no subroutine now.
  int DeleteSubroutine();
  // What the last command has to tell in the status bar, once; empty when nothing. An edit of the
  // rows tells what it did to the code that the user must know at once (a variable laid over a
  // local address the code uses bare).
  std::wstring TakeStatusText() { return std::exchange(status_, std::wstring()); }

 private:
  bool IsEntry(int record, int group, int line) const;
  void TakeEditNote() { status_ = LocalVarEditNote(); }
  int pageKey_ = -1;
  std::wstring status_;
};

}  // namespace Brenno
