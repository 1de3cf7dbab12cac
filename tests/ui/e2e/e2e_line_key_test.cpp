// The line keys as a PLC programmer types them, in both shipped types and both languages: H or V
// draws its line, and the element typed right after it goes after the line and leaves it drawn,
// unless the letters spell the name of an element that begins with the key's letter; while they
// still may, the line waits and the instruction editor shows the name. The status bar promises
// Undo only for what the history holds, also after Compile All, an undo or a view switch.
#include <QStatusBar>

#include "core/program/ladder_grid.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_type_in_language.h"

namespace Brenno::e2e {
namespace {

class E2eLineKey : public E2eTypeInLanguage {
 protected:
  // The line the H key (`horizontal`) or the V key draws in the cell.
  bool LineAt(int network, int column, int row, bool horizontal) {
    for (const LadElement& element : Elements(network)) {
      if (element.Kind == kLadKindLine && element.InCell == horizontal && element.Column == column &&
          element.Row == row) {
        return true;
      }
    }
    return false;
  }
  QString Contact() const { return For("LD I0.0\r", "LD X000\r"); }
  QString ReplacedPromise() const { return Pick("Edit > Undo brings", "编辑 > 撤销可以"); }
};

// The repro, typed at speed: a contact, the line key, and the next element by its name. The line
// stays in the cell after the contact, and the element goes into the next cell, after it (V's link
// lies on its cell's right edge). Names that begin as an H or V element's name does (HT: HTA, HS:
// HSC, VR: VRRD) wait for the letter that leaves it.
TEST_P(E2eLineKey, TheElementTypedAfterALineKeyGoesAfterTheLine) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* key;
    const char* text;
  };
  const std::vector<Case> cases =
      Fx() ? std::vector<Case>{{"H", "SET M0"}, {"h", "MOV K1 D0"}, {"H", "OUT Y001"}, {"V", "RST C0"}, {"v", "SET M1"}}
           : std::vector<Case>{{"H", "TON T37, 100"}, {"h", "TON T37, 100"}, {"H", "MOV_W VW0, VW2"},
                               {"H", "S Q0.1, 1"},    {"V", "= Q0.2"},       {"v", "R Q0.3, 1"}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.key) + " " + c.text);
    const int network = static_cast<int>(i);
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + QString::fromUtf8(c.key) + QString::fromUtf8(c.text) + QLatin1Char('\r')));
    EXPECT_TRUE(view->InstructionEditor().isHidden()) << view->InstructionEditor().text().toStdString();
    EXPECT_TRUE(LineAt(network, 1, 0, std::string("Hh").find(c.key[0]) != std::string::npos));
    // The element's name first, as the cell shows it.
    const std::wstring typed = platform::FromUtf8Lossy(c.text);
    const std::wstring placed = TextAt(network, 2, 0);
    EXPECT_EQ(placed.substr(0, placed.find(L' ')), typed.substr(0, typed.find(L' '))) << StatusMessage().toStdString();
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// What the user sees at each key of a name begun after H, and what Return, Escape and a click
// do there: the line waits while the letters may spell an H element's name, the editor showing
// them in the line's cell; the letter that leaves every such name draws the line again and moves
// the rest to the next cell. Escape gives up what the editor holds (the H it shows with it); Return
// or a click on letters that spell no name places the line and the rest after it.
TEST_P(E2eLineKey, TheLineWaitsWhileTheLettersMaySpellAName) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->InstructionEditor();
  // A letter that continues an H name, and one after it that does not.
  const QString begun = For("T", "S");
  const QString left = For("O", "E");
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + QStringLiteral("H")));
  EXPECT_TRUE(LineAt(0, 1, 0, true));
  ASSERT_NO_FATAL_FAILURE(Keys(begun));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), QStringLiteral("H") + begun);
  EXPECT_FALSE(LineAt(0, 1, 0, true));
  ASSERT_NO_FATAL_FAILURE(Keys(left));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), begun + left);
  EXPECT_TRUE(LineAt(0, 1, 0, true));
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 2);
  // Escape gives up the letters after the line; the line stays.
  Press(Qt::Key_Escape);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_TRUE(LineAt(0, 1, 0, true));
  EXPECT_EQ(Elements(0).size(), 2u);

  // Escape while the line waits: the cell is as it was before H.
  ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, 1));
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + QStringLiteral("H") + begun));
  EXPECT_EQ(editor.text(), QStringLiteral("H") + begun);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(Elements(1).size(), 1u);

  // Return, and a click elsewhere, on letters that spell no name yet: the line, and the rest after
  // it, which the cell takes or refuses as any text typed there.
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "Return");
    const int network = click ? 3 : 2;
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + QStringLiteral("H") + begun));
    if (click) {
      ClickCell(view, 0, 0, 0);
    } else {
      Enter();
    }
    EXPECT_TRUE(LineAt(network, 1, 0, true));
    const bool placed = ElementAt(network, 2, 0) != nullptr;
    EXPECT_TRUE(placed || (editor.isVisible() && editor.text() == begun)) << editor.text().toStdString();
    if (editor.isVisible()) Press(Qt::Key_Escape);
  }

  // A subroutine whose name begins with h is called by its name typed after the line key.
  Current().Program.SubroutineTable.Working.begin()->second.Name = L"heater";
  ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, 4));
  ClickCell(view, 4, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + QStringLiteral("heater\r")));
  EXPECT_FALSE(LineAt(4, 1, 0, true));
  EXPECT_EQ(TextAt(4, 1, 0).substr(0, 6), L"heater") << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// Return right after a line key acts where the next text goes, on the cell after the line, not on
// the element before it that kept the selection: the coil typed after it goes after the line, and
// the contact keeps its operand. So also when the keys wait behind a refused text and go in once it
// is given up.
TEST_P(E2eLineKey, ReturnAfterALineKeyActsOnTheCellAfterTheLine) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  const QString coil = For("= Q0.2\r", "OUT Y002\r");
  const QString refused = For("ALD\r", "ANB\r");
  struct Case {
    const char* key;
    bool held;  // typed while a refused text waits, and let go by Backspace
  };
  const Case cases[] = {{"H", false}, {"V", false}, {"h", false}, {"v", false}, {"H", true}, {"v", true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.key) + (c.held ? " held" : ""));
    const int network = static_cast<int>(i);
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
    ClickCell(view, network, 0, 0);
    const QString typed = QString::fromUtf8(c.key) + QStringLiteral("\r") + coil;
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + (c.held ? refused + typed : typed)));
    if (c.held) {
      ASSERT_EQ(KeyboardTarget(), &view->InstructionEditor());
      Press(Qt::Key_Backspace);
    }
    EXPECT_TRUE(view->OperandEditor().isHidden());
    EXPECT_TRUE(view->InstructionEditor().isHidden()) << view->InstructionEditor().text().toStdString();
    EXPECT_EQ(TypedAt(network, 0, 0), For("LD I0.0", "LD X000").toStdWString());
    EXPECT_TRUE(LineAt(network, 1, 0, std::string("Hh").find(c.key[0]) != std::string::npos));
    EXPECT_EQ(TypedAt(network, 2, 0), For("= Q0.2", "OUT Y002").toStdWString()) << StatusMessage().toStdString();
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// A name typed in lower case after a line key is one text, as the line key waits for lower-case
// letters as it does for capitals: the cell refuses it as it refuses any name in the wrong case,
// naming the name as written, and no line is drawn. So also when the keys wait behind a refused
// text and go in once it is given up.
TEST_P(E2eLineKey, ANameInLowerCaseAfterALineKeyIsRefusedAsOneText) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->InstructionEditor();
  struct Case {
    const char* typed;
    const char* name;
  };
  const std::vector<Case> cases = Fx() ? std::vector<Case>{{"hsz K0 K1 D0", "HSZ"}, {"vrrd K0 D0", "VRRD"}, {"hscs C235 K1 Y0", "HSCS"}}
                                       : std::vector<Case>{{"hdef 0, 0", "HDEF"}, {"hsc 0", "HSC"}, {"hta VB0, VW0", "HTA"}};
  const QString contact = For("LD SM0.1\r", "LD M8000\r");
  const QString refused = For("ALD\r", "ANB\r");
  int network = 0;
  for (const bool held : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (held ? " held" : ""));
      ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
      ClickCell(view, network, 0, 0);
      const QString typed = QString::fromUtf8(c.typed) + QLatin1Char('\r');
      ASSERT_NO_FATAL_FAILURE(TypeQuickly(contact + (held ? refused + typed : typed)));
      if (held) {
        ASSERT_EQ(KeyboardTarget(), &editor);
        Press(Qt::Key_Backspace);
      }
      ASSERT_EQ(KeyboardTarget(), &editor);
      EXPECT_EQ(editor.text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(editor.selectedText(), editor.text());
      const QString name = QString::fromUtf8(c.name);
      const QString word = QString::fromUtf8(c.typed).section(QLatin1Char(' '), 0, 0);
      EXPECT_TRUE(StatusMessage().contains(Pick("\"%1\" is no ladder element", "“%1”不是梯形图元件").arg(word)))
          << StatusMessage().toStdString();
      EXPECT_TRUE(StatusMessage().contains(name)) << StatusMessage().toStdString();
      EXPECT_EQ(editor.toolTip(), StatusMessage());
      // The contact alone: no line in its network.
      EXPECT_EQ(Elements(network).size(), 1u);
      Press(Qt::Key_Escape);
      EXPECT_TRUE(editor.isHidden());
      EXPECT_EQ(Elements(network).size(), 1u);
      ++network;
    }
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// The status bar's Undo promise holds: Compile All, which changes no network, keeps the history,
// so Undo brings the replaced contact back, and then the note that named it goes; a switch to the
// other view empties the history, and the promise goes with it, as it goes with the page's view
// when another project is made. A run of two replacements undone by one step names the one left.
TEST_P(E2eLineKey, TheStatusBarPromisesOnlyWhatTheHistoryHolds) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rLD I0.1\r= Q0.0\r", "LD X000\rLD X001\rOUT Y000\r")));
  const std::vector<LadElement> rung = Elements(0);
  ClickCell(view, 0, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I1.0\r", "LD X010\r")));
  const QString replaced = Pick("Replaced in NETWORK 0: %1", "已替换网络 0 中的 %1").arg(For("LD I0.1", "LD X001"));
  EXPECT_TRUE(StatusMessage().startsWith(replaced)) << StatusMessage().toStdString();
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
  EXPECT_TRUE(StatusMessage().startsWith(replaced)) << StatusMessage().toStdString();
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  EXPECT_EQ(Elements(0), rung);
  EXPECT_FALSE(StatusMessage().contains(ReplacedPromise())) << StatusMessage().toStdString();

  // Two replaced, one step undone: the other is still named.
  ClickCell(view, 0, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I1.0\rLD I1.1\r", "LD X010\rLD X011\r")));
  ASSERT_TRUE(StatusMessage().contains(For("Q0.0", "Y000"))) << StatusMessage().toStdString();
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  EXPECT_TRUE(StatusMessage().startsWith(replaced + Pick(" (", "（"))) << StatusMessage().toStdString();

  // The view switched: the history is gone, and so is the promise.
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  EXPECT_FALSE(StatusMessage().contains(ReplacedPromise())) << StatusMessage().toStdString();
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewLad));
  const std::vector<LadElement> shown = Elements(0);
  E2eWorkbench::Pick(PvUndo);
  EXPECT_EQ(Elements(0), shown);

  // Another project made (its page without that history): the promise goes with the page's view.
  view = frame_->ProgramEditor()->MainPane()->ActiveView();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I2.0\r", "LD X020\r")));
  ASSERT_TRUE(StatusMessage().contains(ReplacedPromise())) << StatusMessage().toStdString();
  facade_.answers.push_back(kIdNo);  // the changes are not saved
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileNew));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(Elements(0).empty());
  EXPECT_FALSE(StatusMessage().contains(ReplacedPromise())) << StatusMessage().toStdString();
}

// Backspace clears a refused text that held back the text typed after it: the refused text is
// given up, what was held goes in, and the status bar no longer says that it waits for the refused
// text.
TEST_P(E2eLineKey, ARefusedTextClearedIsNoLongerSaidToHoldTheTyping) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rALD\r= Q0.0\r", "LD X000\rANB\rOUT Y000\r")));
  const QString waits = Pick("once the refused text", "被拒绝的文本");
  ASSERT_TRUE(StatusMessage().contains(waits)) << StatusMessage().toStdString();
  const size_t before = Elements(0).size();
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Elements(0).size(), before + 1);
  EXPECT_FALSE(StatusMessage().contains(waits)) << StatusMessage().toStdString();
}

// Delete right after H or V deletes the line just drawn, not the contact the selection frame still
// marks, and says so; Edit > Undo brings the line back.
TEST_P(E2eLineKey, DeleteRightAfterALineKeyDeletesTheLine) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "H" : "V");
    const int network = horizontal ? 0 : 1;
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(Contact() + (horizontal ? QStringLiteral("H") : QStringLiteral("V"))));
    ASSERT_TRUE(LineAt(network, 1, 0, horizontal));
    const std::wstring contact = TypedAt(network, 0, 0);
    ASSERT_FALSE(contact.empty());
    Press(Qt::Key_Delete);
    EXPECT_FALSE(LineAt(network, 1, 0, horizontal));
    EXPECT_EQ(TypedAt(network, 0, 0), contact);
    EXPECT_EQ(StatusMessage().toStdWString(), TextLineDeleted(!horizontal, network));
    ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
    EXPECT_TRUE(LineAt(network, 1, 0, horizontal));
    EXPECT_EQ(TypedAt(network, 0, 0), contact);
  }
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eLineKey,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

}  // namespace
}  // namespace Brenno::e2e
