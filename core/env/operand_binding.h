// How an operand of a unit goes on naming a local variable while the variable cannot be named.
//
// While a variable of the unit's table is whole (a valid name no other row has, and an address in
// the local memory), an operand names it as the page shows variables: "#Speed" on a symbolic
// page, its address ("LW2") on one shown in addresses. A local address the code uses bare, which
// no whole variable lies on exactly, stays that address. When an edit of the table leaves the
// variable without a usable name or address (a name twice, a name that is no valid name, no
// name, no room left), its operands hold on to the variable's row instead of a name that
// another variable may take: they are written with a mark the user cannot type, followed by a
// tag, and show the name the variable had ("#Speed"), in red. The edits of the table keep the
// tags up to date; once the variable is whole again the operands name it by its name, whatever
// that name has become.
//
// The tags after the mark:
// - a row number: held on that row's variable;
// - "-": the operand of a variable deleted; it shows "#name", and only a variable given that
//   name afterwards takes it over;
// - "-name@row": such an operand taken over by the whole variable of that row, which has the
//   name; it shows that variable as any of its operands does and means it (the only live tag:
//   it is read as what it shows). Should the row be renamed or deleted, the operand gives it
//   back and is "-" again;
// - "-name~row": the same while that row is not whole (its name twice): refused until it is;
// - "!": a local address the code used bare, on which an edit laid a variable;
// - "?": an operand pasted from another unit where its variable could not be named (or was
//   deleted, or laid over), which no variable here takes over until it is written again;
// - "?o": the same for one copied from this unit before the project was opened again (the page
//   that remembered what it named went with the project), and for one that named the unit's own
//   memory then (a variable by its name, a local address): what it named is not known any more;
// - "?x": the same for one pasted from a clipboard block that carried a mark no copy of this
//   workbench vouches for (another program wrote it);
// - "?p": the same for one copied in another project (another workbench's, or one this workbench
//   held before) where it could not be named;
// - "?w": the same for one copied from this project's file open in another workbench (there, too,
//   any operand of the unit's own memory);
// - "?t": the same for one of a statement-list line whose characters' origins the editor lost (its
//   tags could not be matched to its text), so that what the operand named cannot be told;
// - "%": an operand of a statement-list line edited in its editor whose text two operands showed
//   that named different things, so that the editor cannot tell which one the line kept (written
//   by earlier releases); nothing takes it over until it is written again;
// - "?%" + a letter (+ a row) + "=" + a text: an operand of a statement-list line whose characters
//   came in part from an operand that could not be named (held on a row, of a deleted variable, a
//   bare address laid over, pasted from elsewhere), changed by the user (a character typed or
//   deleted) into a text that names no variable that can be used. The letter says what the operand
//   it came from was ("r" held on a row, "g" of a deleted variable, "b" a bare address laid over,
//   "f" pasted from elsewhere, "u" not told apart), the row the one held on a row held on (kept up
//   to date as the table changes, none once that row is deleted), the text what that operand
//   showed. Nothing takes it over until it is written again. Earlier releases read the "?" as an
//   operand pasted from another unit, which they refuse as well; the form without the "?" that
//   one release wrote reads the same;
// - "?/" + a length + ":" + a text + an operand: a piece of that operand (its characters, not all
//   of them), cut from it in the statement-list editor when the operand showed the text: the line
//   was split inside the operand, or a part of it copied. The operand after the text is kept as
//   the operand itself is (its own mark included) and follows every edit of the table; joined
//   again, the pieces are that operand. Refused until joined or written again;
// - anything else after the mark (a file damaged or written by hand) is refused as changed, and
//   nothing ever takes it over.
//
// The mark never leaves the workbench: what shows an operand, puts it on the clipboard as text or
// quotes it in a message uses the shown text; the program editor's own clipboard block carries at
// most "?" or "?t" (OperandTextForAnotherUnit); a text typed or pasted in loses any mark it
// carries, and a block pasted in keeps no hold the payload beside it does not vouch for. What the
// statement-list editor's characters came from goes with them through its cut, copy and paste
// (stl_text_clip.h); which operand a token is, is decided by one rule (token_hold.h).
#pragma once

#include <string>
#include <string_view>

namespace Brenno {

inline constexpr wchar_t kOperandBindingMark = L'\x1F';

enum class OperandBindingKind {
  None,     // an operand as written
  Row,      // a variable's operand, held on its row
  Gone,     // the name of a deleted variable, not taken over
  Taken,    // the name of a deleted variable, taken over by the whole variable of Row (live)
  Dormant,  // the same while the variable of Row is not whole
  Bare,     // a bare local address a variable was laid over
  Foreign,  // pasted where what it named could not be told (ForeignOrigin)
  Unsure,   // a statement-list line's operand whose text two operands showed that named different things
  Altered,  // a statement-list operand changed by the user from one that could not be named (Was)
  Piece,    // a piece of an operand (Source), cut from it when it showed WasShown
};

// Where an operand of kind Foreign came from.
enum class ForeignOrigin {
  AnotherUnit,   // "?"
  BeforeReopen,  // "?o"
  Unvouched,     // "?x"
  AnotherProject,  // "?p"
  AnotherWorkbench,  // "?w": copied from this project's file open in another workbench
  Untracked,  // "?t": its characters' origins lost by the statement-list editor
};

struct OperandBinding {
  OperandBindingKind Kind = OperandBindingKind::None;
  int Row = -1;                // Row: the row held; Taken and Dormant: the row that took it over;
                               // Altered from Row: the row that one held on, or -1
  std::wstring_view Shown;     // the text shown, a leading "&" or "*" included
  std::wstring_view GoneName;  // Gone, Taken and Dormant: the deleted variable's name
  ForeignOrigin Origin = ForeignOrigin::AnotherUnit;  // Foreign
  // Altered: what the operand it was changed from was (Row, Gone, Bare, Foreign or Unsure), and
  // what that operand showed.
  OperandBindingKind Was = OperandBindingKind::None;
  std::wstring_view WasShown;
  // Piece: the operand it was cut from, as stored (its mark included); WasShown is what that
  // operand showed then.
  std::wstring_view Source;
};

// The binding of an operand text; kind None (Shown the whole text) for a text without the mark.
OperandBinding ReadOperandBinding(std::wstring_view text);
bool HasOperandBinding(std::wstring_view text);
// Whether the text is refused for its binding: it has a mark whose tag is not the live one.
bool HasRefusingBinding(std::wstring_view text);

// Whether the operand is refused until the user writes it again: pasted from elsewhere (Foreign), of
// a deleted variable (Gone), a bare address laid over (Bare), changed (Altered) or unsure (Unsure).
// A text written again as such an operand shows reads as written; one that holds on to a row (Row,
// Dormant), a piece (Piece) or a live one (Taken) goes on holding what it held.
bool RefusedUntilWrittenAgain(std::wstring_view text);

// The text an operand shows: the text itself, or what comes before its mark.
std::wstring ShownOperandText(std::wstring_view text);
// Whether the operand shows `shown`, which holds no mark, compared in place: a search checks its
// text once and runs this on every operand of the program. Texts of one length mostly differ in
// their last character (Level_17, Level_23): it is compared first, which spares most of them the
// call of the whole compare.
inline bool ShowsMarklessText(std::wstring_view operand, std::wstring_view shown) {
  const size_t size = shown.size();
  if (operand.size() != size && (operand.size() < size || operand[size] != kOperandBindingMark)) return false;
  if (size != 0 && operand[size - 1] != shown[size - 1]) return false;
  return std::char_traits<wchar_t>::compare(operand.data(), shown.data(), size) == 0;
}
// Whether the operand shows `shown` (a text with the mark in it shows in no operand).
inline bool ShowsOperandText(std::wstring_view operand, std::wstring_view shown) {
  return ShowsMarklessText(operand, shown) && shown.find(kOperandBindingMark) == std::wstring_view::npos;
}
// The same in place; true when there was a mark.
bool StripOperandBinding(std::wstring& text);
// A text typed or pasted in, without any mark character it carries (nothing typed may hold on to
// a row).
std::wstring WithoutBindingMarks(std::wstring_view text);

// Find and replace on one operand: false when it does not show `find`; else true, the operand
// being `replace` as typed (any mark dropped), or left as it is when `replace` is `find` itself:
// a text that comes back as it showed goes on naming what it named.
bool ReplaceShownOperand(std::wstring& operand, std::wstring_view find, std::wstring_view replace);

// The operand as another unit (or another project) takes it: a row or a deleted name of this
// unit's table means nothing there, so an operand that could not be named here (held on a row,
// of a deleted variable, a bare address laid over, pasted from elsewhere) is refused there until
// it is written again ("?"), one whose characters' origins were lost as such ("?t"); one taken
// over by a whole variable shows as it does; any other text stays as it is.
std::wstring OperandTextForAnotherUnit(std::wstring_view text);

// The marked forms of a shown text.
std::wstring HoldOperandOnRow(std::wstring_view shown, int row);
std::wstring MarkGoneOperand(std::wstring_view shown);
// `shown` is the taker's own form ("#Aa" or its address); the name is the deleted variable's.
std::wstring MarkTakenOperand(std::wstring_view shown, std::wstring_view goneName, int row, bool whole);
std::wstring MarkBareOperand(std::wstring_view shown);
std::wstring MarkForeignOperand(std::wstring_view shown, ForeignOrigin origin = ForeignOrigin::AnotherUnit);
std::wstring MarkUnsureOperand(std::wstring_view shown);
// `shown` changed by the user from the operand `from`, which could not be named (a refusing
// binding, or one taken over: HasOperandBinding).
std::wstring MarkAlteredOperand(std::wstring_view shown, std::wstring_view from);
// The same from its parts: what it was changed from, the row that held on (Row; -1: none) and
// what that showed.
std::wstring MarkAlteredOperand(std::wstring_view shown, OperandBindingKind was, int row, std::wstring_view wasShown);

// `piece`, cut from the operand `source` (as stored) while it showed `wasShown`.
std::wstring MarkPieceOperand(std::wstring_view piece, std::wstring_view wasShown, std::wstring_view source);
// The piece with its source replaced.
std::wstring WithPieceSource(const OperandBinding& piece, std::wstring_view source);

// Runs `read` on what a live operand shows and puts its tag back after the result; on the operand a
// piece was cut from, kept in the piece; on the text itself otherwise. `read` takes a std::wstring&
// and returns bool.
template <class Read>
bool ReadThroughLiveBinding(std::wstring& text, Read read) {
  const size_t mark = text.find(kOperandBindingMark);
  if (mark == std::wstring::npos) return read(text);
  const OperandBinding binding = ReadOperandBinding(text);
  if (binding.Kind == OperandBindingKind::Piece) {
    std::wstring source(binding.Source);
    if (!ReadThroughLiveBinding(source, read)) return false;
    text = WithPieceSource(binding, source);
    return true;
  }
  if (binding.Kind != OperandBindingKind::Taken) return false;
  const std::wstring tag = text.substr(mark);
  std::wstring shown = text.substr(0, mark);
  const bool changed = read(shown);
  text = shown + tag;
  return changed;
}

}  // namespace Brenno
