/*
 * Draws one-line texts on a DrawContext, either in one colour or as consecutive coloured runs
 * placed side by side. A multi-run text is measured whole to find its aligned start point. Each
 * run is then measured and drawn in its own box, clipped to the rectangle. Segment lists are
 * joined into one text with one run per segment, and every path returns early when the rectangle
 * does not show.
 */
#include "core/draw/text_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Brenno {

void DrawColoredText(DrawContext& dc, std::wstring_view text, int left, int top, int right, int bottom,
                     int font, int colour, unsigned format) {
  if (!dc.Shows(Rect{left, top, right, bottom})) return;
  // One-line drawing is forced whatever flags the caller passed.
  dc.DrawText(text, Rect{left, top, right, bottom}, font, colour, format | kTextOneLine);
}

void DrawColoredTextRuns(DrawContext& dc, std::wstring_view text, int left, int top, int right, int bottom,
                         int font, std::span<const ColorRun> runs, unsigned alignment) {
  // Nothing is drawn outside the rectangle: where none of it shows, the runs are not measured.
  if (runs.empty() || !dc.Shows(Rect{left, top, right, bottom})) return;
  // A single run needs no measuring: the context aligns it itself.
  if (runs.size() == 1) {
    DrawColoredText(dc, text, left, top, right, bottom, font, runs.front().colour, alignment);
    return;
  }

  const TextExtent whole = dc.MeasureText(text, font);
  int x = left;
  // Alignment applies only when the text is narrower than the box, so a text that is too wide
  // starts at the left edge. For example, left 0, right 100, width 60 and centred gives x = 20;
  // right alignment is tested first, so it wins over centring.
  if (whole.width < right - left) {
    if (alignment & kTextRight) {
      x = right - whole.width;
    } else if (alignment & kTextCenter) {
      x = left + (right - left - whole.width) / 2;
    }
  }
  int y = top;
  if (whole.height < bottom - top) {
    if (alignment & kTextBottom) {
      y = bottom - whole.height;
    } else if (alignment & kTextVCenter) {
      y = top + (bottom - top - whole.height) / 2;
    }
  }

  size_t offset = 0;
  for (const ColorRun& run : runs) {
    // A run list longer than the text is cut at the text's end instead of reading beyond it.
    const size_t length = std::min<size_t>(static_cast<size_t>(std::max(run.length, 0)), text.size() - offset);
    const std::wstring_view piece = text.substr(offset, length);
    const TextExtent part = dc.MeasureText(piece, font);
    // Each piece gets a box as wide as its measured width, cut at the rectangle's right and bottom
    // edges.
    const Rect box{x, y, std::min(x + part.width, right), std::min(y + part.height, bottom)};
    if (!piece.empty() && box.right > box.left && box.bottom > box.top) {
      dc.DrawText(piece, box, font, run.colour, kTextOneLine);
    }
    x = box.right;
    // Once the right edge is reached, the remaining runs would draw nothing.
    if (x >= right) break;
    offset += length;
  }
}

void DrawTextSegments(std::span<const TextRun> segments, const Rect& rect, DrawContext& dc) {
  // Each segment becomes one run as long as its text, so the segments appear side by side,
  // vertically centred in the rectangle.
  std::wstring text;
  std::vector<ColorRun> runs;
  runs.reserve(segments.size());
  for (const TextRun& segment : segments) {
    text += segment.text;
    runs.push_back(ColorRun{static_cast<int>(segment.text.size()), segment.colour});
  }
  DrawColoredTextRuns(dc, text, rect, 0, runs, kTextVCenter);
}

void FillRectWithBrush(DrawContext& dc, const Rect& rect, int brush) { dc.FillRect(rect, brush); }

}  // namespace Brenno
