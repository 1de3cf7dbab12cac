#include "ui/widgets/inplace_notify.h"

#include <QKeySequence>
#include <QRect>

#include <algorithm>

namespace Brenno {

namespace {

// The editors of the process, made and destroyed on the GUI thread only.
std::vector<InplaceEditorState*>& Registry() {
  static std::vector<InplaceEditorState*> editors;
  return editors;
}

}  // namespace

bool InplaceNotifyOwner::EndEditForCommand(InplaceEditorState& editor) { return editor.EndAsFocusLoss(); }

std::optional<KeptRefusal> InplaceNotifyOwner::RefusalKeptIn(const InplaceEditorState&) { return std::nullopt; }

void InplaceNotifyOwner::SayKeptRefusal(InplaceEditorState&) {}

void InplaceNotifyOwner::DropKeptRefusal(InplaceEditorState& editor) { editor.EndAsEscape(); }

void InplaceNotifyOwner::OnInplaceContextMenu(InplaceEditorState&, const QPoint&) {}

InplaceEditorState::InplaceEditorState(QWidget* self) : self_(self) { Registry().push_back(this); }

InplaceEditorState::~InplaceEditorState() { std::erase(Registry(), this); }

const std::vector<InplaceEditorState*>& InplaceEditorState::AllEditors() { return Registry(); }

void InplaceEditorState::ShowOwnerContextMenu(QContextMenuEvent& e) {
  e.accept();
  if (InplaceNotifyOwner* owner = NotifyOwner()) owner->OnInplaceContextMenu(*this, e.globalPos());
}

InplaceNotifyOwner* InplaceEditorState::NotifyOwner() const {
  if (owner_ != nullptr) return owner_;
  return dynamic_cast<InplaceNotifyOwner*>(self_->parentWidget());
}

void InplaceEditorState::StoreOpening(int x, int y, int v1, int v2, const Rect& r) {
  OriginX = x;
  OriginY = y;
  Value1 = v1;
  Value2 = v2;
  EditRect = r;
  ExitKey = kInplaceExitEscape;
  focusLost_ = false;
  enterKey_ = false;
}

void InplaceEditorState::ClearState() {
  Value1 = Value2 = 0;
  EditRect = Rect{};
  OriginX = OriginY = 0;
  ExitKey = kInplaceExitEscape;
}

int InplaceEditorState::SendNotify(const wchar_t* text, int selected) {
  InplaceNotifyOwner* owner = NotifyOwner();
  if (owner == nullptr) return 0;
  InplaceNotify notify;
  notify.hdr.hwndFrom = self_;
  notify.hdr.idFrom = controlId_;
  notify.hdr.code = kInplaceNotifyCode;
  notify.text = text;
  notify.selected = selected;
  notify.value1 = Value1;
  notify.value2 = Value2;
  notify.exitKey = ExitKey;
  return owner->OnInplaceNotify(controlId_, notify);
}

bool InplaceEditorState::Create(QWidget* parent, int controlId) {
  if (parent == nullptr) return false;
  self_->setParent(parent);
  controlId_ = controlId;
  self_->setGeometry(0, 0, 0, 0);
  self_->hide();
  return true;
}

void InplaceEditorState::ShowAt(const Rect& r, bool repaint) {
  MoveWindowToRect(self_, r, repaint);
  self_->show();
  self_->raise();
  // The editor ends when it loses the keyboard focus, so it must really get it: a window that
  // is not active (a dialog closed on a desktop without window manager leaves none active) only
  // remembers the focus and sends no focus events, and the editor would outlive any click
  // elsewhere.
  QWidget* window = self_->window();
  if (window->isVisible() && !window->isActiveWindow()) window->activateWindow();
  self_->setFocus(Qt::OtherFocusReason);
}

void InplaceEditorState::CommitRecord(const wchar_t* text, int selected) {
  if (busy_ != 0) return;
  busy_ = 1;
  const QPointer<QWidget> alive(self_);
  const int answer = SendNotify(text, selected);
  if (alive.isNull()) return;
  if (answer == 0) ResetEditor();
  busy_ = 0;
}

void InplaceEditorState::EndEdit(int exitKey, QEvent* e) {
  ExitKey = exitKey;
  focusLost_ = false;
  enterKey_ = exitKey == kInplaceExitEnter;
  Commit();  // may destroy the editor: only the event is touched after it
  e->accept();
}

void InplaceEditorState::CommitOnFocusOut(const QFocusEvent& e) {
  // A menu opened over the editor (or the menu bar taking the keys) gives them back when it
  // closes: the editing goes on.
  if (e.reason() == Qt::PopupFocusReason || e.reason() == Qt::MenuBarFocusReason) return;
  EndAsFocusLoss();
}

namespace {

// A key the platform's line and text controls bind to a change of the text that no command of the
// workbench names: the whole line, the rest of it, or the character after the caret taken with
// Ctrl (the Delete key itself deletes as its name says).
bool ChangesTextUnasked(const QKeyEvent& key) {
  return key.matches(QKeySequence::DeleteCompleteLine) || key.matches(QKeySequence::DeleteEndOfLine) ||
         (key.matches(QKeySequence::Delete) && key.key() != Qt::Key_Delete);
}

}  // namespace

bool InplaceEditorState::HandleWorkbenchKey(QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
  const auto& key = *static_cast<const QKeyEvent*>(e);
  const bool press = e->type() == QEvent::KeyPress;
  if (ChangesTextUnasked(key)) {
    // Left to the shortcuts, where a command may have it; pressed, it does nothing here.
    e->setAccepted(press);
    return true;
  }
  if (TakesTextCommands() && key.keyCombination() == kRedoKey && !key.matches(QKeySequence::Redo)) {
    if (press) RunTextCommand(InplaceTextCommand::Redo);
    e->accept();
    return true;
  }
  return false;
}

bool InplaceEditorState::EndAsFocusLoss() { return EndWithKey(kInplaceExitEnter, true); }

bool InplaceEditorState::EndAsEnter() { return EndWithKey(kInplaceExitEnter, false); }

bool InplaceEditorState::EndAsEscape() { return EndWithKey(kInplaceExitEscape, false); }

bool InplaceEditorState::EndWithKey(int exitKey, bool focusLost) {
  if (self_->isHidden()) return true;
  if (busy_ != 0) return false;
  const QPointer<QWidget> alive(self_);
  ExitKey = exitKey;
  focusLost_ = focusLost;
  enterKey_ = false;
  Commit();  // may destroy the editor
  return alive.isNull() || alive->isHidden();
}

int TabExitKey(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  if (event.key() == Qt::Key_Backtab || (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier))) {
    return kInplaceExitBacktab;
  }
  return event.key() == Qt::Key_Tab ? kInplaceExitTab : 0;
}

bool IsEnterKey(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return true;
  return event.text() == QStringLiteral("\n") && !(event.modifiers() & Qt::ControlModifier);
}

bool IsTypedText(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void MoveWindowToRect(QWidget* window, const Rect& rect, bool repaint) {
  if (window == nullptr) return;
  window->setGeometry(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  // Repainted with the frame, once however often it moves before the frame is drawn (a paste or
  // an undo in a long statement-list editor moves it with every scroll step of the view).
  if (repaint) window->update();
}

}  // namespace Brenno
