// Elements typed one after another into the ladder networks of the shipped types: where each one
// goes (along the rung, into the next rung, waiting for a contact, or not at all), and that what
// the cases type compiles with Compile All and reads as the statement list typed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/compiler/compile_commands.h"
#include "core/convert/program_view_switch.h"
#include "core/env/information_output.h"
#include "core/env/instruction_library.h"
#include "core/env/language.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/program_page.h"
#include "core/project/project.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

struct OutputLines : InformationOutput {
  std::vector<std::wstring> lines;
  void AppendOutputLine(const std::wstring& line) override { lines.push_back(line); }
};

class TypedRung : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    shipped_ = std::make_unique<testsupport::ShippedEnvironment>(GetParam(), kLanguageEnglish);
    Project& project = CurrentProject();
    project.Program.FillDefaultProgramBlocks();
    project.Program.ViewMode = kViewModeLad;
    Page().ViewState.ViewMode = kViewModeLad;
  }
  void TearDown() override { shipped_.reset(); }

  bool Fx() const { return CurrentProject().Instructions.FxMode != 0; }
  ProgramPage& Page() { return CurrentProject().Program.GetProgramPage(0); }
  const std::vector<LadElement>& Elements(int network) { return Page().Networks()[static_cast<size_t>(network)].Grid.Elements; }
  const LadElement* At(int network, int column, int row) {
    for (const LadElement& element : Elements(network)) {
      if (element.InCell && element.Column == column && element.Row == row) return &element;
    }
    return nullptr;
  }
  void Click(int network, int column, int row) { ASSERT_TRUE(Page().SetSelection(network, network, column, row)); }
  // The text typed at the cursor and placed, as the editor places it: the element selected, the
  // cursor on along the rung.
  RungCursor Type(const std::wstring& text) {
    EXPECT_TRUE(Page().InsertElementByText(text)) << U(text);
    Page().SelectCursorElement();
    return Page().MoveCursorAlongRung();
  }
  LadElement Parsed(const std::wstring& text) {
    LadElement element;
    EXPECT_TRUE(ParseLadElementText(text, element, Page().ViewState)) << U(text);
    return element;
  }
  // The error lines of Compile All by network of the main program.
  std::map<int, std::wstring> CompileErrors() {
    OutputLines output;
    InstallInformationOutput(&output);
    CompileAllBlocks();
    InstallInformationOutput(nullptr);
    std::map<int, std::wstring> errors;
    for (const std::wstring& line : output.lines) {
      const std::size_t at = line.find(L", NETWORK ");
      if (at == std::wstring::npos || line.find(L"Warning") != std::wstring::npos) continue;
      errors[std::stoi(line.substr(at + 10))] += line;
    }
    return errors;
  }
  void ExpectCompiles() {
    const std::map<int, std::wstring> errors = CompileErrors();
    EXPECT_TRUE(errors.empty()) << U(errors.empty() ? L"" : errors.begin()->second);
  }
  // The ladder definitions of the type whose element `pick` holds for.
  template <class Pick>
  std::vector<int> Definitions(Pick pick) {
    std::vector<int> found;
    const InstructionLibrary& library = CurrentProject().Instructions;
    for (std::size_t i = 0; i < library.FunLadList.size(); ++i) {
      LadElement element;
      if (BuildLadElementFromDef(static_cast<int>(i), element, Page().ViewState) && pick(element)) {
        found.push_back(static_cast<int>(i));
      }
    }
    return found;
  }
  std::wstring Contact(const char* cm3, const char* fx) const { return platform::FromUtf8Lossy(Fx() ? fx : cm3); }

 private:
  std::unique_ptr<testsupport::ShippedEnvironment> shipped_;
};

// Rungs typed one after another, each ended by a coil: the contact typed after a coil starts the
// next rung, in the empty network after it, else in a network inserted below, one undo step with
// the placement; a coil typed after a coil still goes into its cell. All of it compiles.
TEST_P(TypedRung, AContactAfterACoilStartsTheNextRung) {
  const std::vector<std::vector<std::wstring>> rungs =
      Fx() ? std::vector<std::vector<std::wstring>>{{L"LD X001", L"OUT Y001"}, {L"LD X002", L"OUT T0 K10"}, {L"LD X003", L"OUT Y003"}}
           : std::vector<std::vector<std::wstring>>{{L"LD I0.1", L"R T0, 1"}, {L"LD I0.2", L"= Q0.1"}, {L"LD I0.3", L"= Q0.3"}};
  // Network 2 holds a rung already: the third rung goes into a new network below network 1.
  Click(2, 0, 0);
  Type(Fx() ? L"LD X007" : L"LD I0.7");
  Type(Fx() ? L"OUT Y007" : L"= Q0.7");
  const int networks = Page().NetworkCount();
  Click(0, 0, 0);
  for (std::size_t r = 0; r < rungs.size(); ++r) {
    for (const std::wstring& text : rungs[r]) {
      if (r > 0 && text == rungs[r].front()) {
        EXPECT_EQ(Page().TypedPlaceOf(Parsed(text)), TypedPlace::NextRung) << U(text);
        EXPECT_TRUE(Page().ElementsRemovedByText(text).Empty());
      }
      Type(text);
    }
    EXPECT_EQ(Page().ViewState.SelectionFirst, static_cast<int>(r));
    ASSERT_NE(At(static_cast<int>(r), 0, 0), nullptr);
    EXPECT_EQ(At(static_cast<int>(r), 0, 0)->OperandIn.front().Text, rungs[r].front().substr(3));
  }
  EXPECT_EQ(Page().NetworkCount(), networks + 1);
  ASSERT_NE(At(3, 0, 0), nullptr);
  EXPECT_EQ(At(3, 0, 0)->OperandIn.front().Text, Fx() ? L"X007" : L"I0.7");

  // A coil after the coil goes in parallel with it, on a branch below it: it replaces nothing.
  const std::wstring coil = Fx() ? L"OUT Y004" : L"= Q0.4";
  EXPECT_EQ(Page().TypedPlaceOf(Parsed(coil)), TypedPlace::AlongRung);
  EXPECT_TRUE(Page().ElementsRemovedByText(coil).Empty());

  // The rung started in a new network is undone in one step, the network with it.
  const std::vector<Network> typed = Page().Networks();
  EXPECT_TRUE(Page().Undo());
  EXPECT_TRUE(Page().Undo());
  EXPECT_EQ(Page().NetworkCount(), networks);
  EXPECT_EQ(Elements(2).size(), 2u);
  EXPECT_TRUE(Page().Redo());
  EXPECT_TRUE(Page().Redo());
  EXPECT_EQ(Page().Networks(), typed);
  ExpectCompiles();
}

// Every element the catalog stands alone at the rail: typed after a contact it is not placed;
// typed after a coil it starts the next rung, at the rail.
TEST_P(TypedRung, AnElementThatStandsAtTheRailStartsTheNextRungOrIsNotPlaced) {
  const std::vector<int> rail = Definitions([](const LadElement& element) { return StandsAtRail(element); });
  ASSERT_FALSE(rail.empty());
  for (const int definition : rail) {
    const std::wstring name = CurrentProject().Instructions.FunLadList[static_cast<size_t>(definition)].Name;
    SCOPED_TRACE(U(name));
    Click(0, 0, 0);
    Type(Contact("LD I0.0", "LD X000"));
    const std::vector<Network> before = Page().Networks();
    LadElement element;
    ASSERT_TRUE(BuildLadElementFromDef(definition, element, Page().ViewState));
    EXPECT_EQ(Page().TypedPlaceOf(element), TypedPlace::RailOnly);
    EXPECT_FALSE(Page().CanInsertElementByDef(definition));
    EXPECT_FALSE(Page().InsertElementByDef(definition));
    EXPECT_EQ(Page().Networks(), before);

    Type(Contact("= Q0.0", "OUT Y000"));
    EXPECT_EQ(Page().TypedPlaceOf(element), TypedPlace::NextRung);
    EXPECT_TRUE(Page().InsertElementByDef(definition));
    EXPECT_EQ(Page().ViewState.SelectionFirst, 1);
    ASSERT_EQ(Elements(1).size(), 1u);
    EXPECT_EQ(Elements(1).front().Column, 0);
    ASSERT_TRUE(Page().Undo());
    ASSERT_TRUE(Page().Undo());
    ASSERT_TRUE(Page().Undo());
    EXPECT_TRUE(Elements(0).empty());
  }
  // Clicked into a cell behind the rail it is not placed either; into the first cell it is.
  const std::wstring label = Fx() ? L"LBL P0" : L"LBL 0";
  Click(4, 1, 0);
  EXPECT_EQ(Page().TypedPlaceOf(Parsed(label)), TypedPlace::RailOnly);
  Click(4, 0, 0);
  EXPECT_EQ(Page().TypedPlaceOf(Parsed(label)), TypedPlace::Cell);
}

// A loop typed as a user types it: the element that closes the loop, typed after the box the rung
// ends at, starts the next rung at the rail, so that the loop compiles.
TEST_P(TypedRung, TheEndOfALoopTypedAfterABoxCompiles) {
  Click(0, 0, 0);
  const std::vector<std::wstring> typed =
      Fx() ? std::vector<std::wstring>{L"FOR K3", L"LD M8000", L"MOV K1 D0", L"NEXT"}
           : std::vector<std::wstring>{L"LD SM0.0", L"FOR VW20, 1, 3", L"NEXT"};
  for (const std::wstring& text : typed) Type(text);
  const int last = Fx() ? 2 : 1;
  EXPECT_EQ(Page().ViewState.SelectionFirst, last);
  ASSERT_NE(At(last, 0, 0), nullptr);
  EXPECT_EQ(At(last, 0, 0)->Name, L"NEXT");
  ExpectCompiles();
}

// A box that needs a contact before it, typed first in a rung (into an empty network, or after a
// coil), stands where the contact typed next feeds it; the cursor waits in the rail cell for that
// contact, and goes on past the box once it is there. What the status bar then says names the box
// and the contact for always.
TEST_P(TypedRung, ABoxTypedFirstWaitsForItsContact) {
  const std::wstring box = Fx() ? L"MOV K1 D12" : L"MOV_W VW0, VW2";
  const std::wstring always = Fx() ? L"LD M8000" : L"LD SM0.0";
  for (const bool afterCoil : {false, true}) {
    SCOPED_TRACE(afterCoil ? "after a coil" : "into an empty network");
    const int network = afterCoil ? 3 : 0;
    Click(afterCoil ? 2 : 0, 0, 0);
    if (afterCoil) {
      Type(Contact("LD I0.0", "LD X000"));
      Type(Contact("= Q0.0", "OUT Y000"));
    }
    EXPECT_EQ(Type(box), RungCursor::Waits);
    EXPECT_EQ(Page().ViewState.SelectionFirst, network);
    EXPECT_EQ(Page().ViewState.CursorColumn, 0);
    ASSERT_NE(Page().SelectedElement(), nullptr);  // Return writes the box's operands
    EXPECT_EQ(Page().SelectedElement()->Name, Parsed(box).Name);
    EXPECT_EQ(At(network, 0, 0), nullptr);
    const std::wstring said = TextBoxWaitsForContact(Page().RungElement().Name, Page().ViewState);
    EXPECT_NE(said.find(Parsed(box).Name + L" needs a contact before it"), std::wstring::npos) << U(said);
    EXPECT_NE(said.find(always), std::wstring::npos) << U(said);

    EXPECT_EQ(Type(always), RungCursor::Branches);
    EXPECT_EQ(Type(Contact("= Q0.2", "OUT Y002")), RungCursor::Stays);
    EXPECT_EQ(Page().ViewState.SelectionFirst, network);
  }
  ExpectCompiles();
  // Where it cannot stand fed from the rail cell, the refusal says what it needs.
  Click(5, 0, 0);
  Type(Contact("LD I0.0", "LD X000"));
  Click(5, 0, 0);
  const std::wstring said = ExplainRefusedPlacement(Parsed(box), Page().ViewState);
  EXPECT_NE(said.find(L"needs a contact before it"), std::wstring::npos) << U(said);
  EXPECT_NE(said.find(always), std::wstring::npos) << U(said);
}

// A box with a second power input, typed after a contact, stands right behind it: no branch leaves
// the rung in front of it, and the cell in front of each further input, at the rail, takes the
// contact of that input. The counter rung typed so compiles.
TEST_P(TypedRung, ASecondPowerInputTakesAContactOfItsOwn) {
  const std::vector<int> boxes = Definitions([](const LadElement& element) {
    return (element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock) && element.PowerIn.size() > 1;
  });
  if (Fx()) {
    EXPECT_TRUE(boxes.empty());
    return;
  }
  ASSERT_FALSE(boxes.empty());
  for (const int definition : boxes) {
    SCOPED_TRACE(U(CurrentProject().Instructions.FunLadList[static_cast<size_t>(definition)].Name));
    Click(0, 0, 0);
    Type(L"LD I0.0");
    ASSERT_TRUE(Page().InsertElementByDef(definition));
    Page().SelectCursorElement();
    const LadElement box = *Page().SelectedElement();
    EXPECT_EQ(box.Column, 1);
    const RungCursor moved = Page().MoveCursorAlongRung();
    EXPECT_EQ(moved, box.PowerOut.empty() ? RungCursor::Ends : RungCursor::Follows);
    const std::vector<int> unfed = UnfedPowerInputs(Page().Networks()[0].Grid, box);
    EXPECT_EQ(unfed.size(), box.PowerIn.size() - 1);
    for (const int slot : unfed) {
      Click(0, 0, slot);
      Type(L"LD I0.1");
    }
    EXPECT_TRUE(UnfedPowerInputs(Page().Networks()[0].Grid, box).empty());
    while (Page().Undo()) {
    }
  }
  Click(0, 0, 0);
  Type(L"LD I0.0");
  EXPECT_EQ(Type(L"CTU C0, 10"), RungCursor::Ends);
  Click(0, 0, 1);
  Type(L"LD I0.1");
  // The reset contact's rung ends at the counter: what is typed next starts the next rung.
  EXPECT_EQ(Page().ViewState.CursorColumn, 1);
  EXPECT_EQ(Page().ViewState.CursorRow, 0);
  EXPECT_EQ(Page().TypedPlaceOf(Parsed(L"LD I0.2")), TypedPlace::NextRung);
  ExpectCompiles();
  EXPECT_EQ(TextInputsNeedContacts(L"CTU", {L"R"}, true),
            L"CTU's input R needs a contact of its own: click the cell in front of it, at the left rail, and type the "
            L"contact there.");
}

// Rungs typed ahead as a user types them, in the order a statement-list habit gives: a box typed
// first (SR and RS among them) waits for its contact, and what is typed while it waits (a coil, a
// box) goes on along the rung past it, fed by that contact too; a statement-list mnemonic that
// joins a contact in series (A, AN, AND, ANI) is that contact in series, one that joins it in
// parallel (O, ON, OR, ORI, ORP) that contact in parallel; a contact typed with LD after an output
// instruction starts the next rung, one typed with A or AND goes on below it; a coil typed after a
// coil goes in parallel with it. Every element lands, and each network reads as the statement
// list below and compiles.
TEST_P(TypedRung, RungsTypedAheadKeepEveryElementAndCompile) {
  struct Case {
    bool fx;
    std::vector<std::wstring> typed;
    std::vector<std::vector<std::wstring>> stl;  // the networks typed, in statement-list view
    std::wstring below = {};                    // typed into the cell under the first one afterwards
  } cases[] = {
      {false,
       {L"SR M0.0", L"LD I0.0", L"= Q0.0", L"LD I0.1", L"= Q0.1"},
       {{L"LD I0.0", L"LD I0.2", L"SR M0.0", L"= Q0.0"}, {L"LD I0.1", L"= Q0.1"}},
       L"LD I0.2"},
      {false,
       {L"RS M0.1", L"LD I0.3", L"= Q0.2"},
       {{L"LD I0.3", L"LD I0.4", L"RS M0.1", L"= Q0.2"}},
       L"LD I0.4"},
      {false,
       {L"LD I0.0", L"A I0.1", L"= Q0.0", L"LD I0.2", L"AN I0.3", L"= Q0.2"},
       {{L"LD I0.0", L"A I0.1", L"= Q0.0"}, {L"LD I0.2", L"AN I0.3", L"= Q0.2"}}},
      {false,
       {L"MOV_W VW0, VW2", L"MOV_W VW4, VW6", L"LD SM0.0", L"= Q0.0", L"LD I0.5", L"= Q0.5"},
       {{L"LD SM0.0", L"MOVW VW0, VW2", L"MOVW VW4, VW6", L"= Q0.0"}, {L"LD I0.5", L"= Q0.5"}}},
      {false,
       {L"MOV_W VW8, VW10", L"= Q0.4", L"LD SM0.0"},
       {{L"LD SM0.0", L"MOVW VW8, VW10", L"= Q0.4"}}},
      {true, {L"LD X006", L"RST C0", L"LD C0", L"OUT Y002"}, {{L"LD X006", L"RST C0"}, {L"LD C0", L"OUT Y002"}}},
      {true,
       {L"LD X001", L"SET M0", L"LDI X002", L"OUT Y001", L"LDP X003", L"PLS M1", L"LDF X004", L"MOV K1 D0"},
       {{L"LD X001", L"SET M0"}, {L"LDI X002", L"OUT Y001"}, {L"LDP X003", L"PLS M1"}, {L"LDF X004", L"MOV K1, D0"}}},
      {true,
       {L"LD X000", L"RST C1", L"AND C1", L"OUT Y003"},
       {{L"LD X000", L"MPS", L"RST C1", L"MPP", L"AND C1", L"OUT Y003"}}},
      {true,
       {L"LD X005", L"ANI X006", L"OUT Y005", L"LD X007", L"AND X010", L"OUT Y006"},
       {{L"LD X005", L"ANI X006", L"OUT Y005"}, {L"LD X007", L"AND X010", L"OUT Y006"}}},
      {true,
       {L"MOV K1 D0", L"OUT Y004", L"LD M8000"},
       {{L"LD M8000", L"MOV K1, D0", L"OUT Y004"}}},
      // A coil after a coil goes in parallel with it, also after the waiting cell of a box was
      // filled; a contact joined in series after a coil goes on a branch below it; O, ON, OR,
      // ORI and ORP join their contact in parallel with the contacts from the rail.
      {false,
       {L"MOV_W VW12, VW14", L"= Q1.0", L"LD I1.0", L"= Q1.1"},
       {{L"LD I1.0", L"MOVW VW12, VW14", L"= Q1.0", L"= Q1.1"}}},
      {false,
       {L"LD I1.1", L"O I1.2", L"O I1.3", L"= Q1.2", L"= Q1.3"},
       {{L"LD I1.1", L"O I1.2", L"O I1.3", L"= Q1.2", L"= Q1.3"}}},
      {false,
       {L"LD I1.4", L"A I1.5", L"O I1.6", L"AN I1.7", L"ON I2.0", L"= Q1.4"},
       {{L"LD I1.4", L"A I1.5", L"O I1.6", L"AN I1.7", L"ON I2.0", L"= Q1.4"}}},
      {false,
       {L"LD I2.1", L"= Q1.5", L"A I2.2", L"= Q1.6"},
       {{L"LD I2.1", L"LPS", L"= Q1.5", L"LPP", L"A I2.2", L"= Q1.6"}}},
      // LD after a box without power output starts the next rung, on CM3 as on FX.
      {false, {L"LD I2.3", L"TON T37, 100", L"LD T37", L"= Q1.7"}, {{L"LD I2.3", L"TON T37, 100"}, {L"LD T37", L"= Q1.7"}}},
      {true,
       {L"MOV K2 D2", L"OUT Y010", L"LD M8000", L"OUT Y011"},
       {{L"LD M8000", L"MOV K2, D2", L"OUT Y010", L"OUT Y011"}}},
      {true,
       {L"LD X011", L"OR X012", L"ORP X013", L"ANI X014", L"OUT Y012", L"OUT Y013"},
       {{L"LD X011", L"OR X012", L"ORP X013", L"ANI X014", L"OUT Y012", L"OUT Y013"}}},
  };
  int network = 0;
  for (const Case& c : cases) {
    if (c.fx != Fx()) continue;
    SCOPED_TRACE(U(c.typed.front() + L" ... " + c.typed.back()));
    while (Page().NetworkCount() <= network) {
      Click(Page().NetworkCount() - 1, 0, 0);
      ASSERT_TRUE(Page().InsertNetworkBelow());
    }
    Click(network, 0, 0);
    for (const std::wstring& text : c.typed) Type(text);
    if (!c.below.empty()) {
      Click(network, 0, 1);
      Type(c.below);
    }
    network += static_cast<int>(c.stl.size());
  }
  ExpectCompiles();
  CompileReport report;
  SwitchProgramView(CurrentProject().Program, report, kViewModeStl);
  network = 0;
  for (const Case& c : cases) {
    if (c.fx != Fx()) continue;
    for (const std::vector<std::wstring>& lines : c.stl) {
      std::vector<std::wstring> read;
      for (const StlLine& line : Page().Networks()[static_cast<size_t>(network)].Lines) {
        std::wstring text = line.Mnemonic;
        for (std::size_t i = 0; i < line.Operands.size(); ++i) text += (i == 0 ? L" " : L", ") + line.Operands[i];
        read.push_back(text);
      }
      EXPECT_EQ(read, lines) << "network " << network;
      ++network;
    }
  }
}

// A statement-list mnemonic that joins one contact to the logic before it reads as that contact,
// in series or in parallel; a ladder name reads as itself. A parallel one with no contacts from the
// rail in front of the cursor is not placed, and the refusal names the contact and how to draw it.
TEST_P(TypedRung, AStatementListMnemonicReadsAsItsContact) {
  struct Case {
    const char* cm3;
    const char* fx;
    StlJoin join;
  } cases[] = {
      {"A I0.1", "AND X001", StlJoin::Series},
      {"AN I0.1", "ANI X001", StlJoin::Series},
      {"LD I0.1", "LD X001", StlJoin::Load},
      {"O I0.1", "OR X001", StlJoin::Parallel},
      {"ON I0.1", "ORI X001", StlJoin::Parallel},
  };
  Click(0, 0, 0);
  for (const Case& c : cases) {
    const std::wstring text = Contact(c.cm3, c.fx);
    SCOPED_TRACE(U(text));
    LadElement element;
    StlJoin join = StlJoin::None;
    ASSERT_TRUE(ParseTypedElementText(text, element, Page().ViewState, &join));
    EXPECT_EQ(join, c.join);
    EXPECT_TRUE(ExplainRefusedElementText(text, Page().ViewState).empty());
    EXPECT_TRUE(element.Kind == kLadKindCont || element.Kind == kLadKindFxCont);
    EXPECT_EQ(element.OperandIn.front().Text, Fx() ? L"X001" : L"I0.1");
    if (c.join != StlJoin::Parallel) continue;
    // At the rail, nothing stands in front of it to join.
    EXPECT_EQ(Page().TypedPlaceOf(element, join), TypedPlace::NoBranch);
    const std::wstring refused = ExplainParallelNotPlaced(text, Page().ViewState);
    EXPECT_NE(refused.find(L"joins its contact in parallel"), std::wstring::npos) << U(refused);
    EXPECT_NE(refused.find(Fx() ? L" X001" : L" I0.1"), std::wstring::npos) << U(refused);
  }
}

// Elements that cannot compile where they land say so: a coil typed over a contact in the middle
// of a rung stands in front of the rung's coil; the status bar's words name both and the network.
// A box kept off the rail, typed at a rail cell that holds an element, is refused with what it
// needs.
TEST_P(TypedRung, ACoilInFrontOfWhatItWouldFeedSaysSo) {
  Click(0, 0, 0);
  Type(Contact("LD I0.0", "LD X000"));
  Type(Contact("LD I0.1", "LD X001"));
  Type(Contact("= Q0.0", "OUT Y000"));
  Click(0, 1, 0);
  Type(Contact("= Q0.1", "OUT Y001"));
  ASSERT_NE(At(0, 1, 0), nullptr);
  const LadElement* behind = ElementBehindCoil(Page().Networks()[0].Grid, *At(0, 1, 0));
  ASSERT_NE(behind, nullptr);
  const std::wstring said = TextCoilBeforeElement(*At(0, 1, 0), *behind, 0, Page().ViewState);
  const std::wstring coil = Fx() ? L"OUT Y000" : L"= Q0.0";
  EXPECT_NE(said.find(coil), std::wstring::npos) << U(said);
  EXPECT_NE(said.find(L"NETWORK 0 does not compile"), std::wstring::npos) << U(said);
  EXPECT_EQ(CompileErrors().count(0), 1u);
  EXPECT_EQ(ElementBehindCoil(Page().Networks()[0].Grid, *At(0, 2, 0)), nullptr);

  if (Fx()) return;
  for (const wchar_t* box : {L"SR M0.0", L"RS M0.0", L"MOV_W VW0, VW2"}) {
    SCOPED_TRACE(U(box));
    Click(0, 0, 0);
    EXPECT_FALSE(Page().CanInsertElementByText(box));
    const std::wstring refused = ExplainRefusedPlacement(Parsed(box), Page().ViewState);
    EXPECT_NE(refused.find(L"needs a contact before it"), std::wstring::npos) << U(refused);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalog, TypedRung, ::testing::ValuesIn(testsupport::ShippedTypeNames()),
                         testsupport::ShippedTypeTestName);

}  // namespace
}  // namespace Brenno
