// The text of a statement-list editor read back into lines, and the tags of its characters
// (stl_text_tags.h) carried through the clipboard and the X selection.
//
// Reading: each line is read as typed (ParseStlLine; a line no definition reads keeps its tokens
// and separators as typed). A line all of whose tokens carry the tags of one line the unit
// remembers, in its order and showing it, is that line. Any other line decides each operand token
// (and the first token of a line no definition reads) by the rule every editor follows
// (token_hold.h), from what its characters carry: the operand whose characters it is, the operands
// that stood in its place, the operand it is a piece of. A line no definition reads keeps so what
// each of its tokens came from, the first one too (StlLine::MnemonicHold), and goes on as the
// characters it showed with their tags (stl_kept_text.h), as does a line with a token refused until
// written again: the editor opens on exactly those again, so that the same keys read alike whether
// or not the editor was closed between them (the pieces of a split line joined again are the
// operand they were cut from, an operand glued to its mnemonic and set apart again is the operand
// it was).
//
// The clipboard: a copy or cut of the editor's text puts the text and, beside it, a payload with
// the tags of its characters, what the tagged operands showed and whether they could be named,
// and where it was copied (clip_payload.h: no path). A paste reads the payload, not any memo: a
// selection made meanwhile changes nothing.
// - into the unit it came from, in the same opening of the project: the characters keep their
//   tags, and an operand copied whole (a token of its own) shows what it shows now (the table may
//   have changed since);
//   characters whose payload says another thing of their operand than the page remembers it
//   showed go in as typed, so that the text pasted is the clipboard's text;
// - into another unit of this opening: the text goes in as it was copied, but that a symbol or an
//   address copied whole shows what it means now; an operand that could not be named where it was
//   copied is refused until written again (MarkForeignOperand), and any other reads as typed there;
// - after the project was opened again, from a second workbench open on the same file, or from
//   another project: the same, the refused ones saying where they came from; into the unit it was
//   copied from, every operand that names the unit's own memory (a variable by its name, a local
//   address), tagged or typed, is refused as well: what it named there is not known here
//   (ClipRelation::LocalsUnknown);
// - a text without a payload, or whose payload is not its own, goes in untagged, as typed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/edit_advice.h"
#include "core/program/network.h"
#include "core/program/network_text.h"
#include "core/program/stl_text_tags.h"

namespace Brenno {

class Project;
class ProgramBlock;

// The lines of `text` (the editor's text of the unit with the key, lines cut at "\n", one tag per
// character).
std::vector<StlLine> ReadTaggedStlText(const Project& project, int key, std::wstring_view text,
                                       const StlTextTags& tags);

// The tag of what the user types over [start, end) of `line` (a line of the editor's text of the unit
// with the key, one tag per character), after a character with the tag `before` (TypedStlCharTag):
// over every token of the line, whose characters came from several lines, in the place of the line
// they make up as it reads now, as it would be had the editor been closed and opened again before
// the key. A `line` that holds a line end is no line: as TypedStlCharTag.
StlCharTag TypedStlCharTagInLine(Project& project, int key, std::wstring_view line, const StlTextTags& tags,
                                 size_t start, size_t end, StlCharTag before);

// A change of an editor's text: [Start, End) of its characters becomes Text, with a tag for each of
// its characters.
struct StlTextChange {
  size_t Start = 0;
  size_t End = 0;
  std::wstring Text;
  StlTextTags Tags;
};

// What the editor of the unit with the key shows anew after an edit of [start, end) of its text, as
// closing the editor would show it: in a line that reads, each operand token all of whose characters
// are one operand's that shows another text than that operand shows now (an edit of the tables
// renamed it while the token was not whole: glued to a neighbour, or cut) is shown as the operand
// shows now, with the tags a line made anew from its parts gives it. The changes are in the order of
// the text, none overlapping; empty where nothing is shown anew.
std::vector<StlTextChange> StlTokensShownAnew(Project& project, int key, std::wstring_view text,
                                              const StlTextTags& tags, size_t start, size_t end);

// The payload of a copy of `text` (one tag per character) from an editor of the unit with the key.
std::vector<uint8_t> MakeStlTextPayload(const ProgramBlock& program, int key, std::wstring_view text,
                                        const StlTextTags& tags);
// The same in two steps, for the X selection, which takes every selection the user makes and
// whose payload few pastes ask for: what the payload is to say is taken now (what the tagged
// operands show and hold now), and the payload is written from it when the function returned is
// called, whatever changed meanwhile. Null when no payload can go beside the text.
std::function<std::vector<uint8_t>()> PrepareStlTextPayload(const ProgramBlock& program, int key, std::wstring text,
                                                            const StlTextTags& tags);

// What a paste of `text`, with `payload` beside it on the clipboard (empty: none), puts into an
// editor of the unit with the key: `insert` (line ends "\n") and the tag of each of its characters.
// `refused`, when given, gets each operand the paste refuses, as the editor will read it (a mark of
// ForeignOrigin), and `unnamed` those a paste from elsewhere brought as they showed that name a
// variable the unit does not have (FindPastedNamesOfNoVariable), so that the paste can say so.
void ReadStlTextPaste(Project& project, int key, std::wstring_view text, const std::vector<uint8_t>& payload,
                      std::wstring& insert, StlTextTags& tags, std::vector<std::wstring>* refused = nullptr,
                      PastedForeign* unnamed = nullptr);

// Text Mode > Paste of `text` with `payload` beside it into the page of the unit with the key: the
// networks the text holds (ParseNetworksFromText, `unread` as there), each statement-list line
// read as the statement-list editor reads the same paste. False, nothing read, when the text has no
// payload of its own (a text from elsewhere reads as typed). `unnamed` as for ReadStlTextPaste.
bool ReadNetworkTextPaste(Project& project, int key, std::wstring_view text,
                          const std::vector<uint8_t>& payload, std::vector<Network>& networks,
                          std::vector<NetworkStartLine>* unread = nullptr, PastedForeign* unnamed = nullptr);

// Text Mode > Copy of the networks of the unit with the key: their text form (NetworksToText, with
// the page's view) and the payload that tags its statement-list lines as the editor does.
std::vector<uint8_t> MakeNetworkTextPayload(ProgramBlock& program, int key, const std::vector<Network>& networks,
                                            std::wstring_view separator, std::wstring& text);

}  // namespace Brenno
