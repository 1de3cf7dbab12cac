// The program editor's private clipboard block: one tagged-stream record whose key says what it
// holds. "clipboard_editmix" holds whole networks, "clipboard_ladunit" ladder elements with
// their column, row, pins, operands and comments; the value is one "#1" record per network or
// element, in order, with the program layouts. Nothing else is in the block.
#pragma once

#include <string_view>
#include <vector>

#include "core/program/edit_advice.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/project/stream_text_places.h"
#include "core/project/tagged_stream.h"

namespace Brenno {

class ProgramBlock;

inline constexpr std::string_view kClipNetworksKey = "clipboard_editmix";
inline constexpr std::string_view kClipElementsKey = "clipboard_ladunit";

// The value of each record: one "#1" record per network or element.
void EncodeClipNetworks(const std::vector<Network>& networks, StreamBytes& bytes);
void EncodeClipElements(const std::vector<LadElement>& elements, StreamBytes& bytes);
// Empty the target, then append every "#1" record decoded.
void DecodeClipNetworks(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, std::vector<Network>& networks);
void DecodeClipElements(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset,
                        std::vector<LadElement>& elements);

// The keyed writers append the whole record; the keyed readers decode the first top-level
// record of their key and throw ExceptionParseStreamError when there is none.
void WriteClipNetworksRecord(StreamBytes& bytes, const std::vector<Network>& networks);
void WriteClipElementsRecord(StreamBytes& bytes, const std::vector<LadElement>& elements);
void ReadClipNetworksRecord(StreamBuffer buffer, const StreamRecords& records, std::vector<Network>& networks);
void ReadClipElementsRecord(StreamBuffer buffer, const StreamRecords& records, std::vector<LadElement>& elements);

// What a clipboard block holds for a paste.
struct ClipBlockContent {
  enum Kind { None, Networks, Elements };
  Kind Held = None;
  std::vector<Network> NetworkList;
  std::vector<LadElement> ElementList;
  // Where texts stood whose bytes are not valid code page 936: each was read as empty.
  StreamTextPlaces EmptiedTexts;
  // Of a paste from another unit or project: the operands it brings as they showed there that
  // name a variable the unit pasted into does not have (FindPastedNamesOfNoVariable).
  PastedForeign Unnamed;
};

// Reads a block for a paste. Accepts only a block of exactly one record keyed
// "clipboard_editmix", or "clipboard_ladunit" when `acceptElements` (the ladder view); anything
// else, and any malformed block, gives None with empty lists. Never throws a stream error. A
// text that is not valid code page 936 is read as empty and its place listed, networks
// numbered from `firstNetwork` (where the paste puts them).
ClipBlockContent ReadClipBlock(StreamBuffer block, bool acceptElements, int firstNetwork = 0);

// Builds the block for a copy; throws ExceptionParseStreamError naming each text the code page
// cannot hold and its place, networks numbered from `firstNetwork` (where they stand in the
// page). The clipboard is then left alone by the caller.
StreamBytes MakeClipNetworksBlock(const std::vector<Network>& networks, int firstNetwork = 0);
StreamBytes MakeClipElementsBlock(const std::vector<LadElement>& elements);

// The program editor's copy and paste through the private clipboard block. Copying an empty
// list does nothing and returns false; so does a copy the clipboard refuses. A text the code
// page cannot hold throws ExceptionParseStreamError and leaves the clipboard as it was.
bool CopyNetworksToClipboard(const std::vector<Network>& networks, int firstNetwork = 0);
bool CopyElementsToClipboard(const std::vector<LadElement>& elements);
// What the clipboard's block holds for a paste (None when there is no block or it is not one
// the editor can paste there).
ClipBlockContent ReadClipboardForPaste(bool acceptElements, int firstNetwork = 0);

// The clipboard carries operands as they show (the block and the text alike). Beside the block goes
// a payload (clip_payload.h) that names where it was copied and which copy it is; the page that
// copied it keeps what it copied as it holds it (KeptClipCopy, named by the payload), and
// forgets it when another copy is made; every edit of the page's operands rewrites what it keeps
// too, an edit of the unit's variables when it is pasted. A paste whose payload names that copy
// takes the kept networks or elements and does not read the block's: into the unit they were
// copied from as they are now, so that each operand names what the original named; into another
// unit as they were copied, each operand as it showed then, or refused until it is written again
// where it could not be named (held on a variable's row, of a deleted variable, a bare address
// laid over), never named by the name it showed. A block whose payload names no copy kept here
// holds no operand to a row: an operand with a mark is refused until it is written again, saying
// where it came from (operand_binding.h); without a payload of its own, as from another program.
// Nor does it hold a name to a variable of the unit it was copied from, in another opening of the
// project (before it was opened again, or in another workbench): pasted into that unit, every
// operand that names the unit's own memory (a variable by its name, a local address) is refused
// until it is written again, saying so.
//
// The program editor's Copy of the networks selected on the page of the unit with the key: they
// go on the clipboard as a block with its payload, and the page keeps them. False when none is
// selected or the clipboard refuses the block; a text the block cannot hold throws
// ExceptionParseStreamError and leaves the clipboard as it was.
bool CopySelectedNetworks(ProgramBlock& program, int key);
// The same for ladder elements copied from the page of the unit with the key. False when there are
// none or the clipboard refuses the block.
bool CopyUnitElements(ProgramBlock& program, int key, std::vector<LadElement> elements);
// ReadClipboardForPaste for a paste into the unit with the key.
ClipBlockContent ReadClipboardForPaste(ProgramBlock& program, int key, bool acceptElements, int firstNetwork);

}  // namespace Brenno
