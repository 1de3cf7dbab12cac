// The operand editor of a ladder element, reached every way a user reaches it (Return on the
// selected element, a click or a double click on its operand, Tab from the operand before), in both
// shipped types and both languages: it writes one operand. An instruction typed into it is refused
// with its reason in the status bar and as its tooltip, stays red and selected, and nothing is
// written; what is typed over it meanwhile is held back and goes in once it is given up.
#include <QStatusBar>

#include "core/program/ladder_grid.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_type_in_language.h"
#include "ui/shell/find_and_replace_dlg.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno::e2e {
namespace {

class E2eOperandEditor : public E2eTypeInLanguage {
 protected:
  enum class Way { Return, Click, DoubleClick, Tab };

  bool Red(const CInplaceEdit& editor) const {
    return editor.palette().color(QPalette::Text) == QtDrawResources::Shared().Colour(10);
  }
  // The middle of the operand text the operand editor opens on at the cell's element, in the view.
  QPoint OperandPoint(CProgramEditorMainView* view, int network, int column) {
    ProgramPage probe = MainPage();
    EXPECT_TRUE(probe.SetSelection(network, network, column, 0));
    probe.SelectCursorElement();
    probe.OpenOperandEditorAtCursor();
    Rect area;
    PagePoint point;
    std::wstring text;
    std::wstring hint;
    EXPECT_TRUE(probe.GetOperandEditor(area, point, text, hint));
    const Rect visible = view->PageRectInView();
    return QPoint((area.left + area.right) / 2 - visible.left, (area.top + area.bottom) / 2 - visible.top);
  }
  // Opens the operand editor of the network's contact (of the second operand of its box, in the
  // column given, for Tab) the way given; the text it opens with.
  QString Open(CProgramEditorMainView* view, int network, Way way, int boxColumn = 1) {
    CInplaceEdit& editor = view->OperandEditor();
    switch (way) {
      case Way::Return:
        ClickCell(view, network, 0, 0);
        Enter();
        break;
      case Way::Click:
      case Way::DoubleClick: {
        ClickCell(view, network, 3, 0);
        const QPoint at = OperandPoint(view, network, 0);
        Click(view->viewport(), at);
        if (way == Way::DoubleClick && editor.isVisible()) {
          // The second click lands in the editor the first one opened.
          const QPoint inEditor = editor.mapFrom(view->viewport(), at);
          QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(inEditor), QPointF(editor.mapToGlobal(inEditor)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(&editor, &dbl);
          QMouseEvent up(QEvent::MouseButtonRelease, QPointF(inEditor), QPointF(editor.mapToGlobal(inEditor)),
                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(&editor, &up);
        }
        break;
      }
      case Way::Tab:
        ClickCell(view, network, boxColumn, 0);
        Enter();
        Press(Qt::Key_Tab);
        break;
    }
    return editor.text();
  }
  QString Contact() const { return For("LD I0.0\r", "LD X000\r"); }
};

// The repro and its root: an instruction typed into the operand editor, however it was opened, is
// refused and leaves the element as it was; Escape gives it up.
TEST_P(E2eOperandEditor, AnInstructionTypedAsAnOperandIsRefused) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->OperandEditor();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + For("MOV_W VW0, VW2\r", "MOV K1 D0\r")));
  const std::vector<LadElement> rung = Elements(0);
  int box = -1;
  for (const LadElement& element : rung) {
    if (element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock) box = element.Column;
  }
  ASSERT_GT(box, 0);
  const std::vector<const char*> texts = Fx() ? std::vector<const char*>{"OUT Y002", "MOV K1 D0", "LD X001", "INV"}
                                              : std::vector<const char*>{"= Q0.2", "TON T37, 100", "LD I0.1", "NOT"};
  struct Opening {
    Way way;
    const char* name;
    QString shows;
  };
  const Opening ways[] = {{Way::Return, "Return", For("I0.0", "X000")},
                          {Way::Click, "click", For("I0.0", "X000")},
                          {Way::DoubleClick, "double click", For("I0.0", "X000")},
                          {Way::Tab, "Tab", For("VW2", "D0")}};
  for (const Opening& opening : ways) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(opening.name) + ": " + text);
      ASSERT_EQ(Open(view, 0, opening.way, box), opening.shows);
      ASSERT_EQ(KeyboardTarget(), &editor);
      ASSERT_EQ(editor.selectedText(), editor.text());
      ASSERT_NO_FATAL_FAILURE(Keys(QString::fromUtf8(text)));
      // Tab ends the text as Return does, and goes on to no other operand.
      if (opening.way == Way::Tab) {
        Press(Qt::Key_Tab);
      } else {
        Enter();
      }
      EXPECT_EQ(Elements(0), rung);
      ASSERT_EQ(KeyboardTarget(), &editor);
      EXPECT_EQ(editor.text(), QString::fromUtf8(text));
      EXPECT_EQ(editor.selectedText(), editor.text());
      EXPECT_TRUE(Red(editor));
      const QString why = Pick("\"%1\" is an instruction, not an operand", "“%1”是指令，不是操作数").arg(text);
      EXPECT_TRUE(StatusMessage().startsWith(why)) << StatusMessage().toStdString();
      EXPECT_TRUE(editor.toolTip().startsWith(why)) << editor.toolTip().toStdString();
      // Return again tries it again, and refuses it again.
      Enter();
      EXPECT_TRUE(editor.isVisible());
      EXPECT_EQ(Elements(0), rung);
      Press(Qt::Key_Escape);
      EXPECT_TRUE(editor.isHidden());
      EXPECT_EQ(Elements(0), rung);
    }
  }
  // A correction goes in, and the editor tells what the operand takes again.
  ASSERT_EQ(Open(view, 0, Way::Return), For("I0.0", "X000"));
  ASSERT_NO_FATAL_FAILURE(Line(For("= Q0.2", "OUT Y002")));
  const QString reason = editor.toolTip();
  Press(Qt::Key_Backspace);
  EXPECT_FALSE(Red(editor));
  EXPECT_NE(editor.toolTip(), reason);
  ASSERT_NO_FATAL_FAILURE(Line(For("I0.7", "X007")));
  EXPECT_EQ(TypedAt(0, 0, 0), For("LD I0.7", "LD X007").toStdWString());
  EXPECT_TRUE(facade_.asked.empty());
}

// Return pressed once too often after a contact opens its operand editor: the coil typed next is
// refused there, and what is typed after it is held back, quoted in the status bar. A command that
// would take the editor away asks first, naming them; once Escape gives the refused text up, the
// rest goes in after the contact, which keeps its operand.
TEST_P(E2eOperandEditor, WhatIsTypedOverARefusedOperandWaitsAndGoesIn) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->OperandEditor();
  ClickCell(view, 0, 0, 0);
  const QString coil = For("= Q0.0", "OUT Y000");
  const QString next = For("LD I0.1", "LD X001");
  const QString last = For("= Q0.1", "OUT Y001");
  ASSERT_NO_FATAL_FAILURE(
      TypeQuickly(Contact() + QStringLiteral("\r") + coil + QStringLiteral("\r") + next + QStringLiteral("\r") + last +
                  QStringLiteral("\r")));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), coil);
  EXPECT_TRUE(Red(editor));
  EXPECT_EQ(Elements(0).size(), 1u);
  EXPECT_EQ(TypedAt(0, 0, 0), For("LD I0.0", "LD X000").toStdWString());
  const QString held = Pick("\"%1\", \"%2\" wait", "“%1”、“%2”等待输入").arg(next, last);
  EXPECT_TRUE(StatusMessage().startsWith(held)) << StatusMessage().toStdString();

  // A view switch would take the editor away: it asks, and No keeps all as it was.
  facade_.answers = {kIdNo};
  EXPECT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_TRUE(Asked(coil.toStdWString()) && Asked(next.toStdWString())) << platform::ToUtf8Lossy(facade_.asked[0].Text);
  EXPECT_EQ(Current().Program.ViewMode, kViewModeLad);
  EXPECT_TRUE(editor.isVisible() && Red(editor));
  facade_.answers.clear();

  // The question gave the window up (no window manager gives it back): the user clicks its title.
  QApplication::setActiveWindow(frame_);
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), coil);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_TRUE(view->InstructionEditor().isHidden());
  EXPECT_EQ(TypedAt(0, 0, 0), For("LD I0.0", "LD X000").toStdWString());
  EXPECT_EQ(TypedAt(0, 1, 0), next.toStdWString()) << StatusMessage().toStdString();
  EXPECT_EQ(TypedAt(0, 2, 0), last.toStdWString()) << StatusMessage().toStdString();
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
}

// A box clicked, its operand editor opened with Return: an instruction typed there is refused and
// the coil typed after it held back. However the refused text ends (given up with Escape, a click
// on another network or Backspace clearing it, or corrected and written), also after Find took the
// cursor to another network meanwhile, the coil goes in after the box, where the same keys typed
// without the refusal put it, as after a text refused in a cell; the box stays, with the operand
// written into it, and nothing is said replaced.
TEST_P(E2eOperandEditor, WhatWasTypedOverARefusedOperandGoesInAfterItsElement) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->OperandEditor();
  const QString coil = For("= Q0.7", "OUT Y007");
  const QString rung = Contact() + For("MOV_W VW0, VW2\r", "MOV K1 D0\r");
  // Where each element stands, with its instruction, the box's first operand left out.
  const auto layout = [this](int network) {
    std::vector<std::wstring> cells;
    for (const LadElement& element : MainPage().Networks()[static_cast<size_t>(network)].Grid.Elements) {
      const bool box = element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock;
      std::wstring text = box ? element.Name : TypedAt(network, element.Column, element.Row);
      cells.push_back(std::to_wstring(element.Column) + L"," + std::to_wstring(element.Row) + L" " +
                      std::to_wstring(element.Kind) + L" " + text);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
  };
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung + coil + QStringLiteral("\r")));
  const std::vector<std::wstring> typedInARow = layout(0);
  enum class End { Escape, Click, Backspace, Corrected };
  struct Case {
    End end;
    bool found;  // Find went to a coil typed before first
    const char* name;
  };
  const Case ends[] = {{End::Escape, false, "Escape"},         {End::Click, false, "click"},
                       {End::Backspace, false, "Backspace"},   {End::Corrected, false, "corrected"},
                       {End::Escape, true, "Find, Escape"},    {End::Corrected, true, "Find, corrected"}};
  int network = 1;
  for (const auto& [end, found, name] : ends) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network + 1));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung));
    const LadElement* box = nullptr;
    for (const LadElement& element : MainPage().Networks()[static_cast<size_t>(network)].Grid.Elements) {
      if (element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock) box = &element;
    }
    ASSERT_NE(box, nullptr);
    const int column = box->Column;
    ClickCell(view, network, column, 0);
    Press(Qt::Key_Escape);
    Enter();
    ASSERT_EQ(KeyboardTarget(), &editor);
    ASSERT_EQ(editor.text(), For("VW0", "K1"));
    // (A correction keeps the refused text's first letter or two.)
    ASSERT_NO_FATAL_FAILURE(Line(end == End::Corrected ? For("ALD", "CJ") : For("ALD", "ANB")));
    ASSERT_TRUE(Red(editor));
    ASSERT_NO_FATAL_FAILURE(Line(coil));
    EXPECT_TRUE(StatusMessage().startsWith(Pick("\"%1\" waits", "“%1”等待输入").arg(coil))) << StatusMessage().toStdString();
    if (found) {
      Press(Qt::Key_F, Qt::ControlModifier);
      CFindAndReplaceDlg* find = frame_->FindReplaceDialog();
      ASSERT_TRUE(find->isVisible());
      find->SearchEdit()->setText(coil.section(QLatin1Char(' '), 1));
      QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
      ASSERT_NE(MainPage().ViewState.SelectionFirst, network);
      find->reject();
      QApplication::setActiveWindow(frame_);  // no window manager gives the activation back
      QApplication::processEvents();
      ASSERT_EQ(KeyboardTarget(), &editor);
    }
    switch (end) {
      case End::Escape:
        Press(Qt::Key_Escape);
        break;
      case End::Click:
        ClickCell(view, network + 1, 0, 0);
        break;
      case End::Backspace:
        Press(Qt::Key_Backspace);
        break;
      case End::Corrected:
        Press(Qt::Key_End);
        Press(Qt::Key_Backspace);
        if (!Fx()) Press(Qt::Key_Backspace);
        ASSERT_NO_FATAL_FAILURE(Line(For("C0", "0")));
        break;
    }
    EXPECT_TRUE(editor.isHidden());
    const QString written = end == End::Corrected ? For("AC0", "C0") : For("VW0", "K1");
    EXPECT_EQ(TypedAt(network, column, 0), For("MOV_W %1, VW2", "MOV %1, D0").arg(written).toStdWString());
    EXPECT_EQ(layout(network), typedInARow);
    EXPECT_FALSE(StatusMessage().contains(Pick("Replaced", "替换"))) << StatusMessage().toStdString();
    network += 2;
  }
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// An operand the contact cannot take (a number, a word, a constant, a pointer, an address of no
// bit, an address of the other type, no address at all, nothing) is refused where it is typed: the
// operand editor stays open on it, red, says why in the cell editor's own words for the same
// operand typed with its element, and the contact keeps its operand. Where a stored file holds such
// an operand, Compile All names its page, network and operand with the same words.
TEST_P(E2eOperandEditor, WhatTheContactCannotTakeIsRefusedInTheCellEditorsWords) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->OperandEditor();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + For("= Q0.0\r", "OUT Y000\r")));
  const std::vector<LadElement> rung = Elements(0);
  const QString kept = For("I0.0", "X000");
  const std::vector<const char*> texts =
      Fx() ? std::vector<const char*>{"K100", "D0", "X008", "I0.0", "100", ""}
           : std::vector<const char*>{"100", "VW0", "16#FF", "1.5", "&VB0", "*VD0", "I0.8", "X001", ".", ""};
  const QString heading = Pick("Not written, the operand stays %1: ", "未写入，操作数仍为 %1：").arg(kept);
  const QString placed = Pick("Placed, in red until corrected: ", "已放置，改正之前显示为红色：");
  QString lastWhy;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QString typed = QString::fromUtf8(text);
    ASSERT_EQ(Open(view, 0, Way::Return), kept);
    if (typed.isEmpty()) {
      Press(Qt::Key_Backspace);
    } else {
      ASSERT_NO_FATAL_FAILURE(Keys(typed));
    }
    Enter();
    EXPECT_EQ(Elements(0), rung);
    ASSERT_EQ(KeyboardTarget(), &editor);
    EXPECT_EQ(editor.text(), typed);
    EXPECT_TRUE(Red(editor));
    const QString said = StatusMessage();
    ASSERT_TRUE(said.startsWith(heading)) << said.toStdString();
    const QString why = said.mid(heading.size());
    EXPECT_TRUE(why.startsWith(QStringLiteral("LD "))) << said.toStdString();
    EXPECT_TRUE(editor.toolTip().contains(why)) << editor.toolTip().toStdString();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(TypedAt(0, 0, 0), (QStringLiteral("LD ") + kept).toStdWString());
    // The cell editor's words for the same operand typed with its element (an operand typed empty
    // there is one not written yet: the words name it as "").
    if (typed.isEmpty()) {
      EXPECT_TRUE(why.contains(QStringLiteral(" \"\" ("))) << said.toStdString();
      continue;
    }
    ClickCell(view, 1, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD ") + typed));
    ASSERT_TRUE(StatusMessage().startsWith(placed + why)) << StatusMessage().toStdString() << "\n" << why.toStdString();
    lastWhy = why;
  }

  // Stored in a file and opened again, the contact placed red names its operand at Compile All:
  // the page and network, and the cell editor's words.
  ClickCell(view, 1, 1, 0);
  ASSERT_NO_FATAL_FAILURE(Line(For("= Q0.1", "OUT Y001")));
  facade_.chosenPath = File("refused.lqw");
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileSave));
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileOpen));
  ASSERT_NE(OpenProgramEditor(), nullptr);
  ASSERT_EQ(TypedAt(1, 0, 0), (QStringLiteral("LD ") + QString::fromUtf8(texts[texts.size() - 2])).toStdWString());
  EXPECT_NE(CompileTotal(), NoErrors());
  const QStringList output = OutputText().split(QLatin1Char('\n'));
  const auto at = std::find_if(output.begin(), output.end(),
                               [](const QString& line) { return line.contains(QStringLiteral("MAIN (INT0), NETWORK 1")); });
  ASSERT_NE(at, output.end()) << OutputText().toStdString();
  ASSERT_NE(at + 1, output.end());
  EXPECT_EQ((at + 1)->trimmed().toStdString(), lastWhy.toStdString()) << OutputText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eOperandEditor,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

}  // namespace
}  // namespace Brenno::e2e
