// The grid's rules without a window: addressing, arrow-key moves across groups and records,
// selection spans, clamping to new counts and the placing of drop lists.
#include "ui/widgets/grid_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Brenno {
namespace {

const GridShape kShape{4, 2, 2, 3};  // 4 records x 2 lines, 2 groups x 3 columns

TEST(GridFocus, AddressesRoundTrip) {
  EXPECT_EQ(kShape.ItemCount(), 8);
  EXPECT_EQ(kShape.ListColumnCount(), 7);
  EXPECT_EQ(ListItemOf(kShape, 3, 1), 7);
  EXPECT_EQ(ListColumnOf(kShape, 1, 2), 6);
  EXPECT_EQ(CellOfListPosition(kShape, 7, 6), (GridCell{3, 1, 1, 2}));
  EXPECT_EQ(CellOfListPosition(kShape, 8, 1), std::nullopt);
  EXPECT_EQ(CellOfListPosition(kShape, 0, 0), std::nullopt);
  EXPECT_EQ(CellOfListPosition(kShape, 0, 7), std::nullopt);
  EXPECT_EQ(CellOfListPosition(GridShape{3, 1, 0, 1}, 0, 1), std::nullopt);  // no lines: no cells
  EXPECT_EQ((GridShape{3, 1, 0, 1}).ItemCount(), 0);
}

TEST(GridFocus, ArrowKeysWalkAcrossGroupsAndRecords) {
  struct Case {
    const char* key;
    GridCell from;
    GridCell to;  // equal to from: no move
  };
  const Case cases[] = {
      {"left", {0, 1, 0, 0}, {0, 0, 0, 2}},  {"left", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"left", {2, 1, 1, 2}, {2, 1, 1, 1}},  {"right", {0, 0, 0, 2}, {0, 1, 0, 0}},
      {"right", {0, 1, 0, 2}, {0, 1, 0, 2}}, {"up", {1, 0, 0, 1}, {0, 0, 1, 1}},
      {"up", {0, 1, 0, 2}, {0, 1, 0, 2}},    {"down", {0, 0, 1, 1}, {1, 0, 0, 1}},
      {"down", {3, 1, 1, 0}, {3, 1, 1, 0}},  {"down", {3, 1, 0, 0}, {3, 1, 1, 0}},
      // Pages and ends: lines counted across records, stopping at the first and the last.
      {"down 3", {0, 1, 1, 2}, {2, 1, 0, 2}}, {"down 3", {2, 0, 1, 1}, {3, 0, 1, 1}},
      {"up 3", {2, 0, 0, 1}, {0, 0, 1, 1}},   {"up 8", {2, 0, 0, 1}, {0, 0, 0, 1}},
      {"up 8", {0, 1, 0, 2}, {0, 1, 0, 2}},   {"down 8", {3, 0, 1, 0}, {3, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    GridFocusModel model;
    model.focus = c.from;
    model.selection = {0, 4, 0, 2};
    const std::string key = c.key;
    const bool moved = key == "left"      ? model.MoveLeft(kShape)
                       : key == "right"   ? model.MoveRight(kShape)
                       : key == "up"      ? model.MoveUp(kShape)
                       : key == "down"    ? model.MoveDown(kShape)
                       : key[0] == 'u' ? model.MoveLines(kShape, -std::stoi(key.substr(3)))
                                         : model.MoveLines(kShape, std::stoi(key.substr(5)));
    EXPECT_EQ(model.focus, c.to) << key;
    EXPECT_EQ(moved, !(c.to == c.from)) << key;
    // A move selects the new focus cell's record x group; no move leaves the selection.
    const GridSelection expected =
        moved ? GridSelection{c.to.record, c.to.record + 1, c.to.group, c.to.group + 1} : GridSelection{0, 4, 0, 2};
    EXPECT_EQ(model.selection, expected) << key;
  }
  GridFocusModel none;
  EXPECT_FALSE(none.MoveDown(kShape));
  EXPECT_FALSE(none.HasFocusCell());
}

TEST(GridFocus, PressesAndDragsSpanWholeRecordsAndGroups) {
  GridFocusModel model;
  model.ShiftPressCell({2, 1, 0, 0});  // without a focus cell: a plain press
  EXPECT_EQ(model.focus, (GridCell{2, 1, 0, 0}));
  EXPECT_EQ(model.selection, (GridSelection{2, 3, 1, 2}));
  model.ShiftPressCell({0, 0, 1, 2});
  EXPECT_EQ(model.focus, (GridCell{2, 1, 0, 0}));
  EXPECT_EQ(model.selection, (GridSelection{0, 3, 0, 2}));
  model.DragTo(3, 1);
  EXPECT_EQ(model.selection, (GridSelection{2, 4, 1, 2}));
  model.PressRowHeader(kShape, 1);
  EXPECT_EQ(model.focus, (GridCell{1, 0, 0, 0}));
  EXPECT_EQ(model.selection, (GridSelection{1, 2, 0, 2}));
  EXPECT_EQ(model.ModeOf({1, 0, 0, 0}), kGridCellFocus);
  EXPECT_EQ(model.ModeOf({1, 1, 1, 2}), kGridCellSelected);
  EXPECT_EQ(model.ModeOf({2, 0, 0, 0}), kGridCellNormal);
}

// The right button before the context menu: inside the selection it keeps focus and selection for
// the menu to act on; elsewhere it moves them to the row clicked, as the left button does.
TEST(GridFocus, TheRightButtonTakesTheCursorToTheRowUnlessItIsSelected) {
  struct Case {
    GridCell pressed;  // record -1 in column: the row header of record `pressed.line`
    GridCell focus;
    GridSelection selection;
  };
  const GridCell start{1, 0, 0, 2};
  const GridSelection rows{0, 3, 0, 2};  // records 0 to 2, both groups
  const Case cases[] = {
      {{2, 1, 1, 0}, start, rows},                            // inside: nothing changes
      {{3, 1, 0, 1}, {3, 1, 0, 1}, {3, 4, 1, 2}},             // outside: a press there
      {{-1, 0, 2, 0}, start, rows},                           // the header of a selected record
      {{-1, 0, 3, 0}, {3, 0, 0, 0}, {3, 4, 0, 2}},            // the header of another
  };
  for (const Case& c : cases) {
    GridFocusModel model;
    model.focus = start;
    model.selection = rows;
    if (c.pressed.record < 0) {
      model.MenuPressRowHeader(kShape, c.pressed.line);
    } else {
      model.MenuPressCell(c.pressed);
    }
    EXPECT_EQ(model.focus, c.focus) << c.pressed.record << " " << c.pressed.line;
    EXPECT_EQ(model.selection, c.selection) << c.pressed.record << " " << c.pressed.line;
  }
}

// Down and Tab that find nothing after the focus cell on the last line stop there, Up and Shift+Tab
// that find nothing before it on the first line too, until the cursor moves, a press or a focus
// cell given takes it, or rows are added; the right button inside the selection, for the context
// menu, leaves it. A text typed on a cell that went nowhere holds the cursor the same way.
TEST(GridFocus, TheKeysThatGoOnStopAtBothEnds) {
  const auto editable = [](const GridCell& cell) { return cell.column != 2; };
  const GridCell last{3, 1, 1, 2};  // the last cell of the last line
  const GridCell first{0, 0, 0, 0};
  struct Case {
    const char* keys;
    GridCell from;
    GridStop stopped;
  };
  const Case cases[] = {
      {"down", last, GridStop::LastLine},
      {"tab", last, GridStop::LastLine},
      {"down down", last, GridStop::LastLine},
      {"up", first, GridStop::FirstLine},
      {"up", {0, 1, 0, 2}, GridStop::FirstLine},  // any cell of the first line
      {"backtab", first, GridStop::FirstCell},
      {"up backtab", first, GridStop::FirstCell},
      {"backtab up", first, GridStop::FirstLine},
      {"hold", {2, 0, 1, 1}, GridStop::Held},     // anywhere
      {"down", {3, 0, 0, 1}, GridStop::None},     // the record's second line is below
      {"up", {0, 0, 1, 1}, GridStop::None},       // the record's first line is above
      {"tab", {3, 0, 1, 1}, GridStop::None},      // the next group of the line is after it
      {"tab", {3, 1, 1, 1}, GridStop::None},      // a read-only cell after it is still a cell to go to
      {"backtab", {0, 1, 0, 0}, GridStop::None},  // the group before it
      {"down tab", {3, 0, 1, 0}, GridStop::None}, // Tab went on along the line
      {"up down", last, GridStop::None},          // Up then Down moved: back on the line, no stop
      {"down up", last, GridStop::None},
      {"up down", first, GridStop::None},
      {"down left", last, GridStop::None},
      {"backtab right", first, GridStop::None},
      {"down forget", last, GridStop::None},
      {"up forget", first, GridStop::None},
      {"hold forget", first, GridStop::None},
      {"down press", last, GridStop::None},
      {"backtab press", first, GridStop::None},
      {"backtab given", first, GridStop::None},
      {"hold down", {1, 0, 0, 0}, GridStop::None},
      {"down menu", last, GridStop::LastLine},
      {"up menu-header", first, GridStop::FirstLine},
      {"down menu-elsewhere", last, GridStop::None},
  };
  for (const Case& c : cases) {
    GridFocusModel model;
    model.focus = c.from;
    std::string keys = c.keys;
    for (size_t at = 0; at < keys.size();) {
      const size_t end = std::min(keys.find(' ', at), keys.size());
      const std::string key = keys.substr(at, end - at);
      at = end + 1;
      if (key == "down") model.MoveDown(kShape);
      if (key == "up") model.MoveUp(kShape);
      if (key == "left") model.MoveLeft(kShape);
      if (key == "right") model.MoveRight(kShape);
      if (key == "tab" || key == "backtab") model.MoveTab(kShape, key == "tab", editable);
      if (key == "forget") model.ForgetStop();
      if (key == "press") model.PressCell(model.focus);
      if (key == "given") model.SetFocus(model.focus);
      if (key == "hold") model.HoldTyping();
      if (key.starts_with("menu")) {
        // The cursor's record selected, as a press leaves it; the right button on its cell, on
        // its row header, or on a cell of another record.
        model.selection = {model.focus.record, model.focus.record + 1, 0, 2};
        if (key == "menu") model.MenuPressCell(model.focus);
        if (key == "menu-header") model.MenuPressRowHeader(kShape, model.focus.record);
        if (key == "menu-elsewhere") model.MenuPressCell({1, 0, 0, 0});
      }
    }
    EXPECT_EQ(model.Stopped(kShape), c.stopped) << c.keys;
    // A record added: the cursor's line is no longer at the end it stopped at.
    const GridStop grown = model.Stopped(GridShape{5, 2, 2, 3});
    if (c.stopped == GridStop::LastLine) {
      EXPECT_EQ(grown, GridStop::None) << c.keys;
    }
    if (c.stopped == GridStop::FirstLine || c.stopped == GridStop::FirstCell) {
      model.focus.record += 1;  // one inserted above: the cursor's row moved down
      EXPECT_EQ(model.Stopped(GridShape{5, 2, 2, 3}), GridStop::None) << c.keys;
    }
  }
}

TEST(GridFocus, ClampKeepsFocusAndSelectionInsideNewCounts) {
  GridFocusModel model;
  model.focus = {3, 1, 1, 2};
  model.selection = {2, 4, 0, 2};
  model.ClampFocusCell(GridShape{2, 1, 1, 3});
  model.ClampSelection(GridShape{2, 1, 1, 3});
  EXPECT_EQ(model.focus, (GridCell{1, 0, 0, 2}));
  EXPECT_EQ(model.selection, (GridSelection{1, 2, 0, 1}));
  // No records left: neither a focus cell nor a selection.
  model.ClampFocusCell(GridShape{0, 1, 1, 3});
  model.ClampSelection(GridShape{0, 1, 1, 3});
  EXPECT_FALSE(model.HasFocusCell());
  EXPECT_FALSE(model.HasSelection());
}

TEST(GridFocus, DropListStaysBelowTheHeaderAndInsideTheClient) {
  const Rect client{0, 0, 300, 200};
  // Room below the cell: opens below it, at least as wide as the cell.
  EXPECT_EQ(PlaceDropList(50, 60, Rect{10, 36, 90, 53}, client), (Rect{10, 53, 90, 113}));
  // Near the bottom: moved up to end at the area's bottom (200 - 3).
  EXPECT_EQ(PlaceDropList(120, 60, Rect{10, 162, 90, 179}, client), (Rect{10, 137, 130, 197}));
  // Taller than the area: cut at its top (18 + 3).
  EXPECT_EQ(PlaceDropList(50, 400, Rect{10, 36, 90, 53}, client), (Rect{10, 21, 90, 197}));
  // Near the right edge: moved left.
  EXPECT_EQ(PlaceDropList(100, 20, Rect{250, 36, 290, 53}, client), (Rect{197, 53, 297, 73}));
  // Too small a client: no list.
  EXPECT_EQ(PlaceDropList(50, 20, Rect{0, 18, 10, 35}, Rect{0, 0, 300, 29}), std::nullopt);
}

}  // namespace
}  // namespace Brenno
