/*
 * Implements the DrawContext drawing interface on a QPainter, using Qt pens, brushes, fonts and
 * metrics that QtDrawResources builds once from a GdiResourceSet and that painting looks up by
 * index. QtDrawContext saves the painter's state when constructed and restores it when destroyed,
 * so the pen, font and composition settings it makes stay inside its lifetime. Lines and outlines
 * all go through DrawSegment, which leaves out the end point, so each corner of a frame is set
 * exactly once. Fonts scaled by a percentage are made on first request and cached.
 */
#include "ui/widgets/qt_draw_context.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace Brenno {

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

QColor QColorOf(const Colour& c) { return QColor(c.red, c.green, c.blue); }

Qt::PenStyle ToQtStyle(PenStyle style) {
  switch (style) {
    case PenStyle::kSolid: return Qt::SolidLine;
    case PenStyle::kDash: return Qt::DashLine;
    case PenStyle::kDot: return Qt::DotLine;
    case PenStyle::kDashDot: return Qt::DashDotLine;
  }
  // Reached only for a value outside the four listed cases, which falls back to a solid line.
  return Qt::SolidLine;
}

QString ToQString(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

// a / b rounded to the nearest integer, halves away from zero (b > 0).
int RoundDiv(int a, int b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

// A line from (x1, y1) towards (x2, y2) without its end point, in the painter's current pen.
void DrawSegment(QPainter& painter, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  // Steps count pixels along the longer axis, and the last pixel drawn is one step short of (x2,
  // y2): for (0,0) to (3,1) there are 3 steps, so last is (RoundDiv(6,3), RoundDiv(2,3)) = (2,1).
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  // With a single step the end point is the neighbouring pixel, so only the start pixel is set.
  if (steps == 1) {
    painter.drawPoint(QPoint(x1, y1));
    return;
  }
  const QPoint last(x1 + RoundDiv(dx * (steps - 1), steps), y1 + RoundDiv(dy * (steps - 1), steps));
  painter.drawLine(QPoint(x1, y1), last);
}

Rect Normalised(const Rect& rect) {
  Rect r = rect;
  NormalizeRect(r);
  return r;
}

}  // namespace

// Right and bottom are exclusive, so {left 0, top 0, right 10, bottom 5} becomes a 10 by 5
// rectangle at the origin.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

int QtAlignment(unsigned format) {
  int flags = 0;
  // When several horizontal flags are set, right wins over centre, and left is the default;
  // vertically, bottom wins over vertical centre, and top is the default.
  if (format & kTextRight) {
    flags |= Qt::AlignRight;
  } else if (format & kTextCenter) {
    flags |= Qt::AlignHCenter;
  } else {
    flags |= Qt::AlignLeft;
  }
  if (format & kTextBottom) {
    flags |= Qt::AlignBottom;
  } else if (format & kTextVCenter) {
    flags |= Qt::AlignVCenter;
  } else {
    flags |= Qt::AlignTop;
  }
  return flags;
}

QString QtDrawResources::ResolveFamily(const QString& face) {
  const QStringList installed = QFontDatabase::families();
  const QString candidates[] = {face, QString::fromLatin1(kCjkFamily), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("DejaVu Sans")};
  // The face is tried first; a case-insensitive match returns the candidate's own spelling, not
  // the installed one.
  for (const QString& family : candidates) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return QGuiApplication::font().family();
}

QFont MakeQtFont(const FontDesc& desc) {
  const QString family = QtDrawResources::ResolveFamily(QString::fromStdWString(desc.face));
  QFont font;
  QStringList families{family};
  // The CJK family is added behind as a fallback for missing glyphs, unless it is already the
  // resolved family, so it is never listed twice.
  if (family.compare(QString::fromLatin1(kCjkFamily), Qt::CaseInsensitive) != 0) {
    families << QString::fromLatin1(kCjkFamily);
  }
  font.setFamilies(families);
  // The weight is clamped into 1..1000, the range QFont::Weight accepts.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
  font.setItalic(desc.italic);
  font.setUnderline(desc.underline);
  font.setStyleHint(QFont::SansSerif);
  // The descriptor gives the cell height (ascent plus descent); Qt sizes by the em. Take the
  // largest size whose line height fits the cell, so rows of 13 pixels hold their text.
  const int cell = std::max(desc.height, 1);
  // Sizes are tried downward from the cell height, and the first one whose line height fits wins;
  // if none fits, the loop stops at 1.
  int size = cell;
  for (; size > 1; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= cell) break;
  }
  font.setPixelSize(std::max(size, 1));
  return font;
}

QtDrawResources::QtDrawResources(const GdiResourceSet& set) {
  for (int i = 0; i < GdiResourceSet::kColourCount; ++i) colours_[i] = QColorOf(set.Colors(i));
  for (int i = 0; i < GdiResourceSet::kPenCount; ++i) {
    const PenDesc& desc = set.Pens(i);
    QPen pen(QColorOf(desc.colour));
    pen.setStyle(ToQtStyle(desc.style));
    pen.setWidth(desc.width);
    // A cosmetic pen keeps its width in device pixels whatever transform the painter has.
    pen.setCosmetic(true);
    // Square caps set both end points; DrawSegment leaves the end point out itself, whatever the
    // direction (flat caps would drop the lower-right end instead).
    pen.setCapStyle(Qt::SquareCap);
    pens_[i] = pen;
  }
  for (int i = 0; i < GdiResourceSet::kBrushCount; ++i) brushes_[i] = QBrush(QColorOf(set.Brushes(i).colour));
  // Metrics go in a vector built in place because QFontMetrics has no default constructor and
  // needs its font first.
  metrics_.reserve(GdiResourceSet::kFontCount);
  for (int i = 0; i < GdiResourceSet::kFontCount; ++i) {
    fontDescs_[i] = set.Fonts(i);
    fonts_[i] = MakeQtFont(fontDescs_[i]);
    metrics_.emplace_back(fonts_[i]);
  }
}

const QtDrawResources::ScaledFont& QtDrawResources::Scaled(int index, int percent) const {
  // Every out-of-range index maps to font 0 before the cache key is made, so all such indices
  // share font 0's entries.
  const int i = GdiResourceSet::IsFontIndex(index) ? index : 0;
  const auto key = std::make_pair(i, percent);
  auto found = scaled_.find(key);
  if (found == scaled_.end()) {
    FontDesc desc = fontDescs_[i];
    // Integer percentage, truncated: a 13-pixel cell at 150 gives 19, and the result never drops
    // below 1.
    desc.height = std::max(1, desc.height * percent / 100);
    const QFont font = MakeQtFont(desc);
    // std::map keeps element references valid across later inserts, so the reference returned
    // stays good while the object lives.
    found = scaled_.emplace(key, ScaledFont{font, QFontMetrics(font)}).first;
  }
  return found->second;
}

const QFont& QtDrawResources::Font(int index, int percent) const {
  // At 100 percent the unscaled tables are used, so no copy is cached.
  return percent == 100 ? Font(index) : Scaled(index, percent).font;
}

const QFontMetrics& QtDrawResources::Metrics(int index, int percent) const {
  return percent == 100 ? Metrics(index) : Scaled(index, percent).metrics;
}

const QColor& QtDrawResources::Colour(int index) const {
  return colours_[GdiResourceSet::IsColourIndex(index) ? index : 0];
}

const QPen& QtDrawResources::Pen(int index) const { return pens_[GdiResourceSet::IsPenIndex(index) ? index : 0]; }

const QBrush& QtDrawResources::Brush(int index) const {
  return brushes_[GdiResourceSet::IsBrushIndex(index) ? index : 0];
}

const QFont& QtDrawResources::Font(int index) const { return fonts_[GdiResourceSet::IsFontIndex(index) ? index : 0]; }

const QFontMetrics& QtDrawResources::Metrics(int index) const {
  return metrics_[GdiResourceSet::IsFontIndex(index) ? index : 0];
}

const QtDrawResources& QtDrawResources::Shared() {
  // Kept to the end of the process on purpose: the fonts must not be destroyed after the
  // application object is gone.
  static const QtDrawResources* shared = new QtDrawResources(SharedGdiResources());
  return *shared;
}

void SetSystemColoursFromPalette(const QPalette& palette) {
  auto colour = [&](QPalette::ColorRole role) {
    // Only the Active colour group is read; any alpha in the palette colours is dropped.
    const QColor c = palette.color(QPalette::Active, role);
    return Brenno::Colour{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                          static_cast<uint8_t>(c.blue())};
  };
  SystemColours system;
  system.highlight_text = colour(QPalette::HighlightedText);
  system.button_face = colour(QPalette::Button);
  system.highlight = colour(QPalette::Highlight);
  SetSystemColours(system);
}

QtDrawContext::QtDrawContext(QPainter& painter, const QtDrawResources& resources)
    : painter_(painter), resources_(resources) {
  painter_.save();
  // Antialiasing is off so lines and outlines land on whole pixels.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // Transparent mode leaves the gaps of patterned pens and the background behind text unpainted.
  painter_.setBackgroundMode(Qt::TransparentMode);
}

QtDrawContext::~QtDrawContext() { painter_.restore(); }

void QtDrawContext::DrawLine(int x1, int y1, int x2, int y2, int pen) {
  painter_.setPen(resources_.Pen(pen));
  DrawSegment(painter_, x1, y1, x2, y2);
}

void QtDrawContext::FillRect(const Rect& rect, int brush) {
  // Empty or inverted rectangles draw nothing; unlike DrawRectangle, this method does not
  // normalise its rectangle first.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  painter_.fillRect(ToQRect(rect), resources_.Brush(brush));
}

// The outermost pixels of the rectangle, each set once (so an inverting pen inverts each once).
void QtDrawContext::Outline(const Rect& r, const QPen& pen) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  // rr and b are the last pixel column and row inside the rectangle.
  const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  // A rectangle one pixel wide or tall is drawn as one segment that ends just past its far edge:
  // for l = rr = 2, t = 0, bottom 5, the segment runs from (2,0) toward (2,5) and sets rows 0 to
  // 4.
  if (l == rr || t == b) {
    DrawSegment(painter_, l, t, l == rr ? l : r.right, t == b ? t : r.bottom);
    return;
  }
  // Each side omits its end pixel, which is where the next side starts, so each of the four
  // corners is set exactly once.
  DrawSegment(painter_, l, t, rr, t);
  DrawSegment(painter_, rr, t, rr, b);
  DrawSegment(painter_, rr, b, l, b);
  DrawSegment(painter_, l, b, l, t);
}

void QtDrawContext::DrawRectangle(const Rect& rect, int pen, int brush) {
  const Rect r = Normalised(rect);
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The fill goes first so that the outline covers its edge pixels.
  painter_.fillRect(ToQRect(r), resources_.Brush(brush));
  Outline(r, resources_.Pen(pen));
}

void QtDrawContext::FrameRectangle(const Rect& rect, int pen) { Outline(Normalised(rect), resources_.Pen(pen)); }

void QtDrawContext::DrawInvertedFrame(const Rect& rect, int pen) {
  painter_.save();
  // NotDestination inverts the pixels under the pen, so drawing the same frame twice restores
  // them; the save and restore around it keep this mode from affecting later drawing.
  painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  Outline(Normalised(rect), resources_.Pen(pen));
  painter_.restore();
}

void QtDrawContext::DrawText(std::wstring_view text, const Rect& rect, int font, int colour, unsigned format) {
  if (text.empty() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  const QRect box = ToQRect(rect);
  // Text is laid out on a single line with tabs expanded, the same options MeasureText uses.
  const int layout = Qt::TextSingleLine | Qt::TextExpandTabs;
  QString shown = ToQString(text);
  if (format & kTextEndEllipsis) {
    // Elision uses the metrics of the same scaled font that draws the text, so the cut matches
    // what is drawn.
    shown = resources_.Metrics(font, TextScale()).elidedText(shown, Qt::ElideRight, box.width(), Qt::TextExpandTabs);
  }
  painter_.setFont(resources_.Font(font, TextScale()));
  painter_.setPen(resources_.Colour(colour));
  painter_.drawText(box, QtAlignment(format) | layout, shown);
}

bool QtDrawContext::Shows(const Rect& rect) const {
  // Only where the painter draws in its device's own coordinates; a transformed painter is taken
  // to show everything.
  if (!painter_.worldTransform().isIdentity() || painter_.window() != painter_.viewport()) return true;
  QRect shown = painter_.window();
  // The clip's bounding rectangle is rounded outward to whole pixels, so partly clipped edges
  // still count as shown.
  if (painter_.hasClipping()) shown &= painter_.clipBoundingRect().toAlignedRect();
  return ToQRect(rect).intersects(shown);
}

TextExtent QtDrawContext::MeasureText(std::wstring_view text, int font) {
  const QFontMetrics& metrics = resources_.Metrics(font, TextScale());
  const QSize size = metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, ToQString(text));
  // The height is the font's line height even for empty text, so the measured height does not
  // depend on the content.
  return TextExtent{size.width(), metrics.height()};
}

}  // namespace Brenno
