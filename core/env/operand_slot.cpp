#include "core/env/operand_slot.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/number_text.h"
#include "core/env/operand_format.h"
#include "core/env/operand_word.h"
#include "core/env/page_names.h"
#include "core/env/utilities.h"

namespace Brenno {

namespace {

bool IsIntegerType(int type) { return type >= kDataTypeBit && type < kDataTypeReal; }

// Whether the slot's format takes constants of a constant type (Bit to Real).
bool SlotTakesConstants(const OperandDef& slot) {
  return (ParseOperandFormatFlags(slot.Capacity) & kFormatConstant) != 0 && slot.Const >= kDataTypeBit &&
         slot.Const <= kDataTypeReal;
}

// The bits an operand covers in its region, as bit positions from the region's first byte.
struct BitSpan {
  int64_t first = 0;
  int64_t last = 0;
};

BitSpan SpanOf(const MemoryRegion& region, const MemoryAccess& access, const OperandFields& fields) {
  const int64_t first = 8 * static_cast<int64_t>(fields.byte) + fields.bit;
  int64_t bits = WidthBits(access.Width);
  switch (ShapeOfAccess(access)) {
    case AccessShape::A:
    case AccessShape::B:
      bits = 1;
      break;
    case AccessShape::C:
    case AccessShape::D:
      if (region.GroupEnable != 0) bits = 4 * (static_cast<int64_t>(fields.group) + 1);
      break;
    default:
      break;
  }
  return {first, first + std::max<int64_t>(bits, 1) - 1};
}

// The bits the access reads from the operand's first bit: its whole width (and step), whatever
// digit groups the operand names, as the region's range check counts them.
BitSpan WholeSpanOf(const MemoryRegion& region, const MemoryAccess& access, const OperandFields& fields) {
  const AccessShape shape = ShapeOfAccess(access);
  if (shape != AccessShape::C && shape != AccessShape::D) return SpanOf(region, access, fields);
  const int64_t first = 8 * static_cast<int64_t>(fields.byte) + fields.bit;
  const int64_t bytes = shape == AccessShape::D ? std::max(WidthBytes(access.Width), WidthBytes(access.Step))
                                                : WidthBytes(access.Width);
  return {first, first + 8 * bytes - 1};
}

// The span of an address text of the region (the bits of the first access it is written for),
// false when the text is no value address of the region.
bool AddressTextSpan(const MemoryRegion& region, const std::wstring& text, BitSpan& span) {
  OperandAddress address;
  if (!ScanOperandText(text, address) || address.kind != kKindValue) return false;
  for (const MemoryAccess& access : region.Accesses) {
    OperandFields fields;
    if (IsAccessPrefix(address.prefix, region, access) && ComputeOperandOffset(region, access, address, fields) &&
        IsOperandInRange(region, access, fields)) {
      span = SpanOf(region, access, fields);
      return true;
    }
  }
  return false;
}

// One address range of a slot that lies in a region.
struct RegionLimit {
  const AddressRange* range = nullptr;
  BitSpan span;
};

// The slot's address ranges whose two ends are addresses of the region, in slot order.
std::vector<RegionLimit> LimitsIn(const OperandDef& slot, const MemoryRegion& region) {
  std::vector<RegionLimit> limits;
  for (const AddressRange& range : slot.Addresses) {
    BitSpan first;
    BitSpan last;
    if (AddressTextSpan(region, range.First, first) && AddressTextSpan(region, range.Last, last)) {
      limits.push_back({&range, {first.first, last.last}});
    }
  }
  return limits;
}

// The last bit the operand may reach from its start in the region: the end of the address range
// it starts in, else the end of the region; nothing when the start itself is not admitted.
std::optional<int64_t> LastAdmittedBit(const OperandDef& slot, const MemoryRegion& region, int64_t start) {
  const std::vector<RegionLimit> limits = LimitsIn(slot, region);
  if (limits.empty()) return 8 * region.Size() - 1;
  for (const RegionLimit& limit : limits) {
    if (start >= limit.span.first && start <= limit.span.last) return limit.span.last;
  }
  return std::nullopt;
}

std::wstring RangeText(const AddressRange& range) {
  return range.First == range.Last ? range.First : range.First + L" ~ " + range.Last;
}

// The bits one operand of the access covers: 1 for a bit, the widest digit groups where the
// region counts wider accesses in them (K4M0 of a word), else the access width.
int64_t OperandBits(const MemoryRegion& region, const MemoryAccess& access) {
  OperandFields widest;
  const AccessShape shape = ShapeOfAccess(access);
  if ((shape == AccessShape::C || shape == AccessShape::D) && region.GroupEnable != 0) {
    widest.group = WidthBits(access.Width) / 4 - 1;
  }
  const BitSpan span = SpanOf(region, access, widest);
  return span.last - span.first + 1;
}

// The bits between the starts of two neighbouring operands of the access: one for accesses that
// start on any bit, the step for those that start on a byte or word (measured from the region's
// first byte).
int64_t StartStep(const MemoryAccess& access) {
  const AccessShape shape = ShapeOfAccess(access);
  return shape == AccessShape::D || shape == AccessShape::E ? 8 * int64_t{WidthBytes(access.Step)} : 1;
}

int64_t FloorTo(int64_t value, int64_t step) {
  const int64_t q = value / step;
  return (q * step > value ? q - 1 : q) * step;
}

// The text of the operand of the access that starts at the bit (in its widest digit groups);
// empty where it cannot be written.
std::wstring AddressAtBit(const MemoryRegion& region, const MemoryAccess& access, int64_t bit) {
  if (bit < 0 || bit / 8 > std::numeric_limits<int32_t>::max()) return {};
  OperandFields fields;
  fields.kind = kKindValue;
  fields.slot = region.Slot;
  fields.width = access.Width;
  fields.byte = static_cast<int32_t>(bit / 8);
  fields.bit = static_cast<int32_t>(bit % 8);
  const AccessShape shape = ShapeOfAccess(access);
  if ((shape == AccessShape::C || shape == AccessShape::D) && region.GroupEnable != 0) {
    fields.group = WidthBits(access.Width) / 4 - 1;
  }
  OperandAddress address;
  std::wstring text;
  if (!BuildOperandAddress(fields, access, region, address) || !PrintOperandAddress(address, text)) return {};
  return text;
}

// One range of addresses a refusal or a hint names, "K4M8030 ~ K4M8044", with the region it lies
// in (null for one that is not merged with others).
struct RangePiece {
  std::wstring first;
  std::wstring last;
  const MemoryRegion* region = nullptr;

  std::wstring Text() const { return first == last ? first : first + L" ~ " + last; }
};

// The operands of the access (in its widest digit groups) whose whole span lies within the bits
// [first, last] of the region, as their first and last start: K4M8030 ~ K4M8044 of M8030 ~ M8059
// for a word, M8010 of M8010 for a bit. Nothing when none fits.
std::optional<RangePiece> StartsWithin(const MemoryRegion& region, const MemoryAccess& access, int64_t first,
                                       int64_t last) {
  if (ShapeOfAccess(access) == AccessShape::None) return std::nullopt;
  // The access's own last start bounds the starts as well.
  std::wstring accessFirst;
  std::wstring accessLast;
  DescribeAccessRange(region, access, accessFirst, accessLast);
  BitSpan lastOfAccess;
  if (!AddressTextSpan(region, accessLast, lastOfAccess)) return std::nullopt;
  const int64_t step = StartStep(access);
  const int64_t low = -FloorTo(-std::max<int64_t>(first, 0), step);
  const int64_t high = std::min(FloorTo(last - OperandBits(region, access) + 1, step), lastOfAccess.first);
  if (high < low) return std::nullopt;
  RangePiece piece{AddressAtBit(region, access, low), AddressAtBit(region, access, high), &region};
  if (piece.first.empty() || piece.last.empty()) return std::nullopt;
  return piece;
}

// The value ranges of a candidate of the slot: within its address ranges in the candidate's
// region, written as the access takes them (K4M8030 ~ K4M8044 for the special relays M8030 ~
// M8059 in a word), else the whole access.
std::vector<RangePiece> SlotValuePieces(const OperandDef& slot, const OperandCandidate& candidate) {
  const MemoryRegion& region = *candidate.region;
  const std::vector<RegionLimit> limits = LimitsIn(slot, region);
  std::vector<RangePiece> pieces;
  if (limits.empty()) {
    RangePiece whole{{}, {}, &region};
    DescribeAccessRange(region, *candidate.access, whole.first, whole.last);
    pieces.push_back(whole);
    return pieces;
  }
  for (const RegionLimit& limit : limits) {
    if (auto piece = StartsWithin(region, *candidate.access, limit.span.first, limit.span.last)) {
      pieces.push_back(*piece);
    }
  }
  return pieces;
}

std::vector<std::wstring> SlotValueTexts(const OperandDef& slot, const OperandCandidate& candidate) {
  std::vector<std::wstring> texts;
  for (const RangePiece& piece : SlotValuePieces(slot, candidate)) texts.push_back(piece.Text());
  return texts;
}

// A range end as merging compares it: the number of an address without a bit part, in its
// region's radix, and the address as scanned; no number for any other text.
struct RangeEnd {
  std::optional<int64_t> number;
  OperandAddress address;
};

RangeEnd EndOf(const RangePiece& piece, const std::wstring& text) {
  RangeEnd end;
  int64_t number = 0;
  if (piece.region != nullptr && ScanOperandText(text, end.address) && end.address.bit.empty() &&
      ParseInt64Text(piece.region->OffsetBase, end.address.number, number, TrailingText::Refused)) {
    end.number = number;
  }
  return end;
}

// A piece with its ends scanned once: merging compares each piece with many others.
struct ScannedPiece {
  RangePiece piece;
  RangeEnd low;
  RangeEnd high;
};

// Joins the piece into `into` where both are the same, or they overlap or follow one another
// without a gap and are spelled alike (the same kind mark, prefix and digit groups, numbers of one
// radix and length, no bit part).
bool JoinInto(ScannedPiece& into, const ScannedPiece& piece) {
  if (into.piece.Text() == piece.piece.Text()) return true;
  const auto& low1 = into.low.number;
  const auto& high1 = into.high.number;
  const auto& low2 = piece.low.number;
  const auto& high2 = piece.high.number;
  if (!low1 || !high1 || !low2 || !high2) return false;
  const auto spelling = [](const RangeEnd& end) {
    return std::tie(end.address.kind, end.address.prefix, end.address.groups);
  };
  const MemoryRegion* region1 = into.piece.region;
  const MemoryRegion* region2 = piece.piece.region;
  if (spelling(into.low) != spelling(piece.low) || spelling(into.high) != spelling(into.low) ||
      spelling(piece.high) != spelling(piece.low) || region1->OffsetBase != region2->OffsetBase ||
      region1->OffsetLength != region2->OffsetLength || *low2 > *high1 + 1 || *low1 > *high2 + 1) {
    return false;
  }
  if (*low2 < *low1) {
    into.piece.first = piece.piece.first;
    into.low = piece.low;
  }
  if (*high2 > *high1) {
    into.piece.last = piece.piece.last;
    into.high = piece.high;
  }
  return true;
}

// The pieces with those that overlap or follow one another joined, each where the first of them
// stood: C0 ~ C199 of the 16-bit counters and C200 ~ C255 of the 32-bit ones are C0 ~ C255, the
// words D0 ~ D4095 and D4000 ~ D7999 of two regions over the same memory D0 ~ D7999.
std::vector<RangePiece> MergePieces(std::vector<RangePiece> pieces) {
  std::vector<ScannedPiece> scanned;
  scanned.reserve(pieces.size());
  for (RangePiece& piece : pieces) {
    RangeEnd low = EndOf(piece, piece.first);
    RangeEnd high = EndOf(piece, piece.last);
    scanned.push_back({std::move(piece), std::move(low), std::move(high)});
  }
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < scanned.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < scanned.size() && !joined; ++j) {
        if (JoinInto(scanned[i], scanned[j])) {
          scanned.erase(scanned.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
  }
  std::vector<RangePiece> merged;
  merged.reserve(scanned.size());
  for (ScannedPiece& piece : scanned) merged.push_back(std::move(piece.piece));
  return merged;
}

// The number of bits an address text of the slot leaves from its start to the end of its region
// or address range; nothing when the text is no plain address the slot takes.
std::optional<int64_t> BitsFrom(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  OperandAddress address;
  OperandFields fields;
  const MemoryRegion* region = nullptr;
  const MemoryAccess* access = nullptr;
  if (!ScanOperandText(text, address) || address.kind != kKindValue ||
      !MatchSlotAddress(slot, manager, address, fields, &region, &access)) {
    return std::nullopt;
  }
  const int64_t start = SpanOf(*region, *access, fields).first;
  const std::optional<int64_t> last = LastAdmittedBit(slot, *region, start);
  if (!last) return std::nullopt;
  return *last - start + 1;
}

std::optional<int64_t> ConstantOf(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  ConstantOperand constant;
  if (!ParseSlotConstant(constant, manager, slot, text) || constant.index != -1) return std::nullopt;
  return SlotTypedValue(slot, constant.value);
}

// An address that starts inside a region and access of the slot's format but runs past the
// region's end (the 32-bit D7999, whose pair would reach D8000), or past the end of the slot's
// address range it starts in (K4M8016 of a word, whose bits reach M8020 past M8015 ~ M8019): the
// region, the access, the first bit past that end and the range (null for the region's end).
struct Overrun {
  const MemoryRegion* region = nullptr;
  const MemoryAccess* access = nullptr;
  BitSpan span;
  int64_t end = 0;
  const AddressRange* range = nullptr;
};

// Whether an operand starts where the access's step lets it: a word of D on a word, a double word
// of VD on any byte; any bit starts an operand of a step of bits (Y400, K4M3070).
bool StartsOnStep(const MemoryAccess& access, const OperandFields& fields) {
  return access.Step == kWidthBit || fields.byte % WidthBytes(access.Step) == 0;
}

std::optional<Overrun> FindOverrun(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  OperandAddress address;
  if (!ScanOperandText(text, address) || address.kind != kKindValue) return std::nullopt;
  std::vector<OperandCandidate> candidates;
  CollectOperandCandidates(slot.Capacity, manager, candidates);
  for (const OperandCandidate& candidate : candidates) {
    const MemoryRegion& region = *candidate.region;
    const MemoryAccess& access = *candidate.access;
    OperandFields fields;
    if ((candidate.flags & kKindValue) == 0 || !IsAccessPrefix(address.prefix, region, access) ||
        !ComputeOperandOffset(region, access, address, fields) || !StartsOnStep(access, fields)) {
      continue;
    }
    const BitSpan span = SpanOf(region, access, fields);
    const int64_t size = 8 * region.Size();
    if (span.first < 0 || span.first >= size) continue;
    // The region's end bounds the whole width the access reads from its first bit (a word of
    // K1Y374 reads Y374 to Y413), the slot's address ranges the bits its digit groups name.
    const BitSpan whole = WholeSpanOf(region, access, fields);
    if (whole.last >= size) return Overrun{&region, &access, whole, size, nullptr};
    for (const RegionLimit& limit : LimitsIn(slot, region)) {
      if (span.first >= limit.span.first && span.first <= limit.span.last && span.last > limit.span.last) {
        return Overrun{&region, &access, span, limit.span.last + 1, limit.range};
      }
    }
  }
  return std::nullopt;
}

// Why the slots refuse an address that runs past the end of its region or of the address range it
// starts in, where that is why: ": as a 32-bit operand, D7999 reaches D8000, past the end of its
// area", ": as a 16-bit operand, K4M8016 reaches M8020, past the end of M8015 ~ M8019", naming the
// first unit of the access's step past that end; empty for any other text.
std::wstring DescribeOverrun(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                             const std::wstring& text) {
  OperandAddress address;
  if (!ScanOperandText(text, address)) return {};
  std::optional<Overrun> overrun;
  for (const OperandDef* slot : slots) {
    OperandFields taken;
    if (MatchSlotAddress(*slot, manager, address, taken)) return {};
    if (!overrun) overrun = FindOverrun(manager, *slot, text);
  }
  if (!overrun) return {};
  const auto unit = std::find_if(overrun->region->Accesses.begin(), overrun->region->Accesses.end(),
                                 [&](const MemoryAccess& a) { return a.Width == overrun->access->Step; });
  if (unit == overrun->region->Accesses.end()) return {};
  const std::wstring reached = AddressAtBit(*overrun->region, *unit, overrun->end);
  if (reached.empty()) return {};
  const std::wstring bits = std::to_wstring(overrun->span.last - overrun->span.first + 1);
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring past;
  std::wstring bitsFirst;
  std::wstring bitsLast;
  if (overrun->range == nullptr && overrun->region->GroupEnable != 0 && unit->Width == kWidthBit) {
    // Digit groups name bits: the bits of the area say where it ends.
    DescribeAccessRange(*overrun->region, *unit, bitsFirst, bitsLast);
  }
  if (!bitsFirst.empty()) {
    past = (chinese ? L"超出 " : L"past the end of ") + bitsFirst + L" ~ " + bitsLast;
  } else if (overrun->range == nullptr) {
    past = chinese ? L"超出其所在区域" : L"past the end of its area";
  } else {
    past = (chinese ? L"超出 " : L"past the end of ") + RangeText(*overrun->range);
  }
  return chinese ? L"：作为 " + bits + L" 位操作数，" + text + L" 延伸到 " + reached + L"，" + past
                 : L": as a " + bits + L"-bit operand, " + text + L" reaches " + reached + L", " + past;
}

}  // namespace

int64_t SlotTypedValue(const OperandDef& slot, uint32_t value) {
  switch (slot.Const) {
    case kDataTypeSint: return static_cast<int8_t>(value & 0xFFu);
    case kDataTypeInt: return static_cast<int16_t>(value & 0xFFFFu);
    case kDataTypeDint: return static_cast<int32_t>(value);
    case kDataTypeBit:
    case kDataTypeByte:
    case kDataTypeUsint: return value & 0xFFu;
    case kDataTypeWord:
    case kDataTypeUint: return value & 0xFFFFu;
    default: return value;
  }
}

namespace {

// Whether the text is of a kind the slot takes, though not as written: an address of a region
// and access its format names (C256 for a counter), or a number where it takes constants
// (K100000 for a 16-bit set value).
bool OfSlotKind(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  if (SlotTakesConstants(slot)) {
    ConstantOperand constant;
    for (const int type : {kDataTypeDint, kDataTypeUdint, kDataTypeReal}) {
      if (ParseConstantOperand(constant, manager, type, text)) return true;
    }
  }
  OperandAddress address;
  if (!ScanOperandText(text, address)) return false;
  std::vector<OperandCandidate> candidates;
  CollectOperandCandidates(slot.Capacity, manager, candidates);
  return std::any_of(candidates.begin(), candidates.end(), [&](const OperandCandidate& candidate) {
    return IsAccessPrefix(address.prefix, *candidate.region, *candidate.access);
  });
}

// How near a slot comes to taking an operand text, from farthest to nearest: not at all; of a
// kind it takes (OfSlotKind); an address that starts inside an area of the slot's format but runs
// past its end (FindOverrun); taken by its format or data type, whatever the slot's ranges
// (SlotTakesOperand).
enum class SlotFit { None, Kind, Overrun, Format };

SlotFit FitOfOperand(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  try {
    if (SlotTakesOperand(manager, slot, text)) return SlotFit::Format;
    if (FindOverrun(manager, slot, text)) return SlotFit::Overrun;
    return OfSlotKind(manager, slot, text) ? SlotFit::Kind : SlotFit::None;
  } catch (const ExceptionError&) {
    return SlotFit::None;  // a malformed format takes nothing
  }
}

// How well a definition's slots fit the operands, compared as a whole: first how many are at
// least of a kind they take, then how many they take (CountOperandsTaken), then how many come at
// least as near as an overrun. A definition that takes them all fits best. OUT C255, D7999 fits
// the 32-bit counter coil better than the 16-bit one, though each takes one operand and knows the
// other's kind: its D7999 only runs past the end of its area, where C255 is no 16-bit counter at
// all; OUT T256, K100000 fits the 16-bit coil, which knows T256 for a timer.
using DefinitionFit = std::array<size_t, 3>;

DefinitionFit FitOfOperands(std::initializer_list<const std::vector<OperandDef>*> lists,
                            const std::vector<std::wstring>& operands, const MemoryAreaManager& manager) {
  DefinitionFit fit{};
  size_t k = 0;
  for (const std::vector<OperandDef>* list : lists) {
    for (const OperandDef& slot : *list) {
      const SlotFit level = k < operands.size() ? FitOfOperand(manager, slot, operands[k]) : SlotFit::None;
      if (level >= SlotFit::Kind) ++fit[0];
      if (level >= SlotFit::Format) ++fit[1];
      if (level >= SlotFit::Overrun) ++fit[2];
      ++k;
    }
  }
  return fit;
}

DefinitionFit FitOfOperands(const FunStlRecord& def, const std::vector<std::wstring>& operands,
                            const MemoryAreaManager& manager) {
  return FitOfOperands({&def.Operands}, operands, manager);
}

DefinitionFit FitOfOperands(const FunLadRecord& def, const std::vector<std::wstring>& operands,
                            const MemoryAreaManager& manager) {
  return FitOfOperands({&def.OperandId, &def.OperandIn, &def.OperandOut}, operands, manager);
}

// The definition that fits best (FitOfOperands), the first of equals.
template <typename Record, typename Fit>
const Record* ChooseDefinition(const std::vector<const Record*>& defs, Fit fit_of) {
  if (defs.size() <= 1) return defs.empty() ? nullptr : defs.front();
  const Record* best = nullptr;
  DefinitionFit bestFit{};
  for (const Record* def : defs) {
    const DefinitionFit fit = fit_of(*def);
    if (best == nullptr || fit > bestFit) {
      best = def;
      bestFit = fit;
    }
  }
  return best;
}

}  // namespace

bool SlotTakesOperand(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  try {
    OperandWord word = 0;
    if (ParseOperandText(text, manager, slot.Capacity, word)) return true;
    if (!SlotTakesConstants(slot)) return false;
    ConstantOperand constant;
    return ParseConstantOperand(constant, manager, slot.Const, text);
  } catch (const ExceptionError&) {
    return false;  // a malformed format takes nothing
  }
}

size_t CountOperandsTaken(const FunStlRecord& def, const std::vector<std::wstring>& operands,
                          const MemoryAreaManager& manager) {
  return FitOfOperands(def, operands, manager)[1];
}

size_t CountOperandsTaken(const FunLadRecord& def, const std::vector<std::wstring>& operands,
                          const MemoryAreaManager& manager) {
  return FitOfOperands(def, operands, manager)[1];
}

const FunStlRecord* ChooseStlDefinition(const std::vector<const FunStlRecord*>& defs,
                                        const std::vector<std::wstring>& operands, const MemoryAreaManager& manager) {
  return ChooseDefinition(defs, [&](const FunStlRecord& def) { return FitOfOperands(def, operands, manager); });
}

const FunLadRecord* ChooseLadDefinition(const std::vector<const FunLadRecord*>& defs,
                                        const std::vector<std::wstring>& operands, const MemoryAreaManager& manager) {
  return ChooseDefinition(defs, [&](const FunLadRecord& def) { return FitOfOperands(def, operands, manager); });
}

const FunLadRecord* ChooseTypedLadDefinition(const InstructionLibrary& library,
                                             const std::vector<const FunLadRecord*>& defs,
                                             const std::vector<std::wstring>& typed, const MemoryAreaManager& manager) {
  return ChooseDefinition(defs, [&](const FunLadRecord& def) {
    const std::vector<int> order = LadOperandOrder(library, def);
    std::vector<std::wstring> sequence(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
      if (order[k] >= 0 && static_cast<size_t>(order[k]) < typed.size()) sequence[k] = typed[static_cast<size_t>(order[k])];
    }
    return FitOfOperands(def, sequence, manager);
  });
}

bool SignedFormOfUnsigned(const MemoryAreaManager& manager, const OperandDef& slot, std::wstring& text) {
  if (manager.FxMode == 0 || manager.Prefix10.empty()) return false;
  int bits = 0;
  if (slot.Const == kDataTypeSint) bits = 8;
  if (slot.Const == kDataTypeInt) bits = 16;
  if (slot.Const == kDataTypeDint) bits = 32;
  if (bits == 0 || text.compare(0, manager.Prefix10.size(), manager.Prefix10) != 0) return false;
  const std::size_t digits = manager.Prefix10.size();
  std::size_t end = digits;
  while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
  // The digits, then nothing or an index suffix.
  if (end == digits || end - digits > 10 || (end < text.size() && text[end] != L'Z' && text[end] != L'V')) {
    return false;
  }
  const uint64_t value = std::stoull(text.substr(digits, end - digits));
  const uint64_t span = uint64_t{1} << bits;
  if (value <= static_cast<uint64_t>(IntegerTypeRangeTable[slot.Const].Maximum) || value >= span) return false;
  const int64_t signedValue = static_cast<int64_t>(value) - static_cast<int64_t>(span);
  if (!ConstantFitsSlot(slot, static_cast<uint32_t>(value))) return false;
  text = manager.Prefix10 + std::to_wstring(signedValue) + text.substr(end);
  return true;
}

bool ConstantFitsSlot(const OperandDef& slot, uint32_t value) {
  if (!slot.HasRange() || !IsIntegerType(slot.Const)) return true;
  const int64_t typed = SlotTypedValue(slot, value);
  return std::any_of(slot.Ranges.begin(), slot.Ranges.end(),
                     [typed](const ValueRange& range) { return typed >= range.Min && typed <= range.Max; });
}

bool ParseSlotConstant(ConstantOperand& operand, const MemoryAreaManager& manager, const OperandDef& slot,
                       const std::wstring& text) {
  ConstantOperand read;
  if (!ParseConstantOperand(read, manager, slot.Const, text) || !ConstantFitsSlot(slot, read.value)) return false;
  operand = read;
  return true;
}

bool CheckSlotConstant(const MemoryAreaManager& manager, const OperandDef& slot, std::wstring& text) {
  ConstantOperand read;
  if (!ParseSlotConstant(read, manager, slot, text)) return false;
  return CheckConstantOperand(manager, slot.Const, text);
}

bool AddressFitsSlot(const OperandDef& slot, const MemoryRegion& region, const MemoryAccess& access,
                     const OperandFields& fields) {
  if (slot.Addresses.empty() || (fields.kind != kKindValue && fields.kind != kKindIndexed)) return true;
  const std::vector<RegionLimit> limits = LimitsIn(slot, region);
  if (limits.empty()) return true;
  const BitSpan span = SpanOf(region, access, fields);
  return std::any_of(limits.begin(), limits.end(), [&span](const RegionLimit& limit) {
    return span.first >= limit.span.first && span.last <= limit.span.last;
  });
}

bool MatchSlotAddress(const OperandDef& slot, const MemoryAreaManager& manager, const OperandAddress& address,
                      OperandFields& fields, const MemoryRegion** region, const MemoryAccess** access) {
  OperandFields found;
  const MemoryRegion* foundRegion = nullptr;
  const MemoryAccess* foundAccess = nullptr;
  if (!MatchOperandTextWithFormat(slot.Capacity, manager, address, found, &foundRegion, &foundAccess) ||
      !AddressFitsSlot(slot, *foundRegion, *foundAccess, found)) {
    return false;
  }
  fields = found;
  if (region != nullptr) *region = foundRegion;
  if (access != nullptr) *access = foundAccess;
  return true;
}

bool ParseSlotAddress(const std::wstring& text, const MemoryAreaManager& manager, const OperandDef& slot,
                      OperandWord& word) {
  OperandAddress address;
  OperandFields fields;
  if (!ScanOperandText(text, address) || !MatchSlotAddress(slot, manager, address, fields)) return false;
  PackOperandWord(word, manager, fields);
  return true;
}

OperandDef SlotInInstruction(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                             const std::vector<std::wstring>& texts, std::size_t index) {
  OperandDef slot = *slots[index];
  if (!slot.HasRelations() || !slot.HasRange() || texts.size() != slots.size()) return slot;
  auto other = [&](const std::wstring& name) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (k != index && slots[k]->Name == name) return k;
    }
    return std::nullopt;
  };
  int64_t bound = std::numeric_limits<int64_t>::max();
  try {
    if (const auto k = other(slot.Counts)) {
      if (const auto bits = BitsFrom(manager, *slots[*k], texts[*k])) bound = std::min(bound, *bits);
    }
    if (const auto k = other(slot.AtMost)) {
      if (const auto value = ConstantOf(manager, *slots[*k], texts[*k])) bound = std::min(bound, *value);
    }
  } catch (const ExceptionError&) {
    return slot;  // a malformed format of the other operand limits nothing
  }
  if (bound == std::numeric_limits<int64_t>::max()) return slot;
  // A count of bits counts them in either direction (SHRB's negative length).
  const int64_t low = slot.Counts.empty() ? std::numeric_limits<int64_t>::min() : -bound;
  std::vector<ValueRange> narrowed;
  for (const ValueRange& range : slot.Ranges) {
    const ValueRange part{std::max(range.Min, low), std::min(range.Max, bound)};
    if (part.Min <= part.Max) narrowed.push_back(part);
  }
  if (!narrowed.empty()) slot.Ranges = std::move(narrowed);
  return slot;
}

std::wstring SlotRangeText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  if (!slot.HasRange() || !IsIntegerType(slot.Const)) return TakenRangeText(manager, slot.Const, text);
  const int radix = RefusalRadix(slot.Const, ConstantTextRadix(manager, text));
  std::wstring ranges;
  for (const ValueRange& range : slot.Ranges) {
    const std::wstring low = FormatIntegerInRadix(manager, slot.Const, range.Min, radix);
    const std::wstring high = FormatIntegerInRadix(manager, slot.Const, range.Max, radix);
    ranges += (ranges.empty() ? L"" : L", ") + (range.Min == range.Max ? low : low + L" ~ " + high);
  }
  return ranges;
}

namespace {

bool IndexesAddresses(const MemoryAreaManager& manager) {
  return std::any_of(manager.Regions.begin(), manager.Regions.end(),
                     [](const MemoryRegion& region) { return (region.Use & kKindIndexed) != 0; });
}

// "Z8" of "D0Z8": an index register the PLC type does not have (its registers are Z0 ~ Z7 and V0 ~
// V7) after an address of a region that takes index registers; empty for any other text or a
// type that indexes no address. `address` receives the text before the register.
std::wstring UnknownIndexRegister(const MemoryAreaManager& manager, const std::wstring& text,
                                  std::wstring* address = nullptr) {
  if (!IndexesAddresses(manager)) return {};
  std::size_t end = text.find_last_not_of(L' ');
  if (end == std::wstring::npos) return {};
  std::size_t digits = end + 1;
  while (digits > 0 && text[digits - 1] >= L'0' && text[digits - 1] <= L'9') --digits;
  if (digits == end + 1 || digits < 2) return {};
  const wchar_t letter = static_cast<wchar_t>(std::towupper(text[digits - 1]));
  const wchar_t before = text[digits - 2];
  if ((letter != L'Z' && letter != L'V') || before < L'0' || before > L'9') return {};
  const std::wstring number = text.substr(digits, end + 1 - digits);
  const std::size_t significant = number.find_first_not_of(L'0');
  if (significant == std::wstring::npos || (number.size() - significant == 1 && number[significant] <= L'7')) return {};
  const std::wstring base = text.substr(0, digits - 1);
  OperandAddress scanned;
  if (!ScanOperandText(base, scanned) || scanned.kind != kKindValue) return {};
  const bool indexed = std::any_of(manager.Regions.begin(), manager.Regions.end(), [&](const MemoryRegion& region) {
    return (region.Use & kKindIndexed) != 0 &&
           std::any_of(region.Accesses.begin(), region.Accesses.end(),
                       [&](const MemoryAccess& access) { return IsAccessPrefix(scanned.prefix, region, access); });
  });
  if (!indexed) return {};
  if (address != nullptr) *address = base;
  return std::wstring(1, letter) + number;
}

// The text as the lists of a refusal read it: the address before an index register the type does
// not have (D0 of D0Z8), else the text.
std::wstring AddressPart(const MemoryAreaManager& manager, const std::wstring& text) {
  std::wstring address;
  return UnknownIndexRegister(manager, text, &address).empty() ? text : address;
}

bool AnyTakesConstants(const std::vector<const OperandDef*>& slots) {
  return std::any_of(slots.begin(), slots.end(), [](const OperandDef* slot) { return SlotTakesConstants(*slot); });
}

bool AnyTakesAddress(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                     const OperandAddress& address) {
  return std::any_of(slots.begin(), slots.end(), [&](const OperandDef* slot) {
    OperandFields fields;
    return MatchSlotAddress(*slot, manager, address, fields);
  });
}

std::wstring AddressesOfSlots(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                              const std::wstring& text) {
  struct SlotCandidate {
    const OperandDef* slot;
    OperandCandidate candidate;
  };
  std::vector<SlotCandidate> candidates;
  for (const OperandDef* slot : slots) {
    std::vector<OperandCandidate> found;
    CollectOperandCandidates(slot->Capacity, manager, found);
    for (const OperandCandidate& candidate : found) candidates.push_back({slot, candidate});
  }
  OperandAddress address;
  const bool scanned = ScanOperandText(AddressPart(manager, text), address);
  const int kind = scanned && address.kind != kKindIndexed ? address.kind : kKindValue;
  auto hasKind = [kind](const OperandCandidate& c) { return (c.flags & kind) != 0; };
  // The candidates of the text's kind named as the text is, else those of its region name, else all
  // of its kind.
  std::vector<const SlotCandidate*> chosen;
  for (int pass = 0; pass < 3 && chosen.empty(); ++pass) {
    for (const SlotCandidate& found : candidates) {
      const OperandCandidate& candidate = found.candidate;
      const std::wstring name = candidate.region->Name + candidate.access->Name;
      const bool named = pass == 0   ? scanned && name == address.prefix
                         : pass == 1 ? scanned && address.prefix.rfind(candidate.region->Name, 0) == 0
                                     : true;
      if (hasKind(candidate) && named) chosen.push_back(&found);
    }
  }
  std::vector<RangePiece> pieces;
  for (const SlotCandidate* found : chosen) {
    const OperandCandidate& candidate = found->candidate;
    if (kind == kKindValue) {
      for (const RangePiece& piece : SlotValuePieces(*found->slot, candidate)) pieces.push_back(piece);
      continue;
    }
    const std::wstring mark = kind == kKindAddress ? L"&" : L"*";
    RangePiece piece{{}, {}, candidate.region};
    DescribeAccessRange(*candidate.region, *candidate.access, piece.first, piece.last);
    pieces.push_back({mark + piece.first, mark + piece.last, candidate.region});
  }
  std::vector<std::wstring> texts;
  for (const RangePiece& piece : MergePieces(pieces)) texts.push_back(piece.Text());
  std::wstring joined;
  JoinText(joined, texts, L", ");
  return joined;
}

std::wstring TakenBySlots(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                          const std::wstring& text) {
  const bool constants = AnyTakesConstants(slots);
  OperandAddress address;
  bool written = false;
  // A word without digits ("inf") is no address, whatever letter it starts with.
  const std::wstring part = AddressPart(manager, text);
  if (part.find_first_of(L"0123456789") != std::wstring::npos && ScanOperandText(part, address)) {
    for (const MemoryRegion& region : manager.Regions) {
      if (region.Area != kAreaConst && address.prefix.rfind(region.Name, 0) == 0) written = true;
    }
  }
  if (written || !constants) {
    const std::wstring addresses = AddressesOfSlots(manager, slots, text);
    if (!addresses.empty() || !constants) return addresses;
  }
  std::vector<std::wstring> ranges;
  for (const OperandDef* slot : slots) {
    if (!SlotTakesConstants(*slot)) continue;
    const std::wstring range = SlotRangeText(manager, *slot, text);
    if (std::find(ranges.begin(), ranges.end(), range) == ranges.end()) ranges.push_back(range);
  }
  std::wstring joined;
  JoinText(joined, ranges, L", ");
  return joined;
}

// Why an address with an index register the type does not have is refused: ": Z8 is no index
// register (Z0 ~ Z7, V0 ~ V7)".
std::wstring DescribeUnknownIndexRegister(const MemoryAreaManager& manager, const std::wstring& text) {
  const std::wstring named = UnknownIndexRegister(manager, text);
  if (named.empty()) return {};
  return CurrentLanguage() == kLanguageChinese ? L"：" + named + L" 不是变址寄存器（Z0 ~ Z7、V0 ~ V7）"
                                               : L": " + named + L" is no index register (Z0 ~ Z7, V0 ~ V7)";
}

// How the slots take an address refused only for its digit groups or its index register: ": write
// Y000 (no digit groups here)" for K1Y000 in a bit coil, ": write K4M0 (digit groups K1 ~ K4 here)"
// for M0 in a word, ": write T0 (no index register here)" for T0Z1 where no index register is
// taken. The index register is kept where that is enough, the digit groups as typed where that is
// enough, else the widest the slots take. Empty when no such form is taken.
std::wstring DescribeWrittenForm(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                                 const std::wstring& text) {
  OperandAddress address;
  if (!ScanOperandText(text, address) || (address.kind != kKindValue && address.kind != kKindIndexed)) return {};
  // The digit groups tried: none where some were typed, and the widest of each wider access of the
  // slots named as the text is, on a region that counts in digit groups.
  std::vector<int> groups{address.groups};
  if (address.groups != -1) groups.push_back(-1);
  for (const OperandDef* slot : slots) {
    std::vector<OperandCandidate> candidates;
    CollectOperandCandidates(slot->Capacity, manager, candidates);
    for (const OperandCandidate& candidate : candidates) {
      if (candidate.region->GroupEnable == 0 || candidate.access->Width == kWidthBit ||
          !IsAccessPrefix(address.prefix, *candidate.region, *candidate.access)) {
        continue;
      }
      const int widest = WidthBits(candidate.access->Width) / 4;
      if (std::find(groups.begin(), groups.end(), widest) == groups.end()) groups.push_back(widest);
    }
  }
  const bool indexed = address.kind == kKindIndexed;
  if (groups.size() == 1 && !indexed) return {};
  // None first, then the widest.
  std::sort(groups.begin() + 1, groups.end(), [](int a, int b) { return (a == -1 ? 9 : a) > (b == -1 ? 9 : b); });
  for (const bool dropIndex : {false, true}) {
    if (dropIndex && !indexed) break;
    for (const int count : groups) {
      if (!dropIndex && count == address.groups) continue;  // as typed
      OperandAddress form = address;
      form.groups = count;
      if (dropIndex) {
        form.kind = kKindValue;
        form.index = -1;
      }
      std::wstring written;
      if (!AnyTakesAddress(manager, slots, form) || !PrintOperandAddress(form, written)) continue;
      const bool chinese = CurrentLanguage() == kLanguageChinese;
      std::vector<std::wstring> why;
      if (count == -1 && address.groups != -1) why.push_back(chinese ? L"不带位组" : L"no digit groups");
      if (count != -1) {
        // The digit groups the slots take at this address.
        int low = 0;
        int high = 0;
        for (int other = 1; other <= 8; ++other) {
          OperandAddress grouped = form;
          grouped.groups = other;
          if (!AnyTakesAddress(manager, slots, grouped)) continue;
          if (low == 0) low = other;
          high = other;
        }
        const std::wstring range =
            L"K" + std::to_wstring(low) + (low == high ? L"" : L" ~ K" + std::to_wstring(high));
        why.push_back((chinese ? L"位组为 " : L"digit groups ") + range);
      }
      if (dropIndex) why.push_back(chinese ? L"不带变址寄存器" : L"no index register");
      std::wstring reasons;
      JoinText(reasons, why, chinese ? L"、" : L", ");
      return chinese ? L"：应写作 " + written + L"（此处" + reasons + L"）"
                     : L": write " + written + L" (" + reasons + L" here)";
    }
  }
  return {};
}

// The slot as a refusal names it: its name, or "operand <n>" (counted from 1) for one without.
std::wstring SlotName(const OperandDef& slot, size_t index) {
  return slot.Name.empty() ? std::wstring(PickText(L"operand ", L"操作数 ")) + std::to_wstring(index + 1) : slot.Name;
}

// Why an address-of operand (&VB0 of an area of the type) is refused where none of the slots
// takes one: what it is, and what the slot takes instead, as the instruction uses the operand
// (written, read, or not known without a context). Empty for any other text.
std::wstring DescribeAddressOf(const MemoryAreaManager& manager, const std::vector<const OperandDef*>& slots,
                               size_t index, const std::wstring& text, const RefusalContext& context) {
  OperandAddress address;
  if (!ScanOperandText(text, address) || address.kind != kKindAddress) return {};
  const bool ofArea = std::any_of(manager.Regions.begin(), manager.Regions.end(), [&](const MemoryRegion& region) {
    return std::any_of(region.Accesses.begin(), region.Accesses.end(),
                       [&](const MemoryAccess& access) { return IsAccessPrefix(address.prefix, region, access); });
  });
  if (!ofArea) return {};
  bool ofRegion = false;  // the slots take values of the area the address lies in
  for (const OperandDef* slot : slots) {
    std::vector<OperandCandidate> candidates;
    CollectOperandCandidates(slot->Capacity, manager, candidates);
    for (const OperandCandidate& candidate : candidates) {
      if ((candidate.flags & kKindAddress) != 0) return {};  // the list of what it takes says the rest
      ofRegion = ofRegion || ((candidate.flags & kKindValue) != 0 && address.prefix.rfind(candidate.region->Name, 0) == 0);
    }
  }
  std::wstring shown = text;
  shown.erase(0, shown.find_first_not_of(L' '));
  shown.erase(shown.find_last_not_of(L' ') + 1);
  const std::wstring target = shown.substr(shown.find(L'&') + 1);
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const std::wstring is = chinese ? L"：" + shown + L" 是 " + target + L" 的地址；" + SlotName(*slots.front(), index)
                                  : L": " + shown + L" is the address of " + target + L"; " + SlotName(*slots.front(), index);
  // A slot of other areas (the timer of TON) names the addresses it takes.
  const std::wstring addresses = ofRegion ? std::wstring() : AddressesOfSlots(manager, slots, target);
  if (!addresses.empty()) return is + (chinese ? L" 接受 " : L" takes ") + addresses;
  const std::wstring takes = SlotWidthText(*slots.front());
  if (takes.empty()) return {};
  const bool known = index < context.written.size();
  if (known && context.written[index]) return is + (chinese ? L" 接受要写入的" + takes : L" takes " + takes + L" to write to");
  if (known) return is + (chinese ? L" 接受" + takes + L"数值，不接受地址" : L" takes " + takes + L" value, not an address");
  return is + (chinese ? L" 接受" + takes + L"，不接受地址" : L" takes " + takes + L", not an address");
}

// Why a word of the values no real constant holds (inf, -infinity, nan) is refused in a slot of
// real constants: what it reads as. Empty for any other text or slot.
std::wstring DescribeNonFiniteReal(const OperandDef& slot, size_t index, const std::wstring& text) {
  if (slot.Const != kDataTypeReal || !SlotTakesConstants(slot)) return {};
  std::wstring word = text;
  word.erase(0, word.find_first_not_of(L' '));
  word.erase(word.find_last_not_of(L' ') + 1);
  const std::wstring shown = word;
  const bool negative = !word.empty() && word.front() == L'-';
  if (!word.empty() && (word.front() == L'-' || word.front() == L'+')) word.erase(0, 1);
  for (wchar_t& c : word) c = static_cast<wchar_t>(std::towupper(c));
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring value;
  if (word == L"INF" || word == L"INFINITY") {
    value = chinese ? (negative ? L"负无穷大" : L"无穷大") : (negative ? L"minus infinity" : L"infinity");
  } else if (word == L"NAN") {
    value = chinese ? L" NaN（非数）" : L"NaN (not a number)";
  } else {
    return {};
  }
  const std::wstring name = SlotName(slot, index);
  return chinese ? L"：" + shown + L" 读作实数常数" + value + L"，" + name + L" 不接受它"
                 : L": " + shown + L" reads as the real constant " + value + L", which " + name + L" does not take";
}

// What the longer definitions of the name take after the operand typed last, where one of them
// takes every operand typed as it stands (OUT T1 is a timer coil only with its set value after it):
// ": T1 needs K… or a register after it (OUT T1, K…)". Empty otherwise.
std::wstring DescribeMissingOperand(const MemoryAreaManager& manager, const std::wstring& instruction, size_t index,
                                    const std::wstring& text, const RefusalContext& context) {
  const std::vector<std::wstring>& operands = context.operands;
  if (operands.empty() || index + 1 != operands.size()) return {};
  for (const std::vector<const OperandDef*>& other : context.others) {
    if (other.size() <= operands.size()) continue;
    bool takes = true;
    for (std::size_t k = 0; k < operands.size() && takes; ++k) {
      OperandAddress address;
      ConstantOperand constant;
      takes = (ScanOperandText(operands[k], address) && AnyTakesAddress(manager, {other[k]}, address)) ||
              (SlotTakesConstants(*other[k]) && ParseSlotConstant(constant, manager, *other[k], operands[k]));
    }
    if (!takes) continue;
    const OperandDef& next = *other[operands.size()];
    const bool chinese = CurrentLanguage() == kLanguageChinese;
    std::vector<OperandCandidate> candidates;
    CollectOperandCandidates(next.Capacity, manager, candidates);
    const bool constants = SlotTakesConstants(next);
    const bool typedConstants = !manager.Prefix10.empty() && manager.PrefixAutoBase == 0;
    const std::wstring constant = typedConstants ? manager.Prefix10 + L"…" : std::wstring(chinese ? L"常数" : L"a constant");
    std::vector<std::wstring> forms;
    if (constants) forms.push_back(constant);
    if (!candidates.empty()) {
      const bool bits = ParseOperandFormatWidth(next.Capacity) == kWidthBit;
      forms.push_back(chinese ? (bits ? L"位地址" : L"寄存器") : (bits ? L"a bit address" : L"a register"));
    }
    if (forms.empty()) continue;
    std::wstring needs;
    JoinText(needs, forms, chinese ? L" 或" : L" or ");
    std::wstring typed;
    JoinText(typed, operands, L", ");
    const std::wstring example =
        instruction + L" " + typed + L", " +
        (constants ? (typedConstants ? manager.Prefix10 : std::wstring()) : candidates.front().region->Name) + L"…";
    return chinese ? L"：" + text + L" 之后需要 " + needs + L"（" + example + L"）"
                   : L": " + text + L" needs " + needs + L" after it (" + example + L")";
  }
  return {};
}

// The same slot of the other definitions of the name and operand count that take the other
// operands at least as well as the chosen one (the 32-bit counter coil beside the 16-bit one for
// OUT C256, K10): what a refusal lists is what any of them takes.
std::vector<const OperandDef*> SlotsOfRefusal(const MemoryAreaManager& manager, const OperandDef& slot, size_t index,
                                              const RefusalContext& context) {
  std::vector<const OperandDef*> slots{&slot};
  const std::vector<std::wstring>& operands = context.operands;
  const std::size_t count = context.chosen.size();
  if (operands.size() != count || index >= count) return slots;
  for (const std::vector<const OperandDef*>& other : context.others) {
    if (other.size() != count) continue;
    bool fits = true;
    for (std::size_t k = 0; k < count && fits; ++k) {
      fits = k == index || FitOfOperand(manager, *other[k], operands[k]) >= FitOfOperand(manager, *context.chosen[k], operands[k]);
    }
    if (fits) slots.push_back(other[index]);
  }
  return slots;
}

}  // namespace

std::vector<const OperandDef*> LadSlotsInTypedOrder(const InstructionLibrary& library, const FunLadRecord& definition) {
  std::vector<const OperandDef*> sequence;
  for (const auto* list : {&definition.OperandId, &definition.OperandIn, &definition.OperandOut}) {
    for (const OperandDef& slot : *list) sequence.push_back(&slot);
  }
  const std::vector<int> order = LadOperandOrder(library, definition);
  std::vector<const OperandDef*> typed(sequence.size(), nullptr);
  for (std::size_t k = 0; k < sequence.size() && k < order.size(); ++k) {
    const int place = order[k];
    if (place >= 0 && static_cast<std::size_t>(place) < typed.size() && typed[place] == nullptr) typed[place] = sequence[k];
  }
  for (std::size_t k = 0; k < typed.size(); ++k) {
    if (typed[k] == nullptr) typed[k] = sequence[k];
  }
  return typed;
}

std::vector<bool> SlotsWritten(const FunLadRecord& definition, const std::vector<const OperandDef*>& slots) {
  std::vector<bool> written;
  const std::vector<OperandDef>& outputs = definition.OperandOut;
  for (const OperandDef* slot : slots) {
    const bool output = !outputs.empty() && slot >= outputs.data() && slot < outputs.data() + outputs.size();
    written.push_back(output || slot->ReadWrite);
  }
  return written;
}

namespace {

// The logic unit a conversion rule's side stands for: its first item with operands (CONT of "A":
// CONT, AND); null when it has none.
const ElementOperand* RuleUnit(const std::vector<ElementOperand>& items) {
  const auto unit = std::find_if(items.begin(), items.end(), [](const ElementOperand& item) { return !item.Text.empty(); });
  return unit == items.end() ? nullptr : &*unit;
}

// The names of the ladder definitions the conversion rules make of a statement-list instruction
// (READ_RTC of TODR): those whose rule stands for a unit the instruction's rules stand for.
std::vector<std::wstring> LadderCounterparts(const InstructionLibrary& library, const std::wstring& name) {
  std::vector<std::wstring> units;
  for (const ConvertRule& rule : library.StlToUnitRules) {
    if (rule.Left.size() != 1 || rule.Left.front().Name != name) continue;
    if (const ElementOperand* unit = RuleUnit(rule.Right)) units.push_back(unit->Name);
  }
  std::vector<std::wstring> names;
  for (const ConvertRule& rule : library.LadToUnitRules) {
    const ElementOperand* unit = RuleUnit(rule.Right);
    if (rule.Left.size() == 1 && unit != nullptr && std::find(units.begin(), units.end(), unit->Name) != units.end()) {
      names.push_back(rule.Left.front().Name);
    }
  }
  return names;
}

}  // namespace

std::vector<bool> SlotsWritten(const InstructionLibrary& library, const FunStlRecord& definition) {
  const std::vector<std::wstring> counterparts = LadderCounterparts(library, definition.Name);
  std::vector<bool> written;
  for (const OperandDef& slot : definition.Operands) {
    // The ladder definitions the instruction converts to first: a bit of S is an output there,
    // as of the coil, whatever box takes the same kind of bit as an input.
    bool output = false;
    bool input = false;
    for (const bool counterpart : {true, false}) {
      for (const FunLadRecord& lad : library.FunLadList) {
        if (counterpart && std::find(counterparts.begin(), counterparts.end(), lad.Name) == counterparts.end()) continue;
        for (const OperandDef& other : lad.OperandOut) output = output || other == slot;
        for (const auto* list : {&lad.OperandId, &lad.OperandIn}) {
          for (const OperandDef& other : *list) input = input || other == slot;
        }
      }
      if (output || input) break;
    }
    written.push_back(slot.ReadWrite || (output && !input));
  }
  return written;
}

RefusalContext StlRefusalContext(const InstructionLibrary& library, const FunStlRecord& definition,
                                 const std::vector<std::wstring>& operands) {
  RefusalContext context;
  context.operands = operands;
  for (const OperandDef& slot : definition.Operands) context.chosen.push_back(&slot);
  context.written = SlotsWritten(library, definition);
  for (const FunStlRecord& other : library.FunStlList) {
    if (&other == &definition || other.Name != definition.Name) continue;
    std::vector<const OperandDef*> slots;
    for (const OperandDef& slot : other.Operands) slots.push_back(&slot);
    context.others.push_back(std::move(slots));
  }
  return context;
}

RefusalContext LadRefusalContext(const InstructionLibrary& library, const FunLadRecord& definition,
                                 const std::vector<std::wstring>& operands) {
  RefusalContext context;
  context.operands = operands;
  context.chosen = LadSlotsInTypedOrder(library, definition);
  context.written = SlotsWritten(definition, context.chosen);
  for (const FunLadRecord& other : library.FunLadList) {
    if (&other == &definition || other.Name != definition.Name) continue;
    context.others.push_back(LadSlotsInTypedOrder(library, other));
  }
  return context;
}

std::wstring SlotWidthText(const OperandDef& slot) {
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  if (slot.Const == kDataTypeReal) return chinese ? L"实数" : L"a real";
  int width = 0;
  try {
    width = ParseOperandFormatWidth(slot.Capacity);
  } catch (const ExceptionError&) {
    return {};
  }
  switch (width) {
    case kWidthBit: return chinese ? L"位" : L"a bit";
    case kWidthByte: return chinese ? L"字节" : L"a byte";
    case kWidthWord: return chinese ? L"字" : L"a word";
    case kWidthDword: return chinese ? L"双字" : L"a double word";
    default: return {};
  }
}

std::wstring SlotAddressText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  return AddressesOfSlots(manager, {&slot}, text);
}

std::wstring SlotTakesText(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  return TakenBySlots(manager, {&slot}, text);
}

std::wstring NameRefusedOperand(const std::wstring& instruction, const OperandDef& slot, size_t index,
                                const std::wstring& text) {
  return instruction + L" " + SlotName(slot, index) + L" " + (text.empty() ? std::wstring(L"\"\"") : text);
}

std::wstring DescribeRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                    const OperandDef& slot, size_t index, const std::wstring& text) {
  return DescribeRefusedOperand(manager, instruction, slot, index, text, RefusalContext{});
}

OperandRefusal ExplainRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                     const OperandDef& slot, size_t index, const std::wstring& text,
                                     const RefusalContext& context) {
  OperandRefusal refusal;
  try {
    const std::vector<const OperandDef*> slots = SlotsOfRefusal(manager, slot, index, context);
    refusal.Takes = TakenBySlots(manager, slots, text);
    std::wstring& why = refusal.Why;
    why = DescribeAddressOf(manager, slots, index, text, context);
    if (why.empty()) why = DescribeNonFiniteReal(slot, index, text);
    if (why.empty()) why = DescribeOverrun(manager, slots, text);
    if (why.empty()) why = DescribeUnknownIndexRegister(manager, text);
    if (why.empty()) why = DescribeWrittenForm(manager, slots, text);
    if (why.empty()) why = DescribeMissingOperand(manager, instruction, index, text, context);
    why += PrefixAdvice(manager, text, [&](const std::wstring& prefixed) {
      return std::any_of(slots.begin(), slots.end(), [&](const OperandDef* taking) {
        ConstantOperand constant;
        return SlotTakesConstants(*taking) && ParseSlotConstant(constant, manager, *taking, prefixed);
      });
    });
  } catch (const ExceptionError&) {
    // a malformed format names nothing
  }
  return refusal;
}

std::wstring DescribeRefusedOperand(const MemoryAreaManager& manager, const std::wstring& instruction,
                                    const OperandDef& slot, size_t index, const std::wstring& text,
                                    const RefusalContext& context) {
  const OperandRefusal refusal = ExplainRefusedOperand(manager, instruction, slot, index, text, context);
  return NameRefusedOperand(instruction, slot, index, text) + (refusal.Takes.empty() ? L"" : L" (" + refusal.Takes + L")") +
         refusal.Why;
}

bool WrittenAsOperand(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  std::wstring upper = text;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  if (upper.empty()) return false;
  if ((upper[0] >= L'0' && upper[0] <= L'9') || upper[0] == L'-' || upper[0] == L'+' ||
      ConstantTextRadix(manager, upper) != 0) {
    return true;
  }
  if (slot.Const == kDataTypeReal && (upper == L"INF" || upper == L"INFINITY" || upper == L"NAN")) {
    try {
      return (ParseOperandFormatFlags(slot.Capacity) & kFormatConstant) != 0;
    } catch (const ExceptionError&) {
      return false;  // a malformed format takes nothing
    }
  }
  // D0Z8: an address with an index register the type does not have.
  if (!UnknownIndexRegister(manager, upper).empty()) return true;
  OperandAddress address;
  std::wstring printed;
  std::wstring compact = upper;
  std::erase(compact, L' ');
  if (!ScanOperandText(upper, address) || !PrintOperandAddress(address, printed)) return false;
  if (printed != compact) {
    // The canonical form writes the first register of each kind without its digit (D0Z for D0Z0).
    if (address.index != 0 && address.index != 8) return false;
    printed.insert(printed.size() - (address.bit.empty() ? 0 : address.bit.size() + 1), L"0");
    if (printed != compact) return false;
  }
  return std::any_of(manager.Regions.begin(), manager.Regions.end(), [&](const MemoryRegion& region) {
    return std::any_of(region.Accesses.begin(), region.Accesses.end(),
                       [&](const MemoryAccess& access) { return IsAccessPrefix(address.prefix, region, access); });
  });
}

int NamedInterruptRoutine(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  ConstantOperand constant;
  if (!slot.InterruptRoutine || !ParseSlotConstant(constant, manager, slot, text) || constant.index != -1) return -1;
  return static_cast<int>(SlotTypedValue(slot, constant.value));
}

std::wstring DescribeMissingInterruptRoutine(const std::wstring& instruction, const OperandDef& slot, size_t index,
                                             const std::wstring& text, int routine) {
  return NameRefusedOperand(instruction, slot, index, text) + L" (" +
         PickText(L"the project has no interrupt routine ", L"项目中没有中断程序 ") +
         ProgramUnitAddress(InterruptUnitKey(routine)) + L")";
}

bool DescribeOperandSlot(std::wstring& text, const OperandDef& slot, const MemoryAreaManager& manager,
                         const std::wstring& separator) {
  std::vector<std::wstring> texts;
  ListOperandFormatRanges(slot.Const, slot.Capacity, manager, texts,
                          [&slot](const OperandCandidate& candidate) { return SlotValueTexts(slot, candidate); });
  if (slot.HasRange() && IsIntegerType(slot.Const) && !texts.empty() && SlotTakesConstants(slot)) {
    texts.back() = SlotRangeText(manager, slot);
  }
  JoinText(text, texts, separator);
  return true;
}

}  // namespace Brenno
