/*
 * One-line in-place editors built on QLineEdit and InplaceEditorState. OpenEdit stores the origin,
 * values and rectangle, fills in the text and shows the box. Enter, Escape, an ending Tab and the
 * loss of the focus end the edit, and Commit hands the current text to CommitRecord. ResetEditor
 * clears the state, gives the keys back to the owner and hides the box. The table's box lets arrow
 * keys at the text's edges reach its parent, the program editor's box swallows clicks just after
 * opening, and the item view's box commits and closes through its delegate's signals.
 */
#include "ui/widgets/inplace_edit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include "ui/widgets/inplace_focus.h"

namespace Brenno {

CInplaceLineEditBase::CInplaceLineEditBase(QWidget* parent, bool wantAllKeys, bool tabEnds)
    : QLineEdit(parent), InplaceEditorState(this), wantAllKeys_(wantAllKeys), tabEnds_(tabEnds) {
  setFrame(true);
  setTextMargins(0, 0, 0, 0);
  // Stays hidden until OpenEdit shows it over its rectangle.
  hide();
}

void CInplaceLineEditBase::OpenEdit(int x, int y, const std::wstring& text, int v1, int v2, const Rect& r) {
  openingText_ = text;
  StoreOpening(x, y, v1, v2, r);
  setText(QString::fromStdWString(text));
  ShowAt(r, false);
  lineCount_ = 1;
}

void CInplaceLineEditBase::Commit() {
  const std::wstring current = text().toStdWString();
  CommitRecord(current.c_str(), -1);
}

void CInplaceLineEditBase::ResetEditor() {
  openingText_.clear();
  ClearState();
  lineCount_ = 0;
  // The keys are handed back before the box hides, so the focus does not wander along the focus
  // chain when the focused box disappears.
  ReturnFocusToOwner(this, NotifyOwner());
  hide();
  clear();
  setGeometry(0, 0, 0, 0);
}

bool CInplaceLineEditBase::event(QEvent* e) {
  if (HandleWorkbenchKey(e)) return true;
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Ctrl+Alt is not counted as Alt, so characters typed with it still go into the text.
    const bool alt = (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Only the KeyPress ends the edit, with TabExitKey's code; consuming the event keeps Tab from
    // moving the focus.
    if (tabEnds_ && e->type() == QEvent::KeyPress && TabExitKey(*key) != 0) {
      EndEdit(TabExitKey(*key), e);
      return true;
    }
    if ((alt && !key->text().isEmpty()) || (wantAllKeys_ && tab)) {
      // Alt+character would reach the menus; Tab would move the focus. Both end here.
      e->accept();
      return true;
    }
  }
  return QLineEdit::event(e);
}

void CInplaceLineEditBase::keyPressEvent(QKeyEvent* e) {
  if (IsEnterKey(*e)) return EndEdit(kInplaceExitEnter, e);
  switch (e->key()) {
    case Qt::Key_Escape:
      // Commit reads text(), so putting the opening text back first means the owner receives it
      // unchanged.
      setText(QString::fromStdWString(openingText_));
      return EndEdit(kInplaceExitEscape, e);
    default:
      QLineEdit::keyPressEvent(e);
      // Accepted even when the line edit itself ignored it, so keys such as Up never reach the
      // parent.
      if (wantAllKeys_) e->accept();
  }
}

void CInplaceLineEditBase::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  CommitOnFocusOut(*e);
}

void CInplaceLineEditBase::contextMenuEvent(QContextMenuEvent* e) { ShowOwnerContextMenu(*e); }

void RunLineEditTextCommand(QLineEdit& edit, InplaceTextCommand command) {
  switch (command) {
    case InplaceTextCommand::Cut: edit.cut(); break;
    case InplaceTextCommand::Copy: edit.copy(); break;
    case InplaceTextCommand::Paste: edit.paste(); break;
    case InplaceTextCommand::Delete: edit.del(); break;
    case InplaceTextCommand::SelectAll: edit.selectAll(); break;
    case InplaceTextCommand::Undo: edit.undo(); break;
    case InplaceTextCommand::Redo: edit.redo(); break;
  }
}

void CInplaceLineEditBase::RunTextCommand(InplaceTextCommand command) { RunLineEditTextCommand(*this, command); }

CExtendInplaceEdit::CExtendInplaceEdit(QWidget* parent) : CInplaceLineEditBase(parent, false, true) {}

void CExtendInplaceEdit::Open(int originX, int originY, const std::wstring& text, int value1, int value2,
                              const Rect& rect, const std::wstring* typed) {
  OpenEdit(originX, originY, text, value1, value2, rect);
  // Without typed characters the whole text is selected, so the first key replaces it.
  if (typed == nullptr) return selectAll();
  setText(QString::fromStdWString(*typed));
  // Caret after the typed characters, with nothing selected.
  end(false);
}

void CExtendInplaceEdit::keyPressEvent(QKeyEvent* e) {
  // The edit's own undo would keep the characters that opened it, typed before it had the keys.
  if (e->matches(QKeySequence::Undo)) {
    setText(QString::fromStdWString(OpeningText()));
    // Selected, so the next key typed replaces the restored text.
    selectAll();
    return e->accept();
  }
  // Keypad arrows count as plain.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool atStart = e->key() == Qt::Key_Left && cursorPosition() == 0;
  const bool atEnd = e->key() == Qt::Key_Right && cursorPosition() == text().size();
  // An ignored key goes on to the table: with text "ab" and the caret at 2, Right passes through.
  if (plain && !hasSelectedText() && (atStart || atEnd)) return e->ignore();
  CInplaceLineEditBase::keyPressEvent(e);
}

CInplaceEdit::CInplaceEdit(QWidget* parent) : CInplaceLineEditBase(parent, true, false) {}

void CInplaceEdit::Open(int originX, int originY, const std::wstring& text, int value1, const Rect& rect) {
  OpenEdit(originX, originY, text, value1, 0, rect);
  opened_.start();
}

bool CInplaceEdit::JustOpened() const {
  return opened_.isValid() && opened_.elapsed() <= QApplication::doubleClickInterval();
}

void CInplaceEdit::mousePressEvent(QMouseEvent* event) {
  // Accepted without passing it on, so the selection the opening made stays and typing replaces
  // it.
  if (JustOpened()) return event->accept();
  CInplaceLineEditBase::mousePressEvent(event);
}

void CInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (JustOpened()) return event->accept();
  CInplaceLineEditBase::mouseDoubleClickEvent(event);
}

CItemInplaceEdit::CItemInplaceEdit(QWidget* parent, const QAbstractItemDelegate* delegate, InplaceNotifyOwner* owner)
    : QLineEdit(parent), InplaceEditorState(this) {
  SetNotifyOwner(owner);
  connect(this, &CItemInplaceEdit::CommitRequested, delegate, &QAbstractItemDelegate::commitData);
  connect(this, &CItemInplaceEdit::CloseRequested, delegate, &QAbstractItemDelegate::closeEditor);
}

bool CItemInplaceEdit::event(QEvent* e) { return HandleWorkbenchKey(e) || QLineEdit::event(e); }

void CItemInplaceEdit::Commit() {
  // What the delegate does when the box loses the focus: the view stores the text and closes
  // (hides) the box.
  emit CommitRequested(this);
  emit CloseRequested(this, QAbstractItemDelegate::NoHint);
}

// RevertModelCache closes the box without the commitData that Commit sends first.
void CItemInplaceEdit::ResetEditor() { emit CloseRequested(this, QAbstractItemDelegate::RevertModelCache); }

}  // namespace Brenno
