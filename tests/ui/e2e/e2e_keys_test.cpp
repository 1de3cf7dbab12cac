// Ladder programs typed with the keyboard alone, every key sent where the keyboard sends it (to
// the widget that has the focus, none when no window is active): the keys after a message, the
// operands of a new element one after another, a placement that would remove work refused without
// a question, and elements typed one after another forming a rung.
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/qt_message_facade.h"

namespace Brenno::e2e {
namespace {

class E2eKeys : public E2eWorkbench {};

TEST_F(E2eKeys, AfterAMessageTheKeysGoOnWhereTheyWereGoingAndARefusedTextStaysForCorrection) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));

  // A statement-list name in the cell after the contact: refused with a word in the status bar,
  // the text stays in the cell's editor, which keeps the keyboard.
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOVW VW200, VW202")));
  QApplication::processEvents();
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_TRUE(frame_->statusBar()->currentMessage().startsWith(QStringLiteral("\"MOVW\" is a statement-list instruction")))
      << frame_->statusBar()->currentMessage().toStdString();
  CInplaceEdit& editor = view->InstructionEditor();
  EXPECT_TRUE(frame_->isActiveWindow());
  EXPECT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), QStringLiteral("MOVW VW200, VW202"));
  EXPECT_EQ(ElementAt(0, 1, 0), nullptr);

  // Corrected with the keys that follow.
  Press(Qt::Key_Home);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("_")));
  const LadElement* move = ElementAt(0, 2, 0);  // behind a line from the contact
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->Name, L"MOV_W");
  ASSERT_EQ(move->OperandIn.size(), 1u);
  EXPECT_EQ(move->OperandIn[0].Text, L"VW200");
  EXPECT_EQ(move->OperandOut[0].Text, L"VW202");
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(KeyboardTarget(), view);

  // A box in the first column stands where a contact in front of it feeds it, without a message:
  // the keys go on into the ladder, where the next text goes into the cell in front of the box.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W VW0, VW2")));
  QApplication::processEvents();
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(KeyboardTarget(), view);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NE(ElementAt(1, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(1, 0, 0)->OperandIn[0].Text, L"I0.0");
  ASSERT_NE(ElementAt(1, 2, 0), nullptr);
  EXPECT_EQ(ElementAt(1, 2, 0)->Name, L"MOV_W");
  EXPECT_TRUE(facade_.asked.empty());
}

TEST_F(E2eKeys, EnterOpensTheNewBoxsFirstEmptyOperandAndEachEnterTheNext) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  CInplaceEdit& operand = view->OperandEditor();

  // NETWORK 0: a contact and a box behind it, joined by a line; the box ends the rung, so the
  // cursor goes on below it, to a branch in parallel with it; the box stays selected.
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_R")));
  ASSERT_NE(ElementAt(0, 2, 0), nullptr);
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 1);
  EXPECT_EQ(MainPage().ViewState.CursorRow, 2);
  // Enter: IN; its value Enter: OUT; its value Enter: done, the keys back in the ladder (a "V"
  // typed into the element never asks for a vertical line over it).
  Enter();
  ASSERT_EQ(KeyboardTarget(), &operand);
  EXPECT_EQ(operand.text(), QStringLiteral("???"));
  EXPECT_EQ(MainPage().ViewState.OperandEditor.InIndex, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VD0")));
  ASSERT_EQ(KeyboardTarget(), &operand);
  EXPECT_EQ(MainPage().ViewState.OperandEditor.OutIndex, 0);
  EXPECT_EQ(operand.selectedText(), QStringLiteral("???"));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VD4")));
  EXPECT_TRUE(operand.isHidden());
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_EQ(Elements(0).size(), 3u);
  EXPECT_EQ(ElementAt(0, 2, 0)->OperandIn[0].Text, L"VD0");
  EXPECT_EQ(ElementAt(0, 2, 0)->OperandOut[0].Text, L"VD4");

  // Its IN edited again (the box clicked, Enter goes round to IN): the place last edited is the IN
  // of a box in column 2.
  ClickCell(view, 0, 2, 0);
  Enter();
  ASSERT_EQ(KeyboardTarget(), &operand);
  EXPECT_EQ(operand.text(), QStringLiteral("VD0"));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VD8")));
  EXPECT_TRUE(operand.isHidden());
  EXPECT_EQ(ElementAt(0, 2, 0)->OperandIn[0].Text, L"VD8");

  // NETWORK 1, a box in the same cell: Enter opens its IN, not the OUT after the IN edited before.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_R")));
  Enter();
  ASSERT_EQ(KeyboardTarget(), &operand);
  EXPECT_EQ(MainPage().ViewState.OperandEditor.InIndex, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VD12")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VD16")));
  const LadElement* box = ElementAt(1, 2, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OperandIn[0].Text, L"VD12");
  EXPECT_EQ(box->OperandOut[0].Text, L"VD16");

  // A timer typed with its number: Enter opens PT, the one operand still empty.
  ClickCell(view, 2, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.1")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("TON T37")));
  Enter();
  ASSERT_EQ(KeyboardTarget(), &operand);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("100")));
  EXPECT_TRUE(operand.isHidden());
  const LadElement* timer = ElementAt(2, 2, 0);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->OperandId[0].Text, L"T37");
  EXPECT_EQ(timer->OperandIn[0].Text, L"100");
  EXPECT_TRUE(facade_.asked.empty());
}

// A placement that would remove work beside its cell asks nothing: a line key is not drawn, a
// typed box is refused with its text kept selected, and what is typed over that text is held
// back; Escape gives it up, the text held back goes in where it was typed, and the keys go on in
// the view.
TEST_F(E2eKeys, APlacementThatWouldRemoveWorkIsRefusedWithoutABox) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  ClickCell(view, 0, 2, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("ADD_I VW0, VW2, VW4")));
  ASSERT_NE(ElementAt(0, 2, 0), nullptr);
  const std::vector<LadElement> withBox = Elements(0);
  // The cell left of ADD_I on its IN1 row, where its inputs are written.
  ClickCell(view, 0, 0, 1);
  Press(Qt::Key_Right);
  ASSERT_EQ(MainPage().ViewState.CursorColumn, 1);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("h")));
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_EQ(Elements(0), withBox);
  EXPECT_TRUE(frame_->statusBar()->currentMessage().contains(QStringLiteral("ADD_I VW0, VW2, VW4")));
  EXPECT_EQ(KeyboardTarget(), view);

  // A box typed where it would take the cells of ADD_I's operands.
  ClickCell(view, 0, 1, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MUL_I")));
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_EQ(Elements(0), withBox);
  ASSERT_EQ(KeyboardTarget(), &view->InstructionEditor());
  EXPECT_EQ(view->InstructionEditor().selectedText(), QStringLiteral("MUL_I"));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  EXPECT_EQ(view->InstructionEditor().text(), QStringLiteral("MUL_I"));
  EXPECT_TRUE(frame_->statusBar()->currentMessage().startsWith(QStringLiteral("\"LD I0.0\" waits")))
      << frame_->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(Elements(0), withBox);
  Press(Qt::Key_Escape);
  EXPECT_EQ(KeyboardTarget(), view);
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->OperandIn[0].Text, L"I0.0");
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("M")));
  EXPECT_EQ(KeyboardTarget()->objectName(), QStringLiteral("InstructionEditor"));
  Press(Qt::Key_Escape);
  EXPECT_EQ(Elements(0).size(), withBox.size() + 1);
}

TEST_F(E2eKeys, ElementsTypedOneAfterAnotherFormARung) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD SM0.0")));
  // The cursor is on the cell after the contact; the contact stays selected.
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 1);
  EXPECT_EQ(MainPage().ViewState.SelectedCells, (std::vector<SelectedCell>{{0, 0, true}}));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LDN I0.1")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.3")));
  // A coil ends the rung: the cursor stays on it.
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 2);
  ASSERT_EQ(Elements(0).size(), 3u);
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"SM0.0");
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->Name, L"/");
  ASSERT_NE(ElementAt(0, 2, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 2, 0)->Kind, kLadKindCoil);
  EXPECT_EQ(ElementAt(0, 2, 0)->OperandOut[0].Text, L"Q0.3");
  EXPECT_TRUE(facade_.asked.empty());
}

}  // namespace
}  // namespace Brenno::e2e
