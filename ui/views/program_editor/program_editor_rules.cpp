/*
 * Pure rules for the program editor view, kept apart from any window so the view only asks and
 * acts. Key decisions come first: the page and cursor keys are gated by the edit check and Ctrl,
 * and the element keys also by ladder view; ToolKey and ElementListKind map tools and list actions
 * onto those keys and list kinds. Command state checks that an offset belongs to the view, then
 * tries zoom, then tools, then the per-command gates in ProgramCommandGates. The geometry helpers
 * work in page or client coordinates and return nullopt for an axis or editor that should not move
 * or appear. ApplySelectionBand writes its result straight into the page's view state.
 */
#include "ui/views/program_editor/program_editor_rules.h"

#include <algorithm>

#include "core/link/comm_state.h"
#include "core/program/network.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "ui/views/program_editor/program_page_lock.h"

namespace Brenno {

// Ctrl or a non-editable page stops every key here, including Delete and the cursor keys, before
// the view mode is looked at.
ProgramKeyAction DecideProgramKey(int key, bool ctrl, bool canEdit, int viewMode) {
  if (!canEdit || ctrl) return ProgramKeyAction::None;
  switch (key) {
    case kKeyPageUp: return ProgramKeyAction::PageUp;
    case kKeyPageDown: return ProgramKeyAction::PageDown;
    case kKeyLeft: return ProgramKeyAction::MoveLeft;
    case kKeyRight: return ProgramKeyAction::MoveRight;
    case kKeyUp: return ProgramKeyAction::MoveUp;
    case kKeyDown: return ProgramKeyAction::MoveDown;
    case kKeyDelete: return ProgramKeyAction::Erase;  // elements, or the networks selected
    default: break;
  }
  // Statement-list and other modes stop here, so Enter, Escape, H, V and F2 to F11 do nothing
  // outside ladder view.
  if (viewMode != kViewModeLad) return ProgramKeyAction::None;
  switch (key) {
    case kKeyEnter: return ProgramKeyAction::OpenOperandEditor;
    case kKeyEscape: return ProgramKeyAction::ChooseSelectTool;
    case kKeyH: return ProgramKeyAction::InsertHorizontalLine;
    case kKeyV: return ProgramKeyAction::InsertVerticalLine;
    case kKeyF2: return ProgramKeyAction::InputPositiveTransition;
    case kKeyF3: return ProgramKeyAction::InputNegativeTransition;
    case kKeyF4: return ProgramKeyAction::InsertInvert;
    case kKeyF5: return ProgramKeyAction::InputOpenContact;
    case kKeyF6: return ProgramKeyAction::InputCloseContact;
    case kKeyF7: return ProgramKeyAction::InputCoil;
    case kKeyF8: return ProgramKeyAction::InputEmpty;
    case kKeyF9: return ProgramKeyAction::ListContacts;
    case kKeyF10: return ProgramKeyAction::ListCoils;
    case kKeyF11: return ProgramKeyAction::ListBoxes;
    default: return ProgramKeyAction::None;
  }
}

// Only ASCII letters count as letters here; other wide characters fall to the switch and return
// false.
bool OpensInstructionEditor(wchar_t ch) {
  if ((ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z')) {
    // H and V are kept for the line keys that DecideProgramKey maps, so typing them never opens
    // the text editor directly.
    return ch != L'H' && ch != L'V' && ch != L'h' && ch != L'v';
  }
  switch (ch) {
    case L'_':  // a subroutine's name may begin with it
    case L'=':
    case L'<':
    case L'>':
    case L'+':
    case L'-':
    case L'*':
    case L'/':
      return true;
    default:
      return false;
  }
}

// The returned key is fed back through DecideProgramKey, so a tool click acts exactly like its
// key; the select tool and unknown tools give 0, which matches no case there.
int ToolKey(int tool) {
  switch (tool) {
    case kToolVertLine: return kKeyV;
    case kToolHorzLine: return kKeyH;
    case kToolContact: return kKeyF9;
    case kToolCoil: return kKeyF10;
    case kToolBox: return kKeyF11;
    default: return 0;
  }
}

// FX mode shifts each kind up by three, so ListContacts gives 2 normally and 5 in FX mode.
int ElementListKind(ProgramKeyAction action, bool fxMode) {
  switch (action) {
    case ProgramKeyAction::ListContacts: return fxMode ? 5 : 2;
    case ProgramKeyAction::ListCoils: return fxMode ? 6 : 3;
    case ProgramKeyAction::ListBoxes: return fxMode ? 7 : 4;
    default: return -1;
  }
}

// The order is ascending by percent, which ZoomPercentOfCommand relies on to turn a position into
// a percent.
const std::vector<int>& ZoomCommands() {
  static const std::vector<int> commands{PvZoom25, PvZoom50, PvZoom75, PvZoom100,
                                         PvZoom125, PvZoom150, PvZoom175, PvZoom200};
  return commands;
}

int ZoomPercentOfCommand(int offset) {
  const std::vector<int>& commands = ZoomCommands();
  const auto found = std::find(commands.begin(), commands.end(), offset);
  // The percent is 25 times the one-based position, so PvZoom100 at index 3 gives 25 * 4 = 100.
  return found == commands.end() ? 0 : 25 * static_cast<int>(found - commands.begin() + 1);
}

bool IsProgramViewCommand(int offset) {
  // The zoom offsets are split across two ranges because PvZoom75 to PvZoom25 lie far from
  // PvZoom100 to PvZoom200 and run in descending order.
  return (offset >= PvUndo && offset <= PvFindReplace) || (offset >= PvErase && offset <= PvZoom200) ||
         (offset >= PvOpenContact && offset <= PvInvertLine) ||
         (offset >= PvInsertInterrupt && offset <= PvDeleteSubroutine) ||
         (offset >= PvZoom75 && offset <= PvZoom25) || offset == PvShowContext || offset == PvPasswordProtected;
}

// An offset the view does not handle returns a default CommandStatus, so the view can call this
// for any command id.
CommandStatus ProgramCommandStatus(int offset, const ProgramCommandGates& g) {
  CommandStatus status;
  if (!IsProgramViewCommand(offset)) return status;
  // Every edit-style command below needs both the active tab and CanEditProgramBlock for the
  // current link state and lock.
  const bool editable = g.Shown && CanEditProgramBlock(g.CommState, g.Locked);
  // Zoom is tested before the tool range and the switch and uses CanShowProgramBlock instead of
  // the edit check. Its tick compares the stored percent, so a ViewZoom of 100 ticks only
  // PvZoom100.
  if (const int zoom = ZoomPercentOfCommand(offset); zoom != 0) {
    status.Enabled = g.Shown && CanShowProgramBlock(g.CommState, g.Locked);
    status.Checked = g.ViewZoom == zoom;
    return status;
  }
  if (offset >= PvToolSelect && offset <= PvToolBox) {
    status.Enabled = editable;
    // The tool offsets follow ElementTool in order, so PvToolCoil - PvToolSelect is 4, which is
    // kToolCoil.
    status.Checked = g.Tool == offset - PvToolSelect;
    return status;
  }
  switch (offset) {
    // Undo needs a step behind the position and redo one ahead of it. With UndoPosition 0, undo is
    // off; with UndoPosition equal to UndoSteps, redo is off.
    case PvUndo: status.Enabled = editable && g.UndoPosition > 0; break;
    case PvRedo: status.Enabled = editable && g.UndoPosition < g.UndoSteps; break;
    case PvErase: status.Enabled = editable && g.CanErase; break;
    case PvDeleteRow: status.Enabled = editable && g.CanDeleteRow; break;
    case PvInsertRow: status.Enabled = editable && g.CanInsertRow; break;
    case PvDeleteColumn: status.Enabled = editable && g.CanDeleteColumn; break;
    case PvInsertColumn: status.Enabled = editable && g.CanInsertColumn; break;
    case PvInsertInterrupt: status.Enabled = editable && g.CanAddInterrupt; break;
    case PvInsertSubroutine: status.Enabled = editable && g.CanAddSubroutine; break;
    case PvDeleteInterrupt: status.Enabled = editable && g.InInterruptTable; break;
    case PvDeleteSubroutine: status.Enabled = editable && g.InSubroutineTable; break;
    // Neither of these depends on the edit check, so both can be enabled on a locked page.
    case PvShowContext: status.Enabled = g.Locked; break;
    case PvPasswordProtected: status.Enabled = true; break;
    default: status.Enabled = editable; break;
  }
  return status;
}

int VerticalLineStep(int viewMode, const LadderMetrics& metrics) {
  // The STL step of 13 is fixed and does not follow LadderMetrics.
  if (viewMode == kViewModeStl) return 13;
  if (viewMode == kViewModeLad) return metrics.CellWidth;
  return 1;
}

int HorizontalLineStep(int viewMode, const LadderMetrics& metrics) {
  if (viewMode == kViewModeStl) return 13;
  if (viewMode == kViewModeLad) return metrics.CellHeight;
  return 1;
}

ScrollTarget CentreSelection(const Rect& inView, const Rect& selection) {
  ScrollTarget target;
  // A selection with equal left and right leaves both axes unset, even when its height is not
  // zero.
  if (selection.left == selection.right) return target;
  const int viewWidth = inView.right - inView.left;
  const int width = selection.right - selection.left;
  // An axis is centred only when the selection fits in the view and touches or crosses one of its
  // edges. For example, a view 100 wide with a 40-wide selection at left 250 scrolls to 250 - (100
  // - 40) / 2 = 220.
  if (width <= viewWidth && (selection.left <= inView.left || selection.right >= inView.right)) {
    target.Horizontal = selection.left - (viewWidth - width) / 2;
  }
  const int viewHeight = inView.bottom - inView.top;
  const int height = selection.bottom - selection.top;
  if (height <= viewHeight && (selection.top <= inView.top || selection.bottom >= inView.bottom)) {
    target.Vertical = selection.top - (viewHeight - height) / 2;
  }
  return target;
}

namespace {

// One axis of RevealRect: the new start of the view, empty when it stays.
std::optional<int> RevealSpan(int viewStart, int viewEnd, int start, int end) {
  // With a view from 100 to 200, a span from 180 to 220 ends past the view and gives 220 - 100 =
  // 120. A span wider than the view, or one starting before 100, gives its own start.
  const int size = viewEnd - viewStart;
  int target = viewStart;
  if (end - start >= size || start < viewStart) {
    target = start;
  } else if (end > viewEnd) {
    target = end - size;
  }
  // An unchanged start is reported as nullopt, so the caller can skip scrolling on that axis.
  if (target == viewStart) return std::nullopt;
  return target;
}

}  // namespace

ScrollTarget RevealRect(const Rect& inView, const Rect& rect) {
  ScrollTarget target;
  target.Horizontal = RevealSpan(inView.left, inView.right, rect.left, rect.right);
  target.Vertical = RevealSpan(inView.top, inView.bottom, rect.top, rect.bottom);
  return target;
}

// A rectangle larger than the client keeps its size after the shift and then has its top or left
// clamped to 0, so only its top or left part stays in the client.
Rect FitIntoClient(Rect rect, int clientWidth, int clientHeight) {
  if (rect.bottom > clientHeight) {
    // With client height 100 and a rectangle from 90 to 120, the overlap of 20 moves it to 70 to
    // 100.
    const int overlap = rect.bottom - clientHeight;
    rect.top -= overlap;
    rect.bottom -= overlap;
    rect.top = std::max(rect.top, 0);
  }
  if (rect.right > clientWidth) {
    const int overlap = rect.right - clientWidth;
    rect.left -= overlap;
    rect.right -= overlap;
    rect.left = std::max(rect.left, 0);
  }
  return rect;
}

std::optional<Rect> PlaceInstructionEditor(const Rect& cell, int clientWidth, int clientHeight,
                                           const LadderMetrics& metrics) {
  if (clientWidth < metrics.CellWidth || clientHeight < metrics.CellHeight) return std::nullopt;
  // The editor starts at the cell's bottom edge, so it appears just below the cursor cell before
  // FitIntoClient moves it back into the client.
  return FitIntoClient(Rect{cell.left, cell.bottom, cell.left + 2 * metrics.CellWidth, cell.bottom + 17}, clientWidth,
                       clientHeight);
}

std::optional<Rect> PlaceElementList(const Rect& cell, int listWidth, int height, int clientWidth,
                                     int clientHeight, const LadderMetrics& metrics) {
  if (clientWidth < metrics.CellWidth || clientHeight < metrics.CellHeight) return std::nullopt;
  const int width = std::max(listWidth, cell.right - cell.left);
  // The list starts at the cell's top edge and covers the cell; its width never falls below the
  // cell width.
  return FitIntoClient(Rect{cell.left, cell.top, cell.left + width, cell.top + height}, clientWidth, clientHeight);
}

// Every call clears the earlier selection first, so a band that meets no network leaves the page
// with nothing selected.
void ApplySelectionBand(ProgramPage& page, PagePoint press, PagePoint current) {
  page.ClearSelection();
  PageViewState& state = page.ViewState;
  state.MousePoint = current;
  // The band is normalised so that a drag in any direction gives left <= right and top <= bottom.
  const Rect band{std::min(press.x, current.x), std::min(press.y, current.y), std::max(press.x, current.x),
                  std::max(press.y, current.y)};
  state.DragRect = band;
  struct Met {
    int Index;
    int Top;
  };
  std::vector<Met> met;
  // Networks are stacked from below the page header, and y0 carries each network's top in page
  // coordinates.
  int y0 = kPageHeaderHeight;
  for (int i = 0; i < page.NetworkCount(); ++i) {
    const int height = page.NetworksHeight(i, i + 1);
    // BodyWidth reads the current network from the view state, so it is set to each index in turn
    // and reset to -1 after the loop.
    state.CurrentNetwork = i;
    const int right = Network::BodyWidth(page.Networks()[static_cast<size_t>(i)], state) + 48;
    // A network is met when the band overlaps it horizontally between 0 and its body width plus
    // 48, and vertically between its top and bottom.
    if (band.left < right && 0 < band.right && band.top < y0 + height && y0 < band.bottom) met.push_back({i, y0});
    y0 += height;
  }
  state.CurrentNetwork = -1;
  if (met.size() == 1) {
    const Met& one = met.front();
    state.SelectionFirst = one.Index;
    state.SelectionLast = one.Index;
    state.CurrentNetwork = one.Index;
    // The band is moved into the network's own coordinates by subtracting its top before the
    // cursor and elements are placed.
    Network::PlaceCursorAt(page.Networks()[static_cast<size_t>(one.Index)], state,
                           Rect{band.left, band.top - one.Top, band.right, band.bottom - one.Top});
  } else if (met.size() > 1) {
    state.SelectionFirst = met.front().Index;
    state.SelectionLast = met.back().Index + 1;
  }
}

}  // namespace Brenno
