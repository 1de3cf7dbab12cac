/*
 * Converts operand texts between addresses and symbol names, looking first at the global symbols
 * of a SymbolTable and then at the local variables of one program unit held in a SymbolScope.
 * Global lookups go through the table's index (FindCompleteSymbolByName/ByAddress). Local lookups
 * walk the unit's rows and accept only complete entries. Addresses are first brought to the memory
 * map's canonical text by a round trip through an operand word, so any spelling the map accepts
 * can match the stored one. The unit-key overloads build the scope from the last project of the
 * installed environment, and the prefixed forms read through a live binding and peel a leading "&"
 * or "*" before running the same lookups.
 */
#include "core/project/symbol_resolution.h"

#include <algorithm>
#include <string_view>

#include "core/project/project_environment.h"
#include "core/env/exception_error.h"
#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/program/program_block.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// The member pointer picks the index: only &VarEntry::Name selects the name index, and any other
// member pointer goes to the address index.
const VarEntry* FindGlobalBy(const SymbolTable& table, const std::wstring& text, std::wstring VarEntry::*field) {
  return field == &VarEntry::Name ? FindCompleteSymbolByName(table, text) : FindCompleteSymbolByAddress(table, text);
}

// Every operand of a unit is looked up here, mostly in vain: the lengths and the last characters
// (where "LW10" and "LW12" differ) are compared first.
template <std::wstring VarEntry::*Field>
const VarEntry* FindLocalBy(const LocalVarTable* locals, std::wstring_view text) {
  // Returning early for an empty text keeps value.back() from being called on an empty value,
  // since a value reaches back() only when its size equals the text's.
  if (locals == nullptr || text.empty()) return nullptr;
  for (const VarEntry& entry : *locals) {
    const std::wstring& value = entry.*Field;
    // CheckFlags must equal kVarEntryComplete exactly, so a row missing any check is passed over;
    // the first matching row in table order wins.
    if (value.size() == text.size() && value.back() == text.back() && entry.CheckFlags == kVarEntryComplete &&
        std::char_traits<wchar_t>::compare(value.data(), text.data(), text.size()) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

// The canonical form of an address of the memory map, in `normal`; false for anything else.
bool AddressForm(const MemoryAreaManager* manager, const std::wstring& text, std::wstring& normal) {
  // Without a memory map no text is an address.
  if (manager == nullptr) return false;
  try {
    OperandWord word = 0;
    // Parsing to a word and writing it back yields the canonical spelling; both steps must
    // succeed, and an ExceptionError from the codec counts as no address.
    return OperandTextToWord(text, *manager, word) && OperandWordToText(*manager, normal, word);
  } catch (const ExceptionError&) {
    return false;
  }
}

// The same in place; false, text unchanged, for anything else.
bool NormalizeAddress(const MemoryAreaManager* manager, std::wstring& text) {
  // Working on a separate string leaves text untouched when the round trip fails part way.
  std::wstring normal;
  if (!AddressForm(manager, text, normal)) return false;
  text = std::move(normal);
  return true;
}

// A bare text that reads as a constant of the PLC (FX K10) is that constant, never the name of a
// local variable, which is written with its mark there (#K10).
bool IsConstantOf(const SymbolScope& scope, const std::wstring& text) {
  // Without a memory map nothing is a constant.
  return scope.MemoryAreas != nullptr && IsConstantText(text, *scope.MemoryAreas);
}

// The local variable a bare name names: one of that name, unless the name reads as a constant of
// the PLC (asked only of a name some variable has: most texts name none).
const VarEntry* FindLocalByBareName(const SymbolScope& scope, const std::wstring& text) {
  const VarEntry* entry = FindLocalBy<&VarEntry::Name>(scope.Locals, text);
  return entry != nullptr && !IsConstantOf(scope, text) ? entry : nullptr;
}

bool HasOperandPrefix(const std::wstring& text) {
  // Only the first character is checked, so "&*X" loses just its "&".
  return !text.empty() && (text.front() == L'&' || text.front() == L'*');
}

// Runs the plain lookup on the text without its "&" or "*" and puts the character back.
template <class Lookup>
bool WithPrefix(std::wstring& text, Lookup lookup) {
  if (text.empty()) return false;
  if (!HasOperandPrefix(text)) return lookup(text);
  const wchar_t prefix = text.front();
  // The lookup edits a copy without the prefix, and whatever it leaves there is put back behind
  // the prefix. A lookup that edits without succeeding, such as adding the "#" mark and returning
  // false, therefore keeps its edit.
  std::wstring rest = text.substr(1);
  const bool replaced = lookup(rest);
  text = prefix + rest;
  return replaced;
}

}  // namespace

const LocalVarTable* FindLocalVarTable(const ProgramBlock& program, int unitKey) {
  // A key without a program page yields null, and the local lookups then find nothing.
  const ProgramPage* page = program.FindProgramPage(unitKey);
  return page == nullptr ? nullptr : &page->LocalVars;
}

const VarEntry* FindInvalidlyNamedEntry(const std::wstring& text, const SymbolTable& table,
                                        const LocalVarTable* locals, bool& local) {
  // Peels one "&" or "*" and then one "#", in the same order the lookups use; the "#" restricts
  // the search to the local table.
  std::wstring name = HasOperandPrefix(text) ? text.substr(1) : text;
  const bool localOnly = !name.empty() && name.front() == L'#';
  if (localOnly) name.erase(0, 1);
  if (name.empty()) return nullptr;
  // Matches exact names whose entry lacks kVarCheckName, whatever its other flags, unlike the
  // lookups, which want complete entries.
  const auto invalid = [&name](const VarEntry& entry) {
    return entry.Name == name && (entry.CheckFlags & kVarCheckName) == 0;
  };
  if (!localOnly) {
    // Global pages are searched in the map's key order, and the first invalid match ends the
    // search before the local rows are looked at.
    for (const auto& [key, page] : table.Working) {
      const auto found = std::find_if(page.Rows.begin(), page.Rows.end(), invalid);
      if (found != page.Rows.end()) {
        local = false;
        return &*found;
      }
    }
  }
  // `local` is written only when an entry is returned; on null it keeps the caller's value.
  if (locals == nullptr) return nullptr;
  const auto found = std::find_if(locals->begin(), locals->end(), invalid);
  if (found == locals->end()) return nullptr;
  local = true;
  return &*found;
}

SymbolScope CurrentSymbolScope(int unitKey) {
  const ProjectEnvironment* environment = InstalledEnvironment();
  // Without an installed environment or a project the scope is empty: no local variables and no
  // memory map.
  if (environment == nullptr || environment->ProjectList.empty()) return SymbolScope();
  // The last project of the list is taken as the current one.
  const Project& project = environment->ProjectList.back();
  return SymbolScope{FindLocalVarTable(project.Program, unitKey), &project.MemoryAreas};
}

bool FindGlobalSymbolByAddress(const SymbolTable& table, std::wstring& text) {
  const VarEntry* entry = FindGlobalBy(table, text, &VarEntry::Address);
  if (entry == nullptr) return false;
  text = entry->Name;
  return true;
}

bool FindGlobalAddressBySymbol(const SymbolTable& table, std::wstring& text) {
  const VarEntry* entry = FindGlobalBy(table, text, &VarEntry::Name);
  if (entry == nullptr) return false;
  text = entry->Address;
  return true;
}

bool FindLocalSymbolByAddress(const LocalVarTable* locals, std::wstring& text) {
  const VarEntry* entry = FindLocalBy<&VarEntry::Address>(locals, text);
  if (entry == nullptr) return false;
  text = entry->Name;
  return true;
}

bool FindLocalAddressBySymbol(const LocalVarTable* locals, std::wstring& text) {
  const VarEntry* entry = FindLocalBy<&VarEntry::Name>(locals, text);
  if (entry == nullptr) return false;
  text = entry->Address;
  return true;
}

bool FindLocalSymbolByAddress(int unitKey, std::wstring& text) {
  // The whole scope is built but only its local table is used.
  return FindLocalSymbolByAddress(CurrentSymbolScope(unitKey).Locals, text);
}

bool FindLocalAddressBySymbol(int unitKey, std::wstring& text) {
  return FindLocalAddressBySymbol(CurrentSymbolScope(unitKey).Locals, text);
}

const VarEntry* FindNamedLocalVar(const std::wstring& text, const SymbolTable& table, const SymbolScope& scope) {
  // Without local variables nothing can be named, whatever the text.
  if (text.empty() || scope.Locals == nullptr) return nullptr;
  // An explicit "#" skips the global and constant checks: the rest must be a complete local
  // variable's name.
  if (text.front() == L'#') return FindLocalBy<&VarEntry::Name>(scope.Locals, std::wstring_view(text).substr(1));
  // A bare name that a global symbol has belongs to that symbol, so no local variable is named,
  // even one with the same name.
  if (FindGlobalBy(table, text, &VarEntry::Name) != nullptr) return nullptr;
  if (const VarEntry* entry = FindLocalBy<&VarEntry::Name>(scope.Locals, text)) {
    return IsConstantOf(scope, text) ? nullptr : entry;
  }
  // Otherwise the text may be an address. It is normalized on a copy, and an address that a global
  // symbol holds goes to the global symbol first, as in LookupOperandSymbol.
  std::wstring address = text;
  if (!NormalizeAddress(scope.MemoryAreas, address) || FindGlobalBy(table, address, &VarEntry::Address) != nullptr) {
    return nullptr;
  }
  // The normalized address is compared exactly with the local rows' Address.
  return FindLocalBy<&VarEntry::Address>(scope.Locals, address);
}

bool NamesUsableOperand(const std::wstring& text, const SymbolTable& table, const SymbolScope& scope) {
  std::wstring name = HasOperandPrefix(text) ? text.substr(1) : text;
  if (name.empty()) return false;
  // After "#", only a complete local variable of that name counts; a constant or address behind
  // the mark does not.
  if (name.front() == L'#') return FindLocalBy<&VarEntry::Name>(scope.Locals, std::wstring_view(name).substr(1)) != nullptr;
  if (FindGlobalBy(table, name, &VarEntry::Name) != nullptr || FindLocalByBareName(scope, name) != nullptr) return true;
  // A text that names nothing still counts when it is a constant or an address; the normalization
  // only touches the local copy `name`.
  return IsConstantOf(scope, name) || NormalizeAddress(scope.MemoryAreas, name);
}

namespace {

// LookupOperandSymbol; with `otherForm`, a text that reads as an address only in another form than
// its own stays as it is, and `otherForm` says so.
bool LookupOperandSymbolIn(const SymbolTable& table, std::wstring& text, const SymbolScope& scope, bool* otherForm) {
  if (text.empty()) return false;
  std::wstring normal;
  // Texts that read as addresses are settled here and never reach the name checks below.
  if (AddressForm(scope.MemoryAreas, text, normal)) {
    // The check comes before text is rewritten, so the caller still holds its own spelling when
    // otherForm is reported.
    if (otherForm != nullptr && normal != text) {
      *otherForm = true;
      return false;
    }
    // The text takes the canonical spelling even when no symbol holds that address, and keeps it
    // on the false return below.
    text = std::move(normal);
    if (const VarEntry* entry = FindGlobalBy(table, text, &VarEntry::Address)) {
      text = entry->Name;
      return true;
    }
    // On success FindLocalSymbolByAddress has already replaced the address with the local name,
    // and the mark goes in front of it.
    if (FindLocalSymbolByAddress(scope.Locals, text)) {
      text.insert(0, 1, L'#');
      return true;
    }
    return false;
  }
  // A global symbol's name stays as it is; a local variable's name gets its mark.
  if (FindGlobalBy(table, text, &VarEntry::Name) != nullptr) return false;
  // Even after the mark is added the result stays false, since the text was a name and no address
  // was converted.
  if (FindLocalByBareName(scope, text) != nullptr) text.insert(0, 1, L'#');
  return false;
}

}  // namespace

bool LookupOperandSymbol(const SymbolTable& table, std::wstring& text, const SymbolScope& scope) {
  return LookupOperandSymbolIn(table, text, scope, nullptr);
}

bool LookupOperandSymbol(const SymbolTable& table, std::wstring& text, int unitKey) {
  return LookupOperandSymbol(table, text, CurrentSymbolScope(unitKey));
}

bool LookupSymbolName(std::wstring& text, const SymbolScope& scope, const SymbolTable& table) {
  if (text.empty()) return false;
  if (text.front() == L'#') {
    const VarEntry* entry = FindLocalBy<&VarEntry::Name>(scope.Locals, std::wstring_view(text).substr(1));
    if (entry == nullptr) return false;
    text = entry->Address;
    return true;
  }
  // Unmarked names go to global symbols first, so a local variable sharing a global's name can be
  // reached only as "#name".
  if (const VarEntry* entry = FindGlobalBy(table, text, &VarEntry::Name)) {
    text = entry->Address;
    return true;
  }
  // A bare local name that reads as a constant is refused, so the text is left to be read as the
  // constant.
  const VarEntry* entry = FindLocalByBareName(scope, text);
  if (entry == nullptr) return false;
  text = entry->Address;
  return true;
}

bool LookupSymbolName(std::wstring& text, int unitKey, const SymbolTable& table) {
  return LookupSymbolName(text, CurrentSymbolScope(unitKey), table);
}

bool LookupOperandSymbolPrefixed(std::wstring& text, const SymbolTable& table, const SymbolScope& scope,
                                 bool* otherForm) {
  // The binding layer wraps the prefix layer, so the "&" or "*" is looked for in the operand the
  // binding hands over.
  return ReadThroughLiveBinding(text, [&](std::wstring& operand) {
    return WithPrefix(operand, [&](std::wstring& plain) { return LookupOperandSymbolIn(table, plain, scope, otherForm); });
  });
}

bool LookupOperandSymbolPrefixed(std::wstring& text, const SymbolTable& table, int unitKey) {
  return LookupOperandSymbolPrefixed(text, table, CurrentSymbolScope(unitKey));
}

bool LookupSymbolNamePrefixed(std::wstring& text, const SymbolTable& table, const SymbolScope& scope) {
  return ReadThroughLiveBinding(text, [&](std::wstring& operand) {
    return WithPrefix(operand, [&](std::wstring& plain) { return LookupSymbolName(plain, scope, table); });
  });
}

bool LookupSymbolNamePrefixed(std::wstring& text, const SymbolTable& table, int unitKey) {
  return LookupSymbolNamePrefixed(text, table, CurrentSymbolScope(unitKey));
}

}  // namespace Brenno
