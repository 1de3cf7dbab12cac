#include "ui/widgets/inplace_edit_comment.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include "core/env/clipboard.h"
#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {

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

// `offered` as the text control puts it in, which makes one line end of CR LF and of a lone CR, and
// the tag of each of its units from `offeredTags` (one per unit of `offered`; none: untagged).
void AsInserted(const QString& offered, const std::vector<uint64_t>& offeredTags, QString& text,
                std::vector<uint64_t>& units) {
  text.clear();
  units.clear();
  text.reserve(offered.size());
  units.reserve(static_cast<size_t>(offered.size()));
  const bool tagged = offeredTags.size() == static_cast<size_t>(offered.size());
  for (qsizetype i = 0; i < offered.size(); ++i) {
    QChar c = offered[i];
    const uint64_t tag = tagged ? offeredTags[static_cast<size_t>(i)] : 0;
    if (c == u'\r') {
      c = u'\n';
      if (i + 1 < offered.size() && offered[i + 1] == u'\n') ++i;
    }
    text.append(c);
    units.push_back(tag);
  }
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
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { OnContentsChange(position, removed, added); });
  connect(document(), &QTextDocument::undoCommandAdded, this, [this] { stepAdded_ = true; });
  hide();
}

void CInplaceMultiLineEditBase::SetTextQuietly(const std::wstring& text, const std::vector<uint64_t>& tags) {
  quiet_ = true;
  const QString plain = QString::fromStdWString(text);
  settingText_ = true;
  setPlainText(plain);
  settingText_ = false;
  std::vector<uint64_t> units = UnitTagsOf(plain, tags);
  units.resize(static_cast<size_t>(document()->characterCount() - 1), 0);
  ResetTags(std::move(units));
  // The text as opened: unmodified until an edit not undone changes it.
  document()->setModified(false);
  quiet_ = false;
}

void CInplaceMultiLineEditBase::ResetTags(std::vector<uint64_t> units) {
  tags_.Assign(units);
  steps_.clear();
  done_ = 0;
  undoState_ = document()->availableUndoSteps();
  stepAdded_ = false;
  pending_.clear();
}

bool CInplaceMultiLineEditBase::ApplyPending(std::vector<PendingSplice> parts, int removed, int added,
                                             std::vector<TagSplice>& done) {
  // The parts must add up to the change the document reports, each within the text as it is then.
  long long change = 0;
  long long size = static_cast<long long>(tags_.size());
  for (const PendingSplice& part : parts) {
    if (part.position < 0 || part.removed < 0 || part.position + part.removed > size) return false;
    const long long step = static_cast<long long>(part.added.size()) - part.removed;
    change += step;
    size += step;
  }
  if (change != static_cast<long long>(added) - removed) return false;
  for (PendingSplice& part : parts) {
    std::vector<uint64_t> taken = tags_.Splice(static_cast<size_t>(part.position), static_cast<size_t>(part.removed), part.added);
    done.push_back({part.position, std::move(taken), std::move(part.added)});
  }
  return true;
}

void CInplaceMultiLineEditBase::OnContentsChange(int position, int removed, int added) {
  if (settingText_) return;
  // The document's undo state counts its commands: Undo lowers it; Redo raises it without
  // beginning a step; an edit begins a step, or joins the last one (keys typed one after another)
  // and leaves the state as it was.
  const int state = document()->availableUndoSteps();
  const int before = std::exchange(undoState_, state);
  const bool began = std::exchange(stepAdded_, false);
  std::vector<PendingSplice> parts = std::exchange(pending_, {});
  const size_t expected = static_cast<size_t>(std::max(0, document()->characterCount() - 1));
  // A step's splices, each within the text as it is when the splice is made.
  const auto fits = [this](int at, size_t count) { return at >= 0 && static_cast<size_t>(at) + count <= tags_.size(); };
  if (state < before && done_ > 0) {
    const std::vector<TagSplice>& step = steps_[--done_];
    for (auto it = step.rbegin(); it != step.rend() && fits(it->position, it->added.size()); ++it) {
      tags_.Splice(static_cast<size_t>(it->position), it->added.size(), it->removed);
    }
    if (tags_.size() == expected) return;
  } else if (state > before && !began && done_ < steps_.size()) {
    for (const TagSplice& splice : steps_[done_++]) {
      if (!fits(splice.position, splice.removed.size())) break;
      tags_.Splice(static_cast<size_t>(splice.position), splice.removed.size(), splice.added);
    }
    if (tags_.size() == expected) return;
  } else {
    std::vector<TagSplice> done;
    if (parts.empty() || !ApplyPending(std::move(parts), removed, added, done)) {
      // What goes in as the document reports it: typed, or pasted untagged.
      done.clear();
      if (removed >= 0 && added >= 0 && fits(position, static_cast<size_t>(removed))) {
        std::vector<uint64_t> typed(static_cast<size_t>(added), 0);
        std::vector<uint64_t> taken = tags_.Splice(static_cast<size_t>(position), static_cast<size_t>(removed), typed);
        done.push_back({position, std::move(taken), std::move(typed)});
      }
    }
    if (document()->isUndoRedoEnabled()) Record(std::move(done), began);
    if (tags_.size() == expected) return;
  }
  // The tags no longer match the text, which no change of the document should leave: from here on
  // every character is taken as typed, and no step can give back tags that do not match.
  ResetTags(std::vector<uint64_t>(expected, 0));
}

void CInplaceMultiLineEditBase::Record(std::vector<TagSplice> done, bool began) {
  // An edit drops the steps undone before it.
  steps_.resize(done_);
  if (began || done_ == 0) {
    steps_.emplace_back();
    ++done_;
  }
  std::vector<TagSplice>& step = steps_[done_ - 1];
  const auto untaggedInsertion = [](const TagSplice& s) {
    return s.removed.empty() && std::all_of(s.added.begin(), s.added.end(), [](uint64_t tag) { return tag == 0; });
  };
  for (TagSplice& splice : done) {
    // Keys typed one after another: one splice that grows.
    if (!step.empty() && untaggedInsertion(step.back()) && untaggedInsertion(splice) &&
        step.back().position + static_cast<int>(step.back().added.size()) == splice.position) {
      step.back().added.insert(step.back().added.end(), splice.added.begin(), splice.added.end());
    } else {
      step.push_back(std::move(splice));
    }
  }
}

std::vector<uint64_t> CInplaceMultiLineEditBase::UnitTags(int start, int end) const {
  end = std::clamp(end, 0, static_cast<int>(tags_.size()));
  start = std::clamp(start, 0, end);
  return tags_.Slice(static_cast<size_t>(start), static_cast<size_t>(end));
}

std::vector<uint64_t> CInplaceMultiLineEditBase::Tags() const {
  return CharacterTagsOf(toPlainText(), tags_.All());
}

void CInplaceMultiLineEditBase::InsertTyped(QTextCursor& cursor, const QString& text) { cursor.insertText(text); }

void CInplaceMultiLineEditBase::InsertTagged(const QString& offered, const std::vector<uint64_t>& offeredTags) {
  QString text;
  std::vector<uint64_t> units;
  AsInserted(offered, offeredTags, text, units);
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  pending_.push_back({start, cursor.selectionEnd() - start, std::move(units)});
  cursor.insertText(text);
  // In a drop the change comes when the drop ends (it clears what was announced then).
  if (!dropping_) pending_.clear();
  setTextCursor(cursor);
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
  ResetTags(tags_.All());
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
  QPlainTextEdit::keyPressEvent(e);
  e->accept();
}

void CInplaceMultiLineEditBase::inputMethodEvent(QInputMethodEvent* e) {
  // The text control takes out the selection where the input method gives text, then puts the
  // committed text (untagged) over the range the input method names beside the caret: two parts
  // of one change, announced so that the tags of what lies between stay as they are.
  const QTextCursor cursor = textCursor();
  const QTextLayout* layout = cursor.block().layout();
  const QString committed = e->commitString();
  const bool taking = !committed.isEmpty() || e->replacementLength() > 0 ||
                      (layout != nullptr && e->preeditString() != layout->preeditAreaText());
  if (!isReadOnly()) {
    int at = cursor.position();
    if (taking && cursor.hasSelection()) {
      at = cursor.selectionStart();
      pending_.push_back({at, cursor.selectionEnd() - at, {}});
    }
    if (!committed.isEmpty() || e->replacementLength() > 0) {
      // As the text control places the range: a place outside the text leaves the caret where it is.
      const int length = document()->characterCount();
      int from = at + e->replacementStart();
      if (from < 0 || from >= length) from = at;
      int to = from + e->replacementLength();
      if (to < 0 || to >= length) to = from;
      QString inserted;
      std::vector<uint64_t> untagged;
      AsInserted(committed, {}, inserted, untagged);
      pending_.push_back({std::min(from, to), std::abs(to - from), std::move(untagged)});
    }
  }
  QPlainTextEdit::inputMethodEvent(e);
  pending_.clear();
}

void CInplaceMultiLineEditBase::dropEvent(QDropEvent* e) {
  // A drag moved within the editor: the text control takes the selection out, then puts the text
  // in where it was dropped, as one change of the range between; the part taken out is announced
  // here, the part put in by the paste.
  const QTextCursor cursor = textCursor();
  if (!isReadOnly() && e->dropAction() == Qt::MoveAction && e->source() == viewport() && cursor.hasSelection() &&
      canInsertFromMimeData(e->mimeData())) {
    pending_.push_back({cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), {}});
  }
  dropping_ = true;
  QPlainTextEdit::dropEvent(e);
  dropping_ = false;
  pending_.clear();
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
