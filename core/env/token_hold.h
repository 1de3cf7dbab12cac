// Which operand an operand token the user left in an editor is: the one rule every editor reads its
// operands back by, the statement-list editor, a ladder element's text and a statement-list line no
// definition reads alike.
//
// A token keeps what an operand named (its text as stored, the mark included: operand_binding.h)
// when
// 1. its characters are that operand's, all of them and in their order (a "#" before the name of a
//    local aside, which carries no identity of its own): the operand wherever its characters went,
//    whatever it shows now;
// 2. or it shows exactly what an operand shows now that stood in its place (whose characters are
//    in the token, or that the element or line it is part of held in that slot), or what an operand
//    showed when characters of the token were taken from it, the user's typing making up the rest
//    (a piece of it joined with the letters the piece lacked, as the piece showed them): a text the
//    user rewrote as it was, which is that operand whatever it shows now, in a line that reads or
//    not. Two such operands that hold different things tie it to neither, and so do characters of
//    another operand beside those of the one whose text it restored: it is refused until written
//    again (MarkUnsureOperand). A token is never read by the name it shows where its characters
//    came from an operand that showed that text. One whose origin was lost (rule 5) holds nothing
//    to keep: written again, the token reads as written. Nor does one refused until it is written
//    again (RefusedUntilWrittenAgain) that only held the slot, none of whose characters are in the
//    token: the token written anew in its place is what that refusal asks for (a character of it
//    retyped is not);
// Otherwise it is written anew and reads as its text typed there, except that
// 3. a token of a line no definition reads all of whose characters are a piece of one operand (the
//    line split inside the operand) keeps that operand as a piece (MarkPieceOperand), refused until
//    joined or written again; in a line that reads, a piece is a text the user shortened;
// 4. a token with a character from an operand that could not be named (HasOperandBinding) whose
//    text names nothing usable is refused until written again (MarkAlteredOperand);
// 5. a token with a character whose origin the editor lost (its tags could not be matched to its
//    text) is refused until written again (ForeignOrigin::Untracked), before rule 2 is asked: what
//    it came from cannot be told, and it is never read by its name.
// Nothing else is refused: an edit whose intent is plain is read as it is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Brenno {

// What is known of the operands behind a token.
struct TokenEvidence {
  // Rule 1: the operand all of whose characters the token is.
  const std::wstring* Whole = nullptr;
  // Rule 2: the operands that stood in the token's place: those whose characters are in it (or, for
  // a text that carries no origin of its characters, such as a ladder element's, that held its
  // slot); those the line it is part of held in that slot, none of whose characters it has; and
  // each operand characters of the token were taken from, once, with what it showed then.
  std::vector<const std::wstring*> InPlace;
  std::vector<const std::wstring*> InSlot;
  std::vector<std::pair<const std::wstring*, std::wstring_view>> TakenFrom;
  // Rule 3: the operand the token is a piece of, and what it showed when the piece was cut.
  const std::wstring* PieceOf = nullptr;
  std::wstring_view PieceWasShown;
  // Rule 4: an operand that could not be named, some of whose characters are in the token (or that
  // stood where its characters were typed, and shows what it shows).
  const std::wstring* FromHeld = nullptr;
  // Rule 5: a character of the token whose origin was lost.
  bool Untracked = false;
};

struct TokenHold {
  enum Kind {
    Typed,  // read as its text
    Kept,   // Operand: the operand it is (rules 1 and 2)
    Marked,  // Operand: the token's text with the mark that refuses it (rules 2 to 5)
  };
  Kind How = Typed;
  std::wstring Operand;
};

// The token `token` (its text, no mark) with what is known of it. `lineReads` is false for a line no
// definition reads; `namesUsable` tells whether the text names a usable operand (asked only when
// needed).
TokenHold DecideTokenHold(std::wstring_view token, const TokenEvidence& evidence, bool lineReads,
                          const std::function<bool()>& namesUsable);

}  // namespace Brenno
