#include "ui/widgets/open_inplace_editor.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <vector>

#include "core/env/language.h"
#include "core/project/message_box.h"
#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {

// The editor whose window this is, while it still exists.
InplaceEditorState* EditorOfWidget(const QWidget* widget) {
  const std::vector<InplaceEditorState*>& editors = InplaceEditorState::AllEditors();
  const auto found = std::find_if(editors.begin(), editors.end(),
                                  [widget](const InplaceEditorState* editor) { return editor->Widget() == widget; });
  return found == editors.end() ? nullptr : *found;
}

// The property that marks the tab bars of a TabSwitchGuard.
constexpr char kGuardedTabBar[] = "endsEditingBeforeSwitch";
// The property that marks the widgets of MarkCommandSurface.
constexpr char kCommandSurface[] = "pressIssuesCommands";

bool IsTabSwitchKey(const QKeyEvent& key) {
  return (key.modifiers() & Qt::ControlModifier) && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab);
}

// Holds a tab switch back until the open editors have ended.
class TabSwitchGuard : public QObject {
 public:
  TabSwitchGuard(QTabWidget* tabs, const QWidget* shown)
      : QObject(tabs), tabs_(tabs), shown_(shown != nullptr ? shown : tabs), bar_(tabs->tabBar()), switched_(tabs) {
    tabs->installEventFilter(this);
    bar_->installEventFilter(this);
    bar_->setProperty(kGuardedTabBar, true);
    // The page that had the keys is hidden by the switch: when that left them nowhere (its window
    // was not active again yet after a message), they go to the page now in front.
    connect(tabs, &QTabWidget::currentChanged, this, [tabs] {
      QWidget* page = tabs->currentWidget();
      if (QApplication::focusWidget() == nullptr && page != nullptr && page->isVisible()) GiveKeyboardFocus(page);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (SwitchesTab(watched, *event) && !EndOpenEditing(CommandReach::Within(shown_))) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  // Only the events of the two widgets are looked at (they arrive also while the widgets are
  // being destroyed: nothing else of them is touched then).
  bool SwitchesTab(const QObject* watched, const QEvent& event) const {
    if (watched == bar_ && event.type() == QEvent::MouseButtonPress) {
      const auto& press = static_cast<const QMouseEvent&>(event);
      const int index = bar_->tabAt(press.position().toPoint());
      return press.button() == Qt::LeftButton && index >= 0 && index != bar_->currentIndex();
    }
    if (watched == bar_ && event.type() == QEvent::Wheel) return true;
    if (watched == tabs_ && event.type() == QEvent::KeyPress) return IsTabSwitchKey(static_cast<const QKeyEvent&>(event));
    return false;
  }

  const QWidget* tabs_;
  // What the switch shows anew: the tabs' pages, and whatever follows the page in front.
  const QWidget* shown_;
  QTabBar* bar_;
  QTabWidget* switched_;

 public:
  // Ctrl+Tab (`forward`) or Ctrl+Shift+Tab: the next or the previous page, once the open editors
  // have ended (EndOpenEditing, which may keep a refused text and the page in front).
  void SwitchByKey(bool forward) {
    const int count = switched_->count();
    if (count < 2 || !EndOpenEditing(CommandReach::Within(shown_))) return;
    switched_->setCurrentIndex((switched_->currentIndex() + (forward ? 1 : count - 1)) % count);
  }
};

}  // namespace

InplaceEditorState* FocusedInplaceEditor() {
  QWidget* focus = QApplication::activePopupWidget() == nullptr ? QApplication::focusWidget() : nullptr;
  for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
    QWidget* widget = editor->Widget();
    if (!editor->IsOpen() || !widget->isVisible()) continue;
    const QWidget* keys = focus != nullptr ? focus : widget->window()->focusWidget();
    // An open editor takes every key, also those that reach the window it lies over.
    const auto* owner = dynamic_cast<const QWidget*>(editor->NotifyOwner());
    if (owner == nullptr) owner = widget->parentWidget();
    const bool takesKeys = keys != nullptr && (keys == widget || widget->isAncestorOf(keys) || keys == owner ||
                                               (owner != nullptr && owner->isAncestorOf(keys)));
    if (takesKeys) return editor;
  }
  return nullptr;
}

namespace {

// The words in quotes, as the status bar quotes texts: "…" in English, “…” in Chinese.
std::wstring Quote(const std::wstring& text) { return PickText(L"\"", L"\u201C") + text + PickText(L"\"", L"\u201D"); }

// The question before a command drops a refused text and the texts held back after it.
std::wstring TextAskDropRefusal(const KeptRefusal& kept) {
  std::wstring held;
  for (const std::wstring& text : kept.HeldBack) {
    if (!held.empty()) held += PickText(L", ", L"、");
    held += Quote(text);
  }
  const size_t count = kept.HeldBack.size();
  if (CurrentLanguage() == kLanguageChinese) {
    if (count == 0) return Quote(kept.Text) + L"被拒绝，不在项目中：继续将丢弃它。\n要继续吗？（选“否”则它留在编辑框中。）";
    return Quote(kept.Text) + L"被拒绝，不在项目中；在它之后键入的 " + std::to_wstring(count) + L" 个文本暂缓输入：" + held +
           L"。继续将把它们一并丢弃。\n要继续吗？（选“否”则全部保留，可先改正或放弃被拒绝的文本。）";
  }
  if (count == 0) {
    return Quote(kept.Text) + L" was refused and is not in the project: going on drops it.\nGo on? (No keeps it in its editor.)";
  }
  return Quote(kept.Text) + L" was refused and is not in the project, and " +
         (count == 1 ? std::wstring(L"1 text typed after it was") : std::to_wstring(count) + L" texts typed after it were") +
         L" held back: " + held + L". Going on drops them all.\nGo on? (No keeps them, to correct or give up the " +
         L"refused text first.)";
}

// Asks whether to drop the refused text the owner keeps in the editor, with what was held back
// after it: Yes drops them (the editor closes, and may be gone); No keeps them as they were, with
// their words (a menu may have wiped them), and gives the keys back to the refused text, to be
// corrected or given up, wherever they were when the command came (the project tree, a tab, a
// menu). True when they were dropped.
bool AskAndDropKeptRefusal(InplaceEditorState& editor, InplaceNotifyOwner& owner, const KeptRefusal& kept) {
  if (MessageBoxYesNo(TextAskDropRefusal(kept), kMessageIconQuestion | kMessageDefaultNo) != kMessageResultYes) {
    if (QWidget* refused = editor.Widget(); refused->isVisible()) GiveKeyboardFocus(refused);
    owner.SayKeptRefusal(editor);
    return false;
  }
  owner.DropKeptRefusal(editor);
  return true;
}

}  // namespace

bool CommandReach::TakesAway(const InplaceEditorState& editor) const {
  if (everything_) return true;
  for (const QWidget* widget = editor.Widget(); widget != nullptr && window_ != nullptr; widget = widget->parentWidget()) {
    if (widget == window_) return true;
  }
  return false;
}

bool EndOpenEditing(const CommandReach& reach) {
  // The editor that takes the keys first, then any other left open (in a tab or pane out of
  // sight, or kept open with a refused text when its window lost the activation).
  std::vector<QPointer<QWidget>> open;
  InplaceEditorState* focused = FocusedInplaceEditor();
  if (focused != nullptr) open.emplace_back(focused->Widget());
  for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
    if (editor != focused && editor->IsOpen()) open.emplace_back(editor->Widget());
  }
  // A text entered for the command was refused (and is kept for correction).
  bool refusedNow = false;
  for (const QPointer<QWidget>& widget : open) {
    // Ending one editor may have closed or destroyed another (its owner rebuilt).
    InplaceEditorState* editor = widget.isNull() ? nullptr : EditorOfWidget(widget.data());
    if (editor == nullptr || !editor->IsOpen()) continue;
    InplaceNotifyOwner* owner = editor->NotifyOwner();
    if (owner == nullptr) {
      if (!editor->EndAsFocusLoss()) return false;
      continue;
    }
    // A refused text kept as it was is not tried again, and what was said of it stands.
    std::optional<KeptRefusal> kept = owner->RefusalKeptIn(*editor);
    const bool keptBefore = kept.has_value();
    if (!keptBefore) {
      if (owner->EndEditForCommand(*editor)) continue;
      kept = owner->RefusalKeptIn(*editor);
      if (!kept) return false;
      refusedNow = true;
    }
    if (!reach.TakesAway(*editor)) {
      // The words of a refusal kept from before give way to those of a text refused just now.
      if (keptBefore && !refusedNow) owner->SayKeptRefusal(*editor);
      continue;
    }
    if (!AskAndDropKeptRefusal(*editor, *owner, *kept)) return false;
    if (!widget.isNull() && editor->IsOpen()) return false;
  }
  return true;
}

std::optional<InplaceTextCommand> TextCommandOfOffset(int offset) {
  switch (offset) {
    case 20123: return InplaceTextCommand::Cut;
    case 20124: return InplaceTextCommand::Copy;
    case 20125: return InplaceTextCommand::Paste;
    case 20129: return InplaceTextCommand::SelectAll;
    case 20141: return InplaceTextCommand::Delete;
    case 20121: return InplaceTextCommand::Undo;
    case 20122: return InplaceTextCommand::Redo;
    default: return std::nullopt;
  }
}

namespace {

// Edit > Find And Replace (Ctrl+F), the views' and the main window's alike.
constexpr int kFindAndReplaceOffset = 20130;

// The editor with a text that takes the keys and the Edit command of the offset, when both are
// there (and the editor reports to `owner`, when one is given).
InplaceEditorState* EditorTakingCommand(int offset, const InplaceNotifyOwner* owner) {
  const std::optional<InplaceTextCommand> command = TextCommandOfOffset(offset);
  if (!command) return nullptr;
  InplaceEditorState* editor = FocusedInplaceEditor();
  if (editor == nullptr || !editor->TakesTextCommands()) return nullptr;
  const bool undo = *command == InplaceTextCommand::Undo || *command == InplaceTextCommand::Redo;
  if (undo && !editor->TakesUndoCommand(*command)) return nullptr;
  return owner == nullptr || editor->NotifyOwner() == owner ? editor : nullptr;
}

// The window the editor reports to.
const QWidget* OwnerWindowOf(const InplaceEditorState& editor) {
  if (const auto* owner = dynamic_cast<const QWidget*>(editor.NotifyOwner())) return owner;
  return editor.Widget()->parentWidget();
}

}  // namespace

bool FocusedEditorTakes(int offset, const InplaceNotifyOwner* owner) {
  return EditorTakingCommand(offset, owner) != nullptr;
}

bool HandledByOpenEditor(int offset, const InplaceNotifyOwner* owner) {
  if (InplaceEditorState* editor = EditorTakingCommand(offset, owner)) {
    const InplaceTextCommand command = *TextCommandOfOffset(offset);
    // Erase would empty a refused text kept for correction, and what was held back after it would
    // wait for nothing: it asks first, as a command that drops them does.
    InplaceNotifyOwner* keeper = editor->NotifyOwner();
    const std::optional<KeptRefusal> kept = keeper != nullptr ? keeper->RefusalKeptIn(*editor) : std::nullopt;
    if (command == InplaceTextCommand::Delete && kept) {
      AskAndDropKeptRefusal(*editor, *keeper, *kept);
    } else {
      editor->RunTextCommand(command);
    }
    return true;
  }
  // The view's command acts on the view: the view whose command it is, or the one with the keys.
  const QWidget* view = dynamic_cast<const QWidget*>(owner);
  if (view == nullptr) {
    const InplaceEditorState* focused = FocusedInplaceEditor();
    view = focused != nullptr ? OwnerWindowOf(*focused) : QApplication::focusWidget();
  }
  // Find And Replace shows its window beside the view, as a pane does: it runs beside a refused text.
  return !EndOpenEditing(offset == kFindAndReplaceOffset ? CommandReach::Beside() : CommandReach::Within(view));
}

void EndEditingBeforeTabSwitch(QTabWidget* tabs, const QWidget* shown) {
  if (tabs != nullptr) new TabSwitchGuard(tabs, shown);
}

bool SwitchGuardedTabsByKey(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !IsTabSwitchKey(*static_cast<QKeyEvent*>(event))) return false;
  // The innermost guarded tabs around the widget that has the key, or the tabs themselves.
  auto* widget = qobject_cast<QWidget*>(receiver);
  for (QWidget* around = widget; around != nullptr;
       around = around->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(around);
    if (tabs == nullptr) continue;
    TabSwitchGuard* guard = nullptr;
    for (QObject* child : tabs->children()) {
      if (guard == nullptr) guard = dynamic_cast<TabSwitchGuard*>(child);
    }
    if (guard == nullptr) continue;
    guard->SwitchByKey(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
                       !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier));
    return true;
  }
  return false;
}

void MarkCommandSurface(QWidget* widget) {
  if (widget != nullptr) widget->setProperty(kCommandSurface, true);
}

bool FocusLeavesForCommand() {
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if (!(buttons & (Qt::LeftButton | Qt::RightButton))) return false;
  const QPoint global = QCursor::pos();
  QWidget* under = QApplication::widgetAt(global);
  if (const auto* bar = qobject_cast<const QTabBar*>(under); bar != nullptr && bar->property(kGuardedTabBar).toBool()) {
    const int index = bar->tabAt(bar->mapFromGlobal(global));
    return (buttons & Qt::LeftButton) && index >= 0 && index != bar->currentIndex();
  }
  // The widget the press gives the focus to (the right button opens its context menu of commands).
  for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (widget->property(kCommandSurface).toBool()) return true;
  }
  return false;
}

}  // namespace Brenno
