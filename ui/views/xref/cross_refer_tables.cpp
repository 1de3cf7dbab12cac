/*
 * Builds the grid tables that show the current project's cross-reference index: a table of uses
 * with address, symbol, location and context, and a map of bit or byte usage with one mark cell
 * per position. Every method reads the index afresh through Index(), so the tables keep no rows of
 * their own and show a rebuilt index at their next paint. Refresh rebuilds the index and then
 * notifies the hub. Locate turns a use's stored location into a ProgramLocation and passes it to
 * the hub.
 */
#include "ui/views/xref/cross_refer_tables.h"

#include "core/env/language.h"
#include "core/project/project.h"
#include "ui/shell/notify_main_frame.h"

namespace Brenno {

namespace {

// Read on each call rather than cached, so a rebuild by Refresh is seen without reloading the
// tables.
const CrossReferIndex& Index() { return CurrentProject().CrossReferences; }

// Each record is a single line in the single group; every other group or line gets empty content
// and no colour.
bool IsCell(int group, int line) { return group == 0 && line == 0; }

template <class Rows>
bool HasRow(const Rows& rows, int record) {
  // The sign is checked before the cast to size_t; otherwise -1 would become a huge index that
  // could pass the size test wrongly.
  return record >= 0 && static_cast<size_t>(record) < rows.size();
}

}  // namespace

// Refresh is offered only while the grid draws rows.
bool CrossReferTableBase::CanRefresh() const { return GridDrawsRows(); }

bool CrossReferTableBase::Refresh() {
  if (!CanRefresh()) return false;
  // The index is rebuilt before the hub is notified, so that listeners which reload their rows
  // read the new data.
  RebuildCrossReferIndex(CurrentProject());
  NotifyMainFrame(EvCrossReferenceRefreshed, intptr_t{0});
  return true;
}

// ---------------------------------------------------------------- uses

int CrossReferUseTable::GetRecordCount() const { return static_cast<int>(Index().Rows.size()); }

GridColumnFormat CrossReferUseTable::GetColumnFormat(int group, int column) const {
  if (group != 0) return {};
  switch (column) {
    case 0:
      return {100, PickText(L"Address", L"地址")};
    case 1:
      return {100, PickText(L"Symbol", L"符号")};
    case 2:
      return {220, PickText(L"Location", L"位置")};
    case 3:
      // Wide enough for what a held operand holds ("MOVW (held on the 1st TEMP row)").
      return {260, PickText(L"Context", L"关联")};
    default:
      return {};
  }
}

GridCellContent CrossReferUseTable::GetCellContent(int record, int group, int line, int column) const {
  GridCellContent content;
  const auto& rows = Index().Rows;
  // Out-of-range records and other lines return empty content instead of failing.
  if (!IsCell(group, line) || !HasRow(rows, record)) return content;
  const CrossReferRow& row = rows[record];
  switch (column) {
    case 0:
      content.Text = row.Address;
      break;
    case 1:
      content.Text = row.Symbol;
      break;
    case 2:
      content.Text = row.LocationText;
      break;
    case 3:
      content.Text = row.Context;
      break;
    default:
      break;
  }
  return content;
}

std::optional<Colour> CrossReferUseTable::GetCellColor(int, int group, int line, int column, int state) const {
  // Only the four data columns get the comment style; anything else keeps the grid's default
  // colour.
  if (!IsCell(group, line) || column < 0 || column >= 4) return std::nullopt;
  return GridStateColour(GridCommentStyle(GridBlack()), state);
}

bool CrossReferUseTable::CanLocate(const GridCursor& cursor) const { return GridDrawsRows() && cursor.HasFocusCell(); }

bool CrossReferUseTable::Locate(const GridCursor& cursor) const {
  if (!CanLocate(cursor)) return false;
  const auto& rows = Index().Rows;
  if (!HasRow(rows, cursor.FocusRecord)) return false;
  // A location whose kind or length does not match gives no location, and then nothing is sent.
  const std::optional<ProgramLocation> location = MakeProgramLocation(rows[cursor.FocusRecord].Location);
  if (!location) return false;
  // The hub reads the record through a pointer to a pointer to it, during the call.
  const ProgramLocation* record = &*location;
  NotifyMainFrame(EvCrossReferenceLocate, reinterpret_cast<intptr_t>(&record));
  return true;
}

// ---------------------------------------------------------------- usage maps

int CrossReferUsageTable::GetRecordCount() const {
  const CrossReferIndex& index = Index();
  // map_ chooses between the bit list and the byte list; the row count and the cells must read the
  // same list.
  return static_cast<int>(map_ == Map::Bits ? index.BitUsage.size() : index.ByteUsage.size());
}

int CrossReferUsageTable::GetColumnsPerGroup() const {
  // One address column plus one column per usage cell.
  return 1 + (map_ == Map::Bits ? kBitUsageCells : kByteUsageCells);
}

GridColumnFormat CrossReferUsageTable::GetColumnFormat(int group, int column) const {
  if (group != 0 || column < 0 || column >= GetColumnsPerGroup()) return {};
  if (column == 0) return {80, L""};
  // Cell columns are captioned from 0, so list column 1 shows "0" and column c shows c-1.
  return {30, std::to_wstring(column - 1)};
}

GridCellContent CrossReferUsageTable::GetCellContent(int record, int group, int line, int column) const {
  GridCellContent content;
  const CrossReferIndex& index = Index();
  const auto& rows = map_ == Map::Bits ? index.BitUsage : index.ByteUsage;
  if (!IsCell(group, line) || !HasRow(rows, record) || column < 0 || column >= GetColumnsPerGroup()) return content;
  const UsageRow& row = rows[record];
  if (column == 0) {
    content.Text = row.Address;
  } else if (static_cast<size_t>(column - 1) < row.Marks.size()) {
    content.Text = row.Marks.substr(column - 1, 1);
  }
  return content;
}

bool CrossReferUsageTable::MarkExists(int record, int column) const {
  const CrossReferIndex& index = Index();
  const auto& cells = map_ == Map::Bits ? index.BitCells : index.ByteCells;
  // Column 0 holds the address and is never marked; column c reads entry c-1 of the record's cell
  // set.
  if (!HasRow(cells, record) || column < 1) return false;
  const UsageCellSet& set = cells[record];
  return static_cast<size_t>(column - 1) < set.size() && set[column - 1];
}

std::optional<Colour> CrossReferUsageTable::GetCellColor(int record, int group, int line, int column,
                                                         int state) const {
  if (!IsCell(group, line) || column < 0 || column >= GetColumnsPerGroup()) return std::nullopt;
  // A cell with a mark is drawn green; the address and unmarked cells use the black key style.
  if (column > 0 && MarkExists(record, column)) return GridStateColour(GridCommentStyle(GridGreen()), state);
  return GridStateColour(GridKeyStyle(GridBlack()), state);
}

// ---------------------------------------------------------------- locations

std::optional<ProgramLocation> MakeProgramLocation(const CrossReferLocation& location) {
  // Element 0 is the kind, and each kind needs an exact length (3, 3, 5 or 8); a wrong length or
  // an unknown kind gives nullopt.
  if (location.empty()) return std::nullopt;
  ProgramLocation result;
  result.Kind = location[0];
  switch (location[0]) {
    case kLocationDataRow:
      if (location.size() != 3) return std::nullopt;
      result.PageKey = location[1];
      result.Network = location[2];  // the row, as the data block view reads it
      return result;
    case kLocationNetwork:
      if (location.size() != 3) return std::nullopt;
      result.PageKey = location[1];
      result.Network = location[2];
      return result;
    case kLocationStlOperand:
      if (location.size() != 5) return std::nullopt;
      result.PageKey = location[1];
      result.Network = location[2];
      // For an STL operand such as {kind, page, network, line, x}, only elements 1 to 3 are
      // copied.
      result.LineOrColumn = location[3];
      return result;
    case kLocationLadOperand:
      if (location.size() != 8) return std::nullopt;
      result.PageKey = location[1];
      result.Network = location[2];
      result.LineOrColumn = location[3];
      // A LAD operand also copies element 4 as Row; elements 5 to 7 are not read here.
      result.Row = location[4];
      return result;
    default:
      return std::nullopt;
  }
}

}  // namespace Brenno
