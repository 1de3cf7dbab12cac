#include "ui/widgets/inplace_focus.h"

#include <QAbstractScrollArea>
#include <QApplication>

#include <initializer_list>

namespace Brenno {

void ReturnFocusToOwner(QWidget* editor, InplaceNotifyOwner* owner) {
  if (editor == nullptr) return;
  // Right after a message box the window may not be active again yet: the editor is then only
  // its window's focus widget, and hiding it would leave the window with nothing to give the keys.
  if (!editor->hasFocus() && editor->window()->focusWidget() != editor) return;
  QWidget* target = dynamic_cast<QWidget*>(owner);
  if (target == nullptr) target = editor->parentWidget();
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

QWidget* WheelTargetOf(QWidget* editor, InplaceNotifyOwner* owner) {
  QWidget* target = dynamic_cast<QWidget*>(owner);
  if (target == nullptr) target = editor->parentWidget();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  return target == editor ? nullptr : target;
}

void GiveKeyboardFocus(QWidget* target) {
  QWidget* top = target->window();
  if (top->isVisible() && !top->isActiveWindow()) top->activateWindow();
  target->setFocus(Qt::OtherFocusReason);
}

QWidget* InplaceEditorOwnerOf(QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* editor = dynamic_cast<InplaceEditorState*>(widget)) {
      QWidget* owner = dynamic_cast<QWidget*>(editor->NotifyOwner());
      return owner != nullptr ? owner : widget->parentWidget();
    }
  }
  return nullptr;
}

namespace {

// The first of the widgets that is shown, or null.
QWidget* FirstShown(std::initializer_list<QWidget*> widgets) {
  for (QWidget* widget : widgets) {
    if (widget != nullptr && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

FocusReturn::FocusReturn(QWidget* fallback)
    : before_(QApplication::focusWidget()), editorOwner_(InplaceEditorOwnerOf(before_)), fallback_(fallback) {}

FocusReturn::~FocusReturn() {
  if (QWidget* target = FirstShown({before_, editorOwner_, fallback_})) GiveKeyboardFocus(target);
}

LostFocusReturn::LostFocusReturn()
    : before_(QApplication::focusWidget()), editorOwner_(InplaceEditorOwnerOf(before_)) {}

LostFocusReturn::~LostFocusReturn() {
  if (QApplication::activeWindow() != nullptr && QApplication::focusWidget() != nullptr) return;
  if (QWidget* target = FirstShown({before_, editorOwner_})) GiveKeyboardFocus(target);
}

}  // namespace Brenno
