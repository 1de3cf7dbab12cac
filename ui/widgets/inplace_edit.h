// The one-line in-place edit boxes: CExtendInplaceEdit, which the table control lays over a
// cell, and CInplaceEdit, which the program editor view lays over an operand. Both end the
// editing with Enter (exit key 13), Escape (27, the opening text put back) or the loss of the
// focus (13), and report through InplaceNotify (ui/widgets/inplace_notify.h). The table's edit
// box also ends it with Tab (9) and Shift+Tab (-9), so that the table moves on to another cell.
// CItemInplaceEdit is the edit box an item view's delegate opens over an item (the project
// tree's label editing), ended by that view as every item view ends its editors.
//
// Use: construct, Create(parent, id) once (the editor stays hidden), set its font (and palette
// for a text colour), then Open(...) for each edit; the owner's OnInplaceNotify answer 0 closes
// it again. Alt+character does not reach the menus while the editor has the focus; the keys of the
// workbench's commands reach them (InplaceEditorState::HandleWorkbenchKey). The right button shows
// the owner's context menu, whose Edit commands act on the editor's text.
#pragma once

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QLineEdit>

#include <string>

#include "ui/widgets/inplace_notify.h"

namespace Brenno {

// An Edit command on the text of a one-line editor, as its keys do it there.
void RunLineEditTextCommand(QLineEdit& edit, InplaceTextCommand command);

class CInplaceLineEditBase : public QLineEdit, public InplaceEditorState {
  Q_OBJECT
 public:
  // The text given at opening (Escape puts it back).
  const std::wstring& OpeningText() const { return openingText_; }
  // The number of lines the editor held when last measured (1 while open, 0 when closed).
  int LineCount() const { return lineCount_; }
  // Tab and Shift+Tab end the editing (exit keys 9 and -9), so that the owner moves on to its
  // next or previous field.
  void SetTabEnds(bool ends) { tabEnds_ = ends; }
  bool TakesTextCommands() const override { return true; }
  void RunTextCommand(InplaceTextCommand command) override;

 protected:
  // wantAllKeys: Tab and Shift+Tab are swallowed; tabEnds: they end the editing.
  CInplaceLineEditBase(QWidget* parent, bool wantAllKeys, bool tabEnds);
  void OpenEdit(int x, int y, const std::wstring& text, int v1, int v2, const Rect& r);
  // Sends the notification and closes the editor when the owner answers 0.
  void Commit() override;
  void ResetEditor() override;

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::wstring openingText_;
  int lineCount_ = 0;
  bool wantAllKeys_;
  bool tabEnds_;
};

// The table control's edit box: opened with the origin, the cell's text, value 1, value 2 and the
// rectangle, and with the characters typed on the cell when they opened it. Tab and Shift+Tab end
// the editing (exit keys 9 and -9). The keys that move nowhere in one line of text go on to the
// table, which ends the edit as Enter does and moves its cursor: Up, Down, Page Up, Page Down,
// Ctrl+Home, Ctrl+End, and Left at the start of the text or Right at its end while nothing is
// selected. Undo (Ctrl+Z) gives up all that was typed, back to the cell's text, selected.
class CExtendInplaceEdit : public CInplaceLineEditBase {
  Q_OBJECT
 public:
  explicit CExtendInplaceEdit(QWidget* parent = nullptr);
  // Without `typed` the cell's text opens selected; with it the edit holds the typed characters,
  // the caret after them, and the cell's text is what Escape and Undo give back.
  void Open(int originX, int originY, const std::wstring& text, int value1, int value2, const Rect& rect,
            const std::wstring* typed = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The program editor view's operand and instruction edit box: value 2 is 0. It keeps every key
// (Tab, Enter, Escape, arrows) also inside dialogs; Tab ends the edit only when its owner asks for
// that. It opens under the pointer on a click, so the second click of a double click lands on it:
// a press within the double-click time of its opening leaves the text as the opening selected it
// (the whole operand), and typing replaces it, never appends. Its own undo (Ctrl+Z) is the one
// Edit > Undo and Redo reach while it has the keys.
class CInplaceEdit : public CInplaceLineEditBase {
  Q_OBJECT
 public:
  explicit CInplaceEdit(QWidget* parent = nullptr);
  void Open(int originX, int originY, const std::wstring& text, int value1, const Rect& rect);
  bool TakesUndoCommand(InplaceTextCommand) const override { return true; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool JustOpened() const;
  QElapsedTimer opened_;
};

// The edit box an item view's delegate makes in createEditor, for the view to open, place and
// close as its editors: Enter, Escape and the loss of the focus end it through the delegate as
// in any item view. It is an in-place editor of the workbench's rule: a command ends it as the
// loss of the focus does (the delegate hands the text to the view, which closes the box), and
// the Edit commands act on its text. Open while the view shows it.
class CItemInplaceEdit : public QLineEdit, public InplaceEditorState {
  Q_OBJECT
 public:
  // `owner` is the view, which takes the keys back when the box closes (also after a message).
  CItemInplaceEdit(QWidget* parent, const QAbstractItemDelegate* delegate, InplaceNotifyOwner* owner);
  bool TakesTextCommands() const override { return true; }
  void RunTextCommand(InplaceTextCommand command) override { RunLineEditTextCommand(*this, command); }

 signals:
  // Passed on as the delegate's commitData and closeEditor.
  void CommitRequested(QWidget* editor);
  void CloseRequested(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);

 protected:
  bool event(QEvent* event) override;
  // The text to the view as the loss of the focus gives it, and the box closed.
  void Commit() override;
  // The box closed without handing its text on.
  void ResetEditor() override;
};

}  // namespace Brenno
