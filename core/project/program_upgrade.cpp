/*
 * Rewrites the stored texts of an opened project so they read as before under its PLC type.
 * UpgradeProgramToType walks every network of the interrupt and subroutine tables, remapping
 * ladder elements to library definitions. Where the type reads only prefixed constants, it then
 * gives bare decimals the decimal prefix, and on FX types it also turns unsigned constants of
 * signed slots into their signed form. UpgradeDataBlocksToType prefixes integer data rows the same
 * way. UpgradeConstantNamedOperands replaces operands, data row addresses and status chart
 * addresses that named a unique symbol or a local variable whose name reads as a constant.
 */
#include "core/project/program_upgrade.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/operand_slot.h"
#include "core/env/page_names.h"
#include "core/program/definition_choice.h"
#include "core/program/ladder_edit.h"
#include "core/program/network_undo_log.h"
#include "core/project/data_block_table.h"
#include "core/project/project.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"

namespace Brenno {

namespace {

// A decimal integer with an optional sign and nothing else ("100", "-5").
bool IsBareDecimal(const std::wstring& text) {
  // Skips one leading sign. A lone "-" then gives i == size and is rejected, and so is an empty
  // text.
  std::size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
  }
  return true;
}

// A type without a default radix reads only prefixed constants: a bare decimal number was
// written when the default was decimal, so it takes the decimal prefix. No address or symbol is
// a bare number, so nothing else changes.
bool TakesOnlyPrefixedConstants(const MemoryAreaManager& memory) {
  // Both conditions are needed: no automatic radix, and a decimal prefix exists to add.
  return memory.PrefixAutoBase == 0 && !memory.Prefix10.empty();
}

void PrefixBareDecimal(std::wstring& text, const MemoryAreaManager& memory) {
  // The prefix goes before any sign: "-5" becomes Prefix10 followed by "-5".
  if (IsBareDecimal(text)) text = memory.Prefix10 + text;
}

// The ladder definitions of the library by their keyword, found once for all elements; the last
// keyword asked for is kept, since neighbouring elements often share it.
class DefsByKeyword {
 public:
  // Keeps pointers into library.FunLadList, so the library must outlive this object and its list
  // must not change meanwhile. Definitions sharing a keyword stay in library order.
  explicit DefsByKeyword(const InstructionLibrary& library) {
    for (const FunLadRecord& def : library.FunLadList) defs_[def.Keyword].push_back(&def);
  }
  const std::vector<const FunLadRecord*>& Of(const std::wstring& keyword) {
    // A static empty list, so that the returned reference stays valid for keywords the library
    // lacks.
    static const std::vector<const FunLadRecord*> kNone;
    // The null check forces a lookup on the first call even when the keyword equals the initial
    // empty lastKeyword_.
    if (last_ == nullptr || lastKeyword_ != keyword) {
      const auto found = defs_.find(keyword);
      last_ = found != defs_.end() ? &found->second : &kNone;
      lastKeyword_ = keyword;
    }
    return *last_;
  }

 private:
  std::unordered_map<std::wstring, std::vector<const FunLadRecord*>> defs_;
  const std::vector<const FunLadRecord*>* last_ = nullptr;
  std::wstring lastKeyword_;
};

// The constants of signed slots that the line or element writes as the unsigned number of their
// bits, in the signed form (K65535 as K-1).
void SignUnsignedConstants(StlLine& line, const Project& project) {
  // Works on a copy so that replacing a subroutine's page name by its address changes only the
  // lookup key, not the stored line.
  std::wstring mnemonic = line.Mnemonic;
  ReplacePageNameByAddress(project.Program.SubroutineTable, mnemonic);
  const FunStlRecord* def = FindStlLineDefinition(project.Instructions, mnemonic, line.Operands);
  if (def == nullptr) return;
  // Pairs operands with definition slots only up to the shorter of the two lists.
  for (std::size_t i = 0; i < line.Operands.size() && i < def->Operands.size(); ++i) {
    SignedFormOfUnsigned(project.MemoryAreas, def->Operands[i], line.Operands[i]);
  }
}

void SignUnsignedConstants(LadElement& element, const Project& project) {
  const FunLadRecord* def = LadElement::FindDefinition(element);
  if (def == nullptr) return;
  auto sign = [&](std::vector<ElementOperand>& operands, const std::vector<OperandDef>& slots) {
    for (std::size_t i = 0; i < operands.size() && i < slots.size(); ++i) {
      SignedFormOfUnsigned(project.MemoryAreas, slots[i], operands[i].Text);
    }
  };
  sign(element.OperandId, def->OperandId);
  sign(element.OperandIn, def->OperandIn);
  sign(element.OperandOut, def->OperandOut);
}

void UpgradeNetwork(Network& network, const Project& project, DefsByKeyword& defs) {
  for (LadElement& element : network.Grid.Elements) {
    // Line cells are excluded even where their kind counts as an instruction place.
    if (LadElement::SlotIsInstructionPlace(element.Kind) && element.Kind != kLadKindLine) {
      UpgradeLadElementToLibrary(element, project.Instructions, defs.Of(element.Name));
    }
  }
  // This return also skips the FX signing below, so signing happens only on types that read
  // prefixed constants alone.
  if (!TakesOnlyPrefixedConstants(project.MemoryAreas)) return;
  for (StlLine& line : network.Lines) {
    for (std::wstring& operand : line.Operands) PrefixBareDecimal(operand, project.MemoryAreas);
  }
  for (LadElement& element : network.Grid.Elements) {
    for (auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
      for (ElementOperand& operand : *list) PrefixBareDecimal(operand.Text, project.MemoryAreas);
    }
  }
  // Runs after prefixing, so the constants it signs already carry their prefix.
  if (project.MemoryAreas.FxMode == 0) return;
  for (StlLine& line : network.Lines) SignUnsignedConstants(line, project);
  for (LadElement& element : network.Grid.Elements) {
    if (LadElement::SlotIsInstructionPlace(element.Kind) && element.Kind != kLadKindLine) {
      SignUnsignedConstants(element, project);
    }
  }
}

void UpgradeTable(BlockTable& table, const Project& project, DefsByKeyword& defs) {
  // Reference pages are upgraded as well as working pages.
  for (auto* pages : {&table.Working, &table.Reference}) {
    for (auto& [key, record] : *pages) {
      for (Network& network : record.Page.UndoLog.Networks) UpgradeNetwork(network, project, defs);
    }
  }
}

}  // namespace

void UpgradeProgramToType(Project& project) {
  // Built once and shared by both tables, so its one-keyword cache carries over between them.
  DefsByKeyword defs(project.Instructions);
  UpgradeTable(project.Program.InterruptTable, project, defs);
  UpgradeTable(project.Program.SubroutineTable, project, defs);
}

void UpgradeDataBlocksToType(Project& project) {
  if (!TakesOnlyPrefixedConstants(project.MemoryAreas)) return;
  for (auto& [key, page] : project.DataBlocks.Working) {
    for (DataRow& row : page.Rows) {
      // A real is read without a radix: only integer rows wanted the prefix.
      if (row.Type != kDataTypeReal) PrefixBareDecimal(row.Value, project.MemoryAreas);
    }
  }
}

void UpgradeConstantNamedOperands(Project& project) {
  const MemoryAreaManager& memory = project.MemoryAreas;
  // The symbols the earlier lookups found by such a name: its address by the name.
  std::map<std::wstring, int> names;
  for (const auto& [key, page] : project.Symbols.Working) {
    // Counts, per name, the entries whose name is a valid symbol name. Invalid entries add 0 but
    // still create the key.
    for (const VarEntry& entry : page.Rows) names[entry.Name] += IsValidSymbolName(entry.Name, memory) ? 1 : 0;
  }
  std::map<std::wstring, std::wstring> symbols;
  for (const auto& [key, page] : project.Symbols.Working) {
    for (const VarEntry& entry : page.Rows) {
      // OR-ing in kVarCheckName accepts an entry whose flags equal kVarEntryComplete with the name
      // check alone allowed to be missing. Together with a count of 1, this keeps only unique
      // names that read as constants.
      if ((entry.CheckFlags | kVarCheckName) == kVarEntryComplete && names[entry.Name] == 1 &&
          IsValidSymbolName(entry.Name, memory) && IsConstantText(entry.Name, memory)) {
        symbols[entry.Name] = entry.Address;
      }
    }
  }
  // Returns whether the text was replaced by a symbol's address.
  const auto symbolAddress = [&](std::wstring& text) {
    const auto found = symbols.find(text);
    if (found == symbols.end()) return false;
    text = found->second;
    return true;
  };
  for (const int key : project.Program.ListProgramBlockKeys()) {
    ProgramPage& page = project.Program.GetProgramPage(key);
    const auto variable = [&](std::wstring& text) {
      if (!IsConstantText(text, memory)) return;
      for (const VarEntry& entry : page.LocalVars) {
        if (entry.CheckFlags != kVarEntryComplete || entry.Name != text) continue;
        // A symbolic page gets "#name"; an address page gets the variable's address.
        text = page.ViewState.Symbolic ? L"#" + entry.Name : entry.Address;
        return;
      }
    };
    ForEachLoggedNetwork(page.UndoLog, [&](Network& network) {
      ForEachOperandText(network, [&](std::wstring& text) {
        // A leading '&' or '*' is set aside and put back afterwards: with a symbol at address A,
        // "&K10" becomes "&A".
        const bool prefixed = !text.empty() && (text.front() == L'&' || text.front() == L'*');
        std::wstring plain = prefixed ? text.substr(1) : text;
        // A matching symbol wins over a local variable of the same name.
        if (!symbolAddress(plain)) variable(plain);
        text = prefixed ? text.front() + plain : plain;
      });
    });
  }
  // Data rows and status chart rows are only matched against symbols, so nothing below can change
  // without one.
  if (symbols.empty()) return;
  bool rows = false;
  for (auto& [key, page] : project.DataBlocks.Working) {
    for (DataRow& row : page.Rows) rows |= symbolAddress(row.Address);
  }
  // The data rows are validated again only when at least one address changed.
  if (rows) ValidateDataRows(project.DataBlocks);
  for (auto& [key, page] : project.StatusChart.Working) {
    for (StatusRow& row : page.Rows) symbolAddress(row.Address);
  }
}

}  // namespace Brenno
