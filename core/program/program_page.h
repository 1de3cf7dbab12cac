// One program unit (main program, interrupt routine or subroutine): its view state, its
// networks with their undo history, and its local variables. The program editor works on one
// page at a time through the operations here, one operation per command; every command that
// changes networks does so through ApplyNetworkEdit, so each is exactly one undo step. The
// operations announce nothing; the view repaints when they return true.
//
// Points are in page coordinates: x from the left edge of the left bars, y from the top of the
// page, whose first 17 pixels are the page header strip; network i starts at
// y = 17 + NetworksHeight(0, i).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/ladder_edit.h"
#include "core/program/ladder_grid.h"
#include "core/program/network.h"
#include "core/program/network_text.h"
#include "core/program/network_undo_log.h"
#include "core/program/page_view_state.h"
#include "core/program/program_search_hit.h"
#include "core/program/var_entry.h"

namespace Brenno {

inline constexpr int kPageHeaderHeight = 17;
inline constexpr int kDefaultPageNetworks = 8;

// Where the cursor went after an element placed at it (ProgramPage::MoveCursorAlongRung).
enum class RungCursor {
  Stays,     // no element, a coil (which ends the rung) or a line: nothing moves
  Follows,   // to the cell the element's power output feeds
  Branches,  // the element is a box without power output, which ends the rung: to a branch below
             // it, fed by the power flow that feeds the box
  Ends,      // such a box, with no room for a branch or no rung to branch from: nothing moves
  Waits,     // a box kept off the rail that has no contact before it (or an element typed along
             // the rung past it while it waited): to the empty cell at the left rail in front of
             // the box, where the contact typed next feeds it
};

// Where an element typed (or inserted from the instruction tree) at the cursor goes.
enum class TypedPlace {
  Cell,       // into the cursor cell, replacing what is in the way; a box kept off the rail,
              // typed into an empty cell at the rail, stands where that cell's contact feeds it
  AlongRung,  // fed by the rung the cursor went on along (MoveCursorAlongRung); while a box
              // waits for its contact, past the box, where that contact feeds it too
  NextRung,   // the rung at the cursor has ended: it starts the next rung, at the rail of the
              // next network when that is empty, else of a new network inserted below
  Parallel,   // a contact typed with a mnemonic that joins it in parallel (O, OR, ...): below the
              // contacts in front of the cursor, from the rail (PlaceContactInParallel); the
              // cursor stays where the rung goes on
  RailOnly,   // not placed: it stands alone at the rail of a network of its own, and here the
              // rung would feed it
  NoBranch,   // not placed: a contact joined in parallel where no row of contacts from the rail
              // stands in front of the cursor, or no row below it has room; a coil typed where
              // the rung ended at a coil or box with no room below it for a branch
};

// What a placement at the cursor takes out of the cursor's network: the elements it replaces in
// the cells it fills (a contact, coil or box standing in the placed element's cell; not a line,
// nor the very element placed there again), and those it removes beside them to make room.
struct PlacementLoss {
  std::vector<LadElement> Replaced;
  std::vector<LadElement> Beside;
  bool Empty() const { return Replaced.empty() && Beside.empty(); }
};

class ProgramPage {
 public:
  PageViewState ViewState;
  NetworkUndoLog UndoLog;
  LocalVarTable LocalVars;

  // A page with n default (empty ladder) networks and no undo history: the page as created is
  // where undoing ends. Page id and view mode stay -1 until the block collection stamps the
  // page. Create uses n = 8.
  static void Create(ProgramPage& page);
  static void CreateSized(ProgramPage& page, size_t n);

  const std::vector<Network>& Networks() const { return UndoLog.Networks; }
  int NetworkCount() const { return static_cast<int>(UndoLog.Networks.size()); }

  // ---- Selection states.
  bool HasNetworkRange() const;
  bool IsAtCommentLevel() const;
  bool HasCursor() const;
  bool IsCommentEditorOpen() const;
  bool IsStlEditorOpen() const;
  bool IsOperandEditorOpen() const;
  bool IsCursorInCurrentNetwork() const;
  bool IsPinMarkerActive() const;

  // First, last, column and row to -1; the selected cells emptied.
  void ClearSelection();

  // ---- Geometry of the stacked networks.
  // Sum of the heights of networks from ... to-1.
  int NetworksHeight(int from, int to);
  // Largest body width + 48 over networks from ... to-1; 0 for an empty range.
  int MaxNetworkWidth(int from, int to);
  int CursorRowCount(int index);

  // ---- Debug markers. A click on line L of network i's left margin sets the PLC break point
  // there, or clears it when it is already there; nothing happens without a fresh debug
  // record of the online cache.
  void ToggleBreakpoint(int network, int line);

  // ---- Selection and mouse.
  void OnMouseDown(PagePoint point);
  void SelectAt(PagePoint point);
  void SelectAtAdding(PagePoint point);
  void ExtendSelectionTo(PagePoint point);
  bool SetSelection(int first, int last, int column, int row);
  void SelectAllNetworks();

  // ---- In-place editors.
  void OpenCommentEditorAt(PagePoint point);
  void CloseCommentEditor();
  bool ApplyCommentEdit(const std::vector<std::wstring>& lines);
  void OpenStlEditorAt(PagePoint point);
  void CloseStlEditor();
  // The lines read from the open statement-list editor's text (stl_text_clip.h) become its
  // network's: one undo step, false when nothing changed.
  bool ApplyStlEdit(std::vector<StlLine> lines);
  void OpenOperandEditorAt(PagePoint point);
  void OpenOperandEditorAtCursor();
  // After an operand was written: the operand editor goes on to the next operand of the same
  // element not written yet, or ends closed when there is none.
  void OpenNextEmptyOperand();
  // After an operand was written with Tab or Shift+Tab: the operand editor goes on to the next or
  // the previous operand of the same element, or ends closed at either end.
  void OpenNeighbourOperand(bool forward);
  bool GetOperandEditor(Rect& area, PagePoint& point, std::wstring& text, std::wstring& hint) const;
  // For a character typed with no editor open: opens the text editor of the network at the
  // cursor (one network selected counts as the cursor), its caret at the end: the comment editor
  // at comment level, else the statement-list editor of a statement-list network in
  // statement-list view. False when none opens there.
  bool OpenTextEditorForTyping();
  bool ApplyOperandEdit(const std::wstring& text);

  // ---- Cursor keys; false when the page has no networks or the key does nothing.
  bool CollapseRange();
  bool MoveCursorLeft();
  bool MoveCursorRight();
  bool MoveCursorUp();
  bool MoveCursorDown();

  // ---- Networks and clipboard. Networks and ladder elements leave the page as it holds them,
  // operands held on their variables included; the clipboard takes only what they show
  // (clipboard_records.h).
  bool CutNetworks(std::vector<Network>& out);
  void CopyNetworks(std::vector<Network>& out) const;
  bool PasteNetworks(const std::vector<Network>& networks);
  bool CutNetworksAsText(std::wstring& text, std::wstring_view separator);
  void CopyNetworksAsText(std::wstring& text, std::wstring_view separator) const;
  // Pastes the networks read from the text (its lines ended by CR LF, LF or CR alike); the text is
  // rewritten in the normal form of the networks read, its lines ended by the separator. `unread`,
  // when given, is set to the lines that start a network and hold more, which is not pasted.
  bool PasteNetworksFromText(std::wstring& text, std::wstring_view separator,
                             std::vector<NetworkStartLine>* unread = nullptr);
  bool DeleteNetworks();
  bool InsertNetwork();
  bool InsertNetworkBelow();
  // The hit's operand, when it shows `find`, becomes `replace`: true when the network changed.
  // `found` (optional) says whether the operand showed `find`; one replaced by the very text it
  // shows stays as it was, naming what it named.
  bool ReplaceInNetwork(const ProgramSearchHit& hit, const std::wstring& find, const std::wstring& replace,
                        bool* found = nullptr);
  // The networks become those read from the text (as PasteNetworksFromText reads it), the history
  // is cleared and the text is rewritten in normal form, its lines ended by the separator.
  void LoadFromText(std::wstring_view separator, std::wstring& text);
  bool Undo();
  bool Redo();
  // Undoes the newest step and forgets it (no redo brings it back): a placement the keys typed
  // next showed was not meant. False when no step is applied.
  bool TakeBackLastEdit();

  // ---- Ladder commands: view mode 2, a cell cursor and a ladder network under it; one undo
  // step when the network changed.
  bool CutLadderCells(std::vector<LadElement>& out);
  bool CopyLadderCells(std::vector<LadElement>& out);
  bool PasteLadderCells(const std::vector<LadElement>& elements);
  bool MoveSelectedElements();
  bool EraseSelectedElements();
  bool InsertVerticalLine();
  bool InsertHorizontalLine();
  bool InsertElementByDef(int definitionIndex);
  // Typed over the element in the cursor cell (at the cell, in its editor or the instruction input
  // box), the element keeps what that one's operands held where they show as typed
  // (KeepUnchangedOperands).
  bool InsertElementByText(const std::wstring& text);
  bool DeleteLadderRow();
  bool InsertLadderRow();
  bool DeleteLadderColumn();
  bool InsertLadderColumn();

  // Whether the ladder command would change the network; the page is never changed.
  bool CanMoveSelectedElements() const;
  bool CanEraseSelectedElements() const;
  bool CanDeleteLadderRow() const;
  bool CanInsertLadderRow() const;
  bool CanDeleteLadderColumn() const;
  bool CanInsertLadderColumn() const;
  // An empty text asks only whether view mode and cursor allow an element at all.
  bool CanInsertElementByText(const std::wstring& text) const;
  bool CanInsertElementByDef(int definitionIndex) const;
  // The element the text makes when typed at the cursor now, as InsertElementByText places it in
  // the cursor cell: over the element standing there, it keeps what that one's operands held where
  // they show as typed. False where ParseTypedElementText is false for the text.
  bool TypedElementAtCursor(const std::wstring& text, LadElement& element, StlJoin* join = nullptr) const;
  // Where the element goes when it is typed at the cursor now (InsertElementByText and
  // InsertElementByDef place it there), `join` telling how its typed name joins it
  // (ParseTypedElementText); the page is not changed.
  TypedPlace TypedPlaceOf(const LadElement& element, StlJoin join = StlJoin::None) const;
  // The element of the one selected cell of the cursor's ladder network, or null.
  const LadElement* SelectedElement() const;
  // The element a click at the point hits in a ladder network shown as ladder, or null.
  const LadElement* LadderElementAt(PagePoint point);

  // What a placement at the cursor would take out of the cursor's network, in network order. The
  // page is not changed; empty when the placement fits, overwrites lines only, or cannot be made.
  PlacementLoss ElementsRemovedByLine(bool vertical) const;
  PlacementLoss ElementsRemovedByText(const std::wstring& text) const;
  PlacementLoss ElementsRemovedByDef(int definitionIndex) const;
  PlacementLoss ElementsRemovedByPaste(const std::vector<LadElement>& elements) const;
  // The element in the cursor cell becomes the selection (so that Enter opens its first operand
  // not written yet, whatever was edited before); nothing without a cell cursor on a ladder
  // network.
  void SelectCursorElement();
  // The cursor goes on along the rung from the element in its cell (FindNextRungStep), the
  // selection staying on the element, and the element typed or inserted next in that cell is
  // connected to the rung (PlaceElementAlongRung): after a contact or a box with a power output
  // it is fed by that output, after a box without one it goes on a branch in parallel with the
  // box. After a coil the cursor stays on it, and what is typed next goes on a branch below it
  // fed by what feeds the coil (FindBranchBelowCoil): another coil in parallel, a contact joined
  // in series (A, AN, AND, ANI); a box starts the next rung. A contact loaded (LD, LDN, LDI, ...
  // or inserted from the tree) after a coil or a box that ended the rung starts the next rung too.
  // After a coil or box no
  // branch can leave, the cursor stays on it; a contact or box typed next starts the next rung,
  // and a coil is not placed (TypedPlace::NoBranch). A contact typed in front of a further power
  // input of a box feeds it, and the cursor goes to the box: the rung goes on past the box's power
  // output when it has one, else it ended there. A contact typed with a mnemonic that joins it in
  // parallel stands below the contacts in front of the cursor, which stays where it was, the rung
  // going on from there. A box kept off the rail (KeptOffTheRail) that has no contact before it
  // has the cursor wait in the rail cell in front of it; a contact typed there feeds it, and the
  // rung goes on past the box and past what was typed along the rung meanwhile (a coil, or a box,
  // typed while the box waits goes there, and the cursor waits on). This holds while the cursor
  // stays in that cell and the network's elements stand where they stood (their operands may be
  // written meanwhile).
  RungCursor MoveCursorAlongRung();
  // The element the rung went on from at the last MoveCursorAlongRung: the element in the cursor
  // cell then, or the box a contact typed in front of it feeds.
  const LadElement& RungElement() const { return rungFollow_.From; }
  // Selected subroutine call boxes of the cursor's network whose subroutine's variables changed
  // after they were placed take the subroutine's operands now (FitCallBoxesToSubroutines), as one
  // undo step; true when the network changed. `kept` receives the boxes that stay as they were.
  bool FitSelectedCallBoxes(std::vector<CallBoxKept>& kept);
  // The lines read from the open comment editor's text (stl_text_clip.h) become the statement list
  // of its network, whose comment stays as it was: one undo step. False unless the comment editor
  // is open on a statement-list network in statement-list view. With `comment`, the network's
  // comment becomes that in the same step.
  bool ApplyCommentAsProgram(std::vector<StlLine> lines, const std::vector<std::wstring>* comment = nullptr);

 private:
  // Where MoveCursorAlongRung left the cursor, in the network it was taken in, with that
  // network's elements at the time.
  struct RungFollow {
    enum class At { Nothing, Step, Ended, Waits };
    At Kind = At::Nothing;
    int Network = -1;
    int Column = -1;  // the cursor cell
    int Row = -1;
    RungStep Step;          // Step: where the element typed next is fed
    bool AfterEnd = false;  // Step: a branch below a box or coil that ended the rung
    bool AfterCoil = false;  // Step: that branch is below a coil
    LadElement From;        // the element the rung went on from
    std::vector<LadElement> Layout;
  };
  // How the element to place is built: Make builds it and tells how its typed name joins it;
  // KeepOver, when given, takes what it keeps of the element it is placed over in the cursor cell.
  struct Build {
    std::function<bool(LadElement&, const PageViewState&, StlJoin& join)> Make;
    std::function<void(LadElement&, const LadElement& over)> KeepOver;
  };
  // From the text typed (kept by the caller), which keeps what the element it is typed over held
  // where its operands show as typed; from an instruction definition, which joins nothing in
  // series and has no operand written yet.
  static Build FromText(const std::wstring& text);
  static Build FromDefinition(int definitionIndex);
  RungFollow rungFollow_;
  // The follow the last typed placement was made at, when that was a rail cell waiting for its
  // contact.
  RungFollow placedAtWaiting_;
  // The follow the rung goes on with after a contact placed in parallel: at the cursor cell,
  // where it was.
  RungFollow placedInParallel_;
  // The step a contact joined in parallel is placed from: the follow's step (not a branch), else
  // the cursor cell; null without a ladder cell cursor.
  std::optional<RungStep> ParallelStep() const;
  // The primitive that places the element `build` makes in parallel from the step.
  std::function<bool(LadderGrid&, PageViewState&)> ParallelPrimitive(Build build, RungStep step) const;
  // The follow that holds for the cursor now, or null.
  const RungFollow* FollowAtCursor() const;
  // The primitive that places the element `build` makes at the cursor, along the rung when the
  // cursor is at the step the rung went on to.
  std::function<bool(LadderGrid&, PageViewState&)> PlaceTypedPrimitive(Build build) const;
  // The element `build` makes placed where TypedPlaceOf says; false when nothing was placed.
  bool InsertTyped(const Build& build);
  // The element `build` makes at the start of the next rung; one undo step.
  bool PlaceInNextRung(const Build& build);
  // Where the element `build` makes goes (TypedPlaceOf); nothing without a ladder cell cursor or
  // an element.
  std::optional<TypedPlace> TypedPlaceOfBuilt(const Build& build) const;
  // Whether the typed element can be placed, or what it would remove (TryLadderPrimitive).
  bool CanInsertTyped(const Build& build) const;
  PlacementLoss RemovedByTyped(const Build& build) const;

  bool InNetworks(int index) const { return index >= 0 && index < NetworkCount(); }
  // Network i measured with the view state's current network set to it.
  int MeasureHeight(int index);
  // The network whose area holds y, with its top; -1 when none.
  int NetworkAtY(int y, int& top);
  // Records {index, one placeholder, [copy]} when the copy differs from the network.
  bool RecordNetworkEdit(int index, Network edited);
  void PlaceCursorAtOwnRect();
  // Runs `move` (a Network operand editor operation) on the cursor's network and brings the
  // editor's rectangle and point into page coordinates.
  void MoveOperandEditor(void (*move)(const Network&, PageViewState&));
  void OpenCommentEditorOn(int index, bool atBottom);
  void OpenStlEditorOn(int index, bool atBottom);
  int ViewModeChecked() const;
};

void DestroyProgramPage(ProgramPage& page);

}  // namespace Brenno
