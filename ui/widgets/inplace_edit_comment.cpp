#include "ui/widgets/inplace_edit_comment.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

#include "core/env/clipboard.h"
#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {

// The format with the tag (0: none). The document finds a format again by a hash of its
// properties, which a number of 64 bits has none of there (every such format would share one):
// the tag is held as a double, which holds every tag below 2^53 exactly and hashes by its value,
// and a larger one as its text.
constexpr uint64_t kExactInDouble = uint64_t{1} << 53;

QTextCharFormat Tagged(QTextCharFormat format, uint64_t tag) {
  if (tag == 0) {
    format.clearProperty(CInplaceMultiLineEditBase::kTagProperty);
  } else if (tag < kExactInDouble) {
    format.setProperty(CInplaceMultiLineEditBase::kTagProperty, static_cast<double>(tag));
  } else {
    format.setProperty(CInplaceMultiLineEditBase::kTagProperty, QString::number(tag, 36));
  }
  return format;
}

uint64_t TagOf(const QTextCharFormat& format) {
  const QVariant tag = format.property(CInplaceMultiLineEditBase::kTagProperty);
  switch (tag.typeId()) {
    case QMetaType::Double: return static_cast<uint64_t>(tag.toDouble());
    case QMetaType::QString: return tag.toString().toULongLong(nullptr, 36);
    default: return 0;
  }
}

// Tags per UTF-16 unit of `text` from tags per character of its std::wstring (a character outside
// the basic plane is two units with its tag); none when the counts do not match.
std::vector<uint64_t> UnitTagsOf(const QString& text, const std::vector<uint64_t>& tags) {
  std::vector<uint64_t> units;
  units.reserve(static_cast<size_t>(text.size()));
  size_t character = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++character) {
    if (character >= tags.size()) return {};
    units.push_back(tags[character]);
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      units.push_back(tags[character]);
      ++i;
    }
  }
  return character == tags.size() ? units : std::vector<uint64_t>();
}

// The reverse: one tag per character, the first unit's.
std::vector<uint64_t> CharacterTagsOf(const QString& text, const std::vector<uint64_t>& units) {
  std::vector<uint64_t> tags;
  tags.reserve(units.size());
  for (qsizetype i = 0; i < text.size() && static_cast<size_t>(i) < units.size(); ++i) {
    tags.push_back(units[static_cast<size_t>(i)]);
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  }
  return tags;
}

// What the editor's own cut, copy, drag and X selection hold: the text taken and, beside it, the
// owner's payload, made only when a paste (here or in another program) asks for it, once.
class TakenTextData : public QMimeData {
 public:
  TakenTextData(const QString& text, CInplaceMultiLineEditBase::PayloadMaker payload)
      : payload_(std::move(payload)), format_(QString::fromLatin1(kStlTextPayloadFormat)) {
    setText(text);
  }

  QStringList formats() const override {
    QStringList formats = QMimeData::formats();
    if (payload_ || made_) formats.append(format_);
    return formats;
  }
  bool hasFormat(const QString& type) const override {
    return type == format_ ? payload_ || made_ : QMimeData::hasFormat(type);
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (type != format_) return QMimeData::retrieveData(type, preferred);
    if (payload_) {
      const std::vector<uint8_t> payload = std::exchange(payload_, nullptr)();
      bytes_ = QByteArray(reinterpret_cast<const char*>(payload.data()), static_cast<qsizetype>(payload.size()));
      made_ = true;
    }
    return made_ ? QVariant(bytes_) : QVariant();
  }

 private:
  mutable CInplaceMultiLineEditBase::PayloadMaker payload_;
  mutable QByteArray bytes_;
  mutable bool made_ = false;
  QString format_;
};

// The plain text of a selection, lines ended with "\n".
QString PlainOf(const QTextCursor& cursor) {
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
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

void CInplaceMultiLineEditBase::SetTextQuietly(const std::wstring& text, const std::vector<uint64_t>& tags) {
  quiet_ = true;
  // The text goes in in the caret's character format, which must carry no tag.
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  cursor.setCharFormat(QTextCharFormat());
  setTextCursor(cursor);
  const QString plain = QString::fromStdWString(text);
  setPlainText(plain);
  const std::vector<uint64_t> units = UnitTagsOf(plain, tags);
  if (std::any_of(units.begin(), units.end(), [](uint64_t tag) { return tag != 0; })) {
    // The tags are part of the text opened, not an edit Undo could take back. They go in as one
    // edit, which the document lays out once when it ends: a run tagged on its own would have the
    // lines around it laid out again for the next one.
    QTextDocument& document = *this->document();
    document.setUndoRedoEnabled(false);
    QTextCursor range(&document);
    range.beginEditBlock();
    for (size_t start = 0; start < units.size();) {
      size_t end = start;
      while (end < units.size() && units[end] == units[start]) ++end;
      if (units[start] != 0) {
        range.setPosition(static_cast<int>(start));
        range.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        range.setCharFormat(Tagged(QTextCharFormat(), units[start]));
      }
      start = end;
    }
    range.endEditBlock();
    document.setUndoRedoEnabled(true);
  }
  // The text as opened: unmodified until an edit not undone changes it.
  document()->setModified(false);
  quiet_ = false;
}

std::vector<uint64_t> CInplaceMultiLineEditBase::UnitTags(int start, int end) const {
  const QTextDocument& text = *document();
  end = std::clamp(end, 0, std::max(0, text.characterCount() - 1));
  start = std::clamp(start, 0, end);
  std::vector<uint64_t> units(static_cast<size_t>(end - start), 0);
  for (QTextBlock block = text.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const uint64_t tag = TagOf(fragment.charFormat());
      if (tag == 0) continue;
      const int from = std::max(start, fragment.position());
      const int to = std::min(end, fragment.position() + fragment.length());
      for (int i = from; i < to; ++i) units[static_cast<size_t>(i - start)] = tag;
    }
  }
  return units;
}

std::vector<uint64_t> CInplaceMultiLineEditBase::Tags() const {
  return CharacterTagsOf(toPlainText(), UnitTags(0, document()->characterCount()));
}

void CInplaceMultiLineEditBase::InsertTyped(QTextCursor& cursor, const QString& text) {
  cursor.insertText(text, Tagged(cursor.charFormat(), 0));
}

void CInplaceMultiLineEditBase::InsertTagged(const QString& text, const std::vector<uint64_t>& unitTags) {
  QTextCursor cursor = textCursor();
  const QTextCharFormat format = Tagged(cursor.charFormat(), 0);
  cursor.beginEditBlock();
  if (unitTags.size() != static_cast<size_t>(text.size())) {
    cursor.insertText(text, format);
  } else {
    for (qsizetype start = 0; start < text.size();) {
      const uint64_t tag = unitTags[static_cast<size_t>(start)];
      qsizetype end = start;
      while (end < text.size() && unitTags[static_cast<size_t>(end)] == tag) ++end;
      cursor.insertText(text.mid(start, end - start), Tagged(format, tag));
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

void CInplaceMultiLineEditBase::UntagBeforeCaret(const QString& text) {
  const int end = textCursor().position();
  const int start = end - static_cast<int>(text.size());
  if (text.isEmpty() || start < 0) return;
  QTextCursor range(document());
  range.setPosition(start);
  range.setPosition(end, QTextCursor::KeepAnchor);
  if (range.selectedText() != text) return;
  const QTextBlock block = document()->findBlock(start);
  bool untagged = true;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd() && untagged; ++it) {
    const QTextFragment fragment = it.fragment();
    untagged = fragment.position() >= end || fragment.position() + fragment.length() <= start ||
               TagOf(fragment.charFormat()) == 0;
  }
  if (untagged) return;
  range.setCharFormat(Tagged(range.charFormat(), 0));
}

void CInplaceMultiLineEditBase::Open(int x, int y, const std::wstring& text, const Rect& r,
                                     const std::vector<uint64_t>& tags) {
  openingText_ = text;
  StoreOpening(x, y, 0, 0, r);
  SetTextQuietly(text, tags);
  ShowAt(r, false);
  lineCount_ = document()->blockCount();
}

void CInplaceMultiLineEditBase::Commit() {
  if (!std::exchange(escaping_, false)) {
    const std::wstring current = Text();
    CommitRecord(current.c_str(), -1);
    return;
  }
  // Escape: the owner is told of the opening text. The editor's text goes back to it, with the
  // tags it opened with, only where the editor stays open: one that closes is emptied anyway,
  // and a long text put back would cost as much as the opening.
  const std::wstring opening = openingText_;
  const QPointer<QWidget> alive(this);
  CommitRecord(opening.c_str(), -1);
  if (!alive.isNull() && !isHidden()) RestoreOpening();
}

void CInplaceMultiLineEditBase::RestoreOpening() {
  // Every edit since the opening is in the history, which the opening text with its tags begins:
  // undone, they give that text back as it opened, and no history is left, as after an opening.
  QTextDocument& document = *this->document();
  quiet_ = true;
  while (document.isModified() && document.isUndoAvailable()) document.undo();
  document.clearUndoRedoStacks();
  document.setModified(false);
  quiet_ = false;
}

void CInplaceMultiLineEditBase::ResetEditor() {
  openingText_.clear();
  ClearState();
  lineCount_ = 0;
  ReturnFocusToOwner(this, NotifyOwner());
  hide();
  SetTextQuietly(std::wstring(), {});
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
      escaping_ = true;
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
    // The key's text goes in untagged, so that what is typed key after key stays one undo step as
    // the text control makes it. The format of the text to come is the caret's only without a
    // selection: one typed over is taken out first, in the same undo step.
    QTextCursor cursor = textCursor();
    const QTextCharFormat typed = Tagged(cursor.charFormat(), 0);
    const bool over = cursor.hasSelection();
    if (over) {
      cursor.beginEditBlock();
      cursor.removeSelectedText();
      setTextCursor(cursor);
    }
    setCurrentCharFormat(typed);
    QPlainTextEdit::keyPressEvent(e);
    UntagBeforeCaret(e->text());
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
  // The text the input method commits goes in untagged, in one undo step.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  setCurrentCharFormat(Tagged(cursor.charFormat(), 0));
  QPlainTextEdit::inputMethodEvent(e);
  UntagBeforeCaret(committed);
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
  const QString offered = source->text();
  const QString format = QString::fromLatin1(kStlTextPayloadFormat);
  if (!ReadPaste) {
    InsertTagged(offered, {});
  } else {
    std::vector<uint8_t> payload;
    if (source->hasFormat(format)) {
      const QByteArray bytes = source->data(format);
      payload.assign(bytes.begin(), bytes.end());
    }
    std::wstring insert;
    std::vector<uint64_t> tags;
    ReadPaste(offered.toStdWString(), payload, insert, tags);
    const QString text = QString::fromStdWString(insert);
    InsertTagged(text, UnitTagsOf(text, tags));
  }
  ensureCursorVisible();
}

QMimeData* CInplaceMultiLineEditBase::createMimeDataFromSelection() const {
  // The text taken and, beside it, what its characters carry: the owner's payload, from the tags
  // of the characters taken and nothing else, taken now and made when a paste asks for it.
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return nullptr;
  const QString text = PlainOf(cursor);
  PayloadMaker payload;
  if (MakePayload) {
    const std::vector<uint64_t> taken = UnitTags(cursor.selectionStart(), cursor.selectionEnd());
    payload = MakePayload(text.toStdWString(), CharacterTagsOf(text, taken));
  }
  return new TakenTextData(text, std::move(payload));
}

bool CInplaceMultiLineEditBase::TakesUndoCommand(InplaceTextCommand command) const {
  return command == InplaceTextCommand::Redo ? document()->isRedoAvailable() : document()->isUndoAvailable();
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
