/*
 * Edits a Modbus master configuration as a tree of controller, ports, slaves and data blocks
 * beside a seven-column table of tag rows. Each tree item stores its node kind and a raw pointer
 * to the matching object inside controller_, which OnInitDialog rebuilds from MasterRecords each
 * time exec or open runs. Right-click menus on the tree call handlers that ask for input through
 * the AskSlaveAddress, AskRefreshLevel and AskDataBlock callbacks, change the controller, then
 * mirror the change in the tree and the table. accept turns the controller back into records and
 * keeps them only when BuildMasterRecords succeeds. Tree items must go before the objects they
 * point to.
 */
#include "sysblock/ui/modbus_master_cfg_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "sysblock/model/text_value.h"
#include "sysblock/ui/message_box.h"
#include "sysblock/ui/modbus_master_dialogs.h"
#include "sysblock/ui/property_page.h"

namespace corvell {

namespace {

// Both roles are stored in column 0 of every tree item: the kind as the integer value of
// MasterNodeKind, the object as a void* into controller_.
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;

QString MasterCfgText(int language, const wchar_t* english, const wchar_t* chinese) {
  return QString::fromWCharArray(PickText(language, english, chinese));
}

// The four node images: controller, port, slave, data block.
QIcon NodeIcon(MasterNodeKind kind) {
  // Indexed by static_cast<int>(kind), so the colour order has to follow the enumerators' values:
  // controller, port, slave, block.
  static const QColor colours[] = {QColor(40, 90, 160), QColor(40, 140, 60), QColor(200, 130, 20),
                                   QColor(120, 120, 120)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(colours[static_cast<int>(kind)]);
  switch (kind) {
    case MasterNodeKind::Controller: painter.drawRect(1, 2, 13, 11); break;
    case MasterNodeKind::Port: painter.drawEllipse(2, 2, 11, 11); break;
    case MasterNodeKind::Slave: painter.drawRoundedRect(2, 3, 11, 9, 3, 3); break;
    case MasterNodeKind::Block: painter.drawRect(3, 1, 9, 13); break;
  }
  return QIcon(pixmap);
}

template <typename T>
T* ObjectOf(const QTreeWidgetItem* item) {
  // The cast is unchecked, so the caller must pick the T that matches KindOf(item); a null item
  // gives a null pointer.
  return item == nullptr ? nullptr : static_cast<T*>(item->data(0, kObjectRole).value<void*>());
}

// The three overloads flatten rows depth first (port, then its slaves, then their blocks, then
// each block's rows), so the table lists rows in tree order; the vector only borrows pointers that
// the blocks own.
void CollectRows(const CDataBlockDataCls& block, std::vector<const CTag*>& rows) {
  for (const auto& row : block.Rows) rows.push_back(row.get());
}
void CollectRows(const CSlaveDataCls& slave, std::vector<const CTag*>& rows) {
  for (const auto& block : slave.Blocks) CollectRows(*block, rows);
}
void CollectRows(const CPortDataCls& port, std::vector<const CTag*>& rows) {
  for (const auto& slave : port.Slaves) CollectRows(*slave, rows);
}

}  // namespace

// MasterRecords starts from a single zero-filled PageBytes of kMasterHeaderSize bytes, so a dialog
// run without loaded records still has a header to parse.
CModbusMasterCfgDlg::CModbusMasterCfgDlg(int language, QWidget* parent)
    : QDialog(parent), MasterRecords{PageBytes(kMasterHeaderSize, 0)}, language_(language) {
  setWindowTitle(QStringLiteral("Modbus主站配置"));
  resize(1030, 670);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  tree_ = new QTreeWidget(this);
  // Control names come from CPropertyPage::ControlName, so the tree and list can be found by their
  // numeric ids.
  tree_->setObjectName(CPropertyPage::ControlName(kMasterTreeControl));
  tree_->setHeaderHidden(true);
  tree_->setIconSize(QSize(16, 16));
  // Language 1 is English, which gets the narrower 200 px tree; any other value gets 222 px.
  tree_->setFixedWidth(language == 1 ? 200 : 222);
  // The filter sits on the viewport because that is where mouse presses arrive; see eventFilter
  // for what it consumes.
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnNodeClicked(item); });
  row->addWidget(tree_);
  // Seven columns, one for each entry of a tag's Texts that ShowRows writes.
  list_ = new QTableWidget(0, 7, this);
  list_->setObjectName(CPropertyPage::ControlName(kMasterListControl));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  // Moving sections only changes the visual order; ShowRows still writes by logical column.
  list_->horizontalHeader()->setSectionsMovable(true);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
  const QString heads[7] = {MasterCfgText(language, L"Number", L"序号"),          MasterCfgText(language, L"Slave Number", L"从站号"),
                            MasterCfgText(language, L"IO Type", L"IO 类型"),       MasterCfgText(language, L"Physical Address", L"物理地址"),
                            MasterCfgText(language, L"Modbus Address", L"Modbus地址"), MasterCfgText(language, L"Quote Address", L"引用地址"),
                            MasterCfgText(language, L"Refresh Level", L"刷新级别")};
  const int widths[7] = {60, 100, 120, 100, 100, 100, 100};
  for (int c = 0; c < 7; ++c) {
    list_->setHorizontalHeaderItem(c, new QTableWidgetItem(heads[c]));
    list_->setColumnWidth(c, widths[c]);
  }
  row->addWidget(list_, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  // Connecting to &QDialog::accept still dispatches virtually, so the overridden accept with its
  // record check runs.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Default input callbacks: each runs a modal dialog and returns false on cancel, leaving its
  // output argument as it was; since they are members, another callback can be put in their place.
  AskSlaveAddress = [this](int& address) {
    CSlaveAddrDlg dialog(language_, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    address = dialog.SlaveAddress;
    return true;
  };
  AskRefreshLevel = [this](int& level) {
    // The current level is passed in so the dialog opens on it.
    CRefreshLevelDlg dialog(language_, level, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    level = dialog.RefreshLevel;
    return true;
  };
  AskDataBlock = [this](DataBlockFields& values) {
    CDataBlockDlg dialog(language_, values, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values;
    return true;
  };
}

CModbusMasterCfgDlg::~CModbusMasterCfgDlg() {
  // The nodes point into the controller: drop them first.
  tree_->clear();
}

// item must not be null; the kind comes from the role set when the node was created.
MasterNodeKind CModbusMasterCfgDlg::KindOf(const QTreeWidgetItem* item) {
  return static_cast<MasterNodeKind>(item->data(0, kKindRole).toInt());
}

// Clears the tree before replacing controller_, so no item is left pointing at the objects of the
// old controller when they are destroyed.
void CModbusMasterCfgDlg::OnInitDialog() {
  tree_->clear();
  ClearRows();
  controller_ = std::make_unique<CControllerDataCls>();

  root_ = new QTreeWidgetItem(tree_, QStringList(MasterCfgText(language_, L"CPU(PLC)", L"控制器(PLC)")));
  root_->setIcon(0, NodeIcon(MasterNodeKind::Controller));
  root_->setData(0, kKindRole, static_cast<int>(MasterNodeKind::Controller));
  root_->setData(0, kObjectRole, QVariant::fromValue<void*>(controller_.get()));
  QFont bold = root_->font(0);
  bold.setBold(true);
  root_->setFont(0, bold);
  // Only the first two ports have translated names; the rest use fixed labels.
  const QString portNames[kMasterPortCount] = {MasterCfgText(language_, L"Port 1(RS232 port)", L"端口1(RS232 端口)"),
                                               MasterCfgText(language_, L"Port 2(RS485 port)", L"端口2(RS485 端口)"),
                                               QStringLiteral("Port3"), QStringLiteral("Port4"),
                                               QStringLiteral("Port5")};
  for (int p = 0; p < kMasterPortCount; ++p) {
    ports_[p] = new QTreeWidgetItem(root_, QStringList(portNames[p]));
    ports_[p]->setIcon(0, NodeIcon(MasterNodeKind::Port));
    ports_[p]->setData(0, kKindRole, static_cast<int>(MasterNodeKind::Port));
    // Port items take their pointers before the records are parsed, so they stay correct only
    // while filling adds to these port objects rather than replacing them.
    ports_[p]->setData(0, kObjectRole, QVariant::fromValue<void*>(controller_->Ports[p].get()));
  }
  root_->setExpanded(true);

  // Parses MasterRecords into controller_, after which slave and block nodes are added under each
  // port in the order the controller holds them.
  FillMasterTree(MasterRecords, *controller_);
  for (int p = 0; p < kMasterPortCount; ++p) {
    for (const auto& slave : controller_->Ports[p]->Slaves) {
      QTreeWidgetItem* slaveNode = AddSlaveNode(ports_[p], slave.get());
      for (const auto& block : slave->Blocks) AddBlockNode(slaveNode, block.get());
    }
  }
}

// Both ways of showing the dialog rebuild from MasterRecords, so edits from an earlier cancelled
// run are dropped.
int CModbusMasterCfgDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CModbusMasterCfgDlg::open() {
  OnInitDialog();
  QDialog::open();
}

// Records are built into a local list; on failure the dialog stays open and MasterRecords is left
// unchanged.
void CModbusMasterCfgDlg::accept() {
  MasterRecordList records;
  if (!BuildMasterRecords(*controller_, records)) {
    ShowMessageBox(this, language_, L"数据块数量不能超过255个！");
    return;
  }
  MasterRecords = std::move(records);
  QDialog::accept();
}

QTreeWidgetItem* CModbusMasterCfgDlg::AddSlaveNode(QTreeWidgetItem* portNode, CSlaveDataCls* slave) {
  // Slaves are stored zero-based and shown one-based: AddressMinusOne 4 shows as address 5.
  auto* node = new QTreeWidgetItem(portNode, QStringList(QString::fromStdWString(SlaveNodeText(slave->AddressMinusOne + 1))));
  node->setIcon(0, NodeIcon(MasterNodeKind::Slave));
  node->setData(0, kKindRole, static_cast<int>(MasterNodeKind::Slave));
  node->setData(0, kObjectRole, QVariant::fromValue<void*>(slave));
  // Expanding the parent keeps the new node visible; AddBlockNode does the same for slaves.
  portNode->setExpanded(true);
  return node;
}

QTreeWidgetItem* CModbusMasterCfgDlg::AddBlockNode(QTreeWidgetItem* slaveNode, CDataBlockDataCls* block) {
  auto* node = new QTreeWidgetItem(slaveNode, QStringList(QString::fromStdWString(block->Name)));
  node->setIcon(0, NodeIcon(MasterNodeKind::Block));
  node->setData(0, kKindRole, static_cast<int>(MasterNodeKind::Block));
  node->setData(0, kObjectRole, QVariant::fromValue<void*>(block));
  slaveNode->setExpanded(true);
  return node;
}

// A left press on empty space clears the selection and the current item and is consumed. Every
// right press is consumed too: over an item it selects it and opens that item's menu, and over
// empty space it does nothing. Because of this itemClicked never fires for right clicks.
bool CModbusMasterCfgDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && item == nullptr) {
      tree_->clearSelection();
      // Clearing the current item as well makes Selected() return null, so menu handlers do
      // nothing until a node is chosen again.
      tree_->setCurrentItem(nullptr);
      return true;
    }
    if (mouse->button() == Qt::RightButton) {
      if (item != nullptr) {
        tree_->setCurrentItem(item);
        ShowContextMenu(item, mouse->globalPosition().toPoint());
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The handlers take no arguments and find their node again through Selected(), which is why
// eventFilter makes the item current before calling this.
void CModbusMasterCfgDlg::ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
  const int l = language_;
  QMenu menu(this);
  auto add = [&menu](const QString& text, void (CModbusMasterCfgDlg::*handler)(), CModbusMasterCfgDlg* self) {
    // Each action is connected to a call through a member-function pointer on this dialog.
    QObject::connect(menu.addAction(text), &QAction::triggered, self, [self, handler] { (self->*handler)(); });
  };
  switch (KindOf(item)) {
    case MasterNodeKind::Controller:
      menu.setTitle(MasterCfgText(l, L"CPU", L"控制器"));
      add(MasterCfgText(l, L"Port &Refresh Level", L"端口刷新级别(&R)"), &CModbusMasterCfgDlg::OnRefreshLevel, this);
      break;
    case MasterNodeKind::Port:
      menu.setTitle(MasterCfgText(l, L"Port", L"端口"));
      add(MasterCfgText(l, L"Add &Slave", L"添加从站(&S)"), &CModbusMasterCfgDlg::OnAddSlave, this);
      break;
    case MasterNodeKind::Slave:
      menu.setTitle(MasterCfgText(l, L"Slave", L"从站"));
      add(MasterCfgText(l, L"&Add Block", L"添加Block(&A)"), &CModbusMasterCfgDlg::OnAddBlock, this);
      add(MasterCfgText(l, L"&Delete Slave", L"删除Slave(&D)"), &CModbusMasterCfgDlg::OnDeleteSlave, this);
      break;
    case MasterNodeKind::Block:
      menu.setTitle(MasterCfgText(l, L"Block", L"数据块"));
      add(MasterCfgText(l, L"&Modify Block", L"修改Block(&M)"), &CModbusMasterCfgDlg::OnModifyBlock, this);
      add(MasterCfgText(l, L"&Delete Block", L"删除Block(&D)"), &CModbusMasterCfgDlg::OnDeleteBlock, this);
      break;
  }
  // exec blocks until the menu closes; a chosen handler runs inside this call while the menu still
  // exists.
  menu.exec(globalPos);
}

// A node counts only when it is both current and selected.
QTreeWidgetItem* CModbusMasterCfgDlg::Selected() const {
  QTreeWidgetItem* item = tree_->currentItem();
  return item != nullptr && item->isSelected() ? item : nullptr;
}

void CModbusMasterCfgDlg::OnNodeClicked(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  tree_->setCurrentItem(item);
  ShowRowsUnder(item);
}

// The controller case walks controller_ directly instead of reading the item's stored pointer.
void CModbusMasterCfgDlg::ShowRowsUnder(QTreeWidgetItem* item) {
  std::vector<const CTag*> rows;
  switch (KindOf(item)) {
    case MasterNodeKind::Block: CollectRows(*ObjectOf<CDataBlockDataCls>(item), rows); break;
    case MasterNodeKind::Slave: CollectRows(*ObjectOf<CSlaveDataCls>(item), rows); break;
    case MasterNodeKind::Port: CollectRows(*ObjectOf<CPortDataCls>(item), rows); break;
    case MasterNodeKind::Controller:
      for (const auto& port : controller_->Ports) CollectRows(*port, rows);
      break;
  }
  ShowRows(rows);
}

void CModbusMasterCfgDlg::ShowRows(const std::vector<const CTag*>& rows) {
  // Setting the count to zero first deletes every old cell, so no text from a longer earlier list
  // remains.
  list_->setRowCount(0);
  list_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 7; ++c)
      list_->setItem(r, c, new QTableWidgetItem(QString::fromStdWString(rows[r]->Texts[c])));
}

void CModbusMasterCfgDlg::ClearRows() { list_->setRowCount(0); }

// Only a selected port accepts a slave. The address from the dialog is one-based and is checked
// and stored minus one: entering 3 checks HasSlaveAddress(2) and adds slave 2, shown as 3. A
// duplicate shows a message and adds nothing.
void CModbusMasterCfgDlg::OnAddSlave() {
  QTreeWidgetItem* node = Selected();
  if (node == nullptr || KindOf(node) != MasterNodeKind::Port) return;
  int address = 0;
  if (!AskSlaveAddress(address)) return;
  CPortDataCls* port = ObjectOf<CPortDataCls>(node);
  if (port->HasSlaveAddress(address - 1)) {
    ShowMessageBox(this, language_, L"当前端口下已配置端口为" + std::to_wstring(address) + L"的从站");
    return;
  }
  AddSlaveNode(node, port->AddSlave(address - 1));
}

// A level outside 0 to kRefreshLevelCount - 1 is ignored like a cancel. A valid level is stored
// and every block in every port is rebuilt with it and its slave's address. The table is cleared
// in every case.
void CModbusMasterCfgDlg::OnRefreshLevel() {
  int level = controller_->RefreshLevel;
  if (AskRefreshLevel(level) && level >= 0 && level < kRefreshLevelCount) {
    controller_->RefreshLevel = level;
    for (const auto& port : controller_->Ports)
      for (const auto& slave : port->Slaves)
        for (const auto& block : slave->Blocks) {
          block->Rows.clear();
          block->BuildTagRows(slave->AddressMinusOne, level);
        }
  }
  ClearRows();
}

// The overlap check covers the whole controller before anything is added, so a clash leaves both
// the tree and the controller unchanged.
void CModbusMasterCfgDlg::OnAddBlock() {
  QTreeWidgetItem* node = Selected();
  if (node == nullptr || KindOf(node) != MasterNodeKind::Slave) return;
  DataBlockFields values;
  if (!AskDataBlock(values)) return;
  if (controller_->IsReferenceOverlapping(values.FunctionIndex, static_cast<uint32_t>(values.ReferenceStart),
                                          static_cast<uint32_t>(values.Length))) {
    ShowMessageBox(this, language_, L"引用地址有重复！");
    return;
  }
  CSlaveDataCls* slave = ObjectOf<CSlaveDataCls>(node);
  CDataBlockDataCls* block = slave->AddBlock();
  block->Name = values.Name;
  block->FunctionIndex = values.FunctionIndex;
  // The dialog's first address is one-based; 1 is stored as 0.
  block->StartAddressMinusOne = static_cast<int>(values.FirstAddress) - 1;
  block->ReferenceStart = static_cast<int>(values.ReferenceStart);
  block->Length = static_cast<int>(values.Length);
  AddBlockNode(node, block);
  block->BuildTagRows(slave->AddressMinusOne, controller_->RefreshLevel);
  std::vector<const CTag*> rows;
  CollectRows(*block, rows);
  // After adding, the table shows only the new block's rows.
  ShowRows(rows);
}

// The dialog is prefilled from the block with negative values raised to 0: StartAddressMinusOne -1
// shows as first address 0.
void CModbusMasterCfgDlg::OnModifyBlock() {
  QTreeWidgetItem* node = Selected();
  if (node == nullptr || KindOf(node) != MasterNodeKind::Block) return;
  CDataBlockDataCls* block = ObjectOf<CDataBlockDataCls>(node);
  DataBlockFields values;
  values.Name = block->Name;
  values.FunctionIndex = block->FunctionIndex;
  values.FirstAddress = static_cast<unsigned long long>(std::max(block->StartAddressMinusOne + 1, 0));
  values.ReferenceStart = static_cast<unsigned long long>(std::max(block->ReferenceStart, 0));
  values.Length = static_cast<unsigned long long>(std::max(block->Length, 0));
  if (!AskDataBlock(values)) return;
  node->setText(0, QString::fromStdWString(values.Name));
  block->Name = values.Name;
  block->FunctionIndex = values.FunctionIndex;
  block->StartAddressMinusOne = static_cast<int>(values.FirstAddress) - 1;
  block->ReferenceStart = static_cast<int>(values.ReferenceStart);
  block->Length = static_cast<int>(values.Length);
  block->Rows.clear();
  // Owner is the slave that holds the block; its zero-based address goes into the rebuilt rows.
  block->BuildTagRows(block->Owner->AddressMinusOne, controller_->RefreshLevel);
  std::vector<const CTag*> rows;
  CollectRows(*block, rows);
  ShowRows(rows);
}

void CModbusMasterCfgDlg::OnDeleteSlave() {
  QTreeWidgetItem* node = Selected();
  if (node == nullptr || KindOf(node) != MasterNodeKind::Slave) return;
  CSlaveDataCls* slave = ObjectOf<CSlaveDataCls>(node);
  // Deleting the item also deletes its block children, so no tree item still points into the slave
  // that RemoveSlave then takes away.
  delete node;
  slave->Owner->RemoveSlave(slave);
  ClearRows();
}

// The node to follow is picked before deletion, preferring the previous sibling: deleting the
// second of three blocks selects the first, and deleting the only block clears the table. Blocks
// always sit under a slave node, so parent is not null.
void CModbusMasterCfgDlg::OnDeleteBlock() {
  QTreeWidgetItem* node = Selected();
  if (node == nullptr || KindOf(node) != MasterNodeKind::Block) return;
  QTreeWidgetItem* parent = node->parent();
  const int index = parent->indexOfChild(node);
  QTreeWidgetItem* previous = index > 0 ? parent->child(index - 1) : nullptr;
  QTreeWidgetItem* next = index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
  CDataBlockDataCls* block = ObjectOf<CDataBlockDataCls>(node);
  delete node;
  block->Owner->RemoveBlock(block);
  QTreeWidgetItem* follow = previous != nullptr ? previous : next;
  if (follow == nullptr) {
    ClearRows();
    return;
  }
  tree_->setCurrentItem(follow);
  ShowRowsUnder(follow);
}

}  // namespace corvell
