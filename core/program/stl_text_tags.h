// Where the characters of a statement-list editor came from. Each character of the editor's text
// carries a tag: the part of a line of the unit it was shown for (the mnemonic, or one operand),
// or none (typed by the user, pasted from elsewhere, a separator the editor wrote). The tags go
// wherever the characters go (the editor's cut, copy, paste, drag, undo, the X selection), so
// that an operand left as it showed, wherever it went, is the operand it was: what it named, it
// names (stl_text_clip.h reads the text back with its tags).
//
// The lines the tags point into are the unit's StlTextOrigins, kept in its undo log beside the
// networks: every edit that rewrites the unit's operands (of its variables, of the symbols, of
// the addressing) rewrites them as well, so that a tag always points at what its operand holds
// now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program/network.h"
#include "core/program/stl_line.h"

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

// The lines of a unit that characters of its editors were shown for, each kept once: a line
// shown again, or shown alike in another network, is the same entry, for lines that are alike
// mean alike.
class StlTextOrigins {
 public:
  // Kind statement list; rewritten with the page's operands (ForEachLoggedNetwork).
  Network Lines = MakeLines();

  // The entry of the line, added when no entry holds it yet.
  uint32_t Remember(const StlLine& line);
  // The entry, or null when there is none such.
  const StlLine* Find(uint32_t entry) const;
  // The operand a tag points at, or null (untagged, the mnemonic, no such entry or operand).
  const std::wstring* Operand(StlCharTag tag) const;

 private:
  static Network MakeLines();
  // Entries by a hash of their line, as they were when last looked at: an edit may have rewritten
  // them since, so a candidate is compared before it is taken.
  std::unordered_multimap<size_t, uint32_t> byHash_;
  size_t hashed_ = 0;  // the entries byHash_ holds
};

// The text form of the line (FormatStlLine) and the tag of each of its characters: the mnemonic
// and each operand tagged with their part of the entry, the separators and the comment not.
void FormatTaggedStlLine(const StlLine& line, uint32_t entry, std::wstring& text, StlTextTags& tags);

// The lines' text forms and their tags, the lines remembered in `origins`.
void TagStlLines(StlTextOrigins& origins, const std::vector<StlLine>& lines, std::vector<std::wstring>& texts,
                 std::vector<StlTextTags>& tags);

}  // namespace Brenno
