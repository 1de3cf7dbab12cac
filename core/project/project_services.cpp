/*
 * Answers the program layer's ProgramServices queries from the last project of the installed
 * environment, looking it up again on every call so the answers follow the list as projects are
 * appended or dropped. Symbol lookups pair the global symbol table with a scope of the page's
 * local variable table and the memory areas; page-name conversions go through the subroutine
 * table.
 */
#include "core/project/project_services.h"

#include "core/convert/page_conversion.h"
#include "core/env/page_names.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// The current project's symbol table; null without an installed environment or project.
const SymbolTable* CurrentSymbolTable() {
  const ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr || environment->ProjectList.empty()) return nullptr;
  return &environment->ProjectList.back().Symbols;
}

// Without an environment or project, callers get this default-constructed table, which lives for
// the whole process, so normalising and interface updates run against an empty table instead of
// failing.
const SymbolTable& CurrentSymbolsOrNone() {
  static const SymbolTable kNoSymbols;
  const SymbolTable* symbols = CurrentSymbolTable();
  return symbols != nullptr ? *symbols : kNoSymbols;
}

}  // namespace

const InstructionLibrary& CurrentProjectServices::Library() const { return CurrentProject().Instructions; }

const MemoryAreaManager& CurrentProjectServices::MemoryMap() const { return CurrentProject().MemoryAreas; }

// The page id selects which page's local variable table joins the scope; the text is handed on by
// reference and the free lookup's result is returned unchanged.
bool CurrentProjectServices::LookupSymbolNamePrefixed(std::wstring& text, int pageId) const {
  const Project& project = CurrentProject();
  return Brenno::LookupSymbolNamePrefixed(text, project.Symbols,
                                          SymbolScope{FindLocalVarTable(project.Program, pageId), &project.MemoryAreas});
}

bool CurrentProjectServices::LookupOperandSymbolPrefixed(std::wstring& text, int pageId) const {
  const Project& project = CurrentProject();
  return Brenno::LookupOperandSymbolPrefixed(text, project.Symbols,
                                             SymbolScope{FindLocalVarTable(project.Program, pageId), &project.MemoryAreas});
}

// Differs from LookupOperandSymbolPrefixed only by passing &otherForm; the flag is cleared first,
// so a lookup that never sets it reports false.
bool CurrentProjectServices::LookupWrittenOperandSymbolPrefixed(std::wstring& text, int pageId, bool& otherForm) const {
  const Project& project = CurrentProject();
  otherForm = false;
  return Brenno::LookupOperandSymbolPrefixed(
      text, project.Symbols, SymbolScope{FindLocalVarTable(project.Program, pageId), &project.MemoryAreas}, &otherForm);
}

bool CurrentProjectServices::ReplacePageNameByReferenceName(std::wstring& text) const {
  return Brenno::ReplacePageNameByReferenceName(CurrentProject().Program.SubroutineTable, text);
}

bool CurrentProjectServices::ReplaceReferenceNameByPageName(std::wstring& text) const {
  return Brenno::ReplaceReferenceNameByPageName(CurrentProject().Program.SubroutineTable, text);
}

bool CurrentProjectServices::ReplacePageAddressByName(std::wstring& text) const {
  return Brenno::ReplacePageAddressByName(CurrentProject().Program.SubroutineTable, text);
}

bool CurrentProjectServices::ReplacePageNameByAddress(std::wstring& text) const {
  return Brenno::ReplacePageNameByAddress(CurrentProject().Program.SubroutineTable, text);
}

std::wstring CurrentProjectServices::DescribeRefusedName(const std::wstring& instruction, const OperandDef& slot,
                                                         std::size_t index, const std::wstring& written, int pageId,
                                                         const RefusalContext& context) const {
  return Brenno::DescribeRefusedName(CurrentProject(), pageId, instruction, slot, index, written, context);
}

// The interrupt number is turned into its unit key; true only when the interrupt table holds a
// working page under that key.
bool CurrentProjectServices::HasInterruptRoutine(int number) const {
  return CurrentProject().Program.InterruptTable.HasWorkingPage(InterruptUnitKey(number));
}

int CurrentProjectServices::MissingCalledSubroutine(const std::wstring& name) const {
  return FindMissingCalledPageKey(CurrentProject().Program.SubroutineTable, name);
}

// Reads the configuration directly, so without an installed environment it returns false rather
// than needing a current project; any nonzero SymbolicAddr counts as on.
bool CurrentProjectServices::SymbolicAddressing() const {
  const ProjectEnvironment* environment = InstalledEnvironment();
  return environment != nullptr && environment->Config.SymbolicAddr != 0;
}

// Null when there is no environment or the list is empty, instead of failing.
const SymbolVarSizes* CurrentProjectServices::SymbolSizes() const {
  const SymbolTable* symbols = CurrentSymbolTable();
  return symbols != nullptr ? &symbols->Sizes : nullptr;
}

void CurrentProjectServices::NormalizeLocalVariables(ProgramBlock& program) const {
  NormalizeAllLocalVarTables(program, CurrentSymbolsOrNone());
}

void CurrentProjectServices::UpdateSubroutineInterfaces(const ProgramBlock& program) const {
  UpdateAllSubroutineInterfaces(program, CurrentSymbolsOrNone());
}

// The function-local static is built once on the first call and lives for the process; later calls
// install the same object again.
void InstallCurrentProjectServices() {
  static const CurrentProjectServices services;
  InstallProgramServices(&services);
}

// Needs no project: the explanation comes from the network and its page view state alone.
std::wstring CurrentProjectServices::WhyNetworkDoesNotConvert(const Network& network, const PageViewState& state) const {
  return ExplainUnconvertedNetwork(network, state);
}

}  // namespace Brenno
