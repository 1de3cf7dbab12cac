// Local variables in daily use: the code of a subroutine goes on naming its variables while the
// user adds a parameter above one that is used, widens a variable or deletes one, all in the
// variable table above the program. A variable's code follows it to its new address; the code of
// a variable deleted keeps its name, is drawn red and Compile All refuses it.
#include <QClipboard>
#include <QScrollBar>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>

#include "core/env/clipboard.h"
#include "core/env/operand_binding.h"
#include "core/env/language.h"
#include "core/program/ladder_painter.h"
#include "core/program/stl_painter.h"
#include "core/project/local_var_table.h"
#include "platform/text_codec.h"
#include "tests/support/shipped_catalog.h"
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

  // The workbench started in the language (and of the FX type, with `fx`) with SBR_0's first two IN
  // rows declared Aa and Bb, both INT; SBR_0's program editor, or null.
  CProgramEditorMainView* StartWithAaAndBb(int language, bool fx = false) {
    UseLanguage(language);
    Start();
    if (fx && (ChooseType(QStringLiteral("FX")), ::testing::Test::HasFatalFailure())) return nullptr;
    facade_.asked.clear();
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

  // In statement list, SBR_0's NETWORK 0 typed as LD SM0.0 and the moves, and NETWORK 1 as
  // LD SM0.0; the first half of a swap (Bb typed over row 0's name) made; NETWORK 0's
  // statement-list editor opened with the keyboard. The view, or null.
  CProgramEditorMainView* HalfASwapThenEdit(const QStringList& moves) {
    CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish);
    if (view == nullptr || !Pick(CmdViewStl)) return nullptr;
    ClickIntoStlNetwork(view, 0);
    Line(QStringLiteral("LD SM0.0"));
    for (qsizetype i = 0; i + 1 < moves.size(); ++i) Line(moves[i]);
    Keys(moves.back());
    ClickIntoStlNetwork(view, 1);
    Keys(QStringLiteral("LD SM0.0"));
    NameInRow(0, QStringLiteral("Bb"));
    view = ClickTab(Subroutine());
    if (::testing::Test::HasFatalFailure() || view == nullptr) return nullptr;
    ClickIntoStlNetwork(view, 0);
    return KeyboardTarget() == &view->StlEditor() ? view : nullptr;
  }

  // HalfASwapThenEdit of MOVW #Aa, VW0 and MOVW #Bb, VW2: both MOVW lines red.
  CProgramEditorMainView* HalfASwapThenEditNetwork0() {
    return HalfASwapThenEdit({QStringLiteral("MOVW #Aa, VW0"), QStringLiteral("MOVW #Bb, VW2")});
  }
  // The same on a real X server, the main window active there and the keys going to the editor.
  CProgramEditorMainView* HalfASwapThenEditNetwork0OnTheXServer() {
    CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
    if (view == nullptr) return nullptr;
    frame_->activateWindow();
    if (!QTest::qWaitForWindowActive(frame_, testsupport::MillisecondsLeft())) return nullptr;
    return KeyboardTarget() == &view->StlEditor() ? view : nullptr;
  }

  static constexpr int kMainKey = 0;

  // The workbench started in the language with MAIN's TEMP rows 0 and 1 declared Aa and Bb (BOOL),
  // NETWORK 0 typed in statement list as LD #Aa / = Q0.0, the project saved as a.lqw; MAIN's view,
  // or null.
  CProgramEditorMainView* StartWithLdAaSaved(int language) {
    CProgramEditorMainView* view = StartWithLdAa(language);
    if (view == nullptr) return nullptr;
    facade_.chosenPath = File("a.lqw");
    return Pick(CmdFileSaveAs) ? view : nullptr;
  }

  // The same, the project not saved yet: it has no file.
  CProgramEditorMainView* StartWithLdAa(int language) {
    UseLanguage(language);
    Start();
    MessagesTakeTheFocus();
    if (OpenProgramEditor() == nullptr) return nullptr;
    Declare(0, QStringLiteral("Aa"), QStringLiteral("BOOL"), kMainKey);
    Declare(1, QStringLiteral("Bb"), QStringLiteral("BOOL"), kMainKey);
    CProgramEditorMainView* view = ClickTab(kMainKey);
    if (::testing::Test::HasFatalFailure() || view == nullptr || !Pick(CmdViewStl)) return nullptr;
    ClickIntoStlNetwork(view, 0);
    Line(QStringLiteral("LD #Aa"));
    Keys(QStringLiteral("= Q0.0"));
    ClickIntoStlNetwork(view, 1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Lines(MainPage(), 0), (std::vector<std::wstring>{L"LD #Aa", L"= Q0.0"}));
    EXPECT_TRUE(Env().ProjectPath.empty());
    return view;
  }

  // The first line of NETWORK 0's statement-list editor selected (Ctrl+Home, Shift+End), with the
  // keys given in between (such as Ctrl+C), and the editor left with Escape.
  void SelectTheFirstLineOfNetwork0(CProgramEditorMainView* view, const std::vector<QKeyCombination>& keys = {}) {
    ClickIntoStlNetwork(view, 0);
    ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ShiftModifier);
    for (const QKeyCombination key : keys) Press(key.key(), key.keyboardModifiers());
    Press(Qt::Key_Escape);
  }

  // StartWithLdAaSaved in English (StartWithLdAa, never saved, unless `saved`), and the line LD #Aa
  // selected in its editor (Home, Shift+End), which puts it on the X PRIMARY selection, and left with
  // Escape. MAIN's view, or null.
  CProgramEditorMainView* StartWithLdAaOnTheXSelection(bool saved = true) {
    CProgramEditorMainView* view = saved ? StartWithLdAaSaved(kLanguageEnglish) : StartWithLdAa(kLanguageEnglish);
    if (view == nullptr) return nullptr;
    SelectTheFirstLineOfNetwork0(view);
    QClipboard* board = QApplication::clipboard();
    const bool selected =
        WaitFor([board] { return board->text(QClipboard::Selection) == QStringLiteral("LD  #Aa"); });
    return selected && !::testing::Test::HasFailure() ? view : nullptr;
  }

  // The names of MAIN's rows 0 and 1 typed each over the other, and the project saved.
  void SwapMainNames() {
    const std::wstring first = MainPage().LocalVars[0].Name;
    const std::wstring second = MainPage().LocalVars[1].Name;
    for (const auto& [row, name] : {std::pair(0, second), std::pair(1, first)}) {
      CExtendListCtrl* variables = VariablesAtRow(row, kMainKey);
      ASSERT_NE(variables, nullptr);
      TypeCell(*variables, row, ProgramVarTable::kColumnSymbol, QString::fromStdWString(name));
    }
    ASSERT_TRUE(Pick(CmdFileSave));
  }

  // File > Open of the file (a.lqw unless named); MAIN's view in statement list with NETWORK 0's
  // editor open on a new line after its last (Ctrl+End, Return), or null.
  // With `keys`, opened by Ctrl+O.
  CProgramEditorMainView* OpenAgainOnANewLine(const char* file = "a.lqw", bool keys = false) {
    facade_.chosenPath = File(file);
    if (keys) {
      Press(Qt::Key_O, Qt::ControlModifier);
    } else if (!Pick(CmdFileOpen)) {
      return nullptr;
    }
    if (Env().ProjectPath != File(file) || OpenProgramEditor() == nullptr) return nullptr;
    CProgramEditorMainView* view = ClickTab(kMainKey);
    if (view == nullptr || MainPage().ViewState.ViewMode != kViewModeStl) return nullptr;
    ClickIntoStlNetwork(view, 0);
    if (KeyboardTarget() != &view->StlEditor()) return nullptr;
    Press(Qt::Key_End, Qt::ControlModifier);
    Enter();
    return view;
  }

  // The X selection's test (below).
  void ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRed(bool firstSave);

  // The operand of the last line of MAIN's NETWORK 0 is refused as copied before the project was
  // opened again, and shows `shown`.
  void ExpectPastedLastRefused(const std::wstring& shown) {
    const std::vector<StlLine>& lines = MainPage().Networks()[0].Lines;
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back().Operands.size(), 1u);
    const std::wstring pasted = lines.back().Operands[0];
    const OperandBinding binding = ReadOperandBinding(pasted);
    EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
    EXPECT_EQ(binding.Origin, ForeignOrigin::BeforeReopen);
    EXPECT_EQ(binding.Shown, shown);
  }

  // HalfASwapThenEdit of MOVW #Aa, VW10: #Aa held on row 0, red; the caret at the start of the MOVW
  // line.
  CProgramEditorMainView* HalfASwapThenEditTheMove() {
    CProgramEditorMainView* view = HalfASwapThenEdit({QStringLiteral("MOVW #Aa, VW10")});
    if (view == nullptr) return nullptr;
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Down);
    return ::testing::Test::HasFatalFailure() ? nullptr : view;
  }

  // HalfASwapThenEditTheMove, #Aa glued to its mnemonic (Home, Right x4, Delete x2), the editor
  // left, the swap ended (Aa typed over row 1's name) and NETWORK 0's editor opened again: the
  // view, or null.
  CProgramEditorMainView* GlueTheMoveThenEndTheSwap() {
    CProgramEditorMainView* view = HalfASwapThenEditTheMove();
    if (view == nullptr) return nullptr;
    Press(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Right);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Delete);
    EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW#Aa, VW10");
    ClickIntoStlNetwork(view, 1);
    NameInRow(1, QStringLiteral("Aa"));
    view = ClickTab(Subroutine());
    if (::testing::Test::HasFailure() || view == nullptr) return nullptr;
    ClickIntoStlNetwork(view, 0);
    if (KeyboardTarget() != &view->StlEditor()) return nullptr;
    EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW#Aa, VW10");
    return ::testing::Test::HasFailure() ? nullptr : view;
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
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0OnTheXServer();
  ASSERT_NE(view, nullptr);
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

// On a real X server, with the mouse and the keys sent through it: in NETWORK 0's statement-list
// editor, both MOVW lines red in the first half of a swap, a selection is dragged with the mouse to
// another place of the editor (a whole line behind the last, which makes the editor a line longer,
// a part of two lines into the first, an operand to the start), and Ctrl+Z is pressed until it
// takes nothing more back: the editor holds exactly what it opened with, its text and what each
// character carries, shown from its first line, and left, the network is as it was.
TEST_F(E2eLocalVariables, DISABLED_UndoAfterADragGivesBackWhatTheEditorHeldOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0OnTheXServer();
  ASSERT_NE(view, nullptr);
  CInplaceEditContent& editor = view->StlEditor();
  const QString opening = TextOf(&editor);
  ASSERT_EQ(opening, QStringLiteral("LD  SM0.0\nMOVW  #Aa, VW0\nMOVW  #Bb, VW2"));
  const std::vector<uint64_t> tags = editor.Tags();
  const std::vector<StlLine> lines = SubroutinePage().Networks()[0].Lines;
  // Where a place of the text is on the screen.
  const auto screenAt = [&editor](int position) {
    QTextCursor at(editor.document());
    at.setPosition(position);
    return editor.viewport()->mapToGlobal(editor.cursorRect(at).center());
  };
  struct Drag {
    const char* what;
    int start;  // the selection dragged
    int end;
    int to;  // the place it is dropped at
  } drags[] = {
      {"the first MOVW line behind the last", 10, 25, 39},
      {"a part of both MOVW lines into the first line", 21, 34, 4},
      {"#Aa to the start", 16, 19, 0},
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.what);
    QTextCursor selection(editor.document());
    selection.setPosition(drag.start);
    selection.setPosition(drag.end, QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);
    const QPoint from = screenAt(drag.start + 1) + QPoint(2, 0);
    const QPoint to = screenAt(drag.to) + QPoint(1, 0);
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), XdotoolDragArguments(from, to));
    ASSERT_TRUE(WaitFor([&] { return xdotool.state() == QProcess::NotRunning && TextOf(&editor) != opening; }))
        << xdotool.readAllStandardError().toStdString();
    ASSERT_EQ(xdotool.exitCode(), 0);
    ASSERT_EQ(KeyboardTarget(), &editor);
    // Ctrl+Z, each press waited for until it has taken a step back.
    for (int press = 0; press < 60 && TextOf(&editor) != opening && editor.document()->isUndoAvailable(); ++press) {
      const int steps = editor.document()->availableUndoSteps();
      ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+z")}), 0);
      ASSERT_TRUE(WaitFor([&] { return editor.document()->availableUndoSteps() < steps; })) << press;
    }
    EXPECT_EQ(TextOf(&editor), opening);
    EXPECT_EQ(editor.Tags(), tags);
    // Shown from its first line, as it opened: the next drag lands where the text shows.
    ASSERT_EQ(editor.verticalScrollBar()->value(), 0);
  }
  ClickIntoStlNetwork(view, 1);
  EXPECT_TRUE(SubroutinePage().Networks()[0].Lines == lines);
  EXPECT_TRUE(facade_.asked.empty());
}

TEST(E2eLocalVariablesOnAnXServer, UndoAfterADragGivesBackWhatTheEditorHeld) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_UndoAfterADragGivesBackWhatTheEditorHeldOnAnXServer"),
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

// In statement list, the first half of a swap leaves #Aa held on row 0 (LW0), red. In NETWORK 0's
// statement-list editor the line MOVW #Aa, VW10 is typed over as it showed, in each way a user
// does: selected whole (Home, Shift+End) and typed, the same through the input method, its name
// selected with a double click and typed, its other operand typed again. The swap then ends: the
// line names row 0 (Bb now, LW0), never the variable that took the name Aa, and the unit compiles.
// Typed over with another name, the line reads as typed.
const std::vector<std::wstring> kMoveKept = {L"LD SM0.0", L"MOVW #Bb, VW10"};

class E2eLineTypedOver : public E2eLocalVariables, public ::testing::WithParamInterface<int> {
 public:
  static constexpr int kWays = 5;

 protected:
  struct Way {
    const char* name;
    std::function<void()> type;
    const char* shown;                // the line in the editor after it
    std::vector<std::wstring> lines;  // NETWORK 0 after the swap
  };
  std::vector<Way> Ways(CProgramEditorMainView* view) {
    const auto selectLine = [] {
      Press(Qt::Key_Home);
      Press(Qt::Key_End, Qt::ShiftModifier);
    };
    return {
        {"selected whole and typed",
         [=] {
           selectLine();
           Keys(QStringLiteral("MOVW #Aa, VW10"));
         },
         "MOVW #Aa, VW10", kMoveKept},
        {"selected whole and typed through the input method",
         [=] {
           selectLine();
           for (const QString& composing : {QStringLiteral("M"), QStringLiteral("MO")}) {
             QInputMethodEvent compose(composing, {});
             QApplication::sendEvent(&view->StlEditor(), &compose);
           }
           QInputMethodEvent commit;
           commit.setCommitString(QStringLiteral("MOVW #Aa, VW10"));
           QApplication::sendEvent(&view->StlEditor(), &commit);
         },
         "MOVW #Aa, VW10", kMoveKept},
        {"its name double-clicked and typed",
         [=] {
           CInplaceEditContent& editor = view->StlEditor();
           QTextCursor name = editor.textCursor();
           name.movePosition(QTextCursor::StartOfBlock);
           name.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 8);
           QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.cursorRect(name).center());
           QApplication::processEvents();
           ASSERT_EQ(editor.textCursor().selectedText().toStdString(), "Aa");
           Keys(QStringLiteral("Aa"));
         },
         "MOVW  #Aa, VW10", kMoveKept},
        {"its other operand typed again",
         [] {
           Press(Qt::Key_End);
           for (int i = 0; i < 4; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);
           Keys(QStringLiteral("VW10"));
         },
         "MOVW  #Aa, VW10", kMoveKept},
        {"selected whole and typed with another name",
         [=] {
           selectLine();
           Keys(QStringLiteral("MOVW #Ab, VW10"));
         },
         "MOVW #Ab, VW10", {L"LD SM0.0", L"MOVW #Ab, VW10"}},
    };
  }
};

TEST_P(E2eLineTypedOver, KeepsTheVariableOfWhatItShowed) {
  CProgramEditorMainView* view = HalfASwapThenEditTheMove();
  ASSERT_NE(view, nullptr);
  const std::vector<Way> ways = Ways(view);
  ASSERT_EQ(ways.size(), static_cast<size_t>(kWays));
  const Way& way = ways[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(way.name);
  ASSERT_NO_FATAL_FAILURE(way.type());
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), std::string("LD  SM0.0\n") + way.shown);
  ClickIntoStlNetwork(view, 1);
  EXPECT_EQ(StatusMessage().toStdString().find("refused:"), std::string::npos) << StatusMessage().toStdString();

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(Lines(SubroutinePage(), 0), way.lines);
  const QString output = CompileAll();
  if (way.lines == kMoveKept) {
    EXPECT_TRUE(output.endsWith(QStringLiteral("Total 0 Error(s)"))) << output.toStdString();
    ASSERT_TRUE(Pick(CmdViewSymbolic));
    EXPECT_EQ(Lines(SubroutinePage(), 0), (std::vector<std::wstring>{L"LD SM0.0", L"MOVW LW0, VW10"}));
  } else {
    EXPECT_TRUE(output.contains(QStringLiteral("SBR_0 has no variable Ab"))) << output.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, E2eLineTypedOver, ::testing::Range(0, E2eLineTypedOver::kWays));

// The same on a real X server, with the keys sent through it: Home, Shift+End and the line typed.
TEST_F(E2eLocalVariables, DISABLED_ALineTypedOverAsItShowedKeepsItsVariableOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CProgramEditorMainView* view = HalfASwapThenEditTheMove();
  ASSERT_NE(view, nullptr);
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_, testsupport::MillisecondsLeft()));
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  for (const char* key : {"Home", "shift+End"}) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}), 0);
    QTest::qWait(60);
  }
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                               QStringLiteral("MOVW #Aa, VW10")}),
            0);
  ASSERT_TRUE(WaitFor([&] { return TextOf(&view->StlEditor()) == QStringLiteral("LD  SM0.0\nMOVW #Aa, VW10"); }))
      << TextOf(&view->StlEditor()).toStdString();
  ClickIntoStlNetwork(view, 1);

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(Lines(SubroutinePage(), 0), kMoveKept);
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

TEST(E2eLocalVariablesOnAnXServer, ALineTypedOverAsItShowedKeepsItsVariable) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_ALineTypedOverAsItShowedKeepsItsVariableOnAnXServer"),
               {QStringLiteral("xdotool")});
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

// The first half of a swap holds #Aa on row 0. Glued to its mnemonic (Home, Right x4, Delete x2)
// and the editor left; the swap ends. Set apart again (a blank typed), the operand shows at once
// the name its row has now, Bb, as closing the editor shows it; one Undo takes back the blank and
// the name together, Redo makes both again. The line names row 0 (LW0).
TEST_F(E2eLocalVariables, AnOperandSetApartAfterARenameShowsItsRowsNameAtOnce) {
  CProgramEditorMainView* view = GlueTheMoveThenEndTheSwap();
  ASSERT_NE(view, nullptr);
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  for (int i = 0; i < 4; ++i) Press(Qt::Key_Right);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral(" ")));
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW #Bb, VW10");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW#Aa, VW10");
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW #Bb, VW10");
  // The caret after the blank: the next key goes in there.
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral(" ")));
  EXPECT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Bb, VW10");
  ClickIntoStlNetwork(view, 1);
  EXPECT_EQ(Lines(SubroutinePage(), 0), kMoveKept);
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(SubroutinePage().Networks()[0].Lines.at(1).Operands, (std::vector<std::wstring>{L"LW0", L"VW10"}));
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
}

// The same on a real X server, the operand set apart by a blank put on the X PRIMARY selection
// (selected in the first line) and pasted with the middle button between the mnemonic and it.
TEST_F(E2eLocalVariables, DISABLED_AnOperandSetApartByAMiddleClickShowsItsRowsNameAtOnceOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CProgramEditorMainView* view = GlueTheMoveThenEndTheSwap();
  ASSERT_NE(view, nullptr);
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  QClipboard* board = QApplication::clipboard();
  ASSERT_TRUE(WaitFor([board] { return board->text(QClipboard::Selection) == QStringLiteral(" "); }));
  CInplaceMultiLineEditBase& editor = view->StlEditor();
  QTextCursor between = editor.textCursor();
  between.setPosition(static_cast<int>(std::string("LD  SM0.0\nMOVW").size()));
  const QPoint at = editor.cursorRect(between).center();
  ASSERT_TRUE(editor.viewport()->visibleRegion().contains(at));
  QTest::mouseClick(editor.viewport(), Qt::MiddleButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(TextOf(&editor).toStdString(), "LD  SM0.0\nMOVW #Bb, VW10");
  ClickIntoStlNetwork(view, 1);
  EXPECT_EQ(Lines(SubroutinePage(), 0), kMoveKept);
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(SubroutinePage().Networks()[0].Lines.at(1).Operands, (std::vector<std::wstring>{L"LW0", L"VW10"}));
}

TEST(E2eLocalVariablesOnAnXServer, AnOperandSetApartByAMiddleClickShowsItsRowsNameAtOnce) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_AnOperandSetApartByAMiddleClickShowsItsRowsNameAtOnceOnAnXServer"));
}

// The first half of a swap holds #Aa on row 0. The first move's mnemonic deleted and the second's
// cut and pasted in its place: the line shows as before, its characters from two lines. Typed over
// as it shows (Home, Shift+End, the line), #Aa keeps its hold and nothing is refused, as when the
// editor was closed before the keys; when the swap ends the line names row 0 (LW0, Bb now).
TEST_F(E2eLocalVariables, ALineOfTwoLinesCharactersTypedOverAsItShowsKeepsItsHold) {
  CProgramEditorMainView* view = HalfASwapThenEditNetwork0();
  ASSERT_NE(view, nullptr);
  const auto selectTheMnemonic = [] {
    Press(Qt::Key_Home);
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  };
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Down);
  selectTheMnemonic();
  Press(Qt::Key_Delete);
  Press(Qt::Key_Down);
  selectTheMnemonic();
  Press(Qt::Key_X, Qt::ControlModifier);
  Press(Qt::Key_Up);
  Press(Qt::Key_Home);
  Press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(TextOf(&view->StlEditor()).toStdString(), "LD  SM0.0\nMOVW  #Aa, VW0\n#Bb, VW2");
  Press(Qt::Key_Home);
  Press(Qt::Key_End, Qt::ShiftModifier);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("MOVW  #Aa, VW0")));
  ClickIntoStlNetwork(view, 1);
  EXPECT_FALSE(StatusMessage().contains(QStringLiteral("#Aa refused"))) << StatusMessage().toStdString();

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_EQ(Lines(SubroutinePage(), 0).at(1), L"MOVW #Bb, VW0");
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  EXPECT_EQ(SubroutinePage().Networks()[0].Lines.at(1).Operands, (std::vector<std::wstring>{L"LW0", L"VW0"}));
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
// copied, which SBR_0 does not have: red, said so at the paste, and Compile All refuses it. Pasted back into MAIN, it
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
  EXPECT_TRUE(StatusMessage().startsWith(
      QStringLiteral("Pasted in red, 1 operand (#Aa): copied from another program unit, where it named a variable")))
      << StatusMessage().toStdString();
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

// In the first half of a swap (Bb typed over row 0's name) each box holds #Aa on its row; each is
// typed over with the text it shows, every way an element is typed over: at the box clicked, in the
// instruction input box a double click opens, pasted into the cell's editor. Each box goes on
// naming the variable it named: once the swap ends, all read #Bb (row 0's address), and Compile
// All finds no error. In both shipped types.
class E2eLocalVariablesOfType : public E2eLocalVariables, public ::testing::WithParamInterface<const char*> {
 protected:
  bool Fx() const { return std::string(GetParam()) == "FX"; }
};

TEST_P(E2eLocalVariablesOfType, ABoxTypedOverWithTheTextItShowsKeepsItsVariable) {
  CProgramEditorMainView* view = StartWithAaAndBb(kLanguageEnglish, Fx());
  ASSERT_NE(view, nullptr);
  const QString text = Fx() ? QStringLiteral("MOV #Aa D10") : QStringLiteral("MOV_W #Aa, VW10");
  const std::wstring name = Fx() ? L"MOV" : L"MOV_W";
  const std::wstring out = Fx() ? L"D10" : L"VW10";
  enum Door { kAtTheBox, kInputBox, kPasted, kDoors };
  for (int network = 0; network < kDoors; ++network) {
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(Fx() ? QStringLiteral("LD M8000") : QStringLiteral("LD SM0.0")));
    ASSERT_NO_FATAL_FAILURE(Line(text));
  }
  // The box of the network, or null.
  const auto box = [this, &name](int network) -> const LadElement* {
    for (const LadElement& element : SubroutinePage().Networks()[static_cast<size_t>(network)].Grid.Elements) {
      if (element.InCell && element.Name == name) return &element;
    }
    return nullptr;
  };
  ASSERT_NO_FATAL_FAILURE(NameInRow(0, QStringLiteral("Bb")));
  view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  for (int network = 0; network < kDoors; ++network) {
    SCOPED_TRACE(network);
    ASSERT_NE(box(network), nullptr);
    const std::wstring held = box(network)->OperandIn[0].Text;
    ASSERT_TRUE(HasRefusingBinding(held));
    const int column = box(network)->Column;
    switch (network) {
      case kAtTheBox:
        ClickCell(view, network, column, 0);
        ASSERT_NO_FATAL_FAILURE(Line(text));
        break;
      case kInputBox: {
        ClickCell(view, network, column, 0, true);
        CEditorInputDlg* input = frame_->InstructionInputBox();
        ASSERT_TRUE(input->isVisible());
        QApplication::processEvents();
        ASSERT_EQ(KeyboardTarget(), input->Edit());
        Press(Qt::Key_Home);
        Press(Qt::Key_End, Qt::ShiftModifier);
        ASSERT_NO_FATAL_FAILURE(Line(text));
        EXPECT_FALSE(input->isVisible());
        break;
      }
      default:
        QApplication::clipboard()->setText(text);
        ClickCell(view, network, column, 0);
        ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("M")));
        ASSERT_EQ(KeyboardTarget(), &view->InstructionEditor());
        Press(Qt::Key_Home, Qt::ShiftModifier);
        Press(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(view->InstructionEditor().text(), text);
        Enter();
        break;
    }
    ASSERT_NE(box(network), nullptr);
    EXPECT_EQ(box(network)->OperandIn[0].Text, held);
    EXPECT_EQ(box(network)->OperandOut[0].Text, out);
    EXPECT_FALSE(StatusMessage().contains(QStringLiteral("Replaced"))) << StatusMessage().toStdString();
  }

  ASSERT_NO_FATAL_FAILURE(NameInRow(1, QStringLiteral("Aa")));
  ASSERT_NE(ClickTab(Subroutine()), nullptr);
  EXPECT_TRUE(CompileAll().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  for (int network = 0; network < kDoors; ++network) {
    ASSERT_NE(box(network), nullptr);
    EXPECT_EQ(box(network)->OperandIn[0].Text, L"#Bb") << network;
  }
  const std::wstring rowZero = SubroutinePage().LocalVars[static_cast<size_t>(RowOf(kVarAreaIn, 0))].Address;
  ASSERT_TRUE(Pick(CmdViewSymbolic));
  for (int network = 0; network < kDoors; ++network) {
    ASSERT_NE(box(network), nullptr);
    EXPECT_EQ(box(network)->OperandIn[0].Text, rowZero) << network;
  }
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, E2eLocalVariablesOfType, ::testing::Values("CM3", "FX"));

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
// project saved and opened again: the paste into its unit brings that operand in red, and the
// other name of the unit's variables (#Bb) too, and the status bar says so at the paste, naming
// where they were copied.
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
      QStringLiteral("Pasted in red, 2 operands (#Aa and #Bb): copied before the project was opened again")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// The copy on the clipboard as an earlier run of the workbench made it, one that has ended since:
// another run (the eight bytes after the payload's own eight), whose process did not start when
// the payload says (the eight bytes after the machine's eight and the process's four).
void AsCopiedByAnEndedRun() {
  QClipboard* board = QApplication::clipboard();
  const QString format = QString::fromLatin1(kStlTextPayloadFormat);
  const QMimeData* data = board->mimeData();
  ASSERT_TRUE(data != nullptr && data->hasFormat(format));
  QByteArray payload = data->data(format);
  ASSERT_GE(payload.size(), 36);
  for (const int at : {8, 28}) {
    for (int i = at; i < at + 8; ++i) payload[i] = static_cast<char>(~payload[i]);
  }
  auto* copied = new QMimeData;
  copied->setText(data->text());
  copied->setData(format, payload);
  board->setMimeData(copied);
}

// Statement list, MAIN: TEMP Aa and Bb (BOOL), NETWORK 0 LD #Aa / = Q0.0, saved as a.lqw. The line
// LD #Aa copied in its editor (Home, Shift+End, Ctrl+C, Escape), the two names swapped by typing
// each over the other, Ctrl+S, the file opened again with File > Open, and the copy pasted on a
// new line of NETWORK 0: the pasted operand is red, and the status bar and Compile All say it was
// copied before the project was opened again, in the UI's language; it never names the row that
// bears its name now. The same once more with the copy made as a second start of the workbench
// finds it (by a run that has ended).
TEST_P(E2eLocalVariablesInLanguage, ALineCopiedBeforeTheProjectWasOpenedAgainIsRedAndSaysSo) {
  const bool chinese = GetParam() == kLanguageChinese;
  ASSERT_NE(StartWithLdAaSaved(GetParam()), nullptr);
  for (const bool secondStart : {false, true}) {
    SCOPED_TRACE(secondStart ? "a second start" : "File > Open");
    // The copy names row 0, Aa the first time, Bb (after the swap) the second.
    const std::wstring copied = MainPage().LocalVars[0].Name;
    CProgramEditorMainView* view = ClickTab(kMainKey);
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectTheFirstLineOfNetwork0(view, {Qt::ControlModifier | Qt::Key_C}));
    ASSERT_EQ(QApplication::clipboard()->text().toStdWString(), L"LD  #" + copied);
    if (secondStart) ASSERT_NO_FATAL_FAILURE(AsCopiedByAnEndedRun());
    ASSERT_NO_FATAL_FAILURE(SwapMainNames());
    view = OpenAgainOnANewLine();
    ASSERT_NE(view, nullptr);
    Press(Qt::Key_V, Qt::ControlModifier);
    const std::wstring said =
        chinese ? L"粘贴的 1 个操作数显示为红色（#" + copied + L"）：在项目重新打开之前复制，其所指已无从得知；请重新写入。"
                : L"Pasted in red, 1 operand (#" + copied +
                      L"): copied before the project was opened again, and what it named is not known any more; "
                      L"write it again.";
    EXPECT_EQ(StatusMessage().toStdWString(), said);
    ClickIntoStlNetwork(view, 1);
    Press(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(ExpectPastedLastRefused(L"#" + copied));
    const QString output = CompileAll();
    EXPECT_TRUE(output.contains(chinese ? QStringLiteral("它是在项目重新打开之前复制的，其所指已无从得知；请重新写入")
                                        : QStringLiteral("it was copied before the project was opened again, and what "
                                                         "it named is not known any more; write it again")))
        << output.toStdString();
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// A project without a file: MAIN's TEMP Aa and Bb (BOOL), NETWORK 0 LD #Aa / = Q0.0 typed in
// statement list. The line LD #Aa copied in its editor (Home, Shift+End, Ctrl+C, Escape) before the
// project was ever saved, Ctrl+S saving it as n1.lqw, the two names swapped by typing, Ctrl+S,
// Ctrl+O of n1.lqw, and the copy pasted on a new line after = Q0.0: the copy is of the project that
// first save gave its file, so the pasted #Aa is red, said at the paste and by Compile All to be
// copied before the project was opened again; it never names L0.1, the row that bears its name now.
TEST_F(E2eLocalVariables, ALineCopiedBeforeTheFirstSaveIsRedOnceTheFileIsOpenedAgain) {
  CProgramEditorMainView* view = StartWithLdAa(kLanguageEnglish);
  ASSERT_NE(view, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectTheFirstLineOfNetwork0(view, {Qt::ControlModifier | Qt::Key_C}));
  ASSERT_EQ(QApplication::clipboard()->text().toStdWString(), L"LD  #Aa");
  facade_.chosenPath = File("n1.lqw");
  Press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Env().ProjectPath, File("n1.lqw"));
  ASSERT_NO_FATAL_FAILURE(SwapMainNames());
  view = OpenAgainOnANewLine("n1.lqw", true);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(MainPage().LocalVars[0].Name, L"Bb");
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(StatusMessage().toStdWString(),
            L"Pasted in red, 1 operand (#Aa): copied before the project was opened again, and what it named is not "
            L"known any more; write it again.");
  ClickIntoStlNetwork(view, 1);
  Press(Qt::Key_Escape);
  ASSERT_EQ(MainPage().Networks()[0].Lines.size(), 3u);
  ASSERT_NO_FATAL_FAILURE(ExpectPastedLastRefused(L"#Aa"));
  const QString output = CompileAll();
  EXPECT_TRUE(output.contains(QStringLiteral("it was copied before the project was opened again, and what it named "
                                             "is not known any more; write it again")))
      << output.toStdString();
  EXPECT_TRUE(output.endsWith(QStringLiteral("Total 1 Error(s)"))) << output.toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// MAIN's line LD #Aa (Aa a TEMP of MAIN) copied and pasted into SBR_0, which has no Aa: through the
// statement-list editor's Ctrl+V, Text Mode > Paste and the network clipboard's Ctrl+V the status
// bar says at the paste that #Aa came in red, copied from another program unit, and that SBR_0 has
// no variable of its name; left, each pasted line is red, and Compile All says why. In the UI's
// language.
TEST_P(E2eLocalVariablesInLanguage, ANameOfAVariableOfAnotherUnitPastedWhereNoneHasItIsSaid) {
  const bool chinese = GetParam() == kLanguageChinese;
  ASSERT_NE(StartWithLdAaSaved(GetParam()), nullptr);
  const QString said = QString::fromStdWString(
      chinese ? L"粘贴的 1 个操作数显示为红色（#Aa）：从另一程序单元复制，在那里它指向该单元的变量；SBR_0 "
                L"没有这个名称的变量。请在其变量表中添加，或重新写入该操作数。"
              : L"Pasted in red, 1 operand (#Aa): copied from another program unit, where it named a variable of "
                L"that unit; SBR_0 has no variable of that name. Add one to its variable table, or write the operand "
                L"again.");
  enum Door { kEditor, kTextMode, kNetworks };
  for (const Door door : {kEditor, kTextMode, kNetworks}) {
    SCOPED_TRACE(door == kEditor ? "editor" : door == kTextMode ? "Text Mode" : "networks");
    CProgramEditorMainView* view = ClickTab(kMainKey);
    ASSERT_NE(view, nullptr);
    if (door == kEditor) {
      ASSERT_NO_FATAL_FAILURE(SelectTheFirstLineOfNetwork0(view, {Qt::ControlModifier | Qt::Key_C}));
    } else {
      ClickHeader(view, 0);
      if (door == kTextMode) {
        ASSERT_TRUE(PickInContextMenu(view, PvTextCopy));
      } else {
        Press(Qt::Key_C, Qt::ControlModifier);
      }
    }
    view = ClickTab(Subroutine());
    ASSERT_NE(view, nullptr);
    if (door == kEditor) {
      ClickIntoStlNetwork(view, 0);
      ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
      Press(Qt::Key_V, Qt::ControlModifier);
    } else {
      ClickHeader(view, 0);
      if (door == kTextMode) {
        ASSERT_TRUE(PickInContextMenu(view, PvTextPaste));
      } else {
        Press(Qt::Key_V, Qt::ControlModifier);
      }
    }
    EXPECT_EQ(StatusMessage(), said);
    ClickIntoStlNetwork(view, SubroutinePage().NetworkCount() - 1);
    Press(Qt::Key_Escape);
  }
  // Each pasted line is drawn red.
  int red = 0;
  for (const Network& network : SubroutinePage().Networks()) {
    for (const StlLine& line : network.Lines) {
      if (line.Operands != std::vector<std::wstring>{L"#Aa"}) continue;
      StlLineView shown;
      OnlineCacheSnapshot offline;
      BuildStlLineView(line, SubroutinePage().ViewState, offline, shown);
      red += testsupport::MarksError(shown.Runs) ? 1 : 0;
    }
  }
  EXPECT_EQ(red, 3);
  const QString output = CompileAll();
  EXPECT_EQ(output.count(chinese ? QStringLiteral("SBR_0 没有变量 Aa") : QStringLiteral("SBR_0 has no variable Aa")), 3)
      << output.toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// On a real X server, through the X PRIMARY selection: MAIN's line LD #Aa selected in its editor
// (Home, Shift+End) and left with Escape, and pasted with the middle button into SBR_0's editor:
// the status bar says that #Aa, copied from another program unit, names no variable of SBR_0.
TEST_F(E2eLocalVariables, DISABLED_ASelectionOfANameOfAnotherUnitSaysSoAtThePasteOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ASSERT_NE(StartWithLdAaOnTheXSelection(), nullptr);
  CProgramEditorMainView* view = ClickTab(Subroutine());
  ASSERT_NE(view, nullptr);
  ClickIntoStlNetwork(view, 0);
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  ASSERT_NO_FATAL_FAILURE(MiddleClickBehindText(&view->StlEditor()));
  EXPECT_EQ(TextOf(&view->StlEditor()), QStringLiteral("LD  #Aa"));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral(
      "Pasted in red, 1 operand (#Aa): copied from another program unit, where it named a variable of that unit; "
      "SBR_0 has no variable of that name.")))
      << StatusMessage().toStdString();
}

TEST(E2eLocalVariablesOnAnXServer, ASelectionOfANameOfAnotherUnitSaysSoAtThePaste) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_ASelectionOfANameOfAnotherUnitSaysSoAtThePasteOnAnXServer"));
}

// On a real X server, through the X PRIMARY selection: the line LD #Aa selected in its editor
// (Home, Shift+End) and left with Escape, the project opened again with File > Open, the names
// swapped, and the selection pasted with the middle button on a new line of NETWORK 0: the operand
// is red, as a paste of the clipboard's copy is. The same with the selection made before the
// project was first saved (`firstSave`): the project saved with Ctrl+S as n1.lqw before it is
// opened again.
void E2eLocalVariables::ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRed(bool firstSave) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ASSERT_NE(StartWithLdAaOnTheXSelection(!firstSave), nullptr);
  QClipboard* board = QApplication::clipboard();
  if (firstSave) {
    facade_.chosenPath = File("n1.lqw");
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Env().ProjectPath, File("n1.lqw"));
  }
  ASSERT_NE(OpenAgainOnANewLine(firstSave ? "n1.lqw" : "a.lqw"), nullptr);
  Press(Qt::Key_Escape);
  ASSERT_NO_FATAL_FAILURE(SwapMainNames());
  ASSERT_EQ(board->text(QClipboard::Selection), QStringLiteral("LD  #Aa"));
  CProgramEditorMainView* view = ClickTab(kMainKey);
  ASSERT_NE(view, nullptr);
  ClickIntoStlNetwork(view, 0);
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  Press(Qt::Key_End, Qt::ControlModifier);
  Enter();
  ASSERT_NO_FATAL_FAILURE(MiddleClickBehindText(&view->StlEditor()));
  EXPECT_TRUE(StatusMessage().startsWith(
      QStringLiteral("Pasted in red, 1 operand (#Aa): copied before the project was opened again")))
      << StatusMessage().toStdString();
  ClickIntoStlNetwork(view, 1);
  Press(Qt::Key_Escape);
  ASSERT_NO_FATAL_FAILURE(ExpectPastedLastRefused(L"#Aa"));
}

TEST_F(E2eLocalVariables, DISABLED_ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRedOnAnXServer) {
  ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRed(false);
}

TEST_F(E2eLocalVariables, DISABLED_ASelectionMadeBeforeTheFirstSavePastesRedOnAnXServer) {
  ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRed(true);
}

TEST(E2eLocalVariablesOnAnXServer, ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRed) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_ASelectionMadeBeforeTheProjectWasOpenedAgainPastesRedOnAnXServer"));
}

TEST(E2eLocalVariablesOnAnXServer, ASelectionMadeBeforeTheFirstSavePastesRed) {
  RunOnXServer(QStringLiteral("E2eLocalVariables.DISABLED_ASelectionMadeBeforeTheFirstSavePastesRedOnAnXServer"));
}

}  // namespace
}  // namespace Brenno::e2e
