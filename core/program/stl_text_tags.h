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
#include "core/program/stl_char_tag.h"
#include "core/program/stl_line.h"

namespace Brenno {

// The lines of a unit that characters of its editors were shown for, each kept once with what its
// operands showed then: a line shown again, or shown alike in another network, is the same entry,
// for lines that are alike mean alike; one an edit of the tables has rewritten since is not, as
// characters shown for it showed another text.
class StlTextOrigins {
 public:
  // Kind statement list; rewritten with the page's operands (ForEachLoggedNetwork).
  Network Lines = MakeLines();

  // The entry of the line as it shows now, added when no entry holds it yet.
  uint32_t Remember(const StlLine& line);
  // The entry of a line of the one operand (as stored, its mark included) whose characters showed
  // `shown`: where pieces of an operand are tagged (part 1), so that the pieces of one operand
  // are the pieces of one entry.
  uint32_t RememberOperand(const std::wstring& operand, std::wstring_view shown);
  // The entry of the line (as stored, its operands' marks included) whose operands showed `shown`
  // when characters were tagged with them, added when no entry holds both yet: where a line kept as
  // its characters brings the lines they came from (stl_kept_text.h).
  uint32_t RememberAs(const StlLine& line, std::vector<std::wstring> shown) { return RememberShown(line, std::move(shown)); }
  // The entry, or null when there is none such.
  const StlLine* Find(uint32_t entry) const;
  // What the entry's operands showed when it was remembered, or null when there is no such entry.
  const std::vector<std::wstring>* ShownOf(uint32_t entry) const {
    return entry < shown_.size() ? &shown_[entry] : nullptr;
  }
  size_t Size() const { return Lines.Lines.size(); }
  // The same entries, each with what it showed, in the same order.
  bool SameEntries(const StlTextOrigins& other) const {
    return shown_ == other.shown_ && Lines.Lines == other.Lines.Lines;
  }
  // The operand a tag points at, or null (untagged, the mnemonic, no such entry or operand).
  const std::wstring* Operand(StlCharTag tag) const;
  // What that operand showed when characters were tagged with it, or null.
  const std::wstring* ShownThen(StlCharTag tag) const;

 private:
  static Network MakeLines();
  uint32_t RememberShown(const StlLine& line, std::vector<std::wstring> shown);
  // What each entry's operands showed when it was remembered; not rewritten.
  std::vector<std::vector<std::wstring>> shown_;
  // Entries by a hash of their line and what it showed, as they were when remembered: an edit may
  // have rewritten them since, so a candidate is compared before it is taken.
  std::unordered_multimap<size_t, uint32_t> byHash_;
};

// Whether the entry's line is the line of one operand (RememberOperand), or a list of operands typed
// over (TypedStlCharTag), not a line of a network.
bool IsStlOperandEntry(const StlLine& line);

// The tag of what the user types (a key, the input method's text) over characters with the tags
// `replaced` (none: typed between characters), after a character with the tag `before` on its line
// (kUntagged for none or a line end): typed over characters of one token of one line, in the place
// of that token (its part); over those of several tokens of one line, in that line's place; over
// those of several lines, over the list of their operands, remembered in `origins`; typed after
// characters typed so, as they are; otherwise (over an operand of no line, which is written again)
// untagged.
StlCharTag TypedStlCharTag(StlTextOrigins& origins, const StlTextTags& replaced, StlCharTag before);
// Whether TypedStlCharTag finds that characters with the tags `replaced` came from several lines, or
// were typed over several before: it cannot tell in which place what is typed over them stands.
bool StlTypedOverSeveralLines(const StlTextOrigins& origins, const StlTextTags& replaced);

// The tag the characters of token `part` of the line (0 its first token, k + 1 its operand k) get
// from its parts, the line being the entry `entry` of `origins`: its part of that entry; a piece of
// an operand (and the first token of a line no definition reads that came from an operand) the
// entry of the operand it came from.
StlCharTag TagOfStlToken(StlTextOrigins& origins, const StlLine& line, uint32_t entry, size_t part);

// The text form of the line (FormatStlLine) and the tag of each of its characters: each token
// tagged as TagOfStlToken tags it, the separators and the comment not; a line kept as its
// characters (stl_kept_text.h) with the tags its characters keep, the lines they came from
// remembered in `origins`.
void FormatTaggedStlLine(StlTextOrigins& origins, const StlLine& line, std::wstring& text, StlTextTags& tags);

// The lines' text forms and their tags, the lines remembered in `origins`.
void TagStlLines(StlTextOrigins& origins, const std::vector<StlLine>& lines, std::vector<std::wstring>& texts,
                 std::vector<StlTextTags>& tags);

}  // namespace Brenno
