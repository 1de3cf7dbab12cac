// A name that reads as a constant of the PLC (FX K10, H0A, HEAD) names no symbol: the program
// reads it as the constant, so the symbol table refuses it and says why, and a symbol or a local
// variable given such a name changes no operand already written. A local variable may have such a
// name and is written with its mark (#K5). Projects of earlier versions, whose lookups took such a
// name for the symbol or variable, open with those operands written as what they named, and
// compile to the same image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/program/compile_report.h"
#include "core/program/program_page.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"
#include "core/project/project_file.h"
#include "core/project/project_reset.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

constexpr char kFx[] = "CPU-Feldrin-FX";
constexpr char kCm3[] = "CPU-Feldrin-CM3";
constexpr int kMain = 0;
constexpr int kSbr0 = 0x10000;

struct Compiled {
  int errors = 0;
  std::map<int, std::vector<uint32_t>> words;
  bool operator==(const Compiled&) const = default;
};

Compiled Compile() {
  CompileReport report;
  BinaryImage image;
  EncodeProgramBlocks(report, image);
  return {report.TotalErrors(), image.ProgramInstructions};
}

// A new project of the shipped type, its pages shown in statement list with the addressing given,
// and the units' statement-list text.
void LoadProgram(testsupport::ShippedEnvironment& shipped, bool symbolic, const std::wstring& main,
                 const std::wstring& subroutine) {
  shipped.Env().Config.SymbolicAddr = symbolic ? 1 : 0;
  Project& project = CurrentProject();
  FillDefaultProject(project);
  project.Program.ViewMode = kViewModeStl;
  project.Program.InterruptTable.StampBlockPages(symbolic, kViewModeStl);
  project.Program.SubroutineTable.StampBlockPages(symbolic, kViewModeStl);
  std::wstring text = main;
  project.Program.GetProgramPage(kMain).LoadFromText(L"\r\n", text);
  text = subroutine;
  project.Program.GetProgramPage(kSbr0).LoadFromText(L"\r\n", text);
}

void SetSymbol(int row, const std::wstring& name, const std::wstring& address, int type) {
  SymbolTable& table = CurrentProject().Symbols;
  const int page = table.Working.begin()->first;
  ASSERT_TRUE(SetSymbolEntryName(table, page, row, name));
  ASSERT_TRUE(SetSymbolEntryAddress(table, page, row, address));
  SetSymbolEntryType(table, page, row, type);
}

// The saved file made as the version before saved it: type level 1, its program in line with the
// type but for the names that read as constants.
void MarkAsSavedBefore(const std::string& path) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t key = bytes.find("TypeLevel");
  ASSERT_NE(key, std::string::npos);
  const size_t type = bytes.find(":d", key);
  ASSERT_NE(type, std::string::npos);
  const size_t value = type + 3 + 4;  // the type key, its end, the length
  ASSERT_EQ(bytes.substr(value, 4), std::string("\x02\0\0\0", 4));
  bytes[value] = 1;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<std::wstring>& Operands(int key, size_t network, size_t line) {
  return CurrentProject().Program.GetProgramPage(key).Networks().at(network).Lines.at(line).Operands;
}

TEST(ConstantNames, TheSymbolTableRefusesANameThatReadsAsAConstant) {
  struct Case {
    const char* type;
    const wchar_t* name;
    bool global;  // a valid symbol name
    bool local;   // a valid local variable name
  };
  const Case cases[] = {
      {kFx, L"K10", false, true},  {kFx, L"H0A", false, true},  {kFx, L"HEAD", false, true},
      {kFx, L"Head", false, true}, {kFx, L"K10Z1", false, true}, {kFx, L"Kx", true, true},
      {kFx, L"Face", true, true},  {kFx, L"X000", false, false}, {kCm3, L"K10", true, true},
      {kCm3, L"Head", true, true},
  };
  // The names of each type against that type's memory map, loaded once.
  for (const char* type : {kFx, kCm3}) {
    testsupport::ShippedEnvironment shipped(type, kLanguageEnglish);
    const MemoryAreaManager& memory = CurrentProject().MemoryAreas;
    for (const Case& c : cases) {
      if (std::string(c.type) != type) continue;
      SCOPED_TRACE(std::string(c.type) + " " + U(c.name));
      EXPECT_EQ(IsValidGlobalSymbolName(c.name, memory), c.global);
      EXPECT_EQ(IsValidSymbolName(c.name, memory), c.local);
    }
  }

  for (const int language : {kLanguageEnglish, kLanguageChinese}) {
    testsupport::ShippedEnvironment shipped(kFx, language);
    FillDefaultSymbolTables(CurrentProject().Symbols);
    ASSERT_NO_FATAL_FAILURE(SetSymbol(0, L"K10", L"D100", kDataTypeInt));
    const VarEntry& entry = CurrentProject().Symbols.Working.begin()->second.Rows[0];
    EXPECT_EQ(entry.CheckFlags, kVarEntryComplete & ~kVarCheckName);
    EXPECT_EQ(U(ExplainInvalidSymbolName(entry, CurrentProject().MemoryAreas, false)),
              language == kLanguageEnglish
                  ? "The symbol name K10 is not valid: the program would read it as a constant of the PLC; a name "
                    "holds the letters A to Z and a to z, the digits 0 to 9 and the underscore _ and is no constant"
                  : "符号名 K10 无效：程序会把它读作 PLC 的常数，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _，"
                    "且不能是常数");
  }
}

// The constants written before a symbol and a local variable are given their names stay the
// constants, in both addressing modes.
TEST(ConstantNames, GivingSuchANameChangesNoOperandWritten) {
  for (const bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic" : "absolute");
    testsupport::ShippedEnvironment shipped(kFx, kLanguageEnglish);
    LoadProgram(shipped, symbolic, L"NETWORK\r\nLD  X000\r\nOUT  T0, K10\r\nNETWORK\r\nLD  M8000\r\nMOV  K10, D0\r\n",
                L"NETWORK\r\nLD  M8000\r\nMOV  K5, D2\r\n");
    const Compiled before = Compile();
    ASSERT_EQ(before.errors, 0);

    Project& project = CurrentProject();
    {
      const SymbolEditScope scope(project);
      ASSERT_NO_FATAL_FAILURE(SetSymbol(0, L"K10", L"D100", kDataTypeInt));
    }
    ASSERT_TRUE(SetLocalVarName(project.Symbols, kSbr0, 0, L"K5"));
    ASSERT_TRUE(SetLocalVarType(project.Symbols, kSbr0, 0, kDataTypeInt));
    const VarEntry& variable = project.Program.GetProgramPage(kSbr0).LocalVars[0];
    ASSERT_EQ(variable.CheckFlags, kVarEntryComplete);
    EXPECT_EQ(Operands(kMain, 0, 1), (std::vector<std::wstring>{L"T0", L"K10"}));
    EXPECT_EQ(Operands(kSbr0, 0, 1), (std::vector<std::wstring>{L"K5", L"D2"}));
    EXPECT_EQ(Compile(), before);
  }
}

// A project saved while such names were taken for the symbol or variable (as earlier versions
// saved it) opens with those operands written as what they named, and compiles to the same image.
TEST(ConstantNames, ProjectsOfEarlierVersionsKeepWhatTheirOperandsNamed) {
  for (const bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic" : "absolute");
    testsupport::ShippedEnvironment shipped(kFx, kLanguageEnglish);
    LoadProgram(shipped, symbolic, L"NETWORK\r\nLD  X000\r\nOUT  T0, K10\r\nNETWORK\r\nLD  M8000\r\nMOV  K10, D0\r\n",
                L"NETWORK\r\nLD  M8000\r\nMOV  HA, D2\r\nMOV  H0A, D4\r\n");
    Project& project = CurrentProject();
    FillDefaultSymbolTables(project.Symbols);
    ASSERT_NO_FATAL_FAILURE(SetSymbol(0, L"K10", L"D100", kDataTypeInt));
    ASSERT_TRUE(SetLocalVarName(project.Symbols, kSbr0, 0, L"HA"));
    ASSERT_TRUE(SetLocalVarType(project.Symbols, kSbr0, 0, kDataTypeInt));
    const std::wstring local = project.Program.GetProgramPage(kSbr0).LocalVars[0].Address;
    ASSERT_FALSE(local.empty());
    // The operand as the earlier lookups read it, bare, and a chart row naming the symbol.
    project.Program.GetProgramPage(kSbr0).UndoLog.Networks[0].Lines[1].Operands[0] = L"HA";
    const int chart = project.StatusChart.Working.begin()->first;
    ASSERT_TRUE(SetChartAddress(project.StatusChart, chart, 0, 0, L"D100"));
    project.StatusChart.Working.begin()->second.Rows[0].Address = L"K10";

    const std::wstring path = platform::FromUtf8Lossy(shipped.Dir().File("earlier.lqw"));
    SaveProjectFile(path);
    ASSERT_NO_FATAL_FAILURE(MarkAsSavedBefore(shipped.Dir().File("earlier.lqw")));
    OpenProjectAsCurrent(path);
    EXPECT_EQ(Operands(kMain, 0, 1), (std::vector<std::wstring>{L"T0", L"D100"}));
    EXPECT_EQ(Operands(kMain, 1, 1), (std::vector<std::wstring>{L"D100", L"D0"}));
    EXPECT_EQ(Operands(kSbr0, 0, 1), (std::vector<std::wstring>{symbolic ? L"#HA" : local, L"D2"}));
    EXPECT_EQ(Operands(kSbr0, 0, 2), (std::vector<std::wstring>{L"H000A", L"D4"}));
    EXPECT_EQ(U(CurrentProject().StatusChart.Working.begin()->second.Rows[0].Address), "D100");
    // (No FX instruction takes a local word: the subroutine's network is refused either way.)
    const Compiled opened = Compile();

    // The same program typed with the addresses.
    std::wstring main = L"NETWORK\r\nLD  X000\r\nOUT  T0, D100\r\nNETWORK\r\nLD  M8000\r\nMOV  D100, D0\r\n";
    CurrentProject().Program.GetProgramPage(kMain).LoadFromText(L"\r\n", main);
    std::wstring subroutine = L"NETWORK\r\nLD  M8000\r\nMOV  " + local + L", D2\r\nMOV  H0A, D4\r\n";
    CurrentProject().Program.GetProgramPage(kSbr0).LoadFromText(L"\r\n", subroutine);
    EXPECT_EQ(opened, Compile());
  }
}

}  // namespace
}  // namespace Brenno
