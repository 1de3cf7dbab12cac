// Where the keys go in the program editor, with every key sent where the keyboard sends it: an
// open in-place editor takes them; a command that changes what the view shows first ends the
// open editor as the loss of the focus does (a refused text stays, and the command waits); after
// every message or dialog the keys go back where they were; a printable key with no editor open
// opens the editor at the cursor, or the status bar says why; and a typed element removes
// another only when the user agrees, No keeping the typed text in its editor.
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>

#include <random>

#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/views/instruction/editor_input_dlg.h"

namespace Brenno::e2e {
namespace {

class E2eKeyRule : public E2eWorkbench {
 protected:
  // The statement-list text of a network: its lines, one per row.
  static std::wstring NetworkText(const ProgramPage& page, int network) {
    std::wstring text;
    for (const std::wstring& line : Lines(page, network)) text += line + L"\n";
    return text;
  }
  // A click on the title line ("NETWORK n") of a network of the page the view shows.
  void ClickNetworkTitle(CProgramEditorMainView* view, int network) {
    ProgramPage& page = PageOf(view);
    const int top = kPageHeaderHeight + page.NetworksHeight(0, network);
    const Rect visible = view->PageRectInView();
    Click(view->viewport(), QPoint(60 - visible.left, top + 4 - visible.top));
    QApplication::processEvents();
  }
  QString StatusMessage() const { return frame_->statusBar()->currentMessage(); }
};

// Case: a view switch keeps the text of the editor that is open, in each of its editors; a
// refused text stays and the view is not switched over it.
TEST_F(E2eKeyRule, AViewSwitchEndsTheOpenEditorAsLosingTheFocusDoes) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);

  // The statement-list editor, its last line not ended.
  ASSERT_TRUE(Pick(CmdViewStl));
  ClickIntoStlNetwork(view, 0);
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.0")));
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.0");
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(Lines(MainPage(), 0), (std::vector<std::wstring>{L"LD I0.0", L"= Q0.0"}));
  EXPECT_EQ(KeyboardTarget(), view);

  // The instruction editor of a ladder cell, without Enter (a lone contact stays ladder).
  ASSERT_TRUE(Pick(CmdViewLad));
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I0.7")));
  ASSERT_TRUE(Pick(CmdViewStl));
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_NE(ElementAt(1, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(1, 0, 0)->OperandIn[0].Text, L"I0.7");

  // A box's operand editor.
  ClickCell(view, 2, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W")));
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("VW10")));
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(Lines(MainPage(), 2), (std::vector<std::wstring>{L"LD I0.0", L"MOVW VW10, ???"}));
  EXPECT_TRUE(facade_.asked.empty());

  // A refused text: the message says why, the text stays in its editor, the view stays ladder.
  ASSERT_TRUE(Pick(CmdViewLad));
  ClickCell(view, 3, 1, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("MOVW VW0, VW2")));
  ASSERT_TRUE(Pick(CmdViewStl));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_EQ(MainPage().ViewState.ViewMode, kViewModeLad);
  EXPECT_EQ(KeyboardTarget(), &view->InstructionEditor());
  EXPECT_EQ(view->InstructionEditor().text(), QStringLiteral("MOVW VW0, VW2"));
  Press(Qt::Key_Escape);
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(MainPage().ViewState.ViewMode, kViewModeStl);
}

// Case: after a download or connection refused for a program that does not compile, the keys go
// on where they were going: Enter opens the new box's operands.
TEST_F(E2eKeyRule, AfterTheCompileErrorOfADownloadTheKeysGoOnInTheView) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  const std::function<void()> commands[] = {
      [] {
        // Ctrl+D: the communication settings first, then the download.
        WhenModal([](QDialog& dialog) { dialog.accept(); });
        Press(Qt::Key_D, Qt::ControlModifier);
      },
      [this] { ASSERT_TRUE(Pick(CmdFileDownloadDirect)); },
      [this] { ASSERT_TRUE(Pick(CmdDebugConnect)); },
  };
  int network = 0;
  for (const auto& command : commands) {
    SCOPED_TRACE(network);
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W")));
    const size_t asked = facade_.asked.size();
    ASSERT_NO_FATAL_FAILURE(command());
    ASSERT_EQ(facade_.asked.size(), asked + 1);
    EXPECT_TRUE(Asked(L"Parse Binary Error"));
    EXPECT_TRUE(frame_->isActiveWindow());
    EXPECT_EQ(KeyboardTarget(), view);
    Enter();
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW300")));
    ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW302")));
    const LadElement* box = ElementAt(network, 1, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->OperandIn[0].Text, L"VW300");
    EXPECT_EQ(box->OperandOut[0].Text, L"VW302");
    ++network;
  }
}

// Case: Tab in a box's operand editor goes on to the next operand, Shift+Tab back to the one
// before.
TEST_F(E2eKeyRule, TabAndShiftTabWalkTheOperandsOfABox) {
  Start();
  ChooseType(QStringLiteral("FX"));
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD X001")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV")));
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("K5")));
  Press(Qt::Key_Tab);
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("D0")));
  const LadElement* move = ElementAt(0, 1, 0);
  ASSERT_NE(move, nullptr);
  std::vector<std::wstring> texts;
  for (const auto* operands : {&move->OperandIn, &move->OperandOut}) {
    for (const auto& operand : *operands) texts.push_back(operand.Text);
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"K5", L"D0"}));
  EXPECT_TRUE(view->OperandEditor().isHidden());
  EXPECT_EQ(KeyboardTarget(), view);

  // Shift+Tab from the second operand back to the first, whose text comes selected.
  ClickCell(view, 0, 1, 0);
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  Press(Qt::Key_Tab);
  EXPECT_EQ(view->OperandEditor().text(), QStringLiteral("D0"));
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  EXPECT_EQ(view->OperandEditor().selectedText(), QStringLiteral("K5"));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("K7")));
  Press(Qt::Key_Escape);
  EXPECT_EQ(ElementAt(0, 1, 0)->OperandIn[0].Text, L"K5");
  EXPECT_TRUE(facade_.asked.empty());
}

// Case: a refused text comes back selected, so that typing replaces it; a click on another cell
// then gives it up as Escape does, and the keys go where the cursor is.
TEST_F(E2eKeyRule, ARefusedTextComesBackSelectedAndAClickElsewhereGivesItUp) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOVW VW200, VW202")));
  ASSERT_EQ(facade_.asked.size(), 1u);
  QApplication::processEvents();
  CInplaceEdit& editor = view->InstructionEditor();
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), QStringLiteral("MOVW VW200, VW202"));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W VW200, VW202")));
  EXPECT_EQ(facade_.asked.size(), 1u);
  const LadElement* box = ElementAt(0, 1, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Name, L"MOV_W");
  EXPECT_EQ(box->OperandOut[0].Text, L"VW202");

  // Refused again in the next network, then a click on another cell.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W VW0, VW2")));
  ASSERT_EQ(facade_.asked.size(), 2u);
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), &editor);
  ClickCell(view, 2, 0, 0);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(facade_.asked.size(), 2u);
  EXPECT_TRUE(Elements(1).empty());
  EXPECT_EQ(MainPage().ViewState.SelectionFirst, 2);
  EXPECT_EQ(KeyboardTarget(), view);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.2")));
  ASSERT_NE(ElementAt(2, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(2, 0, 0)->OperandIn[0].Text, L"I0.2");
}

// Case: characters typed with a statement-list network at the cursor (its title clicked) open its
// statement-list editor; where none can open, the status bar says why.
TEST_F(E2eKeyRule, CharactersOpenTheStatementListEditorOfTheNetworkAtTheCursor) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Pick(CmdViewStl));
  ClickNetworkTitle(view, 2);
  ASSERT_EQ(MainPage().ViewState.SelectionFirst, 2);
  ASSERT_EQ(KeyboardTarget(), view);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.5")));
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.5")));
  ClickNetworkTitle(view, 4);
  EXPECT_EQ(Lines(MainPage(), 2), (std::vector<std::wstring>{L"LD I0.5", L"= Q0.5"}));

  // Typed again at the same network: the lines go after those it holds.
  ClickNetworkTitle(view, 2);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.6")));
  ClickNetworkTitle(view, 4);
  EXPECT_EQ(Lines(MainPage(), 2), (std::vector<std::wstring>{L"LD I0.5", L"= Q0.5", L"= Q0.6"}));

  // Several networks selected: no editor can open, and the status bar says so.
  Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("L")));
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_FALSE(StatusMessage().isEmpty());

  // In ladder view a digit opens no instruction editor: the status bar says why.
  ASSERT_TRUE(Pick(CmdViewLad));
  ClickCell(view, 5, 0, 0);
  frame_->statusBar()->clearMessage();
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("1")));
  EXPECT_TRUE(view->InstructionEditor().isHidden());
  EXPECT_FALSE(StatusMessage().isEmpty());
}

// Case: Down on the last network cannot move, so the statement-list editor stays open and takes
// the keys that follow.
TEST_F(E2eKeyRule, DownOnTheLastNetworkKeepsTheStatementListEditorOpen) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Pick(CmdViewStl));
  const int last = MainPage().NetworkCount() - 1;
  ClickIntoStlNetwork(view, last);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.7")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.7")));
  Press(Qt::Key_Down);
  ASSERT_EQ(KeyboardTarget(), &view->StlEditor());
  // The caret stays at the end of the last line, where the keys go on (the line they make reads
  // as "=" with two operands).
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I1.7")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q1.7")));
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_TRUE(Pick(CmdViewStl));
  const std::wstring text = NetworkText(MainPage(), last);
  EXPECT_NE(text.find(L"LD I0.7\n"), std::wstring::npos) << platform::ToUtf8Lossy(text);
  EXPECT_NE(text.find(L"= Q0.7LD, I1.7\n= Q1.7\n"), std::wstring::npos) << platform::ToUtf8Lossy(text);
}

// Case: a page inserted from the statement-list view has the keys at once, its first network the
// cursor.
TEST_F(E2eKeyRule, AFreshlyInsertedPageTakesTheKeysAtOnce) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Pick(CmdViewStl));
  ASSERT_TRUE(PickInContextMenu(view, PvInsertSubroutine));
  CProgramEditorMainView* sub = Pane()->ActiveView();
  ASSERT_NE(sub, view);
  EXPECT_EQ(KeyboardTarget(), sub);
  EXPECT_EQ(PageOf(sub).ViewState.SelectionFirst, 0);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.0")));
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_TRUE(Pick(CmdViewStl));
  bool found = false;
  for (int i = 0; i < PageOf(sub).NetworkCount(); ++i) {
    found = found || Lines(PageOf(sub), i) == std::vector<std::wstring>{L"LD I0.0", L"= Q0.0"};
  }
  EXPECT_TRUE(found);
}

// Case: a typed element replaces another only when the user says so; No keeps the typed text in
// its editor.
TEST_F(E2eKeyRule, ATypedElementReplacesAnotherOnlyWhenTheUserAgrees) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->InstructionEditor();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.0")));
  const std::vector<LadElement> rung = Elements(0);

  // A coil typed over the coil (the cursor stayed on it).
  facade_.answers = {kIdNo};
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.1")));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_EQ(facade_.asked[0].Buttons, MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(Elements(0), rung);
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), QStringLiteral("= Q0.1"));
  Press(Qt::Key_Escape);

  // A contact typed over the contact of a clicked cell: No, then Yes.
  ClickCell(view, 0, 0, 0);
  facade_.answers = {kIdNo};
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.5")));
  EXPECT_EQ(facade_.asked.size(), 2u);
  EXPECT_EQ(Elements(0), rung);
  ASSERT_EQ(KeyboardTarget(), &editor);
  facade_.answers = {kIdYes};
  Enter();
  EXPECT_EQ(facade_.asked.size(), 3u);
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.5");

  // The same text typed over itself removes nothing and asks nothing.
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.5")));
  EXPECT_EQ(facade_.asked.size(), 3u);

  // A double click edits the element in the instruction input box: what is typed there replaces
  // it without a question.
  ClickCell(view, 0, 0, 0, true);
  CEditorInputDlg* box = frame_->InstructionInputBox();
  ASSERT_TRUE(box->isVisible());
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), box->Edit());
  EXPECT_EQ(box->Edit()->text(), QStringLiteral("I0.5"));  // the contact's operand
  Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("I0.6")));
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(facade_.asked.size(), 3u);
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.6");

  // A coil typed where a box's operand texts lie: No keeps the coil's text.
  ClickCell(view, 1, 2, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("ADD_I VW0, VW2, VW4")));
  const std::vector<LadElement> withBox = Elements(1);
  // The cell left of ADD_I on its IN1 row, reached with the keys (a click there edits IN1).
  ClickCell(view, 1, 0, 1);
  Press(Qt::Key_Right);
  facade_.answers = {kIdNo};
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.3")));
  EXPECT_EQ(facade_.asked.size(), 4u);
  EXPECT_EQ(Elements(1), withBox);
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), QStringLiteral("= Q0.3"));
  Press(Qt::Key_Escape);
  EXPECT_EQ(KeyboardTarget(), view);
}

// The rule itself: seeded random sequences of typed text, Enter, Tab, Escape, arrows, clicks and
// the commands that change what the view shows. Afterwards every text typed is found in the saved
// project, in an open editor, in a message the user was shown or in the status bar's word, unless
// Escape gave it up.
TEST_F(E2eKeyRule, EveryTypedTextEndsSomewhereTheUserSaw) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  facade_.chosenPath = File("random.lqw");
  std::mt19937 random(20261211u);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto editorTexts = [&] {
    std::wstring text;
    for (QWidget* editor : {static_cast<QWidget*>(&view->InstructionEditor()), static_cast<QWidget*>(&view->OperandEditor())}) {
      if (editor->isVisible()) text += static_cast<QLineEdit*>(editor)->text().toStdWString() + L"\n";
    }
    for (const QPlainTextEdit* editor : {static_cast<QPlainTextEdit*>(&view->StlEditor()),
                                         static_cast<QPlainTextEdit*>(&view->CommentEditor())}) {
      if (editor->isVisible()) text += editor->toPlainText().toStdWString() + L"\n";
    }
    return text;
  };
  struct Typed {
    std::wstring Mark;  // the part of the text no other text holds
    bool Accounted = false;
  };
  // In an open text editor the keys go on at the end of its text: a text is never split in its
  // middle (where the parts would read as other operands).
  const auto toTheEnd = [&] {
    if (qobject_cast<QLineEdit*>(KeyboardTarget()) != nullptr) Press(Qt::Key_End);
    if (qobject_cast<QPlainTextEdit*>(KeyboardTarget()) != nullptr) Press(Qt::Key_End, Qt::ControlModifier);
  };
  std::vector<Typed> typed;
  std::wstring seen;  // messages and status words the user was shown, editors given up with Escape
  int next = 100;
  for (int step = 0; step < 300 && !HasFatalFailure(); ++step) {
    const int what = pick(100);
    if (what < 30) {
      // A text in one of the forms a user types: a contact, a coil, an operand, a line of
      // statement list.
      const std::wstring number = std::to_wstring(next);
      next += 2;
      const std::wstring forms[] = {L"LD V" + number + L".0", L"= V" + number + L".1", L"MOVW VW" + number + L", VW0",
                                    L"AN V" + number + L".2"};
      const int form = pick(4);
      const std::wstring text = forms[form];
      typed.push_back({form == 2 ? L"VW" + number : text.substr(text.find(L'V'))});
      frame_->statusBar()->clearMessage();
      // In an open editor the text goes at the end, or over what is selected there (the user
      // types over a selection on purpose).
      if (auto* line = qobject_cast<QLineEdit*>(KeyboardTarget())) {
        if (!line->hasSelectedText() || pick(2) == 0) toTheEnd();
        seen += line->selectedText().toStdWString() + L"\n";
      } else if (auto* lines = qobject_cast<QPlainTextEdit*>(KeyboardTarget())) {
        if (!lines->textCursor().hasSelection() || pick(2) == 0) toTheEnd();
        seen += lines->textCursor().selectedText().toStdWString() + L"\n";
      }
      ASSERT_NO_FATAL_FAILURE(Keys(QString::fromStdWString(text)));
      seen += StatusMessage().toStdWString() + L"\n";
      if (!StatusMessage().isEmpty()) typed.back().Accounted = true;  // said why nothing opened
    } else if (what < 45) {
      toTheEnd();
      Enter();
    } else if (what < 50) {
      toTheEnd();
      Press(Qt::Key_Tab);
    } else if (what < 55) {
      seen += editorTexts();  // Escape gives up what the open editor holds
      Press(Qt::Key_Escape);
    } else if (what < 67) {
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
      Press(keys[pick(4)]);
    } else if (what < 80) {
      const int network = pick(4);
      if (pick(3) == 0) {
        ClickNetworkTitle(view, network);
      } else {
        ClickCell(view, network, pick(4), pick(2));
      }
    } else {
      switch (pick(6)) {
        case 0: Pick(CmdViewLad); break;
        case 1: Pick(CmdViewStl); break;
        case 2: Pick(CmdPlcCompile); break;
        case 3: Pick(CmdPlcCompileAll); break;
        case 4: Press(Qt::Key_S, Qt::ControlModifier); break;
        default: PickInContextMenu(view, PvInsertNetwork); break;
      }
    }
    QApplication::processEvents();
    // The keys never go nowhere.
    ASSERT_NE(KeyboardTarget(), nullptr) << "step " << step;
  }
  seen += editorTexts();
  for (const auto& asked : facade_.asked) seen += asked.Text + L"\n";
  if (view->InstructionEditor().isVisible() || view->OperandEditor().isVisible() || view->StlEditor().isVisible() ||
      view->CommentEditor().isVisible()) {
    Press(Qt::Key_Escape);
  }
  ASSERT_TRUE(Pick(CmdFileSave));
  ASSERT_TRUE(Pick(CmdFileOpen));
  // The saved project, every page's networks as text.
  std::wstring saved;
  for (const int key : Current().Program.ListProgramBlockKeys()) {
    const ProgramPage& page = Current().Program.GetProgramPage(key);
    for (int i = 0; i < page.NetworkCount(); ++i) {
      const Network& net = page.Networks()[static_cast<size_t>(i)];
      for (const std::wstring& line : net.Comments) saved += line + L"\n";
      saved += NetworkText(page, i);
      for (const LadElement& element : net.Grid.Elements) {
        for (const auto* operands : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
          for (const auto& operand : *operands) saved += operand.Text + L"\n";
        }
      }
    }
  }
  // The statement list is stored with its own spacing, and a text typed behind another runs on
  // from it: texts are compared without blanks, line breaks, tabs and commas.
  const auto bare = [](std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r' || c == L'\t' || c == L','; });
    return text;
  };
  saved = bare(saved);
  seen = bare(seen);
  int missing = 0;
  for (const Typed& text : typed) {
    if (text.Accounted || saved.find(text.Mark) != std::wstring::npos || seen.find(text.Mark) != std::wstring::npos) {
      continue;
    }
    ++missing;
    ADD_FAILURE() << "lost: " << platform::ToUtf8Lossy(text.Mark);
  }
  EXPECT_EQ(missing, 0) << typed.size() << " texts typed";
}

}  // namespace
}  // namespace Brenno::e2e
