#include "ui/widgets/extend_list_ctrl.h"

#include <utility>

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cwctype>

#include "core/draw/draw_context.h"
#include "core/env/language.h"
#include "ui/widgets/inplace_focus.h"
#include "ui/widgets/main_status_bar.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/qt_draw_context.h"
#include "ui/widgets/status_words.h"

namespace Brenno {

namespace {

// One line of text in the rectangle with the format's alignment, ending in an ellipsis when it
// does not fit and the format asks for it; nothing is drawn outside the rectangle.
void DrawCellText(QPainter& painter, const Rect& r, const ListCellInfo& info, const QFont& font,
                  const QColor& colour) {
  QString text = QString::fromWCharArray(info.text, info.textLength);
  text.replace(QLatin1Char('\t'), QLatin1String("    "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QRect rect = ToQRect(r);
  const QFontMetrics metrics(font);
  if (info.format & kTextEndEllipsis) text = metrics.elidedText(text, Qt::ElideRight, rect.width());
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(colour.isValid() ? colour : QColor(Qt::black));
  painter.drawText(rect, QtAlignment(info.format) | Qt::TextSingleLine, text);
  painter.restore();
}

bool HasText(const ListCellInfo& info) { return info.text != nullptr && info.textLength > 0; }

// Runs its work when it goes out of scope.
class AtScopeEnd {
 public:
  explicit AtScopeEnd(std::function<void()> work) : work_(std::move(work)) {}
  ~AtScopeEnd() { work_(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  std::function<void()> work_;
};

}  // namespace

namespace {

// Why a text typed on a cell of the column was not taken there: no choice begins with it
// (onChoice), the column takes no typed text (`why`: its reason, when it has one), or the letters
// `typed` had chosen `entered` in the column, which was entered, and no choice begins with them.
std::wstring TypedTextCause(const std::wstring& text, const std::wstring& column, bool onChoice,
                            const std::wstring& why, const std::wstring& entered, const std::wstring& typed) {
  if (CurrentLanguage() == kLanguageChinese) {
    if (!entered.empty()) return column + L"列已输入 " + entered + L"；没有以“" + typed + L"”开头的选项";
    if (onChoice) return column + L"没有以“" + text + L"”开头的选项";
    return (column.empty() ? L"此列" : column + L"列") + L"不能输入文字" + (why.empty() ? L"" : L"（" + why + L"）");
  }
  if (!entered.empty()) {
    return entered + L" was entered in the " + column + L" column; no choice begins with \"" + typed + L"\"";
  }
  if (onChoice) return L"No " + column + L" choice begins with \"" + text + L"\"";
  return (column.empty() ? L"This column" : L"The " + column + L" column") + L" takes no typed text" +
         (why.empty() ? L"" : L" (" + why + L")");
}

}  // namespace

std::wstring TextTypedTextPassedOn(const std::wstring& text, const std::wstring& column, bool onChoice,
                                   const std::wstring& taker, const std::wstring& why) {
  const std::wstring cause = TypedTextCause(text, column, onChoice, onChoice ? L"" : why, {}, {});
  if (CurrentLanguage() == kLanguageChinese) {
    return cause + (onChoice ? L"；已转到" : L"；“" + text + L"”已转到") + taker + L"列。";
  }
  return cause + (onChoice ? L"; it" : L"; \"" + text + L"\"") + L" went on to the " + taker + L" column.";
}

std::wstring TextChoiceEnteredTextPassedOn(const std::wstring& choice, const std::wstring& column,
                                           const std::wstring& typed, const std::wstring& text,
                                           const std::wstring& taker) {
  const std::wstring cause = TypedTextCause(text, column, true, {}, choice, typed);
  if (CurrentLanguage() == kLanguageChinese) return cause + L"，“" + text + L"”已转到" + taker + L"列。";
  return cause + L", so \"" + text + L"\" went on to the " + taker + L" column.";
}

std::wstring TextTypedTextHeld(const std::wstring& text, const std::wstring& column, bool onChoice,
                               const std::wstring& taker, const std::wstring& why, const std::wstring& entered,
                               const std::wstring& typed) {
  const std::wstring cause = TypedTextCause(text, column, onChoice, why, entered, typed);
  if (CurrentLanguage() == kLanguageChinese) {
    return cause + L"；“" + text + L"”未输入：" + taker + L"列已有文字，不会被覆盖。";
  }
  return cause + L"; \"" + text + L"\" was not entered: the " + taker + L" column holds a text it would replace.";
}

namespace {

// What follows "this is the last row" (the first): how a row is added below (above) it, when
// there is a way; with `texts` typed there, that they go into it.
std::wstring EndRowTail(const std::wstring& how, bool above, size_t texts = 0) {
  if (CurrentLanguage() == kLanguageChinese) {
    if (how.empty()) return L"。";
    return L"；右键菜单“" + how + (above ? L"”可在上方添加一行" : L"”可添加一行") +
           (texts == 0 ? L"。" : L"，添加后将按键入的顺序输入。");
  }
  if (how.empty()) return L".";
  return L"; " + how + (above ? L" (context menu) adds one above" : L" (context menu) adds one") +
         (texts == 0 ? L"." : texts == 1 ? L", and it goes in as typed." : L", and they go in, in order, as typed.");
}

// The texts, each quoted, one after the other.
std::wstring QuotedTexts(const std::vector<std::wstring>& texts) {
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring quoted;
  for (const std::wstring& text : texts) {
    if (!quoted.empty()) quoted += chinese ? L"、" : L", ";
    quoted += chinese ? L"“" + text + L"”" : L"\"" + text + L"\"";
  }
  return quoted;
}

// The texts, quoted, were not entered: ...
std::wstring NotEnteredWords(const std::vector<std::wstring>& texts) {
  if (CurrentLanguage() == kLanguageChinese) return QuotedTexts(texts) + L"未输入：";
  return QuotedTexts(texts) + (texts.size() == 1 ? L" was" : L" were") + L" not entered: ";
}

std::wstring FirstRowName(GridStop stop) {
  if (stop == GridStop::FirstCell) return PickText(L"the first cell of the table", L"表格的第一个单元格");
  return PickText(L"the first row", L"第一行");
}

}  // namespace

std::wstring TextLastRow(const std::wstring& how) {
  return PickText(L"This is the last row", L"这是最后一行") + EndRowTail(how, false);
}

std::wstring TextTypedOnLastRow(const std::vector<std::wstring>& texts, const std::wstring& how) {
  return NotEnteredWords(texts) + PickText(L"this is the last row", L"这是最后一行") +
         EndRowTail(how, false, texts.size());
}

std::wstring TextFirstRow(GridStop stop, const std::wstring& how) {
  return PickText(L"This is ", L"这是") + FirstRowName(stop) + EndRowTail(how, true);
}

std::wstring TextTypedOnFirstRow(const std::vector<std::wstring>& texts, GridStop stop, const std::wstring& how) {
  return NotEnteredWords(texts) + PickText(L"this is ", L"这是") + FirstRowName(stop) +
         EndRowTail(how, true, texts.size());
}

namespace {

std::wstring RowEndWords(GridStop stop, bool more) {
  const bool first = stop == GridStop::LineStart;
  if (CurrentLanguage() == kLanguageChinese) {
    return std::wstring(first ? L"这是该行的第一个单元格" : L"这是该行的最后一个单元格") +
           (!more ? L"。" : first ? L"；Shift+Tab 可回到上一行。" : L"；Tab 可转到下一行。");
  }
  return std::wstring(first ? L"the first cell of the row" : L"the last cell of the row") +
         (!more ? L"." : first ? L"; Shift+Tab goes back to the row above." : L"; Tab goes on to the next row.");
}

}  // namespace

std::wstring TextRowEnd(GridStop stop, bool more) {
  if (CurrentLanguage() == kLanguageChinese) return RowEndWords(stop, more);
  return L"This is " + RowEndWords(stop, more);
}

std::wstring TextTypedAtRowEnd(const std::vector<std::wstring>& texts, GridStop stop, bool more) {
  return NotEnteredWords(texts) + PickText(L"this is ", L"") + RowEndWords(stop, more);
}

std::wstring TextTypedWhileRefused(const std::vector<std::wstring>& held, const std::wstring& refused,
                                   const std::wstring& why) {
  const std::wstring quoted = QuotedTexts(held);
  if (CurrentLanguage() == kLanguageChinese) {
    return quoted + L"等待输入：被拒绝的“" + refused + L"”改正并输入，或放弃（Esc、单击别处）之后，将按键入的顺序输入。" +
           why;
  }
  return quoted + (held.size() == 1 ? L" waits: it goes in" : L" wait: they go in, in order,") +
         L" as typed once \"" + refused + L"\", which was refused, is corrected and entered, or given up (Escape, a " +
         L"click elsewhere). " + why;
}

std::wstring TextTypedAfterRefusal(const std::wstring& text, const std::wstring& why) {
  if (CurrentLanguage() == kLanguageChinese) return L"“" + text + L"”未输入。" + why;
  return L"\"" + text + L"\" was not entered. " + why;
}

std::wstring TextTypedTextNotEntered(const std::wstring& text, const std::wstring& taker, const std::wstring& why) {
  if (CurrentLanguage() == kLanguageChinese) {
    return L"“" + text + L"”未输入：" + taker + L"列接受它，但" + (why.empty() ? L"现在不能编辑" : why) + L"。";
  }
  return L"\"" + text + L"\" was not entered: the " + taker + L" column takes it, but " +
         (why.empty() ? L"not now" : why) + L".";
}

CExtendListCtrl::CExtendListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  edit_.Create(viewport(), kInplaceEditId);
  edit_.SetNotifyOwner(this);
  list_.Create(viewport(), kInplaceListId);
  list_.SetNotifyOwner(this);
  // A refused text stays red, with its reason as the tooltip, until it is changed.
  edit_.installEventFilter(this);
  edit_.setToolTipDuration(10000);
  connect(&edit_, &QLineEdit::textEdited, this, [this] { MarkEditRefused(std::wstring()); });
  // Scrolling with the bars first takes the focus, which makes an open editor commit; one kept
  // open with a text the view refused stays over its cell, and the bar does not move.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int) {
      setFocus(Qt::OtherFocusReason);
      if (EditorKeptOpen()) bar->setSliderPosition(bar->value());
    });
  }
}

CExtendListCtrl::~CExtendListCtrl() = default;

bool CExtendListCtrl::Create(QWidget* parent, int controlId) {
  if (created_) return false;
  if (parent != nullptr) setParent(parent);
  controlId_ = controlId;
  background_ = GetCellColor(-1, -1, -1, -1, CellPartControl + CellModeNormal);
  RebuildColumns();
  itemCount_ = Shape().ItemCount();
  created_ = true;
  UpdateScrollRanges();
  viewport()->update();
  return true;
}

// ---- defaults of the virtual operations ----

QColor CExtendListCtrl::GetCellColor(int, int, int, int, int state) {
  const QPalette& p = palette();
  switch (state) {
    case 17:
    case 33: return p.color(QPalette::WindowText);
    case 18:
    case 24:
    case 40:
    case 66:
    case 72: return p.color(QPalette::Button);
    case 20:
    case 36: return p.color(QPalette::Base);
    case 34: return p.color(QPalette::Shadow);
    case 65: return p.color(QPalette::HighlightedText);
    case 68: return p.color(QPalette::Highlight);
    default: return QColor();
  }
}

QBrush CExtendListCtrl::GetCellBrush(int record, int group, int line, int column, int state) {
  switch (state) {
    case 18:
    case 24:
    case 40:
    case 66:
    case 72:
    case 20:
    case 36:
    case 34:
    case 68: return QBrush(GetCellColor(record, group, line, column, state));
    default: return QBrush();
  }
}

QPen CExtendListCtrl::GetCellPen(int, int, int, int, int state) {
  if (state == 18 || state == 34 || state == 66) return QPen(Qt::white, 0);
  return QPen(Qt::NoPen);
}

QFont CExtendListCtrl::GetCellFont(int, int, int, int) { return font(); }
int CExtendListCtrl::GetRecordCount() { return 0; }
int CExtendListCtrl::GetGroupCount() { return 0; }
int CExtendListCtrl::GetLinesPerRecord() { return 0; }
int CExtendListCtrl::GetColumnsPerGroup() { return 0; }
int CExtendListCtrl::GetRowHeaderFormat(ListCellInfo& info) {
  info.Clear();
  return 0;
}
void CExtendListCtrl::GetColumnFormat(int, int, ListCellInfo& info) { info.Clear(); }
void CExtendListCtrl::GetRowHeaderCell(int, int, ListCellInfo& info) { info.Clear(); }
void CExtendListCtrl::GetCellContent(int, int, int, int, ListCellInfo& info) { info.Clear(); }
int CExtendListCtrl::GetCellEditKind(int, int, int, int) { return CellEditReadOnly; }
bool CExtendListCtrl::AcceptCellChar(int, int, int, int, wchar_t ch) { return !std::iswcntrl(static_cast<wint_t>(ch)); }
void CExtendListCtrl::GetCellChoices(int, int, int, int, std::vector<std::wstring>& choices) { choices.clear(); }
std::wstring CExtendListCtrl::GetCellEditText(int, int, int, int) { return std::wstring(); }
bool CExtendListCtrl::SetCellText(int, int, int, int, const std::wstring&) { return false; }
int CExtendListCtrl::GetCellChoice(int, int, int, int) { return 0; }
bool CExtendListCtrl::SetCellChoice(int, int, int, int, int) { return false; }
std::wstring CExtendListCtrl::GetCellHint(int, int, int, int) { return std::wstring(); }
bool CExtendListCtrl::KeysReachColumn(int, int) { return true; }
int CExtendListCtrl::GetTypedTextColumn(int, int, int, int) { return -1; }
std::wstring CExtendListCtrl::WhyCellTakesNoTypedText(int, int, int, int) { return std::wstring(); }
std::wstring CExtendListCtrl::WhyCellsTakeNoValueNow() { return std::wstring(); }
std::wstring CExtendListCtrl::HowToAddRowBelow() { return std::wstring(); }
std::wstring CExtendListCtrl::HowToAddRowAbove() { return std::wstring(); }
bool CExtendListCtrl::CellHoldsText(int record, int group, int line, int column) {
  return !GetCellEditText(record, group, line, column).empty();
}

// ---- shape, rows and columns ----

GridShape CExtendListCtrl::Shape() {
  return GridShape{GetRecordCount(), GetGroupCount(), GetLinesPerRecord(), GetColumnsPerGroup()};
}

void CExtendListCtrl::ClampFocusCell() { grid_.ClampFocusCell(Shape()); }

void CExtendListCtrl::SetFocusCell(const GridCell& cell) {
  grid_.SetFocus(cell);
  SettleStopWords();
}
void CExtendListCtrl::ClampSelection() { grid_.ClampSelection(Shape()); }

void CExtendListCtrl::RebuildColumns() {
  columns_.clear();
  ListCellInfo info;
  GetRowHeaderFormat(info);
  auto add = [this](const ListCellInfo& i) {
    columns_.push_back(Column{std::max(0, i.width), HasText(i) ? QString::fromWCharArray(i.text, i.textLength) : QString(),
                              i.format});
  };
  add(info);
  const int groups = GetGroupCount();
  const int perGroup = GetColumnsPerGroup();
  for (int g = 0; g < groups && perGroup > 0; ++g) {
    for (int c = 0; c < perGroup; ++c) {
      info.Clear();
      GetColumnFormat(g, c, info);
      add(info);
    }
  }
  UpdateScrollRanges();
  viewport()->update();
}

void CExtendListCtrl::RebuildListRows() {
  const bool shown = isVisible();
  if (shown) setUpdatesEnabled(false);
  const GridShape shape = Shape();
  itemCount_ = shape.ItemCount();
  grid_.ClampFocusCell(shape);
  grid_.ClampSelection(shape);
  UpdateScrollRanges();
  // Rows added below the last (above the first) end the stop there.
  SettleStopWords();
  if (shown) {
    setUpdatesEnabled(true);
    viewport()->repaint();
  }
}

int CExtendListCtrl::VisibleRowCount() const {
  return std::max(1, (viewport()->height() - kHeaderHeight) / kRowHeight);
}

int CExtendListCtrl::TopIndex() const { return verticalScrollBar()->value(); }

void CExtendListCtrl::UpdateScrollRanges() {
  const int visible = VisibleRowCount();
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setRange(0, std::max(0, itemCount_ - visible));
  int total = 0;
  for (const Column& c : columns_) total += c.width;
  const int width = viewport()->width();
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(std::max(1, width));
  horizontalScrollBar()->setRange(0, std::max(0, total - width));
}

int CExtendListCtrl::ColumnLeft(int listColumn) const {
  int x = -horizontalScrollBar()->value();
  for (int i = 0; i < listColumn && i < static_cast<int>(columns_.size()); ++i) x += columns_[i].width;
  return x;
}

Rect CExtendListCtrl::GetSubItemRect(int item, int listColumn) const {
  if (listColumn < 0 || listColumn >= static_cast<int>(columns_.size())) return Rect{};
  const int top = kHeaderHeight + (item - TopIndex()) * kRowHeight;
  const int left = ColumnLeft(listColumn);
  return Rect{left, top, left + columns_[listColumn].width, top + kRowHeight};
}

bool CExtendListCtrl::HitTest(const QPoint& point, int& item, int& listColumn) const {
  if (point.y() < kHeaderHeight || point.x() < 0) return false;
  const int row = TopIndex() + (point.y() - kHeaderHeight) / kRowHeight;
  if (row < 0 || row >= itemCount_) return false;
  int x = -horizontalScrollBar()->value();
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    if (point.x() >= x && point.x() < x + columns_[i].width) {
      item = row;
      listColumn = i;
      return true;
    }
    x += columns_[i].width;
  }
  return false;
}

void CExtendListCtrl::ScrollToFocusCell() {
  if (!grid_.HasFocusCell() || itemCount_ == 0) return;
  const GridShape shape = Shape();
  if (shape.IsEmpty()) return;
  const int item = ListItemOf(shape, grid_.focus.record, grid_.focus.line);
  const int top = TopIndex();
  const int visible = VisibleRowCount();
  if (item < top) {
    verticalScrollBar()->setValue(item);
  } else if (item >= top + visible) {
    verticalScrollBar()->setValue(item - visible + 1);
  }
  // And sideways, so that the cell is seen whole (its left edge when it is wider than the view).
  const int listColumn = ListColumnOf(shape, grid_.focus.group, grid_.focus.column);
  if (listColumn >= static_cast<int>(columns_.size())) return;
  QScrollBar* bar = horizontalScrollBar();
  const int right = ColumnLeft(listColumn) + columns_[static_cast<size_t>(listColumn)].width;
  if (right > viewport()->width()) bar->setValue(bar->value() + right - viewport()->width());
  if (ColumnLeft(listColumn) < 0) bar->setValue(bar->value() + ColumnLeft(listColumn));
}

void CExtendListCtrl::InvalidateGrid() { viewport()->update(); }
void CExtendListCtrl::RedrawNow() {
  if (isVisible()) viewport()->repaint();
}

// ---- painting ----

void CExtendListCtrl::paintEvent(QPaintEvent*) {
  // The whole frame is painted here: background, rows, header; the viewport draws into an
  // off-screen buffer and shows it at once.
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), background_.isValid() ? background_ : palette().color(QPalette::Base));
  if (created_ && !columns_.empty()) {
    const int first = TopIndex();
    const int last = std::min(itemCount_, first + VisibleRowCount() + 1);
    for (int item = first; item < last; ++item) DrawItem(painter, item);
  }
  DrawHeader(painter);
}

void CExtendListCtrl::DrawHeader(QPainter& painter) {
  const int right = ColumnLeft(static_cast<int>(columns_.size()));
  QStyleOptionHeader option;
  option.initFrom(viewport());
  option.state |= QStyle::State_Raised;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const Rect r = GetSubItemRect(0, i);
    option.rect = QRect(r.left, 0, r.right - r.left, kHeaderHeight);
    option.section = i;
    option.text = columns_[i].caption;
    option.textAlignment = Qt::AlignVCenter | (columns_[i].format == 1   ? Qt::AlignRight
                                               : columns_[i].format == 2 ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft);
    style()->drawControl(QStyle::CE_Header, &option, &painter, viewport());
  }
  if (right < viewport()->width()) {
    option.rect = QRect(right, 0, viewport()->width() - right, kHeaderHeight);
    option.text.clear();
    option.section = static_cast<int>(columns_.size());
    style()->drawControl(QStyle::CE_Header, &option, &painter, viewport());
  }
}

void CExtendListCtrl::DrawItem(QPainter& painter, int item) {
  const GridShape shape = Shape();
  if (shape.IsEmpty()) return;
  painter.save();
  const int record = item / shape.linesPerRecord;
  const int line = item % shape.linesPerRecord;
  ListCellInfo info;
  for (int listColumn = static_cast<int>(columns_.size()) - 1; listColumn >= 0; --listColumn) {
    Rect r = GetSubItemRect(item, listColumn);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (listColumn == 0) {
      r.left -= 2;
      qDrawWinButton(&painter, ToQRect(r), palette(), false, &palette().brush(QPalette::Button));
      info.Clear();
      GetRowHeaderCell(record, line, info);
      if (HasText(info)) {
        r.left += 5;
        r.right -= 5;
        if (r.right - r.left > 2)
          DrawCellText(painter, r, info, GetCellFont(-1, -1, -1, -1), palette().color(QPalette::WindowText));
      }
      continue;
    }
    const auto found = CellOfListPosition(shape, item, listColumn);
    if (!found) continue;
    const GridCell cell = *found;
    const int mode = grid_.ModeOf(cell);
    painter.fillRect(ToQRect(r), GetCellBrush(cell.record, cell.group, cell.line, cell.column,
                                              mode + CellPartBackground));
    const QPen gridPen = GetCellPen(cell.record, cell.group, cell.line, cell.column, CellPartGrid + CellModeNormal);
    if (gridPen.style() != Qt::NoPen) {
      painter.setPen(gridPen);
      painter.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
      painter.drawLine(r.right - 1, r.bottom - 1, r.right - 1, r.top);
    }
    const int height = r.bottom - r.top;
    if (GetCellEditKind(cell.record, cell.group, cell.line, cell.column) == CellEditChoice &&
        (mode == CellModeFocus || mode == CellModeSelected) && r.right - r.left > 2 * height) {
      const QRect button(r.right - height, r.top, height - 1, height - 1);
      qDrawWinButton(&painter, button, palette(), false, &palette().brush(QPalette::Button));
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = button.adjusted(3, 3, -3, -3);
      arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::ButtonText));
      style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
      r.right = r.right - height + 1;
    }
    if (mode == CellModeFocus) {
      const QBrush frame = GetCellBrush(cell.record, cell.group, cell.line, cell.column, CellPartGrid + CellModeFocus);
      if (frame.style() != Qt::NoBrush) {
        const QRect f(r.left, r.top, r.right - 1 - r.left, r.bottom - 1 - r.top);
        painter.fillRect(QRect(f.left(), f.top(), f.width(), 1), frame);
        painter.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), frame);
        painter.fillRect(QRect(f.left(), f.top(), 1, f.height()), frame);
        painter.fillRect(QRect(f.right(), f.top(), 1, f.height()), frame);
      }
    }
    info.Clear();
    GetCellContent(cell.record, cell.group, cell.line, cell.column, info);
    if (info.image != -1 && r.right - r.left > height && images_ != nullptr && info.image >= 0 &&
        info.image < static_cast<int>(images_->size())) {
      const QPixmap& image = (*images_)[static_cast<size_t>(info.image)];
      if (!image.isNull() && image.width() <= height && image.height() <= height) {
        painter.drawPixmap(r.left + (height - image.width()) / 2, r.top + (height - image.height()) / 2, image);
      }
      r.left += height;
    }
    if (HasText(info)) {
      r.left += 5;
      r.right -= 5;
      if (r.right - r.left > 2) {
        DrawCellText(painter, r, info, GetCellFont(cell.record, cell.group, cell.line, cell.column),
                     GetCellColor(cell.record, cell.group, cell.line, cell.column, mode + CellPartText));
      }
    }
  }
  painter.restore();
}

bool CExtendListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) UpdateScrollRanges();
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (!ShowCellHintTip(help->pos(), help->globalPos())) {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool CExtendListCtrl::ShowCellHintTip(const QPoint& at, const QPoint& globalPos) {
  int item = 0;
  int listColumn = 0;
  if (!HitTest(at, item, listColumn)) return false;
  const auto cell = CellOfListPosition(Shape(), item, listColumn);
  if (!cell) return false;
  const std::wstring hint = GetCellHint(cell->record, cell->group, cell->line, cell->column);
  if (hint.empty()) return false;
  const Rect r = GetSubItemRect(item, listColumn);
  QToolTip::showText(globalPos, QString::fromStdWString(hint), viewport(), ToQRect(r));
  return true;
}

namespace {

// What the tables said last in the status bar: a cell's reason, or where a typed text went. One
// for all of them, so that the cursor on a cell without a reason, in any table, takes back what
// another cell had said.
StatusWords& TableWords() {
  static StatusWords words;
  return words;
}

}  // namespace

void CExtendListCtrl::SayCellHint(const GridCell& cell) {
  if (!cell.IsSet()) return;
  const std::wstring hint = GetCellHint(cell.record, cell.group, cell.line, cell.column);
  // A cell without a reason (made valid, or another the cursor went to) takes back what was said.
  if (hint.empty()) return TableWords().Withdraw(this);
  SayInStatusBar(hint, 10000);
}

void CExtendListCtrl::SayInStatusBar(const std::wstring& text, int milliseconds) {
  stopWords_ = false;
  TableWords().Say(this, text, milliseconds);
}

void CExtendListCtrl::SayStopWords(const std::wstring& text) {
  SayInStatusBar(text);
  stopWords_ = true;
}

void CExtendListCtrl::SettleStopWords() {
  if (EditorKeptOpen() || TypingStop() != GridStop::None) return;
  ForgetHeldText();
  if (!std::exchange(stopWords_, false)) return;
  if (TableWords().SaidBy(this)) TableWords().Withdraw(this);
}

void CExtendListCtrl::scrollContentsBy(int dx, int dy) {
  // An editor still open (the rows scrolled under it without the user: new counts, a view
  // locating a row) stays over its cell.
  for (QWidget* editor : {static_cast<QWidget*>(&edit_), static_cast<QWidget*>(&list_)}) {
    if (!editor->isHidden()) editor->move(editor->pos() + QPoint(dx, dy * kRowHeight));
  }
  viewport()->update();
}

// ---- mouse ----

void CExtendListCtrl::mousePressEvent(QMouseEvent* event) {
  // A press that takes the cursor (or acts on its cell) ends a stop and takes its words back.
  const AtScopeEnd settle([this] { SettleStopWords(); });
  ResumeTyping(true);  // what waited for a refused text, before the press acts
  // The keys held after a refused text, set going by the focus this press took, met another
  // refusal: it keeps the keys, and the press does nothing more.
  if (std::exchange(pressMetRefusal_, false) && EditorKeptOpen()) return;
  if (event->button() == Qt::RightButton) return PressForMenu(event->position().toPoint());
  if (event->button() != Qt::LeftButton) return;
  // Taking the focus ends an open editor's edit (an open list closes, as a combo box does).
  const bool listWasOpen = !list_.isHidden();
  setFocus(Qt::MouseFocusReason);
  if (std::exchange(pressMetRefusal_, false) && EditorKeptOpen()) return;
  leftPressed_ = true;
  editPending_ = 0;
  dragSelecting_ = 0;
  choicePending_ = false;
  // An editor whose value the view refused stays open for correction: this press only ended
  // its edit and changes nothing else.
  if (EditorKeptOpen()) return;
  grid_.ForgetStop();
  const QPoint at = event->position().toPoint();
  if (at.y() < kHeaderHeight) {
    // The header: a press on a column's right border starts resizing that column.
    resizingColumn_ = HeaderBorderAt(at.x());
    if (resizingColumn_ >= 0) {
      resizeStartX_ = at.x();
      resizeStartWidth_ = columns_[static_cast<size_t>(resizingColumn_)].width;
    }
    return;
  }
  const GridShape shape = Shape();
  int item = 0;
  int listColumn = 0;
  if (!HitTest(at, item, listColumn) || shape.IsEmpty()) {
    grid_.Clear();
    InvalidateGrid();
    return;
  }
  if (listColumn == 0) {
    grid_.PressRowHeader(shape, item / shape.linesPerRecord);
    InvalidateGrid();
    return;
  }
  const auto cell = CellOfListPosition(shape, item, listColumn);
  if (!cell) {
    grid_.Clear();
    InvalidateGrid();
    return;
  }
  if (grid_.HasFocusCell() && *cell == grid_.focus) {
    if (!listWasOpen) editPending_ = 1;
    return;
  }
  if (event->modifiers() & Qt::ShiftModifier) {
    grid_.ShiftPressCell(*cell);
  } else {
    grid_.PressCell(*cell);
    SayCellHint(*cell);
    dragSelecting_ = 1;
    // A choice list opens on the release of this one click.
    choicePending_ = GetCellEditKind(cell->record, cell->group, cell->line, cell->column) == CellEditChoice;
  }
  InvalidateGrid();
}

void CExtendListCtrl::PressForMenu(const QPoint& at) {
  // The press ends an open editor's edit as the left button's does; one kept open with a refused
  // value keeps the cursor on its cell.
  setFocus(Qt::MouseFocusReason);
  pressMetRefusal_ = false;
  if (EditorKeptOpen()) return;
  const GridShape shape = Shape();
  int item = 0;
  int listColumn = 0;
  if (shape.IsEmpty() || !HitTest(at, item, listColumn)) return;
  if (listColumn == 0) {
    grid_.MenuPressRowHeader(shape, item / shape.linesPerRecord);
  } else if (const auto cell = CellOfListPosition(shape, item, listColumn)) {
    grid_.MenuPressCell(*cell);
  }
  InvalidateGrid();
}

int CExtendListCtrl::HeaderBorderAt(int x) const {
  constexpr int kGrip = 3;
  int right = -horizontalScrollBar()->value();
  int found = -1;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    right += columns_[i].width;
    if (x >= right - kGrip && x <= right + kGrip) found = i;
  }
  return found;
}

void CExtendListCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (resizingColumn_ >= 0) {
    if (!(event->buttons() & Qt::LeftButton)) {
      resizingColumn_ = -1;
    } else {
      columns_[static_cast<size_t>(resizingColumn_)].width = std::max(0, resizeStartWidth_ + at.x() - resizeStartX_);
      UpdateScrollRanges();
      InvalidateGrid();
      return;
    }
  }
  const bool onBorder = at.y() < kHeaderHeight && HeaderBorderAt(at.x()) >= 0;
  viewport()->setCursor(onBorder ? Qt::SplitHCursor : Qt::ArrowCursor);
  if (!hasFocus()) dragSelecting_ = 0;
  if (dragSelecting_ == 0) return;
  int item = 0;
  int listColumn = 0;
  if (!HitTest(event->position().toPoint(), item, listColumn) || listColumn == 0) return;
  const auto cell = CellOfListPosition(Shape(), item, listColumn);
  if (!cell) return;
  if (*cell != grid_.focus) choicePending_ = false;
  grid_.DragTo(cell->record, cell->group);
  InvalidateGrid();
}

void CExtendListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return ShowContextMenu(event->globalPosition().toPoint());
  if (event->button() != Qt::LeftButton) return;
  resizingColumn_ = -1;
  // The release that ends a double click follows no press here: the double click may have sent
  // the user to another window (a use's location), which keeps the focus.
  if (std::exchange(leftPressed_, false)) setFocus(Qt::MouseFocusReason);
  dragSelecting_ = 0;
  if (editPending_ != 0 || std::exchange(choicePending_, false)) {
    editPending_ = 0;
    OpenFocusCellEditor();
  }
}

void CExtendListCtrl::mouseDoubleClickEvent(QMouseEvent*) {}

void CExtendListCtrl::focusOutEvent(QFocusEvent* event) {
  dragSelecting_ = 0;
  QAbstractScrollArea::focusOutEvent(event);
}

void CExtendListCtrl::hideEvent(QHideEvent* event) {
  if (TableWords().SaidBy(this)) TableWords().Withdraw(this);
  QAbstractScrollArea::hideEvent(event);
}

void CExtendListCtrl::wheelEvent(QWheelEvent* event) {
  setFocus(Qt::OtherFocusReason);
  // An editor kept open for correction stays over its cell.
  if (EditorKeptOpen()) return;
  QAbstractScrollArea::wheelEvent(event);
}

// ---- keyboard ----

namespace {

// The moves of the cursor keys.
enum GridMove {
  kMoveNone,
  kMoveLeft,
  kMoveRight,
  kMoveUp,
  kMoveDown,
  kMovePageUp,
  kMovePageDown,
  kMoveFirst,  // Ctrl+Home: the first line
  kMoveLast,   // Ctrl+End: the last line
};

GridMove MoveOfKey(const QKeyEvent& key) {
  const bool ctrl = (key.modifiers() & Qt::ControlModifier) != 0;
  switch (key.key()) {
    case Qt::Key_Left: return kMoveLeft;
    case Qt::Key_Right: return kMoveRight;
    case Qt::Key_Up: return kMoveUp;
    case Qt::Key_Down: return kMoveDown;
    case Qt::Key_PageUp: return kMovePageUp;
    case Qt::Key_PageDown: return kMovePageDown;
    case Qt::Key_Home: return ctrl ? kMoveFirst : kMoveNone;
    case Qt::Key_End: return ctrl ? kMoveLast : kMoveNone;
    default: return kMoveNone;
  }
}

// The key of a move, as one that goes on from a cell: what a typist pressed there.
HeldKey KeyOfMove(int move) {
  switch (move) {
    case kMoveLeft: return HeldKey{Qt::Key_Left, Qt::NoModifier, QString(), true};
    case kMoveRight: return HeldKey{Qt::Key_Right, Qt::NoModifier, QString(), true};
    case kMoveUp: return HeldKey{Qt::Key_Up, Qt::NoModifier, QString(), true};
    case kMovePageUp: return HeldKey{Qt::Key_PageUp, Qt::NoModifier, QString(), true};
    case kMovePageDown: return HeldKey{Qt::Key_PageDown, Qt::NoModifier, QString(), true};
    case kMoveFirst: return HeldKey{Qt::Key_Home, Qt::ControlModifier, QString(), true};
    case kMoveLast: return HeldKey{Qt::Key_End, Qt::ControlModifier, QString(), true};
    default: return HeldKey{Qt::Key_Down, Qt::NoModifier, QString(), true};
  }
}

// Return, Tab, Shift+Tab and the cursor keys that leave an edit's text whatever the caret: the keys
// that end a cell's edit and go on through the table.
bool GoesOn(const QKeyEvent& key) {
  const int move = MoveOfKey(key);
  return IsEnterKey(key) || TabExitKey(key) != 0 || (move != kMoveNone && move != kMoveLeft && move != kMoveRight);
}

}  // namespace

bool CExtendListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &edit_ || forwardingToEdit_) return QAbstractScrollArea::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      // A key that edits the refused text or moves in it makes it the user's correction; Enter and
      // the keys that go on, with nothing held, enter it again; Escape gives it up.
      if (HoldBack(key)) return true;
      if (heldKeys_.empty() || replaying_) break;
      // While keys are held, this one may end the pause (entering the corrected text, Escape): the
      // edit takes it first, then what was held goes in.
      ForwardToEdit(event);
      ResumeTyping(false);
      return true;
    }
    case QEvent::FocusIn:
      // The keys back at a refused text (after a click elsewhere, a window, a command): it waits
      // selected, as the refusal left it, and what is typed is held back again.
      if (RefusalKeptIn(edit_) && !edit_.toolTip().isEmpty()) {
        const bool handled = QAbstractScrollArea::eventFilter(watched, event);
        edit_.selectAll();
        return handled;
      }
      break;
    case QEvent::FocusOut:
      // (Not the focus the edit gives back as it closes.)
      if (EditorKeptOpen() && !edit_.IsNotifying()) return LeaveKeptEdit(*static_cast<QFocusEvent*>(event));
      break;
    default: break;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool CExtendListCtrl::RefusedTextWaits() const {
  // Still red (any edit takes the mark away) and all of it selected (a key or a press that moves
  // in it takes the selection away).
  return EditorKeptOpen() && !edit_.isHidden() && edit_.text().toStdWString() == refusedText_ &&
         edit_.selectedText() == edit_.text() && !edit_.toolTip().isEmpty();
}

bool CExtendListCtrl::HoldBack(const QKeyEvent& key) {
  if (!RefusedTextWaits()) return false;
  if (IsTypedText(key)) {
    heldKeys_.push_back(HoldKey(key, false));
  } else if (GoesOn(key) && !heldKeys_.empty()) {
    heldKeys_.push_back(HoldKey(key, true));
  } else {
    return false;
  }
  replayNotes_.clear();
  SayHeldBack();
  return true;
}

std::wstring CExtendListCtrl::HeldBackWords() const {
  const std::vector<std::wstring> held = HeldTexts(heldKeys_);
  const std::wstring words = held.empty() ? refusedWhy_ : TextTypedWhileRefused(held, refusedText_, refusedWhy_);
  return replayNotes_.empty() ? words : replayNotes_ + L" " + words;
}

void CExtendListCtrl::SayHeldBack() { SayStopWords(HeldBackWords()); }

void CExtendListCtrl::ForwardToEdit(QEvent* event) {
  forwardingToEdit_ = true;
  QApplication::sendEvent(&edit_, event);
  forwardingToEdit_ = false;
}

bool CExtendListCtrl::LeaveKeptEdit(QFocusEvent& event) {
  const QPointer<QWidget> destination = QApplication::focusWidget();
  const int horizontal = horizontalScrollBar()->value();
  const int vertical = verticalScrollBar()->value();
  // A click, not a window or a command that took the focus (the edit keeps Tab for itself); a
  // click on another tab, or in the project tree, is a command, which asks first.
  userLeftEdit_ = event.reason() == Qt::MouseFocusReason && !FocusLeavesForCommand();
  ForwardToEdit(&event);
  userLeftEdit_ = false;
  if (!replayDue_) return true;
  const std::wstring notEntered = ResumeTyping(true);
  // Once the click is over, the status bar says again what the held keys left (the press takes
  // back what a table said): the texts among them that went nowhere, a text refused among them.
  QTimer::singleShot(0, this, [this, notEntered] {
    pressMetRefusal_ = false;
    if (isVisible()) SayAfterReplay(notEntered);
  });
  // A text among them was refused: it keeps the keys, and the press that took the focus (on its
  // way, or gone to another window) ends nothing.
  if (EditorKeptOpen()) {
    pressMetRefusal_ = true;
    return true;
  }
  // The rows stay where they were scrolled, so that the click lands where it was aimed.
  horizontalScrollBar()->setValue(horizontal);
  verticalScrollBar()->setValue(vertical);
  viewport()->update();
  if (!destination.isNull() && destination->isVisible() && QApplication::focusWidget() != destination) {
    destination->setFocus(event.reason());
  }
  return true;
}

void CExtendListCtrl::SayAfterReplay(const std::wstring& notEntered) {
  if (RefusalKeptIn(edit_)) return SayHeldBack();
  if (notEntered.empty()) return;
  // Quoted as long as a text held at an end of the table stands, else for a while.
  if (!HeldTexts(stopKeys_).empty()) return SayStopWords(notEntered);
  SayInStatusBar(notEntered, 10000);
}

void CExtendListCtrl::ForgetHeldText() {
  // The keys going in after a refused text ran on past a text that went nowhere, which the user
  // never saw quoted: the status bar says so once they are in.
  const std::vector<std::wstring> texts = HeldTexts(stopKeys_);
  if (replaying_ && !texts.empty() && heldWords_) notEnteredInReplay_.push_back(heldWords_(texts));
  stopKeys_.clear();
  heldWords_ = nullptr;
}

std::wstring CExtendListCtrl::ResumeTyping(bool endLastText) {
  if (!replayDue_ || replaying_) return {};
  replayDue_ = false;
  replayNotes_.clear();
  std::vector<HeldKey> keys = std::exchange(heldKeys_, {});
  if (const std::optional<HeldKey> first = std::exchange(refusingKey_, std::nullopt)) keys.insert(keys.begin(), *first);
  return TypeKeysFrom(refusedCell_, keys, endLastText);
}

std::wstring CExtendListCtrl::TypeKeysFrom(const GridCell& cell, const std::vector<HeldKey>& keys, bool endLastText) {
  const GridShape shape = Shape();
  if (keys.empty() || shape.IsEmpty()) return {};
  // From the cell where they were typed.
  grid_.PressCell(cell);
  grid_.ClampFocusCell(shape);
  grid_.ClampSelection(shape);
  ScrollToFocusCell();
  InvalidateGrid();
  replaying_ = true;
  for (const HeldKey& held : keys) {
    QWidget* target = this;
    if (!edit_.isHidden()) target = &edit_;
    if (!list_.isHidden()) target = &list_;
    QKeyEvent key(QEvent::KeyPress, held.Key, held.Modifiers, held.Text);
    QApplication::sendEvent(target, &key);
  }
  if (endLastText && !RefusalKeptIn(edit_)) {
    if (!edit_.isHidden()) {
      edit_.EndAsFocusLoss();
    } else if (!list_.isHidden()) {
      list_.EndAsFocusLoss();
    }
  }
  replaying_ = false;
  std::wstring notEntered;
  for (const std::wstring& words : std::exchange(notEnteredInReplay_, {})) {
    notEntered += (notEntered.empty() ? L"" : L" ") + words;
  }
  if (const std::vector<std::wstring> texts = HeldTexts(stopKeys_); !texts.empty() && heldWords_) {
    notEntered += (notEntered.empty() ? L"" : L" ") + heldWords_(texts);
  }
  // A text refused among them: they stand before its reason while it waits.
  if (RefusalKeptIn(edit_)) replayNotes_ = notEntered;
  SayAfterReplay(notEntered);
  return notEntered;
}

bool CExtendListCtrl::MoveFocus(int move) {
  const GridShape shape = Shape();
  const int page = VisibleRowCount();
  switch (move) {
    case kMoveLeft: return grid_.MoveLeft(shape, KeyColumns());
    case kMoveRight: return grid_.MoveRight(shape, KeyColumns());
    case kMoveUp: return grid_.MoveUp(shape);
    case kMoveDown: return grid_.MoveDown(shape);
    case kMovePageUp: return grid_.MoveLines(shape, -page);
    case kMovePageDown: return grid_.MoveLines(shape, page);
    case kMoveFirst: return grid_.MoveLines(shape, -shape.ItemCount());
    case kMoveLast: return grid_.MoveLines(shape, shape.ItemCount());
    default: return false;
  }
}

void CExtendListCtrl::MoveByKey(int move) {
  QScrollBar* bar = verticalScrollBar();
  if (!grid_.HasFocusCell()) {
    // Without a cursor the pages and the ends only scroll.
    if (move == kMovePageUp || move == kMovePageDown) {
      bar->setValue(bar->value() + (move == kMovePageUp ? -bar->pageStep() : bar->pageStep()));
    } else if (move == kMoveFirst || move == kMoveLast) {
      bar->setValue(move == kMoveFirst ? bar->minimum() : bar->maximum());
    }
    return;
  }
  const GridShape shape = Shape();
  // A page turns the view with the cursor, which keeps its place on the screen.
  const int row = ListItemOf(shape, grid_.focus.record, grid_.focus.line) - TopIndex();
  const GridStop before = TypingStop();
  if (!MoveFocus(move)) {
    SayStop(TypingStop(), before, KeyOfMove(move));
    return;
  }
  if (move == kMovePageUp || move == kMovePageDown) {
    bar->setValue(ListItemOf(shape, grid_.focus.record, grid_.focus.line) - row);
  }
  ScrollToFocusCell();
  InvalidateGrid();
  SayCellHint(grid_.focus);
}

GridColumnFilter CExtendListCtrl::KeyColumns() {
  return [this](int group, int column) { return KeysReachColumn(group, column); };
}

bool CExtendListCtrl::EndOpenEditorAsEnter() {
  if (!edit_.isHidden()) return edit_.EndAsEnter();
  if (!list_.isHidden()) return list_.EndAsEnter();
  return true;
}

bool CExtendListCtrl::MoveTabFocus(bool forward) {
  const GridStop before = TypingStop();
  const bool moved = grid_.MoveTab(
      Shape(), forward,
      [this](const GridCell& c) { return GetCellEditKind(c.record, c.group, c.line, c.column) != CellEditReadOnly; },
      KeyColumns());
  if (moved) {
    ScrollToFocusCell();
    InvalidateGrid();
    SayCellHint(grid_.focus);
  } else {
    SayStop(TypingStop(), before,
            forward ? HeldKey{Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), true}
                    : HeldKey{Qt::Key_Backtab, Qt::ShiftModifier, QString(), true});
  }
  return moved;
}

GridStop CExtendListCtrl::TypingStop() {
  const GridStop stop = grid_.Stopped(Shape());
  if (stop == GridStop::None || stop == GridStop::Held) return stop;
  const GridCell& c = grid_.focus;
  const bool textGoes = GetCellEditKind(c.record, c.group, c.line, c.column) != CellEditReadOnly ||
                        GetTypedTextColumn(c.record, c.group, c.line, c.column) >= 0;
  return textGoes ? stop : GridStop::None;
}

bool CExtendListCtrl::StoppedAtAnEnd() {
  const GridStop stop = TypingStop();
  return stop != GridStop::None && stop != GridStop::Held && heldWords_ && edit_.isHidden() && list_.isHidden();
}

void CExtendListCtrl::SayStop(GridStop stop, GridStop before, const HeldKey& key) {
  if (stop == GridStop::None || stop == GridStop::Held) return;
  // Where the cursor stood stopped at the same end already (above the first row, below the last,
  // beyond the same end of the row), the texts typed since stay, this key ending the last of them.
  const auto end = [](GridStop s) { return s == GridStop::FirstCell ? GridStop::FirstLine : s; };
  if (end(before) == end(stop)) {
    stopKeys_.push_back(key);
  } else {
    ForgetHeldText();
    stopKeys_ = {key};
  }
  if (stop == GridStop::LastLine) {
    heldWords_ = [this](const std::vector<std::wstring>& texts) {
      return texts.empty() ? TextLastRow(HowToAddRowBelow()) : TextTypedOnLastRow(texts, HowToAddRowBelow());
    };
  } else if (stop == GridStop::LineStart || stop == GridStop::LineEnd) {
    // Tab and Shift+Tab go on to the next and the previous row, where there is one.
    const GridShape shape = Shape();
    const int item = ListItemOf(shape, grid_.focus.record, grid_.focus.line);
    const bool more = stop == GridStop::LineStart ? item > 0 : item < shape.ItemCount() - 1;
    heldWords_ = [stop, more](const std::vector<std::wstring>& texts) {
      return texts.empty() ? TextRowEnd(stop, more) : TextTypedAtRowEnd(texts, stop, more);
    };
  } else {
    heldWords_ = [this, stop](const std::vector<std::wstring>& texts) {
      return texts.empty() ? TextFirstRow(stop, HowToAddRowAbove()) : TextTypedOnFirstRow(texts, stop, HowToAddRowAbove());
    };
  }
  SayStopWords(heldWords_(HeldTexts(stopKeys_)));
}

void CExtendListCtrl::KeepAtStop(const HeldKey& key) {
  stopKeys_.push_back(key);
  SayStopWords(heldWords_(HeldTexts(stopKeys_)));
}

void CExtendListCtrl::AddRowForKeptTexts(const std::function<int()>& addRow) {
  const GridStop stop = TypingStop();
  GridCell from = grid_.focus;
  const std::vector<HeldKey> keys = stopKeys_;
  const bool kept = (stop == GridStop::LastLine || stop == GridStop::FirstLine || stop == GridStop::FirstCell) &&
                    !HeldTexts(keys).empty();
  const int added = addRow();
  if (!kept || added < 0) return;
  // A row added above the cell takes it down with its row.
  if (added <= from.record) ++from.record;
  const bool there = stop == GridStop::LastLine ? added == from.record + 1 : added == from.record - 1;
  if (!there || from.record >= Shape().records) return;
  TypeKeysFrom(from, keys, true);
}

void CExtendListCtrl::HoldTypedText(const std::wstring& text, std::function<std::wstring(const std::wstring&)> words) {
  grid_.HoldTyping();
  ForgetHeldText();
  // What is typed next joins the text: one text, quoted whole.
  if (!text.empty()) stopKeys_ = {HeldKey{0, Qt::NoModifier, QString::fromStdWString(text), false}};
  heldWords_ = [words = std::move(words)](const std::vector<std::wstring>& texts) {
    std::wstring all;
    for (const std::wstring& part : texts) all += part;
    return words(all);
  };
  // Nothing typed yet: what stands in the status bar stays until a text is.
  if (text.empty()) {
    stopWords_ = TableWords().SaidBy(this);
    return;
  }
  SayStopWords(heldWords_(HeldTexts(stopKeys_)));
}

std::function<std::wstring(const std::wstring&)> CExtendListCtrl::HeldAfterRefusal(const std::wstring& why) {
  return [why](const std::wstring& held) { return TextTypedAfterRefusal(held, why); };
}

bool CExtendListCtrl::ForwardKeyToOpenEditor(const QKeyEvent& key) {
  QWidget* editor = !edit_.isHidden() ? static_cast<QWidget*>(&edit_) : !list_.isHidden() ? &list_ : nullptr;
  // A key the editor itself let through comes here too: that one is the grid's.
  if (editor == nullptr || editor->hasFocus() || forwardingKey_) return false;
  forwardingKey_ = true;
  GiveKeyboardFocus(editor);
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                 static_cast<ushort>(key.count()));
  QApplication::sendEvent(editor, &copy);
  forwardingKey_ = false;
  return true;
}

bool CExtendListCtrl::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    ResumeTyping(false);  // what waited for a refused text goes in before this key
    // An open editor takes every key, also one that reached the grid (the grid got the focus back
    // while the editor stayed open with a value the view refused).
    if (ForwardKeyToOpenEditor(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    // Tab and Shift+Tab move between the cells while there is a focus cell, instead of moving
    // the keyboard focus to the next window.
    const int tab = TabExitKey(*static_cast<QKeyEvent*>(event));
    if (tab != 0 && grid_.HasFocusCell()) {
      MoveTabFocus(tab == kInplaceExitTab);
      SettleStopWords();
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CExtendListCtrl::keyPressEvent(QKeyEvent* event) {
  // Return, a move or a text the cursor takes ends a stop, and its words go.
  const AtScopeEnd settle([this] { SettleStopWords(); });
  if (const int move = MoveOfKey(*event); move != kMoveNone) {
    event->accept();
    // A cursor key with an editor open is one the editor let through (it moves nowhere in its
    // text): the edit ends as Enter ends it before the cursor moves, so that what was typed goes
    // to the cell the user saw it in. A text the view refuses keeps the editor, and the cursor
    // stays with it. A corrected text entered so lets the keys held after it go first.
    endingKey_ = HoldKey(*event, true);
    const bool ended = EndOpenEditorAsEnter();
    endingKey_.reset();
    if (ended && !replayDue_) MoveByKey(move);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      // On the cell just entered, where the keys ran out of cells, Return goes on as it does in an
      // editor and finds no cell either: it ends the text typed there, which stays quoted with what
      // is typed next, and opens no editor over the cell.
      if (StoppedAtAnEnd()) return KeepAtStop(HoldKey(*event, true));
      grid_.ForgetStop();
      OpenFocusCellEditor();
      return;
    case Qt::Key_Delete: {
      event->accept();
      if (!grid_.HasFocusCell()) return;
      const GridCell c = grid_.focus;
      const int kind = GetCellEditKind(c.record, c.group, c.line, c.column);
      bool keep = false;
      bool accepted = false;
      if (kind == CellEditText) accepted = StoreCellValue(c, false, std::wstring(), -1, keep);
      if (kind == CellEditChoice) accepted = StoreCellValue(c, true, std::wstring(), -1, keep);
      if (accepted) InvalidateGrid();
      return;
    }
    default: break;
  }
  const bool plain = !event->text().isEmpty() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && grid_.HasFocusCell()) {
    // A control character (Backspace, Escape) types nothing.
    event->accept();
    if (!IsTypedText(*event)) return;
    const std::wstring text = event->text().toStdWString();
    // A key that goes on ran out of cells, the cursor staying on the cell just entered: what is
    // typed now was meant for a cell that is not there, and is not written over that cell. So is
    // what follows a text that went nowhere.
    if (edit_.isHidden() && list_.isHidden() && TypingStop() != GridStop::None && heldWords_) {
      KeepAtStop(HoldKey(*event, false));
      return;
    }
    TypeOnCell(text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CExtendListCtrl::TypeOnCell(const std::wstring& chars) {
  // The characters come from the grid or from the open list, which lies over the focus cell.
  const GridCell c = grid_.focus;
  const int kind = GetCellEditKind(c.record, c.group, c.line, c.column);
  if (kind == CellEditText) {
    for (wchar_t ch : chars) {
      if (!AcceptCellChar(c.record, c.group, c.line, c.column, ch)) return;
    }
    if (edit_.isHidden()) OpenEditor(c, &chars);
    return;
  }
  if (kind == CellEditChoice) {
    // The letters typed since the list opened choose the first choice that begins with them, as
    // in a combo box; the list shows it, and takes it as a choice made there. The arrows moving
    // in the list since end those letters: the next ones choose afresh.
    const bool listOpen = !list_.isHidden();
    if (!listOpen || list_.SelectedIndex() != choiceIndex_) choiceTyped_.clear();
    const std::wstring typed = choiceTyped_ + chars;
    std::vector<std::wstring> choices;
    GetCellChoices(c.record, c.group, c.line, c.column, choices);
    const int chosen = ChoiceBeginningWith(choices, typed);
    if (chosen != -1) {
      if (!listOpen) OpenEditor(c, nullptr);
      if (list_.isHidden()) return;
      list_.Choose(chosen);
      choiceTyped_ = typed;
      choiceIndex_ = list_.SelectedIndex();
      return;
    }
    const int made = listOpen ? list_.SelectedIndex() : -1;
    if (made < 0 || made >= static_cast<int>(choices.size()) || (choiceTyped_.empty() && made == list_.InitialIndex())) {
      // A text no choice begins with is no choice: the list closes as Escape closes it.
      list_.Cancel();
      PassTypedText(c, chars, true);
      return;
    }
    // The letters typed before (or the arrows) made a choice: it is entered as Tab enters it, and
    // only what chose nothing goes on, so that no letters of a choice end up in another cell.
    lastRefusal_.reset();
    if (!list_.EndAsEnter()) return;  // its notification is under way
    if (lastRefusal_) {
      // The choice was refused: what was typed after it waits beside the reason.
      HoldTypedText(chars, HeldAfterRefusal(*lastRefusal_));
      return;
    }
    PassTypedText(c, chars, true, typed, choices[static_cast<size_t>(made)]);
    return;
  }
  PassTypedText(c, chars, false);
}

void CExtendListCtrl::PassTypedText(const GridCell& c, const std::wstring& text, bool onChoice,
                                    const std::wstring& typed, const std::wstring& entered) {
  const GridShape shape = Shape();
  const int column = GetTypedTextColumn(c.record, c.group, c.line, c.column);
  // A table that names no cell for typed text only shows its rows.
  if (column < 0 || column >= shape.columnsPerGroup) return;
  const GridCell taker{c.record, c.group, c.line, column};
  const std::wstring takerName = ColumnCaption(shape, taker);
  const int kind = GetCellEditKind(taker.record, taker.group, taker.line, taker.column);
  // Each cell passes a text on once at most: a chain of choice cells ends.
  if (taker == c || kind == CellEditReadOnly || passingOn_ >= shape.columnsPerGroup) {
    HoldTypedText(text, [takerName, why = WhyCellsTakeNoValueNow()](const std::wstring& held) {
      return TextTypedTextNotEntered(held, takerName, why);
    });
    return;
  }
  const std::wstring columnName = ColumnCaption(shape, c);
  // A text typed on one cell never replaces what another holds: it stays out of the table.
  if (kind == CellEditText && CellHoldsText(taker.record, taker.group, taker.line, taker.column)) {
    const std::wstring why = onChoice ? std::wstring() : WhyCellTakesNoTypedText(c.record, c.group, c.line, c.column);
    HoldTypedText(text, [=](const std::wstring& held) {
      return TextTypedTextHeld(held, columnName, onChoice, takerName, why, entered, typed);
    });
    return;
  }
  // The text goes on to the cell that takes it, not entered yet: Return enters it there, Escape
  // gives it up; a choice cell chooses with it as if it had been typed there.
  grid_.PressCell(taker);
  ScrollToFocusCell();
  InvalidateGrid();
  if (!entered.empty()) {
    SayInStatusBar(TextChoiceEnteredTextPassedOn(entered, columnName, typed, text, takerName));
  } else if (onChoice) {
    SayInStatusBar(TextTypedTextPassedOn(text, columnName, true, takerName));
  } else {
    SayInStatusBar(TextTypedTextPassedOn(text, columnName, false, takerName,
                                         WhyCellTakesNoTypedText(c.record, c.group, c.line, c.column)));
  }
  if (kind == CellEditText) return OpenEditor(taker, &text);
  ++passingOn_;
  TypeOnCell(text);
  --passingOn_;
}

std::wstring CExtendListCtrl::ColumnCaption(const GridShape& shape, const GridCell& cell) const {
  const int listColumn = ListColumnOf(shape, cell.group, cell.column);
  if (listColumn < 0 || listColumn >= static_cast<int>(columns_.size())) return std::wstring();
  return columns_[static_cast<size_t>(listColumn)].caption.toStdWString();
}

// ---- editors ----

void CExtendListCtrl::ApplyEditorColour(QWidget* editor, const GridCell& cell) {
  const QColor colour = GetCellColor(cell.record, cell.group, cell.line, cell.column, CellPartText + CellModeFocus);
  QPalette p = palette();
  if (colour.isValid()) p.setColor(QPalette::Text, colour);
  editor->setPalette(p);
}

void CExtendListCtrl::OpenFocusCellEditor() {
  if (!grid_.HasFocusCell()) return;
  OpenEditor(grid_.focus, nullptr);
}

void CExtendListCtrl::OpenEditor(const GridCell& cell, const std::wstring* typed) {
  const GridShape shape = Shape();
  if (shape.IsEmpty() || cell.record >= shape.records || cell.group >= shape.groups) return;
  // The rows scrolled away from the cursor (the wheel, the bars): its cell comes back into view
  // before the editor opens over it.
  if (cell == grid_.focus) ScrollToFocusCell();
  const int item = ListItemOf(shape, cell.record, cell.line);
  const int listColumn = ListColumnOf(shape, cell.group, cell.column);
  const int kind = GetCellEditKind(cell.record, cell.group, cell.line, cell.column);
  Rect r = GetSubItemRect(item, listColumn);
  r.right -= 1;
  r.bottom -= 1;
  if (kind == CellEditText && edit_.isHidden()) {
    edit_.setFont(GetCellFont(cell.record, cell.group, cell.line, cell.column));
    ApplyEditorColour(&edit_, cell);
    editPalette_ = edit_.palette();
    edit_.setToolTip(QString());
    // Opened by typing, the edit holds the typed characters in place of the cell's text, which
    // Escape and Undo give back.
    edit_.Open(0, 0, GetCellEditText(cell.record, cell.group, cell.line, cell.column), item, listColumn, r, typed);
  } else if (kind == CellEditChoice && list_.isHidden()) {
    std::vector<std::wstring> choices;
    GetCellChoices(cell.record, cell.group, cell.line, cell.column, choices);
    list_.setFont(GetCellFont(cell.record, cell.group, cell.line, cell.column));
    ApplyEditorColour(&list_, cell);
    const QFontMetrics metrics(list_.font());
    const int height = ChoiceListHeight(metrics, static_cast<int>(choices.size()));
    const int width = CalcDropListWidth(metrics, choices, list_.verticalScrollBar()->sizeHint().width());
    const QRect client = viewport()->rect();
    const auto placed = PlaceDropList(width, height, r, Rect{client.left(), client.top(), client.right() + 1,
                                                                client.bottom() + 1});
    if (!placed) return;
    choiceTyped_.clear();
    choiceIndex_ = -1;
    list_.Open(0, 0, item, listColumn, choices, GetCellChoice(cell.record, cell.group, cell.line, cell.column),
               *placed);
  }
}

int CExtendListCtrl::OnInplaceNotify(int controlId, const InplaceNotify& notify) {
  const int exit = notify.exitKey;
  const bool focusLost = controlId == kInplaceEditId && edit_.EndedByFocusLoss();
  // Return pressed in the editor enters its value and goes on down, as Down does: what is typed
  // next goes to the row below, never over the value just entered.
  const bool returnKey = exit == kInplaceExitEnter && (controlId == kInplaceEditId ? edit_.EndedByEnterKey()
                                                                                   : list_.EndedByEnterKey());
  // The window lost the activation (a message box came up): a refused text kept as it was stays,
  // with what was typed after it.
  if (exit == kInplaceExitEnter && focusLost && !isActiveWindow() && RefusalKeptIn(edit_)) return 1;
  // The edit held a refused text until now: once it closes, what was typed meanwhile goes in
  // (ResumeTyping; the notification is still running now).
  const bool paused = controlId == kInplaceEditId && EditorKeptOpen();
  const bool resume = paused && !heldKeys_.empty();
  // The key that goes on from the cell, which what is typed next follows.
  std::optional<HeldKey> goOn = exit == kInplaceExitEnter && !focusLost ? endingKey_ : std::nullopt;
  if (returnKey) goOn = HeldKey{Qt::Key_Down, Qt::NoModifier, QString(), true};
  if (exit == kInplaceExitTab) goOn = HeldKey{Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), true};
  if (exit == kInplaceExitBacktab) goOn = HeldKey{Qt::Key_Backtab, Qt::ShiftModifier, QString(), true};
  editorKept_ = false;
  // A click elsewhere gives up a refused text left as it was, as Escape does (not one refused
  // among the keys held after another that this click gave up).
  const bool givenUp = paused && focusLost && userLeftEdit_ && !pressMetRefusal_ && notify.text != nullptr &&
                       std::wstring(notify.text) == refusedText_;
  if ((exit != kInplaceExitEnter && exit != kInplaceExitTab && exit != kInplaceExitBacktab) || givenUp) {
    // The text given up: a refusal said of it goes with it, and what was typed after it goes in.
    replayDue_ = resume;
    if (paused) replayNotes_.clear();
    SettleStopWords();
    return 0;
  }
  const GridShape shape = Shape();
  const auto cell = CellOfListPosition(shape, notify.value1, notify.value2);
  // A cell that vanished while its editor was open (rows rebuilt meanwhile) takes nothing.
  if (!cell || cell->line >= shape.linesPerRecord || cell->column >= shape.columnsPerGroup) {
    replayDue_ = resume;
    if (paused) replayNotes_.clear();
    return 0;
  }
  const GridCell c = *cell;
  const int kind = GetCellEditKind(c.record, c.group, c.line, c.column);
  bool keep = false;
  bool accepted = false;
  if (controlId == kInplaceEditId && kind == CellEditText && notify.text != nullptr) {
    accepted = StoreCellValue(c, false, std::wstring(notify.text), -1, keep);
  } else if (controlId == kInplaceListId && kind == CellEditChoice) {
    accepted = StoreCellValue(c, true, std::wstring(), notify.selected, keep);
  }
  if (keep) {
    editorKept_ = true;
    refusedCell_ = c;
    // The keys held follow the key that ended the text first refused; with none held yet, the key
    // that entered it again.
    if (!paused || (heldKeys_.empty() && goOn)) refusingKey_ = goOn;
    return 1;
  }
  replayDue_ = resume;
  if (paused) replayNotes_.clear();
  if (accepted) InvalidateGrid();
  if (lastRefusal_) {
    // A refused choice leaves its reason standing. After Tab or Return the cursor stays with it,
    // and a text typed next, meant for the next cell, waits beside it.
    if (exit != kInplaceExitEnter || returnKey) HoldTypedText(std::wstring(), HeldAfterRefusal(*lastRefusal_));
    return 0;
  }
  SayCellHint(c);
  if (replayDue_) return 0;
  if (exit != kInplaceExitEnter) {
    // Tab goes on from the cell just edited: what is typed next goes to the new cell.
    grid_.focus = c;
    MoveTabFocus(exit == kInplaceExitTab);
  } else if (returnKey) {
    // Return the same down; on the last row the cursor stays, and the status bar says so. What
    // the cell just entered has to say (why its value shows red) stands where the cell the cursor
    // goes to has nothing of its own.
    grid_.focus = c;
    MoveByKey(kMoveDown);
    const GridCell& at = grid_.focus;
    const std::wstring entered = GetCellHint(c.record, c.group, c.line, c.column);
    if (!entered.empty() && GetCellHint(at.record, at.group, at.line, at.column).empty()) {
      SayInStatusBar(entered, 10000);
    }
  }
  return 0;
}

void CExtendListCtrl::OnInplaceContextMenu(InplaceEditorState&, const QPoint& globalPos) { ShowContextMenu(globalPos); }

std::optional<KeptRefusal> CExtendListCtrl::RefusalKeptIn(const InplaceEditorState& editor) {
  if (&editor != &edit_ || !EditorKeptOpen() || edit_.text().toStdWString() != refusedText_) return std::nullopt;
  return KeptRefusal{refusedText_, HeldTexts(heldKeys_)};
}

bool CExtendListCtrl::EndEditForCommand(InplaceEditorState& editor) {
  bool closed = editor.EndAsFocusLoss();
  if (replayDue_) {
    ResumeTyping(true);
    closed = !editor.IsOpen();
  }
  return closed;
}

void CExtendListCtrl::SayKeptRefusal(InplaceEditorState& editor) {
  if (RefusalKeptIn(editor)) SayHeldBack();
}

void CExtendListCtrl::DropKeptRefusal(InplaceEditorState& editor) {
  heldKeys_.clear();
  replayNotes_.clear();
  refusingKey_.reset();
  replayDue_ = false;
  editor.EndAsEscape();
}

void CExtendListCtrl::ShowContextMenu(const QPoint&) {}

bool CExtendListCtrl::EditorKeptOpen() const { return editorKept_ && (!edit_.isHidden() || !list_.isHidden()); }

void CExtendListCtrl::ReportRefusedEdit(const std::wstring& message) { refusal_ = message; }

bool CExtendListCtrl::StoreCellValue(const GridCell& c, bool choice, const std::wstring& text, int selected,
                                     bool& keep) {
  refusal_.reset();
  const bool stored = choice ? SetCellChoice(c.record, c.group, c.line, c.column, selected)
                             : SetCellText(c.record, c.group, c.line, c.column, text);
  lastRefusal_ = std::exchange(refusal_, std::nullopt);
  // A refused text stays in its edit for correction; a refused choice closes its list.
  keep = lastRefusal_.has_value() && !choice && !edit_.isHidden();
  if (lastRefusal_) SayRefusal(*lastRefusal_, keep);
  return stored;
}

void CExtendListCtrl::SayRefusal(const std::wstring& message, bool keep) {
  ForgetHeldText();
  if (!keep) {
    // Said until the cursor goes on (a refused choice, Delete): nothing typed waits for it.
    SayInStatusBar(message);
    return;
  }
  // The window lost the activation (the user went to another program): the text waits in the
  // edit as it was, and the next Enter there says why.
  if (!isActiveWindow()) return;
  // No message stops the keys: the status bar says why, and the text stays, red and selected,
  // where what is typed next is held back until the user touches it.
  refusedText_ = edit_.text().toStdWString();
  refusedWhy_ = message;
  MarkEditRefused(message);
  edit_.selectAll();
  // A correction refused again: what is held back stays quoted with it.
  SayHeldBack();
  // A click elsewhere in the window took the keys: they come back to the edit once that click is
  // over.
  if (edit_.hasFocus()) return;
  QTimer::singleShot(0, this, [this] {
    if (!EditorKeptOpen() || edit_.hasFocus() || !isActiveWindow()) return;
    GiveKeyboardFocus(&edit_);
    // Another table the click went to may have taken the words.
    SayHeldBack();
  });
}

void CExtendListCtrl::MarkEditRefused(const std::wstring& why) {
  if (why.empty() && edit_.toolTip().isEmpty()) return;
  QPalette p = editPalette_;
  if (!why.empty()) {
    const QColor red = QtDrawResources::Shared().Colour(11);
    p.setColor(QPalette::Text, red);
    p.setColor(QPalette::Highlight, red);
    p.setColor(QPalette::HighlightedText, Qt::white);
  }
  edit_.setPalette(p);
  edit_.setToolTip(QString::fromStdWString(why));
}

bool IsGridViewFocused(const CExtendListCtrl* view) {
  if (view == nullptr) return false;
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return false;
  return focus == view || focus == view->viewport() || focus == &view->InplaceEdit() || focus == &view->InplaceList();
}

}  // namespace Brenno
