// The statement-list form of a network: one StlLine per instruction, with its text form (what
// the statement-list editor shows and the text clipboard carries), the parser that turns typed
// text back into lines, and the rewriting of operands between symbols and addresses.
//
// Parsing never throws for bad text: a line that matches no instruction definition keeps what
// was typed, token by token, so nothing the user wrote is lost. The parser and the rewrites
// read the current project through CurrentProgramServices() (program_services.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/env/utilities.h"
#include "core/program/page_view_state.h"
#include "core/program/program_search_hit.h"

namespace Brenno {

struct StlLine {
  // Instruction name as stored, without the variant suffix; empty for a blank line; the
  // address of a subroutine page for a call of that subroutine (its page name on a symbolic
  // page).
  std::wstring Mnemonic;
  // 0 = none; n picks the n-th definition variant, written Mnemonic + "#" + n.
  int Variant = 0;
  std::vector<std::wstring> Operands;
  // The line comment; only the first entry is written and shown.
  std::vector<std::wstring> Comments;
};

// Mnemonic, variant, operand list and comment list all equal.
bool StlLinesEqual(const StlLine& a, const StlLine& b);
inline bool operator==(const StlLine& a, const StlLine& b) { return StlLinesEqual(a, b); }

void DestroyStlLine(StlLine& line);
void DestroyStlLines(std::vector<StlLine>& lines, size_t first, size_t last);

// Text form of one line: "LD  I0.0", "A  I0.0, I0.1  //why", "//only a comment". Always true.
bool FormatStlLine(const StlLine& line, std::wstring& text);
// Replaces `out` with the text form of every line.
void StlLinesToText(std::vector<std::wstring>& out, const std::vector<StlLine>& lines);

// Cuts the part of the text before the first "//" at tabs, blanks and commas; runs of
// separators make no empty tokens, and binding marks are dropped. A text without any token gives
// one empty token.
std::vector<std::wstring> TokenizeStlText(std::wstring_view text);

// Which tokens of each line of a statement-list editor's text the user typed (one entry per text
// line; in a line, one per token of TokenizeStlText, the mnemonic first): a token any of whose
// characters came from the keyboard or the input method in that editing session, rather than
// being there when the editor opened or coming in by a paste of what the unit's cut or copy
// remembered. A line without an entry, or past the entries, typed none.
using StlTypedTokens = std::vector<std::vector<bool>>;
// The tokens of one text line the user typed, given which of its characters were typed (one flag
// per character of `text`; characters past the flags were not).
std::vector<bool> TypedStlTokens(std::wstring_view text, const std::vector<bool>& typedCharacters);

// Parses one typed line against the current project's instruction definitions and operand
// formats. The text after the first "//" is appended to the line's comments before anything is
// checked, so it stays even when the parse fails. False (mnemonic and operands untouched) when
// the text has no token or no definition matches the mnemonic and operand count.
bool ParseStlLine(std::wstring_view text, StlLine& line, const PageViewState& page);
// The fallback when ParseStlLine fails: the first token becomes mnemonic and variant, the
// other tokens the operands, exactly as typed.
void SplitStlLinePlain(std::wstring_view text, StlLine& line);
// Replaces the lines by one line per text line, the texts read without any binding mark they
// carry. The text lines are the editor's lines as edited, from the lines given and `pasted` (lines
// of the unit pasted into the editor from what its cut or copy remembered): a text line that
// shows what one of those lines showed (the spacing and the comment aside) is that line, wherever
// it went, its comment as typed (a line shown twice as often as before is a copy of it); any
// other text line is parsed (or split plainly when the parse fails), and each of its operand
// tokens that an operand of those lines showed keeps what that operand held, so that it goes on
// naming what it named. Where operands that showed one text held different things, the editor
// cannot know which one the token is: it is refused until written again (MarkUnsureOperand),
// never named by its text. A token the user typed (`typed`) is written anew, whatever it shows: it
// is read as typed, by what it names now; the other tokens of its line keep what they held, those
// of a line that showed the same tokens as that line's operands did, any other as above. Always
// true.
bool ParseStlTextLines(std::vector<StlLine>& lines, const std::vector<std::wstring>& textLines,
                       const PageViewState& page, const std::vector<StlLine>& pasted = {},
                       const StlTypedTokens& typed = {});

// The hit's line and operand, when both exist and the operand shows `find` exactly, becomes
// `replace` (ReplaceShownOperand: replaced by the text it shows, it stays as it was).
bool ReplaceStlOperand(std::vector<StlLine>& lines, const ProgramSearchHit& hit, const std::wstring& find,
                       const std::wstring& replace);

// Subroutine calls between address and page name, operands between address and symbol (the
// page's local variables by page id). Texts that are neither stay as they are.
void StlLinesToSymbols(int pageId, std::vector<StlLine>& lines);
void StlLinesToAddresses(int pageId, std::vector<StlLine>& lines);

// Lines the body shows: the open statement-list editor's line count when it is open on the
// page's current network, else the number of lines; at least 1.
int StlBodyLineCount(const PageViewState& page, const std::vector<StlLine>& lines);
// Cursor placement from a point relative to the body origin: column 0, row (y - 2) / 13 when
// it names a line, else 0; the selected cells are emptied.
void PlaceStlCursor(int x, int y, PageViewState& page, const std::vector<StlLine>& lines);
// The cursor line of a body at the origin: (x+6, y+2+13*row)-(x+414, y+15+13*row).
void StlLineRect(Rect& out, int x, int y, const PageViewState& page);

}  // namespace Brenno
