// The editing primitives of a ladder network: cut, copy, paste, drag-move and erase of the
// selected elements; placing a link, a line or an element at the cell cursor; row and column
// insertion and deletion; operand editing, find/replace and the symbol/address switch; and the
// one-line instruction text of an element in both directions.
//
// Every primitive returns true when the grid changed. The page commands run them on a copy of
// the network and keep the copy only when it differs, so a primitive that answers false may
// leave its grid half-changed. A corrupt element (kind outside 1 ... 7, a vertical link that is
// not a line) throws ExceptionLogicError. Primitives that read the instruction library, the
// memory map or the symbols use CurrentProgramServices().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/env/instruction_library.h"
#include "core/env/instruction_records.h"
#include "core/program/ladder_grid.h"
#include "core/program/page_view_state.h"
#include "core/program/program_search_hit.h"

namespace Brenno {

// Fills the three operand lists of an element of the definition from operand texts in the order
// of the instruction (texts[p] for place p of LadOperandOrder; "???" where none is given), each
// passed through `prepare` with its operand definition; each operand's Slot is set as its kind
// places it (its place in the instruction, or a Block's pin row).
void DealOperandsOfDef(LadElement& element, const InstructionLibrary& library, const FunLadRecord& def,
                       const std::vector<std::wstring>& texts,
                       const std::function<std::wstring(const std::wstring&, const OperandDef&)>& prepare);

// Brings an element read from a file or a clipboard block in line with the library: a contact,
// coil or FX box whose lists match no definition, while a definition of its kind and keyword
// takes as many operands, gets its operands dealt to that definition's lists (an older
// instruction set listed them in the order of the instruction, as a set coil's count among its
// outputs; of several such definitions, the one the operands are written for); and every operand of a contact, coil or FX box gets its place in the instruction as
// its Slot. Boxes with pins and links are left as they are. `sameKeyword` holds the library's
// definitions whose Keyword is the element's name (a caller that upgrades many elements finds
// them once per name). True when the element changed; an element already in line is not copied.
bool UpgradeLadElementToLibrary(LadElement& element, const InstructionLibrary& library,
                                const std::vector<const FunLadRecord*>& sameKeyword);

// The selected elements as copies placed relative to the cell cursor (position minus cursor),
// in selection order; then they leave the grid and the selection is emptied. True when an
// element was removed. No selected cells: nothing happens.
bool CutLadderElements(std::vector<LadElement>& out, LadderGrid& grid, PageViewState& state);
// The first half of a cut; grid and selection stay. Always false.
bool CopyLadderElements(std::vector<LadElement>& out, const LadderGrid& grid, const PageViewState& state);
// Appends copies of the elements moved by the cursor, dropping grid elements in the way when
// they do not fit as they are. True when elements were appended or dropped.
bool PasteLadderElements(LadderGrid& grid, const PageViewState& state, const std::vector<LadElement>& elements);
// Moves the selected elements by the dragged distance (mouse point minus press point, rounded
// to the nearest cell, halves away from zero); the selected cells follow. True when the moved
// grid is consistent.
bool MoveLadderElements(LadderGrid& grid, PageViewState& state);
// Removes the selected elements; the selection ends empty. True when an element was removed.
bool EraseLadderElements(LadderGrid& grid, PageViewState& state);

// Place a vertical link, a horizontal line, the element of a ladder definition (index into the
// library's FunLad list) or the element of one line of instruction text at the cell cursor,
// replacing what stands in the way. False when the element cannot stand there at all.
bool PlaceVerticalLink(const PageViewState& state, LadderGrid& grid);
bool PlaceHorizontalLine(const PageViewState& state, LadderGrid& grid);
bool PlaceElementByDef(const PageViewState& state, LadderGrid& grid, int definitionIndex);
bool PlaceElementByText(const PageViewState& state, const std::wstring& text, LadderGrid& grid);
// The element built by the caller, at the cursor as above.
bool PlaceElementAtCursor(LadElement element, const PageViewState& state, LadderGrid& grid);
// A typed element at the cursor as PlaceElementAtCursor places it, except a box kept off the rail
// (KeptOffTheRail) typed at the left rail: it stands where a contact typed into the rail cell
// feeds it (PlaceElementAlongRung from the cell after it), the cursor column becoming the box's;
// false when the rail cell holds an element or the box fits nowhere there.
bool PlaceTypedElementInCell(LadElement element, PageViewState& state, LadderGrid& grid);

// Where the element typed next along a rung goes: its power input at the left edge of cell
// (Column, Row). On a branch (Row below FromRow) the power comes from the rung at the left edge
// of cell (Column, FromRow), down vertical links on the right edge of the column before.
struct RungStep {
  int Column = 0;
  int Row = 0;
  int FromRow = 0;
};

// A box without power output, which ends the rung it stands on.
bool EndsRung(const LadElement& element);
// What the logic unit of an element's definition says of where it stands (an element whose
// definition the library does not know is neither): an element that stands alone at the left
// rail, fed by the rail itself (a label, the end of a loop, a return); a box that takes power flow
// only from an element before it, never straight from the rail (a move, a timer, a call).
bool StandsAtRail(const LadElement& element);
bool NeedsContactBefore(const LadElement& element);
// A box that never stands at the left rail itself: one that needs a contact before it, or one
// whose pins or input operands reach into the column in front of it (SR and RS, whose second
// input is fed from there).
bool KeptOffTheRail(const LadElement& element);
// The power inputs of a box after its first one that nothing feeds (their pin numbers): no
// element and no line stands in the cell in front of the pin, and no vertical link reaches it
// there (a box in the first column has its pins on the rail itself: none).
std::vector<int> UnfedPowerInputs(const LadderGrid& grid, const LadElement& box);
// Whether a box kept off the rail (KeptOffTheRail) has no contact before it and waits for one in
// the cell at the left rail of its row: that cell is empty, the cells between it and the box hold
// horizontal lines at most, and no vertical link joins another row to them.
bool WaitsForContactAtRail(const LadderGrid& grid, const LadElement& box);

// The step after an element of the grid. After a contact or a box with a power output, the cell
// its power output feeds. After a box without one the rung ends there, and what comes next goes
// on a branch in parallel with the box: below every row the box takes, fed from where the
// horizontal lines in front of the box begin. False for a coil or a line, for a box fed straight
// from the left rail or whose branch links do not fit beside what stands there, and for a box
// with a second power input, whose contact the branch links would join to the rung.
bool FindNextRungStep(const LadderGrid& grid, const LadElement& element, RungStep& step);
// The element a step reaches along horizontal lines: the element standing in the step's cell or
// behind the lines from it, with its power input on the step's row (on a branch, once the
// branch's vertical links are drawn); null when the cells hold something else or nothing.
const LadElement* ElementFedFromStep(const LadderGrid& grid, const RungStep& step);
// Follows the rung from `last` past the elements already standing along it, each fed from the
// step of the one before (ElementFedFromStep): `last` becomes the last element reached, and
// `step` the step after it. False, `step` unchanged, when no step leaves the last element.
bool FindStepPastRung(const LadderGrid& grid, const LadElement*& last, RungStep& step);
// The branch below a coil, for what is typed after the coil (another coil in parallel with it, a
// contact joined in series to what feeds it, a box): fed from where the horizontal lines in front
// of the coil begin, on the first free row below it where the branch's new links join nothing else
// (they pass only rows the links drawn already join). False for a coil fed by the rail itself,
// where no row has room, and for every other element.
bool FindBranchBelowCoil(const LadderGrid& grid, const LadElement& coil, RungStep& step);
// Places a contact joined in parallel (the statement list's O, ON, OR, ORI ...) with the contacts
// in front of the step on the step's row, which run from a contact at the left rail: at the rail on
// the first row below them that has room, lines on to the step's column and vertical links up to
// the rung on the right edge of the column before the step. False, the grid unchanged, for a step
// on a branch, where other elements than contacts and lines stand in front of it, and where no row
// has room; else `row` is the contact's row.
bool PlaceContactInParallel(LadElement contact, const RungStep& step, LadderGrid& grid, int& row);
// What stands in the cell right of a coil, on its row (an element or a horizontal line), which a
// coil cannot feed: it ends the rung. Null for another element, or when that cell is empty.
const LadElement* ElementBehindCoil(const LadderGrid& grid, const LadElement& coil);
// A box standing in the step's cell with one of its further power inputs on the step's row (the
// element before the step feeds that input), or null.
const LadElement* FurtherInputFedFromStep(const LadderGrid& grid, const RungStep& step);
// Places the element fed from the step: the vertical links of a branch, then the element in the
// first column from the step's where it stands beside what is there without replacing anything,
// each cell between bridged by a horizontal line. A box without power output that writes into
// the column in front of it stands behind a line at least, so that the step's column stays free
// for the links of a branch below it. False, the grid unchanged, when the element fits in none
// of the next few columns; else `column` is the element's column.
bool PlaceElementAlongRung(LadElement element, const RungStep& step, LadderGrid& grid, int& column);
// Whether two networks' elements stand alike: the same elements in the same cells, whatever
// their operands' texts.
bool SameLadderLayout(const std::vector<LadElement>& a, const std::vector<LadElement>& b);

// An operand written in a call box that the data type of its subroutine variable does not take
// (the variable was given another type after the operand was written), with that data type.
struct RefusedCallOperand {
  ElementOperand Operand;
  int Type = 0;
};

// A subroutine call box left as it was by FitCallBoxesToSubroutines: the box, and the operands it
// holds for variables its subroutine no longer has (empty when the box has no room for the pins
// of its new operands beside the elements around it, or when it is kept for operands refused or
// for its subroutine missing). A box that calls a subroutine the program does not hold has its
// key in MissingSubroutine (else -1).
struct CallBoxKept {
  LadElement Box;
  std::vector<ElementOperand> Orphans;
  std::vector<RefusedCallOperand> Refused;
  int MissingSubroutine = -1;
};

// The call definition of a subroutine call box whose operands its subroutine's variables no
// longer match (they were changed after the box was placed: no definition takes the box as it
// is, or its operands bear names the variables no longer have); null for every other element.
const FunLadRecord* OutOfStepCallDefinition(const LadElement& element);
// Each selected call box out of step with its subroutine takes the operands of the subroutine's
// variables now: an operand written before goes with the variable of its name, the others are
// "???". A box that would lose an operand written for a variable the subroutine no longer has,
// or whose new pins have no room, stays as it was and is listed in `kept`; so is a box in step
// that holds an operand the data type of its variable does not take, and a box that calls a
// subroutine the program does not hold (it has no variables to take). A box whose new pins have
// no room where it stands, but one cell further right, goes there behind a horizontal line (its
// selected cell and the cursor follow it). True when a box changed.
bool FitCallBoxesToSubroutines(LadderGrid& grid, PageViewState& state, std::vector<CallBoxKept>& kept);

// Row and column edits at the cursor. Elements on the deleted row (column) go, those below
// (right of) it move up (left); inserting moves the cursor row (column) and everything below
// (right of) it down (right). Elements reaching across are neither cut nor moved. False when
// the result is not consistent.
bool DeleteGridRow(LadderGrid& grid, const PageViewState& state);
bool InsertGridRow(LadderGrid& grid, const PageViewState& state);
bool DeleteGridColumn(LadderGrid& grid, const PageViewState& state);
bool InsertGridColumn(LadderGrid& grid, const PageViewState& state);

// The operand the operand editor names in the grid: the index of its element, the list that holds
// it (0 OperandId, 1 OperandIn, 2 OperandOut) and its place there, and its definition (null when
// the element has none for it). Element -1 when no element or operand is there; all three
// locators -1 throws ExceptionLogicError.
struct EditedOperand {
  int Element = -1;
  int List = 0;
  int Slot = -1;
  const OperandDef* Definition = nullptr;
};
EditedOperand FindEditedOperand(const LadderGrid& grid, const OperandEditorState& editor);
// The operand found so (its Element not -1).
ElementOperand& EditedOperandOf(LadderGrid& grid, const EditedOperand& edited);
const ElementOperand& EditedOperandOf(const LadderGrid& grid, const EditedOperand& edited);

// The characters of an operand text that the address reader passes over (ScanOperandText): all
// but letters, digits and points, after the mark of an address or pointer ("=" of "=Q0.2"), each
// once, in order.
std::wstring CharactersNoAddressHolds(const std::wstring& text);

// What keeps a text written into one operand (the operand editor's) from being that operand:
// - Several: blanks or commas part it into more than one text, an instruction with its operands
//   ("= Q0.2", "OUT Y002", "TON T37, 100") or several operands, where an operand is one address,
//   symbol or constant;
// - Instruction: it is the name of an instruction alone, as the library writes it (NOT, ALD, =),
//   no symbol, and the operand's definition (`slot`, may be null) takes it neither as an address
//   nor as a constant;
// - Dropped: it reads as an address the operand takes only when characters no address holds are
//   left out of it (=Q0.2 as Q0.2).
// None for any other text: an address, a constant, a symbol or a name, one operand, which the
// operand editor then checks against its element as the cell editor does (WhyEditedOperandIsRefused).
enum class OperandTextFault { None, Several, Instruction, Dropped };
OperandTextFault FindOperandTextFault(const std::wstring& text, const OperandDef* slot, const PageViewState& state);

// Writes the text, normalised against the operand's definition, into the operand that the
// operand editor names (`edited`, as FindEditedOperand finds it), whatever the element takes. The
// first input operand of an "EXIO" box stores a dotted IPv4 address dotted. False when no element
// or operand is there. All three locators -1 throws ExceptionLogicError.
bool WriteEditedOperand(LadderGrid& grid, const PageViewState& state, const std::wstring& text, EditedOperand& edited);
// The operand editor's edit: the text written as WriteEditedOperand writes it, unless it is no
// operand (FindOperandTextFault) or the element does not take it as written, which the editor
// checks as the cell editor checks an operand typed with its element (WhyEditedOperandIsRefused):
// then nothing is written. False when no element or operand is there, or the text is refused.
// All three locators -1 throws ExceptionLogicError.
bool ApplyLadderOperandEdit(LadderGrid& grid, const PageViewState& state, const std::wstring& text);
// The operand the hit names: of the element in the hit's cell, in the list and at the index the
// hit gives; null when there is none.
const ElementOperand* FindLadderHitOperand(const LadderGrid& grid, const ProgramSearchHit& hit);
// Replaces the operand the hit names when it shows the search text exactly (ReplaceShownOperand:
// replaced by the text it shows, it stays as it was).
bool ReplaceLadderOperandText(LadderGrid& grid, const ProgramSearchHit& hit, const std::wstring& searchText,
                              const std::wstring& replacement);

// Element names and operand texts to their display form (page names, symbols) and back to
// their stored form (reference names, addresses).
void ConvertLadderNetworkToSymbols(int pageId, LadderGrid& grid);
void ConvertLadderNetworkToAddresses(int pageId, LadderGrid& grid);

// The tokens of a line of instruction text: cut at tabs, blanks and commas, runs of separators
// making no empty tokens.
std::vector<std::wstring> TokenizeInstruction(const std::wstring& text);
// An element typed over another in its cell (at the cell, in the cell's editor, or in the
// instruction input box that showed the other's text): each operand of the element typed whose
// text is what the other's showed, in the same place of the same instruction, keeps what the other
// held, so that it goes on naming what it named (operand_binding.h, token_hold.h).
void KeepUnchangedOperands(LadElement& typed, const std::wstring& text, const LadElement& edited);
// The ladder definition a typed name and its operands (in the order of the instruction) pick:
// of those with that many operands, else of all of the name, the one the operands are written
// for; null when the name has none.
const FunLadRecord* PickTypedLadDefinition(const InstructionLibrary& library, const std::wstring& name,
                                           const std::vector<std::wstring>& texts, int pageId);
// Builds an element (at column 0, row 0) from one line of instruction text. False when no
// definition matches, when the text gives more operands than the definition has (nothing typed
// is silently lost), or when it calls a subroutine the program does not hold (by its address).
// Missing operands become "???".
bool ParseLadElementText(const std::wstring& text, LadElement& element, const PageViewState& state);
// A line of instruction text typed into a ladder cell, read as the element it stands for: the
// ladder element it names (ParseLadElementText), or, for a statement-list instruction that joins
// one contact to the logic before it, in series ("A I0.1", "AND X001") or in parallel ("O I0.1",
// "ORI X001"), that contact. `join`, when given, tells how the statement list joins the typed
// name (Series for the ladder element INV too; None for a name the statement list does not
// have). False where ParseLadElementText is false for the text and for such a contact.
bool ParseTypedElementText(const std::wstring& text, LadElement& element, const PageViewState& state,
                           StlJoin* join = nullptr);
// Whether the name of a ladder element of the library begins with the text: a definition's name,
// or the page name of the subroutine or interrupt routine a call definition names. `anyCase`: its
// letters in whatever case.
bool LadderNameBeginsWith(const std::wstring& prefix, bool anyCase = false);
// Whether the text is the whole name of a ladder element of the library (as above).
bool IsLadderName(const std::wstring& text, bool anyCase = false);

// How an instruction text whose first letter was a line key (H or V) reads while it is typed, its
// letters compared with the names' in whatever case:
// - Begun: no blank, comma or comment yet, and the text begins the name of an element (HS: HSC,
//   hd: HDEF);
// - Named: the name is ended and is an element's (HSC 0, hdef 0);
// - Apart: the text has left every such name (HT after HTA's T was followed by O, HSET, VW12): the
//   key drew its line, and the letters after it are a text of their own;
// - Plain: the text no longer begins with the key's letter (the user changed it).
enum class LineKeyText { Begun, Named, Apart, Plain };
LineKeyText ReadLineKeyText(wchar_t key, const std::wstring& text);
// The same for a text whose typing has ended (Return, a click elsewhere): a name begun but not
// whole is Apart.
LineKeyText ReadEndedLineKeyText(wchar_t key, const std::wstring& text);
// Builds an element (at column 0, row 0) from a ladder definition, every operand "???".
// False for an index outside the definition list.
bool BuildLadElementFromDef(int definitionIndex, LadElement& element, const PageViewState& state);

// The canonical form of an operand text for one operand definition, in a ladder cell and in the
// statement list: a symbol becomes its address, an address is written canonically, otherwise the
// text is tidied as a constant; on a symbolic page an address becomes its symbol again. A text
// that is no symbol and that the definition takes neither as an address nor as a constant stays
// as typed.
std::wstring NormalizeLadderOperand(const std::wstring& text, const OperandDef& definition,
                                    const PageViewState& state);

}  // namespace Brenno
