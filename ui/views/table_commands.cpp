/*
 * Builds Qt context menus for the table views from static trees of TableMenuItem, with English or
 * Chinese text chosen by PickText. The same trees also yield a command's shown menu path, and each
 * command offset maps to a status-bar prompt. Each command item's enabled state comes from one
 * call to the caller's update callback made while the menu is built. When triggered, an item calls
 * run with its offset. Offset 0 marks a separator or, when it has children, a submenu that is
 * built recursively.
 */
#include "ui/views/table_commands.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "core/env/language.h"
#include "ui/widgets/extend_list_ctrl.h"

namespace Brenno {

namespace {

void AddItems(QMenu* menu, const std::vector<TableMenuItem>& items,
              const std::function<bool(int, CommandStatus&)>& update, const std::function<void(int)>& run) {
  for (const TableMenuItem& item : items) {
    const QString text = QString::fromWCharArray(PickText(item.English, item.Chinese));
    // Offset 0 with no children becomes a separator, and its text is unused.
    if (item.Offset == 0 && item.Children.empty()) {
      menu->addSeparator();
    } else if (item.Offset == 0) {
      AddItems(menu->addMenu(text), item.Children, update, run);
    } else {
      QAction* action = menu->addAction(text);
      CommandStatus status;
      // The item is enabled only when update claims the command and also sets Enabled. The state
      // is read once, at build time, so an open menu does not follow later changes.
      action->setEnabled(update(item.Offset, status) && status.Enabled);
      action->setData(item.Offset);
      action->setStatusTip(QString::fromWCharArray(TableCommandStatusText(item.Offset)));
      const int offset = item.Offset;
      // The lambda copies run and the offset, and the menu is the context object, so the
      // connection ends when the menu is destroyed.
      QObject::connect(action, &QAction::triggered, menu, [run, offset] { run(offset); });
    }
  }
}

}  // namespace

const std::vector<TableMenuItem>& TableEditMenuItems() {
  // Built once on first call and shared by every view that joins it into its own menu.
  static const std::vector<TableMenuItem> items = {
      {kTableCmdCut, L"Cu&t\tCtrl+X", L"剪切(&T)\tCtrl+X", {}},
      {kTableCmdCopy, L"&Copy\tCtrl+C", L"复制(&C)\tCtrl+C", {}},
      {kTableCmdPaste, L"&Paste\tCtrl+V", L"粘贴(&P)\tCtrl+V", {}},
      {kTableCmdSelectAll, L"Select &All\tCtrl+A", L"全选(&A)\tCtrl+A", {}},
  };
  return items;
}

std::vector<TableMenuItem> JoinTableMenus(std::initializer_list<std::vector<TableMenuItem>> parts) {
  std::vector<TableMenuItem> items;
  // Parts are copied in order; duplicates and separators are kept as they are.
  for (const std::vector<TableMenuItem>& part : parts) items.insert(items.end(), part.begin(), part.end());
  return items;
}

namespace {

// A menu entry's text as the menu shows it: no access key mark ("&R", "(&R)"), no key after a tab.
std::wstring ShownEntryText(const wchar_t* text) {
  std::wstring shown = text;
  // When there is no tab, find returns npos and min clamps it to the size, so erase removes
  // nothing; "Cu&t\tCtrl+X" becomes "Cu&t".
  shown.erase(std::min(shown.find(L'\t'), shown.size()));
  // A Chinese entry's access key stands after it in brackets: "行(&R)".
  const size_t mark = shown.find(L"(&");
  // The four characters are removed only when exactly one character stands between "(&" and ")",
  // so "行(&R)" becomes "行". Any remaining ampersands are then dropped, so "Cu&t" becomes "Cut".
  if (mark != std::wstring::npos && mark + 3 < shown.size() && shown[mark + 3] == L')') shown.erase(mark, 4);
  std::erase(shown, L'&');
  return shown;
}

bool FindMenuPath(const std::vector<TableMenuItem>& items, int offset, std::wstring& path) {
  for (const TableMenuItem& item : items) {
    const std::wstring text = ShownEntryText(PickText(item.English, item.Chinese));
    if (item.Offset == offset) {
      path = text;
      return true;
    }
    std::wstring rest;
    // Only offset-0 items are searched further; a separator has no children, so that search ends
    // at once. The first match in menu order wins.
    if (item.Offset == 0 && FindMenuPath(item.Children, offset, rest)) {
      // For example, Row Below inside the Insert submenu gives "Insert > Row Below".
      path = text + L" > " + rest;
      return true;
    }
  }
  return false;
}

}  // namespace

std::wstring TableMenuPath(const std::vector<TableMenuItem>& items, int offset) {
  std::wstring path;
  // Offset 0 is refused up front, since it would otherwise match the first separator or submenu.
  if (offset == 0 || !FindMenuPath(items, offset, path)) return {};
  return path;
}

const wchar_t* TableCommandStatusText(int offset) {
  switch (offset) {
    case kTableCmdCut: return PickText(L"Cut - [Ctrl+X]", L"剪切 - [Ctrl+X]");
    case kTableCmdCopy: return PickText(L"Copy - [Ctrl+C]", L"复制 - [Ctrl+C]");
    case kTableCmdPaste: return PickText(L"Paste - [Ctrl+V]", L"粘贴 - [Ctrl+V]");
    case kTableCmdSelectAll: return PickText(L"Select All - [Ctrl+A]", L"全选 - [Ctrl+A]");
    case kTableCmdOpenPage: return PickText(L"Open", L"打开");
    case kTableCmdInsertInterrupt: return PickText(L"Insert Interrupt", L"插入中断");
    case kTableCmdInsertSubroutine: return PickText(L"Insert Subroutine", L"插入子程序");
    case kTableCmdDeleteInterrupt: return PickText(L"Delete Interrupt", L"删除中断");
    case kTableCmdDeleteSubroutine: return PickText(L"Delete Subroutine", L"删除子程序");
    case kTableCmdInsertRow: return PickText(L"Insert Row", L"插入行");
    case kTableCmdInsertRowBelowLocal: return PickText(L"Insert Row Below", L"插入行于下方");
    case kTableCmdDeleteRow: return PickText(L"Delete Row", L"删除行");
    case kTableCmdInsertSymbolTable: return PickText(L"Insert Symbol Table", L"插入符号表");
    case kTableCmdDeleteSymbolTable: return PickText(L"Delete Symbol Table", L"删除符号表");
    case kTableCmdRefresh: return PickText(L"Refresh", L"刷新");
    case kTableCmdLocation: return PickText(L"Location", L"定位");
    // Unknown offsets get an empty literal rather than a null pointer.
    default: return L"";
  }
}

QMenu* BuildTableMenu(const std::vector<TableMenuItem>& items,
                      const std::function<bool(int, CommandStatus&)>& update,
                      const std::function<void(int)>& run, QWidget* parent) {
  auto* menu = new QMenu(parent);
  AddItems(menu, items, update, run);
  return menu;
}

void ShowTableMenu(const std::vector<TableMenuItem>& items, const std::function<bool(int, CommandStatus&)>& update,
                   const std::function<void(int)>& run, QWidget* owner, const QPoint& globalPos) {
  QMenu* menu = BuildTableMenu(items, update, run, owner);
  // WA_DeleteOnClose frees the menu once it closes, so this caller does not own it, unlike a
  // caller of BuildTableMenu. popup returns at once without waiting for a choice.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

}  // namespace Brenno
