// The tag a character of a statement-list editor carries: where it came from (stl_text_tags.h).
// Kept apart from the lines it points into, so that a line kept as its characters (stl_line.h) can
// carry the tags of its characters too.
#pragma once

#include <cstdint>
#include <vector>

namespace Brenno {

// The tag of one character: 0 for none, else (1 + entry) << 32 | part, part 0 the line's
// mnemonic and k + 1 its operand k.
using StlCharTag = uint64_t;
inline constexpr StlCharTag kUntagged = 0;
inline constexpr StlCharTag MakeStlCharTag(uint32_t entry, uint32_t part) {
  return (static_cast<uint64_t>(entry) + 1) << 32 | part;
}
inline constexpr uint32_t StlTagEntry(StlCharTag tag) { return static_cast<uint32_t>(tag >> 32) - 1; }
inline constexpr uint32_t StlTagPart(StlCharTag tag) { return static_cast<uint32_t>(tag); }
// One tag per character of a text (a std::wstring's units).
using StlTextTags = std::vector<StlCharTag>;

// Parts no line has, for characters the user typed (TypedStlCharTag). Typed in the place of the
// line of the entry: over characters of more than one of its tokens, or after characters typed so
// on their line; what stood in each place of that line stood in the place of the token typed there
// (token_hold.h, rule 2).
inline constexpr uint32_t kStlTypedInPlacePart = 0xFFFFFFFE;
// Typed over the characters of several lines, whose operands the entry lists (a line of no
// mnemonic): none of them can be told to have stood in the place of a token typed there.
inline constexpr uint32_t kStlTypedOverPart = 0xFFFFFFFD;
// Typed in the place of one token of the line of the entry, its part `part` (0 its first token,
// k + 1 its operand k): over characters of that token alone, or after characters typed so. What
// stood there stood in the place of the token typed there, wherever the line's pieces went since.
inline constexpr uint32_t kStlTypedInTokenBase = 0x80000000;
inline constexpr uint32_t StlTypedInTokenPart(uint32_t part) { return kStlTypedInTokenBase | part; }
inline constexpr bool IsStlTypedInTokenPart(uint32_t part) {
  return part >= kStlTypedInTokenBase && part < kStlTypedOverPart;
}
// The part of the line a character typed in the place of one of its tokens stood in.
inline constexpr uint32_t StlTypedInTokenOf(uint32_t part) { return part & ~kStlTypedInTokenBase; }
// Typed in the place of the line of the entry, or of one of its tokens.
inline constexpr bool IsStlTypedInPlacePart(uint32_t part) {
  return part == kStlTypedInPlacePart || IsStlTypedInTokenPart(part);
}
// The tag of a character whose origin the editor could not keep (its tags could not be matched to
// its text): it points at nothing, and a token holding one is refused until written again.
inline constexpr StlCharTag kStlTagLost = ~StlCharTag{0};

}  // namespace Brenno
