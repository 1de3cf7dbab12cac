// Typing in the program editor as a PLC programmer types all day, with real keys at typing speed,
// in both shipped types and both languages: no question box ever takes the keys; a typed element
// replaces what stands at the cursor with a word in the status bar (Edit > Undo brings it back)
// or goes where it replaces nothing; a refused text stays in view until the user corrects it or
// gives it up, and what is typed over it meanwhile is held back and quoted; the line keys give way
// to the element names they begin; and the messages say what to do.
#include <QHelpEvent>
#include <QStatusBar>
#include <QTest>

#include <set>

#include "core/env/instruction_library.h"
#include "core/program/ladder_grid.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_type_in_language.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno::e2e {
namespace {

class E2eTypingFlow : public E2eTypeInLanguage {
 protected:
  // The statement list of the main page's network, read in statement-list view (the page goes back
  // to ladder view after).
  std::vector<std::wstring> StatementList(int network) {
    EXPECT_TRUE(E2eWorkbench::Pick(CmdViewStl));
    std::vector<std::wstring> lines = Lines(MainPage(), network);
    EXPECT_TRUE(E2eWorkbench::Pick(CmdViewLad));
    return lines;
  }
  std::vector<std::wstring> Texts(std::initializer_list<const char*> cm3, std::initializer_list<const char*> fx) {
    std::vector<std::wstring> texts;
    for (const char* text : Fx() ? fx : cm3) texts.push_back(platform::FromUtf8Lossy(text));
    return texts;
  }
  // The characters as a keyboard sends them: Shift pressed on its own before each capital, then
  // the key with Shift held, each to the widget that has the focus.
  static void KeysWithShift(const QString& text) {
    for (const QChar c : text) {
      QWidget* target = KeyboardTarget();
      ASSERT_NE(target, nullptr);
      if (c.isUpper()) {
        QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(KeyboardTarget(), c.toLatin1(), Qt::ShiftModifier);
        QTest::keyRelease(KeyboardTarget(), Qt::Key_Shift);
      } else {
        QTest::keyClick(target, c.toLatin1());
      }
      QApplication::processEvents();
    }
  }
  bool Red(const CInplaceEdit& editor) const {
    return editor.palette().color(QPalette::Text) == QtDrawResources::Shared().Colour(10);
  }
};

// The repro of a rung typed over from its second contact: each typed element replaces what stands
// at the cursor, nothing asks, the status bar names all that went, and Undo brings each back. A
// coil typed after the waiting cell of a box was filled goes in parallel with the coil before.
TEST_P(E2eTypingFlow, TypingOverARungAsksNothingAndUndoBringsBackWhatWent) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rLD I0.1\rLD I0.2\r= Q0.0\r", "LD X000\rLD X001\rLD X002\rOUT Y000\r")));
  const std::vector<LadElement> rung = Elements(0);
  ClickCell(view, 0, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I1.0\rLD I1.1\r= Q1.0\r", "LD X010\rLD X011\rOUT Y010\r")));
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_EQ(KeyboardTarget(), view);
  EXPECT_EQ(StatusMessage(), Pick("Replaced in NETWORK 0: %1 (Edit > Undo brings them back, one step each).",
                                  "已替换网络 0 中的 %1（编辑 > 撤销可以逐步恢复）。")
                                 .arg(Language() == kLanguageChinese ? For("LD I0.1、LD I0.2 和 = Q0.0", "LD X001、LD X002 和 OUT Y000")
                                                                     : For("LD I0.1, LD I0.2 and = Q0.0",
                                                                           "LD X001, LD X002 and OUT Y000")));
  const std::vector<LadElement> typed = Elements(0);
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  EXPECT_EQ(Elements(0), rung);
  ASSERT_TRUE(E2eWorkbench::Pick(PvRedo));
  ASSERT_TRUE(E2eWorkbench::Pick(PvRedo));
  ASSERT_TRUE(E2eWorkbench::Pick(PvRedo));
  EXPECT_EQ(Elements(0), typed);
  EXPECT_EQ(StatementList(0), Texts({"LD I0.0", "A I1.0", "A I1.1", "= Q1.0"}, {"LD X000", "AND X010", "AND X011", "OUT Y010"}));
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();

  // Typed fast into an empty network: the box waits for its contact, the coil goes past it; once
  // the contact is typed the cursor stands on that coil, and the coil typed next goes beside it.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("MOV_W VW0, VW2\r= Q0.0\rLD I0.0\r= Q0.1\r", "MOV K1 D0\rOUT Y000\rLD M8000\rOUT Y001\r")));
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_EQ(StatementList(1), Texts({"LD I0.0", "MOVW VW0, VW2", "= Q0.0", "= Q0.1"},
                                    {"LD M8000", "MOV K1, D0", "OUT Y000", "OUT Y001"}));
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
}

// Statement-list mnemonics typed into a rung: one that joins its contact in parallel is that
// contact, below the one before it; every other one the ladder has no element for is refused and
// stays in its cell, red, while the coil typed after it is held back and quoted in the status bar,
// never placed without it. Escape gives the refused text up, and the coil goes in as typed.
TEST_P(E2eTypingFlow, RefusedTextsStayInViewAndHoldWhatIsTypedNext) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  const std::vector<std::wstring> parallel = Texts({"O I0.5", "ON I0.5"}, {"OR X005", "ORI X005", "ORP X005"});
  const std::vector<std::wstring> refused =
      Texts({"ALD", "OLD", "LPS", "LRD", "LPP", "MOVW VW0, VW2", "+I VW0, VW2", "INCW VW0", "CALL SBR_0", "NOT I0.6",
             "LDD I1.0"},
            {"ANB", "ORB", "MPS", "MRD", "MPP", "NOT X006", "LDD X010"});
  const QString contact = For("LD I0.4", "LD X004");
  const QString coil = For("= Q0.2", "OUT Y002");
  CInplaceEdit& editor = view->InstructionEditor();
  int network = 0;
  for (const std::wstring& text : parallel) {
    SCOPED_TRACE(platform::ToUtf8Lossy(text));
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(contact + QLatin1Char('\r') + QString::fromStdWString(text) + QLatin1Char('\r') + coil + QLatin1Char('\r')));
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(StatementList(network), (std::vector<std::wstring>{contact.toStdWString(), text, coil.toStdWString()}));
    ++network;
  }
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
  for (const std::wstring& text : refused) {
    SCOPED_TRACE(platform::ToUtf8Lossy(text));
    ASSERT_NO_FATAL_FAILURE(EnsureNetwork(view, network));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(contact + QLatin1Char('\r') + QString::fromStdWString(text) + QLatin1Char('\r') + coil + QLatin1Char('\r')));
    EXPECT_TRUE(facade_.asked.empty());
    ASSERT_EQ(KeyboardTarget(), &editor);
    EXPECT_EQ(editor.text().toStdWString(), text);
    EXPECT_EQ(editor.selectedText(), editor.text());
    EXPECT_TRUE(Red(editor));
    EXPECT_FALSE(editor.toolTip().isEmpty());
    const QString held = Pick("\"%1\" waits", "“%1”等待输入").arg(coil);
    EXPECT_TRUE(StatusMessage().startsWith(held)) << StatusMessage().toStdString();
    EXPECT_EQ(Elements(network).size(), 1u);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(StatementList(network), (std::vector<std::wstring>{contact.toStdWString(), coil.toStdWString()}));
    ++network;
  }
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
}

// H and V draw their lines unless the letters typed next spell the name of an element that begins
// with the key's letter: then the line is taken back and the instruction editor holds the name, so
// that elements whose names begin with H or V are typed by their names. A line key after a line key
// draws its own line; so do the keys followed by an arrow or Return. Letters that spell no such
// name are a text of their own (VW12 on a contact: the link, and W12 refused in the cell).
TEST_P(E2eTypingFlow, LineKeysGiveWayToTheNamesTheyBegin) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  CInplaceEdit& editor = view->InstructionEditor();
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("h")));
  Press(Qt::Key_Right);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("H")));
  Enter();
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->Kind, kLadKindLine);
  ASSERT_NE(ElementAt(0, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 1, 0)->Kind, kLadKindLine);
  ClickCell(view, 0, 2, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("HV")));
  EXPECT_TRUE(editor.isHidden());
  EXPECT_EQ(Elements(0).size(), 4u);  // two lines, a line and a link in the third cell

  // Names that begin with H or V, typed at speed after a contact.
  const std::vector<std::wstring> names = Texts({"HDEF", "HSC", "HTA"}, {"HSCS", "HSZ", "VRRD"});
  int network = 1;
  for (const std::wstring& name : names) {
    SCOPED_TRACE(platform::ToUtf8Lossy(name));
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD SM0.1\r", "LD M8000\r") + QString::fromStdWString(name) + QLatin1Char('\r')));
    EXPECT_TRUE(facade_.asked.empty());
    bool found = false;
    for (const LadElement& element : Elements(network)) found = found || element.Name == name;
    EXPECT_TRUE(found);
    if (editor.isVisible()) Press(Qt::Key_Escape);
    ++network;
  }

  // Typed as a keyboard types capitals, with Shift pressed before each.
  ClickCell(view, network, 0, 0);
  ASSERT_NO_FATAL_FAILURE(KeysWithShift(QString::fromStdWString(names.front())));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text().toStdWString(), names.front());
  Press(Qt::Key_Escape);
  EXPECT_TRUE(Elements(network).empty());

  // VW12 typed on the cell of a contact: the link goes to the contact's edge, and W12 is the cell's
  // text, refused and kept in its editor; Escape gives it up and leaves the contact as it was.
  ClickCell(view, network, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(For("LD I0.0", "LD X000")));
  const std::vector<LadElement> before = Elements(network);
  ClickCell(view, network, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW12")));
  ASSERT_EQ(KeyboardTarget(), &editor);
  EXPECT_EQ(editor.text(), QStringLiteral("W12"));
  EXPECT_TRUE(Red(editor));
  Press(Qt::Key_Escape);
  ASSERT_EQ(Elements(network).size(), before.size() + 1);
  EXPECT_EQ(Elements(network).front(), before.front());
  EXPECT_FALSE(Elements(network).back().InCell);
}

// Every ladder element of the type's catalog is typed by its name into a cell: the instruction
// editor opens and holds the name, and the cell is as it was (a line key that began it is taken
// back).
TEST_P(E2eTypingFlow, EveryElementOfTheCatalogIsTypedByItsName) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  std::set<std::wstring> names;
  for (const FunLadRecord& def : Current().Instructions.FunLadList) names.insert(def.Name);
  names.insert(L"SBR_0");  // a subroutine by its page name
  CInplaceEdit& editor = view->InstructionEditor();
  ClickCell(view, 0, 0, 0);
  for (const std::wstring& name : names) {
    ASSERT_NO_FATAL_FAILURE(Keys(QString::fromStdWString(name)));
    ASSERT_EQ(KeyboardTarget(), &editor) << platform::ToUtf8Lossy(name);
    EXPECT_EQ(editor.text().toStdWString(), name);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(Elements(0).empty()) << platform::ToUtf8Lossy(name);
  }
  EXPECT_TRUE(facade_.asked.empty());
}

// Compile All names every network that does not compile at once: the one with an operand placed
// in red as well as the one that does not convert, and a box whose further input has no contact
// by its name and that input. The refused operand's note has one blank after its heading.
TEST_P(E2eTypingFlow, CompileAllNamesEveryNetworkAndTheInputABoxLacks) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\r= Q40.0\r", "LD X000\rOUT Y400\r")));
  const QString note = For("= bit Q40.0 (Q0.0 ~ Q15.7)", "OUT D Y400 (Y000 ~ Y377)");
  EXPECT_EQ(StatusMessage(), Pick("Placed, in red until corrected: ", "已放置，改正之前显示为红色：") + note);
  // A coil typed over the middle contact of a rung stands in front of the rung's coil.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.1\rLD I0.2\r= Q0.1\r", "LD X001\rLD X002\rOUT Y001\r")));
  ClickCell(view, 1, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("= Q0.2\r", "OUT Y002\r")));
  EXPECT_EQ(CompileTotal(), Pick("Total 2 Error(s)", "总计 2 错误")) << OutputText().toStdString();
  const QString output = OutputText();
  EXPECT_TRUE(output.contains(QStringLiteral("NETWORK 0")) && output.contains(note)) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("NETWORK 1"))) << output.toStdString();
  if (Fx()) return;
  // SR with no contact on its reset input, CTU with none on R.
  ClickCell(view, 2, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.3\rSR M0.0\r= Q0.3\r")));
  ClickCell(view, 3, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.4\rCTU C0, 10\r")));
  EXPECT_EQ(CompileTotal(), Pick("Total 4 Error(s)", "总计 4 错误")) << OutputText().toStdString();
  for (const char* box : {"SR", "CTU"}) {
    EXPECT_TRUE(OutputText().contains(Pick("%1's input R needs a contact of its own", "%1 的输入 R 需要自己的触点").arg(box)))
        << OutputText().toStdString();
  }
}

// Delete on a network selected by its title deletes it, as Delete > Network does (Undo brings it
// back); with nothing selected it says why it deleted nothing. Letters typed after a click on the
// band above NETWORK 0 are quoted as not entered.
TEST_P(E2eTypingFlow, KeysThatDoNothingSaySo) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Line(For("LD I0.1", "LD X001")));
  const int networks = MainPage().NetworkCount();
  const std::vector<Network> before = MainPage().Networks();
  // The title line of network 1.
  const Rect visible = view->PageRectInView();
  const int top = kPageHeaderHeight + MainPage().NetworksHeight(0, 1);
  Click(view->viewport(), QPoint(60 - visible.left, top + 4 - visible.top));
  Press(Qt::Key_Delete);
  EXPECT_EQ(MainPage().NetworkCount(), networks - 1);
  EXPECT_TRUE(Elements(1).empty());
  ASSERT_TRUE(E2eWorkbench::Pick(PvUndo));
  EXPECT_EQ(MainPage().Networks(), before);

  // The band above NETWORK 0.
  Click(view->viewport(), QPoint(80 - visible.left, 5 - visible.top));
  ASSERT_EQ(KeyboardTarget(), view);
  Press(Qt::Key_Delete);
  EXPECT_TRUE(StatusMessage().startsWith(Pick("Nothing deleted", "未删除任何内容"))) << StatusMessage().toStdString();
  ASSERT_NO_FATAL_FAILURE(KeysWithShift(For("LD I0.0", "LD X000")));
  Enter();
  ASSERT_NO_FATAL_FAILURE(KeysWithShift(For("= Q0.0", "OUT Y000")));
  EXPECT_TRUE(StatusMessage().endsWith(Pick("Not entered: \"%1\", \"%2\".", "未输入的文本：“%1”、“%2”。")
                                            .arg(For("LD I0.0", "LD X000"), For("= Q0.0", "OUT Y000"))))
      << StatusMessage().toStdString();
  EXPECT_EQ(MainPage().Networks(), before);
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eTypingFlow,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

// The call box of a subroutine that gained an input where a coil's branch leaves the rung in front
// of it: Return says there is no room and names Insert > Row; Insert > Row on the coil's row keeps
// the coil joined to its branch, Return then gives the box its pin (one cell further right), and
// the rung compiles as typed.
class E2eInsertRowForACallBox : public E2eTypingFlow {};

TEST_P(E2eInsertRowForACallBox, MakesRoomAndKeepsTheBranch) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.0\rSBR_0\r= Q0.0\r")));
  const int subroutine = Current().Program.SubroutineTable.Working.begin()->first;
  ASSERT_NE(ClickTab(subroutine), nullptr);
  auto* variables = dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View());
  ASSERT_NE(variables, nullptr);
  TypeCell(*variables, 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp"));
  ChooseCell(*variables, 0, ProgramVarTable::kColumnType, QStringLiteral("INT"));
  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 1, 0);
  Enter();
  EXPECT_TRUE(view->OperandEditor().isHidden());
  EXPECT_TRUE(StatusMessage().contains(Pick("Insert > Row", "插入 > 行"))) << StatusMessage().toStdString();
  // The coil's row.
  ClickCell(view, 0, 1, 1);
  ASSERT_TRUE(PickInContextMenu(view, PvInsertRow));
  ClickCell(view, 0, 1, 0);
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW0")));
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
  EXPECT_EQ(StatementList(0), (std::vector<std::wstring>{L"LD I0.0", L"SBR_0 VW0", L"= Q0.0"}));
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eInsertRowForACallBox,
                         ::testing::Combine(::testing::Values("CM3"), ::testing::Values(kLanguageEnglish, kLanguageChinese)));

}  // namespace
}  // namespace Brenno::e2e
