// The one rule for the in-place editor open anywhere in the workbench (the program editor view's
// editors, every table control's, the project tree's label editor), whatever window owns it,
// applied before a command runs:
// - Cut, Copy, Paste, Erase (Delete) and Select All act inside the editor that takes the keys, on
//   its text, as their keys do there;
// - every other command (one that saves, closes, compiles, transfers, or switches what is shown:
//   a page, a view, a table, a tab, a window) first ends every open editor as the loss of the
//   focus ends it, each through its owner, so that what was typed goes where Enter would put it.
//   A text its owner refuses stays in its editor, the user is told why at once, and the command
//   does not run.
// The main frame applies it to its menu, tool bar and key commands and to the window's close; the
// views to their context menus, tab bars and the project tree to its items.
#pragma once

#include <optional>

#include "ui/widgets/inplace_notify.h"

class QTabWidget;

namespace Brenno {

// The open editor that takes the keys now: the keyboard focus (its window's focus widget while no
// window is active or a popup menu is up) is on it, or on the window it lies over, which hands
// every key on to it. Null when none.
InplaceEditorState* FocusedInplaceEditor();

// Ends every open in-place editor, the one that takes the keys first, through its owner's
// EndEditForCommand. False when one holds a text its owner refused: it stays open with the keys,
// the user has been told why, and the command must not run. True when no editor is open after.
bool EndOpenEditing();

// The Edit command of a command offset: Cut 20123, Copy 20124, Paste 20125, Select All 20129,
// Erase 20141 (Delete); none for any other offset.
std::optional<InplaceTextCommand> TextCommandOfOffset(int offset);

// True when the offset is one of those Edit commands and an editor with a text takes the keys
// (with `owner`: one that reports to it): the command is that editor's now, and enabled.
bool FocusedEditorTakes(int offset, const InplaceNotifyOwner* owner = nullptr);

// What a command of the views goes through before its view runs it; `owner`, when given, is the
// view whose own command (of its context menu) it is, which acts only on its own editor's text.
// True when the command is done with: it acted on the text of the editor that takes the keys, or
// an open editor holds a text its owner refused (EndOpenEditing) and the command waits. False:
// the view runs it, no editor being open any more.
bool HandledByOpenEditor(int offset, const InplaceNotifyOwner* owner = nullptr);

// On the tabs: a click on another tab, a wheel turn over the tabs or Ctrl+Tab first ends the open
// editors (EndOpenEditing); a refused text keeps the tab in front. A switch that leaves the keys
// nowhere gives them to the page now in front.
void EndEditingBeforeTabSwitch(QTabWidget* tabs);

}  // namespace Brenno
