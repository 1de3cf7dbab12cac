/*
 * Lists the curves as table rows and lets the user add, delete and edit them. Each command changes
 * the caller's CurveList directly and then rebuilds the whole table with Refill, so the table
 * mirrors the list after every command. Parameters are asked for through AskParams, and 保存 runs
 * the optional Save callback before closing.
 */
#include "trend/ui/curve_list_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "trend/ui/curve_param_dlg.h"
#include "trend/ui/message.h"

namespace vandrel {

CCurveListDlg::CCurveListDlg(CurveList& curves, QWidget* parent) : QDialog(parent), curves_(curves) {
  setWindowTitle(PickQText(L"Curves", L"曲线配置"));
  AskParams = [this](CurveParamFields& f) { return RunParamDialog(f); };

  list_ = new QTableWidget(0, 5);
  list_->setObjectName(QStringLiteral("1000"));
  list_->setHorizontalHeaderLabels({PickQText(L"Device", L"设备号"), PickQText(L"First Register", L"寄存器首地址"),
                                    PickQText(L"Total Length", L"数据总长度"), PickQText(L"Block Length", L"数据块长度"),
                                    PickQText(L"Data Type", L"数据类型")});
  const int widths[5] = {55, 90, 80, 80, 130};
  for (int i = 0; i < 5; ++i) list_->setColumnWidth(i, widths[i]);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cells cannot be edited in place; changes go through the parameter dialog instead.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->setVisible(false);
  list_->setMinimumWidth(470);

  auto button = [this](const QString& text, const char* id) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(id));
    // Not auto-default, so a focused button does not become the target of the Enter key.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* add = button(PickQText(L"&Add", L"增加"), "1001");
  QPushButton* remove = button(PickQText(L"&Delete", L"删除"), "1002");
  QPushButton* edit = button(PickQText(L"&Edit", L"编辑"), "1003");
  QPushButton* save = button(PickQText(L"&Save", L"保存"), "IDOK");
  QPushButton* quit = button(PickQText(L"E&xit", L"退出"), "IDCANCEL");
  connect(add, &QPushButton::clicked, this, &CCurveListDlg::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CCurveListDlg::OnDelete);
  connect(edit, &QPushButton::clicked, this, &CCurveListDlg::OnEdit);
  connect(save, &QPushButton::clicked, this, &CCurveListDlg::accept);
  connect(quit, &QPushButton::clicked, this, &CCurveListDlg::reject);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, remove, edit}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(quit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  Refill();
}

void CCurveListDlg::Refill() {
  // Setting the row count first drops the rows of deleted curves, and each remaining row gets new
  // items.
  list_->setRowCount(static_cast<int>(curves_.size()));
  for (size_t r = 0; r < curves_.size(); ++r) {
    const auto cells = CurveListRow(*curves_[r]);
    for (size_t c = 0; c < cells.size(); ++c)
      list_->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(ToQString(cells[c])));
  }
}

// fields is overwritten only when the user confirms.
bool CCurveListDlg::RunParamDialog(CurveParamFields& fields) {
  CCurveParamDlg dlg(this);
  dlg.SetFields(fields);
  if (dlg.exec() != QDialog::Accepted) return false;
  fields = dlg.Fields();
  return true;
}

// Confirmed fields become a new curve appended at the end, with Color 255 and RegType 3.
// Cancelling adds nothing.
void CCurveListDlg::OnAdd() {
  TrendCurve fresh;  // 500 points from register 2000 of device 1, blocks of 32, first type
  CurveParamFields fields = CurveParamFieldsFrom(fresh);
  if (AskParams(fields)) {
    auto curve = std::make_unique<TrendCurve>();
    ApplyCurveParamFields(fields, *curve);
    curve->Color = 255;
    curve->RegType = 3;
    curves_.push_back(std::move(curve));
  }
  Refill();
}

void CCurveListDlg::OnDelete() {
  std::set<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.insert(index.row());
  // Rows are removed from the highest index down, so earlier erasures do not shift later ones.
  // With rows 1 and 3 selected, row 3 goes first; ascending order would erase what was row 4.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 0 && static_cast<size_t>(*it) < curves_.size()) curves_.erase(curves_.begin() + *it);
  Refill();
}

void CCurveListDlg::accept() {
  if (Save) {
    // A failed save is shown as a warning and keeps the dialog open with the list.
    if (auto failed = Save()) {
      ShowWarningMessage(this, ToQString(*failed));
      return;
    }
  }
  QDialog::accept();
}

void CCurveListDlg::OnEdit() {
  const auto selected = list_->selectionModel()->selectedRows();
  if (!selected.isEmpty()) {
    int row = selected.front().row();
    // With several rows selected, only the topmost is edited. Its curve is changed in place, and
    // only when the user confirms.
    for (const QModelIndex& index : selected) row = std::min(row, index.row());
    if (row >= 0 && static_cast<size_t>(row) < curves_.size()) {
      TrendCurve& curve = *curves_[static_cast<size_t>(row)];
      CurveParamFields fields = CurveParamFieldsFrom(curve);
      if (AskParams(fields)) ApplyCurveParamFields(fields, curve);
    }
  }
  Refill();
}

}  // namespace vandrel
