// The operands of a unit follow its local variables through every edit of their table: a row
// inserted (and named), inserted below, deleted or given another data type, at every position of a
// subroutine's table and of the main program's, in ladder and statement-list view, with symbolic
// addressing on and off. Each operand that named a variable names it still, in the networks and in
// their undo history; one whose variable is gone keeps its name and is refused, as is one whose
// slot no longer takes the variable's new type; and the unit compiles as the same program typed
// against the new table compiles.
#include "core/project/operand_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/convert/program_view_switch.h"
#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/compile_report.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_painter.h"
#include "core/program/program_page.h"
#include "core/program/stl_line.h"
#include "core/program/stl_painter.h"
#include "core/program/subroutine_calls.h"
#include "core/project/clipboard_records.h"
#include "core/project/stl_text_clip.h"
#include "core/project/cross_reference.h"
#include "core/project/local_var_table.h"
#include "core/project/program_stream.h"
#include "core/project/project_commands.h"
#include "core/project/project_file.h"
#include "core/project/project_list.h"
#include "core/project/project_reset.h"
#include "core/project/project.h"
#include "core/project/symbol_resolution.h"
#include "platform/text_codec.h"
#include "support/memory_clipboard.h"
#include "support/shipped_catalog.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;
using OperandNamesTest = UnitOperandsFixture;

const std::vector<Unit>& Units() {
  static const std::vector<Unit> units = {
      {"SBR_0",
       kSbr0,
       {{kVarAreaIn, kDataTypeInt, L"Aa"},
        {kVarAreaIn, kDataTypeBit, L"Go"},
        {kVarAreaInOut, kDataTypeDint, L"Cc"},
        {kVarAreaOut, kDataTypeInt, L"Res"},
        {kVarAreaTemp, kDataTypeInt, L"Tmp"},
        {kVarAreaTemp, kDataTypeBit, L"Flag"}},
       {{L"LD  #Go", L"=  #Flag"},
        {L"LD  SM0.0", L"MOVW  #Aa, #Tmp"},
        {L"LD  #Flag", L"MOVD  #Cc, VD100"},
        {L"LD  SM0.0", L"MOVW  #Tmp, #Res"}}},
      {"MAIN",
       kMain,
       {{kVarAreaTemp, kDataTypeInt, L"Aa"},
        {kVarAreaTemp, kDataTypeBit, L"Go"},
        {kVarAreaTemp, kDataTypeDint, L"Cc"},
        {kVarAreaTemp, kDataTypeInt, L"Tmp"},
        {kVarAreaTemp, kDataTypeBit, L"Flag"}},
       {{L"LD  #Go", L"=  #Flag"},
        {L"LD  SM0.0", L"MOVW  #Aa, #Tmp"},
        {L"LD  #Flag", L"MOVD  #Cc, VD100"},
        {L"LD  SM0.0", L"MOVW  #Tmp, VW10"}}},
  };
  return units;
}

enum class Edit { Insert, InsertBelow, Delete, Retype };

const char* EditName(Edit edit) {
  switch (edit) {
    case Edit::Insert: return "insert";
    case Edit::InsertBelow: return "insert below";
    case Edit::Delete: return "delete";
    case Edit::Retype: return "retype";
  }
  return "";
}

// Another width for a variable of the type: a word for a bit, a double word for a word, a word for
// a double word.
int OtherType(int type) {
  if (type == kDataTypeBit) return kDataTypeInt;
  return type == kDataTypeInt ? kDataTypeDint : kDataTypeInt;
}

// How each instruction of the page is drawn, in the order of OperandTexts: its text (a ladder
// element's operands one after another) and whether an operand is in red.
struct Drawn {
  std::wstring text;
  bool red = false;
};
std::vector<Drawn> DrawnInstructions(const ProgramPage& page) {
  std::vector<Drawn> drawn;
  OnlineCacheSnapshot offline;
  for (const Network& network : page.Networks()) {
    if (network.Kind == kNetworkStl) {
      for (const StlLine& line : network.Lines) {
        StlLineView view;
        BuildStlLineView(line, page.ViewState, offline, view);
        drawn.push_back(Drawn{view.Text, testsupport::MarksError(view.Runs)});
      }
      continue;
    }
    for (const LadElement& element : network.Grid.Elements) {
      if (!element.InCell || element.Kind == kLadKindLine) continue;
      ElementDisplay display;
      BuildElementDisplay(element, page.ViewState, offline, display);
      Drawn& shown = drawn.emplace_back();
      for (const auto* list : {&display.OperandId, &display.OperandIn, &display.OperandOut}) {
        for (const OperandDisplay& operand : *list) {
          shown.text += operand.Text + L" ";
          shown.red |= testsupport::MarksError(operand.Runs);
        }
      }
    }
  }
  return drawn;
}

// Whether each instruction of the page is shown with an operand in red, in the order of OperandTexts.
std::vector<bool> RedInstructions(const ProgramPage& page) {
  std::vector<bool> red;
  for (const Drawn& drawn : DrawnInstructions(page)) red.push_back(drawn.red);
  return red;
}

// The network of each instruction, in the order of OperandTexts.
std::vector<int> InstructionNetworks(const ProgramPage& page) {
  std::vector<int> networks;
  for (size_t i = 0; i < page.Networks().size(); ++i) {
    const Network& network = page.Networks()[i];
    size_t count = network.Lines.size();
    if (network.Kind != kNetworkStl) {
      count = 0;
      for (const LadElement& element : network.Grid.Elements) count += element.InCell && element.Kind != kLadKindLine;
    }
    networks.insert(networks.end(), count, static_cast<int>(i));
  }
  return networks;
}

// The variable an operand text names in the table: "#name" on a symbolic page, else its address.
const VarEntry* NamedVariable(const LocalVarTable& table, const std::wstring& text, bool symbolic) {
  for (const VarEntry& entry : table) {
    if (entry.CheckFlags != kVarEntryComplete) continue;
    if (symbolic ? text == L"#" + entry.Name : text == entry.Address) return &entry;
  }
  return nullptr;
}

// The variable of the table with the name, or null.
const VarEntry* VariableNamed(const LocalVarTable& table, const std::wstring& name) {
  for (const VarEntry& entry : table) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

std::set<int> NetworksOf(const std::map<int, std::wstring>& errors) {
  std::set<int> networks;
  for (const auto& [network, error] : errors) networks.insert(network);
  return networks;
}

struct Case {
  const Unit* unit;
  int view;
  bool symbolic;
  int row;
  Edit edit;

  std::string Name() const {
    return std::string(unit->what) + (view == kViewModeLad ? " LAD" : " STL") + (symbolic ? " symbolic" : " absolute") +
           ", " + EditName(edit) + " at row " + std::to_string(row);
  }
};

// Every edit at every row of every unit, in both views, with symbolic addressing on and off.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Unit& unit : Units()) {
    for (const int view : {kViewModeStl, kViewModeLad}) {
      for (const bool symbolic : {true, false}) {
        for (int row = 0; row < static_cast<int>(unit.variables.size()); ++row) {
          for (const Edit edit : {Edit::Insert, Edit::InsertBelow, Edit::Delete, Edit::Retype}) {
            cases.push_back({&unit, view, symbolic, row, edit});
          }
        }
      }
    }
  }
  return cases;
}

// What an edit did: the variable deleted or the variable given another type (empty when none).
struct Edited {
  std::wstring gone;
  std::wstring retyped;
};

void ApplyEdit(const Case& c, const LocalVarTable& before, Edited& edited) {
  const SymbolTable& symbols = CurrentProject().Symbols;
  const int key = c.unit->key;
  switch (c.edit) {
    case Edit::Insert:
    case Edit::InsertBelow: {
      const bool below = c.edit == Edit::InsertBelow;
      const int at = below ? InsertLocalVarBelow(symbols, key, c.row) : InsertLocalVar(symbols, key, c.row);
      ASSERT_EQ(at, below ? c.row + 1 : c.row);
      ASSERT_TRUE(SetLocalVarName(symbols, key, at, L"Nw"));
      ASSERT_TRUE(SetLocalVarType(symbols, key, at, kDataTypeDint));
      return;
    }
    case Edit::Delete:
      edited.gone = before[static_cast<size_t>(c.row)].Name;
      ASSERT_EQ(DeleteLocalVars(symbols, key, c.row, c.row + 1), c.row);
      return;
    case Edit::Retype:
      edited.retyped = before[static_cast<size_t>(c.row)].Name;
      ASSERT_TRUE(SetLocalVarType(symbols, key, c.row, OtherType(before[static_cast<size_t>(c.row)].Type)));
      return;
  }
}

TEST_F(OperandNamesTest, OperandsFollowTheirVariablesThroughEveryEditOfTheTable) {
  const Unit* loaded = nullptr;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name());
    if (c.unit != loaded) NewProject();  // the other units hold no program
    loaded = c.unit;
    ASSERT_NO_FATAL_FAILURE(Load(*c.unit, Table(*c.unit), c.view, c.symbolic));
    ProgramPage& page = Page(c.unit->key);
    const LocalVarTable before = page.LocalVars;
    const std::vector<std::vector<std::wstring>> texts = OperandTexts(page);
    // Network 1 is replaced by one without operands: the undo history keeps it as it was.
    const Network network1 = page.Networks()[1];
    Network empty;
    empty.Kind = network1.Kind;
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(1, {network1}, {empty})));

    Edited edited;
    ASSERT_NO_FATAL_FAILURE(ApplyEdit(c, before, edited));
    const LocalVarTable after = page.LocalVars;
    ASSERT_TRUE(page.Undo());

    // Every operand that named a variable names it as the page shows variables, or keeps the name
    // of the one deleted; the others are as they were.
    const std::vector<std::vector<std::wstring>> now = OperandTexts(page);
    ASSERT_EQ(now.size(), texts.size());
    // Per instruction, the variable edited that it names and may be refused for, or nothing.
    std::vector<const std::wstring*> names(now.size(), nullptr);
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_EQ(now[i].size(), texts[i].size());
      for (size_t j = 0; j < now[i].size(); ++j) {
        const VarEntry* was = NamedVariable(before, texts[i][j], c.symbolic);
        if (was == nullptr) {
          EXPECT_EQ(U(now[i][j]), U(texts[i][j]));
          continue;
        }
        if (was->Name == edited.gone) {
          EXPECT_EQ(VariableNamed(after, was->Name), nullptr);
          EXPECT_EQ(U(now[i][j]), U(MarkGoneOperand(L"#" + was->Name)));
          names[i] = &edited.gone;
          continue;
        }
        const VarEntry* is = VariableNamed(after, was->Name);
        ASSERT_NE(is, nullptr) << U(was->Name);
        EXPECT_EQ(U(now[i][j]), U(c.symbolic ? L"#" + is->Name : is->Address));
        if (was->Name == edited.retyped) names[i] = &edited.retyped;
      }
    }

    // An instruction is red where it names the variable deleted, and may be where its slot does not
    // take the variable retyped, never elsewhere; Compile refuses the networks of those, naming the
    // variable (by its name, or the retyped one by its address).
    const std::vector<bool> red = RedInstructions(page);
    const std::vector<int> networkOf = InstructionNetworks(page);
    ASSERT_EQ(red.size(), now.size());
    std::set<int> redNetworks;
    for (size_t i = 0; i < red.size(); ++i) {
      if (names[i] == nullptr) {
        EXPECT_FALSE(red[i]) << "instruction " << i;
      } else if (names[i] == &edited.gone) {
        EXPECT_TRUE(red[i]) << "instruction " << i;
      }
      if (red[i]) redNetworks.insert(networkOf[i]);
    }
    const Compiled compiled = CompileProgram();
    EXPECT_EQ(NetworksOf(compiled.errors), redNetworks);
    for (size_t i = 0; i < red.size(); ++i) {
      const auto error = compiled.errors.find(networkOf[i]);
      if (!red[i] || error == compiled.errors.end()) continue;
      const std::wstring& name = *names[i];
      const VarEntry* is = VariableNamed(after, name);
      const bool namesIt = error->second.find(name) != std::wstring::npos ||
                           (is != nullptr && error->second.find(L" " + is->Address) != std::wstring::npos);
      EXPECT_TRUE(namesIt) << U(error->second);
    }

    // Shown in the other view and back, and in the other addressing and back, every operand is
    // as it was: the name of the variable deleted too.
    ProgramBlock& program = Current().Program;
    CompileReport silent(false);
    SwitchProgramView(program, silent, c.view == kViewModeLad ? kViewModeStl : kViewModeLad);
    SwitchProgramView(program, silent, c.view);
    if (c.symbolic) {
      ShowProgramAddresses(program);
      ShowProgramSymbols(program);
    } else {
      ShowProgramSymbols(program);
      ShowProgramAddresses(program);
    }
    EXPECT_EQ(Flat(OperandTexts(page)), Flat(now));

    // The same program typed against the table as it is now compiles alike.
    ASSERT_NO_FATAL_FAILURE(Load(*c.unit, after, c.view, c.symbolic));
    const Compiled typed = CompileProgram();
    EXPECT_EQ(NetworksOf(typed.errors), NetworksOf(compiled.errors));
    if (compiled.errors.empty()) {
      EXPECT_EQ(compiled.words, typed.words);
    }
  }
}

// A renamed variable shows its new name; one whose name is no longer valid takes no room, and its
// operands show the name they had until the variable has a valid name again. An operand through a
// pointer follows the variable that holds the pointer.
TEST_F(OperandNamesTest, OperandsFollowRenamesAndKeepANameNoLongerValid) {
  const Unit unit = {"SBR_0",
                     kSbr0,
                     {{kVarAreaIn, kDataTypeInt, L"Aa"},
                      {kVarAreaTemp, kDataTypeInt, L"Tmp"},
                      {kVarAreaTemp, kDataTypeDword, L"Ptr"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, #Tmp", L"MOVD  *#Ptr, VD100"}}};
  struct Step {
    const char* what;
    int type;              // -1: the name is changed
    const wchar_t* name;
    // The operands of the two moves afterwards: "#name" stands for the variable as the page shows
    // it (its name on a symbolic page, else its address, or "#name" when it has no address).
    std::vector<std::wstring> operands;
  };
  const std::vector<Step> steps = {
      {"renamed", -1, L"Speed", {L"#Speed", L"#Tmp", L"*#Ptr", L"VD100"}},
      {"a double word", kDataTypeDint, nullptr, {L"#Speed", L"#Tmp", L"*#Ptr", L"VD100"}},
      {"a name no variable may have", -1, L"1x", {L"#Speed", L"#Tmp", L"*#Ptr", L"VD100"}},
      {"its name back", -1, L"Speed", {L"#Speed", L"#Tmp", L"*#Ptr", L"VD100"}},
      {"renamed again", -1, L"Level", {L"#Level", L"#Tmp", L"*#Ptr", L"VD100"}},
  };
  NewProject();
  for (const int view : {kViewModeStl, kViewModeLad}) {
    for (const bool symbolic : {true, false}) {
      SCOPED_TRACE(std::string(view == kViewModeLad ? "LAD" : "STL") + (symbolic ? " symbolic" : " absolute"));
      ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, symbolic));
      ProgramPage& page = Page(kSbr0);
      for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.type == -1) {
          ASSERT_TRUE(SetLocalVarName(Current().Symbols, kSbr0, 0, step.name));
        } else {
          ASSERT_TRUE(SetLocalVarType(Current().Symbols, kSbr0, 0, step.type));
        }
        std::vector<std::wstring> expected;
        for (const std::wstring& pattern : step.operands) {
          const bool pointer = pattern.front() == L'*';
          const std::wstring plain = pointer ? pattern.substr(1) : pattern;
          std::wstring shown = plain;
          for (const VarEntry& entry : page.LocalVars) {
            if (L"#" + entry.Name == plain && entry.CheckFlags == kVarEntryComplete && !symbolic) shown = entry.Address;
          }
          expected.push_back(pointer ? L"*" + shown : shown);
        }
        std::vector<std::wstring> operands;
        for (const std::vector<std::wstring>& texts : OperandTexts(page)) {
          operands.insert(operands.end(), texts.begin(), texts.end());
        }
        operands.erase(operands.begin());  // SM0.0
        std::vector<std::string> got;
        std::vector<std::string> want;
        for (const std::wstring& text : operands) got.push_back(U(ShownOperandText(text)));
        for (const std::wstring& text : expected) want.push_back(U(text));
        EXPECT_EQ(got, want);
      }
    }
  }
}


// The operands of the page after its SM0.0 as the patterns give them: "#name" of a whole variable
// (its address on a page shown in addresses), else the name shown, held on its row (">row") or
// gone ("!").
void ExpectOperandsAfterSm00(const ProgramPage& page, const std::vector<std::wstring>& patterns, bool symbolic) {
  std::vector<std::wstring> want;
  for (const std::wstring& pattern : patterns) {
    const size_t held = pattern.find_first_of(L">!");
    if (held != std::wstring::npos) {
      want.push_back(pattern[held] == L'!' ? MarkGoneOperand(pattern.substr(0, held))
                                           : HoldOperandOnRow(pattern.substr(0, held), std::stoi(pattern.substr(held + 1))));
      continue;
    }
    const VarEntry* entry = VariableNamed(page.LocalVars, pattern.substr(1));
    ASSERT_NE(entry, nullptr);
    want.push_back(symbolic ? pattern : entry->Address);
  }
  std::vector<std::wstring> operands = Flat(OperandTexts(page));
  operands.erase(operands.begin());  // SM0.0
  EXPECT_EQ(operands, want);
}

// What Compile All says: nothing (`refused` null), or one error, of network 0, that holds `refused`.
void ExpectNetwork0Refusal(const Compiled& compiled, const wchar_t* refused) {
  if (refused == nullptr) {
    EXPECT_TRUE(compiled.errors.empty()) << U(compiled.errors.begin()->second);
    return;
  }
  ASSERT_EQ(compiled.errors.count(0), 1u);
  EXPECT_NE(compiled.errors.at(0).find(refused), std::wstring::npos) << U(compiled.errors.at(0));
}

// The ways a variable's name stops being valid for a while, each ending with the variables as the
// steps leave them: the move names the same variables throughout, red while one has no usable
// name or address, and Compile All says why.
TEST_F(OperandNamesTest, AVariableKeepsItsOperandsWhileItsNameIsDoubledNotValidOrWithoutRoom) {
  struct Step {
    int row;
    const wchar_t* name;  // the row's new name, or null
    int type = -1;        // the row's new type, or -1
    bool remove = false;  // the row is deleted
  };
  struct Case {
    const char* what;
    int filler;  // DINT rows in TEMP before Aa and Bb (in TEMP too when there are any)
    std::vector<Step> steps;
    // The move's operands as the variables then are: "#name" of a whole variable (its address on
    // a page shown in addresses), else the name shown, held on its row (">row") or gone ("!").
    std::vector<std::wstring> operands;
    const wchar_t* refused;  // what Compile All says, or null when the unit compiles
  };
  const std::vector<Case> cases = {
      {"direct swap", 0, {{0, L"Bb"}, {1, L"Aa"}}, {L"#Bb", L"#Aa"}, nullptr},
      {"through a third name", 0, {{0, L"Zz"}, {1, L"Aa"}, {0, L"Bb"}}, {L"#Bb", L"#Aa"}, nullptr},
      {"a slip into a name twice, mended", 0, {{1, L"Aa"}, {0, L"Cc"}, {1, L"Bb"}, {0, L"Aa"}}, {L"#Aa", L"#Bb"},
       nullptr},
      {"a name beginning with a digit", 0, {{0, L"2nd"}, {1, L"Aa"}}, {L"#Aa>0", L"#Aa"},
       L"the 1st IN row of SBR_0 has the name 2nd, which is not valid"},
      {"a name that is an address", 0, {{0, L"VW0"}, {1, L"Aa"}}, {L"#Aa>0", L"#Aa"},
       L"the 1st IN row of SBR_0 has the name VW0, which is not valid"},
      {"no name", 0, {{0, L""}, {1, L"Aa"}}, {L"#Aa>0", L"#Aa"}, L"the 1st IN row of SBR_0 has no name"},
      {"a name twice", 0, {{1, L"Aa"}}, {L"#Aa>0", L"#Bb>1"},
       L"the 1st IN row of SBR_0 has the name Aa, which the 2nd IN row has as well"},
      {"a name twice, the other row deleted", 0, {{1, L"Aa"}, {0, nullptr, -1, true}}, {L"#Aa!", L"#Aa"},
       L"its variable was deleted from SBR_0; write it again to use the IN variable Aa"},
      {"the name back after it was not valid", 0, {{0, L"2nd"}, {0, L"Speed"}}, {L"#Speed", L"#Bb"}, nullptr},
      // The subroutine's blank IN, IN_OUT and OUT rows stand before the TEMP rows: Aa is row 18.
      {"no room, with valid names only", 15, {{18, nullptr, kDataTypeDint}, {19, L"Spare"}, {18, nullptr, kDataTypeInt},
                                              {18, L"Bb"}},
       {L"#Bb", L"#Spare"}, nullptr},
      {"no room", 15, {{19, nullptr, kDataTypeDint}}, {L"#Aa", L"#Bb>19"},
       L"the TEMP variable Bb of SBR_0 (the 17th TEMP row) has no room left in the local memory"},
  };
  NewProject();
  for (const Case& c : cases) {
    for (const int view : {kViewModeStl, kViewModeLad}) {
      for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (view == kViewModeLad ? ", LAD" : ", STL") +
                     (symbolic ? " symbolic" : " absolute"));
        Unit unit = {"SBR_0", kSbr0, {}, {{L"LD  SM0.0", L"MOVW  #Aa, #Bb"}}};
        const int area = c.filler > 0 ? kVarAreaTemp : kVarAreaIn;
        for (int i = 0; i < c.filler; ++i) unit.variables.push_back({kVarAreaTemp, kDataTypeDint, L"F"});
        unit.variables.push_back({area, kDataTypeInt, L"Aa"});
        unit.variables.push_back({area, kDataTypeInt, L"Bb"});
        LocalVarTable table = Table(unit);
        for (int i = 0; i < c.filler; ++i) table[static_cast<size_t>(i)].Name = L"F" + std::to_wstring(i);
        ASSERT_NO_FATAL_FAILURE(Load(unit, table, view, symbolic));
        const SymbolTable& symbols = Current().Symbols;
        for (const Step& step : c.steps) {
          if (step.remove) {
            ASSERT_EQ(DeleteLocalVars(symbols, kSbr0, step.row, step.row + 1), step.row);
          } else if (step.name != nullptr) {
            ASSERT_TRUE(SetLocalVarName(symbols, kSbr0, step.row, step.name));
          } else {
            ASSERT_TRUE(SetLocalVarType(symbols, kSbr0, step.row, step.type));
          }
        }
        ProgramPage& page = Page(kSbr0);
        ASSERT_NO_FATAL_FAILURE(ExpectOperandsAfterSm00(page, c.operands, symbolic));
        const std::vector<bool> red = RedInstructions(page);
        EXPECT_EQ(red.at(1), c.refused != nullptr);  // the move
        ExpectNetwork0Refusal(CompileProgram(), c.refused);
      }
    }
  }
}

// Operands typed while their row's name is not valid (TEMP rows named T1 and T2, which are
// addresses) name that row all the same: renamed, it takes them along; still not valid, they hold
// on to it; deleted, they keep its name, refused.
TEST_F(OperandNamesTest, OperandsTypedWhileTheirRowsNameIsRefusedHoldOnToTheRow) {
  struct Step {
    int row;
    const wchar_t* name;  // the row's new name, or null: the row is deleted
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // As in the case above: "#name" of a whole variable, else the name shown, held (">row") or
    // gone ("!").
    std::vector<std::wstring> operands;
    const wchar_t* refused;
  };
  const std::vector<Case> cases = {
      {"one renamed", {{0, L"Tmp1"}}, {L"#Tmp1", L"#T2>1"}, L"has the name T2, which is not valid"},
      {"both renamed", {{0, L"Tmp1"}, {1, L"Tmp2"}}, {L"#Tmp1", L"#Tmp2"}, nullptr},
      {"renamed crosswise", {{0, L"Tmp2"}, {1, L"Tmp1"}}, {L"#Tmp2", L"#Tmp1"}, nullptr},
      {"renamed to another address first", {{0, L"T3"}, {0, L"Tmp1"}, {1, L"Tmp2"}}, {L"#Tmp1", L"#Tmp2"}, nullptr},
      {"deleted", {{0, nullptr}, {0, L"Tmp2"}}, {L"#T1!", L"#Tmp2"}, L"its variable was deleted from MAIN"},
  };
  NewProject();
  for (const Case& c : cases) {
    for (const int view : {kViewModeStl, kViewModeLad}) {
      for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (view == kViewModeLad ? ", LAD" : ", STL") +
                     (symbolic ? " symbolic" : " absolute"));
        const Unit unit = {"MAIN",
                           kMain,
                           {{kVarAreaTemp, kDataTypeInt, L"T1"}, {kVarAreaTemp, kDataTypeInt, L"T2"}},
                           {{L"LD  SM0.0", L"MOVW  #T1, #T2"}}};
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, symbolic));
        const SymbolTable& symbols = Current().Symbols;
        for (const Step& step : c.steps) {
          if (step.name == nullptr) {
            ASSERT_EQ(DeleteLocalVars(symbols, kMain, step.row, step.row + 1), step.row);
          } else {
            ASSERT_TRUE(SetLocalVarName(symbols, kMain, step.row, step.name));
          }
        }
        ProgramPage& page = Page(kMain);
        ASSERT_NO_FATAL_FAILURE(ExpectOperandsAfterSm00(page, c.operands, symbolic));
        ExpectNetwork0Refusal(CompileProgram(), c.refused);
      }
    }
  }
}

// A variable laid over a local address the code uses bare is never laid there in silence: the
// operand is marked and refused, the edit says so for the status bar, and Compile All names it.
// An upload gives the local memory its code uses beyond the parameters rows of their own, so that
// it moves with the table instead.
TEST_F(OperandNamesTest, AVariableLaidOverABareLocalAddressSaysSo) {
  NewProject();
  const Unit unit = {"SBR_0", kSbr0, {{kVarAreaIn, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0", L"MOVW  #Aa, LW2"}}};
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic" : "absolute");
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, symbolic));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_EQ(InsertLocalVar(symbols, kSbr0, 0), 0);
    EXPECT_TRUE(LocalVarEditNote().empty());  // a blank row takes no room
    ASSERT_TRUE(SetLocalVarName(symbols, kSbr0, 0, L"New"));
    EXPECT_EQ(U(LocalVarEditNote()),
              "NETWORK 0: LW2 is used as a bare address and is now part of Aa. Write the variable or another address "
              "there.");
    std::vector<std::wstring> operands = Flat(OperandTexts(Page(kSbr0)));
    EXPECT_EQ(operands.at(2), MarkBareOperand(L"LW2"));
    EXPECT_TRUE(RedInstructions(Page(kSbr0)).at(1));
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.count(0), 1u);
    EXPECT_NE(compiled.errors.at(0).find(L"LW2 is used as a bare address and is now part of Aa"), std::wstring::npos)
        << U(compiled.errors.at(0));
    // The variable moved away again: the address is bare as it was.
    ASSERT_EQ(DeleteLocalVars(symbols, kSbr0, 0, 1), 0);
    operands = Flat(OperandTexts(Page(kSbr0)));
    EXPECT_EQ(operands.at(2), L"LW2");
    EXPECT_TRUE(CompileProgram().errors.empty());
  }

  // The program an upload brings back: nameless words of TEMP beyond the parameters.
  const Unit uploaded = {"SBR_0",
                         kSbr0,
                         {{kVarAreaIn, kDataTypeInt, L"IN1"},
                          {kVarAreaIn, kDataTypeInt, L"IN2"},
                          {kVarAreaOut, kDataTypeInt, L"OUT1"}},
                         {{L"LD  SM0.0", L"+I  #IN1, #IN2, LW6"}, {L"LD  SM0.0", L"MOVW  LW6, #OUT1"}}};
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "upload, symbolic" : "upload, absolute");
    ASSERT_NO_FATAL_FAILURE(Load(uploaded, Table(uploaded), kViewModeStl, symbolic));
    const Compiled before = CompileProgram();
    ASSERT_TRUE(before.errors.empty()) << U(before.errors.begin()->second);
    CompileReport report(false);
    BinaryImage image;
    EncodeProgramBlocks(report, image);
    Project& project = Current();
    ResetProjectForType(project);
    CompileReport decode(false);
    DecodeProgramBlocks(decode, image);
    ASSERT_EQ(decode.TotalErrors(), 0);
    const LocalVarTable& table = Page(kSbr0).LocalVars;
    const VarEntry* temp = VariableNamed(table, L"TEMP1");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(U(temp->Address), "LW6");
    EXPECT_EQ(U(Flat(OperandTexts(Page(kSbr0))).at(3)), symbolic ? "#TEMP1" : "LW6");
    EXPECT_EQ(CompileProgram().words, before.words);
    // A parameter added above the others moves the word with them.
    ASSERT_EQ(InsertLocalVar(project.Symbols, kSbr0, 0), 0);
    ASSERT_TRUE(SetLocalVarType(project.Symbols, kSbr0, 0, kDataTypeInt));
    ASSERT_TRUE(SetLocalVarName(project.Symbols, kSbr0, 0, L"New"));
    EXPECT_TRUE(LocalVarEditNote().empty());
    EXPECT_EQ(U(VariableNamed(Page(kSbr0).LocalVars, L"TEMP1")->Address), "LW8");
    EXPECT_EQ(U(Flat(OperandTexts(Page(kSbr0))).at(3)), symbolic ? "#TEMP1" : "LW8");
  }

  // Code that uses one place in several widths keeps the table as it was, and its operands bare.
  const Unit overlapping = {"SBR_0",
                            kSbr0,
                            {{kVarAreaIn, kDataTypeInt, L"IN1"}},
                            {{L"LD  SM0.0", L"MOVW  #IN1, LW10"}, {L"LD  SM0.0", L"MOVD  LD10, VD0"},
                             {L"LD  L11.2", L"=  Q0.0"}, {L"LD  SM0.0", L"MOVW  #IN1, LW20"}}};
  ASSERT_NO_FATAL_FAILURE(Load(overlapping, Table(overlapping), kViewModeStl, false));
  CompileReport report(false);
  BinaryImage image;
  EncodeProgramBlocks(report, image);
  ASSERT_EQ(report.TotalErrors(), 0);
  const std::vector<std::wstring> before = Flat(OperandTexts(Page(kSbr0)));
  ResetProjectForType(Current());
  CompileReport decode(false);
  DecodeProgramBlocks(decode, image);
  ASSERT_EQ(decode.TotalErrors(), 0);
  EXPECT_EQ(VariableNamed(Page(kSbr0).LocalVars, L"TEMP1"), nullptr);
  EXPECT_EQ(Flat(OperandTexts(Page(kSbr0))), before);
}

// Marks a file holds that no edit wrote (a hand-made or damaged file) end nothing: not an edit of
// the table, not Compile All.
TEST_F(OperandNamesTest, MarksNoEditWroteEndNothing) {
  NewProject();
  const Unit unit = {"SBR_0", kSbr0, {{kVarAreaIn, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  for (const std::wstring& odd : {std::wstring(1, kOperandBindingMark) + L"0", L"#Aa" + std::wstring(1, kOperandBindingMark) + L"99999",
                                  L"LW2" + std::wstring(1, kOperandBindingMark) + L"!x", std::wstring(1, kOperandBindingMark)}) {
    SCOPED_TRACE(U(ShownOperandText(odd)));
    std::vector<StlLine>& lines = Page(kSbr0).UndoLog.Networks[0].Lines;
    ASSERT_GE(lines.size(), 2u);
    lines[1].Operands = {odd, L"VW0"};
    ASSERT_NO_THROW(SetLocalVarName(Current().Symbols, kSbr0, 0, L"Bb"));
    ASSERT_NO_THROW(DeleteLocalVars(Current().Symbols, kSbr0, 0, 1));
    ASSERT_NO_THROW(CompileProgram());
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  }
}

// The program editor's clipboard as its commands use it: what is copied goes on the clipboard as
// a block, and the page remembers it.
void CopyNetworksOf(int key, int first, int last, bool cut) {
  ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
  ASSERT_TRUE(page.SetSelection(first, last, -1, -1));
  ASSERT_TRUE(CopySelectedNetworks(CurrentProject().Program, key));
  if (cut) {
    std::vector<Network> gone;
    ASSERT_TRUE(page.CutNetworks(gone));
  }
}

void PasteNetworksInto(int key, int at) {
  ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
  ASSERT_TRUE(page.SetSelection(at, at + 1, -1, -1));
  const ClipBlockContent content = ReadClipboardForPaste(CurrentProject().Program, key, false, at);
  ASSERT_EQ(content.Held, ClipBlockContent::Networks);
  ASSERT_TRUE(page.PasteNetworks(content.NetworkList));
}

// An operand goes on naming what it named whichever way its network goes: cut and pasted back,
// copied, pasted into another unit, its line edited in the statement-list editor. The first half
// of a direct swap (Bb typed over Aa) leaves both rows and their operands red; the network is
// moved; the second half (Aa typed over Bb) ends the swap, and every operand names the variable
// it named before it, under the name that variable now has.
TEST_F(OperandNamesTest, AHeldOperandKeepsItsVariableThroughTheClipboardAndALineEdit) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}, {L"LD  SM0.0", L"MOVW  #Bb, VW2"}}};
  const Unit other = {"SBR_0",
                      kSbr0,
                      {{kVarAreaIn, kDataTypeInt, L"Aa"}, {kVarAreaIn, kDataTypeInt, L"Bb"}},
                      {{L"LD  SM0.0", L"MOVW  #Bb, VW8"}}};
  enum Door { CutPasteBack, CopyPaste, PasteElsewhere, EditOtherOperand, EditSpacing, AddLines };
  for (const Door door : {CutPasteBack, CopyPaste, PasteElsewhere, EditOtherOperand, EditSpacing, AddLines}) {
    for (const int view : {kViewModeStl, kViewModeLad}) {
      const bool editsLines = door == EditOtherOperand || door == EditSpacing || door == AddLines;
      if (editsLines && view == kViewModeLad) continue;  // lines are edited in statement list
      for (const bool symbolic : {true, false}) {
        SCOPED_TRACE("door " + std::to_string(door) + (view == kViewModeLad ? " LAD" : " STL") +
                     (symbolic ? " symbolic" : " absolute"));
        ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, symbolic));
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, symbolic));
        const SymbolTable& symbols = Current().Symbols;
        ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
        const std::wstring vw0 = door == EditOtherOperand ? L"VW10" : L"VW0";
        switch (door) {
          case CutPasteBack:
            ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, true));
            ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
            break;
          case CopyPaste:
            ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
            ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 2 - 1));
            break;
          case PasteElsewhere:
            ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
            ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kSbr0, 0));
            break;
          default: {
            TaggedStlEditor editor;
            ASSERT_TRUE(editor.Open(kMain, 0));
            ASSERT_EQ(editor.Lines().size(), 2u);
            if (door == EditOtherOperand) editor.Type(editor.In(1, L"VW0"), editor.LineEnd(1), L"VW10");
            if (door == EditSpacing) {
              editor.Type(editor.LineEnd(1), editor.LineEnd(1), L" ");
              editor.Type(editor.In(1, L", "), editor.In(1, L", ") + 2, L",");
              editor.Type(editor.In(1, L"  "), editor.In(1, L"  ") + 2, L" ");
              editor.Type(editor.LineStart(1), editor.LineStart(1), L" ");
            }
            if (door == AddLines) {
              editor.Type(editor.Text().size(), editor.Text().size(), L"\n// why");
              editor.Type(editor.LineStart(1), editor.LineStart(1), L"\n");
              editor.Type(0, 0, L"\n");
            }
            // Only the spacing changed, the network is as it was: no step to undo.
            EXPECT_EQ(editor.Close(), door != EditSpacing);
          }
        }
        ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
        // Row 0 (LW0) is Bb now, row 1 (LW2) Aa.
        const std::wstring row0 = symbolic ? L"#Bb=LW0" : L"LW0=LW0";
        const std::wstring row1 = symbolic ? L"#Aa=LW2" : L"LW2=LW2";
        std::vector<std::wstring> expected = {L"SM0.0=SM0.0", row0, vw0 + L"=" + vw0, L"SM0.0=SM0.0", row1, L"VW2=VW2"};
        if (door == CopyPaste) {
          const std::vector<std::wstring> copied(expected.begin(), expected.begin() + 3);
          expected.insert(expected.begin() + 3, copied.begin(), copied.end());
        }
        if (door == AddLines) expected = {L"SM0.0=SM0.0", row0, L"VW0=VW0", L"SM0.0=SM0.0", row1, L"VW2=VW2"};
        EXPECT_EQ(Resolved(kMain), expected);
        if (door == PasteElsewhere) {
          // Pasted into SBR_0, which has its own Aa: the operand held in MAIN names nothing there.
          const std::vector<std::wstring> pasted = Resolved(kSbr0);
          ASSERT_GE(pasted.size(), 2u);
          EXPECT_EQ(pasted[1], L"#Aa=");
          ASSERT_TRUE(SetLocalVarName(symbols, kSbr0, 1, L"Cc"));
          EXPECT_EQ(Resolved(kSbr0)[1], L"#Aa=");
          const Compiled compiled = CompileProgram();
          ASSERT_FALSE(compiled.errors.empty());
          EXPECT_NE(compiled.errors.begin()->second.find(L"pasted from another program unit"), std::wstring::npos)
              << U(compiled.errors.begin()->second);
        } else {
          EXPECT_TRUE(CompileProgram().errors.empty());
        }
      }
    }
  }
}

// The three ways the program editor copies: the block, the text (statement list), the elements of
// a rung (ladder).
enum class ClipDoor { Block, Text, Elements };

const char* DoorName(ClipDoor door) {
  switch (door) {
    case ClipDoor::Block: return "block";
    case ClipDoor::Text: return "text";
    case ClipDoor::Elements: return "elements";
  }
  return "";
}

// Network 0 of the unit copied through the door, as the program editor's commands copy it.
void CopyNetworkZero(int key, ClipDoor door) {
  ProgramBlock& program = CurrentProject().Program;
  ProgramPage& page = program.GetProgramPage(key);
  if (door == ClipDoor::Block) {
    ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(key, 0, 1, false));
  } else if (door == ClipDoor::Text) {
    ASSERT_TRUE(page.SetSelection(0, 1, -1, -1));
    std::vector<Network> networks;
    page.CopyNetworks(networks);
    std::wstring text;
    const std::vector<uint8_t> payload = MakeNetworkTextPayload(program, key, networks, L"\r\n", text);
    ASSERT_TRUE(PutClipboardTextWithPayload(text, payload));
  } else {
    ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
    for (const LadElement& element : page.Networks()[0].Grid.Elements) {
      page.ViewState.SelectedCells.push_back(SelectedCell{element.Column, element.Row, element.InCell});
    }
    std::vector<LadElement> elements;
    page.CopyLadderCells(elements);
    ASSERT_TRUE(CopyUnitElements(program, key, std::move(elements)));
  }
}

// What the clipboard holds pasted through the door before network 0 of the unit (the elements
// into a network inserted empty there).
void PasteAtZero(int key, ClipDoor door) {
  ProgramBlock& program = CurrentProject().Program;
  ProgramPage& page = program.GetProgramPage(key);
  if (door == ClipDoor::Block) {
    ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(key, 0));
  } else if (door == ClipDoor::Text) {
    ASSERT_TRUE(page.SetSelection(0, 1, -1, -1));
    std::wstring text;
    ASSERT_TRUE(GetClipboardText(text));
    std::vector<Network> read;
    ASSERT_TRUE(ReadNetworkTextPaste(CurrentProject(), key, text, GetClipboardTextPayload(), read));
    ASSERT_TRUE(page.PasteNetworks(read));
  } else {
    Network empty;
    empty.Kind = kNetworkLad;
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(0, {}, {empty})));
    ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
    const ClipBlockContent content = ReadClipboardForPaste(program, key, true, 0);
    ASSERT_EQ(content.Held, ClipBlockContent::Elements);
    ASSERT_TRUE(page.PasteLadderCells(content.ElementList));
  }
}

// MAIN with the TEMP variables Aa and Bb, both INT, and one network: LD SM0.0 and the move.
Unit MainWithAaAndBb(const wchar_t* move) {
  return {"MAIN",
          kMain,
          {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
          {{L"LD  SM0.0", move}}};
}

// Row 0 of the first page of the global symbols (made first where there is none) named so, an
// INT on VW0, as the symbol table edits it.
void NameGlobalOfVw0(const std::wstring& name) {
  Project& project = CurrentProject();
  SymbolTable& symbols = project.Symbols;
  if (symbols.Working.empty()) ASSERT_NE(AddFirstFreeSymbolTable(symbols), -1);
  const int key = symbols.Working.begin()->first;
  if (symbols.Working.begin()->second.Rows.empty()) ASSERT_EQ(InsertSymbolEntry(symbols, key, 0), 0);
  const SymbolEditScope scope(project);
  SetSymbolEntryName(symbols, key, 0, name);
  SetSymbolEntryType(symbols, key, 0, kDataTypeInt);
  SetSymbolEntryAddress(symbols, key, 0, L"VW0");
}

// Copied from MAIN, an operand names there what it named whatever the table did since; pasted
// into SBR_0 it goes as the clipboard showed it when it was copied, or is refused. MAIN's Aa
// renamed Sa after the copy: into SBR_0, which has its own Sa, the operand is #Aa, which SBR_0
// does not have, never SBR_0's Sa. The global symbol of VW0 renamed since (before or after the
// local rename) shows its new name wherever the network goes.
TEST_F(OperandNamesTest, APasteIntoAnotherUnitTakesWhatTheClipboardShowedWhenCopied) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}}};
  const Unit other = {"SBR_0", kSbr0, {{kVarAreaIn, kDataTypeInt, L"Sa"}}, {{L"LD  SM0.0", L"MOVW  #Sa, VW8"}}};
  struct Case {
    ClipDoor door;
    int view;
  };
  for (const Case& c : {Case{ClipDoor::Block, kViewModeStl}, Case{ClipDoor::Block, kViewModeLad},
                        Case{ClipDoor::Text, kViewModeStl}, Case{ClipDoor::Elements, kViewModeLad}}) {
    for (const bool symbolic : {true, false}) {
      for (const bool globalFirst : {true, false}) {
        SCOPED_TRACE(std::string(DoorName(c.door)) + (c.view == kViewModeLad ? " LAD" : " STL") +
                     (symbolic ? " symbolic" : " absolute") + (globalFirst ? ", global renamed first" : ""));
        ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, symbolic));
        ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), c.view, symbolic));
        ASSERT_NO_FATAL_FAILURE(NameGlobalOfVw0(L"Level"));
        ASSERT_EQ(Resolved(kMain)[2], symbolic ? L"Level=VW0" : L"VW0=VW0");
        ASSERT_NO_FATAL_FAILURE(CopyNetworkZero(kMain, c.door));
        if (globalFirst) ASSERT_NO_FATAL_FAILURE(NameGlobalOfVw0(L"Height"));
        ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Sa"));
        if (!globalFirst) ASSERT_NO_FATAL_FAILURE(NameGlobalOfVw0(L"Height"));
        const std::wstring vw0 = symbolic ? L"Height=VW0" : L"VW0=VW0";

        ASSERT_NO_FATAL_FAILURE(PasteAtZero(kSbr0, c.door));
        const std::vector<std::wstring> elsewhere = Resolved(kSbr0);
        ASSERT_GE(elsewhere.size(), 3u);
        EXPECT_EQ(elsewhere[1], symbolic ? L"#Aa=" : L"LW0=LW0");
        EXPECT_EQ(elsewhere[2], vw0);
        ASSERT_NO_FATAL_FAILURE(PasteAtZero(kMain, c.door));
        const std::vector<std::wstring> here = Resolved(kMain);
        ASSERT_GE(here.size(), 3u);
        EXPECT_EQ(here[1], symbolic ? L"#Sa=LW0" : L"LW0=LW0");
        EXPECT_EQ(here[2], vw0);
      }
    }
  }
}

// MAIN's NETWORK 0 (LD SM0.0, MOVW #Aa, #Bb) copied, MAIN's TEMP Aa and Bb, and pasted into SBR_0,
// which has a Bb of its own and no Aa: through every door the paste brings #Aa as it showed, red,
// and names it as a name SBR_0 has no variable of, copied from another program unit, in both
// languages; pasted back into MAIN it names nothing. Once SBR_0 has an Aa, the operand is SBR_0's.
TEST_F(OperandNamesTest, APasteFromAnotherUnitNamesWhatTheUnitHasNoVariableOf) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, #Bb"}}};
  const Unit other = {"SBR_0",
                      kSbr0,
                      {{kVarAreaIn, kDataTypeInt, L"Bb"}, {kVarAreaIn, kDataTypeInt, L"Xx"}},
                      {{L"LD  SM0.0", L"MOVW  #Bb, #Xx"}}};
  enum class Door { Block, Text, Elements, Editor };
  struct Case {
    const char* name;
    Door door;
    int view;
  };
  for (const Case& c : {Case{"block STL", Door::Block, kViewModeStl}, Case{"block LAD", Door::Block, kViewModeLad},
                        Case{"Text Mode", Door::Text, kViewModeStl}, Case{"elements", Door::Elements, kViewModeLad},
                        Case{"editor", Door::Editor, kViewModeStl}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(other, Table(other), kViewModeStl, true));
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), c.view, true));
    TaggedStlEditor::Clip clip;
    if (c.door == Door::Editor) {
      TaggedStlEditor editor;
      ASSERT_TRUE(editor.Open(kMain, 0));
      clip = editor.Copy(0, editor.Text().size());
      editor.Close();
    } else {
      ASSERT_NO_FATAL_FAILURE(CopyNetworkZero(kMain, c.door == Door::Block      ? ClipDoor::Block
                                                     : c.door == Door::Text ? ClipDoor::Text
                                                                            : ClipDoor::Elements));
    }
    // What the door says of a paste into the unit; the networks or elements read are pasted before
    // its NETWORK 0 when `put`.
    const auto paste = [&](int key, bool put) {
      ProgramBlock& program = Current().Program;
      ProgramPage& page = program.GetProgramPage(key);
      PastedForeign unnamed;
      if (c.door == Door::Editor) {
        std::wstring insert;
        StlTextTags tags;
        ReadStlTextPaste(Current(), key, clip.text, clip.payload, insert, tags, nullptr, &unnamed);
        EXPECT_EQ(insert, clip.text);
      } else if (c.door == Door::Text) {
        std::wstring text;
        EXPECT_TRUE(GetClipboardText(text));
        std::vector<Network> read;
        EXPECT_TRUE(ReadNetworkTextPaste(Current(), key, text, GetClipboardTextPayload(), read, nullptr, &unnamed));
        if (put) EXPECT_TRUE(page.SetSelection(0, 1, -1, -1) && page.PasteNetworks(read));
      } else {
        const ClipBlockContent content = ReadClipboardForPaste(program, key, c.door == Door::Elements, 0);
        unnamed = content.Unnamed;
        if (put && c.door == Door::Elements) {
          Network empty;
          empty.Kind = kNetworkLad;
          EXPECT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(0, {}, {empty})));
          EXPECT_TRUE(page.SetSelection(0, 0, 0, 0) && page.PasteLadderCells(content.ElementList));
        } else if (put) {
          EXPECT_TRUE(page.SetSelection(0, 1, -1, -1) && page.PasteNetworks(content.NetworkList));
        }
      }
      return unnamed;
    };
    const PastedForeign unnamed = paste(kSbr0, true);
    EXPECT_EQ(unnamed.Shown, std::vector<std::wstring>{L"#Aa"});
    EXPECT_EQ(unnamed.Origin, ForeignOrigin::AnotherUnit);
    EXPECT_EQ(TextPastedForeign({}, unnamed),
              L"Pasted in red, 1 operand (#Aa): copied from another program unit, where it named a variable of that "
              L"unit; SBR_0 has no variable of that name. Add one to its variable table, or write the operand again.");
    SetCurrentLanguage(kLanguageChinese);
    EXPECT_EQ(TextPastedForeign({}, unnamed),
              L"粘贴的 1 个操作数显示为红色（#Aa）：从另一程序单元复制，在那里它指向该单元的变量；SBR_0 "
              L"没有这个名称的变量。请在其变量表中添加，或重新写入该操作数。");
    SetCurrentLanguage(kLanguageEnglish);
    EXPECT_TRUE(paste(kMain, false).Shown.empty());
    if (c.door == Door::Editor) continue;  // the editor's paste goes in when the editor is left
    const std::vector<Drawn> drawn = DrawnInstructions(Page(kSbr0));
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.red; }));
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.size(), 1u);
    EXPECT_NE(compiled.errors.begin()->second.find(L"SBR_0 has no variable Aa"), std::wstring::npos)
        << U(compiled.errors.begin()->second);
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kSbr0, 1, L"Aa"));
    EXPECT_TRUE(CompileProgram().errors.empty());
  }
}

// The pin names of the call boxes in network 0 of the unit.
std::vector<std::wstring> CallPins(int key) {
  std::vector<std::wstring> pins;
  for (const LadElement& element : CurrentProject().Program.GetProgramPage(key).Networks()[0].Grid.Elements) {
    if (CallNameOf(element) == nullptr) continue;
    for (const ElementOperand& operand : element.OperandIn) pins.push_back(operand.Name);
  }
  return pins;
}

// The pins of a call box on the clipboard follow a renamed parameter of the subroutine it calls, as
// the page that copied the box holds it and as it was copied: pasted back into its unit or into
// another one, the box names the parameter by its new name.
TEST_F(OperandNamesTest, ACopiedCallBoxsPinsFollowARenamedParameter) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const int sbr1 = Current().Program.AddSubroutine();
  ASSERT_NE(sbr1, -1);
  const Unit called = {"SBR_0", kSbr0, {{kVarAreaIn, kDataTypeInt, L"Aa"}}, {{L"LD  SM0.0", L"MOVW  #Aa, VW8"}}};
  const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Tt"}}, {{L"LD  SM0.0", L"SBR0  #Tt"}}};
  ASSERT_NO_FATAL_FAILURE(Load(called, Table(called), kViewModeStl, true));
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeLad, true));
  ASSERT_EQ(CallPins(kMain), std::vector<std::wstring>{L"Aa"});
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  // MAIN's variable renamed, and the network pasted there: the page brings what it copied up to
  // date, and keeps it as copied for another unit.
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Uu"));
  ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kSbr0, 0, L"Xx"));
  for (const int key : {kMain, sbr1}) {
    SCOPED_TRACE(key == kMain ? "MAIN" : "SBR_1");
    ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(key, 0));
    EXPECT_EQ(CallPins(key), std::vector<std::wstring>{L"Xx"});
  }
}

// What a page put on the clipboard goes with it into the project a change of the PLC type makes,
// with the renames made since the copy: pasted back there, the operand names its variable.
TEST_F(OperandNamesTest, WhatAPageCopiedGoesWithItIntoTheProjectOfAnotherType) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Sa"));
  ASSERT_TRUE(TryChangePlcType(platform::FromUtf8Lossy(testsupport::kShippedFxMode0Type)));
  WaitForDroppedProjects();
  ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
  EXPECT_EQ(Resolved(kMain)[1], L"#Sa=LW0");
}

// A block another program wrote may carry marks: no page of the workbench vouches for them, so
// none holds its operand to a row (nor to a deleted name, a take-over or a bare address). Each
// operand is refused until it is written again, also after the row is renamed, and says so in
// both languages; a mark of an operand refused where it was copied ("?"), which another
// workbench's project wrote, says that it comes from another project.
TEST_F(OperandNamesTest, AMarkOfABlockNoPageRemembersHoldsNothing) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Bb, VW2");
  struct Case {
    std::wstring marked;
    ForeignOrigin origin;
    bool elements;
  };
  const std::vector<Case> cases = {
      {HoldOperandOnRow(L"#Aa", 0), ForeignOrigin::Unvouched, false},
      {HoldOperandOnRow(L"#Aa", 0), ForeignOrigin::Unvouched, true},
      {MarkGoneOperand(L"#Aa"), ForeignOrigin::Unvouched, false},
      {MarkTakenOperand(L"#Aa", L"Zz", 0, true), ForeignOrigin::Unvouched, false},
      {MarkBareOperand(L"LW0"), ForeignOrigin::Unvouched, false},
      {MarkForeignOperand(L"#Aa"), ForeignOrigin::AnotherProject, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U(ShownOperandText(c.marked)) + (c.elements ? " as elements" : " in a network"));
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), c.elements ? kViewModeLad : kViewModeStl, true));
    // The move of network 0 with its first operand marked, as another program wrote it.
    std::vector<Network> written = Page(kMain).Networks();
    ProgramPage& page = Page(kMain);
    StreamBytes block;
    if (c.elements) {
      std::vector<LadElement> elements = written[0].Grid.Elements;
      for (LadElement& element : elements) {
        if (element.Kind == kLadKindBlock) element.OperandIn.at(0).Text = c.marked;
      }
      EncodeStructField(block, kClipElementsKey, [&](StreamBytes& out) { EncodeLadElementList(out, "#1", elements); });
      Network empty;
      empty.Kind = kNetworkLad;
      ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(0, {}, {empty})));
      ASSERT_TRUE(PutClipboardBlock(block));
      ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
      const ClipBlockContent content = ReadClipboardForPaste(Current().Program, kMain, true, 0);
      ASSERT_EQ(content.Held, ClipBlockContent::Elements);
      ASSERT_TRUE(page.PasteLadderCells(content.ElementList));
    } else {
      written[0].Lines.at(1).Operands.at(0) = c.marked;
      EncodeStructField(block, kClipNetworksKey, [&](StreamBytes& out) { EncodeNetworkList(out, "#1", written); });
      ASSERT_TRUE(PutClipboardBlock(block));
      ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
    }
    const std::wstring pasted = Flat(OperandTexts(Page(kMain)))[1];
    const OperandBinding binding = ReadOperandBinding(pasted);
    EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign) << U(pasted);
    EXPECT_EQ(binding.Origin, c.origin) << U(pasted);
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Cc"));
    EXPECT_EQ(Resolved(kMain)[1], ShownOperandText(c.marked) + L"=");
    for (const int language : {kLanguageEnglish, kLanguageChinese}) {
      SetCurrentLanguage(language);
      const std::wstring why = c.origin == ForeignOrigin::AnotherProject
                                   ? PickText(L"pasted from another project", L"从另一项目粘贴过来")
                                   : PickText(L"this workbench did not copy", L"并非本工作台复制");
      const Compiled compiled = CompileProgram();
      ASSERT_EQ(compiled.errors.count(0), 1u);
      EXPECT_NE(compiled.errors.at(0).find(why), std::wstring::npos) << U(compiled.errors.at(0));
      EXPECT_NE(compiled.errors.at(0).find(PickText(L"write it again", L"请重新写入")), std::wstring::npos);
    }
    SetCurrentLanguage(kLanguageEnglish);
  }
}

// What a page keeps is taken for the very block it put on the clipboard, and for no other: a block
// as long, one byte apart (VW0 written VW2), with the payload of the copy beside it, is read as it
// is, its held operand refused; the page's own block put back gives the operand its hold again.
TEST_F(OperandNamesTest, OnlyTheBlockThePageCopiedTakesWhatThePageRemembers) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  // Bb typed over Aa: #Aa holds on to row 0.
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  StreamBytes copied;
  ASSERT_TRUE(GetClipboardBlock(copied));
  // The payload the copy put beside its block goes with either block.
  const std::vector<uint8_t> payload = GetClipboardBlockPayload();
  ASSERT_FALSE(payload.empty());
  StreamBytes forged = copied;
  const std::string vw0 = "VW0";
  auto at = std::search(forged.begin(), forged.end(), vw0.begin(), vw0.end());
  ASSERT_NE(at, forged.end());
  for (; at != forged.end(); at = std::search(at, forged.end(), vw0.begin(), vw0.end())) at[2] = '2';
  ASSERT_EQ(forged.size(), copied.size());

  struct Case {
    const StreamBytes& block;
    OperandBindingKind held;
    std::wstring moved;
  } cases[] = {{forged, OperandBindingKind::Foreign, L"VW2"}, {copied, OperandBindingKind::Row, L"VW0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U(c.moved));
    ASSERT_TRUE(PutClipboardBlock(c.block, payload));
    ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
    const std::vector<std::wstring> operands = Flat(OperandTexts(Page(kMain)));
    ASSERT_EQ(operands.size(), 6u);
    EXPECT_EQ(ReadOperandBinding(operands[1]).Kind, c.held) << U(operands[1]);
    EXPECT_EQ(operands[2], c.moved);
    ASSERT_TRUE(Page(kMain).Undo());
  }
}

// A text pasted in reads as typed. An operand whose name two variables bear at that moment is
// refused, and says that it names whichever variable has the name once only one has it; it does
// so then.
TEST_F(OperandNamesTest, APastedNameTwoVariablesBearNamesTheOneThatKeepsIt) {
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Bb, VW2");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
  ProgramPage& page = Page(kMain);
  ASSERT_TRUE(page.SetSelection(0, 1, -1, -1));
  std::wstring text = L"NETWORK\r\nLD  SM0.0\r\nMOVW  #Aa, VW0\r\n";
  ASSERT_TRUE(page.PasteNetworksFromText(text, L"\r\n"));
  ASSERT_EQ(Flat(OperandTexts(page))[1], L"#Aa");
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.count(0), 1u);
    EXPECT_NE(compiled.errors.at(0).find(PickText(L"#Aa will name whichever variable has the name once only one has it",
                                                  L"待只有一个变量使用此名称时，#Aa 将指向该变量")),
              std::wstring::npos)
        << U(compiled.errors.at(0));
  }
  SetCurrentLanguage(kLanguageEnglish);
  // The first Aa renamed: the pasted operand names the second, which has the name alone.
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Cc"));
  EXPECT_EQ(Resolved(kMain)[1], L"#Aa=LW2");
  EXPECT_TRUE(CompileProgram().errors.empty());
}

// A network whose operand is held (its variable's name twice) copied, the project saved and
// opened again: the page that remembered it went with the project, and the operand pasted back
// into its unit is refused as copied before the project was opened again; into another unit, as
// pasted from another unit.
TEST_F(OperandNamesTest, AHeldOperandCopiedBeforeTheProjectWasOpenedAgainSaysSo) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
  // The project has a file.
  const std::wstring file = platform::FromUtf8Lossy(Shipped().Dir().File("held.lqw"));
  Shipped().Env().ProjectPath = file;
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  SaveProjectFile(file);
  OpenProjectAsCurrent(file);
  for (const int key : {kMain, kSbr0}) {
    SCOPED_TRACE(key == kMain ? "MAIN" : "SBR_0");
    ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(key, 0));
    const OperandBinding binding = ReadOperandBinding(Flat(OperandTexts(Page(key)))[1]);
    EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
    EXPECT_EQ(binding.Origin, key == kMain ? ForeignOrigin::BeforeReopen : ForeignOrigin::AnotherUnit);
  }
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    const Compiled compiled = CompileProgram();
    ASSERT_FALSE(compiled.errors.empty());
    EXPECT_NE(compiled.errors.begin()->second.find(
                  PickText(L"it was copied before the project was opened again", L"它是在项目重新打开之前复制的")),
              std::wstring::npos)
        << U(compiled.errors.begin()->second);
  }
  SetCurrentLanguage(kLanguageEnglish);
}

// A network whose operand is held (its variable's name twice) copied in one project and pasted
// into another one (a new project, never saved): the operand is refused as pasted from another
// project, in the compile and in the cross reference, in both languages.
TEST_F(OperandNamesTest, AHeldOperandPastedIntoAnotherProjectSaysSo) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  NewProject();
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
  const OperandBinding binding = ReadOperandBinding(Flat(OperandTexts(Page(kMain)))[1]);
  EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
  EXPECT_EQ(binding.Origin, ForeignOrigin::AnotherProject);
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.count(0), 1u);
    EXPECT_NE(compiled.errors.at(0).find(PickText(L"it was pasted from another project, where it named no variable",
                                                  L"它是从另一项目粘贴过来的，在那里它未指向可用的变量")),
              std::wstring::npos)
        << U(compiled.errors.at(0));
    CrossReferIndex index;
    BuildCrossReference(index, Current());
    bool listed = false;
    for (const auto& [key, use] : index.Uses) {
      listed = listed || use.Context.find(PickText(L"(pasted from another project)", L"（从另一项目粘贴）")) !=
                             std::wstring::npos;
    }
    EXPECT_TRUE(listed);
  }
  SetCurrentLanguage(kLanguageEnglish);
}

// What goes beside a copy on the clipboard, where any program on the display reads it, tells the
// project by an identifier, never by its path: not in the block's payload, not in the text's. A copy
// of a held operand from a second workbench that has the same file open (another run, the same
// file) is refused as such, in both languages.
TEST_F(OperandNamesTest, AClipboardPayloadCarriesNoPathAndTellsAnotherWorkbench) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
  const std::wstring file = platform::FromUtf8Lossy(Shipped().Dir().File("a-telling-project-folder.lqw"));
  Shipped().Env().ProjectPath = file;
  const std::string path = platform::ToUtf8Lossy(file);
  std::vector<uint8_t> wide;  // the path as UTF-32 units, as the payloads write texts
  for (const wchar_t c : file) {
    for (int i = 0; i < 4; ++i) wide.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> (8 * i)));
  }
  const auto holdsPath = [&](const std::vector<uint8_t>& bytes) {
    const std::string_view name = "a-telling-project-folder";
    return std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) != bytes.end() ||
           std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) != bytes.end();
  };
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, false));
  EXPECT_FALSE(holdsPath(GetClipboardBlockPayload()));
  ASSERT_NO_FATAL_FAILURE(CopyNetworkZero(kMain, ClipDoor::Text));
  std::vector<uint8_t> payload = GetClipboardTextPayload();
  ASSERT_FALSE(payload.empty());
  EXPECT_FALSE(holdsPath(payload));

  // The same copy as a second workbench on this file makes it: another run (the eight bytes after
  // the payload's own eight).
  for (size_t i = 8; i < 16; ++i) payload[i] = static_cast<uint8_t>(~payload[i]);
  std::wstring text;
  ASSERT_TRUE(GetClipboardText(text));
  std::vector<Network> read;
  ASSERT_TRUE(ReadNetworkTextPaste(Current(), kMain, text, payload, read));
  ASSERT_EQ(read.size(), 1u);
  const OperandBinding binding = ReadOperandBinding(read[0].Lines.at(1).Operands.at(0));
  EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
  EXPECT_EQ(binding.Origin, ForeignOrigin::AnotherWorkbench);
  ASSERT_TRUE(Page(kMain).SetSelection(0, 1, -1, -1));
  ASSERT_TRUE(Page(kMain).PasteNetworks(read));
  // Pasted into the statement-list editor, the paste names what it refused and whence.
  std::wstring insert;
  StlTextTags tags;
  std::vector<std::wstring> refused;
  ReadStlTextPaste(Current(), kMain, text, payload, insert, tags, &refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(ReadOperandBinding(refused[0]).Origin, ForeignOrigin::AnotherWorkbench);
  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    EXPECT_NE(TextPastedForeign(FindPastedForeign(refused))
                  .find(PickText(L"copied from this project open in another workbench", L"从另一个工作台中打开的本项目复制")),
              std::wstring::npos);
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.count(0), 1u);
    EXPECT_NE(compiled.errors.at(0).find(PickText(L"copied from this project open in another workbench",
                                                  L"从另一个工作台中打开的本项目复制")),
              std::wstring::npos)
        << U(compiled.errors.at(0));
  }
  SetCurrentLanguage(kLanguageEnglish);
}

// How the project came to be opened again between a copy and its paste: File > Open of its file in
// this run, the copy made before the project had a file (its first save made the file), or the
// copy made by another run of the workbench on the file, which has ended since (a second start) or
// still runs (a second workbench).
enum class Reopened { InThisRun, BeforeTheFirstSave, AfterAnEndedRun, BesideARunningRun };

const char* ReopenedName(Reopened how) {
  switch (how) {
    case Reopened::InThisRun: return "File > Open";
    case Reopened::BeforeTheFirstSave: return "no file yet";
    case Reopened::AfterAnEndedRun: return "an ended run";
    case Reopened::BesideARunningRun: return "a running run";
  }
  return "";
}

// The payload as that other run made it: another run (the eight bytes after the payload's own
// eight), whose process, once it has ended, did not start when the payload says (the eight bytes
// after the machine's eight and the process's four).
void AsCopiedIn(Reopened how, std::vector<uint8_t>& payload) {
  if (how == Reopened::InThisRun || how == Reopened::BeforeTheFirstSave) return;
  ASSERT_GE(payload.size(), 36u);
  for (size_t i = 8; i < 16; ++i) payload[i] = static_cast<uint8_t>(~payload[i]);
  if (how != Reopened::AfterAnEndedRun) return;
  for (size_t i = 28; i < 36; ++i) payload[i] = static_cast<uint8_t>(~payload[i]);
}

// A network copied through each door of the program editor, the project saved and opened again
// (File > Open in this run, the copy made before the project's first save, or by an earlier run or
// a second workbench on the file), and pasted back into its unit: an operand that names the unit's
// own memory (#Aa, or LW0 shown in addresses) is refused, saying where it was copied, whether the
// table shows the names it showed then or they were swapped since; it never names the row that
// bears its name now. The global VW0 goes in as it is, and into another unit the network goes as
// it showed.
TEST_F(OperandNamesTest, ACopyFromAnotherOpeningNamesWhatItNamedOrIsRefused) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  struct Case {
    ClipDoor door;
    int view;
  };
  int saves = 0;
  for (const Case& c : {Case{ClipDoor::Block, kViewModeStl}, Case{ClipDoor::Block, kViewModeLad},
                        Case{ClipDoor::Text, kViewModeStl}, Case{ClipDoor::Elements, kViewModeLad}}) {
    for (const Reopened how :
         {Reopened::InThisRun, Reopened::BeforeTheFirstSave, Reopened::AfterAnEndedRun, Reopened::BesideARunningRun}) {
      for (const bool symbolic : {true, false}) {
        for (const bool swapped : {false, true}) {
          SCOPED_TRACE(std::string(DoorName(c.door)) + (c.view == kViewModeLad ? " LAD, " : " STL, ") +
                       ReopenedName(how) + (symbolic ? ", symbolic" : ", absolute") + (swapped ? ", swapped" : ""));
          // A project without a file is saved as a file of its own, as Save As names a new one.
          const std::wstring file = platform::FromUtf8Lossy(
              Shipped().Dir().File(how == Reopened::BeforeTheFirstSave ? "first" + std::to_string(saves++) + ".lqw"
                                                                        : std::string("reopened.lqw")));
          Shipped().Env().ProjectPath = how == Reopened::BeforeTheFirstSave ? std::wstring() : file;
          ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), c.view, symbolic));
          ASSERT_NO_FATAL_FAILURE(CopyNetworkZero(kMain, c.door));
          if (swapped) {
            ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
            ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
          }
          SaveProjectFile(file);
          Shipped().Env().ProjectPath = file;
          OpenProjectAsCurrent(file);
          ASSERT_TRUE(clipboard.payload.has_value());
          ASSERT_NO_FATAL_FAILURE(AsCopiedIn(how, *clipboard.payload));

          ASSERT_NO_FATAL_FAILURE(PasteAtZero(kMain, c.door));
          const std::wstring local = symbolic ? L"#Aa" : L"LW0";
          const std::vector<std::wstring> here = Resolved(kMain);
          ASSERT_GE(here.size(), 3u);
          EXPECT_EQ(here[2], L"VW0=VW0");
          EXPECT_EQ(here[1], local + L"=");
          const std::wstring pasted = Flat(OperandTexts(Page(kMain)))[1];
          const OperandBinding binding = ReadOperandBinding(pasted);
          EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
          EXPECT_EQ(binding.Shown, local);
          EXPECT_EQ(binding.Origin, how == Reopened::BesideARunningRun ? ForeignOrigin::AnotherWorkbench
                                                                       : ForeignOrigin::BeforeReopen);
          ASSERT_NO_FATAL_FAILURE(PasteAtZero(kSbr0, c.door));
          EXPECT_EQ(Resolved(kSbr0).at(1), symbolic ? L"#Aa=" : L"LW0=LW0");
        }
      }
    }
  }
}

// In the statement-list editor, a line read from the page and a line typed and not yet read,
// copied together; the project saved and opened again (the names of Aa and Bb swapped before, or
// not), and both pasted back into MAIN's editor: both #Aa are red, said to be copied before the
// project was opened again at the paste and by Compile All, in both languages, and VW0 and VW2 go
// in as they are.
TEST_F(OperandNamesTest, LinesCopiedInTheEditorBeforeTheProjectWasOpenedAgainAreRefused) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = MainWithAaAndBb(L"MOVW  #Aa, VW0");
  const std::wstring file = platform::FromUtf8Lossy(Shipped().Dir().File("reopened.lqw"));
  Shipped().Env().ProjectPath = file;
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "as they were");
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(kMain, 0));
    editor.Type(editor.Text().size(), editor.Text().size(), L"\nMOVW  #Aa, VW2");
    const TaggedStlEditor::Clip clip = editor.Copy(editor.LineStart(1), editor.Text().size());
    editor.Close();
    if (swapped) {
      ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Bb"));
      ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 1, L"Aa"));
    }
    SaveProjectFile(file);
    OpenProjectAsCurrent(file);

    std::wstring insert;
    StlTextTags tags;
    std::vector<std::wstring> refused;
    ReadStlTextPaste(Current(), kMain, clip.text, clip.payload, insert, tags, &refused);
    EXPECT_EQ(insert, clip.text);
    EXPECT_EQ(refused.size(), 2u);
    TaggedStlEditor again;
    ASSERT_TRUE(again.Open(kMain, 0));
    again.Type(again.Text().size(), again.Text().size(), L"\n");
    again.Paste(again.Text().size(), clip);
    again.Close();
    const std::vector<std::wstring> operands = Flat(OperandTexts(Page(kMain)));
    const std::vector<std::wstring> resolved = Resolved(kMain);
    ASSERT_EQ(resolved.size(), 9u);
    EXPECT_EQ(std::vector<std::wstring>({resolved[6], resolved[8]}), (std::vector<std::wstring>{L"VW0=VW0", L"VW2=VW2"}));
    for (const size_t pasted : {5u, 7u}) {
      EXPECT_EQ(resolved[pasted], L"#Aa=");
      const OperandBinding binding = ReadOperandBinding(operands[pasted]);
      EXPECT_EQ(binding.Kind, OperandBindingKind::Foreign);
      EXPECT_EQ(binding.Origin, ForeignOrigin::BeforeReopen);
    }
    for (const int language : {kLanguageEnglish, kLanguageChinese}) {
      SetCurrentLanguage(language);
      EXPECT_NE(TextPastedForeign(FindPastedForeign(refused))
                    .find(PickText(L"copied before the project was opened again, and what they named is not known "
                                   L"any more; write them again.",
                                   L"在项目重新打开之前复制，其所指已无从得知；请重新写入。")),
                std::wstring::npos)
          << U(TextPastedForeign(FindPastedForeign(refused)));
      const Compiled compiled = CompileProgram();
      ASSERT_EQ(compiled.errors.count(0), 1u);
      EXPECT_NE(compiled.errors.at(0).find(PickText(L"it was copied before the project was opened again, and what it "
                                                    L"named is not known any more; write it again",
                                                    L"它是在项目重新打开之前复制的，其所指已无从得知；请重新写入")),
                std::wstring::npos)
          << U(compiled.errors.at(0));
    }
    SetCurrentLanguage(kLanguageEnglish);
  }
}

// A binding mark damaged in the file (by hand, or by a broken disk) is no mark any release wrote:
// its operand is refused as changed, and no variable given the name it shows ever takes it over.
// An operand refused as changed is written so that earlier releases, which read any "?" tag as an
// operand pasted from another unit, refuse it as well; the form one release wrote without the "?"
// reads the same.
TEST_F(OperandNamesTest, ADamagedMarkIsRefusedForGoodAndNoNameTakesItOver) {
  NewProject();
  const Unit unit = {"MAIN", kMain, {{kVarAreaTemp, kDataTypeInt, L"Zz"}}, {{L"LD  SM0.0", L"MOVW  #Zz, VW0"}}};
  const std::wstring mark(1, kOperandBindingMark);
  const std::vector<std::wstring> damaged = {
      L"#Aa" + mark,          L"#Aa" + mark + L"x",          L"#Aa" + mark + L"-Aa@",    L"#Aa" + mark + L"-Aa~x",
      L"#Aa" + mark + L"-x",  L"#Aa" + mark + L"1234567",    L"#Aa" + mark + L"!x",      L"#Aa" + mark + L"?/99:#Aa",
      L"#Aa" + mark + L"?/x", L"#Aa" + mark + L"?/3:#Aa#Aa" + mark + L"?/1:#A", L"#Aa" + mark + L" 0",
  };
  testsupport::TempDir dir;
  const std::wstring path = platform::FromUtf8Lossy(dir.File("damaged.lqw"));
  for (const std::wstring& text : damaged) {
    SCOPED_TRACE(U(text));
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    Page(kMain).UndoLog.Networks[0].Lines.at(1).Operands.at(0) = text;
    SaveProjectFile(path);
    OpenProjectAsCurrent(path);
    EXPECT_TRUE(HasRefusingBinding(Flat(OperandTexts(Page(kMain))).at(1)));
    EXPECT_EQ(Resolved(kMain).at(1), L"#Aa=");
    ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Aa"));
    EXPECT_EQ(Resolved(kMain).at(1), L"#Aa=");
    const Compiled compiled = CompileProgram();
    ASSERT_EQ(compiled.errors.count(0), 1u);
    EXPECT_NE(compiled.errors.at(0).find(L"write it again"), std::wstring::npos) << U(compiled.errors.at(0));
  }
  // Refused as changed: "?" first, for earlier releases; the form without it reads alike.
  const std::wstring changed = MarkAlteredOperand(L"#A", OperandBindingKind::Row, 0, L"#Aa");
  EXPECT_EQ(changed.substr(changed.find(kOperandBindingMark) + 1, 2), L"?%");
  const OperandBinding older = ReadOperandBinding(L"#A" + mark + L"%r0=#Aa");
  const OperandBinding newer = ReadOperandBinding(changed);
  EXPECT_EQ(older.Kind, OperandBindingKind::Altered);
  EXPECT_EQ(std::tuple(older.Kind, older.Was, older.Row, older.WasShown),
            std::tuple(newer.Kind, newer.Was, newer.Row, newer.WasShown));
}

// A local address the code uses bare stays that address whatever the table does: a variable that
// comes to lie on it, exactly or partly, marks it (refused until written again), and it never
// follows that variable. Cut and pasted back, it stays marked.
TEST_F(OperandNamesTest, ABareAddressNeverMovesWithARow) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeByte, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Tmp"}},
                     {{L"LD  SM0.0", L"MOVW  LW2, VW0"}, {L"LD  SM0.0", L"MOVD  LD4, VD4"}}};
  for (const bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic" : "absolute");
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, symbolic));
    const SymbolTable& symbols = Current().Symbols;
    ASSERT_EQ(U(Page(kMain).LocalVars[1].Address), "LW1");
    // Aa INT: Tmp moves onto LW2 exactly.
    ASSERT_TRUE(SetLocalVarType(symbols, kMain, 0, kDataTypeInt));
    ASSERT_EQ(U(Page(kMain).LocalVars[1].Address), "LW2");
    EXPECT_EQ(Resolved(kMain), (std::vector<std::wstring>{L"SM0.0=SM0.0", L"LW2=", L"VW0=VW0", L"SM0.0=SM0.0",
                                                          L"LD4=LD4", L"VD4=VD4"}));
    EXPECT_NE(LocalVarEditNote().find(L"LW2 is used as a bare address and is now part of Tmp"), std::wstring::npos);
    // Aa DINT: Tmp moves on to LW4; LW2 stays LW2, marked (Aa lies on it now), and LD4 is marked.
    ASSERT_TRUE(SetLocalVarType(symbols, kMain, 0, kDataTypeDint));
    ASSERT_EQ(U(Page(kMain).LocalVars[1].Address), "LW4");
    EXPECT_EQ(Resolved(kMain), (std::vector<std::wstring>{L"SM0.0=SM0.0", L"LW2=", L"VW0=VW0", L"SM0.0=SM0.0",
                                                          L"LD4=", L"VD4=VD4"}));
    // Cut and pasted back, the network keeps its mark.
    ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 1, true));
    ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
    EXPECT_EQ(Resolved(kMain)[1], L"LW2=");
    EXPECT_EQ(CompileProgram().errors.size(), 2u);
    // Aa BYTE again: nothing lies on LW2 and LD4 any more, which are bare as they were.
    ASSERT_TRUE(SetLocalVarType(symbols, kMain, 0, kDataTypeByte));
    ASSERT_TRUE(SetLocalVarType(symbols, kMain, 1, kDataTypeByte));
    EXPECT_EQ(Resolved(kMain), (std::vector<std::wstring>{L"SM0.0=SM0.0", L"LW2=LW2", L"VW0=VW0", L"SM0.0=SM0.0",
                                                          L"LD4=LD4", L"VD4=VD4"}));
  }
}

// The operands of a deleted variable are taken over only by a row given that name while it is
// whole with it; a name given twice takes nothing, and a row renamed away gives back what the
// name took.
TEST_F(OperandNamesTest, ADeletedVariablesOperandsWaitForAWholeVariableGivenItsName) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"},
                      {kVarAreaTemp, kDataTypeInt, L"Cc"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0"}, {L"LD  SM0.0", L"MOVW  #Bb, VW2"},
                      {L"LD  SM0.0", L"MOVW  #Cc, VW4"}}};
  for (const auto& [view, symbolic] : {std::pair{kViewModeStl, true}, std::pair{kViewModeStl, false},
                                        std::pair{kViewModeLad, true}, std::pair{kViewModeLad, false}}) {
    SCOPED_TRACE(std::string(view == kViewModeLad ? "LAD " : "STL ") + (symbolic ? "symbolic" : "absolute"));
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), view, symbolic));
    const SymbolTable& symbols = Current().Symbols;
    const auto first = [] { return Resolved(kMain)[1]; };
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));  // Aa twice
    ASSERT_EQ(DeleteLocalVars(symbols, kMain, 0, 1), 0);     // the first Aa deleted
    EXPECT_EQ(first(), L"#Aa=");
    std::map<int, std::wstring> errors = CompileProgram().errors;
    ASSERT_EQ(errors.count(0), 1u);
    EXPECT_NE(errors[0].find(L"its variable was deleted from MAIN; write it again to use the TEMP variable Aa"),
              std::wstring::npos)
        << U(errors[0]);
    // A slip: Cc named Aa (twice) and back. Nothing is taken.
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
    EXPECT_EQ(first(), L"#Aa=");
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Cc"));
    EXPECT_EQ(first(), L"#Aa=");
    // The other Aa renamed: Cc given the name while whole takes the operand, and gives it back.
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Bb"));
    EXPECT_EQ(first(), L"#Aa=");
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Aa"));
    EXPECT_EQ(first(), symbolic ? L"#Aa=LW2" : L"LW2=LW2");
    EXPECT_EQ(CompileProgram().errors.size(), 0u);
    // It is drawn as the variable's operands are, without what it holds.
    const std::wstring taker = symbolic ? L"#Aa" : L"LW2";
    const auto drawnAsTaker = [&] {
      const std::wstring drawn = DrawnInstructions(Page(kMain))[1].text;
      EXPECT_EQ(drawn.find(kOperandBindingMark), std::wstring::npos) << U(drawn);
      EXPECT_NE(drawn.find(taker), std::wstring::npos) << U(drawn);
    };
    drawnAsTaker();
    // Taken over, the operand goes through the other view and addressing as it is.
    ProgramBlock& program = Current().Program;
    CompileReport silent(false);
    SwitchProgramView(program, silent, view == kViewModeLad ? kViewModeStl : kViewModeLad);
    SwitchProgramView(program, silent, view);
    if (symbolic) {
      ShowProgramAddresses(program);
      ShowProgramSymbols(program);
    }
    EXPECT_EQ(first(), symbolic ? L"#Aa=LW2" : L"LW2=LW2");
    drawnAsTaker();
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Cc"));
    EXPECT_EQ(first(), L"#Aa=");
    EXPECT_EQ(Resolved(kMain)[7], symbolic ? L"#Cc=LW2" : L"LW2=LW2");
  }
}

// A row whose variable the program cannot name says why and how many operands hold on to it, in
// its name cell's tooltip: an emptied name, no room left, and on FX, whose local memory holds
// words only, a BOOL variable; an FX word variable is an operand of the word instructions.
TEST_F(OperandNamesTest, ARowTheProgramCannotNameSaysWhyAndWhatHoldsIt) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, #Bb"}, {L"LD  SM0.0", L"MOVW  #Aa, VW2"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  const SymbolTable& symbols = Current().Symbols;
  EXPECT_EQ(DescribeLocalRowHold(kMain, 0), L"");
  ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L""));
  EXPECT_EQ(DescribeLocalRowHold(kMain, 0),
            L"This row has no name. 2 operands of MAIN hold on to it and are refused until it can be named again.");
  ASSERT_TRUE(SetLocalVarName(symbols, kMain, 0, L"Aa"));
  // Rows of DINT inserted above Bb until it has no room.
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(InsertLocalVar(symbols, kMain, 1), 1);
    ASSERT_TRUE(SetLocalVarType(symbols, kMain, 1, kDataTypeDint));
    ASSERT_TRUE(SetLocalVarName(symbols, kMain, 1, L"Fill" + std::to_wstring(i)));
  }
  // The last DINT has no room; Bb, an INT, has the last word. Made a DINT, it has no room either.
  const int bb = static_cast<int>(Page(kMain).LocalVars.size()) - 1;
  ASSERT_EQ(Page(kMain).LocalVars.back().Name, L"Bb");
  EXPECT_EQ(DescribeLocalRowHold(kMain, bb - 1), L"This variable has no address: no room is left for it in the local memory.");
  ASSERT_TRUE(SetLocalVarType(symbols, kMain, bb, kDataTypeDint));
  EXPECT_EQ(DescribeLocalRowHold(kMain, bb),
            L"This variable has no address: no room is left for it in the local memory. 1 operand of MAIN holds on "
            L"to it and is refused until it can be named again.");
  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(DescribeLocalRowHold(kMain, bb), L"此变量没有地址：局部存储区中已没有它的空间。 MAIN 中有 1 个操作数仍指向它，在它可以命名之前均被拒绝。");
  SetCurrentLanguage(kLanguageEnglish);

  testsupport::ShippedEnvironment fx("CPU-Feldrin-FX", kLanguageEnglish);
  ProgramBlock& program = Current().Program;
  program.FillDefaultProgramBlocks();
  const Unit sbr = {"SBR_0",
                    kSbr0,
                    {{kVarAreaTemp, kDataTypeBit, L"Flag"}, {kVarAreaTemp, kDataTypeInt, L"Count"}},
                    {{L"LD  X000", L"MOV  #Count, D0"}, {L"LD  X001", L"OUT  #Flag"}}};
  ASSERT_NO_FATAL_FAILURE(Load(sbr, Table(sbr), kViewModeStl, true));
  const LocalVarTable& locals = Page(kSbr0).LocalVars;
  const auto row = [&](const wchar_t* name) {
    return static_cast<int>(std::find_if(locals.begin(), locals.end(), [&](const VarEntry& e) { return e.Name == name; }) -
                            locals.begin());
  };
  EXPECT_EQ(U(locals[static_cast<size_t>(row(L"Count"))].Address), "L0");
  EXPECT_EQ(DescribeLocalRowHold(kSbr0, row(L"Flag")),
            L"This variable has no address: the local memory of this PLC type holds words only: a BOOL variable has no "
            L"place in it; give it the type WORD, INT or UINT.");
  const Compiled compiled = CompileProgram();
  EXPECT_EQ(compiled.errors.count(0), 0u) << U(compiled.errors.begin()->second);
  ASSERT_EQ(compiled.errors.count(1), 1u);
  EXPECT_NE(compiled.errors.at(1).find(L"holds words only"), std::wstring::npos) << U(compiled.errors.at(1));
}

// A line no definition reads keeps every character that is no operand as the user typed it: a
// table edit, an addressing switch, an edit of the global symbols, a view switch, and the lines the
// undo history, the editor's clipboard and the program editor's clipboard keep, rewrite only the
// tokens of such a line that are exactly an operand (an address as the address form writes it, a
// name as written). A token read as an address only in another form ("L8.0=" as L8.0, "LD" as LD0)
// stays. The lines that read follow as they do.
TEST_F(OperandNamesTest, ALineNoDefinitionReadsChangesOnlyTheTokensThatAreExactlyOperands) {
  testsupport::MemoryClipboard clipboard;
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeDint, L"Dd"},
                      {kVarAreaTemp, kDataTypeInt, L"Aa"},
                      {kVarAreaTemp, kDataTypeInt, L"Bb"},
                      {kVarAreaTemp, kDataTypeBit, L"Ff"}},
                     {{L"LD  L8.0", L"=  Q0.0"}, {L"=  Q0.0", L"LD  I0.1"}, {L"LD  SM0.0", L"MOVW  LW4, VW0", L"MOVW  LW4, VW2"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, false));
  ASSERT_EQ(U(Page(kMain).LocalVars[3].Address), "L8.0");
  const auto edit = [](int network, const std::function<void(TaggedStlEditor&)>& keys) {
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(kMain, network));
    keys(editor);
    editor.Close();
  };
  // Two lines joined by a stray Delete, two by a blank, an operand too many typed after a move.
  ASSERT_NO_FATAL_FAILURE(edit(0, [](TaggedStlEditor& e) { e.Erase(e.LineEnd(0), e.LineEnd(0) + 1); }));
  ASSERT_NO_FATAL_FAILURE(edit(1, [](TaggedStlEditor& e) { e.Type(e.LineEnd(0), e.LineEnd(0) + 1, L" "); }));
  ASSERT_NO_FATAL_FAILURE(edit(2, [](TaggedStlEditor& e) { e.Type(e.LineEnd(2), e.LineEnd(2), L" x"); }));
  const auto shown = [] {
    std::vector<std::wstring> lines;
    for (const Network& network : Page(kMain).Networks()) {
      std::vector<std::wstring> texts;
      StlLinesToText(texts, network.Lines);
      std::copy_if(texts.begin(), texts.end(), std::back_inserter(lines), [](const std::wstring& t) { return !t.empty(); });
    }
    return lines;
  };
  using Lines = std::vector<std::wstring>;
  ASSERT_EQ(shown(), (Lines{L"LD  L8.0=  Q0.0", L"=  Q0.0 LD  I0.1", L"LD  SM0.0", L"MOVW  LW4, VW0", L"MOVW  LW4, VW2 x"}));
  // What the editor's clipboard and the program editor's clipboard hold meanwhile.
  TaggedStlEditor::Clip line;
  {
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(kMain, 0));
    line = editor.Copy(editor.LineStart(0), editor.LineEnd(0));
    editor.Close();
  }
  ASSERT_NO_FATAL_FAILURE(CopyNetworksOf(kMain, 0, 2, false));

  // Symbolic: Dd lies on LD0, Ff on L8.0; neither "LD" nor "L8.0=" is their operand.
  Shipped().Env().Config.SymbolicAddr = 1;
  ShowProjectSymbols(Current());
  EXPECT_EQ(shown(), (Lines{L"LD  L8.0=  Q0.0", L"=  Q0.0 LD  I0.1", L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Aa, VW2 x"}));
  // A global symbol for Q0.0: exactly an operand, it is named in every line.
  {
    SymbolTable& symbols = Current().Symbols;
    if (symbols.Working.empty()) ASSERT_NE(AddFirstFreeSymbolTable(symbols), -1);
    const int key = symbols.Working.begin()->first;
    ASSERT_EQ(InsertSymbolEntry(symbols, key, 0), 0);
    const SymbolEditScope scope(Current());
    SetSymbolEntryName(symbols, key, 0, L"Lamp");
    SetSymbolEntryType(symbols, key, 0, kDataTypeBit);
    SetSymbolEntryAddress(symbols, key, 0, L"Q0.0");
  }
  EXPECT_EQ(shown(), (Lines{L"LD  L8.0=  Lamp", L"=  Lamp LD  I0.1", L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Aa, VW2 x"}));
  // Absolute again, then Aa retyped: Bb and Ff move on, Aa's operands go with Aa.
  Shipped().Env().Config.SymbolicAddr = 0;
  ShowProjectAddresses(Current());
  ASSERT_TRUE(SetLocalVarType(Current().Symbols, kMain, 1, kDataTypeDint));
  ASSERT_EQ(U(Page(kMain).LocalVars[3].Address), "L10.0");
  const Lines retyped = {L"LD  L8.0=  Q0.0", L"=  Q0.0 LD  I0.1", L"LD  SM0.0", L"MOVW  LD4, VW0", L"MOVW  LD4, VW2 x"};
  EXPECT_EQ(shown(), retyped);
  // Dd retyped to INT and back lays a variable anew over LD0: "LD" is no bare address laid over.
  ASSERT_TRUE(SetLocalVarType(Current().Symbols, kMain, 0, kDataTypeInt));
  EXPECT_EQ(LocalVarEditNote(), L"");
  ASSERT_TRUE(SetLocalVarType(Current().Symbols, kMain, 0, kDataTypeDint));
  EXPECT_EQ(LocalVarEditNote(), L"");
  EXPECT_EQ(Page(kMain).Networks()[1].Lines[0].Operands, (Lines{L"Q0.0", L"LD", L"I0.1"}));
  EXPECT_EQ(shown(), retyped);
  // The undo history's networks followed alike: the line edits undone (the lines read again, and
  // follow), and done again.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Page(kMain).Undo());
  EXPECT_EQ(shown(), (Lines{L"LD  L10.0", L"=  Q0.0", L"=  Q0.0", L"LD  I0.1", L"LD  SM0.0", L"MOVW  LD4, VW0",
                            L"MOVW  LD4, VW2"}));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Page(kMain).Redo());
  EXPECT_EQ(shown(), retyped);
  // The view switched there and back: the lines that do not convert keep their text.
  CompileReport silent(false);
  SwitchProgramView(Current().Program, silent, kViewModeLad);
  SwitchProgramView(Current().Program, silent, kViewModeStl);
  EXPECT_EQ(shown(), retyped);
  // What the program editor's clipboard kept, pasted.
  ASSERT_NO_FATAL_FAILURE(PasteNetworksInto(kMain, 0));
  Lines pasted = shown();
  pasted.resize(3);
  EXPECT_EQ(pasted, (Lines{L"LD  L8.0=  Q0.0", L"=  Q0.0 LD  I0.1", L"LD  L8.0=  Q0.0"}));
  // What the editor's clipboard kept, pasted home: the line as it showed.
  ASSERT_NO_FATAL_FAILURE(edit(0, [&](TaggedStlEditor& e) {
    e.Type(e.Text().size(), e.Text().size(), L"\n");
    e.Paste(e.Text().size(), line);
  }));
  EXPECT_EQ(Page(kMain).Networks()[0].Lines.size(), 2u);
  EXPECT_EQ(shown()[1], L"LD  L8.0=  Q0.0");
}

}  // namespace
}  // namespace Brenno
