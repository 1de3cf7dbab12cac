// What the editor says about input it cannot take: instruction text a ladder cell refuses (a
// statement-list mnemonic with the ladder element its conversion rules give, a call written with
// CALL, a name in the wrong letter case, too many operands), boxes that need a contact before them
// in the first column, statement list typed as a comment, texts the operand editor refuses, and real
// values shortened to fit their place.
#include "core/program/edit_advice.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/env/language.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_metrics.h"
#include "core/program/operand_display.h"
#include "core/program/program_block.h"
#include "ladder_test_elements.h"
#include "ladder_test_services.h"
#include "platform/text_codec.h"

namespace Brenno {
namespace {

class EditAdvice : public ::testing::Test {
 protected:
  EditAdvice() {
    SetCurrentLanguage(kLanguageEnglish);
    SetLadderMetrics(100, false);
    state_.PageId = 0;
    state_.ViewMode = kViewModeLad;
    state_.CursorColumn = 1;
    state_.CursorRow = 0;
  }
  ~EditAdvice() override { SetCurrentLanguage(kLanguageEnglish); }

  static bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

  ladder_test::FakeProgramServices services_;
  PageViewState state_;
};

TEST_F(EditAdvice, RefusedTextSaysWhatTheCellExpects) {
  struct Case {
    std::wstring typed;
    std::vector<std::wstring> said;  // empty: the text makes an element, nothing to say
  } cases[] = {
      // Statement-list mnemonics: the ladder element of the conversion rules, with the operands.
      {L"MOVW VW200, VW202", {L"\"MOVW\" is a statement-list instruction", L"MOV_W VW200, VW202"}},
      {L"+I VW0, VW2, VW4", {L"ADD_I VW0, VW2, VW4"}},
      // ... and which typed operand that element does not take, or how many it takes.
      {L"MOVW VW200, IB3", {L"MOV_W VW200, IB3", L"\"IB3\" does not fit OUT"}},
      {L"MOVW VW200", {L"MOV_W takes 2 operands (IN, OUT); 1 was typed."}},
      {L"+I VW0, VW2", {L"ADD_I takes 3 operands (IN1, IN2, OUT); 2 were typed."}},
      {L"ALD", {L"\"ALD\" is a statement-list instruction that has no ladder element of its own"}},
      // A call as other systems write it: the subroutine's own name (page name or address).
      {L"CALL SBR0", {L"A subroutine is called by its name alone", L"    Pump", L"its address SBR0"}},
      {L"call Pump", {L"    Pump"}},
      {L"CALL", {L"for example", L"    Pump"}},
      {L"mov_w VW0, VW2", {L"names are written as the library writes them: MOV_W."}},
      {L"MOV_W VW0, VW2, VW4", {L"MOV_W takes 2 operands (IN, OUT); 3 were typed:", L"VW0, VW2, VW4.\n",
                                L"Nothing was placed."}},
      {L"NOT I0.6", {L"NOT takes no operand; 1 was typed:", L"I0.6.\nNothing was placed."}},
      {L"FROB I0.0", {L"\"FROB\" is no ladder element of this PLC type", L"\"Instructions\""}},
      // A suffix that is no variant as written: the whole name is refused, nothing of it dropped.
      {L"MOV_W#x VW0, VW2", {L"\"MOV_W#x\" is no ladder element of this PLC type"}},
      {L"MOV_W VW0, VW2", {}},
      {L"Pump", {}},
      {L"LD I0.0//start", {}},
      {L"  ", {}},
  };
  for (const Case& c : cases) {
    const std::wstring said = ExplainRefusedElementText(c.typed, state_);
    const std::string typed = platform::ToUtf8Lossy(c.typed);
    if (c.said.empty()) {
      EXPECT_TRUE(said.empty()) << typed << ": " << platform::ToUtf8Lossy(said);
      continue;
    }
    LadElement element;
    EXPECT_FALSE(ParseLadElementText(c.typed, element, state_)) << typed << " is refused by the cell";
    for (const std::wstring& part : c.said) {
      EXPECT_TRUE(Holds(said, part)) << typed << " -> " << platform::ToUtf8Lossy(said);
    }
  }

  SetCurrentLanguage(kLanguageChinese);
  const std::wstring chinese = ExplainRefusedElementText(L"MOVW VW200, VW202", state_);
  EXPECT_TRUE(Holds(chinese, L"“MOVW”是指令表指令")) << platform::ToUtf8Lossy(chinese);
  EXPECT_TRUE(Holds(chinese, L"MOV_W VW200, VW202"));
  EXPECT_TRUE(Holds(ExplainRefusedElementText(L"CALL SBR0", state_), L"调用子程序只需输入它的名称"));
  EXPECT_TRUE(Holds(ExplainRefusedElementText(L"NOT I0.6", state_), L"NOT 不需要操作数；已输入 1 个："));
  EXPECT_TRUE(Holds(ExplainRefusedElementText(L"NOT I0.6", state_), L"I0.6。\n未放置任何元件。"));
  EXPECT_TRUE(Holds(ExplainRefusedElementText(L"MOVW VW200", state_), L"MOV_W 需要 2 个操作数 (IN, OUT)；已输入 1 个。"));
}

// The status bar shows a refusal on one line: the example to type and what follows it stay
// sentences of their own, in both languages.
TEST_F(EditAdvice, OnOneLineTheRefusalReadsAsSentences) {
  struct Case {
    int language;
    std::wstring typed;
    std::wstring line;  // a part of the refusal on one line
  } cases[] = {
      {kLanguageEnglish, L"+I VW0, VW2",
       L"\"+I\" is a statement-list instruction. In a ladder cell, type the ladder element ADD_I: ADD_I VW0, VW2. "
       L"ADD_I takes 3 operands (IN1, IN2, OUT); 2 were typed."},
      {kLanguageChinese, L"+I VW0, VW2",
       L"“+I”是指令表指令。在梯形图单元中请输入梯形图元件 ADD_I：ADD_I VW0, VW2。ADD_I 需要 3 个操作数 (IN1, IN2, "
       L"OUT)；已输入 2 个。"},
      {kLanguageEnglish, L"MOVW IB3, IB4", L"MOV_W IB3, IB4. \"IB3\" does not fit IN; it takes: "},
      {kLanguageEnglish, L"MOVW VW200, VW202", L"type the ladder element MOV_W: MOV_W VW200, VW202."},
      {kLanguageChinese, L"MOVW VW200, VW202", L"请输入梯形图元件 MOV_W：MOV_W VW200, VW202。"},
      {kLanguageEnglish, L"movw VW0, VW2", L"type the ladder element MOV_W: MOV_W VW0, VW2."},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    const std::wstring line = OneLine(ExplainRefusedElementText(c.typed, state_));
    EXPECT_TRUE(Holds(line, c.line)) << platform::ToUtf8Lossy(line);
  }
  // Each operand the element does not take is a sentence of its own.
  SetCurrentLanguage(kLanguageEnglish);
  const std::wstring two = OneLine(ExplainRefusedElementText(L"MOVW IB3, IB4", state_));
  const std::size_t second = two.find(L"\"IB4\" does not fit OUT");
  ASSERT_NE(second, std::wstring::npos) << platform::ToUtf8Lossy(two);
  EXPECT_EQ(two.substr(second - 2, 2), L". ") << platform::ToUtf8Lossy(two);
  EXPECT_EQ(two.back(), L'.');
}

// A box that cannot stand in the first column needs a contact before it, whatever its operands:
// the refusal says so rather than sending it one column further, where nothing would feed it.
TEST_F(EditAdvice, BoxesInTheFirstColumnNeedAContactBeforeThem) {
  LadElement box;
  ASSERT_TRUE(ParseLadElementText(L"MOV_W VW0, VW2", box, state_));
  state_.CursorColumn = 0;
  EXPECT_EQ(ExplainRefusedPlacement(box, state_),
            L"MOV_W needs a contact before it: a box is never fed by the left rail itself. Type the contact first, "
            L"then the box.");
  LadElement coil;
  ASSERT_TRUE(ParseLadElementText(L"NEXT", coil, state_));
  EXPECT_TRUE(ExplainRefusedPlacement(coil, state_).empty());
  state_.CursorColumn = 1;
  EXPECT_TRUE(ExplainRefusedPlacement(box, state_).empty());
}

// What the status bar says of what typing took out or left out: the elements replaced, listed
// together; an element not placed for what stands beside its cell; texts typed while a refused
// one waited. In both languages.
TEST_F(EditAdvice, TheStatusBarNamesWhatTypingReplacedOrLeftOut) {
  LadElement box;
  ASSERT_TRUE(ParseLadElementText(L"ADD_I VW0, VW2, VW4", box, state_));
  struct Case {
    int language;
    std::function<std::wstring()> say;
    std::wstring expected;
  } cases[] = {
      {kLanguageEnglish, [] { return TextReplaced(0, {L"LD I0.1"}); },
       L"Replaced in NETWORK 0: LD I0.1 (Edit > Undo brings it back)."},
      {kLanguageEnglish, [] { return TextReplaced(2, {L"LD I0.1", L"LD I0.2", L"= Q0.0"}); },
       L"Replaced in NETWORK 2: LD I0.1, LD I0.2 and = Q0.0 (Edit > Undo brings them back, one step each)."},
      {kLanguageEnglish,
       [&] { return TextNotPlacedBeside(PlacedLineText(false), 1, {box, ladder_test::HLine(0, 1)}, state_); },
       L"The horizontal line is not placed: it would remove from NETWORK 1 what stands beside the cell: ADD_I VW0, VW2, "
       L"VW4 and horizontal line. Delete that first, make room (Insert > Row or Insert > Column in the context menu), "
       L"or click another cell."},
      {kLanguageEnglish,
       [] { return TextTypedWhileRefused({L"= Q0.2", L"LD I0.3"}, L"LDD I1.0", ReturnOnRefusedText(L"LDD I1.0", false)); },
       L"\"= Q0.2\", \"LD I0.3\" wait: they go in, in order, as typed once the refused text \"LDD I1.0\" is "
       L"corrected (Return places it) or given up (Escape, Backspace clearing it, a click elsewhere)."},
      {kLanguageEnglish,
       [] { return TextTypedWhileRefused({L"= Q0.2"}, L"ALD", ReturnOnRefusedText(L"ALD", false)); },
       L"\"= Q0.2\" waits: it goes in as typed once the refused text \"ALD\" is given up (Escape, Backspace clearing "
       L"it, a click elsewhere) or typed over with an element (Return places that)."},
      {kLanguageEnglish,
       [] { return TextTypedWhileRefused({L"LD I0.1"}, L"=Q0.2", ReturnOnRefusedText(L"=Q0.2", true)); },
       L"\"LD I0.1\" waits: it goes in as typed once the refused text \"=Q0.2\" is corrected (Return writes it) or "
       L"given up (Escape, Backspace clearing it, a click elsewhere)."},
      {kLanguageChinese, [] { return TextTypedWhileRefused({L"= Q0.2"}, L"OLD", ReturnOnRefusedText(L"OLD", false)); },
       L"“= Q0.2”等待输入：被拒绝的文本“OLD”放弃（Esc、退格键清除、单击别处）或改写为元件（回车放置）之后，"
       L"将按键入的顺序放入。"},
      {kLanguageEnglish,
       [] { return TextTypedWhileRefused({L"= Q0.2"}, L"MOVW VW0, VW2", ReturnOnRefusedText(L"MOVW VW0, VW2", false)); },
       L"\"= Q0.2\" waits: it goes in as typed once the refused text \"MOVW VW0, VW2\" is corrected (Return places "
       L"it) or given up (Escape, Backspace clearing it, a click elsewhere)."},
      {kLanguageChinese, [] { return TextTypedWhileRefused({L"= Q0.2"}, L"=Q0.2", RefusedTextReturn::Writes); },
       L"“= Q0.2”等待输入：被拒绝的文本“=Q0.2”改正（回车写入）或放弃（Esc、退格键清除、单击别处）之后，将按键入的顺序"
       L"放入。"},
      {kLanguageEnglish, [] { return TextLineDeleted(false, 3); },
       L"The horizontal line just drawn is deleted from NETWORK 3 (Edit > Undo brings it back)."},
      {kLanguageChinese, [] { return TextLineDeleted(true, 3); }, L"刚画的竖直线已从网络 3 中删除（编辑 > 撤销可以恢复）。"},
      {kLanguageEnglish, [] { return TextNoNetworkBelow(4); },
       L"NETWORK 4 is the last network: Down closed its editor. What you type next starts a new line after its "
       L"program; Insert > Network Below (context menu) adds a network."},
      {kLanguageChinese, [] { return TextNoNetworkBelow(4); },
       L"网络 4 是最后一个网络：下移键已关闭其编辑框。接下来键入的内容将在其程序之后另起一行；右键菜单“插入 > 网络于下方”可添加"
       L"网络。"},
      {kLanguageChinese, [] { return TextReplaced(0, {L"LD I0.1", L"= Q0.0"}); },
       L"已替换网络 0 中的 LD I0.1 和 = Q0.0（编辑 > 撤销可以逐步恢复）。"},
      {kLanguageChinese, [] { return TextTypedWhileRefused({L"= Q0.2"}, L"LDD I1.0"); },
       L"“= Q0.2”等待输入：被拒绝的文本“LDD I1.0”改正（回车放置）或放弃（Esc、退格键清除、单击别处）之后，将按键入的顺序"
       L"放入。"},
      {kLanguageChinese, [&] { return TextNotPlacedBeside(PlacedLineText(true), 1, {box}, state_); },
       L"竖直线 未放置：它将删除网络 1 中单元旁边的 ADD_I VW0, VW2, VW4。请先删除它、腾出位置（右键菜单中的插入 > 行或插入 > "
       L"列），或单击其他单元。"},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    EXPECT_EQ(c.say(), c.expected);
  }
}

// The operand editor open on the operand of a contact writes one operand: an instruction typed
// there (with its operands or alone), several operands, or an address with characters no address
// holds are refused with what the editor takes, the operand left as it was; so is an operand the
// contact does not take (a number, a word, a name that stands for nothing, an empty text), with
// the words the cell editor gives for it. An address or a symbol it takes goes in.
TEST_F(EditAdvice, TheOperandEditorRefusesWhatIsNoOperand) {
  LadElement contact;
  ASSERT_TRUE(ParseLadElementText(L"LD I0.0", contact, state_));
  contact.Column = 0;
  contact.Row = 0;
  LadderGrid grid;
  grid.Elements = {contact};
  UpdateLadderExtent(grid);
  state_.OperandEditor.Open = true;
  state_.OperandEditor.Column = 0;
  state_.OperandEditor.Row = 0;
  (contact.OperandIn.empty() ? state_.OperandEditor.IdIndex : state_.OperandEditor.InIndex) = 0;
  const std::wstring written = LadElement::OperandsInInstructionOrder(contact).front()->Text;
  ASSERT_EQ(written, L"I0.0");
  struct Case {
    std::wstring typed;
    OperandTextFault fault;
    std::vector<std::wstring> said;
  } cases[] = {
      {L"= Q0.2", OperandTextFault::Several,
       {L"\"= Q0.2\" is an instruction, not an operand: the operand editor writes one operand of LD I0.0 (an address, "
        L"a symbol or a constant). Nothing was written. Type an element into an empty cell (Escape closes the operand "
        L"editor)."}},
      {L"TON T37, 100", OperandTextFault::Several, {L"\"TON T37, 100\" is an instruction"}},
      {L"ld I0.1", OperandTextFault::Several, {L"\"ld I0.1\" is an instruction"}},
      {L"NOT", OperandTextFault::Instruction, {L"\"NOT\" is an instruction"}},
      {L"ALD", OperandTextFault::Instruction, {L"\"ALD\" is an instruction"}},
      {L"Q0.2, Q0.3", OperandTextFault::Several,
       {L"\"Q0.2, Q0.3\" is more than one operand, parted by blanks or commas: the operand editor writes one operand "
        L"of LD I0.0", L"Nothing was written."}},
      {L"=Q0.2", OperandTextFault::Dropped,
       {L"\"=Q0.2\" is no operand: read as an address, its \"=\" would be left out. Write the address alone (Q0.2). "
        L"Nothing was written."}},
      {L"Q0.2;", OperandTextFault::Dropped, {L"its \";\" would be left out", L"(Q0.2)"}},
      {L"Q0.2", OperandTextFault::None, {}},
      {L" q0.3 ", OperandTextFault::None, {}},
      {L"Motor", OperandTextFault::None, {}},
      {L"Sensor", OperandTextFault::None, {L"Not written, the operand stays I0.0:\n    LD "}},
      {L"100", OperandTextFault::None, {L"Not written, the operand stays I0.0:\n    LD "}},
      {L"VW0", OperandTextFault::None, {L"Not written, the operand stays I0.0:\n    LD "}},
      {L"", OperandTextFault::None, {L"Not written, the operand stays I0.0:\n    LD ", L" \"\" ("}},
      {L"I0.0", OperandTextFault::None, {}},
      {L"???", OperandTextFault::None, {}},
  };
  for (const Case& c : cases) {
    const std::string typed = platform::ToUtf8Lossy(c.typed);
    const EditedOperand edited = FindEditedOperand(grid, state_.OperandEditor);
    EXPECT_EQ(FindOperandTextFault(c.typed, edited.Definition, state_), c.fault) << typed;
    const std::wstring said = ExplainRefusedOperandText(grid, c.typed, state_);
    EXPECT_EQ(said.empty(), c.said.empty()) << typed << ": " << platform::ToUtf8Lossy(said);
    for (const std::wstring& part : c.said) {
      EXPECT_TRUE(Holds(said, part)) << typed << " -> " << platform::ToUtf8Lossy(said);
    }
    // What is refused is never written; what is not goes in.
    LadderGrid edit = grid;
    EXPECT_EQ(ApplyLadderOperandEdit(edit, state_, c.typed), c.said.empty()) << typed;
    if (!c.said.empty()) EXPECT_EQ(edit, grid) << typed;
  }

  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(ExplainRefusedOperandText(grid, L"= Q0.2", state_),
            L"“= Q0.2”是指令，不是操作数：操作数编辑框只写入 LD I0.0 的一个操作数（地址、符号或常数）。未写入任何内容。"
            L"元件请键入到空单元中（按 Esc 关闭操作数编辑框）。");
  EXPECT_EQ(ExplainRefusedOperandText(grid, L"=Q0.2", state_),
            L"“=Q0.2”不是操作数：作为地址读取时会丢掉其中的“=”。请只写地址（Q0.2）。未写入任何内容。");
  EXPECT_TRUE(Holds(ExplainRefusedOperandText(grid, L"Q0.2 Q0.3", state_), L"不止一个操作数（以空格或逗号分隔）"));
}

// A paste that brought operands in red for where they were copied says so, grouped by where they
// came from, in both languages; a paste that brought none says nothing.
TEST_F(EditAdvice, APasteSaysWhichOperandsCameInRedAndFromWhere) {
  Network pasted;
  pasted.Kind = kNetworkStl;
  pasted.Lines.resize(3);
  pasted.Lines[0].Mnemonic = L"MOVW";
  pasted.Lines[0].Operands = {MarkForeignOperand(L"#Aa", ForeignOrigin::BeforeReopen), L"VW0"};
  pasted.Lines[1].Mnemonic = L"MOVW";
  pasted.Lines[1].Operands = {MarkForeignOperand(L"#Cc", ForeignOrigin::AnotherProject), L"VW2"};
  pasted.Lines[2].Mnemonic = L"MOVW";
  pasted.Lines[2].Operands = {MarkForeignOperand(L"#Bb", ForeignOrigin::BeforeReopen), L"VW4"};
  const std::vector<PastedForeign> found = FindPastedForeign(std::vector<Network>{pasted});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Shown, (std::vector<std::wstring>{L"#Aa", L"#Bb"}));
  EXPECT_EQ(found[1].Shown, (std::vector<std::wstring>{L"#Cc"}));
  EXPECT_EQ(TextPastedForeign(found),
            L"Pasted in red, 2 operands (#Aa and #Bb): copied before the project was opened again, and what they named "
            L"is not known any more; write them again. Pasted in red, 1 operand (#Cc): copied in another project, where "
            L"it named no variable that could be used; write it again.");
  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(TextPastedForeign(found),
            L"粘贴的 2 个操作数显示为红色（#Aa 和 #Bb）：在项目重新打开之前复制，其所指已无从得知；请重新写入。"
            L"粘贴的 1 个操作数显示为红色（#Cc）：在另一项目中复制，在那里未指向可用的变量；请重新写入。");
  pasted.Lines[0].Operands[0] = L"#Aa";
  pasted.Lines.resize(1);
  EXPECT_TRUE(TextPastedForeign(FindPastedForeign(std::vector<Network>{pasted})).empty());
}

TEST_F(EditAdvice, StatementListTypedAsAComment) {
  state_.ViewMode = kViewModeStl;
  struct Case {
    std::vector<std::wstring> lines;
    bool program;
  } cases[] = {
      {{L"LD I0.0", L"TON T37, 100"}, true},
      {{L"", L"LD I0.0", L""}, true},
      {{L"LD I0.0", L"start the pump"}, false},
      {{L"Motor on while the button is held"}, false},
      {{L"//LD I0.0"}, false},
      {{L""}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadsAsStatementList(c.lines, state_), c.program) << c.lines.size();
  EXPECT_EQ(TextCommentMovedToProgram(1),
            L"The lines typed into the comment of NETWORK 1 read as statement list: they went into its program, under "
            L"the comment. Edit > Undo keeps them as the comment.");
}

TEST(CompactRealText, FewerDigitsAndAShortExponent) {
  struct Case {
    double value;
    int digits;
    std::wstring text;
  } cases[] = {
      {1339460.0, 6, L"1.33946e6"}, {1339460.0, 3, L"1.34e6"}, {-0.000025, 2, L"-2.5e-5"},
      {12.5, 5, L"12.5"},           {0.0, 4, L"0"},            {1e10, 2, L"1e10"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompactRealText(c.value, c.digits), c.text) << c.value;
}

}  // namespace
}  // namespace Brenno
