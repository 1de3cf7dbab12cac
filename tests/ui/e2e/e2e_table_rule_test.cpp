// The rule for the open in-place editor across the workbench, with the keys sent where the
// keyboard sends them, in English and in Chinese: a text typed into a cell of any table, or as a
// page's name into the project tree, and not entered is saved by Ctrl+S, counts as a change that
// Exit asks about, and Yes saves it; Cut, Copy, Paste, Erase and Select All from the menu, the
// tool bar and the context menu act on the text of the editor that has the keys, in the program
// view, in the tables and in the project tree.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <map>

#include "core/env/language.h"
#include "core/project/data_block_table.h"
#include "core/project/local_var_table.h"
#include "core/project/project_file.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/message_facade.h"
#include "ui/views/data_blocks/data_block_frm.h"
#include "ui/views/data_blocks/data_block_view.h"
#include "ui/views/status_chart/status_chart_pane.h"
#include "ui/views/status_chart/status_chart_view.h"
#include "ui/views/symbols/fun_symbol_table.h"
#include "ui/views/symbols/symbol_fun_view.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/views/project_tree/table_page_operations.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/widgets/inplace_edit.h"

namespace Brenno::e2e {
namespace {

class E2eTableRule : public E2eWorkbench, public ::testing::WithParamInterface<int> {
 protected:
  // The workbench in the test's language with a new project saved once under the name, so that
  // Ctrl+S writes that file; messages take the focus as their boxes do.
  void StartSaved(const char* name) {
    UseLanguage(GetParam());
    Start();
    MessagesTakeTheFocus();
    facade_.chosenPath = File(name);
    ASSERT_TRUE(Pick(CmdFileSaveAs));
  }
  // The variable table USR_0, opened from the project tree.
  CSymbolVarView* OpenSymbols() {
    OpenTreeItem(FirstTreeItem(TreeItemKind::VariableSymbolFolder));
    auto* frame = dynamic_cast<CSymbolVarFrm*>(frame_->ChildFrame(ChildFrameKind::VariableSymbols));
    return frame != nullptr ? frame->ActiveView() : nullptr;
  }
  // The local variable table above the program pages.
  CExtendListCtrl* Locals() {
    return dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View());
  }
  CStatusChartView* Chart() { return frame_->StatusChartPane()->ActiveView(); }
  CDataBlockView* DataBlock() {
    auto* frame = dynamic_cast<CDataBlockFrm*>(frame_->ChildFrame(ChildFrameKind::DataBlocks));
    return frame != nullptr ? frame->ActiveView() : nullptr;
  }
  // A click on the cell, then another that opens its editor; then the characters, without Enter.
  void TypeIntoCell(CExtendListCtrl* grid, int record, int column, const QString& text) {
    ASSERT_NE(grid, nullptr);
    ClickGridCell(*grid, record, column);
    ClickGridCell(*grid, record, column);
    ASSERT_EQ(KeyboardTarget(), &grid->InplaceEdit());
    ASSERT_NO_FATAL_FAILURE(Keys(text));
    ASSERT_EQ(grid->InplaceEdit().text(), text);
  }
  // One key per character, each where the keyboard sends it at that moment, letters beyond Latin-1
  // as an input method sends them.
  static void TypeText(const QString& text) {
    for (const QChar c : text) {
      QWidget* target = KeyboardTarget();
      ASSERT_NE(target, nullptr);
      if (c.unicode() < 0x80) {
        QTest::keyClick(target, c.toLatin1());
      } else {
        Key(target, 0, QString(c));
      }
      QApplication::processEvents();
    }
  }
  // Triggers the command of a context menu that the view has just opened, then closes it.
  void PickInOpenMenu(QWidget* owner, int offset) {
    QMenu* menu = nullptr;
    for (QMenu* candidate : owner->findChildren<QMenu*>()) {
      if (candidate->isVisible()) menu = candidate;
    }
    ASSERT_NE(menu, nullptr) << "no menu open";
    QAction* chosen = nullptr;
    for (QAction* action : menu->findChildren<QAction*>()) {
      // The program view's entries carry the command id, the tables' the offset.
      const int data = action->data().toInt();
      if (data == offset || data == Env().CommandIdBase() + offset) chosen = action;
    }
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->isEnabled());
    chosen->trigger();
    menu->hide();
    QApplication::processEvents();
  }
  // A click on the label of an item of the project tree, which selects it; on the selected item's
  // label it starts label editing a moment later.
  void ClickTreeItem(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    CProjectManagerView* tree = frame_->ProjectManagerPane()->View();
    tree->scrollToItem(item);
    tree->setFocus();
    Click(tree->viewport(), tree->visualItemRect(item).center());
    QApplication::processEvents();
  }
  // The edit box of the tree's label editing while it is open, else null.
  CItemInplaceEdit* LabelEditor() {
    for (auto* edit : frame_->ProjectManagerPane()->View()->viewport()->findChildren<CItemInplaceEdit*>()) {
      if (edit->isVisible()) return edit;
    }
    return nullptr;
  }
  // The tab of the data block in front, the window opened first.
  CDataBlockView* ShowBlock(int key) {
    if (!Pick(CmdViewDataBlock)) return nullptr;
    auto* frame = dynamic_cast<CDataBlockFrm*>(frame_->ChildFrame(ChildFrameKind::DataBlocks));
    if (frame == nullptr || frame->ViewOf(key) == nullptr) return nullptr;
    QTabBar* bar = frame->Tabs()->tabBar();
    const int index = frame->Tabs()->indexOf(frame->ViewOf(key));
    if (index != frame->Tabs()->currentIndex()) Click(bar, bar->tabRect(index).center());
    QApplication::processEvents();
    return frame->ActiveView() == frame->ViewOf(key) ? frame->ActiveView() : nullptr;
  }
  // The variable table of the program page, its tab clicked, the program editor brought up first.
  CExtendListCtrl* ShowLocals(int key) {
    if (!Pick(CmdViewProgramEditor) || frame_->ProgramEditor() == nullptr) return nullptr;
    return PageVariables(key);
  }
  // The text a cell shows.
  static std::wstring CellText(CExtendListCtrl* grid, int record, int column, int group = 0) {
    ListCellInfo info;
    grid->GetCellContent(record, group, 0, column, info);
    return info.text == nullptr ? std::wstring() : std::wstring(info.text, static_cast<size_t>(info.textLength));
  }
  static std::wstring Caption(CExtendListCtrl* grid, int column) {
    ListCellInfo info;
    grid->GetColumnFormat(0, column, info);
    return info.text == nullptr ? std::wstring() : std::wstring(info.text, static_cast<size_t>(info.textLength));
  }
  // A press and release of the button on the middle of a cell in view.
  static void MouseOnCell(CExtendListCtrl& grid, int record, int column, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Rect r = grid.GetSubItemRect(record, column + 1);
    const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPointF global(grid.viewport()->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, modifiers);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(grid.viewport(), &release);
    QApplication::processEvents();
  }
  // Ctrl+S, File > New and File > Open of the saved file: the tables then show what the file holds.
  void SaveAndOpenAgain() {
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(Env().Modified.load());
    ASSERT_TRUE(Pick(CmdFileNew));
    ASSERT_TRUE(Pick(CmdFileOpen));
    ASSERT_EQ(Env().ProjectPath, facade_.chosenPath);
  }
  // The right button on an open editor.
  static void RightClick(QWidget* editor) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), editor->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(editor, &event);
    QApplication::processEvents();
  }
};

// The cases of the table control: text left in a cell editor of each table is saved by Ctrl+S;
// Exit asks for one left in the symbol table, Cancel keeps the window, Yes saves it.
TEST_P(E2eTableRule, TextLeftInACellIsSavedAndExitAsksForIt) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("cells.lqw"));
  ASSERT_FALSE(Env().Modified.load());

  CSymbolVarView* symbols = OpenSymbols();
  ASSERT_NE(symbols, nullptr);
  const int symbolPage = symbols->PageKey();
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(symbols, 0, VarSymbolTable::kColumnSymbol, QStringLiteral("StartBtn")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, symbolPage, 0), L"StartBtn");
  EXPECT_TRUE(symbols->InplaceEdit().isHidden());
  EXPECT_EQ(KeyboardTarget(), symbols);

  ASSERT_NE(OpenProgramEditor(), nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(Locals(), 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp1")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());

  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(Chart(), 0, 0, QStringLiteral("I0.5")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());

  ASSERT_TRUE(Pick(CmdViewDataBlock));
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(DataBlock(), 0, DataBlockRows::kColumnAddress, QStringLiteral("VB0")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());
  EXPECT_TRUE(facade_.asked.empty());

  // Exit with a symbol in its cell: the question comes; Cancel keeps the window and the symbol,
  // now in the project.
  ASSERT_TRUE(Pick(CmdViewVariableSymbol));
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(symbols, 1, VarSymbolTable::kColumnSymbol, QStringLiteral("StopBtn")));
  facade_.answers = {kIdCancel};
  ASSERT_TRUE(Pick(CmdFileExit));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_EQ(facade_.asked[0].Text, TextAskSaveChanges());
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, symbolPage, 1), L"StopBtn");
  // Yes saves it and closes.
  facade_.answers = {kIdYes};
  ASSERT_TRUE(Pick(CmdFileExit));
  EXPECT_EQ(facade_.asked.size(), 2u);
  EXPECT_FALSE(frame_->isVisible());

  // The file holds every text.
  OpenProjectAsCurrent(File("cells.lqw"));
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, symbolPage, 0), L"StartBtn");
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, symbolPage, 1), L"StopBtn");
  EXPECT_EQ(GetLocalVarName(0, 0), L"Tmp1");
  const StatusChart& chart = Current().StatusChart;
  ASSERT_FALSE(chart.ListKeys().empty());
  EXPECT_EQ(GetChartAddress(chart, chart.ListKeys().front(), 0, 0), L"I0.5");
  const DataBlockTable& blocks = Current().DataBlocks;
  ASSERT_FALSE(blocks.ListKeys().empty());
  EXPECT_EQ(GetDataRowAddress(blocks, blocks.ListKeys().front(), 0), L"VB0");
}

// Key sequences typed into the tables where the keyboard sends them, a cell's editor open or not:
// the text goes to the row the cursor is on, the cursor goes where the keys take it, and an open
// editor always lies over the cursor's cell. In a sequence, A and B stand for a text the table
// takes (a name, an address); the other words name keys.
TEST_P(E2eTableRule, TextGoesToTheRowTheCursorIsOn) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("keys.lqw"));
  struct Table {
    const char* name;
    std::function<CExtendListCtrl*()> grid;
    int column;
    std::function<QString(int, char)> text;  // the case's A or B
  };
  const auto names = [](int i, char which) { return QStringLiteral("%1%2").arg(QChar(which)).arg(i); };
  const std::vector<Table> tables = {
      {"symbols", [this] { return static_cast<CExtendListCtrl*>(OpenSymbols()); }, VarSymbolTable::kColumnSymbol,
       names},
      {"subroutine variables",
       [this]() -> CExtendListCtrl* {
         if (frame_->ProgramEditor() == nullptr && OpenProgramEditor() == nullptr) return nullptr;
         const BlockTable& subroutines = Current().Program.SubroutineTable;
         if (subroutines.Working.empty() || ClickTab(subroutines.Working.begin()->first) == nullptr) return nullptr;
         return Locals();
       },
       ProgramVarTable::kColumnSymbol, names},
      {"data block",
       [this]() -> CExtendListCtrl* {
         if (!Pick(CmdViewDataBlock)) return nullptr;
         return DataBlock();
       },
       DataBlockRows::kColumnAddress,
       [](int i, char which) { return QStringLiteral("VW%1").arg((which == 'A' ? 100 : 200) + 2 * i); }},
      {"status chart",
       [this]() -> CExtendListCtrl* { return Chart(); },
       0,
       [](int i, char which) {
         return QStringLiteral("%1%2.%3").arg(which == 'A' ? 'I' : 'Q').arg(i / 8).arg(i % 8);
       }},
  };
  struct Case {
    const char* keys;
    int start;   // the row clicked first
    int aRow;    // where A lands; -1: nowhere
    int cursor;  // the row the cursor ends on; -1: not fixed
    int columnStep;  // how far the cursor went sideways
    bool open;   // B left in the cursor's open editor
  };
  // Return after B goes on to the row below B's, where there is one.
  const std::vector<Case> cases = {
      {"A Down Down Down B Return", 0, 0, 4, 0, false},
      {"A Up", 2, 2, 1, 0, false},
      {"A Down Up B", 1, 1, 1, 0, true},
      {"A Right", 0, 0, 0, 1, false},
      {"A PgDn B Return", 0, 0, -1, 0, false},
      {"A C-End B Return", 0, 0, -1, 0, false},
      {"A C-End C-Home B", 1, 1, 0, 0, true},
      {"A Wheel B", 0, 0, 0, 0, true},
      {"A Escape Down B Return", 0, -1, 2, 0, false},
  };
  const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {"Up", {Qt::Key_Up, Qt::NoModifier}},          {"Down", {Qt::Key_Down, Qt::NoModifier}},
      {"Right", {Qt::Key_Right, Qt::NoModifier}},    {"PgDn", {Qt::Key_PageDown, Qt::NoModifier}},
      {"C-Home", {Qt::Key_Home, Qt::ControlModifier}}, {"C-End", {Qt::Key_End, Qt::ControlModifier}},
      {"Return", {Qt::Key_Return, Qt::NoModifier}},  {"Escape", {Qt::Key_Escape, Qt::NoModifier}},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    CExtendListCtrl* grid = table.grid();
    ASSERT_NE(grid, nullptr);
    const auto cellText = [grid](int record, int column) {
      ListCellInfo info;
      grid->GetCellContent(record, 0, 0, column, info);
      return info.text == nullptr ? QString() : QString::fromWCharArray(info.text, info.textLength);
    };
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.keys);
      const QString a = table.text(static_cast<int>(i), 'A');
      const QString b = table.text(static_cast<int>(i), 'B');
      grid->verticalScrollBar()->setValue(0);
      grid->SetFocusCell(GridCell{});
      ClickGridCell(*grid, c.start, table.column);
      ASSERT_EQ(grid->FocusCell().record, c.start);
      int bRow = -1;  // the row B was typed on
      for (const QString& word : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
        const auto key = keys.find(word);
        if (word == QLatin1String("A") || word == QLatin1String("B")) {
          ASSERT_NO_FATAL_FAILURE(Keys(word == QLatin1String("A") ? a : b));
          if (word == QLatin1String("B")) bRow = grid->FocusCell().record;
        } else if (word == QLatin1String("Wheel")) {
          const QPoint at(40, 40);
          QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
          QApplication::sendEvent(grid->viewport(), &wheel);
          QApplication::processEvents();
        } else {
          ASSERT_NE(key, keys.end()) << word.toStdString();
          Press(key->second.first, key->second.second);
        }
        if (word == QLatin1String("C-End")) {
          EXPECT_EQ(grid->FocusCell().record, grid->GetRecordCount() - 1);
        }
        if (word == QLatin1String("PgDn")) {
          EXPECT_GT(grid->FocusCell().record, 0);
        }
        // An open editor lies over the cursor's cell, in view, and stores there.
        if (grid->InplaceEdit().isVisible()) {
          const Rect r = grid->GetSubItemRect(grid->FocusCell().record, grid->FocusCell().column + 1);
          EXPECT_EQ(grid->InplaceEdit().geometry(), QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1))
              << word.toStdString();
          EXPECT_GE(r.top, CExtendListCtrl::kHeaderHeight) << word.toStdString();
          EXPECT_LE(r.bottom, grid->viewport()->height()) << word.toStdString();
          EXPECT_EQ(grid->InplaceEdit().Value1, grid->FocusCell().record) << word.toStdString();
          EXPECT_EQ(grid->InplaceEdit().Value2, grid->FocusCell().column + 1) << word.toStdString();
        }
      }
      const int row = grid->FocusCell().record;
      if (c.cursor >= 0) {
        EXPECT_EQ(row, c.cursor);
      }
      EXPECT_EQ(grid->FocusCell().column, table.column + c.columnStep);
      for (int r = 0; r < grid->GetRecordCount(); ++r) {
        EXPECT_EQ(cellText(r, table.column) == a, r == c.aRow) << r;
      }
      EXPECT_EQ(grid->InplaceEdit().isVisible(), c.open);
      if (c.open) {
        EXPECT_EQ(grid->InplaceEdit().text(), b);
        Press(Qt::Key_Return);
      }
      if (bRow >= 0) {
        EXPECT_EQ(cellText(bRow, table.column), b);
      }
      if (QString::fromLatin1(c.keys).endsWith(QLatin1String("B Return"))) {
        EXPECT_EQ(row, std::min(bRow + 1, grid->GetRecordCount() - 1));
      }
      EXPECT_TRUE(facade_.asked.empty());
    }
  }
  // Saved, the first case's texts are in the rows the cursor was on.
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, OpenSymbols()->PageKey(), 3), L"B0");
}

// A text typed on a cell that takes no text, or that takes a choice, reached with the keys a row is
// typed with (Tab, Shift+Tab, Left, Right) or clicked, in every table: the letters choose the first
// choice that begins with them (Return enters it as a choice made in the list does), and any other
// text goes on to the cell of its row that takes it, whose editor opens with it, the status bar
// quoting it and naming that column; letters that chose before it enter their choice and stay
// behind. Return enters it there, Escape gives it up. A variable's Var Type chooses nothing. A text
// that would replace what the cell that takes it holds (a name, a comment, a value typed before)
// is not entered: the cursor stays, and the status bar quotes it and names that cell's column.
// The keys never take the cursor to the columns of check marks or of assigned local addresses.
TEST_P(E2eTableRule, TextTypedOnACellThatTakesNoTextChoosesOrGoesWhereItIsTaken) {
  UseLanguage(GetParam());
  Start();
  struct Case {
    int row;
    int from;             // the column clicked first
    const char* keys;     // the keys that take the cursor on ("" for none: the click)
    int at;               // the column the cursor is on then
    std::wstring typed;
    std::wstring chosen;  // the choice the letters choose; empty: the text goes on
    int end;              // the column of the cell that takes the text (or chose)
    bool enter;           // Return enters it (else Escape gives it up)
    size_t letters = 0;   // the first letters that chose `chosen` in `at`, entered there before the rest went on
    bool held = false;    // `end` holds a text: the typed one is not entered, the cursor stays on `at`
  };
  struct Table {
    const char* name;
    std::function<CExtendListCtrl*()> grid;
    std::vector<Case> cases;
    int passedOver;  // the column the keys pass over; -1 for none
  };
  const std::wstring unforced = PickText(L"Unforced", L"未强制");
  const std::vector<Table> tables = {
      {"symbols",
       [this] { return static_cast<CExtendListCtrl*>(OpenSymbols()); },
       {{0, 2, "Tab", 3, L"int", L"INT", 3, true},
        {1, 2, "Right", 3, L"dw", L"DWORD", 3, true},
        {2, 4, "Left", 3, L"Pump 1", L"", 4, true},
        {3, 4, "S-Tab", 3, L"Bx", L"BOOL", 4, true, 1},  // BOOL and BYTE begin with B, neither with Bx
        {4, 0, "", 0, L"Motor", L"", 1, true},
        {2, 4, "Left", 3, L"Fan", L"", 4, false, 0, true},  // the comment "Pump 1" entered above
        {4, 0, "", 0, L"Pump", L"", 1, false, 0, true}},    // the name "Motor"
       VarSymbolTable::kColumnCheck},
      {"program units",
       [this]() -> CExtendListCtrl* {
         if (!Pick(CmdViewFunctionSymbol)) return nullptr;
         auto* frame = dynamic_cast<CSymbolFunFrm*>(frame_->ChildFrame(ChildFrameKind::FunctionSymbols));
         return frame != nullptr ? frame->View() : nullptr;
       },
       {{0, 1, "Tab", 2, L"7", L"", 3, true}, {1, 0, "", 0, L"Fill", L"", 1, false, 0, true}},  // a unit's name
       FunSymbolTable::kColumnCheck},
      {"local variables",
       [this]() -> CExtendListCtrl* { return OpenProgramEditor() != nullptr ? Locals() : nullptr; },
       {{0, 1, "Tab", 3, L"real", L"REAL", 3, true},
        {1, 1, "Right", 2, L"w", L"", 4, true},  // the area chooses no data type: on to the comment
        {2, 4, "Left", 3, L"5 s", L"", 4, true},
        {3, 4, "S-Tab", 3, L"x", L"", 4, true},
        {4, 3, "Left", 2, L"zz", L"", 4, true},
        {5, 0, "", 0, L"Speed", L"", 1, true},
        {2, 1, "Right", 2, L"OUT", L"", 4, false, 0, true},  // the comment "5 s"
        {5, 0, "", 0, L"Slow", L"", 1, false, 0, true}},     // the name "Speed"
       ProgramVarTable::kColumnAddress},
      {"data block",
       [this]() -> CExtendListCtrl* { return Pick(CmdViewDataBlock) ? DataBlock() : nullptr; },
       {{0, 1, "Tab", 2, L"udint", L"UDINT", 2, true},
        {1, 1, "Right", 2, L"100", L"", 3, true},
        {2, 3, "Left", 2, L"s", L"SINT", 2, true},
        {3, 3, "S-Tab", 2, L"-7", L"", 3, true},
        {4, 0, "", 0, L"VW10", L"", 1, true},
        {1, 3, "Left", 2, L"-8", L"", 3, false, 0, true}},  // the value 100
       DataBlockRows::kColumnCheck},
      // Row 0 watches VW0, row 1 I0.0, row 2 nothing. A value is written only online: Escape.
      {"status chart",
       [this]() -> CExtendListCtrl* {
         CStatusChartView* chart = Chart();
         if (chart == nullptr) return nullptr;
         TypeCell(*chart, 0, 0, QStringLiteral("VW0"));
         TypeCell(*chart, 1, 0, QStringLiteral("I0.0"));
         return chart;
       },
       {{0, 0, "Tab", 1, L"u", L"UINT", 1, true},
        {0, 0, "Right", 1, L"12", L"", 2, false},
        {1, 2, "Left", 1, L"b", L"BOOL", 1, true},
        {1, 2, "S-Tab", 1, L"q", L"", 2, false},
        {1, 2, "Right", 3, unforced.substr(0, 1), unforced, 3, false},
        {1, 2, "Tab", 3, L"1", L"", 2, false},
        {2, 0, "Right", 1, L"5", L"", 2, false},  // without an address: no format, no force state
        {2, 2, "Right", 3, L"x", L"", 2, false}},
       -1},
  };
  const auto cellText = [](CExtendListCtrl* grid, int record, int column) {
    ListCellInfo info;
    grid->GetCellContent(record, 0, 0, column, info);
    return info.text == nullptr ? std::wstring() : std::wstring(info.text, static_cast<size_t>(info.textLength));
  };
  const auto caption = [](CExtendListCtrl* grid, int column) {
    ListCellInfo info;
    grid->GetColumnFormat(0, column, info);
    return std::wstring(info.text, static_cast<size_t>(info.textLength));
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    CExtendListCtrl* grid = table.grid();
    ASSERT_NE(grid, nullptr);
    for (const Case& c : table.cases) {
      SCOPED_TRACE(::testing::Message() << "row " << c.row << " " << c.keys << " "
                                        << QString::fromStdWString(c.typed).toStdString());
      grid->SetFocusCell(GridCell{});
      grid->verticalScrollBar()->setValue(c.row);
      ClickGridCell(*grid, c.row, c.from);
      if (grid->InplaceList().isVisible()) Press(Qt::Key_Escape);  // a click on a choice cell opens its list
      const std::string keys = c.keys;
      if (keys == "Tab" || keys == "S-Tab") Press(Qt::Key_Tab, keys == "Tab" ? Qt::NoModifier : Qt::ShiftModifier);
      if (keys == "Left" || keys == "Right") Press(keys == "Left" ? Qt::Key_Left : Qt::Key_Right);
      ASSERT_EQ(grid->FocusCell(), (GridCell{c.row, 0, 0, c.at}));
      frame_->statusBar()->clearMessage();
      const std::wstring before = cellText(grid, c.row, c.end);
      ASSERT_NO_FATAL_FAILURE(TypeText(QString::fromStdWString(c.typed)));
      EXPECT_EQ(grid->FocusCell(), (GridCell{c.row, 0, 0, c.held ? c.at : c.end}));
      if (c.held) {
        // Nothing opened, nothing changed; the status bar quotes all that was typed and names the
        // column whose text it would have replaced.
        EXPECT_TRUE(grid->InplaceList().isHidden());
        EXPECT_TRUE(grid->InplaceEdit().isHidden());
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(cellText(grid, c.row, c.end), before);
        const std::wstring said = frame_->statusBar()->currentMessage().toStdWString();
        EXPECT_NE(said.find(PickText(L"\"", L"“") + c.typed + PickText(L"\"", L"”")), std::wstring::npos) << said;
        EXPECT_NE(said.find(caption(grid, c.end)), std::wstring::npos) << said;
        continue;
      }
      if (!c.chosen.empty() && c.letters == 0) {
        ASSERT_TRUE(grid->InplaceList().isVisible());
        ASSERT_NE(grid->InplaceList().currentItem(), nullptr);
        EXPECT_EQ(grid->InplaceList().currentItem()->text().toStdWString(), c.chosen);
        Press(c.enter ? Qt::Key_Return : Qt::Key_Escape);
        if (c.enter) {
          EXPECT_EQ(cellText(grid, c.row, c.end), c.chosen);
        }
        EXPECT_TRUE(grid->InplaceList().isHidden());
        continue;
      }
      // Refused here, the text is in view in the editor of the cell that takes it; the status bar
      // quotes it and names that cell's column.
      EXPECT_TRUE(grid->InplaceList().isHidden());
      ASSERT_TRUE(grid->InplaceEdit().isVisible());
      EXPECT_EQ(KeyboardTarget(), &grid->InplaceEdit());
      EXPECT_EQ(grid->InplaceEdit().text().toStdWString(), c.typed.substr(c.letters));
      if (c.letters > 0) {
        EXPECT_EQ(cellText(grid, c.row, c.at), c.chosen);
      }
      // The status bar quotes the text as it went on, the letters typed after it going into the
      // editor.
      const QString said = frame_->statusBar()->currentMessage();
      const QRegularExpressionMatch quoted =
          QRegularExpression(QStringLiteral("[\"“]([^\"”]+)[\"”]")).match(said);
      ASSERT_TRUE(quoted.hasMatch()) << said.toStdString();
      EXPECT_TRUE(QString::fromStdWString(c.typed).startsWith(quoted.captured(1))) << said.toStdString();
      EXPECT_TRUE(said.contains(QString::fromStdWString(caption(grid, c.end)))) << said.toStdString();
      Press(c.enter ? Qt::Key_Return : Qt::Key_Escape);
      EXPECT_TRUE(grid->InplaceEdit().isHidden());
      if (c.enter) {
        EXPECT_EQ(cellText(grid, c.row, c.end), c.typed.substr(c.letters));
      }
    }
    EXPECT_TRUE(facade_.asked.empty());
    if (table.passedOver < 0) continue;
    // The keys pass over the column of marks: Left stays on the first column after it, Shift+Tab
    // goes on to the row before, Tab from the last column to the row after.
    const int first = table.passedOver + 1;
    const int last = grid->GetColumnsPerGroup() - 1;
    grid->verticalScrollBar()->setValue(0);
    ClickGridCell(*grid, 1, first);
    Press(Qt::Key_Left);
    EXPECT_EQ(grid->FocusCell(), (GridCell{1, 0, 0, first}));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid->FocusCell(), (GridCell{0, 0, 0, last}));
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid->FocusCell(), (GridCell{1, 0, 0, first}));
  }
}

// Rows typed the way a user types them, the keys at typing speed where the keyboard sends them, in
// every table; the project is then saved, a new one started and the file opened again, and the
// rows hold what the keys put there:
// - Tab or Down on the last row leaves the cursor there, the status bar saying it is the last row
//   and how to add one; the texts typed next are not entered, all quoted there, and never written
//   over the cell just entered; Up on the first row and Shift+Tab on its first cell alike,
//   and so Page Up, Page Down, Ctrl+Home and Ctrl+End at the ends, Left and Right at a row's ends;
// - a text the table refuses stays in its editor with the reason in the status bar, no message box
//   opening; what is typed before the user touches it is held beside it and quoted there;
// - a text typed on a data type no choice begins with goes on to the Value or Comment column; the
//   letters that chose before it (and the arrows after them) enter their choice, and do not go with
//   it; a text typed on a variable's Var Type goes on to its Comment and chooses no data type, and
//   never over a comment entered before;
// - a command that saves or compiles enters the choice of an open list first;
// - Undo in a cell's editor gives up all that was typed, back to the cell's text.
TEST_P(E2eTableRule, RowsTypedAsAUserTypesThemKeepEveryText) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("rows.lqw"));
  ASSERT_TRUE(Pick(CmdViewDataBlock));
  ASSERT_NE(DataBlock(), nullptr);
  const int firstBlock = DataBlock()->Key();
  // A second block grown to 62 rows, each added below the last by the block's command.
  ASSERT_TRUE(DataBlock()->OnEditorCommand(kDataCmdInsertBlock));
  CDataBlockView* grown = DataBlock();
  ASSERT_NE(grown, nullptr);
  const int grownBlock = grown->Key();
  ASSERT_NE(grownBlock, firstBlock);
  while (grown->GetRecordCount() < 62) {
    SelectSingleRecord(*grown, grown->GetRecordCount() - 1);
    const int before = grown->GetRecordCount();
    ASSERT_TRUE(grown->OnEditorCommand(kDataCmdInsertRowBelow));
    ASSERT_EQ(grown->GetRecordCount(), before + 1);
  }
  std::vector<std::wstring> dataTypes;
  grown->GetCellChoices(0, 0, 0, DataBlockRows::kColumnType, dataTypes);
  const auto word = std::find(dataTypes.begin(), dataTypes.end(), L"WORD");
  ASSERT_TRUE(word != dataTypes.end() && word + 1 != dataTypes.end());
  const std::wstring afterWord = *(word + 1);
  const int subroutine = Current().Program.SubroutineTable.Working.begin()->first;

  enum { kData, kGrown, kMain, kSubroutine, kSymbols, kChart };
  const std::vector<std::function<CExtendListCtrl*()>> tables = {
      [this, firstBlock] { return ShowBlock(firstBlock); },
      [this, grownBlock] { return ShowBlock(grownBlock); },
      [this] { return ShowLocals(0); },
      [this, subroutine] { return ShowLocals(subroutine); },
      [this] { return static_cast<CExtendListCtrl*>(OpenSymbols()); },
      [this]() -> CExtendListCtrl* {
        if (Chart() != nullptr && !Chart()->isVisible()) Pick(CmdFrameStatusChart);
        return Chart();
      },
  };
  const std::wstring dataRowBelow = PickText(L"Insert > Row of down", L"插入 > 行于下方");
  const std::wstring localRowBelow = PickText(L"Insert > Row Below", L"插入 > 行于下方");
  // The texts typed at the end, each quoted, not entered.
  const auto lastRow = [](const std::vector<std::wstring>& texts, const std::wstring& how) {
    return [texts, how](CExtendListCtrl*) { return TextTypedOnLastRow(texts, how); };
  };
  const std::wstring dataRowAbove = PickText(L"Insert > Row", L"插入 > 行");
  const auto firstRow = [](const std::vector<std::wstring>& texts, GridStop stop, const std::wstring& how) {
    return [texts, stop, how](CExtendListCtrl*) { return TextTypedOnFirstRow(texts, stop, how); };
  };
  using Data = DataBlockRows;
  using Locals = ProgramVarTable;
  using Symbols = VarSymbolTable;
  struct Case {
    int table;
    int row;              // -1: the last
    int column;           // clicked first
    const char* keys;     // texts typed, and keys: Tab S-Tab Down Up Left Right Home PgUp PgDn C-Home
                          // C-End Return Escape C-S C-Z, Compile (PLC > Compile All)
    int end;              // the column the cursor is on after
    std::vector<std::pair<int, const wchar_t*>> saved;  // cells of the row in the file; null: as before
    std::vector<const wchar_t*> nowhere;                 // texts no cell of the table holds in the file
    std::function<std::wstring(CExtendListCtrl*)> said;  // the status bar after the last text; null: any
    int down = 0;  // rows the cursor went down after entering a text with Return
  };
  const std::vector<Case> cases = {
      {kData, -1, Data::kColumnComment, "c15 Tab VW56 Tab 5 Tab last Return", Data::kColumnComment,
       {{Data::kColumnComment, L"c15"}, {Data::kColumnValue, L""}}, {L"VW56", L"last"}, lastRow({L"VW56", L"5", L"last"}, dataRowBelow)},
      {kData, -1, Data::kColumnAddress, "VW30 Down VW32 Down 7 Return", Data::kColumnAddress,
       {{Data::kColumnAddress, L"VW30"}}, {L"VW32"}, lastRow({L"VW32", L"7"}, dataRowBelow)},
      {kGrown, -1, Data::kColumnComment, "c61 Down d61 Down e61", Data::kColumnComment,
       {{Data::kColumnComment, L"c61"}}, {L"d61", L"e61"}, lastRow({L"d61", L"e61"}, dataRowBelow)},
      {kMain, -1, Locals::kColumnComment, "cm7 Tab tmpH Return", Locals::kColumnComment,
       {{Locals::kColumnComment, L"cm7"}}, {L"tmpH"}, lastRow({L"tmpH"}, localRowBelow)},
      {kMain, -1, Locals::kColumnSymbol, "tmp7 Down tmpJ Return", Locals::kColumnSymbol,
       {{Locals::kColumnSymbol, L"tmp7"}}, {L"tmpJ"}, lastRow({L"tmpJ"}, localRowBelow)},
      {kChart, -1, 0, "I0.1 Down I0.2 Return", 0, {{0, L"I0.1"}}, {L"I0.2"}, lastRow({L"I0.2"}, L"")},
      // The first row, Up and Shift+Tab: the same.
      {kGrown, 0, Data::kColumnAddress, "VW0 S-Tab X0 Return", Data::kColumnAddress, {{Data::kColumnAddress, L"VW0"}},
       {L"X0"}, firstRow({L"X0"}, GridStop::FirstCell, dataRowAbove)},
      {kGrown, 0, Data::kColumnComment, "top0 Up top1 Return", Data::kColumnComment,
       {{Data::kColumnComment, L"top0"}, {Data::kColumnAddress, L"VW0"}}, {L"top1"},
       firstRow({L"top1"}, GridStop::FirstLine, dataRowAbove)},
      {kChart, 0, 0, "I0.3 S-Tab I0.4 Up I0.5 Return", 0, {{0, L"I0.3"}}, {L"I0.4", L"I0.5"},
       firstRow({L"I0.4", L"I0.5"}, GridStop::FirstLine, L"")},
      {kMain, 0, Locals::kColumnComment, "cm0 Up tmpU Return", Locals::kColumnComment,
       {{Locals::kColumnComment, L"cm0"}}, {L"tmpU"},
       [](CExtendListCtrl* grid) {
         return TextTypedOnFirstRow({L"tmpU"}, GridStop::FirstLine, grid->HowToAddRowAbove());
       }},
      // Shift+Tab goes back to the data type, where "top2" chooses nothing and would replace top0.
      {kSymbols, 0, Symbols::kColumnComment, "top0 Up top1 S-Tab top2", Symbols::kColumnType,
       {{Symbols::kColumnComment, L"top0"}}, {L"top1", L"top2"},
       [](CExtendListCtrl* grid) {
         return TextTypedTextHeld(L"top2", Caption(grid, Symbols::kColumnType), true,
                                  Caption(grid, Symbols::kColumnComment));
       }},
      // Var Type passes no text over one the Comment holds.
      {kMain, 1, Locals::kColumnComment, "keepme Return Up Left Left OUT Return", Locals::kColumnArea,
       {{Locals::kColumnComment, L"keepme"}, {Locals::kColumnType, nullptr}}, {L"OUT"},
       [](CExtendListCtrl* grid) {
         return TextTypedTextHeld(L"OUT", Caption(grid, Locals::kColumnArea), false,
                                  Caption(grid, Locals::kColumnComment),
                                  PickText(L"a variable's Var Type is where its row stands",
                                           L"变量类型由变量所在行的位置决定"));
       }},
      {kData, 0, Data::kColumnAddress, "VW100 Tab 100 Return", Data::kColumnValue,
       {{Data::kColumnAddress, L"VW100"}, {Data::kColumnValue, L"100"}}, {},
       [](CExtendListCtrl* grid) {
         return TextTypedTextPassedOn(L"1", Caption(grid, Data::kColumnType), true, Caption(grid, Data::kColumnValue));
       },
       1},
      {kData, 1, Data::kColumnAddress, "VW50 Tab w Down VW52 Return", Data::kColumnValue,
       {{Data::kColumnAddress, L"VW50"}, {Data::kColumnType, afterWord.c_str()}, {Data::kColumnValue, L"VW52"}},
       {L"wVW52"}, [&afterWord](CExtendListCtrl* grid) {
         return TextChoiceEnteredTextPassedOn(afterWord, Caption(grid, Data::kColumnType), L"V", L"V",
                                              Caption(grid, Data::kColumnValue));
       },
       1},
      {kData, 2, Data::kColumnType, "RE C-S", Data::kColumnType, {{Data::kColumnType, L"REAL"}}, {}, nullptr},
      {kMain, 2, Locals::kColumnSymbol, "tmpC Right IN Return", Locals::kColumnComment,
       {{Locals::kColumnSymbol, L"tmpC"}, {Locals::kColumnType, nullptr}, {Locals::kColumnComment, L"IN"}}, {},
       [](CExtendListCtrl* grid) {
         return TextTypedTextPassedOn(L"I", Caption(grid, Locals::kColumnArea), false,
                                      Caption(grid, Locals::kColumnComment),
                                      PickText(L"a variable's Var Type is where its row stands",
                                               L"变量类型由变量所在行的位置决定"));
       },
       1},
      {kMain, 3, Locals::kColumnArea, "r Return", Locals::kColumnComment,
       {{Locals::kColumnType, nullptr}, {Locals::kColumnComment, L"r"}}, {}, nullptr, 1},
      {kSubroutine, 0, Locals::kColumnSymbol, "inA Right r Return", Locals::kColumnComment,
       {{Locals::kColumnSymbol, L"inA"}, {Locals::kColumnArea, nullptr}, {Locals::kColumnType, nullptr},
        {Locals::kColumnComment, L"r"}},
       {}, nullptr, 1},
      {kSymbols, 0, Symbols::kColumnSymbol, "Heater C-Z C-S", Symbols::kColumnSymbol, {{Symbols::kColumnSymbol, L""}},
       {L"H"}, nullptr},
      // Heater goes to the row below Pump, and Undo in its edit takes it back.
      {kSymbols, 1, Symbols::kColumnSymbol, "Pump Return Heater C-Z Return", Symbols::kColumnSymbol,
       {{Symbols::kColumnSymbol, L"Pump"}}, {L"H"}, nullptr, 2},
      {kData, 3, Data::kColumnType, "DW Compile", Data::kColumnType, {{Data::kColumnType, L"DWORD"}}, {}, nullptr},
      // The pages and the ends of the table, Left and Right at the ends of a row: the same.
      {kGrown, -1, Data::kColumnAddress, "VW122 PgDn pgd1 Return", Data::kColumnAddress,
       {{Data::kColumnAddress, L"VW122"}}, {L"pgd1"}, lastRow({L"pgd1"}, dataRowBelow)},
      {kSubroutine, -1, Locals::kColumnSymbol, "sbE C-End sbF Return", Locals::kColumnSymbol,
       {{Locals::kColumnSymbol, L"sbE"}}, {L"sbF"}, lastRow({L"sbF"}, localRowBelow)},
      {kSymbols, 0, Symbols::kColumnAddress, "VW300 PgUp VW302 Return", Symbols::kColumnAddress,
       {{Symbols::kColumnAddress, L"VW300"}}, {L"VW302"},
       [](CExtendListCtrl* grid) {
         return TextTypedOnFirstRow({L"VW302"}, GridStop::FirstLine, grid->HowToAddRowAbove());
       }},
      {kGrown, 0, Data::kColumnValue, "vq0 C-Home vq1 Return", Data::kColumnValue, {{Data::kColumnValue, L"vq0"}},
       {L"vq1"}, firstRow({L"vq1"}, GridStop::FirstLine, dataRowAbove)},
      {kChart, 2, 0, "I0.6 Home Left I0.7 Return", 0, {{0, L"I0.6"}}, {L"I0.7"},
       [](CExtendListCtrl*) { return TextTypedAtRowEnd({L"I0.7"}, GridStop::LineStart, true); }},
      {kGrown, 4, Data::kColumnAddress, "VW104 Home Left VW106 Return", Data::kColumnAddress,
       {{Data::kColumnAddress, L"VW104"}}, {L"VW106"},
       [](CExtendListCtrl*) { return TextTypedAtRowEnd({L"VW106"}, GridStop::LineStart, true); }},
      {kGrown, 4, Data::kColumnComment, "c4 Right d4 Return", Data::kColumnComment, {{Data::kColumnComment, L"c4"}},
       {L"d4"}, [](CExtendListCtrl*) { return TextTypedAtRowEnd({L"d4"}, GridStop::LineEnd, true); }},
      {kMain, 4, Locals::kColumnComment, "cm4 Right cm5 Return", Locals::kColumnComment,
       {{Locals::kColumnComment, L"cm4"}}, {L"cm5"},
       [](CExtendListCtrl*) { return TextTypedAtRowEnd({L"cm5"}, GridStop::LineEnd, true); }},
      // A text the table refuses stays in its editor; what is typed on is held beside it, not
      // written over it. Escape gives the refused text up, the held one goes in as typed (in the
      // row below, where Return goes on), and a second Escape gives that up too.
      {kChart, 3, 0, "Q9Z Return I1.0 Escape Escape", 0, {{0, nullptr}}, {L"Q9Z", L"I1.0"},
       [](CExtendListCtrl*) {
         return TextTypedWhileRefused({L"I1.0"}, L"Q9Z", ChartAddressRefusedMessage(L"Q9Z", ListChartAddressExamples(3)));
       },
       1},
      {kChart, 5, 0, "I0.0 Tab 1 Return 2 Escape Escape", 2, {{0, L"I0.0"}}, {},
       [](CExtendListCtrl*) {
         return TextTypedWhileRefused({L"2"}, L"1",
                                      ChartValueRefusedMessage(ChartValueRefusal::Offline, L"1", L"I0.0", L""));
       },
       1},
  };
  const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {"Tab", {Qt::Key_Tab, Qt::NoModifier}},       {"S-Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
      {"Down", {Qt::Key_Down, Qt::NoModifier}},     {"Up", {Qt::Key_Up, Qt::NoModifier}},
      {"Left", {Qt::Key_Left, Qt::NoModifier}},
      {"Right", {Qt::Key_Right, Qt::NoModifier}},   {"Return", {Qt::Key_Return, Qt::NoModifier}},
      {"C-S", {Qt::Key_S, Qt::ControlModifier}},    {"C-Z", {Qt::Key_Z, Qt::ControlModifier}},
      {"Home", {Qt::Key_Home, Qt::NoModifier}},     {"PgUp", {Qt::Key_PageUp, Qt::NoModifier}},
      {"PgDn", {Qt::Key_PageDown, Qt::NoModifier}}, {"C-Home", {Qt::Key_Home, Qt::ControlModifier}},
      {"C-End", {Qt::Key_End, Qt::ControlModifier}}, {"Escape", {Qt::Key_Escape, Qt::NoModifier}},
  };
  std::vector<std::map<int, std::wstring>> before(cases.size());
  std::vector<int> rows(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.keys);
    CExtendListCtrl* grid = tables[static_cast<size_t>(c.table)]();
    ASSERT_NE(grid, nullptr);
    const int row = c.row >= 0 ? c.row : grid->GetRecordCount() - 1;
    rows[i] = row;
    for (const auto& [column, text] : c.saved) before[i][column] = CellText(grid, row, column);
    grid->verticalScrollBar()->setValue(row);
    ClickGridCell(*grid, row, c.column);
    if (grid->InplaceList().isVisible() && c.column != Data::kColumnType) Press(Qt::Key_Escape);
    ASSERT_EQ(grid->FocusCell(), (GridCell{row, 0, 0, c.column}));
    std::wstring said;
    for (const QString& part : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
      const auto key = keys.find(part);
      if (key != keys.end()) {
        Press(key->second.first, key->second.second);
      } else if (part == QLatin1String("Compile")) {
        ASSERT_TRUE(Pick(CmdPlcCompileAll));
      } else {
        ASSERT_NO_FATAL_FAILURE(TypeText(part));
        said = frame_->statusBar()->currentMessage().toStdWString();
      }
    }
    EXPECT_EQ(grid->FocusCell(), (GridCell{row + c.down, 0, 0, c.end}));
    if (c.said) {
      EXPECT_EQ(said, c.said(grid));
    }
    EXPECT_TRUE(facade_.asked.empty());
  }
  ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.keys);
    CExtendListCtrl* grid = tables[static_cast<size_t>(c.table)]();
    ASSERT_NE(grid, nullptr);
    for (const auto& [column, text] : c.saved) {
      EXPECT_EQ(CellText(grid, rows[i], column), text != nullptr ? text : before[i][column]) << column;
    }
    for (int record = 0; record < grid->GetRecordCount(); ++record) {
      for (int group = 0; group < grid->GetGroupCount(); ++group) {
        for (int column = 0; column < grid->GetColumnsPerGroup(); ++column) {
          const std::wstring text = CellText(grid, record, column, group);
          for (const wchar_t* refused : c.nowhere) {
            EXPECT_EQ(text.find(refused), std::wstring::npos) << record << " " << group << " " << column;
          }
        }
      }
    }
  }
}

// Texts typed with Return on the last row of every table, the keys where the keyboard sends them:
// the first is entered and the cursor stays on it, the status bar saying it is the last row; the
// next ones are not entered but quoted, Return opening no editor over the text entered. Where the
// context menu adds a row below, its command takes them in turn, each row the next text, the rest
// quoted again; the file holds what was entered, and nothing else.
TEST_P(E2eTableRule, TheLastRowKeepsTheTextsTypedWithReturnForTheRowAdded) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("last.lqw"));
  struct Table {
    const char* name;
    std::function<CExtendListCtrl*()> grid;
    int column;          // the column typed into
    int addRow;          // the context menu's command that adds a row below; 0 for none
    const char* texts[3];
  };
  const std::vector<Table> tables = {
      {"symbols", [this] { return static_cast<CExtendListCtrl*>(OpenSymbols()); }, VarSymbolTable::kColumnSymbol,
       kTableCmdInsertRowBelow, {"La", "Lb", "Lc"}},
      {"local variables", [this] { return ShowLocals(0); }, ProgramVarTable::kColumnSymbol,
       kTableCmdInsertRowBelowLocal, {"Ta", "Tb", "Tc"}},
      {"data block", [this]() -> CExtendListCtrl* { return Pick(CmdViewDataBlock) ? DataBlock() : nullptr; },
       DataBlockRows::kColumnComment, kDataCmdInsertRowBelow, {"Da", "Db", "Dc"}},
      {"status chart",
       [this]() -> CExtendListCtrl* {
         if (Chart() != nullptr && !Chart()->isVisible()) Pick(CmdFrameStatusChart);
         return Chart();
       },
       0, 0, {"I0.5", "I0.6", "I0.7"}},
      {"program units",
       [this]() -> CExtendListCtrl* {
         if (!Pick(CmdViewFunctionSymbol)) return nullptr;
         auto* frame = dynamic_cast<CSymbolFunFrm*>(frame_->ChildFrame(ChildFrameKind::FunctionSymbols));
         return frame != nullptr ? frame->View() : nullptr;
       },
       FunSymbolTable::kColumnSymbol, 0, {"Ua", "Ub", "Uc"}},
  };
  const auto text = [](const char* latin) { return QString::fromLatin1(latin).toStdWString(); };
  std::vector<int> lastRows;
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    CExtendListCtrl* grid = table.grid();
    ASSERT_NE(grid, nullptr);
    const int last = grid->GetRecordCount() - 1;
    lastRows.push_back(last);
    grid->verticalScrollBar()->setValue(last);
    ClickGridCell(*grid, last, table.column);
    ASSERT_EQ(grid->FocusCell(), (GridCell{last, 0, 0, table.column}));
    const std::wstring how = grid->HowToAddRowBelow();
    EXPECT_EQ(how.empty(), table.addRow == 0);
    // The first text, Return: entered, the cursor stays.
    ASSERT_NO_FATAL_FAILURE(TypeText(QString::fromLatin1(table.texts[0])));
    Press(Qt::Key_Return);
    EXPECT_EQ(CellText(grid, last, table.column), text(table.texts[0]));
    EXPECT_EQ(grid->FocusCell(), (GridCell{last, 0, 0, table.column}));
    EXPECT_EQ(StatusMessage().toStdWString(), TextLastRow(how));
    // The next two, each with Return: quoted, nothing opens over the first.
    std::vector<std::wstring> quoted;
    for (int i = 1; i < 3; ++i) {
      ASSERT_NO_FATAL_FAILURE(TypeText(QString::fromLatin1(table.texts[i])));
      quoted.push_back(text(table.texts[i]));
      EXPECT_EQ(StatusMessage().toStdWString(), TextTypedOnLastRow(quoted, how));
      Press(Qt::Key_Return);
      EXPECT_TRUE(grid->InplaceEdit().isHidden());
      EXPECT_TRUE(grid->InplaceList().isHidden());
      EXPECT_EQ(StatusMessage().toStdWString(), TextTypedOnLastRow(quoted, how));
      EXPECT_EQ(CellText(grid, last, table.column), text(table.texts[0]));
      EXPECT_EQ(grid->FocusCell(), (GridCell{last, 0, 0, table.column}));
    }
    if (table.addRow == 0) continue;
    // Insert > Row of Down from the context menu on the cursor's cell: the row takes the second
    // text, the third stays quoted; again, the row after takes it.
    for (int i = 1; i < 3; ++i) {
      MouseOnCell(*grid, last + i - 1, table.column, Qt::RightButton);
      ASSERT_NO_FATAL_FAILURE(PickInOpenMenu(grid, table.addRow));
      ASSERT_EQ(grid->GetRecordCount(), last + 1 + i);
      EXPECT_EQ(CellText(grid, last + i, table.column), text(table.texts[i]));
      EXPECT_EQ(grid->FocusCell(), (GridCell{last + i, 0, 0, table.column}));
      EXPECT_TRUE(IsGridViewFocused(grid));
      EXPECT_TRUE(grid->InplaceEdit().isHidden());
      EXPECT_EQ(StatusMessage().toStdWString(),
                i == 1 ? TextTypedOnLastRow({text(table.texts[2])}, how) : TextLastRow(how));
    }
  }
  EXPECT_TRUE(facade_.asked.empty());
  ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
  for (size_t t = 0; t < tables.size(); ++t) {
    const Table& table = tables[t];
    SCOPED_TRACE(table.name);
    CExtendListCtrl* grid = table.grid();
    ASSERT_NE(grid, nullptr);
    const int last = lastRows[t];
    EXPECT_EQ(CellText(grid, last, table.column), text(table.texts[0]));
    if (table.addRow != 0) {
      ASSERT_EQ(grid->GetRecordCount(), last + 3);
      EXPECT_EQ(CellText(grid, last + 1, table.column), text(table.texts[1]));
      EXPECT_EQ(CellText(grid, last + 2, table.column), text(table.texts[2]));
      continue;
    }
    EXPECT_EQ(grid->GetRecordCount(), last + 1);
    for (int record = 0; record < grid->GetRecordCount(); ++record) {
      for (int column = 0; column < grid->GetColumnsPerGroup(); ++column) {
        const std::wstring cell = CellText(grid, record, column);
        EXPECT_EQ(cell.find(text(table.texts[1])), std::wstring::npos) << record << " " << column;
        EXPECT_EQ(cell.find(text(table.texts[2])), std::wstring::npos) << record << " " << column;
      }
    }
  }
}

// A right click on a row takes the cursor there before the context menu opens, so that its row
// commands act on the row clicked (a right click inside a selection of several rows keeps it): the
// file saved after holds the rows as the commands left them.
TEST_P(E2eTableRule, TheContextMenuActsOnTheRowClicked) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("menu.lqw"));
  ASSERT_TRUE(Pick(CmdViewDataBlock));
  ASSERT_NE(DataBlock(), nullptr);
  const int block = DataBlock()->Key();
  struct Table {
    std::function<CExtendListCtrl*()> grid;
    int column;  // the column of the texts
    int insertRow;
    int deleteRow;
  };
  const std::vector<Table> tables = {
      {[this] { return ShowLocals(0); }, ProgramVarTable::kColumnSymbol, kTableCmdInsertRow, kTableCmdDeleteRow},
      {[this] { return static_cast<CExtendListCtrl*>(OpenSymbols()); }, VarSymbolTable::kColumnSymbol,
       kTableCmdInsertRow, kTableCmdDeleteRow},
      {[this, block] { return ShowBlock(block); }, DataBlockRows::kColumnComment, kDataCmdInsertRow,
       kDataCmdDeleteRow},
  };
  enum Command { kInsert, kDelete, kCut };
  struct Case {
    int table;
    int command;
    int selectTo;  // the row a Shift click selects to from the cursor's row 0; -1: none
    int clicked;   // the row right-clicked
    std::vector<const wchar_t*> after;  // the texts of the first rows in the file
  };
  const std::vector<Case> cases = {
      {0, kDelete, -1, 2, {L"Nw", L"Bb", L""}},
      {0, kInsert, -1, 2, {L"Nw", L"Bb", L"", L"Cc"}},
      {1, kCut, -1, 2, {L"Nw", L"Bb", L""}},
      {1, kDelete, 1, 1, {L"Cc", L""}},  // inside the selection of rows 0 and 1
      {2, kDelete, -1, 1, {L"Nw", L"Cc", L""}},
      {2, kInsert, -1, 1, {L"Nw", L"", L"Bb", L"Cc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.table << " " << c.command << " " << c.clicked);
    const Table& table = tables[static_cast<size_t>(c.table)];
    CExtendListCtrl* grid = table.grid();
    ASSERT_NE(grid, nullptr);
    grid->verticalScrollBar()->setValue(0);
    const QString names[] = {QStringLiteral("Nw"), QStringLiteral("Bb"), QStringLiteral("Cc")};
    for (int row = 0; row < 3; ++row) TypeCell(*grid, row, table.column, names[row]);
    ClickGridCell(*grid, 0, table.column);
    if (c.selectTo >= 0) MouseOnCell(*grid, c.selectTo, table.column, Qt::LeftButton, Qt::ShiftModifier);
    MouseOnCell(*grid, c.clicked, table.column, Qt::RightButton);
    const int offset = c.command == kCut ? kTableCmdCut : c.command == kInsert ? table.insertRow : table.deleteRow;
    ASSERT_NO_FATAL_FAILURE(PickInOpenMenu(grid, offset));
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
    grid = table.grid();
    ASSERT_NE(grid, nullptr);
    for (size_t row = 0; row < c.after.size(); ++row) {
      EXPECT_EQ(CellText(grid, static_cast<int>(row), table.column), c.after[row]) << row;
    }
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// A name the symbol table or a page's variable table marks invalid (red) says why: in the status bar
// when it is entered and when the cursor comes back to it, and as the tooltip of its cell. The
// status bar's reason goes when the cursor goes to a valid name, and when the name is made valid,
// also where another row's name was the same.
TEST_P(E2eTableRule, AnInvalidNameSaysWhy) {
  UseLanguage(GetParam());
  Start();
  const std::wstring why =
      GetParam() == kLanguageChinese
          ? L"符号名 电机 无效：“电”不是符号名可用的字符，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _"
          : L"The symbol name 电机 is not valid: 电 is not one of the characters a name may hold, the letters A to Z "
            L"and a to z, the digits 0 to 9 and the underscore _";
  CSymbolVarView* symbols = OpenSymbols();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NE(OpenProgramEditor(), nullptr);
  const std::vector<std::pair<CExtendListCtrl*, int>> tables = {{symbols, VarSymbolTable::kColumnSymbol},
                                                                 {Locals(), ProgramVarTable::kColumnSymbol}};
  for (const auto& [grid, column] : tables) {
    ASSERT_NE(grid, nullptr);
    if (grid == symbols) {
      ASSERT_TRUE(Pick(CmdViewVariableSymbol));
    }
    ClickGridCell(*grid, 0, column);
    Key(grid, 0, QStringLiteral("电"));
    ASSERT_TRUE(grid->InplaceEdit().isVisible());
    Key(&grid->InplaceEdit(), 0, QStringLiteral("机"));
    Enter();
    // Return went on to the row below; the words of the red cell stand.
    EXPECT_EQ(grid->FocusCell().record, 1);
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), why);
    // The cursor goes on and comes back to the red cell.
    Press(Qt::Key_Down);
    EXPECT_TRUE(frame_->statusBar()->currentMessage().isEmpty());
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), why);
    // The red cell's tooltip; a name that is valid has none.
    const auto tip = [grid = grid, column = column](int record) {
      const Rect r = grid->GetSubItemRect(record, column + 1);
      const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
      QApplication::sendEvent(grid->viewport(), &help);
      QApplication::processEvents();
      return QToolTip::isVisible() ? QToolTip::text().toStdWString() : std::wstring();
    };
    EXPECT_EQ(tip(0), why);
    TypeCell(*grid, 1, column, QStringLiteral("Motor"));
    EXPECT_EQ(tip(1), L"");
    // Made valid, the name says nothing more.
    TypeCell(*grid, 0, column, QStringLiteral("Pump"));
    EXPECT_EQ(tip(0), L"");
    EXPECT_TRUE(frame_->statusBar()->currentMessage().isEmpty());
    // A name another row has too is red with its reason until the other is renamed.
    TypeCell(*grid, 2, column, QStringLiteral("Motor"));
    EXPECT_NE(tip(2), L"");
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), tip(2));
    TypeCell(*grid, 1, column, QStringLiteral("Fan"));
    EXPECT_EQ(tip(2), L"");
    EXPECT_TRUE(frame_->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(facade_.asked.empty());
  }
}

// A text the table refuses stays in its editor with the reason in the status bar: Ctrl+S saves
// beside it (the refused text is not in the project) and the words stay, with what was typed
// after it; Exit and the eraser of the tool bar ask first, and No keeps everything as it was.
// Corrected, the next Ctrl+S saves it, what was typed after it going in first.
TEST_P(E2eTableRule, ARefusedCellTextStaysBesideACommandOrIsAskedFor) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("refused.lqw"));
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(Chart(), 0, 0, QStringLiteral("Q9Z")));
  Enter();
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("I1")));
  const std::wstring why = ChartAddressRefusedMessage(L"Q9Z", ListChartAddressExamples(3));
  const std::wstring held = TextTypedWhileRefused({L"I1"}, L"Q9Z", why);
  ASSERT_EQ(frame_->statusBar()->currentMessage().toStdWString(), held);
  fs::remove(File("refused.lqw"));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(fs::exists(File("refused.lqw")));
  EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), held);
  EXPECT_EQ(KeyboardTarget(), &Chart()->InplaceEdit());
  EXPECT_EQ(Chart()->InplaceEdit().selectedText(), QStringLiteral("Q9Z"));
  EXPECT_EQ(GetChartAddress(Current().StatusChart, Chart()->PageKey(), 0, 0), L"");
  EXPECT_TRUE(facade_.asked.empty());
  facade_.answers = {kIdNo};
  ASSERT_TRUE(Pick(CmdFileExit));
  EXPECT_TRUE(frame_->isVisible());
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_TRUE(Asked(PickText(L"\"Q9Z\"", L"\u201CQ9Z\u201D"))) << platform::ToUtf8Lossy(facade_.asked[0].Text);
  EXPECT_TRUE(Asked(PickText(L"\"I1\"", L"\u201CI1\u201D")));
  EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), held);
  EXPECT_EQ(Chart()->InplaceEdit().text(), QStringLiteral("Q9Z"));
  facade_.answers = {kIdNo};
  ASSERT_TRUE(ClickToolButton(frame_->InstructionToolBar(), 20141));
  ASSERT_EQ(facade_.asked.size(), 2u);
  EXPECT_EQ(facade_.asked[1].Text, facade_.asked[0].Text);
  EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), held);
  EXPECT_EQ(Chart()->InplaceEdit().selectedText(), QStringLiteral("Q9Z"));
  EXPECT_EQ(KeyboardTarget(), &Chart()->InplaceEdit());
  // Corrected (End lets the keys into the refused text), the next Ctrl+S saves it; the text held
  // after it then goes in as typed, over the cell Return entered, where "I1" is refused in turn
  // and waits in its editor beside the save.
  Press(Qt::Key_End);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Backspace);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("Q0.1")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Env().Modified.load());
  EXPECT_EQ(GetChartAddress(Current().StatusChart, Chart()->PageKey(), 0, 0), L"Q0.1");
  EXPECT_EQ(Chart()->InplaceEdit().text(), QStringLiteral("I1"));
  EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(),
            ChartAddressRefusedMessage(L"I1", ListChartAddressExamples(3)));
  EXPECT_EQ(facade_.asked.size(), 2u);
}

// A text the table refuses pauses the typing: the texts typed on before the user touches it, and
// the keys that go on after them, are held back and quoted. Once the refused text is corrected and
// entered, or given up with Escape or a click elsewhere, they go in as typed then, from the refused
// cell after the key that ended it, each text to the cell its keys reach; a text refused among
// them pauses again, holding the rest. A command that takes the table away asks first, naming the
// texts held, and Yes drops them with the refused text. In the status chart and the program units'
// table, the keys where the keyboard sends them.
TEST_P(E2eTableRule, KeysTypedAfterARefusedCellTextGoInOnceItIsCorrectedOrGivenUp) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("held.lqw"));
  if (!Chart()->isVisible()) ASSERT_TRUE(Pick(CmdFrameStatusChart));
  CStatusChartView* chart = Chart();
  ASSERT_NE(chart, nullptr);
  const std::map<std::string, Qt::Key> named = {{"Tab", Qt::Key_Tab},       {"Down", Qt::Key_Down},
                                                {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
                                                {"End", Qt::Key_End},       {"Bs", Qt::Key_Backspace}};
  // The keys of `keys`; "Click+n" clicks the cell n rows below `row`.
  const auto typeKeys = [&](CExtendListCtrl& grid, int row, int column, const char* keys) {
    for (const QString& part : QString::fromLatin1(keys).split(QLatin1Char(' '))) {
      if (part.startsWith(QLatin1String("Click+"))) {
        // As the mouse clicks: the press takes the focus first.
        const Rect r = grid.GetSubItemRect(row + part.mid(6).toInt(), column + 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
      } else if (const auto key = named.find(part.toStdString()); key != named.end()) {
        Press(key->second);
      } else {
        ASSERT_NO_FATAL_FAILURE(TypeText(part));
      }
    }
  };
  const auto why = [](const wchar_t* address) {
    return ChartAddressRefusedMessage(address, ListChartAddressExamples(3));
  };
  struct Case {
    int row;           // the address clicked first; -1: the keys go on from the case before
    const char* keys;  // Q9Z is refused; End Bs Bs Bs and an address correct it
    std::map<int, std::wstring> addresses;  // the rows' addresses after (in the chart)
    std::wstring said;                      // the status bar after, when it quotes texts held
  };
  const std::vector<Case> cases = {
      // Corrected and entered: the held addresses go to the rows Down reaches.
      {0, "Q9Z Down I0.2 Down I0.3 End Bs Bs Bs Q0.0 Return Return", {{0, L"Q0.0"}, {1, L"I0.2"}, {2, L"I0.3"}}, {}},
      // Given up with Escape: the held address goes on to the row below.
      {4, "Q9Z Down I0.4 Escape Return", {{4, L""}, {5, L"I0.4"}}, {}},
      // Given up by a click: the held addresses go in where they were typed, then the cursor
      // goes where the click was aimed.
      {8, "Q9Z Down I0.5 Down I0.6 Click+5", {{8, L""}, {9, L"I0.5"}, {10, L"I0.6"}, {13, L""}}, {}},
      // Refused again among the held keys: the rest is held, quoted with the new refusal.
      {16, "Q9Z Down Q8Z Down I0.7 End Bs Bs Bs Q1.0 Return", {{16, L"Q1.0"}, {17, L""}},
       TextTypedWhileRefused({L"I0.7"}, L"Q8Z", why(L"Q8Z"))},
      {-1, "Escape Return", {{17, L""}, {18, L"I0.7"}}, {}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.row >= 0) {
      row = c.row;
      chart->verticalScrollBar()->setValue(row);
      ClickGridCell(*chart, row, 0);
    }
    ASSERT_NO_FATAL_FAILURE(typeKeys(*chart, row, 0, c.keys));
    for (const auto& [at, text] : c.addresses) {
      EXPECT_EQ(GetChartAddress(Current().StatusChart, chart->PageKey(), at, 0), text) << at;
    }
    if (!c.said.empty()) {
      EXPECT_EQ(StatusMessage().toStdWString(), c.said);
    }
  }
  // The last Return entered I0.7 and went on down.
  EXPECT_EQ(chart->FocusCell(), (GridCell{19, 0, 0, 0}));
  EXPECT_TRUE(facade_.asked.empty());

  // The program units: a name refused, Tab, a comment typed and Return, all held; corrected, the
  // name is taken and the comment goes on from the address to the Comment column.
  ASSERT_TRUE(Pick(CmdViewFunctionSymbol));
  auto* frame = dynamic_cast<CSymbolFunFrm*>(frame_->ChildFrame(ChildFrameKind::FunctionSymbols));
  ASSERT_NE(frame, nullptr);
  CSymbolFunView* units = frame->View();
  int unit = 0;
  while (unit < units->GetRecordCount() && CellText(units, unit, FunSymbolTable::kColumnSymbol) != L"SBR_0") ++unit;
  ASSERT_LT(unit, units->GetRecordCount());
  const int key = units->Rows().KeyOfRecord(unit);
  ClickGridCell(*units, unit, FunSymbolTable::kColumnSymbol);
  ASSERT_NO_FATAL_FAILURE(typeKeys(*units, unit, FunSymbolTable::kColumnSymbol, "7up Tab cmA Return"));
  EXPECT_EQ(units->InplaceEdit().text(), QStringLiteral("7up"));
  EXPECT_NE(StatusMessage().toStdWString().find(PickText(L"\"cmA\"", L"“cmA”")), std::wstring::npos);
  ASSERT_NO_FATAL_FAILURE(typeKeys(*units, unit, FunSymbolTable::kColumnSymbol, "End Bs Bs Bs Fill Return"));
  EXPECT_EQ(Current().Program.GetBlockName(key), L"Fill");
  EXPECT_EQ(Current().Program.GetBlockComment(key), L"cmA");
  EXPECT_EQ(units->FocusCell(), (GridCell{unit, 0, 0, FunSymbolTable::kColumnComment}));
  EXPECT_TRUE(units->InplaceEdit().isHidden());

  // A command that takes the chart away asks, naming the two texts held: No keeps them, Yes drops
  // them with the refused text, and nothing of them goes in.
  if (!Chart()->isVisible()) ASSERT_TRUE(Pick(CmdFrameStatusChart));
  chart->verticalScrollBar()->setValue(20);
  ClickGridCell(*chart, 20, 0);
  ASSERT_NO_FATAL_FAILURE(typeKeys(*chart, 20, 0, "Q9Z Down I1.0 Down I1.1"));
  facade_.answers = {kIdNo};
  Pick(CmdFileNew);
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_TRUE(Asked(PickText(L"2 texts typed after it were held back", L"在它之后键入的 2 个文本暂缓输入")))
      << platform::ToUtf8Lossy(facade_.asked[0].Text);
  EXPECT_TRUE(Asked(PickText(L"\"I1.0\"", L"\u201CI1.0\u201D")) && Asked(PickText(L"\"I1.1\"", L"\u201CI1.1\u201D")));
  EXPECT_EQ(chart->InplaceEdit().text(), QStringLiteral("Q9Z"));
  facade_.answers = {kIdYes, kIdNo};
  ASSERT_TRUE(Pick(CmdFileNew));
  EXPECT_TRUE(Chart()->InplaceEdit().isHidden());
  for (int at = 20; at < 23; ++at) EXPECT_EQ(GetChartAddress(Current().StatusChart, Chart()->PageKey(), at, 0), L"");
}

// Point by point in the program view: typed without Return, the element text is selected from
// the Edit menu, cut by the tool bar's Cut, pasted back from the Edit menu, its first character
// erased by the element tool bar's Erase and typed again, copied from the view's context menu on
// the editor; Return then places it. The same commands in a cell of the symbol table.
TEST_P(E2eTableRule, EditCommandsActOnTheTextOfTheOpenEditor) {
  UseLanguage(GetParam());
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  QClipboard* clipboard = QApplication::clipboard();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I0.0")));
  CInplaceEdit& editor = view->InstructionEditor();
  ASSERT_EQ(KeyboardTarget(), &editor);
  ASSERT_TRUE(Pick(20129));
  EXPECT_EQ(editor.selectedText(), QStringLiteral("LD I0.0"));
  ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20123));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(editor.text().isEmpty());
  EXPECT_EQ(clipboard->text(), QStringLiteral("LD I0.0"));
  EXPECT_TRUE(Elements(0).empty());
  EXPECT_EQ(KeyboardTarget(), &editor);
  ASSERT_TRUE(Pick(20125));
  EXPECT_EQ(editor.text(), QStringLiteral("LD I0.0"));
  Press(Qt::Key_Home);
  ASSERT_TRUE(ClickToolButton(frame_->InstructionToolBar(), 20141));
  EXPECT_EQ(editor.text(), QStringLiteral("D I0.0"));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("L")));
  Press(Qt::Key_A, Qt::ControlModifier);
  clipboard->clear();
  RightClick(&editor);
  ASSERT_NO_FATAL_FAILURE(PickInOpenMenu(view, PvCopy));
  EXPECT_EQ(clipboard->text(), QStringLiteral("LD I0.0"));
  ASSERT_EQ(KeyboardTarget(), &editor);
  Enter();
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.0");
  EXPECT_TRUE(facade_.asked.empty());

  // A cell of the symbol table.
  CSymbolVarView* symbols = OpenSymbols();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(symbols, 0, VarSymbolTable::kColumnComment, QStringLiteral("pump on")));
  CExtendInplaceEdit& cell = symbols->InplaceEdit();
  ASSERT_TRUE(Pick(20129));
  ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20123));
  EXPECT_TRUE(cell.isVisible());
  EXPECT_TRUE(cell.text().isEmpty());
  EXPECT_EQ(clipboard->text(), QStringLiteral("pump on"));
  ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20125));
  ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20125));
  EXPECT_EQ(cell.text(), QStringLiteral("pump onpump on"));
  RightClick(&cell);
  ASSERT_NO_FATAL_FAILURE(PickInOpenMenu(symbols, kTableCmdSelectAll));
  EXPECT_EQ(cell.selectedText(), QStringLiteral("pump onpump on"));
  ASSERT_EQ(KeyboardTarget(), &cell);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("pump off")));
  Enter();
  EXPECT_EQ(GetSymbolEntryComment(Current().Symbols, symbols->PageKey(), 0), L"pump off");
  EXPECT_TRUE(facade_.asked.empty());
}

// The project tree's label editing: a page's name typed (F2, or a click on the selected label)
// and not entered is saved by Ctrl+S and is a change Exit asks about, Yes saving it; Select All,
// Cut and Paste from the menu and the tool bar act on the text being typed.
TEST_P(E2eTableRule, ANameTypedIntoTheProjectTreeIsSavedAndExitAsksForIt) {
  ASSERT_NO_FATAL_FAILURE(StartSaved("names.lqw"));
  CProjectManagerView* tree = frame_->ProjectManagerPane()->View();

  // F2 on the main program's item opens its label selected; the name replaces it.
  QTreeWidgetItem* program = FirstTreeItem(TreeItemKind::ProgramBlockFolder);
  ASSERT_NO_FATAL_FAILURE(ClickTreeItem(program));
  const int programKey = tree->ItemRef(program).Data;
  Press(Qt::Key_F2);
  ASSERT_NE(LabelEditor(), nullptr);
  ASSERT_EQ(KeyboardTarget(), LabelEditor());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("Pump")));
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LabelEditor(), nullptr);
  EXPECT_EQ(Current().Program.GetBlockName(programKey), L"Pump");
  EXPECT_FALSE(Env().Modified.load());
  EXPECT_EQ(KeyboardTarget(), tree);

  // A second click on the selected label of the variable table opens its label.
  QTreeWidgetItem* table = FirstTreeItem(TreeItemKind::VariableSymbolFolder);
  const int tableKey = tree->ItemRef(table).Data;
  ASSERT_NO_FATAL_FAILURE(ClickTreeItem(table));
  ASSERT_NO_FATAL_FAILURE(ClickTreeItem(table));
  ASSERT_TRUE(WaitFor([this] { return LabelEditor() != nullptr; }));
  CItemInplaceEdit* editor = LabelEditor();
  ASSERT_EQ(KeyboardTarget(), editor);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("Valves")));
  QClipboard* clipboard = QApplication::clipboard();
  ASSERT_TRUE(Pick(20129));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("Valves"));
  ASSERT_TRUE(Pick(20123));
  EXPECT_EQ(LabelEditor(), editor);
  EXPECT_TRUE(editor->text().isEmpty());
  EXPECT_EQ(clipboard->text(), QStringLiteral("Valves"));
  ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20125));
  EXPECT_EQ(editor->text(), QStringLiteral("Valves"));
  EXPECT_EQ(KeyboardTarget(), editor);
  EXPECT_EQ(GetTablePageName(Current().Symbols, tableKey), L"USR_0");

  // Exit asks about the name still in its editor; Yes saves it.
  facade_.answers = {kIdYes};
  ASSERT_TRUE(Pick(CmdFileExit));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_EQ(facade_.asked[0].Text, TextAskSaveChanges());
  EXPECT_FALSE(frame_->isVisible());

  OpenProjectAsCurrent(File("names.lqw"));
  EXPECT_EQ(Current().Program.GetBlockName(programKey), L"Pump");
  EXPECT_EQ(GetTablePageName(Current().Symbols, tableKey), L"Valves");
}

// Ctrl+Z, Edit > Undo and the tool bar's Undo with the keys in a table, whose edits have no undo:
// the status bar says so and nothing is taken back, neither the table's text nor the rung typed
// before on the program page; Redo alike. From the project tree Undo acts on the program page.
TEST_P(E2eTableRule, UndoInATableTakesNothingBackAndSaysSo) {
  UseLanguage(GetParam());
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeRung(view, 0, QStringLiteral("I0.0"), QStringLiteral("Q0.0")));
  ASSERT_EQ(Elements(0).size(), 2u);
  const std::wstring noUndo = PickText(L"Undo takes back nothing here: edits in the tables cannot be undone.",
                                       L"撤销在此不起作用：表格中的编辑无法撤销。");
  const std::wstring noRedo = PickText(L"Redo does nothing here: edits in the tables cannot be undone.",
                                       L"重复在此不起作用：表格中的编辑无法撤销。");
  CSymbolVarView* symbols = OpenSymbols();
  ASSERT_NE(symbols, nullptr);
  const std::vector<std::pair<std::function<CExtendListCtrl*()>, int>> tables = {
      {[this] { return ShowLocals(0); }, ProgramVarTable::kColumnSymbol},
      {[this] { return Pick(CmdViewVariableSymbol) ? OpenSymbols() : nullptr; }, VarSymbolTable::kColumnSymbol},
      {[this] { return Pick(CmdViewDataBlock) ? DataBlock() : nullptr; }, DataBlockRows::kColumnAddress},
      {[this] { return Chart(); }, 0},
  };
  const QString texts[] = {QStringLiteral("Tmp1"), QStringLiteral("Pump"), QStringLiteral("VW0"),
                           QStringLiteral("I0.1")};
  for (size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    CExtendListCtrl* grid = tables[i].first();
    ASSERT_NE(grid, nullptr);
    TypeCell(*grid, 0, tables[i].second, texts[i]);
    ASSERT_EQ(CellText(grid, 0, tables[i].second), texts[i].toStdWString());
    for (const int way : {0, 1, 2}) {
      frame_->statusBar()->clearMessage();
      if (way == 0) {
        Press(Qt::Key_Z, Qt::ControlModifier);
      } else if (way == 1) {
        ASSERT_TRUE(Pick(20121));
      } else {
        ASSERT_TRUE(ClickToolButton(frame_->StandardToolBar(), 20121));
      }
      EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), noUndo) << way;
      EXPECT_EQ(CellText(grid, 0, tables[i].second), texts[i].toStdWString()) << way;
      EXPECT_EQ(Elements(0).size(), 2u) << way;
    }
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(), noRedo);
    EXPECT_EQ(Elements(0).size(), 2u);
  }
  EXPECT_TRUE(facade_.asked.empty());
  // From the project tree Undo takes back the coil typed last on the page in view.
  ASSERT_TRUE(Pick(CmdViewProgramEditor));
  CProjectManagerView* tree = frame_->ProjectManagerPane()->View();
  tree->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), tree);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Elements(0).size(), 1u);
}

// The status chart shows a row a global symbol names in the symbol's data type, typed as the
// symbol or as its address; Forced chosen on a timer's or a counter's row, whose force the PLC
// never takes, sends nothing and the status bar says so, with the areas that are forced.
TEST_P(E2eTableRule, TheStatusChartTakesASymbolsTypeAndSaysWhatItCannotForce) {
  UseLanguage(GetParam());
  Start();
  CSymbolVarView* symbols = OpenSymbols();
  ASSERT_NE(symbols, nullptr);
  TypeCell(*symbols, 0, VarSymbolTable::kColumnSymbol, QStringLiteral("Speed"));
  TypeCell(*symbols, 0, VarSymbolTable::kColumnAddress, QStringLiteral("VD200"));
  ClickGridCell(*symbols, 0, VarSymbolTable::kColumnType);
  ASSERT_NO_FATAL_FAILURE(TypeText(QStringLiteral("RE")));
  Press(Qt::Key_Return);
  ASSERT_EQ(CellText(symbols, 0, VarSymbolTable::kColumnType), L"REAL");
  CStatusChartView* chart = Chart();
  ASSERT_NE(chart, nullptr);
  TypeCell(*chart, 0, 0, QStringLiteral("Speed"));
  TypeCell(*chart, 1, 0, QStringLiteral("VD200"));
  TypeCell(*chart, 2, 0, QStringLiteral("VD204"));
  EXPECT_EQ(CellText(chart, 0, 1), L"REAL");
  EXPECT_EQ(CellText(chart, 1, 1), L"REAL");
  EXPECT_EQ(CellText(chart, 2, 1), L"DINT");

  const std::wstring forced = PickText(L"Forced", L"强制");
  for (const QString& address : {QStringLiteral("T37"), QStringLiteral("C10")}) {
    SCOPED_TRACE(address.toStdString());
    TypeCell(*chart, 3, 0, address);
    frame_->statusBar()->clearMessage();
    ClickGridCell(*chart, 3, 3);
    ASSERT_TRUE(chart->InplaceList().isVisible());
    ASSERT_NO_FATAL_FAILURE(TypeText(QString::fromStdWString(forced.substr(0, 1))));
    ASSERT_EQ(chart->InplaceList().currentItem()->text().toStdWString(), forced);
    Press(Qt::Key_Return);
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdWString(),
              address.toStdWString() + PickText(L" cannot be forced, and nothing was sent: only operands of I, Q, AI, "
                                                L"AQ are forced and released.",
                                                L" 不能强制，未发送任何内容：只有 I、Q、AI、AQ 的操作数可以强制或取消强制。"));
    EXPECT_NE(CellText(chart, 3, 3), forced);
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// A status text longer than the room beside the status bar's panes is shown whole: the bar grows
// to the lines it takes, and back to one line when it goes.
TEST_P(E2eTableRule, ALongStatusTextIsShownWhole) {
  UseLanguage(GetParam());
  Start();
  frame_->showNormal();
  frame_->resize(720, 600);
  QApplication::processEvents();
  QStatusBar* bar = frame_->statusBar();
  const int oneLine = bar->height();
  // Text typed on a variable's Var Type, whose comment holds a text: the word is long.
  ASSERT_NE(OpenProgramEditor(), nullptr);
  CExtendListCtrl* locals = Locals();
  ASSERT_NE(locals, nullptr);
  TypeCell(*locals, 0, ProgramVarTable::kColumnComment, QStringLiteral("keep me"));
  ClickGridCell(*locals, 0, ProgramVarTable::kColumnArea);
  ASSERT_NO_FATAL_FAILURE(TypeText(QStringLiteral("OUT")));
  QApplication::processEvents();
  const QString said = bar->currentMessage();
  ASSERT_FALSE(said.isEmpty());
  EXPECT_NE(said.indexOf(QStringLiteral("OUT")), -1);
  const QFontMetrics metrics(bar->font());
  const int room = frame_->CommStatusPane()->x() - 8;
  EXPECT_GT(metrics.horizontalAdvance(said), room);
  const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, said);
  EXPECT_GE(bar->height(), wrapped.height());
  EXPECT_GT(bar->height(), oneLine);
  EXPECT_EQ(GetLocalVarComment(0, 0), L"keep me");
  // The cursor goes on: the word goes, the bar is one line again.
  Press(Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  EXPECT_EQ(bar->height(), oneLine);
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eTableRule, ::testing::Values(kLanguageEnglish, kLanguageChinese),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == kLanguageChinese ? "Chinese" : "English";
                         });

}  // namespace
}  // namespace Brenno::e2e
