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
// Each character carries a tag: where it came from (the owner gives the tags of the text it opens
// with, of what a paste puts in, and of what the user types: a key, the input method;
// core/program/stl_text_tags.h). The tags are kept beside the document, one per UTF-16 unit of its
// text, with the text they are of, and follow every change of it: each change the document reports
// is a splice of the characters that really changed (a change that leaves the text as it was, as
// the input method's composing does, changes no tag), and the splices of each step of the
// document's undo history are kept with it, so that Undo and Redo give back the tags with the
// text. Every splice is checked against the document's text; tags that cannot be matched to it
// end the test build, and elsewhere the characters whose tags are lost carry kStlTagLost. The editor's own cut, copy and drag put a payload with
// the tags beside the text (the owner makes it), on the clipboard and the X selection alike, and a
// paste or drop hands the text and its payload to the owner, which says what goes in with which
// tags. Nothing is remembered between a copy and a paste: a selection made meanwhile changes
// nothing.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/inplace_notify.h"
#include "ui/widgets/unit_tag_buffer.h"

namespace Brenno {

class CInplaceMultiLineEditBase : public QPlainTextEdit, public InplaceEditorState {
  Q_OBJECT
 public:
  // Pixels per line and the extra pixels of the grown rectangle.
  static constexpr int kLineHeight = 13;
  static constexpr int kExtraHeight = 4;

  // `tags`: one per character of `text` (none: all untagged).
  void Open(int originX, int originY, const std::wstring& text, const Rect& rect,
            const std::vector<uint64_t>& tags = {});
  const std::wstring& OpeningText() const { return openingText_; }
  int LineCount() const { return lineCount_; }
  // The editor's text.
  std::wstring Text() const { return toPlainText().toStdWString(); }
  bool TakesTextCommands() const override { return true; }
  // Edit > Undo and Redo act on the text while it has a step to undo or redo, as Ctrl+Z and Ctrl+Y
  // do; then on the page.
  bool TakesUndoCommand(InplaceTextCommand command) const override;
  void RunTextCommand(InplaceTextCommand command) override;

  // The owner's part in the editor's own cut, copy, drag and X selection: for the text taken (one
  // tag per character of it), what makes the payload to put beside it (null: none). It is asked
  // when the text is taken and holds what the payload is to say of that moment; the payload is
  // made only when a paste asks for it, which may be much later (the X selection holds every
  // selection made until the next) or never. And in a paste or drop: what goes in for the text
  // offered, with the payload offered beside it (empty: none), and the tag of each character of
  // it. Unset, nothing goes beside the text, and a paste goes in untagged.
  using PayloadMaker = std::function<std::vector<uint8_t>()>;
  std::function<PayloadMaker(std::wstring text, std::vector<uint64_t> tags)> MakePayload;
  std::function<void(const std::wstring& text, const std::vector<uint8_t>& payload, std::wstring& insert,
                     std::vector<uint64_t>& tags)>
      ReadPaste;

  // The owner's part in what the user types (keys, the input method's text): the tag of what is
  // typed over characters with the tags `replaced` (one per UTF-16 unit; none: typed between
  // characters), after a character with the tag `before` on its line (0: none, or a line end); the
  // line the characters typed over lie in (the lines, where they lie in several), whole, with the
  // tag of each of its characters, and where in it they are (characters). Unset, what is typed
  // carries none.
  struct TypedOver {
    std::vector<uint64_t> replaced;
    uint64_t before = 0;
    std::wstring line;
    std::vector<uint64_t> lineTags;
    size_t start = 0;
    size_t end = 0;
  };
  std::function<uint64_t(const TypedOver& over)> TypedTag;

  // The owner's part after an edit of the user (a key, the input method's text, a paste, a drop, a
  // cut): what the text shows anew (characters [Start, End) of Text() become Text, with a tag for
  // each of its characters, in the order of the text, none overlapping), given the text, the tag of
  // each character and the characters the edit touched. It goes in as part of the same edit, which
  // one Undo takes back; the caret moves with the text. Unset, nothing is shown anew.
  struct ShownAnew {
    size_t Start = 0;
    size_t End = 0;
    std::wstring Text;
    std::vector<uint64_t> Tags;
  };
  std::function<std::vector<ShownAnew>(const std::wstring& text, const std::vector<uint64_t>& tags, size_t start,
                                       size_t end)>
      ShowAnew;

  // The tag of each character of Text() (0: none).
  std::vector<uint64_t> Tags() const;
  // `text` goes in at the cursor untagged, as typed by the user (the owner passes on a key that
  // opened the editor).
  static void InsertTyped(QTextCursor& cursor, const QString& text);

 protected:
  explicit CInplaceMultiLineEditBase(QWidget* parent);
  void Commit() override;
  void ResetEditor() override;
  void OnTextChanged();

  bool event(QEvent* event) override;
  // What the owner shows anew after the user's edit (ShowAnew), once the input method composes no
  // more; and the step an Undo or Redo takes back or makes again with the one it did.
  void ShowAnewAfterEdit();
  void FollowJoinedStep();
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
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
  // The editor grows to hold every line (OnTextChanged), and the page scrolls, not the editor:
  // while it has room for all its lines it shows them from the first, whatever scrolled it
  // meanwhile (the caret on a line it had no room for yet, as when a drop or a paste made it
  // longer and Undo took that back).
  void ShowFromTheFirstLine();

  // A change of the text and its tags: `removedText` (with its tags `removed`) taken out at
  // `position`, `addedText` (with `added`) put in there.
  struct TagSplice {
    int position = 0;
    QString removedText;
    std::vector<uint64_t> removed;
    QString addedText;
    std::vector<uint64_t> added;
  };
  // A part of an edit under way whose change the document reports together with the others, as
  // one change of the range they span: `removed` units at `position`, and what goes in with the
  // tags of its units.
  struct PendingSplice {
    int position = 0;
    int removed = 0;
    QString text;
    std::vector<uint64_t> added;
  };

  // The document reports a change: an edit (the tags of its parts as announced, or what is typed),
  // or the Undo or Redo of a step (its splices taken back or done again).
  void OnContentsChange(int position, int removed, int added);
  // A splice of the text kept and its tags within the reported range [position, end) as it is
  // then (`end` follows it): `count` units at `at` taken out, `text` with its `tags` put in. False,
  // nothing done, where it does not lie within the range or its tags are not as many as its
  // units. `taken`, when given, gets what it takes out.
  bool SpliceIn(int position, int& end, int at, int count, const QString& text, const std::vector<uint64_t>& tags,
                TagSplice* taken);
  // What the user typed at `position` over `removed` units: `text`, tagged as the owner says.
  TagSplice Typed(int position, int removed, const QString& text) const;
  // The tag the owner gives what is typed over the units from `start` to `end` (none: typed at
  // `start`), and the units of a typed text that carry it.
  uint64_t TypedTagOver(int start, int end) const;
  static void TagTyped(const QString& text, uint64_t tag, std::vector<uint64_t>& units);
  // The splices of an edit kept with its undo step: a step it `began`, or the last one it joined.
  void Record(std::vector<TagSplice> done, bool began);
  // The text and tags kept no longer match the document's text: in the test build the process
  // ends, saying `what`; elsewhere the tags are matched to the text again, those of what changed
  // lost, and the history of splices, which cannot be trusted, is dropped.
  void TagsMismatch(const char* what);
  // The tags and their history as for a text just set.
  void ResetTags(std::vector<uint64_t> units);
  // The document's text from position `start` to `end`, a line end "\n".
  QString DocumentText(int start, int end) const;
  int DocumentLength() const;
  // The tag of each UTF-16 unit of the document's plain text from position `start` to `end`.
  std::vector<uint64_t> UnitTags(int start, int end) const;
  // The tag of the character at `position` where it is on the line (0 for a line end, or none).
  uint64_t TagBeside(int position) const;
  // `text` in at the caret, over the selection, each UTF-16 unit with its tag, as one undo step.
  void InsertTagged(const QString& text, const std::vector<uint64_t>& unitTags);
  // The text with the tag of each character, as opened (unmodified, no history).
  void SetTextQuietly(const std::wstring& text, const std::vector<uint64_t>& tags);
  // The text and tags as opened again, where the editor stays open after Escape.
  void RestoreOpening();

  std::wstring openingText_;
  int lineCount_ = 0;
  bool quiet_ = false;     // the text is set or put back: its lines are not reported
  bool escaping_ = false;  // the Escape key ends the editing

  QString text_;                               // the text the tags are of, as the splices made it
  UnitTagBuffer tags_;                         // one per UTF-16 unit of the text
  std::vector<std::vector<TagSplice>> steps_;  // the splices of each step of the undo history
  size_t done_ = 0;                            // steps done: those Undo takes back
  int undoState_ = 0;                          // the document's undo state when it last changed
  bool stepAdded_ = false;                     // the document began an undo step since
  std::vector<PendingSplice> pending_;         // the parts of an edit under way, announced
  bool dropping_ = false;                      // a drop under way: its change comes at its end
  bool settingText_ = false;                   // the text is set anew, with the tags given
  // The tag of what the input method commits where its composing took out a selection: typed
  // over what the selection held (-1 for none).
  int composedAt_ = -1;
  uint64_t composedTag_ = 0;
  // A key under way, and the range it acts on (the selection, or the caret), which its change
  // takes in whole: only a range reported wider is narrowed to what changed (-1: no key).
  int keyStart_ = -1;
  int keyEnd_ = -1;
  // The units the user's edits changed since the owner was last asked what it shows anew (-1:
  // none); what it shows anew under way.
  int editedFrom_ = -1;
  int editedTo_ = -1;
  bool joining_ = false;
  // For each step of steps_: whether it is what was shown anew after the step before, which one
  // Undo or Redo takes back or makes again with it. An Undo or Redo that took back or made again
  // only one of the two: the other step to take back (-1) or make again (1) once the event is done.
  std::vector<bool> joined_;
  int follow_ = 0;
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
