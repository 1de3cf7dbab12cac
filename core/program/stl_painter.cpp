/*
 * Builds and paints one statement-list line as coloured text runs with a power-flow mark beside
 * it, and paints a whole statement-list body. BuildStlLineView looks the line's mnemonic up in the
 * instruction library. A line with no definition, or one that calls a missing subroutine, is drawn
 * in one colour. Any other line gets separate runs for its mnemonic, variant, each operand and
 * comment, and its operand flags decide the power-flow state. PaintStlLine builds a fresh view for
 * each line and draws it. PaintStlBody fills the background and the cursor cell, draws every line
 * one kLineHeight apart, and adds a hint when the program is empty.
 */
#include "core/program/stl_painter.h"

#include <algorithm>

#include "core/draw/gdi_resource_set.h"
#include "core/draw/text_drawing.h"
#include "core/env/instruction_library.h"
#include "core/env/ip_address.h"
#include "core/program/network_painter.h"
#include "core/program/operand_display.h"
#include "core/program/paint_state.h"
#include "core/program/definition_choice.h"
#include "core/program/program_services.h"
#include "core/program/subroutine_calls.h"

namespace Brenno {

namespace {

// Height of one row; rows start 2 below the body's top, and the body adds 4 for a margin of 2
// above and below.
constexpr int kLineHeight = 13;

// "  //comment" (no blanks before "//" for a line without mnemonic).
void AppendCommentPart(const StlLine& line, int colour, StlLineView& view) {
  // Nothing is added for a line without comments; of several comments only the first is shown.
  if (line.Comments.empty()) return;
  std::wstring part = line.Mnemonic.empty() ? L"//" : L"  //";
  part += line.Comments.front();
  AppendRun(view.Text, view.Runs, part, colour);
}

}  // namespace

void BuildStlLineView(const StlLine& line, const PageViewState& page, OnlineCacheSnapshot& online,
                      StlLineView& view) {
  // Reset so a reused view keeps no runs or flags from an earlier line.
  view = StlLineView();
  const bool selected = IsCurrentNetworkSelected(page);
  // While the current network is selected, every run and the mark take colour 13, whatever colour
  // the part would otherwise get.
  auto colour = [selected](int c) { return selected ? 13 : c; };

  const ProgramServices& services = CurrentProgramServices();
  std::wstring mnemonic = line.Mnemonic;
  // Page names are replaced by addresses only in this copy used for the lookup; the text drawn
  // below is still line.Mnemonic as stored.
  services.ReplacePageNameByAddress(mnemonic);
  // A line with a non-empty MnemonicHold is never looked up, so it always takes the unresolved
  // path below.
  const FunStlRecord* found = line.MnemonicHold.empty()
                                  ? FindStlLineDefinition(services.Library(), mnemonic, line.Operands, page.PageId)
                                  : nullptr;

  // A call of a subroutine the program does not hold is drawn red as a whole, as a line that names
  // no instruction.
  if (found == nullptr || MissingSubroutineOfLine(line) != -1) {
    view.MarkColour = colour(10);
    std::wstring text;
    FormatStlLineBody(line, text);
    AppendRun(view.Text, view.Runs, text, colour(10));
    if (line.Kept != nullptr) {
      // A line kept as its characters shows its comment where it was typed.
      std::wstring whole;
      FormatStlLine(line, whole);
      // Only the kept text past the body is appended: for a body of 10 characters and a kept line
      // of 18, the last 8 are drawn in the comment colour.
      if (whole.size() > text.size()) AppendRun(view.Text, view.Runs, whole.substr(text.size()), colour(1));
    } else {
      AppendCommentPart(line, colour(1), view);
    }
    // One default flag per operand keeps OperandFlags as long as Operands; PowerFlow -1 makes
    // DrawPowerFlowMark draw nothing.
    view.OperandFlags.assign(line.Operands.size(), OperandValueFlag{});
    view.PowerFlow = -1;
    return;
  }

  const FunStlRecord& definition = *found;
  // The definition's index is its offset from the start of the library's list; only for that one
  // index does operand 0 get a true last argument below.
  const bool ipAddressInstruction =
      &definition - services.Library().FunStlList.data() == kIpAddressInstructionIndex;
  view.MarkColour = colour(8);
  AppendRun(view.Text, view.Runs, line.Mnemonic, colour(2));
  if (line.Variant != 0) AppendRun(view.Text, view.Runs, L"#" + std::to_wstring(line.Variant), colour(6));
  // Sized before the loop so each operand's display fills its own flag in place.
  view.OperandFlags.resize(line.Operands.size());
  std::vector<const OperandDef*> slots;
  for (const OperandDef& slot : definition.Operands) slots.push_back(&slot);
  std::vector<OperandDef> limited;
  // When related, the per-operand definitions SlotsOfInstruction wrote to limited are used, else
  // the definition's own slots; either is indexed by every operand position, so it must be at
  // least as long as line.Operands.
  const bool related = SlotsOfInstruction(slots, line.Operands, page, limited);
  for (size_t i = 0; i < line.Operands.size(); ++i) {
    // Operands A and B give "  A, B": two blanks before the first, a comma and blank between the
    // others.
    AppendRun(view.Text, view.Runs, i == 0 ? L"  " : L", ", colour(0));
    AppendOperandDisplay(line.Operands[i], related ? limited[i] : definition.Operands[i], page, selected, online,
                         view.Text, view.Runs,
                         view.OperandFlags[i], ipAddressInstruction && i == 0);
  }
  AppendCommentPart(line, colour(1), view);
  // Evaluated last, from the flags the operand displays have just set.
  view.PowerFlow = EvaluateStlPowerFlow(online, view.OperandFlags, definition);
}

void DestroyStlLineView(StlLineView& view) {
  // Swapping with empty temporaries releases the buffers' capacity, which clear() would keep.
  std::wstring().swap(view.Text);
  std::vector<ColorRun>().swap(view.Runs);
  std::vector<OperandValueFlag>().swap(view.OperandFlags);
}

void DrawPowerFlowMark(DrawContext& dc, int x, int y, int state, int colour) {
  // A 4-wide strip from x+410 to x+414, just right of the text rectangle, which ends at x+410.
  const Rect mark{x + 410, y, x + 414, y + kLineHeight};
  // State 1 fills the mark, state 2 frames it, and any other state, such as -1 for an unresolved
  // line, draws nothing.
  if (state == 1) {
    FillRectWithBrush(dc, mark, colour);
  } else if (state == 2) {
    dc.FrameRectangle(mark, SolidPen(colour));
  }
}

void PaintStlLine(DrawContext& dc, const StlLine& line, int x, int y, const PageViewState& page,
                  OnlineCacheSnapshot& online) {
  StlLineView view;
  BuildStlLineView(line, page, online, view);
  DrawPowerFlowMark(dc, x, y, view.PowerFlow, view.MarkColour);
  DrawColoredTextRuns(dc, view.Text, Rect{x + 6, y, x + 410, y + kLineHeight}, 0, view.Runs, kTextVCenter);
}

void PaintStlBody(DrawContext& dc, const std::vector<StlLine>& lines, int x, int y, const PageViewState& page,
                  OnlineCacheSnapshot& online) {
  // Nothing is painted while the statement-list editor is on the current network.
  if (IsStlEditorOnCurrentNetwork(page)) return;
  // Sized by StlBodyLineCount, not lines.size(); 3 body lines give 13*3+4 = 43.
  const int height = kLineHeight * StlBodyLineCount(page, lines) + 4;
  FillRectWithBrush(dc, Rect{x, y, x + 420, y + height}, IsCurrentNetworkSelected(page) ? 21 : 19);
  if (IsCellCursorOnCurrentNetwork(page)) {
    Rect cursor;
    StlLineRect(cursor, x, y, page);
    FillRectWithBrush(dc, cursor, 14);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // Line i is drawn at y + 2 + 13*i, inside the 2-pixel top margin.
    PaintStlLine(dc, lines[i], x, y + 2 + kLineHeight * static_cast<int>(i), page, online);
  }
  // An empty program says where it is typed (the comment box above has a hint of its own).
  const bool empty = std::all_of(lines.begin(), lines.end(), [](const StlLine& line) {
    return line.Mnemonic.empty() && line.Operands.empty() && line.Comments.empty();
  });
  // The hint sits in the first row and is left out while the network is selected.
  if (empty && !IsCurrentNetworkSelected(page)) DrawHintText(dc, StlBodyHint(), Rect{x + 6, y + 2, x + 410, y + 2 + kLineHeight});
}

}  // namespace Brenno
