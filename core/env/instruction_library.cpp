/*
 * Builds the instruction library after its definitions are read, and answers lookups on it. Three
 * lists hold the definitions: logic units (FunOrgList), statement-list instructions (FunStlList)
 * and ladder elements (FunLadList). Rule lists map statement-list and ladder items to units. Rule
 * items and the system-unit fields refer to list entries by index, so they survive a list growing,
 * while the Find functions hand out pointers that last only until a list reallocates. After
 * reading, AppendSubroutineUnits puts the subroutine entries at the tail of each list,
 * XmlCreateSys and XmlCreateConvert resolve names to indices and derive the reversed rules, and
 * the Build functions fill the derived tables; PutIntoWorkingOrder and CopyInstructionLibrary both
 * rely on those entries staying at the tail.
 */
#include "core/env/instruction_library.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "core/env/exception_error.h"
#include "core/env/utilities.h"

namespace Brenno {

namespace {

// The initial capacity of every list and rule list. A pointer into a list stays valid until the
// list grows past its capacity.
constexpr std::size_t kListRoom = 1024;

// Words for the unit type, in the order of the numbers FunOrgTypeFromWord returns: "Sys" gives 0
// and "GeneratrixOutput" gives 5.
const wchar_t* const kFunOrgTypeWords[] = {L"Sys", L"Input", L"MultiInput", L"Output", L"MultiOutput",
                                           L"GeneratrixOutput"};
// Ladder looks; LadLookFromWord numbers them in this order, starting from kLadLookCont.
const wchar_t* const kLadLookWords[] = {L"Cont", L"Coil", L"Block", L"FxCont", L"FxCoil", L"FxBlock"};

// The subroutine count as a list length; a negative count adds nothing.
std::size_t SubroutineEntries(const InstructionLibrary& library) {
  // A count of -3 gives 0, so the loops and tail copies that use this value do nothing.
  return library.SubroutineCount > 0 ? static_cast<std::size_t>(library.SubroutineCount) : 0;
}

// std::less gives a total order on pointers, where a plain < would be unspecified for a record
// outside the list. Anything that is not an element, such as a copy or a record of another
// library, throws ExceptionLogicError instead of yielding a bogus index.
template <typename Record>
int IndexInList(const std::vector<Record>& list, const Record& record) {
  const Record* p = &record;
  std::less<const Record*> less;
  if (list.empty() || less(p, list.data()) || !less(p, list.data() + list.size())) {
    throw MakeLogicError(L"\r\n  the record is not a definition of the instruction library");
  }
  return static_cast<int>(p - list.data());
}

// The indices in `list` of the records `found` points to.
template <class R>
std::vector<int> IndicesInList(const std::vector<R>& list, const std::vector<const R*>& found) {
  std::vector<int> indices;
  indices.reserve(found.size());
  // Each pointer has to point into `list`, or IndexInList throws.
  for (const R* record : found) indices.push_back(IndexInList(list, *record));
  return indices;
}

[[noreturn]] void ThrowConvertItemError(const std::wstring& name) {
  // The message ends in the unmatched item name in quotes, e.g. ::XmlCreateConvert() "LD".
  throw MakeParseXmlError(L"\r\n  ::XmlCreateConvert() \"" + name + L"\"");
}

// Resolves the Slot of every item of one side of a rule and collects its key characters. The
// lookup gives the indices of the definitions of the item's name and operand count; `choose`
// picks one of several (-1: none).
template <typename Lookup, typename Choose>
void ResolveItems(std::vector<ElementOperand>& items, std::set<wchar_t>& keys, Lookup lookup, Choose choose) {
  for (ElementOperand& item : items) {
    const std::vector<int> found = lookup(item.Name, item.Text.size());
    // A single match is taken as it is, and none gives -1. Several go to `choose`, which gives -1
    // when it can't decide; any -1 ends in ExceptionParseXmlError naming the item.
    const int index = found.size() == 1 ? found.front() : found.empty() ? -1 : choose(found);
    if (index < 0) ThrowConvertItemError(item.Name);
    // Slot holds a list index, not a pointer, so the rule stays valid when the list later
    // reallocates.
    item.Slot = index;
    // Text holds one character per operand; ResolveRules compares the collected sets of both
    // sides.
    keys.insert(item.Text.begin(), item.Text.end());
  }
}

// What a slot takes, whatever it is called or shows: its format, data type, ranges and addresses.
using SlotShape = std::tuple<std::wstring, int, std::vector<ValueRange>, std::vector<AddressRange>>;

std::vector<SlotShape> SlotShapes(std::initializer_list<const std::vector<OperandDef>*> lists) {
  std::vector<SlotShape> shapes;
  for (const std::vector<OperandDef>* list : lists) {
    for (const OperandDef& def : *list) shapes.emplace_back(def.Capacity, def.Const, def.Ranges, def.Addresses);
  }
  // Sorting turns the result into a multiset, so two definitions match whatever order their slots
  // come in and whichever operand list (Id, In, Out) holds them.
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

// Definitions that share a name and operand count (the FX timer and counter coil of the 16-bit
// devices and that of the 32-bit counters) are told apart by a rule of one item on each side:
// its item names the definition whose operand slots are those of the unit it stands for.
template <typename LeftLookup, typename Shapes>
void ResolveRules(std::vector<ConvertRule>& rules, const InstructionLibrary& library, LeftLookup leftLookup,
                  Shapes leftShapes) {
  std::vector<const FunOrgRecord*> units;
  auto rightLookup = [&](const std::wstring& name, std::size_t count) {
    // One buffer is reused for every lookup; it is cleared by FindFunOrgDefs each time.
    FindFunOrgDefs(units, library, name, count);
    return IndicesInList(library.FunOrgList, units);
  };
  auto none = [](const std::vector<int>&) { return -1; };
  for (ConvertRule& rule : rules) {
    std::set<wchar_t> leftKeys;
    std::set<wchar_t> rightKeys;
    // The right side is resolved first because byUnit below reads rule.Right.front().Slot. The
    // right side has no tie-break, so two units with one name and operand count always throw.
    ResolveItems(rule.Right, rightKeys, rightLookup, none);
    auto byUnit = [&](const std::vector<int>& found) {
      // Only a rule with one item on each side can break a tie; any other rule gets -1, and
      // ResolveItems throws.
      if (rule.Left.size() != 1 || rule.Right.size() != 1) return -1;
      const std::vector<SlotShape> unit = SlotShapes({&library.FunOrgList[rule.Right.front().Slot].Operands});
      int chosen = -1;
      for (const int index : found) {
        // For example, two left definitions share a name and count, and the unit's slots are a
        // word and a constant. The candidate with those slots is chosen; if both match or neither
        // does, the result is -1.
        if (leftShapes(index) != unit) continue;
        if (chosen != -1) return -1;
        chosen = index;
      }
      return chosen;
    };
    ResolveItems(rule.Left, leftKeys, leftLookup, byUnit);
    // Both sides must use the same set of operand letters. A left side "ab" with a right side "a"
    // throws, since b would have no place on the other side.
    if (leftKeys != rightKeys) {
      throw MakeParseXmlError(L"\r\n  ::XmlCreateConvert() \"lcKeyLeft != lcKeyRight\"");
    }
  }
}

std::vector<ConvertRule> ExchangedRules(const std::vector<ConvertRule>& rules) {
  std::vector<ConvertRule> result;
  result.reserve(std::max(rules.size(), kListRoom));
  // Swapping the sides keeps each item's Slot, so the reversed rules need no new lookup: the Left
  // of a UnitToStl rule holds unit indices.
  for (const ConvertRule& rule : rules) result.push_back(ConvertRule{rule.Right, rule.Left});
  return result;
}

// Working order: of the rules before the last `tail`, those whose Left holds two items or more
// first, then the others, each group in its order; the last `tail` rules stay where they are.
void PutIntoWorkingOrder(std::vector<ConvertRule>& rules, std::size_t tail) {
  // Example: with Left sizes 1, 2, 1, 3 and a tail of 1, head is 3. The first three become 2, 1,
  // 1, and the last rule stays put, giving 2, 1, 1, 3. A tail larger than the list gives head 0,
  // and nothing moves.
  std::size_t head = rules.size() - std::min(tail, rules.size());
  std::stable_partition(rules.begin(), rules.begin() + static_cast<std::ptrdiff_t>(head),
                        [](const ConvertRule& rule) { return rule.Left.size() > 1; });
}

void CollectGroups(std::vector<std::wstring>& groups, const std::wstring& parent) {
  // Keeps the first-seen order with no duplicates; the search is linear, so the cost grows with
  // the square of the group count.
  if (std::find(groups.begin(), groups.end(), parent) == groups.end()) groups.push_back(parent);
}

}  // namespace

int FunOrgTypeFromWord(const std::wstring& word) {
  for (int i = 0; i < 6; ++i) {
    // The match is case-sensitive; an unknown word falls through to -1.
    if (word == kFunOrgTypeWords[i]) return i;
  }
  return -1;
}

int LadLookFromWord(const std::wstring& word) {
  for (int i = 0; i < 6; ++i) {
    // "Coil" gives kLadLookCont + 1.
    if (word == kLadLookWords[i]) return i + kLadLookCont;
  }
  return -1;
}

InstructionLibrary::InstructionLibrary() {
  FunOrgList.reserve(kListRoom);
  FunStlList.reserve(kListRoom);
  FunLadList.reserve(kListRoom);
  StlToUnitRules.reserve(kListRoom);
  LadToUnitRules.reserve(kListRoom);
  UnitToStlRules.reserve(kListRoom);
  UnitToLadRules.reserve(kListRoom);
}

// ---- Subroutine names

std::wstring SubroutineName(int unitId) {
  // Ids out of range give "#INVALID". Otherwise the name carries the low 16 bits in decimal: an id
  // of 0x10005, when not below kSubroutineUnitIdBase, gives SBR5.
  if (unitId < kSubroutineUnitIdBase || unitId > 0x1FFFF) return L"#INVALID";
  return L"SBR" + std::to_wstring(unitId & 0xFFFF);
}

std::wstring SubroutineSymbolName(int unitId) {
  if (unitId < kSubroutineUnitIdBase || unitId > 0x1FFFF) return L"#INVALID";
  // The same id gives "SBR_5"; AppendSubroutineUnits uses this form as the ladder keyword.
  return L"SBR_" + std::to_wstring(unitId & 0xFFFF);
}

// ---- Lookups

void FindFunOrgDefsByName(std::vector<const FunOrgRecord*>& out, const InstructionLibrary& library,
                          const std::wstring& name) {
  // out is cleared first, so one buffer can serve many lookups; its pointers point into
  // FunOrgList.
  out.clear();
  for (const FunOrgRecord& unit : library.FunOrgList) {
    if (unit.Name == name) out.push_back(&unit);
  }
}

void FindFunOrgDefs(std::vector<const FunOrgRecord*>& out, const InstructionLibrary& library,
                    const std::wstring& name, std::size_t count) {
  out.clear();
  for (const FunOrgRecord& unit : library.FunOrgList) {
    if (unit.Name == name && unit.Operands.size() == count) out.push_back(&unit);
  }
}

void FindStlInstructionDefs(const InstructionLibrary& library, const std::wstring& mnemonic, std::size_t count,
                            std::vector<const FunStlRecord*>& out) {
  out.clear();
  for (const FunStlRecord& def : library.FunStlList) {
    if (def.Name == mnemonic && def.Operands.size() == count) out.push_back(&def);
  }
}

void FindStlInstructionDefsByCode(std::vector<const FunStlRecord*>& out, const InstructionLibrary& library,
                                  int code, std::size_t count) {
  out.clear();
  for (const FunStlRecord& def : library.FunStlList) {
    // The code of a statement-list definition is its Slot; the subroutine definitions from
    // AppendSubroutineUnits carry their unit id there.
    if (def.Slot == code && def.Operands.size() == count) out.push_back(&def);
  }
}

namespace {

// The key of a code and operand count in the index.
std::uint64_t CodeKey(int code, std::size_t count) {
  // The code goes in the high 32 bits and the count in the low 32: code 7 with 2 operands gives
  // 0x0000000700000002. A negative code keeps its 32-bit pattern, so -1 fills the high half with
  // 0xFFFFFFFF and clashes with no non-negative code.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 32 | static_cast<std::uint32_t>(count);
}

}  // namespace

// Holds pointers into FunStlList and a reference to the library, so it has to be rebuilt whenever
// that list changes or reallocates.
StlDefinitionIndex::StlDefinitionIndex(const InstructionLibrary& library) : library_(library) {
  std::map<std::pair<std::wstring, std::size_t>, std::size_t> names;
  namesakesOf_.reserve(library.FunStlList.size());
  for (const FunStlRecord& def : library.FunStlList) {
    byCode_[CodeKey(def.Slot, def.Operands.size())].push_back(&def);
    // Each distinct pair of name and operand count gets the next group number when first seen.
    // namesakesOf_ keeps the group of each definition in list order, so position d in FunStlList
    // maps to its group.
    const auto [name, added] = names.try_emplace({def.Name, def.Operands.size()}, namesakes_.size());
    if (added) namesakes_.emplace_back();
    namesakes_[name->second].push_back(&def);
    namesakesOf_.push_back(name->second);
  }
}

const std::vector<const FunStlRecord*>& StlDefinitionIndex::ByCode(int code, std::size_t count) const {
  // A missing key returns a reference to this static empty list, so the result is always a valid
  // reference.
  static const std::vector<const FunStlRecord*> kNone;
  const auto found = byCode_.find(CodeKey(code, count));
  return found == byCode_.end() ? kNone : found->second;
}

const std::vector<const FunStlRecord*>& StlDefinitionIndex::Namesakes(const FunStlRecord& definition) const {
  // The definition must be an element of FunStlList, or StlInstructionDefIndex throws.
  return namesakes_[namesakesOf_[static_cast<std::size_t>(StlInstructionDefIndex(library_, definition))]];
}

void FindLadElementDefs(const InstructionLibrary& library, const LadElementKey& key,
                        std::vector<const FunLadRecord*>& out) {
  out.clear();
  for (const FunLadRecord& def : library.FunLadList) {
    // All five fields must match. FilterLadElementDefsByOperandCount, by contrast, matches only
    // the name and the total operand count.
    if (def.Look == key.Kind && def.Keyword == key.Name && def.OperandId.size() == key.IdCount &&
        def.OperandIn.size() == key.InCount && def.OperandOut.size() == key.OutCount) {
      out.push_back(&def);
    }
  }
}

void FilterLadElementDefsByName(std::vector<const FunLadRecord*>& out, const InstructionLibrary& library,
                                const std::wstring& name) {
  out.clear();
  for (const FunLadRecord& def : library.FunLadList) {
    if (def.Name == name) out.push_back(&def);
  }
}

void FilterLadElementDefsByOperandCount(std::vector<const FunLadRecord*>& out, const InstructionLibrary& library,
                                        const std::wstring& name, std::size_t count) {
  out.clear();
  for (const FunLadRecord& def : library.FunLadList) {
    if (def.Name == name && def.OperandCount() == count) out.push_back(&def);
  }
}

bool IsSubroutineCallDef(const FunLadRecord& def, const InstructionLibrary& library) {
  const std::vector<FunLadRecord>& table = library.FunLadList;
  if (table.empty() || &def < table.data() || &def >= table.data() + table.size()) return false;
  const long index = &def - table.data();
  // Example: with 100 ladder definitions and a SubroutineCount of 8, indices 92 to 99 are the
  // calls. A count of 0 puts first at the list size, and a negative count puts it beyond, so
  // nothing qualifies.
  const long first = static_cast<long>(table.size()) - library.SubroutineCount;
  return index >= first;
}

int LadDefinitionUnitType(const InstructionLibrary& library, const FunLadRecord& def) {
  // Throws when def is not an element of FunLadList.
  const int index = LadElementDefIndex(library, def);
  const auto unitType = [&](const ElementOperand& item) {
    const bool known = item.Slot >= 0 && static_cast<std::size_t>(item.Slot) < library.FunOrgList.size();
    return known ? library.FunOrgList[static_cast<std::size_t>(item.Slot)].Type : kFunOrgTypeNone;
  };
  for (const ConvertRule& rule : library.LadToUnitRules) {
    // Only a rule whose single left item is this definition counts.
    if (rule.Left.size() != 1 || rule.Left.front().Slot != index) continue;
    int found = kFunOrgTypeNone;
    int count = 0;
    // System units are skipped. An item without a valid Slot still counts, as kFunOrgTypeNone, and
    // makes that rule fail. For example, AND plus one input unit gives the input type, while two
    // non-system units skip the rule.
    for (const ElementOperand& item : rule.Right) {
      const int type = unitType(item);
      if (type == kFunOrgTypeSys) continue;
      found = type;
      ++count;
    }
    if (count == 1 && found != kFunOrgTypeNone) return found;
  }
  return kFunOrgTypeNone;
}

namespace {

// Whether the item of a rule side is the system unit of the index (SysAnd, SysOr).
bool IsSystemUnitOf(const InstructionLibrary& library, const ElementOperand& item, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= library.FunOrgList.size()) return false;
  // A resolved item is compared by index. An unresolved one (Slot -1, as rules have before
  // XmlCreateConvert) is compared by the name of the unit at `index`.
  if (item.Slot >= 0 && static_cast<std::size_t>(item.Slot) < library.FunOrgList.size()) return item.Slot == index;
  return library.FunOrgList[static_cast<std::size_t>(index)].Name == item.Name;
}

bool IsSystemUnit(const InstructionLibrary& library, const ElementOperand& item) {
  if (item.Slot >= 0 && static_cast<std::size_t>(item.Slot) < library.FunOrgList.size()) {
    return library.FunOrgList[item.Slot].Type == kFunOrgTypeSys;
  }
  // An unresolved item is checked against the five system units by name.
  for (int index : {library.SysAnd, library.SysOr, library.SysLps, library.SysLrd, library.SysLpp}) {
    if (IsSystemUnitOf(library, item, index)) return true;
  }
  return false;
}

// The one logic unit of a rule side besides the system units (AND, OR, the stack); null when
// there is none or more than one.
const ElementOperand* SoleUnit(const InstructionLibrary& library, const std::vector<ElementOperand>& items) {
  const ElementOperand* found = nullptr;
  for (const ElementOperand& item : items) {
    if (IsSystemUnit(library, item)) continue;
    // A second non-system unit makes the side ambiguous, so null is returned.
    if (found != nullptr) return nullptr;
    found = &item;
  }
  return found;
}

}  // namespace

bool LadderCounterpart(const InstructionLibrary& library, const std::wstring& mnemonic,
                       const std::vector<std::wstring>& operands, std::wstring& ladName,
                       std::vector<std::wstring>& ladOperands) {
  // Two passes. The first takes only statement-list rules whose key has one letter per operand,
  // and it reorders the operands. The second runs only when the first found no ladder name; it
  // takes rules of any count and keeps the operands as given.
  for (const bool sameCount : {true, false}) {
    std::vector<std::wstring> names;
    std::vector<std::wstring> ordered = operands;
    for (const ConvertRule& stl : library.StlToUnitRules) {
      if (stl.Left.size() != 1 || stl.Left.front().Name != mnemonic) continue;
      const std::wstring& stlKey = stl.Left.front().Text;
      if (sameCount && stlKey.size() != operands.size()) continue;
      const ElementOperand* unit = SoleUnit(library, stl.Right);
      if (unit == nullptr) continue;
      for (const ConvertRule& lad : library.LadToUnitRules) {
        if (lad.Left.size() != 1) continue;
        const ElementOperand* ladUnit = SoleUnit(library, lad.Right);
        if (ladUnit == nullptr || ladUnit->Name != unit->Name) continue;
        // A ladder name reached through several rules counts once, and a repeat leaves here before
        // any reordering. So when exactly one name is found, `ordered` is the order from that
        // name's first rule.
        if (std::find(names.begin(), names.end(), lad.Left.front().Name) != names.end()) continue;
        names.push_back(lad.Left.front().Name);
        if (!sameCount) continue;
        // The element takes the unit's operands in the unit's order; the statement list wrote
        // them in its own key order.
        std::vector<std::wstring> byUnit;
        for (wchar_t letter : unit->Text) {
          const std::size_t at = stlKey.find(letter);
          // A letter missing from the statement-list key stops the loop short, and the size check
          // then keeps the operands as given. Example: key "ab", unit letters "ba" and operands
          // {X, Y} give {Y, X}.
          if (at == std::wstring::npos || at >= operands.size()) break;
          byUnit.push_back(operands[at]);
        }
        ordered = byUnit.size() == operands.size() ? byUnit : operands;
      }
    }
    // Exactly one ladder name is an answer. Two or more make the mnemonic ambiguous and end the
    // search with false, without trying the second pass.
    if (names.size() == 1) {
      ladName = names.front();
      ladOperands = ordered;
      return true;
    }
    if (!names.empty()) return false;
  }
  return false;
}

bool IsStatementListName(const InstructionLibrary& library, const std::wstring& name, bool anyCase) {
  return std::any_of(library.FunStlList.begin(), library.FunStlList.end(), [&](const FunStlRecord& def) {
    return anyCase ? EqualsAnyCase(def.Name, name) : def.Name == name;
  });
}

StlJoin StatementListJoin(const InstructionLibrary& library, const std::wstring& mnemonic) {
  for (const ConvertRule& rule : library.StlToUnitRules) {
    // Only a rule with one left item named by the mnemonic and exactly one non-system unit on its
    // right counts, and the first such rule decides.
    if (rule.Left.size() != 1 || rule.Left.front().Name != mnemonic || SoleUnit(library, rule.Right) == nullptr) continue;
    const auto joins = [&](int index) {
      return std::any_of(rule.Right.begin(), rule.Right.end(),
                         [&](const ElementOperand& item) { return IsSystemUnitOf(library, item, index); });
    };
    // AND is checked before OR, so a rule that holds both gives Series; a rule with neither system
    // unit gives Load.
    if (joins(library.SysAnd)) return StlJoin::Series;
    if (joins(library.SysOr)) return StlJoin::Parallel;
    return StlJoin::Load;
  }
  return StlJoin::None;
}

int LadElementDefIndex(const InstructionLibrary& library, const FunLadRecord& record) {
  return IndexInList(library.FunLadList, record);
}

int StlInstructionDefIndex(const InstructionLibrary& library, const FunStlRecord& record) {
  return IndexInList(library.FunStlList, record);
}

int FunOrgDefIndex(const InstructionLibrary& library, const FunOrgRecord& record) {
  return IndexInList(library.FunOrgList, record);
}

// ---- Steps after reading

void AppendSubroutineUnits(InstructionLibrary& library) {
  const std::size_t n = SubroutineEntries(library);
  // A zero or negative count adds nothing.
  if (n == 0) return;
  library.FunOrgList.reserve(library.FunOrgList.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    FunOrgRecord unit;
    // Entry i of each list gets the same name: SBR followed by the low 16 bits of
    // kSubroutineUnitIdBase + i.
    unit.Name = SubroutineName(kSubroutineUnitIdBase + static_cast<int>(i));
    unit.Comment = library.SbrComment;
    unit.Parent = library.SbrParent;
    // Each subroutine unit is an output unit with Node 1 and no operands.
    unit.Type = kFunOrgTypeOutput;
    unit.Node = 1;
    library.FunOrgList.push_back(std::move(unit));
  }
  library.FunStlList.reserve(library.FunStlList.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    FunStlRecord def;
    def.Name = SubroutineName(kSubroutineUnitIdBase + static_cast<int>(i));
    def.Comment = library.SbrComment;
    def.Parent = library.SbrParent;
    // The Slot is the unit id, so FindStlInstructionDefsByCode and StlDefinitionIndex::ByCode find
    // the definition by that code with 0 operands.
    def.Slot = kSubroutineUnitIdBase + static_cast<int>(i);
    library.FunStlList.push_back(std::move(def));
  }
  library.FunLadList.reserve(library.FunLadList.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    FunLadRecord def;
    def.Name = SubroutineName(kSubroutineUnitIdBase + static_cast<int>(i));
    def.Comment = library.SbrComment;
    def.Parent = library.SbrParent;
    def.Look = kLadLookBlock;
    def.Keyword = SubroutineSymbolName(kSubroutineUnitIdBase + static_cast<int>(i));
    // One power input, EN, and no operands.
    def.PowerIn.push_back(L"EN");
    library.FunLadList.push_back(std::move(def));
  }
  // Only the two rule lists read from the file get entries. XmlCreateConvert builds the UnitTo
  // lists from them, so it has to run after this for the reversed subroutine rules to land at the
  // tails too.
  for (std::vector<ConvertRule>* rules : {&library.StlToUnitRules, &library.LadToUnitRules}) {
    rules->reserve(rules->size() + n);
    for (std::size_t i = 0; i < n; ++i) {
      std::wstring name = SubroutineName(kSubroutineUnitIdBase + static_cast<int>(i));
      ConvertRule rule;
      // Slot -1 and empty Text: the rule maps the name to itself with no operands, and
      // XmlCreateConvert resolves the Slots later.
      rule.Left.push_back(MakeElementOperand(-1, name, L""));
      rule.Right.push_back(MakeElementOperand(-1, name, L""));
      rules->push_back(std::move(rule));
    }
  }
}

namespace {

// The last `count` entries of `list` made those of `source`; false where the lists' lengths differ.
template <typename Record>
bool TakeTail(std::vector<Record>& list, const std::vector<Record>& source, std::size_t count) {
  // Lists of different lengths can't be refreshed by their tails alone, so the caller falls back
  // to a whole copy.
  if (list.size() != source.size() || count > list.size()) return false;
  std::copy(source.end() - static_cast<std::ptrdiff_t>(count), source.end(),
            list.end() - static_cast<std::ptrdiff_t>(count));
  return true;
}

}  // namespace

void CopyInstructionLibrary(InstructionLibrary& target, const InstructionLibrary& source) {
  if (&target == &source) return;
  // Fast path when target was last copied whole from this same source object and the subroutine
  // count is unchanged: only the last n entries of each list are taken. It relies on nothing
  // before the tails having changed in source since that copy; with n of 0 and equal lengths,
  // nothing is copied at all.
  if (target.CopiedFrom == &source && target.SubroutineCount == source.SubroutineCount) {
    // The subroutine entries stand at the end of each list they are in (AppendSubroutineUnits).
    const std::size_t n = SubroutineEntries(source);
    bool whole = TakeTail(target.FunOrgList, source.FunOrgList, n) &&
                 TakeTail(target.FunStlList, source.FunStlList, n) &&
                 TakeTail(target.FunLadList, source.FunLadList, n);
    // Pointers to members let one loop cover all four rule lists.
    for (auto rules : {&InstructionLibrary::StlToUnitRules, &InstructionLibrary::LadToUnitRules,
                       &InstructionLibrary::UnitToStlRules, &InstructionLibrary::UnitToLadRules}) {
      whole = whole && TakeTail(target.*rules, source.*rules, n);
    }
    if (whole) return;
  }
  // A whole copy; CopiedFrom is then set to this source so the next copy can take the fast path.
  target = source;
  target.CopiedFrom = &source;
}

void XmlCreateSys(InstructionLibrary& library) {
  struct SysUnit {
    const wchar_t* name;
    int InstructionLibrary::*index;
  };
  static const SysUnit kUnits[] = {{L"AND", &InstructionLibrary::SysAnd},
                                   {L"OR", &InstructionLibrary::SysOr},
                                   {L"LPS", &InstructionLibrary::SysLps},
                                   {L"LRD", &InstructionLibrary::SysLrd},
                                   {L"LPP", &InstructionLibrary::SysLpp}};
  std::vector<const FunOrgRecord*> found;
  for (const SysUnit& unit : kUnits) {
    FindFunOrgDefsByName(found, library, unit.name);
    // Each of AND, OR, LPS, LRD and LPP must name exactly one unit; none or a duplicate throws
    // ExceptionParseXmlError naming it.
    if (found.size() != 1) {
      throw MakeParseXmlError(std::wstring(L"\r\n  ::XmlCreateSys() \"") + unit.name + L"\"");
    }
    // The index is stored rather than the pointer, so it survives FunOrgList growing.
    library.*unit.index = FunOrgDefIndex(library, *found.front());
  }
}

void BuildGroupNameLists(InstructionLibrary& library) {
  library.FunStlGroups.clear();
  for (const FunStlRecord& def : library.FunStlList) CollectGroups(library.FunStlGroups, def.Parent);
  library.FunLadGroups.clear();
  for (const FunLadRecord& def : library.FunLadList) CollectGroups(library.FunLadGroups, def.Parent);
}

void XmlCreateConvert(InstructionLibrary& library) {
  std::vector<const FunStlRecord*> stlDefs;
  // Statement-list rules: a left item is looked up by mnemonic and key length, and a tie is broken
  // by the slot shapes of the instruction's operands.
  ResolveRules(
      library.StlToUnitRules, library,
      [&](const std::wstring& name, std::size_t count) {
        FindStlInstructionDefs(library, name, count, stlDefs);
        return IndicesInList(library.FunStlList, stlDefs);
      },
      [&](int index) { return SlotShapes({&library.FunStlList[index].Operands}); });
  std::vector<const FunLadRecord*> ladDefs;
  // Ladder rules: a left item is matched on its name and total operand count. Its shape joins the
  // Id, In and Out slots, since a unit has a single operand list.
  ResolveRules(
      library.LadToUnitRules, library,
      [&](const std::wstring& name, std::size_t count) {
        FilterLadElementDefsByOperandCount(ladDefs, library, name, count);
        return IndicesInList(library.FunLadList, ladDefs);
      },
      [&](int index) {
        const FunLadRecord& def = library.FunLadList[index];
        return SlotShapes({&def.OperandId, &def.OperandIn, &def.OperandOut});
      });
  // The rules are reversed after resolving and before reordering. Each reversed list starts in
  // file order and is then put into working order by its own left side, the unit side.
  library.UnitToStlRules = ExchangedRules(library.StlToUnitRules);
  library.UnitToLadRules = ExchangedRules(library.LadToUnitRules);
  const std::size_t n = SubroutineEntries(library);
  PutIntoWorkingOrder(library.StlToUnitRules, n);
  PutIntoWorkingOrder(library.LadToUnitRules, n);
  PutIntoWorkingOrder(library.UnitToStlRules, n);
  PutIntoWorkingOrder(library.UnitToLadRules, n);
}

void BuildLadOperandPositions(InstructionLibrary& library) {
  std::vector<std::vector<int>> positions(library.FunLadList.size());
  for (const ConvertRule& rule : library.LadToUnitRules) {
    if (rule.Left.size() != 1 || rule.Right.size() != 1) continue;
    const int d = rule.Left.front().Slot;
    // The first qualifying rule for a definition wins, and later rules for it are skipped.
    if (d < 0 || static_cast<std::size_t>(d) >= positions.size() || !positions[d].empty()) continue;
    const std::wstring& left = rule.Left.front().Text;
    const std::wstring& right = rule.Right.front().Text;
    // Both keys must have exactly one letter per operand of the definition.
    if (left.size() != library.FunLadList[d].OperandCount() || right.size() != left.size()) continue;
    // Only a rule that names every operand once orders them.
    std::vector<int> order(left.size(), -1);
    std::vector<bool> taken(left.size(), false);
    bool whole = true;
    for (std::size_t k = 0; k < left.size() && whole; ++k) {
      const std::size_t at = right.find(left[k]);
      // Example: left "abc" with right "cab" gives order {1, 2, 0}, since a is at 1, b at 2 and c
      // at 0. A repeated left letter ("aab") fails because the second a is first found at 0; a
      // repeated right letter fails on `taken`.
      whole = at != std::wstring::npos && !taken[at] && left.find(left[k]) == k;
      if (whole) {
        order[k] = static_cast<int>(at);
        taken[at] = true;
      }
    }
    if (whole) positions[d] = std::move(order);
  }
  // One entry per ladder definition, left empty where no rule ordered it.
  library.LadOperandPositions = std::move(positions);
}

const std::vector<int>* LadOperandPositionsOf(const InstructionLibrary& library, const FunLadRecord& def) {
  const FunLadRecord* first = library.FunLadList.data();
  if (&def < first || &def >= first + library.FunLadList.size()) return nullptr;
  const std::size_t d = static_cast<std::size_t>(&def - first);
  // Rejects entries built for another operand count; an empty entry passes only for a definition
  // with 0 operands.
  if (d >= library.LadOperandPositions.size() || library.LadOperandPositions[d].size() != def.OperandCount()) {
    return nullptr;
  }
  return &library.LadOperandPositions[d];
}

std::vector<int> LadOperandOrder(const InstructionLibrary& library, const FunLadRecord& def) {
  if (const std::vector<int>* positions = LadOperandPositionsOf(library, def)) return *positions;
  const std::size_t count = def.OperandCount();
  std::vector<int> order(count);
  // The identity order as a fallback: 3 operands give {0, 1, 2}.
  for (std::size_t k = 0; k < count; ++k) order[k] = static_cast<int>(k);
  return order;
}

void BuildReservedNames(InstructionLibrary& library) {
  library.ReservedNames.clear();
  library.ReservedNames.reserve(library.FunStlList.size() + library.FunLadList.size());
  // Statement-list names and ladder keywords in list order, with duplicates kept.
  for (const FunStlRecord& def : library.FunStlList) library.ReservedNames.push_back(def.Name);
  for (const FunLadRecord& def : library.FunLadList) library.ReservedNames.push_back(def.Keyword);
}

void BuildStlInstructionText(InstructionLibrary& library) {
  std::wstring text;
  const std::size_t count = library.FunStlList.size();
  for (std::size_t k = 1; k <= count; ++k) {
    text += library.FunStlList[k - 1].Name;
    // Names are joined by spaces, with a line break after every sixth and nothing after the last:
    // 8 names give "A B C D E F\r\nG H".
    if (k < count) text += (k % 6 == 0) ? L"\r\n" : L" ";
  }
  library.StlInstructionText = std::move(text);
}

void BuildLadInstructionCatalog(InstructionLibrary& library) {
  static const struct {
    const wchar_t* mark;
    int flag;
  } kMarks[] = {{L"+T", kLadVariantBit},
                {L"+B", kLadVariantByte},
                {L"+W", kLadVariantWord},
                {L"+D", kLadVariantDword},
                {L"+P", kLadVariantPulse}};
  std::vector<LadInstructionGroup> catalog;
  for (std::size_t d = 0; d < library.FunLadList.size(); ++d) {
    const FunLadRecord& def = library.FunLadList[d];
    std::vector<std::wstring> parts;
    if (!def.GroupName.empty()) {
      // The GroupName splits at "|" into item name, variant marks and description. resize(3) pads
      // missing parts with empty strings and drops any beyond the third.
      SplitText(parts, def.GroupName, L"|");
      parts.resize(3);
    } else {
      // Without a GroupName, the item is the definition's Name and its description is the Comment.
      parts = {def.Name, L"", def.Comment};
    }
    // Groups follow Parent in first-seen order, and items within a group follow parts[0] in
    // first-seen order.
    auto group = std::find_if(catalog.begin(), catalog.end(),
                              [&](const LadInstructionGroup& g) { return g.Name == def.Parent; });
    if (group == catalog.end()) {
      catalog.push_back(LadInstructionGroup{def.Parent, {}});
      group = catalog.end() - 1;
    }
    auto item = std::find_if(group->Items.begin(), group->Items.end(),
                             [&](const LadInstructionItem& i) { return i.Name == parts[0]; });
    if (item == group->Items.end()) {
      group->Items.push_back(LadInstructionItem{parts[0], {}, L"", 0});
      item = group->Items.end() - 1;
    }
    int flags = 0;
    for (const auto& mark : kMarks) {
      // Marks are found anywhere in the middle part: "MOV|+B+W|Move" gives item MOV with the byte
      // and word flags.
      if (parts[1].find(mark.mark) != std::wstring::npos) flags |= mark.flag;
    }
    // The first non-empty description wins. The item's flags are the union of its variants' flags,
    // and each variant keeps its own flags and its definition's index in FunLadList.
    if (item->Description.empty() && !parts[2].empty()) item->Description = parts[2];
    item->Flags |= flags;
    item->Variants.push_back(LadInstructionVariant{flags, static_cast<int>(d)});
  }
  library.LadInstructionCatalog = std::move(catalog);
}

}  // namespace Brenno
