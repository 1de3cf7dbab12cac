// What the tests of a unit's operands share: a project of the shipped type whose units get their
// variables and their program typed as statement list, what each operand shows and compiles to,
// and Compile All's errors by network.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/convert/program_view_switch.h"
#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/program/compile_report.h"
#include "core/program/program_page.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/symbol_resolution.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"

namespace Brenno::unittest {

inline std::string U(const std::wstring& text) { return platform::ToUtf8Lossy(text); }

inline constexpr int kMain = 0;
inline constexpr int kSbr0 = 0x10000;

struct Variable {
  int area;
  int type;
  const wchar_t* name;
};

// A unit with its variables and a program that uses every one of them, as statement-list lines
// typed with the variables' names.
struct Unit {
  const char* what;
  int key;
  std::vector<Variable> variables;
  std::vector<std::vector<std::wstring>> networks;
};

// Every operand text of the page's networks, instruction by instruction (a line, an element).
inline std::vector<std::vector<std::wstring>> OperandTexts(const ProgramPage& page) {
  std::vector<std::vector<std::wstring>> texts;
  for (const Network& network : page.Networks()) {
    if (network.Kind == kNetworkStl) {
      for (const StlLine& line : network.Lines) texts.push_back(line.Operands);
      continue;
    }
    for (const LadElement& element : network.Grid.Elements) {
      if (!element.InCell || element.Kind == kLadKindLine) continue;
      std::vector<std::wstring>& operands = texts.emplace_back();
      for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
        for (const ElementOperand& operand : *list) operands.push_back(operand.Text);
      }
    }
  }
  return texts;
}

inline std::vector<std::wstring> Flat(const std::vector<std::vector<std::wstring>>& texts) {
  std::vector<std::wstring> flat;
  for (const std::vector<std::wstring>& operands : texts) flat.insert(flat.end(), operands.begin(), operands.end());
  return flat;
}

struct Compiled {
  std::map<int, std::wstring> errors;  // the error lines by network
  std::map<int, std::vector<uint32_t>> words;
  int total = 0;  // the errors of the whole program
  BinaryImage image;
};

inline Compiled CompileProgram() {
  CompileReport report;
  BinaryImage image;
  EncodeProgramBlocks(report, image);
  Compiled compiled;
  for (const std::wstring& line : report.Lines) {
    const size_t at = line.find(L", NETWORK ");
    if (at != std::wstring::npos) compiled.errors[std::stoi(line.substr(at + 10))] += line;
  }
  compiled.words = image.ProgramInstructions;
  compiled.total = report.TotalErrors();
  compiled.image = std::move(image);
  return compiled;
}

class UnitOperandsFixture : public ::testing::Test {
 protected:
  // A new project of the shipped type (CM3 unless named), its program empty.
  void NewProject(const char* type = testsupport::kShippedFxMode0Type, int language = kLanguageEnglish) {
    shipped_.reset();
    shipped_ = std::make_unique<testsupport::ShippedEnvironment>(type, language);
    Current().Program.FillDefaultProgramBlocks();
  }

  static Brenno::Project& Current() { return CurrentProject(); }
  static ProgramPage& Page(int key) { return Current().Program.GetProgramPage(key); }

  // The unit's variables become the table given (normalised), its program the unit's lines typed
  // in statement list with the addressing given, then shown in the view given.
  void Load(const Unit& unit, const LocalVarTable& variables, int view, bool symbolic) {
    Shipped().Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    ProgramBlock& program = Current().Program;
    program.ViewMode = kViewModeStl;
    program.InterruptTable.StampBlockPages(symbolic, kViewModeStl);
    program.SubroutineTable.StampBlockPages(symbolic, kViewModeStl);
    ProgramPage& page = Page(unit.key);
    page.LocalVars = variables;
    NormalizeLocalVarTable(unit.key, Current().Symbols);
    UpdateSubroutineInterface(Current().Symbols, unit.key);
    std::wstring text;
    for (const std::vector<std::wstring>& lines : unit.networks) {
      text += L"NETWORK\r\n";
      for (const std::wstring& line : lines) text += line + L"\r\n";
    }
    page.LoadFromText(L"\r\n", text);
    if (view == kViewModeLad) {
      CompileReport silent(false);
      SwitchProgramView(program, silent, kViewModeLad);
      ASSERT_EQ(silent.TotalErrors(), 0);
    }
  }

  static LocalVarTable Table(const Unit& unit) {
    LocalVarTable table;
    for (const Variable& v : unit.variables) {
      VarEntry entry = MakeAreaVarEntry(v.area);
      entry.Type = v.type;
      entry.Name = v.name;
      table.push_back(entry);
    }
    return table;
  }

  testsupport::ShippedEnvironment& Shipped() { return *shipped_; }

 private:
  std::unique_ptr<testsupport::ShippedEnvironment> shipped_;
};

// What each operand of a page shows, and the address it compiles to ("" while it is refused).
inline std::vector<std::wstring> Resolved(int key) {
  const Project& project = CurrentProject();
  std::vector<std::wstring> out;
  for (const std::wstring& text : Flat(OperandTexts(CurrentProject().Program.GetProgramPage(key)))) {
    std::wstring read = text;
    LookupSymbolNamePrefixed(read, project.Symbols, CurrentSymbolScope(key));
    OperandAddress address;
    out.push_back(ShownOperandText(text) + L"=" + (ScanOperandText(read, address) ? ShownOperandText(read) : L""));
  }
  return out;
}

}  // namespace Brenno::unittest
