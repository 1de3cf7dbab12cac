#include "ui/widgets/inplace_edit_comment.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {

// The format with the typed mark set or cleared.
QTextCharFormat Marked(QTextCharFormat format, bool typed) {
  if (typed) {
    format.setProperty(CInplaceMultiLineEditBase::kTypedProperty, true);
  } else {
    format.clearProperty(CInplaceMultiLineEditBase::kTypedProperty);
  }
  return format;
}

}  // namespace

CInplaceMultiLineEditBase::CInplaceMultiLineEditBase(QWidget* parent)
    : QPlainTextEdit(parent), InplaceEditorState(this) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(1);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
  hide();
}

void CInplaceMultiLineEditBase::SetTextQuietly(const std::wstring& text) {
  quiet_ = true;
  // The text goes in in the caret's character format, which must not be the typed one.
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  cursor.setCharFormat(QTextCharFormat());
  setTextCursor(cursor);
  setPlainText(QString::fromStdWString(text));
  quiet_ = false;
}

std::vector<bool> CInplaceMultiLineEditBase::TypedUnits() const {
  const QTextDocument& text = *document();
  std::vector<bool> units(static_cast<size_t>(std::max(0, text.characterCount() - 1)), false);
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().boolProperty(kTypedProperty)) continue;
      const size_t end = std::min(units.size(), static_cast<size_t>(fragment.position() + fragment.length()));
      for (size_t i = static_cast<size_t>(fragment.position()); i < end; ++i) units[i] = true;
    }
  }
  return units;
}

std::vector<std::vector<bool>> CInplaceMultiLineEditBase::TypedCharacters() const {
  // One flag per character as Text() gives it: a surrogate pair is one.
  const QString text = toPlainText();
  const std::vector<bool> units = TypedUnits();
  const auto typed = [&](qsizetype i) { return static_cast<size_t>(i) < units.size() && units[static_cast<size_t>(i)]; };
  std::vector<std::vector<bool>> lines(1);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      lines.emplace_back();
      continue;
    }
    bool any = typed(i);
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) any = typed(++i) || any;
    lines.back().push_back(any);
  }
  return lines;
}

void CInplaceMultiLineEditBase::InsertTyped(QTextCursor& cursor, const QString& text) {
  cursor.insertText(text, Marked(cursor.charFormat(), true));
}

void CInplaceMultiLineEditBase::InsertMarked(const QString& text, const std::vector<bool>& typed, bool allTyped) {
  QTextCursor cursor = textCursor();
  const QTextCharFormat format = cursor.charFormat();
  cursor.beginEditBlock();
  if (typed.size() != static_cast<size_t>(text.size())) {
    cursor.insertText(text, Marked(format, allTyped));
  } else {
    for (qsizetype start = 0; start < text.size();) {
      const bool mark = typed[static_cast<size_t>(start)];
      qsizetype end = start;
      while (end < text.size() && typed[static_cast<size_t>(end)] == mark) ++end;
      cursor.insertText(text.mid(start, end - start), Marked(format, mark));
      start = end;
    }
  }
  cursor.endEditBlock();
  setTextCursor(cursor);
}

bool CInplaceMultiLineEditBase::TypesText(const QKeyEvent& e) {
  // As the text control decides whether a key inserts its text.
  const QString text = e.text();
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  if (c.category() == QChar::Other_Format) return true;
  if (e.modifiers() == Qt::ControlModifier || e.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)) return false;
  return c.isPrint() || c == u'\t' || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

void CInplaceMultiLineEditBase::MarkTypedBeforeCaret(const QString& text) {
  const int end = textCursor().position();
  const int start = end - static_cast<int>(text.size());
  if (text.isEmpty() || start < 0) return;
  QTextCursor range(document());
  range.setPosition(start);
  range.setPosition(end, QTextCursor::KeepAnchor);
  if (range.selectedText() != text) return;
  const QTextBlock block = document()->findBlock(start);
  bool marked = true;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd() && marked; ++it) {
    const QTextFragment fragment = it.fragment();
    marked = fragment.position() >= end || fragment.position() + fragment.length() <= start ||
             fragment.charFormat().boolProperty(kTypedProperty);
  }
  if (marked) return;
  range.mergeCharFormat(Marked(QTextCharFormat(), true));
}

void CInplaceMultiLineEditBase::Open(int x, int y, const std::wstring& text, const Rect& r) {
  openingText_ = text;
  StoreOpening(x, y, 0, 0, r);
  SetTextQuietly(text);
  ShowAt(r, false);
  lineCount_ = document()->blockCount();
}

void CInplaceMultiLineEditBase::Commit() {
  const std::wstring current = Text();
  CommitRecord(current.c_str(), -1);
}

void CInplaceMultiLineEditBase::ResetEditor() {
  openingText_.clear();
  ClearState();
  lineCount_ = 0;
  ReturnFocusToOwner(this, NotifyOwner());
  hide();
  SetTextQuietly(std::wstring());
  setGeometry(0, 0, 0, 0);
}

void CInplaceMultiLineEditBase::OnTextChanged() {
  if (quiet_ || busy_ != 0 || isHidden()) return;
  const int lines = document()->blockCount();
  if (lines == lineCount_) return;
  lineCount_ = lines;
  EditRect.bottom = EditRect.top + lines * kLineHeight + kExtraHeight;
  ExitKey = kInplaceExitLineCount;
  busy_ = 1;
  QPointer<QWidget> alive(this);
  const std::wstring current = Text();
  SendNotify(current.c_str(), -1);
  if (alive.isNull()) return;
  busy_ = 0;
}

bool CInplaceMultiLineEditBase::event(QEvent* e) {
  if (HandleWorkbenchKey(e)) return true;
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    const bool alt = (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
    if (alt && !key->text().isEmpty()) {
      e->accept();
      return true;
    }
    if (e->type() == QEvent::ShortcutOverride) {
      // Every key belongs to the editor while it is open.
      switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
          e->accept();
          return true;
        default: break;
      }
    }
  }
  return QPlainTextEdit::event(e);
}

void CInplaceMultiLineEditBase::keyPressEvent(QKeyEvent* e) {
  QTextCursor cursor = textCursor();
  if (IsEnterKey(*e)) {
    // Every Enter starts a new line (Shift+Return as well, which would otherwise break the
    // line inside its paragraph, so that the editor would neither count nor grow it).
    cursor.insertBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    e->accept();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Escape:
      SetTextQuietly(openingText_);
      return EndEdit(kInplaceExitEscape, e);
    case Qt::Key_Up:
      if (!cursor.hasSelection() && cursor.blockNumber() == 0) return EndEdit(kInplaceExitUp, e);
      break;
    case Qt::Key_Down:
      if (!cursor.hasSelection() && cursor.blockNumber() == document()->blockCount() - 1) {
        return EndEdit(kInplaceExitDown, e);
      }
      break;
    default: break;
  }
  if (TypesText(*e) && !isReadOnly()) {
    // The key's text goes in in the typed format, so that what is typed key after key stays one
    // undo step as the text control makes it. The format of the text to come is the caret's only
    // without a selection: one typed over is taken out first, in the same undo step.
    QTextCursor cursor = textCursor();
    const QTextCharFormat typed = Marked(cursor.charFormat(), true);
    const bool over = cursor.hasSelection();
    if (over) {
      cursor.beginEditBlock();
      cursor.removeSelectedText();
      setTextCursor(cursor);
    }
    setCurrentCharFormat(typed);
    QPlainTextEdit::keyPressEvent(e);
    MarkTypedBeforeCaret(e->text());
    if (over) cursor.endEditBlock();
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
  e->accept();
}

void CInplaceMultiLineEditBase::inputMethodEvent(QInputMethodEvent* e) {
  const QString committed = e->commitString();
  if (committed.isEmpty() || isReadOnly()) return QPlainTextEdit::inputMethodEvent(e);
  // The text the input method commits goes in marked typed, in one undo step.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  QPlainTextEdit::inputMethodEvent(e);
  MarkTypedBeforeCaret(committed);
  cursor.endEditBlock();
}

void CInplaceMultiLineEditBase::mousePressEvent(QMouseEvent* e) {
  QPlainTextEdit::mousePressEvent(e);
  // The text control passes the middle and the right button on, and the owner would take the
  // focus (which ends the editor) before the release pastes into it or the context menu acts on
  // its text.
  if (e->button() == Qt::MiddleButton || e->button() == Qt::RightButton) e->accept();
}

void CInplaceMultiLineEditBase::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  CommitOnFocusOut(*e);
}

void CInplaceMultiLineEditBase::wheelEvent(QWheelEvent* e) {
  if (QWidget* target = WheelTargetOf(this, NotifyOwner())) {
    QWheelEvent copy(target->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                     e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
    QCoreApplication::sendEvent(target, &copy);
  }
  e->accept();
}

void CInplaceMultiLineEditBase::contextMenuEvent(QContextMenuEvent* e) { ShowOwnerContextMenu(*e); }

bool CInplaceMultiLineEditBase::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void CInplaceMultiLineEditBase::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !canInsertFromMimeData(source)) return;
  // A text the owner does not vouch for is the user's own, as if typed; one it vouches for is
  // not, except what the user typed in the text the editor itself took.
  std::wstring insert;
  const bool vouched = TextOffered && TextOffered(source->text().toStdWString(), insert);
  const QString text = vouched ? QString::fromStdWString(insert) : source->text();
  InsertMarked(text, vouched && text == takenText_ ? takenTyped_ : std::vector<bool>(), !vouched);
  ensureCursorVisible();
}

QMimeData* CInplaceMultiLineEditBase::createMimeDataFromSelection() const {
  QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
  const QTextCursor cursor = textCursor();
  if (data != nullptr && cursor.hasSelection()) {
    takenText_ = data->text();
    const std::vector<bool> units = TypedUnits();
    const auto first = units.begin() + std::min<std::ptrdiff_t>(cursor.selectionStart(), std::ssize(units));
    const auto last = units.begin() + std::min<std::ptrdiff_t>(cursor.selectionEnd(), std::ssize(units));
    takenTyped_.assign(first, last);
  }
  if (data != nullptr && TextTaken && cursor.hasSelection()) {
    const int first = document()->findBlock(cursor.selectionStart()).blockNumber();
    const QTextBlock end = document()->findBlock(cursor.selectionEnd());
    // A selection that ends where a line begins takes nothing of that line.
    const int last = end.blockNumber() - (cursor.selectionEnd() == end.position() && end.blockNumber() > first ? 1 : 0);
    TextTaken(data->text().toStdWString(), first, last);
  }
  return data;
}

void CInplaceMultiLineEditBase::RunTextCommand(InplaceTextCommand command) {
  switch (command) {
    case InplaceTextCommand::Cut: cut(); break;
    case InplaceTextCommand::Copy: copy(); break;
    case InplaceTextCommand::Paste: paste(); break;
    case InplaceTextCommand::Delete: {
      // The selection, or the character after the caret, as the Delete key takes it.
      QTextCursor cursor = textCursor();
      cursor.deleteChar();
      setTextCursor(cursor);
      break;
    }
    case InplaceTextCommand::SelectAll: selectAll(); break;
    case InplaceTextCommand::Undo: undo(); break;
    case InplaceTextCommand::Redo: redo(); break;
  }
}

CInplaceEditComment::CInplaceEditComment(QWidget* parent) : CInplaceMultiLineEditBase(parent) {}
CInplaceEditContent::CInplaceEditContent(QWidget* parent) : CInplaceMultiLineEditBase(parent) {}

}  // namespace Brenno
