// What the program model reads of the current project: the project's copies of the instruction
// library and the memory map, the symbol lookups of its symbol table and the name lookups of
// its subroutine table, the configured addressing, and the project's work on a program's local
// variables. The project side installs one implementation over the current project; tests
// install their own. The program model never changes the project through it.
#pragma once

#include <cstddef>
#include <string>

namespace Brenno {

class InstructionLibrary;
class ProgramBlock;
struct MemoryAreaManager;
struct Network;
struct OperandDef;
struct PageViewState;
struct RefusalContext;
struct SymbolVarSizes;

class ProgramServices {
 public:
  virtual ~ProgramServices() = default;

  virtual const InstructionLibrary& Library() const = 0;
  virtual const MemoryAreaManager& MemoryMap() const = 0;

  // A symbol name (after an optional leading "&" or "*", which stays in front) of a global
  // symbol, or, with or without a leading "#", of a local variable of the page, becomes that
  // symbol's address text. A text starting with "#" is looked up among the locals only. False,
  // text unchanged, when nothing matches: "#Aa" of a deleted variable keeps its mark, so it never
  // comes to name a global symbol, or another variable, of that name.
  virtual bool LookupSymbolNamePrefixed(std::wstring& text, int pageId) const = 0;
  // The reverse: an address of a valid global symbol becomes its name, else one of a valid
  // local variable of the page becomes "#" + its name.
  virtual bool LookupOperandSymbolPrefixed(std::wstring& text, int pageId) const = 0;
  // The same for an operand of a line the user may have left unfinished: a text that reads as an
  // address only in another form than its own ("L4.0=", "LD" read as LD0) stays as it is, and
  // `otherForm` says so. By default LookupOperandSymbolPrefixed, which tells no such text.
  virtual bool LookupWrittenOperandSymbolPrefixed(std::wstring& text, int pageId, bool& otherForm) const {
    otherForm = false;
    return LookupOperandSymbolPrefixed(text, pageId);
  }

  // The name replacements over the program's subroutine block table (page_names.h).
  virtual bool ReplacePageNameByReferenceName(std::wstring& text) const = 0;
  virtual bool ReplaceReferenceNameByPageName(std::wstring& text) const = 0;
  virtual bool ReplacePageAddressByName(std::wstring& text) const = 0;
  virtual bool ReplacePageNameByAddress(std::wstring& text) const = 0;

  // The refusal of an operand written as a name (a symbol, "#" and a local variable of the page,
  // or a name the program does not know) that its slot does not take, as the compile report names
  // it: "LD S Sensor (Sensor is no address of this PLC and no symbol)", "MOV_W IN #Speed (#Speed
  // is a DINT; MOV_W takes a word here)". `context` holds the instruction's operands, the names
  // the program resolves replaced by their addresses. Empty, the default, for a text written as
  // an address or a constant, and where the services know no symbols.
  virtual std::wstring DescribeRefusedName(const std::wstring& /*instruction*/, const OperandDef& /*slot*/,
                                           std::size_t /*index*/, const std::wstring& /*written*/, int /*pageId*/,
                                           const RefusalContext& /*context*/) const {
    return {};
  }

  // Whether the program holds the interrupt routine of that number (INT2 for 2). True by default:
  // services that know no program refuse no routine.
  virtual bool HasInterruptRoutine(int /*number*/) const { return true; }
  // The key of the subroutine that a call written with the name (a call box's name, a
  // statement-list call's mnemonic) calls when the program does not hold it, deleted or moved to
  // another number (FindMissingCalledPageKey); -1 for a call of a subroutine the program holds and
  // for any other name. -1 by default: services that know no program refuse no call.
  virtual int MissingCalledSubroutine(const std::wstring& /*name*/) const { return -1; }

  // Whether operands show as symbol names (the workbench's configuration). False by default.
  virtual bool SymbolicAddressing() const { return false; }
  // The symbol sizes of the current project's symbol table (the local variable limits among
  // them); null, the default, when there is none.
  virtual const SymbolVarSizes* SymbolSizes() const { return nullptr; }
  // After units of the program were added, removed, renamed or loaded: the local variable tables
  // of its pages fitted to the symbol table and validated, and the subroutine call interfaces
  // rebuilt from the subroutines' local variables. Nothing by default.
  virtual void NormalizeLocalVariables(ProgramBlock&) const {}
  virtual void UpdateSubroutineInterfaces(const ProgramBlock&) const {}
  // Why a network the page shows as "INVALID" (a ladder network in statement-list view, or the
  // reverse) does not convert to the page's view, as the conversion says it. Empty, the default,
  // where the services convert nothing.
  virtual std::wstring WhyNetworkDoesNotConvert(const Network& /*network*/, const PageViewState& /*state*/) const {
    return {};
  }
};

// Installs the services of the current project (null removes them). Not owned.
void InstallProgramServices(const ProgramServices* services);
// The installed services; throws ExceptionLogicError when none are installed.
const ProgramServices& CurrentProgramServices();
// The installed services, or null.
const ProgramServices* InstalledProgramServices();

}  // namespace Brenno
