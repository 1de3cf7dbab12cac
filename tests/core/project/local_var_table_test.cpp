#include "core/project/local_var_table.h"

#include <gtest/gtest.h>

#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/network_undo_log.h"
#include "core/program/program_test_support.h"

namespace {

using Brenno::VarEntry;

constexpr int kMain = 0;
constexpr int kSbr0 = 0x10000;
constexpr int kSbr1 = 0x10001;

VarEntry Var(int area, int type, const wchar_t* name) {
  VarEntry entry = Brenno::MakeAreaVarEntry(area);
  entry.Type = type;
  entry.Name = name;
  return entry;
}

// A WORD input and output of a subroutine, which take the word operands written in its call box.
VarEntry In(const wchar_t* name) { return Var(Brenno::kVarAreaIn, Brenno::kDataTypeWord, name); }
VarEntry Out(const wchar_t* name) { return Var(Brenno::kVarAreaOut, Brenno::kDataTypeWord, name); }

std::vector<int> Areas(const Brenno::LocalVarTable& variables) {
  std::vector<int> areas;
  for (const VarEntry& entry : variables) areas.push_back(entry.Area);
  return areas;
}

std::vector<std::wstring> Addresses(const Brenno::LocalVarTable& variables) {
  std::vector<std::wstring> addresses;
  for (const VarEntry& entry : variables) addresses.push_back(entry.Address);
  return addresses;
}

class LocalVarTableTest : public programtest::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    Symbols().Sizes.SizeItemInt = 6;
    Symbols().Sizes.SizeItemSbr = 8;
  }

  Brenno::SymbolTable& Symbols() { return Project().Symbols; }
  Brenno::LocalVarTable& Vars(int key) { return Program().GetProgramPage(key).LocalVars; }

  // Replaces the unit's variables and normalises them with the interface.
  void Load(int key, Brenno::LocalVarTable variables) {
    Vars(key) = std::move(variables);
    Brenno::NormalizeLocalVarTable(key, Symbols());
    Brenno::UpdateSubroutineInterface(Symbols(), key);
  }

  // A call of kSbr0 as its variables now give it, in column 1: its first input written VW0, its
  // first output VW4.
  void BuildCallBox(Brenno::LadElement& box) {
    Brenno::InstructionLibrary& library = Project().Instructions;
    Brenno::PageViewState state;
    ASSERT_TRUE(Brenno::BuildLadElementFromDef(
        Brenno::LadElementDefIndex(library, Brenno::GetSubroutineFunLad(kSbr0, library)), box, state));
    box.Column = 1;
    box.OperandIn[0].Text = L"VW0";
    box.OperandOut[0].Text = L"VW4";
  }
};

TEST_F(LocalVarTableTest, UnitsGetTheirRequiredAreas) {
  EXPECT_EQ(Areas(Vars(kMain)), (std::vector<int>{3, 3}));
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1, 2, 3}));
  for (const VarEntry& entry : Vars(kSbr0)) {
    EXPECT_EQ(entry.CheckFlags, 1 + 2 + 8 + 16);  // no name
    EXPECT_TRUE(entry.Address.empty());
  }
  Load(kMain, {});
  EXPECT_EQ(Areas(Vars(kMain)), std::vector<int>{3});
  Load(kSbr0, {Var(2, 0, L"b"), Var(2, 0, L"c")});
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1, 2, 2, 3}));
  EXPECT_EQ(Program().AddSubroutine(), kSbr1);
  EXPECT_EQ(Areas(Vars(kSbr1)), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(LocalVarTableTest, TablesOutOfOrderOrWithForeignAreasAreRefused) {
  const Brenno::LocalVarTable bad[] = {
      {Var(1, 0, L"a"), Var(0, 0, L"b")},  // IN after IN_OUT
      {Var(3, 0, L"a"), Var(7, 0, L"b")},  // no such area
  };
  for (const Brenno::LocalVarTable& variables : bad) {
    Vars(kSbr0) = variables;
    EXPECT_THROW(Brenno::NormalizeLocalVarTable(kSbr0, Symbols()), Brenno::ExceptionLogicError);
    EXPECT_EQ(Vars(kSbr0), variables);
  }
  Vars(kMain) = {Var(0, 0, L"a")};  // IN in the main program
  EXPECT_THROW(Brenno::NormalizeLocalVarTable(kMain, Symbols()), Brenno::ExceptionLogicError);
  Brenno::NormalizeLocalVarTable(kSbr1, Symbols());  // no working page: nothing
}

TEST_F(LocalVarTableTest, CompleteVariablesArePackedInTableOrder) {
  Load(kMain, {Var(3, 0, L"a"), Var(3, 0, L"b"), Var(3, 1, L"gamma"), Var(3, 0, L"d"), Var(3, 2, L"e")});
  EXPECT_EQ(Addresses(Vars(kMain)), (std::vector<std::wstring>{L"L0.0", L"L0.1", L"LB1", L"L2.0", L"LW3"}));
  for (const VarEntry& entry : Vars(kMain)) EXPECT_EQ(entry.CheckFlags, 31);

  // Invalid and duplicate names get no address and leave no gap; a double word follows.
  Load(kMain, {Var(3, 0, L"a"), Var(3, 1, L"3x"), Var(3, 1, L"d"), Var(3, 1, L"d"), Var(3, 10, L"r"),
               Var(3, 11, L"zz")});
  EXPECT_EQ(Addresses(Vars(kMain)), (std::vector<std::wstring>{L"L0.0", L"", L"", L"", L"LD1", L""}));
  EXPECT_EQ(Vars(kMain)[1].CheckFlags, 31 - 4);
  EXPECT_EQ(Vars(kMain)[2].CheckFlags, 31 - 4);
  EXPECT_EQ(Vars(kMain)[5].CheckFlags, 31 - 2);

  // Names that are operands of the type ("c" is the counter C0) are refused like any address.
  Load(kMain, {Var(3, 0, L"c"), Var(3, 0, L"QB0"), Var(3, 0, L"ok")});
  EXPECT_EQ(Addresses(Vars(kMain)), (std::vector<std::wstring>{L"", L"", L"L0.0"}));
}

TEST_F(LocalVarTableTest, VariablesBeyondTheLocalRegionGetNoAddress) {
  Symbols().Sizes.SizeItemInt = 40;
  Brenno::LocalVarTable variables;
  for (int i = 0; i < 17; ++i) variables.push_back(Var(3, 3, (L"d" + std::to_wstring(i)).c_str()));
  variables.push_back(Var(3, 0, L"bit"));
  Load(kMain, variables);
  EXPECT_EQ(Vars(kMain)[15].Address, L"LD60");
  EXPECT_EQ(Vars(kMain)[16].Address, L"");  // 64 bytes are used up
  EXPECT_EQ(Vars(kMain)[16].CheckFlags, 31 - 8);
  EXPECT_EQ(Vars(kMain)[17].Address, L"");
}

TEST_F(LocalVarTableTest, StaleAddressesOfIncompleteVariablesAreCleared) {
  Load(kMain, {Var(3, 0, L"a"), Var(3, 0, L"b")});
  EXPECT_EQ(Vars(kMain)[1].Address, L"L0.1");
  EXPECT_TRUE(Brenno::SetLocalVarName(Symbols(), kMain, 0, L""));
  EXPECT_EQ(Addresses(Vars(kMain)), (std::vector<std::wstring>{L"", L"L0.0"}));
}

TEST_F(LocalVarTableTest, TablesLongerThanTheLimitAreCut) {
  Load(kMain, std::vector<VarEntry>(9, Var(3, 0, L"")));
  EXPECT_EQ(Vars(kMain).size(), 6u);
  Symbols().Sizes.SizeItemSbr = 2;
  Load(kSbr0, {});
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1}));
}

TEST_F(LocalVarTableTest, SubroutineInterfaceIsPublished) {
  Load(kSbr0, {Var(0, 0, L"x"), Var(0, 0, L""), Var(1, 2, L"y"), Var(2, 1, L"z"), Var(3, 3, L"t")});
  Brenno::InstructionLibrary& library = Project().Instructions;
  const std::vector<Brenno::OperandDef> expected = {
      {L"x", L"Tcavp:", 0, 0}, {L"y", L"Wavp:", 2, 0}, {L"z", L"Bavp:", 1, 0}};
  EXPECT_EQ(Brenno::GetSubroutineFunOrg(kSbr0, library).Operands, expected);
  EXPECT_EQ(Brenno::GetSubroutineFunStl(kSbr0, library).Operands, expected);
  const Brenno::FunLadRecord& lad = Brenno::GetSubroutineFunLad(kSbr0, library);
  EXPECT_EQ(lad.Name, L"SBR0");
  EXPECT_TRUE(lad.OperandId.empty());
  EXPECT_EQ(lad.OperandIn, (std::vector<Brenno::OperandDef>{expected[0], expected[1]}));
  EXPECT_EQ(lad.OperandOut, std::vector<Brenno::OperandDef>{expected[2]});
  for (const auto* rules : {&library.StlToUnitRules, &library.LadToUnitRules, &library.UnitToStlRules,
                            &library.UnitToLadRules}) {
    const Brenno::ConvertRule& rule = (*rules)[rules->size() - library.SubroutineCount];
    EXPECT_EQ(rule.Left.back().Text, L"123");
    EXPECT_EQ(rule.Right.back().Text, L"123");
  }
  EXPECT_EQ(&Brenno::GetSubroutineConvertStl(kSbr0, library), &library.UnitToStlRules[library.UnitToStlRules.size() - 64]);

  // A subroutine the project no longer uses has an empty interface.
  EXPECT_EQ(Program().AddSubroutine(), kSbr1);
  EXPECT_EQ(Program().RemoveSubroutine(kSbr0), kSbr1);
  EXPECT_TRUE(Brenno::GetSubroutineFunOrg(kSbr0, library).Operands.empty());
  EXPECT_TRUE(Brenno::GetSubroutineFunLad(kSbr0, library).OperandIn.empty());
  EXPECT_EQ(Brenno::GetSubroutineConvertLad(kSbr0, library).Right.back().Text, L"");
}

TEST_F(LocalVarTableTest, InterfaceAccessorsCheckTheSubroutineNumber) {
  Brenno::InstructionLibrary& library = Project().Instructions;
  EXPECT_THROW(Brenno::GetSubroutineFunOrg(kMain, library), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::GetSubroutineFunStl(0x10000 + 64, library), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::GetSubroutineConvertStl(0x20000, library), Brenno::ExceptionLogicError);
  EXPECT_NO_THROW(Brenno::GetSubroutineFunLad(0x10000 + 63, library));
  Brenno::UpdateSubroutineInterface(Symbols(), kMain);  // not a subroutine: nothing
}

TEST_F(LocalVarTableTest, RowOperations) {
  // kSbr0: IN, IN_OUT, OUT, TEMP; at most 8.
  EXPECT_TRUE(Brenno::CanInsertLocalVar(Symbols(), kSbr0, 3));
  EXPECT_FALSE(Brenno::CanInsertLocalVar(Symbols(), kSbr0, 4));
  EXPECT_EQ(Brenno::InsertLocalVar(Symbols(), kSbr0, 4), -1);
  EXPECT_EQ(Brenno::InsertLocalVar(Symbols(), kSbr0, 1), 1);
  EXPECT_EQ(Brenno::InsertLocalVarBelow(Symbols(), kSbr0, 3), 4);
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1, 1, 2, 2, 3}));

  // Deleting the only IN entry gives a blank IN entry back.
  EXPECT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 0, L"x"));
  EXPECT_EQ(Brenno::DeleteLocalVars(Symbols(), kSbr0, 0, 1), 0);
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(Brenno::GetLocalVarName(kSbr0, 0), L"");
  EXPECT_EQ(Brenno::DeleteLocalVars(Symbols(), kSbr0, 3, 5), 3);  // both OUT entries
  EXPECT_EQ(Areas(Vars(kSbr0)), (std::vector<int>{0, 1, 1, 2, 3}));
  EXPECT_FALSE(Brenno::CanDeleteLocalVars(kSbr0, 2, 2));
  EXPECT_EQ(Brenno::DeleteLocalVars(Symbols(), kSbr0, 4, 6), -1);

  for (int i = 0; i < 3; ++i) EXPECT_NE(Brenno::InsertLocalVar(Symbols(), kSbr0, 4), -1);
  EXPECT_EQ(Vars(kSbr0).size(), 8u);
  EXPECT_EQ(Brenno::InsertLocalVar(Symbols(), kSbr0, 0), -1);  // the limit

  EXPECT_THROW(Brenno::InsertLocalVar(Symbols(), kSbr1, 0), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::GetLocalVar(kSbr0, 8), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::SetLocalVarType(Symbols(), kSbr0, -1, 1), Brenno::ExceptionLogicError);
}

TEST_F(LocalVarTableTest, SettersAndText) {
  EXPECT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 1, L"Level"));
  EXPECT_TRUE(Brenno::SetLocalVarType(Symbols(), kSbr0, 1, 5));
  EXPECT_TRUE(Brenno::SetLocalVarComment(Symbols(), kSbr0, 1, L"tank"));
  EXPECT_EQ(Brenno::GetLocalVarArea(kSbr0, 1), 1);
  EXPECT_EQ(Brenno::GetLocalVarType(kSbr0, 1), 5);
  EXPECT_EQ(Brenno::GetLocalVarAddress(kSbr0, 1), L"LW0");
  EXPECT_EQ(Brenno::GetLocalVarComment(kSbr0, 1), L"tank");
  EXPECT_EQ(Brenno::GetSubroutineFunOrg(kSbr0, Project().Instructions).Operands.size(), 1u);

  Vars(kSbr0)[0].CheckFlags = 0;  // would be reset by a normalisation
  EXPECT_FALSE(Brenno::SetLocalVarName(Symbols(), kSbr0, 1, L"Level"));
  EXPECT_FALSE(Brenno::SetLocalVarType(Symbols(), kSbr0, 1, 5));
  EXPECT_FALSE(Brenno::SetLocalVarComment(Symbols(), kSbr0, 1, L"tank"));
  EXPECT_EQ(Vars(kSbr0)[0].CheckFlags, 0);

  std::wstring text = L"old";
  EXPECT_FALSE(Brenno::CopyLocalVarsAsText(Symbols(), kSbr0, 1, 1, text));
  EXPECT_EQ(text, L"old");
  EXPECT_TRUE(Brenno::CopyLocalVarsAsText(Symbols(), kSbr0, 1, 3, text));
  EXPECT_EQ(text, L"LW0\tLevel\tIN_OUT\tINT\ttank\r\n\t\tOUT\tBOOL\t\r\n");
}

// A call box placed before its subroutine's variables changed takes them on: each operand written
// stays with the variable of its name, a new variable gets "???". New pins without room where the
// box stands move it one cell further right, behind a line. One written for a variable the
// subroutine lost, or new pins without room there either, leave the box as it was.
TEST_F(LocalVarTableTest, CallBoxesTakeTheVariablesTheirSubroutineHasNow) {
  using Operands = std::vector<std::pair<std::wstring, std::wstring>>;  // name, text
  const auto texts = [](const std::vector<Brenno::ElementOperand>& list) {
    Operands out;
    for (const Brenno::ElementOperand& operand : list) out.emplace_back(operand.Name, operand.Text);
    return out;
  };
  struct Case {
    const char* what;
    Brenno::LocalVarTable now;
    bool contactBelowLeft;  // a contact in the cell left of the box, two rows down
    bool coilRight;         // a coil in the cell right of the box
    bool fitted;
    Operands in;           // the box's inputs after (as before when it was not fitted)
    Operands orphans;
  } cases[] = {
      {"an input added", {In(L"a"), In(L"x"), In(L"b"), Out(L"z")}, false, false, true,
       {{L"a", L"VW0"}, {L"x", L"???"}, {L"b", L"???"}}, {}},
      {"an input added before", {In(L"b"), In(L"a"), In(L"x"), Out(L"z")}, false, false, true,
       {{L"b", L"???"}, {L"a", L"VW0"}, {L"x", L"???"}}, {}},
      {"an unwritten input removed", {In(L"a"), Out(L"z")}, false, false, true, {{L"a", L"VW0"}}, {}},
      {"a written input renamed as another is added",
       {In(L"b"), In(L"x"), In(L"lvl"), Out(L"z")}, false, false, false,
       {{L"a", L"VW0"}, {L"x", L"???"}}, {{L"a", L"VW0"}}},
      // Renamed, nothing else: the variables still take the box's operands by number and kind.
      {"a written input renamed", {In(L"b"), In(L"x"), Out(L"z")}, false, false, false,
       {{L"a", L"VW0"}, {L"x", L"???"}}, {{L"a", L"VW0"}}},
      {"an unwritten input renamed", {In(L"a"), In(L"y"), Out(L"z")}, false, false, true,
       {{L"a", L"VW0"}, {L"y", L"???"}}, {}},
      {"a written output renamed", {In(L"a"), In(L"x"), Out(L"w")}, false, false, false,
       {{L"a", L"VW0"}, {L"x", L"???"}}, {{L"z", L"VW4"}}},
      {"room one cell further right",
       {In(L"a"), In(L"x"), In(L"b"), In(L"lvl"), Out(L"z")}, true, false, true,
       {{L"a", L"VW0"}, {L"x", L"???"}, {L"b", L"???"}, {L"lvl", L"???"}}, {}},
      {"no room for the new pins",
       {In(L"a"), In(L"x"), In(L"b"), In(L"lvl"), Out(L"z")}, true, true, false,
       {{L"a", L"VW0"}, {L"x", L"???"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kSbr0, {In(L"a"), In(L"x"), Out(L"z")});
    Brenno::PageViewState state;
    Brenno::LadElement box;
    ASSERT_NO_FATAL_FAILURE(BuildCallBox(box));
    Brenno::LadderGrid grid;
    grid.Elements = {box};
    if (c.contactBelowLeft) {
      Brenno::LadElement contact;
      ASSERT_TRUE(Brenno::ParseLadElementText(L"LD I0.0", contact, state));
      contact.Row = 2;
      grid.Elements.push_back(contact);
    }
    if (c.coilRight) {
      Brenno::LadElement coil;
      ASSERT_TRUE(Brenno::ParseLadElementText(L"= Q0.0", coil, state));
      coil.Column = 2;
      grid.Elements.push_back(coil);
    }
    Brenno::UpdateLadderExtent(grid);
    state.SelectedCells = {{1, 0, true}};
    std::vector<Brenno::CallBoxKept> kept;
    EXPECT_FALSE(Brenno::FitCallBoxesToSubroutines(grid, state, kept));  // in step: nothing to do
    EXPECT_TRUE(kept.empty());

    Load(kSbr0, c.now);
    ASSERT_NE(Brenno::OutOfStepCallDefinition(grid.Elements[0]), nullptr);
    EXPECT_EQ(Brenno::FitCallBoxesToSubroutines(grid, state, kept), c.fitted);
    const Brenno::LadElement& after = grid.Elements[0];
    EXPECT_EQ(texts(after.OperandIn), c.in);
    EXPECT_EQ(texts(after.OperandOut), (Operands{{L"z", L"VW4"}}));
    EXPECT_EQ(Brenno::OutOfStepCallDefinition(after) == nullptr, c.fitted);
    // Moved, the box stands behind a line from where it stood, selected there.
    const bool moved = c.fitted && c.contactBelowLeft;
    EXPECT_EQ(after.Column, moved ? 2 : 1);
    EXPECT_EQ(state.SelectedCells, (std::vector<Brenno::SelectedCell>{{after.Column, 0, true}}));
    if (moved) {
      ASSERT_EQ(grid.Elements.size(), 3u);
      EXPECT_EQ(grid.Elements[2].Kind, Brenno::kLadKindLine);
      EXPECT_EQ(grid.Elements[2].Column, 1);
    }
    ASSERT_EQ(kept.size(), c.fitted ? 0u : 1u);
    if (!c.fitted) {
      EXPECT_EQ(kept[0].Box, box);
      EXPECT_EQ(texts(kept[0].Orphans), c.orphans);
    }
  }
}

// A box in step with its subroutine that holds an operand the data type of its variable no longer
// takes (the variable was given another type after the operand was written) stays as it is, and
// says why.
TEST_F(LocalVarTableTest, CallBoxHoldingAnOperandItsRetypedVariableRefusesStays) {
  Load(kSbr0, {In(L"a"), In(L"b"), Out(L"z")});
  Brenno::LadElement box;
  ASSERT_NO_FATAL_FAILURE(BuildCallBox(box));
  Brenno::LadderGrid grid;
  grid.Elements = {box};
  Brenno::UpdateLadderExtent(grid);
  Brenno::PageViewState state;
  state.SelectedCells = {{1, 0, true}};
  std::vector<Brenno::CallBoxKept> kept;
  EXPECT_FALSE(Brenno::FitCallBoxesToSubroutines(grid, state, kept));
  EXPECT_TRUE(kept.empty());

  // a and b become double words: VW0 no longer fits a; b, not written yet, keeps nothing back.
  ASSERT_TRUE(Brenno::SetLocalVarType(Symbols(), kSbr0, 0, Brenno::kDataTypeDword));
  ASSERT_TRUE(Brenno::SetLocalVarType(Symbols(), kSbr0, 1, Brenno::kDataTypeDword));
  EXPECT_EQ(Brenno::OutOfStepCallDefinition(grid.Elements[0]), nullptr);  // the same pins
  EXPECT_FALSE(Brenno::FitCallBoxesToSubroutines(grid, state, kept));
  EXPECT_EQ(grid.Elements[0], box);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Box, box);
  EXPECT_TRUE(kept[0].Orphans.empty());
  ASSERT_EQ(kept[0].Refused.size(), 1u);
  EXPECT_EQ(kept[0].Refused[0].Operand, box.OperandIn[0]);
  EXPECT_EQ(kept[0].Refused[0].Type, Brenno::kDataTypeDword);
  EXPECT_EQ(Brenno::TextCallBoxKept(kept[0]),
            L"SBR_0's box stays as it is: it holds a VW0, which the data type of a (DWORD) does not take. Click the "
            L"operand and write one it takes.");
  Brenno::SetCurrentLanguage(Brenno::kLanguageChinese);
  EXPECT_EQ(Brenno::TextCallBoxKept(kept[0]),
            L"SBR_0 的方框保持不变：其中有 a VW0，a（DWORD）的数据类型不接受。请单击该操作数并写入它接受的操作数。");
  Brenno::SetCurrentLanguage(Brenno::kLanguageEnglish);
}

// A call box in the main program follows the subroutine's variables by identity: a renamed input
// renames its pin, in the networks and their undo history; a pin whose variable has no usable
// name for a while holds on to it, shown with its name in red and out of step, and takes the
// variable's name again once it is whole.
TEST_F(LocalVarTableTest, CallBoxPinsFollowTheirVariables) {
  Load(kSbr0, {In(L"a"), In(L"x"), Out(L"z")});
  Brenno::LadElement box;
  ASSERT_NO_FATAL_FAILURE(BuildCallBox(box));
  Brenno::Network network;
  network.Kind = Brenno::kNetworkLad;
  network.Grid.Elements = {box};
  Brenno::UpdateLadderExtent(network.Grid);
  Brenno::NetworkUndoLog& log = Program().GetProgramPage(kMain).UndoLog;
  log.Networks = {Brenno::Network()};
  ASSERT_TRUE(Brenno::ApplyNetworkEdit(log, Brenno::MakeNetworkEditRecord(0, {log.Networks[0]}, {network})));
  const auto pins = [&] {
    std::vector<std::wstring> names;
    for (const Brenno::Network* shown : {&log.Networks[0], &log.Steps[0][0].After[0]}) {
      const Brenno::LadElement& element = shown->Grid.Elements[0];
      for (const auto* list : {&element.OperandIn, &element.OperandOut}) {
        for (const Brenno::ElementOperand& operand : *list) names.push_back(operand.Name);
      }
    }
    return names;
  };
  const auto inStep = [&] { return Brenno::OutOfStepCallDefinition(log.Networks[0].Grid.Elements[0]) == nullptr; };
  ASSERT_TRUE(inStep());

  ASSERT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 0, L"Start"));
  EXPECT_EQ(pins(), (std::vector<std::wstring>{L"Start", L"x", L"z", L"Start", L"x", L"z"}));
  EXPECT_TRUE(inStep());
  // Row 2 is the blank IN_OUT row the table puts in: z is row 3.
  ASSERT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 3, L"2nd"));
  const std::wstring held = Brenno::HoldOperandOnRow(L"z", 3);
  EXPECT_EQ(pins(), (std::vector<std::wstring>{L"Start", L"x", held, L"Start", L"x", held}));
  EXPECT_FALSE(inStep());
  ASSERT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 1, L"Start"));  // the name twice
  ASSERT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 0, L"Level"));
  ASSERT_TRUE(Brenno::SetLocalVarName(Symbols(), kSbr0, 3, L"Done"));
  EXPECT_EQ(pins(), (std::vector<std::wstring>{L"Level", L"Start", L"Done", L"Level", L"Start", L"Done"}));
  EXPECT_TRUE(inStep());
  EXPECT_EQ(log.Networks[0].Grid.Elements[0].OperandIn[0].Text, L"VW0");
}

}  // namespace

