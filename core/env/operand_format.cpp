/*
 * Parses operand format texts and uses them to decide in which memory regions and accesses an
 * operand may be written. A format text is a width letter with kind letters, optionally followed
 * by a "+" or "-" field and item fields that name a region, a width and kinds. Text goes through
 * ScanOperandText and MatchOperandTextWithFormat to a packed word. A word goes back through
 * MatchOperandWordWithFormat to printed text, and both walk the manager's regions and accesses
 * through FindWithFormat, where the first match in map order wins. CollectOperandCandidates lists
 * the same admissions per region and access, which GroupOperandCandidates and
 * ListOperandFormatRanges order as values, then addresses, then pointers. The entries that parse a
 * format text throw ExceptionFormatError on a malformed one.
 */
#include "core/env/operand_format.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/utilities.h"

namespace Brenno {
namespace {

// The fields of a format text, each ended by ":"; what follows the last ":" is ignored. One
// field, or three and more, none of them empty; else ExceptionFormatError. Once the whole text is
// checked, `visit(i, count, field)` sees each of the count fields in order, as a view into the text.
template <typename Visit>
void VisitFormatFields(const std::wstring& text, Visit visit) {
  // The first pass only counts and checks, so `visit` never sees a field of a text that is refused
  // later. "Wv::" throws at its empty second field (the colon at 3 equals begin 3); "Wv:+:D:"
  // counts three fields.
  size_t count = 0;
  for (size_t begin = 0, colon = text.find(L':'); colon != std::wstring::npos; colon = text.find(L':', begin)) {
    if (colon == begin) throw ExceptionFormatError();
    ++count;
    begin = colon + 1;
  }
  // No ":" at all ("W") gives no field; two fields are a sign without any item ("Wv:+:"). Both are
  // refused.
  if (count == 0 || count == 2) throw ExceptionFormatError();
  // The fields are views into `text`, so they stay valid only while the caller's string lives and
  // is not changed.
  const std::wstring_view view(text);
  size_t i = 0;
  for (size_t begin = 0, colon = text.find(L':'); colon != std::wstring::npos; colon = text.find(L':', begin)) {
    visit(i++, count, view.substr(begin, colon - begin));
    begin = colon + 1;
  }
}

// Field 1 of a well-formed format text (VisitFormatFields).
std::wstring_view FirstFormatField(const std::wstring& text) {
  // The whole text is still checked, and field 1 is never empty, so `FirstFormatField(text)[0]` in
  // the parsers below always has a character to read.
  std::wstring_view first;
  VisitFormatFields(text, [&first](size_t i, size_t, std::wstring_view field) {
    if (i == 0) first = field;
  });
  return first;
}

int WidthOfLetter(wchar_t letter) {
  switch (letter) {
    case L'T': return kWidthBit;
    case L'B': return kWidthByte;
    case L'W': return kWidthWord;
    case L'D': return kWidthDword;
    default: throw ExceptionFormatError();
  }
}

int FlagsOfField(std::wstring_view field) {
  int flags = 0;
  // Position 0 is the width letter and is skipped. Any other character, an upper-case letter
  // included, throws. "c" (constants) is known only in this first field.
  for (size_t i = 1; i < field.size(); ++i) {
    switch (field[i]) {
      case L'a': flags |= kKindAddress; break;
      case L'v': flags |= kKindValue; break;
      case L'p': flags |= kKindPointer; break;
      case L'z': flags |= kKindIndexed; break;
      case L'c': flags |= kFormatConstant; break;
      default: throw ExceptionFormatError();
    }
  }
  return flags;
}

OperandFormat ParseFormat(const std::wstring& text) {
  OperandFormat format;
  ParseOperandFormat(format, text);
  return format;
}

// `kind` must be exactly one kind bit, so a combined mask fails, and the region's use must include
// it.
bool IsSingleKindInUse(int kind, int use) {
  return (kind == kKindAddress || kind == kKindValue || kind == kKindPointer || kind == kKindIndexed) &&
         (use & kind) == kind;
}

// The format rule: an operand of this kind on an access of width accessWidth may stand at a
// position of width formatWidth admitting these flags.
bool FormatRuleHolds(int kind, int use, int flags, int accessWidth, int formatWidth) {
  // An address needs a byte access at a double-word position, and a pointer needs a double-word
  // access at any position but a bit. A value or indexed operand needs equal widths: a word access
  // at a word position passes.
  if (!IsSingleKindInUse(kind, use) || (flags & kind) == 0) return false;
  switch (kind) {
    case kKindAddress: return accessWidth == kWidthByte && formatWidth == kWidthDword;
    case kKindValue: return accessWidth == formatWidth;
    case kKindPointer: return accessWidth == kWidthDword && formatWidth != kWidthBit;
    case kKindIndexed: return accessWidth == formatWidth;
    default: return false;
  }
}

// Names are compared exactly. An item with no name characters has an empty name and applies only
// to a region whose name is empty.
bool ItemApplies(const OperandFormatItem& item, const MemoryRegion& region, const MemoryAccess& access) {
  return item.width == access.Width && item.name == region.Name;
}

bool TextAdmitted(const MemoryRegion& region, const MemoryAccess& access, const OperandAddress& address, int flags,
                  int width, OperandFields& fields) {
  // Results go to `found` first, so `fields` keeps its value when any check fails.
  OperandFields found;
  if (!MatchOperandPrefixWithFormat(access, address, region, flags, width) ||
      !ComputeOperandOffset(region, access, address, found) || !IsOperandInRange(region, access, found)) {
    return false;
  }
  fields = found;
  return true;
}

bool WordAdmitted(const MemoryRegion& region, const MemoryAccess& access, const OperandFields& fields, int flags,
                  int width, OperandAddress& address) {
  // The slot and width checks mirror `of` in MatchOperandWordWithFormat. The range check comes
  // before the address is built.
  return fields.slot == region.Slot && fields.width == access.Width &&
         FormatRuleHolds(fields.kind, region.Use, flags, access.Width, width) &&
         IsOperandInRange(region, access, fields) && BuildOperandAddress(fields, access, region, address);
}

// Visits every region and access in map order with the format's item rules: `admits(flags,
// width)` tells whether the operand passes with those flags and width. `of` tells whether the
// operand is of the region and access at all, which `admits` requires too: the format's items are
// only looked at where it is. Returns the region and access of the match, or nulls.
template <typename Of, typename Admits>
bool FindWithFormat(const OperandFormat& format, const MemoryAreaManager& manager, Of of, Admits admits,
                    const MemoryRegion** foundRegion, const MemoryAccess** foundAccess) {
  // The first admitting region and access in map order is the result, so map order decides between
  // regions that both admit an operand.
  for (const MemoryRegion& region : manager.Regions) {
    for (const MemoryAccess& access : region.Accesses) {
      if (!of(region, access)) continue;
      bool matched = false;
      // With no sign, only the first field's flags and width apply. With "+", only applying items
      // apply, and the first field's flags are not consulted.
      if (format.sign == 0) {
        matched = admits(region, access, format.flags, format.width);
      } else if (format.sign == L'+') {
        for (const OperandFormatItem& item : format.items) {
          if (ItemApplies(item, region, access) && admits(region, access, item.flags, item.width)) {
            matched = true;
            break;
          }
        }
      } else {
        // With "-", an applying item that admits the operand ends the whole search with false;
        // later regions and accesses are not tried.
        for (const OperandFormatItem& item : format.items) {
          if (ItemApplies(item, region, access) && admits(region, access, item.flags, item.width)) return false;
        }
        matched = admits(region, access, format.flags, format.width);
      }
      if (matched) {
        if (foundRegion != nullptr) *foundRegion = &region;
        if (foundAccess != nullptr) *foundAccess = &access;
        return true;
      }
    }
  }
  return false;
}

// Kinds the format admits on one access without items (also the base of the "-" form).
int PlainCandidateFlags(int use, int formatFlags, int accessWidth, int formatWidth) {
  // This is the rule of FormatRuleHolds for all four kinds at once, masked by the region's use.
  // With use v|p, flags v|p, a double-word access and a double-word position, it gives v|p.
  const int f = use & formatFlags;
  int flags = 0;
  if ((f & kKindAddress) != 0 && accessWidth == kWidthByte && formatWidth == kWidthDword) flags |= kKindAddress;
  if ((f & kKindValue) != 0 && accessWidth == formatWidth) flags |= kKindValue;
  if ((f & kKindPointer) != 0 && accessWidth == kWidthDword && formatWidth != kWidthBit) flags |= kKindPointer;
  if ((f & kKindIndexed) != 0 && accessWidth == formatWidth) flags |= kKindIndexed;
  return flags;
}

// Kinds an applying item lists on one access (admitted with "+", removed with "-").
int ItemCandidateFlags(int use, int itemFlags, int accessWidth) {
  // Items never yield the address kind. Value and indexed apply at any width, since ItemApplies
  // has already matched the item's width to the access; pointer needs a double-word access.
  const int f = use & itemFlags;
  int flags = 0;
  if ((f & kKindValue) != 0) flags |= kKindValue;
  if ((f & kKindPointer) != 0 && accessWidth == kWidthDword) flags |= kKindPointer;
  if ((f & kKindIndexed) != 0) flags |= kKindIndexed;
  return flags;
}

}  // namespace

bool ParseOperandFormat(OperandFormat& format, const std::wstring& text) {
  // The format is reset before parsing, so a throw leaves it default. `parsed` replaces it only
  // once the whole text has passed, and the function otherwise always returns true.
  format = OperandFormat();
  OperandFormat parsed;
  VisitFormatFields(text, [&parsed](size_t i, size_t count, std::wstring_view field) {
    if (i == 0) {
      parsed.width = WidthOfLetter(field[0]);
      parsed.flags = FlagsOfField(field);
    } else if (i == 1) {
      // Only the sign field's first character is read, so "+x" acts as "+".
      if (field[0] != L'+' && field[0] != L'-') throw ExceptionFormatError();
      parsed.sign = field[0];
      parsed.items.reserve(count - 2);
    } else {
      OperandFormatItem item;
      // An item starts at the first field's width, and a later width letter overrides it. Every
      // character not in the switch joins the name, so "Dvw" is region "D", value, word.
      // Lower-case letters of the switch can never be part of a name.
      item.width = parsed.width;
      for (wchar_t c : field) {
        switch (c) {
          case L'a': item.flags |= kKindAddress; break;
          case L'v': item.flags |= kKindValue; break;
          case L'p': item.flags |= kKindPointer; break;
          case L'z': item.flags |= kKindIndexed; break;
          case L't': item.width = kWidthBit; break;
          case L'b': item.width = kWidthByte; break;
          case L'w': item.width = kWidthWord; break;
          case L'd': item.width = kWidthDword; break;
          default: item.name += c; break;
        }
      }
      parsed.items.push_back(std::move(item));
    }
  });
  format = std::move(parsed);
  return true;
}

// The whole text is validated, though only field 1 is read.
int ParseOperandFormatFlags(const std::wstring& text) { return FlagsOfField(FirstFormatField(text)); }

int ParseOperandFormatWidth(const std::wstring& text) { return WidthOfLetter(FirstFormatField(text)[0]); }

bool MatchOperandPrefixWithFormat(const MemoryAccess& access, const OperandAddress& address,
                                  const MemoryRegion& region, int flags, int width) {
  // The prefix must name this region and access before the kind rule is applied to the address's
  // kind.
  return IsAccessPrefix(address.prefix, region, access) &&
         FormatRuleHolds(address.kind, region.Use, flags, access.Width, width);
}

bool MatchOperandWordWithFormat(const std::wstring& format, const MemoryAreaManager& manager,
                                const OperandFields& fields, OperandAddress& address) {
  const OperandFormat parsed = ParseFormat(format);
  OperandAddress built;
  // `of` keeps items and `admits` off every access that is not of the fields' slot and width.
  auto of = [&](const MemoryRegion& region, const MemoryAccess& access) {
    return fields.slot == region.Slot && fields.width == access.Width;
  };
  auto admits = [&](const MemoryRegion& region, const MemoryAccess& access, int flags, int width) {
    return WordAdmitted(region, access, fields, flags, width, built);
  };
  if (!FindWithFormat(parsed, manager, of, admits, nullptr, nullptr)) return false;
  // `built` is moved out only on success, so `address` is left alone when nothing admits the word.
  address = std::move(built);
  return true;
}

bool MatchOperandTextWithFormat(const std::wstring& format, const MemoryAreaManager& manager,
                                const OperandAddress& address, OperandFields& fields, const MemoryRegion** region,
                                const MemoryAccess** access) {
  const OperandFormat parsed = ParseFormat(format);
  OperandFields found;
  // Only accesses whose prefix the address spells are tried.
  auto of = [&](const MemoryRegion& r, const MemoryAccess& a) { return IsAccessPrefix(address.prefix, r, a); };
  auto admits = [&](const MemoryRegion& r, const MemoryAccess& a, int flags, int width) {
    return TextAdmitted(r, a, address, flags, width, found);
  };
  const MemoryRegion* foundRegion = nullptr;
  const MemoryAccess* foundAccess = nullptr;
  if (!FindWithFormat(parsed, manager, of, admits, &foundRegion, &foundAccess)) return false;
  fields = found;
  if (region != nullptr) *region = foundRegion;
  if (access != nullptr) *access = foundAccess;
  return true;
}

bool MatchOperandMarker(const std::wstring& format, const MemoryAreaManager& manager, const OperandAddress& address,
                        OperandFields& fields, std::wstring& value) {
  const MemoryRegion* region = nullptr;
  const MemoryAccess* access = nullptr;
  if (!MatchOperandTextWithFormat(format, manager, address, fields, &region, &access)) return false;
  // On success both pointers were set by FindWithFormat, so dereferencing them here is valid.
  return FindMarkerValue(address, *region, *access, value);
}

bool ParseOperandText(const std::wstring& text, const MemoryAreaManager& manager, const std::wstring& format,
                      OperandWord& word) {
  OperandAddress address;
  OperandFields fields;
  // The word is packed only when the text scans and the format admits it somewhere.
  if (!ScanOperandText(text, address) || !MatchOperandTextWithFormat(format, manager, address, fields)) {
    return false;
  }
  PackOperandWord(word, manager, fields);
  return true;
}

bool FormatOperandWord(const MemoryAreaManager& manager, const std::wstring& format, OperandWord word,
                       std::wstring& text) {
  OperandFields fields;
  UnpackOperandWord(word, manager, fields);
  OperandAddress address;
  // The word is unpacked whatever it holds, and text is printed only when some region and access
  // of the format admit its fields.
  return MatchOperandWordWithFormat(format, manager, fields, address) && PrintOperandAddress(address, text);
}

bool CollectOperandCandidates(const std::wstring& format, const MemoryAreaManager& manager,
                              std::vector<OperandCandidate>& candidates) {
  const OperandFormat parsed = ParseFormat(format);
  candidates.clear();
  for (const MemoryRegion& region : manager.Regions) {
    for (const MemoryAccess& access : region.Accesses) {
      // With "+", each applying item adds its own candidate, so one access can appear more than
      // once with different kinds.
      if (parsed.sign == L'+') {
        for (const OperandFormatItem& item : parsed.items) {
          if (!ItemApplies(item, region, access)) continue;
          const int flags = ItemCandidateFlags(region.Use, item.flags, access.Width);
          if (flags != 0) candidates.push_back({flags, &region, &access});
        }
        continue;
      }
      int flags = PlainCandidateFlags(region.Use, parsed.flags, access.Width, parsed.width);
      // "-" removes the kinds of applying items from the plain kinds. The address kind is never
      // removed, because ItemCandidateFlags never yields it.
      if (parsed.sign == L'-') {
        for (const OperandFormatItem& item : parsed.items) {
          if (ItemApplies(item, region, access)) flags &= ~ItemCandidateFlags(region.Use, item.flags, access.Width);
        }
      }
      if (flags != 0) candidates.push_back({flags, &region, &access});
    }
  }
  // Regions of one name follow one another by their start, at the place of the first of them: a
  // map may list a later region of a name first so that its addresses are found there first.
  auto firstOfName = [&manager](const MemoryRegion* region) {
    // The index is that of the first region of the same name. The candidate's region comes from
    // the manager, so `size()` is not reached. With regions [D at 4000, M, D at 0], both D
    // candidates sort under index 0 by AreaBegin (D at 0, then D at 4000), and M follows.
    for (std::size_t k = 0; k < manager.Regions.size(); ++k) {
      if (manager.Regions[k].Name == region->Name) return k;
    }
    return manager.Regions.size();
  };
  // A stable sort keeps the map order of candidates within one region.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&firstOfName](const OperandCandidate& a, const OperandCandidate& b) {
                     const std::size_t nameA = firstOfName(a.region);
                     const std::size_t nameB = firstOfName(b.region);
                     if (nameA != nameB) return nameA < nameB;
                     return a.region->AreaBegin < b.region->AreaBegin;
                   });
  return true;
}

bool GroupOperandCandidates(const MemoryAreaManager& manager, const std::wstring& format,
                            std::vector<OperandCandidate>& candidates) {
  std::vector<OperandCandidate> all;
  CollectOperandCandidates(format, manager, all);
  std::vector<OperandCandidate> grouped;
  for (const OperandCandidate& candidate : all) {
    // A value candidate keeps its value and indexed bits together. Address and pointer kinds
    // become separate single-kind entries, so an access with v|a|p appears once in each of the
    // three groups.
    if ((candidate.flags & kKindValue) != 0) {
      grouped.push_back({candidate.flags & (kKindValue | kKindIndexed), candidate.region, candidate.access});
    }
  }
  for (const OperandCandidate& candidate : all) {
    if ((candidate.flags & kKindAddress) != 0) grouped.push_back({kKindAddress, candidate.region, candidate.access});
  }
  for (const OperandCandidate& candidate : all) {
    if ((candidate.flags & kKindPointer) != 0) grouped.push_back({kKindPointer, candidate.region, candidate.access});
  }
  candidates = std::move(grouped);
  return true;
}

std::wstring DescribeCandidateRange(const OperandCandidate& candidate, const wchar_t* mark) {
  std::wstring first;
  std::wstring last;
  DescribeAccessRange(*candidate.region, *candidate.access, first, last);
  // `mark` is put before both ends: "&" gives "&first ~ &last".
  return mark + first + L" ~ " + mark + last;
}

bool ListOperandFormatRanges(int constantDataType, const std::wstring& format, const MemoryAreaManager& manager,
                             std::vector<std::wstring>& texts, const CandidateValueTexts& values) {
  const int formatFlags = ParseOperandFormatFlags(format);
  std::vector<OperandCandidate> candidates;
  CollectOperandCandidates(format, manager, candidates);
  std::vector<std::wstring> out;
  for (const OperandCandidate& candidate : candidates) {
    if ((candidate.flags & kKindValue) == 0) continue;
    // " (Z)" follows every text of a candidate that also takes indexed operands.
    const std::wstring mark = (candidate.flags & kKindIndexed) != 0 ? L" (Z)" : L"";
    // Without `values`, the access's whole range is listed; with it, each text it returns gets the
    // mark.
    if (!values) {
      out.push_back(DescribeCandidateRange(candidate) + mark);
      continue;
    }
    for (const std::wstring& text : values(candidate)) out.push_back(text + mark);
  }
  for (const OperandCandidate& candidate : candidates) {
    if ((candidate.flags & kKindAddress) == 0) continue;
    out.push_back(DescribeCandidateRange(candidate, L"&"));
  }
  for (const OperandCandidate& candidate : candidates) {
    if ((candidate.flags & kKindPointer) == 0) continue;
    out.push_back(DescribeCandidateRange(candidate, L"*"));
  }
  // The constant range is listed last, and only when "c" is among the first field's flags.
  if ((formatFlags & kFormatConstant) != 0) {
    std::wstring range;
    out.push_back(FormatTypeRangeText(manager, range, constantDataType));
  }
  texts = std::move(out);
  return true;
}

bool DescribeOperandFormat(std::wstring& text, const std::wstring& format, const MemoryAreaManager& manager,
                           const std::wstring& separator, int constantDataType) {
  std::vector<std::wstring> texts;
  // No `values` callback is passed, so each value candidate shows its access's whole range.
  ListOperandFormatRanges(constantDataType, format, manager, texts);
  JoinText(text, texts, separator);
  return true;
}

}  // namespace Brenno
