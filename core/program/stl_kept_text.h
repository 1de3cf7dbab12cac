// A statement-list line the editor could not read whole, kept as the characters it showed with the
// origin of each: the same runs of tags the editor's characters carry (stl_text_tags.h), with the
// lines those tags point at, so that the line carries them wherever it goes (the page, its undo
// steps, the clipboards, the project file). The editor opens on exactly those characters and tags
// again, and the rule that decides which operand a token is (token_hold.h) sees the same evidence
// for the same characters whether or not the editor was closed, or the project saved and opened,
// between two keys.
//
// Which lines are kept so: a line no definition reads (a stray Delete that glues a mnemonic to its
// operand, a name typed before an instruction, "#1 Q0.0"), with the characters as typed; and a
// line that reads with a token refused until written again (a letter typed into a held operand),
// with characters of an operand an edit of the tables has rewritten since they were tagged (that
// token, typed back as it showed, is that operand), or with a token whose characters, made anew
// from its parts, would come from elsewhere (a letter typed into an operand, an operand typed in
// the place of another, the characters of two operands): in its normal form, each token that
// shows as typed keeping its characters' tags. Every other line is its parts, as before: made anew
// from them, its characters lose nothing.
//
// The kept characters always show what the line's parts show (FormatStlLineParts): the parts are
// what the characters were read as (its tokens, the operands held, the separators). An edit that
// rewrites the parts' operands (of the tables, of the addressing, a paste elsewhere) rewrites the
// lines the characters came from as it rewrites the unit's own (StlTextOrigins), and changes no
// character but those of a token whose operand now shows another text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/stl_char_tag.h"
#include "core/program/stl_line.h"
#include "core/program/stl_text_tags.h"

namespace Brenno {

// A run of characters of one tag: how many, and the tag, its entry one of the kept line's Origins.
struct StlKeptRun {
  uint32_t Count = 0;
  StlCharTag Tag = kUntagged;
  bool operator==(const StlKeptRun&) const = default;
};

struct StlKeptText {
  // The line as it shows, its comment included.
  std::wstring Text;
  // The tags of its characters, run by run over the whole text.
  std::vector<StlKeptRun> Runs;
  // The lines the tags point at, each with what its operands showed when characters were tagged
  // with them, in the order the runs first name them; no other.
  StlTextOrigins Origins;
};
bool operator==(const StlKeptText& a, const StlKeptText& b);

// The tag of each character of the kept text.
StlTextTags KeptTextTags(const StlKeptText& kept);

// The kept text, and the tag of each of its characters as the editor takes them: the lines they
// came from remembered in `into`.
void TagKeptStlText(StlTextOrigins& into, const StlKeptText& kept, std::wstring& text, StlTextTags& tags);

// Keeps the line read from `text` (its parts) as those characters, with the tags they carry
// (entries of `from`; none where `tags` is not one per character): in its normal form where a
// definition reads it, as typed otherwise; a token that shows otherwise than its characters (an
// operand it holds shows another text now, or a line that reads writes it otherwise) with the
// characters its part shows, tagged as the parts tag them (TagOfStlToken).
void KeepStlLineText(StlLine& line, const StlTextOrigins& from, std::wstring_view text, const StlTextTags& tags);

// Whether a character carries the tag of an operand (an entry of `origins`) that shows another text
// now than it showed when the character was tagged with it: an edit of the tables rewrote it since.
bool CarriesRewrittenOrigin(const StlTextOrigins& origins, const StlTextTags& tags);

// Whether the line made anew from its parts (FormatTaggedStlLine) gives each token's characters the
// origins `tags` (entries of `origins`) give the characters of `text`: a token typed whole, or
// whose characters each come from what its part holds, loses nothing when it is made anew; one
// with characters typed into or in place of an operand, or from another operand than its part
// holds, would; so would a line whose tokens came from several lines (an operand shown anew, a
// piece of another line joined to it), made anew the tokens of one line.
bool StlPartsTagAlike(const StlLine& line, const StlTextOrigins& origins, std::wstring_view text,
                      const StlTextTags& tags);

// What each token of the line stands for as its parts hold it: the operand its first token came
// from (or that token's text), then each operand as stored.
std::vector<std::wstring> StlTokenSources(const StlLine& line);

// How the characters of a token whose part changed are tagged.
enum class KeptRetag {
  Rebuilt,  // as the parts tag them (TagOfStlToken): the part follows what it named
  Typed,    // none: the part was written anew (a Replace)
};

// The kept characters of the line brought in step with its parts after they changed from `before`
// (StlTokenSources): a token whose part shows another text takes that text; one that showed as it
// shows but whose operand was typed and now holds on to what it named (a row, a refusal) is tagged
// as its part; every other character stays as it is, with its tag.
void BringKeptTextInStep(StlLine& line, const std::vector<std::wstring>& before, KeptRetag how);

// Whether the runs of the kept characters cover them, each tag pointing at what it may (an entry of
// its origins, a part that entry has).
bool KeptRunsFit(const StlKeptText& kept);
// Whether the kept characters fit the line: KeptRunsFit, and they show what the parts show.
bool KeptTextFits(const StlLine& line);

// A line whose kept characters do not fit it, kept as `text` (the characters that came back; `tags`
// their tags, or none), each character that had an origin losing it (kStlTagLost), the first
// token's characters too, and read again from those characters: a token with such a character is
// refused until written again, never read by the name it shows. A line with no token is read from
// its text alone.
void KeepStlLineLost(StlLine& line, std::wstring text, StlTextTags tags);

// A line whose first token, which came from no operand, the file does not tell for sure (its
// fields disagree): the token as its parts show it, its characters' origin lost, and refused until
// written again; the other tokens keep their parts, tagged as the parts tag them. Where nothing
// came back of the token, the line is the rest of it, as it is.
void KeepStlLineFirstTokenLost(StlLine& line);

}  // namespace Brenno
