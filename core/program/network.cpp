/*
 * Lays out one network as a vertical stack (header, comment block, body, with the left bar
 * shifting x) and sends cursor, operand-editor, search and text-loading actions to statement-list
 * or ladder helpers. PairOf picks the behaviour from the network's kind and the page's view mode,
 * and throws on any other pair. Ladder and statement-list helpers work in body coordinates. So
 * points going in have the left bar width and header-plus-comment height taken off, and editor
 * positions coming back have them added. Comment height follows the open comment editor, so every
 * vertical offset below it moves as the user types comment lines.
 */
#include "core/program/network.h"

#include <algorithm>

#include "core/env/exception_error.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_geometry.h"
#include "core/program/stl_kept_text.h"

namespace Brenno {

namespace {

// The four valid (kind, view) combinations; the two mixed ones are networks that cannot be shown
// in the page's view.
enum class Pair { StlStl, LadLad, StlInLad, LadInStl };

// Any other combination, such as kind 2 with view mode 0, throws ExceptionLogicError rather than
// guessing a layout.
Pair PairOf(const Network& net, const PageViewState& page) {
  if (net.Kind == kNetworkStl && page.ViewMode == 1) return Pair::StlStl;
  if (net.Kind == kNetworkLad && page.ViewMode == 2) return Pair::LadLad;
  if (net.Kind == kNetworkStl && page.ViewMode == 2) return Pair::StlInLad;
  if (net.Kind == kNetworkLad && page.ViewMode == 1) return Pair::LadInStl;
  throw ExceptionLogicError();
}

// True only when the selection is exactly one network and it is the current one; -1 means no
// selection.
bool CursorOnCurrentNetwork(const PageViewState& page) {
  return page.SelectionFirst != -1 && page.SelectionFirst == page.SelectionLast &&
         page.SelectionFirst == page.CurrentNetwork;
}

// The cursor is at comment level when it is on this network but has no cell, i.e. column or row is
// -1.
bool CommentLevelHere(const PageViewState& page) {
  return CursorOnCurrentNetwork(page) && (page.CursorColumn == -1 || page.CursorRow == -1);
}

}  // namespace

// Sizes are checked first so the loop can index both line vectors; any mismatch returns false at
// once.
bool Network::Equals(const Network& a, const Network& b) {
  if (a.Kind != b.Kind || a.Lines.size() != b.Lines.size()) return false;
  for (size_t i = 0; i < a.Lines.size(); ++i) {
    if (!StlLinesEqual(a.Lines[i], b.Lines[i])) return false;
  }
  return LadderGrid::Equals(a.Grid, b.Grid) && a.Comments == b.Comments;
}

// Swapping with empty vectors releases their capacity, which clear() would keep; Kind is left as
// it was.
void DestroyNetwork(Network& net) {
  std::vector<StlLine>().swap(net.Lines);
  net.Grid = LadderGrid();
  std::vector<std::wstring>().swap(net.Comments);
}

// While the comment editor is open at comment level on this network, its live line count is used
// instead of the stored comments. Example: 3 comment lines give 13 * 3 + 4 = 43 pixels.
int Network::CommentHeight(const PageViewState& page, const Network& net) {
  const size_t lines = page.CommentEditor.Open && CommentLevelHere(page) ? page.CommentEditor.Lines.size()
                                                                          : net.Comments.size();
  // At least one line is reserved, so a network without comments still gets 13 + 4 = 17 pixels.
  return kNetworkLineHeight * static_cast<int>(std::max<size_t>(1, lines)) + 4;
}

// Only a ladder shown as ladder asks the grid for its width. Ladder-in-statement-list uses the
// fixed statement-list width, and statement-list-in-ladder uses a fixed width.
int Network::BodyWidth(const Network& net, const PageViewState& page) {
  switch (PairOf(net, page)) {
    case Pair::StlStl:
    case Pair::LadInStl:
      return kStlBodyWidth;
    case Pair::StlInLad:
      return kInvalidLadBodyWidth;
    case Pair::LadLad:
      break;
  }
  return LadderBodyWidth(page, net.Grid);
}

// A statement-list body is 13 pixels per counted line plus 4, e.g. 5 lines give 69. Both mixed
// pairs get the fixed 26-pixel placeholder.
int Network::BodyHeight(const Network& net, const PageViewState& page) {
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      return kNetworkLineHeight * StlBodyLineCount(page, net.Lines) + 4;
    case Pair::StlInLad:
    case Pair::LadInStl:
      return kInvalidBodyHeight;
    case Pair::LadLad:
      break;
  }
  return LadderBodyHeight(page, net.Grid);
}

int Network::Height(const Network& net, const PageViewState& page) {
  return kNetworkHeaderHeight + CommentHeight(page, net) + BodyHeight(net, page);
}

// Mixed pairs expose one row so the cursor still has a place to sit.
int Network::CursorRowCount(const PageViewState& page, const Network& net) {
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      return StlBodyLineCount(page, net.Lines);
    case Pair::StlInLad:
    case Pair::LadInStl:
      return 1;
    case Pair::LadLad:
      break;
  }
  return LadderBodyRowCount(page, net.Grid);
}

// A statement list with no lines gives 0.
int Network::StepCount(const Network& net, const PageViewState& page) {
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      return static_cast<int>(net.Lines.size());
    case Pair::StlInLad:
    case Pair::LadInStl:
      return 1;
    case Pair::LadLad:
      break;
  }
  return net.Grid.Rows;
}

// The left bar runs the full network height, header and comments included.
Rect Network::LeftBarRect(const Network& net, const PageViewState& page, int x, int y) {
  return Rect{x, y, x + kNetworkLeftBarWidth, y + Height(net, page)};
}

Rect Network::CommentRect(const Network& net, const PageViewState& page, int x, int y) {
  const int top = y + kNetworkHeaderHeight;
  return Rect{x + kNetworkLeftBarWidth, top, x + kNetworkLeftBarWidth + BodyWidth(net, page),
              top + CommentHeight(page, net)};
}

// Example: at y = 0 with two comment lines the body top is 17 + 30 = 47.
Rect Network::BodyRect(const Network& net, const PageViewState& page, int x, int y) {
  const int top = y + kNetworkHeaderHeight + CommentHeight(page, net);
  return Rect{x + kNetworkLeftBarWidth, top, x + kNetworkLeftBarWidth + BodyWidth(net, page),
              top + BodyHeight(net, page)};
}

// For a mixed pair the cursor covers the whole placeholder body. Otherwise the helpers compute it
// from the body origin.
Rect Network::CursorRect(const Network& net, const PageViewState& page, int x, int y) {
  const int bodyX = x + kNetworkLeftBarWidth;
  const int bodyY = y + kNetworkHeaderHeight + CommentHeight(page, net);
  Rect out;
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      StlLineRect(out, bodyX, bodyY, page);
      return out;
    case Pair::StlInLad:
    case Pair::LadInStl:
      return BodyRect(net, page, x, y);
    case Pair::LadLad:
      break;
  }
  LadderCursorRect(page, net.Grid, bodyX, bodyY, out);
  return out;
}

void Network::SelectedElementRects(const Network& net, const PageViewState& page, int x, int y,
                                   std::vector<Rect>& out) {
  // Cleared first, so every non-ladder pair leaves an empty list.
  out.clear();
  if (PairOf(net, page) != Pair::LadLad) return;
  CollectSelectionFrames(net.Grid, out, x + kNetworkLeftBarWidth,
                         y + kNetworkHeaderHeight + CommentHeight(page, net), page);
}

void Network::PlaceCursorAt(const Network& net, PageViewState& page, const Rect& area) {
  const int dy = kNetworkHeaderHeight + CommentHeight(page, net);
  // Converts the area from network to body coordinates; the statement-list case uses only its
  // top-left corner.
  const Rect body{area.left - kNetworkLeftBarWidth, area.top - dy, area.right - kNetworkLeftBarWidth, area.bottom - dy};
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      PlaceStlCursor(body.left, body.top, page, net.Lines);
      return;
    case Pair::StlInLad:
    case Pair::LadInStl:
      // A mixed pair has one cell, so the cursor goes to (0, 0).
      page.CursorColumn = 0;
      page.CursorRow = 0;
      return;
    case Pair::LadLad:
      break;
  }
  SelectLadderElementsInRect(page, net.Grid, body);
}

bool Network::HitMarginLine(const Network& net, const PageViewState& page, int x, int y, int& line) {
  const Pair pair = PairOf(net, page);
  if (pair == Pair::StlStl) {
    if (x < 0 || x >= 16) return false;
    if (y >= 0 && y <= 16) {
      line = 0;
      return true;
    }
    const int first = CommentHeight(page, net) + 19;
    // Computed in long long so a huge line count cannot overflow int. Example: with one comment
    // line first is 36, and y = 50 gives (50 - 36) / 13 + 1 = 2.
    const long long end = first + 13LL * static_cast<long long>(net.Lines.size());
    if (y >= first && y < end) {
      line = (y - first) / kNetworkLineHeight + 1;
      return true;
    }
    return false;
  }
  // A ladder network only reports the header, never a row.
  if (pair == Pair::LadLad && x >= 0 && x <= 15 && y >= 0 && y <= 16) {
    line = 0;
    return true;
  }
  return false;
}

namespace {

void MoveOperandEditorBy(PageViewState& page, int dx, int dy) {
  // A closed editor has no position to shift.
  if (!page.OperandEditor.Open) return;
  Rect& area = page.OperandEditor.Area;
  area = Rect{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  page.OperandEditor.Point.x += dx;
  page.OperandEditor.Point.y += dy;
}

// Moves the operand editor among the operands of a ladder network's elements (`move` works in
// body coordinates); its rectangle and point end in network coordinates.
void MoveOperandEditor(const Network& net, PageViewState& page, void (*move)(PageViewState&, const LadderGrid&)) {
  const Pair pair = PairOf(net, page);
  const int dy = kNetworkHeaderHeight + Network::CommentHeight(page, net);
  // Only a ladder network shown as ladder has operands to edit; an editor state left from
  // another network must not open on this one.
  if (pair == Pair::LadLad) {
    // move sees body coordinates; the shift below brings its result back to network coordinates.
    move(page, net.Grid);
  } else {
    page.OperandEditor.Open = false;
  }
  // Runs even after closing, where it does nothing.
  MoveOperandEditorBy(page, kNetworkLeftBarWidth, dy);
}

}  // namespace

void Network::OpenOperandEditorAt(const Network& net, PageViewState& page, int x, int y) {
  const Pair pair = PairOf(net, page);
  const int dy = kNetworkHeaderHeight + CommentHeight(page, net);
  if (pair == Pair::LadLad) {
    // The point is shifted into body coordinates before the ladder helper sees it.
    BeginOperandEditAt(page, net.Grid, PagePoint{x - kNetworkLeftBarWidth, y - dy});
  } else {
    page.OperandEditor.Open = false;
  }
  MoveOperandEditorBy(page, kNetworkLeftBarWidth, dy);
}

void Network::OpenOperandEditorAtCursor(const Network& net, PageViewState& page) {
  MoveOperandEditor(net, page, AdvanceOperandEdit);
}

void Network::OpenNextEmptyOperand(const Network& net, PageViewState& page) {
  MoveOperandEditor(net, page, Brenno::OpenNextEmptyOperand);
}

void Network::OpenNextOperand(const Network& net, PageViewState& page) {
  // The lambda captures nothing, so it converts to the plain function pointer MoveOperandEditor
  // takes; 1 steps forward, -1 back.
  MoveOperandEditor(net, page, [](PageViewState& state, const LadderGrid& grid) { OpenNeighbourOperand(state, grid, 1); });
}

void Network::OpenPreviousOperand(const Network& net, PageViewState& page) {
  MoveOperandEditor(net, page, [](PageViewState& state, const LadderGrid& grid) { OpenNeighbourOperand(state, grid, -1); });
}

void Network::CursorElementText(const PageViewState& page, const Network& net, std::wstring& text) {
  if (PairOf(net, page) != Pair::LadLad) return;
  // Only the first in-cell element at the cursor is used, even if its conversion fails.
  for (const LadElement& element : net.Grid.Elements) {
    if (element.InCell && element.Column == page.CursorColumn && element.Row == page.CursorRow) {
      std::wstring found;
      // text is assigned only on success, so the caller's value survives a failed conversion.
      if (LadElement::ToInstructionText(element, page, found)) text = std::move(found);
      return;
    }
  }
}

bool Network::ReplaceHit(Network& net, const PageViewState& page, const ProgramSearchHit& hit,
                         const std::wstring& find, const std::wstring& replace) {
  // Mixed pairs have no operands to replace and report false.
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      return ReplaceStlOperand(net.Lines, hit, find, replace);
    case Pair::LadLad:
      return ReplaceLadderOperandText(net.Grid, hit, find, replace);
    case Pair::StlInLad:
    case Pair::LadInStl:
      break;
  }
  return false;
}

bool Network::HitShows(const Network& net, const PageViewState& page, const ProgramSearchHit& hit,
                       const std::wstring& find) {
  switch (PairOf(net, page)) {
    case Pair::StlStl:
      return StlHitShows(net.Lines, hit, find);
    case Pair::LadLad: {
      const ElementOperand* operand = FindLadderHitOperand(net.Grid, hit);
      // A hit that names no operand counts as not shown.
      return operand != nullptr && ShowsOperandText(operand->Text, find);
    }
    case Pair::StlInLad:
    case Pair::LadInStl:
      break;
  }
  return false;
}

bool Network::LoadStlEditorLines(const PageViewState& page, const Network& net, std::vector<std::wstring>& lines) {
  // Tested directly instead of through PairOf, so an unknown pair returns false rather than
  // throwing.
  if (net.Kind != kNetworkStl || page.ViewMode != 1) return false;
  StlLinesToText(lines, net.Lines);
  return true;
}

bool Network::ParseTextLines(const PageViewState& page, Network& net, const std::vector<std::wstring>& lines,
                             size_t first, size_t last, const LineReader* read) {
  std::vector<StlLine> statements;
  // Clamping last keeps the index inside lines; first >= last runs no iteration and empties Lines.
  last = std::min(last, lines.size());
  for (size_t i = first; i < last; ++i) {
    const std::wstring& text = lines[i];
    const size_t mark = text.find(L"//");
    // Only the first "//" counts, and only when it is the first non-blank character. "  // x" adds
    // " x" as a comment; "A // b" stays a statement. Comments are appended, so existing ones are
    // kept.
    if (mark != std::wstring::npos && text.find_first_not_of(L" \t") == mark) {
      net.Comments.push_back(text.substr(mark + 2));
      continue;
    }
    StlLine line;
    // A supplied reader replaces parsing entirely, including the plain fallback.
    if (read != nullptr) {
      (*read)(i, text, line);
    } else if (!ParseStlLine(text, line, page)) {
      SplitStlLinePlain(text, line);
      // A line no definition reads goes on as the characters typed, none of them from an operand.
      if (!StlTokenSpans(text).empty()) KeepStlLineText(line, StlTextOrigins(), text, {});
    }
    statements.push_back(std::move(line));
  }
  // The statement lines are replaced as a whole, never merged with the old ones.
  net.Lines = std::move(statements);
  return true;
}

}  // namespace Brenno
