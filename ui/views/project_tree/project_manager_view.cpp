/*
 * A Qt tree of the current project: a root with fixed folders filled with pages, and a catalogue
 * root with groups of instructions. Each item stores its kind and a number in two user roles, and
 * ItemRef and FindItem translate between items and TreeItemRef values. Commands, page names and
 * renames go through commands_, errors thrown as ExceptionError are shown by Guarded, and opening
 * an item becomes a notification to the main frame. The labelEditing_ flag is turned off by
 * opening and on by presses and keys; it decides, together with the link state, whether the label
 * delegate creates an editor at all. HandleUpdate codes rebuild the whole tree, one folder, or the
 * catalogue.
 */
#include "ui/views/project_tree/project_manager_view.h"

#include "ui/views/data_blocks/pid_addr_dlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include "core/draw/gdi_resource_set.h"
#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/project/message_box.h"
#include "core/project/project.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/shell/small_dialogs.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/main_status_bar.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/qt_draw_context.h"
#include "ui/views/project_tree/shared_image_lists.h"

namespace Brenno {

namespace {

// Kind and number live in separate roles of column 0; AddItem writes them and ItemRef reads them
// back.
constexpr int kKindRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
// The PLC > Type command of the main window, relative to the command base.
constexpr int kPlcTypeCommand = 20192;

QString ToQ(const std::wstring& text) { return QString::fromStdWString(text); }


}  // namespace

// A null image set is replaced by one the view owns, so images_ is never null after construction.
// The tree is built only after every setting is in place.
CProjectManagerView::CProjectManagerView(AppEnvironment& env, const SharedImageLists* images, QWidget* parent)
    : QTreeWidget(parent), env_(env), images_(images), commands_(env, *this) {
  setObjectName(QStringLiteral("ProjectManagerView"));
  if (images_ == nullptr) {
    ownImages_ = std::make_unique<SharedImageLists>();
    images_ = ownImages_.get();
  }
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setIconSize(QSize(SharedImageLists::kImageSize, SharedImageLists::kImageSize));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // The delegate is parented to the view, which deletes it; it decides whether a label editor
  // opens.
  setItemDelegate(new ProjectTreeLabelDelegate(this));
  setContextMenuPolicy(Qt::DefaultContextMenu);
  setFont(MakeQtFont(SharedGdiResources().Fonts(0)));
  // A click on the tree is no click that gives up a refused text: its double click opens a page,
  // a command that asks first.
  MarkCommandSurface(this);
  RebuildAll();
}

CProjectManagerView::~CProjectManagerView() = default;

// Only ExceptionError is caught and shown in a message box, so other exceptions still reach the
// caller.
template <class Handler>
void CProjectManagerView::Guarded(Handler handler) {
  try {
    handler();
  } catch (const ExceptionError& error) {
    MessageBoxOk(error.Message(), 0x10);
  }
}

// The current project is the last one in the list; with an empty list every filler and tip returns
// early.
const Project* CProjectManagerView::CurrentProjectOrNull() const {
  return env_.ProjectList.empty() ? nullptr : &env_.ProjectList.back();
}

QIcon CProjectManagerView::ImageIcon(int index) const { return images_->Icon(SharedImageLists::kTreeList, index); }

QTreeWidgetItem* CProjectManagerView::AddItem(QTreeWidgetItem* parent, TreeItemKind kind, const std::wstring& text,
                                              int image, int data) {
  // A null parent makes the item top level in this tree.
  auto* item = parent == nullptr ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parent);
  item->setText(0, ToQ(text));
  item->setIcon(0, ImageIcon(image));
  item->setData(0, kKindRole, static_cast<int>(kind));
  item->setData(0, kDataRole, data);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only page items are editable, so folders, roots and catalogue entries never open a label
  // editor.
  if (IsPageItem(kind)) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  return item;
}

TreeItemRef CProjectManagerView::ItemRef(const QTreeWidgetItem* item) const {
  // A null item maps to a default reference, which the callers compare against item kinds.
  if (item == nullptr) return {};
  return {static_cast<TreeItemKind>(item->data(0, kKindRole).toInt()), item->data(0, kDataRole).toInt()};
}

QTreeWidgetItem* CProjectManagerView::FixedItem(TreeItemKind kind) const {
  if (kind == TreeItemKind::ProjectRoot) return projectRoot_;
  if (kind == TreeItemKind::CatalogueRoot) return catalogueRoot_;
  // folders_ is indexed like kProjectChildren, so position i in one names the folder item for kind
  // i in the other.
  for (size_t i = 0; i < std::size(kProjectChildren); ++i) {
    if (kProjectChildren[i] == kind) return folders_[i];
  }
  return nullptr;
}

QTreeWidgetItem* CProjectManagerView::FindItem(TreeItemRef ref) const {
  // Page items are searched only among the direct children of their own folder, by comparing both
  // kind and number.
  if (IsPageItem(ref.Kind)) {
    QTreeWidgetItem* folder = FixedItem(FolderOfPageKind(ref.Kind));
    for (int i = 0; folder != nullptr && i < folder->childCount(); ++i) {
      if (ItemRef(folder->child(i)) == ref) return folder->child(i);
    }
    return nullptr;
  }
  // Instructions are searched two levels down, in every group under the catalogue root.
  if (ref.Kind == TreeItemKind::Instruction && catalogueRoot_ != nullptr) {
    for (int g = 0; g < catalogueRoot_->childCount(); ++g) {
      QTreeWidgetItem* group = catalogueRoot_->child(g);
      for (int i = 0; i < group->childCount(); ++i) {
        if (ItemRef(group->child(i)) == ref) return group->child(i);
      }
    }
    return nullptr;
  }
  return FixedItem(ref.Kind);
}

void CProjectManagerView::RebuildAll() {
  setUpdatesEnabled(false);
  // clear() deletes every item, so the stored pointers are reset before they are rebuilt.
  clear();
  projectRoot_ = nullptr;
  catalogueRoot_ = nullptr;
  std::fill(std::begin(folders_), std::end(folders_), nullptr);
  const Project* project = CurrentProjectOrNull();
  // Without a project the root shows its fixed text followed by " []".
  const std::wstring rootText = project != nullptr ? ProjectRootText(*project) : FixedItemText(TreeItemKind::ProjectRoot) + L" []";
  // The root and the folders are built outside Guarded, so they exist even when filling a branch
  // throws.
  projectRoot_ = AddItem(nullptr, TreeItemKind::ProjectRoot, rootText, TreeImageProject, 0);
  for (size_t i = 0; i < std::size(kProjectChildren); ++i) {
    const TreeItemKind kind = kProjectChildren[i];
    folders_[i] = AddItem(projectRoot_, kind, FixedItemText(kind), FixedItemImage(kind), 0);
  }
  projectRoot_->setExpanded(true);
  catalogueRoot_ = AddItem(nullptr, TreeItemKind::CatalogueRoot, FixedItemText(TreeItemKind::CatalogueRoot),
                           TreeImageInstructions, 0);
  Guarded([&] {
    // -1 is passed as the key to select, and FillBranch selects only an entry whose number equals
    // the key.
    for (const TreeItemKind folder : kPageFolders) FillBranch(folder, -1);
    FillCatalogue();
  });
  scrollToTop();
  setUpdatesEnabled(true);
  viewport()->update();
}

void CProjectManagerView::FillBranch(TreeItemKind folder, int selectKey) {
  QTreeWidgetItem* folderItem = FixedItem(folder);
  const Project* project = CurrentProjectOrNull();
  if (folderItem == nullptr || project == nullptr) return;
  // takeChildren detaches the old page items and qDeleteAll deletes them, so no old item stays in
  // the folder.
  qDeleteAll(folderItem->takeChildren());
  const TreeItemKind pageKind = PageKindOfFolder(folder);
  for (const TreeEntry& entry : BuildPageBranch(*project, folder)) {
    QTreeWidgetItem* item = AddItem(folderItem, pageKind, entry.Text, entry.Image, entry.Data);
    if (entry.Data == selectKey) {
      setCurrentItem(item);
      scrollToItem(item);
    }
  }
  // The folder is expanded only when at least one page was added.
  if (folderItem->childCount() > 0) folderItem->setExpanded(true);
}

void CProjectManagerView::FillCatalogue() {
  const Project* project = CurrentProjectOrNull();
  if (catalogueRoot_ == nullptr || project == nullptr) return;
  // Old groups and their instructions are deleted before BuildCatalogue's groups are added again.
  qDeleteAll(catalogueRoot_->takeChildren());
  for (const CatalogueGroup& group : BuildCatalogue(*project)) {
    QTreeWidgetItem* groupItem = AddItem(catalogueRoot_, TreeItemKind::InstructionGroup, group.Name, group.Image, 0);
    for (const TreeEntry& entry : group.Items) AddItem(groupItem, TreeItemKind::Instruction, entry.Text, entry.Image, entry.Data);
  }
  if (catalogueRoot_->childCount() > 0) catalogueRoot_->setExpanded(true);
}

void CProjectManagerView::RebuildBranch(TreeItemKind folder, int selectKey) {
  // An unknown folder is ignored without touching the tree's update state.
  if (FixedItem(folder) == nullptr) return;
  setUpdatesEnabled(false);
  Guarded([&] { FillBranch(folder, selectKey); });
  setUpdatesEnabled(true);
  viewport()->update();
}

void CProjectManagerView::RebuildCatalogue() {
  setUpdatesEnabled(false);
  Guarded([&] { FillCatalogue(); });
  setUpdatesEnabled(true);
  viewport()->update();
}

void CProjectManagerView::HandleUpdate(uint16_t code, intptr_t value) {
  // The update value is the number of the page to select once its folder is rebuilt; the catalogue
  // and full rebuilds ignore it.
  const int key = static_cast<int>(value);
  switch (code) {
    case UpdTreeRebuild: RebuildAll(); break;
    case UpdTreeDataBlocks: RebuildBranch(TreeItemKind::DataBlockFolder, key); break;
    case UpdTreeProgramPages: RebuildBranch(TreeItemKind::ProgramBlockFolder, key); break;
    case UpdTreeVariableTables: RebuildBranch(TreeItemKind::VariableSymbolFolder, key); break;
    case UpdTreeStatusCharts: RebuildBranch(TreeItemKind::StatusChartFolder, key); break;
    case UpdTreeInstructions: RebuildCatalogue(); break;
    default: break;
  }
}

void CProjectManagerView::SetItemLabel(TreeItemRef item, const std::wstring& text) {
  if (QTreeWidgetItem* found = FindItem(item)) found->setText(0, ToQ(text));
}

bool CProjectManagerView::AskText(const std::wstring& prompt, std::wstring& text) {
  // An installed asker replaces the dialog, and its answer is returned unchanged.
  if (textAsker_) return textAsker_(prompt, text);
  return AskInputString(window(), prompt, text);
}

bool CProjectManagerView::AskPidHeadAddress(unsigned& address) {
  if (addressAsker_) return addressAsker_(address);
  return Brenno::AskPidHeadAddress(window(), address);
}

void CProjectManagerView::Notify(uint32_t event, intptr_t value) {
  // An installed notifier takes the place of the main frame notification.
  if (notifier_) {
    notifier_(event, value);
  } else {
    NotifyMainFrame(event, value);
  }
}

void CProjectManagerView::FocusTree() { setFocus(Qt::OtherFocusReason); }

bool CProjectManagerView::IsTreeShown() const { return isVisible(); }

void CProjectManagerView::SayInStatusBar(const std::wstring& text) { SayInMainStatusBar(this, text, 10000); }

bool CProjectManagerView::IsCommandEnabled(int command) const {
  // A command whose check throws counts as disabled, which also greys it in the context menu.
  try {
    return commands_.IsEnabled(command, SelectedItem());
  } catch (const ExceptionError&) {
    return false;
  }
}

// Returns false only for commands the tree does not know. A known command that is disabled, or
// whose open editor refuses to close, still counts as handled.
bool CProjectManagerView::OnCommand(int command) {
  if (!ProjectTreeCommands::Knows(command)) return false;
  if (!IsCommandEnabled(command)) return true;
  // The text of an open in-place editor goes into its page or table before pages are added,
  // removed or renamed, which may take it out of view.
  if (!EndOpenEditing(CommandReach::Everything())) return true;
  // The selection is read after the editor is closed, since closing it may change what is
  // selected.
  const TreeItemRef selected = SelectedItem();
  Guarded([&] { commands_.Run(command, selected); });
  return true;
}

bool CProjectManagerView::OpenItem(const QTreeWidgetItem* item) {
  const TreeItemRef ref = ItemRef(item);
  // A click on the selected label starts its editing a moment later; opening the item (a double
  // click, Enter) ends that, also where the opening is given up, so that the keys stay with what
  // was opened or kept.
  if (ref.Kind != TreeItemKind::ProjectRoot) labelEditing_ = false;
  // Opening an item may show another page where an editor is open.
  if (!EndOpenEditing(CommandReach::Everything())) return true;
  // The project root opens the PLC type command instead of a page: a signal is emitted and the
  // main window's action is triggered.
  if (ref.Kind == TreeItemKind::ProjectRoot) {
    emit PlcTypeCommandRequested();
    // The main window is the outermost ancestor, also while the pane floats.
    QWidget* main = this;
    while (main->parentWidget() != nullptr) main = main->parentWidget();
    // The action is found by its object name, "cmd" followed by the command number. It is
    // triggered through the event queue so that it runs after this event has been handled.
    if (auto* action = main->findChild<QAction*>(QStringLiteral("cmd%1").arg(kPlcTypeCommand))) {
      QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }
    return true;
  }
  const auto event = OpenEventOf(ref);
  // A kind with no open event returns false without notifying anyone.
  if (!event) return false;
  Notify(event->Event, event->Value);
  return true;
}

void CProjectManagerView::mousePressEvent(QMouseEvent* event) {
  // The right press only takes focus and stops here, so the base class never moves the current
  // item.
  if (event->button() == Qt::RightButton) {
    // A right click does not select: its menu opens only on the item selected before.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  // A click gives label editing back, so a later click on the selected label starts it.
  labelEditing_ = true;
  QTreeWidget::mousePressEvent(event);
}

void CProjectManagerView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click opens only a left click on the current item's rectangle whose kind can be
  // opened or is the project root; anything else goes to the base class.
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  const bool onSelectedLabel = item != nullptr && item == currentItem() &&
                               visualItemRect(item).contains(event->position().toPoint());
  const TreeItemKind kind = ItemRef(item).Kind;
  if (event->button() != Qt::LeftButton || !onSelectedLabel ||
      (!IsOpenableItem(kind) && kind != TreeItemKind::ProjectRoot)) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The double click opens; it neither starts label editing nor expands or collapses.
  Guarded([&] { OpenItem(item); });
  event->accept();
}

void CProjectManagerView::keyPressEvent(QKeyEvent* event) {
  // Enter opens the current item unless a label editor is active; other keys and items go to the
  // base class.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  QTreeWidgetItem* item = currentItem();
  const TreeItemKind kind = ItemRef(item).Kind;
  if (!enter || state() == QAbstractItemView::EditingState || item == nullptr ||
      (!IsOpenableItem(kind) && kind != TreeItemKind::ProjectRoot)) {
    // Any other key gives label editing back, as a press does (F2 begins it).
    labelEditing_ = true;
    QTreeWidget::keyPressEvent(event);
    return;
  }
  Guarded([&] { OpenItem(item); });
  event->accept();
}

QMenu* CProjectManagerView::CreateContextMenu() {
  // Only a selected item that can be opened gets a menu. The caller owns the returned menu and
  // deletes it.
  if (!IsOpenableItem(SelectedItem().Kind)) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ProjectTreeMenu"));
  auto add = [this](QMenu* target, int command) {
    QAction* action = target->addAction(ToQ(ProjectTreeMenuText(command)));
    action->setObjectName(QStringLiteral("treeCmd%1").arg(command));
    // Each action carries the full command id, the command base plus the tree command, while its
    // trigger runs the tree command through OnCommand.
    action->setData(env_.CommandIdBase() + command);
    action->setStatusTip(ToQ(ProjectTreeStatusText(command)));
    action->setEnabled(IsCommandEnabled(command));
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  };
  add(menu, TreeCmdOpen);
  menu->addSeparator();
  add(menu, TreeCmdEditSymbol);
  add(menu, TreeCmdEditAddress);
  add(menu, TreeCmdEditComment);
  menu->addSeparator();
  QMenu* insert = menu->addMenu(ToQ(PickText(L"&Insert", L"插入(&I)")));
  insert->setObjectName(QStringLiteral("ProjectTreeInsertMenu"));
  // A 0 in these lists stands for a separator, not a command.
  for (const int command : std::initializer_list<int>{TreeCmdInsertDataBlock, TreeCmdInsertPidDataBlock, TreeCmdInsertPidfDataBlock,
                            TreeCmdInsertDpidDataBlock, 0, TreeCmdInsertInterrupt, TreeCmdInsertSubroutine, 0,
                            TreeCmdInsertVariableTable, TreeCmdInsertStatusChart}) {
    if (command == 0) {
      insert->addSeparator();
    } else {
      add(insert, command);
    }
  }
  QMenu* remove = menu->addMenu(ToQ(PickText(L"&Delete", L"删除(&D)")));
  remove->setObjectName(QStringLiteral("ProjectTreeDeleteMenu"));
  for (const int command : std::initializer_list<int>{TreeCmdDeleteDataBlock, 0, TreeCmdDeleteInterrupt, TreeCmdDeleteSubroutine, 0,
                            TreeCmdDeleteVariableTable, TreeCmdDeleteStatusChart}) {
    if (command == 0) {
      remove->addSeparator();
    } else {
      add(remove, command);
    }
  }
  return menu;
}

void CProjectManagerView::contextMenuEvent(QContextMenuEvent* event) {
  // Keyboard menus are refused, and so are clicks on an item other than the current one, in line
  // with the right press that never selects.
  if (event->reason() != QContextMenuEvent::Mouse) {
    event->ignore();
    return;
  }
  QTreeWidgetItem* item = itemAt(event->pos());
  if (item == nullptr || item != currentItem()) {
    event->ignore();
    return;
  }
  // The menu is deleted when this handler returns, after exec has run any chosen action.
  std::unique_ptr<QMenu> menu(CreateContextMenu());
  if (!menu) {
    event->ignore();
    return;
  }
  menu->exec(event->globalPos());
  event->accept();
}

QString CProjectManagerView::InfoTipFor(const QTreeWidgetItem* item) const {
  const Project* project = CurrentProjectOrNull();
  if (item == nullptr || project == nullptr) return QString();
  try {
    // The tip text is shortened by CutInfoTip, and a throwing project lookup shows no tip.
    return ToQ(CutInfoTip(InfoTipText(*project, ItemRef(item), env_.CommState.load())));
  } catch (const ExceptionError&) {
    return QString();
  }
}

bool CProjectManagerView::viewportEvent(QEvent* event) {
  // Tooltip events are fully handled here: an empty tip hides any shown tip, and true stops the
  // base class from showing its own.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = InfoTipFor(itemAt(help->pos()));
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport());
    }
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

bool CProjectManagerView::CanBeginLabelEdit(const QTreeWidgetItem* item) const {
  // Both the view's flag and CanEditLabel for the item's kind and the current link state must
  // allow the edit.
  return labelEditing_ && item != nullptr && CanEditLabel(ItemRef(item).Kind, env_.CommState.load());
}

std::wstring CProjectManagerView::LabelEditText(const QTreeWidgetItem* item) const {
  try {
    // The editor starts from the page name that commands_ gives, not from the item's shown label;
    // a throw leaves it empty.
    return item != nullptr ? commands_.PageName(ItemRef(item)) : std::wstring();
  } catch (const ExceptionError&) {
    return {};
  }
}

void CProjectManagerView::EndLabelEdit(QTreeWidgetItem* item, const std::wstring& text) {
  if (item == nullptr) return;
  const TreeItemRef ref = ItemRef(item);
  // RenamePage is handed the typed text, and a refusal thrown as ExceptionError is shown and
  // leaves the label as it was.
  Guarded([&] { commands_.RenamePage(ref, text); });
}

ProjectTreeLabelDelegate::ProjectTreeLabelDelegate(CProjectManagerView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* ProjectTreeLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  // Returning nullptr refuses the edit, so Qt shows no editor for this item.
  if (!view_->CanBeginLabelEdit(view_->ItemOfIndex(index))) return nullptr;
  auto* edit = new CItemInplaceEdit(parent, this, view_);
  // The editor gets a frame only when the style asks item views to draw delegate frames.
  edit->setFrame(edit->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, &option, edit) != 0);
  return edit;
}

void ProjectTreeLabelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* edit = qobject_cast<CItemInplaceEdit*>(editor);
  // An editor of another type gets the base class's handling.
  if (edit == nullptr) return QStyledItemDelegate::setEditorData(editor, index);
  // The page's name alone, selected: what is typed is the new name.
  edit->setText(ToQ(view_->LabelEditText(view_->ItemOfIndex(index))));
  edit->selectAll();
}

void ProjectTreeLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  auto* edit = qobject_cast<CItemInplaceEdit*>(editor);
  // An editor of another type stores nothing.
  if (edit == nullptr) return;
  // The tree sets the label itself when the page takes the name; the typed text never becomes
  // the label directly.
  view_->EndLabelEdit(view_->ItemOfIndex(index), edit->text().toStdWString());
}

}  // namespace Brenno
