/*
 * Edits one program page. The networks live in UndoLog.Networks, and the selection, cursor, open
 * editors and mouse state live in ViewState. Every change goes through the same path: copy a
 * network, change the copy, then record it with MakeNetworkEditRecord and ApplyNetworkEdit so it
 * can be undone. Measuring methods first set ViewState.CurrentNetwork to the network they hand to
 * Network, so that field only names the network handled last. Ladder commands run a primitive on
 * copies, and the Can and ElementsRemoved previews run the same primitive without storing
 * anything. Typed elements follow the rung through rungFollow_, which MoveCursorAlongRung sets
 * after InsertTyped has left placedAtWaiting_ or placedInParallel_ for it.
 */
#include "core/program/program_page.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/env/exception_error.h"
#include "core/program/online_services.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_geometry.h"
#include "core/program/network_text.h"
#include "core/program/program_services.h"

namespace Brenno {

namespace {

// The rectangle is half-open: left and top are inside, right and bottom are not. Rect{0,0,10,10}
// holds (9,9) but not (10,0) or (0,10).
bool RectHolds(const Rect& r, PagePoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Moves both corners by the same offset. This converts rectangles between network-local and page
// coordinates, for example by the network's top.
Rect Shifted(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// ---------------------------------------------------------------- creation

void ProgramPage::Create(ProgramPage& page) { CreateSized(page, kDefaultPageNetworks); }

// Builds a complete new page and moves it over the old one, so undo history, view state and local
// variables are replaced as well, not only the networks. The page ends up with n networks in the
// form ResizeNetworks gives them.
void ProgramPage::CreateSized(ProgramPage& page, size_t n) {
  ProgramPage fresh;
  ResizeNetworks(fresh.UndoLog.Networks, n);
  page = std::move(fresh);
}

// Swapping with an empty table releases the local variables' storage, not only their contents.
// Assigning a fresh undo log drops the networks and the history together.
void DestroyProgramPage(ProgramPage& page) {
  LocalVarTable().swap(page.LocalVars);
  page.UndoLog = NetworkUndoLog();
  DestroyPageViewState(page.ViewState);
}

// ---------------------------------------------------------------- selection states

bool ProgramPage::HasNetworkRange() const {
  // A range of whole networks is half-open and never empty. First 2 and Last 4 select networks 2
  // and 3. First equal to Last is never a range: it is the comment level or the cursor of that one
  // network.
  const PageViewState& s = ViewState;
  return s.SelectionFirst >= 0 && s.SelectionLast >= 0 && s.SelectionFirst < s.SelectionLast &&
         s.SelectionFirst < NetworkCount() && s.SelectionLast <= NetworkCount();
}

// Comment level and cursor both need First equal to Last and split on whether the cursor is set.
// Comment level means the column or the row is -1. Together with HasNetworkRange, at most one of
// the three states holds at a time.
bool ProgramPage::IsAtCommentLevel() const {
  const PageViewState& s = ViewState;
  return InNetworks(s.SelectionFirst) && s.SelectionFirst == s.SelectionLast &&
         (s.CursorColumn == -1 || s.CursorRow == -1);
}

// The cursor needs a column and a row that are both set, in the single selected network.
bool ProgramPage::HasCursor() const {
  const PageViewState& s = ViewState;
  return InNetworks(s.SelectionFirst) && s.SelectionFirst == s.SelectionLast && s.CursorColumn != -1 &&
         s.CursorRow != -1;
}

// An editor counts as open only while the selection is in the state it needs. An Open flag left
// set after the selection moved reads as closed.
bool ProgramPage::IsCommentEditorOpen() const { return IsAtCommentLevel() && ViewState.CommentEditor.Open; }
bool ProgramPage::IsStlEditorOpen() const { return HasCursor() && ViewState.StlEditor.Open; }
bool ProgramPage::IsOperandEditorOpen() const { return HasCursor() && ViewState.OperandEditor.Open; }
// CurrentNetwork is overwritten by every geometry call, so this answer holds only until the next
// measurement of another network.
bool ProgramPage::IsCursorInCurrentNetwork() const {
  return HasCursor() && ViewState.SelectionFirst == ViewState.CurrentNetwork;
}
bool ProgramPage::IsPinMarkerActive() const { return HasCursor() && ViewState.PinMarker.Active; }

// Only the selection and the selected cells are reset. Open editors, CurrentNetwork and the mouse
// state stay as they are.
void ProgramPage::ClearSelection() {
  ViewState.SelectionFirst = -1;
  ViewState.SelectionLast = -1;
  ViewState.CursorColumn = -1;
  ViewState.CursorRow = -1;
  ViewState.SelectedCells.clear();
}

// Any view mode other than 1 (statement list) or 2 (ladder) throws ExceptionLogicError. Callers
// that compare ViewMode directly fall through quietly instead.
int ProgramPage::ViewModeChecked() const {
  if (ViewState.ViewMode != 1 && ViewState.ViewMode != 2) throw ExceptionLogicError();
  return ViewState.ViewMode;
}

// ---------------------------------------------------------------- geometry

int ProgramPage::MeasureHeight(int index) {
  // The index is not checked and must name a network. CurrentNetwork is set first, so the view
  // state handed to Network::Height names the network being measured.
  ViewState.CurrentNetwork = index;
  return Network::Height(UndoLog.Networks[static_cast<size_t>(index)], ViewState);
}

// Adds the heights of networks from through to-1, with from raised to 0 and to capped at the
// network count. The top of network i on the page is kPageHeaderHeight plus NetworksHeight(0, i).
// With heights 40 and 60, network 2 starts 100 below the header.
int ProgramPage::NetworksHeight(int from, int to) {
  int height = 0;
  for (int i = std::max(from, 0); i < to && i < NetworkCount(); ++i) height += MeasureHeight(i);
  return height;
}

// The extra 48 per network is the 32-wide left margin plus the 16-wide right bar that SelectAt
// hit-tests. A body 200 wide gives 248. An empty range gives 0.
int ProgramPage::MaxNetworkWidth(int from, int to) {
  int width = 0;
  for (int i = std::max(from, 0); i < to && i < NetworkCount(); ++i) {
    ViewState.CurrentNetwork = i;
    width = std::max(width, Network::BodyWidth(UndoLog.Networks[static_cast<size_t>(i)], ViewState) + 48);
  }
  return width;
}

// Throws ExceptionLogicError for an index outside the networks, where the other geometry methods
// index unchecked.
int ProgramPage::CursorRowCount(int index) {
  if (!InNetworks(index)) throw ExceptionLogicError();
  ViewState.CurrentNetwork = index;
  return Network::CursorRowCount(ViewState, UndoLog.Networks[static_cast<size_t>(index)]);
}

// Walks down from the header, measuring each network until one holds y, and returns its index with
// its top. With header height H and heights 40 and 60, y = H+50 gives network 1 with top H+40. A y
// above the header or below the last network gives -1 and leaves top unchanged.
int ProgramPage::NetworkAtY(int y, int& top) {
  int y0 = kPageHeaderHeight;
  for (int i = 0; i < NetworkCount(); ++i) {
    const int height = MeasureHeight(i);
    if (y >= y0 && y < y0 + height) {
      top = y0;
      return i;
    }
    y0 += height;
  }
  return -1;
}

// ---------------------------------------------------------------- debug markers

void ProgramPage::ToggleBreakpoint(int network, int line) {
  // The break point lives in the PLC; without a fresh debug record there is nothing to toggle.
  OnlineCacheSnapshot online = TakeCurrentOnlineSnapshot();
  // Without a debug record cached for the current online snapshot, nothing is sent.
  DebugRecord record;
  if (!ReadCachedDebugRecord(online, record)) return;
  // Maps the clicked margin line to the PLC's numbering, where networks count from 1 and steps
  // from 0.
  const int n = NetworkCount();
  int targetNetwork = 0;
  int targetStep = 0;
  if (ViewState.ViewMode == 1) {
    if (line != 0) {
      targetNetwork = network + 1;
      targetStep = line - 1;
    } else {
      targetNetwork = network;
      if (network >= 1 && network <= n) {
        ViewState.CurrentNetwork = network - 1;
        targetStep = Network::StepCount(UndoLog.Networks[static_cast<size_t>(network - 1)], ViewState);
      }
    }
  } else if (ViewState.ViewMode == 2) {
    // In view 2 the line is used as the step as it is. Network -1 maps to network 0, step 0.
    targetNetwork = network == -1 ? 0 : network + 1;
    targetStep = network == -1 ? 0 : line;
  }
  DebugRecord out;
  // Toggling: when the PLC already breaks at exactly this page, network and step, the words 0, -1,
  // -1 are written in place of a break point. Otherwise the new break point is written.
  if (record.BreakPage() == ViewState.PageId && record.BreakNetwork() == targetNetwork &&
      record.BreakStep() == targetStep) {
    out.Words[0] = 0;
    out.Words[1] = -1;
    out.Words[2] = -1;
  } else {
    out.Words[0] = ViewState.PageId;
    out.Words[1] = targetNetwork;
    out.Words[2] = targetStep;
  }
  WriteDebugBreakPoint(out);
}

// ---------------------------------------------------------------- selection and mouse

void ProgramPage::OnMouseDown(PagePoint point) {
  // Records the press and its point for later mouse handling. With a cursor, it also checks
  // whether the press hit one of the selected elements' frames.
  ViewState.MouseState = kMouseDown;
  ViewState.PressPoint = point;
  if (!HasCursor()) return;
  const int first = ViewState.SelectionFirst;
  // The frames come in network-local coordinates offset by this top, so they are compared with the
  // press in page coordinates.
  const int top = kPageHeaderHeight + NetworksHeight(0, first);
  ViewState.CurrentNetwork = first;
  std::vector<Rect> frames;
  Network::SelectedElementRects(UndoLog.Networks[static_cast<size_t>(first)], ViewState, 0, top, frames);
  for (const Rect& frame : frames) {
    if (RectHolds(frame, point)) {
      ViewState.MouseState = kMouseDownOnSelection;
      return;
    }
  }
}

// Tests each network in order and stops at the first area that holds the point. A hit in the body
// places the cursor. A hit in the left margin (x 0..31) toggles a break point when it is on a
// line, and otherwise selects the whole network. A hit in the right bar or the header selects the
// whole network. A point in the comment band, or below all networks, leaves the selection cleared.
void ProgramPage::SelectAt(PagePoint point) {
  ClearSelection();
  const PagePoint press = ViewState.PressPoint;
  // The drag rectangle is one pixel at the press point, not at the point tested. Cursor placement
  // uses this rectangle.
  ViewState.DragRect = Rect{press.x, press.y, press.x + 1, press.y + 1};
  int y0 = kPageHeaderHeight;
  for (int i = 0; i < NetworkCount(); ++i) {
    const Network& net = UndoLog.Networks[static_cast<size_t>(i)];
    ViewState.CurrentNetwork = i;
    const int width = Network::BodyWidth(net, ViewState);
    const int comment = Network::CommentHeight(ViewState, net);
    const int body = Network::BodyHeight(net, ViewState);
    // Each network stacks a header, its comment and its body, in that order.
    const int height = kNetworkHeaderHeight + comment + body;
    const int bodyTop = y0 + kNetworkHeaderHeight + comment;
    if (point.x >= 32 && point.x < 32 + width && point.y >= bodyTop && point.y < bodyTop + body) {
      ViewState.SelectionFirst = i;
      ViewState.SelectionLast = i;
      // The drag rectangle is moved up by the network's top, so PlaceCursorAt gets network-local
      // coordinates.
      Network::PlaceCursorAt(net, ViewState, Shifted(ViewState.DragRect, 0, -y0));
      return;
    }
    const bool inHeight = point.y >= y0 && point.y < y0 + height;
    if (point.x >= 0 && point.x <= 31 && inHeight) {
      int line = 0;
      if (Network::HitMarginLine(net, ViewState, point.x, point.y - y0, line)) {
        ToggleBreakpoint(i, line);
      } else {
        ViewState.SelectionFirst = i;
        ViewState.SelectionLast = i + 1;
      }
      return;
    }
    const bool rightBar = point.x >= 32 + width && point.x < 48 + width && inHeight;
    const bool header = point.x >= 32 && point.x < 32 + width && point.y >= y0 && point.y < y0 + kNetworkHeaderHeight;
    if (rightBar || header) {
      ViewState.SelectionFirst = i;
      ViewState.SelectionLast = i + 1;
      return;
    }
    y0 += height;
  }
}

// Selected cells are merged only when a cursor existed before and exists after the click, in the
// same network. The earlier cells come first and the new ones after them, with no removal of
// duplicates. Any other click acts as a plain SelectAt.
void ProgramPage::SelectAtAdding(PagePoint point) {
  const bool hadCursor = HasCursor();
  const int before = ViewState.SelectionFirst;
  std::vector<SelectedCell> previous = ViewState.SelectedCells;
  SelectAt(point);
  if (hadCursor && HasCursor() && ViewState.SelectionFirst == before) {
    previous.insert(previous.end(), ViewState.SelectedCells.begin(), ViewState.SelectedCells.end());
    ViewState.SelectedCells = std::move(previous);
  }
}

// The anchor is the current range, or the cursor's network taken as a one-network range. The
// clicked network is read the same way, and the result is the smallest range covering both. An
// anchor [2,3) with a click on the header of network 5 gives [5,6) and then [2,6). With no anchor,
// or a click that selects nothing, the click's own result stands.
void ProgramPage::ExtendSelectionTo(PagePoint point) {
  int anchorFirst = -1;
  int anchorLast = -1;
  if (HasNetworkRange()) {
    anchorFirst = ViewState.SelectionFirst;
    anchorLast = ViewState.SelectionLast;
  } else if (HasCursor()) {
    anchorFirst = ViewState.SelectionFirst;
    anchorLast = anchorFirst + 1;
  }
  SelectAt(point);
  if (anchorFirst == -1) return;
  if (ViewState.SelectionFirst == anchorFirst && ViewState.SelectionLast == anchorLast) return;
  int first = 0;
  int last = 0;
  if (HasNetworkRange()) {
    first = ViewState.SelectionFirst;
    last = ViewState.SelectionLast;
  } else if (HasCursor()) {
    first = ViewState.SelectionFirst;
    last = first + 1;
  } else {
    return;
  }
  ViewState.SelectionFirst = std::min(first, anchorFirst);
  ViewState.SelectionLast = std::max(last, anchorLast);
  // With First below Last the page reads as a range, so this cursor position does not make
  // HasCursor true.
  ViewState.CursorColumn = 0;
  ViewState.CursorRow = 0;
}

// Accepts the empty selection (-1,-1), a single network (first equal to last) or a half-open
// range, all inside the networks. Anything else returns false and leaves the selection unchanged.
// Column and row are stored as given and are not checked.
bool ProgramPage::SetSelection(int first, int last, int column, int row) {
  const int n = NetworkCount();
  if (!(first <= last && first < n && last <= n)) return false;
  // Negative indices other than the empty selection (-1, -1) would name no network at all.
  if (first < 0 && !(first == -1 && last == -1)) return false;
  ClearSelection();
  ViewState.SelectionFirst = first;
  ViewState.SelectionLast = last;
  ViewState.CursorColumn = column;
  ViewState.CursorRow = row;
  return true;
}

// On a page without networks the selection is left as it was.
void ProgramPage::SelectAllNetworks() {
  if (NetworkCount() <= 0) return;
  ClearSelection();
  ViewState.SelectionFirst = 0;
  ViewState.SelectionLast = NetworkCount();
}

// ---------------------------------------------------------------- in-place editors

void ProgramPage::CloseCommentEditor() {
  // Resets the editor to its default state, so lines typed but not applied are dropped.
  ViewState.CommentEditor = TextEditorState();
}

void ProgramPage::CloseStlEditor() { ViewState.StlEditor = TextEditorState(); }

// Closes the editor first, so a point outside every comment box leaves it closed. On a hit the
// network goes to comment level, because ClearSelection left the cursor at -1. The editor gets a
// copy of the comment lines, and ApplyCommentEdit later stores the result.
void ProgramPage::OpenCommentEditorAt(PagePoint point) {
  CloseCommentEditor();
  int top = 0;
  const int i = NetworkAtY(point.y, top);
  if (i < 0) return;
  const Network& net = UndoLog.Networks[static_cast<size_t>(i)];
  ViewState.CurrentNetwork = i;
  const Rect box = Network::CommentRect(net, ViewState, 0, top);
  if (!RectHolds(box, point)) return;
  ClearSelection();
  ViewState.SelectionFirst = i;
  ViewState.SelectionLast = i;
  ViewState.CommentEditor.Area = box;
  ViewState.CommentEditor.Point = point;
  ViewState.CommentEditor.Lines = net.Comments;
  ViewState.CommentEditor.Open = true;
}

// Returns false for an unchanged network, so no empty undo step is recorded. The before list is
// one default network, sized to the one network replaced at index. Every edit here uses this
// pattern, with the count of networks removed, or none when networks are only inserted.
bool ProgramPage::RecordNetworkEdit(int index, Network edited) {
  if (Network::Equals(edited, UndoLog.Networks[static_cast<size_t>(index)])) return false;
  std::vector<Network> before;
  ResizeNetworks(before, 1);
  std::vector<Network> after;
  after.push_back(std::move(edited));
  return ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(index, std::move(before), std::move(after)));
}

// Needs the comment editor open in view 1 on a statement list network. It replaces the network's
// lines, and its comment when one is given, in one undo step.
bool ProgramPage::ApplyCommentAsProgram(std::vector<StlLine> lines, const std::vector<std::wstring>* comment) {
  if (!IsCommentEditorOpen() || ViewState.ViewMode != 1) return false;
  const int first = ViewState.SelectionFirst;
  Network copy = UndoLog.Networks[static_cast<size_t>(first)];
  if (copy.Kind != kNetworkStl) return false;
  copy.Lines = std::move(lines);
  if (comment != nullptr) copy.Comments = *comment;
  return RecordNetworkEdit(first, std::move(copy));
}

// Works in either view and on either kind of network; only the comment lines change.
bool ProgramPage::ApplyCommentEdit(const std::vector<std::wstring>& lines) {
  if (!IsCommentEditorOpen()) return false;
  const int first = ViewState.SelectionFirst;
  Network copy = UndoLog.Networks[static_cast<size_t>(first)];
  copy.Comments = lines;
  return RecordNetworkEdit(first, std::move(copy));
}

// Opens only in view 1, on a statement list network, for a point inside its body. The cursor is
// set to 0,0 because IsStlEditorOpen counts only while a cursor exists. TagStlLines fills the
// editor's lines and tags from the network's lines and the undo log's TextOrigins.
void ProgramPage::OpenStlEditorAt(PagePoint point) {
  CloseStlEditor();
  if (ViewState.ViewMode != 1) return;
  int top = 0;
  const int i = NetworkAtY(point.y, top);
  if (i < 0) return;
  const Network& net = UndoLog.Networks[static_cast<size_t>(i)];
  if (net.Kind != kNetworkStl) return;
  ViewState.CurrentNetwork = i;
  const Rect body = Network::BodyRect(net, ViewState, 0, top);
  if (!RectHolds(body, point)) return;
  ClearSelection();
  ViewState.SelectionFirst = i;
  ViewState.SelectionLast = i;
  ViewState.CursorColumn = 0;
  ViewState.CursorRow = 0;
  ViewState.StlEditor.Area = body;
  ViewState.StlEditor.Point = point;
  TagStlLines(UndoLog.TextOrigins, net.Lines, ViewState.StlEditor.Lines, ViewState.StlEditor.Tags);
  ViewState.StlEditor.Open = true;
}

// An invalid view mode throws here instead of returning false.
bool ProgramPage::ApplyStlEdit(std::vector<StlLine> lines) {
  if (!IsStlEditorOpen()) return false;
  if (ViewModeChecked() != 1) return false;
  const int first = ViewState.SelectionFirst;
  Network copy = UndoLog.Networks[static_cast<size_t>(first)];
  if (copy.Kind != kNetworkStl) return false;
  // A network without lines opens as an empty text, which reads as one blank line: left empty, it
  // stays as it was.
  if (copy.Lines.empty() && lines.size() == 1 && StlLinesEqual(lines.front(), StlLine())) lines.clear();
  copy.Lines = std::move(lines);
  return RecordNetworkEdit(first, std::move(copy));
}

// The page y is turned into network-local y before the editor is opened. After opening, the
// editor's area and point are moved back to page coordinates. x needs no shift, because network
// rectangles are laid out from left 0.
void ProgramPage::OpenOperandEditorAt(PagePoint point) {
  if (!HasCursor()) return;
  const int first = ViewState.SelectionFirst;
  const int top = kPageHeaderHeight + NetworksHeight(0, first);
  ViewState.CurrentNetwork = first;
  Network::OpenOperandEditorAt(UndoLog.Networks[static_cast<size_t>(first)], ViewState, point.x, point.y - top);
  if (ViewState.OperandEditor.Open) {
    ViewState.OperandEditor.Area = Shifted(ViewState.OperandEditor.Area, 0, top);
    ViewState.OperandEditor.Point.y += top;
  }
}

void ProgramPage::OpenOperandEditorAtCursor() { MoveOperandEditor(Network::OpenOperandEditorAtCursor); }

void ProgramPage::OpenNextEmptyOperand() { MoveOperandEditor(Network::OpenNextEmptyOperand); }

// Moves the operand editor to the next or the previous operand.
void ProgramPage::OpenNeighbourOperand(bool forward) {
  MoveOperandEditor(forward ? Network::OpenNextOperand : Network::OpenPreviousOperand);
}

// Same coordinate round trip as OpenOperandEditorAt: the move function works in network-local
// coordinates. Nothing happens without a cursor.
void ProgramPage::MoveOperandEditor(void (*move)(const Network&, PageViewState&)) {
  if (!HasCursor()) return;
  const int first = ViewState.SelectionFirst;
  const int top = kPageHeaderHeight + NetworksHeight(0, first);
  ViewState.CurrentNetwork = first;
  move(UndoLog.Networks[static_cast<size_t>(first)], ViewState);
  if (ViewState.OperandEditor.Open) {
    ViewState.OperandEditor.Area = Shifted(ViewState.OperandEditor.Area, 0, top);
    ViewState.OperandEditor.Point.y += top;
  }
}

// When the editor is closed, the outputs are left untouched.
bool ProgramPage::GetOperandEditor(Rect& area, PagePoint& point, std::wstring& text, std::wstring& hint) const {
  if (!IsOperandEditorOpen()) return false;
  area = ViewState.OperandEditor.Area;
  point = ViewState.OperandEditor.Point;
  text = ViewState.OperandEditor.Text;
  hint = ViewState.OperandEditor.Hint;
  return true;
}

// Needs ladder view and a ladder network. A text that ApplyLadderOperandEdit rejects, or one that
// leaves the network unchanged, records nothing.
bool ProgramPage::ApplyOperandEdit(const std::wstring& text) {
  if (!IsOperandEditorOpen()) return false;
  if (ViewModeChecked() != 2) return false;
  const int first = ViewState.SelectionFirst;
  Network copy = UndoLog.Networks[static_cast<size_t>(first)];
  if (copy.Kind != kNetworkLad) return false;
  if (!ApplyLadderOperandEdit(copy.Grid, ViewState, text)) return false;
  return RecordNetworkEdit(first, std::move(copy));
}

// ---------------------------------------------------------------- cursor keys

void ProgramPage::PlaceCursorAtOwnRect() {
  const int first = ViewState.SelectionFirst;
  const Network& net = UndoLog.Networks[static_cast<size_t>(first)];
  ViewState.CurrentNetwork = first;
  const Rect own = Network::CursorRect(net, ViewState, 0, 0);
  Network::PlaceCursorAt(net, ViewState, own);
}

// The selection is not changed here; callers set it. The editor's point sits one pixel inside the
// top or bottom corner of the comment box, for example (left+1, bottom-1) when atBottom is set.
void ProgramPage::OpenCommentEditorOn(int index, bool atBottom) {
  const int top = kPageHeaderHeight + NetworksHeight(0, index);
  ViewState.CurrentNetwork = index;
  const Network& net = UndoLog.Networks[static_cast<size_t>(index)];
  CloseStlEditor();
  ViewState.CommentEditor.Lines = net.Comments;
  ViewState.CommentEditor.Open = true;
  const Rect box = Network::CommentRect(net, ViewState, 0, top);
  ViewState.CommentEditor.Area = box;
  ViewState.CommentEditor.Point = atBottom ? PagePoint{box.left + 1, box.bottom - 1} : PagePoint{box.left + 1, box.top + 1};
}

// The statement list editor is closed before the kind check, so for a ladder network it stays
// closed. The comment editor is closed only when the statement list editor opens.
void ProgramPage::OpenStlEditorOn(int index, bool atBottom) {
  const Network& net = UndoLog.Networks[static_cast<size_t>(index)];
  CloseStlEditor();
  if (net.Kind != kNetworkStl) return;
  const int top = kPageHeaderHeight + NetworksHeight(0, index);
  ViewState.CurrentNetwork = index;
  CloseCommentEditor();
  const Rect body = Network::BodyRect(net, ViewState, 0, top);
  TagStlLines(UndoLog.TextOrigins, net.Lines, ViewState.StlEditor.Lines, ViewState.StlEditor.Tags);
  ViewState.StlEditor.Open = true;
  ViewState.StlEditor.Area = Network::BodyRect(net, ViewState, 0, top);
  ViewState.StlEditor.Point = atBottom ? PagePoint{body.left + 1, body.bottom - 1} : PagePoint{body.left + 1, body.top + 1};
}

// Accepts a single selected network, a cursor or the comment level. Comment level opens the
// comment editor at the bottom. Otherwise view 1 and a statement list network are needed: a
// one-network range collapses to its cursor (column 0 if none was set, row 0) before the editor
// opens at the bottom.
bool ProgramPage::OpenTextEditorForTyping() {
  const PageViewState& s = ViewState;
  const bool oneNetwork = HasNetworkRange() && s.SelectionLast == s.SelectionFirst + 1;
  if (!oneNetwork && !HasCursor() && !IsAtCommentLevel()) return false;
  const int index = s.SelectionFirst;
  if (IsAtCommentLevel()) {
    OpenCommentEditorOn(index, true);
    return true;
  }
  if (ViewModeChecked() != 1 || UndoLog.Networks[static_cast<size_t>(index)].Kind != kNetworkStl) return false;
  ViewState.SelectionLast = index;
  if (ViewState.CursorColumn == -1) ViewState.CursorColumn = 0;
  ViewState.CursorRow = 0;
  ViewState.SelectedCells.clear();
  PlaceCursorAtOwnRect();
  OpenStlEditorOn(index, true);
  return IsStlEditorOpen();
}

// A range, or no selection at all, collapses to the comment level of the range's first network, or
// of network 0. Returning true lets a cursor key spend itself on this collapse. Range [3,6)
// becomes First = Last = 3 with no cursor.
bool ProgramPage::CollapseRange() {
  if (NetworkCount() <= 0) return false;
  if (IsAtCommentLevel() || HasCursor()) return false;
  const int first = HasNetworkRange() ? ViewState.SelectionFirst : 0;
  ClearSelection();
  ViewState.SelectionFirst = first;
  ViewState.SelectionLast = first;
  return true;
}

// The cursor stops at column 0 and does not wrap to another network.
bool ProgramPage::MoveCursorLeft() {
  if (NetworkCount() <= 0) return false;
  if (CollapseRange()) return true;
  if (!HasCursor() || ViewState.CursorColumn <= 0) return false;
  ViewState.CursorColumn -= 1;
  PlaceCursorAtOwnRect();
  return true;
}

// Like MoveCursorLeft, a range or an empty selection first collapses to the comment level and the
// key ends there.
bool ProgramPage::MoveCursorRight() {
  if (NetworkCount() <= 0) return false;
  if (CollapseRange()) return true;
  if (!HasCursor()) return false;
  ViewState.CursorColumn += 1;
  PlaceCursorAtOwnRect();
  return true;
}

// Each network is visited as its comment level, then its cursor rows. In ladder view the cursor
// goes up one row. At row 0, and in view 1, it goes to the comment level of the same network. From
// comment level it goes to the last cursor row of the network above. Comment level of network 0
// returns false.
bool ProgramPage::MoveCursorUp() {
  if (NetworkCount() <= 0) return false;
  if (CollapseRange()) return true;
  const int first = ViewState.SelectionFirst;
  const int view = ViewModeChecked();
  if (HasCursor()) {
    if (view == 2 && ViewState.CursorRow > 0) {
      ViewState.CursorRow -= 1;
      PlaceCursorAtOwnRect();
      return true;
    }
    ViewState.CursorRow = -1;
    ViewState.SelectedCells.clear();
    OpenCommentEditorOn(first, true);
    return true;
  }
  if (!IsAtCommentLevel() || first == 0) return false;
  const int target = first - 1;
  CloseCommentEditor();
  ViewState.SelectionFirst = target;
  ViewState.SelectionLast = target;
  if (ViewState.CursorColumn == -1) ViewState.CursorColumn = 0;
  ViewState.CursorRow = 0;
  // The last cursor row: with 3 rows the cursor lands on row 2.
  ViewState.CursorRow = CursorRowCount(target) - 1;
  ViewState.SelectedCells.clear();
  PlaceCursorAtOwnRect();
  if (view == 1) OpenStlEditorOn(target, true);
  return true;
}

// Mirror of MoveCursorUp. In ladder view the cursor goes down one row. From the last row, or in
// view 1, it goes to the next network's comment level with the editor at the top; the last network
// returns false. From comment level it goes to row 0 of the same network.
bool ProgramPage::MoveCursorDown() {
  if (NetworkCount() <= 0) return false;
  if (CollapseRange()) return true;
  const int first = ViewState.SelectionFirst;
  const int view = ViewModeChecked();
  if (HasCursor()) {
    if (view == 2 && ViewState.CursorRow + 1 < CursorRowCount(first)) {
      ViewState.CursorRow += 1;
      PlaceCursorAtOwnRect();
      return true;
    }
    if (first + 1 >= NetworkCount()) return false;
    CloseStlEditor();
    ViewState.SelectionFirst = first + 1;
    ViewState.SelectionLast = first + 1;
    ViewState.CursorRow = -1;
    ViewState.SelectedCells.clear();
    OpenCommentEditorOn(first + 1, false);
    return true;
  }
  if (!IsAtCommentLevel()) return false;
  CloseCommentEditor();
  if (ViewState.CursorColumn == -1) ViewState.CursorColumn = 0;
  ViewState.CursorRow = 0;
  ViewState.SelectedCells.clear();
  PlaceCursorAtOwnRect();
  if (view == 1) OpenStlEditorOn(first, false);
  return true;
}

// ---------------------------------------------------------------- networks and clipboard

void ProgramPage::CopyNetworks(std::vector<Network>& out) const {
  // out is replaced by copies of the selected networks, and left untouched when there is no range.
  if (!HasNetworkRange()) return;
  out.assign(UndoLog.Networks.begin() + ViewState.SelectionFirst, UndoLog.Networks.begin() + ViewState.SelectionLast);
}

// The networks are copied before the removal is recorded, since the record removes last-first
// networks at first and inserts none. The selection is cleared afterwards because its networks are
// gone.
bool ProgramPage::CutNetworks(std::vector<Network>& out) {
  if (!HasNetworkRange()) return false;
  const int first = ViewState.SelectionFirst;
  const int last = ViewState.SelectionLast;
  std::vector<Network> cut(UndoLog.Networks.begin() + first, UndoLog.Networks.begin() + last);
  std::vector<Network> before;
  ResizeNetworks(before, static_cast<size_t>(last - first));
  ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(first, before, {}));
  out = std::move(cut);
  ClearSelection();
  return true;
}

// Inserts before SelectionFirst and removes nothing, so pasting onto a range keeps the range's
// networks after the pasted ones. The pasted networks become the selected range: at comment level
// on network 2, three networks give [2,5).
bool ProgramPage::PasteNetworks(const std::vector<Network>& networks) {
  if (networks.empty()) return false;
  if (!HasNetworkRange() && !IsAtCommentLevel() && !HasCursor()) return false;
  const int first = ViewState.SelectionFirst;
  ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(first, {}, networks));
  ClearSelection();
  ViewState.SelectionFirst = first;
  ViewState.SelectionLast = first + static_cast<int>(networks.size());
  return true;
}

bool ProgramPage::CutNetworksAsText(std::wstring& text, std::wstring_view separator) {
  std::vector<Network> cut;
  if (!CutNetworks(cut)) return false;
  NetworksToText(text, ViewState, separator, cut);
  return true;
}

void ProgramPage::CopyNetworksAsText(std::wstring& text, std::wstring_view separator) const {
  if (!HasNetworkRange()) return;
  std::vector<Network> copied;
  CopyNetworks(copied);
  NetworksToText(text, ViewState, separator, copied);
}

// The text is rewritten from what was parsed, so the caller sees what was read, even when the
// paste then fails for lack of a selection or of networks.
bool ProgramPage::PasteNetworksFromText(std::wstring& text, std::wstring_view separator,
                                        std::vector<NetworkStartLine>* unread) {
  std::vector<Network> read;
  ParseNetworksFromText(read, ViewState, text, unread);
  NetworksToText(text, ViewState, separator, read);
  return PasteNetworks(read);
}

// Recorded as the same undo step a cut makes; the removed networks are discarded.
bool ProgramPage::DeleteNetworks() {
  std::vector<Network> cut;
  return CutNetworks(cut);
}

// The new network's kind is the view mode value itself. It goes before the selected network, or at
// 0 when nothing is selected, and becomes the selected range.
bool ProgramPage::InsertNetwork() {
  Network fresh;
  fresh.Kind = ViewModeChecked();
  const int at = HasNetworkRange() || IsAtCommentLevel() || HasCursor() ? ViewState.SelectionFirst : 0;
  ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(at, {}, MakeSingleNetworkVector(fresh)));
  ClearSelection();
  ViewState.SelectionFirst = at;
  ViewState.SelectionLast = at + 1;
  return true;
}

// A range [2,4) inserts at 4, a cursor or comment level on network 2 inserts at 3, and no
// selection inserts at 0.
bool ProgramPage::InsertNetworkBelow() {
  Network fresh;
  fresh.Kind = ViewModeChecked();
  int at = 0;
  if (HasNetworkRange()) {
    at = ViewState.SelectionLast;
  } else if (IsAtCommentLevel() || HasCursor()) {
    at = ViewState.SelectionFirst + 1;
  }
  ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(at, {}, MakeSingleNetworkVector(fresh)));
  ClearSelection();
  ViewState.SelectionFirst = at;
  ViewState.SelectionLast = at + 1;
  return true;
}

// Statement list operand hits are taken only in view 1 and ladder operand hits only in view 2.
// found tells whether the hit located the text; the return value tells whether an undoable edit
// was made.
bool ProgramPage::ReplaceInNetwork(const ProgramSearchHit& hit, const std::wstring& find, const std::wstring& replace,
                                   bool* found) {
  if (found != nullptr) *found = false;
  const bool kindFits = (ViewState.ViewMode == 1 && hit.Kind == kSearchHitStlOperand) ||
                        (ViewState.ViewMode == 2 && hit.Kind == kSearchHitLadOperand);
  if (!kindFits || !InNetworks(hit.Network)) return false;
  ViewState.CurrentNetwork = hit.Network;
  // A text replaced by itself leaves the operand as it was: whether the hit shows it is all there
  // is to tell, without a copy of the network.
  if (replace == find) {
    const Network& network = UndoLog.Networks[static_cast<size_t>(hit.Network)];
    if (found != nullptr) *found = Network::HitShows(network, ViewState, hit, find);
    return false;
  }
  Network copy = UndoLog.Networks[static_cast<size_t>(hit.Network)];
  if (!Network::ReplaceHit(copy, ViewState, hit, find, replace)) return false;
  if (found != nullptr) *found = true;
  return RecordNetworkEdit(hit.Network, std::move(copy));
}

// Replaces every network with those parsed and clears the history, so undo cannot bring the
// earlier program back. The selection is not touched.
void ProgramPage::LoadFromText(std::wstring_view separator, std::wstring& text) {
  std::vector<Network> read;
  ParseNetworksFromText(read, ViewState, text);
  NetworksToText(text, ViewState, separator, read);
  UndoLog.Networks = std::move(read);
  UndoLog.ClearHistory();
}

bool ProgramPage::Undo() { return UndoLog.Undo(); }
bool ProgramPage::Redo() { return UndoLog.Redo(); }

// Undoes, then cuts the steps back to the undo position, so Redo cannot bring the step back. With
// 5 steps at position 5, undo moves to position 4 and leaves 4 steps.
bool ProgramPage::TakeBackLastEdit() {
  if (!UndoLog.Undo()) return false;
  UndoLog.Steps.resize(static_cast<std::size_t>(UndoLog.Position));
  return true;
}

// ---------------------------------------------------------------- ladder commands

namespace {

// Runs a ladder primitive on copies of the network under the cursor and of the view state.
// True when the primitive succeeded and the network copy differs from the network.
template <class Primitive>
bool TryLadderPrimitive(const ProgramPage& page, Network& copy, PageViewState& state, Primitive primitive) {
  // Works only on copies, so a const page can be tested. A primitive that succeeds but leaves the
  // network equal counts as a failure, and that is how Can queries and real commands agree.
  if (page.ViewState.ViewMode != 2 || !page.HasCursor()) return false;
  copy = page.Networks()[static_cast<size_t>(page.ViewState.SelectionFirst)];
  if (copy.Kind != kNetworkLad) return false;
  state = page.ViewState;
  state.CurrentNetwork = state.SelectionFirst;
  if (!primitive(copy.Grid, state)) return false;
  return !Network::Equals(copy, page.Networks()[static_cast<size_t>(page.ViewState.SelectionFirst)]);
}

template <class Primitive>
bool RunLadderCommand(ProgramPage& page, Primitive primitive) {
  // On success the page takes the copied view state as a whole, with the cursor and selection the
  // primitive left. The network edit is recorded after that, as one undo step replacing one
  // network.
  Network copy;
  PageViewState state;
  if (!TryLadderPrimitive(page, copy, state, primitive)) return false;
  const int first = page.ViewState.SelectionFirst;
  page.ViewState = std::move(state);
  std::vector<Network> before;
  ResizeNetworks(before, 1);
  return ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(first, before, MakeSingleNetworkVector(copy)));
}

template <class Primitive>
bool CanRunLadderCommand(const ProgramPage& page, Primitive primitive) {
  Network copy;
  PageViewState state;
  return TryLadderPrimitive(page, copy, state, primitive);
}

}  // namespace

// out receives the cut elements only when the cut changed the network.
bool ProgramPage::CutLadderCells(std::vector<LadElement>& out) {
  std::vector<LadElement> cut;
  const bool done = RunLadderCommand(*this, [&](LadderGrid& grid, PageViewState& state) {
    return CutLadderElements(cut, grid, state);
  });
  if (done) out = std::move(cut);
  return done;
}

// Reads the elements of the selected cells through CopyLadderElements, leaving the network and the
// undo log untouched.
bool ProgramPage::CopyLadderCells(std::vector<LadElement>& out) {
  if (ViewState.ViewMode != 2 || !HasCursor()) return false;
  const Network& net = UndoLog.Networks[static_cast<size_t>(ViewState.SelectionFirst)];
  if (net.Kind != kNetworkLad) return false;
  CopyLadderElements(out, net.Grid, ViewState);
  return false;
}

bool ProgramPage::PasteLadderCells(const std::vector<LadElement>& elements) {
  return RunLadderCommand(*this, [&](LadderGrid& grid, PageViewState& state) {
    return PasteLadderElements(grid, state, elements);
  });
}

namespace {

// Named functions let a command and its Can query hand over the very same primitive.
bool MovePrimitive(LadderGrid& grid, PageViewState& state) { return MoveLadderElements(grid, state); }
bool ErasePrimitive(LadderGrid& grid, PageViewState& state) { return EraseLadderElements(grid, state); }
bool VerticalPrimitive(LadderGrid& grid, PageViewState& state) { return PlaceVerticalLink(state, grid); }
bool HorizontalPrimitive(LadderGrid& grid, PageViewState& state) { return PlaceHorizontalLine(state, grid); }
bool DeleteRowPrimitive(LadderGrid& grid, PageViewState& state) { return DeleteGridRow(grid, state); }
bool InsertRowPrimitive(LadderGrid& grid, PageViewState& state) { return InsertGridRow(grid, state); }
bool DeleteColumnPrimitive(LadderGrid& grid, PageViewState& state) { return DeleteGridColumn(grid, state); }
bool InsertColumnPrimitive(LadderGrid& grid, PageViewState& state) { return InsertGridColumn(grid, state); }

}  // namespace

// Make parses the text into an element and its join. KeepOver carries operands the text leaves
// unchanged over from the element being replaced. Both capture text by reference, so the Build
// must not outlive it.
ProgramPage::Build ProgramPage::FromText(const std::wstring& text) {
  return {[&text](LadElement& element, const PageViewState& state, StlJoin& join) {
            return ParseTypedElementText(text, element, state, &join);
          },
          [&text](LadElement& element, const LadElement& over) { KeepUnchangedOperands(element, text, over); }};
}

// Join is always None, and KeepOver is empty, so a replaced element's operands are not carried
// over; every call site checks KeepOver before calling it.
ProgramPage::Build ProgramPage::FromDefinition(int definitionIndex) {
  return {[definitionIndex](LadElement& element, const PageViewState& state, StlJoin& join) {
            join = StlJoin::None;
            return BuildLadElementFromDef(definitionIndex, element, state);
          },
          {}};
}

bool ProgramPage::MoveSelectedElements() { return RunLadderCommand(*this, MovePrimitive); }
bool ProgramPage::EraseSelectedElements() { return RunLadderCommand(*this, ErasePrimitive); }
bool ProgramPage::InsertVerticalLine() { return RunLadderCommand(*this, VerticalPrimitive); }
bool ProgramPage::InsertHorizontalLine() { return RunLadderCommand(*this, HorizontalPrimitive); }
// Both insertions choose their place through InsertTyped; they differ only in how the element is
// built.
bool ProgramPage::InsertElementByDef(int definitionIndex) { return InsertTyped(FromDefinition(definitionIndex)); }
bool ProgramPage::InsertElementByText(const std::wstring& text) { return InsertTyped(FromText(text)); }
bool ProgramPage::DeleteLadderRow() { return RunLadderCommand(*this, DeleteRowPrimitive); }
bool ProgramPage::InsertLadderRow() { return RunLadderCommand(*this, InsertRowPrimitive); }
bool ProgramPage::DeleteLadderColumn() { return RunLadderCommand(*this, DeleteColumnPrimitive); }
bool ProgramPage::InsertLadderColumn() { return RunLadderCommand(*this, InsertColumnPrimitive); }

// These previews run the same primitives as the commands above, on copies.
bool ProgramPage::CanMoveSelectedElements() const { return CanRunLadderCommand(*this, MovePrimitive); }
bool ProgramPage::CanEraseSelectedElements() const { return CanRunLadderCommand(*this, ErasePrimitive); }
bool ProgramPage::CanDeleteLadderRow() const { return CanRunLadderCommand(*this, DeleteRowPrimitive); }
bool ProgramPage::CanInsertLadderRow() const { return CanRunLadderCommand(*this, InsertRowPrimitive); }
bool ProgramPage::CanDeleteLadderColumn() const { return CanRunLadderCommand(*this, DeleteColumnPrimitive); }
bool ProgramPage::CanInsertLadderColumn() const { return CanRunLadderCommand(*this, InsertColumnPrimitive); }

namespace {

// The same instruction: kind, name, variant and operand texts.
bool SameInstruction(const LadElement& a, const LadElement& b) {
  // Operand texts are compared in instruction order, so the same texts in another order count as a
  // different instruction. Position is not compared.
  const auto texts = [](const LadElement& e) {
    std::vector<std::wstring> out;
    for (const ElementOperand* operand : LadElement::OperandsInInstructionOrder(e)) out.push_back(operand->Text);
    return out;
  };
  return a.Kind == b.Kind && a.Name == b.Name && a.Variant == b.Variant && texts(a) == texts(b);
}

// The elements of `before` missing from `after` (the placement keeps the others in order and
// appends what it places): those standing in a cell a placed element fills are replaced (a line
// there, or the very element placed there again, goes without a word), the others make room
// beside them.
PlacementLoss LossOfPlacement(const std::vector<LadElement>& before, const std::vector<LadElement>& after) {
  // Walks before against after in order. Matching elements are kept; anything else is removed.
  // With before [A,B,C] and after [A,C,D], A and C are kept, B is removed, and D is the placed
  // element. B counts as replaced when D stands in B's cell (unless B is a line or D is the same
  // instruction), and as moved beside otherwise.
  std::vector<LadElement> removed;
  std::size_t kept = 0;
  for (const LadElement& element : before) {
    if (kept < after.size() && after[kept] == element) {
      ++kept;
    } else {
      removed.push_back(element);
    }
  }
  // Only elements after the kept prefix count as placed.
  const auto placedFrom = after.begin() + static_cast<std::ptrdiff_t>(std::min(kept, after.size()));
  PlacementLoss loss;
  for (const LadElement& element : removed) {
    const auto placed = std::find_if(placedFrom, after.end(), [&](const LadElement& added) {
      return added.Column == element.Column && added.Row == element.Row && added.InCell == element.InCell;
    });
    if (placed == after.end()) {
      loss.Beside.push_back(element);
    } else if (element.Kind != kLadKindLine && !SameInstruction(*placed, element)) {
      loss.Replaced.push_back(element);
    }
  }
  return loss;
}

template <class Primitive>
PlacementLoss PreviewLoss(const ProgramPage& page, Primitive primitive) {
  Network copy;
  PageViewState state;
  if (!TryLadderPrimitive(page, copy, state, primitive)) return {};
  const Network& now = page.Networks()[static_cast<size_t>(page.ViewState.SelectionFirst)];
  return LossOfPlacement(now.Grid.Elements, copy.Grid.Elements);
}

}  // namespace

// What placing a vertical or horizontal line at the cursor would remove.
PlacementLoss ProgramPage::ElementsRemovedByLine(bool vertical) const {
  return PreviewLoss(*this, vertical ? VerticalPrimitive : HorizontalPrimitive);
}

PlacementLoss ProgramPage::ElementsRemovedByText(const std::wstring& text) const {
  return RemovedByTyped(FromText(text));
}

PlacementLoss ProgramPage::ElementsRemovedByDef(int definitionIndex) const {
  return RemovedByTyped(FromDefinition(definitionIndex));
}

PlacementLoss ProgramPage::ElementsRemovedByPaste(const std::vector<LadElement>& elements) const {
  return PreviewLoss(*this, [&](LadderGrid& grid, PageViewState& state) {
    return PasteLadderElements(grid, state, elements);
  });
}

namespace {

// Plain and special contacts and coils count alike.
bool IsContact(const LadElement& element) { return element.Kind == kLadKindCont || element.Kind == kLadKindFxCont; }
bool IsCoil(const LadElement& element) { return element.Kind == kLadKindCoil || element.Kind == kLadKindFxCoil; }

// The element of the grid with its origin in the cell, or null.
const LadElement* ElementInCell(const LadderGrid& grid, int column, int row) {
  // Only elements whose origin is in the cell match; the first one in list order is returned.
  for (const LadElement& element : grid.Elements) {
    if (element.InCell && element.Column == column && element.Row == row) return &element;
  }
  return nullptr;
}

// The element with its origin in the cursor cell of a ladder page's ladder network, or null.
const LadElement* CursorElement(const ProgramPage& page) {
  // Null outside ladder view, without a cursor, or in a statement list network.
  const PageViewState& state = page.ViewState;
  if (state.ViewMode != 2 || !page.HasCursor()) return nullptr;
  const Network& net = page.Networks()[static_cast<size_t>(state.SelectionFirst)];
  if (net.Kind != kNetworkLad) return nullptr;
  return ElementInCell(net.Grid, state.CursorColumn, state.CursorRow);
}

}  // namespace

// The selection becomes the element's own cell. The operand editor is reset, so the operand walk
// starts at the element's first unwritten operand.
void ProgramPage::SelectCursorElement() {
  const LadElement* element = CursorElement(*this);
  if (element == nullptr) return;
  ViewState.SelectedCells = {SelectedCell{element->Column, element->Row, true}};
  // A new element's operands are walked from its first one not written yet, whatever operand of
  // whichever element was edited before.
  OperandEditorState& editor = ViewState.OperandEditor;
  editor.Open = false;
  editor.Column = editor.Row = -1;
  editor.IdIndex = editor.InIndex = editor.OutIndex = -1;
}

RungCursor ProgramPage::MoveCursorAlongRung() {
  // Takes the markers InsertTyped left and clears them, so each placement is followed once.
  // rungFollow_ is reset, so any return that does not record a new follow leaves nothing to
  // follow.
  const RungFollow waited = std::exchange(placedAtWaiting_, RungFollow());
  const RungFollow parallel = std::exchange(placedInParallel_, RungFollow());
  rungFollow_ = RungFollow();
  const int network = ViewState.SelectionFirst;
  // A contact placed in parallel: the rung goes on where the cursor stayed.
  if (parallel.Kind == RungFollow::At::Step && parallel.Network == network && InNetworks(network) &&
      parallel.Column == ViewState.CursorColumn && parallel.Row == ViewState.CursorRow) {
    rungFollow_ = parallel;
    // The layout is a snapshot of the elements. FollowAtCursor compares it so that a follow goes
    // stale once the network changes.
    rungFollow_.Layout = Networks()[static_cast<size_t>(network)].Grid.Elements;
    return RungCursor::Follows;
  }
  const LadElement* element = CursorElement(*this);
  if (element == nullptr) return RungCursor::Stays;
  const Network& net = Networks()[static_cast<size_t>(network)];
  // Records the follow at the cursor as it stands, so callers move the cursor before calling this.
  const auto follow = [&](RungFollow::At kind, const LadElement& from) {
    rungFollow_.Kind = kind;
    rungFollow_.Network = network;
    rungFollow_.Column = ViewState.CursorColumn;
    rungFollow_.Row = ViewState.CursorRow;
    rungFollow_.From = from;
    rungFollow_.Layout = net.Grid.Elements;
  };
  // A box that waits for its contact at the rail sends the cursor to column 0 of its row, where
  // the contact is to be typed.
  if (WaitsForContactAtRail(net.Grid, *element)) {
    ViewState.CursorColumn = 0;
    follow(RungFollow::At::Waits, *element);
    return RungCursor::Waits;
  }
  const bool typedWhileWaiting = waited.Kind == RungFollow::At::Waits && waited.Network == network;
  const bool typedInWaitingCell = typedWhileWaiting && waited.Column == element->Column && waited.Row == element->Row;
  // An element typed while a box waited for its contact went on along the rung past the box (on a
  // branch that leaves the rail cell's contact, or behind the box): the cursor goes on waiting in
  // the rail cell, where the contact typed next feeds them all.
  if (typedWhileWaiting && !typedInWaitingCell) {
    const LadElement* box = ElementInCell(net.Grid, waited.From.Column, waited.From.Row);
    // Waiting goes on only while the box still stands and the rail cell is still empty.
    if (box != nullptr && ElementInCell(net.Grid, waited.Column, waited.Row) == nullptr) {
      ViewState.CursorColumn = waited.Column;
      ViewState.CursorRow = waited.Row;
      follow(RungFollow::At::Waits, *box);
      return RungCursor::Waits;
    }
  }
  RungStep step;
  bool found = FindNextRungStep(net.Grid, *element, step);
  const LadElement* from = element;
  // A contact typed into the rail cell a box waited in feeds the box: the rung goes on past it,
  // and past what was typed along the rung while the box waited.
  if (found && typedInWaitingCell) {
    // Checks whether the step from the new contact leads into the waiting box.
    const LadElement* fed = ElementFedFromStep(net.Grid, step);
    if (fed != nullptr && fed->Column == waited.From.Column && fed->Row == waited.From.Row) {
      from = fed;
      found = FindStepPastRung(net.Grid, from, step);
      if (!found) {
        ViewState.CursorColumn = from->Column;
        ViewState.CursorRow = from->Row;
      }
    }
  }
  // A contact typed in front of a further power input of a box feeds that input, and its rung
  // ends there: the cursor goes to the box, and the rung goes on past its power output, when it
  // has one.
  if (const LadElement* box = found ? FurtherInputFedFromStep(net.Grid, step) : nullptr) {
    ViewState.CursorColumn = box->Column;
    ViewState.CursorRow = box->Row;
    const LadElement* last = box;
    RungStep past;
    // The rung goes past the box only when the box has a power output and a step exists past it.
    if (!box->PowerOut.empty() && FindStepPastRung(net.Grid, last, past)) {
      follow(RungFollow::At::Step, *last);
      rungFollow_.Step = past;
      return RungCursor::Stays;
    }
    follow(RungFollow::At::Ended, *box);
    return RungCursor::Stays;
  }
  if (!found) {
    // After a coil, what is typed next goes on a branch below it; the cursor stays on it.
    if (IsCoil(*from) && FindBranchBelowCoil(net.Grid, *from, step)) {
      follow(RungFollow::At::Step, *from);
      rungFollow_.Step = step;
      rungFollow_.AfterEnd = true;
      rungFollow_.AfterCoil = true;
      return RungCursor::Stays;
    }
    // An element that ends the rung reports Ends. A coil without a branch below it stays, but is
    // remembered as Ended, so the next element typed starts the next rung. Anything else with no
    // next step stays, with nothing to follow.
    const bool ends = EndsRung(*from);
    if (ends || IsCoil(*from)) follow(RungFollow::At::Ended, *from);
    return ends ? RungCursor::Ends : RungCursor::Stays;
  }
  // The cursor moves to the next step. Branches is reported when the step leaves the row it came
  // from, Follows otherwise.
  ViewState.CursorColumn = step.Column;
  ViewState.CursorRow = step.Row;
  follow(RungFollow::At::Step, *from);
  rungFollow_.Step = step;
  rungFollow_.AfterEnd = EndsRung(*from);
  return step.Row != step.FromRow ? RungCursor::Branches : RungCursor::Follows;
}

// A follow counts only in ladder view with a cursor in the same network and cell where it was
// recorded, and only while that network's elements keep the recorded layout. Any edit or cursor
// move in between makes this null.
const ProgramPage::RungFollow* ProgramPage::FollowAtCursor() const {
  const RungFollow& follow = rungFollow_;
  if (follow.Kind == RungFollow::At::Nothing || ViewState.ViewMode != 2 || !HasCursor() ||
      ViewState.SelectionFirst != follow.Network || !InNetworks(follow.Network)) {
    return nullptr;
  }
  if (ViewState.CursorColumn != follow.Column || ViewState.CursorRow != follow.Row) return nullptr;
  const Network& net = Networks()[static_cast<size_t>(follow.Network)];
  if (net.Kind != kNetworkLad || !SameLadderLayout(net.Grid.Elements, follow.Layout)) return nullptr;
  return &follow;
}

// Chooses where a typed element goes. With a Step follow and AfterEnd set, a contact with join
// None starts the next rung, while one with join Series goes on along the rung. Without a follow,
// a rail element with the cursor past column 0 is RailOnly, which InsertTyped refuses; anything
// else goes into the cursor cell.
TypedPlace ProgramPage::TypedPlaceOf(const LadElement& element, StlJoin join) const {
  const bool rail = StandsAtRail(element);
  if (join == StlJoin::Parallel) {
    const std::optional<RungStep> step = ParallelStep();
    if (!step.has_value()) return TypedPlace::NoBranch;
    // The parallel placement is tried on a copy, so a contact that finds no room is reported as
    // NoBranch before anything changes.
    Network copy = Networks()[static_cast<size_t>(ViewState.SelectionFirst)];
    int row = 0;
    return PlaceContactInParallel(element, *step, copy.Grid, row) ? TypedPlace::Parallel : TypedPlace::NoBranch;
  }
  if (const RungFollow* follow = FollowAtCursor()) {
    switch (follow->Kind) {
      case RungFollow::At::Step:
        if (rail) return follow->AfterEnd ? TypedPlace::NextRung : TypedPlace::RailOnly;
        // A contact loaded after a coil or a box without power output (LD, LDN, LDI, LDP, ...)
        // starts a new block in the statement list: it starts the next rung; one joined in series
        // (A, AN, AND, ANI) goes on below the output.
        if (follow->AfterEnd && IsContact(element) && join != StlJoin::Series) return TypedPlace::NextRung;
        // A box typed after a coil begins a rung of its own.
        if (follow->AfterCoil && !IsContact(element) && !IsCoil(element)) return TypedPlace::NextRung;
        return TypedPlace::AlongRung;
      case RungFollow::At::Ended:
        // A coil typed where the rung ended is never written over what ended it.
        return rail || !IsCoil(element) ? TypedPlace::NextRung : TypedPlace::NoBranch;
      case RungFollow::At::Waits:
        if (rail) return TypedPlace::NextRung;
        return IsContact(element) ? TypedPlace::Cell : TypedPlace::AlongRung;
      case RungFollow::At::Nothing:
        break;
    }
  }
  return rail && ViewState.CursorColumn > 0 ? TypedPlace::RailOnly : TypedPlace::Cell;
}

// A Step follow gives its step, and any other follow gives none. Without a follow the step is the
// cursor cell itself, with FromRow equal to Row.
std::optional<RungStep> ProgramPage::ParallelStep() const {
  if (ViewState.ViewMode != 2 || !HasCursor()) return std::nullopt;
  if (const RungFollow* follow = FollowAtCursor()) {
    if (follow->Kind != RungFollow::At::Step) return std::nullopt;
    return follow->Step;
  }
  return RungStep{ViewState.CursorColumn, ViewState.CursorRow, ViewState.CursorRow};
}

// Step and build are captured by value, so the primitive can run later, on copies or on the live
// page. The new contact is selected at column 0 of the row it was given.
std::function<bool(LadderGrid&, PageViewState&)> ProgramPage::ParallelPrimitive(Build build, RungStep step) const {
  return [step, build = std::move(build)](LadderGrid& grid, PageViewState& state) {
    LadElement element;
    StlJoin join = StlJoin::None;
    int row = 0;
    if (!build.Make(element, state, join) || !PlaceContactInParallel(std::move(element), step, grid, row)) return false;
    // The new contact is selected; the cursor stays where the rung goes on.
    state.SelectedCells = {SelectedCell{0, row, true}};
    return true;
  };
}

// The step is fixed when the primitive is made, from the follow valid at that time. The returned
// primitive then runs on a copy of the grid.
std::function<bool(LadderGrid&, PageViewState&)> ProgramPage::PlaceTypedPrimitive(Build build) const {
  const RungFollow* follow = FollowAtCursor();
  std::optional<RungStep> step;
  const bool waits = follow != nullptr && follow->Kind == RungFollow::At::Waits;
  if (follow != nullptr && follow->Kind == RungFollow::At::Step) step = follow->Step;
  if (waits) {
    // Past the box waiting for its contact, and past what was typed along the rung meanwhile.
    const LadderGrid& grid = Networks()[static_cast<size_t>(follow->Network)].Grid;
    const LadElement* last = ElementInCell(grid, follow->From.Column, follow->From.Row);
    RungStep past;
    if (last != nullptr && FindStepPastRung(grid, last, past)) step = past;
  }
  // Captures the step and whether a box waits, so the primitive does not depend on the follow once
  // it runs.
  return [step, waits, build = std::move(build)](LadderGrid& grid, PageViewState& state) {
    LadElement element;
    StlJoin join = StlJoin::None;
    if (!build.Make(element, state, join)) return false;
    // Fed from the rung it was typed along; the cursor goes to the element's own cell. Where it
    // does not fit beside what stands there, it goes into the cursor cell as any element does.
    // While a box waits for its contact, the contact goes into the rail cell in front of it, and
    // anything else on along the rung past the box (where that contact feeds it too), never into
    // the rail cell.
    const bool alongRung = !waits || !IsContact(element);
    int column = 0;
    if (alongRung && step.has_value() && PlaceElementAlongRung(element, *step, grid, column)) {
      state.CursorColumn = column;
      state.CursorRow = step->Row;
      return true;
    }
    // While a box waits, an element other than a contact that finds no room along the rung is
    // refused instead of going into the rail cell.
    if (waits && alongRung) return false;
    // In the cursor cell it replaces the element standing there.
    if (const LadElement* over = ElementInCell(grid, state.CursorColumn, state.CursorRow); over && build.KeepOver) {
      build.KeepOver(element, *over);
    }
    return PlaceTypedElementInCell(std::move(element), state, grid);
  };
}

namespace {

// Only an empty ladder network can be reused as the next rung.
bool IsEmptyLadderNetwork(const Network& net) { return net.Kind == kNetworkLad && net.Grid.Elements.empty(); }

}  // namespace

// Builds the element against the live view state only to classify it. Gives none outside ladder
// view, without a cursor, or when the element cannot be built.
std::optional<TypedPlace> ProgramPage::TypedPlaceOfBuilt(const Build& build) const {
  LadElement element;
  StlJoin join = StlJoin::None;
  if (ViewState.ViewMode != 2 || !HasCursor() || !build.Make(element, ViewState, join)) return std::nullopt;
  return TypedPlaceOf(element, join);
}

namespace {

// RailOnly and NoBranch are the places that refuse an element.
bool Placeable(std::optional<TypedPlace> place) {
  return place.has_value() && *place != TypedPlace::RailOnly && *place != TypedPlace::NoBranch;
}

}  // namespace

// Clears both markers first, so a refused insert leaves nothing for MoveCursorAlongRung.
bool ProgramPage::InsertTyped(const Build& build) {
  placedAtWaiting_ = RungFollow();
  placedInParallel_ = RungFollow();
  const std::optional<TypedPlace> place = TypedPlaceOfBuilt(build);
  if (!Placeable(place)) return false;
  if (*place == TypedPlace::NextRung) return PlaceInNextRung(build);
  if (*place == TypedPlace::Parallel) {
    // The follow is read before the command runs, because the command changes the network and the
    // view state and would make it stale. The placed contact is then recorded as From for the next
    // cursor move.
    const RungStep step = *ParallelStep();
    RungFollow at;
    at.Kind = RungFollow::At::Step;
    at.Network = ViewState.SelectionFirst;
    at.Column = ViewState.CursorColumn;
    at.Row = ViewState.CursorRow;
    at.Step = step;
    if (const RungFollow* follow = FollowAtCursor()) at = *follow;
    if (!RunLadderCommand(*this, ParallelPrimitive(build, step))) return false;
    if (const LadElement* contact = SelectedElement()) at.From = *contact;
    placedInParallel_ = at;
    return true;
  }
  // The follow is copied before the command for the same reason. Only a Waits follow is handed on,
  // in placedAtWaiting_.
  const RungFollow* follow = FollowAtCursor();
  const RungFollow at = follow != nullptr ? *follow : RungFollow();
  if (!RunLadderCommand(*this, PlaceTypedPrimitive(build))) return false;
  if (at.Kind == RungFollow::At::Waits) placedAtWaiting_ = at;
  return true;
}

// The network after the selected one is reused when it is an empty ladder network; otherwise a new
// one is inserted there. The element is built and placed against a view state with the cursor at
// 0,0 of that network. On failure the page and the view state are left unchanged.
bool ProgramPage::PlaceInNextRung(const Build& build) {
  const int next = ViewState.SelectionFirst + 1;
  const bool reuse = InNetworks(next) && IsEmptyLadderNetwork(Networks()[static_cast<size_t>(next)]);
  Network target;
  target.Kind = kNetworkLad;
  if (reuse) target = Networks()[static_cast<size_t>(next)];
  PageViewState state = ViewState;
  state.SelectionFirst = next;
  state.SelectionLast = next;
  state.CursorColumn = 0;
  state.CursorRow = 0;
  state.SelectedCells.clear();
  state.CurrentNetwork = next;
  LadElement element;
  StlJoin join = StlJoin::None;
  if (!build.Make(element, state, join) || !PlaceTypedElementInCell(std::move(element), state, target.Grid)) {
    return false;
  }
  std::vector<Network> before;
  // The before list is empty when a network is inserted and holds one network when the empty one
  // is replaced.
  if (reuse) ResizeNetworks(before, 1);
  ViewState = std::move(state);
  return ApplyNetworkEdit(UndoLog, MakeNetworkEditRecord(next, before, MakeSingleNetworkVector(target)));
}

// NextRung and Parallel are offered without running anything: a parallel place was already tried
// in TypedPlaceOf.
bool ProgramPage::CanInsertTyped(const Build& build) const {
  const std::optional<TypedPlace> place = TypedPlaceOfBuilt(build);
  if (!Placeable(place)) return false;
  // The next rung has room: an empty network, or a new one.
  if (*place == TypedPlace::NextRung || *place == TypedPlace::Parallel) return true;
  return CanRunLadderCommand(*this, PlaceTypedPrimitive(build));
}

// Only Cell and AlongRung placements can displace elements. An element that cannot be built gives
// none, which equals neither, so the loss is empty.
PlacementLoss ProgramPage::RemovedByTyped(const Build& build) const {
  const std::optional<TypedPlace> place = TypedPlaceOfBuilt(build);
  if (place != TypedPlace::Cell && place != TypedPlace::AlongRung) return {};
  return PreviewLoss(*this, PlaceTypedPrimitive(build));
}

// Needs exactly one selected cell, and returns the element matching its column, row and InCell
// flag.
const LadElement* ProgramPage::SelectedElement() const {
  if (ViewState.ViewMode != 2 || !HasCursor() || ViewState.SelectedCells.size() != 1) return nullptr;
  const Network& net = Networks()[static_cast<size_t>(ViewState.SelectionFirst)];
  if (net.Kind != kNetworkLad) return nullptr;
  const SelectedCell& cell = ViewState.SelectedCells.front();
  for (const LadElement& element : net.Grid.Elements) {
    if (element.Column == cell.Column && element.Row == cell.Row && element.InCell == cell.InCell) return &element;
  }
  return nullptr;
}

// Sets CurrentNetwork to the network hit. Lines and elements without their origin in a cell are
// skipped. Each element's hit rectangles are moved to its origin in the body, and the first
// element in list order that holds the point is returned.
const LadElement* ProgramPage::LadderElementAt(PagePoint point) {
  if (ViewState.ViewMode != 2) return nullptr;
  int top = 0;
  const int index = NetworkAtY(point.y, top);
  if (index < 0) return nullptr;
  const Network& net = UndoLog.Networks[static_cast<size_t>(index)];
  if (net.Kind != kNetworkLad) return nullptr;
  ViewState.CurrentNetwork = index;
  const Rect body = Network::BodyRect(net, ViewState, 0, top);
  for (const LadElement& element : net.Grid.Elements) {
    if (!element.InCell || element.Kind == kLadKindLine) continue;
    const PagePoint origin = LadElementOrigin(element, body.left, body.top);
    for (const Rect& hit : ElementHitRects(element)) {
      if (RectHolds(Shifted(hit, origin.x, origin.y), point)) return &element;
    }
  }
  return nullptr;
}

// kept is cleared first, so it holds only what this call's primitive reports.
bool ProgramPage::FitSelectedCallBoxes(std::vector<CallBoxKept>& kept) {
  kept.clear();
  return RunLadderCommand(*this, [&](LadderGrid& grid, PageViewState& state) {
    return FitCallBoxesToSubroutines(grid, state, kept);
  });
}

// Empty text is accepted whenever ladder view has a cursor, without building anything.
bool ProgramPage::CanInsertElementByText(const std::wstring& text) const {
  if (ViewState.ViewMode != 2 || !HasCursor()) return false;
  if (text.empty()) return true;
  return CanInsertTyped(FromText(text));
}

bool ProgramPage::CanInsertElementByDef(int definitionIndex) const { return CanInsertTyped(FromDefinition(definitionIndex)); }

// Builds the element the text names without placing it, with operands left unchanged taken from
// the element at the cursor. join is set only when the element was built.
bool ProgramPage::TypedElementAtCursor(const std::wstring& text, LadElement& element, StlJoin* join) const {
  StlJoin typedJoin = StlJoin::None;
  const Build build = FromText(text);
  if (!build.Make(element, ViewState, typedJoin)) return false;
  if (join != nullptr) *join = typedJoin;
  if (const LadElement* over = CursorElement(*this)) build.KeepOver(element, *over);
  return true;
}

}  // namespace Brenno
