// Where the keyboard focus goes when an in-place editor that holds it closes: back to the
// window it reports to, so that the user goes on with the keyboard where the editing started.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/widgets/inplace_notify.h"

namespace Brenno {

// When editor has the focus, gives it to the owner (when that is a window) or else to the
// editor's parent; nothing when the editor does not have the focus (nor would get it when its
// window is activated again).
void ReturnFocusToOwner(QWidget* editor, InplaceNotifyOwner* owner);

// The window that takes an editor's wheel turns: the owner (its viewport when it is a scroll
// area) or the parent.
QWidget* WheelTargetOf(QWidget* editor, InplaceNotifyOwner* owner);

// Gives the keyboard focus to the widget, activating its window first when another (or none) is
// active: a closed modal box leaves no window active on a desktop without window manager, and
// keys would then go nowhere.
void GiveKeyboardFocus(QWidget* target);

// The window the in-place editor that `widget` is (or lies in) reports to; null when it is none.
QWidget* InplaceEditorOwnerOf(QWidget* widget);

// Puts the keyboard focus back, when it goes out of scope, where it was when it was made: to that
// widget, or when it is gone or hidden by then, to the window of the in-place editor it was (the
// box ended the editor, as losing the focus does), else to the fallback when given. Made around a
// message box, so that the keys after it go on where they were going.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* fallback = nullptr);
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> before_;
  QPointer<QWidget> editorOwner_;
  QPointer<QWidget> fallback_;
};

// Puts the keyboard focus back where it was when it was made, but only when, as it goes out of
// scope, the keys would go nowhere (no window active, or none of its widgets with the focus): what
// a dialog closed on a desktop without window manager leaves behind. A command that sent the keys
// somewhere on purpose leaves them there. Made around a command of the main window. When the keys
// were in an in-place editor that the command closed, they go to the window it reported to.
class LostFocusReturn {
 public:
  LostFocusReturn();
  ~LostFocusReturn();
  LostFocusReturn(const LostFocusReturn&) = delete;
  LostFocusReturn& operator=(const LostFocusReturn&) = delete;

 private:
  QPointer<QWidget> before_;
  QPointer<QWidget> editorOwner_;
};

}  // namespace Brenno
