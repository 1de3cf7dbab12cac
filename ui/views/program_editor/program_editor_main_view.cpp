#include "ui/views/program_editor/program_editor_main_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <cwctype>
#include <initializer_list>
#include <optional>

#include "core/link/app_environment.h"
#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_metrics.h"
#include "core/program/network.h"
#include "core/program/page_painter.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/project/message_box.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/stl_text_clip.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/program_editor/program_page_lock.h"
#include "ui/views/program_location.h"
#include "ui/widgets/inplace_focus.h"
#include "ui/widgets/main_status_bar.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/qt_draw_context.h"

namespace Brenno {

namespace {

constexpr intptr_t kNoValue = 0;

// A tool cursor: a cross-hair with the tool's symbol beside it, or the four-way move arrow
// (with a cross when the move is refused).
QCursor MakeToolCursor(int which) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 1));
  if (which <= kToolBox) {
    p.drawLine(0, 7, 14, 7);
    p.drawLine(7, 0, 7, 14);
    switch (which) {
      case kToolVertLine:
        p.drawLine(22, 14, 22, 30);
        break;
      case kToolHorzLine:
        p.drawLine(14, 22, 30, 22);
        break;
      case kToolContact:
        p.drawLine(14, 22, 19, 22);
        p.drawLine(19, 16, 19, 28);
        p.drawLine(25, 16, 25, 28);
        p.drawLine(25, 22, 30, 22);
        break;
      case kToolCoil:
        p.drawArc(16, 16, 6, 12, 90 * 16, 180 * 16);
        p.drawArc(22, 16, 6, 12, -90 * 16, 180 * 16);
        break;
      default:
        p.drawRect(16, 15, 13, 15);
        break;
    }
    p.end();
    return QCursor(pixmap, 7, 7);
  }
  p.drawLine(16, 2, 16, 30);
  p.drawLine(2, 16, 30, 16);
  p.drawLine(16, 2, 12, 6);
  p.drawLine(16, 2, 20, 6);
  p.drawLine(16, 30, 12, 26);
  p.drawLine(16, 30, 20, 26);
  p.drawLine(2, 16, 6, 12);
  p.drawLine(2, 16, 6, 20);
  p.drawLine(30, 16, 26, 12);
  p.drawLine(30, 16, 26, 20);
  if (which == kToolBox + 2) {
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(20, 20, 30, 30);
    p.drawLine(30, 20, 20, 30);
  }
  p.end();
  return QCursor(pixmap, 16, 16);
}

// The key code of a key event (the values of ProgramKey); 0 for keys the view has no use for.
int KeyCodeOf(const QKeyEvent* event) {
  if (IsEnterKey(*event)) return kKeyEnter;
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // same codes
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kKeyF2 - 1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_PageUp:
      return kKeyPageUp;
    case Qt::Key_PageDown:
      return kKeyPageDown;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Delete:
      return kKeyDelete;
    default:
      return 0;
  }
}

// The texts typed one after another, without the empty line Return began last.
std::vector<std::wstring> TypedTexts(std::vector<std::wstring> held) {
  std::erase(held, std::wstring());
  return held;
}

// The tags of the editor's lines, one text: each line's, and none for the line ends between them.
std::vector<uint64_t> JoinTags(const std::vector<std::vector<uint64_t>>& lines) {
  std::vector<uint64_t> tags;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) tags.push_back(kUntagged);
    tags.insert(tags.end(), lines[i].begin(), lines[i].end());
  }
  return tags;
}

// The editor's lines, as every reader of lines splits a text (an empty text is one empty line).
std::vector<std::wstring> SplitEditorText(const std::wstring& text) {
  std::vector<std::wstring> lines;
  for (const TextLineSpan& span : TextLineSpans(text)) lines.push_back(text.substr(span.Start, span.End - span.Start));
  return lines;
}

}  // namespace

CProgramEditorMainView::CProgramEditorMainView(AppEnvironment& env, int blockKey, QWidget* parent)
    : CScrollWnd(parent), env_(env), blockKey_(blockKey) {
  setObjectName(QStringLiteral("ProgramEditorMainView%1").arg(blockKey));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Every move reaches the view, so that the pointer shape follows the tool, the state of the
  // page and the choice list as the pointer moves, not only while the button is down.
  viewport()->setMouseTracking(true);
  for (int i = 0; i < 7; ++i) cursors_[static_cast<size_t>(i)] = MakeToolCursor(i + 1);
  BuildContextMenus();

  const QFont& font = QtDrawResources::Shared().Font(0);
  instructionEdit_.Create(viewport(), kInstructionEditorId);
  operandEdit_.Create(viewport(), kOperandEditorId);
  elementList_.Create(viewport(), kElementListId);
  commentEdit_.Create(viewport(), kCommentEditorId);
  stlEdit_.Create(viewport(), kStlEditorId);
  for (QWidget* editor :
       std::initializer_list<QWidget*>{&instructionEdit_, &operandEdit_, &elementList_, &commentEdit_, &stlEdit_}) {
    editor->setFont(font);
  }
  // The text editors hold program text (Latin letters, digits, Chinese comments), which needs no
  // shaping: laid out without it, a long network opens in the statement-list editor without the
  // cost of shaping every run of its lines.
  QFont unshaped = font;
  unshaped.setStyleStrategy(QFont::PreferNoShaping);
  stlEdit_.setFont(unshaped);
  commentEdit_.setFont(unshaped);
  instructionEdit_.SetNotifyOwner(this);
  operandEdit_.SetNotifyOwner(this);
  elementList_.SetNotifyOwner(this);
  commentEdit_.SetNotifyOwner(this);
  stlEdit_.SetNotifyOwner(this);
  instructionEdit_.setObjectName(QStringLiteral("InstructionEditor"));
  operandEdit_.setObjectName(QStringLiteral("OperandEditor"));
  elementList_.setObjectName(QStringLiteral("ElementList"));
  commentEdit_.setObjectName(QStringLiteral("CommentEditor"));
  stlEdit_.setObjectName(QStringLiteral("StlEditor"));
  ConnectTextClipboard();
  // Network comments: green on white.
  const QtDrawResources& resources = QtDrawResources::Shared();
  QPalette palette = commentEdit_.palette();
  palette.setColor(QPalette::Text, resources.Colour(1));
  palette.setColor(QPalette::Base, resources.Colour(20));
  commentEdit_.setPalette(palette);
  // An empty editor says which part of the network it edits.
  commentEdit_.setPlaceholderText(QString::fromWCharArray(
      PickText(L"Network comment (the program goes in the box below)", L"网络注释（程序写在下方的方框中）")));
  stlEdit_.setPlaceholderText(QString::fromWCharArray(
      PickText(L"Statement list, one instruction per line", L"指令表，每行一条指令")));
  operandEdit_.setToolTipDuration(10000);
  // A refused instruction or operand text is shown red, with the refusal as its tooltip, until it
  // is changed.
  editPalette_ = instructionEdit_.palette();
  instructionEdit_.setToolTipDuration(10000);
  connect(&instructionEdit_, &QLineEdit::textEdited, this, [this] { MarkRefused(instructionEdit_, std::wstring()); });
  connect(&instructionEdit_, &QLineEdit::textEdited, this, [this] {
    SayClearedRefusal();
    FollowLineKeyText();
  });
  connect(&operandEdit_, &QLineEdit::textEdited, this, [this] {
    MarkRefused(operandEdit_, std::wstring());
    SayClearedRefusal();
  });
  instructionEdit_.installEventFilter(this);
  operandEdit_.installEventFilter(this);
  // Tab and Shift+Tab go on to the next or previous operand of the element.
  operandEdit_.SetTabEnds(true);
}

CProgramEditorMainView::~CProgramEditorMainView() {
  // What the view said of its page goes with it (the page closed, another project opened): its
  // Undo promises above all.
  words_.Withdraw(this);
}

// ---- Page and gates ----------------------------------------------------------------------------

ProgramPage& CProgramEditorMainView::Page() const { return CurrentProject().Program.GetProgramPage(blockKey_); }

bool CProgramEditorMainView::PageExists() const {
  if (env_.ProjectList.empty()) return false;
  const std::vector<int> keys = env_.ProjectList.back().Program.ListProgramBlockKeys();
  return std::find(keys.begin(), keys.end(), blockKey_) != keys.end();
}

int CProgramEditorMainView::ViewMode() const { return Page().ViewState.ViewMode; }

bool CProgramEditorMainView::IsLocked() const { return IsProgramUnitLocked(env_, blockKey_); }

bool CProgramEditorMainView::CanShowBlock() const { return CanShowProgramBlock(env_.CommState.load(), IsLocked()); }

bool CProgramEditorMainView::CanEditBlock() const { return CanEditProgramBlock(env_.CommState.load(), IsLocked()); }

void CProgramEditorMainView::PublishChange() {
  UpdateScrollBars();
  viewport()->update();
  NotifyMainFrame(EvProgramEdited, kNoValue);
}

void CProgramEditorMainView::PublishNewNetworks() {
  PublishChange();
  ScrollSelectionIntoView();
}

// ---- Geometry ---------------------------------------------------------------------------------

int CProgramEditorMainView::GetLineUpStep() {
  return PageExists() ? VerticalLineStep(ViewMode(), GetLadderMetrics()) : 1;
}
int CProgramEditorMainView::GetLineDownStep() { return GetLineUpStep(); }
int CProgramEditorMainView::GetLineLeftStep() {
  return PageExists() ? HorizontalLineStep(ViewMode(), GetLadderMetrics()) : 1;
}
int CProgramEditorMainView::GetLineRightStep() { return GetLineLeftStep(); }

void CProgramEditorMainView::GetContentRect(Rect& rect) {
  rect = Rect{};
  if (!PageExists()) return;
  if (!CanShowBlock()) {
    rect = Rect{0, 0, 200, 200};
    return;
  }
  ProgramPage& page = Page();
  const int n = page.NetworkCount();
  rect = Rect{0, 0, page.MaxNetworkWidth(0, n), page.NetworksHeight(0, n) + kPageHeaderHeight};
}

PagePoint CProgramEditorMainView::ToPage(const QPoint& client) const {
  return PagePoint{client.x() + GetScrollPosition(SB_HORZ), client.y() + GetScrollPosition(SB_VERT)};
}

Rect CProgramEditorMainView::PageRectInView() const {
  const int x = GetScrollPosition(SB_HORZ);
  const int y = GetScrollPosition(SB_VERT);
  const QSize size = viewport()->size();
  return Rect{x, y, x + size.width(), y + size.height()};
}

Rect CProgramEditorMainView::ToClient(const Rect& r) const {
  const int x = GetScrollPosition(SB_HORZ);
  const int y = GetScrollPosition(SB_VERT);
  return Rect{r.left - x, r.top - y, r.right - x, r.bottom - y};
}

bool CProgramEditorMainView::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return false;
  return focus == this || focus == viewport() || focus == &instructionEdit_ || focus == &operandEdit_ ||
         focus == &elementList_ || focus == &commentEdit_ || focus == &stlEdit_ || commentEdit_.isAncestorOf(focus) ||
         stlEdit_.isAncestorOf(focus) || elementList_.isAncestorOf(focus);
}

QWidget* CProgramEditorMainView::OpenInplaceEditor() {
  for (QWidget* editor : std::initializer_list<QWidget*>{&instructionEdit_, &operandEdit_, &elementList_, &commentEdit_,
                                                         &stlEdit_}) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

bool CProgramEditorMainView::EndEditForCommand(InplaceEditorState& editor) {
  if (!PageExists()) return true;
  endingForCommand_ = true;
  bool closed = editor.EndAsFocusLoss();
  // The text corrected and placed: what was typed after it goes in before the command, the text
  // typed last ended as well.
  if (replayDue_) {
    ResumeTyping(true);
    closed = !editor.IsOpen();
  }
  endingForCommand_ = false;
  return closed;
}

std::optional<KeptRefusal> CProgramEditorMainView::RefusalKeptIn(const InplaceEditorState& editor) {
  // As the refusal left it: the text unchanged and still marked red (the mark goes with any edit).
  const CInplaceEdit& refusing = RefusingEditor();
  if (&editor != &refusing || !refusing.IsOpen() || refusedText_.empty() ||
      refusing.text().toStdWString() != refusedText_ || !ShowsRefusal(refusing)) {
    return std::nullopt;
  }
  return KeptRefusal{refusedText_, HeldTexts()};
}

void CProgramEditorMainView::SayKeptRefusal(InplaceEditorState& editor) {
  if (RefusalKeptIn(editor)) SayHeldBack();
}

void CProgramEditorMainView::DropKeptRefusal(InplaceEditorState& editor) {
  heldKeys_.clear();
  heldAfter_ = ElementCell();
  replayDue_ = false;
  editor.EndAsEscape();
  if (wordsRefuse_) words_.Withdraw(this);
}

void CProgramEditorMainView::OnInplaceContextMenu(InplaceEditorState&, const QPoint& globalPos) {
  ShowContextMenu(globalPos);
}

void CProgramEditorMainView::SayInStatusBar(const std::wstring& text) {
  words_.Say(this, text, 10000);
  wordsRefuse_ = true;
  wordsNetwork_ = -1;
  replacedRun_.clear();
}

void CProgramEditorMainView::SayPlacementNotes(const std::vector<std::wstring>& notes, bool refusedOperands,
                                               int network, int column, int row) {
  if (notes.empty()) {
    if (wordsRefuse_) words_.Withdraw(this);
    return;
  }
  // One line, the notes apart by a blank (none after a full-width mark of Chinese text); a note
  // that ends without a mark of its own (the reasons listed under a heading) ends with a full stop
  // before the next.
  std::vector<std::wstring> ended = notes;
  for (size_t i = 0; i + 1 < ended.size(); ++i) {
    std::wstring& note = ended[i];
    if (!note.empty() && std::wstring_view(L".:;!?。：；！？").find(note.back()) == std::wstring_view::npos) {
      note += PickText(L".", L"。");
    }
  }
  std::wstring said;
  JoinText(said, ended, L"\n");
  words_.Say(this, OneLine(said), 10000);
  wordsRefuse_ = false;
  wordsNetwork_ = refusedOperands ? network : -1;
  wordsColumn_ = column;
  wordsRow_ = row;
}

void CProgramEditorMainView::WithdrawAfterOperandEdit() {
  if (words_.Standing(this).empty()) return;
  if (wordsRefuse_) return words_.Withdraw(this);
  const ProgramPage& page = Page();
  if (wordsNetwork_ < 0 || wordsNetwork_ >= page.NetworkCount()) return;
  for (const LadElement& element : page.Networks()[static_cast<size_t>(wordsNetwork_)].Grid.Elements) {
    if (element.InCell && element.Column == wordsColumn_ && element.Row == wordsRow_ &&
        ExplainRefusedOperands(element, page.ViewState).empty()) {
      return words_.Withdraw(this);
    }
  }
}

void CProgramEditorMainView::ApplyScrollTarget(const ScrollTarget& target) {
  if (target.Horizontal) SetScrollPosition(SB_HORZ, *target.Horizontal);
  if (target.Vertical) SetScrollPosition(SB_VERT, *target.Vertical);
}

void CProgramEditorMainView::ScrollSelectionIntoView() {
  ApplyScrollTarget(CentreSelection(PageRectInView(), GetSelectionRect(Page())));
}

void CProgramEditorMainView::RevealPageRect(const Rect& area) { ApplyScrollTarget(RevealRect(PageRectInView(), area)); }

void CProgramEditorMainView::ShowMovedCursor() {
  // A cursor beyond the rung's last column or row widens the network: the bars follow first.
  UpdateScrollBars();
  ScrollSelectionIntoView();
  viewport()->update();
}

void CProgramEditorMainView::MoveEditorWithContent(QWidget* editor, const InplaceEditorState& state) {
  const int dx = state.OriginX - GetScrollPosition(SB_HORZ);
  const int dy = state.OriginY - GetScrollPosition(SB_VERT);
  const Rect& r = state.EditRect;
  MoveWindowToRect(editor, Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, true);
}

void CProgramEditorMainView::FollowContent() {
  if (instructionEdit_.isVisible()) return MoveEditorWithContent(&instructionEdit_, instructionEdit_);
  if (operandEdit_.isVisible()) return MoveEditorWithContent(&operandEdit_, operandEdit_);
  if (elementList_.isVisible()) return MoveEditorWithContent(&elementList_, elementList_);
  if (commentEdit_.isVisible()) return MoveEditorWithContent(&commentEdit_, commentEdit_);
  if (stlEdit_.isVisible()) return MoveEditorWithContent(&stlEdit_, stlEdit_);
}

void CProgramEditorMainView::scrollContentsBy(int dx, int dy) {
  CScrollWnd::scrollContentsBy(dx, dy);
  FollowContent();
}

// ---- Painting ---------------------------------------------------------------------------------

void CProgramEditorMainView::paintEvent(QPaintEvent*) {
  // The viewport is double-buffered by the toolkit: the frame is painted whole, off screen, and
  // shown at once, so the background is never erased separately.
  QPainter painter(viewport());
  if (!PageExists()) return;
  // The page may have changed while this view was not told (another window's edit, a view
  // switch while another tab was in front): the bars follow.
  FollowContentSize();
  if (!CanShowBlock()) {
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Button));
    return;
  }
  QtDrawContext dc(painter);
  PaintProgramPage(Page(), dc, PageRectInView());
}

void CProgramEditorMainView::RedrawOnline() {
  if (env_.ProjectList.empty()) return;
  OnlineCache& cache = env_.ProjectList.back().Online;
  cache.SetRequestFlag(true);
  viewport()->repaint();
  cache.SetRequestFlag(false);
}

// ---- Update codes -----------------------------------------------------------------------------

int CProgramEditorMainView::OnPaneUpdate(uint16_t code, intptr_t value) {
  switch (code) {
    case 0x8A00:
      // Sent for every change of the pages (an undo, a view switch): what the status bar promises
      // of the history follows it.
      KeepUndoPromiseTrue();
      viewport()->repaint();
      break;
    case 0x8A01:
      RedrawOnline();
      break;
    case 0x8A02:
      UpdateScrollBars();
      break;
    case 0x8A03:
      GoToLocation(reinterpret_cast<const ProgramLocation* const*>(value));
      break;
    case 0x8A04:
      InsertLibraryElement(static_cast<int>(value));
      break;
    case 0x8A05: {
      const auto* text = reinterpret_cast<const wchar_t*>(value);
      InsertInstructionText(text != nullptr ? std::wstring(text) : std::wstring());
      break;
    }
    default:
      break;
  }
  return 1;
}

void CProgramEditorMainView::GoToLocation(const ProgramLocation* const* location) {
  if (location == nullptr || *location == nullptr) return;
  const ProgramLocation& where = **location;
  if (where.Kind < 1 || where.Kind > 3) return;
  if (where.PageKey == blockKey_ && PageExists()) {
    ProgramPage& page = Page();
    switch (where.Kind) {
      case 1:
        page.SetSelection(where.Network, where.Network + 1, 0, 0);
        break;
      case 2:
        page.SetSelection(where.Network, where.Network, 0, where.LineOrColumn);
        break;
      default:
        page.SetSelection(where.Network, where.Network, where.LineOrColumn, where.Row);
        break;
    }
  }
  if (!PageExists()) return;
  ScrollSelectionIntoView();
  viewport()->update();
}

void CProgramEditorMainView::InsertLibraryElement(int definitionIndex) {
  setFocus(Qt::OtherFocusReason);
  if (!PageExists() || !CanEditBlock()) return;
  PlaceDefinition(definitionIndex, true);
}

bool CProgramEditorMainView::InsertInstructionText(const std::wstring& text) {
  if (!EndOpenEditing(CommandReach::Within(this))) return false;
  setFocus(Qt::OtherFocusReason);
  if (!PageExists() || !CanEditBlock()) return false;
  const bool placed = PlaceInstructionText(text, true);
  if (placed) boxEditNetwork_ = -1;
  return placed;
}

// ---- Mouse ------------------------------------------------------------------------------------

void CProgramEditorMainView::mousePressEvent(QMouseEvent* event) {
  ResumeTyping(true);  // what waited for a refused text, before the click acts
  boxEditNetwork_ = -1;  // whatever the box was opened on, the user works in the view again
  lineKey_ = LineKey();
  replacedRun_.clear();
  notTyped_.clear();
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton || !PageExists()) return;
  // An editor that kept its text when it lost the focus (a refusal or a declined placement is
  // being said) keeps the cursor where it is: the click only ends nothing.
  if (OpenInplaceEditor() != nullptr) return;
  // While the button is down the toolkit sends every move to this window, as if the pointer
  // were held inside it.
  if (CanShowBlock()) Page().OnMouseDown(ToPage(event->position().toPoint()));
}

void CProgramEditorMainView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !PageExists() || !CanShowBlock()) return UpdatePointerShape();
  ProgramPage& page = Page();
  PageViewState& state = page.ViewState;
  const PagePoint point = ToPage(event->position().toPoint());
  switch (state.MouseState) {
    case kMouseDown:
      if (point != state.PressPoint) state.MouseState = kMouseRubberBand;
      break;
    case kMouseDownOnSelection:
      if (point != state.PressPoint) state.MouseState = kMouseDragging;
      break;
    case kMouseRubberBand:
      ApplySelectionBand(page, state.PressPoint, point);
      viewport()->update();
      break;
    case kMouseDragging:
      state.MousePoint = point;
      state.DragRect = Rect{std::min(point.x, state.PressPoint.x), std::min(point.y, state.PressPoint.y),
                            std::max(point.x, state.PressPoint.x), std::max(point.y, state.PressPoint.y)};
      viewport()->update();
      break;
    default:
      break;
  }
  UpdatePointerShape();
}

void CProgramEditorMainView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return ShowContextMenu(event->globalPosition().toPoint());
  if (event->button() != Qt::LeftButton || !PageExists() || !CanShowBlock()) return;
  if (OpenInplaceEditor() != nullptr) return;
  ProgramPage& page = Page();
  const int state = page.ViewState.MouseState;
  page.ViewState.MouseState = kMouseIdle;
  viewport()->update();
  if (state == kMouseDragging) {
    if (IsLadder() && CanEditBlock() && page.MoveSelectedElements()) PublishChange();
  } else if (state == kMouseDown || state == kMouseDownOnSelection) {
    OnLeftClick(ToPage(event->position().toPoint()), event->modifiers());
  }
  UpdatePointerShape();
}

void CProgramEditorMainView::OnLeftClick(PagePoint p, Qt::KeyboardModifiers modifiers) {
  ProgramPage& page = Page();
  const int mode = ViewMode();
  if (mode != kViewModeStl && mode != kViewModeLad) return;
  if (mode == kViewModeLad && tool_ != kToolSelect) {
    page.SelectAt(p);
    if (CanEditBlock() && page.HasCursor()) OnKeyDown(ToolKey(tool_), false);
    viewport()->update();
    return;
  }
  if (modifiers & Qt::ControlModifier) {
    page.SelectAtAdding(p);
    return viewport()->update();
  }
  if (modifiers & Qt::ShiftModifier) {
    page.ExtendSelectionTo(p);
    return viewport()->update();
  }
  if (CanEditBlock()) {
    // A click on a comment opens its editor, else one on a statement list line (STL) or an
    // operand (LAD).
    page.OpenCommentEditorAt(p);
    if (page.IsCommentEditorOpen()) {
      viewport()->update();
      return ShowCommentEditor();
    }
    if (mode == kViewModeStl) {
      page.OpenStlEditorAt(p);
      if (page.IsStlEditorOpen()) {
        viewport()->update();
        return ShowStlEditor();
      }
    } else {
      page.OpenOperandEditorAt(p);
      if (page.IsOperandEditorOpen()) {
        viewport()->update();
        return ShowOperandEditor();
      }
    }
  }
  page.SelectAt(p);
  viewport()->update();
}

void CProgramEditorMainView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press and release of the first click have already placed the cursor.
  if (event->button() != Qt::LeftButton || !PageExists()) return;
  if (!CanEditBlock() || !IsLadder()) return;
  ProgramPage& page = Page();
  if (!page.HasCursor()) return;
  page.ViewState.CurrentNetwork = page.ViewState.SelectionFirst;
  std::wstring text;
  const Network& net = page.Networks()[static_cast<size_t>(page.ViewState.SelectionFirst)];
  Network::CursorElementText(page.ViewState, net, text);
  if (text.empty()) return;
  // The box edits this element: its text replaces it without the question a replacement asks.
  for (const LadElement& element : net.Grid.Elements) {
    if (element.InCell && element.Column == page.ViewState.CursorColumn && element.Row == page.ViewState.CursorRow) {
      boxEditNetwork_ = page.ViewState.SelectionFirst;
      boxEditElement_ = element;
    }
  }
  NotifyMainFrame(EvOpenInstructionInput, text.c_str());
}

void CProgramEditorMainView::UpdatePointerShape() {
  if (elementList_.isVisible() || !PageExists()) return viewport()->unsetCursor();
  if (!CanEditBlock() || !IsLadder()) return viewport()->unsetCursor();
  if (tool_ != kToolSelect) return viewport()->setCursor(cursors_[static_cast<size_t>(tool_ - 1)]);
  ProgramPage& page = Page();
  if (page.ViewState.MouseState == kMouseDragging) {
    return viewport()->setCursor(cursors_[page.CanMoveSelectedElements() ? 5 : 6]);
  }
  viewport()->unsetCursor();
}

bool CProgramEditorMainView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Enter) UpdatePointerShape();
  if (event->type() == QEvent::ToolTip && PageExists() && IsLadder()) {
    // An element whose instruction does not take some of its operands as written says which, and
    // why, under the pointer.
    const auto* help = static_cast<QHelpEvent*>(event);
    ProgramPage& page = Page();
    const LadElement* element = page.LadderElementAt(ToPage(help->pos()));
    const std::wstring said = element != nullptr ? DescribeRefusedOperands(*element, page.ViewState) : std::wstring();
    if (said.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdWString(said), viewport());
    }
    return true;
  }
  if (event->type() == QEvent::ContextMenu) return true;  // the right button's release shows it
  return CScrollWnd::viewportEvent(event);
}

// ---- Keys -------------------------------------------------------------------------------------

void CProgramEditorMainView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  ResumeTyping(false);  // what waited for a refused text goes in before this key
  boxEditNetwork_ = -1;
  // An open editor takes every key, also one that reached the view (the focus came back to the
  // view while the editor stayed open).
  if (QWidget* editor = OpenInplaceEditor()) {
    GiveKeyboardFocus(editor);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QApplication::sendEvent(editor, &copy);
    return;
  }
  // A modifier pressed for the next character (Shift for a capital) is no key of its own: what the
  // key before began goes on.
  switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return;
    default:
      break;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int code = KeyCodeOf(event);
  const QString text = event->text();
  if (!ctrl && code == kKeyDelete && EraseLineOfLineKey()) return;
  if (!ctrl && TypeAfterLineKey(text, code == kKeyEnter)) return;
  lineKey_ = LineKey();
  // Characters refused one after another are quoted together; Return ends such a line of them and
  // does nothing else; any other key ends the quoting.
  const std::vector<std::wstring> notTyped = std::exchange(notTyped_, {});
  if (code == kKeyEnter && !ctrl && !notTyped.empty() && !notTyped.back().empty()) {
    notTyped_ = notTyped;
    notTyped_.emplace_back();
    return;
  }
  const int position = PageExists() ? Page().UndoLog.Position : 0;
  const bool acted = code != 0 && OnKeyDown(code, ctrl);
  if (!acted && text.size() == 1 && text[0].isPrint()) {
    notTyped_ = notTyped;
    OnChar(static_cast<wchar_t>(text[0].unicode()), ctrl);
    if (notTyped_ == notTyped) notTyped_.clear();
  }
  // H or V: a letter typed next may still make it the first letter of a text.
  if (acted && !ctrl && (code == kKeyH || code == kKeyV) && text.size() == 1 && IsLadder() && Page().HasCursor() &&
      OpenInplaceEditor() == nullptr) {
    const ProgramPage& page = Page();
    const bool drew = page.UndoLog.Position != position;
    lineKey_ = LineKey{static_cast<wchar_t>(text[0].unicode()), page.ViewState.SelectionFirst,
                       page.ViewState.CursorColumn, page.ViewState.CursorRow, drew ? page.UndoLog.Position : -1};
  }
}

void CProgramEditorMainView::focusInEvent(QFocusEvent* event) {
  CScrollWnd::focusInEvent(event);
  if (PageExists() && RefusalKeptIn(RefusingEditor()) && RefusingEditor().isVisible()) {
    GiveKeyboardFocus(&RefusingEditor());
  }
}

bool CProgramEditorMainView::TypeAfterLineKey(const QString& typed, bool enter) {
  const LineKey line = std::exchange(lineKey_, LineKey());
  if (line.Letter == 0 || (typed.size() != 1 && !enter) || !PageExists() || !CanEditBlock()) return false;
  ProgramPage& page = Page();
  const PageViewState& state = page.ViewState;
  if (!IsLadder() || state.SelectionFirst != line.Network || state.SelectionLast != line.Network ||
      state.CursorColumn != line.Column || state.CursorRow != line.Row) {
    return false;
  }
  // Return acts where the text typed next goes, on the cell after the line (not on the element
  // before it, which may still hold the selection).
  if (enter) {
    StepPastLine(line);
    return false;
  }
  const wchar_t ch = static_cast<wchar_t>(typed[0].unicode());
  // The key's letter in the case of the names it begins with the character (h for a subroutine
  // named heater, H for HSC whichever case the key was typed in); else, for a name begun in
  // another case than the library's (hd: HDEF), as typed, so that the text stays as the user
  // typed it.
  wchar_t letter = 0;
  for (const wint_t form : {static_cast<wint_t>(line.Letter), std::towupper(line.Letter), std::towlower(line.Letter)}) {
    const auto candidate = static_cast<wchar_t>(form);
    if (letter == 0 && LadderNameBeginsWith(std::wstring{candidate, ch})) letter = candidate;
  }
  if (letter == 0 && ReadLineKeyText(line.Letter, std::wstring{line.Letter, ch}) == LineKeyText::Begun) {
    letter = line.Letter;
  }
  if (letter == 0) {
    if (OpensInstructionEditor(ch)) StepPastLine(line);
    return false;
  }
  LineKey held = line;
  held.Letter = letter;
  if (line.Position >= 0) {
    if (page.UndoLog.Position != line.Position || !page.TakeBackLastEdit()) return false;
    held.TakenBack = true;
    page.SetSelection(line.Network, line.Network, line.Column, line.Row);
    PublishChange();
    if (!words_.Standing(this).empty() && !wordsRefuse_) words_.Withdraw(this);
  }
  OpenInstructionEditor(letter);
  if (instructionEdit_.isHidden()) return true;
  instructionEdit_.insert(QString(QChar(ch)));
  lineText_ = held;
  return true;
}

void CProgramEditorMainView::FollowLineKeyText() {
  if (lineText_.Letter == 0 || instructionEdit_.isHidden()) return;
  switch (ReadLineKeyText(lineText_.Letter, instructionEdit_.text().toStdWString())) {
    case LineKeyText::Begun:
      return;
    case LineKeyText::Apart:
      return MoveTextAfterLine(std::exchange(lineText_, LineKey()));
    default:
      // Named, or changed by the user: the text is the user's as it stands.
      lineText_ = LineKey();
      return;
  }
}

void CProgramEditorMainView::MoveTextAfterLine(const LineKey& line) {
  const QString text = instructionEdit_.text();
  const int caret = std::max(instructionEdit_.cursorPosition() - 1, 0);
  ProgramPage& page = Page();
  if (line.Network < 0 || line.Network >= page.NetworkCount()) return;
  page.SetSelection(line.Network, line.Network, line.Column, line.Row);
  if (line.TakenBack) PlaceLine(std::towupper(line.Letter) == L'V');
  StepPastLine(line);
  const PageViewState& state = page.ViewState;
  instructionNetwork_ = state.SelectionFirst;
  instructionColumn_ = state.CursorColumn;
  instructionRow_ = state.CursorRow;
  // The editor keeps the keys: it only moves, as it follows the content when the view scrolls.
  if (const std::optional<Rect> rect = PlaceInstructionEditor(ToClient(GetCursorRect(page)), viewport()->width(),
                                                              viewport()->height(), GetLadderMetrics())) {
    instructionEdit_.EditRect = *rect;
    instructionEdit_.OriginX = GetScrollPosition(SB_HORZ);
    instructionEdit_.OriginY = GetScrollPosition(SB_VERT);
    MoveWindowToRect(&instructionEdit_, *rect, true);
  }
  instructionEdit_.setText(text.mid(1));
  instructionEdit_.setCursorPosition(caret);
}

bool CProgramEditorMainView::EraseLineOfLineKey() {
  const LineKey line = std::exchange(lineKey_, LineKey());
  if (line.Letter == 0 || !PageExists() || !CanEditBlock() || !IsLadder()) return false;
  ProgramPage& page = Page();
  PageViewState& state = page.ViewState;
  if (line.Position < 0 || page.UndoLog.Position != line.Position || state.SelectionFirst != line.Network ||
      state.SelectionLast != line.Network || state.CursorColumn != line.Column || state.CursorRow != line.Row ||
      line.Network >= page.NetworkCount()) {
    return false;
  }
  // H's line fills the cell, V's link lies on its right edge.
  const bool horizontal = std::towupper(line.Letter) == L'H';
  const std::vector<LadElement>& elements = page.Networks()[static_cast<size_t>(line.Network)].Grid.Elements;
  if (std::none_of(elements.begin(), elements.end(), [&](const LadElement& element) {
        return element.InCell == horizontal && element.Kind == kLadKindLine && element.Column == line.Column &&
               element.Row == line.Row;
      })) {
    return false;
  }
  state.SelectedCells = {SelectedCell{line.Column, line.Row, horizontal}};
  if (!page.EraseSelectedElements()) return false;
  PublishChange();
  const std::wstring note = TextLineDeleted(!horizontal, line.Network);
  SayInStatusBar(note);
  PromiseUndo(note);
  return true;
}

void CProgramEditorMainView::StepPastLine(const LineKey& line) {
  ProgramPage& page = Page();
  if (line.Network < 0 || line.Network >= page.NetworkCount()) return;
  // H's line fills the cell, V's link lies on its right edge.
  const bool horizontal = std::towupper(line.Letter) == L'H';
  for (const LadElement& element : page.Networks()[static_cast<size_t>(line.Network)].Grid.Elements) {
    if (element.InCell == horizontal && element.Kind == kLadKindLine && element.Column == line.Column &&
        element.Row == line.Row) {
      if (page.MoveCursorRight()) ShowMovedCursor();
      return;
    }
  }
}

bool CProgramEditorMainView::OnKeyDown(int key, bool ctrl) {
  if (!PageExists()) return false;
  const ProgramKeyAction action = DecideProgramKey(key, ctrl, CanEditBlock(), ViewMode());
  if (action == ProgramKeyAction::None) return false;
  ProgramPage& page = Page();
  const InstructionLibrary& library = CurrentProject().Instructions;
  auto afterMove = [&](bool moved, bool showEditor) {
    if (!moved) return;
    ShowMovedCursor();
    if (!showEditor) return;
    if (page.IsAtCommentLevel()) {
      ShowCommentEditor();
    } else if (page.HasCursor()) {
      ShowStlEditor();
    }
  };
  switch (action) {
    case ProgramKeyAction::OpenOperandEditor:
      OpenOperandToWrite();
      break;
    case ProgramKeyAction::ChooseSelectTool:
      OnCommand(PvToolSelect);
      break;
    case ProgramKeyAction::PageUp:
      OnVScroll(SB_PAGEUP);
      break;
    case ProgramKeyAction::PageDown:
      OnVScroll(SB_PAGEDOWN);
      break;
    case ProgramKeyAction::MoveLeft:
      afterMove(page.MoveCursorLeft(), false);
      break;
    case ProgramKeyAction::MoveRight:
      afterMove(page.MoveCursorRight(), false);
      break;
    case ProgramKeyAction::MoveUp:
      afterMove(page.MoveCursorUp(), true);
      break;
    case ProgramKeyAction::MoveDown:
      afterMove(page.MoveCursorDown(), true);
      break;
    case ProgramKeyAction::Erase:
      // Networks selected by their titles go as Delete > Network takes them; elements as Erase.
      if (page.HasNetworkRange()) {
        OnCommand(PvDeleteNetwork);
      } else if (page.CanEraseSelectedElements()) {
        OnCommand(PvErase);
      } else {
        SayInStatusBar(TextNothingToDelete());
      }
      break;
    case ProgramKeyAction::InsertHorizontalLine:
    case ProgramKeyAction::InsertVerticalLine:
      // Without a cell of a ladder network the key is a character like any other.
      if (!page.HasCursor() || page.Networks()[static_cast<size_t>(page.ViewState.SelectionFirst)].Kind != kNetworkLad) {
        return false;
      }
      PlaceLine(action == ProgramKeyAction::InsertVerticalLine);
      break;
    case ProgramKeyAction::InsertInvert:
      PlaceInstructionText(library.LadFxNameInv, false);
      break;
    case ProgramKeyAction::InputPositiveTransition:
      NotifyMainFrame(EvOpenInstructionInput, library.LadFxNameLdp.c_str());
      break;
    case ProgramKeyAction::InputNegativeTransition:
      NotifyMainFrame(EvOpenInstructionInput, library.LadFxNameLdf.c_str());
      break;
    case ProgramKeyAction::InputOpenContact:
      NotifyMainFrame(EvOpenInstructionInput, library.LadFxNameLd.c_str());
      break;
    case ProgramKeyAction::InputCloseContact:
      NotifyMainFrame(EvOpenInstructionInput, library.LadFxNameLdi.c_str());
      break;
    case ProgramKeyAction::InputCoil:
      NotifyMainFrame(EvOpenInstructionInput, library.LadFxNameCoil.c_str());
      break;
    case ProgramKeyAction::InputEmpty:
      NotifyMainFrame(EvOpenInstructionInput, L"");
      break;
    case ProgramKeyAction::ListContacts:
    case ProgramKeyAction::ListCoils:
    case ProgramKeyAction::ListBoxes:
      if (page.CanInsertElementByText(std::wstring())) OpenElementList(ElementListKind(action, library.FxMode != 0));
      break;
    case ProgramKeyAction::None:
      break;
  }
  return true;
}

void CProgramEditorMainView::OnChar(wchar_t ch, bool ctrl) {
  if (ctrl || !PageExists()) return;
  // Why the character opened no editor; the characters typed one after another so stay quoted.
  const auto refuse = [&](const std::wstring& reason) {
    if (notTyped_.empty()) notTyped_.emplace_back();
    notTyped_.back() += ch;
    SayInStatusBar(TextWithNotEntered(reason, TypedTexts(notTyped_)));
  };
  if (!CanEditBlock()) return refuse(TextPageNotEditable(IsLocked()));
  ProgramPage& page = Page();
  if (IsLadder() && page.HasCursor()) {
    const int network = page.ViewState.SelectionFirst;
    if (page.Networks()[static_cast<size_t>(network)].Kind != kNetworkLad) {
      return refuse(TextTypingNeedsStlView(network));
    }
    if (!OpensInstructionEditor(ch)) return refuse(TextTypedCharacterStartsNothing(ch));
    return OpenInstructionEditor(ch);
  }
  if (TypeIntoTextEditor(ch)) return;
  if (IsLadder()) return refuse(TextTypingNeedsCell());
  const PageViewState& state = page.ViewState;
  const bool one = state.SelectionFirst >= 0 && state.SelectionFirst < page.NetworkCount() &&
                   (state.SelectionLast == state.SelectionFirst || state.SelectionLast == state.SelectionFirst + 1);
  refuse(one ? TextTypingNeedsLadderView(state.SelectionFirst) : TextTypingNeedsNetwork());
}

bool CProgramEditorMainView::TypeIntoTextEditor(wchar_t ch) {
  ProgramPage& page = Page();
  if (!page.OpenTextEditorForTyping()) return false;
  viewport()->update();
  CInplaceMultiLineEditBase* editor = nullptr;
  if (page.IsCommentEditorOpen()) {
    ShowCommentEditor();
    editor = &commentEdit_;
  } else {
    ShowStlEditor();
    editor = &stlEdit_;
  }
  if (editor->isHidden()) return false;
  // The character starts a line of its own after what the network holds.
  QTextCursor cursor = editor->textCursor();
  cursor.movePosition(QTextCursor::End);
  if (!cursor.block().text().isEmpty()) cursor.insertBlock();
  CInplaceMultiLineEditBase::InsertTyped(cursor, QString(QChar(ch)));
  editor->setTextCursor(cursor);
  return true;
}

// ---- In-place editors -------------------------------------------------------------------------

void CProgramEditorMainView::OpenOperandToWrite() {
  ProgramPage& page = Page();
  // A call box whose subroutine's variables changed first takes the subroutine's operands, so
  // that a new input gets its pin and is written like any other. One that cannot stays red, and
  // its old operands are not offered as if nothing were amiss.
  std::vector<CallBoxKept> kept;
  if (page.FitSelectedCallBoxes(kept)) PublishChange();
  if (!kept.empty()) return SayInStatusBar(TextCallBoxKept(kept.front()));
  page.OpenOperandEditorAtCursor();
  ShowOperandEditor();
  if (page.IsOperandEditorOpen()) return;
  if (!page.HasCursor()) return SayInStatusBar(TextReturnNeedsElement());
  const int network = page.ViewState.SelectionFirst;
  const Network& net = page.Networks()[static_cast<size_t>(network)];
  if (net.Kind != kNetworkLad) return SayInStatusBar(TextNetworkNeedsStlView(network));
  for (const SelectedCell& cell : page.ViewState.SelectedCells) {
    for (const LadElement& element : net.Grid.Elements) {
      if (element.Column == cell.Column && element.Row == cell.Row && element.InCell == cell.InCell) {
        return SayInStatusBar(TextElementTakesNoOperands(element, page.ViewState));
      }
    }
  }
  SayInStatusBar(TextReturnNeedsElement());
}

void CProgramEditorMainView::OpenInstructionEditor(wchar_t ch) {
  lineText_ = LineKey();
  if (!IsLadder()) return;
  refusedText_.clear();
  ProgramPage& page = Page();
  const PageViewState& state = page.ViewState;
  if (!(state.SelectionFirst >= 0 && state.SelectionFirst == state.SelectionLast && state.CursorColumn >= 0 &&
        state.CursorRow >= 0)) {
    return;
  }
  const std::optional<Rect> rect = PlaceInstructionEditor(ToClient(GetCursorRect(page)), viewport()->width(),
                                                          viewport()->height(), GetLadderMetrics());
  if (!rect) return;
  instructionNetwork_ = state.SelectionFirst;
  instructionColumn_ = state.CursorColumn;
  instructionRow_ = state.CursorRow;
  MarkRefused(instructionEdit_, std::wstring());
  instructionEdit_.Open(GetScrollPosition(SB_HORZ), GetScrollPosition(SB_VERT), std::wstring(), state.ViewMode, *rect);
  // The character that opened the editor is typed into it like those after it, so that its own
  // undo (Ctrl+Z) takes back the whole text typed, never leaving the first character.
  instructionEdit_.insert(QString(QChar(ch)));
}

void CProgramEditorMainView::ShowOperandEditor() {
  if (!IsLadder()) return;
  Rect area;
  PagePoint point;
  std::wstring text;
  std::wstring hint;
  ProgramPage& page = Page();
  if (!page.GetOperandEditor(area, point, text, hint)) return;
  RevealPageRect(area);
  const Rect r = ToClient(Rect{area.left, area.top - 1, area.right, area.bottom + 2});
  // The editor lies over the operand text, which is drawn at the ladder zoom.
  operandEdit_.setFont(QtDrawResources::Shared().Font(0, GetLadderMetrics().Zoom));
  operandHint_ = hint;
  MarkRefused(operandEdit_, std::wstring());
  operandEdit_.Open(GetScrollPosition(SB_HORZ), GetScrollPosition(SB_VERT), text, page.ViewState.ViewMode, r);
  operandEdit_.selectAll();
}

void CProgramEditorMainView::OpenElementList(int kind) {
  if (!IsLadder()) return;
  Project& project = CurrentProject();
  const std::vector<ElementChoice> choices = BuildElementChoices(project.Instructions, project.Program, kind);
  std::vector<std::wstring> texts;
  texts.reserve(choices.size());
  for (const ElementChoice& choice : choices) texts.push_back(choice.Text);
  const QFontMetrics metrics(elementList_.font());
  const int height = ChoiceListHeight(metrics, static_cast<int>(texts.size()));
  const int width = CalcDropListWidth(metrics, texts, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ProgramPage& page = Page();
  const std::optional<Rect> rect = PlaceElementList(ToClient(GetCursorRect(page)), width, height, viewport()->width(),
                                                    viewport()->height(), GetLadderMetrics());
  if (!rect) return;
  elementList_.Open(GetScrollPosition(SB_HORZ), GetScrollPosition(SB_VERT), page.ViewState.ViewMode, kind, texts,
                    *rect);
}

void CProgramEditorMainView::ConnectTextClipboard() {
  // What the editors' characters carry goes beside their text on the clipboard and the X
  // selection, and comes back with a paste (stl_text_clip.h). Lines pasted into the comment of a
  // network with no program yet may become its program.
  for (CInplaceMultiLineEditBase* editor : {static_cast<CInplaceMultiLineEditBase*>(&stlEdit_),
                                            static_cast<CInplaceMultiLineEditBase*>(&commentEdit_)}) {
    editor->MakePayload = [this](std::wstring text, std::vector<uint64_t> tags) {
      return PageExists() ? PrepareStlTextPayload(CurrentProject().Program, blockKey_, std::move(text), tags)
                          : CInplaceMultiLineEditBase::PayloadMaker();
    };
    editor->ReadPaste = [this](const std::wstring& text, const std::vector<uint8_t>& payload, std::wstring& insert,
                               std::vector<uint64_t>& tags) {
      if (PageExists()) {
        // Operands refused where they were copied go in red, and the status bar says whence.
        std::vector<std::wstring> refused;
        PastedForeign unnamed;
        ReadStlTextPaste(CurrentProject(), blockKey_, text, payload, insert, tags, &refused, &unnamed);
        const std::wstring said = TextPastedForeign(FindPastedForeign(refused), std::move(unnamed));
        if (!said.empty()) SayInStatusBar(said);
        return;
      }
      insert = text;
      tags.assign(text.size(), kUntagged);
    };
    // What the user types over a line's characters stands in that line's place; in the program's
    // editor, over characters of several lines in one of its lines, in the place of that line as it
    // reads now.
    const bool program = editor == &stlEdit_;
    editor->TypedTag = [this, program](const CInplaceMultiLineEditBase::TypedOver& over) {
      if (!PageExists() || (over.replaced.empty() && over.before == kUntagged)) return kUntagged;
      if (program) {
        return TypedStlCharTagInLine(CurrentProject(), blockKey_, over.line, over.lineTags, over.start, over.end,
                                     over.before);
      }
      return TypedStlCharTag(CurrentProject().Program.GetProgramPage(blockKey_).UndoLog.TextOrigins, over.replaced,
                             over.before);
    };
  }
  // An operand made whole again in a line that reads shows its name of now at once, as closing the
  // editor would show it (stl_text_clip.h): the keys after it act on the same characters either way.
  stlEdit_.ShowAnew = [this](const std::wstring& text, const std::vector<uint64_t>& tags, size_t start, size_t end) {
    std::vector<CInplaceMultiLineEditBase::ShownAnew> shown;
    if (!PageExists()) return shown;
    for (StlTextChange& change : StlTokensShownAnew(CurrentProject(), blockKey_, text, tags, start, end)) {
      shown.push_back({change.Start, change.End, std::move(change.Text), std::move(change.Tags)});
    }
    return shown;
  };
}

void CProgramEditorMainView::OpenTextEditor(CInplaceMultiLineEditBase& editor, const TextEditorState& state) {
  RevealPageRect(state.Area);
  const Rect r = ToClient(Rect{state.Area.left + 1, state.Area.top, state.Area.right - 1, state.Area.bottom});
  // The editor's lines end with "\n" as it gives them back.
  std::wstring text;
  for (size_t i = 0; i < state.Lines.size(); ++i) text += (i == 0 ? L"" : L"\n") + state.Lines[i];
  editor.Open(GetScrollPosition(SB_HORZ), GetScrollPosition(SB_VERT), text, r,
              state.Tags.size() == state.Lines.size() ? JoinTags(state.Tags) : std::vector<uint64_t>());
  // The caret goes where the user clicked.
  const QPoint click(state.Point.x - state.Area.left - 1, state.Point.y - state.Area.top);
  editor.setTextCursor(editor.cursorForPosition(click));
}

void CProgramEditorMainView::ShowCommentEditor() {
  ProgramPage& page = Page();
  if (page.IsCommentEditorOpen()) OpenTextEditor(commentEdit_, page.ViewState.CommentEditor);
}

void CProgramEditorMainView::ShowStlEditor() {
  ProgramPage& page = Page();
  if (page.IsStlEditorOpen()) OpenTextEditor(stlEdit_, page.ViewState.StlEditor);
}

int CProgramEditorMainView::OnInplaceNotify(int controlId, const InplaceNotify& notify) {
  if (!PageExists()) return 0;
  switch (controlId) {
    case kInstructionEditorId:
      return OnInstructionEditEnd(notify);
    case kOperandEditorId:
      return OnOperandEditEnd(notify);
    case kElementListId:
      OnElementListEnd(notify);
      break;
    case kCommentEditorId:
      return OnTextEditNotify(true, notify);
    case kStlEditorId:
      return OnTextEditNotify(false, notify);
    default:
      break;
  }
  return 0;
}

int CProgramEditorMainView::OnInstructionEditEnd(const InplaceNotify& notify) {
  const int kept = EndInstructionEdit(notify);
  // The editor closes: the pause a refused text made is over, and what was typed after it goes in
  // once the editor is closed (ResumeTyping; the notification is still running now).
  if (kept == 0 && !heldKeys_.empty()) replayDue_ = true;
  return kept;
}

int CProgramEditorMainView::EndInstructionEdit(const InplaceNotify& notify) {
  // Typing ended on letters after a line key that are no name the key's letter begins: the line
  // stays, and the letters go after it.
  if (const LineKey line = std::exchange(lineText_, LineKey());
      line.Letter != 0 && notify.exitKey == kInplaceExitEnter && notify.text != nullptr && CanEditBlock() &&
      ReadEndedLineKeyText(line.Letter, notify.text) == LineKeyText::Apart) {
    MoveTextAfterLine(line);
    const std::wstring moved = instructionEdit_.text().toStdWString();
    InplaceNotify after = notify;
    after.text = moved.c_str();
    return EndInstructionEdit(after);
  }
  if (notify.exitKey == kInplaceExitEscape) {
    GiveUpRefusedText();
    return 0;
  }
  const bool focusLost = instructionEdit_.EndedByFocusLoss() && !endingForCommand_;
  const std::wstring text = notify.text != nullptr ? notify.text : L"";
  // When the window lost the activation (the user went to another program, a transfer's progress
  // came up) or the page went out of sight (another tab in front) the text waits in its editor. A
  // refused text the user was told about is given up by a click elsewhere, as Escape gives it up;
  // the focus a command or a window moved keeps it.
  if (focusLost && (!isActiveWindow() || !isVisible())) return 1;
  if (focusLost && !refusedText_.empty() && text == refusedText_) {
    if (!focusLeftByUser_) return 1;
    GiveUpRefusedText();
    return 0;
  }
  if (!CanEditBlock() || notify.exitKey != kInplaceExitEnter || notify.value1 != kViewModeLad) return 0;
  ProgramPage& page = Page();
  // The text goes into the cell it was typed for, also when a click moved the cursor meanwhile.
  const PageViewState& state = page.ViewState;
  if (instructionNetwork_ >= 0 && instructionNetwork_ < page.NetworkCount() &&
      (state.SelectionFirst != instructionNetwork_ || state.SelectionLast != instructionNetwork_ ||
       state.CursorColumn != instructionColumn_ || state.CursorRow != instructionRow_)) {
    page.SetSelection(instructionNetwork_, instructionNetwork_, instructionColumn_, instructionRow_);
  }
  if (!page.CanInsertElementByText(std::wstring())) return 0;
  if (std::wstring refused = RefusalOfText(text); !refused.empty()) {
    // The text stays in the editor for correction, red, and the status bar says why: no message
    // stops the keys typed ahead, which are held back while the text waits selected.
    ShowInstructionRefusal(refused);
    return KeepText(instructionEdit_);
  }
  LadElement element;
  if (!ParseTypedElementText(text, element, page.ViewState)) return 0;  // nothing typed
  if (PlaceAcceptedText(text)) {
    refusedText_.clear();
    return 0;
  }
  // Not placed (no room, an element that stands alone at the rail typed where the rung feeds the
  // cell, one that would remove elements beside it): the status bar said why, and the text stays
  // for the user to change or to give up.
  return KeepText(instructionEdit_);
}

bool CProgramEditorMainView::RefusedTextWaits() const {
  const CInplaceEdit& refusing = RefusingEditor();
  if (refusing.isHidden() || refusedText_.empty()) return false;
  const QString text = refusing.text();
  return text.toStdWString() == refusedText_ && refusing.selectedText() == text;
}

void CProgramEditorMainView::GiveUpRefusedText() {
  if (!refusedText_.empty() && !heldKeys_.empty()) ReturnToRefusedText();
  refusedText_.clear();
}

void CProgramEditorMainView::ReturnToRefusedText() {
  ProgramPage& page = Page();
  const PageViewState& state = page.ViewState;
  const ElementCell& at = refusedCursor_;
  if (at.Network < 0 || (state.SelectionFirst == at.Network && state.SelectionLast == at.Network &&
                         state.CursorColumn == at.Column && state.CursorRow == at.Row)) {
    return;
  }
  page.SetSelection(at.Network, at.Network, at.Column, at.Row);
  ShowMovedCursor();
}

std::vector<std::wstring> CProgramEditorMainView::HeldTexts() const { return Brenno::HeldTexts(heldKeys_); }

void CProgramEditorMainView::SayHeldBack() {
  const std::wstring why = RefusingEditor().toolTip().toStdWString();
  const std::vector<std::wstring> held = HeldTexts();
  if (held.empty()) return SayInStatusBar(OneLine(why));
  const RefusedTextReturn how = ReturnOnRefusedText(refusedText_, refusedInOperand_);
  words_.Say(this, OneLine(TextTypedWhileRefused(held, refusedText_, how) + L"\n" + why), 0);
  wordsRefuse_ = true;
  wordsNetwork_ = -1;
}

bool CProgramEditorMainView::HoldBack(const QKeyEvent& key) {
  const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (!RefusedTextWaits() || (key.modifiers() & commandKeys)) return false;
  const QString text = key.text();
  if (IsEnterKey(key)) {
    // Return with nothing held tries the refused text again; after a held text it ends that text,
    // and a second one ends nothing.
    if (heldKeys_.empty()) return false;
    if (!heldKeys_.back().EndsText) heldKeys_.push_back(HoldKey(key, true));
  } else if (text.size() == 1 && text[0].isPrint()) {
    heldKeys_.push_back(HoldKey(key, false));
  } else {
    return false;  // Escape, Backspace, the arrows: they correct the refused text or give it up
  }
  SayHeldBack();
  return true;
}

void CProgramEditorMainView::ForwardToEditor(CInplaceEdit& editor, QEvent* event) {
  forwardingToEditor_ = true;
  QApplication::sendEvent(&editor, event);
  forwardingToEditor_ = false;
}

bool CProgramEditorMainView::eventFilter(QObject* watched, QEvent* event) {
  if ((watched != &instructionEdit_ && watched != &operandEdit_) || forwardingToEditor_) {
    return CScrollWnd::eventFilter(watched, event);
  }
  CInplaceEdit& editor = watched == &operandEdit_ ? operandEdit_ : instructionEdit_;
  if (event->type() == QEvent::KeyPress) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (&editor == &RefusingEditor() && HoldBack(key)) return true;
    if (heldKeys_.empty() || replaying_) return false;
    // While keys are held, a key may end the pause (Return placing the corrected text, Escape, or
    // Backspace or Delete clearing it, which gives it up): the editor takes it first, then what was
    // held goes in.
    ForwardToEditor(editor, event);
    const bool erase = key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete;
    if (erase && editor.IsOpen() && editor.text().isEmpty() && !refusedText_.empty()) editor.EndAsEscape();
    ResumeTyping(false);
    return true;
  }
  // The keys back at a refused text (after a menu, a window, a command): it waits selected, as
  // the refusal left it, and what is typed is held back again.
  if (event->type() == QEvent::FocusIn && RefusalKeptIn(editor)) {
    const bool handled = CScrollWnd::eventFilter(watched, event);
    editor.selectAll();
    return handled;
  }
  // (Not the focus the editor gives back as it closes.)
  if (event->type() != QEvent::FocusOut || editor.IsNotifying()) {
    return CScrollWnd::eventFilter(watched, event);
  }
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // (A click on another page's tab, or in the project tree, is a command, which asks first.)
  focusLeftByUser_ = (reason == Qt::MouseFocusReason && !FocusLeavesForCommand()) || reason == Qt::TabFocusReason ||
                     reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (!heldKeys_.empty() && !replaying_) {
    // A click elsewhere gives the refused text up: what was held goes in where it was typed, before
    // the click acts, and the keys then go where the click sent them, unless a text among them is
    // refused again.
    const QPointer<QWidget> destination = QApplication::focusWidget();
    ForwardToEditor(editor, event);
    if (!replayDue_) return true;
    const int horizontal = GetScrollPosition(SB_HORZ);
    const int vertical = GetScrollPosition(SB_VERT);
    ResumeTyping(true);
    if (OpenInplaceEditor() != nullptr) return true;
    // The page stays where it was scrolled, so that the click lands where it was aimed.
    SetScrollPosition(SB_HORZ, horizontal);
    SetScrollPosition(SB_VERT, vertical);
    viewport()->update();
    if (!destination.isNull() && destination->isVisible() && QApplication::focusWidget() != destination) {
      destination->setFocus(Qt::MouseFocusReason);
    }
    return true;
  }
  return CScrollWnd::eventFilter(watched, event);
}

void CProgramEditorMainView::ResumeTyping(bool endLastText) {
  if (!replayDue_ || replaying_) return;
  replayDue_ = false;
  const std::vector<HeldKey> keys = std::exchange(heldKeys_, {});
  const ElementCell after = std::exchange(heldAfter_, ElementCell());
  if (keys.empty() || !PageExists()) return;
  if (after.Network >= 0 && OpenInplaceEditor() == nullptr) GoOnAfterElement(after);
  replaying_ = true;
  for (const HeldKey& held : keys) {
    QKeyEvent key(QEvent::KeyPress, held.Key, held.Modifiers, held.Text);
    keyPressEvent(&key);
  }
  replaying_ = false;
  if (endLastText) {
    for (CInplaceEdit* editor : {&instructionEdit_, &operandEdit_}) {
      if (editor->IsOpen() && !RefusalKeptIn(*editor)) editor->EndAsFocusLoss();
    }
  }
  SayReplacedInReplay();
}

void CProgramEditorMainView::GoOnAfterElement(const ElementCell& cell) {
  ProgramPage& page = Page();
  if (!page.SetSelection(cell.Network, cell.Network, cell.Column, cell.Row)) return;
  page.SelectCursorElement();
  page.MoveCursorAlongRung();
  ShowMovedCursor();
}

void CProgramEditorMainView::SayReplacedInReplay() {
  const std::map<int, std::vector<std::wstring>> replaced = std::exchange(replacedInReplay_, {});
  const std::wstring standing = words_.Standing(this);
  std::wstring said;
  for (const auto& [network, names] : replaced) {
    const std::wstring note = TextReplaced(network, names);
    if (standing.find(note) == std::wstring::npos) said += note + L"\n";
  }
  if (said.empty()) return;
  words_.Say(this, OneLine(said + standing), standing.empty() ? 10000 : 0);
}

int CProgramEditorMainView::KeepText(CInplaceEdit& editor) {
  if (editor.isHidden()) return 0;
  GiveKeyboardFocus(&editor);
  editor.selectAll();
  return 1;
}

void CProgramEditorMainView::ShowInstructionRefusal(const std::wstring& message) {
  refusedText_ = instructionEdit_.text().toStdWString();
  refusedInOperand_ = false;
  SayRefusal(message);
}

void CProgramEditorMainView::SayRefusal(const std::wstring& message) { SayRefusalIn(instructionEdit_, message); }

void CProgramEditorMainView::SayRefusalIn(CInplaceEdit& editor, const std::wstring& message) {
  SayInStatusBar(OneLine(message));
  MarkRefused(editor, message);
  if (editor.isVisible()) {
    refusedText_ = editor.text().toStdWString();
    refusedInOperand_ = &editor == &operandEdit_;
    const PageViewState& state = Page().ViewState;
    refusedCursor_ = ElementCell{state.SelectionFirst, state.CursorColumn, state.CursorRow};
    refusedElement_ = ElementCell{state.SelectionFirst, state.OperandEditor.Column, state.OperandEditor.Row};
  }
  // A correction refused again: what is held back stays quoted with it.
  if (!heldKeys_.empty()) SayHeldBack();
}

void CProgramEditorMainView::MarkRefused(CInplaceEdit& editor, const std::wstring& message) {
  QPalette palette = editPalette_;
  if (!message.empty()) palette.setColor(QPalette::Text, QtDrawResources::Shared().Colour(10));
  editor.setPalette(palette);
  // Unmarked, the operand editor tells what its operand takes.
  const std::wstring tip = message.empty() && &editor == &operandEdit_ ? operandHint_ : message;
  editor.setToolTip(QString::fromStdWString(tip));
}

bool CProgramEditorMainView::ShowsRefusal(const CInplaceEdit& editor) {
  return editor.palette().color(QPalette::Text) == QtDrawResources::Shared().Colour(10);
}

void CProgramEditorMainView::TellUser(const std::wstring& text, int icon) {
  const FocusReturn back(this);
  MessageBoxOk(text, icon);
}

bool CProgramEditorMainView::UserSaysYes(const std::wstring& text, int flags) {
  const FocusReturn back(this);
  return MessageBoxYesNo(text, flags) == kMessageResultYes;
}

bool CProgramEditorMainView::PlaceLine(bool vertical) {
  ProgramPage& page = Page();
  const int network = page.ViewState.SelectionFirst;
  const PlacementLoss loss = page.ElementsRemovedByLine(vertical);
  if (!loss.Beside.empty()) {
    SayInStatusBar(TextNotPlacedBeside(PlacedLineText(vertical), network, loss.Beside, page.ViewState));
    return false;
  }
  if (!(vertical ? page.InsertVerticalLine() : page.InsertHorizontalLine())) return false;
  PublishChange();
  if (!loss.Replaced.empty()) {
    SayPlacementNotes({NoteReplaced(network, loss.Replaced)}, false, network, page.ViewState.CursorColumn,
                      page.ViewState.CursorRow);
  }
  return true;
}

std::wstring CProgramEditorMainView::NoteReplaced(int network, const std::vector<LadElement>& gone) {
  if (gone.empty()) return {};
  if (network != replacedNetwork_ || words_.Standing(this).empty()) replacedRun_.clear();
  replacedNetwork_ = network;
  const ProgramPage& page = Page();
  for (const LadElement& element : gone) {
    replacedRun_.push_back({DescribeLadElement(element, page.ViewState), page.UndoLog.Position});
    if (replaying_) replacedInReplay_[network].push_back(replacedRun_.back().Name);
  }
  promised_ = replacedRun_;
  promisedNetwork_ = network;
  std::vector<std::wstring> names;
  for (const Replaced& replaced : promised_) names.push_back(replaced.Name);
  replacedNote_ = TextReplaced(network, names);
  return replacedNote_;
}

void CProgramEditorMainView::PromiseUndo(const std::wstring& note) {
  replacedNote_ = note;
  promised_ = {{std::wstring(), Page().UndoLog.Position}};
  promisedNetwork_ = -1;
}

void CProgramEditorMainView::KeepUndoPromiseTrue() {
  if (promised_.empty() || !PageExists()) return;
  if (replacedNote_.empty() || words_.Standing(this).find(OneLine(replacedNote_)) == std::wstring::npos) return;
  // A step after the position is undone, or gone with the history.
  const int position = Page().UndoLog.Position;
  const auto undone = [position](const Replaced& replaced) { return replaced.Step > position; };
  if (std::erase_if(promised_, undone) == 0) return;
  std::erase_if(replacedRun_, undone);
  std::vector<std::wstring> names;
  for (const Replaced& replaced : promised_) names.push_back(replaced.Name);
  RestatePromise(names.empty() ? std::wstring() : TextReplaced(promisedNetwork_, names));
}

void CProgramEditorMainView::hideEvent(QHideEvent* event) {
  CScrollWnd::hideEvent(event);
  // Minimized with the workbench, the page is still the one Undo acts on.
  if (event->spontaneous() || promised_.empty()) return;
  RestatePromise(std::wstring());
  promised_.clear();
  replacedRun_.clear();
}

void CProgramEditorMainView::RestatePromise(const std::wstring& note) {
  const std::wstring standing = words_.Standing(this);
  const std::size_t at = replacedNote_.empty() ? std::wstring::npos : standing.find(OneLine(replacedNote_));
  if (at == std::wstring::npos) return;
  std::wstring said = standing;
  said.replace(at, OneLine(replacedNote_).size(), OneLine(note));
  replacedNote_ = note;
  // What else the words said stays; the blank that stood beside the note goes with it.
  if (note.empty() && at < said.size() && said[at] == L' ') {
    said.erase(at, 1);
  } else if (note.empty() && at > 0 && said[at - 1] == L' ') {
    said.erase(at - 1, 1);
  }
  if (said.empty()) return words_.Withdraw(this);
  words_.Say(this, said, 10000);
}

void CProgramEditorMainView::SayClearedRefusal() {
  if (refusedText_.empty() || !RefusingEditor().text().isEmpty()) return;
  const std::vector<std::wstring> held = HeldTexts();
  const RefusedTextReturn how = ReturnOnRefusedText(refusedText_, refusedInOperand_);
  if (held.empty() || !words_.Standing(this).starts_with(OneLine(TextTypedWhileRefused(held, refusedText_, how)))) {
    return;
  }
  words_.Say(this, TextTypedWhileRefused(held, std::wstring(), how), 10000);
}

bool CProgramEditorMainView::CanPlaceFromOutside() {
  // Text and definitions sent from the instruction box and the project tree: where they cannot
  // go, the user is told why.
  ProgramPage& page = Page();
  if (!IsLadder()) {
    TellUser(TextPlaceNeedsLadderPage(), kMessageIconWarning);
    return false;
  }
  if (!page.HasCursor()) {
    TellUser(TextPlaceNeedsCell(), kMessageIconWarning);
    return false;
  }
  return true;
}

std::wstring CProgramEditorMainView::RefusalOfText(const std::wstring& text) {
  ProgramPage& page = Page();
  const int network = page.ViewState.SelectionFirst;
  if (page.HasCursor() && page.Networks()[static_cast<size_t>(network)].Kind != kNetworkLad) {
    return TextNetworkNeedsStlView(network);
  }
  std::wstring refused = ExplainRefusedElementText(text, page.ViewState);
  if (!refused.empty()) return refused;
  LadElement element;
  StlJoin join = StlJoin::None;
  if (!ParseTypedElementText(text, element, page.ViewState, &join)) return std::wstring();
  const TypedPlace place = page.TypedPlaceOf(element, join);
  if (place == TypedPlace::RailOnly || place == TypedPlace::NoBranch || page.CanInsertElementByText(text)) {
    return std::wstring();
  }
  return ExplainRefusedPlacement(element, page.ViewState);
}

bool CProgramEditorMainView::PlaceInstructionText(const std::wstring& text, bool fromOutside) {
  ProgramPage& page = Page();
  if (fromOutside && !CanPlaceFromOutside()) return false;
  if (!page.CanInsertElementByText(std::wstring())) return false;
  if (const std::wstring refused = RefusalOfText(text); !refused.empty()) {
    SayRefusal(refused);
    return false;
  }
  return PlaceAcceptedText(text, fromOutside);
}

PlacementLoss CProgramEditorMainView::RemovedByText(const std::wstring& text, bool fromOutside) {
  ProgramPage& page = Page();
  PlacementLoss loss = page.ElementsRemovedByText(text);
  // The element a double click opened in the input box is edited there, not replaced.
  if (fromOutside && boxEditNetwork_ == page.ViewState.SelectionFirst) std::erase(loss.Replaced, boxEditElement_);
  return loss;
}

bool CProgramEditorMainView::PlaceAcceptedText(const std::wstring& text, bool fromOutside) {
  ProgramPage& page = Page();
  // Typed over an element, what the user left as it showed goes on naming what it named.
  LadElement element;
  StlJoin join = StlJoin::None;
  if (!page.TypedElementAtCursor(text, element, &join)) return false;  // nothing typed
  if (RefusedWhereTyped(element, join, text)) return false;
  return PlaceElement(element, join, RemovedByText(text, fromOutside), [&] { return page.InsertElementByText(text); });
}

bool CProgramEditorMainView::PlaceDefinition(int definitionIndex, bool fromOutside) {
  ProgramPage& page = Page();
  if (fromOutside && !CanPlaceFromOutside()) return false;
  if (!page.CanInsertElementByText(std::wstring())) return false;
  LadElement element;
  if (!BuildLadElementFromDef(definitionIndex, element, page.ViewState)) return false;
  if (RefusedWhereTyped(element, StlJoin::None, std::wstring())) return false;
  if (!page.CanInsertElementByDef(definitionIndex)) {
    if (const std::wstring cannot = ExplainRefusedPlacement(element, page.ViewState); !cannot.empty()) {
      SayRefusal(cannot);
      return false;
    }
  }
  return PlaceElement(element, StlJoin::None, page.ElementsRemovedByDef(definitionIndex),
                      [&] { return page.InsertElementByDef(definitionIndex); });
}

bool CProgramEditorMainView::StandsAtCursor(const LadElement& element) {
  ProgramPage& page = Page();
  const PageViewState& state = page.ViewState;
  if (!page.HasCursor()) return false;
  for (LadElement there : page.Networks()[static_cast<size_t>(state.SelectionFirst)].Grid.Elements) {
    if (!there.InCell || there.Column != state.CursorColumn || there.Row != state.CursorRow) continue;
    there.Column = element.Column;
    there.Row = element.Row;
    return there == element;
  }
  return false;
}

bool CProgramEditorMainView::RefusedWhereTyped(const LadElement& element, StlJoin join, const std::wstring& text) {
  ProgramPage& page = Page();
  switch (page.TypedPlaceOf(element, join)) {
    case TypedPlace::RailOnly:
      SayRefusal(TextStandsAloneAtRail(element.Name));
      return true;
    case TypedPlace::NoBranch:
      if (join == StlJoin::Parallel) {
        SayRefusal(ExplainParallelNotPlaced(text, page.ViewState));
      } else {
        SayRefusal(TextNoBranchFor(DescribeLadElement(element, page.ViewState),
                                   DescribeLadElement(page.RungElement(), page.ViewState)));
      }
      return true;
    default:
      return false;
  }
}

bool CProgramEditorMainView::PlaceElement(const LadElement& element, StlJoin join, const PlacementLoss& loss,
                                          const std::function<bool()>& place) {
  ProgramPage& page = Page();
  const int network = page.ViewState.SelectionFirst;
  const int networks = page.NetworkCount();
  // Nothing beside the cell goes for a typed element: it is refused, the text kept.
  if (!loss.Beside.empty()) {
    SayRefusal(TextNotPlacedBeside(DescribeLadElement(element, page.ViewState), network, loss.Beside, page.ViewState));
    return false;
  }
  // An element typed where the rung had ended starts the next rung.
  const std::wstring ended = page.TypedPlaceOf(element, join) == TypedPlace::NextRung
                                 ? DescribeLadElement(page.RungElement(), page.ViewState)
                                 : std::wstring();
  if (place()) {
    PublishChange();
  } else if (!StandsAtCursor(element)) {
    // No room for it: the status bar says so, and the text stays. (The very element typed again
    // over itself changes nothing, and the rung goes on from it.)
    SayRefusal(TextNoRoomFor(element, page.ViewState));
    return false;
  }
  // The new element (or the same one typed again, which changes nothing) is selected: Enter goes
  // on with its first operand not written yet.
  page.SelectCursorElement();
  const int placedNetwork = page.ViewState.SelectionFirst;
  const LadElement* selected = page.SelectedElement();
  const int placedColumn = selected != nullptr ? selected->Column : -1;
  const int placedRow = selected != nullptr ? selected->Row : -1;
  std::vector<std::wstring> notes;
  if (!loss.Replaced.empty()) notes.push_back(NoteReplaced(network, loss.Replaced));
  if (page.ViewState.SelectionFirst != network) {
    notes.push_back(TextStartsNextRung(ended, DescribeLadElement(element, page.ViewState), page.ViewState.SelectionFirst,
                                       page.NetworkCount() != networks));
  }
  const LadderGrid& grid = page.Networks()[static_cast<size_t>(placedNetwork)].Grid;
  const LadElement* placed = page.SelectedElement();
  // A coil in front of what it would feed: the network does not compile as it stands.
  if (const LadElement* behind = placed != nullptr ? ElementBehindCoil(grid, *placed) : nullptr) {
    notes.push_back(TextCoilBeforeElement(*placed, *behind, placedNetwork, page.ViewState));
  }
  // The new box, or the box the new contact feeds, whose power inputs after the first no contact
  // feeds yet (said once the box is fed; a box that waits for its contact says that).
  const LadElement* box = placed;
  if (RungStep step; placed != nullptr && placed->Kind != kLadKindBlock && FindNextRungStep(grid, *placed, step)) {
    box = ElementFedFromStep(grid, step);
  }
  std::vector<std::wstring> inputs;
  if (box != nullptr) {
    for (const int slot : UnfedPowerInputs(grid, *box)) {
      for (const ElementPin& pin : box->PowerIn) {
        if (pin.Slot == slot) inputs.push_back(pin.Name);
      }
    }
  }
  const LadElement fedBox = box != nullptr ? *box : LadElement();
  // Elements typed or inserted one after another form a rung: the next one goes where it is
  // connected to this one, while Enter still opens the operands of the element just placed. A
  // box that gives no power out ends the rung, and one kept off the rail waits for the contact
  // before it; the status bar says where the next one goes.
  const RungCursor moved = page.MoveCursorAlongRung();
  if (moved != RungCursor::Stays || page.ViewState.SelectionFirst != network) ShowMovedCursor();
  if (!inputs.empty() && moved != RungCursor::Waits) {
    notes.push_back(TextInputsNeedContacts(fedBox.Name, inputs, fedBox.Column == 1));
  }
  if (moved == RungCursor::Branches || moved == RungCursor::Ends) {
    notes.push_back(TextRungEndsAtBox(page.RungElement().Name, moved == RungCursor::Branches));
  }
  if (moved == RungCursor::Waits) notes.push_back(TextBoxWaitsForContact(page.RungElement().Name, page.ViewState));
  // An operand the instruction does not take stays as typed, in red; the status bar says why (so
  // does the element's tooltip, and Compile All).
  // It goes first: the status bar cuts what does not fit.
  const std::wstring refused = ExplainRefusedOperands(element, page.ViewState);
  if (!refused.empty()) notes.insert(notes.begin(), OneLine(refused));
  SayPlacementNotes(notes, !refused.empty(), placedNetwork, placedColumn, placedRow);
  viewport()->update();
  return true;
}

int CProgramEditorMainView::OnOperandEditEnd(const InplaceNotify& notify) {
  const int kept = EndOperandEdit(notify);
  // The refused text written or given up: the pause is over, and what was typed after it goes in
  // once the notification is over (ResumeTyping), into the next operand when the editor went on,
  // else after the element, never over it, as after a text refused in a cell.
  if (refusedText_.empty() && !heldKeys_.empty()) {
    replayDue_ = true;
    heldAfter_ = kept == 0 ? refusedElement_ : ElementCell();
  }
  return kept;
}

int CProgramEditorMainView::EndOperandEdit(const InplaceNotify& notify) {
  if (notify.exitKey == kInplaceExitEscape) {
    GiveUpRefusedText();
    return 0;
  }
  const bool tab = notify.exitKey == kInplaceExitTab || notify.exitKey == kInplaceExitBacktab;
  if (!CanEditBlock() || (notify.exitKey != kInplaceExitEnter && !tab) || notify.value1 != kViewModeLad) return 0;
  const std::wstring text = notify.text != nullptr ? notify.text : L"";
  // A refused text left as it was waits while the window is not active or a command or a window
  // took the focus; a click elsewhere gives it up, as Escape does.
  if (operandEdit_.EndedByFocusLoss() && !endingForCommand_ && RefusalKeptIn(operandEdit_)) {
    if (!isActiveWindow() || !isVisible() || !focusLeftByUser_) return 1;
    GiveUpRefusedText();
    return 0;
  }
  // A correction goes into the operand it was typed for, wherever the cursor went meanwhile.
  if (refusedInOperand_ && !refusedText_.empty()) ReturnToRefusedText();
  ProgramPage& page = Page();
  const int network = page.ViewState.SelectionFirst;
  if (page.IsOperandEditorOpen() && network >= 0 && network < page.NetworkCount() &&
      page.Networks()[static_cast<size_t>(network)].Kind == kNetworkLad) {
    // A text that is no operand of the element (an instruction typed where the next element was
    // meant to go) stays in the editor for correction, red, and the status bar says why; nothing
    // is written, and the keys typed ahead are held back while it waits selected.
    const LadderGrid& grid = page.Networks()[static_cast<size_t>(network)].Grid;
    if (const std::wstring refused = ExplainRefusedOperandText(grid, text, page.ViewState); !refused.empty()) {
      SayRefusalIn(operandEdit_, refused);
      return KeepText(operandEdit_);
    }
  }
  refusedText_.clear();
  if (page.ApplyOperandEdit(text)) {
    viewport()->update();
    NotifyMainFrame(EvProgramEdited, kNoValue);
    WithdrawAfterOperandEdit();
  }
  // Enter goes on to the element's next operand not written yet, Tab to the next operand and
  // Shift+Tab to the one before, so that typing goes on into the element and not into the
  // ladder; a click elsewhere or a command ends the editing.
  if (operandEdit_.EndedByFocusLoss()) return 0;
  if (tab) {
    page.OpenNeighbourOperand(notify.exitKey == kInplaceExitTab);
  } else {
    page.OpenNextEmptyOperand();
  }
  if (!page.IsOperandEditorOpen()) return 0;
  ShowOperandEditor();
  return 1;
}

void CProgramEditorMainView::OnElementListEnd(const InplaceNotify& notify) {
  if (!CanEditBlock() || notify.exitKey != kInplaceExitEnter || notify.value1 != kViewModeLad) return;
  Project& project = CurrentProject();
  const std::vector<ElementChoice> choices = BuildElementChoices(project.Instructions, project.Program, notify.value2);
  if (notify.selected < 0 || notify.selected >= static_cast<int>(choices.size())) return;
  PlaceDefinition(choices[static_cast<size_t>(notify.selected)].DefinitionIndex, false);
}

bool CProgramEditorMainView::CommentHoldsProgram(const std::vector<std::wstring>& lines) {
  // Statement list typed into the comment of a network whose program is still empty was meant as
  // its program.
  ProgramPage& page = Page();
  if (ViewMode() != kViewModeStl || !page.IsCommentEditorOpen()) return false;
  const int index = page.ViewState.SelectionFirst;
  const Network& net = page.Networks()[static_cast<size_t>(index)];
  if (net.Kind != kNetworkStl || lines == net.Comments) return false;
  const bool emptyProgram = std::all_of(net.Lines.begin(), net.Lines.end(), [](const StlLine& line) {
    return line.Mnemonic.empty() && line.Operands.empty() && line.Comments.empty();
  });
  return emptyProgram && ReadsAsStatementList(lines, page.ViewState);
}

int CProgramEditorMainView::OnTextEditNotify(bool comment, const InplaceNotify& notify) {
  if (!CanEditBlock()) return 0;
  ProgramPage& page = Page();
  const std::vector<std::wstring> lines = SplitEditorText(notify.text != nullptr ? notify.text : L"");
  CInplaceMultiLineEditBase& editor = comment ? static_cast<CInplaceMultiLineEditBase&>(commentEdit_)
                                              : static_cast<CInplaceMultiLineEditBase&>(stlEdit_);
  switch (notify.exitKey) {
    case kInplaceExitLineCount: {
      MoveEditorWithContent(&editor, editor);
      if (comment && page.IsCommentEditorOpen()) page.ViewState.CommentEditor.Lines = lines;
      if (!comment && page.IsStlEditorOpen()) page.ViewState.StlEditor.Lines = lines;
      UpdateScrollBars();
      // The editor stays in view as it grows; when it is taller than the view, the line being
      // typed does.
      const auto revealWidget = [this](const QPoint& clientCorner, const QSize& size) {
        const PagePoint corner = ToPage(clientCorner);
        RevealPageRect(Rect{corner.x, corner.y, corner.x + size.width(), corner.y + size.height()});
      };
      revealWidget(editor.pos(), editor.size());
      const QRect caret = editor.cursorRect();
      revealWidget(editor.viewport()->mapTo(viewport(), caret.topLeft()), caret.size());
      viewport()->update();
      return 1;
    }
    case kInplaceExitEnter:
    case kInplaceExitUp:
    case kInplaceExitDown: {
      // Up above the first network's comment cannot move: the editor stays open where it was, and
      // the keys go on into it. Down below the last network's program ends its editor as it does
      // on any other network, the status bar saying that no network follows: what is typed next
      // starts a line of its own after the program (TypeIntoTextEditor), as on a network clicked.
      const int network = page.ViewState.SelectionFirst;
      if (notify.exitKey == kInplaceExitUp && comment && network == 0) return 1;
      const bool last = notify.exitKey == kInplaceExitDown && !comment && network + 1 >= page.NetworkCount();
      bool changed = false;
      const Network was = page.Networks()[static_cast<size_t>(network)];
      // The text read back with what its characters carry (stl_text_clip.h).
      const std::wstring text = editor.Text();
      const auto program = [&] {
        return ReadTaggedStlText(CurrentProject(), blockKey_, text,
                                 text == (notify.text != nullptr ? notify.text : L"") ? editor.Tags() : StlTextTags());
      };
      if (comment && CommentHoldsProgram(lines)) {
        // No question stops the keys: the lines go into the program, in a step after the one
        // that keeps them as the comment, so that Edit > Undo gives them back as typed.
        const std::vector<std::wstring> before = page.Networks()[static_cast<size_t>(network)].Comments;
        page.ApplyCommentEdit(lines);
        changed = page.ApplyCommentAsProgram(program(), &before);
        if (changed) {
          SayInStatusBar(TextCommentMovedToProgram(network));
          PromiseUndo(TextCommentMovedToProgram(network));
        }
      } else {
        changed = comment ? page.ApplyCommentEdit(lines) : page.ApplyStlEdit(program());
      }
      // An operand the edit left to be written again is refused: the status bar says which, and
      // why.
      std::wstring said = DescribeEditRefusedOperands(CurrentProject(), blockKey_, was,
                                                      page.Networks()[static_cast<size_t>(network)], network);
      if (!changed) said.clear();
      if (last) said += (said.empty() ? L"" : L" ") + TextNoNetworkBelow(network);
      if (!said.empty()) SayInStatusBar(said);
      if (changed) NotifyMainFrame(EvProgramEdited, kNoValue);
      if (comment) {
        page.CloseCommentEditor();
      } else {
        page.CloseStlEditor();
      }
      UpdateScrollBars();
      viewport()->update();
      if (notify.exitKey == kInplaceExitUp) OnKeyDown(kKeyUp, false);
      if (notify.exitKey == kInplaceExitDown && !last) OnKeyDown(kKeyDown, false);
      return 0;
    }
    default:
      if (comment) {
        page.CloseCommentEditor();
      } else {
        page.CloseStlEditor();
      }
      return 0;
  }
}

}  // namespace Brenno
