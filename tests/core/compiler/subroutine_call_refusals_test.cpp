// The calls of subroutines that Compile All refuses, on the shipped types and in both languages: a
// call of a subroutine the project no longer has (deleted), in ladder and statement list, is drawn
// red and says why; a call box out of step with its subroutine's variables says what it lacks and
// how Return on it mends it; a parameter row whose name is not valid, which the subroutine's
// interface leaves out, is named with its row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler/compile_commands.h"
#include "core/convert/program_view_switch.h"
#include "core/env/data_type.h"
#include "core/env/information_output.h"
#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_painter.h"
#include "core/program/stl_painter.h"
#include "core/program/subroutine_calls.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

constexpr int kEn = kLanguageEnglish;
constexpr int kZh = kLanguageChinese;
constexpr char kFx[] = "CPU-Feldrin-FX";
constexpr char kCm3[] = "CPU-Feldrin-CM3";
constexpr int kSbr0 = SubroutineUnitKey(0);

struct OutputLines : InformationOutput {
  std::vector<std::wstring> lines;
  void AppendOutputLine(const std::wstring& line) override { lines.push_back(line); }
};

// PLC > Compile All: the lines of the report.
std::vector<std::wstring> CompileAll() {
  OutputLines output;
  InstallInformationOutput(&output);
  CompileAllBlocks();
  InstallInformationOutput(nullptr);
  return output.lines;
}

// The error lines of the report ("    MAIN (INT0), NETWORK 0    Error : ...").
std::vector<std::wstring> Errors(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> errors;
  const std::wstring error = std::wstring(L"    ") + PickText(L"Error", L"错误") + L" : ";
  for (const std::wstring& line : lines) {
    if (line.find(error) != std::wstring::npos) errors.push_back(line);
  }
  return errors;
}

std::string Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\n";
  return U(text);
}

// The project of the type with the main program and two subroutines, SBR_0 and SBR_1.
class Subroutines {
 public:
  Subroutines(const char* type, int language, bool symbolic) : shipped_(type, language) {
    shipped_.Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    Program().FillDefaultProgramBlocks();
    EXPECT_EQ(Program().AddSubroutine(), SubroutineUnitKey(1));
  }
  static ProgramBlock& Program() { return CurrentProject().Program; }
  static bool Fx() { return CurrentProject().MemoryAreas.FxMode != 0; }
  static std::wstring AlwaysOn() { return Fx() ? L"LD  M8000" : L"LD  SM0.0"; }
  static std::wstring Word(int n) { return Fx() ? L"D" + std::to_wstring(n) : L"VW" + std::to_wstring(2 * n); }

  // An INT variable in a row of SBR_0's table.
  static void Declare(int row, const std::wstring& name, int type = kDataTypeInt) {
    const SymbolTable& symbols = CurrentProject().Symbols;
    ASSERT_TRUE(SetLocalVarName(symbols, kSbr0, row, name));
    SetLocalVarType(symbols, kSbr0, row, type);
  }
  // The first row of the area in SBR_0's table.
  static int FirstRow(int area) {
    const LocalVarTable& variables = Program().GetProgramPage(kSbr0).LocalVars;
    for (std::size_t row = 0; row < variables.size(); ++row) {
      if (variables[row].Area == area) return static_cast<int>(row);
    }
    return -1;
  }

  // MAIN holds the networks, typed as statement list; as ladder when asked.
  static void Main(const std::vector<std::wstring>& networks, bool ladder) {
    std::wstring text;
    for (const std::wstring& network : networks) text += L"NETWORK\r\n" + network + L"\r\n";
    ProgramPage& main = Program().GetProgramPage(kMainProgramKey);
    Program().ViewMode = kViewModeStl;
    main.ViewState.ViewMode = kViewModeStl;
    main.LoadFromText(L"\r\n", text);
    ASSERT_EQ(main.Networks().size(), networks.size());
    if (!ladder) return;
    CompileReport silent(false);
    SwitchProgramView(Program(), silent, kViewModeLad);
    for (const Network& network : main.Networks()) ASSERT_EQ(network.Kind, kNetworkLad);
  }
  static ProgramPage& MainPage() { return Program().GetProgramPage(kMainProgramKey); }
  // The call box of a ladder network of MAIN.
  static const LadElement* Box(std::size_t network) {
    for (const LadElement& element : MainPage().Networks()[network].Grid.Elements) {
      if (CallNameOf(element) != nullptr) return &element;
    }
    return nullptr;
  }

 private:
  testsupport::ShippedEnvironment shipped_;
};

// A call of SBR_0 in MAIN, SBR_0 then deleted: the call is red and says why, Compile All refuses
// it, and a subroutine added at SBR_0's number again makes it compile.
TEST(SubroutineCallRefusals, ACallOfADeletedSubroutineIsRedAndRefused) {
  struct Case {
    const char* type;
    int language;
    bool ladder;
    bool symbolic;
    bool parameter;  // SBR_0 has an IN variable the call writes
    const wchar_t* deleted;  // what the status bar says of the deletion
    const wchar_t* error;    // Compile All's error line
  };
  const wchar_t* en = L"SBR_0 deleted: 1 call of it now calls no subroutine (drawn red; Compile All refuses it).";
  const wchar_t* zh = L"已删除 SBR_0：有 1 处对它的调用现在不调用任何子程序（显示为红色，全部编译会拒绝）。";
  const wchar_t* enError =
      L"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error\r\n  the project has no "
      L"subroutine SBR_0";
  const wchar_t* zhError = L"    MAIN (INT0), NETWORK 0    错误 : 解析程序块(指令)错误\r\n  项目中没有子程序 SBR_0";
  const std::vector<Case> cases = {
      {kCm3, kEn, true, true, false, en, enError},  {kCm3, kEn, true, false, true, en, enError},
      {kCm3, kEn, false, false, false, en, enError}, {kCm3, kEn, false, true, true, en, enError},
      {kCm3, kZh, true, true, false, zh, zhError},  {kCm3, kZh, false, false, false, zh, zhError},
      {kFx, kEn, 0, true, true, en, enError},    {kFx, kEn, false, false, false, en, enError},
      {kFx, kZh, true, false, false, zh, zhError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.ladder ? " ladder" : " statement list") +
                 (c.symbolic ? " symbolic" : "") + (c.parameter ? " with a parameter" : "") +
                 (c.language == kZh ? " Chinese" : ""));
    Subroutines project(c.type, c.language, c.symbolic);
    std::wstring call = L"SBR_0";
    if (c.parameter) {
      ASSERT_NO_FATAL_FAILURE(Subroutines::Declare(Subroutines::FirstRow(kVarAreaIn), L"Speed"));
      call += L"  " + Subroutines::Word(0);
    }
    ASSERT_NO_FATAL_FAILURE(Subroutines::Main({Subroutines::AlwaysOn() + L"\r\n" + call}, c.ladder));
    ASSERT_TRUE(Errors(CompileAll()).empty());

    std::wstring said;
    ASSERT_NE(RemoveSubroutineCountingCalls(Subroutines::Program(), kSbr0, said), -1);
    EXPECT_FALSE(Subroutines::Program().SubroutineTable.HasWorkingPage(kSbr0));
    EXPECT_EQ(U(said), U(c.deleted));

    // Drawn red, and the box's tooltip says why.
    const ProgramPage& main = Subroutines::MainPage();
    OnlineCacheSnapshot offline;
    if (c.ladder) {
      const LadElement* box = Subroutines::Box(0);
      ASSERT_NE(box, nullptr);
      ElementDisplay display;
      BuildElementDisplay(*box, main.ViewState, offline, display);
      EXPECT_EQ(display.NameColour, 10);
      EXPECT_EQ(display.LineColour, 10);
      EXPECT_NE(DescribeRefusedOperands(*box, main.ViewState).find(PickText(L"the project has no subroutine SBR_0",
                                                                            L"项目中没有子程序 SBR_0")),
                std::wstring::npos);
      // Return on it leaves it as it is, saying why.
      LadderGrid grid = main.Networks()[0].Grid;
      PageViewState state = main.ViewState;
      state.SelectedCells = {SelectedCell{box->Column, box->Row, true}};
      std::vector<CallBoxKept> kept;
      EXPECT_FALSE(FitCallBoxesToSubroutines(grid, state, kept));
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(kept[0].MissingSubroutine, kSbr0);
    } else {
      StlLineView view;
      BuildStlLineView(main.Networks()[0].Lines[1], main.ViewState, offline, view);
      EXPECT_TRUE(testsupport::MarksError(view.Runs));
      BuildStlLineView(main.Networks()[0].Lines[0], main.ViewState, offline, view);
      EXPECT_FALSE(testsupport::MarksError(view.Runs));
    }

    const std::vector<std::wstring> errors = Errors(CompileAll());
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(U(errors[0]), U(c.error));

    // A subroutine at SBR_0's number again: the call is its, and compiles (given its variable).
    ASSERT_EQ(Subroutines::Program().AddSubroutine(), kSbr0);
    if (c.parameter) {
      ASSERT_NO_FATAL_FAILURE(Subroutines::Declare(Subroutines::FirstRow(kVarAreaIn), L"Speed"));
    }
    EXPECT_TRUE(Errors(CompileAll()).empty()) << Joined(CompileAll());
  }
}

// Typed anew, a call of the deleted subroutine is refused by its address as by its name, saying
// why; the status bar tells of the calls a deletion leaves, also where the only subroutine is
// replaced by an empty one that its calls call then.
TEST(SubroutineCallRefusals, TypingAndDeletingSayWhatTheCallsCall) {
  Subroutines project(kCm3, kEn, true);
  ASSERT_NO_FATAL_FAILURE(Subroutines::Main({L"LD  SM0.0\r\nSBR_0", L"LD  SM0.0\r\nSBR_1", L"LD  SM0.0\r\nSBR_1"},
                                            true));
  std::wstring said;
  ASSERT_NE(RemoveSubroutineCountingCalls(Subroutines::Program(), SubroutineUnitKey(1), said), -1);
  EXPECT_EQ(U(said), "SBR_1 deleted: 2 calls of it now call no subroutine (drawn red; Compile All refuses them).");
  const PageViewState& state = Subroutines::MainPage().ViewState;
  for (const wchar_t* typed : {L"SBR_1", L"SBR1"}) {
    SCOPED_TRACE(U(typed));
    LadElement element;
    EXPECT_FALSE(ParseLadElementText(typed, element, state));
    EXPECT_EQ(U(ExplainRefusedElementText(typed, state)),
              "\"" + U(typed) + "\": the project has no subroutine SBR_1. Nothing was placed.");
  }
  LadElement element;
  EXPECT_TRUE(ParseLadElementText(L"SBR_0", element, state));

  // SBR_0 is the only subroutine now: an empty SBR_0 takes its place, and its call calls that.
  ASSERT_NE(RemoveSubroutineCountingCalls(Subroutines::Program(), kSbr0, said), -1);
  EXPECT_TRUE(Subroutines::Program().SubroutineTable.HasWorkingPage(kSbr0));
  EXPECT_EQ(U(said), "SBR_0 deleted: its 1 call now calls the empty SBR_0 that takes its place.");
  ASSERT_EQ(Subroutines::Program().AddSubroutine(), SubroutineUnitKey(1));
  ASSERT_EQ(Subroutines::Program().AddSubroutine(), SubroutineUnitKey(2));
  ASSERT_NE(RemoveSubroutineCountingCalls(Subroutines::Program(), SubroutineUnitKey(2), said), -1);
  EXPECT_EQ(U(said), "SBR_2 deleted: the program held no call of it.");
}

// A variable added to SBR_0 after its call box was placed, or one removed: Compile All names the
// call and what it lacks or has too many, and what Return on the box does; after Return the
// program compiles.
TEST(SubroutineCallRefusals, ACallBoxOutOfStepSaysHowReturnMendsIt) {
  struct Case {
    const char* type;
    int language;
    int change;  // 0: Level added below Speed; 1: Speed removed (its operand written); 2: Speed renamed 2nd
    const wchar_t* said;
  };
  const std::vector<Case> cases = {
      {kCm3, kEn, 0,
       L"SBR_0's box does not match SBR_0's variables: it has no pin for Level. Click the box and press Return: it "
       L"takes SBR_0's pins, and each operand written stays with the pin of its name."},
      {kCm3, kZh, 0,
       L"SBR_0 的方框与 SBR_0 的变量不一致：没有 Level 的引脚。请单击该方框并按回车键：方框将采用 SBR_0 的引脚，"
       L"已写入的操作数保留在同名引脚上。"},
      {kFx, kEn, 0,
       L"SBR_0's box does not match SBR_0's variables: it has no pin for Level. Click the box and press Return: it "
       L"takes SBR_0's pins, and each operand written stays with the pin of its name."},
      {kCm3, kEn, 1,
       L"SBR_0's box does not match SBR_0's variables: it has the pin(s) Speed for variables SBR_0 no longer has. "
       L"Return on the box does not mend it: SBR_0's box stays as it is: it holds Speed VW0, and SBR_0 has no "
       L"variable Speed any more. Give the variable back to SBR_0, or delete the box and type the call again."},
      {kCm3, kZh, 1,
       L"SBR_0 的方框与 SBR_0 的变量不一致：有引脚 Speed，而 SBR_0 已没有这些变量。在方框上按回车键无法修正："
       L"SBR_0 的方框保持不变：其中有 Speed VW0，而 SBR_0 已没有变量 Speed。请在 SBR_0 中恢复该变量，或删除方框后"
       L"重新输入调用。"},
      // The pin holds on to the variable, which SBR_0 still has: no pin of a variable it no longer has.
      {kCm3, kEn, 2,
       L"SBR_0's box does not match SBR_0's variables: the variable(s) Speed of SBR_0 have no valid name or no room "
       L"now; mend them in the variable table of SBR_0. Return on the box does not mend it: SBR_0's box stays as it "
       L"is: it holds Speed VW0, and the variable Speed of SBR_0 has no valid name or no room now. Mend it in the "
       L"variable table of SBR_0, then press Return again."},
  };
  for (const Case& c : cases) {
    const bool added = c.change == 0;
    SCOPED_TRACE(std::string(c.type) + " change " + std::to_string(c.change) + (c.language == kZh ? " Chinese" : ""));
    Subroutines project(c.type, c.language, true);
    const int in = Subroutines::FirstRow(kVarAreaIn);
    ASSERT_NO_FATAL_FAILURE(Subroutines::Declare(in, L"Speed"));
    ASSERT_NO_FATAL_FAILURE(
        Subroutines::Main({Subroutines::AlwaysOn() + L"\r\nSBR_0  " + Subroutines::Word(0)}, true));
    ASSERT_TRUE(Errors(CompileAll()).empty());
    if (added) {
      ASSERT_NO_FATAL_FAILURE(Subroutines::Declare(in + 1, L"Level"));
    } else if (c.change == 1) {
      ASSERT_NE(DeleteLocalVars(CurrentProject().Symbols, kSbr0, in, in + 1), -1);
    } else {
      ASSERT_TRUE(SetLocalVarName(CurrentProject().Symbols, kSbr0, in, L"2nd"));
    }

    const std::vector<std::wstring> errors = Errors(CompileAll());
    // A parameter whose name is not valid refuses SBR_0 as well.
    ASSERT_EQ(errors.size(), c.change == 2 ? 2u : 1u) << Joined(errors);
    const std::wstring head = PickText(L"    MAIN (INT0), NETWORK 0    Error : LAD, Element Error\r\n  ",
                                       L"    MAIN (INT0), NETWORK 0    错误 : LAD, 元件错误\r\n  ");
    EXPECT_EQ(U(errors[0]), U(head + c.said));

    // Return on the box, as the editor does it.
    ProgramPage& main = Subroutines::MainPage();
    const LadElement* box = Subroutines::Box(0);
    ASSERT_NE(box, nullptr);
    main.ViewState.CurrentNetwork = 0;
    ASSERT_TRUE(main.SetSelection(0, 0, box->Column, box->Row));
    main.ViewState.SelectedCells = {SelectedCell{box->Column, box->Row, true}};
    std::vector<CallBoxKept> kept;
    EXPECT_EQ(main.FitSelectedCallBoxes(kept), added);
    EXPECT_EQ(kept.empty(), added);
    if (added) {
      std::vector<std::wstring> lines = CompileAll();
      // The new pin waits for its operand; written, the program compiles.
      const std::vector<std::wstring> left = Errors(lines);
      ASSERT_EQ(left.size(), 1u) << Joined(lines);
      EXPECT_NE(left[0].find(L"???"), std::wstring::npos) << U(left[0]);
    }
  }
}

// A parameter row whose name is not valid, or that another row of the table also bears, or that the
// local memory has no place for, is left out of the subroutine's interface: Compile All names its
// place in its area, its name and why, as the table says it (FX: the local memory holds words
// only). A TEMP row and an empty row are no parameters.
TEST(SubroutineCallRefusals, AParameterLeftOutOfTheInterfaceIsNamed) {
  struct Case {
    const char* type;
    int language;
    std::vector<std::pair<int, const wchar_t*>> rows;  // area, name: in the first rows of each area
    const wchar_t* said;  // what follows the page's heading; null: compiles
    int dataType = kDataTypeInt;
  };
  const std::vector<Case> cases = {
      {kCm3, kEn, {{kVarAreaIn, L"2nd"}},
       L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error\r\n  the 1st IN row (2nd): the name is not "
       L"valid: a name does not begin with a digit; it holds the letters A to Z and a to z, the digits 0 to 9 and the "
       L"underscore _\r\n  (until it is corrected, such a row is no parameter of the subroutine)"},
      {kCm3, kZh, {{kVarAreaIn, L"2nd"}},
       L"    SBR_0 (SBR0)    错误 : 解析程序块(参数)错误\r\n  第 1 个 IN 行（2nd）：名称无效：符号名不能以数字开头，只能包含"
       L"字母 A～Z、a～z、数字 0～9 和下划线 _\r\n  （改正之前，这样的行不是子程序的参数）"},
      {kCm3, kEn, {{kVarAreaIn, L"Aa"}, {kVarAreaOut, L"Aa"}},
       L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error\r\n  the 1st IN row (Aa): the name is not valid: "
       L"another variable of this page has the same name\r\n  the 1st OUT row (Aa): the name is not valid: another "
       L"variable of this page has the same name\r\n  (until it is corrected, such a row is no parameter of the "
       L"subroutine)"},
      {kFx, kEn, {{kVarAreaInOut, L"X001"}},
       L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error\r\n  the 1st IN_OUT row (X001): the name is not "
       L"valid: it is an address of the PLC"},
      {kFx, kEn, {{kVarAreaIn, L"Flag"}},
       L"    SBR_0 (SBR0)    Error : Parse Program Block (Argument) Error\r\n  the 1st IN row (Flag): the local memory "
       L"of this PLC type holds words only: a BOOL variable has no place in it; give it the type WORD, INT or UINT\r\n"
       L"  (until it is corrected, such a row is no parameter of the subroutine)",
       kDataTypeBit},
      {kFx, kZh, {{kVarAreaIn, L"Flag"}},
       L"    SBR_0 (SBR0)    错误 : 解析程序块(参数)错误\r\n  第 1 个 IN 行（Flag）：此 PLC 类型的局部存储区只能存放字：BOOL "
       L"变量在其中没有位置；请将其类型改为 WORD、INT 或 UINT\r\n  （改正之前，这样的行不是子程序的参数）",
       kDataTypeBit},
      {kCm3, kEn, {{kVarAreaTemp, L"2nd"}}, nullptr},
      {kCm3, kEn, {{kVarAreaIn, L"Speed"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + U(c.rows.front().second) + (c.language == kZh ? " Chinese" : ""));
    Subroutines project(c.type, c.language, true);
    for (const auto& [area, name] : c.rows) {
      ASSERT_NO_FATAL_FAILURE(Subroutines::Declare(Subroutines::FirstRow(area), name, c.dataType));
    }
    const std::vector<std::wstring> errors = Errors(CompileAll());
    if (c.said == nullptr) {
      EXPECT_TRUE(errors.empty()) << Joined(errors);
      continue;
    }
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(U(errors[0].substr(0, std::wstring(c.said).size())), U(c.said));
  }
}

}  // namespace
}  // namespace Brenno
