// The protocol of the in-place editors, the small controls a window lays over one of its cells
// to edit it. The owner opens an editor with a text or a list of choices, a rectangle and two
// integer values of its own; the editor takes the keyboard focus; when the user leaves it, it
// reports the result to its owner with an InplaceNotify record naming the key that ended the
// editing, and the owner's answer decides whether the editor closes: 0 closes (hides and empties)
// it, anything else leaves it open for correction. Editors never check what was typed.
#pragma once

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "core/env/utilities.h"

namespace Brenno {

// The notification code of every in-place editor.
constexpr int kInplaceNotifyCode = -4;

// The key that ended the editing.
enum InplaceExitKey {
  kInplaceExitEnter = 13,      // Enter, a click on a list item, or the editor lost the focus
  kInplaceExitEscape = 27,     // Escape: the opening text or choice is back in the record
  kInplaceExitUp = 38,         // Up on the first line of a multi-line editor
  kInplaceExitDown = 40,       // Down on the last line of a multi-line editor
  kInplaceExitLineCount = 45,  // the line count of a multi-line editor changed; it stays open
  kInplaceExitTab = 9,         // Tab in a table's editor: store, then on to the next cell
  kInplaceExitBacktab = -9,    // Shift+Tab in a table's editor: store, then back to the previous cell
};

// The standard header of a notification.
struct InplaceNotifyHeader {
  QWidget* hwndFrom = nullptr;  // the editor
  int idFrom = 0;               // its control id
  int code = kInplaceNotifyCode;
};

struct InplaceNotify {
  InplaceNotifyHeader hdr;
  // Edit boxes: the editor's current text, valid only during the notification (never null).
  const wchar_t* text = nullptr;
  // List boxes: the index of the selected choice, -1 when none (edit boxes: -1).
  int selected = -1;
  int value1 = 0;
  int value2 = 0;
  int exitKey = kInplaceExitEscape;
};

// The Edit commands an editor with a text runs on that text, as its keys do there.
enum class InplaceTextCommand { Cut, Copy, Paste, Delete, SelectAll, Undo, Redo };

// The key of Edit > Redo on every platform (the platforms' text controls redo with it on some
// and with Ctrl+Shift+Z on others).
inline constexpr QKeyCombination kRedoKey(Qt::ControlModifier, Qt::Key_Y);

// A text an owner refused and keeps in its open editor as the refusal left it, for the user to
// correct or give up, with the texts typed after it and held back meanwhile (not entered).
struct KeptRefusal {
  std::wstring Text;
  std::vector<std::wstring> HeldBack;
};

class InplaceEditorState;

// The window an editor reports to: its parent when the parent implements this, or the owner
// set with SetNotifyOwner.
class InplaceNotifyOwner {
 public:
  virtual ~InplaceNotifyOwner() = default;
  // controlId is the editor's id (also in notify.hdr.idFrom). 0 closes the editor.
  virtual int OnInplaceNotify(int controlId, const InplaceNotify& notify) = 0;
  // A command is about to run: the open editor ends as the loss of the focus ends it, its text
  // going where Enter would put it. False when the owner refused the text and keeps the editor
  // open, the user told why at once: the command must not run. By default the editor simply
  // ends as it does when it loses the focus.
  virtual bool EndEditForCommand(InplaceEditorState& editor);
  // The text the owner refused and keeps in the open editor, unchanged since the user was told
  // why; none when the editor holds no such text. A command does not try it again: one that
  // leaves the editor in view runs beside it (the text is not in the project), one that takes the
  // editor away first asks the user whether to drop it. None by default.
  virtual std::optional<KeptRefusal> RefusalKeptIn(const InplaceEditorState& editor);
  // A command runs beside the kept refusal: what the owner said of it, and of the texts held
  // back, stands in the status bar again (the command's menu may have wiped it). Nothing by
  // default.
  virtual void SayKeptRefusal(InplaceEditorState& editor);
  // The user agreed that a command drops the kept refusal and what was held back after it: the
  // editor closes without them. By default it ends as Escape ends it.
  virtual void DropKeptRefusal(InplaceEditorState& editor);
  // The right button on the open editor: the owner shows its context menu at the screen point,
  // whose Edit commands then act on the editor's text. Nothing by default.
  virtual void OnInplaceContextMenu(InplaceEditorState& editor, const QPoint& globalPos);
};

// What every in-place editor holds besides its control. The owner may read the public fields.
class InplaceEditorState {
 public:
  int Value1 = 0;
  int Value2 = 0;
  int ExitKey = kInplaceExitEscape;
  // The editor's rectangle in the owner's client coordinates, as given at opening; the
  // multi-line editors grow its bottom.
  Rect EditRect;
  // What the owner gave at opening (the program editor view: its scroll positions then; the
  // table control: 0, 0). The owner keeps the editor at rect + origin - current scroll positions.
  int OriginX = 0;
  int OriginY = 0;

  // Makes the editor a hidden child of parent with the control id, on an empty rectangle.
  bool Create(QWidget* parent, int controlId);
  int ControlId() const { return controlId_; }
  // Reports to this owner instead of the parent. Not owned; null goes back to the parent.
  void SetNotifyOwner(InplaceNotifyOwner* owner) { owner_ = owner; }
  InplaceNotifyOwner* NotifyOwner() const;
  // True while a notification is being sent.
  bool IsNotifying() const { return busy_ != 0; }
  // True when the last edit ended because the editor lost the focus (a click elsewhere), not by a
  // key; the exit key is 13 either way.
  bool EndedByFocusLoss() const { return focusLost_; }
  // True when the last edit ended by Enter pressed in the editor itself, not by a click on a
  // choice, the loss of the focus or the owner's EndAsEnter (a table's cursor key).
  bool EndedByEnterKey() const { return enterKey_; }
  // Ends an open edit as the loss of the focus does (exit key 13), whether or not the editor has
  // the focus: what a command does before it changes what the editor's owner shows. Nothing while
  // the editor is hidden or a notification is being sent. True when the editor is closed after.
  bool EndAsFocusLoss();
  // Ends an open edit as Enter does (exit key 13): what a table does with a key that moves its
  // cursor away from the cell being edited. True when the editor is closed after.
  bool EndAsEnter();
  // Ends an open edit as Escape does (exit key 27), whatever its text. True when the editor is
  // closed after.
  bool EndAsEscape();

  // The editor's window.
  QWidget* Widget() const { return self_; }
  // Open: shown by its owner and not closed since (its window may be out of sight, in a tab or
  // pane not in front).
  bool IsOpen() const { return !self_->isHidden(); }
  // An editor with a text (an edit box, not a list) runs the Edit commands on it.
  virtual bool TakesTextCommands() const { return false; }
  // An editor whose own undo (its Ctrl+Z) is the one the user reaches there: Edit > Undo and Redo
  // (`command`) act on its text too.
  virtual bool TakesUndoCommand(InplaceTextCommand command) const { return false; }
  virtual void RunTextCommand(InplaceTextCommand) {}

  // Every in-place editor that exists, in the order they were made.
  static const std::vector<InplaceEditorState*>& AllEditors();

 protected:
  explicit InplaceEditorState(QWidget* self);
  virtual ~InplaceEditorState();
  InplaceEditorState(const InplaceEditorState&) = delete;
  InplaceEditorState& operator=(const InplaceEditorState&) = delete;
  // Sends the notification and closes the editor (ResetEditor) when the owner answers 0.
  virtual void Commit() = 0;
  // Empties and hides the editor and gives the focus back to its owner.
  virtual void ResetEditor() = 0;
  void StoreOpening(int x, int y, int v1, int v2, const Rect& r);
  void ClearState();
  // Opens the editor on `r` of the owner's client area (repainted at once when `repaint` is set),
  // on top and with the focus, its window made active when it is not.
  void ShowAt(const Rect& r, bool repaint);
  // Sends the record (text or selected index, the values and the exit key) to the owner and
  // returns its answer; 0 when there is no owner. Sets the busy flag for the time of the call;
  // returns -1 without sending when a notification is already being sent.
  int SendNotify(const wchar_t* text, int selected);
  // Commit's work: unless a notification is already being sent, sends the record (busy for the
  // time of the call) and resets the editor when the owner answers 0. When the owner destroyed
  // the editor during the call, nothing of it is touched any more.
  void CommitRecord(const wchar_t* text, int selected);
  // Ends the edit with `exitKey` (Commit) and uses the key event up.
  void EndEdit(int exitKey, QEvent* e);
  // Losing the focus ends the edit as Enter does, except when the focus went to a popup or the
  // menu bar, the editor is hidden or a notification is being sent.
  void CommitOnFocusOut(const QFocusEvent& e);
  // What the editor's event() does first with a key (its shortcut override and its press), so that
  // a key means in every editor what the workbench makes it mean; true when the event is dealt
  // with. The line and text controls of a platform bind some keys to changes of the text that no
  // command of the workbench names (on an X display Ctrl+U empties the line, Ctrl+K takes the rest
  // of it and Ctrl+D the character after the caret): in an editor such a key goes to the command
  // whose key it is (File > Upload's Ctrl+U, Download's Ctrl+D), which runs as from any window and
  // ends or asks about the open text as every command does; where no command takes it, it changes
  // nothing. Ctrl+Y redoes in an editor with a text as its control's own Redo key does there, as
  // Ctrl+Z undoes.
  bool HandleWorkbenchKey(QEvent* event);
  // The right button on the editor: its owner's context menu (OnInplaceContextMenu).
  void ShowOwnerContextMenu(QContextMenuEvent& e);

  int controlId_ = 0;
  int busy_ = 0;
  bool focusLost_ = false;
  bool enterKey_ = false;

 private:
  // Ends an open edit with the exit key, noting whether the focus loss ended it.
  bool EndWithKey(int exitKey, bool focusLost);
  QWidget* self_;
  InplaceNotifyOwner* owner_ = nullptr;
};

// kInplaceExitTab for Tab, kInplaceExitBacktab for Shift+Tab (Backtab), 0 for any other key and
// for Tab with Ctrl or Alt (those belong to the windows around).
int TabExitKey(const QKeyEvent& event);

// Enter as the editors take it: Return, Enter on the keypad, or the line feed key (which types
// "\n"; X input tools send a typed line break as that key).
bool IsEnterKey(const QKeyEvent& event);

// A key that types text: it has a text, without control characters, and neither Ctrl, Alt nor
// Meta is held.
bool IsTypedText(const QKeyEvent& event);

// Moves a child window onto a rectangle of its parent's client area; repaints it (with the next
// frame) when repaint is set.
void MoveWindowToRect(QWidget* window, const Rect& rect, bool repaint);

}  // namespace Brenno
