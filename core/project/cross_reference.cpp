/*
 * Builds the project's cross-reference index of operand uses, then the views derived from it. Uses
 * come from completed data block rows and from the operands of the networks of interrupt and
 * subroutine units whose kind matches the current view mode. Each collecting pass gathers its uses
 * in a UseBatch and merges them into the index's multimap in one sorted step. Keys order uses by
 * slot, width, byte, bit and kind. RebuildCrossReferIndex sets the needed order of calls: clear,
 * collect data block uses, collect program uses, then build the listing rows and bit and byte
 * usage grids, which read only `index.Uses`.
 */
#include "core/project/cross_reference.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/env/instruction_library.h"
#include "core/env/operand_address.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/page_names.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/program/stl_line.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// Parses an operand text (already turned from a symbol into an address) under the format; false
// for anything that is not an operand of the type in that format.
bool ParseUse(const std::wstring& text, const MemoryAreaManager& manager, const std::wstring& format,
              CrossReferKey& key) {
  // The parse and unpack calls report failure by throwing ExceptionError as well as by returning
  // false; both end as false, so a malformed operand is simply not a use.
  try {
    OperandWord word = 0;
    if (!ParseOperandText(text, manager, format, word)) return false;
    OperandFields fields;
    UnpackOperandWord(word, manager, fields);
    // The key is assigned only on success, so on failure the caller's key keeps its value.
    // RecordHeld relies on this for a bare address that does not parse.
    key = CrossReferKey{word, fields.slot, fields.width, fields.byte, fields.bit, fields.kind};
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

// The formats an operand written outside any slot is read under: as a value of each width, the
// first that takes it.
constexpr const wchar_t* kWrittenFormats[] = {L"Tv:", L"Bv:", L"Wv:", L"Dv:"};

// The operand text as a value of the PLC type under the first of kWrittenFormats that takes it;
// false when none does.
bool ParseWrittenUse(const std::wstring& text, const MemoryAreaManager& manager, std::wstring& format,
                     CrossReferKey& key) {
  // The order of kWrittenFormats decides the format: the first candidate that parses wins, so a
  // text taken under "Tv:" is never tried under "Bv:" and the wider formats.
  for (const wchar_t* candidate : kWrittenFormats) {
    if (ParseUse(text, manager, candidate, key)) {
      format = candidate;
      return true;
    }
  }
  return false;
}

// The uses one collecting operation records, put into the use map together: sorted once and
// appended in order, instead of each one searching the map for its place.
class UseBatch {
 public:
  // `keys_` and `uses_` are parallel vectors: entry i of one belongs to entry i of the other until
  // AddTo empties both.
  void Record(const CrossReferKey& key, CrossReferLocation location, const std::wstring& context,
              const std::wstring& format, std::wstring held = {}) {
    keys_.push_back(key);
    // Filled in place: a use is moved often enough on its way into the map.
    CrossReferUse& use = uses_.emplace_back();
    use.Location = std::move(location);
    use.Context = context;
    use.Format = format;
    use.Held = std::move(held);
  }

  // Each use goes after every use of an equal operand already in the map, and the batch's uses
  // of equal operands stay in the order they were recorded: as inserting them one by one would.
  void AddTo(CrossReferIndex& index) {
    // Sorting indices rather than the uses moves each use only once, into the map. stable_sort
    // keeps recording order among equal keys.
    std::vector<uint32_t> order(keys_.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return keys_[a] < keys_[b]; });
    // Old entries are moved into `merged` as extracted nodes, not copied. Every insertion goes at
    // the end, which both sorted sequences allow.
    std::multimap<CrossReferKey, CrossReferUse> merged;
    auto old = index.Uses.begin();
    const auto takeOld = [&] {
      const auto next = std::next(old);
      merged.insert(merged.end(), index.Uses.extract(old));
      old = next;
    };
    for (const uint32_t i : order) {
      while (old != index.Uses.end() && !(keys_[i] < old->first)) takeOld();
      merged.emplace_hint(merged.end(), keys_[i], std::move(uses_[i]));
    }
    while (old != index.Uses.end()) takeOld();
    // After the swap the index holds the merged map, and the emptied old map leaves with `merged`.
    // Clearing the vectors lets the batch be filled and added again.
    index.Uses.swap(merged);
    keys_.clear();
    uses_.clear();
  }

 private:
  std::vector<CrossReferKey> keys_;
  std::vector<CrossReferUse> uses_;
};

// An operand that holds on to a variable's row or is refused for another binding, as a held use
// (CrossReferUse): after every address, by the row it holds on to (a variable that cannot be
// named has no address either), then the others; a bare address a variable was laid over under
// that address. False, nothing recorded, for any other operand. `format`: the slot's, when the
// instruction is known. `location` is taken only when the operand is recorded.
bool RecordHeld(UseBatch& batch, const Project& project, int unitKey, const SymbolScope& scope,
                const std::wstring& text, const std::wstring* format, CrossReferLocation& location,
                const std::wstring& context) {
  // Only an operand with a refusing binding is held. Every other operand falls through to parsing
  // in RecordOperand.
  if (!HasRefusingBinding(text)) return false;
  const OperandBinding binding = ReadOperandBinding(text);
  const LocalVarTable* locals = scope.Locals;
  // A row binding counts only when the unit has local variables and the row lies within them. An
  // out-of-range row falls to the final deleted-variable text.
  const bool onRow = (binding.Kind == OperandBindingKind::Row || binding.Kind == OperandBindingKind::Dormant) &&
                     locals != nullptr && binding.Row >= 0 && static_cast<size_t>(binding.Row) < locals->size();
  // A slot of the int maximum sorts held uses after every real address. The Byte field carries the
  // row, so uses held on rows sort by row, and the others sort after them.
  CrossReferKey key{0, std::numeric_limits<int>::max(), 0, onRow ? binding.Row : std::numeric_limits<int>::max(), 0, 0};
  std::wstring listed;
  std::wstring what;
  if (onRow) {
    what = PickText(L"held on ", L"保持于") + LocalRowPlace(project, unitKey, *locals, static_cast<size_t>(binding.Row), false);
  } else if (binding.Kind == OperandBindingKind::Bare) {
    what = PickText(L"a bare address a variable was laid over", L"裸地址，其上已有变量");
    // A bare address is parsed under the slot's format, or as written when the instruction is
    // unknown. If neither parse takes it, the key stays as built above and `listed` stays empty.
    const std::wstring shown(binding.Shown);
    if (format == nullptr) {
      ParseWrittenUse(shown, project.MemoryAreas, listed, key);
    } else if (ParseUse(shown, project.MemoryAreas, *format, key)) {
      listed = *format;
    }
  } else if (binding.Kind == OperandBindingKind::Foreign) {
    switch (binding.Origin) {
      case ForeignOrigin::AnotherUnit: what = PickText(L"pasted from another program unit", L"从另一程序单元粘贴"); break;
      case ForeignOrigin::AnotherProject: what = PickText(L"pasted from another project", L"从另一项目粘贴"); break;
      case ForeignOrigin::BeforeReopen:
        what = PickText(L"copied before the project was opened again", L"在项目重新打开之前复制");
        break;
      case ForeignOrigin::AnotherWorkbench:
        what = PickText(L"copied from this project open in another workbench", L"从另一工作台中打开的本项目复制");
        break;
      case ForeignOrigin::Unvouched:
        what = PickText(L"pasted from a clipboard entry this workbench did not copy", L"从并非本工作台复制的剪贴板内容粘贴");
        break;
      case ForeignOrigin::Untracked:
        what = PickText(L"where it came from was lost in the statement-list editor", L"其来源在语句表编辑器中未能记住");
        break;
    }
  } else if (binding.Kind == OperandBindingKind::Unsure) {
    what = PickText(L"which variable it names is not known", L"无法判断其指向的变量");
  } else if (binding.Kind == OperandBindingKind::Piece) {
    what = PickText(L"a part of ", L"") + std::wstring(binding.WasShown) +
           PickText(L", to be joined again or written again", L" 的一部分，须重新连接或重新写入");
  } else if (binding.Kind == OperandBindingKind::Altered) {
    what = PickText(L"changed from ", L"由 ") + std::wstring(binding.WasShown) +
           PickText(L", to be written again", L" 改写而来，须重新写入");
  } else {
    what = PickText(L"its variable was deleted", L"其变量已删除");
  }
  // The reason goes in parentheses after the context. Held carries the shown text, which the views
  // list as the symbol and which keeps the use out of the usage grids.
  batch.Record(key, std::move(location), context + PickText(L" (", L"（") + what + PickText(L")", L"）"), listed,
               std::wstring(binding.Shown));
  return true;
}

// The use of one operand: held (RecordHeld), or parsed under the slot's format. One no slot takes
// as written (the instruction is not known, or the slot refuses it: a line or element drawn red) is
// listed by what it is written as, a value of the PLC type, as long as it stands in the program.
void RecordOperand(UseBatch& batch, const Project& project, int unitKey, const SymbolScope& scope,
                   const std::wstring& written, const std::wstring* format, CrossReferLocation location,
                   const std::wstring& context) {
  // A held operand is recorded as it is and never parsed. `location` is moved from only when
  // RecordHeld returns true.
  if (RecordHeld(batch, project, unitKey, scope, written, format, location, context)) return;
  std::wstring text = written;
  // The symbol lookup rewrites the local copy in place, so the operand text in the program is left
  // unchanged.
  LookupSymbolNamePrefixed(text, project.Symbols, scope);
  CrossReferKey key;
  if (format != nullptr && ParseUse(text, project.MemoryAreas, *format, key)) {
    batch.Record(key, std::move(location), context, *format);
    return;
  }
  std::wstring listed;
  // When neither the slot's format nor any written format takes the text, nothing is recorded for
  // this operand.
  if (ParseWrittenUse(text, project.MemoryAreas, listed, key)) batch.Record(key, std::move(location), context, listed);
}

void RecordStlNetwork(UseBatch& batch, const Project& project, int unitKey, int networkIndex,
                      const Network& network, const SymbolScope& scope) {
  std::vector<const FunStlRecord*> definitions;  // one buffer for every line
  std::wstring shown;                            // what the first token of a line no definition reads shows
  for (size_t l = 0; l < network.Lines.size(); ++l) {
    const StlLine& line = network.Lines[l];
    // A line with no mnemonic, no operands and no binding on its first token has nothing to
    // record.
    if (line.Mnemonic.empty() && line.Operands.empty() && !HasOperandBinding(StlFirstTokenOperand(line))) continue;
    // Whether a definition reads the line, as the program search asks it.
    const bool read = StlLineReads(line, unitKey);
    definitions.clear();
    if (read) {
      std::wstring mnemonic = line.Mnemonic;
      // The mnemonic used for lookup has a page name replaced by its address. The context still
      // shows the mnemonic as written.
      ReplacePageNameByAddress(project.Program.SubroutineTable, mnemonic);
      FindStlInstructionDefs(project.Instructions, mnemonic, line.Operands.size(), definitions);
    }
    // With one definition it is used directly. With several, the one the operands resolved to
    // addresses fit is chosen. With none, every operand is recorded by what it is written as.
    const FunStlRecord* chosen = definitions.size() == 1 ? definitions.front() : nullptr;
    if (definitions.size() > 1) {
      std::vector<std::wstring> texts = line.Operands;
      for (std::wstring& text : texts) LookupSymbolNamePrefixed(text, project.Symbols, scope);
      chosen = ChooseStlDefinition(definitions, texts, project.MemoryAreas);
    }
    // The first token of a line no definition reads is an operand, listed as the others are (each
    // by what it is written as, with no instruction to say what it is); the line's context is what
    // that token shows.
    if (!read) shown = StlFirstTokenName(line);
    const std::wstring& context = read ? line.Mnemonic : shown;
    const int count = static_cast<int>(line.Operands.size());
    // A line no definition reads starts at kStlFirstToken, so its first token is recorded too. No
    // definition was looked up for such a line, so `chosen` is null and none of its operands gets
    // a slot format.
    for (int i = read ? 0 : kStlFirstToken; i < count; ++i) {
      const size_t at = static_cast<size_t>(i);
      RecordOperand(batch, project, unitKey, scope, i == kStlFirstToken ? StlFirstTokenOperand(line) : line.Operands[at],
                    chosen != nullptr && i >= 0 ? &chosen->Operands[at].Capacity : nullptr,
                    MakeStlOperandLocation(unitKey, networkIndex, static_cast<int>(l), i), context);
    }
  }
}

// An element is looked up by its kind, by its name with a page name replaced by its reference
// name, and by the size of each of its three operand lists.
void RecordLadNetwork(UseBatch& batch, const Project& project, int unitKey, int networkIndex,
                      const Network& network, const SymbolScope& scope) {
  std::vector<const FunLadRecord*> definitions;  // one buffer for every element
  for (const LadElement& element : network.Grid.Elements) {
    // Lines and elements without operands use nothing.
    if (element.OperandId.empty() && element.OperandIn.empty() && element.OperandOut.empty()) continue;
    std::wstring name = element.Name;
    ReplacePageNameByReferenceName(project.Program.SubroutineTable, name);
    const LadElementKey elementKey{element.Kind, name, element.OperandId.size(), element.OperandIn.size(),
                                   element.OperandOut.size()};
    FindLadElementDefs(project.Instructions, elementKey, definitions);
    const FunLadRecord* chosen = definitions.size() == 1 ? definitions.front() : nullptr;
    if (definitions.size() > 1) {
      std::vector<std::wstring> texts;
      // The texts are laid out id operands first, then in, then out, each resolved from symbol to
      // address, for ChooseLadDefinition to match against each definition.
      for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
        for (const ElementOperand& operand : *list) {
          texts.push_back(operand.Text);
          LookupSymbolNamePrefixed(texts.back(), project.Symbols, scope);
        }
      }
      chosen = ChooseLadDefinition(definitions, texts, project.MemoryAreas);
    }
    const std::wstring context = DecorateElementName(element.Kind, element.Name);
    const std::vector<ElementOperand>* lists[3] = {&element.OperandId, &element.OperandIn, &element.OperandOut};
    const std::vector<OperandDef>* formats[3] = {nullptr, nullptr, nullptr};
    if (chosen != nullptr) {
      formats[0] = &chosen->OperandId;
      formats[1] = &chosen->OperandIn;
      formats[2] = &chosen->OperandOut;
    }
    for (int list = 0; list < 3; ++list) {
      for (size_t j = 0; j < lists[list]->size(); ++j) {
        // Operand j of a list takes the format of operand j of the chosen definition's matching
        // list. Without a chosen definition it is parsed as written.
        const std::wstring* format = formats[list] != nullptr ? &(*formats[list])[j].Capacity : nullptr;
        const int at = static_cast<int>(j);
        RecordOperand(batch, project, unitKey, scope, (*lists[list])[j].Text, format,
                      MakeLadOperandLocation(unitKey, networkIndex, element.Column, element.Row, list == 0 ? at : -1,
                                             list == 1 ? at : -1, list == 2 ? at : -1),
                      context);
      }
    }
  }
}

// Each unit is searched with its own local variables in scope. Networks of a kind other than the
// program's view mode are skipped.
void RecordBlockTable(UseBatch& batch, const Project& project, const BlockTable& table) {
  const int viewMode = project.Program.ViewMode;
  for (const auto& [key, record] : table.Working) {
    const SymbolScope scope{&record.Page.LocalVars, &project.MemoryAreas};
    const std::vector<Network>& networks = record.Page.Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      const Network& network = networks[n];
      if (network.Kind != viewMode) continue;
      if (network.Kind == kNetworkStl) {
        RecordStlNetwork(batch, project, key, static_cast<int>(n), network, scope);
      } else if (network.Kind == kNetworkLad) {
        RecordLadNetwork(batch, project, key, static_cast<int>(n), network, scope);
      }
    }
  }
}

// The address of bit 0 of a byte of a slot, printed as a value operand under the first of the
// formats that prints; empty when none does.
std::wstring UsageRowAddress(const MemoryAreaManager& manager, int slot, int byte, const wchar_t* const* formats) {
  // Up to four formats are tried in the caller's order. A format that throws or does not print
  // moves on to the next.
  for (int f = 0; f < 4; ++f) {
    try {
      const std::wstring format = formats[f];
      OperandFields fields;
      fields.kind = kKindValue;
      fields.slot = slot;
      fields.width = ParseOperandFormatWidth(format);
      fields.byte = byte;
      OperandAddress address;
      std::wstring text;
      if (MatchOperandWordWithFormat(format, manager, fields, address) && PrintOperandAddress(address, text)) {
        return text;
      }
    } catch (const ExceptionError&) {
    }
  }
  return {};
}

// Where a slot's rows start in BitUsage and in ByteUsage, and how many bytes the slot has, so
// marks can be placed without searching.
struct SlotRows {
  size_t FirstBitRow = 0;
  size_t FirstByteRow = 0;
  int64_t Bytes = 0;
};

// Bit b lands in row b/8, cell b%8; for example bit 19 goes to row 2, cell 3. Bits below 0 or past
// the slot's last byte are dropped.
void MarkBits(CrossReferIndex& index, const SlotRows& rows, int64_t firstBit, int64_t count, wchar_t mark) {
  for (int64_t b = firstBit; b < firstBit + count; ++b) {
    const int64_t byte = b / 8;
    if (b < 0 || byte >= rows.Bytes) continue;  // never beyond the region's own rows
    index.BitUsage[rows.FirstBitRow + static_cast<size_t>(byte)].Marks[static_cast<size_t>(b % 8)] = mark;
  }
}

// Byte k lands in row k/kByteUsageCells, cell k%kByteUsageCells of the slot's byte rows. Bytes
// outside the slot are dropped.
void MarkBytes(CrossReferIndex& index, const SlotRows& rows, int64_t firstByte, int64_t count, wchar_t mark) {
  for (int64_t k = firstByte; k < firstByte + count; ++k) {
    if (k < 0 || k >= rows.Bytes) continue;
    index.ByteUsage[rows.FirstByteRow + static_cast<size_t>(k / kByteUsageCells)].Marks[static_cast<size_t>(
        k % kByteUsageCells)] = mark;
  }
}

// Only a use whose word still matches its format and whose slot has usage rows is marked. Any
// other use leaves the grids unchanged.
void MarkUse(CrossReferIndex& index, const MemoryAreaManager& manager, const std::map<int, SlotRows>& slots,
             OperandWord word, const std::wstring& format) {
  OperandFields fields;
  OperandAddress address;
  try {
    UnpackOperandWord(word, manager, fields);
    if (!MatchOperandWordWithFormat(format, manager, fields, address)) return;
  } catch (const ExceptionError&) {
    return;
  }
  const auto found = slots.find(fields.slot);
  if (found == slots.end()) return;
  const SlotRows& rows = found->second;
  // Example: byte 2, bit 3 gives first bit 19.
  const int64_t firstBit = static_cast<int64_t>(fields.byte) * 8 + fields.bit;
  if (address.groups > 0) {
    // A digit-group operand (K4M10) covers four bits per group from its bit on.
    const int64_t count = static_cast<int64_t>(fields.group) * 4 + 4;
    MarkBits(index, rows, firstBit, count, L'K');
    MarkBytes(index, rows, firstBit / 8, (firstBit + count - 1) / 8 - firstBit / 8 + 1, L'K');
    return;
  }
  // A byte marks 8 bits and 1 byte, a word 16 and 2, a double word 32 and 4, all from bit 0 of its
  // byte. Any other width marks nothing.
  const int64_t byte = fields.byte;
  switch (fields.width) {
    case kWidthBit:
      MarkBits(index, rows, firstBit, 1, L'b');
      MarkBytes(index, rows, byte, 1, L'b');
      break;
    case kWidthByte:
      MarkBits(index, rows, byte * 8, 8, L'B');
      MarkBytes(index, rows, byte, 1, L'B');
      break;
    case kWidthWord:
      MarkBits(index, rows, byte * 8, 16, L'W');
      MarkBytes(index, rows, byte, 2, L'W');
      break;
    case kWidthDword:
      MarkBits(index, rows, byte * 8, 32, L'D');
      MarkBytes(index, rows, byte, 4, L'D');
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- locations and keys

CrossReferLocation MakeDataRowLocation(int pageKey, int row) { return {kLocationDataRow, pageKey, row}; }

CrossReferLocation MakeNetworkLocation(int unitKey, int network) { return {kLocationNetwork, unitKey, network}; }

// A location is a list of ints with its kind first. Each kind has a fixed length (3, 5 or 8) that
// FormatSearchLocation checks before reading it.
CrossReferLocation MakeStlOperandLocation(int unitKey, int network, int line, int operand) {
  return {kLocationStlOperand, unitKey, network, line, operand};
}

// The eight entries are kind, unit, network, column, row, then the id, in and out operand indices,
// with -1 for the two lists the operand is not in.
CrossReferLocation MakeLadOperandLocation(int unitKey, int network, int column, int row, int idIndex, int inIndex,
                                          int outIndex) {
  return {kLocationLadOperand, unitKey, network, column, row, idIndex, inIndex, outIndex};
}

// Word is not compared, so two keys with equal fields are equal whatever their packed words. They
// share a run of the multimap.
bool CrossReferKey::operator<(const CrossReferKey& other) const {
  return std::tie(Slot, Width, Byte, Bit, Kind) < std::tie(other.Slot, other.Width, other.Byte, other.Bit, other.Kind);
}

// Contacts, coils and blocks get their ladder frame around the name; every other kind keeps the
// name bare.
std::wstring DecorateElementName(int kind, const std::wstring& name) {
  switch (kind) {
    case kLadKindCont:
      return L"-|" + name + L"|-";
    case kLadKindCoil:
      return L"-(" + name + L")";
    case kLadKindBlock:
      return L"-[" + name + L"]";
    default:
      return name;
  }
}

// ---------------------------------------------------------------- lifecycle

void ResetCrossReferIndex(CrossReferIndex& index) { AssignCrossReferIndex(index, CrossReferIndex()); }

// A plain member-wise copy, so ResetCrossReferIndex leaves every list empty.
void AssignCrossReferIndex(CrossReferIndex& index, const CrossReferIndex& other) { index = other; }

// Clearing Uses matters before collecting again: AddTo merges into whatever uses the map still
// holds.
void ClearCrossReferences(CrossReferIndex& index) {
  index.Uses.clear();
  index.Rows.clear();
  index.BitUsage.clear();
  index.ByteUsage.clear();
  index.BitCells.clear();
  index.ByteCells.clear();
}

// ---------------------------------------------------------------- collecting uses

void CollectDataBlockReferences(CrossReferIndex& index) { CollectDataBlockReferences(index, CurrentProject()); }

// Only rows with every completeness flag set and a type that indexes an address template are read.
// Symbols are looked up in the global scope only, and the row's value serves as the context.
void CollectDataBlockReferences(CrossReferIndex& index, const Project& project) {
  const DataBlockTable& table = project.DataBlocks;
  const SymbolScope globalOnly{nullptr, &project.MemoryAreas};
  UseBatch batch;
  for (const auto& [key, page] : table.Working) {
    for (size_t r = 0; r < page.Rows.size(); ++r) {
      const DataRow& row = page.Rows[r];
      if ((row.CheckFlags & kDataRowComplete) != kDataRowComplete) continue;
      if (row.Type < 0 || static_cast<size_t>(row.Type) >= table.AddressTemplates.size()) continue;
      std::wstring text = row.Address;
      LookupSymbolName(text, globalOnly, project.Symbols);
      const std::wstring& format = table.AddressTemplates[static_cast<size_t>(row.Type)];
      CrossReferKey useKey;
      if (!ParseUse(text, project.MemoryAreas, format, useKey)) continue;
      batch.Record(useKey, MakeDataRowLocation(key, static_cast<int>(r)), row.Value, format);
    }
  }
  batch.AddTo(index);
}

void BuildCrossReference(CrossReferIndex& index) { BuildCrossReference(index, CurrentProject()); }

// Both unit tables fill one batch, so their uses are merged into the index in a single step.
void BuildCrossReference(CrossReferIndex& index, const Project& project) {
  UseBatch batch;
  RecordBlockTable(batch, project, project.Program.InterruptTable);
  RecordBlockTable(batch, project, project.Program.SubroutineTable);
  batch.AddTo(index);
}

// ---------------------------------------------------------------- views

void BuildCrossReferViews(CrossReferIndex& index) { BuildCrossReferViews(index, CurrentProject()); }

// Every view is rebuilt from scratch out of `index.Uses`, so it can be called again without
// collecting anew.
void BuildCrossReferViews(CrossReferIndex& index, const Project& project) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  const SymbolScope globalOnly{nullptr, &manager};

  // Rows follow the multimap's order: by key, then by the order uses were added.
  index.Rows.clear();
  index.Rows.reserve(index.Uses.size());
  for (const auto& [key, use] : index.Uses) {
    CrossReferRow row;
    row.Word = key.Word;
    row.Location = use.Location;
    try {
      // A use with no format, such as a held use whose shown text did not parse, gets no address.
      // A format that throws gives none either.
      if (!use.Format.empty()) FormatOperandWord(manager, use.Format, key.Word, row.Address);
    } catch (const ExceptionError&) {
      row.Address.clear();
    }
    std::wstring symbol = row.Address;
    // A held use shows its held text as the symbol. Otherwise a symbol is listed only when the
    // lookup turned the address into a different text.
    if (!use.Held.empty()) {
      row.Symbol = use.Held;
    } else if (!row.Address.empty() && LookupOperandSymbolPrefixed(symbol, project.Symbols, globalOnly) &&
               symbol != row.Address) {
      row.Symbol = symbol;
    }
    FormatSearchLocation(use.Location, project, row.LocationText);
    row.Context = use.Context;
    index.Rows.push_back(std::move(row));
  }

  // Bit rows prefer the bit format and byte rows the byte format for their address label, each
  // falling back through the others.
  static const wchar_t* const kBitFormats[4] = {L"Tv:", L"Bv:", L"Wv:", L"Dv:"};
  static const wchar_t* const kByteFormats[4] = {L"Bv:", L"Wv:", L"Dv:", L"Tv:"};
  index.BitUsage.clear();
  index.ByteUsage.clear();
  index.BitCells.clear();
  index.ByteCells.clear();
  std::map<int, SlotRows> slots;
  for (const MemoryRegion& region : manager.Regions) {
    // Only the four input and output areas get usage rows, and only the first non-empty region
    // seen for each slot.
    if (region.Area != kAreaDi && region.Area != kAreaDo && region.Area != kAreaRi && region.Area != kAreaRo) continue;
    const int64_t bytes = region.Size();
    if (bytes <= 0 || slots.count(region.Slot) != 0) continue;
    slots[region.Slot] = SlotRows{index.BitUsage.size(), index.ByteUsage.size(), bytes};
    // One bit row per byte of the slot, every one of its cells present.
    for (int64_t k = 0; k < bytes; ++k) {
      index.BitUsage.push_back(
          UsageRow{UsageRowAddress(manager, region.Slot, static_cast<int>(k), kBitFormats), std::wstring(kBitUsageCells, L' ')});
      index.BitCells.emplace_back(kBitUsageCells, true);
    }
    // Byte rows hold kByteUsageCells bytes each, and cells past the slot's end are marked absent.
    // If rows held 8 cells, a 10-byte slot would give two rows, the second with two present cells.
    for (int64_t r = 0; r * kByteUsageCells < bytes; ++r) {
      const int64_t first = r * kByteUsageCells;
      index.ByteUsage.push_back(UsageRow{UsageRowAddress(manager, region.Slot, static_cast<int>(first), kByteFormats),
                                         std::wstring(kByteUsageCells, L' ')});
      UsageCellSet cells(kByteUsageCells, false);
      for (int j = 0; j < kByteUsageCells; ++j) cells[static_cast<size_t>(j)] = first + j < bytes;
      index.ByteCells.push_back(std::move(cells));
    }
  }

  for (const auto& [key, use] : index.Uses) {
    // Held uses have no address to mark, so the grids show only parsed uses.
    if (use.Held.empty()) MarkUse(index, manager, slots, key.Word, use.Format);
  }
}

void RebuildCrossReferIndex() { RebuildCrossReferIndex(CurrentProject()); }

// The data block uses go in before the program's, so among equal keys the data rows come first in
// the listing.
void RebuildCrossReferIndex(Project& project) {
  CrossReferIndex& index = project.CrossReferences;
  ClearCrossReferences(index);
  CollectDataBlockReferences(index, project);
  BuildCrossReference(index, project);
  BuildCrossReferViews(index, project);
}

// ---------------------------------------------------------------- texts and order

bool FormatSearchLocation(const CrossReferLocation& location, std::wstring& text) {
  return FormatSearchLocation(location, CurrentProject(), text);
}

bool FormatSearchLocation(const CrossReferLocation& location, const Project& project, std::wstring& text) {
  // A location of unknown kind, or of a length that does not fit its kind, gives false and leaves
  // `text` untouched.
  if (location.empty()) return false;
  const size_t count = location.size();
  const int kind = location[0];
  std::wstring result;
  if (kind == kLocationDataRow && count == 3) {
    result = DescribeTablePageKey(project.DataBlocks, location[1]) + L"  Ln " + std::to_wstring(location[2]);
  } else if ((kind == kLocationNetwork && count == 3) || (kind == kLocationStlOperand && count == 5) ||
             (kind == kLocationLadOperand && count == 8)) {
    project.Program.DescribeProgramUnitKey(location[1], result);
    result += L"  NETWORK " + std::to_wstring(location[2]);
    if (kind == kLocationStlOperand) result += L"  Ln " + std::to_wstring(location[3]);
    if (kind == kLocationLadOperand) {
      result += L"  Col " + std::to_wstring(location[3]) + L"  Row " + std::to_wstring(location[4]);
    }
  } else {
    return false;
  }
  text = std::move(result);
  return true;
}

bool CompareOperandWords(OperandWord a, OperandWord b) { return CompareOperandWords(CurrentProject().MemoryAreas, a, b); }

// Orders the unpacked fields just as CrossReferKey does, so words compare as their keys in the
// index sort.
bool CompareOperandWords(const MemoryAreaManager& manager, OperandWord a, OperandWord b) {
  OperandFields x;
  OperandFields y;
  UnpackOperandWord(a, manager, x);
  UnpackOperandWord(b, manager, y);
  return std::tie(x.slot, x.width, x.byte, x.bit, x.kind) < std::tie(y.slot, y.width, y.byte, y.bit, y.kind);
}

}  // namespace Brenno
