// The multi-line in-place edit boxes of the program editor view: CInplaceEditComment (network
// comments) and CInplaceEditContent (statement-list text). Enter starts a new line; the editing
// ends with Escape (27, opening text put back), Up on the first line (38), Down on the last line
// (40) or the loss of the focus (13). Whenever the number of lines changes, the editor's rect
// grows to top + lines x 13 + 4 and the owner gets a notification with exit key 45 (the editor
// stays open whatever it answers); the owner moves the editor onto the new EditRect. Wheel turns go
// to the owner, which scrolls, and the right button shows the owner's context menu; the middle
// button stays with the editor, which pastes the X selection where it is released. Values 1 and
// 2 are always 0.
//
// The editor knows which characters the user typed in this editing session (keys, the input
// method) as opposed to those that were there when it opened or came in by a paste the owner
// vouches for: each character carries the mark in its format, so that the text keeps it through
// later edits and Undo and Redo give it back with the text they give back.
#pragma once

#include <QPlainTextEdit>
#include <QTextFormat>

#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/inplace_notify.h"

namespace Brenno {

class CInplaceMultiLineEditBase : public QPlainTextEdit, public InplaceEditorState {
  Q_OBJECT
 public:
  // Pixels per line and the extra pixels of the grown rectangle.
  static constexpr int kLineHeight = 13;
  static constexpr int kExtraHeight = 4;

  void Open(int originX, int originY, const std::wstring& text, const Rect& rect);
  const std::wstring& OpeningText() const { return openingText_; }
  int LineCount() const { return lineCount_; }
  // The editor's text.
  std::wstring Text() const { return toPlainText().toStdWString(); }
  bool TakesTextCommands() const override { return true; }
  void RunTextCommand(InplaceTextCommand command) override;

  // The owner's part in the editor's own cut, copy and drag of text (the text taken, and the
  // first and last line of the editor's text it is taken from), and in a paste or drop: true when
  // the owner vouches for the text offered (its own cut or copy remembered it), `insert` being
  // what goes in for it; false when the text goes in as the user's own, as if typed. Unset, the
  // text goes in as it is, as typed.
  std::function<void(const std::wstring& text, int firstLine, int lastLine)> TextTaken;
  std::function<bool(const std::wstring& text, std::wstring& insert)> TextOffered;

  // The character format property that marks a typed character.
  static constexpr int kTypedProperty = QTextFormat::UserProperty + 1;
  // Which characters of each line of Text() (lines cut at "\n") the user typed.
  std::vector<std::vector<bool>> TypedCharacters() const;
  // `text` goes in at the cursor as typed by the user (the owner passes on a key that opened the
  // editor).
  static void InsertTyped(QTextCursor& cursor, const QString& text);

 protected:
  explicit CInplaceMultiLineEditBase(QWidget* parent);
  void Commit() override;
  void ResetEditor() override;
  void OnTextChanged();
  void SetTextQuietly(const std::wstring& text);

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // What a paste (Ctrl+V, Edit > Paste, the middle button's X selection) or a drop offers goes in
  // as plain text, or nothing goes in when it offers none. The toolkit's own insertion is not
  // used: in Qt 6.4 it reads the first offered format without asking whether there is one, so
  // an offer of no format at all - the X selection or clipboard when no program owns it - would
  // end the process.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // A key that the text control takes as text to insert.
  static bool TypesText(const QKeyEvent& event);
  // The text just gone in before the caret (a key's, the input method's) marked typed.
  void MarkTypedBeforeCaret(const QString& text);
  // Which characters of the document's plain text are typed, one flag per UTF-16 unit.
  std::vector<bool> TypedUnits() const;
  // `text` in at the caret, over the selection, marked typed where `typed` says (one flag per
  // UTF-16 unit, or none: all as `allTyped`), as one undo step.
  void InsertMarked(const QString& text, const std::vector<bool>& typed, bool allTyped);

  std::wstring openingText_;
  int lineCount_ = 0;
  bool quiet_ = false;
  // What the editor's own cut, copy or drag last took, and which of its characters were typed: a
  // paste of that same text the owner vouches for gives them back as they were.
  mutable QString takenText_;
  mutable std::vector<bool> takenTyped_;
};

class CInplaceEditComment : public CInplaceMultiLineEditBase {
  Q_OBJECT
 public:
  explicit CInplaceEditComment(QWidget* parent = nullptr);
};

class CInplaceEditContent : public CInplaceMultiLineEditBase {
  Q_OBJECT
 public:
  explicit CInplaceEditContent(QWidget* parent = nullptr);
};

}  // namespace Brenno
