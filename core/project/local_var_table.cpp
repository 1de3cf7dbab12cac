/*
 * Keeps the local variable table of each subroutine and interrupt routine in order, and derives
 * from it what depends on it. Normalising does several things in turn: it checks the area order of
 * the rows, adds a blank row for each missing area, cuts the table to the unit's row limit, flags
 * each row's area, type and name, and lays the complete rows one after another in the local memory
 * to give them addresses. After each row edit the subroutine's interface in the project's
 * instruction library is rebuilt from the complete rows that are not TEMP, so normalising must
 * come first. Other functions add TEMP rows for local addresses the code uses outside any
 * variable, explain why a row has no address, and copy rows as tab-separated text. Row edits work
 * on the newest project of the installed environment and open a SymbolEditScope before a row
 * changes.
 */
#include "core/project/local_var_table.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/project/project_environment.h"
#include "core/env/exception_error.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/page_names.h"
#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/program/program_block.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// The areas a subroutine table holds, in the order its rows must follow; an interrupt routine's
// table holds TEMP rows only.
const std::vector<int> kSubroutineAreas = {kVarAreaIn, kVarAreaInOut, kVarAreaOut, kVarAreaTemp};
const std::vector<int> kInterruptAreas = {kVarAreaTemp};

// The newest project of the installed environment, or null when none is installed or its list is
// empty.
Project* InstalledCurrentProject() {
  ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr || environment->ProjectList.empty()) return nullptr;
  return &environment->ProjectList.back();
}

// The project of the list whose program block this is, or null.
Project* OwningProject(const ProgramBlock& program) {
  ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr) return nullptr;
  for (Project& project : environment->ProjectList) {
    if (&project.Program == &program) return &project;
  }
  return nullptr;
}

// The memory map of the project that owns the program block, else of the newest project, else a
// static empty map, so a caller always gets a reference.
const MemoryAreaManager& MemoryAreasFor(const ProgramBlock& program) {
  static const MemoryAreaManager kNoAreas;
  if (const Project* project = OwningProject(program)) return project->MemoryAreas;
  if (const Project* project = InstalledCurrentProject()) return project->MemoryAreas;
  return kNoAreas;
}

// The working page of the unit, in the interrupt table first; null when neither table has it.
ProgramPage* FindUnitPage(ProgramBlock& program, int key) {
  if (program.InterruptTable.HasWorkingPage(key)) return &program.InterruptTable.GetBlockPage(key);
  if (program.SubroutineTable.HasWorkingPage(key)) return &program.SubroutineTable.GetBlockPage(key);
  return nullptr;
}

// The local address of a variable of the width class at the bit counter; false when the local
// region cannot hold it.
bool FormLocalAddress(const MemoryAreaManager& manager, const std::wstring& format, int widthClass, int counter,
                      std::wstring& address) {
  // The counter counts bits from the start of the local memory: counter 19 gives byte 2, bit 3.
  // Each of these gives false and leaves `address` as it was: a missing local slot, an empty
  // format, a format the fields do not match, a failed print or a thrown error.
  if (manager.LocalSlot < 0 || format.empty()) return false;
  OperandFields fields;
  fields.kind = kKindValue;
  fields.slot = manager.LocalSlot;
  fields.width = widthClass;
  fields.byte = counter / 8;
  fields.bit = counter % 8;
  try {
    OperandAddress operand;
    std::wstring text;
    if (!MatchOperandWordWithFormat(format, manager, fields, operand) || !PrintOperandAddress(operand, text)) {
      return false;
    }
    address = std::move(text);
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

// Index of subroutine n's entry in a list of `size` entries whose last `count` belong to the
// subroutines.
size_t SubroutineIndex(int key, const InstructionLibrary& library, size_t size) {
  // Subroutine keys run from kSubroutineKeyFlag up to 0x1FFFF, and the number is the offset from
  // the flag. The entries sit among the last SubroutineCount entries: with size 10, count 3 and
  // number 1 the index is 10 - 3 + 1 = 8. A number past the count, or a count past the size,
  // throws a logic error.
  if (key < kSubroutineKeyFlag || key > 0x1FFFF) throw ExceptionLogicError();
  const int number = key - kSubroutineKeyFlag;
  const int count = library.SubroutineCount;
  if (number >= count || static_cast<size_t>(count) > size) throw ExceptionLogicError();
  return size - static_cast<size_t>(count) + static_cast<size_t>(number);
}

void SetLastItemText(std::vector<ElementOperand>& items, const std::wstring& text) {
  if (!items.empty()) items.back().Text = text;
}

// Sets the text of the last operand item on both sides of the subroutine's rule, in each of the
// four conversion rule lists; an empty side is left alone.
void SetRuleTexts(int key, InstructionLibrary& library, const std::wstring& text) {
  for (std::vector<ConvertRule>* rules : {&library.StlToUnitRules, &library.LadToUnitRules, &library.UnitToStlRules,
                                          &library.UnitToLadRules}) {
    ConvertRule& rule = (*rules)[SubroutineIndex(key, library, rules->size())];
    SetLastItemText(rule.Left, text);
    SetLastItemText(rule.Right, text);
  }
}

// The current project's unit table for the row operations.
struct UnitTable {
  Project& project;
  LocalVarTable& variables;
};

// Throws a logic error when the key has no working page in either table of the newest project.
UnitTable CurrentUnitTable(int key) {
  Project& project = CurrentProject();
  ProgramPage* page = FindUnitPage(project.Program, key);
  if (page == nullptr) throw ExceptionLogicError();
  return UnitTable{project, page->LocalVars};
}

// Normalising comes first, because the interface is rebuilt from the CheckFlags that normalising
// has just set.
void Renormalize(UnitTable& unit, const SymbolTable& table, int key) {
  NormalizeLocalVarTable(unit.project.Program, key, table);
  UpdateSubroutineInterface(unit.project.Program, unit.project.Instructions, table, key);
}

const VarEntry& VarAt(int key, int row) {
  const LocalVarTable& variables = CurrentUnitTable(key).variables;
  // A row out of range throws a logic error, as does a key without a working page.
  if (row < 0 || static_cast<size_t>(row) >= variables.size()) throw ExceptionLogicError();
  return variables[static_cast<size_t>(row)];
}

template <class Value>
bool SetVarIfChanged(const SymbolTable& table, int key, int row, Value VarEntry::*field, const Value& value) {
  UnitTable unit = CurrentUnitTable(key);
  if (row < 0 || static_cast<size_t>(row) >= unit.variables.size()) throw ExceptionLogicError();
  VarEntry& entry = unit.variables[static_cast<size_t>(row)];
  // An unchanged value opens no edit scope, does no renormalising and returns false.
  if (entry.*field == value) return false;
  // The edit scope covers the one row and is opened before the field changes.
  const SymbolEditScope scope(unit.project, key, LocalVarRowEdit{row, row + 1, true});
  entry.*field = value;
  Renormalize(unit, table, key);
  return true;
}

int InsertLocalVarAt(const SymbolTable& table, int key, int row, bool below) {
  // CanInsertLocalVar requires the table to be under its row limit and `row` to name an existing
  // row; otherwise the result is -1.
  if (!CanInsertLocalVar(table, key, row)) return -1;
  UnitTable unit = CurrentUnitTable(key);
  // The new blank row takes the area of the row at `row` and goes before it, or after it with
  // `below`; the returned index is where it went.
  const int at = below ? row + 1 : row;
  const SymbolEditScope scope(unit.project, key, LocalVarRowEdit{at, at, false});
  unit.variables.insert(unit.variables.begin() + at, MakeAreaVarEntry(unit.variables[static_cast<size_t>(row)].Area));
  Renormalize(unit, table, key);
  return at;
}

}  // namespace

// True when some region in the local slot offers access of this width class.
bool LocalMemoryTakesWidth(const MemoryAreaManager& manager, int widthClass) {
  for (const MemoryRegion& region : manager.Regions) {
    if (region.Slot != manager.LocalSlot) continue;
    for (const MemoryAccess& access : region.Accesses) {
      if (access.Width == widthClass) return true;
    }
  }
  return false;
}

std::wstring TextNoRoomInLocalMemory() {
  return PickText(L"no room is left for it in the local memory", L"局部存储区中已没有它的空间");
}

// Empty unless the row has its area, type and name checked but normalising could not place it (its
// address flag cleared). When the local memory takes the row's width, only room is lacking.
// Otherwise the text names the widths the memory takes and every type name of those widths.
std::wstring LocalPlaceFault(const MemoryAreaManager& manager, const SymbolTable& table, const VarEntry& entry) {
  const int flags = kVarCheckArea | kVarCheckType | kVarCheckName | kVarCheckDone;
  if ((entry.CheckFlags & flags) != flags || (entry.CheckFlags & kVarCheckAddress) != 0) return {};
  const int width = DataTypeWidthClass(entry.Type);
  if (LocalMemoryTakesWidth(manager, width)) return TextNoRoomInLocalMemory();
  // What the memory holds, and the types that fit there.
  static const wchar_t* const kWidthsEn[] = {L"bits", L"bytes", L"words", L"double words"};
  static const wchar_t* const kWidthsZh[] = {L"位", L"字节", L"字", L"双字"};
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  // "a, b or c", "a、b 或 c".
  const auto join = [chinese](const std::vector<std::wstring>& words) {
    std::wstring text;
    for (size_t i = 0; i < words.size(); ++i) {
      if (i > 0) text += i + 1 == words.size() ? (chinese ? L" 或 " : L" or ") : (chinese ? L"、" : L", ");
      text += words[i];
    }
    return text;
  };
  std::vector<std::wstring> widths;
  std::vector<std::wstring> fitting;
  // Width classes 0 to 3 index the word tables above; a type number is the index into
  // table.TypeNames that DataTypeWidthClass is asked about.
  for (int w = 0; w < 4; ++w) {
    if (!LocalMemoryTakesWidth(manager, w)) continue;
    widths.emplace_back(chinese ? kWidthsZh[w] : kWidthsEn[w]);
    for (int type = 0; type < static_cast<int>(table.TypeNames.size()); ++type) {
      if (DataTypeWidthClass(type) == w) fitting.push_back(table.TypeNames[static_cast<size_t>(type)]);
    }
  }
  const std::wstring holds = join(widths);
  const std::wstring types = join(fitting);
  const std::wstring type = SymbolListText(table.TypeNames, entry.Type);
  if (chinese) {
    return L"此 PLC 类型的局部存储区只能存放" + holds + L"：" + type + L" 变量在其中没有位置" +
           (types.empty() ? std::wstring() : L"；请将其类型改为 " + types);
  }
  return L"the local memory of this PLC type holds " + holds + L" only: " + WithArticle(type) +
         L" variable has no place in it" + (types.empty() ? std::wstring() : L"; give it the type " + types);
}

// Interrupt keys come first, then subroutine keys, each in the order its table lists its reference
// blocks.
std::vector<int> CollectProgramUnitKeys(const ProgramBlock& program) {
  std::vector<int> keys = program.InterruptTable.ListReferenceBlockKeys();
  const std::vector<int> subroutines = program.SubroutineTable.ListReferenceBlockKeys();
  keys.insert(keys.end(), subroutines.begin(), subroutines.end());
  return keys;
}

// The row limit from the symbol table's sizes for the unit's kind. It is zero when neither table
// has a reference page for the key, and never negative.
int LocalVarLimit(const ProgramBlock& program, const SymbolTable& table, int key) {
  int limit = 0;
  if (program.InterruptTable.HasReferencePage(key)) {
    limit = table.Sizes.SizeItemInt;
  } else if (program.SubroutineTable.HasReferencePage(key)) {
    limit = table.Sizes.SizeItemSbr;
  }
  return std::max(limit, 0);
}

namespace {

// What normalising works out from a name alone, or from a variable's type and place alone, kept
// while the tables of one program are normalised with one memory map and one symbol table: the
// units of a program hold many names and layouts alike, which need to be read and formed once.
class NormalizeMemo {
 public:
  // A name is checked against the memory map once, and later calls return the stored result. The
  // results hold for one map only, so one memo serves one map and one symbol table.
  bool ValidName(const std::wstring& name, const MemoryAreaManager& manager) {
    const auto [at, fresh] = validNames_.try_emplace(name, false);
    if (fresh) at->second = IsValidSymbolName(name, manager);
    return at->second;
  }

  // FormLocalAddress of a variable of the type at the bit counter.
  const std::optional<std::wstring>& Address(const SymbolTable& table, const MemoryAreaManager& manager, int type,
                                             int counter) {
    // Keyed by type and bit counter alone. A failed address is stored as an empty optional and is
    // not tried again.
    const auto [at, fresh] = addresses_.try_emplace({type, counter});
    if (fresh) {
      std::wstring address;
      if (FormLocalAddress(manager, SymbolListText(table.LocalAddressFormats, type), DataTypeWidthClass(type), counter,
                           address)) {
        at->second = std::move(address);
      }
    }
    return at->second;
  }

 private:
  std::unordered_map<std::wstring, bool> validNames_;
  std::map<std::pair<int, int>, std::optional<std::wstring>> addresses_;
};

// Puts one unit's table in order in steps: check the area order, add missing areas, cut to the
// limit, then flag and place the rows.
void NormalizeLocalVars(LocalVarTable& variables, bool subroutine, int limit, const SymbolTable& table,
                        const MemoryAreaManager& manager, NormalizeMemo& memo) {
  const std::vector<int>& required = subroutine ? kSubroutineAreas : kInterruptAreas;
  std::vector<bool> present(required.size(), false);
  size_t cursor = 0;
  // The rows must follow the required order, with several rows per area allowed. A subroutine
  // table In, Out, In throws a logic error, because the cursor has passed In when the second In
  // comes; so does an area outside the list.
  for (const VarEntry& entry : variables) {
    while (cursor < required.size() && required[cursor] != entry.Area) ++cursor;
    if (cursor == required.size()) throw ExceptionLogicError();
    present[cursor] = true;
  }

  // The table is valid from here on: it is changed in place.
  LocalVarTable& result = variables;
  // Each missing area gets one blank row, placed before the first row of a higher area value.
  for (size_t i = 0; i < required.size(); ++i) {
    if (present[i]) continue;
    const int area = required[i];
    const auto after =
        std::find_if(result.begin(), result.end(), [area](const VarEntry& entry) { return entry.Area > area; });
    result.insert(after, MakeAreaVarEntry(area));
  }
  // Rows past the limit are dropped; a limit of zero or less empties the table.
  if (result.size() > static_cast<size_t>(std::max(limit, 0))) result.resize(static_cast<size_t>(std::max(limit, 0)));

  std::vector<VarEntry*> named;  // the rows of a valid name, sorted by it to find those it is twice
  // Every row starts with its address flag and done flag set; the address flag is taken back below
  // when no address is formed.
  for (VarEntry& entry : result) {
    int flags = 0;
    if (entry.Area >= 0 && entry.Area < kVarAreaCount) flags |= kVarCheckArea;
    if (DataTypeWidthClass(entry.Type) >= 0) flags |= kVarCheckType;
    if (memo.ValidName(entry.Name, manager)) {
      flags |= kVarCheckName;
      named.push_back(&entry);
    }
    entry.CheckFlags = flags | kVarCheckAddress | kVarCheckDone;
  }
  // A name met twice or more loses the name flag on every one of its rows, not only the later
  // ones. Invalid names are not in this list, so they are never counted as duplicates.
  std::sort(named.begin(), named.end(), [](const VarEntry* a, const VarEntry* b) { return a->Name < b->Name; });
  for (size_t i = 0; i < named.size();) {
    size_t end = i + 1;
    while (end < named.size() && named[end]->Name == named[i]->Name) ++end;
    if (end - i > 1) {
      for (; i < end; ++i) named[i]->CheckFlags &= ~kVarCheckName;
    }
    i = end;
  }

  // The counter is the next free bit of the local memory. Anything wider than a bit starts at the
  // next byte boundary and takes 8, 16 or 32 bits. For example, a bit at 0 and a bit at 1 are
  // followed by a word that rounds 2 up to 8, lies at byte 1 and leaves the counter at 24.
  int counter = 0;
  for (VarEntry& entry : result) {
    if (entry.CheckFlags != kVarEntryComplete) {
      // An incomplete variable takes no room; an address left from an earlier placement would
      // show a place that another variable may now hold.
      entry.Address.clear();
      continue;
    }
    const int widthClass = DataTypeWidthClass(entry.Type);
    if (widthClass != 0) counter = (counter + 7) / 8 * 8;
    // A row that gets no address takes no room, so the counter stays where it was for the next
    // row; the row loses its address flag and is no longer complete.
    if (const std::optional<std::wstring>& address = memo.Address(table, manager, entry.Type, counter)) {
      entry.Address = *address;
      counter += widthClass == 0 ? 1 : 8 << (widthClass - 1);
    } else {
      entry.Address.clear();
      entry.CheckFlags &= ~kVarCheckAddress;
    }
  }
}

// A key with no working page in either table is passed over without error. The limit and the
// memory map are those of the program's own project where it has one.
void NormalizeLocalVarTable(ProgramBlock& program, int key, const SymbolTable& table, NormalizeMemo& memo) {
  bool subroutine = false;
  ProgramPage* page = nullptr;
  if (program.InterruptTable.HasWorkingPage(key)) {
    page = &program.InterruptTable.GetBlockPage(key);
  } else if (program.SubroutineTable.HasWorkingPage(key)) {
    page = &program.SubroutineTable.GetBlockPage(key);
    subroutine = true;
  }
  if (page == nullptr) return;
  NormalizeLocalVars(page->LocalVars, subroutine, LocalVarLimit(program, table, key), table, MemoryAreasFor(program),
                     memo);
}

}  // namespace

// A fresh memo for each call, so the stored names and addresses never outlive this table and this
// map.
void NormalizeLocalVars(LocalVarTable& variables, bool subroutine, int limit, const SymbolTable& table,
                        const MemoryAreaManager& manager) {
  NormalizeMemo memo;
  NormalizeLocalVars(variables, subroutine, limit, table, manager, memo);
}

void NormalizeLocalVarTable(ProgramBlock& program, int key, const SymbolTable& table) {
  NormalizeMemo memo;
  NormalizeLocalVarTable(program, key, table, memo);
}

void NormalizeLocalVarTable(int key, const SymbolTable& table) {
  NormalizeLocalVarTable(CurrentProject().Program, key, table);
}

// One memo serves every unit of the program, since they are normalised with one memory map and one
// symbol table.
void NormalizeAllLocalVarTables(ProgramBlock& program, const SymbolTable& table) {
  NormalizeMemo memo;
  for (const int key : CollectProgramUnitKeys(program)) NormalizeLocalVarTable(program, key, table, memo);
}

void NormalizeAllLocalVarTables(const SymbolTable& table) { NormalizeAllLocalVarTables(CurrentProject().Program, table); }

// ---------------------------------------------------------------- interfaces

FunOrgRecord& GetSubroutineFunOrg(int key, InstructionLibrary& library) {
  // Each of these lists holds the subroutines' entries at its end; SubroutineIndex finds the key's
  // entry and throws when it is not there.
  return library.FunOrgList[SubroutineIndex(key, library, library.FunOrgList.size())];
}

FunStlRecord& GetSubroutineFunStl(int key, InstructionLibrary& library) {
  return library.FunStlList[SubroutineIndex(key, library, library.FunStlList.size())];
}

FunLadRecord& GetSubroutineFunLad(int key, InstructionLibrary& library) {
  return library.FunLadList[SubroutineIndex(key, library, library.FunLadList.size())];
}

ConvertRule& GetSubroutineConvertStl(int key, InstructionLibrary& library) {
  return library.UnitToStlRules[SubroutineIndex(key, library, library.UnitToStlRules.size())];
}

ConvertRule& GetSubroutineConvertLad(int key, InstructionLibrary& library) {
  return library.UnitToLadRules[SubroutineIndex(key, library, library.UnitToLadRules.size())];
}

void UpdateSubroutineInterface(const ProgramBlock& program, InstructionLibrary& library, const SymbolTable& table,
                               int key) {
  // Only subroutines have an interface, so an interrupt key or an unknown key returns at once. A
  // subroutine with a reference page but no working page gets an empty interface.
  if (!program.SubroutineTable.HasReferencePage(key)) return;
  if (!program.SubroutineTable.HasWorkingPage(key)) {
    GetSubroutineFunOrg(key, library).Operands.clear();
    GetSubroutineFunStl(key, library).Operands.clear();
    FunLadRecord& lad = GetSubroutineFunLad(key, library);
    lad.OperandId.clear();
    lad.OperandIn.clear();
    lad.OperandOut.clear();
    SetRuleTexts(key, library, L"");
    return;
  }
  const LocalVarTable& variables = program.GetProgramPage(key).LocalVars;
  std::vector<OperandDef> inputs;
  std::vector<OperandDef> outputs;
  std::vector<OperandDef> all;
  for (const VarEntry& entry : variables) {
    // Only complete rows of In, InOut and Out make operands, in the table's order; TEMP rows stay
    // inside the subroutine.
    if (entry.CheckFlags != kVarEntryComplete || entry.Area == kVarAreaTemp) continue;
    OperandDef def;
    def.Name = entry.Name;
    // In rows take the input format of their type; InOut and Out rows take the in-out format.
    def.Capacity = SymbolListText(entry.Area == kVarAreaIn ? table.InputOperandFormats : table.InOutOperandFormats,
                                  entry.Type);
    def.Const = entry.Type;
    def.Marker = 0;
    (entry.Area == kVarAreaOut ? outputs : inputs).push_back(def);
    all.push_back(std::move(def));
  }
  GetSubroutineFunOrg(key, library).Operands = all;
  GetSubroutineFunStl(key, library).Operands = all;
  FunLadRecord& lad = GetSubroutineFunLad(key, library);
  lad.OperandId.clear();
  lad.OperandIn = std::move(inputs);
  lad.OperandOut = std::move(outputs);
  std::wstring order;
  // The rule texts number the operands with one character each, counting up from '1': three
  // operands give "123".
  for (size_t i = 0; i < all.size(); ++i) order.push_back(static_cast<wchar_t>(L'1' + i));
  SetRuleTexts(key, library, order);
}

void UpdateSubroutineInterface(const SymbolTable& table, int key) {
  Project& project = CurrentProject();
  UpdateSubroutineInterface(project.Program, project.Instructions, table, key);
}

void UpdateAllSubroutineInterfaces(const ProgramBlock& program, const SymbolTable& table) {
  // A program block that belongs to no project in the list changes no library. Interrupt keys are
  // passed too, and UpdateSubroutineInterface returns at once for them.
  Project* project = OwningProject(program);
  if (project == nullptr) return;
  for (const int key : CollectProgramUnitKeys(program)) {
    UpdateSubroutineInterface(program, project->Instructions, table, key);
  }
}

void UpdateAllSubroutineInterfaces(const SymbolTable& table) { UpdateAllSubroutineInterfaces(CurrentProject().Program, table); }

// The name of the region in the local slot, or a static empty string when no region is there.
const std::wstring& LocalRegionName(const MemoryAreaManager& manager) {
  static const std::wstring kNone;
  const auto region = std::find_if(manager.Regions.begin(), manager.Regions.end(),
                                   [&](const MemoryRegion& r) { return r.Slot == manager.LocalSlot; });
  return region == manager.Regions.end() ? kNone : region->Name;
}

// Case-insensitive prefix test. An empty name never matches, so a map without a named local region
// turns down every text.
bool StartsWithRegionName(std::wstring_view text, const std::wstring& name) {
  return !name.empty() && text.size() >= name.size() &&
         std::equal(name.begin(), name.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return a == b || std::towupper(a) == std::towupper(b); });
}

namespace {

// LocalOperandBits of a text that begins with the local region's letters.
bool ReadLocalBits(const MemoryAreaManager& manager, const std::wstring& text, int& first, int& count) {
  // Only a plain value operand of the local slot counts, with groups -1. The first bit is byte * 8
  // + bit, and the count follows the width: byte 4 as a word gives first 32, count 16. Any failure
  // or thrown error gives false and leaves `first` and `count` untouched.
  OperandAddress address;
  OperandFields fields;
  try {
    if (!ScanOperandText(text, address) || address.kind != kKindValue || address.groups != -1 ||
        !MatchOperandText(fields, manager, address) || fields.slot != manager.LocalSlot) {
      return false;
    }
  } catch (const ExceptionError&) {
    return false;
  }
  first = fields.byte * 8 + fields.bit;
  count = fields.width == 0 ? 1 : 8 << (fields.width - 1);
  return true;
}

}  // namespace

bool LocalOperandBits(const MemoryAreaManager& manager, const std::wstring& text, int& first, int& count) {
  // The outputs are reset first, so a false result leaves first at -1 and count at 0.
  first = -1;
  count = 0;
  // Most operands are of other regions: their first letters tell it without a parse.
  if (manager.LocalSlot < 0 || !StartsWithRegionName(text, LocalRegionName(manager))) return false;
  return ReadLocalBits(manager, text, first, count);
}

namespace {

struct LocalBitSpan {
  int first = 0;
  int count = 0;
  // One past the last bit of the span.
  int End() const { return first + count; }
};

// Rows of TEMP that place variables at given places of the local memory, after the variables the
// table holds: rows of no use fill the gaps, each row named TEMP<n>.
class TempRowPlanner {
 public:
  // `counter` is the first bit free after the table's variables, and `room` is the most rows the
  // planner may add in all.
  TempRowPlanner(int counter, size_t room) : counter_(counter), room_(room) {}

  // A row whose variable lies exactly on the span; false (nothing planned) when the table cannot
  // place one there.
  bool Place(const LocalBitSpan& span) {
    int widthClass = -1;
    // Only a span of exactly a bit, a byte, a word or a double word can be one variable, and any
    // span wider than a bit must start on a byte.
    switch (span.count) {
      case 1: widthClass = 0; break;
      case 8: widthClass = 1; break;
      case 16: widthClass = 2; break;
      case 32: widthClass = 3; break;
      default: return false;
    }
    if (widthClass != 0 && span.first % 8 != 0) return false;
    std::vector<int> rows;
    int counter = counter_;
    // Fill up to the span: bytes while whole bytes lie before it, single bits elsewhere.
    if (widthClass != 0) {
      // Filler bytes step over whole bytes until the span's byte is reached. From counter 3 to a
      // word at bit 16, a byte goes at 8 and the word at 16, which is where normalising will lay
      // them. A span that the aligned counter has already passed cannot be reached.
      while (Aligned(counter) < span.first) {
        rows.push_back(kDataTypeByte);
        counter = Aligned(counter) + 8;
      }
      if (Aligned(counter) != span.first) return false;
      counter = span.End();
    } else {
      // Bits are filled with a byte where a whole aligned byte lies before the span, else with
      // single bits. From 0 to a bit at 10 this gives a byte at 0, bits at 8 and 9, then the bit
      // itself.
      while (counter < span.first) {
        const bool wholeByte = counter % 8 == 0 && span.first - counter >= 8;
        rows.push_back(wholeByte ? kDataTypeByte : kDataTypeBit);
        counter += wholeByte ? 8 : 1;
      }
      if (counter != span.first) return false;
      counter += 1;
    }
    rows.push_back(widthClass == 0 ? kDataTypeBit : widthClass == 1 ? kDataTypeByte
                                                  : widthClass == 2 ? kDataTypeWord
                                                                    : kDataTypeDword);
    // A plan that would exceed the room adds nothing and leaves the counter where it was.
    if (types_.size() + rows.size() > room_) return false;
    types_.insert(types_.end(), rows.begin(), rows.end());
    counter_ = counter;
    return true;
  }

  const std::vector<int>& Types() const { return types_; }

 private:
  static int Aligned(int bit) { return (bit + 7) / 8 * 8; }

  int counter_;
  size_t room_;
  std::vector<int> types_;
};

// AddRowsForBareLocalWords of one unit.
int AddRowsForBareLocalWords(ProgramBlock& program, int key, const SymbolTable& table, NormalizeMemo& memo) {
  // A key without a working page adds nothing.
  ProgramPage* page = FindUnitPage(program, key);
  if (page == nullptr) return 0;
  const MemoryAreaManager& manager = MemoryAreasFor(program);
  LocalVarTable& variables = page->LocalVars;
  std::vector<LocalBitSpan> taken;
  int counter = 0;
  // Spans already held by valid variables are collected here; the planner starts after the highest
  // of them.
  for (const VarEntry& entry : variables) {
    LocalBitSpan span;
    if (IsValidVarEntry(entry) && LocalOperandBits(manager, entry.Address, span.first, span.count)) {
      taken.push_back(span);
      counter = std::max(counter, span.End());
    }
  }
  // What the code uses bare (a pointer's own double word too), outside the variables. A unit uses
  // a few local addresses many times: each text is read once.
  std::vector<LocalBitSpan> used;
  const std::wstring& local = LocalRegionName(manager);
  std::unordered_set<std::wstring_view> read;
  for (const Network& network : page->UndoLog.Networks) {
    ForEachOperandText(network, [&](const std::wstring& text) {
      // A leading '*' is dropped so that the pointer's own address is read. The set holds views of
      // the operand texts, so each distinct text is parsed once. A use that overlaps any
      // variable's span is left to that variable.
      const size_t skip = !text.empty() && text.front() == L'*' ? 1 : 0;
      const std::wstring_view address = std::wstring_view(text).substr(skip);
      if (!StartsWithRegionName(address, local) || !read.insert(address).second) return;
      LocalBitSpan span;
      if (!ReadLocalBits(manager, std::wstring(address), span.first, span.count)) return;
      const bool inVariable = std::any_of(taken.begin(), taken.end(), [&](const LocalBitSpan& t) {
        return span.first < t.End() && t.first < span.End();
      });
      if (!inVariable) used.push_back(span);
    });
  }
  if (used.empty()) return 0;
  // Sorted by first bit, with the longer span first where two start alike, so that a place grows
  // from its widest use.
  std::sort(used.begin(), used.end(), [](const LocalBitSpan& a, const LocalBitSpan& b) {
    return a.first != b.first ? a.first < b.first : a.count > b.count;
  });
  // Uses that overlap make one place; a row takes it where they are all one use. Where uses of
  // several widths share a place (LW10, LD10, L11.2), no row can keep them all on their storage as
  // the table changes, and the rows laid before a later place would cover them: the unit's table
  // stays as it was.
  const size_t limit = static_cast<size_t>(LocalVarLimit(program, table, key));
  // Blank TEMP rows are not counted: they are removed before the new rows go in, so their room is
  // free to the planner.
  const size_t kept = static_cast<size_t>(std::count_if(variables.begin(), variables.end(), [](const VarEntry& entry) {
    return !(entry.Area == kVarAreaTemp && entry.Name.empty());
  }));
  TempRowPlanner planner(counter, limit > kept ? limit - kept : 0);
  std::vector<std::pair<LocalBitSpan, size_t>> placed;  // each span and the row planned for it
  for (size_t i = 0; i < used.size();) {
    LocalBitSpan place = used[i];
    size_t next = i + 1;
    // Uses that start before the place ends join it and stretch its end. Bits 80 to 95 and bit 90
    // make one place of 16 bits, but since they are two different uses the whole unit is given up.
    while (next < used.size() && used[next].first < place.End()) {
      place.count = std::max(place.End(), used[next].End()) - place.first;
      ++next;
    }
    const bool one = std::all_of(used.begin() + static_cast<std::ptrdiff_t>(i), used.begin() + static_cast<std::ptrdiff_t>(next),
                                 [&](const LocalBitSpan& use) { return use.first == place.first && use.count == place.count; });
    if (!one) return 0;
    // No room for the place: nor for any later one, and no row lies past the last placed.
    if (!planner.Place(place)) break;
    // The index of the place's own row among the planned rows: the last row Place added, after its
    // fillers.
    placed.emplace_back(place, planner.Types().size() - 1);
    i = next;
  }
  if (planner.Types().empty()) return 0;

  const LocalVarTable before = variables;
  // New rows are appended after the kept rows; TEMP is the last area, so the table keeps its area
  // order.
  std::erase_if(variables, [](const VarEntry& entry) { return entry.Area == kVarAreaTemp && entry.Name.empty(); });
  const size_t first = variables.size();
  int number = 1;
  for (const int type : planner.Types()) {
    VarEntry entry = MakeAreaVarEntry(kVarAreaTemp);
    entry.Type = type;
    std::wstring name;
    // Names run TEMP1, TEMP2 and so on, skipping any name the table already has; the number keeps
    // counting across rows.
    do {
      const std::string digits = std::to_string(number++);  // without the wide printf of to_wstring
      name = L"TEMP" + std::wstring(digits.begin(), digits.end());
    } while (std::any_of(variables.begin(), variables.end(), [&](const VarEntry& v) { return v.Name == name; }));
    entry.Name = std::move(name);
    variables.push_back(std::move(entry));
  }
  // Normalising lays out the new rows. Each planned row must then hold exactly its span; otherwise
  // the table is put back as it was and the unit counts zero.
  NormalizeLocalVarTable(program, key, table, memo);
  // Every row where it was planned, or none at all: the code must mean what it meant.
  const bool exact = std::all_of(placed.begin(), placed.end(), [&](const auto& plan) {
    const size_t row = first + plan.second;
    LocalBitSpan span;
    return row < variables.size() && IsValidVarEntry(variables[row]) &&
           LocalOperandBits(manager, variables[row].Address, span.first, span.count) &&
           span.first == plan.first.first && span.count == plan.first.count;
  });
  if (!exact) {
    variables = before;
    return 0;
  }
  // The count includes the filler rows as well as the rows that hold a use.
  return static_cast<int>(planner.Types().size());
}

}  // namespace

// Sums the rows added over the units. One memo serves them all, since they share the program's
// memory map and symbol table.
int AddRowsForBareLocalWords(ProgramBlock& program, const std::vector<int>& keys, const SymbolTable& table) {
  NormalizeMemo memo;
  int added = 0;
  for (const int key : keys) added += AddRowsForBareLocalWords(program, key, table, memo);
  return added;
}

// ---------------------------------------------------------------- rows

bool CanInsertLocalVar(const SymbolTable& table, int key, int row) {
  // Both the limit and the row check apply; a key without a working page throws instead of
  // returning false.
  const Project& project = CurrentProject();
  const LocalVarTable& variables = CurrentUnitTable(key).variables;
  const size_t n = variables.size();
  return n < static_cast<size_t>(LocalVarLimit(project.Program, table, key)) && row >= 0 &&
         static_cast<size_t>(row) < n;
}

int InsertLocalVar(const SymbolTable& table, int key, int row) { return InsertLocalVarAt(table, key, row, false); }

int InsertLocalVarBelow(const SymbolTable& table, int key, int row) { return InsertLocalVarAt(table, key, row, true); }

// The rows form the half-open range [first, end), which must be non-empty and lie inside the
// table.
bool CanDeleteLocalVars(int key, int first, int end) {
  const size_t n = CurrentUnitTable(key).variables.size();
  return first >= 0 && first < end && static_cast<size_t>(end) <= n;
}

// Returns the first deleted index, or -1 when the range is refused. Renormalising adds a blank row
// back for any area whose last row was deleted.
int DeleteLocalVars(const SymbolTable& table, int key, int first, int end) {
  if (!CanDeleteLocalVars(key, first, end)) return -1;
  UnitTable unit = CurrentUnitTable(key);
  const SymbolEditScope scope(unit.project, key, LocalVarRowEdit{first, end, false});
  unit.variables.erase(unit.variables.begin() + first, unit.variables.begin() + end);
  Renormalize(unit, table, key);
  return first;
}

// These getters throw a logic error for a row out of range or a key without a working page.
const VarEntry& GetLocalVar(int key, int row) { return VarAt(key, row); }
int GetLocalVarArea(int key, int row) { return VarAt(key, row).Area; }
int GetLocalVarType(int key, int row) { return VarAt(key, row).Type; }
const std::wstring& GetLocalVarName(int key, int row) { return VarAt(key, row).Name; }
const std::wstring& GetLocalVarAddress(int key, int row) { return VarAt(key, row).Address; }
const std::wstring& GetLocalVarComment(int key, int row) { return VarAt(key, row).Comment; }

// Each setter returns true only when the value changed and the table was renormalised.
bool SetLocalVarType(const SymbolTable& table, int key, int row, int type) {
  return SetVarIfChanged(table, key, row, &VarEntry::Type, type);
}

bool SetLocalVarName(const SymbolTable& table, int key, int row, const std::wstring& name) {
  return SetVarIfChanged(table, key, row, &VarEntry::Name, name);
}

bool SetLocalVarComment(const SymbolTable& table, int key, int row, const std::wstring& comment) {
  return SetVarIfChanged(table, key, row, &VarEntry::Comment, comment);
}

// Gives, in the current language, the reason an incomplete row is unusable and how many of the
// unit's operands still hold on to it. The result is empty for a complete row, for a missing page
// or row, and for a row with no name or no valid type that no operand holds. An invalid name is
// explained even when nothing holds it.
std::wstring DescribeLocalRowHold(int key, int row) {
  const Project& project = CurrentProject();
  const ProgramPage* page = project.Program.FindProgramPage(key);
  if (page == nullptr || row < 0 || static_cast<size_t>(row) >= page->LocalVars.size()) return {};
  const VarEntry& entry = page->LocalVars[static_cast<size_t>(row)];
  if (entry.CheckFlags == kVarEntryComplete) return {};
  const int held = CountHeldOperands(*page, row);
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring why;
  if (entry.Name.empty()) {
    if (held == 0) return {};
    why = PickText(L"This row has no name.", L"此行没有名称。");
  } else if ((entry.CheckFlags & kVarCheckName) == 0) {
    why = ExplainInvalidSymbolName(entry, project.MemoryAreas, true);
    if (held == 0) return why;
    why += PickText(L".", L"。");
  } else if ((entry.CheckFlags & kVarCheckType) == 0) {
    if (held == 0) return {};
    why = PickText(L"This variable has no valid data type.", L"此变量没有有效的数据类型。");
  } else {
    // By now the area, type and name are checked, so only placing can have failed. LocalPlaceFault
    // gives nothing when the row was placed or its area flag is missing.
    const std::wstring fault = LocalPlaceFault(project.MemoryAreas, project.Symbols, entry);
    if (fault.empty()) return {};
    why = chinese ? L"此变量没有地址：" + fault + L"。" : L"This variable has no address: " + fault + L".";
  }
  if (held == 0) return why;
  const std::wstring unit = project.Program.GetBlockName(key);
  const std::wstring count = std::to_wstring(held);
  if (chinese) return why + L" " + unit + L" 中有 " + count + L" 个操作数仍指向它，在它可以命名之前均被拒绝。";
  return why + L" " + count + (held == 1 ? L" operand of " : L" operands of ") + unit +
         (held == 1 ? L" holds on to it and is refused until it can be named again."
                    : L" hold on to it and are refused until it can be named again.");
}

// Writes one line per row: address, name, area name, type name and comment separated by tabs, each
// line ending in CR LF. A bad range returns false and leaves `text` as it was.
bool CopyLocalVarsAsText(const SymbolTable& table, int key, int first, int end, std::wstring& text) {
  const LocalVarTable& variables = CurrentUnitTable(key).variables;
  if (first < 0 || first >= end || static_cast<size_t>(end) > variables.size()) return false;
  std::wstring out;
  for (int i = first; i < end; ++i) {
    const VarEntry& entry = variables[static_cast<size_t>(i)];
    out += entry.Address + L"\t" + entry.Name + L"\t" + SymbolListText(table.AreaNames, entry.Area) + L"\t" +
           SymbolListText(table.TypeNames, entry.Type) + L"\t" + entry.Comment + L"\r\n";
  }
  text = std::move(out);
  return true;
}

}  // namespace Brenno
