/*
 * Paints one program network whose top-left corner is (x, y). The network is drawn as a 32-pixel
 * left bar holding the break-point and step markers, a header with the network number and the step
 * line, the comment box, a body chosen by network kind and page view mode, and a 16-pixel right
 * bar after the body. PaintNetwork calls the parts in that order. Each part takes its sizes from
 * Network's layout helpers and picks colour indices, where selection outranks the step highlight.
 */
#include "core/program/network_painter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/draw/gdi_resource_set.h"
#include "core/draw/text_drawing.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/ladder_painter.h"
#include "core/program/paint_state.h"
#include "core/program/program_services.h"
#include "core/program/stl_painter.h"

namespace Brenno {

namespace {

void DrawSolidLine(DrawContext& dc, int x1, int y1, int x2, int y2, int colour) { dc.DrawLine(x1, y1, x2, y2, SolidPen(colour)); }

// The marker point of line `line` of the current network: the header for line 0 and for every
// network that is not a statement list shown as such; else the middle of that statement-list line.
void MarkerPoint(const Network& net, const PageViewState& page, int x, int y, int line, int& px, int& py) {
  px = x;
  if (line <= 0 || net.Kind != kNetworkStl || page.ViewMode != 1) {
    py = y + 8;
  } else {
    py = y + Network::CommentHeight(page, net) + 13 + 13 * line;
  }
}

}  // namespace

void DrawBreakpointMark(DrawContext& dc, int px, int py, int penColour, int brushColour) {
  dc.DrawRectangle(Rect{px + 1, py - 5, px + 15, py + 5}, SolidPen(penColour), brushColour);
}

void DrawStepArrow(DrawContext& dc, int px, int py, int o, int f) {
  // Shaft: top row in the outline colour, the three below in the fill.
  DrawSolidLine(dc, px + 18, py - 2, px + 24, py - 2, o);
  // The shaft spans columns px+17 to px+24 and rows py-2 to py+2, so it sits right of the
  // break-point rectangle (px+1 to px+15) and both marks can show together.
  for (int row = py - 1; row <= py + 1; ++row) DrawSolidLine(dc, px + 18, row, px + 24, row, f);
  DrawSolidLine(dc, px + 18, py + 2, px + 24, py + 2, o);
  DrawSolidLine(dc, px + 17, py - 2, px + 17, py + 3, o);
  // Head: the outline, then its inside filled.
  for (int i = 0; i <= 5; ++i) DrawSolidLine(dc, px + 24 + i, py + i - 5, px + 24 + i, py - i + 6, o);
  DrawSolidLine(dc, px + 24, py - 1, px + 24, py + 2, f);
  for (int i = 0; i <= 3; ++i) DrawSolidLine(dc, px + 25 + i, py + i - 3, px + 25 + i, py - i + 4, f);
}

void PaintNetworkLeftBar(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y) {
  const bool selected = IsCurrentNetworkSelected(page);
  const int height = Network::Height(net, page);
  FillRectWithBrush(dc, Rect{x, y, x + 32, y + height}, selected ? 21 : 19);
  // This is drawn after the 32-wide fill, so it overpaints the outer half of the bar in a second
  // brush; the order matters only when unselected, since both use 21 when selected.
  FillRectWithBrush(dc, Rect{x, y, x + 16, y + height}, selected ? 21 : 18);
  DrawSolidLine(dc, x + 31, y, x + 31, y + height, selected ? 13 : 7);
  int px = 0;
  int py = 0;
  // The step arrow is drawn after the break-point mark, so where both apply to the same network
  // each lands at its own line's marker point.
  if (page.BreakpointNetwork == page.CurrentNetwork) {
    MarkerPoint(net, page, x, y, page.BreakpointLine, px, py);
    DrawBreakpointMark(dc, px, py, selected ? 13 : 16, selected ? 21 : 15);
  }
  if (page.StepNetwork == page.CurrentNetwork) {
    MarkerPoint(net, page, x, y, page.StepLine, px, py);
    DrawStepArrow(dc, px, py, selected ? 13 : 7, selected ? 21 : 15);
  }
}

void PaintNetworkRightBar(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y) {
  const int width = Network::BodyWidth(net, page);
  const int height = Network::Height(net, page);
  // The bar starts after the 32-pixel left bar and the body width, and is 16 pixels wide.
  FillRectWithBrush(dc, Rect{x + 32 + width, y, x + 48 + width, y + height}, IsCurrentNetworkSelected(page) ? 21 : 19);
}

void PaintNetworkHeader(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y) {
  const bool selected = IsCurrentNetworkSelected(page);
  const bool step = page.StepNetwork == page.CurrentNetwork;
  const int width = Network::BodyWidth(net, page);
  const Rect header{x + 32, y, x + 32 + width, y + kNetworkHeaderHeight};
  // Selection outranks the step highlight, which outranks the plain colours.
  FillRectWithBrush(dc, header, selected ? 21 : (step ? 16 : 19));
  const int word = selected ? 13 : (step ? 15 : 0);
  const int number = selected ? 13 : (step ? 15 : 6);
  std::vector<TextRun> segments{{L"NETWORK", word}, {L" ", word}, {std::to_wstring(page.CurrentNetwork), number}};
  if (step) {
    segments.emplace_back(L" ", word);
    segments.emplace_back(L"STEP", word);
    segments.emplace_back(L" ", word);
    segments.emplace_back(std::to_wstring(page.StepLine), word);
  }
  DrawTextSegments(segments, Rect{header.left + 2, header.top + 2, header.right - 2, header.bottom - 2}, dc);
}

void PaintNetworkComment(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y) {
  if (IsCommentEditorOnCurrentNetwork(page)) return;
  const bool selected = IsCurrentNetworkSelected(page);
  const Rect box = Network::CommentRect(net, page, x, y);
  FillRectWithBrush(dc, box, selected ? 21 : (IsCommentLevelOnCurrentNetwork(page) ? 14 : 20));
  const int width = Network::BodyWidth(net, page);
  // Comment lines stack from 19 pixels below the network top, 13 pixels each, so the third line
  // starts at y + 45.
  int top = y + 19;
  for (const std::wstring& line : net.Comments) {
    DrawColoredText(dc, line, Rect{x + 38, top, x + 32 + width - 6, top + 13}, 0, selected ? 13 : 1, kTextVCenter);
    top += 13;
  }
  // A selected network gets neither the empty-comment hint nor the dotted separator.
  if (selected) return;
  // An empty comment names itself, and a dotted line parts it from the program below, so that
  // the comment and an empty program never look alike.
  if (IsBlankText(net.Comments)) DrawHintText(dc, NetworkCommentHint(), Rect{x + 38, y + 19, x + 32 + width - 6, y + 32});
  dc.DrawLine(box.left, box.bottom - 1, box.right, box.bottom - 1, PenIndex(kHintColour, PenStyle::kDot));
}

const wchar_t* NetworkCommentHint() { return PickText(L"Network comment", L"网络注释"); }

const wchar_t* StlBodyHint() {
  return PickText(L"Statement list: click here and type the program", L"指令表：在此单击并输入程序");
}

void DrawHintText(DrawContext& dc, const std::wstring& text, const Rect& rect) {
  DrawColoredText(dc, text, rect, kFontItalic, kHintColour, kTextVCenter);
}

bool IsBlankText(const std::vector<std::wstring>& lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](const std::wstring& line) { return line.find_first_not_of(L" \t") == std::wstring::npos; });
}

std::array<std::wstring, 2> InvalidBodyWords(const Network& net, const PageViewState& page) {
  std::wstring why;
  // With no program services installed, the reason stays empty and the first word is the bare
  // "INVALID".
  if (const ProgramServices* services = InstalledProgramServices()) why = services->WhyNetworkDoesNotConvert(net, page);
  // The reason up to its first line or clause: the analysis error and what it names, without the
  // details the report lists, so that it fits the body.
  why = why.substr(0, why.find_first_of(L"\r\n;；"));
  std::array<std::wstring, 2> words;
  words[0] = why.empty() ? std::wstring(L"INVALID") : L"INVALID" + std::wstring(PickText(L": ", L"：")) + why;
  words[1] = net.Kind == kNetworkLad ? PickText(L"No statement-list form: correct it in View > LAD.",
                                                L"无法转换为指令表：请在“视图 > LAD”中改正。")
                                     : PickText(L"No ladder form: edit it in View > STL.",
                                                L"无法转换为梯形图：请在“视图 > STL”中编辑。");
  return words;
}

void PaintInvalidBody(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y) {
  const bool selected = IsCurrentNetworkSelected(page);
  const Rect body = Network::BodyRect(net, page, x, y);
  FillRectWithBrush(dc, body, selected ? 21 : (IsCellCursorOnCurrentNetwork(page) ? 14 : 19));
  // Why the network is not shown in this view, and what to do, one line each.
  const std::array<std::wstring, 2> words = InvalidBodyWords(net, page);
  // The body is split at its vertical middle: the reason goes in the upper half and the italic
  // advice in the lower half.
  const int middle = (body.top + body.bottom) / 2;
  DrawColoredText(dc, words[0], Rect{body.left, body.top, body.right, middle}, 0, selected ? 13 : 11,
                  kTextCenter | kTextVCenter);
  DrawColoredText(dc, words[1], Rect{body.left, middle, body.right, body.bottom}, kFontItalic, selected ? 13 : 11,
                  kTextCenter | kTextVCenter);
}

void PaintNetworkBody(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y,
                      OnlineCacheSnapshot& online) {
  const int bodyX = x + 32;
  const int bodyY = y + kNetworkHeaderHeight + Network::CommentHeight(page, net);
  // View mode 1 shows statement lists and mode 2 shows ladder. A network of either kind in the
  // other mode gets the INVALID body, and any other kind or mode throws.
  if (net.Kind == kNetworkStl && page.ViewMode == 1) {
    PaintStlBody(dc, net.Lines, bodyX, bodyY, page, online);
  } else if (net.Kind == kNetworkLad && page.ViewMode == 2) {
    PaintLadderGrid(dc, net.Grid, bodyX, bodyY, page, online);
  } else if ((net.Kind == kNetworkStl || net.Kind == kNetworkLad) && (page.ViewMode == 1 || page.ViewMode == 2)) {
    // This passes the network corner, not bodyX and bodyY, because PaintInvalidBody finds its own
    // rectangle through Network::BodyRect.
    PaintInvalidBody(dc, net, page, x, y);
  } else {
    throw ExceptionLogicError();
  }
}

void PaintNetwork(DrawContext& dc, const Network& net, const PageViewState& page, int x, int y,
                  OnlineCacheSnapshot& online) {
  // The bars and header come first, and the body is painted last.
  PaintNetworkLeftBar(dc, net, page, x, y);
  PaintNetworkRightBar(dc, net, page, x, y);
  PaintNetworkHeader(dc, net, page, x, y);
  PaintNetworkComment(dc, net, page, x, y);
  PaintNetworkBody(dc, net, page, x, y, online);
}

}  // namespace Brenno
