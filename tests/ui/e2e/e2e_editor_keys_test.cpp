// The workbench's keys in every one of its editors on an X display, where the line and text
// controls bind keys of their own (Ctrl+U empties the line, Ctrl+K takes the rest of it, Ctrl+D
// the character after the caret, and Ctrl+Shift+Z, not Ctrl+Y, redoes): each command key runs its
// command from every editor, which ends the open text or asks about it as every command does; no
// key of the controls changes a text unasked, also where no command takes the key; Ctrl+Y redoes in
// every editor as the control's own Redo key does there; a refused text held is asked about before
// Ctrl+U drops it. The tests run on an X server of their own (RunOnXServer).
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyledItemDelegate>

#include "tests/ui/e2e/e2e_workbench.h"
#include "tests/ui/e2e/e2e_x_server.h"
#include "ui/shell/find_and_replace_dlg.h"
#include "ui/shell/main_frame_commands.h"
#include "ui/views/data_blocks/data_block_rows.h"
#include "ui/views/symbols/var_symbol_table.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_edit_comment.h"

namespace Brenno::e2e {
namespace {

class E2eEditorKeysOnXServer : public E2eWorkbench {
 protected:
  // A way into an editor: Open types the n-th text (n from 0 to 7) into it, not entered, and leaves
  // the keys there; Entered says whether the project holds that text where the editor enters it.
  struct Door {
    const char* Name;
    std::function<void(int n)> Open;
    std::function<bool(int n)> Entered;
  };

  // The workbench on the X server, the main page in the ladder view with a contact in NETWORK 0.
  void StartOnXServer() {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_, testsupport::MillisecondsLeft()));
    view_ = OpenProgramEditor();
    ASSERT_NE(view_, nullptr);
    ClickCell(view_, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  }
  // The main page's view with the keys, in the ladder or the statement-list view, scrolled to its
  // top with Page Up (the program editor's window in front, as for its variable table).
  void InView(int mode) {
    if (MainPage().ViewState.ViewMode != mode) ASSERT_TRUE(Pick(mode == kViewModeLad ? CmdViewLad : CmdViewStl));
    BringTableToFront(kTableLocals);
    view_->setFocus();
    for (int i = 0; i < 100 && view_->PageRectInView().top > 0; ++i) Key(view_, Qt::Key_PageUp);
  }
  // The operand of the contact in the cell, or "" without one.
  std::wstring OperandAt(int network, int column) {
    const LadElement* element = ElementAt(network, column, 0);
    return element != nullptr && !element->OperandIn.empty() ? element->OperandIn[0].Text : std::wstring();
  }
  // The text of a table's cell.
  static std::wstring CellText(CExtendListCtrl& grid, int record, int column) {
    ListCellInfo info;
    grid.GetCellContent(record, 0, 0, column, info);
    return info.text == nullptr ? std::wstring() : std::wstring(info.text, static_cast<size_t>(info.textLength));
  }
  // The door of a table: the text typed into the cell of its first row (its first character on the
  // grid opens the editor, unless the click opened it on the old text, selected).
  Door TableDoor(const char* name, int table, int column, std::function<QString(int)> text) {
    return {name,
            [this, table, column, text](int n) {
              if (table == kTableSymbols && TableGrid(table) == nullptr) {
                OpenTreeItem(FirstTreeItem(TreeItemKind::VariableSymbolFolder));
              }
              BringTableToFront(table);
              CExtendListCtrl* grid = TableGrid(table);
              ASSERT_NE(grid, nullptr);
              ClickGridCell(*grid, 0, column);
              QString rest = text(n);
              if (grid->InplaceEdit().isHidden()) {
                ASSERT_NO_FATAL_FAILURE(Keys(rest.left(1)));
                rest = rest.mid(1);
              }
              ASSERT_EQ(KeyboardTarget(), &grid->InplaceEdit());
              ASSERT_NO_FATAL_FAILURE(Keys(rest));
            },
            [this, table, column, text](int n) {
              CExtendListCtrl* grid = TableGrid(table);
              return grid != nullptr && CellText(*grid, 0, column) == text(n).toStdWString();
            }};
  }
  // The editors with a text: the ladder view's instruction and operand editors, the network comment
  // editor, the statement-list editor, a cell of each table, and the project tree's label editor.
  std::vector<Door> TextDoors() {
    const auto nth = [](const char* format) { return [format](int n) { return QString::fromLatin1(format).arg(n); }; };
    return {
        {"instruction editor",
         [this](int n) {
           ASSERT_NO_FATAL_FAILURE(InView(kViewModeLad));
           ClickCell(view_, 1, 0, 0);
           ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I1.%1").arg(n)));
           ASSERT_EQ(KeyboardTarget(), &view_->InstructionEditor());
         },
         [this](int n) { return OperandAt(1, 0) == L"I1." + std::to_wstring(n); }},
        {"operand editor",
         [this](int n) {
           ASSERT_NO_FATAL_FAILURE(InView(kViewModeLad));
           ClickCell(view_, 0, 0, 0);
           Enter();
           ASSERT_EQ(KeyboardTarget(), &view_->OperandEditor());
           ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("I2.%1").arg(n)));
         },
         [this](int n) { return OperandAt(0, 0) == L"I2." + std::to_wstring(n); }},
        {"comment editor",
         [this](int n) {
           ASSERT_NO_FATAL_FAILURE(InView(kViewModeLad));
           const ProgramPage& page = MainPage();
           const Rect comment = Network::CommentRect(page.Networks()[0], page.ViewState, 0, kPageHeaderHeight);
           const Rect visible = view_->PageRectInView();
           Click(view_->viewport(), QPoint(comment.left + 20 - visible.left, comment.top + 6 - visible.top));
           ASSERT_EQ(KeyboardTarget(), &view_->CommentEditor());
           Press(Qt::Key_End, Qt::ControlModifier);
           ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral(" note%1").arg(n)));
         },
         [this](int n) {
           const std::vector<std::wstring>& lines = MainPage().Networks()[0].Comments;
           return !lines.empty() && lines.back().ends_with(L" note" + std::to_wstring(n));
         }},
        {"statement-list editor",
         [this](int n) {
           ASSERT_NO_FATAL_FAILURE(InView(kViewModeStl));
           ClickIntoStlNetwork(view_, 3);
           ASSERT_EQ(KeyboardTarget(), &view_->StlEditor());
           Press(Qt::Key_End, Qt::ControlModifier);
           if (!TextOf(&view_->StlEditor()).isEmpty()) Enter();
           ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I3.%1").arg(n)));
         },
         [this](int n) {
           const std::vector<std::wstring> lines = Lines(MainPage(), 3);
           return !lines.empty() && lines.back() == L"LD I3." + std::to_wstring(n);
         }},
        TableDoor("symbol table", kTableSymbols, VarSymbolTable::kColumnSymbol, nth("Pump%1")),
        TableDoor("variable table", kTableLocals, ProgramVarTable::kColumnSymbol, nth("Speed%1")),
        TableDoor("data block", kTableData, DataBlockRows::kColumnAddress,
                  [](int n) { return QStringLiteral("VW%1").arg(100 + 2 * n); }),
        TableDoor("status chart", kTableChart, 0, nth("I4.%1")),
        {"project tree label",
         [this](int n) {
           CProjectManagerView* tree = Tree();
           QTreeWidgetItem* item = FirstTreeItem(TreeItemKind::VariableSymbolFolder);
           ASSERT_NE(item, nullptr);
           tree->scrollToItem(item);
           tree->setFocus();
           Click(tree->viewport(), tree->visualItemRect(item).center());
           // (A click on the label selected already opens it a moment later, F2 at once.)
           Press(Qt::Key_F2);
           ASSERT_TRUE(WaitFor([] { return qobject_cast<CItemInplaceEdit*>(KeyboardTarget()) != nullptr; }));
           ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("Valves%1").arg(n)));
         },
         [this](int n) {
           const int key = Tree()->ItemRef(FirstTreeItem(TreeItemKind::VariableSymbolFolder)).Data;
           return Current().Symbols.GetWorkingPage(key).Name == L"Valves" + std::to_wstring(n);
         }},
    };
  }
  // The ladder view's list of elements (F9), whose choice goes in as a command ends it.
  Door ElementListDoor() {
    return {"element list",
            [this](int n) {
              ASSERT_NO_FATAL_FAILURE(InView(kViewModeLad));
              ClickCell(view_, 2, n, 0);
              Press(Qt::Key_F9);
              ASSERT_EQ(KeyboardTarget(), &view_->ElementList());
            },
            [this](int n) { return ElementAt(2, n, 0) != nullptr; }};
  }
  // The Find And Replace window a command key opened closed, the keys back in the workbench.
  void BackToTheWorkbench() {
    auto* find = frame_->findChild<CFindAndReplaceDlg*>();
    if (find == nullptr || !find->isVisible()) return;
    find->hide();
    frame_->activateWindow();
    ASSERT_TRUE(WaitFor([this] { return frame_->isActiveWindow(); }));
  }

  CProgramEditorMainView* view_ = nullptr;
};

// Each of the workbench's command keys in each editor with a text typed and not entered: the
// command runs (where it is enabled), its text entered first; where it is not enabled, the text
// stays as typed in its editor. Every command here stops at its first question or file dialog
// (Cancel), or at a message (the program does not compile: NETWORK 2 holds contacts alone).
TEST_F(E2eEditorKeysOnXServer, DISABLED_EveryCommandKeyRunsItsCommandFromEveryEditor) {
  ASSERT_NO_FATAL_FAILURE(StartOnXServer());
  const std::pair<int, Qt::Key> commands[] = {
      {CmdFileNew, Qt::Key_N},    {CmdFileOpen, Qt::Key_O},           {CmdFileOpenPmw, Qt::Key_P}, {CmdFileSave, Qt::Key_S},
      {CmdFileUpload, Qt::Key_U}, {CmdFileDownloadDirect, Qt::Key_D}, {20130, Qt::Key_F},
  };
  std::vector<Door> doors = TextDoors();
  doors.push_back(ElementListDoor());
  for (const Door& door : doors) {
    for (int n = 0; n < static_cast<int>(std::size(commands)); ++n) {
      const auto [offset, key] = commands[n];
      SCOPED_TRACE(std::string(door.Name) + ", Ctrl+" + QKeySequence(key).toString().toStdString());
      ASSERT_NO_FATAL_FAILURE(door.Open(n));
      // (The project tree's label editor goes once it has ended.)
      const QPointer<QWidget> editor = KeyboardTarget();
      const QString typed = TextOf(editor);
      frame_->UpdateCommandStates();
      QAction* action = frame_->Command(offset);
      const bool enabled = action->isEnabled();
      QSignalSpy ran(action, &QAction::triggered);
      const size_t asked = facade_.asked.size();
      Press(key, Qt::ControlModifier);
      EXPECT_EQ(ran.count(), enabled ? 1 : 0);
      if (enabled) {
        EXPECT_TRUE(door.Entered(n));
        EXPECT_TRUE(editor.isNull() || !editor->isVisible());
        EXPECT_LE(facade_.asked.size(), asked + 1);
      } else {
        EXPECT_EQ(KeyboardTarget(), editor);
        EXPECT_EQ(TextOf(editor), typed);
        Press(Qt::Key_Escape);
      }
      ASSERT_NO_FATAL_FAILURE(BackToTheWorkbench());
    }
  }
  EXPECT_EQ(Current().Program.GetBlockName(0), L"MAIN");
}

// The keys the controls bind to changes of the text no command names change nothing: Ctrl+K in
// every editor of the workbench, and Ctrl+U, Ctrl+K and Ctrl+D in each kind of editor where no
// command takes them (a command's key, Download's Ctrl+D, reaches the editor while the command is
// disabled).
TEST_F(E2eEditorKeysOnXServer, DISABLED_NoKeyOfTheTextControlsChangesTheTextUnasked) {
  ASSERT_NO_FATAL_FAILURE(StartOnXServer());
  for (const Door& door : TextDoors()) {
    SCOPED_TRACE(door.Name);
    ASSERT_NO_FATAL_FAILURE(door.Open(0));
    QWidget* editor = KeyboardTarget();
    const QString typed = TextOf(editor);
    Press(Qt::Key_Home);
    Press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(TextOf(editor), typed);
    EXPECT_EQ(KeyboardTarget(), editor);
    Press(Qt::Key_Escape);
  }

  QWidget window;
  window.resize(400, 100);
  CInplaceEdit operand;
  CExtendInplaceEdit cell;
  CInplaceEditContent lines;
  CInplaceEditComment comment;
  QStyledItemDelegate delegate;
  CItemInplaceEdit label(&window, &delegate, nullptr);
  for (InplaceEditorState* editor : std::initializer_list<InplaceEditorState*>{&operand, &cell, &lines, &comment}) {
    ASSERT_TRUE(editor->Create(&window, 1));
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::MillisecondsLeft()));
  window.activateWindow();
  ASSERT_TRUE(WaitFor([&window] { return window.isActiveWindow(); }));
  const Rect place{0, 0, 300, 40};
  const std::vector<std::pair<QWidget*, std::function<void()>>> editors = {
      {&operand, [&] { operand.Open(0, 0, L"LD I0.1", 0, place); }},
      {&cell, [&] { cell.Open(0, 0, L"LD I0.1", 0, 0, place); }},
      {&lines, [&] { lines.Open(0, 0, L"LD I0.1", place); }},
      {&comment, [&] { comment.Open(0, 0, L"LD I0.1", place); }},
      {&label, [&] {
         label.setText(QStringLiteral("LD I0.1"));
         label.show();
         label.setFocus();
       }},
  };
  for (const auto& [editor, open] : editors) {
    SCOPED_TRACE(editor->metaObject()->className());
    open();
    ASSERT_EQ(KeyboardTarget(), editor);
    for (const Qt::Key key : {Qt::Key_U, Qt::Key_K, Qt::Key_D}) {
      Press(Qt::Key_Home);
      Press(key, Qt::ControlModifier);
      EXPECT_EQ(TextOf(editor), QStringLiteral("LD I0.1")) << QKeySequence(key).toString().toStdString();
    }
    editor->hide();
  }
}

// Ctrl+Y after Ctrl+Z leaves every editor's text as Ctrl+Shift+Z, the control's own Redo key,
// leaves it, the editor open and nothing entered. In the statement-list editor a line moved with
// Ctrl+X and Ctrl+V, taken back with Ctrl+Z twice, is moved again with Ctrl+Y twice, and the
// network takes the lines so.
TEST_F(E2eEditorKeysOnXServer, DISABLED_CtrlYRedoesInEveryEditorAsTheControlsOwnRedoKey) {
  ASSERT_NO_FATAL_FAILURE(StartOnXServer());
  for (const Door& door : TextDoors()) {
    SCOPED_TRACE(door.Name);
    ASSERT_NO_FATAL_FAILURE(door.Open(5));
    QWidget* editor = KeyboardTarget();
    Press(Qt::Key_Z, Qt::ControlModifier);
    const QString undone = TextOf(editor);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    const QString redone = TextOf(editor);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(editor), undone);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(TextOf(editor), redone);
    EXPECT_EQ(KeyboardTarget(), editor);
    EXPECT_FALSE(door.Entered(5));
    Press(Qt::Key_Escape);
  }

  ASSERT_NO_FATAL_FAILURE(InView(kViewModeStl));
  ClickIntoStlNetwork(view_, 4);
  auto& stl = view_->StlEditor();
  ASSERT_EQ(KeyboardTarget(), &stl);
  for (const char* line : {"LD I5.0", "= Q5.0", "LD I5.1"}) ASSERT_NO_FATAL_FAILURE(Line(QString::fromLatin1(line)));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q5.1")));
  const QString typed = TextOf(&stl);
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_X, Qt::ControlModifier);
  Press(Qt::Key_Down);
  Press(Qt::Key_V, Qt::ControlModifier);
  const QString moved = TextOf(&stl);
  ASSERT_EQ(moved, QStringLiteral("= Q5.0\nLD I5.0\nLD I5.1\n= Q5.1"));
  Press(Qt::Key_Z, Qt::ControlModifier);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&stl), typed);
  Press(Qt::Key_Y, Qt::ControlModifier);
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&stl), moved);
  ASSERT_EQ(KeyboardTarget(), &stl);
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(Lines(MainPage(), 4), (std::vector<std::wstring>{L"= Q5.0", L"LD I5.0", L"LD I5.1", L"= Q5.1"}));
}

// Ctrl+U in the instruction editor uploads as File > Upload does: the text typed is placed first
// and the upload asks to save the changes (Cancel stops it). With a refused text held it asks
// first whether to drop it, naming it: No keeps it as it was, Yes drops it and the upload goes on.
TEST_F(E2eEditorKeysOnXServer, DISABLED_CtrlUInTheInstructionEditorUploads) {
  ASSERT_NO_FATAL_FAILURE(StartOnXServer());
  // Whether an element of the main page has the operand.
  const auto placed = [this](const std::wstring& text) {
    for (const Network& net : MainPage().Networks()) {
      for (const LadElement& element : net.Grid.Elements) {
        for (const auto* operands : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
          for (const ElementOperand& operand : *operands) {
            if (operand.Text == text) return true;
          }
        }
      }
    }
    return false;
  };
  ClickCell(view_, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.0")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I0.1")));
  ASSERT_EQ(KeyboardTarget(), &view_->InstructionEditor());
  Press(Qt::Key_U, Qt::ControlModifier);
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_EQ(facade_.asked[0].Text, TextAskSaveChanges());
  EXPECT_TRUE(view_->InstructionEditor().isHidden());
  EXPECT_TRUE(placed(L"Q0.0"));
  EXPECT_TRUE(placed(L"I0.1"));

  ClickCell(view_, 4, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.2")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("ALD")));
  CInplaceEdit& editor = view_->InstructionEditor();
  ASSERT_EQ(KeyboardTarget(), &editor);
  ASSERT_EQ(editor.selectedText(), QStringLiteral("ALD"));
  facade_.answers = {kIdNo};
  Press(Qt::Key_U, Qt::ControlModifier);
  ASSERT_EQ(facade_.asked.size(), 2u);
  EXPECT_TRUE(Asked(L"\"ALD\" was refused"));
  EXPECT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), QStringLiteral("ALD"));
  facade_.answers = {kIdYes, kIdCancel};
  Press(Qt::Key_U, Qt::ControlModifier);
  ASSERT_EQ(facade_.asked.size(), 4u);
  EXPECT_EQ(facade_.asked[3].Text, TextAskSaveChanges());
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(Elements(4).size(), 1u);
}

// Each of the tests above in a child process of its own, on an X server of its own.
class EditorKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(EditorKeys, EveryKeyOfTheWorkbenchMeansTheSameInEveryEditorOnAnXServer) {
  RunOnXServer(QStringLiteral("E2eEditorKeysOnXServer.DISABLED_") + QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(OneAtATime, EditorKeys,
                         ::testing::Values("EveryCommandKeyRunsItsCommandFromEveryEditor",
                                           "NoKeyOfTheTextControlsChangesTheTextUnasked",
                                           "CtrlYRedoesInEveryEditorAsTheControlsOwnRedoKey",
                                           "CtrlUInTheInstructionEditorUploads"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace Brenno::e2e
