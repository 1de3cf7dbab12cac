// Rungs typed element after element, as fast as a user types, or inserted from the instruction
// tree: each element goes where it is connected to the one before, without replacing anything, so
// no question comes up to swallow the keys that follow, and the rung compiles; after a box without
// power output the status bar says where the rung ends. And Return on a subroutine call box whose
// subroutine has gained an input opens that input's operand; where Return opens nothing, the
// status bar says why.
#include <QHelpEvent>
#include <QStatusBar>
#include <QToolTip>

#include <tuple>

#include "core/env/language.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_painter.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_type_in_language.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/var_table/program_var_table.h"

namespace Brenno::e2e {
namespace {

class E2eTypedRung : public E2eWorkbench {};

class E2eTypedRungOfTypeInLanguage : public E2eTypeInLanguage {};

// Contacts, boxes and coils typed one after another, as fast as a user types, form a rung that
// compiles and reads as the statement list typed, in the project as saved: an element after a
// contact or a box with a power output is fed by it, one after a box without power output goes
// on a branch in parallel with the box. A box typed first (SR and RS too) waits for its contact,
// and a box or coil typed while it waits goes on along the rung past it; a statement-list
// mnemonic that joins a contact in series (A, AND, ANI) is that contact; on FX a contact typed
// with LD after an output instruction starts the next rung. Nothing asks and no key is lost: the
// keys of a whole rung are queued before the first is handled.
TEST_P(E2eTypedRungOfTypeInLanguage, TypedRungsCompile) {
  struct Rung {
    std::string type;
    QStringList typed;
    std::vector<std::vector<std::wstring>> stl;  // the networks typed, in statement-list view
    QString below = {};                         // typed into the cell under the first one afterwards
  } rungs[] = {
      {"CM3", {"LD I0.0", "MOV_W VW200, VW202", "= Q0.0"}, {{L"LD I0.0", L"MOVW VW200, VW202", L"= Q0.0"}}},
      {"CM3",
       {"LD I0.1", "MOV_W VW0, VW2", "MOV_W VW4, VW6", "= Q0.1"},
       {{L"LD I0.1", L"MOVW VW0, VW2", L"MOVW VW4, VW6", L"= Q0.1"}}},
      {"CM3", {"LD I0.2", "MOV_W VW8, VW10", "TON T37, 100"}, {{L"LD I0.2", L"MOVW VW8, VW10", L"TON T37, 100"}}},
      {"CM3", {"LD I0.3", "ATCH 1, 10", "= Q0.3"}, {{L"LD I0.3", L"ATCH 1, 10", L"= Q0.3"}}},
      {"CM3", {"LD I0.4", "SBR_0", "= Q0.4"}, {{L"LD I0.4", L"SBR_0", L"= Q0.4"}}},
      // After a box without power output a contact joined in series goes on a branch below it; one
      // loaded with LD starts the next rung.
      {"CM3",
       {"LD I0.5", "MOV_W VW12, VW14", "A I0.6", "= Q0.5"},
       {{L"LD I0.5", L"LPS", L"MOVW VW12, VW14", L"LPP", L"A I0.6", L"= Q0.5"}}},
      {"CM3", {"LD I0.4", "TON T37, 100", "LD T37", "= Q0.4"}, {{L"LD I0.4", L"TON T37, 100"}, {L"LD T37", L"= Q0.4"}}},
      // A coil after a coil goes in parallel with it; a contact joined with O in parallel with the
      // contacts before it.
      {"CM3",
       {"LD I0.4", "O I0.5", "= Q0.2", "= Q0.3"},
       {{L"LD I0.4", L"O I0.5", L"= Q0.2", L"= Q0.3"}}},
      {"FX",
       {"LD X004", "OR X005", "ANI X006", "OUT Y002", "OUT Y003"},
       {{L"LD X004", L"OR X005", L"ANI X006", L"OUT Y002", L"OUT Y003"}}},
      // After a box with a power output (its second input fed from the cell below the first
      // contact), a box: the column for its input operands is bridged.
      {"CM3",
       {"LD I0.7", "SR SM30.0", "MOV_W VW16, VW18", "= Q0.7"},
       {{L"LD I0.7", L"LD I1.0", L"SR SM30.0", L"MOVW VW16, VW18", L"= Q0.7"}},
       "LD I1.0"},
      // SR and RS typed first wait for the contact of their first input.
      {"CM3",
       {"SR M0.0", "LD I0.0", "= Q0.0", "LD I0.1", "= Q0.1"},
       {{L"LD I0.0", L"LD I1.1", L"SR M0.0", L"= Q0.0"}, {L"LD I0.1", L"= Q0.1"}},
       "LD I1.1"},
      {"CM3", {"RS M0.1", "LD I1.2", "= Q1.2"}, {{L"LD I1.2", L"LD I1.3", L"RS M0.1", L"= Q1.2"}}, "LD I1.3"},
      // A statement-list habit: A is the contact in series.
      {"CM3",
       {"LD I0.0", "A I0.1", "= Q0.0", "LD I0.2", "= Q0.2"},
       {{L"LD I0.0", L"A I0.1", L"= Q0.0"}, {L"LD I0.2", L"= Q0.2"}}},
      // Boxes typed first, then their contact: both wait for it; so does a coil typed meanwhile.
      {"CM3",
       {"MOV_W VW0, VW2", "MOV_W VW4, VW6", "LD SM0.0", "= Q0.0", "LD I0.3", "= Q0.3"},
       {{L"LD SM0.0", L"MOVW VW0, VW2", L"MOVW VW4, VW6", L"= Q0.0"}, {L"LD I0.3", L"= Q0.3"}}},
      {"CM3", {"MOV_W VW20, VW22", "= Q1.4", "LD SM0.0"}, {{L"LD SM0.0", L"MOVW VW20, VW22", L"= Q1.4"}}},
      {"FX", {"LD X004", "MOV K1, D12", "OUT Y001"}, {{L"LD X004", L"MOV K1, D12", L"OUT Y001"}}},
      {"FX", {"LD X000", "BMOV D0, D100, K10", "OUT Y000"}, {{L"LD X000", L"BMOV D0, D100, K10", L"OUT Y000"}}},
      {"FX",
       {"LD X001", "MOV K5, D0", "MOV K6, D1", "OUT Y002"},
       {{L"LD X001", L"MOV K5, D0", L"MOV K6, D1", L"OUT Y002"}}},
      {"FX", {"LD X002", "SET M0", "RST M1"}, {{L"LD X002", L"SET M0", L"RST M1"}}},
      {"FX", {"LD X003", "MOV K7, D2", "OUT T0, K10"}, {{L"LD X003", L"MOV K7, D2", L"OUT T0, K10"}}},
      // LD after an output instruction starts the next rung; AND goes on below it.
      {"FX", {"LD X006", "RST C0", "LD C0", "OUT Y002"}, {{L"LD X006", L"RST C0"}, {L"LD C0", L"OUT Y002"}}},
      {"FX",
       {"LD X005", "RST C1", "AND C1", "OUT Y003"},
       {{L"LD X005", L"MPS", L"RST C1", L"MPP", L"AND C1", L"OUT Y003"}}},
      // A box typed first, a coil while it waits, then its contact.
      {"FX", {"MOV K1 D0", "OUT Y004", "LD M8000"}, {{L"LD M8000", L"MOV K1, D0", L"OUT Y004"}}},
  };
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  const std::string type = Fx() ? "FX" : "CM3";
  if (!Fx()) {
    // The interrupt routine ATCH attaches.
    ASSERT_TRUE(PickInContextMenu(view, PvInsertInterrupt));
    view = ClickTab(0);
    ASSERT_NE(view, nullptr);
  }
  int network = 0;
  for (const Rung& rung : rungs) {
    if (rung.type != type) continue;
    SCOPED_TRACE(rung.typed.join(QStringLiteral(" / ")).toStdString());
    while (MainPage().NetworkCount() <= network) {
      ClickCell(view, MainPage().NetworkCount() - 1, 0, 0);
      ASSERT_TRUE(PickInContextMenu(view, PvInsertNetworkBelow));
    }
    ClickCell(view, network, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung.typed.join(QLatin1Char('\r')) + QLatin1Char('\r')));
    if (!rung.below.isEmpty()) {
      ClickCell(view, network, 0, 1);
      ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung.below + QLatin1Char('\r')));
    }
    EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
    EXPECT_TRUE(view->InstructionEditor().isHidden());
    EXPECT_EQ(KeyboardTarget(), view);
    EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
    network += static_cast<int>(rung.stl.size());
  }
  // Saved and opened again: every element typed is there, where it means what was typed.
  facade_.chosenPath = File("typed.lqw");
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileSaveAs));
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileNew));
  ASSERT_TRUE(E2eWorkbench::Pick(CmdFileOpen));
  ASSERT_EQ(Env().ProjectPath, File("typed.lqw"));
  ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
  network = 0;
  for (const Rung& rung : rungs) {
    if (rung.type != type) continue;
    for (const std::vector<std::wstring>& lines : rung.stl) {
      EXPECT_EQ(Lines(MainPage(), network), lines) << "network " << network;
      ++network;
    }
  }
}

// Three rungs typed in a row as fast as a user types, each ended by a coil, one with an operand
// its instruction does not take: the contact typed after each coil starts the next rung, nothing
// asks, and every element lands where it was typed. The refused operand is said in the status bar
// and the element's tooltip, and Compile All names it.
TEST_P(E2eTypedRungOfTypeInLanguage, RungsTypedAheadPastACoilAndARefusedOperandAllLand) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);
  const std::vector<std::vector<std::wstring>> rungs =
      Fx() ? std::vector<std::vector<std::wstring>>{{L"LD  X001", L"OUT  Y001"}, {L"LD  X002", L"OUT  Y400"}, {L"LD  X003", L"OUT  T0, K10"}}
           : std::vector<std::vector<std::wstring>>{{L"LD  I0.1", L"R  T256, 1"}, {L"LD  I0.2", L"=  Q0.1"}, {L"LD  I0.3", L"=  Q0.3"}};
  QString typed;
  for (const auto& rung : rungs) {
    for (const std::wstring& text : rung) typed += QString::fromStdWString(text).simplified() + QLatin1Char('\r');
  }
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(typed));
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
  EXPECT_TRUE(view->InstructionEditor().isHidden());
  EXPECT_EQ(KeyboardTarget(), view);
  for (std::size_t r = 0; r < rungs.size(); ++r) {
    const int network = static_cast<int>(r);
    EXPECT_EQ(Elements(network).size(), 2u) << "network " << network;
    EXPECT_EQ(platform::ToUtf8Lossy(TextAt(network, 0, 0)), platform::ToUtf8Lossy(rungs[r][0]));
    EXPECT_EQ(platform::ToUtf8Lossy(TextAt(network, 1, 0)), platform::ToUtf8Lossy(rungs[r][1]));
  }
  // The coil the rung ended at is quoted as it was typed.
  EXPECT_TRUE(StatusMessage().startsWith(Pick("The rung ended at ", "梯级在 ") +
                                         QString::fromStdWString(rungs[1][1]).simplified() + Pick(": ", " 处结束：")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(Pick("starts the next rung, in NETWORK 2.", "开始下一个梯级，位于网络 2。")))
      << StatusMessage().toStdString();

  // The refused operand: its element's tooltip says why, and Compile All refuses that network only.
  const int refused = Fx() ? 1 : 0;
  const QString operand = Fx() ? QStringLiteral("Y400") : QStringLiteral("T256");
  ProgramPage probe = MainPage();
  ASSERT_TRUE(probe.SetSelection(refused, refused, 1, 0));
  const Rect cell = GetCursorRect(probe);
  const Rect visible = view->PageRectInView();
  const QPoint at((cell.left + cell.right) / 2 - visible.left, (cell.top + cell.bottom) / 2 - visible.top);
  QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().contains(operand)) << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::text().startsWith(Pick("Its instruction does not take the operand(s) below as written",
                                                "指令不接受下列操作数的写法")))
      << QToolTip::text().toStdString();
  QToolTip::hideText();
  EXPECT_EQ(CompileTotal(), Pick("Total 1 Error(s)", "总计 1 错误"));
  EXPECT_TRUE(OutputText().contains(QStringLiteral("NETWORK %1").arg(refused))) << OutputText().toStdString();
}

// The cases of elements that cannot stand where they are typed, as the user types them: the end of
// a loop typed after the box that starts it goes into the next rung, and the loop compiles; an
// element that stands alone at the rail, typed after a contact, is not placed and the status bar
// says why; a box typed first in a rung waits for the contact that feeds it; a counter's reset
// input is fed by a contact typed in front of it. What the status bar says is checked in the
// workbench's language.
TEST_P(E2eTypedRungOfTypeInLanguage, ElementsThatCannotStandWhereTypedGoWhereTheyCompileOrSayWhy) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = StartEditing());
  ASSERT_NE(view, nullptr);

  // The loop: NEXT typed after FOR, which ends the rung, starts the next rung.
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD SM0.0\rFOR VW20, 1, 3\rNEXT\r", "FOR K3\rLD M8000\rMOV K1 D0\rNEXT\r")));
  const int next = Fx() ? 2 : 1;
  ASSERT_NE(ElementAt(next, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(next, 0, 0)->Name, L"NEXT");
  EXPECT_TRUE(StatusMessage().contains(Pick("NEXT starts the next rung, in NETWORK ", "NEXT 开始下一个梯级，位于网络 ")))
      << StatusMessage().toStdString();
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();

  // An element that stands alone at the rail, typed after a contact: not placed, the text stays
  // for the user to give up; the rung goes on where it was.
  ClickCell(view, next + 1, 0, 0);
  const QString rail = For("ENI", "FOR K3");
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\r", "LD X000\r") + rail + QLatin1Char('\r')));
  EXPECT_EQ(Elements(next + 1).size(), 1u);
  EXPECT_TRUE(StatusMessage().startsWith(rail.left(3) +
                                         Pick(" is not placed: it stands alone at the left rail, in a network of its own",
                                              " 未放置：它单独接在左母线上，自成一个网络")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(view->InstructionEditor().isVisible());
  EXPECT_EQ(view->InstructionEditor().text(), rail);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(view->InstructionEditor().isHidden());
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("= Q0.5\r", "OUT Y005\r")));
  ASSERT_NE(ElementAt(next + 1, 1, 0), nullptr);

  // A box typed first in a rung waits for its contact, typed next, and the rung goes on past it.
  ClickCell(view, next + 2, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("MOV_W VW0, VW2\r", "MOV K1 D12\r")));
  EXPECT_TRUE(StatusMessage().contains(Pick("needs a contact before it", "前面需要一个触点"))) << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(For("LD SM0.0", "LD M8000"))) << StatusMessage().toStdString();
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD SM0.0\r= Q0.0\r", "LD M8000\rOUT Y001\r")));
  EXPECT_EQ(Elements(next + 2).size(), Fx() ? 4u : 6u);  // contact, (line,) box, links, coil
  EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();

  // A counter's reset input: the status bar says it needs a contact of its own, typed in front of it.
  if (!Fx()) {
    ClickCell(view, next + 3, 0, 0);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.0\rCTU C0, 10\r")));
    EXPECT_TRUE(StatusMessage().contains(Pick("CTU's input R needs a contact of its own: click the cell in front of it",
                                              "CTU 的输入 R 需要自己的触点：请单击其前面")))
        << StatusMessage().toStdString();
    // The reset contact's rung ends at the counter: the rung typed after it goes into the next
    // network.
    ClickCell(view, next + 3, 0, 1);
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.1\rLD C0\r= Q0.2\r")));
    EXPECT_EQ(CompileTotal(), NoErrors()) << OutputText().toStdString();
    ASSERT_TRUE(E2eWorkbench::Pick(CmdViewStl));
    EXPECT_EQ(Lines(MainPage(), next + 3), (std::vector<std::wstring>{L"LD I0.0", L"LD I0.1", L"CTU C0, 10"}));
    EXPECT_EQ(Lines(MainPage(), next + 4), (std::vector<std::wstring>{L"LD C0", L"= Q0.2"}));
    ASSERT_TRUE(E2eWorkbench::Pick(CmdViewLad));
  }
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);

  // A coil typed over a contact in the middle of a rung replaces it, without a question: it stands
  // in front of the rung's coil, and the status bar says what it replaced and that the network
  // does not compile so.
  const int middle = next + 5;
  ClickCell(view, middle, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("LD I0.0\rLD I0.1\r= Q0.0\r", "LD X000\rLD X001\rOUT Y000\r")));
  ClickCell(view, middle, 1, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(For("= Q0.1\r", "OUT Y001\r")));
  EXPECT_TRUE(facade_.asked.empty());
  EXPECT_TRUE(StatusMessage().startsWith(Pick("Replaced in NETWORK ", "已替换网络 ") + QString::number(middle)))
      << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(For("= Q0.0", "OUT Y000"))) << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(Pick("a coil ends its rung and feeds nothing behind it, so NETWORK ",
                                            "线圈结束其梯级，不驱动其后的任何元件，因此网络 ") +
                                       QString::number(middle)))
      << StatusMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(TypesAndLanguages, E2eTypedRungOfTypeInLanguage,
                         ::testing::Combine(::testing::Values("CM3", "FX"),
                                            ::testing::Values(kLanguageEnglish, kLanguageChinese)));

// What the status bar says of an element stands while its cause does: the operand in red until it
// is corrected, an element refused at the cell until the next one is placed there.
TEST_F(E2eTypedRung, TheStatusBarTakesBackWhatNoLongerHolds) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD SM0.0\rMOV_W VW0, &VB0\r")));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral(
      "Placed, in red until corrected: MOV_W OUT &VB0: &VB0 is the address of VB0; OUT takes a word to write to")))
      << StatusMessage().toStdString();
  // The reasons end before the next note begins.
  EXPECT_TRUE(StatusMessage().contains(QStringLiteral("OUT takes a word to write to. MOV_W gives no power flow out")))
      << StatusMessage().toStdString();
  // Return opens the box's first operand, Tab the next; the address written there.
  Enter();
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  Press(Qt::Key_Tab);
  ASSERT_EQ(KeyboardTarget(), &view->OperandEditor());
  Type(&view->OperandEditor(), QStringLiteral("VW4"));
  Enter();
  std::vector<std::wstring> operands;
  for (const LadElement& element : Elements(0)) {
    if (element.Name != L"MOV_W") continue;
    for (const auto* list : {&element.OperandIn, &element.OperandOut}) {
      for (const ElementOperand& operand : *list) operands.push_back(operand.Text);
    }
  }
  EXPECT_EQ(operands, (std::vector<std::wstring>{L"VW0", L"VW4"}));
  EXPECT_TRUE(StatusMessage().isEmpty()) << StatusMessage().toStdString();

  // An element that stands alone at the rail, typed after a contact, is refused; the coil placed
  // there next takes the refusal back.
  ClickCell(view, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.0\rENI\r")));
  EXPECT_TRUE(StatusMessage().startsWith(QStringLiteral("ENI is not placed"))) << StatusMessage().toStdString();
  Press(Qt::Key_Escape);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("= Q0.5\r")));
  EXPECT_EQ(Elements(1).size(), 2u);
  EXPECT_TRUE(StatusMessage().isEmpty()) << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
}

// Instructions double-clicked in the instruction tree one after another go on along the rung as
// typed ones do: none asks to replace the one before. Their operands written, the rung compiles.
// SR and RS double-clicked onto the first cell wait for their contact as typed ones do.
TEST_F(E2eTypedRung, InstructionsDoubleClickedInTheTreeFormARung) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ClickCell(view, 0, 0, 0);
  for (const QString& name : {QStringLiteral("-| |-"), QStringLiteral("MOV_W"), QStringLiteral("-( )")}) {
    QTreeWidgetItem* item = InstructionItem(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    OpenTreeItem(item);
  }
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
  ASSERT_NE(ElementAt(0, 0, 0), nullptr);
  EXPECT_EQ(ElementAt(0, 0, 0)->Kind, kLadKindCont);
  ASSERT_NE(ElementAt(0, 2, 0), nullptr);  // behind a line: a branch leaves the rung in front of it
  EXPECT_EQ(ElementAt(0, 2, 0)->Name, L"MOV_W");
  ASSERT_NE(ElementAt(0, 1, 2), nullptr);  // on a branch below the box
  EXPECT_EQ(ElementAt(0, 1, 2)->Kind, kLadKindCoil);

  // The keys are in the view, on the coil: Return writes its operand, then the others'.
  ASSERT_EQ(KeyboardTarget(), view);
  Enter();
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("Q0.0")));
  ClickCell(view, 0, 2, 0);
  Enter();
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW0")));
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("VW2")));
  ClickCell(view, 0, 0, 0);
  Enter();
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("I0.0")));
  ASSERT_TRUE(Pick(CmdPlcCompileAll));
  EXPECT_TRUE(OutputText().endsWith(QStringLiteral("Total 0 Error(s)"))) << OutputText().toStdString();
  ASSERT_TRUE(Pick(CmdViewStl));
  EXPECT_EQ(Lines(MainPage(), 0), (std::vector<std::wstring>{L"LD I0.0", L"MOVW VW0, VW2", L"= Q0.0"}));

  // SR and RS double-clicked onto the first cell of a rung wait there for their contact.
  ASSERT_TRUE(Pick(CmdViewLad));
  for (const QString& name : {QStringLiteral("SR"), QStringLiteral("RS")}) {
    const int network = name == QStringLiteral("SR") ? 1 : 2;
    ClickCell(view, network, 0, 0);
    QTreeWidgetItem* item = InstructionItem(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    OpenTreeItem(item);
    ASSERT_NE(ElementAt(network, 1, 0), nullptr) << name.toStdString();
    EXPECT_EQ(ElementAt(network, 1, 0)->Name, name.toStdWString());
    EXPECT_EQ(MainPage().ViewState.CursorColumn, 0);
    EXPECT_EQ(MainPage().ViewState.SelectionFirst, network);
  }
  EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
}

// The workbench started in the language of the parameter.
class E2eTypedRungInLanguage : public E2eTypedRung, public ::testing::WithParamInterface<int> {
 protected:
  void StartInLanguage() {
    UseLanguage(GetParam());
    Start();
  }
  bool Chinese() const { return GetParam() == kLanguageChinese; }
};

// A box without power output ends the rung: the status bar says so, and where what is typed next
// goes. Where no branch can leave the rung in front of the box, the cursor stays on it, and a coil
// typed next is not placed: the box stays, the coil's text waits in its editor, and the status bar
// says why.
TEST_P(E2eTypedRungInLanguage, TheStatusBarSaysWhereARungEnds) {
  StartInLanguage();
  MessagesTakeTheFocus();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  const QString ends = Chinese() ? QStringLiteral("MOV_W 没有能流输出：梯级在其方框处结束。")
                                 : QStringLiteral("MOV_W gives no power flow out: the rung ends at its box.");
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(TypeQuickly(QStringLiteral("LD I0.0\rMOV_W VW0, VW2\r")));
  EXPECT_TRUE(StatusMessage().startsWith(ends)) << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(Chinese() ? QStringLiteral("下方的分支") : QStringLiteral("on a branch")))
      << StatusMessage().toStdString();
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 1);
  EXPECT_EQ(MainPage().ViewState.CursorRow, 2);

  // MOV_W typed into the second cell of an empty rung writes its input operand in front of it,
  // under the first cell: it waits there for the contact that feeds it, and the status bar says
  // so. Once the contact is typed, no branch can leave the rung in front of the box.
  ClickCell(view, 1, 1, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("MOV_W VW4, VW6")));
  ASSERT_NE(ElementAt(1, 1, 0), nullptr);
  EXPECT_TRUE(StatusMessage().startsWith(Chinese() ? QStringLiteral("MOV_W 前面需要一个触点")
                                                   : QStringLiteral("MOV_W needs a contact before it")))
      << StatusMessage().toStdString();
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 0);
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("LD I0.1")));
  ASSERT_NE(ElementAt(1, 0, 0), nullptr);
  EXPECT_TRUE(StatusMessage().startsWith(ends)) << StatusMessage().toStdString();
  EXPECT_TRUE(StatusMessage().contains(Chinese() ? QStringLiteral("光标留在方框上") : QStringLiteral("The cursor stays on it")))
      << StatusMessage().toStdString();
  EXPECT_EQ(MainPage().ViewState.CursorColumn, 1);
  EXPECT_EQ(MainPage().ViewState.CursorRow, 0);
  EXPECT_TRUE(facade_.asked.empty());
  ASSERT_NO_FATAL_FAILURE(Line(QStringLiteral("= Q0.1")));
  EXPECT_TRUE(facade_.asked.empty());
  ASSERT_NE(ElementAt(1, 1, 0), nullptr);
  EXPECT_EQ(ElementAt(1, 1, 0)->Name, L"MOV_W");
  EXPECT_EQ(view->InstructionEditor().selectedText(), QStringLiteral("= Q0.1"));
  EXPECT_TRUE(StatusMessage().startsWith(Chinese() ? QStringLiteral("= Q0.1 未放置：梯级在 MOV_W VW4, VW6 处结束")
                                                   : QStringLiteral("= Q0.1 is not placed: the rung ended at MOV_W VW4, VW6")))
      << StatusMessage().toStdString();
  Press(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eTypedRungInLanguage, ::testing::Values(kLanguageEnglish, kLanguageChinese));

class E2eReturnOnCallBox : public E2eTypedRungInLanguage {
 protected:
  // The key of the subroutine the main program calls.
  int Subroutine() { return Current().Program.SubroutineTable.Working.begin()->first; }
  // A call of SBR_0 typed after a contact in network 0; then Tmp, an INT input of SBR_0, is
  // added, and Return on the call box opens its operand, where VW10 is written. The main page's
  // view, or null.
  CProgramEditorMainView* CallWithTmpWritten() {
    StartInLanguage();
    CProgramEditorMainView* view = OpenProgramEditor();
    if (view == nullptr) return nullptr;
    ClickCell(view, 0, 0, 0);
    Line(QStringLiteral("LD I0.0"));
    Line(QStringLiteral("SBR_0"));

    CExtendListCtrl* variables = PageVariables(Subroutine());
    if (variables == nullptr) return nullptr;
    TypeCell(*variables, 0, ProgramVarTable::kColumnSymbol, QStringLiteral("Tmp"));
    ChooseCell(*variables, 0, ProgramVarTable::kColumnType, QStringLiteral("INT"));
    EXPECT_EQ(Current().Program.GetProgramPage(Subroutine()).LocalVars[0].Name, L"Tmp");

    view = ClickTab(0);
    if (view == nullptr || ElementAt(0, 1, 0) == nullptr) return nullptr;
    EXPECT_NE(OutOfStepCallDefinition(*ElementAt(0, 1, 0)), nullptr);  // drawn red, no pin for Tmp
    ClickCell(view, 0, 1, 0);
    Enter();
    EXPECT_EQ(KeyboardTarget(), &view->OperandEditor());
    Line(QStringLiteral("VW10"));
    const LadElement* call = ElementAt(0, 1, 0);
    if (call == nullptr || call->OperandIn.size() != 1) return nullptr;
    EXPECT_EQ(call->OperandIn[0].Name, L"Tmp");
    EXPECT_EQ(call->OperandIn[0].Text, L"VW10");
    EXPECT_EQ(OutOfStepCallDefinition(*call), nullptr);
    EXPECT_TRUE(facade_.asked.empty());
    return view;
  }
  // The names typed into the first rows of SBR_0's variable table, one to a row; then the main
  // page's tab is clicked, whose view is returned (null without one).
  CProgramEditorMainView* NameVariables(const QStringList& names) {
    CExtendListCtrl* variables = PageVariables(Subroutine());
    EXPECT_NE(variables, nullptr);
    if (variables == nullptr) return nullptr;
    for (int row = 0; row < names.size(); ++row) TypeCell(*variables, row, ProgramVarTable::kColumnSymbol, names[row]);
    CProgramEditorMainView* view = ClickTab(0);
    EXPECT_NE(view, nullptr);
    return view;
  }
  // Return on the call box of network 0: it stays as it is, and the status bar says why, naming
  // VW10 written for Tmp.
  void ReturnLeavesTheCallBox(CProgramEditorMainView* view, const QString& english, const QString& chinese) {
    const std::vector<LadElement> before = Elements(0);
    ClickCell(view, 0, 1, 0);
    frame_->statusBar()->clearMessage();
    Enter();
    EXPECT_TRUE(view->OperandEditor().isHidden());
    EXPECT_EQ(KeyboardTarget(), view);
    EXPECT_EQ(Elements(0), before);
    EXPECT_TRUE(StatusMessage().contains(Chinese() ? chinese : english)) << StatusMessage().toStdString();
    EXPECT_TRUE(StatusMessage().contains(QStringLiteral("Tmp VW10"))) << StatusMessage().toStdString();
  }
};

// The call box of a subroutine that gained an input turns red without a pin for it; Return on it
// gives it the pin and opens that operand. A renamed input is the same input: its pin follows the
// rename and keeps what was written. A cell without element opens nothing, and the status bar
// says why.
TEST_P(E2eReturnOnCallBox, OpensTheInputTheSubroutineGained) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = CallWithTmpWritten());
  ASSERT_NE(view, nullptr);

  // Tmp renamed while another input is added: the box's pin reads Level and holds VW10, and
  // Return gives it the pin of the new input (a BOOL, a new row's type) and opens it.
  ASSERT_NO_FATAL_FAILURE(view = NameVariables({QStringLiteral("Level"), QStringLiteral("Speed")}));
  ClickCell(view, 0, 1, 0);
  Enter();
  EXPECT_EQ(KeyboardTarget(), &view->OperandEditor());
  Line(QStringLiteral("M1.2"));
  const LadElement* call = ElementAt(0, 1, 0);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->OperandIn.size(), 2u);
  EXPECT_EQ(call->OperandIn[0].Name, L"Level");
  EXPECT_EQ(call->OperandIn[0].Text, L"VW10");
  EXPECT_EQ(call->OperandIn[1].Name, L"Speed");
  EXPECT_EQ(call->OperandIn[1].Text, L"M1.2");
  EXPECT_EQ(OutOfStepCallDefinition(*call), nullptr);

  // A cell without an element.
  ClickCell(view, 1, 0, 0);
  frame_->statusBar()->clearMessage();
  Enter();
  EXPECT_TRUE(view->OperandEditor().isHidden());
  EXPECT_TRUE(StatusMessage().startsWith(Chinese() ? QStringLiteral("没有可写的操作数") : QStringLiteral("Nothing to write")))
      << StatusMessage().toStdString();
  EXPECT_TRUE(facade_.asked.empty());
}

// Tmp given a name that is no valid name: the box holds VW10 for it, stays as it is, and the
// status bar says why; once the variable has a valid name again the box names it and is in step.
TEST_P(E2eReturnOnCallBox, SaysWhyTheBoxStaysWhileItsVariableHasNoValidName) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = CallWithTmpWritten());
  ASSERT_NE(view, nullptr);
  ASSERT_NO_FATAL_FAILURE(view = NameVariables({QStringLiteral("2nd")}));
  ASSERT_NO_FATAL_FAILURE(ReturnLeavesTheCallBox(view, QStringLiteral("has no valid name or no room now"),
                                                 QStringLiteral("当前没有有效的名称或没有存储空间")));
  ASSERT_NO_FATAL_FAILURE(view = NameVariables({QStringLiteral("Level")}));
  const LadElement* call = ElementAt(0, 1, 0);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->OperandIn.size(), 1u);
  EXPECT_EQ(call->OperandIn[0].Name, L"Level");
  EXPECT_EQ(call->OperandIn[0].Text, L"VW10");
  EXPECT_EQ(OutOfStepCallDefinition(*call), nullptr);
  EXPECT_TRUE(facade_.asked.empty());
}

// Tmp given another data type, nothing else: the box keeps its pins and holds VW10, which a DINT
// does not take; Return leaves it as it is, and the status bar says why.
TEST_P(E2eReturnOnCallBox, SaysWhyTheBoxStaysAfterATypeChange) {
  CProgramEditorMainView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = CallWithTmpWritten());
  ASSERT_NE(view, nullptr);
  CExtendListCtrl* variables = PageVariables(Subroutine());
  ASSERT_NE(variables, nullptr);
  ASSERT_NO_FATAL_FAILURE(ChooseCell(*variables, 0, ProgramVarTable::kColumnType, QStringLiteral("DINT")));
  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  const LadElement* call = ElementAt(0, 1, 0);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(OutOfStepCallDefinition(*call), nullptr);  // the same pins
  ElementDisplay display;
  OnlineCacheSnapshot offline;
  BuildElementDisplay(*call, MainPage().ViewState, offline, display);
  ASSERT_EQ(display.OperandIn.size(), 1u);
  EXPECT_TRUE(std::any_of(display.OperandIn[0].Runs.begin(), display.OperandIn[0].Runs.end(),
                          [](const ColorRun& run) { return run.colour == 10; }));  // VW10 in red
  ASSERT_NO_FATAL_FAILURE(ReturnLeavesTheCallBox(view, QStringLiteral("the data type of Tmp (DINT) does not take"),
                                                 QStringLiteral("Tmp（DINT）的数据类型不接受")));
  EXPECT_TRUE(facade_.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eReturnOnCallBox, ::testing::Values(kLanguageEnglish, kLanguageChinese));

}  // namespace
}  // namespace Brenno::e2e
