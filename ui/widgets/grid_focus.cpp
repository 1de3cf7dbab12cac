/*
 * Tracks focus and selection in a grid where each record spans several lines and each group spans
 * several columns. It maps cells to and from flat list positions, where list column 0 holds no
 * cell. GridFocusModel keeps one focus cell and a half-open rectangle of selected records and
 * groups. Presses, drags and arrow or tab moves change the focus and then rebuild the selection
 * from it. When a move cannot go further, it records a GridStop against the focus cell, and
 * Stopped reports that stop only while focus stays there. The clamp methods trim focus and
 * selection after the shape shrinks, and PlaceDropList fits a drop-down rectangle inside the
 * client area.
 */
#include "ui/widgets/grid_focus.h"

#include <algorithm>
#include <cstdint>

namespace Brenno {

int GridShape::ItemCount() const { return IsEmpty() ? 0 : records * linesPerRecord; }

// With 2 groups of 3 columns this gives 7 list columns; the extra first column holds no cell.
int GridShape::ListColumnCount() const { return 1 + (groups > 0 && columnsPerGroup > 0 ? groups * columnsPerGroup : 0); }

int ListItemOf(const GridShape& shape, int record, int line) { return record * shape.linesPerRecord + line; }

int ListColumnOf(const GridShape& shape, int group, int column) { return group * shape.columnsPerGroup + column + 1; }

std::optional<GridCell> CellOfListPosition(const GridShape& shape, int item, int listColumn) {
  if (shape.IsEmpty() || item < 0 || listColumn < 1) return std::nullopt;
  GridCell cell{item / shape.linesPerRecord, (listColumn - 1) / shape.columnsPerGroup, item % shape.linesPerRecord,
                (listColumn - 1) % shape.columnsPerGroup};
  if (cell.record >= shape.records || cell.group >= shape.groups) return std::nullopt;
  return cell;
}

// Focus takes precedence over selection, so the focused cell reports focus even inside a
// selection.
int GridFocusModel::ModeOf(const GridCell& cell) const {
  if (focus.IsSet() && cell == focus) return kGridCellFocus;
  if (selection.IsSet() && selection.Contains(cell.record, cell.group)) return kGridCellSelected;
  return kGridCellNormal;
}

void GridFocusModel::SelectFocusCell() {
  // The selection ends are exclusive and cover whole groups, so this selects exactly one record
  // and one group.
  selection = {focus.record, focus.record + 1, focus.group, focus.group + 1};
}

void GridFocusModel::PressRowHeader(const GridShape& shape, int record) {
  ForgetStop();
  focus = {record, 0, 0, 0};
  // A row header press selects every group of the record and puts focus on its first cell.
  selection = {record, record + 1, 0, std::max(0, shape.groups)};
}

void GridFocusModel::PressCell(const GridCell& cell) {
  ForgetStop();
  focus = cell;
  SelectFocusCell();
}

// Without a focus this acts as a plain press; otherwise the focus stays as the anchor and only the
// selection grows.
void GridFocusModel::ShiftPressCell(const GridCell& cell) {
  ForgetStop();
  if (!focus.IsSet()) {
    PressCell(cell);
    return;
  }
  DragTo(cell.record, cell.group);
}

// Example: focus at record 5, group 2, dragged to record 3, group 4, gives records 3 to 6 and
// groups 2 to 5, ends exclusive.
void GridFocusModel::DragTo(int record, int group) {
  if (!focus.IsSet()) return;
  selection = {std::min(focus.record, record), std::max(focus.record, record) + 1, std::min(focus.group, group),
               std::max(focus.group, group) + 1};
}

// A press inside the current selection leaves both focus and selection unchanged.
void GridFocusModel::MenuPressCell(const GridCell& cell) {
  if (selection.IsSet() && selection.Contains(cell.record, cell.group)) return;
  PressCell(cell);
}

void GridFocusModel::MenuPressRowHeader(const GridShape& shape, int record) {
  if (selection.IsSet() && record >= selection.firstRecord && record < selection.endRecord) return;
  PressRowHeader(shape, record);
}

void GridFocusModel::SelectAll(const GridShape& shape) {
  if (shape.IsEmpty()) return;
  selection = {0, shape.records, 0, shape.groups};
}

bool GridFocusModel::MoveLeft(const GridShape& shape, const GridColumnFilter& reachable) {
  return MoveAlongLine(shape, -1, reachable);
}

bool GridFocusModel::MoveRight(const GridShape& shape, const GridColumnFilter& reachable) {
  return MoveAlongLine(shape, 1, reachable);
}

// Columns of all groups are walked as one flat index on the focused line, skipping those the
// filter rejects. Example: with 3 columns per group, group 1, column 2 is index 5, and a step
// right lands on group 2, column 0.
bool GridFocusModel::MoveAlongLine(const GridShape& shape, int step, const GridColumnFilter& reachable) {
  ForgetStop();
  if (!focus.IsSet() || shape.IsEmpty()) return false;
  const int perLine = shape.groups * shape.columnsPerGroup;
  for (int at = focus.group * shape.columnsPerGroup + focus.column + step; at >= 0 && at < perLine; at += step) {
    const int group = at / shape.columnsPerGroup;
    const int column = at % shape.columnsPerGroup;
    if (reachable && !reachable(group, column)) continue;
    focus.group = group;
    focus.column = column;
    SelectFocusCell();
    return true;
  }
  StopHere(step < 0 ? GridStop::LineStart : GridStop::LineEnd);
  return false;
}

bool GridFocusModel::MoveUp(const GridShape& shape) { return MoveLines(shape, -1); }

bool GridFocusModel::MoveDown(const GridShape& shape) { return MoveLines(shape, 1); }

bool GridFocusModel::MoveLines(const GridShape& shape, int lines) {
  ForgetStop();
  if (!focus.IsSet() || shape.IsEmpty()) return false;
  const int64_t from = static_cast<int64_t>(focus.record) * shape.linesPerRecord + focus.line;
  const int64_t to = std::clamp<int64_t>(from + lines, 0, static_cast<int64_t>(shape.ItemCount()) - 1);
  // Clamping leaves the position unchanged at the first or last item, and that is when an end stop
  // gets recorded.
  if (to == from) {
    if (lines != 0) StopAtEnd(shape, lines > 0, lines > 0 ? GridStop::LastLine : GridStop::FirstLine);
    return false;
  }
  focus.record = static_cast<int>(to / shape.linesPerRecord);
  focus.line = static_cast<int>(to % shape.linesPerRecord);
  SelectFocusCell();
  return true;
}

// Cells are ordered row-major: every column of every group on a line, then the next line, then the
// next record. Stepping past either end yields nullopt.
std::optional<GridCell> AdjacentCell(const GridShape& shape, const GridCell& cell, bool forward) {
  if (shape.IsEmpty() || !cell.IsSet()) return std::nullopt;
  const int perRow = shape.groups * shape.columnsPerGroup;
  const int64_t index = (static_cast<int64_t>(cell.record) * shape.linesPerRecord + cell.line) * perRow +
                        static_cast<int64_t>(cell.group) * shape.columnsPerGroup + cell.column;
  const int64_t next = index + (forward ? 1 : -1);
  if (next < 0 || next >= static_cast<int64_t>(shape.ItemCount()) * perRow) return std::nullopt;
  const int item = static_cast<int>(next / perRow);
  const int inRow = static_cast<int>(next % perRow);
  return GridCell{item / shape.linesPerRecord, inRow / shape.columnsPerGroup, item % shape.linesPerRecord,
                  inRow % shape.columnsPerGroup};
}

// The search remembers the first reachable cell and prefers the first editable one. It gives up on
// the second change of line.
bool GridFocusModel::MoveTab(const GridShape& shape, bool forward,
                             const std::function<bool(const GridCell&)>& editable, const GridColumnFilter& reachable) {
  ForgetStop();
  if (!focus.IsSet() || shape.IsEmpty()) return false;
  std::optional<GridCell> adjacent;
  std::optional<GridCell> wanted;
  int rowChanges = 0;
  GridCell at = focus;
  for (;;) {
    const std::optional<GridCell> next = AdjacentCell(shape, at, forward);
    if (!next) break;
    // Read-only cells are skipped over the rest of this row and the whole of the next one.
    if ((next->record != at.record || next->line != at.line) && ++rowChanges > 1) break;
    at = *next;
    if (reachable && !reachable(next->group, next->column)) continue;
    if (!adjacent) adjacent = next;
    if (editable(*next)) {
      wanted = next;
      break;
    }
  }
  // No reachable cell exists in that direction, so an end stop is recorded instead of a move.
  if (!adjacent) {
    StopAtEnd(shape, forward, forward ? GridStop::LastLine : GridStop::FirstCell);
    return false;
  }
  // If nothing editable turned up, focus still moves to the nearest reachable cell.
  focus = wanted ? *wanted : *adjacent;
  SelectFocusCell();
  return true;
}

// Edge stops are checked again against the current shape, so one that no longer sits on the first
// or last item reads as None.
GridStop GridFocusModel::Stopped(const GridShape& shape) const {
  if (!stoppedAt_.IsSet() || stoppedAt_ != focus || shape.IsEmpty()) return GridStop::None;
  const int item = ListItemOf(shape, focus.record, focus.line);
  switch (stop_) {
    case GridStop::FirstLine:
    case GridStop::FirstCell: return item == 0 ? stop_ : GridStop::None;
    case GridStop::LastLine: return item == shape.ItemCount() - 1 ? stop_ : GridStop::None;
    default: return stop_;
  }
}

void GridFocusModel::HoldTyping() { StopHere(GridStop::Held); }

// A stop is tied to the current focus cell, so moving focus anywhere else makes Stopped return
// None.
void GridFocusModel::StopHere(GridStop stop) {
  if (!focus.IsSet()) return;
  stoppedAt_ = focus;
  stop_ = stop;
}

void GridFocusModel::StopAtEnd(const GridShape& shape, bool forward, GridStop stop) {
  if (!focus.IsSet() || shape.IsEmpty()) return;
  const int item = ListItemOf(shape, focus.record, focus.line);
  // The stop is recorded only on the last item when moving forward, or on item 0 when moving
  // backward.
  if (item != (forward ? shape.ItemCount() - 1 : 0)) return;
  StopHere(stop);
}

namespace {
// Only an upper bound is applied; a count of 0 drives the value to -1, which callers treat as
// invalid.
void ClampBelow(int& value, int count) {
  if (value >= count) value = count - 1;
}
}  // namespace

void GridFocusModel::ClampFocusCell(const GridShape& shape) {
  if (!focus.IsSet()) return;
  ClampBelow(focus.record, shape.records);
  ClampBelow(focus.group, shape.groups);
  ClampBelow(focus.line, shape.linesPerRecord);
  ClampBelow(focus.column, shape.columnsPerGroup);
  // A negative coordinate means the shape has no room for the cell, so focus is cleared.
  if (focus.record < 0 || focus.group < 0 || focus.line < 0 || focus.column < 0) focus = {};
}

void GridFocusModel::ClampSelection(const GridShape& shape) {
  if (!selection.IsSet()) return;
  ClampBelow(selection.firstRecord, shape.records);
  ClampBelow(selection.firstGroup, shape.groups);
  // Example: if records shrink from 10 to 4, a selection of records 6 to 9 becomes 3 to 4.
  selection.endRecord = std::min(selection.endRecord, shape.records);
  selection.endGroup = std::min(selection.endGroup, shape.groups);
  if (selection.firstRecord < 0 || selection.firstGroup < 0 || selection.endRecord <= 0 || selection.endGroup <= 0)
    selection = {};
}

// Space for an 18-pixel header and a 3-pixel margin is reserved, and placement fails if either
// side is 8 pixels or less. The list opens under the cell and is at least as wide as the cell.
std::optional<Rect> PlaceDropList(int width, int height, const Rect& cell, const Rect& client) {
  constexpr int kHeaderHeight = 18;
  constexpr int kMargin = 3;
  const Rect area{client.left + kMargin, client.top + kHeaderHeight + kMargin, client.right - kMargin,
                  client.bottom - kMargin};
  if (area.right - area.left <= 8 || area.bottom - area.top <= 8) return std::nullopt;
  const int w = std::max(width, cell.right - cell.left);
  Rect list{cell.left, cell.bottom, cell.left + w, cell.bottom + height};
  // Example: with area bottom 300, cell bottom 250 and height 100, the list shifts from 250–350 up
  // to 200–300.
  if (list.bottom > area.bottom) {
    list.top -= list.bottom - area.bottom;
    list.bottom = area.bottom;
  }
  // Pinning the top after the upward shift truncates a list taller than the area instead of
  // letting it leave the top.
  if (list.top < area.top) list.top = area.top;
  if (list.right > area.right) {
    list.left -= list.right - area.right;
    list.right = area.right;
  }
  if (list.left < area.left) list.left = area.left;
  return list;
}

}  // namespace Brenno
