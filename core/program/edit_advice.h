// What the program editor tells the user about input it cannot take as it stands, in the
// user's language: a line of instruction text that names no ladder element (with the element
// that stands for a statement-list instruction, or the way a subroutine is called), operands of
// a placed element that its instruction does not take, a call of a subroutine the project does
// not have, a call box out of step with its subroutine, an element that cannot stand at the
// cursor, what a placement would remove, and statement list typed into a network comment. The
// texts are the user's own words plus what the cell expects; the editor shows them and changes
// nothing.
#pragma once

#include <string>
#include <vector>

#include "core/env/operand_binding.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/program/page_view_state.h"

namespace Brenno {

// Why one line of instruction text does not become a ladder element where ParseTypedElementText
// refuses it: a name that no ladder element carries, more operands than the element takes, or
// the call of a subroutine the project does not have. For a statement-list mnemonic the ladder
// element that the library's conversion rules give for it is named, with the typed operands and,
// where they do not fit that element, which of them.
// Empty when the text makes an element or holds no name at all.
std::wstring ExplainRefusedElementText(const std::wstring& text, const PageViewState& state);

// Why the operand editor, open on an operand of the grid's element (state.OperandEditor), does not
// write the text there: what keeps the text from being one operand (FindOperandTextFault: the text
// quoted, what it is, an instruction, more than one operand, an address with characters no address
// holds, what the editor takes, that nothing was written, and where an element is typed); else
// what keeps the element from taking it as written, in the words the cell editor gives for the
// same operand typed with its element (WhyEditedOperandIsRefused), and what the operand stays.
// Empty when the editor writes it.
std::wstring ExplainRefusedOperandText(const LadderGrid& grid, const std::wstring& text, const PageViewState& state);

// An operand of an element that its instruction does not take as written, with why, as the
// compile report names it ("LD bit 100 (I0.0 ~ I15.7, ...)", "LD S Sensor (Sensor is no address of
// this PLC and no symbol)").
struct RefusedOperand {
  const ElementOperand* Operand = nullptr;
  std::wstring Why;
};
// The check of the cell editor (ExplainRefusedOperands) and of the operand editor: the operands of
// the element its instruction does not take as written, in the order of the instruction. An
// operand not written yet (empty, or "???") is passed over, but for `written`, an operand the
// operand editor just wrote empty.
std::vector<RefusedOperand> FindRefusedOperands(const LadElement& element, const PageViewState& state,
                                                const ElementOperand* written = nullptr);
// Why the element does not take the operand the operand editor wrote into the grid
// (WriteEditedOperand, at `edited`); empty when it takes it.
std::wstring WhyEditedOperandIsRefused(const LadderGrid& grid, const EditedOperand& edited, const PageViewState& state);

// What the editor says of an element it placed whose instruction does not take some of its
// operands as written (they are kept and shown in red): each such operand as the compile report
// names it ("OUT K 50 (K1 ~ K32767): write K50 (...)", "ATCH INT 2 (the project has no interrupt
// routine INT2)", "LD S Sensor (Sensor is no address of this PLC and no symbol)"), in the order of
// the instruction; a name says what it stands for (ProgramServices::DescribeRefusedName). Operands
// left out are not named. Empty when there is nothing to say.
std::wstring ExplainRefusedOperands(const LadElement& element, const PageViewState& state);
// The same operands, for an element placed before (its tooltip): what its instruction does not
// take; for a box that calls a subroutine the project does not have, that it has none of that
// name and what to do. Empty when there is nothing to say.
std::wstring DescribeRefusedOperands(const LadElement& element, const PageViewState& state);

// Why the element cannot stand at the state's cursor cell: a box kept off the rail
// (KeptOffTheRail) typed at the left rail where no contact can stand in front of it. Empty for
// any other place.
std::wstring ExplainRefusedPlacement(const LadElement& element, const PageViewState& state);
// For the status bar when an element that could go into the cursor cell was not placed: what
// stands around the cell leaves it no room.
std::wstring TextNoRoomFor(const LadElement& element, const PageViewState& state);
// For the status bar after a coil was placed in front of an element (or a line) that it would
// feed in the network numbered `network`: the network does not compile until the coil stands
// last in its rung.
std::wstring TextCoilBeforeElement(const LadElement& coil, const LadElement& behind, int network,
                                   const PageViewState& state);

// An element as a message names it: the instruction text of a contact, coil or box
// ("ADD_I VW0, VW2, VW4", as typed), "horizontal line" or "vertical line".
std::wstring DescribeLadElement(const LadElement& element, const PageViewState& state);

// For the status bar after placements in the network numbered `network` replaced elements (as
// DescribeLadElement names them, in the order they went): what went, and that Edit > Undo brings
// it back.
std::wstring TextReplaced(int network, const std::vector<std::wstring>& gone);
// For the status bar when an element (`placed`, as DescribeLadElement or PlacedLineText names
// it) was not placed because it would remove elements standing beside the cursor cell in the
// network numbered `network`: which, and how to make room.
std::wstring TextNotPlacedBeside(const std::wstring& placed, int network, const std::vector<LadElement>& beside,
                                 const PageViewState& state);
// A line placed by its key, as the messages name it: "The horizontal line", "The vertical line".
std::wstring PlacedLineText(bool vertical);
// For the status bar when Delete right after the H or V key deleted the line the key drew in the
// network numbered `network`: which, and that Edit > Undo brings it back.
std::wstring TextLineDeleted(bool vertical, int network);
// What Return does with a refused text once it is corrected: the instruction editor places it, the
// operand editor writes it; Never for a text typed into a ladder cell whose name is a
// statement-list instruction (ALD, MOVW), which Return places under no operands: an element typed
// over it is.
enum class RefusedTextReturn { Places, Writes, Never };
RefusedTextReturn ReturnOnRefusedText(const std::wstring& refused, bool operandEditor);
// For the status bar when texts were typed while a refused text (`refused`) waited selected in
// its cell: the typed texts (each line ended by Return) wait, and go in as typed once the refused
// text is corrected (as Return takes it, `how`) or given up.
std::wstring TextTypedWhileRefused(const std::vector<std::wstring>& typed, const std::wstring& refused,
                                   RefusedTextReturn how = RefusedTextReturn::Places);
// For the status bar when a coil (`coil`, as DescribeLadElement names it) was typed where the rung
// ended at `ended` with no room below it for a branch: it is not placed, and where it may go.
std::wstring TextNoBranchFor(const std::wstring& coil, const std::wstring& ended);
// Why a contact typed with a statement-list mnemonic that joins it in parallel (O, ON, OR, ORI ...)
// was not placed at the cursor: no row of contacts from the left rail stands in front of the
// cursor for it to join, or no row below has room; and how to draw such a branch by hand.
std::wstring ExplainParallelNotPlaced(const std::wstring& text, const PageViewState& state);

// Why an instruction sent from the instruction box or the project tree cannot go in: the page
// is shown as statement list, or no ladder cell is chosen.
std::wstring TextPlaceNeedsLadderPage();
std::wstring TextPlaceNeedsCell();

// Why Text Mode did nothing: it copies and pastes whole networks, and none is selected.
std::wstring TextModeNeedsNetworks();

// Why a character typed on the program page opened no editor, for the status bar: no ladder
// cell is chosen; the character begins no instruction; not one network is chosen in
// statement-list view; the network has no statement-list form; the page cannot be edited now
// (its password lock, or the PLC connection or a transfer).
std::wstring TextTypingNeedsCell();
// What a paste brought in red because where it was copied could not tell what its operands named
// (OperandBindingKind::Foreign): the operands as they show, by where they came from, in the order
// of the first of each. A group with `Lacking` set holds operands pasted as they showed where they
// were copied, names of that unit's variables ("#Aa") that the unit `Lacking` (its name) pasted
// into has no variable of: red until it has one, or until they are written again.
struct PastedForeign {
  ForeignOrigin Origin = ForeignOrigin::AnotherUnit;
  std::vector<std::wstring> Shown;
  std::wstring Lacking;
};
std::vector<PastedForeign> FindPastedForeign(const std::vector<Network>& networks);
std::vector<PastedForeign> FindPastedForeign(const std::vector<LadElement>& elements);
// Of operand texts (a paste into the statement-list editor: each operand refused where it went in).
std::vector<PastedForeign> FindPastedForeign(const std::vector<std::wstring>& operands);
// The operand texts of networks or elements, in their order (each network's as ForEachOperandText
// visits them, each element's in instruction order).
std::vector<std::wstring> OperandTextsOf(const std::vector<Network>& networks);
std::vector<std::wstring> OperandTextsOf(const std::vector<LadElement>& elements);
// For the status bar right after such a paste: how many operands came in red, which, where they
// were copied (another program unit, before the project was opened again, another project, a
// clipboard entry this workbench did not copy), and that they are written again; of a group with
// `Lacking` set, that the unit pasted into has no variable of their names, and that one is added to
// its table or the operand written again. Empty when the paste brought none.
std::wstring TextPastedForeign(const std::vector<PastedForeign>& pasted);
// The same with the group of names of no variable that a paste from elsewhere brought, said last.
std::wstring TextPastedForeign(std::vector<PastedForeign> pasted, PastedForeign unnamed);

// For the status bar when Down on the last line of the statement-list editor of the network
// numbered `network`, the last of the page, ended the editor: no network follows; what is typed
// next starts a new line after its program, and how a network is added below.
std::wstring TextNoNetworkBelow(int network);
// Why Delete deleted nothing, for the status bar: no element and no network is selected.
std::wstring TextNothingToDelete();
std::wstring TextTypedCharacterStartsNothing(wchar_t ch);
std::wstring TextTypingNeedsNetwork();
std::wstring TextTypingNeedsLadderView(int network);
// A statement-list network without a ladder form, shown so in ladder view, takes no ladder
// element: View > STL edits it.
std::wstring TextNetworkNeedsStlView(int network);
// The same for a character typed on such a network, for the status bar.
std::wstring TextTypingNeedsStlView(int network);
std::wstring TextPageNotEditable(bool locked);
// One of those texts followed by the characters typed so (each line ended by Return), quoted as
// not entered.
std::wstring TextWithNotEntered(const std::wstring& reason, const std::vector<std::wstring>& typed);

// Why Return opened no operand editor, for the status bar: no element of a ladder network is
// chosen; the chosen element takes no operands; a subroutine call box stays out of step with its
// subroutine's variables (it holds operands for variables the subroutine no longer has, or its
// new pins have no room), or holds an operand the data type of its variable does not take.
std::wstring TextReturnNeedsElement();
std::wstring TextElementTakesNoOperands(const LadElement& element, const PageViewState& state);
std::wstring TextCallBoxKept(const CallBoxKept& kept);

// What Compile All says of a call box of the grid whose operands its subroutine's variables no
// longer match (OutOfStepCallDefinition): the variables the box has no pin for, the pins it has
// for variables the subroutine no longer has, and what Return on the box does about it
// (FitCallBoxesToSubroutines, tried on a copy of the grid): it gives the box its subroutine's
// pins, or it leaves the box as it is and TextCallBoxKept says why. `state` is the page's (its
// selection is not read). Empty for a box in step, a call of a subroutine the program does not
// hold, and every other element.
std::wstring DescribeCallBoxOutOfStep(const LadderGrid& grid, const LadElement& box, const PageViewState& state);
// For the status bar after a box that gives no power out was placed (`box` its name): the rung
// ends at it, and the next element goes on a branch below it (`branches`: a contact loaded with LD
// starts the next rung, one joined in series goes on the branch) or the cursor stays.
std::wstring TextRungEndsAtBox(const std::wstring& box, bool branches);

// For the status bar after an element typed where the rung before it had ended (`ended`, as
// DescribeLadElement names it) started the next rung (`placed`) in the network numbered
// `network`: the empty network after the rung's own, or a new one inserted below (`inserted`).
std::wstring TextStartsNextRung(const std::wstring& ended, const std::wstring& placed, int network, bool inserted);
// For the status bar when an element that stands alone at the rail (`name`) was typed where a
// contact or a box feeds the cell: it is not placed, and where it goes.
std::wstring TextStandsAloneAtRail(const std::wstring& name);
// For the status bar after a box that needs a contact before it (`box` its name) was placed
// without one: the cursor waits in the rail cell in front of it for that contact.
std::wstring TextBoxWaitsForContact(const std::wstring& box, const PageViewState& state);
// For the status bar after a box whose further power inputs (`inputs`, their names) nothing feeds
// was placed: each needs a contact of its own, and how to place it: in the cell in front of it
// when that cell is at the left rail (`atRail`), else in the first cell of its row with lines on
// to the box.
std::wstring TextInputsNeedContacts(const std::wstring& box, const std::vector<std::wstring>& inputs, bool atRail);
// What a ladder network that failed to convert lacks in contacts, one line each (each begun with
// "\r\n  ", as a detail of the error): every box whose further power inputs no contact feeds
// (TextInputsNeedContacts), and every box that waits for its contact at the left rail. Empty when
// none does.
std::wstring DescribeBoxesWithoutContacts(const LadderGrid& grid, const PageViewState& state);
// A text of several lines for the status bar: one line, the lines joined by blanks.
std::wstring OneLine(const std::wstring& text);

// True when the lines, typed as a network comment, read as statement list: at least one line
// holds something, and every line that does parses as an instruction of the library.
bool ReadsAsStatementList(const std::vector<std::wstring>& lines, const PageViewState& state);
// For the status bar when lines typed into the comment of the network numbered `network`, over an
// empty program, read as statement list and went into its program: what happened, and that Edit >
// Undo keeps them as the comment.
std::wstring TextCommentMovedToProgram(int network);

}  // namespace Brenno
