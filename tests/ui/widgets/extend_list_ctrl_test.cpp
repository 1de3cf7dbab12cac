// The table control driven by mouse and keys on a small derived grid: focus, selection, editing
// with the edit box and the choice list, and the drawing of cells by their states.
#include "ui/widgets/extend_list_ctrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QScrollBar>

#include <functional>
#include <map>
#include <sstream>
#include <tuple>

#include "core/link/comm_state.h"
#include "tests/ui/shell/scripted_message_facade.h"
#include "tests/ui/widgets/widget_test_events.h"
#include "ui/widgets/table_view_ctrl.h"

namespace Brenno {
namespace {

using namespace testing_widgets;

using Key4 = std::tuple<int, int, int, int>;

// 2 groups x 3 columns (0: text edit, 1: choice list, 2: read-only), 2 lines per record.
class TestGrid : public CTableViewCtrl {
 public:
  int records = 6;
  int columnsPerGroup = 3;
  int commState = CommOffline;
  std::map<Key4, std::wstring> texts;
  std::map<Key4, int> choices;
  std::vector<Key4> stored;
  bool refuse = false;
  // A text and a choice the grid refuses with a reason.
  std::wstring refusedText;
  int refusedChoice = -1;
  std::wstring buffer;
  // Where a text typed on a cell that does not take it goes (column -> column); none when empty.
  std::map<int, int> typedTextColumns;
  // Column captions; none when empty.
  std::vector<std::wstring> captions;
  std::wstring caption;
  // The column the keys pass over; -1 for none.
  int passedOver = -1;
  // Why the read-only column takes no typed text; empty for no reason given.
  std::wstring readOnlyReason;
  // The ways to add a row below and above the cursor's; empty for none.
  std::wstring addRow;
  std::wstring addRowAbove;
  // The focus cell each time the context menu was asked for.
  std::vector<GridCell> menusAt;

  int CommStateNow() const override { return commState; }
  bool KeysReachColumn(int, int column) override { return column != passedOver; }
  int GetTypedTextColumn(int, int, int, int c) override {
    const auto it = typedTextColumns.find(c);
    return it == typedTextColumns.end() ? -1 : it->second;
  }
  std::wstring WhyCellsTakeNoValueNow() override { return IsEditingStateNow() ? L"" : L"a job runs"; }
  std::wstring WhyCellTakesNoTypedText(int, int, int, int c) override { return c == 2 ? readOnlyReason : L""; }
  std::wstring HowToAddRowBelow() override { return addRow; }
  std::wstring HowToAddRowAbove() override { return addRowAbove; }
  void ShowContextMenu(const QPoint&) override { menusAt.push_back(FocusCell()); }
  int GetRecordCount() override { return records; }
  int GetGroupCount() override { return 2; }
  int GetLinesPerRecord() override { return 2; }
  int GetColumnsPerGroup() override { return columnsPerGroup; }
  int GetRowHeaderFormat(ListCellInfo& info) override {
    info.Clear();
    info.width = 30;
    return 0;
  }
  void GetColumnFormat(int, int column, ListCellInfo& info) override {
    info.Clear();
    info.width = column == 1 ? 100 : 60;
    if (captions.empty()) return;
    caption = captions[static_cast<size_t>(column)];
    info.SetText(caption);
  }
  void GetCellContent(int r, int g, int l, int c, ListCellInfo& info) override {
    info.Clear();
    info.format = 0x8824;
    buffer = c == 1 ? (choices.count({r, g, l, c}) ? L"choice" : L"") : texts[{r, g, l, c}];
    info.SetText(buffer);
  }
  int GetCellEditKind(int, int, int, int c) override {
    if (!IsEditingStateNow()) return CellEditReadOnly;
    return c == 0 ? CellEditText : c == 1 ? CellEditChoice : CellEditReadOnly;
  }
  void GetCellChoices(int, int, int, int, std::vector<std::wstring>& out) override {
    out = {L"BOOL", L"BYTE", L"WORD", L"INT", L"REAL"};
  }
  int GetCellChoice(int r, int g, int l, int c) override {
    auto it = choices.find({r, g, l, c});
    return it == choices.end() ? 0 : it->second;
  }
  std::wstring GetCellEditText(int r, int g, int l, int c) override { return texts[{r, g, l, c}]; }
  bool SetCellText(int r, int g, int l, int c, const std::wstring& text) override {
    if (refuse) return false;
    if (!refusedText.empty() && text == refusedText) {
      ReportRefusedEdit(L"cannot take " + text);
      return false;
    }
    texts[{r, g, l, c}] = text;
    stored.push_back({r, g, l, c});
    return true;
  }
  // Adds an empty record at `record` (the records from there on go down one) and puts the cursor
  // on it, as the views' Insert commands do; returns it.
  int AddRecord(int record) {
    std::map<Key4, std::wstring> moved;
    for (const auto& [key, text] : texts) {
      auto [r, g, l, c] = key;
      moved[{r >= record ? r + 1 : r, g, l, c}] = text;
    }
    texts = std::move(moved);
    ++records;
    SetFocusCell({record, 0, FocusCell().line, FocusCell().column});
    SetSelection({record, record + 1, 0, 1});
    RebuildListRows();
    return record;
  }
  bool SetCellChoice(int r, int g, int l, int c, int choice) override {
    if (refuse) return false;
    if (refusedChoice >= 0 && choice == refusedChoice) {
      ReportRefusedEdit(L"cannot choose " + std::to_wstring(choice));
      return false;
    }
    choices[{r, g, l, c}] = choice;
    stored.push_back({r, g, l, c});
    return true;
  }
  QColor GetCellColor(int r, int g, int l, int c, int state) override {
    switch (state) {
      case 20: return QColor(255, 255, 255);
      case 36:
      case 68: return QColor(224, 224, 224);
      case 34: return QColor(0, 0, 0);
      case 18: return QColor(128, 128, 128);
      default: return CTableViewCtrl::GetCellColor(r, g, l, c, state);
    }
  }
  QBrush GetCellBrush(int r, int g, int l, int c, int state) override {
    const QColor colour = GetCellColor(r, g, l, c, state);
    return colour.isValid() ? QBrush(colour) : CTableViewCtrl::GetCellBrush(r, g, l, c, state);
  }
  QPen GetCellPen(int, int, int, int, int state) override {
    return state == 18 ? QPen(QColor(128, 128, 128), 0) : QPen(Qt::NoPen);
  }
};

class ExtendListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top.resize(520, 300);
    ASSERT_TRUE(grid.Create(&top, 7));
    grid.setGeometry(0, 0, 520, 300);
    ShowActive(top);
    grid.setFocus();
    QApplication::processEvents();
  }
  QWidget* vp() { return grid.viewport(); }
  // Centre of a cell in viewport coordinates.
  QPoint At(int record, int group, int line, int column) {
    const GridShape shape = grid.Shape();
    const Rect r = grid.GetSubItemRect(ListItemOf(shape, record, line), ListColumnOf(shape, group, column));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QPoint RowHeader(int item) {
    const Rect r = grid.GetSubItemRect(item, 0);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QWidget top;
  TestGrid grid;
};

TEST_F(ExtendListCtrlTest, SecondClickOnTheFocusCellEditsItAndEnterStores) {
  EXPECT_EQ(grid.GetItemCount(), 12);
  grid.texts[{1, 0, 1, 0}] = L"old";
  Click(vp(), At(1, 0, 1, 0));
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 1, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{1, 2, 0, 1}));
  EXPECT_TRUE(grid.InplaceEdit().isHidden());

  // The press on the focus cell only marks the edit; the release opens it.
  Mouse(vp(), QEvent::MouseButtonPress, At(1, 0, 1, 0), Qt::LeftButton);
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  Mouse(vp(), QEvent::MouseButtonRelease, At(1, 0, 1, 0), Qt::LeftButton);
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  EXPECT_EQ(grid.InplaceEdit().text(), "old");
  EXPECT_EQ(grid.InplaceEdit().selectedText(), "old");
  EXPECT_TRUE(IsGridViewFocused(&grid));
  const GridShape shape = grid.Shape();
  Rect cell = grid.GetSubItemRect(ListItemOf(shape, 1, 1), 1);
  EXPECT_EQ(grid.InplaceEdit().EditRect, (Rect{cell.left, cell.top, cell.right - 1, cell.bottom - 1}));
  EXPECT_EQ(grid.InplaceEdit().Value1, 3);
  EXPECT_EQ(grid.InplaceEdit().Value2, 1);

  Type(&grid.InplaceEdit(), "new");
  Key(&grid.InplaceEdit(), Qt::Key_Return);
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_EQ((grid.texts[{1, 0, 1, 0}]), L"new");
  EXPECT_TRUE(grid.hasFocus());
  // Return went on to the line below, as Down does.
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 0, 0}));
  Key(&grid, Qt::Key_Up);

  // Enter opens the editor again; Escape keeps the value.
  Key(&grid, Qt::Key_Return);
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  Type(&grid.InplaceEdit(), "zzz");
  Key(&grid.InplaceEdit(), Qt::Key_Escape);
  EXPECT_EQ((grid.texts[{1, 0, 1, 0}]), L"new");
  EXPECT_EQ(grid.stored.size(), 1u);

  // Clicking elsewhere stores what was typed (the editor loses the focus).
  Key(&grid, Qt::Key_Return);
  Type(&grid.InplaceEdit(), "X");
  Click(vp(), At(4, 1, 0, 2));
  EXPECT_EQ((grid.texts[{1, 0, 1, 0}]), L"X");
  EXPECT_EQ(grid.FocusCell(), (GridCell{4, 1, 0, 2}));
}

TEST_F(ExtendListCtrlTest, TypingStartsTheEditWithJustThatCharacter) {
  grid.texts[{0, 1, 0, 0}] = L"old";
  Click(vp(), At(0, 1, 0, 0));
  Key(&grid, Qt::Key_Q, "q");
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  EXPECT_EQ(grid.InplaceEdit().text(), "q");
  Type(&grid.InplaceEdit(), "1");
  Key(&grid.InplaceEdit(), Qt::Key_Enter);
  EXPECT_EQ((grid.texts[{0, 1, 0, 0}]), L"q1");

  // Read-only cells take no typing; control characters open nothing.
  Click(vp(), At(0, 1, 0, 2));
  Key(&grid, Qt::Key_A, "a");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_TRUE(grid.InplaceList().isHidden());
  // On a choice cell typing drops the list at the first choice that begins with it, from the top.
  Key(&grid, Qt::Key_Left);
  Key(&grid, Qt::Key_B, "b");
  ASSERT_TRUE(grid.InplaceList().isVisible());
  EXPECT_EQ(grid.InplaceList().SelectedIndex(), 0);  // BOOL, the choice it was on
  Key(&grid.InplaceList(), Qt::Key_Escape);
  Key(&grid, Qt::Key_W, "w");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  ASSERT_TRUE(grid.InplaceList().isVisible());
  EXPECT_EQ(grid.InplaceList().SelectedIndex(), 2);  // WORD
  Key(&grid.InplaceList(), Qt::Key_Return);
  EXPECT_EQ((grid.choices[{0, 1, 0, 1}]), 2);
  Click(vp(), At(0, 1, 0, 0));
  Key(&grid, Qt::Key_Backspace, "\b");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());

  // A refused value leaves the cell as it was.
  grid.refuse = true;
  Key(&grid, Qt::Key_B, "b");
  Key(&grid.InplaceEdit(), Qt::Key_Return);
  EXPECT_EQ((grid.texts[{0, 1, 0, 0}]), L"q1");
}

TEST_F(ExtendListCtrlTest, TabStoresTheEditAndTheNextTypingGoesToTheNextCell) {
  Click(vp(), At(0, 0, 0, 0));
  Key(&grid, Qt::Key_A, "a");
  Type(&grid.InplaceEdit(), "bc");
  Key(&grid.InplaceEdit(), Qt::Key_Tab);
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"abc");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_TRUE(grid.hasFocus());
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 0, 1}));
  EXPECT_EQ(grid.Selection(), (GridSelection{0, 1, 0, 1}));

  // Tab on the grid moves on too, over the read-only column to the next group.
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 0}));
  Key(&grid, Qt::Key_X, "x");
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  EXPECT_EQ(grid.InplaceEdit().text(), "x");
  Key(&grid.InplaceEdit(), Qt::Key_Tab);
  EXPECT_EQ((grid.texts[{0, 1, 0, 0}]), L"x");
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"abc");
  // From the last editable cell of a row on to the first of the next line.
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 1, 0}));

  // Shift+Tab goes back, from the grid and from the editor, storing the edit.
  Key(&grid, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 1}));
  Key(&grid, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 0}));
  Key(&grid, Qt::Key_Y, "y");
  Key(&grid.InplaceEdit(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  EXPECT_EQ((grid.texts[{0, 1, 0, 0}]), L"y");
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 0, 1}));

  // Tab in an open choice list takes the highlighted choice.
  Key(&grid, Qt::Key_Return);
  ASSERT_TRUE(grid.InplaceList().isVisible());
  Key(&grid.InplaceList(), Qt::Key_Down);
  Key(&grid.InplaceList(), Qt::Key_Tab);
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ((grid.choices[{0, 0, 0, 1}]), 1);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 0}));

  // Escape then Tab: nothing stored, the focus still moves on.
  Key(&grid, Qt::Key_Z, "z");
  Key(&grid.InplaceEdit(), Qt::Key_Escape);
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ((grid.texts[{0, 1, 0, 0}]), L"y");
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 1}));

  // In a narrow grid the view follows sideways.
  grid.resize(200, 300);
  QApplication::processEvents();
  grid.SetFocusCell(GridCell{3, 0, 0, 1});
  Key(&grid, Qt::Key_Tab);
  ASSERT_EQ(grid.FocusCell(), (GridCell{3, 1, 0, 0}));
  Rect shown = grid.GetSubItemRect(6, 4);
  EXPECT_GE(shown.left, 0);
  EXPECT_LE(shown.right, grid.viewport()->width());
  Key(&grid, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  shown = grid.GetSubItemRect(6, 2);
  EXPECT_GE(shown.left, 0);
  EXPECT_LE(shown.right, grid.viewport()->width());

  // Past the last editable cell Tab reaches the read-only one after it, then stays.
  grid.SetFocusCell(GridCell{5, 1, 1, 1});
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), (GridCell{5, 1, 1, 2}));
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), (GridCell{5, 1, 1, 2}));
  EXPECT_TRUE(grid.hasFocus());
}

TEST_F(ExtendListCtrlTest, OneClickOpensAChoiceList) {
  grid.choices[{2, 0, 0, 1}] = 3;
  Click(vp(), At(2, 0, 0, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  EXPECT_EQ(grid.InplaceList().SelectedIndex(), 3);
  // A click on a choice takes it.
  const QRect item = grid.InplaceList().visualItemRect(grid.InplaceList().item(1));
  Click(grid.InplaceList().viewport(), item.center());
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ((grid.choices[{2, 0, 0, 1}]), 1);
  // Clicked again it opens; a click on its cell while it is open closes it, as a combo box.
  Click(vp(), At(2, 0, 0, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  Click(vp(), At(2, 0, 0, 1));
  EXPECT_TRUE(grid.InplaceList().isHidden());

  // Shift+click and a drag that leaves the cell only select.
  Click(vp(), At(4, 0, 0, 0));
  Click(vp(), At(4, 1, 0, 1), Qt::ShiftModifier);
  EXPECT_TRUE(grid.InplaceList().isHidden());
  Mouse(vp(), QEvent::MouseButtonPress, At(1, 0, 0, 1), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseMove, At(2, 0, 0, 1), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseButtonRelease, At(2, 0, 0, 1), Qt::LeftButton);
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ(grid.Selection(), (GridSelection{1, 3, 0, 1}));
  // Text cells still take a first click to select and a second to edit.
  Click(vp(), At(3, 0, 0, 0));
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
}

TEST_F(ExtendListCtrlTest, ArrowKeysMoveAndSelectTheFocusCell) {
  Key(&grid, Qt::Key_Down);  // no focus cell: nothing
  EXPECT_FALSE(grid.HasFocusCell());
  Click(vp(), At(0, 0, 0, 2));
  Key(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 1, 0, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{0, 1, 1, 2}));
  Key(&grid, Qt::Key_Down);
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 1, 0, 0}));
  Key(&grid, Qt::Key_Left);
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 0, 2}));
  // Down at the last line of the last record stays; the view scrolled to keep it in view.
  for (int i = 0; i < 20; ++i) Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.FocusCell(), (GridCell{5, 0, 1, 2}));
  const Rect last = grid.GetSubItemRect(11, 3);
  EXPECT_LE(last.bottom, grid.viewport()->height());
  EXPECT_GE(last.top, CExtendListCtrl::kHeaderHeight);
}

TEST_F(ExtendListCtrlTest, ShiftClickDragAndRowHeaderSelectRectangles) {
  Click(vp(), At(1, 0, 0, 1));
  Click(vp(), At(3, 1, 1, 0), Qt::ShiftModifier);
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 0, 1}));
  EXPECT_EQ(grid.Selection(), (GridSelection{1, 4, 0, 2}));

  Mouse(vp(), QEvent::MouseButtonPress, At(2, 1, 0, 0), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseMove, At(0, 0, 1, 2), Qt::LeftButton);
  EXPECT_EQ(grid.Selection(), (GridSelection{0, 3, 0, 2}));
  Mouse(vp(), QEvent::MouseButtonRelease, At(0, 0, 1, 2), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseMove, At(5, 0, 0, 0), Qt::NoButton);
  EXPECT_EQ(grid.Selection(), (GridSelection{0, 3, 0, 2}));
  EXPECT_TRUE(grid.InplaceEdit().isHidden());

  Click(vp(), RowHeader(5));  // item 5: record 2, line 1
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 0, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{2, 3, 0, 2}));

  // The right button takes the cursor to the cell of its menu; double clicks change nothing.
  Click(vp(), At(4, 1, 0, 0), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(grid.FocusCell(), (GridCell{4, 1, 0, 0}));
  Mouse(vp(), QEvent::MouseButtonDblClick, At(3, 1, 0, 0), Qt::LeftButton);
  EXPECT_EQ(grid.FocusCell(), (GridCell{4, 1, 0, 0}));

  // Below the rows: focus and selection are gone.
  grid.records = 2;
  grid.RebuildListRows();
  Click(vp(), QPoint(100, 250));
  EXPECT_FALSE(grid.HasFocusCell());
  EXPECT_FALSE(grid.HasSelection());
}

TEST_F(ExtendListCtrlTest, ChoiceListStoresTheChosenIndexAndDeleteClears) {
  grid.choices[{0, 0, 0, 1}] = 2;
  Click(vp(), At(0, 0, 0, 1));
  Key(&grid, Qt::Key_Return);
  ASSERT_TRUE(grid.InplaceList().isVisible());
  EXPECT_EQ(grid.InplaceList().SelectedIndex(), 2);
  EXPECT_EQ(grid.InplaceList().count(), 5);
  // Opens below the cell.
  const Rect cell = grid.GetSubItemRect(0, 2);
  EXPECT_EQ(grid.InplaceList().geometry().top(), cell.bottom - 1);
  Key(&grid.InplaceList(), Qt::Key_Down);
  Key(&grid.InplaceList(), Qt::Key_Return);
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ((grid.choices[{0, 0, 0, 1}]), 3);
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 1, 1}));

  Key(&grid, Qt::Key_Up);
  Key(&grid, Qt::Key_Delete);
  EXPECT_EQ((grid.choices[{0, 0, 0, 1}]), -1);
  Key(&grid, Qt::Key_Left);
  grid.texts[{0, 0, 0, 0}] = L"abc";
  Key(&grid, Qt::Key_Delete);
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"");

  // Near the bottom of the control the list opens upwards and stays above the bottom margin.
  grid.resize(520, 130);
  QApplication::processEvents();
  const int lastVisibleItem = grid.TopIndex() + (grid.viewport()->height() - 18) / 18 - 1;
  grid.SetFocusCell(GridCell{lastVisibleItem / 2, 0, lastVisibleItem % 2, 1});
  grid.OpenFocusCellEditor();
  ASSERT_TRUE(grid.InplaceList().isVisible());
  const Rect low = grid.GetSubItemRect(lastVisibleItem, 2);
  EXPECT_LT(grid.InplaceList().geometry().top(), low.top);
  EXPECT_LE(grid.InplaceList().geometry().bottom() + 1, grid.viewport()->height() - 3);
  EXPECT_GE(grid.InplaceList().geometry().top(), 21);
  Key(&grid.InplaceList(), Qt::Key_Escape);
  EXPECT_TRUE(grid.InplaceList().isHidden());
}

TEST_F(ExtendListCtrlTest, ScrollingCommitsAnOpenEditorFirst) {
  grid.records = 40;
  grid.RebuildListRows();
  Click(vp(), At(0, 0, 0, 0));
  Key(&grid, Qt::Key_7, "7");
  ASSERT_TRUE(IsGridViewFocused(&grid));
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"7");
  EXPECT_EQ(grid.TopIndex(), 1);
  EXPECT_TRUE(grid.hasFocus());

  // The editor opens over its cell, which comes back into view.
  Key(&grid, Qt::Key_Return);
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  EXPECT_EQ(grid.TopIndex(), 0);
  Type(&grid.InplaceEdit(), "8");
  Wheel(vp(), QPoint(100, 100), -120);
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"8");
  EXPECT_EQ(grid.TopIndex(), 3);
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
}

// Key sequences typed where the keyboard sends them, with an editor open or not: where each text
// lands, where the cursor ends, and that an open editor always lies over the cursor's cell. Words
// of a sequence name keys; any other word is typed. The grid has 40 records of 2 lines, 15 lines
// in view.
TEST_F(ExtendListCtrlTest, KeysWithAnOpenEditorLeaveTheTextWhereTheCursorIs) {
  struct Case {
    const char* keys;
    GridCell start;                      // clicked first; holds "old" when the keys begin with Return
    std::map<Key4, std::wstring> texts;  // every text the grid holds after
    GridCell focus;
    const char* open;  // the text left in the open editor; null when none is open
    int top = -1;      // the first line in view after, when it matters
  };
  const GridCell a{0, 0, 0, 0};
  const GridCell b{0, 1, 0, 0};  // a text cell after the read-only and the choice cell of group 0
  const std::vector<Case> cases = {
      // Up and Down end the edit as Return does; what is typed next goes to the cursor's cell.
      // Return goes on down.
      {"Aaa Down Down Down Bbb Return", a, {{{0, 0, 0, 0}, L"Aaa"}, {{1, 0, 1, 0}, L"Bbb"}}, {2, 0, 0, 0}, nullptr},
      {"Aaa Up", a, {{{0, 0, 0, 0}, L"Aaa"}}, a, nullptr},
      {"Aaa Down Up Bbb", a, {{{0, 0, 0, 0}, L"Aaa"}}, a, "Bbb"},
      // Left and Right move in the text; past its start or its end they end the edit and move on.
      {"Aaa Left Left X Return", a, {{{0, 0, 0, 0}, L"AXaa"}}, {0, 0, 1, 0}, nullptr},
      {"Aaa Right", a, {{{0, 0, 0, 0}, L"Aaa"}}, {0, 0, 0, 1}, nullptr},
      {"Aaa Left Left Left", b, {}, b, "Aaa"},
      {"Aaa Left Left Left Left Left Left Bbb Return", b, {{{0, 0, 0, 0}, L"Bbb"}, {{0, 1, 0, 0}, L"Aaa"}},
       {0, 0, 1, 0}, nullptr},
      {"Return Right Right", a, {{{0, 0, 0, 0}, L"old"}}, {0, 0, 0, 1}, nullptr},
      {"Return Left Left Left Left", b, {{{0, 1, 0, 0}, L"old"}}, {0, 0, 0, 2}, nullptr},
      // The pages turn the view with the cursor; Ctrl+Home and Ctrl+End go to the first and the
      // last line.
      {"Aaa PgDn Bbb Return", a, {{{0, 0, 0, 0}, L"Aaa"}, {{7, 0, 1, 0}, L"Bbb"}}, {8, 0, 0, 0}, nullptr, 15},
      {"PgDn PgDn PgUp Aaa", a, {}, {7, 0, 1, 0}, "Aaa", 15},
      {"Aaa C-End Bbb Return", a, {{{0, 0, 0, 0}, L"Aaa"}, {{39, 0, 1, 0}, L"Bbb"}}, {39, 0, 1, 0}, nullptr, 65},
      {"C-End Aaa C-Home Bbb", a, {{{39, 0, 1, 0}, L"Aaa"}}, a, "Bbb", 0},
      // A turn of the wheel ends the edit and scrolls; typing brings the cursor's cell back.
      {"Aaa Wheel Bbb", a, {{{0, 0, 0, 0}, L"Aaa"}}, a, "Bbb", 0},
      // Escape gives the text up; the arrows then only move.
      {"Aaa Escape Down Down", a, {}, {1, 0, 0, 0}, nullptr},
      // A refused text keeps its editor and the cursor, whatever would move them.
      {"bad Down PgDn C-End Right Wheel", a, {}, a, "bad", 0},
  };
  grid.records = 40;
  grid.resize(520, CExtendListCtrl::kHeaderHeight + 15 * CExtendListCtrl::kRowHeight + 2 * grid.frameWidth());
  grid.RebuildListRows();
  QApplication::processEvents();
  shelltest::ScriptedMessageFacade messages;
  grid.refusedText = L"bad";
  const std::map<QString, std::pair<int, Qt::KeyboardModifiers>> keys = {
      {"Up", {Qt::Key_Up, Qt::NoModifier}},
      {"Down", {Qt::Key_Down, Qt::NoModifier}},
      {"Left", {Qt::Key_Left, Qt::NoModifier}},
      {"Right", {Qt::Key_Right, Qt::NoModifier}},
      {"PgUp", {Qt::Key_PageUp, Qt::NoModifier}},
      {"PgDn", {Qt::Key_PageDown, Qt::NoModifier}},
      {"C-Home", {Qt::Key_Home, Qt::ControlModifier}},
      {"C-End", {Qt::Key_End, Qt::ControlModifier}},
      {"Return", {Qt::Key_Return, Qt::NoModifier}},
      {"Escape", {Qt::Key_Escape, Qt::NoModifier}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    grid.texts.clear();
    const QString sequence = QString::fromLatin1(c.keys);
    if (sequence.startsWith(QLatin1String("Return"))) {
      grid.texts[{c.start.record, c.start.group, c.start.line, c.start.column}] = L"old";
    }
    grid.verticalScrollBar()->setValue(0);
    grid.SetFocusCell(GridCell{});
    Click(vp(), At(c.start.record, c.start.group, c.start.line, c.start.column));
    for (const QString& word : sequence.split(QLatin1Char(' '))) {
      const auto key = keys.find(word);
      if (word == QLatin1String("Wheel")) {
        Wheel(vp(), QPoint(100, 100), -120);
      } else if (key != keys.end()) {
        Key(QApplication::focusWidget(), key->second.first, QString(), key->second.second);
      } else {
        for (QChar ch : word) Key(QApplication::focusWidget(), ch.toUpper().unicode(), QString(ch));
      }
      QApplication::processEvents();
      // An open editor lies over the cursor's cell, and stores there.
      if (grid.InplaceEdit().isVisible()) {
        const GridShape shape = grid.Shape();
        const int item = ListItemOf(shape, grid.FocusCell().record, grid.FocusCell().line);
        const int listColumn = ListColumnOf(shape, grid.FocusCell().group, grid.FocusCell().column);
        const Rect r = grid.GetSubItemRect(item, listColumn);
        EXPECT_EQ(grid.InplaceEdit().geometry(), QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1))
            << word.toStdString();
        EXPECT_EQ(grid.InplaceEdit().Value1, item) << word.toStdString();
        EXPECT_EQ(grid.InplaceEdit().Value2, listColumn) << word.toStdString();
      }
    }
    std::map<Key4, std::wstring> texts;
    for (const auto& [cell, text] : grid.texts) {
      if (!text.empty()) texts[cell] = text;
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(grid.FocusCell(), c.focus);
    EXPECT_EQ(grid.InplaceEdit().isVisible(), c.open != nullptr);
    if (c.open != nullptr) {
      EXPECT_EQ(grid.InplaceEdit().text().toStdString(), c.open);
    }
    if (c.top >= 0) {
      EXPECT_EQ(grid.TopIndex(), c.top);
    }
    Key(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
  }
  // The refused text was said in no message box.
  EXPECT_TRUE(messages.asked.empty());

  // In an open choice list the keys choose; Left and Right leave list and cursor where they are.
  grid.choices.clear();
  Click(vp(), At(2, 0, 0, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  for (int key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down}) Key(QApplication::focusWidget(), key);
  EXPECT_TRUE(grid.InplaceList().isVisible());
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 0, 1}));
  Key(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ((grid.choices[{2, 0, 0, 1}]), 2);
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 1, 1}));
}

// The centre of a cell of the first line of a record, in viewport coordinates.
QPoint CellCentre(TestGrid& grid, int record, int column) {
  const Rect r = grid.GetSubItemRect(ListItemOf(grid.Shape(), record, 0), column + 1);
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::wstring StatusText(const QMainWindow& frame) { return frame.statusBar()->currentMessage().toStdWString(); }

// The middle of the cell in the grid's viewport.
QPoint CellCentre(CExtendListCtrl& grid, const GridCell& cell) {
  const Rect r = grid.GetSubItemRect(ListItemOf(grid.Shape(), cell.record, cell.line),
                                     ListColumnOf(grid.Shape(), cell.group, cell.column));
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The words of `keys`, each where the keyboard sends it then: a key (Tab S-Tab Down Up Left Right
// Home PgUp PgDn C-Home C-End Return), Click on `at` in the grid, one of `commands`, or a text,
// one key per character.
void TypeWords(CExtendListCtrl& grid, const char* keys, QPoint at,
               const std::map<QString, std::function<void()>>& commands = {}) {
  const std::map<QString, std::pair<int, Qt::KeyboardModifiers>> named = {
      {"Tab", {Qt::Key_Tab, Qt::NoModifier}},        {"S-Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
      {"Down", {Qt::Key_Down, Qt::NoModifier}},      {"Up", {Qt::Key_Up, Qt::NoModifier}},
      {"Left", {Qt::Key_Left, Qt::NoModifier}},      {"Right", {Qt::Key_Right, Qt::NoModifier}},
      {"Home", {Qt::Key_Home, Qt::NoModifier}},      {"PgUp", {Qt::Key_PageUp, Qt::NoModifier}},
      {"PgDn", {Qt::Key_PageDown, Qt::NoModifier}},  {"C-Home", {Qt::Key_Home, Qt::ControlModifier}},
      {"C-End", {Qt::Key_End, Qt::ControlModifier}}, {"Return", {Qt::Key_Return, Qt::NoModifier}},
  };
  for (const QString& word : QString::fromLatin1(keys).split(QLatin1Char(' '))) {
    if (const auto key = named.find(word); key != named.end()) {
      Key(QApplication::focusWidget(), key->second.first, QString(), key->second.second);
    } else if (const auto command = commands.find(word); command != commands.end()) {
      command->second();
    } else if (word == QLatin1String("Click")) {
      Click(grid.viewport(), at);
    } else {
      for (const QChar ch : word) Type(QApplication::focusWidget(), QString(ch));
    }
    QApplication::processEvents();
  }
}

// A text typed where it does not go. On a choice cell the letters choose while a choice begins with
// all that was typed since its list opened; any other text goes on to the cell the view names, its
// editor opening with the text; a read-only cell may name a choice cell, which chooses with the
// text or passes it on in turn. The status bar says where the text went or, when the cell that
// takes it takes nothing now, why it was not entered. A view that names no cell ignores the text.
TEST(ExtendListCtrlTyping, ATextACellDoesNotTakeChoosesOrGoesWhereItIsTaken) {
  QMainWindow frame;
  frame.resize(520, 300);
  TestGrid grid;
  grid.typedTextColumns = {{1, 0}, {2, 1}};
  grid.captions = {L"Name", L"Type", L"Mark"};
  ASSERT_TRUE(grid.Create(&frame, 7));
  grid.setGeometry(0, 0, 520, 260);
  ShowActive(frame);
  const auto at = [&grid](int record, int column) { return CellCentre(grid, record, column); };
  const auto said = [&frame] { return StatusText(frame); };
  struct Case {
    int column;           // the cell of row 0 typed on
    const char* typed;    // ">" stands for Down
    int end;              // the cell that took it
    int chosen;           // the choice highlighted there; -1: the edit holds the text
    const char* edit;     // the text the edit holds; null: all that was typed
    const wchar_t* word;  // what the status bar says; null: nothing
  };
  const Case cases[] = {
      {1, "wo", 1, 2, nullptr, nullptr},
      {1, "bY", 1, 1, nullptr, nullptr},  // letters compared without case
      {1, "7", 0, -1, nullptr, L"No Type choice begins with \"7\"; it went on to the Name column."},
      {2, "r", 1, 4, nullptr, L"The Mark column takes no typed text; \"r\" went on to the Type column."},
      {2, "q", 0, -1, nullptr, L"No Type choice begins with \"q\"; it went on to the Name column."},
      // Letters that chose (or the arrows after them) made a choice: it is entered, and only the
      // text that chose nothing goes on.
      {1, "wx", 0, -1, "x",
       L"WORD was entered in the Type column; no choice begins with \"wx\", so \"x\" went on to the Name column."},
      {1, "w>x", 0, -1, "x",
       L"INT was entered in the Type column; no choice begins with \"x\", so \"x\" went on to the Name column."},
      {1, "w>r", 1, 4, nullptr, nullptr},  // after the arrows the letters choose afresh
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    grid.SetFocusCell(GridCell{});
    frame.statusBar()->clearMessage();
    Click(grid.viewport(), at(0, c.column));
    if (!grid.InplaceList().isHidden()) Key(&grid.InplaceList(), Qt::Key_Escape);
    for (const char ch : std::string(c.typed)) {
      if (ch == '>') {
        Key(QApplication::focusWidget(), Qt::Key_Down);
      } else {
        Type(QApplication::focusWidget(), QString(QChar(ch)));
      }
    }
    EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 0, c.end}));
    if (c.chosen >= 0) {
      ASSERT_TRUE(grid.InplaceList().isVisible());
      EXPECT_EQ(grid.InplaceList().SelectedIndex(), c.chosen);
    } else {
      EXPECT_TRUE(grid.InplaceList().isHidden());
      ASSERT_TRUE(grid.InplaceEdit().isVisible());
      EXPECT_EQ(grid.InplaceEdit().text().toStdString(), c.edit != nullptr ? c.edit : c.typed);
    }
    if (c.word == nullptr) {
      EXPECT_EQ(said(), L"");
    } else {
      EXPECT_EQ(said(), c.word);
    }
    Key(QApplication::focusWidget(), Qt::Key_Escape);
  }
  // Only the two choices made were entered; the other lists closed as Escape closes them.
  EXPECT_EQ(grid.stored, (std::vector<Key4>{{0, 0, 0, 1}, {0, 0, 0, 1}}));
  EXPECT_EQ((grid.choices[{0, 0, 0, 1}]), 3);

  // A column that says why it takes no text has the reason in the word.
  grid.readOnlyReason = L"the program sets it";
  Click(grid.viewport(), at(1, 2));
  Type(&grid, "r");
  EXPECT_EQ(said(), L"The Mark column takes no typed text (the program sets it); \"r\" went on to the Type column.");
  Key(QApplication::focusWidget(), Qt::Key_Escape);
  grid.readOnlyReason.clear();

  // While the cells take nothing the text is not entered, and the status bar says why, quoting all
  // that was typed since.
  grid.commState = CommCommand;
  Click(grid.viewport(), at(1, 2));
  Type(&grid, "v");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_EQ(said(), L"\"v\" was not entered: the Type column takes it, but a job runs.");
  Type(&grid, "w");
  EXPECT_EQ(said(), L"\"vw\" was not entered: the Type column takes it, but a job runs.");
  grid.commState = CommOffline;

  // A text that would replace what the cell that takes it holds is not entered: the cursor stays,
  // the status bar quotes it with what is typed after it (letters that would choose on the cell it
  // stays on included), until the cursor moves.
  grid.texts[{1, 0, 0, 0}] = L"keep";
  Click(grid.viewport(), at(1, 1));
  if (!grid.InplaceList().isHidden()) Key(&grid.InplaceList(), Qt::Key_Escape);
  for (const char ch : std::string("7br")) Type(QApplication::focusWidget(), QString(QChar(ch)));
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 0, 1}));
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ(said(),
            L"No Type choice begins with \"7br\"; \"7br\" was not entered: the Name column holds a text it would "
            L"replace.");
  EXPECT_EQ((grid.texts[{1, 0, 0, 0}]), L"keep");
  EXPECT_EQ(grid.choices.count({1, 0, 0, 1}), 0u);
  Key(&grid, Qt::Key_Left);
  Type(&grid, "n");
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  EXPECT_EQ(grid.InplaceEdit().text(), QStringLiteral("n"));
  Key(&grid.InplaceEdit(), Qt::Key_Escape);
  grid.texts.clear();
  grid.SetFocusCell(GridCell{1, 0, 0, 2});

  // A view that names no cell for it ignores the text.
  grid.typedTextColumns.clear();
  frame.statusBar()->clearMessage();
  Type(&grid, "v");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_EQ(said(), L"");

  // The keys pass over the column the view says: Left and Right to the columns beside it, Tab to
  // the next cell it can edit.
  grid.passedOver = 2;
  grid.SetFocusCell(GridCell{1, 0, 0, 1});
  Key(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 1, 0, 0}));
  Key(&grid, Qt::Key_Left);
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 0, 1}));
  grid.SetFocusCell(GridCell{5, 1, 1, 1});
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), (GridCell{5, 1, 1, 1}));
}

// A value the view refuses opens no message box. A refused text stays in its editor, red and
// selected, the reason its tooltip and in the status bar, keeping the keys and the cursor: what is
// typed before the user touches it is held back and quoted there, never written over it; with
// nothing held, Tab and the arrows say it again; a key that edits it lets the next text in as its
// correction while the held text waits; once the correction is taken, or the text given up with
// Escape, the held text goes in as typed. A refused choice closes its list, the cell keeping what
// it held; a text typed on after it waits beside the reason.
TEST(ExtendListCtrlTyping, ARefusedValueIsSaidInTheStatusBarAndNothingTypedAfterItIsLost) {
  shelltest::ScriptedMessageFacade messages;
  QMainWindow frame;
  frame.resize(520, 300);
  TestGrid grid;
  grid.typedTextColumns = {{1, 0}};
  grid.refusedText = L"bad";
  grid.refusedChoice = 2;
  ASSERT_TRUE(grid.Create(&frame, 7));
  grid.setGeometry(0, 0, 520, 260);
  ShowActive(frame);
  const auto at = [&grid](int record, int column) { return CellCentre(grid, record, column); };
  const auto said = [&frame] { return StatusText(frame); };
  const auto typeKeys = [](const char* text) {
    for (const char ch : std::string(text)) {
      Type(QApplication::focusWidget(), QString(QChar(ch)));
      QApplication::processEvents();
    }
  };
  CExtendInplaceEdit& edit = grid.InplaceEdit();
  const std::wstring refused = L"cannot take bad";
  const std::wstring heldXy = TextTypedWhileRefused({L"xy"}, L"bad", refused);
  grid.texts[{1, 0, 0, 0}] = L"kept";
  Click(grid.viewport(), at(1, 0));
  typeKeys("bad");
  Key(&edit, Qt::Key_Return);
  ASSERT_TRUE(edit.isVisible());
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(edit.selectedText(), QStringLiteral("bad"));
  EXPECT_EQ(edit.toolTip().toStdWString(), refused);
  EXPECT_NE(edit.palette().color(QPalette::Text), grid.palette().color(QPalette::Text));
  EXPECT_EQ(said(), refused);
  EXPECT_EQ(heldXy, L"\"xy\" waits: it goes in as typed once \"bad\", which was refused, is corrected and entered, "
                    L"or given up (Escape, a click elsewhere). cannot take bad");
  // With nothing held, Tab and Down say the reason again and move nothing.
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Down}) {
    SCOPED_TRACE(key);
    Key(QApplication::focusWidget(), key);
    QApplication::processEvents();
    EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 0, 0}));
    ASSERT_TRUE(edit.isVisible());
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.text(), QStringLiteral("bad"));
    EXPECT_EQ(said(), refused);
  }
  // Typed on at once: held back, the refused text standing as it was.
  typeKeys("xy");
  EXPECT_EQ(edit.text(), QStringLiteral("bad"));
  EXPECT_EQ(said(), heldXy);
  // A key that edits it lets the next text in as its correction; the held text waits, quoted.
  Key(&edit, Qt::Key_End);
  Key(&edit, Qt::Key_Backspace);
  typeKeys("dge");
  EXPECT_EQ(edit.text(), QStringLiteral("badge"));
  EXPECT_TRUE(edit.toolTip().isEmpty());
  EXPECT_EQ(edit.palette().color(QPalette::Text), grid.palette().color(QPalette::Text));
  EXPECT_EQ(said(), heldXy);
  // Taken, the held text goes in as typed after the Down that entered the text again: on the line
  // below, its edit open with it.
  Key(&edit, Qt::Key_Return);
  EXPECT_EQ((grid.texts[{1, 0, 0, 0}]), L"badge");
  ASSERT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.text(), QStringLiteral("xy"));
  EXPECT_EQ(grid.FocusCell(), (GridCell{1, 0, 1, 0}));
  EXPECT_EQ(said(), L"");
  Key(&edit, Qt::Key_Escape);
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE((grid.texts[{1, 0, 1, 0}]).empty());

  // Escape gives the refused text up, its words going with it, and lets the held text in: on the
  // line below, where the Return typed before it goes on.
  Type(&grid, "b");
  typeKeys("ad");
  Key(&edit, Qt::Key_Return);
  typeKeys("q");
  EXPECT_NE(said().find(L"\"q\""), std::wstring::npos);
  Key(&edit, Qt::Key_Escape);
  ASSERT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.text(), QStringLiteral("q"));
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 0, 0}));
  EXPECT_EQ(said(), L"");
  Key(&edit, Qt::Key_Escape);
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE((grid.texts[{1, 0, 1, 0}]).empty());
  EXPECT_EQ((grid.texts[{1, 0, 0, 0}]), L"badge");

  // A refused choice: the list closes, the cell keeps its choice, and a text typed on after the
  // letters that chose it waits beside the reason, out of the cell that takes texts.
  Click(grid.viewport(), at(2, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  typeKeys("wxz");
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_TRUE(edit.isHidden());
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 0, 0, 1}));
  EXPECT_EQ(grid.choices.count({2, 0, 0, 1}), 0u);
  EXPECT_EQ(said(), TextTypedAfterRefusal(L"xz", L"cannot choose 2"));
  EXPECT_EQ(said(), L"\"xz\" was not entered. cannot choose 2");
  // Return acts on the cell: the quote goes.
  Key(&grid, Qt::Key_Return);
  EXPECT_EQ(said(), L"");
  Key(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE((grid.texts[{2, 0, 0, 0}]).empty());
  // Tab after a refused choice: the cursor stays with the reason, and a text typed next waits
  // beside it.
  Click(grid.viewport(), at(3, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  typeKeys("w");
  Key(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(grid.InplaceList().isHidden());
  EXPECT_EQ(grid.FocusCell(), (GridCell{3, 0, 0, 1}));
  EXPECT_EQ(said(), L"cannot choose 2");
  typeKeys("ab");
  EXPECT_EQ(said(), L"\"ab\" was not entered. cannot choose 2");
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE((grid.texts[{3, 0, 0, 0}]).empty());
  // Return the same.
  Click(grid.viewport(), at(4, 1));
  ASSERT_TRUE(grid.InplaceList().isVisible());
  typeKeys("w");
  Key(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid.FocusCell(), (GridCell{4, 0, 0, 1}));
  typeKeys("ab");
  EXPECT_EQ(said(), L"\"ab\" was not entered. cannot choose 2");
  EXPECT_TRUE((grid.texts[{4, 0, 0, 0}]).empty());
  EXPECT_TRUE(messages.asked.empty());
}

// A refusal pauses the typing. The keys typed while the refused text waits (characters, and after
// them the keys that go on) go in once the user corrects the text and enters it, or gives it up:
// in order, as if typed then, from the refused cell after the key that ended it, each to the cell
// its keys reach. A click that gives the text up lets them in where they were typed, enters the
// text typed last, and then takes the cursor where it was aimed. A text refused among them pauses
// again, holding the rest.
TEST(ExtendListCtrlTyping, TheKeysTypedWhileARefusedTextWaitsGoInOnceItIsCorrectedOrGivenUp) {
  struct Case {
    const char* keys;  // from a click on record 1's first cell: the refused text, its key, the keys held,
                       // and how the pause ends (End, Bs and letters correct it; Click4: record 4)
    std::map<Key4, std::wstring> texts;  // every cell that holds a text after
    GridCell focus;
    const wchar_t* open;  // the text of the edit left open; null: none
    std::vector<std::wstring> held;  // the texts still held after (the refused text waits)
  };
  const std::vector<Case> cases = {
      {"bad Tab xy Tab zw", {}, {1, 0, 0, 0}, L"bad", {L"xy", L"zw"}},
      {"bad Tab xy Tab zw End Bs dge Return", {{{1, 0, 0, 0}, L"badge"}, {{1, 1, 0, 0}, L"xy"}}, {1, 0, 1, 0}, L"zw", {}},
      {"bad Tab xy Tab zw End Bs dge Tab", {{{1, 0, 0, 0}, L"badge"}, {{1, 1, 0, 0}, L"xy"}}, {1, 0, 1, 0}, L"zw", {}},
      {"bad Tab xy Tab zw Escape", {{{1, 1, 0, 0}, L"xy"}}, {1, 0, 1, 0}, L"zw", {}},
      {"bad Tab xy Tab zw Click4", {{{1, 1, 0, 0}, L"xy"}, {{1, 0, 1, 0}, L"zw"}}, {4, 0, 0, 0}, nullptr, {}},
      {"bad Tab Click4", {}, {4, 0, 0, 0}, nullptr, {}},
      {"bad Down xy Escape", {}, {1, 0, 1, 0}, L"xy", {}},
      // Return goes on down as Down does, the held Return too.
      {"bad Return xy Escape", {}, {1, 0, 1, 0}, L"xy", {}},
      {"bad Return xy Return zw End Bs dge Return", {{{1, 0, 0, 0}, L"badge"}, {{1, 0, 1, 0}, L"xy"}}, {2, 0, 0, 0},
       L"zw", {}},
      {"bad Tab xy Tab bad Tab zw End Bs dge Return", {{{1, 0, 0, 0}, L"badge"}, {{1, 1, 0, 0}, L"xy"}}, {1, 0, 1, 0},
       L"bad", {L"zw"}},
      {"bad Tab xy Tab bad Tab zw End Bs dge Return Escape", {{{1, 0, 0, 0}, L"badge"}, {{1, 1, 0, 0}, L"xy"}},
       {1, 1, 1, 0}, L"zw", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    QMainWindow frame;
    frame.resize(520, 300);
    TestGrid grid;
    grid.columnsPerGroup = 1;  // text cells only: Tab goes from (1,0,0) to (1,1,0), (1,0,1), (1,1,1)
    grid.refusedText = L"bad";
    ASSERT_TRUE(grid.Create(&frame, 7));
    grid.setGeometry(0, 0, 520, 260);
    ShowActive(frame);
    Click(grid.viewport(), CellCentre(grid, 1, 0));
    const std::map<std::string, Qt::Key> keys = {{"Tab", Qt::Key_Tab},       {"Down", Qt::Key_Down},
                                                 {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
                                                 {"End", Qt::Key_End},       {"Bs", Qt::Key_Backspace}};
    std::istringstream words(c.keys);
    for (std::string word; words >> word;) {
      if (word == "Click4") {
        Click(grid.viewport(), CellCentre(grid, 4, 0));
      } else if (keys.count(word) != 0) {
        Key(QApplication::focusWidget(), keys.at(word));
      } else {
        for (const char ch : word) Type(QApplication::focusWidget(), QString(QChar(ch)));
      }
      QApplication::processEvents();
    }
    std::map<Key4, std::wstring> texts;
    for (const auto& [cell, text] : grid.texts) {
      if (!text.empty()) texts[cell] = text;
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(grid.FocusCell(), c.focus);
    const CExtendInplaceEdit& edit = grid.InplaceEdit();
    EXPECT_EQ(edit.isVisible() ? edit.text().toStdWString() : L"(closed)", c.open != nullptr ? c.open : L"(closed)");
    const std::optional<KeptRefusal> kept = grid.RefusalKeptIn(edit);
    EXPECT_EQ(kept ? kept->HeldBack : std::vector<std::wstring>{}, c.held);
    if (!c.held.empty()) EXPECT_EQ(StatusText(frame), TextTypedWhileRefused(c.held, L"bad", L"cannot take bad"));
  }
}

// Down, Page Down, Ctrl+End, Tab and Return in an editor on the last row, Up, Page Up, Ctrl+Home
// on the first and Shift+Tab on its first cell, Left and Right at a row's ends: the cursor stays
// and the status bar says which end it is and how to go on from there; what is typed next is not
// written over the cell just entered but quoted there. Return there, and the keys that stop at the
// same end again, open nothing: each text typed after them is quoted with the others, until the
// cursor moves or a click takes it, which take the words back. Typed without such a key, a text
// goes in.
TEST(ExtendListCtrlTyping, TheKeysThatRunOutOfRowsLeaveTheNextTextOutOfTheCellJustEntered) {
  QMainWindow frame;
  frame.resize(520, 300);
  TestGrid grid;
  grid.records = 3;
  grid.columnsPerGroup = 1;  // text cells only: the last line's second group is the last cell
  grid.addRow = L"Insert > Row Below";
  grid.addRowAbove = L"Insert > Row";
  ASSERT_TRUE(grid.Create(&frame, 7));
  grid.setGeometry(0, 0, 520, 260);
  ShowActive(frame);
  const auto said = [&frame] { return StatusText(frame); };
  const GridCell last{2, 1, 1, 0};  // the last line's last text cell
  const GridCell first{0, 0, 0, 0};
  const GridCell lineStart{1, 0, 0, 0};  // a line between the ends: its first cell and its last
  const GridCell lineEnd{1, 1, 0, 0};
  struct Case {
    GridCell cell;        // clicked first
    const char* keys;     // words are typed unless they name a key (Tab S-Tab Down Up Left Right Home
                          // PgUp PgDn C-Home C-End Return) or Click
    const char* stored;   // what the cell holds after
    const wchar_t* word;  // what the status bar says after; null: anything
    bool open;            // an editor is open after
  };
  const std::wstring lastRow = L"This is the last row; Insert > Row Below (context menu) adds one.";
  const std::wstring firstRow = L"This is the first row; Insert > Row (context menu) adds one above.";
  const std::wstring firstCell = L"This is the first cell of the table; Insert > Row (context menu) adds one above.";
  const wchar_t* const cdLast =
      L"\"cd\" was not entered: this is the last row; Insert > Row Below (context menu) adds one, and it goes in as "
      L"typed.";
  const wchar_t* const cdEfLast =
      L"\"cd\", \"ef\" were not entered: this is the last row; Insert > Row Below (context menu) adds one, and they "
      L"go in, in order, as typed.";
  const Case cases[] = {
      {last, "ab Tab cd", "ab", cdLast, false},
      {last, "ab Down cd Tab ef", "ab", cdEfLast, false},
      {last, "ab Tab", "ab", lastRow.c_str(), false},
      {last, "ab PgDn cd", "ab", cdLast, false},
      {last, "ab C-End cd", "ab", cdLast, false},
      {last, "ab Right cd", "ab", L"\"cd\" was not entered: this is the last cell of the row.", false},
      // Return opens no editor over the cell just entered: the texts typed after it are quoted too.
      {last, "ab Tab cd Return", "ab", cdLast, false},
      {last, "ab Return cd Return ef Return", "ab", cdEfLast, false},
      {last, "ab Return Return cd Return ef", "ab", cdEfLast, false},
      {last, "ab Tab Return", "ab", lastRow.c_str(), false},
      {last, "ab Tab Return cd Return", "ab", cdLast, false},
      {last, "ab Tab cd PgDn ef C-End", "ab", cdEfLast, false},
      {last, "ab Right cd Return ef", "ab",
       L"\"cd\", \"ef\" were not entered: this is the last cell of the row.", false},
      // Another end: what was quoted at the first goes.
      {last, "ab Right cd Down ef", "ab",
       L"\"ef\" was not entered: this is the last row; Insert > Row Below (context menu) adds one, and it goes in as "
       L"typed.",
       false},
      // A click on the cell takes the words and opens its editor, "ab" selected.
      {last, "ab Tab cd Return Click", "ab", L"", true},
      {last, "ab Tab Click cd Return", "cd", nullptr, false},
      {last, "ab Tab Up Down cd Return", "cd", nullptr, false},  // a Down that moves stops nothing
      {last, "ab Tab cd Up Down ef Return", "ef", nullptr, false},
      {last, "ab Tab Up cd Return", "ab", nullptr, false},  // cd went to the line above
      {first, "ab S-Tab cd", "ab",
       L"\"cd\" was not entered: this is the first cell of the table; Insert > Row (context menu) adds one above, and "
       L"it goes in as typed.",
       false},
      {first, "ab Up cd", "ab",
       L"\"cd\" was not entered: this is the first row; Insert > Row (context menu) adds one above, and it goes in as "
       L"typed.",
       false},
      {first, "ab Up cd S-Tab ef", "ab",
       L"\"cd\", \"ef\" were not entered: this is the first cell of the table; Insert > Row (context menu) adds one "
       L"above, and they go in, in order, as typed.",
       false},
      {first, "ab Up", "ab", firstRow.c_str(), false},
      {first, "ab PgUp cd", "ab",
       L"\"cd\" was not entered: this is the first row; Insert > Row (context menu) adds one above, and it goes in as "
       L"typed.",
       false},
      {first, "ab C-Home cd", "ab",
       L"\"cd\" was not entered: this is the first row; Insert > Row (context menu) adds one above, and it goes in as "
       L"typed.",
       false},
      {first, "ab Home Left", "ab", L"This is the first cell of the row.", false},
      {first, "ab Home Left cd Click", "ab", L"", true},
      {lineStart, "ab Home Left cd", "ab",
       L"\"cd\" was not entered: this is the first cell of the row; Shift+Tab goes back to the row above.", false},
      {lineEnd, "ab Right", "ab", L"This is the last cell of the row; Tab goes on to the next row.", false},
      {lineEnd, "ab Right cd", "ab",
       L"\"cd\" was not entered: this is the last cell of the row; Tab goes on to the next row.", false},
      {lineEnd, "ab Right Left Right cd Return", "cd", nullptr, false},  // a Right that moves stops nothing
      {first, "ab S-Tab", "ab", firstCell.c_str(), false},
      {first, "ab S-Tab cd Return", "ab",
       L"\"cd\" was not entered: this is the first cell of the table; Insert > Row (context menu) adds one above, and "
       L"it goes in as typed.",
       false},
      {first, "ab Up Return cd Return", "ab",
       L"\"cd\" was not entered: this is the first row; Insert > Row (context menu) adds one above, and it goes in as "
       L"typed.",
       false},
      {first, "ab S-Tab Click cd Return", "cd", nullptr, false},
      {first, "ab Up Down Up cd Return", "cd", nullptr, false},  // an Up that moves stops nothing
      {first, "ab Up Down cd Return", "ab", nullptr, false},     // cd went to the line below
      {first, "ab Return cd Return", "ab", nullptr, false},  // cd went to the line below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    grid.texts.clear();
    grid.SetFocusCell(GridCell{});
    const QPoint centre = CellCentre(grid, c.cell);
    Click(grid.viewport(), centre);
    ASSERT_EQ(grid.FocusCell(), c.cell);
    TypeWords(grid, c.keys, centre);
    EXPECT_EQ((grid.texts[{c.cell.record, c.cell.group, c.cell.line, c.cell.column}]),
              QString::fromLatin1(c.stored).toStdWString());
    if (c.word != nullptr) {
      EXPECT_EQ(said(), c.word);
    }
    EXPECT_EQ(grid.InplaceEdit().isVisible(), c.open);
    if (c.open) {
      EXPECT_EQ(grid.InplaceEdit().selectedText(), QString::fromLatin1(c.stored));
    }
    Key(QApplication::focusWidget(), Qt::Key_Escape);
  }
  // A table that adds no rows says only which end it is.
  grid.addRow.clear();
  grid.addRowAbove.clear();
  grid.SetFocusCell(last);
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(said(), L"This is the last row.");
  Type(&grid, "z");
  EXPECT_EQ(said(), L"\"z\" was not entered: this is the last row.");
  Key(&grid, Qt::Key_Return);
  Type(&grid, "y");
  EXPECT_EQ(said(), L"\"z\", \"y\" were not entered: this is the last row.");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  grid.SetFocusCell(first);
  Key(&grid, Qt::Key_Up);
  EXPECT_EQ(said(), L"This is the first row.");
  Type(&grid, "z");
  EXPECT_EQ(said(), L"\"z\" was not entered: this is the first row.");
  // A table that only shows, no cell taking a text, says nothing of its ends.
  grid.commState = CommCommand;
  frame.statusBar()->clearMessage();
  Key(&grid, Qt::Key_Up);
  Key(&grid, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  EXPECT_EQ(grid.FocusCell(), first);
  grid.SetFocusCell(last);
  Key(&grid, Qt::Key_Down);
  Key(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.FocusCell(), last);
  EXPECT_EQ(said(), L"");
}

// The row the status bar names, added at the end of the table where texts typed were kept, takes
// them as typed: from the cell where they were typed, after the key that stopped there, the last
// entered; what finds no cell again is quoted again, for the next row added. A row added at the
// other end, or where nothing was kept, takes nothing; neither does one added after the cursor
// moved.
TEST(ExtendListCtrlTyping, TheRowAddedAtAnEndTakesTheTextsKeptThere) {
  QMainWindow frame;
  frame.resize(520, 300);
  TestGrid grid;
  grid.columnsPerGroup = 1;  // text cells only
  grid.addRow = L"Insert > Row Below";
  grid.addRowAbove = L"Insert > Row";
  ASSERT_TRUE(grid.Create(&frame, 7));
  grid.setGeometry(0, 0, 520, 260);
  ShowActive(frame);
  const std::map<QString, std::function<void()>> commands = {
      {"Below", [&grid] { grid.AddRowForKeptTexts([&grid] { return grid.AddRecord(grid.FocusCell().record + 1); }); }},
      {"Above", [&grid] { grid.AddRowForKeptTexts([&grid] { return grid.AddRecord(grid.FocusCell().record); }); }},
  };
  const GridCell last{2, 1, 1, 0};  // each record holds two lines of two groups
  const GridCell first{0, 0, 0, 0};
  struct Case {
    GridCell cell;  // clicked first
    const char* keys;
    std::vector<std::pair<GridCell, const char*>> cells;  // the texts of the cells after
    GridCell focus;                                        // the cursor after
    const wchar_t* word;                                   // the status bar after
  };
  const wchar_t* const lastRow = L"This is the last row; Insert > Row Below (context menu) adds one.";
  const Case cases[] = {
      // Return after each: the new record's two lines take cd and ef, the cursor stops below them.
      {last, "ab Return cd Return ef Return Below", {{last, "ab"}, {{3, 1, 0, 0}, "cd"}, {{3, 1, 1, 0}, "ef"}},
       {3, 1, 1, 0}, lastRow},
      {last, "ab Return cd Return ef Return gh Return Below",
       {{{3, 1, 0, 0}, "cd"}, {{3, 1, 1, 0}, "ef"}},
       {3, 1, 1, 0},
       L"\"gh\" was not entered: this is the last row; Insert > Row Below (context menu) adds one, and it goes in as "
       L"typed."},
      {last, "ab Return cd Return ef Return gh Return Below Below",
       {{{3, 1, 1, 0}, "ef"}, {{4, 1, 0, 0}, "gh"}}, {4, 1, 1, 0}, L""},
      // Tab goes on along the new row; the text typed last is entered.
      {last, "ab Tab cd Tab ef Below", {{last, "ab"}, {{3, 0, 0, 0}, "cd"}, {{3, 1, 0, 0}, "ef"}}, {3, 1, 0, 0}, L""},
      {last, "ab Down cd Below", {{last, "ab"}, {{3, 1, 0, 0}, "cd"}}, {3, 1, 0, 0}, L""},
      {first, "ab Up cd Above", {{{1, 0, 0, 0}, "ab"}, {{0, 0, 1, 0}, "cd"}}, {0, 0, 1, 0}, L""},
      {first, "ab S-Tab cd Above", {{{1, 0, 0, 0}, "ab"}, {{0, 1, 1, 0}, "cd"}}, {0, 1, 1, 0}, L""},
      // Nothing kept, or kept at the other end, or the cursor moved: the row stays empty.
      {last, "ab Return Return Below", {{last, "ab"}, {{3, 1, 0, 0}, ""}, {{3, 1, 1, 0}, ""}}, {3, 0, 1, 0}, L""},
      {last, "ab Return cd Above", {{{3, 1, 1, 0}, "ab"}, {{2, 1, 1, 0}, ""}}, {2, 0, 1, 0}, L""},
      {last, "ab Return cd Up Down Below", {{last, "ab"}, {{3, 1, 0, 0}, ""}}, {3, 0, 1, 0}, L""},
      {first, "ab Up cd Below", {{{1, 0, 0, 0}, ""}, {{1, 0, 1, 0}, ""}}, {1, 0, 0, 0}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    grid.texts.clear();
    grid.records = 3;
    grid.RebuildListRows();
    grid.SetFocusCell(GridCell{});
    const QPoint centre = CellCentre(grid, c.cell);
    Click(grid.viewport(), centre);
    ASSERT_EQ(grid.FocusCell(), c.cell);
    TypeWords(grid, c.keys, centre, commands);
    for (const auto& [cell, text] : c.cells) {
      EXPECT_EQ((grid.texts[{cell.record, cell.group, cell.line, cell.column}]), QString::fromLatin1(text).toStdWString())
          << cell.record << " " << cell.group << " " << cell.line;
    }
    EXPECT_EQ(grid.FocusCell(), c.focus);
    EXPECT_EQ(StatusText(frame), c.word);
    EXPECT_TRUE(grid.InplaceEdit().isHidden());
  }
}

// The right button takes the cursor to the cell or row header it presses before the context menu
// opens (so that the menu acts on that row), except inside the selection, which stays; it ends an
// open editor as the left button does.
TEST_F(ExtendListCtrlTest, TheRightButtonTakesTheCursorToTheRowOfTheMenu) {
  const auto rightClick = [this](QPoint at) { Click(vp(), at, Qt::NoModifier, Qt::RightButton); };
  Click(vp(), At(0, 0, 0, 0));
  rightClick(At(3, 1, 0, 2));
  EXPECT_EQ(grid.menusAt.back(), (GridCell{3, 1, 0, 2}));
  EXPECT_EQ(grid.Selection(), (GridSelection{3, 4, 1, 2}));
  rightClick(RowHeader(ListItemOf(grid.Shape(), 4, 1)));
  EXPECT_EQ(grid.menusAt.back(), (GridCell{4, 0, 0, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{4, 5, 0, 2}));
  // Inside a selection of several rows, focus and selection stay.
  Click(vp(), At(1, 0, 0, 0));
  Click(vp(), At(3, 1, 0, 0), Qt::ShiftModifier);
  rightClick(At(2, 1, 1, 2));
  EXPECT_EQ(grid.menusAt.back(), (GridCell{1, 0, 0, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{1, 4, 0, 2}));
  // An open edit is entered first.
  Click(vp(), At(0, 0, 0, 0));
  Key(&grid, Qt::Key_A, "a");
  rightClick(At(5, 0, 0, 0));
  EXPECT_EQ((grid.texts[{0, 0, 0, 0}]), L"a");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_EQ(grid.menusAt.back(), (GridCell{5, 0, 0, 0}));
  EXPECT_EQ(grid.menusAt.size(), 4u);
}

// Undo in a cell's edit gives up all that was typed, the characters that opened it too: back to the
// cell's text, which Return then leaves as it was.
TEST_F(ExtendListCtrlTest, UndoGivesUpAllThatWasTyped) {
  for (const std::wstring old : {L"", L"Pump"}) {
    SCOPED_TRACE(QString::fromStdWString(old).toStdString());
    grid.texts[{1, 0, 0, 0}] = old;
    grid.SetFocusCell(GridCell{});
    Click(vp(), At(1, 0, 0, 0));
    Type(&grid, "H");
    Type(&grid.InplaceEdit(), "eater");
    ASSERT_EQ(grid.InplaceEdit().text(), QStringLiteral("Heater"));
    Key(&grid.InplaceEdit(), Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(grid.InplaceEdit().text().toStdWString(), old);
    EXPECT_EQ(grid.InplaceEdit().selectedText().toStdWString(), old);
    Key(&grid.InplaceEdit(), Qt::Key_Return);
    EXPECT_EQ((grid.texts[{1, 0, 0, 0}]), old);
  }
}

TEST_F(ExtendListCtrlTest, DraggingAHeaderBorderResizesItsColumn) {
  Click(vp(), At(0, 0, 0, 1));
  const Rect before = grid.GetSubItemRect(0, 2);
  const int border = grid.GetSubItemRect(0, 1).right;  // right edge of the first data column
  Mouse(vp(), QEvent::MouseButtonPress, QPoint(border - 1, 9), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseMove, QPoint(border + 24, 9), Qt::LeftButton);
  Mouse(vp(), QEvent::MouseButtonRelease, QPoint(border + 24, 9), Qt::LeftButton);
  EXPECT_EQ(grid.GetSubItemRect(0, 1).right - grid.GetSubItemRect(0, 1).left, 60 + 25);
  EXPECT_EQ(grid.GetSubItemRect(0, 2).left, before.left + 25);
  // The header press changed neither focus nor selection.
  EXPECT_EQ(grid.FocusCell(), (GridCell{0, 0, 0, 1}));
  Mouse(vp(), QEvent::MouseMove, QPoint(border + 60, 9), Qt::NoButton);
  EXPECT_EQ(grid.GetSubItemRect(0, 2).left, before.left + 25);
}

TEST_F(ExtendListCtrlTest, EmptyGridAndJobStatesAllowNothing) {
  grid.records = 0;
  grid.RebuildListRows();
  EXPECT_EQ(grid.GetItemCount(), 0);
  Click(vp(), QPoint(60, 27));
  for (int key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Delete}) Key(&grid, key);
  Key(&grid, Qt::Key_A, "a");
  EXPECT_FALSE(grid.HasFocusCell());
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
  EXPECT_TRUE(grid.stored.empty());

  // While a job owns the port (from offline) the cells are read-only.
  grid.records = 3;
  grid.RebuildListRows();
  grid.commState = CommCommand;
  Click(vp(), At(0, 0, 0, 0));
  Key(&grid, Qt::Key_Return);
  Key(&grid, Qt::Key_A, "a");
  EXPECT_TRUE(grid.InplaceEdit().isHidden());
}

TEST_F(ExtendListCtrlTest, RebuildKeepsFocusInsideAndCommitOfAVanishedCellIsDropped) {
  Click(vp(), At(5, 1, 1, 0));
  Key(&grid, Qt::Key_X, "x");
  ASSERT_TRUE(grid.InplaceEdit().isVisible());
  grid.records = 3;
  grid.RebuildListRows();
  EXPECT_EQ(grid.GetItemCount(), 6);
  EXPECT_EQ(grid.FocusCell(), (GridCell{2, 1, 1, 0}));
  EXPECT_EQ(grid.Selection(), (GridSelection{2, 3, 1, 2}));
  Key(&grid.InplaceEdit(), Qt::Key_Return);
  EXPECT_TRUE(grid.stored.empty());
}

TEST_F(ExtendListCtrlTest, CellsAreDrawnByTheirState) {
  grid.texts[{0, 0, 0, 0}] = L"A";
  Click(vp(), At(1, 0, 0, 0));
  Click(vp(), At(2, 0, 0, 0), Qt::ShiftModifier);
  QApplication::processEvents();
  auto pixel = [&](const QImage& image, int item, int listColumn, int dx, int dy) {
    const Rect r = grid.GetSubItemRect(item, listColumn);
    return QColor(image.pixel(r.left + dx, r.top + dy));
  };
  QImage image = grid.viewport()->grab().toImage();
  EXPECT_EQ(pixel(image, 0, 1, 2, 2), QColor(255, 255, 255));    // normal cell background
  EXPECT_EQ(pixel(image, 2, 1, 0, 0), QColor(0, 0, 0));          // focus frame, top-left
  EXPECT_EQ(pixel(image, 2, 1, 3, 3), QColor(224, 224, 224));    // focus background
  EXPECT_EQ(pixel(image, 4, 2, 20, 3), QColor(224, 224, 224));   // selected background
  const Rect r = grid.GetSubItemRect(0, 1);
  EXPECT_EQ(QColor(image.pixel(r.right - 1, r.top + 5)), QColor(128, 128, 128));   // grid line
  EXPECT_EQ(QColor(image.pixel(r.left + 5, r.bottom - 1)), QColor(128, 128, 128));
  // The selected choice cell (wider than twice its height) shows its drop button at its right end.
  const Rect choice = grid.GetSubItemRect(2, 2);
  EXPECT_NE(QColor(image.pixel(choice.right - 9, choice.top + 9)), QColor(224, 224, 224));
  EXPECT_EQ(QColor(image.pixel(grid.GetSubItemRect(0, 2).right - 9, choice.top + 9 - 36)), QColor(255, 255, 255));

  // While a job that started offline runs, no row is drawn.
  grid.commState = CommLeavingCommand;
  image = grid.viewport()->grab().toImage();
  EXPECT_NE(pixel(image, 0, 1, 2, 2), QColor(255, 255, 255));
  EXPECT_NE(pixel(image, 2, 1, 0, 0), QColor(0, 0, 0));
}

}  // namespace
}  // namespace Brenno
