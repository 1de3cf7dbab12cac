// A refused ladder text pauses the typing and never stops the workbench, in both shipped types and
// both languages: every command given while it waits runs beside it (on what is placed, the
// refused text and what was held back still in view after) or asks first where it would take them
// out of view; once the refused text is corrected or given up, what was typed after it goes in as
// typed; Ctrl+Z in its editor acts on its text alone and places nothing.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/link/comm_port.h"
#include "core/link/comm_state.h"
#include "core/link/monitor_write_jobs.h"
#include "platform/text_codec.h"
#include "tests/support/double_click_wait.h"
#include "tests/support/simulated_plc.h"
#include "tests/ui/e2e/e2e_type_in_language.h"
#include "ui/shell/find_and_replace_dlg.h"
#include "ui/views/project_tree/project_tree_commands.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno::e2e {
namespace {

class E2eRefusedText : public E2eTypeInLanguage {
 protected:
  QString Refused() const { return For("ALD", "ANB"); }
  QString Coil() const { return For("= Q0.0", "OUT Y000"); }
  CInplaceEdit& Editor() { return view_->InstructionEditor(); }
  // The first operand of the contact in the cell of the first row, or "" without one.
  QString OperandAt(int network, int column) {
    const LadElement* element = ElementAt(network, column, 0);
    return element != nullptr && !element->OperandIn.empty() ? QString::fromStdWString(element->OperandIn[0].Text) : QString();
  }
  // Started in the main page; "LD <contact>", the refused mnemonic and the coil typed fast into
  // its first cell.
  void StartWithARefusedText() {
    ASSERT_NO_FATAL_FAILURE(view_ = StartEditing());
    ASSERT_NE(view_, nullptr);
    ClickCell(view_, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rALD\r= Q0.0\r", "LD X000\rANB\rOUT Y000\r")));
    ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  }
  // The refused text waits in its editor, red and selected, with the keys; the coil is held back
  // and quoted in the status bar; the program holds the contact alone.
  void ExpectStillWaiting() {
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().text(), Refused());
    EXPECT_EQ(Editor().selectedText(), Refused());
    EXPECT_EQ(Editor().palette().color(QPalette::Text), QtDrawResources::Shared().Colour(10));
    EXPECT_EQ(KeyboardTarget(), &Editor());
    EXPECT_TRUE(StatusMessage().startsWith(Pick("\"%1\" waits", "“%1”等待输入").arg(Coil()))) << StatusMessage().toStdString();
    EXPECT_EQ(Elements(0).size(), 1u);
    EXPECT_EQ(MainPage().ViewState.ViewMode, kViewModeLad);
  }
  // The last question asked names the refused text and the coil held back after it.
  void ExpectAskedToDrop(size_t asked) {
    ASSERT_EQ(facade_.asked.size(), asked);
    const std::wstring& text = facade_.asked.back().Text;
    const auto quoted = [](const QString& part) {
      return PickText(L"\"", L"\u201C") + part.toStdWString() + PickText(L"\"", L"\u201D");
    };
    EXPECT_NE(text.find(quoted(Refused())), std::wstring::npos) << platform::ToUtf8Lossy(text);
    EXPECT_NE(text.find(quoted(Coil())), std::wstring::npos) << platform::ToUtf8Lossy(text);
    EXPECT_NE(text.find(Language() == kLanguageChinese ? L"1 个文本" : L"1 text typed"), std::wstring::npos);
  }

  // The middle of the first data block's item in the project tree, scrolled into view.
  QPoint DataBlockInTree() {
    QTreeWidgetItem* block = FirstTreeItem(TreeItemKind::DataBlockFolder);
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return QPoint();
    Tree()->scrollToItem(block);
    return Tree()->visualItemRect(block).center();
  }
  // A click of the button there in the tree (the press moves the keys to the tree), and what
  // comes next at once, before the event loop runs: the click on a label selected already begins
  // its editing a moment later, and what a quick user does next comes before that.
  void ClickInTreeThen(QPoint at, Qt::MouseButton button, const std::function<void()>& next) {
    QTest::mouseMove(Tree()->viewport(), at);
    QTest::mouseClick(Tree()->viewport(), button, Qt::NoModifier, at);
    next();
    QApplication::processEvents();
  }
  void ClickInTree(QPoint at, Qt::MouseButton button = Qt::LeftButton) { ClickInTreeThen(at, button, [] {}); }
  // A double click there as the window system delivers it: a click, then the double click and its
  // release.
  void DoubleClickInTree(QPoint at) {
    ClickInTreeThen(at, Qt::LeftButton, [this, at] { SendDoubleClickInTree(at); });
  }
  void SendDoubleClickInTree(QPoint at) {
    QWidget* viewport = Tree()->viewport();
    const QPointF global(viewport->mapToGlobal(at));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &up);
  }

  // A right click there, the menu it brings up, and the command picked in it with the keys.
  void PickInTreeMenu(QPoint at, int command) {
    ClickInTree(at, Qt::RightButton);
    bool picked = false;
    QTimer::singleShot(0, [command, &picked] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* action = menu != nullptr ? menu->findChild<QAction*>(QStringLiteral("treeCmd%1").arg(command)) : nullptr;
      if (action == nullptr || !action->isEnabled()) {
        if (menu != nullptr) menu->close();
        return;
      }
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
      picked = true;
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Tree()->viewport(), &menu);
    QApplication::processEvents();
    ASSERT_TRUE(picked);
  }

  CProgramEditorMainView* view_ = nullptr;
};

// Ctrl+S, File > Save, Save As and Compile All run on what is placed; the refused text and the
// coil held back stay as they were, and Escape then places the coil.
TEST_P(E2eRefusedText, CommandsBesideTheRefusedTextRunOnWhatIsPlaced) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  facade_.chosenPath = File("held.lqw");
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(fs::exists(File("held.lqw")));
  EXPECT_EQ(Env().ProjectPath, File("held.lqw"));
  EXPECT_FALSE(Env().Modified.load());
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  fs::remove(File("held.lqw"));
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileSave));
  EXPECT_TRUE(fs::exists(File("held.lqw")));
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  facade_.chosenPath = File("held2.lqw");
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileSaveAs));
  EXPECT_TRUE(fs::exists(File("held2.lqw")));
  EXPECT_EQ(Env().ProjectPath, File("held2.lqw"));
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  NotifyMainFrame(EvOutputClear, intptr_t{0});
  ASSERT_TRUE(E2eWorkbench::Pick(CmdPlcCompileAll));
  EXPECT_TRUE(OutputText().contains(Pick("Total", "总计"))) << OutputText().toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  EXPECT_TRUE(facade_.asked.empty());
  Press(Qt::Key_Escape);
  EXPECT_TRUE(Editor().isHidden());
  EXPECT_EQ(Elements(0).size(), 2u);
  EXPECT_TRUE(Env().Modified.load());
}

// Exit, the window's close (Alt+F4), the program editor's close button, Ctrl+O, Ctrl+N, Ctrl+U, the
// view switch and the commands of the project tree (a double click, Return, its menu's Open and
// Edit Symbol) would take the refused text out of view, and the eraser (its tool bar button, and
// Erase in the context menu of the page) would empty it: each asks first, naming it and the text
// held back, and No leaves everything as it was, the keys back at the refused text wherever they
// were when the command came. Yes to the eraser drops both, as Yes to the view switch does.
TEST_P(E2eRefusedText, CommandsThatTakeTheRefusedTextAwayAskFirst) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  QMdiSubWindow* editorWindow = nullptr;
  for (QMdiSubWindow* window : frame_->findChild<QMdiArea*>(QStringLiteral("MdiArea"))->subWindowList()) {
    if (window->widget() == frame_->ProgramEditor()) editorWindow = window;
  }
  ASSERT_NE(editorWindow, nullptr);
  const QPoint tree = DataBlockInTree();
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"Exit", [this] { ASSERT_TRUE(E2eWorkbench::Pick(CmdFileExit)); }},
      {"window close", [this] {
         frame_->close();
         QApplication::processEvents();
       }},
      {"editor close", [editorWindow] {
         editorWindow->close();
         QApplication::processEvents();
       }},
      {"Ctrl+O", [] { Press(Qt::Key_O, Qt::ControlModifier); }},
      {"Ctrl+N", [] { Press(Qt::Key_N, Qt::ControlModifier); }},
      {"Ctrl+U", [] { Press(Qt::Key_U, Qt::ControlModifier); }},
      {"View > STL", [this] { ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl)); }},
      {"eraser", [this] { ASSERT_TRUE(ClickToolButton(frame_->InstructionToolBar(), PvErase)); }},
      {"Erase", [this] { ASSERT_TRUE(PickInContextMenu(view_, PvErase)); }},
      {"tree double click", [this, tree] { DoubleClickInTree(tree); }},
      {"tree Return", [this, tree] {
         // The label is selected since the double click: Return comes before its editing would.
         ClickInTreeThen(tree, Qt::LeftButton, [this] {
           ASSERT_EQ(KeyboardTarget(), Tree());
           Press(Qt::Key_Return);
         });
         // Nor does the editing begin after the question: the keys stay at the refused text.
         ASSERT_TRUE(testsupport::WaitPastDoubleClickInterval());
       }},
      {"tree Open", [this, tree] { PickInTreeMenu(tree, TreeCmdOpen); }},
      {"tree Edit Symbol", [this, tree] { PickInTreeMenu(tree, TreeCmdEditSymbol); }},
  };
  size_t asked = 0;
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    facade_.answers = {kIdNo};
    ASSERT_NO_FATAL_FAILURE(command());
    ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(++asked));
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(frame_->ProgramEditor(), editorWindow->widget());
    EXPECT_TRUE(facade_.fileKinds.empty());
    ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  }
  facade_.answers = {kIdYes};
  ASSERT_TRUE(ClickToolButton(frame_->InstructionToolBar(), PvErase));
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(++asked));
  EXPECT_TRUE(Editor().isHidden());
  EXPECT_EQ(KeyboardTarget(), view_);
  EXPECT_EQ(Elements(0).size(), 1u);

  ClickCell(view_, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("ALD\r= Q0.0\r", "ANB\rOUT Y000\r")));
  facade_.answers = {kIdYes};
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(++asked));
  EXPECT_EQ(MainPage().ViewState.ViewMode, kViewModeStl);
  EXPECT_TRUE(Editor().isHidden());
  EXPECT_TRUE(Elements(1).empty());
}

// A press on another page's tab, as the window system delivers it (the toolkit moves the focus
// before the tabs see the press), would take the refused text out of view: it asks as the other
// such commands do, No keeping the page with everything as it was, Yes dropping both texts and
// showing the other page.
TEST_P(E2eRefusedText, APressOnAnotherPagesTabAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  QTabBar* bar = Pane()->Tabs()->tabBar();
  ASSERT_GE(bar->count(), 2);
  const QPoint other = bar->tabRect(1).center();
  const auto press = [bar, other] {
    QTest::mouseMove(bar, other);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, other);
    QApplication::processEvents();
  };
  facade_.answers = {kIdNo};
  press();
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(1));
  EXPECT_EQ(bar->currentIndex(), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  facade_.answers = {kIdYes};
  press();
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(2));
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_TRUE(Editor().isHidden());
  EXPECT_EQ(Elements(0).size(), 1u);
}

// Ctrl+Tab, which shows the next page, and a double click on a data block in the project tree,
// which opens it in front, would take the refused text out of view: each asks as the other such
// commands do. No keeps everything as it was (a press in the tree is no click that gives the text
// up); Yes drops both texts and does what was asked.
TEST_P(E2eRefusedText, CtrlTabAndADoubleClickInTheTreeAskFirst) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  QTabWidget* tabs = Pane()->Tabs();
  ASSERT_GE(tabs->count(), 2);
  facade_.answers = {kIdNo};
  Press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(1));
  EXPECT_EQ(tabs->currentIndex(), 0);
  QApplication::setActiveWindow(frame_);  // the question gave the window up
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());

  const QPoint at = DataBlockInTree();
  const auto doubleClick = [this, at] { DoubleClickInTree(at); };
  QMdiArea* area = frame_->findChild<QMdiArea*>(QStringLiteral("MdiArea"));
  facade_.answers = {kIdNo};
  doubleClick();
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(2));
  EXPECT_EQ(area->activeSubWindow()->widget(), frame_->ProgramEditor());
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().text(), Refused());
  EXPECT_EQ(Elements(0).size(), 1u);
  facade_.answers = {kIdYes};
  doubleClick();
  ASSERT_NO_FATAL_FAILURE(ExpectAskedToDrop(3));
  EXPECT_EQ(area->activeSubWindow()->widget(), frame_->ChildFrame(ChildFrameKind::DataBlocks));
  EXPECT_TRUE(Editor().isHidden());
  EXPECT_EQ(Elements(0).size(), 1u);

  // Without a refused text, Ctrl+Tab in the program editor shows its next page, as a click on its
  // tab does.
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewProgramEditor));
  view_->setFocus();
  QApplication::processEvents();
  const int shown = tabs->currentIndex();
  Press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), (shown + 1) % tabs->count());
  EXPECT_EQ(facade_.asked.size(), 3u);
}

// Find And Replace shows its window beside the refused text, from the key, the Edit menu and the
// page's context menu alike, and asks nothing: the refused text and the coil held back stay as
// they were while Find goes to the contact, and when the window is closed the keys are back at
// the refused text. Given up, the coil goes in where it was typed, after the contact.
TEST_P(E2eRefusedText, FindAndReplaceRunsBesideTheRefusedText) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  CFindAndReplaceDlg* find = frame_->FindReplaceDialog();
  ASSERT_NE(find, nullptr);
  const std::vector<std::pair<const char*, std::function<void()>>> doors = {
      {"Ctrl+F", [] { Press(Qt::Key_F, Qt::ControlModifier); }},
      {"Edit menu", [this] { ASSERT_TRUE(E2eWorkbench::Pick(PvFindReplace)); }},
      {"context menu", [this] { ASSERT_TRUE(PickInContextMenu(view_, PvFindReplace)); }},
  };
  for (const auto& [name, door] : doors) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(door());
    EXPECT_TRUE(facade_.asked.empty());
    ASSERT_TRUE(find->isVisible());
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().text(), Refused());
    find->SearchEdit()->setText(OperandAt(0, 0));
    QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
    EXPECT_EQ(MainPage().ViewState.CursorColumn, 0);
    find->reject();
    QApplication::setActiveWindow(frame_);  // no window manager gives the activation back
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(ExpectStillWaiting());
  }
  Press(Qt::Key_Escape);
  EXPECT_EQ(OperandAt(0, 0), For("I0.0", "X000"));
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->Kind, kLadKindCoil);
}

// Ctrl+Z in the refused text's editor takes back the text typed there, all of it, and places
// nothing; Edit > Redo and Undo act on it the same way. The next command ends the empty editor,
// and the coil held back goes in: nothing of the refused text is placed.
TEST_P(E2eRefusedText, UndoInTheRefusedTextsEditorActsOnItsTextAndPlacesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWithARefusedText());
  Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().text(), QString());
  EXPECT_EQ(Elements(0).size(), 1u);
  ASSERT_TRUE(E2eWorkbench::Pick(PvRedo));
  EXPECT_EQ(Editor().text(), Refused());
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  EXPECT_EQ(Editor().text(), QString());
  EXPECT_EQ(KeyboardTarget(), &Editor());
  EXPECT_EQ(Elements(0).size(), 1u);
  EXPECT_TRUE(StatusMessage().startsWith(Pick("\"%1\" waits", "“%1”等待输入").arg(Coil()))) << StatusMessage().toStdString();
  facade_.chosenPath = File("undo.lqw");
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileSave));
  EXPECT_TRUE(Editor().isHidden());
  ASSERT_EQ(Elements(0).size(), 2u);
  EXPECT_EQ(OperandAt(0, 0), For("I0.0", "X000"));
  const LadElement* coil = ElementAt(0, 1, 0);
  ASSERT_NE(coil, nullptr);
  EXPECT_EQ(coil->Kind, kLadKindCoil);
  EXPECT_TRUE(facade_.asked.empty());
}

// Ten rungs typed in a row with one refused mnemonic among them: what was typed after it is held
// back, and goes in, every element of it, once the refused text is given up (Escape) or
// corrected (Return places the correction first).
class E2eTenRungs : public E2eRefusedText {
 protected:
  // The elements, one per line; the refused one is the nineteenth, with nine (CM3) or twelve (FX)
  // typed after it.
  QStringList Rungs() const {
    const char* cm3[] = {"LD I0.0", "A I0.1",  "= Q0.0", "LD I0.2", "AN I0.3", "= Q0.1", "LD I0.4",
                         "O I0.5",  "= Q0.2",  "LD I0.6", "A I0.7", "= Q0.3",  "LD I1.0", "= Q0.4",
                         "LD I1.1", "A I1.2",  "LD I1.3", "O I1.4", "ALD",     "= Q0.5", "LD I1.5",
                         "= Q0.6",  "LD I1.6", "= Q0.7", "LD I1.7", "= Q1.0",  "LD I2.0", "= Q1.1"};
    const char* fx[] = {"LD X000",  "AND X001", "OUT Y000", "LD X002",  "ANI X003", "OUT Y001", "LD X004", "OR X005",
                        "OUT Y002", "LD X006",  "AND X007", "OUT Y003", "LD X010",  "OUT Y004", "LD X011", "AND X012",
                        "LD X013",  "OR X014",  "ANB",      "OUT Y005", "LD X015",  "AND X016", "OUT Y006", "LD X017",
                        "ANI X020", "OUT Y007", "LD X021",  "OUT Y010", "LD X022",  "AND X023", "OUT Y011"};
    QStringList lines;
    if (Fx()) {
      for (const char* line : fx) lines.push_back(QString::fromLatin1(line));
    } else {
      for (const char* line : cm3) lines.push_back(QString::fromLatin1(line));
    }
    return lines;
  }
  // Typed fast from the first cell of the main page: eighteen elements placed, the refused one in
  // its editor, the rest held back.
  void TypeTheRungs() {
    ASSERT_NO_FATAL_FAILURE(view_ = StartEditing());
    ASSERT_NE(view_, nullptr);
    ClickCell(view_, 0, 0, 0);
    const QStringList lines = Rungs();
    EXPECT_EQ(lines.size(), Fx() ? 31 : 28);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(lines.join(QLatin1Char('\r')) + QLatin1Char('\r')));
    ASSERT_EQ(KeyboardTarget(), &Editor());
    EXPECT_EQ(Editor().text(), Refused());
    EXPECT_EQ(PlacedOperands().size(), 18u);
    EXPECT_TRUE(StatusMessage().startsWith(Pick("\"%1\", ", "“%1”、").arg(lines[19]))) << StatusMessage().toStdString();
  }
  // The operands of every element of the main page, as placed.
  std::vector<std::wstring> PlacedOperands() {
    std::vector<std::wstring> operands;
    for (const Network& net : MainPage().Networks()) {
      for (const LadElement& element : net.Grid.Elements) {
        for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
          for (const ElementOperand& operand : *list) operands.push_back(operand.Text);
        }
      }
    }
    std::sort(operands.begin(), operands.end());
    return operands;
  }
  // Each operand typed, besides the refused text's, is placed once; `corrected` is placed too.
  void ExpectEveryElementPlaced(const std::wstring& corrected) {
    std::vector<std::wstring> typed;
    for (const QString& line : Rungs()) {
      if (line != Refused()) typed.push_back(line.section(QLatin1Char(' '), 1).toStdWString());
    }
    if (!corrected.empty()) typed.push_back(corrected);
    std::sort(typed.begin(), typed.end());
    EXPECT_EQ(PlacedOperands(), typed);
    EXPECT_TRUE(Editor().isHidden());
    EXPECT_EQ(KeyboardTarget(), view_);
    EXPECT_TRUE(facade_.asked.empty());
  }
};

TEST_P(E2eTenRungs, GivenUpWhatWasTypedAfterTheRefusedTextIsPlaced) {
  ASSERT_NO_FATAL_FAILURE(TypeTheRungs());
  Press(Qt::Key_Escape);
  ExpectEveryElementPlaced(std::wstring());
}

TEST_P(E2eTenRungs, CorrectedWhatWasTypedAfterTheRefusedTextIsPlaced) {
  ASSERT_NO_FATAL_FAILURE(TypeTheRungs());
  // ALD becomes A I2.7, ANB becomes AND X027: the caret to the end, the last letter or two
  // erased, the operand typed.
  Press(Qt::Key_End);
  Press(Qt::Key_Backspace);
  if (!Fx()) Press(Qt::Key_Backspace);
  ASSERT_NO_FATAL_FAILURE(Line(For(" I2.7", "D X027")));
  ExpectEveryElementPlaced(For("I2.7", "X027").toStdWString());
}

// The other ways to give the refused text up: Backspace clearing it, and a click on another cell,
// which acts once what was held back is placed where it was typed.
TEST_P(E2eTenRungs, BackspaceOrAClickElsewhereGivesItUpAndTypingGoesOn) {
  ASSERT_NO_FATAL_FAILURE(view_ = StartEditing());
  ASSERT_NE(view_, nullptr);
  const QString held = For("= Q0.1\rLD I0.2\r", "OUT Y001\rLD X002\r");
  ClickCell(view_, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rALD\r", "LD X000\rANB\r") + held));
  Press(Qt::Key_Backspace);
  EXPECT_TRUE(Editor().isHidden());
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->Kind, kLadKindCoil);
  EXPECT_EQ(OperandAt(1, 0), For("I0.2", "X002"));

  ClickCell(view_, 2, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.3\rALD\r= Q0.4\rLD I0.5", "LD X003\rANB\rOUT Y004\rLD X005")));
  ASSERT_EQ(KeyboardTarget(), &Editor());
  ClickCell(view_, 0, 3, 0);
  EXPECT_TRUE(Editor().isHidden());
  ASSERT_NE(ElementAt(2, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(2, 1, 0)->Kind, kLadKindCoil);
  // The text typed last, without Return, ended as the click ends any text in the editor.
  EXPECT_EQ(OperandAt(3, 0), For("I0.5", "X005"));
  EXPECT_EQ(MainPage().ViewState.SelectionFirst, 0);
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 3);
  EXPECT_EQ(KeyboardTarget(), view_);
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eRefusedText,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));
INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eTenRungs,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

// Download while a refused text waits: the program placed goes to a simulated PLC, and the refused
// text and the coil held back are still there after.
class E2eRefusedTextDownload : public E2eRefusedText {
 protected:
  E2eRefusedTextDownload() : plc_(TcpPlc()) {}
  ~E2eRefusedTextDownload() override { EndLinkJobs(); }
  static testsupport::SimulatedPlc::Options TcpPlc() {
    testsupport::SimulatedPlc::Options options;
    options.Kind = testsupport::SimulatedPlc::Transport::kNetwork;
    return options;
  }
  testsupport::SimulatedPlc plc_;
};

TEST_P(E2eRefusedTextDownload, RunsOnWhatIsPlaced) {
  // A rung that compiles, then the refused text and the coil held back.
  ASSERT_NO_FATAL_FAILURE(view_ = StartEditing());
  ASSERT_NE(view_, nullptr);
  ClickCell(view_, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\r= Q0.1\rALD\r= Q0.0\r", "LD X000\rOUT Y001\rANB\rOUT Y000\r")));
  ASSERT_EQ(Editor().text(), Refused());
  Env().Config.LinkIpAddr = 0x7F000001;
  Env().Config.LinkStation = 1;
  Env().Config.LinkPortPath = kNetworkPortName;
  Env().Port.NetworkTcpPort = plc_.TcpPort();
  plc_.WithMemory([&](testsupport::SimulatedPlc::Memory& m) {
    for (const int page : Current().SystemBlocks.ListKeys()) m.SystemPages[static_cast<uint32_t>(page)] = {};
  });
  facade_.asked.clear();
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileDownloadDirect));
  ASSERT_TRUE(WaitFor([&] { return plc_.MemorySnapshot().Resets == 1; }))
      << (facade_.asked.empty() ? std::string() : platform::ToUtf8Lossy(facade_.asked.front().Text));
  // The job's last word is "Offline" in the status bar; after it the thread touches the windows no
  // more and can be joined.
  ASSERT_TRUE(WaitFor([&] { return frame_->CommStatusPane()->text() == QStringLiteral("Offline"); }));
  EXPECT_EQ(Env().CommState.load(), CommOffline);
  ASSERT_TRUE(JoinLinkJobs());
  EXPECT_FALSE(plc_.MemorySnapshot().Instructions.empty());
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.front().Text);
  QApplication::processEvents();
  EXPECT_EQ(Editor().text(), Refused());
  EXPECT_EQ(Elements(0).size(), 2u);
  EXPECT_TRUE(StatusMessage().startsWith(Pick("\"%1\" waits", "“%1”等待输入").arg(Coil()))) << StatusMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, E2eRefusedTextDownload,
                         ::testing::Combine(::testing::Values("CM3", "FX"), ::testing::Values(kLanguageEnglish)));

}  // namespace
}  // namespace Brenno::e2e
