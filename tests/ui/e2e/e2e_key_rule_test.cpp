// Where the keys go in the program editor, with every key sent where the keyboard sends it: an
// open in-place editor takes them; a command that changes what the view shows first ends the
// open editor as the loss of the focus does (a refused text stays, and the command waits); after
// every message or dialog the keys go back where they were; a printable key with no editor open
// opens the editor at the cursor, or the status bar says why; and a typed element asks nothing: it
// replaces what stands at the cursor with a word, or is refused with its text kept. The rule tests type
// seeded random texts, in the program view and then in every table of the workbench and as page
// names into the project tree, and find every one in the saved project or in what the user saw.
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

#include "core/env/language.h"
#include "core/project/data_block_table.h"
#include "core/project/paged_table.h"
#include "core/project/project_file.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/views/data_blocks/data_block_frm.h"
#include "ui/views/data_blocks/data_block_view.h"
#include "ui/views/instruction/editor_input_dlg.h"
#include "ui/views/status_chart/status_chart_pane.h"
#include "ui/views/status_chart/status_chart_view.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/qt_draw_context.h"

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

  // ---- The ledger of the rule tests: every text typed, and what the user was shown or gave up.
  struct Typed {
    std::wstring Mark;  // the part of the text no other text holds
    bool Accounted = false;
  };
  std::vector<Typed> typed_;
  // Messages and status words the user was shown, texts given up with Escape, typed over or cut.
  std::wstring seen_;
  // The number that makes the next text's mark unique (always three digits).
  int next_ = 100;

  std::wstring NextNumber() {
    const std::wstring number = std::to_wstring(next_);
    next_ += 2;
    return number;
  }
  // What every open in-place editor of the workbench holds.
  static std::wstring OpenEditorTexts() {
    std::wstring text;
    for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
      if (!editor->IsOpen()) continue;
      if (const auto* line = qobject_cast<const QLineEdit*>(editor->Widget())) text += line->text().toStdWString();
      if (const auto* lines = qobject_cast<const QPlainTextEdit*>(editor->Widget())) {
        text += lines->toPlainText().toStdWString();
      }
      text += L"\n";
    }
    return text;
  }
  // In an open text editor the keys go on at the end of its text: a text is never split in its
  // middle (where the parts would read as other operands).
  static void ToTheEnd() {
    if (qobject_cast<QLineEdit*>(KeyboardTarget()) != nullptr) Press(Qt::Key_End);
    if (qobject_cast<QPlainTextEdit*>(KeyboardTarget()) != nullptr) Press(Qt::Key_End, Qt::ControlModifier);
  }
  // Types the text where the keys go; `mark` is its part no other text holds. In an open editor
  // it goes at the end, or over what is selected there (the user types over a selection on
  // purpose when `overSelection` says so); a status word that says why no editor opened accounts
  // for it (one that says where an editor opened with it does not).
  void TypeAndNote(const std::wstring& text, const std::wstring& mark, const std::function<bool()>& overSelection) {
    typed_.push_back({mark});
    frame_->statusBar()->clearMessage();
    if (auto* line = qobject_cast<QLineEdit*>(KeyboardTarget())) {
      if (!line->hasSelectedText() || !overSelection()) ToTheEnd();
      seen_ += line->selectedText().toStdWString() + L"\n";
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(KeyboardTarget())) {
      if (!lines->textCursor().hasSelection() || !overSelection()) ToTheEnd();
      seen_ += lines->textCursor().selectedText().toStdWString() + L"\n";
    }
    ASSERT_NO_FATAL_FAILURE(Keys(QString::fromStdWString(text)));
    seen_ += StatusMessage().toStdWString() + L"\n";
    if (!StatusMessage().isEmpty() && OpenEditorTexts().find(text) == std::wstring::npos) {
      typed_.back().Accounted = true;
    }
  }
  // Escape in the editor that has the keys gives up what the open editors hold.
  void EscapeAndNote() {
    seen_ += OpenEditorTexts();
    Press(Qt::Key_Escape);
  }
  // Every message the user was shown, into the ledger.
  void NoteMessages() {
    for (const auto& asked : facade_.asked) seen_ += asked.Text + L"\n";
  }
  // Every text of the current project: its program pages (names, comments, statement lists,
  // operands) and its tables (page names, symbols, local variables, status chart addresses, data
  // rows).
  std::wstring ProjectTexts() {
    std::wstring saved;
    Project& project = Current();
    for (const int key : project.Program.ListProgramBlockKeys()) {
      saved += project.Program.GetBlockName(key) + L"\n";
      const ProgramPage& page = project.Program.GetProgramPage(key);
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
      for (const VarEntry& entry : page.LocalVars) saved += entry.Name + L"\n" + entry.Comment + L"\n";
    }
    for (const int key : project.Symbols.ListKeys()) {
      saved += project.Symbols.GetWorkingPage(key).Name + L"\n";
      for (const VarEntry& entry : project.Symbols.GetPage(key)) {
        saved += entry.Name + L"\n" + entry.Address + L"\n" + entry.Comment + L"\n";
      }
    }
    for (const int key : project.StatusChart.ListKeys()) {
      saved += project.StatusChart.GetWorkingPage(key).Name + L"\n";
      for (const StatusRow& row : project.StatusChart.GetPage(key)) saved += row.Address + L"\n";
    }
    for (const int key : project.DataBlocks.ListKeys()) {
      saved += project.DataBlocks.GetWorkingPage(key).Name + L"\n";
      for (const DataRow& row : project.DataBlocks.GetPage(key)) {
        saved += row.Address + L"\n" + row.Value + L"\n" + row.Comment + L"\n";
      }
    }
    return saved;
  }
  // Every text typed is in the saved project or in what the user saw or gave up. The statement
  // list is stored with its own spacing, and a text typed behind another runs on from it: texts
  // are compared without blanks, line breaks, tabs and commas.
  void ExpectEveryTypedTextFound(std::wstring saved) {
    const auto bare = [](std::wstring text) {
      std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r' || c == L'\t' || c == L','; });
      return text;
    };
    saved = bare(saved);
    const std::wstring seen = bare(seen_);
    int missing = 0;
    for (const Typed& text : typed_) {
      if (text.Accounted || saved.find(text.Mark) != std::wstring::npos || seen.find(text.Mark) != std::wstring::npos) {
        continue;
      }
      ++missing;
      ADD_FAILURE() << "lost: " << platform::ToUtf8Lossy(text.Mark);
    }
    EXPECT_EQ(missing, 0) << typed_.size() << " texts typed";
  }
};

// Case: a view switch keeps the text of the editor that is open, in each of its editors; over a
// refused text it asks first, and the text stays while the user keeps it.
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

  // A refused text: the status bar says why, the switch asks whether to drop it, and No keeps the
  // text in its editor and the view ladder.
  ASSERT_TRUE(Pick(CmdViewLad));
  ClickCell(view, 3, 1, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("MOVW VW0, VW2")));
  facade_.answers = {kIdNo};
  ASSERT_TRUE(Pick(CmdViewStl));
  ASSERT_EQ(facade_.asked.size(), 1u);
  EXPECT_TRUE(Asked(L"\"MOVW VW0, VW2\" was refused")) << platform::ToUtf8Lossy(facade_.asked[0].Text);
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral("\"MOVW\" is a statement-list instruction")))
      << StatusMessage().toStdString();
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
    const LadElement* box = ElementAt(network, 2, 0);  // behind a line from the contact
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

// Case: a refused text stays selected, red, the status bar saying why; what is typed over it is
// held back and quoted, and goes in once Backspace clears the refused text; a click on another
// cell gives it up as Escape does, the keys going where the cursor is.
TEST_F(E2eKeyRule, ARefusedTextStaysUntilCorrectedAndAClickElsewhereGivesItUp) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOVW VW200, VW202")));
  EXPECT_TRUE(StatusMessage().contains(QStringLiteral("MOV_W VW200, VW202"))) << StatusMessage().toStdString();
  CInplaceEdit& editor = view->InstructionEditor();
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), QStringLiteral("MOVW VW200, VW202"));
  // Shown red, the refusal its tooltip, until it is changed.
  EXPECT_EQ(editor.palette().color(QPalette::Text), QtDrawResources::Shared().Colour(10));
  EXPECT_TRUE(editor.toolTip().startsWith(QStringLiteral("\"MOVW\" is a statement-list instruction")))
      << editor.toolTip().toStdString();
  // Typed over it, the text is held back: the refused text stays, and the status bar quotes it.
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W VW200, VW202")));
  EXPECT_EQ(editor.text(), QStringLiteral("MOVW VW200, VW202"));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral(
      "\"MOV_W VW200, VW202\" waits: it goes in as typed once the refused text \"MOVW VW200, VW202\" is corrected")))
      << StatusMessage().toStdString();
  EXPECT_EQ(Elements(0).size(), 1u);
  // Backspace clears it, and the text held back is placed.
  Press(Qt::Key_Backspace);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_TRUE(facade_.asked.empty());
  const LadElement* box = ElementAt(0, 2, 0);  // behind a line from the contact
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Name, L"MOV_W");
  EXPECT_EQ(box->OperandOut[0].Text, L"VW202");

  // Refused again in the next network, then a click on another cell.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOVW VW0, VW2")));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.palette().color(QPalette::Text), QtDrawResources::Shared().Colour(10));
  ClickCell(view, 2, 0, 0);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_TRUE(facade_.asked.empty());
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

// Case: Down on the last line of the last network ends the statement-list editor as it does on
// any other network, and the status bar says that no network follows; what is typed next starts a
// line of its own after the program instead of joining its last line.
TEST_F(E2eKeyRule, DownOnTheLastNetworkEndsItsEditorWithAWord) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Pick(CmdViewStl));
  const int last = MainPage().NetworkCount() - 1;
  ClickIntoStlNetwork(view, last);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.7")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q0.7")));
  Press(Qt::Key_Down);
  EXPECT_TRUE(view->StlEditor().isHidden());
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_EQ(Lines(MainPage(), last), (std::vector<std::wstring>{L"LD I0.7", L"= Q0.7"}));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral("NETWORK %1 is the last network").arg(last)))
      << StatusMessage().toStdString();
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I1.7")));
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("= Q1.7")));
  ASSERT_TRUE(Pick(CmdViewLad));
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(Lines(MainPage(), last), (std::vector<std::wstring>{L"LD I0.7", L"= Q0.7", L"LD I1.7", L"= Q1.7"}));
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

// Case: a typed element asks nothing. A coil typed after a coil goes below it; one typed over the
// element of a clicked cell replaces it, the status bar names what went and Undo brings it back;
// the same text over itself replaces nothing; one that would remove a box beside the cell is
// refused, its text kept.
TEST_F(E2eKeyRule, ATypedElementReplacesWhatStandsAtTheCursorWithAWord) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->InstructionEditor();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.1")));
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->OperandOut[0].Text, L"Q0.0");
  ASSERT_NE(ElementAt(0, 1, 1), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 1)->OperandOut[0].Text, L"Q0.1");
  const std::vector<LadElement> rung = Elements(0);

  // A contact typed over the contact of a clicked cell.
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.5")));
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.5");
  EXPECT_EQ(StatusMessage(), QStringLiteral("Replaced in NETWORK 0: LD I0.0 (Edit > Undo brings it back)."));
  ASSERT_TRUE(Pick(PvUndo));
  EXPECT_EQ(Elements(0), rung);
  ASSERT_TRUE(Pick(PvRedo));
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.5");

  // The same text typed over itself replaces nothing.
  ClickCell(view, 0, 0, 0);
  frame_->statusBar()->clearMessage();
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.5")));
  EXPECT_FALSE(StatusMessage().contains(QStringLiteral("Replaced"))) << StatusMessage().toStdString();

  // A double click edits the element in the instruction input box: what is typed there replaces
  // it, named in no word.
  ClickCell(view, 0, 0, 0, true);
  CEditorInputDlg* box = frame_->InstructionInputBox();
  ASSERT_TRUE(box->isVisible());
  QApplication::processEvents();
  ASSERT_EQ(KeyboardTarget(), box->Edit());
  EXPECT_EQ(box->Edit()->text(), QStringLiteral("I0.5"));  // the contact's operand
  Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("I0.6")));
  EXPECT_FALSE(box->isVisible());
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.6");
  EXPECT_FALSE(StatusMessage().contains(QStringLiteral("Replaced"))) << StatusMessage().toStdString();

  // A coil typed where a box's operand texts lie is refused: its text stays, selected.
  ClickCell(view, 1, 2, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("ADD_I VW0, VW2, VW4")));
  const std::vector<LadElement> withBox = Elements(1);
  // The cell left of ADD_I on its IN1 row, reached with the keys (a click there edits IN1).
  ClickCell(view, 1, 0, 1);
  Press(Qt::Key_Right);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.3")));
  EXPECT_EQ(Elements(1), withBox);
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.selectedText(), QStringLiteral("= Q0.3"));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral("= Q0.3 is not placed: it would remove from NETWORK 1 what "
                                                        "stands beside the cell: ADD_I VW0, VW2, VW4.")))
      << StatusMessage().toStdString();
  Press(Qt::Key_Escape);
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_TRUE(facade_.asked.empty());
}

// The status bar's promise of Undo belongs to the page whose step it names: with another page in
// front, where Undo acts on that page, the status bar no longer makes it; back on the first page,
// Undo still brings the element back.
TEST_F(E2eKeyRule, TheUndoPromiseGoesWithItsPage) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.0")));
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.1")));
  ASSERT_EQ(StatusMessage(), QStringLiteral("Replaced in NETWORK 0: LD I0.0 (Edit > Undo brings it back)."));
  QTabBar* bar = Pane()->Tabs()->tabBar();
  ASSERT_GE(bar->count(), 2);
  Click(bar, bar->tabRect(1).center());
  ASSERT_EQ(bar->currentIndex(), 1);
  EXPECT_FALSE(StatusMessage().contains(QStringLiteral("Undo"))) << StatusMessage().toStdString();
  Click(bar, bar->tabRect(0).center());
  ASSERT_EQ(bar->currentIndex(), 0);
  ASSERT_TRUE(Pick(PvUndo));
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->OperandIn[0].Text, L"I0.0");
  EXPECT_TRUE(facade_.asked.empty());
}

// The rule itself: seeded random sequences of typed text, Enter, Tab, Escape, arrows, clicks and
// the commands that change what the view shows, a few sessions of one seed each. Afterwards every
// text typed is found in the saved project, in an open editor, in a message the user was shown or
// in the status bar's word, unless Escape gave it up.
class E2eKeyRuleSession : public E2eKeyRule, public ::testing::WithParamInterface<int> {};

TEST_P(E2eKeyRuleSession, EveryTypedTextEndsSomewhereTheUserSaw) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  MessagesTakeTheFocus();
  facade_.chosenPath = File("random.lqw");
  const unsigned seed = 20261211u + static_cast<unsigned>(GetParam());
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 100 && !HasFatalFailure(); ++step) {
    const int what = pick(100);
    if (what < 30) {
      // A text in one of the forms a user types: a contact, a coil, an operand, a line of
      // statement list.
      const std::wstring number = NextNumber();
      const std::wstring forms[] = {L"LD V" + number + L".0", L"= V" + number + L".1", L"MOVW VW" + number + L", VW0",
                                    L"AN V" + number + L".2"};
      const int form = pick(4);
      const std::wstring text = forms[form];
      ASSERT_NO_FATAL_FAILURE(
          TypeAndNote(text, form == 2 ? L"VW" + number : text.substr(text.find(L'V')), [&] { return pick(2) != 0; }));
    } else if (what < 45) {
      ToTheEnd();
      Enter();
    } else if (what < 50) {
      ToTheEnd();
      Press(Qt::Key_Tab);
    } else if (what < 55) {
      EscapeAndNote();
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
    // What the status bar says of the step (a refused text, say) the user saw.
    seen_ += StatusMessage().toStdWString() + L"\n";
    // The keys never go nowhere.
    ASSERT_NE(KeyboardTarget(), nullptr) << "seed " << seed << " step " << step;
  }
  seen_ += OpenEditorTexts() + StatusMessage().toStdWString();
  // Save runs beside a refused text left in its editor (what else is open goes in first); Open
  // asks whether to drop it.
  ASSERT_TRUE(Pick(CmdFileSave));
  facade_.answers = {kIdYes};
  ASSERT_TRUE(Pick(CmdFileOpen));
  NoteMessages();
  ExpectEveryTypedTextFound(ProjectTexts());
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2eKeyRuleSession, ::testing::Range(0, 3));

// The number of seeds the whole-workbench rule test runs: ORVISTO_RULE_SEEDS when it is set (a run
// by hand over many seeds), else a few.
int RuleTestSeeds() {
  const char* text = std::getenv("ORVISTO_RULE_SEEDS");
  const int seeds = text != nullptr ? std::atoi(text) : 0;
  return seeds > 0 ? seeds : 2;
}

// The rule over the whole workbench, one seed each: the program view, the four tables and the
// project tree's page names.
class E2eWorkbenchRule : public E2eKeyRule, public ::testing::WithParamInterface<int> {
 protected:
  enum Target { kProgram, kSymbols, kLocals, kChart, kData, kTargetCount };

  std::mt19937 random_;
  int Draw(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // The tables count from 1, after the program view.
  CExtendListCtrl* Grid(int target) { return target == kProgram ? nullptr : TableGrid(target - 1); }
  // The text of every table cell that holds one, by table, record, group and column.
  std::map<std::tuple<int, int, int, int>, std::wstring> TableCells() {
    std::map<std::tuple<int, int, int, int>, std::wstring> cells;
    for (int target = kSymbols; target < kTargetCount; ++target) {
      CExtendListCtrl* grid = Grid(target);
      for (int record = 0; grid != nullptr && record < grid->GetRecordCount(); ++record) {
        for (int group = 0; group < grid->GetGroupCount(); ++group) {
          for (int column = 0; column < grid->GetColumnsPerGroup(); ++column) {
            std::wstring text = grid->GetCellEditText(record, group, 0, column);
            if (!text.empty()) cells[{target, record, group, column}] = std::move(text);
          }
        }
      }
    }
    return cells;
  }
  // A table editor is open: keys held after a text refused there may go in during the next step.
  bool TableEditorOpen() {
    for (int target = kSymbols; target < kTargetCount; ++target) {
      if (Grid(target) != nullptr && Grid(target)->InplaceEdit().IsOpen()) return true;
    }
    return false;
  }
  // Keys held after a refused text go in as typed then once it is corrected or given up, in a step
  // that types nothing: a text of theirs that went over a cell typed over what the cell held, as
  // the user's keys did when they were typed.
  void NoteTypedOverByHeldKeys(const std::map<std::tuple<int, int, int, int>, std::wstring>& before) {
    std::wstring was;
    for (const auto& [cell, text] : before) was += text + L"\n";
    for (const auto& [cell, now] : TableCells()) {
      const auto old = before.find(cell);
      if (old == before.end() || old->second == now) continue;
      const std::wstring& text = now;
      const bool heldTextWentIn = std::any_of(typed_.begin(), typed_.end(), [&](const Typed& typed) {
        return text.find(typed.Mark) != std::wstring::npos && was.find(typed.Mark) == std::wstring::npos;
      });
      if (heldTextWentIn) seen_ += old->second + L"\n";
    }
  }
  // The table the widget belongs to (the grid, its viewport or one of its editors), or kProgram.
  int TargetOf(const QWidget* widget) { return TableHolding(widget) + 1; }
  // The columns of a table that take typed text, each with the letters of its texts.
  static std::vector<std::pair<int, std::wstring>> TextColumns(int target) {
    switch (target) {
      case kSymbols:
        return {{VarSymbolTable::kColumnSymbol, L"Nm"}, {VarSymbolTable::kColumnAddress, L"MW"},
                {VarSymbolTable::kColumnComment, L"Cm"}};
      case kLocals: return {{ProgramVarTable::kColumnSymbol, L"Tv"}, {ProgramVarTable::kColumnComment, L"Cv"}};
      // A value is refused while offline, with a word that names it.
      case kChart: return {{0, L"VB"}, {2, L"Vv"}};
      case kData:
        return {{DataBlockRows::kColumnAddress, L"VW"}, {DataBlockRows::kColumnValue, L"Dv"},
                {DataBlockRows::kColumnComment, L"Dc"}};
      default: return {};
    }
  }
  // The child window a target lies in is brought to the front by its View > Component command: the
  // program view's is the one of the page's variable table.
  void BringToFront(int target) { BringTableToFront(target == kProgram ? kTableLocals : target - 1); }

  // The project tree's label editor when it has the keys, else null.
  static const CItemInplaceEdit* TreeLabelEditor() {
    const InplaceEditorState* editor = FocusedInplaceEditor();
    return editor != nullptr ? qobject_cast<const CItemInplaceEdit*>(editor->Widget()) : nullptr;
  }

  // A text where the keys go, in the form the window there takes; nothing where no text goes.
  void TypeSomething() {
    QWidget* target = KeyboardTarget();
    const InplaceEditorState* editor = FocusedInplaceEditor();
    const int where = TargetOf(target);
    // A choice list takes letters only in a table, where a text none of its choices begins with
    // goes on to the cell that takes it.
    if (editor != nullptr && !editor->TakesTextCommands() && where == kProgram) return;
    const std::wstring number = NextNumber();
    const auto overSelection = [this] { return Draw(2) != 0; };
    if (const CItemInplaceEdit* label = TreeLabelEditor()) {
      // A page's new name, on from the name typed so far; over all of the label the editor opens
      // with, which is no name (the tree drops a name it refuses without a word).
      if (!IsWellFormedTableName(label->text().toStdWString())) Press(Qt::Key_A, Qt::ControlModifier);
      const std::wstring name = L"Pg" + number;
      ASSERT_NO_FATAL_FAILURE(TypeAndNote(name, name, [] { return true; }));
      return;
    }
    if (where == kProgram) {
      if (editor == nullptr && qobject_cast<CProgramEditorMainView*>(target) == nullptr) return;
      const std::wstring forms[] = {L"LD V" + number + L".0", L"= V" + number + L".1",
                                    L"MOVW VW" + number + L", VW0", L"AN V" + number + L".2"};
      const int form = Draw(4);
      const std::wstring& text = forms[form];
      ASSERT_NO_FATAL_FAILURE(
          TypeAndNote(text, form == 2 ? L"VW" + number : text.substr(text.find(L'V')), overSelection));
      return;
    }
    CExtendListCtrl* grid = Grid(where);
    if (!grid->HasFocusCell()) return;
    const GridCell cell = grid->FocusCell();
    // A text typed on a cell that takes none, or on a choice cell none of whose choices begins
    // with it, goes on to the cell of its row that takes it (a choice cell on the way passes it on
    // in turn): the letters are those of that cell's texts, which no choice begins with.
    const auto takesText = [grid](const GridCell& c) {
      return grid->GetCellEditKind(c.record, c.group, c.line, c.column) == CellEditText;
    };
    GridCell taker = cell;
    for (int hop = 0; hop < 2 && !takesText(taker); ++hop) {
      taker.column = grid->GetTypedTextColumn(taker.record, taker.group, taker.line, taker.column);
      if (taker.column < 0) return;
    }
    if (!takesText(taker)) return;
    std::wstring letters = L"Xx";
    for (const auto& [column, prefix] : TextColumns(where)) {
      if (column == taker.column) letters = prefix;
    }
    // A few addresses the chart cannot watch: refused, with a word that names them.
    if (where == kChart && taker.column == 0 && Draw(6) == 0) letters = L"QZ";
    // Typed on a cell without its editor open, the text replaces what the cell holds.
    if (editor == nullptr || taker != cell) {
      seen_ += grid->GetCellEditText(taker.record, taker.group, taker.line, taker.column) + L"\n";
    }
    const std::wstring text = letters + number;
    ASSERT_NO_FATAL_FAILURE(TypeAndNote(text, text, overSelection));
  }

  // The project tree's current item is a page's.
  bool OnTreePage() {
    CProjectManagerView* tree = frame_->ProjectManagerPane()->View();
    for (const TreeItemKind folder : {TreeItemKind::ProgramBlockFolder, TreeItemKind::DataBlockFolder,
                                      TreeItemKind::VariableSymbolFolder, TreeItemKind::StatusChartFolder}) {
      const QTreeWidgetItem* item = tree->FixedItem(folder);
      if (item != nullptr && tree->currentItem() != nullptr && tree->currentItem()->parent() == item) return true;
    }
    return false;
  }
  // A click on the item of a page in the project tree (one already selected only takes the keys,
  // as a click there would start renaming it a moment later); then, half the time, F2 starts
  // renaming it.
  void ClickTreePage() {
    CProjectManagerView* tree = frame_->ProjectManagerPane()->View();
    std::vector<QTreeWidgetItem*> pages;
    for (const TreeItemKind folder : {TreeItemKind::ProgramBlockFolder, TreeItemKind::DataBlockFolder,
                                      TreeItemKind::VariableSymbolFolder, TreeItemKind::StatusChartFolder}) {
      QTreeWidgetItem* item = tree->FixedItem(folder);
      for (int i = 0; item != nullptr && i < item->childCount(); ++i) pages.push_back(item->child(i));
    }
    if (pages.empty() || !tree->isVisible()) return;
    QTreeWidgetItem* page = pages[static_cast<size_t>(Draw(static_cast<int>(pages.size())))];
    tree->setFocus();
    if (page != tree->currentItem()) {
      tree->scrollToItem(page);
      Click(tree->viewport(), tree->visualItemRect(page).center());
    }
    if (Draw(2) == 0 && KeyboardTarget() == tree) Press(Qt::Key_F2);
  }

  // A click on a cell of a window, brought to the front first, or on a page of the project tree.
  void ClickSomewhere() {
    const int target = Draw(kTargetCount + 1);
    if (target == kTargetCount) return ClickTreePage();
    // The command that brings the window forward, and a click on a tab on the way, may enter what
    // an open editor held: what the status bar said of that the user saw before the next click.
    BringToFront(target);
    seen_ += StatusMessage().toStdWString() + L"\n";
    if (target == kProgram) {
      // The cells of the main program's page.
      if (Pane()->ActiveView() == nullptr || Pane()->ActiveView()->BlockKey() != 0) {
        ClickTab(0);
        QApplication::processEvents();
        seen_ += StatusMessage().toStdWString() + L"\n";
      }
      CProgramEditorMainView* view = Pane()->ActiveView();
      if (view == nullptr || view->BlockKey() != 0) return;
      const int network = Draw(4);
      if (Draw(3) == 0) {
        ClickNetworkTitle(view, network);
      } else {
        ClickCell(view, network, Draw(4), Draw(2));
      }
      return;
    }
    CExtendListCtrl* grid = Grid(target);
    if (grid == nullptr || grid->GetRecordCount() == 0) return;
    const auto columns = TextColumns(target);
    const int record = Draw(std::min(3, grid->GetRecordCount()));
    const int column = columns[static_cast<size_t>(Draw(static_cast<int>(columns.size())))].first;
    ClickGridCell(*grid, record, column);
  }

  // An Edit command from the Edit menu or the tool bar.
  void FromMenuOrToolBar(int offset) {
    if (Draw(2) == 0) {
      Pick(offset);
    } else {
      ClickToolButton(frame_->StandardToolBar(), offset);
    }
  }

  // One of the commands: save, compile, the view switches, Exit answered Cancel, a page, a table
  // opened from the tree, a window brought forward, Cut, Copy, Paste and Select All from the menu
  // or the tool bar (Cut and Paste only on an editor's text: on rows and networks they move them).
  void RunACommand() {
    const bool onText = FocusedInplaceEditor() != nullptr && FocusedInplaceEditor()->TakesTextCommands();
    const int command = Draw(12);
    switch (command) {
      case 0: Press(Qt::Key_S, Qt::ControlModifier); break;
      case 1: Pick(Draw(2) == 0 ? CmdPlcCompile : CmdPlcCompileAll); break;
      case 2: Pick(CmdViewLad); break;
      case 3: Pick(CmdViewStl); break;
      case 4:
        // With a change to save, Exit asks; Cancel keeps the window (what an open editor held is
        // in the project by then). Without one it would close at once.
        if (!Env().Modified.load()) break;
        facade_.answers = {kIdCancel};
        Pick(CmdFileExit);
        facade_.answers.clear();
        ASSERT_TRUE(frame_->isVisible());
        break;
      case 5: {
        QTabBar* bar = Pane()->Tabs()->tabBar();
        Click(bar, bar->tabRect(Draw(bar->count())).center());
        break;
      }
      case 6: {
        const TreeItemKind folders[] = {TreeItemKind::VariableSymbolFolder, TreeItemKind::StatusChartFolder,
                                        TreeItemKind::DataBlockFolder, TreeItemKind::ProgramBlockFolder};
        ASSERT_NO_FATAL_FAILURE(OpenTreeItem(FirstTreeItem(folders[Draw(4)])));
        break;
      }
      case 7: BringToFront(Draw(kTargetCount)); break;
      case 8:
      case 10: {
        // Cut takes the selected text away, Paste puts the clipboard's text over it, or at the end
        // of the text: a text is never split in its middle.
        if (!onText) break;
        const auto* line = qobject_cast<const QLineEdit*>(KeyboardTarget());
        const auto* lines = qobject_cast<const QPlainTextEdit*>(KeyboardTarget());
        const QString selected = line != nullptr    ? line->selectedText()
                                 : lines != nullptr ? lines->textCursor().selectedText()
                                                    : QString();
        // A page's name takes only letters, digits and "_": the tree drops another without a word.
        if (command == 10 && TreeLabelEditor() != nullptr &&
            !IsWellFormedTableName(L"_" + QApplication::clipboard()->text().toStdWString())) {
          break;
        }
        seen_ += selected.toStdWString() + L"\n";
        if (command == 10 && selected.isEmpty()) ToTheEnd();
        FromMenuOrToolBar(command == 8 ? 20123 : 20125);
        break;
      }
      case 9: FromMenuOrToolBar(20124); break;
      default: Pick(20129); break;
    }
  }
};

TEST_P(E2eWorkbenchRule, EveryTypedTextEndsSomewhereTheUserSaw) {
  const unsigned seed = 20270100u + static_cast<unsigned>(GetParam());
  random_.seed(seed);
  UseLanguage(seed % 2 == 0 ? kLanguageEnglish : kLanguageChinese);
  Start();
  MessagesTakeTheFocus();
  // A message that refuses what an open editor holds is read with the editor in view: the user has
  // seen the text there, and may give it up with a click elsewhere as with Escape.
  facade_.whileShown = [this, takeTheFocus = facade_.whileShown] {
    seen_ += OpenEditorTexts();
    takeTheFocus();
  };
  facade_.chosenPath = File("workbench.lqw");
  ASSERT_NE(OpenProgramEditor(), nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenTreeItem(FirstTreeItem(TreeItemKind::VariableSymbolFolder)));
  ASSERT_TRUE(Pick(CmdViewDataBlock));
  for (int target = kSymbols; target < kTargetCount; ++target) ASSERT_NE(Grid(target), nullptr) << target;
  for (int step = 0; step < 250 && !HasFatalFailure(); ++step) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
    const size_t typedBefore = typed_.size();
    const bool replayMayCome = TableEditorOpen();
    const auto cellsBefore = replayMayCome ? TableCells() : decltype(TableCells()){};
    const int what = Draw(100);
    if (what < 30) {
      ASSERT_NO_FATAL_FAILURE(TypeSomething());
    } else if (what < 42) {
      ToTheEnd();
      // Return on an item of the project tree that is no page opens a dialog (the system block,
      // the PLC type), which this test does not answer.
      if (KeyboardTarget() != frame_->ProjectManagerPane()->View() || OnTreePage()) Enter();
    } else if (what < 46) {
      ToTheEnd();
      Press(Qt::Key_Tab);
    } else if (what < 50) {
      EscapeAndNote();
    } else if (what < 56) {
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
      Press(keys[Draw(4)]);
    } else if (what < 72) {
      ASSERT_NO_FATAL_FAILURE(ClickSomewhere());
    } else {
      ASSERT_NO_FATAL_FAILURE(RunACommand());
    }
    // A message said after the event that ended an edit gives the activation back to the window
    // when it closes; the window system then hands the keys on.
    QApplication::processEvents();
    QApplication::processEvents();
    // What the status bar says of the step (a refused text, say) the user saw.
    seen_ += StatusMessage().toStdWString() + L"\n";
    if (replayMayCome && typed_.size() == typedBefore) NoteTypedOverByHeldKeys(cellsBefore);
    // The keys never go nowhere.
    ASSERT_NE(KeyboardTarget(), nullptr);
  }
  // What the editors still hold was seen; Escape gives it up, and Exit's question is answered Yes.
  // Escape on a refused text lets the keys held after it go on, and a text refused among them
  // opens an editor again: Escape again until none is open.
  for (int round = 0; round < 20; ++round) {
    seen_ += OpenEditorTexts() + StatusMessage().toStdWString() + L"\n";
    bool open = false;
    for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
      if (!editor->IsOpen()) continue;
      open = true;
      Key(editor->Widget(), Qt::Key_Escape);
      QApplication::processEvents();
      break;
    }
    if (!open) break;
  }
  seen_ += StatusMessage().toStdWString() + L"\n";
  for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) ASSERT_FALSE(editor->IsOpen());
  facade_.answers = {kIdYes};
  ASSERT_TRUE(Pick(CmdFileExit));
  ASSERT_FALSE(frame_->isVisible());
  NoteMessages();
  std::wstring saved;
  if (fs::exists(fs::path(File("workbench.lqw")))) {
    OpenProjectAsCurrent(File("workbench.lqw"));
    saved = ProjectTexts();
  }
  ExpectEveryTypedTextFound(saved);
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2eWorkbenchRule, ::testing::Range(0, RuleTestSeeds()));

}  // namespace
}  // namespace Brenno::e2e
