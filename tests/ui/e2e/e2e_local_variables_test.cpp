// Local variables in daily use: the code of a subroutine goes on naming its variables while the
// user adds a parameter above one that is used, widens a variable or deletes one, all in the
// variable table above the program. A variable's code follows it to its new address; the code of
// a variable deleted keeps its name, is drawn red and Compile All refuses it.
#include <QMenu>
#include <QStatusBar>

#include "core/env/operand_binding.h"
#include "core/env/language.h"
#include "core/program/ladder_painter.h"
#include "core/project/local_var_table.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "tests/ui/e2e/e2e_x_server.h"
#include "ui/shell/find_and_replace_dlg.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/table_commands.h"
#include "ui/views/instruction/editor_input_dlg.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/views/xref/cross_refer_view.h"

namespace Brenno::e2e {
namespace {

class E2eLocalVariables : public E2eWorkbench {
 protected:
  int Subroutine() { return Current().Program.SubroutineTable.Working.begin()->first; }
  ProgramPage& SubroutinePage() { return Current().Program.GetProgramPage(Subroutine()); }

  // The row of the n-th variable of the area in SBR_0's table; -1 when there is none.
  int RowOf(int area, int n) {
    const LocalVarTable& variables = SubroutinePage().LocalVars;
    for (size_t row = 0; row < variables.size(); ++row) {
      if (variables[row].Area == area && n-- == 0) return static_cast<int>(row);
    }
    return -1;
  }
  int LastRowOf(int area) {
    const LocalVarTable& variables = SubroutinePage().LocalVars;
    for (size_t row = variables.size(); row-- > 0;) {
      if (variables[row].Area == area) return static_cast<int>(row);
    }
    return -1;
  }
  const VarEntry* Variable(const std::wstring& name) {
    for (const VarEntry& entry : SubroutinePage().LocalVars) {
      if (entry.Name == name) return &entry;
    }
    return nullptr;
  }

  // The unit of the key, SBR_0 for -1.
  int Unit(int key) { return key < 0 ? Subroutine() : key; }

  // The unit's table (SBR_0's unless another key is given), the cursor brought to the row with
  // Ctrl+Home and Down, which scrolls the row into view; null without the table.
  CExtendListCtrl* VariablesAtRow(int row, int key = -1) {
    CExtendListCtrl* variables = PageVariables(Unit(key));
    if (variables == nullptr || row < 0) return nullptr;
    variables->setFocus();
    Key(variables, Qt::Key_Home, QString(), Qt::ControlModifier);
    for (int i = 0; i < row; ++i) Key(variables, Qt::Key_Down);
    return variables;
  }

  // The name typed over the symbol of the IN row `row` of SBR_0's table.
  void NameInRow(int row, const QString& name) {
    CExtendListCtrl* variables = VariablesAtRow(RowOf(kVarAreaIn, row));
    ASSERT_NE(variables, nullptr);
    TypeCell(*variables, RowOf(kVarAreaIn, row), ProgramVarTable::kColumnSymbol, name);
  }

  // A variable named and typed in a row of the unit's table (SBR_0's unless another key is
  // given), as the user types and picks them.
  void Declare(int row, const QString& name, const QString& type, int key = -1) {
    CExtendListCtrl* variables = VariablesAtRow(row, key);
    ASSERT_NE(variables, nullptr);
    TypeCell(*variables, row, ProgramVarTable::kColumnSymbol, name);
    ASSERT_NO_FATAL_FAILURE(ChooseCell(*variables, row, ProgramVarTable::kColumnType, type));
    ASSERT_EQ(Current().Program.GetProgramPage(Unit(key)).LocalVars[static_cast<size_t>(row)].Name,
              name.toStdWString());
  }

  // A right click on a row of SBR_0's table, and the command picked in the menu that comes up.
  void PickInRowMenu(int row, int offset) {
    CExtendListCtrl* variables = VariablesAtRow(row);
    ASSERT_NE(variables, nullptr);
    ClickGridCell(*variables, row, ProgramVarTable::kColumnSymbol);
    const Rect r = variables->GetSubItemRect(row, ProgramVarTable::kColumnSymbol + 1);
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPointF global(variables->viewport()->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(variables->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(variables->viewport(), &release);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* picked = nullptr;
    for (QAction* action : menu->findChildren<QAction*>()) {
      if (action->data().toInt() == offset) picked = action;
    }
    ASSERT_NE(picked, nullptr);
    ASSERT_TRUE(picked->isEnabled());
    picked->trigger();
    menu->close();
    QApplication::processEvents();
  }

  // The operand texts of the box in network 0 of the unit (SBR_0 unless another key is given).
  std::vector<std::wstring> BoxOperands(int key = -1) {
    for (const LadElement& element : Current().Program.GetProgramPage(Unit(key)).Networks()[0].Grid.Elements) {
      if (!element.InCell || element.Name != L"MOV_W") continue;
      std::vector<std::wstring> texts;
      for (const auto* list : {&element.OperandIn, &element.OperandOut}) {
        for (const ElementOperand& operand : *list) texts.push_back(operand.Text);
      }
      return texts;
    }
    return {};
  }
  // Whether the box of network 0 of the unit (SBR_0 unless another key is given) shows an operand
  // in red.
  bool BoxShowsRed(int key = -1) {
    const ProgramPage& page = Current().Program.GetProgramPage(Unit(key));
    for (const LadElement& element : page.Networks()[0].Grid.Elements) {
      if (!element.InCell || element.Name != L"MOV_W") continue;
      ElementDisplay display;
      OnlineCacheSnapshot offline;
      BuildElementDisplay(element, page.ViewState, offline, display);
      for (const auto* list : {&display.OperandIn, &display.OperandOut}) {
        for (const OperandDisplay& shown : *list) {
          for (const ColorRun& run : shown.Runs) {
            if (run.colour == 10) return true;
          }
        }
      }
    }
    return false;
  }

  // The workbench started in the language with SBR_0's first two IN rows declared Aa and Bb, both
  // INT; SBR_0's program editor, or null.
  CProgramEditorMainView* StartWithAaAndBb(int language) {
    UseLanguage(language);
    Start();
    MessagesTakeTheFocus();
    if (OpenProgramEditor() == nullptr) return nullptr;
    Declare(RowOf(kVarAreaIn, 0), QStringLiteral("Aa"), QStringLiteral("INT"));
    Declare(RowOf(kVarAreaIn, 1), QStringLiteral("Bb"), QStringLiteral("INT"));
    return ::testing::Test::HasFatalFailure() ? nullptr : ClickTab(Subroutine());
  }

  // A click on a network's header, which selects the network.
  void ClickHeader(CProgramEditorMainView* view, int network) {
    const int top = kPageHeaderHeight + PageOf(view).NetworksHeight(0, network);
    const Rect visible = view->PageRectInView();
    Click(view->viewport(), QPoint(60 - visible.left, top + 8 - visible.top));
    QApplication::processEvents();
  }

  // In statement list, SBR_0's NETWORK 0 typed as LD SM0.0 / MOVW #Aa, VW0 / MOVW #Bb, VW2 and
  // NETWORK 1 as LD SM0.0; the first half of a swap (Bb typed over row 0's name) leaves both MOVW
  // lines red; NETWORK 0's statement-list editor opened with the keyboard. The view, or null.
  CProgramEditorMainView* HalfASwapThenEditNetwork0() {
    CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish);
    if (view == nullptr || !Pick(CmdViewStl)) return nullptr;
    ClickIntoStlNetwork(view, 0);
    Line(QStringLiteral("LD SM0.0"));
    Line(QStringLiteral("MOVW #Aa, VW0"));
    Keys(QStringLiteral("MOVW #Bb, VW2"));
    ClickIntoStlNetwork(view, 1);
    Keys(QStringLiteral("LD SM0.0"));
    NameInRow(0, QStringLiteral("Bb"));
    view = ClickTab(Subroutine());
    if (::testing::Test::HasFatalFailure() || view == nullptr) return nullptr;
    ClickIntoStlNetwork(view, 0);
    return KeyboardTarget() == &view->StlEditor() ? view : nullptr;
  }

  // In the open editor of HalfASwapThenEditNetwork0, the line of the first move split after its
  // mnemonic: Home, Right x4, Return.
  void SplitTheFirstMoveAfterItsMnemonic() {
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Down);
    Press(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Right);
    Enter();
  }

  // PLC > Compile All: the lines of the output pane.
  QString CompileAll() {
    NotifyMainFrame(EvOutputClear, intptr_t{0});
    EXPECT_TRUE(Pick(CmdPlcCompileAll));
    return OutputText();
  }
};

TEST_F(E2eLocalVariables, TheCodeKeepsNamingItsVariablesWhenTheTableChanges) {
  UseLanguage(kLanguageEnglish);
  ASSERT_NO_FATAL_FAILURE(Start());
  MessagesTakeTheFocus();
  ASSERT_NE(OpenProgramEditor(), nullptr);
  frame_->UpdateCommandStates();
  ASSERT_TRUE(frame_->Command(CmdViewSymbolic)->isChecked());

  // Aa, the first IN row, and Tmp, the last TEMP row, both INT: Tmp gets LW2.
  ASSERT_NO_FATAL_FAILURE(Declare(RowOf(kVarAreaIn, 0), QStringLiteral("Aa"), QStringLiteral("INT")));
  ASSERT_NO_FATAL_FAILURE(Declare(LastRowOf(kVarAreaTemp), QStringLiteral("Tmp"), QStringLiteral("INT")));
  ASSERT_NE(Variable(L"Tmp"), nullptr);
  EXPECT_EQ(Variable(L"Tmp")->Address, L"LW2");

  // Network 0 of SBR_0 typed: LD SM0.0, MOV_W #Aa, #Tmp.
  CProgramEditorMainView* view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, #Tmp")));
  ASSERT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Aa", L"#Tmp"}));

  // Bb, INT, in the second IN row takes LW2, and Tmp moves to LW4: the box still reads and writes
  // Aa and Tmp.
  ASSERT_NO_FATAL_FAILURE(Declare(RowOf(kVarAreaIn, 1), QStringLiteral("Bb"), QStringLiteral("INT")));
  EXPECT_EQ(Variable(L"Bb")->Address, L"LW2");
  EXPECT_EQ(Variable(L"Tmp")->Address, L"LW4");
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Aa", L"#Tmp"}));
  EXPECT_FALSE(BoxShowsRed());
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();

  // Shown in addresses, the box holds the variables' addresses as they are now.
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"LW0", L"LW4"}));
  ASSERT_TRUE(Pick(CmdViewSymbolic));

  // Aa widened to DINT: Bb and Tmp move on by two bytes. The box names Aa still, in red, and
  // Compile All refuses it there.
  CExtendListCtrl* variables = VariablesAtRow(RowOf(kVarAreaIn, 0));
  ASSERT_NE(variables, nullptr);
  ASSERT_NO_FATAL_FAILURE(
      ChooseCell(*variables, RowOf(kVarAreaIn, 0), ProgramVarTable::kColumnType, QStringLiteral("DINT")));
  EXPECT_EQ(Variable(L"Bb")->Address, L"LW4");
  EXPECT_EQ(Variable(L"Tmp")->Address, L"LW6");
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Aa", L"#Tmp"}));
  EXPECT_TRUE(BoxShowsRed());
  QString output = CompileAll();
  EXPECT_FALSE(output.endsWith(QStringLiteral("Total 0 Error(s)"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("NETWORK 0"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("Aa")) || output.contains(QStringLiteral("LD0"))) << output.toStdString();

  // Aa deleted: the box keeps its name, drawn red, and Compile All names it; Tmp follows.
  ASSERT_NO_FATAL_FAILURE(PickInRowMenu(RowOf(kVarAreaIn, 0), kTableCmdDeleteRow));
  EXPECT_EQ(Variable(L"Aa"), nullptr);
  EXPECT_EQ(Variable(L"Bb")->Address, L"LW0");
  EXPECT_EQ(Variable(L"Tmp")->Address, L"LW2");
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{MarkGoneOperand(L"#Aa"), L"#Tmp"}));
  EXPECT_TRUE(BoxShowsRed());
  output = CompileAll();
  EXPECT_FALSE(output.endsWith(QStringLiteral("Total 0 Error(s)"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("Aa"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("Bb"))) << output.toStdString();

  // Shown in addresses, the box keeps the name of the variable deleted and Tmp's new address.
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{MarkGoneOperand(L"#Aa"), L"LW2"}));
  EXPECT_TRUE(facade_.asked.empty());
}

// Two parameters trade names, each new name typed over the old one: the table shows the same name
// twice for a moment, and the box goes on moving the same variables. A row of no room and a
// parameter added above a bare local address say so in the status bar.
class E2eLocalVariablesInLanguage : public E2eLocalVariables, public ::testing::WithParamInterface<int> {
 protected:
  QString StatusMessage() const { return frame_->statusBar()->currentMessage(); }
};

TEST_P(E2eLocalVariablesInLanguage, NamesTradedOverTheOldOnesKeepTheProgram) {
  {
    const int language = GetParam();
    CProgramEditorMainView* view = StartWithAaAndBb(language);
    ASSERT_NE(view, nullptr);
    ClickCell(view, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, #Bb")));
    ASSERT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Aa", L"#Bb"}));

    // Bb over Aa: both rows bear Bb, the box is red and Compile All says why.
    ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("Bb")));
    ASSERT_NE(ClickTab(Subroutine()), nullptr);
    EXPECT_TRUE(BoxShowsRed());
    const QString output = CompileAll();
    EXPECT_TRUE(output.contains(language == kLanguageChinese ? QStringLiteral("第 2 个 IN 行也用此名称")
                                                             : QStringLiteral("which the 2nd IN row has as well")))
        << output.toStdString();
    // Aa over the second Bb: the box moves Aa's value into Bb's variable as before, under the names
    // the two now bear.
    ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
    ASSERT_NE(ClickTab(Subroutine()), nullptr);
    EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Bb", L"#Aa"}));
    EXPECT_FALSE(BoxShowsRed());
    EXPECT_TRUE(CompileAll().endsWith(language == kLanguageChinese ? QStringLiteral("总计 0 错误")
                                                                   : QStringLiteral("Total 0 Error(s)")))
        << OutputText().toStdString();
    ASSERT_TRUE(Pick(CmdViewSymbolic));
    EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"LW0", L"LW2"}));
    ASSERT_TRUE(Pick(CmdViewSymbolic));

    // LW4 written bare, then a parameter inserted above: the status bar names the address.
    view = ClickTab(Subroutine());
    ASSERT_NE(view, nullptr);
    ClickCell(view, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, LW4")));
    ASSERT_NO_FATAL_FAILURE(PickInRowMenu(RowOf(kVarAreaIn, 0), kTableCmdInsertRow));
    ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("New")));
    EXPECT_TRUE(StatusMessage().contains(QStringLiteral("LW4"))) << StatusMessage().toStdString();
    EXPECT_TRUE(StatusMessage().contains(language == kLanguageChinese ? QStringLiteral("作为裸地址使用")
                                                                      : QStringLiteral("used as a bare address")))
        << StatusMessage().toStdString();
    EXPECT_TRUE(facade_.asked.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eLocalVariablesInLanguage, ::testing::Values(kLanguageEnglish, kLanguageChinese));

// The first half of a swap leaves both boxes red; NETWORK 0 is cut with Ctrl+X and pasted back
// with Ctrl+V, and copied below NETWORK 1 with Ctrl+C and Ctrl+V; the second half of the swap ends
// it. Every box moves the variable it moved before, under the name that variable now has.
TEST_F(E2eLocalVariables, CutAndPastedWhileRedTheCodeKeepsItsVariables) {
  CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, VW0")));
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Bb, VW2")));

  ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("Bb")));
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(BoxShowsRed());

  ClickHeader(view, 0);
  Press(Qt::Key_X, Qt::ControlModifier);
  ClickHeader(view, 0);
  Press(Qt::Key_V, Qt::ControlModifier);
  ClickCell(view, 1, 0, 0);  // a selected network is drawn in the selection's colour
  ASSERT_TRUE(BoxShowsRed());
  ClickHeader(view, 0);
  Press(Qt::Key_C, Qt::ControlModifier);
  ClickHeader(view, 2);
  Press(Qt::Key_V, Qt::ControlModifier);

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  // Row 0 (LW0) is Bb now, row 1 (LW2) Aa: NETWORK 0 and its copy move Bb, NETWORK 1 moves Aa.
  std::vector<std::wstring> moved;
  for (const Network& network : SubroutinePage().Networks()) {
    for (const LadElement& element : network.Grid.Elements) {
      if (element.InCell && element.Name == L"MOV_W") moved.push_back(element.OperandIn.at(0).Text);
    }
  }
  EXPECT_EQ(moved, (std::vector<std::wstring>{L"#Bb", L"#Aa", L"#Bb"}));
  EXPECT_FALSE(BoxShowsRed());
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// In statement list: the first half of a swap leaves both MOVW lines red; in NETWORK 0's
// statement-list editor the first of them is cut with Ctrl+X and pasted below the other with
// Ctrl+V, and copied with Ctrl+C into NETWORK 1's editor; the second half of the swap ends it.
// Every line moves the variable it moved before, under the name that variable now has.
TEST_F(E2eLocalVariables, LinesCutAndPastedInTheStatementListEditorKeepTheirVariables) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  // The MOVW #Aa line selected whole (from the start of line 1 to the start of line 2), cut, and
  // pasted on a new line after the last.
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_X, Qt::ControlModifier);
  Press(Qt::Key_End, Qt::ControlModifier);
  Enter();
  Press(Qt::Key_V, Qt::ControlModifier);
  // That line copied (the selection from its start to the end of the text) into NETWORK 1.
  Press(Qt::Key_Up);
  Press(Qt::Key_Home);
  Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  Press(Qt::Key_C, Qt::ControlModifier);
  ClickIntoStlNetwork(view, 1);
  Press(Qt::Key_End, Qt::ControlModifier);
  Enter();
  Press(Qt::Key_V, Qt::ControlModifier);
  ClickIntoStlNetwork(view, 0);

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  // Row 0 (LW0) is Bb now, row 1 (LW2) Aa.
  EXPECT_EQ(Lines(SubroutinePage(), 0),
            (std::vector<std::wstring>{L"LD SM0.0", L"MOVW #Aa, VW2", L"MOVW #Bb, VW0", L""}));
  EXPECT_EQ(Lines(SubroutinePage(), 1), (std::vector<std::wstring>{L"LD SM0.0", L"MOVW #Bb, VW0", L""}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// On a real X server, with the keys sent through it: the held line selected (Home, Shift+End) and
// copied, the line below selected the same way to be overwritten, and Ctrl+V. Every selection goes
// to the X PRIMARY selection on the way; the copy pasted keeps what the held line named.
TEST_F(E2eLocalVariables, DISABLED_ASelectionBeforeThePasteChangesNothingOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_, testsupport::MillisecondsLeft()));
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  for (const char* key : {"ctrl+Home", "Down", "Home", "shift+End", "ctrl+c", "Down", "Home", "shift+End", "ctrl+v"}) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}), 0);
    QTest::qWait(60);
  }
  ASSERT_TRUE(WaitFor([&] { return TextOf(&view->StlEditor()).count(QStringLiteral("#Aa")) == 2; }))
      << TextOf(&view->StlEditor()).toStdString();
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Aa, VW0\nMOVW  #Aa, VW0");
  ClickIntoStlNetwork(view, 1);

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  // Row 0 (LW0) is Bb now: both lines name it.
  EXPECT_EQ(Lines(SubroutinePage(), 0),
            (std::vector<std::wstring>{L"LD SM0.0", L"MOVW #Bb, VW0", L"MOVW #Bb, VW0"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

TEST(E2eLocalVariablesOnAnXServer, ASelectionBeforeThePasteChangesNothing) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_ASelectionBeforeThePasteChangesNothingOnAnXServer"),
               {QStringLiteral("xdotool")});
}

// In statement list, the first half of a swap leaves #Aa and #Bb red. In NETWORK 0's statement-list
// editor #Aa is selected and typed again with the same text, the other operand of #Bb's line is
// typed again, and #Bb is typed over and taken back with Undo. Typed in its place as it showed,
// #Aa goes on naming its variable, as every operand left as it was does: when the swap ends, the
// line of #Aa names row 0 (Bb now), that of #Bb row 1 (Aa now).
TEST_F(E2eLocalVariables, AnOperandTypedAgainAsItShowedKeepsItsVariable) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  const auto selectFrom = [](int column, int count) {
    Press(Qt::Key_Home);
    for (int i = 0; i < column; ++i) Press(Qt::Key_Right);
    for (int i = 0; i < count; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  };
  // Line 1, "MOVW  #Aa, VW0": #Aa typed over itself.
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  selectFrom(6, 3);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("#Aa")));
  // Line 2, "MOVW  #Bb, VW2": VW2 typed again; #Bb typed over itself, then Undo.
  Press(Qt::Key_Down);
  selectFrom(11, 3);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("VW2")));
  selectFrom(6, 3);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("#Bb")));
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Aa, VW0\nMOVW  #Bb, VW2");
  ClickIntoStlNetwork(view, 1);
  EXPECT_EQ(StatusMessage().toStdString().find("refused:"), std::string::npos) << StatusMessage().toStdString();

  // Both still hold on to their rows: refused while both rows bear Bb, never read as a missing Aa.
  QString output = CompileAll();
  EXPECT_FALSE(output.contains(QStringLiteral("SBR_0 has no variable Aa"))) << output.toStdString();
  EXPECT_FALSE(output.endsWith(QStringLiteral("Total 0 Error(s)"))) << output.toStdString();
  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  // Row 0 (LW0) is Bb now, row 1 (LW2) Aa.
  EXPECT_EQ(Lines(SubroutinePage(), 0),
            (std::vector<std::wstring>{L"LD SM0.0", L"MOVW #Bb, VW0", L"MOVW #Aa, VW2"}));
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(Lines(SubroutinePage(), 0),
            (std::vector<std::wstring>{L"LD SM0.0", L"MOVW LW0, VW0", L"MOVW LW2, VW2"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// A held operand whose last letter was deleted and typed again (BackSpace, a), its line then cut
// and pasted below the next line in the same editor: it shows what it showed, in its place, and
// goes on holding its row wherever its line goes. When the swap ends it names row 0 (Bb now).
TEST_F(E2eLocalVariables, ALetterTypedAgainThenTheLineCutAndPastedKeepsTheHold) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  // Line 1's last letter of #Aa typed again; the line cut whole and pasted after line 2.
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  for (int i = 0; i < 9; ++i) Press(Qt::Key_Right);
  Press(Qt::Key_Backspace);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("a")));
  Press(Qt::Key_Home);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_X, Qt::ControlModifier);
  Press(Qt::Key_End, Qt::ControlModifier);
  Enter();
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Bb, VW2\nMOVW  #Aa, VW0\n");
  ClickIntoStlNetwork(view, 1);
  EXPECT_EQ(StatusMessage().toStdString().find("refused:"), std::string::npos) << StatusMessage().toStdString();

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  const std::vector<StlLine>& lines = SubroutinePage().Networks()[0].Lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].Operands, (std::vector<std::wstring>{L"LW2", L"VW2"}));
  EXPECT_EQ(lines[2].Operands, (std::vector<std::wstring>{L"LW0", L"VW0"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

// The first half of a swap holds #Aa on row 0. Its line split after the mnemonic (Home, Right x4,
// Return) and the editor left: both halves are red, and the status bar says why. Opened again, the
// halves joined (End, Delete) and the editor left; the swap ends: the line names row 0 (LW0, Bb
// now), never the variable that took the name Aa.
TEST_F(E2eLocalVariables, ALineSplitInOneOpeningAndJoinedInTheNextKeepsItsHold) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  SplitTheFirstMoveAfterItsMnemonic();
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW\n  #Aa, VW0\nMOVW  #Bb, VW2");
  ClickIntoStlNetwork(view, 1);
  EXPECT_TRUE(StatusMessage().contains(QStringLiteral("is no instruction of this PLC"))) << StatusMessage().toStdString();
  ClickIntoStlNetwork(view, 0);
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  Press(Qt::Key_End);
  Press(Qt::Key_Delete);
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Aa, VW0\nMOVW  #Bb, VW2");
  ClickIntoStlNetwork(view, 1);
  QString output = CompileAll();
  EXPECT_FALSE(output.contains(QStringLiteral("SBR_0 has no variable Aa"))) << output.toStdString();

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(Lines(SubroutinePage(), 0),
            (std::vector<std::wstring>{L"LD SM0.0", L"MOVW #Bb, VW0", L"MOVW #Aa, VW2"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

// The first half of a swap holds #Aa on row 0; its line split after the mnemonic leaves #Aa the
// first token of a line no instruction reads. Edit > Find And Replace finds it by what it shows,
// and View > Cross Reference lists it held, as the other held operand.
TEST_F(E2eLocalVariables, AHeldTokenThatStartsASplitLineIsFoundAndInTheCrossReference) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  SplitTheFirstMoveAfterItsMnemonic();
  ClickIntoStlNetwork(view, 1);

  ASSERT_TRUE(Pick(PvFindReplace));
  CFindAndReplaceDlg* find = frame_->FindReplaceDialog();
  ASSERT_TRUE(find->isVisible());
  Type(find->SearchEdit(), QStringLiteral("#Aa"));
  ASSERT_EQ(find->ResultList()->topLevelItemCount(), 1);
  EXPECT_EQ(find->ResultList()->topLevelItem(0)->text(1), QStringLiteral("SBR_0 (SBR0)  NETWORK 0  Ln 2"));
  EXPECT_EQ(find->ResultList()->topLevelItem(0)->text(2), QStringLiteral("#Aa"));
  find->hide();

  ASSERT_TRUE(Pick(CmdViewCrossReference));
  auto* xref = dynamic_cast<CCrossReferFrm*>(frame_->ChildFrame(ChildFrameKind::CrossReference));
  ASSERT_NE(xref, nullptr);
  CCrossReferView* uses = xref->ValueView();
  std::vector<std::wstring> held;
  for (int record = 0; record < uses->GetRecordCount(); ++record) {
    const std::wstring symbol = uses->Rows().GetCellContent(record, 0, 0, 1).Text;
    if (!symbol.empty()) held.push_back(symbol + L" " + uses->Rows().GetCellContent(record, 0, 0, 3).Text);
  }
  EXPECT_EQ(held, (std::vector<std::wstring>{L"#Aa #Aa (held on the 1st IN row)", L"#Bb MOVW (held on the 2nd IN row)"}));
}

// MAIN's NETWORK 0 copied with Ctrl+C, MAIN's Aa renamed Sa, and the network pasted with Ctrl+V
// into SBR_0, which has a Sa of its own: there the box reads #Aa, as the network showed when it was
// copied, which SBR_0 does not have: red, and Compile All refuses it. Pasted back into MAIN, it
// moves MAIN's variable, Sa now.
TEST_F(E2eLocalVariables, APasteIntoAnotherUnitAfterARenameTakesWhatTheCopyShowed) {
  UseLanguage(kLanguageEnglish);
  ASSERT_NO_FATAL_FAILURE(Start());
  MessagesTakeTheFocus();
  ASSERT_NE(OpenProgramEditor(), nullptr);
  constexpr int kMain = 0;
  ASSERT_NO_FATAL_FAILURE(Declare(RowOf(kVarAreaIn, 0), QStringLiteral("Sa"), QStringLiteral("INT")));
  ASSERT_NO_FATAL_FAILURE(Declare(0, QStringLiteral("Aa"), QStringLiteral("INT"), kMain));
  CProgramEditorMainView* view = ClickTab(kMain);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, VW0")));
  ClickHeader(view, 0);
  Press(Qt::Key_C, Qt::ControlModifier);

  CExtendListCtrl* variables = VariablesAtRow(0, kMain);
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Sa"));
  ASSERT_EQ(MainPage().LocalVars[0].Name, L"Sa");

  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickHeader(view, 0);
  // Ctrl+V right after the click, before the command states' timer has run: the shortcut brings
  // them up to date itself, and never meets Paste disabled as it was for the table.
  QAction* paste = frame_->Command(PvPaste);
  ASSERT_NE(paste, nullptr);
  paste->setEnabled(false);
  Press(Qt::Key_V, Qt::ControlModifier);
  ClickCell(view, 1, 0, 0);  // a selected network is drawn in the selection's colour
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Aa", L"VW0"}));
  EXPECT_TRUE(BoxShowsRed());

  view = ClickTab(kMain);
  ASSERT_NE(view, nullptr);
  ClickHeader(view, 0);
  Press(Qt::Key_V, Qt::ControlModifier);
  ClickCell(view, 1, 0, 0);
  EXPECT_EQ(BoxOperands(kMain), (std::vector<std::wstring>{L"#Sa", L"VW0"}));
  EXPECT_FALSE(BoxShowsRed(kMain));

  const QString output = CompileAll();
  EXPECT_TRUE(output.contains(QStringLiteral("SBR_0 has no variable Aa"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("Total 1 Error(s)"))) << output.toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// A double click opens the box in the instruction input box while its operand is red (the first
// half of a swap); another operand changed there, the one left as it showed still moves the
// variable it moved when the swap ends.
TEST_F(E2eLocalVariables, AnOperandLeftAsItShowedInTheInputBoxKeepsItsVariable) {
  CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, VW0")));
  ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("Bb")));
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  const LadElement* box = nullptr;
  for (const LadElement& element : SubroutinePage().Networks()[0].Grid.Elements) {
    if (element.InCell && element.Name == L"MOV_W") box = &element;
  }
  ASSERT_NE(box, nullptr);
  ClickCell(view, 0, box->Column, box->Row, true);
  CEditorInputDlg* input = frame_->InstructionInputBox();
  ASSERT_TRUE(input->isVisible());
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), input->Edit());
  EXPECT_EQ(input->Edit()->text(), QStringLiteral("MOV_W  #Aa, VW0"));
  Press(Qt::Key_End);
  Press(Qt::Key_Backspace);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("10")));
  EXPECT_FALSE(input->isVisible());

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Bb", L"VW10"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

// A row emptied while the code names it is marked as the rows the program cannot name are: its
// name cell says in red that it has no name (its tooltip says why), in both languages.
TEST_P(E2eLocalVariablesInLanguage, ARowEmptiedWhileTheCodeNamesItIsMarkedRed) {
  CProgramEditorMainView* view = StartWithAaAndBb(GetParam());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, VW0")));
  const int row = RowOf(kVarAreaIn, 0);
  CExtendListCtrl* variables = VariablesAtRow(row);
  ASSERT_NE(variables, nullptr);
  const auto red = [&](int record) {
    const QColor colour =
        variables->GetCellColor(record, 0, 0, ProgramVarTable::kColumnSymbol, kGridPartText + kGridModeNormal);
    const Colour expected = GridRed();
    return colour == QColor(expected.red, expected.green, expected.blue);
  };
  const auto shown = [&](int record) {
    ListCellInfo info;
    variables->GetCellContent(record, 0, 0, ProgramVarTable::kColumnSymbol, info);
    return info.text == nullptr ? QString() : QString::fromWCharArray(info.text, info.textLength);
  };
  EXPECT_FALSE(red(row));
  // The name selected in its editor and deleted.
  ClickGridCell(*variables, row, ProgramVarTable::kColumnSymbol);
  if (variables->InplaceEdit().isHidden()) ClickGridCell(*variables, row, ProgramVarTable::kColumnSymbol);
  ASSERT_TRUE(variables->InplaceEdit().isVisible());
  variables->InplaceEdit().selectAll();
  Press(Qt::Key_Delete);
  Enter();
  ASSERT_TRUE(SubroutinePage().LocalVars[static_cast<size_t>(row)].Name.empty());
  EXPECT_TRUE(red(row));
  EXPECT_EQ(shown(row), GetParam() == kLanguageChinese ? QStringLiteral("（无名称）") : QStringLiteral("(no name)"));
  EXPECT_FALSE(variables->GetCellHint(row, 0, 0, ProgramVarTable::kColumnSymbol).empty());
  // Named again, it shows its name; an empty row the code does not name shows nothing.
  ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("Aa")));
  EXPECT_EQ(shown(row), QStringLiteral("Aa"));
  EXPECT_FALSE(red(row));
  EXPECT_TRUE(shown(RowOf(kVarAreaTemp, 0)).isEmpty());
}

// TEMP rows named T1 and T2, names the table refuses (they are addresses): the box typed with
// #T1 and #T2 meanwhile names those rows all the same. Each renamed, it takes its operand along;
// the other holds on to its row, red, until it is renamed too, and the unit compiles.
TEST_F(E2eLocalVariables, OperandsTypedWhileTheirRowsNameIsRefusedFollowItsRename) {
  UseLanguage(kLanguageEnglish);
  ASSERT_NO_FATAL_FAILURE(Start());
  MessagesTakeTheFocus();
  ASSERT_NE(OpenProgramEditor(), nullptr);
  const int first = RowOf(kVarAreaTemp, 0);
  const int second = RowOf(kVarAreaTemp, 1);
  ASSERT_NO_FATAL_FAILURE(Declare(first, QStringLiteral("T1"), QStringLiteral("INT")));
  ASSERT_NO_FATAL_FAILURE(Declare(second, QStringLiteral("T2"), QStringLiteral("INT")));
  CProgramEditorMainView* view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #T1, #T2")));
  ASSERT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#T1", L"#T2"}));
  EXPECT_TRUE(BoxShowsRed());

  CExtendListCtrl* variables = VariablesAtRow(first);
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, first, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp1"));
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Tmp1", HoldOperandOnRow(L"#T2", second)}));
  EXPECT_TRUE(BoxShowsRed());
  variables = VariablesAtRow(second);
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, second, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp2"));
  EXPECT_EQ(BoxOperands(), (std::vector<std::wstring>{L"#Tmp1", L"#Tmp2"}));
  EXPECT_FALSE(BoxShowsRed());
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// A network copied while its operand held on to a row (Aa renamed to a name that is no name), the
// project saved and opened again: the paste brings that operand in red, and the status bar says so
// at the paste, naming where it was copied.
TEST_F(E2eLocalVariables, APasteCopiedBeforeTheProjectWasOpenedAgainSaysSoAtThePaste) {
  CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish);
  ASSERT_NE(view, nullptr);
  facade_.chosenPath = File("held.lqw");
  ASSERT_TRUE(Pick(CmdFileSave));
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W #Aa, #Bb")));
  ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("1x")));
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(ReadOperandBinding(BoxOperands().at(0)).Kind, OperandBindingKind::Row);
  ClickHeader(view, 0);
  Press(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(Pick(CmdFileSave));
  ASSERT_TRUE(Pick(CmdFileOpen));
  ASSERT_NE(OpenProgramEditor(), nullptr);
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickHeader(view, 1);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(StatusMessage().startsWith(
      QStringLiteral("Pasted in red, 1 operand (#Aa): copied before the project was opened again")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

}  // namespace
}  // namespace Brenno::e2e
