/*
 * Picks one definition when the instruction library holds several for a name and operand count. A
 * statement-list line first gets a single pass over the whole list, which returns the definition
 * directly when exactly one matches. Otherwise, as for ladder elements and typed names, the
 * candidate list goes to the library's chooser with every operand rewritten from symbol to address
 * by the installed program services, together with their memory map. Without installed services,
 * the first candidate wins.
 */
#include "core/program/definition_choice.h"

#include "core/env/operand_slot.h"
#include "core/program/program_services.h"

namespace Brenno {

namespace {

// The operands as addresses where they are symbols.
std::vector<std::wstring> AsAddresses(std::vector<std::wstring> texts, const ProgramServices& services, int pageId) {
  // `texts` is a by-value copy, so rewriting each entry in place leaves the caller's operands
  // unchanged.
  for (std::wstring& text : texts) services.LookupSymbolNamePrefixed(text, pageId);
  return texts;
}

}  // namespace

const FunStlRecord* FindStlLineDefinition(const InstructionLibrary& library, const std::wstring& mnemonic,
                                          std::span<const std::wstring> operands, int pageId) {
  // Most mnemonics have one definition of a count: found without a list.
  const FunStlRecord* first = nullptr;
  // Only entries with the same name and operand count count. Example: "OUT" with two operands
  // matching twice resets `first` to null, so the search falls through to the full list.
  for (const FunStlRecord& def : library.FunStlList) {
    if (def.Name != mnemonic || def.Operands.size() != operands.size()) continue;
    if (first != nullptr) {
      first = nullptr;
      break;
    }
    first = &def;
  }
  // Non-null only when exactly one definition matched.
  if (first != nullptr) return first;
  std::vector<const FunStlRecord*> found;
  // Gathers every definition of the mnemonic and count, so the chooser compares all of them.
  FindStlInstructionDefs(library, mnemonic, operands.size(), found);
  return ChooseStlLineDefinition(found, operands, pageId);
}

const FunStlRecord* ChooseStlLineDefinition(const std::vector<const FunStlRecord*>& found,
                                            std::span<const std::wstring> operands, int pageId) {
  // No candidate gives null, and a single candidate needs no operand comparison.
  if (found.size() <= 1) return found.empty() ? nullptr : found.front();
  const ProgramServices* services = InstalledProgramServices();
  // Without services, symbols cannot be turned into addresses, so the first candidate is taken
  // unchecked.
  if (services == nullptr) return found.front();
  return ChooseStlDefinition(found, AsAddresses({operands.begin(), operands.end()}, *services, pageId),
                             services->MemoryMap());
}

const FunLadRecord* ChooseElementDefinition(const std::vector<const FunLadRecord*>& found, const LadElement& element,
                                            int pageId) {
  if (found.size() <= 1) return found.empty() ? nullptr : found.front();
  const ProgramServices* services = InstalledProgramServices();
  if (services == nullptr) return found.front();
  std::vector<std::wstring> texts;
  // Operand texts are collected in Id, In, Out list order. The chooser receives them in that
  // order, which can differ from instruction order.
  for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
    for (const ElementOperand& operand : *list) texts.push_back(operand.Text);
  }
  return ChooseLadDefinition(found, AsAddresses(std::move(texts), *services, pageId), services->MemoryMap());
}

const FunLadRecord* ChooseTypedDefinition(const InstructionLibrary& library, const std::vector<const FunLadRecord*>& found,
                                          const std::vector<std::wstring>& typed, int pageId) {
  if (found.size() <= 1) return found.empty() ? nullptr : found.front();
  const ProgramServices* services = InstalledProgramServices();
  if (services == nullptr) return found.front();
  return ChooseTypedLadDefinition(library, found, AsAddresses(typed, *services, pageId), services->MemoryMap());
}

}  // namespace Brenno
