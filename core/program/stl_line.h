// The statement-list form of a network: one StlLine per instruction, with its text form (what
// the statement-list editor shows and the text clipboard carries), the parser that turns typed
// text back into lines, and the rewriting of operands between symbols and addresses.
//
// Parsing never throws for bad text: a line that matches no instruction definition keeps what
// was typed, token by token, so nothing the user wrote is lost. The parser and the rewrites
// read the current project through CurrentProgramServices() (program_services.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/instruction_library.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/page_view_state.h"
#include "core/program/program_search_hit.h"

namespace Brenno {

struct StlKeptText;  // stl_kept_text.h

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
  // A line no instruction definition reads keeps the separators the user typed: before its first
  // token, after each token, the last one running up to the comment (one more than the tokens).
  // Empty for any other line, which is written in the normal form.
  std::vector<std::wstring> Spacing;
  // A line no instruction definition reads whose first token came from an operand: that operand,
  // as an operand of the line holds it (its mark included), which the edits of the tables rewrite
  // as they rewrite the operands; or a piece of it (MarkPieceOperand), or a refusal
  // (MarkAlteredOperand). The first token shows what it shows; Mnemonic keeps the text it showed
  // when the line was read. Empty for any other line.
  std::wstring MnemonicHold;
  // A line the statement-list editor could not read whole (no definition reads it, or one of its
  // tokens is refused until written again), kept as the characters it showed with the origin of
  // each (stl_kept_text.h): the editor opens on exactly that again, wherever the line went. The
  // parts above are what those characters were read as, and show the same text. Null for any other
  // line. Shared between copies of the line; replaced, never changed, where the line changes.
  std::shared_ptr<const StlKeptText> Kept;
};

// Whether the first token of the line came from an operand (MnemonicHold): no definition reads
// such a line, whatever it shows.
inline bool StlFirstTokenFromOperand(const StlLine& line) { return !line.MnemonicHold.empty(); }
// The first token of a line taken as an operand, as it is on a line no instruction definition
// reads: the operand it came from as the line holds it (MnemonicHold, its mark included), else the
// mnemonic as typed (its variant suffix aside).
inline const std::wstring& StlFirstTokenOperand(const StlLine& line) {
  return StlFirstTokenFromOperand(line) ? line.MnemonicHold : line.Mnemonic;
}
// What the first token shows, its variant suffix aside: the operand it came from shows what that
// operand shows (ShownOperandText); any other first token is the mnemonic.
inline std::wstring_view StlFirstTokenName(const StlLine& line) {
  const std::wstring_view token = StlFirstTokenOperand(line);
  return token.substr(0, token.find(kOperandBindingMark));
}
// Whether the first token shows `text`, which holds no mark, exactly, its variant suffix included
// (ShowsMarklessText; a search runs it on every line of the program).
bool StlIndexedMnemonicShows(const StlLine& line, std::wstring_view text);
inline bool StlFirstTokenShows(const StlLine& line, std::wstring_view text) {
  if (StlFirstTokenFromOperand(line)) return ShowsMarklessText(line.MnemonicHold, text);
  if (line.Variant != 0) return StlIndexedMnemonicShows(line, text);
  return line.Mnemonic.size() == text.size() && ShowsMarklessText(line.Mnemonic, text);
}

// Mnemonic, variant, operand list, comment list, spacing, the first token's hold and the kept
// characters (with their origins) all equal.
bool StlLinesEqual(const StlLine& a, const StlLine& b);
inline bool operator==(const StlLine& a, const StlLine& b) { return StlLinesEqual(a, b); }

void DestroyStlLine(StlLine& line);
void DestroyStlLines(std::vector<StlLine>& lines, size_t first, size_t last);

// Text form of one line: "LD  I0.0", "A  I0.0, I0.1  //why", "//only a comment"; a line no
// definition reads with the separators it was typed with; a line kept as its characters, those
// characters. Always true.
bool FormatStlLine(const StlLine& line, std::wstring& text);
// The same up to its comment ("MOVW#Cc, VW14" of "MOVW#Cc, VW14  //c"), as a red line is quoted.
void FormatStlLineBody(const StlLine& line, std::wstring& text);
// The same, with where each token stands in the text: [start, end) of the mnemonic, then of each
// operand.
struct StlTokenSpan {
  size_t Start = 0;
  size_t End = 0;
};
void FormatStlLine(const StlLine& line, std::wstring& text, std::vector<StlTokenSpan>& spans);
// The text form of the line from its parts alone, whatever characters it keeps (a kept line shows
// the same text: stl_kept_text.h).
void FormatStlLineParts(const StlLine& line, std::wstring& text, std::vector<StlTokenSpan>& spans);
// Replaces `out` with the text form of every line.
void StlLinesToText(std::vector<std::wstring>& out, const std::vector<StlLine>& lines);

// Cuts the part of the text before the first "//" at tabs, blanks and commas; runs of
// separators make no empty tokens, and binding marks are dropped. A text without any token gives
// one empty token.
std::vector<std::wstring> TokenizeStlText(std::wstring_view text);

// Where each token of the text stands (TokenizeStlText's tokens, in order; none for a text
// without any).
std::vector<StlTokenSpan> StlTokenSpans(std::wstring_view text);

// Parses one typed line against the current project's instruction definitions and operand
// formats. The text after the first "//" is appended to the line's comments before anything is
// checked, so it stays even when the parse fails. False (mnemonic and operands untouched) when
// the text has no token or no definition matches the mnemonic and operand count.
bool ParseStlLine(std::wstring_view text, StlLine& line, const PageViewState& page);
// The fallback when ParseStlLine fails: the first token becomes mnemonic and variant, the
// other tokens the operands, exactly as typed, and the separators between them are kept as typed
// (Spacing) where they are not those of the normal form.
void SplitStlLinePlain(std::wstring_view text, StlLine& line);
// Whether an instruction definition reads the line as it stands (a call of a subroutine counts
// whether or not the program holds it); false for a line whose first token came from an operand.
bool StlLineReads(const StlLine& line, int pageId);
// What the library's statement-list instruction `mnemonic` takes, named `shown`, in the current
// language: "LD takes 1 operand: bit", "NOT takes no operand", each further form of it joined ("...
// or takes 3 operands: IN1, IN2, OUT"); empty when the library has no such instruction.
std::wstring DescribeStlOperandForms(const InstructionLibrary& library, const std::wstring& mnemonic,
                                     const std::wstring& shown);
// What a line no definition reads (StlLineReads false) misses, in the current language: what its
// instruction takes and how many operands were typed ("+I takes 3 operands: IN1, IN2, OUT; 2 were
// typed"); empty when its first token is no statement-list instruction of the PLC type (or came
// from an operand).
std::wstring DescribeStlLineMisfit(const StlLine& line);
// The first token as the line shows it: the text of the operand it came from, else the mnemonic
// with its variant ("CALL#2").
std::wstring StlFirstTokenText(const StlLine& line);
// ParseStlLine, else SplitStlLinePlain.
void ReadStlLine(std::wstring_view text, StlLine& line, const PageViewState& page);
// The hit's line and operand, when both exist and the operand shows `find` exactly, becomes
// `replace` (ReplaceShownOperand: replaced by the text it shows, it stays as it was). The hit's
// operand kStlFirstToken is the first token of a line no definition reads, replaced by the same
// rule; `replace` goes in as a first token typed (no hold) and only when it is one token.
bool ReplaceStlOperand(std::vector<StlLine>& lines, const ProgramSearchHit& hit, const std::wstring& find,
                       const std::wstring& replace);
// Whether the hit's line and operand exist and the operand shows `find` exactly: ReplaceStlOperand
// takes it.
bool StlHitShows(const std::vector<StlLine>& lines, const ProgramSearchHit& hit, std::wstring_view find);

// Runs `rewrite(StlLine&)` on the line's parts, where a rewrite of operands (an edit of the tables,
// an addressing switch, a paste elsewhere) changes them; on a line kept as its characters also on
// each line those characters came from, and the characters are brought in step with the parts
// (stl_kept_text.h). `rewrite` leaves Kept alone.
void RewriteKeptStlLine(StlLine& line, const std::function<void(StlLine&)>& rewrite);
template <class Rewrite>
void RewriteStlLine(StlLine& line, Rewrite&& rewrite) {
  if (!line.Kept) {
    rewrite(line);
    return;
  }
  RewriteKeptStlLine(line, std::function<void(StlLine&)>(rewrite));
}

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
