#include "ui/widgets/inplace_edit_comment.h"

#include <algorithm>
#include <cstdio>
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
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include "core/env/clipboard.h"
#include "core/program/stl_text_tags.h"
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

// The units [from, to) of the lines of `text` the units [start, end) lie in, whole.
std::pair<int, int> LinesAround(const QString& text, int start, int end) {
  const int size = static_cast<int>(text.size());
  start = std::clamp(start, 0, size);
  const int from = start == 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', start - 1) + 1);
  const qsizetype next = text.indexOf(u'\n', std::clamp(end, start, size));
  return {from, next < 0 ? size : static_cast<int>(next)};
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

// `offered` as the text control puts it in, which makes one line end of CR LF, of a lone CR, of a
// paragraph separator and of the marks of a frame's start and end, and the tag of each of its units
// from `offeredTags` (one per unit of `offered`; none: untagged).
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
    if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
      if (c == u'\r' && i + 1 < offered.size() && offered[i + 1] == u'\n') ++i;
      c = u'\n';
    }
    text.append(c);
    units.push_back(tag);
  }
}

// Whether the text holds a character the text control makes a line end of other than "\n".
bool HoldsLineEndsOfItsOwn(const QString& text) {
  for (const QChar end : {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(0xFDD0), QChar(0xFDD1)}) {
    if (text.contains(end)) return true;
  }
  return false;
}

// The tags kept no longer match the text, which no change of the document may leave: the test
// build ends here, saying so; elsewhere it is logged.
void ReportTagMismatch(const char* what) {
#if defined(ORVISTO_SANITIZE)
  std::fprintf(stderr, "statement-list editor: the tags of the characters no longer match the text: %s\n", what);
  std::fflush(stderr);
  std::abort();
#else
  qWarning("statement-list editor: the tags of the characters no longer match the text: %s", what);
#endif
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
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowFromTheFirstLine(); });
  hide();
}

void CInplaceMultiLineEditBase::ShowFromTheFirstLine() {
  QScrollBar* bar = verticalScrollBar();
  if (bar->value() != 0 && document()->blockCount() * kLineHeight + kExtraHeight <= height()) bar->setValue(0);
}

void CInplaceMultiLineEditBase::SetTextQuietly(const std::wstring& text, const std::vector<uint64_t>& tags) {
  quiet_ = true;
  QString plain = QString::fromStdWString(text);
  std::vector<uint64_t> units = UnitTagsOf(plain, tags);
  if (HoldsLineEndsOfItsOwn(plain)) {
    const QString given = std::move(plain);
    AsInserted(given, std::vector<uint64_t>(units), plain, units);
  }
  settingText_ = true;
  setPlainText(plain);
  settingText_ = false;
  text_ = plain;
  ResetTags(std::move(units));
  if (text_.size() != DocumentLength()) TagsMismatch("the text set is not the text given");
  // The text as opened: unmodified until an edit not undone changes it.
  document()->setModified(false);
  quiet_ = false;
}

void CInplaceMultiLineEditBase::ResetTags(std::vector<uint64_t> units) {
  units.resize(static_cast<size_t>(text_.size()), 0);
  tags_.Assign(units);
  steps_.clear();
  joined_.clear();
  follow_ = 0;
  done_ = 0;
  undoState_ = document()->availableUndoSteps();
  stepAdded_ = false;
  pending_.clear();
  composedAt_ = -1;
  editedFrom_ = editedTo_ = -1;
}

int CInplaceMultiLineEditBase::DocumentLength() const { return std::max(0, document()->characterCount() - 1); }

QString CInplaceMultiLineEditBase::DocumentText(int start, int end) const {
  if (end - start > 1024) {
    // A long text at once, as the selection gives it.
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
  }
  // A short one block by block: a text cursor would lay out the line it is placed in.
  QString text;
  text.reserve(std::max(0, end - start));
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
    const QString line = block.text();
    const int from = std::max(start - block.position(), 0);
    const int to = end - block.position();
    text += QStringView(line).mid(from, std::min<qsizetype>(to, line.size()) - from);
    if (to > line.size()) text += u'\n';
  }
  return text;
}

void CInplaceMultiLineEditBase::TagsMismatch(const char* what) {
  ReportTagMismatch(what);
  const QString now = DocumentText(0, DocumentLength());
  const std::vector<uint64_t> matched = TagsMatchedToText(text_, tags_.All(), now, kStlTagLost);
  text_ = now;
  ResetTags(matched);
}

uint64_t CInplaceMultiLineEditBase::TagBeside(int position) const {
  return position >= 0 && position < text_.size() && text_[position] != u'\n' ? tags_.At(static_cast<size_t>(position)) : 0;
}

CInplaceMultiLineEditBase::TagSplice CInplaceMultiLineEditBase::Typed(int position, int removed,
                                                                      const QString& text) const {
  TagSplice typed{position, {}, {}, text, std::vector<uint64_t>(static_cast<size_t>(text.size()), 0)};
  if (!text.isEmpty() && text.front() != u'\n') TagTyped(text, TypedTagOver(position, position + removed), typed.added);
  return typed;
}

uint64_t CInplaceMultiLineEditBase::TypedTagOver(int start, int end) const {
  if (!TypedTag) return 0;
  TypedOver over;
  over.replaced = UnitTags(start, end);
  over.before = TagBeside(start - 1);
  start = std::clamp(start, 0, static_cast<int>(text_.size()));
  end = std::clamp(end, start, static_cast<int>(text_.size()));
  const auto [from, to] = LinesAround(text_, start, end);
  const QString line = text_.mid(from, to - from);
  over.line = line.toStdWString();
  over.lineTags = CharacterTagsOf(line, tags_.Slice(static_cast<size_t>(from), static_cast<size_t>(to)));
  over.start = static_cast<size_t>(QStringView(text_).mid(from, start - from).toUcs4().size());
  over.end = over.start + static_cast<size_t>(QStringView(text_).mid(start, end - start).toUcs4().size());
  return TypedTag(over);
}

void CInplaceMultiLineEditBase::TagTyped(const QString& text, uint64_t tag, std::vector<uint64_t>& units) {
  // A line end, and a line begun by it, stand for nothing.
  for (qsizetype i = 0; i < text.size() && static_cast<size_t>(i) < units.size() && text[i] != u'\n'; ++i) {
    units[static_cast<size_t>(i)] = tag;
  }
}

bool CInplaceMultiLineEditBase::SpliceIn(int position, int& end, int at, int count, const QString& text,
                                         const std::vector<uint64_t>& tags, TagSplice* taken) {
  if (at < position || count < 0 || at + count > end || static_cast<size_t>(text.size()) != tags.size()) return false;
  if (taken != nullptr) {
    taken->removedText = text_.mid(at, count);
    taken->removed = tags_.Splice(static_cast<size_t>(at), static_cast<size_t>(count), tags);
  } else {
    tags_.Splice(static_cast<size_t>(at), static_cast<size_t>(count), tags);
  }
  text_.replace(at, count, text);
  end += static_cast<int>(text.size()) - count;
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
  // A range reported up to the end of the last line takes in the document's closing paragraph
  // mark, which is no character of the text.
  if (removed > 0 && position + removed == text_.size() + 1) --removed;
  if (added > 0 && position + added == DocumentLength() + 1) --added;
  if (position < 0 || removed < 0 || added < 0 || position + removed > text_.size() ||
      text_.size() - removed + added != DocumentLength()) {
    return TagsMismatch("a change reported outside the text kept");
  }
  // The document's text of the range, read where it is needed.
  QString now;
  bool read = false;
  const auto documentNow = [&]() -> const QString& {
    if (!std::exchange(read, true)) now = DocumentText(position, position + added);
    return now;
  };
  // The splices lie within the reported range and make the text the document reports there: in
  // the test build checked against all of the document's text there at every change; elsewhere
  // against its first and last character, and all of it where the tags are read (Tags, a copy).
  int end = position + removed;
  const auto gives = [&] {
    if (end != position + added) return false;
#if defined(ORVISTO_SANITIZE)
    return QStringView(text_).mid(position, added) == QStringView(documentNow());
#else
    const auto same = [this](int at) {
      const QChar c = document()->characterAt(at);
      return (c == QChar::ParagraphSeparator ? QChar(u'\n') : c) == text_.at(at);
    };
    return added == 0 || (same(position) && same(position + added - 1));
#endif
  };
  // The text set anew (setPlainText) takes the history away: it changes the text as an edit.
  const bool history = document()->isUndoRedoEnabled();
  // What is shown anew after an edit is a step of its own, joined to the edit's.
  const bool undo = !joining_ && history && state < before;
  if (undo || (!joining_ && history && state > before && !began)) {
    // Undo or Redo of a step: its splices taken back, or made again, each taking out the text it
    // put in or took out.
    composedAt_ = -1;
    if (undo ? done_ == 0 : done_ >= steps_.size()) {
      // A step whose splices are not kept (dropped when the tags were matched to the text again):
      // what it puts back was lost.
      ReportTagMismatch("an Undo or Redo of a step whose tags were not kept");
      SpliceIn(position, end, position, removed, documentNow(),
               std::vector<uint64_t>(static_cast<size_t>(added), kStlTagLost), nullptr);
      return;
    }
    const std::vector<TagSplice>& step = steps_[undo ? --done_ : done_++];
    // The step joined to this one goes with it.
    if (undo ? joined_[done_] : done_ < steps_.size() && joined_[done_]) follow_ = undo ? -1 : 1;
    bool fits = true;
    if (undo) {
      for (auto it = step.rbegin(); fits && it != step.rend(); ++it) {
        fits = QStringView(text_).mid(it->position, it->addedText.size()) == QStringView(it->addedText) &&
               SpliceIn(position, end, it->position, static_cast<int>(it->addedText.size()), it->removedText,
                        it->removed, nullptr);
      }
    } else {
      for (auto it = step.begin(); fits && it != step.end(); ++it) {
        fits = QStringView(text_).mid(it->position, it->removedText.size()) == QStringView(it->removedText) &&
               SpliceIn(position, end, it->position, static_cast<int>(it->removedText.size()), it->addedText,
                        it->added, nullptr);
      }
    }
    if (!fits || !gives()) {
      TagsMismatch(undo ? "an Undo gave another text than its step kept" : "a Redo gave another text than its step kept");
    }
    return;
  }
  std::vector<PendingSplice> parts = std::exchange(pending_, {});
  long long change = 0;
  for (const PendingSplice& part : parts) change += part.text.size() - part.removed;
  if ((parts.empty() || change != added - removed) && removed == added &&
      QStringView(text_).mid(position, removed) == QStringView(documentNow())) {
    // Nothing changed (the input method composing, a format): no tag changes, and nothing goes into
    // the history but a step the document began. Announced parts are another change's.
    pending_ = std::move(parts);
    if (began && history) Record({}, true);
    return;
  }
  composedAt_ = -1;
  std::vector<TagSplice> splices;
  if (!parts.empty()) {
    // An edit in parts, as announced.
    for (PendingSplice& part : parts) {
      TagSplice& done = splices.emplace_back();
      done.position = part.position;
      if (!SpliceIn(position, end, part.position, part.removed, part.text, part.added, &done)) {
        return TagsMismatch("an edit did not make the change it announced");
      }
      done.addedText = std::move(part.text);
      done.added = std::move(part.added);
    }
  } else {
    // What the user typed: the characters that really changed. A range reported wider than the one
    // a key acted on is narrowed to what changed in it; the key's own range is what it changed.
    const QString& typed = documentNow();
    const int frontMost = keyStart_ < 0 ? removed : std::clamp(keyStart_ - position, 0, removed);
    const int backMost = keyEnd_ < 0 ? removed : std::clamp(position + removed - keyEnd_, 0, removed);
    int front = 0;
    while (front < frontMost && front < added && text_[position + front] == typed[front]) ++front;
    int back = 0;
    while (back < std::min(backMost, removed - front) && back < added - front &&
           text_[position + removed - 1 - back] == typed[added - 1 - back]) {
      ++back;
    }
    TagSplice done = Typed(position + front, removed - front - back, typed.mid(front, added - front - back));
    if (!SpliceIn(position, end, done.position, removed - front - back, done.addedText, done.added, &done)) {
      return TagsMismatch("a change reported outside the text kept");
    }
    splices.push_back(std::move(done));
  }
  if (!gives()) return TagsMismatch("an edit did not make the change the document reports");
  if (!joining_) {
    // Positions after a range edited before move with the text.
    if (editedFrom_ >= position + removed) editedFrom_ += added - removed;
    if (editedTo_ >= position + removed) editedTo_ += added - removed;
    editedFrom_ = editedFrom_ < 0 ? position : std::min(editedFrom_, position);
    editedTo_ = std::max(editedTo_, position + added);
  }
  if (history) {
    Record(std::move(splices), began || joining_);
    if (joining_) joined_.back() = true;
  } else {
    steps_.clear();
    joined_.clear();
    done_ = 0;
  }
}

void CInplaceMultiLineEditBase::Record(std::vector<TagSplice> done, bool began) {
  // An edit drops the steps undone before it.
  steps_.resize(done_);
  joined_.resize(done_);
  if (began || done_ == 0) {
    steps_.emplace_back();
    joined_.push_back(false);
    ++done_;
  }
  std::vector<TagSplice>& step = steps_[done_ - 1];
  for (TagSplice& splice : done) {
    // Characters put in one after another (keys typed): one splice that grows.
    if (!step.empty() && step.back().removedText.isEmpty() && splice.removedText.isEmpty() &&
        step.back().position + step.back().addedText.size() == splice.position) {
      step.back().addedText += splice.addedText;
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
  const QString now = DocumentText(0, DocumentLength());
  std::vector<uint64_t> units = tags_.All();
  if (now != text_) {
    ReportTagMismatch("the tags read are not those of the text");
    units = TagsMatchedToText(text_, units, now, kStlTagLost);
  }
  return CharacterTagsOf(now, units);
}

void CInplaceMultiLineEditBase::InsertTyped(QTextCursor& cursor, const QString& text) { cursor.insertText(text); }

void CInplaceMultiLineEditBase::InsertTagged(const QString& offered, const std::vector<uint64_t>& offeredTags) {
  QString text;
  std::vector<uint64_t> units;
  AsInserted(offered, offeredTags, text, units);
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  pending_.push_back({start, cursor.selectionEnd() - start, text, std::move(units)});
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

void CInplaceMultiLineEditBase::ShowAnewAfterEdit() {
  if (editedFrom_ < 0) return;
  if (!ShowAnew || quiet_ || isReadOnly()) {
    editedFrom_ = editedTo_ = -1;
    return;
  }
  // While the input method composes, its text is none of the text's yet.
  const QTextLayout* layout = textCursor().block().layout();
  if (layout != nullptr && !layout->preeditAreaText().isEmpty()) return;
  // The lines the edits touched, whole.
  const std::pair<int, int> around = LinesAround(text_, editedFrom_, editedTo_);
  const int from = around.first;
  const int to = around.second;
  editedFrom_ = editedTo_ = -1;
  const QString lines = text_.mid(from, to - from);
  const std::vector<uint64_t> units = tags_.Slice(static_cast<size_t>(from), static_cast<size_t>(to));
  const std::wstring text = lines.toStdWString();
  const std::vector<ShownAnew> changes = ShowAnew(text, CharacterTagsOf(lines, units), 0, text.size());
  if (changes.empty()) return;
  // The UTF-16 units of the text for the characters of the lines.
  std::vector<PendingSplice> parts;
  size_t character = 0;
  int unit = 0;
  const auto unitOf = [&](size_t at) {
    while (character < at && unit < lines.size()) {
      unit += lines.at(unit).isHighSurrogate() && unit + 1 < lines.size() && lines.at(unit + 1).isLowSurrogate() ? 2 : 1;
      ++character;
    }
    return from + unit;
  };
  for (const ShownAnew& change : changes) {
    const int start = unitOf(change.Start);
    const int end = unitOf(change.End);
    if (start > end || character != change.End ||
        (!parts.empty() && start < parts.back().position + parts.back().removed)) {
      return ReportTagMismatch("a text shown anew outside the text");
    }
    const QString shown = QString::fromStdWString(change.Text);
    parts.push_back({start, end - start, shown, UnitTagsOf(shown, change.Tags)});
  }
  // The last first, so that each part's place is the same in the text before and after the others;
  // the document reports them as one change when the block ends.
  QTextCursor cursor(document());
  joining_ = true;
  cursor.beginEditBlock();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    pending_.push_back(*it);
    cursor.setPosition(it->position);
    cursor.setPosition(it->position + it->removed, QTextCursor::KeepAnchor);
    cursor.insertText(it->text);
  }
  cursor.endEditBlock();
  joining_ = false;
  stepAdded_ = false;
  pending_.clear();
}

void CInplaceMultiLineEditBase::FollowJoinedStep() {
  const int follow = std::exchange(follow_, 0);
  if (follow < 0) undo();
  if (follow > 0) redo();
}

bool CInplaceMultiLineEditBase::event(QEvent* e) {
  // Once the event is done: the step joined to one its Undo or Redo did, and what an edit it made
  // shows anew.
  const QPointer<CInplaceMultiLineEditBase> alive(this);
  const auto after = qScopeGuard([&] {
    if (alive.isNull() || dropping_ || !pending_.empty()) return;
    FollowJoinedStep();
    ShowAnewAfterEdit();
  });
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
  keyStart_ = cursor.selectionStart();
  keyEnd_ = cursor.selectionEnd();
  const auto done = qScopeGuard([this] { keyStart_ = keyEnd_ = -1; });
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
  // committed text over the range the input method names beside the caret: two parts of one
  // change, announced so that the tags of what lies between stay as they are. The committed text is
  // typed over what the selection and the range held, or, where composing took the selection out,
  // over what it held.
  const QTextCursor cursor = textCursor();
  const QTextLayout* layout = cursor.block().layout();
  const QString committed = e->commitString();
  const bool taking = !committed.isEmpty() || e->replacementLength() > 0 ||
                      (layout != nullptr && e->preeditString() != layout->preeditAreaText());
  const bool takesSelection = !isReadOnly() && taking && cursor.hasSelection();
  int at = cursor.position();
  const int selected = takesSelection ? cursor.selectionEnd() - cursor.selectionStart() : 0;
  if (takesSelection) {
    at = cursor.selectionStart();
    pending_.push_back({at, selected, QString(), {}});
  }
  if (!isReadOnly() && (!committed.isEmpty() || e->replacementLength() > 0)) {
    // As the text control places the range: a place outside the text leaves the caret where it is.
    const int length = document()->characterCount() - selected;
    int from = at + e->replacementStart();
    if (from < 0 || from >= length) from = at;
    int to = from + e->replacementLength();
    if (to < 0 || to >= length) to = from;
    QString inserted;
    std::vector<uint64_t> units;
    AsInserted(committed, {}, inserted, units);
    // What it is typed over, in the text as it is now (the selection not yet taken out).
    int first = std::min(from, to) + (std::min(from, to) >= at ? selected : 0);
    int last = first + std::abs(to - from);
    if (takesSelection) {
      first = std::min(first, at);
      last = std::max(last, at + selected);
    }
    TagTyped(inserted, first == last && composedAt_ == at ? composedTag_ : TypedTagOver(first, last), units);
    pending_.push_back({std::min(from, to), std::abs(to - from), inserted, std::move(units)});
  }
  const uint64_t selectionTag = takesSelection ? TypedTagOver(at, at + selected) : 0;
  QPlainTextEdit::inputMethodEvent(e);
  pending_.clear();
  if (takesSelection && committed.isEmpty()) {
    // Composing took the selection out: what it commits there goes in for what that held.
    composedAt_ = at;
    composedTag_ = selectionTag;
  }
}

void CInplaceMultiLineEditBase::dropEvent(QDropEvent* e) {
  // A drag moved within the editor: the text control takes the selection out, then puts the text
  // in where it was dropped, as one change of the range between; the part taken out is announced
  // here, the part put in by the paste.
  const QTextCursor cursor = textCursor();
  if (!isReadOnly() && e->dropAction() == Qt::MoveAction && e->source() == viewport() && cursor.hasSelection() &&
      canInsertFromMimeData(e->mimeData())) {
    pending_.push_back({cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), QString(), {}});
  }
  dropping_ = true;
  QPlainTextEdit::dropEvent(e);
  dropping_ = false;
  pending_.clear();
}

void CInplaceMultiLineEditBase::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  ShowFromTheFirstLine();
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
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  QString taken = cursor.selectedText();
  taken.replace(QChar::ParagraphSeparator, u'\n');
  // Lines ended with "\n".
  QString text = taken;
  text.replace(QChar::LineSeparator, u'\n');
  PayloadMaker payload;
  if (MakePayload) {
    std::vector<uint64_t> units = UnitTags(start, end);
    if (QStringView(text_).mid(start, end - start) != QStringView(taken)) {
      ReportTagMismatch("the tags copied are not those of the text");
      units = TagsMatchedToText(text_, tags_.All(), DocumentText(0, DocumentLength()), kStlTagLost);
      units = std::vector<uint64_t>(units.begin() + start, units.begin() + end);
    }
    payload = MakePayload(text.toStdWString(), CharacterTagsOf(text, units));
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
  FollowJoinedStep();
  ShowAnewAfterEdit();
}

CInplaceEditComment::CInplaceEditComment(QWidget* parent) : CInplaceMultiLineEditBase(parent) {}
CInplaceEditContent::CInplaceEditContent(QWidget* parent) : CInplaceMultiLineEditBase(parent) {}

}  // namespace Brenno
