// The one rule for the in-place editor open anywhere in the workbench (the program editor view's
// editors, every table control's, the project tree's label editor), whatever window owns it,
// applied before a command runs:
// - Cut, Copy, Paste, Erase (Delete) and Select All act inside the editor that takes the keys, on
//   its text, as their keys do there (Undo and Redo too, in an editor whose own undo is the one
//   its keys reach); Erase on a refused text kept there asks first, as a command that drops it;
// - every other command (one that saves, closes, compiles, transfers, or switches what is shown:
//   a page, a view, a table, a tab, a window) first ends every open editor as the loss of the
//   focus ends it, each through its owner, so that what was typed goes where Enter would put it.
//   A text its owner refuses stays in its editor, the user told why. It is not part of the
//   project: a command that leaves the editor in view (it saves, compiles, transfers, shows
//   something beside) runs beside it, and the refused text, with what was typed after it and held
//   back, stays as it was; a command that would take the editor out of view (it closes its window
//   or the workbench, replaces the project, switches the view) first asks, naming the refused text
//   and what was held back, and runs only when the user agrees to drop them. No command does
//   nothing without a word.
// The main frame applies it to its menu, tool bar and key commands and to the window's close; the
// views to their context menus, tab bars and the project tree to its items.
#pragma once

#include <optional>

#include "ui/widgets/inplace_notify.h"

class QTabWidget;
class QWidget;

namespace Brenno {

// Which open editors a command takes out of view.
class CommandReach {
 public:
  // None: the command saves, compiles, transfers or shows something beside them.
  static CommandReach Beside() { return CommandReach(false, nullptr); }
  // All of them: it closes the workbench or replaces the project.
  static CommandReach Everything() { return CommandReach(true, nullptr); }
  // Those inside the window (null: none): it closes it, or switches what it shows.
  static CommandReach Within(const QWidget* window) { return CommandReach(false, window); }
  bool TakesAway(const InplaceEditorState& editor) const;

 private:
  CommandReach(bool everything, const QWidget* window) : everything_(everything), window_(window) {}
  bool everything_;
  const QWidget* window_;
};

// The open editor that takes the keys now: the keyboard focus (its window's focus widget while no
// window is active or a popup menu is up) is on it, or on the window it lies over, which hands
// every key on to it. Null when none.
InplaceEditorState* FocusedInplaceEditor();

// Ends every open in-place editor, the one that takes the keys first, through its owner's
// EndEditForCommand, before a command of that reach. A text its owner refuses (now, or before and
// kept unchanged) stays in its editor: beside the command, which runs; or, where the command
// takes the editor away, the user is asked whether to drop it with what was held back after it.
// False when the command must not run: the user kept the refused text (it stays as it was, and
// the keys go back to it, wherever they were when the command came), or an editor could not end. True when every editor the command takes away is
// closed.
bool EndOpenEditing(const CommandReach& reach);

// The Edit command of a command offset: Cut 20123, Copy 20124, Paste 20125, Select All 20129,
// Erase 20141 (Delete), Undo 20121, Redo 20122; none for any other offset.
std::optional<InplaceTextCommand> TextCommandOfOffset(int offset);

// True when the offset is one of those Edit commands and an editor with a text takes the keys
// (with `owner`: one that reports to it; for Undo and Redo, one that takes them): the command is
// that editor's now, and enabled.
bool FocusedEditorTakes(int offset, const InplaceNotifyOwner* owner = nullptr);

// What a command of the views goes through before its view runs it; `owner`, when given, is the
// view whose own command (of its context menu) it is, which acts only on its own editor's text.
// The command acts on that view (without `owner`: on the window that has the keys), and takes
// its editors away; Find And Replace (20130), which shows its window beside, runs beside them. True
// when the command is done with: it acted on the text of the editor that takes the keys, or the
// user kept a refused text the command would drop (EndOpenEditing). False: the view runs it, none
// of its editors being open any more but one that keeps a refused text beside Find And Replace.
bool HandledByOpenEditor(int offset, const InplaceNotifyOwner* owner = nullptr);

// On the tabs: a click on another tab, a wheel turn over the tabs or Ctrl+Tab first ends the open
// editors (EndOpenEditing), and takes those of the tabs' pages out of view (with `shown`, those of
// that window, whose other parts follow the page in front): a refused text there keeps its tab in
// front unless the user agrees to drop it. A switch that leaves the keys nowhere gives them to the
// page now in front.
void EndEditingBeforeTabSwitch(QTabWidget* tabs, const QWidget* shown = nullptr);

// Ctrl+Tab and Ctrl+Shift+Tab typed anywhere inside tabs that EndEditingBeforeTabSwitch guards
// (an editor of one of their pages having the keys): the key goes to the tabs, which switch to the
// next (the previous) page once the open editors have ended, asking first where a refused text
// would go out of view. True when the key was such a key and went there (whatever came of it).
bool SwitchGuardedTabsByKey(QObject* receiver, QEvent* event);

// Marks a widget whose presses issue commands (the project tree, whose double click opens a page):
// a press there keeps a refused text in its editor, as a command's focus change does, so that the
// command that would take it out of view asks first.
void MarkCommandSurface(QWidget* widget);

// Whether the keyboard focus is leaving now for a press of the left button on another tab of
// tabs that EndEditingBeforeTabSwitch guards, or of the left or the right button (its context
// menu) on a widget MarkCommandSurface marked (the one the focus goes to, asked while it leaves):
// the toolkit
// moves the focus before the press reaches them, and an editor that holds a refused text keeps it
// then, as for any command, instead of giving it up as a click elsewhere does, so that the switch
// or the command asks first.
bool FocusLeavesForCommand();

}  // namespace Brenno
